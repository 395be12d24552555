// The playtest's verdict from its runs, the worker that makes them off the main thread, and a
// child game's trace read back.
#include "game/editor/PlaytestVerdict.h"

#include <gtest/gtest.h>

namespace {

using editor::SSeedRun;

SSeedRun won(int ms, int lost = 0, int left = 60000) { return {0, true, true, ms, lost, left}; }
SSeedRun lost(int ms, int balls = 3) { return {0, true, false, ms, balls, 0}; }
const SSeedRun kBroken{};  // a run that could not be made

TEST(PlaytestVerdict, JudgesTheRunsThatFinished)
{
    struct Case {
        const char* what;
        std::vector<SSeedRun> runs;
        int won, count, median, worst, balls, left, sentence;
    };
    const Case cases[] = {
        {"about right",
         {won(90000, 1, 50000), won(120000, 0, 40000), won(150000, 2, 30000)},
         3,
         3,
         120000,
         150000,
         3,
         40000,
         944},
        {"short", {won(20000), won(30000), won(40000)}, 3, 3, 30000, 40000, 0, 60000, 943},
        {"long", {won(200000), won(250000), lost(300000)}, 2, 3, 250000, 300000, 3, 60000, 945},
        {"never won", {lost(100000), lost(120000), lost(90000)}, 0, 3, 0, 120000, 9, 0, 941},
        {"won once in three", {won(100000), lost(120000), lost(90000)}, 1, 3, 100000, 120000, 6, 60000, 942},
        {"broken runs count for nothing", {won(100000), kBroken, kBroken}, 1, 1, 100000, 100000, 0, 60000, 944},
        {"no run at all", {kBroken}, 0, 0, 0, 0, 0, 0, 941},
        {"exactly one minute is not short", {won(60000)}, 1, 1, 60000, 60000, 0, 60000, 944},
        {"exactly three minutes is not long", {won(180000)}, 1, 1, 180000, 180000, 0, 60000, 944},
    };
    for (const Case& c : cases) {
        const editor::SVerdict v = editor::Judge(c.runs);
        EXPECT_EQ(v.won, c.won) << c.what;
        EXPECT_EQ(v.runs, c.count) << c.what;
        EXPECT_EQ(v.medianMs, c.median) << c.what;
        EXPECT_EQ(v.worstMs, c.worst) << c.what;
        EXPECT_EQ(v.ballsLost, c.balls) << c.what;
        EXPECT_EQ(v.msLeft, c.left) << c.what;
        EXPECT_EQ(v.sentenceText, c.sentence) << c.what;
    }
}

TEST(PlaytestVerdict, TheWorkerRunsEverySeedInOrder)
{
    editor::CPlaytest p;
    std::vector<std::string> paths;
    p.Start("a.level", 3, [&](const std::string& path, int seed, const std::atomic<bool>&) {
        paths.push_back(path);
        return won(60000 + seed * 1000);
    });
    p.Wait();
    EXPECT_FALSE(p.Running());
    EXPECT_EQ(p.Done(), 3);
    const std::vector<SSeedRun> r = p.Results();
    ASSERT_EQ(r.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r[size_t(i)].seed, i + 1);
        EXPECT_EQ(r[size_t(i)].msPlayed, 61000 + i * 1000);
    }
    EXPECT_EQ(paths, std::vector<std::string>(3, "a.level"));

    // A new start drops the old results; a cancelled one keeps none of its seed.
    p.Start("b.level", 5, [&](const std::string&, int seed, const std::atomic<bool>& cancel) {
        if (seed == 2) {
            while (!cancel) {  // a child game still playing: it stops when told
                std::this_thread::yield();
            }
            return SSeedRun{};
        }
        return lost(1000);
    });
    while (p.Done() < 1)
        std::this_thread::yield();
    p.Cancel();
    EXPECT_FALSE(p.Running());
    EXPECT_EQ(p.Results().size(), 1u);
}

TEST(PlaytestVerdict, ReadsAChildGamesTrace)
{
    struct Case {
        const char* what;
        const char* trace;
        SSeedRun expected;
    };
    const Case cases[] = {
        {"won",
         "10 state 3 15\n100 level 9 0 0\n100 time 180000\n400 ball lost 0\n900 time 150000\n1000 end won 5400\n",
         {0, true, true, 900 * 16, 1, 150000}},
        {"lost",
         "100 level 9 0 0\n100 time 180000\n200 ball lost 0\n300 ball lost 0\n350 end lost 20\n",
         {0, true, false, 250 * 16, 2, 180000}},
        {"the second level counts from its own start",
         "100 level 9 0 0\n200 ball lost 0\n300 level 9 0 0\n300 time 90000\n400 end won 1\n",
         {0, true, true, 100 * 16, 0, 90000}},
        {"no end yet", "100 level 9 0 0\n200 ball lost 0\n", {0, false, false, 0, 1, 0}},
        {"an end before any level", "50 end won 3\n", {}},
        {"garbage", "x y z\n\n-5\n99999999999999999999 end won\n", {}},
    };
    for (const Case& c : cases) {
        const SSeedRun r = editor::ReadRunTrace(c.trace);
        EXPECT_EQ(r.finished, c.expected.finished) << c.what;
        EXPECT_EQ(r.won, c.expected.won) << c.what;
        EXPECT_EQ(r.msPlayed, c.expected.msPlayed) << c.what;
        EXPECT_EQ(r.ballsLost, c.expected.ballsLost) << c.what;
        EXPECT_EQ(r.msLeft, c.expected.msLeft) << c.what;
    }
}

}  // namespace
