// A whole arcade level played headless from the main menu: the builder's data with a pool of
// one-brick pieces in column 12 and a wide start racket, a save that is not a first launch with
// the pop-ups off. Served straight up, the ball clears the column and the level is won; with
// the racket dragged away after each serve, every ball is lost and then the game.

#include "game/controller/SaveRecord.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "game/level/LevelText.h"
#include "tools/formats/PackFolderWriter.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using test::kBoot;

// The sample data with item 130 of pack "16" replaced and a save of an earlier run, its
// pop-ups turned off.
void prepare(const fs::path& dir) { test::prepareLevelRun(dir, 130, test::brickColumnLevel(), kBoot); }

// To the level: the extras brick, the game modes, the open first mode, taps through the loading
// and the level start, and a tap that serves `serve` frames into play. The camera settles over
// the ball at x = 21 in the first frames of play; a finger held over the racket's column after
// that leaves the racket where it stands.
std::string toLevel(int serve = 18)
{
    const int frame = test::kArcadePlay + serve;
    std::ostringstream s;
    s << kBoot << test::kToArcadeLevel << test::throughLevelStart(test::kArcadeLoadingTap) << frame
      << " touch 1 300 512\n"
      << frame + 1 << " release 1 300 512\n";
    return s.str();
}

std::vector<std::string> events(const std::string& trace)
{
    std::vector<std::string> out;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" pointer ") == std::string::npos)
            out.push_back(line.substr(std::min(line.size(), line.find(' ') + 1)));
    return out;
}

TEST(E2ELevelPlay, AServeStraightUpClearsTheColumnAndWinsTheLevel)
{
    test::TempDir dir;
    prepare(dir.path());
    if (HasFatalFailure())
        return;
    const test::GameRun r =  // only the trace is read: undrawn
        test::play(dir.path(), toLevel(98) + std::to_string(test::kArcadePlay + 2498) + " exit\n", "QUENDRAX_DRAW=off");
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> e = events(r.trace);
    std::vector<std::string> order;
    std::vector<int> rows;
    int score = -1;
    for (const std::string& line : e) {
        std::smatch m;
        if (std::regex_match(line, m, std::regex(R"(brick 12 (\d+) -?\d+)")))
            rows.push_back(std::stoi(m[1]));
        else if (std::regex_match(line, m, std::regex(R"(end won (-?\d+))")))
            score = std::stoi(m[1]);
        if (std::regex_match(
                line, std::regex(R"(level 1 .*|life 3|state 3 13|state 13 15|state 15 12|end won .*|state 12 16)")))
            order.push_back(line.substr(0, line.find(' ')));
    }
    // Mode 1 plays location P's arcade level 13P.
    std::smatch level;
    ASSERT_TRUE(std::regex_search(r.trace, level, std::regex(R"(\d+ level 1 (\d) (\d+)\n)"))) << r.trace;
    EXPECT_EQ(std::stoi(level[2]), 13 * std::stoi(level[1]));
    EXPECT_EQ(r.trace.find("ball lost"), std::string::npos) << r.trace;
    ASSERT_FALSE(rows.empty()) << r.trace;
    EXPECT_TRUE(std::is_sorted(rows.rbegin(), rows.rend())) << "bricks break from the bottom up";
    EXPECT_EQ(std::adjacent_find(rows.begin(), rows.end()), rows.end()) << "each brick once";
    // The mode's start sets the lives of its location, then the level's start sets them again;
    // the mode's host picture opens, then the level start panel, play begins, the level is won.
    EXPECT_EQ(order, (std::vector<std::string>{"life", "level", "life", "state", "state", "state", "end", "state"}))
        << r.trace;
    // 5000 for a perfect level, 300 a brick, 50 a whole second of the 180 left.
    const int bricks = int(rows.size());
    ASSERT_GT(score, 5000 + 300 * bricks);
    EXPECT_EQ((score - 5000 - 300 * bricks) % 50, 0);
    EXPECT_LE(score, 5000 + 300 * bricks + 50 * 180);
}

TEST(E2ELevelPlay, ARacketDraggedAwayLosesEveryBallAndTheGame)
{
    test::TempDir dir;
    prepare(dir.path());
    if (HasFatalFailure())
        return;
    // After each serve the finger drags the racket to the left edge and lifts there, the ball
    // still in flight: the racket stays at the edge and the ball falls past it. (A finger still
    // down when the rackets come back drags the new racket to it, and that serve goes up beside
    // the column.) The next life's ball is served where the racket starts.
    std::ostringstream s;
    s << toLevel();
    for (int life = 0; life < 4; ++life) {
        const int t = test::kArcadePlay + 38 + 600 * life;
        if (life > 0)
            for (int tap = t - 60; tap < t; tap += 20)
                s << tap << " touch 1 321 512\n" << tap + 1 << " release 1 321 512\n";
        s << t << " touch 2 300 900\n";
        for (int i = 1; i <= 13; ++i)
            s << t + i << " move 2 " << 300 - 20 * i << " 900\n";
        s << t + 40 << " release 2 40 900\n";
    }
    s << test::kArcadePlay + 2398 << " exit\n";
    const test::GameRun r = test::play(dir.path(), s.str(), "QUENDRAX_DRAW=off");  // only the trace is read
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> got;
    int bricks = 0;
    for (const std::string& line : events(r.trace))
        if (std::regex_match(line, std::regex(R"(brick 12 \d+ -?\d+)")))
            ++bricks;
        else if (std::regex_match(line, std::regex(R"(ball lost .*|life .*|end .*|music 18|state 12 .*)")))
            got.push_back(line.rfind("end ", 0) == 0 ? line.substr(0, line.rfind(' ')) : line);
    EXPECT_EQ(bricks, 4) << "a brick each serve\n" << r.trace;
    std::vector<std::string> want = {"life 3", "life 3"};  // the mode's start, then the level's
    for (const char* life : {"life 2", "life 1", "life 0", "life -1"})
        want.insert(want.end(), {"ball lost 0", life});
    want.insert(want.end(), {"end lost", "music 18", "state 12 31"});
    EXPECT_EQ(got, want) << r.trace;
}

}  // namespace
