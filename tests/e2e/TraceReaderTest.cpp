// The playthrough's reading of a game's trace, on traces written out by hand: what each level
// earned, its clock, its outcome, and where a run is stopped.

#include "tests/e2e/Playthrough.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

test::Playthrough read(const std::string& trace, int levels, bool* stopped = nullptr)
{
    test::Playthrough out;
    test::TraceReader reader(out, levels);
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line) && !reader.stopped();)
        reader.feed(line);
    reader.finish();
    if (stopped)
        *stopped = reader.stopped();
    return out;
}

// A won story level: an item's money in play, then the tally's money, added as the win is taken
// in (after "end won") and before the save that follows.
const char* kWonLevel =
    "400 level 9 0 0\n"
    "401 time 180000\n"
    "430 state 3 12\n"
    "900 brick 3\n"
    "1200 money 500\n"
    "1500 ball lost\n"
    "2000 time 120000\n"
    "2000 end won 41300\n"
    "2001 money 41300\n"
    "2001 save\n"
    "2002 state 12 13\n";

TEST(TraceReader, AWonLevelKeepsItsTallyMoneyClockAndCounts)
{
    bool stopped = false;
    const test::Playthrough p = read(kWonLevel, 1, &stopped);
    ASSERT_EQ(p.levels.size(), 1u);
    const test::LevelPlay& l = p.levels[0];
    EXPECT_EQ(l.outcome, "won");
    EXPECT_EQ(l.money, 41800);  // the tally's and the item's
    EXPECT_EQ(l.timeGiven, 180000);
    EXPECT_EQ(l.timeLeft, 120000);
    EXPECT_EQ(l.frames, 1570);
    EXPECT_EQ(l.bricks, 1);
    EXPECT_EQ(l.ballsLost, 1);
    EXPECT_TRUE(stopped);  // a frame after the save
}

TEST(TraceReader, ALevelWonAfterItsClockRanOutHasNothingLeft)
{
    std::string trace = kWonLevel;
    trace.replace(trace.find("2000 time 120000"), 16, "2000 time -16");
    const test::Playthrough p = read(trace, 1);
    ASSERT_EQ(p.levels.size(), 1u);
    EXPECT_EQ(p.levels[0].outcome, "won");
    EXPECT_EQ(p.levels[0].timeLeft, 0);
}

TEST(TraceReader, EachLevelOfARunKeepsItsOwnMoneyAndALossStopsTheRun)
{
    const std::string trace = std::string(kWonLevel) +
                              "2100 level 9 0 1\n"
                              "2101 time 180000\n"
                              "2130 state 3 12\n"
                              "2500 money 500\n"
                              "3000 end lost 0\n"
                              "3001 money 9999\n";  // nothing after a loss is read
    bool stopped = false;
    const test::Playthrough p = read(trace, 2, &stopped);
    ASSERT_EQ(p.levels.size(), 2u);
    EXPECT_EQ(p.levels[0].money, 41800);
    EXPECT_EQ(p.levels[1].outcome, "lost");
    EXPECT_EQ(p.levels[1].money, 500);
    EXPECT_EQ(p.levels[1].frames, 870);
    EXPECT_TRUE(stopped);
}

TEST(TraceReader, ALevelPastTheFrameLimitStopsUnfinished)
{
    const std::string trace =
        "400 level 9 0 0\n"
        "430 state 3 12\n"
        "500 brick 1\n" +
        std::to_string(430 + test::kPlaythroughFrameLimit + 1) + " brick 1\n";
    bool stopped = false;
    const test::Playthrough p = read(trace, 1, &stopped);
    ASSERT_EQ(p.levels.size(), 1u);
    EXPECT_EQ(p.levels[0].outcome, "unfinished");
    EXPECT_EQ(p.levels[0].frames, test::kPlaythroughFrameLimit + 1);
    EXPECT_TRUE(stopped);
}

}  // namespace
