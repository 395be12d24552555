// quendrax-tool enemies: a level's enemies as the game's loader makes them, the sample levels'
// enemies, and bad levels refused with one line.

#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// The fixture looks up the sample data root once for the whole suite and keeps it in s_root for
// every test; run adds the enemies command in front and appends --data pointing at app/native/data
// under that root.
struct ToolEnemies : ::testing::Test {
    static void SetUpTestSuite()
    {
        std::string why;
        s_root = test::sampleDataRoot(&why);
        // An empty root is reported with the reason that sampleDataRoot wrote into why.
        ASSERT_FALSE(s_root.empty()) << why;
    }
    static test::ToolResult run(const std::string& what)
    {
        return test::runTool("enemies " + what + " --data " + test::quoted(s_root + "/app/native/data"));
    }
    static std::string s_root;
};

// A static data member has to be defined outside the class.
std::string ToolEnemies::s_root;

TEST_F(ToolEnemies, ALevelInTheTextFormPrintsItsEnemies)
{
    // The level is written in text form and compiled to an item by the tool's level --write before
    // enemies reads it.
    test::TempDir dir;
    // An Anger with its five values added, a dormant Eater, an unknown kind with life 0 and a
    // negative area, a Kamikaze.
    const std::string text = dir.write("level.txt",
                                       "size 5 1\nlegend A 0\nmap\nAA...\n"
                                       "rec 48 id=3 x=300 y=200 f7=1 f9=0 f11=-100 f13=-50 f15=200 f17=100 "
                                       "f19=2 f21=30 f23=-5000 f25=1\n"
                                       "rec 48 id=4 x=100 y=400 f7=0 f9=2 f11=-20 f13=-20 f15=40 f17=40 f21=15\n"
                                       "rec 48 id=5 x=50 y=60 f7=1 f9=200 f11=-300 f13=-400 f15=0 f17=0\n"
                                       "rec 48 id=6 x=50 y=60 f7=0 f9=12 f21=10\n");
    const std::string item = dir.file("level.bin");
    ASSERT_EQ(test::runTool("level --write " + test::quoted(text) + " " + test::quoted(item)).status, 0);
    auto r = run(test::quoted(item));
    ASSERT_EQ(r.status, 0) << r.err;
    // A regex is used because the box position is not pinned; the box's width and height must be
    // positive. Worked numbers for the area: x=300 plus f11=-100 gives 200, y=200 plus f13=-50
    // gives 150, then f15 and f17 give 200 and 100. Life 30 matches f21=30.
    const std::regex anger(
        "enemy 0 kind 0 id 3 x 300 y 200 life 30 initial 30 area 200 150 200 100 state 3 shape 0 "
        "collide 15 box -?[0-9]+ -?[0-9]+ [1-9][0-9]* [1-9][0-9]*\n");
    std::smatch m;
    EXPECT_TRUE(std::regex_search(r.out, m, anger)) << r.out;
    // The Eater follows the same rule: 100-20=80, 400-20=380, size 40 40, and life 15 from f21=15.
    EXPECT_NE(
        r.out.find("enemy 1 kind 2 id 4 x 100 y 400 life 15 initial 15 area 80 380 40 40 state 0 shape 0 collide 15"),
        std::string::npos)
        << r.out;
    // The unknown kind 200 has no f21, so it is expected with life 0 but initial 1. Its area is
    // 50-300=-250 and 60-400=-340, and collide and box are expected as zeros.
    EXPECT_NE(
        r.out.find("enemy 2 kind 200 id 5 x 50 y 60 life 0 initial 1 area -250 -340 0 0 state 3 shape 0 collide 0 "
                   "box 0 0 0 0\n"),
        std::string::npos)
        << r.out;
    // For the Kamikaze record only its kind and id are checked.
    EXPECT_NE(r.out.find("enemy 3 kind 12 id 6"), std::string::npos) << r.out;
    // After the enemy lines come summary lines; with four enemy records the level reports 4 slots.
    EXPECT_NE(r.out.find("requests 0x1005\nslots 4\n"), std::string::npos) << r.out;
}

