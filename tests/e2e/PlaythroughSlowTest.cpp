// The shipped game played through by the scripted player: every story level of the seven
// locations, the secret levels, the first level of each game mode 1-8 and the boss rush through
// its seven bosses (the endless block mode, which has no winning end, by the rows it clears),
// each run on the sample data as the builder writes it, over a save with every
// location and mode open, god mode on. PLAYTHROUGH_JOBS runs play side by side (default: one a
// core). One line a level, a total, and a failure for every level not won. The sample data is
// built once, before the runs: rebuilding the data builder during a run takes its folder away.

#include "tests/e2e/Playthrough.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Pong is played once, in the first location. PLAYTHROUGH_RUNS=A-B keeps runs A to B.
std::vector<test::PlayRun> chosenRuns() { return test::chosenRuns(test::shippedRuns(0, false), "PLAYTHROUGH_RUNS"); }

int jobs() { return test::jobsFrom("PLAYTHROUGH_JOBS"); }

TEST(PlaythroughSlow, EveryLevelIsWonByPlay)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    setenv("QUENDRAX_DRAW", "off", 1);  // only the trace is read: the games go undrawn
    const std::vector<test::PlayRun> runs = chosenRuns();
    std::vector<test::Playthrough> results(runs.size());
    std::vector<double> runSeconds(runs.size());
    std::atomic<size_t> next{0};
    std::mutex print;
    const auto started = std::chrono::steady_clock::now();
    auto worker = [&] {
        for (size_t i = next++; i < runs.size(); i = next++) {
            const test::PlayRun& r = runs[i];
            test::TempDir dir;
            test::preparePlaythrough(dir.path(), root);
            const auto from = std::chrono::steady_clock::now();
            results[i] =
                test::playLevels(dir.path(), test::playthroughScript(r.mode, r.location, r.level, r.levels), r.levels);
            runSeconds[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
            std::lock_guard<std::mutex> lock(print);
            for (const test::LevelPlay& l : results[i].levels)
                std::printf(
                    "mode %d location %d level %3d  %-10s frames %6d  bricks %4d  balls lost %3d  items %3d"
                    "%s  (run %.0f s)\n",
                    l.mode, l.location, l.level, l.outcome.c_str(), l.frames, l.bricks, l.ballsLost, l.items,
                    l.mode == 2 ? ("  rows " + std::to_string(l.rows)).c_str() : "", runSeconds[i]);
            std::fflush(stdout);
        }
    };
    std::vector<std::thread> pool;
    for (int j = 0; j < jobs(); ++j)
        pool.emplace_back(worker);
    for (std::thread& t : pool)
        t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    int won = 0, played = 0;
    std::vector<int> frames;
    for (size_t i = 0; i < runs.size(); ++i) {
        const test::PlayRun& r = runs[i];
        const std::vector<test::LevelPlay>& levels = results[i].levels;
        int wonHere = 0;
        for (const test::LevelPlay& l : levels) {
            ++played;
            if (l.outcome == "won")
                ++won, ++wonHere, frames.push_back(l.frames);
            EXPECT_EQ(l.outcome, "won") << "mode " << l.mode << " location " << l.location << " level " << l.level;
        }
        EXPECT_EQ(wonHere, r.levels) << "mode " << r.mode << " from level " << r.level << " reached " << levels.size()
                                     << " levels\n"
                                     << results[i].err.substr(0, 2000);
    }
    std::sort(frames.begin(), frames.end());
    double busy = 0;
    for (double s : runSeconds)
        busy += s;
    std::printf(
        "total: %d of %d levels won; frames a won level: median %d, max %d; %d jobs, %.0f s (the runs' own "
        "times add up to %.0f s)\n",
        won, played, frames.empty() ? 0 : frames[frames.size() / 2], frames.empty() ? 0 : frames.back(), jobs(),
        seconds, busy);
}

}  // namespace
