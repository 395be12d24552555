// quendrax-tool structures: a level's structures and modifiers as the game's loader makes them,
// the endless buffer's rows, the sample levels' structures built, and bad levels refused.

#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace {

// The sample data root is looked up once for the whole suite, and run adds --data pointing into it
// for every structures call.
struct ToolStructures : ::testing::Test {
    static void SetUpTestSuite()
    {
        std::string why;
        s_root = test::sampleDataRoot(&why);
        // Fails with the reason sampleDataRoot gives when no sample data is found.
        ASSERT_FALSE(s_root.empty()) << why;
    }
    static test::ToolResult run(const std::string& what)
    {
        // what is passed as it stands: a quoted item path, a reference such as 16:133, or nothing.
        return test::runTool("structures " + what + " --data " + test::quoted(s_root + "/app/native/data"));
    }
    static std::string s_root;
};

std::string ToolStructures::s_root;

TEST_F(ToolStructures, ALevelInTheTextFormPrintsItsStructuresAndModifiers)
{
    test::TempDir dir;
    // A wheel of template 0 (eight bricks), a wave over the level's row, a turbo and a cannon.
    const std::string text = dir.write("level.txt",
                                       "size 5 1\nlegend A 0\nmap\nAAAA.\n"
                                       "rec 22 id=3 x=300 y=300 f7=2 f9=90 f13=0 f15=8 f17=30 f19=60\n"
                                       "rec 52 id=4 x=0 y=0 f7=96 f9=24 f11=20 f13=1 f15=400\n"
                                       "rec 45 id=5 x=120 y=500 f7=0 f9=1\n"
                                       "rec 47 id=6 x=400 y=600 f7=1\n");
    const std::string item = dir.file("level.bin");
    ASSERT_EQ(test::runTool("level --write " + test::quoted(text) + " " + test::quoted(item)).status, 0);
    auto r = run(test::quoted(item));
    EXPECT_EQ(r.status, 0) << r.err;
    // The wave's bricks 0-3 are the four A cells of the map, and the wheel's eight (f15=8) come
    // after them as 4-11. The wheel's area is 300 ± 72 on both axes, and the wave's area 0 0 96 24
    // matches f7=96 and f9=24.
    EXPECT_EQ(r.out,
              "structure 0 wheel id 3 x 300 y 300 capacity 8 bricks 4 5 6 7 8 9 10 11 area 228 228 372 372\n"
              "structure 1 wave id 4 x 0 y 0 capacity 4 bricks 0 1 2 3 area 0 0 96 24\n"
              "modifier 0 turbo id 5 x 120 y 500 radius 70 direction 0 uses -1\n"
              "modifier 1 vortex-cannon id 6 x 400 y 600 radius 86 direction -1 uses -1\n");
}

TEST_F(ToolStructures, TheEndlessBufferPrintsARowALine)
{
    auto r = run("16:133");
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    int rows = 0;
    for (std::string line; std::getline(lines, line); ++rows)
        EXPECT_TRUE(std::regex_match(line, std::regex("row " + std::to_string(rows) + "( -?[0-9]+){25}"))) << line;
    // The buffer must print 48 rows in all.
    EXPECT_EQ(rows, 48);
}

TEST_F(ToolStructures, TheSampleLevelsBuildTheirStructures)
{
    // Chains and waves (location 2), a wheel (5), a change-ball box (4), turbos (1),
    // cannons (3), and the bosses' structures.
    const struct {
        int level;
        std::vector<std::string> kinds;
    } kCases[] = {{29, {"chain", "chain"}},
                  {28, {"wave"}},
                  {73, {"wheel"}},
                  {55, {"change-ball"}},
                  {18, {"turbo"}},
                  {41, {"vortex-cannon"}},
                  {12, {"wave"}},
                  {38, {"wave", "wave"}},
                  {51, {"wheel", "wheel", "wave"}},
                  {64, {"mini-map", "mini-map", "mini-map"}},
                  {90, {"mini-map", "mini-map", "mini-map", "mini-map", "mini-map"}}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.level);
        auto r = run("16:" + std::to_string(c.level + 2));
        ASSERT_EQ(r.status, 0) << r.err;
        std::istringstream lines(r.out);
        std::vector<std::string> kinds;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string what, slot, kind;
            // Structure and modifier lines both carry their kind as the third word, so kinds holds
            // every line's kind in printed order and must match the case exactly, count included.
            words >> what >> slot >> kind;
            kinds.push_back(kind);
            // Every structure holds bricks: none is left unbuilt.
            if (what == "structure") {
                EXPECT_TRUE(std::regex_search(line, std::regex(" bricks [0-9]+"))) << line;
            }
        }
        EXPECT_EQ(kinds, c.kinds);
    }
}

TEST_F(ToolStructures, RefusesWithOneLine)
{
    test::TempDir dir;
    const std::string cut = dir.write("cut.bin", std::string("\x04\x04\x00\x00\x00\xff\xff", 7));
    // A seven-byte item, a missing file, the references 16:999 and 9:4, and an empty what that
    // leaves only --data; each must fail with one "structures: " line.
    for (const std::string& what : {test::quoted(cut), test::quoted(dir.file("missing.bin")), std::string("16:999"),
                                    std::string("9:4"), std::string("")}) {
        SCOPED_TRACE(what);
        auto r = run(what);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("structures: ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

}  // namespace