TEST_F(ToolEnemies, TheSampleLevelsHoldTheirEnemies)
{
    // Each item name is "16:" plus the level number plus 2; for example, level 5 is asked for as
    // 16:7.
    const struct {
        int level;
        const char* kind;
    } kCases[] = {{5, "kind 0"}, {7, "kind 2"}, {19, "kind 0"}, {31, "kind 2"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.level);
        auto r = run("16:" + std::to_string(c.level + 2));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.kind), std::string::npos) << r.out;
    }
    // Item 16:2 has no enemies, so the output is only the summary with zeros, compared exactly.
    auto none = run("16:2");
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "requests 0x0\nslots 0\n");
}

// The Gel brothers' level holds what they need; the same boss in a bare level lacks it all.
TEST_F(ToolEnemies, CheckListsWhatABossLevelLacks)
{
    // --check on a complete boss level must exit 0 and name no lack.
    auto whole = run("16:79 --check");
    EXPECT_EQ(whole.status, 0) << whole.out << whole.err;
    EXPECT_NE(whole.out.find("kind 6 "), std::string::npos) << whole.out;
    EXPECT_EQ(whole.out.find("lacks"), std::string::npos) << whole.out;

    test::TempDir dir;
    // The f9 value becomes the enemy's kind, as the first test shows, so f9=6 puts kind 6 alone
    // with only a rec 35 beside it.
    const std::string text = dir.write("level.txt",
                                       "size 5 1\nlegend A 0\nmap\nAA...\n"
                                       "rec 35 id=1 x=300 y=420 f9=0 f11=1 f13=1 f17=1 f19=1\n"
                                       "rec 48 id=20 x=300 y=300 f7=1 f9=6 f11=-280 f13=-200 f15=560 "
                                       "f17=500 f19=2 f21=200\n");
    const std::string item = dir.file("level.bin");
    ASSERT_EQ(test::runTool("level --write " + test::quoted(text) + " " + test::quoted(item)).status, 0);
    auto bare = run(test::quoted(item) + " --check");
    // --check exits 1 when anything is lacking, while the same level listed without --check exits
    // 0.
    EXPECT_EQ(bare.status, 1) << bare.out << bare.err;
    for (const char* line :
         {"lacks kind 6: a life above 220\n", "lacks kind 6: structure 0 of type 8", "lacks kind 6: path 30\n",
          "lacks kind 6: path 32\n", "lacks kind 6: 2 target points\n", "lacks kind 6: a racket in slot 2\n"})
        EXPECT_NE(bare.out.find(line), std::string::npos) << line << "\n" << bare.out;
    // The expected lacks cover a racket in slot 2 but not in slot 0, so this negative check pins
    // which slot is reported.
    EXPECT_EQ(bare.out.find("lacks kind 6: a racket in slot 0"), std::string::npos) << bare.out;
    // Without --check the same level is only listed.
    EXPECT_EQ(run(test::quoted(item)).status, 0);
}

