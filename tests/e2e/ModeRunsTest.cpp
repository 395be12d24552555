// Each game mode played from the main menu, headless on the sample data, over a save written by
// the save writer that owns every gift and every gold star: the extras hub, the game modes, the
// arrows to the mode's entry, its front panel, the loading, the host's picture and the level start. The arcade modes
// (their random levels drawn from one column of bricks) win their first level with god mode on
// and the racket following the ball, then, left alone, lose their balls down to the end of the
// run; boss rush loses against location 0's boss; the story wins location 0's first level and
// goes on to the next. Each run ends on the screen the end screens lead to.

#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "game/level/LevelText.h"
#include "tools/formats/PackFolderWriter.h"
#include "tests/support/SampleApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test::Event;
using test::Region;
using test::Rgb;

// Points of the screens (window pixels).
constexpr std::pair<int, int> kExtrasBrick{450, 648}, kModesBrick{144, 666}, kArrowUp{242, 507}, kArrowDown{242, 697},
    kFrontPanel{222, 634}, kMapBrick{144, 666}, kCentre{300, 371}, kLevel0{78, 800}, kMiddle{300, 512}, kNo{410, 636},
    kNext{350, 978};

using Script = test::ScriptLines;

// The trace's events matching `keep`, in order.
std::vector<Event> matching(const std::vector<Event>& all, const std::regex& keep)
{
    std::vector<Event> out;
    for (const Event& e : all)
        if (std::regex_match(e.what, keep))
            out.push_back(e);
    return out;
}

class ModeRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_NO_FATAL_FAILURE(test::copySampleApp(dir.path()));
        // The random levels' pieces: a brick at the right edge every third row, and a win zone
        // over the middle of the top: the serve from the middle wins, one from the edge misses.
        std::string pool = "size 25 255\nlegend P 0\nmap\n";
        for (int row = 0; row < 255; ++row)
            pool += std::string(24, '.') + (row % 3 == 1 ? "P" : ".") + "\n";
        pool += "rec 35 id=1 x=300 y=800 f9=520 f11=1 f13=0 f17=1 f19=1\nrec 40 id=2 x=240 y=0 f7=120 f9=48 f11=1\n";
        const std::vector<uint8_t> pieces = leveltext::Compile(pool, &why);
        ASSERT_FALSE(pieces.empty()) << why;
        ASSERT_TRUE(formats::packs::WriteItem((dir.path() / "app/native/data").string(), "16", 130, pieces));
        test::writeCollectorSave(dir.path());
    }

    // From the main menu through the extras hub and the game modes to the mode `ups` taps of the
    // upper arrow (or `downs` of the lower one) away from the first, and its front panel; the
    // frame of that tap.
    int toMode(Script& s, int ups, int downs)
    {
        s.tap(205, kMiddle).tap(260, kMiddle).tap(420, kExtrasBrick).tap(560, kModesBrick);
        int frame = 700;
        for (int i = 0; i < ups; ++i, frame += 40)
            s.tap(frame, kArrowUp);
        for (int i = 0; i < downs; ++i, frame += 40)
            s.tap(frame, kArrowDown);
        s.tap(frame, kFrontPanel);
        return frame;
    }

    // Undrawn unless a shot is taken: the trace is the same, the rasteriser's work is spared.
    test::GameRun play(const Script& s, bool drawn = false)
    {
        return test::play(dir.path(), s.str(), drawn ? "" : "QUENDRAX_DRAW=off");
    }
    std::string file(const char* name) const { return (dir.path() / name).string(); }

    test::TempDir dir;
};

struct ArcadeMode {
    int mode, ups, downs;
    bool hud = false;  // add-ons caught during the first level, and the HUD shot
};

class ArcadeModeRun : public ModeRun, public ::testing::WithParamInterface<ArcadeMode> {};

// Left alone, the racket loses each ball: in each of `cycles` turns of 400 frames a finger drags
// the racket with its ball to the left edge and serves there, away from the win zone, then drags
// the racket to the right edge; a "no" then refuses to continue the run.
int loseTheBalls(Script& s, int from, int cycles)
{
    int c = from;
    for (int k = 0; k < cycles; ++k, c += 400) {
        s.hold(c, {40, 300}, 60);
        s.tap(c + 70, {40, 300});
        s.hold(c + 90, {560, 300}, 60);
    }
    s.tap(c + 20, kNo);
    return c + 20;
}

