// quendrax-tool enemies: a level's enemies as the game's loader makes them, the sample levels'
// enemies, and bad levels refused with one line.

#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

struct ToolEnemies : ::testing::Test {
    static void SetUpTestSuite()
    {
        std::string why;
        s_root = test::sampleDataRoot(&why);
        ASSERT_FALSE(s_root.empty()) << why;
    }
    static test::ToolResult run(const std::string& what)
    {
        return test::runTool("enemies " + what + " --data " + test::quoted(s_root + "/app/native/data"));
    }
    static std::string s_root;
};

std::string ToolEnemies::s_root;

TEST_F(ToolEnemies, ALevelInTheTextFormPrintsItsEnemies)
{
    test::TempDir dir;
    // An Anger with its five values added, a dormant Eater, an unknown kind with life 0 and a
    // negative area, a Kamikaze.
    const std::string text = dir.write("level.txt", "size 5 1\nlegend A 0\nmap\nAA...\n"
                                                    "rec 48 id=3 x=300 y=200 f7=1 f9=0 f11=-100 f13=-50 f15=200 f17=100 "
                                                    "f19=2 f21=30 f23=-5000 f25=1\n"
                                                    "rec 48 id=4 x=100 y=400 f7=0 f9=2 f11=-20 f13=-20 f15=40 f17=40 f21=15\n"
                                                    "rec 48 id=5 x=50 y=60 f7=1 f9=200 f11=-300 f13=-400 f15=0 f17=0\n"
                                                    "rec 48 id=6 x=50 y=60 f7=0 f9=12 f21=10\n");
    const std::string item = dir.file("level.bin");
    ASSERT_EQ(test::runTool("level --write " + test::quoted(text) + " " + test::quoted(item)).status, 0);
    auto r = run(test::quoted(item));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::regex anger("enemy 0 kind 0 id 3 x 300 y 200 life 30 initial 30 area 200 150 200 100 state 3 shape 0 "
                           "collide 15 box -?[0-9]+ -?[0-9]+ [1-9][0-9]* [1-9][0-9]*\n");
    std::smatch m;
    EXPECT_TRUE(std::regex_search(r.out, m, anger)) << r.out;
    EXPECT_NE(r.out.find("enemy 1 kind 2 id 4 x 100 y 400 life 15 initial 15 area 80 380 40 40 state 0 shape 0 collide 15"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("enemy 2 kind 200 id 5 x 50 y 60 life 0 initial 1 area -250 -340 0 0 state 3 shape 0 collide 0 "
                         "box 0 0 0 0\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("enemy 3 kind 12 id 6"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("requests 0x1005\nslots 4\n"), std::string::npos) << r.out;
}

TEST_F(ToolEnemies, TheSampleLevelsHoldTheirEnemies)
{
    const struct { int level; const char* kind; } kCases[] = {{13, "kind 0"}, {26, "kind 2"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.level);
        auto r = run("16:" + std::to_string(c.level + 2));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.kind), std::string::npos) << r.out;
    }
    auto none = run("16:2");
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "requests 0x0\nslots 0\n");
}

// The Gel brothers' level holds what they need; the same boss in a bare level lacks it all.
TEST_F(ToolEnemies, CheckListsWhatABossLevelLacks)
{
    auto whole = run("16:79 --check");
    EXPECT_EQ(whole.status, 0) << whole.out << whole.err;
    EXPECT_NE(whole.out.find("kind 6 "), std::string::npos) << whole.out;
    EXPECT_NE(whole.out.find("check ok\n"), std::string::npos) << whole.out;

    test::TempDir dir;
    const std::string text = dir.write("level.txt", "size 5 1\nlegend A 0\nmap\nAA...\n"
                                                    "rec 35 id=1 x=300 y=420 f9=0 f11=1 f13=1 f17=1 f19=1\n"
                                                    "rec 48 id=20 x=300 y=300 f7=1 f9=6 f11=-280 f13=-200 f15=560 "
                                                    "f17=500 f19=2 f21=200\n");
    const std::string item = dir.file("level.bin");
    ASSERT_EQ(test::runTool("level --write " + test::quoted(text) + " " + test::quoted(item)).status, 0);
    auto bare = run(test::quoted(item) + " --check");
    EXPECT_EQ(bare.status, 1) << bare.out << bare.err;
    for (const char* line : {"boss 0 kind 6 lacks a life above 220\n", "boss 0 kind 6 lacks structure 0 of type 8",
                             "boss 0 kind 6 lacks path 30\n", "boss 0 kind 6 lacks path 32\n",
                             "boss 0 kind 6 lacks 2 target points\n", "boss 0 kind 6 lacks a racket in slot 2\n",
                             "check failed\n"})
        EXPECT_NE(bare.out.find(line), std::string::npos) << line << "\n" << bare.out;
    EXPECT_EQ(bare.out.find("lacks a racket in slot 0"), std::string::npos) << bare.out;
    // Without --check the same level is only listed.
    EXPECT_EQ(run(test::quoted(item)).status, 0);
}

TEST_F(ToolEnemies, RefusesWithOneLine)
{
    test::TempDir dir;
    const std::string cut = dir.write("cut.bin", std::string("\x04\x04\x00\x00\x00\xff\xff", 7));
    for (const std::string& what : {test::quoted(cut), test::quoted(dir.file("missing.bin")), std::string("16:999"),
                                    std::string("")}) {
        SCOPED_TRACE(what);
        auto r = run(what);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("enemies: ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

}  // namespace