TEST_F(ToolEnemies, RefusesWithOneLine)
{
    test::TempDir dir;
    // Four inputs must each be refused: a seven-byte file too short to read, a missing file, an
    // item number out of range, and no argument at all.
    const std::string cut = dir.write("cut.bin", std::string("\x04\x04\x00\x00\x00\xff\xff", 7));
    for (const std::string& what :
         {test::quoted(cut), test::quoted(dir.file("missing.bin")), std::string("16:999"), std::string("")}) {
        SCOPED_TRACE(what);
        auto r = run(what);
        EXPECT_EQ(r.status, 1);
        // rfind at position 0 returns 0 only when stderr starts with "enemies: ".
        EXPECT_EQ(r.err.rfind("enemies: ", 0), 0u) << r.err;
        // The first newline is also the last character, so stderr holds exactly one line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

TEST_F(ToolEnemies, CheckListsWhatTheVampiresLevelLacks)
{
    auto whole = run("16:92 --check");
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_NE(whole.out.find("kind 13"), std::string::npos) << whole.out;
    EXPECT_EQ(whole.out.find("lacks"), std::string::npos) << whole.out;

    // The Vampire alone: none of its structures, no dead zone; one image shorter than its original.
    test::TempDir dir;
    // The first case adds no records and lists every lack. The second adds structures and a dead
    // zone, and only the brick-count mismatch is left.
    const struct {
        const char* records;
        const char* lacks;
    } kCases[] = {
        {"",
         "lacks kind 13: mini-map structure 0\nlacks kind 13: mini-map structure 1\nlacks kind 13: mini-map "
         "structure 2\nlacks kind 13: mini-map structure 3\nlacks kind 13: structure 4\nlacks kind 13: dead zone 0\n"},
        {"rec 3 id=1 x=100 y=100 f7=0\nrec 3 id=2 x=300 y=100 f7=1\nrec 3 id=3 x=100 y=436 f7=0\n"
         "rec 3 id=4 x=300 y=436 f7=0\nrec 3 id=5 x=200 y=436 f7=2\nrec 39 id=7 x=0 y=400 f7=600 f9=20\n",
         "lacks kind 13: structure 3 with the brick count of structure 1 (6 for 12)\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.records);
        // The map is a blank 25 x 34 grid with no legend, so all the structures come from rec
        // lines.
        std::string map = "size 25 34\nmap\n";
        for (int row = 0; row < 34; ++row)
            map += std::string(25, '.') + "\n";
        // Each case overwrites the same text and item files in the shared temporary directory.
        const std::string text = dir.write("vampire.txt", map +
                                                              "rec 35 id=1 x=300 y=380 f11=1 f17=1 f19=1\n"
                                                              "rec 48 id=20 x=300 y=220 f7=1 f9=13 f15=560 f17=300\n" +
                                                              c.records);
        const std::string item = dir.file("vampire.bin");
        ASSERT_EQ(test::runTool("level --write " + test::quoted(text) + " " + test::quoted(item)).status, 0);
        auto r = run(test::quoted(item) + " --check");
        EXPECT_EQ(r.status, 1) << r.err;
        const size_t at = r.out.find("lacks");
        ASSERT_NE(at, std::string::npos) << r.out;
        // The whole tail from the first "lacks" is compared, so no extra lack may appear and the
        // order is fixed.
        EXPECT_EQ(r.out.substr(at), c.lacks);
    }
}

}  // namespace

namespace {

// f9=5 below makes the bare boss kind 5, the Escaping kind named in the expected lacks.
TEST_F(ToolEnemies, CheckListsWhatTheEscapingsLevelLacks)
{
    auto whole = run("16:66 --check");
    EXPECT_EQ(whole.status, 0) << whole.out << whole.err;
    EXPECT_EQ(whole.out.find("lacks"), std::string::npos) << whole.out;

    // The boss alone: no structures, no stalactites, no path, no dead zone.
    test::TempDir dir;
    const std::string text = dir.write("level.txt",
                                       "size 5 1\nlegend A 0\nmap\nAA...\nrec 35 id=1 x=60 y=20 f11=1 f17=1 f19=1\n"
                                       "rec 48 id=20 x=300 y=200 f7=1 f9=5 f15=100 f17=100 f21=120\n");
    const std::string item = dir.file("level.bin");
    ASSERT_EQ(test::runTool("level --write " + test::quoted(text) + " " + test::quoted(item)).status, 0);
    auto bare = run(test::quoted(item) + " --check");
    // Status 1 is the --check failure; each listed lack is then searched for on its own, so their
    // order is not checked.
    EXPECT_EQ(bare.status, 1);
    for (const char* lack :
         {"lacks kind 5: movable structure 0 of type 8\n", "lacks kind 5: movable structure 2 of type 8\n",
          "lacks kind 5: stalactite bricks (material 18) in its structures\n", "lacks kind 5: path 30\n",
          "lacks kind 5: a dead zone\n"})
        EXPECT_NE(bare.out.find(lack), std::string::npos) << lack << bare.out;
}

}  // namespace

namespace {

// The Thrower's level holds its two structures and no enemy beside it; a bare Thrower lacks them,
// and one more enemy record, before or after it, is named whether or not it found a slot.
TEST_F(ToolEnemies, CheckListsWhatTheThrowersLevelLacks)
{
    auto whole = run("16:40 --check");
    EXPECT_EQ(whole.status, 0) << whole.out << whole.err;
    EXPECT_NE(whole.out.find("kind 11 "), std::string::npos) << whole.out;
    EXPECT_EQ(whole.out.find("lacks"), std::string::npos) << whole.out;

    // Building blocks for the cases: the Thrower as kind 11 from f9=11, an Anger as kind 0, and
    // two rec 22 structures.
    const std::string thrower = "rec 48 id=20 x=300 y=300 f7=1 f9=11 f11=-280 f13=-200 f15=560 f17=500 f19=2 f21=120\n";
    const std::string anger = "rec 48 id=30 x=100 y=100 f7=1 f9=0 f21=30\n";
    const std::string twoBricks =
        "rec 22 id=21 x=300 y=100 f7=1 f9=1 f13=1 f15=4 f19=30\n"
        "rec 22 id=22 x=300 y=160 f7=1 f9=1 f13=3 f15=2 f19=30\n";
    // With no structures the attack-brick count is 0; with the two rec 22 records it is 2, and the
    // structure 0 lack is gone. The last two cases expect the same lines, so an extra enemy is
    // named whether it comes before or after the Thrower.
    const struct {
        std::string records;
        const char* lacks;
    } kCases[] = {
        {thrower,
         "lacks kind 11: structure 0 with bricks (thrown in its Kamikazes)\n"
         "lacks kind 11: structure 1 with three attack bricks or more (0)\n"},
        {anger + twoBricks + thrower,
         "lacks kind 11: structure 1 with three attack bricks or more (2)\n"
         "lacks kind 11: no other enemy record (1 more)\n"},
        {twoBricks + thrower + anger,
         "lacks kind 11: structure 1 with three attack bricks or more (2)\n"
         "lacks kind 11: no other enemy record (1 more)\n"},
    };
    test::TempDir dir;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.records);
        // The records follow a fixed 5 x 1 map; both files are overwritten on each case.
        const std::string text = dir.write("thrower.txt", "size 5 1\nlegend A 0\nmap\nAA...\n" + c.records);
        const std::string item = dir.file("thrower.bin");
        ASSERT_EQ(test::runTool("level --write " + test::quoted(text) + " " + test::quoted(item)).status, 0);
        auto r = run(test::quoted(item) + " --check");
        EXPECT_EQ(r.status, 1) << r.err;
        const size_t at = r.out.find("lacks");
        ASSERT_NE(at, std::string::npos) << r.out;
        EXPECT_EQ(r.out.substr(at), c.lacks);
    }
}

}  // namespace