TEST_P(ArcadeModeRun, WinsItsFirstLevelThenLosesTheRun)
{
    const ArcadeMode m = GetParam();
    const std::string mode = std::to_string(m.mode);
    // God mode and the racket following the ball: the serve reaches the win zone; taps pass the
    // end panel and the next level's loading. Where that level's start panel opens, the first
    // run tells.
    Script won;
    const int panel = toMode(won, m.ups, m.downs);
    won.line(300, "test god on").line(300, "test follow ball");
    won.tapThrough(panel + 60, panel + 800);
    const test::GameRun first =
        test::play(dir.path(), won.str() + std::to_string(panel + 800) + " exit\n", "QUENDRAX_DRAW=off");
    ASSERT_EQ(first.status, 0) << first.err;
    const std::vector<int> next =
        test::inOrder(test::events(first.trace), {"end won …", "level " + mode + " …", "state 3 15"});
    ASSERT_FALSE(next.empty()) << first.trace;

    // The same again up to that panel, then the seam off, the next level started and its balls
    // lost, down to the end of the run.
    Script s;
    toMode(s, m.ups, m.downs);
    s.line(300, "test god on").line(300, "test follow ball");
    s.tapThrough(panel + 60, next[2] + 1);
    if (m.hud)  // while the ball flies to the zone: the melter in use, the magnet queued
        s.line(next[0] - 70, "test item 14")
            .line(next[0] - 69, "test item 11")
            .line(next[0] - 60, "shot " + file("hud.png"));
    s.line(next[2] + 5, "test god off").line(next[2] + 5, "test follow off");
    s.tap(next[2] + 40, kMiddle);
    const int no = loseTheBalls(s, next[2] + 80, 5);
    s.line(no + 200, "exit");
    const test::GameRun r = play(s, m.hud);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    const std::vector<int> at = test::inOrder(all, {"state 26 46",
                                                    "state 46 27",
                                                    "sound 56",
                                                    "state 27 3",
                                                    "load 2 …",
                                                    "level " + mode + " …",
                                                    "state 3 13",
                                                    "state 13 15",
                                                    "state 15 12",
                                                    "end won …",
                                                    "level " + mode + " …",
                                                    "state 3 15",
                                                    "test god off",
                                                    "state 15 12",
                                                    "ball lost …",
                                                    "life …",
                                                    "end lost …",
                                                    "state 12 31",
                                                    "state 31 3",
                                                    "state 3 26"});
    ASSERT_FALSE(at.empty()) << r.trace;
    EXPECT_EQ(at[10], next[1]) << "the same run up to the seam's end";
    // Each ball lost costs a life, from the lives the level started with down to the end.
    int startLives = -9;
    std::vector<int> lives;
    for (const Event& e : all)
        if (e.what.rfind("life ", 0) == 0) {
            if (e.frame < at[12])
                startLives = std::stoi(e.what.substr(5));
            else
                lives.push_back(std::stoi(e.what.substr(5)));
        }
    ASSERT_FALSE(lives.empty()) << r.trace;
    for (size_t i = 0; i < lives.size(); ++i)
        EXPECT_EQ(lives[i], startLives - 1 - int(i)) << r.trace;
    EXPECT_LE(lives.back(), 0);
    EXPECT_EQ(test::countPrefix(all, "ball lost", at[12]), int(lives.size()));
    const std::vector<Event> states = matching(all, std::regex("state .*"));
    EXPECT_EQ(states.back().what, "state 3 26") << "the run ends on the main menu";
    if (!m.hud)
        return;
    // Layer 23's in-use slot at x 280 and first queue slot at x 320 (y 97): the melter's orange
    // icon and the magnet's red one.
    const test::Shot hud(test::readFile(file("hud.png")));
    ASSERT_TRUE(hud.valid());
    EXPECT_GT(hud.count({270, 87, 20, 20}, {245, 140, 40}), 40);
    EXPECT_GT(hud.count({310, 87, 20, 20}, {220, 60, 60}), 40);
}

INSTANTIATE_TEST_SUITE_P(Modes, ArcadeModeRun,
                         ::testing::Values(ArcadeMode{1, 0, 0, true}, ArcadeMode{4, 3, 0}, ArcadeMode{6, 0, 3},
                                           ArcadeMode{8, 0, 1}),
                         [](const ::testing::TestParamInfo<ArcadeMode>& info) {
                             return "Mode" + std::to_string(info.param.mode);
                         });