namespace {

// A .level file as players write it is compiled first: the story's Snake lacks nothing, and the
// paths the game never makes (one run on into the next for want of its path-end) are named.
TEST_F(ToolEnemies, ALevelFileIsCompiledBeforeItIsChecked)
{
    // The level is read from the source tree's story levels and is compiled by the enemies command
    // itself, not by level --write.
    const std::string story = test::readFile(test::sourceDir() + "/levels/story/1-13.level");
    const std::string end = "path-end id=0 x=534 y=330\n";
    // Asserting that the path-end exists matters because replace at npos would throw out_of_range.
    ASSERT_NE(story.find(end), std::string::npos);
    std::string open = story;
    // Turning the path-end into a plain node makes the first path run into the next one, so path
    // 35 is never closed.
    open.replace(open.find(end), end.size(), "path-node id=0 x=534 y=330\n");
    const struct {
        const char* what;
        std::string text;
        int status;
        const char* lacks;
    } kCases[] = {
        {"the story's Snake", story, 0, ""},
        {"its first path without its path-end", open, 1, "lacks kind 1: path 35 of two nodes or more (the entry)\n"},
        {"no level", "size 1\n", 1, ""},
    };
    test::TempDir dir;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        auto r = run(test::quoted(dir.write("snake.level", c.text)) + " --check");
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        const size_t at = r.out.find("lacks");
        EXPECT_EQ(at == std::string::npos ? "" : r.out.substr(at), c.lacks) << r.out;
        // The boss line must appear when the level loads, meaning status 0 or some lack listed,
        // and must be absent for the text that is no level.
        EXPECT_EQ(r.out.find("kind 1 id 20") != std::string::npos, c.status == 0 || *c.lacks) << r.out;
    }
}

}  // namespace