// Boss rush: location 0's boss level, fought and lost; the run ends on the main menu.
TEST_F(ModeRun, BossRushLosesAgainstTheFirstBoss)
{
    Script s;
    const int panel = toMode(s, 0, 2);
    s.tapThrough(panel + 60, panel + 500);
    const int no = loseTheBalls(s, panel + 500, 7);
    s.line(no + 200, "exit");
    const test::GameRun r = play(s);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    const std::vector<int> at = test::inOrder(
        all, {"state 26 46", "state 46 27", "sound 56", "state 27 3", "load 2 …", "level 7 0 12", "state 3 13",
              "state 13 15", "state 15 12", "boss …", "end lost …", "state 12 31", "state 31 3", "state 3 26"});
    ASSERT_FALSE(at.empty()) << r.trace;
    const std::vector<Event> states = matching(all, std::regex("state .*"));
    EXPECT_EQ(states.back().what, "state 3 26") << "the run ends on the main menu";
}

// The story: the world map, location 0, its first level (a win zone above six bricks) won by
// the serve, the tally, "next" and the second level's start.
TEST_F(ModeRun, TheStoryWinsTheFirstLevelAndStartsTheNext)
{
    std::string why;
    std::string text = "size 25 38\nlegend P 0\nmap\n";
    for (int row = 0; row < 38; ++row)
        text += std::string(12, '.') + (row >= 26 && row < 32 ? "P" : ".") + std::string(12, '.') + "\n";
    text += "rec 35 id=1 x=300 y=860 f9=520 f11=1 f13=0 f17=1 f19=1\nrec 40 id=2 x=0 y=0 f7=600 f9=48 f11=1\n";
    const std::vector<uint8_t> level = leveltext::Compile(text, &why);
    ASSERT_FALSE(level.empty()) << why;
    ASSERT_TRUE(formats::packs::WriteItem((dir.path() / "app/native/data").string(), "16", 2, level));
    Script s;
    s.tap(205, kMiddle).tap(260, kMiddle).tap(420, kMapBrick).tap(560, kCentre).tap(700, kLevel0);
    s.tapThrough(780, 1480);
    s.tap(2100, kNext);
    s.line(2200, "exit");
    const test::GameRun r = play(s);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    const std::vector<int> at = test::inOrder(
        all, {"state 26 20", "state 20 21", "state 21 3", "level 9 0 0", "state 3 13", "state 13 15", "state 15 12",
              "end won …", "state 17 18", "state 18 3", "level 9 0 1", "sound 60", "state 3 15"});
    ASSERT_FALSE(at.empty()) << r.trace;
    const std::vector<Event> states = matching(all, std::regex("state .*"));
    EXPECT_EQ(states.back().what, "state 3 15") << "the run ends on the next level's start";
}

// The story lost: location 0's first level (one brick far from the racket's way) entered from the
// world map, every ball let fall, "No" to continuing: the player is back on the world map, where
// the next try starts, not on the main menu.
TEST_F(ModeRun, AStoryGameOversNoLeadsToTheWorldMap)
{
    std::string why;
    std::string text = "size 25 38\nlegend P 0\nmap\n";
    for (int row = 0; row < 38; ++row)
        text += (row == 2 ? "P" : ".") + std::string(24, '.') + "\n";
    text += "rec 35 id=1 x=300 y=860 f9=520 f11=1 f13=0 f17=1 f19=1\n";
    const std::vector<uint8_t> level = leveltext::Compile(text, &why);
    ASSERT_FALSE(level.empty()) << why;
    ASSERT_TRUE(formats::packs::WriteItem((dir.path() / "app/native/data").string(), "16", 2, level));
    Script s;
    s.tap(205, kMiddle).tap(260, kMiddle).tap(420, kMapBrick).tap(560, kCentre).tap(700, kLevel0);
    s.tapThrough(780, 1300);
    // Every serve from the left with the racket taken to the right; past the last life, a tap
    // passes the host's words when they come, then "No".
    const int no = loseTheBalls(s, 1400, 6);
    s.tap(no + 100, kNo).line(no + 400, "exit");
    const test::GameRun r = play(s);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    const std::vector<int> at =
        test::inOrder(all, {"level 9 0 0", "state 15 12", "end lost …", "state 31 3", "state 3 20"});
    ASSERT_FALSE(at.empty()) << r.trace;
    EXPECT_EQ(test::countOf(all, "state 3 26", at[3]), 0) << "not the main menu";
    const std::vector<Event> states = matching(all, std::regex("state .*"));
    EXPECT_EQ(states.back().what, "state 3 20") << "the run ends on the world map";
}

}  // namespace
