// The shipped game played by the casual player ("test autoplay casual SEED": a person's reaction
// time, hand speed and aim, on its own lives): every story level, the secret levels, the first
// level of each game mode (Time Attack's first three), Pong in every location and the boss rush,
// PLAYTEST_SEEDS seeds each (default nine), on the sample data as the builder writes it.
// PLAYTEST_PLAYER=novice plays the weaker casual player instead. PLAYTEST_JOBS games side by
// side (default: one a core), PLAYTEST_RUNS=A-B (or A) keeps runs A to B of the list,
// PLAYTEST_SEED_FROM=N plays seeds N, N+1, ... instead of 1, 2, ... (to check a verdict holds on
// seeds it was not tuned on), PLAYTEST_TRACES=DIR keeps each game's trace there (run-R-seed-S.txt)
// to read how a run was lost. One line a level, printed and written to PLAYTEST_OUT (default
// playtest.txt in the working folder); a level that misses a target fails:
//   story and secret levels: won in 2 runs of 3, median 8 minutes at most, finished with 20 to
//   50 % of the clock left; the first level of a location 1 to 3 minutes, a boss 2 to 8 minutes;
//   Time Attack and Pong: won in 2 runs of 3.
// Minutes and time left are those of the won runs, with the spread of the middle half of them
// (the quartiles); the worst is of every run.

#include "game/autoplayer/Playtest.h"
#include "tests/e2e/Playthrough.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kDefaultSeeds = 9;
constexpr double kFrameMinutes = 0.016 / 60;

struct Targets {
    bool story = false;                     // the pacing and clock targets apply
    double minMinutes = 0, maxMinutes = 8;  // of the median
    bool judged = false;                    // won in 2 of 3 is asked
};

Targets targetsOf(const test::PlayRun& r)
{
    Targets t;
    if (r.mode == 9) {
        t.story = t.judged = true;
        if (r.level < 91 && r.level % 13 == 0)
            t.minMinutes = 1, t.maxMinutes = 3;
        else if (r.level < 91 && r.level % 13 == 12)
            t.minMinutes = 2, t.maxMinutes = 8;
    }
    t.judged = t.judged || r.mode == 3 || r.mode == 5;
    return t;
}

// What the seeds of one level came to.
struct Measure {
    int wins = 0, runs = 0;
    double median = 0, worst = 0;     // minutes
    int ballsLost = 0;                // over the runs
    int timeLeftPercent = -1;         // median of the won runs, -1 without a clock reading
    int leftLow = -1, leftHigh = -1;  // its quartiles
    double minutesLow = 0, minutesHigh = 0;
    int64_t money = 0;  // median of the won runs
};

// The value a `part` (0 to 1) of the way through the sorted values: 0.5 the median.
template <class T>
T quantileOf(std::vector<T> v, double part)
{
    if (v.empty())
        return T{};
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(part * double(v.size())))];
}

template <class T>
T medianOf(std::vector<T> v)
{
    return quantileOf(std::move(v), 0.5);
}

// The verdict is summed as quendrax-tool playtest and the game's playtest sum it; the money
// is this table's own.
Measure measure(const std::vector<const test::LevelPlay*>& plays)
{
    Measure m;
    std::vector<playtest::Run> runs;
    std::vector<int64_t> money;
    for (const test::LevelPlay* l : plays) {
        playtest::Run r;
        r.seed = int(runs.size()) + 1;
        r.outcome = l->outcome;
        r.minutes = l->frames * kFrameMinutes;
        r.ballsLost = l->ballsLost;
        if (l->outcome == "won" && l->timeGiven > 0 && l->timeLeft >= 0)
            r.timeLeftPercent = int(l->timeLeft * 100 / l->timeGiven);
        if (l->outcome == "won")
            money.push_back(l->money);
        runs.push_back(r);
    }
    const playtest::Verdict v = playtest::Summarize(runs);
    m.runs = int(v.runs.size());
    m.wins = v.won;
    m.median = v.medianMinutes;
    m.worst = v.worstMinutes;
    m.ballsLost = v.ballsLost;
    m.timeLeftPercent = v.timeLeftPercent;
    std::vector<double> minutes;
    std::vector<int> left;
    for (const playtest::Run& r : v.runs) {
        if (r.outcome != "won")
            continue;
        minutes.push_back(r.minutes);
        if (r.timeLeftPercent >= 0)
            left.push_back(r.timeLeftPercent);
    }
    m.minutesLow = quantileOf(minutes, 0.25), m.minutesHigh = quantileOf(minutes, 0.75);
    m.leftLow = left.empty() ? -1 : quantileOf(left, 0.25);
    m.leftHigh = left.empty() ? -1 : quantileOf(left, 0.75);
    m.money = medianOf(money);
    return m;
}

// Why a level misses its targets, or "".
std::string misses(const Targets& t, const Measure& m)
{
    if (!t.judged)
        return "";
    std::string why;
    if (m.wins * 3 < 2 * m.runs)
        why += " won in fewer than 2 of 3;";
    if (t.story && m.wins > 0 && (m.median < t.minMinutes || m.median > t.maxMinutes))
        why += " median outside " + std::to_string(int(t.minMinutes)) + "-" + std::to_string(int(t.maxMinutes)) +
               " minutes;";
    if (t.story && m.wins > 0 && (m.timeLeftPercent < 20 || m.timeLeftPercent > 50))
        why += " time left outside 20-50 %;";
    return why;
}

TEST(PlaytestSlow, TheCasualPlayerMeetsEveryLevelsTargets)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    setenv("QUENDRAX_DRAW", "off", 1);  // only the trace is read: the games go undrawn
    const char* seedsAsked = std::getenv("PLAYTEST_SEEDS");
    const size_t seeds =
        size_t(seedsAsked && std::atoi(seedsAsked) > 0 ? std::min(99, std::atoi(seedsAsked)) : kDefaultSeeds);
    const char* playerAsked = std::getenv("PLAYTEST_PLAYER");
    const std::string profile = playerAsked && std::string(playerAsked) == "novice" ? "novice" : "casual";
    const char* seedFromAsked = std::getenv("PLAYTEST_SEED_FROM");
    const int seedFrom = seedFromAsked && std::atoi(seedFromAsked) > 0 ? std::atoi(seedFromAsked) : 1;
    const char* tracesAsked = std::getenv("PLAYTEST_TRACES");
    const std::string traces = tracesAsked ? tracesAsked : "";
    std::error_code made;  // a folder not there yet is made, or every trace would be lost unsaid
    if (!traces.empty() && !std::filesystem::is_directory(traces) && !std::filesystem::create_directories(traces, made))
        FAIL() << "PLAYTEST_TRACES: no folder " << traces << ": " << made.message();
    // Time Attack is a run of levels on one clock: its first three are played in a row.
    std::vector<test::PlayRun> shipped = test::shippedRuns(0, true);
    for (test::PlayRun& r : shipped)
        if (r.mode == 3)
            r.levels = 3;
    int first = 0;  // the first run's number in the whole list, which PLAYTEST_RUNS counts in
    const std::vector<test::PlayRun> runs = test::chosenRuns(shipped, "PLAYTEST_RUNS", &first);
    // One game a run and a seed.
    std::vector<test::Playthrough> results(runs.size() * seeds);
    std::atomic<size_t> next{0};
    std::mutex print;
    auto worker = [&] {
        for (size_t i = next++; i < results.size(); i = next++) {
            const test::PlayRun& r = runs[i / seeds];
            const int seed = seedFrom + int(i % seeds);
            const std::string player = profile + " " + std::to_string(seed);
            test::TempDir dir;
            test::preparePlaythrough(dir.path(), root);
            results[i] = test::playLevels(
                dir.path(), test::playthroughScript(r.mode, r.location, r.level, r.levels, player), r.levels);
            if (!traces.empty())
                std::ofstream(traces + "/run-" + std::to_string(first + i / seeds) + "-seed-" + std::to_string(seed) +
                              ".txt")
                    << results[i].trace;
            std::lock_guard<std::mutex> lock(print);
            for (const test::LevelPlay& l : results[i].levels) {
                // A won run's time left tells whether it was won within the clock.
                std::string left;
                if (l.outcome == "won" && l.timeGiven > 0 && l.timeLeft >= 0)
                    left = ", " + std::to_string(l.timeLeft * 100 / l.timeGiven) + " % time left";
                std::printf("run %zu %s: mode %d location %d level %d %s in %.1f minutes%s\n", first + i / seeds,
                            player.c_str(), l.mode, l.location, l.level, l.outcome.c_str(), l.frames * kFrameMinutes,
                            left.c_str());
            }
            std::fflush(stdout);
        }
    };
    std::vector<std::thread> pool;
    for (int j = 0; j < test::jobsFrom("PLAYTEST_JOBS"); ++j)
        pool.emplace_back(worker);
    for (std::thread& t : pool)
        t.join();

    const char* out = std::getenv("PLAYTEST_OUT");
    std::ofstream file(out && *out ? out : "playtest.txt");
    const std::string head =
        "run mode loc level  wins  minutes median worst  spread     balls lost  time left  spread    money";
    std::printf("%s\n", head.c_str());
    file << head << "\n";
    for (size_t k = 0; k < runs.size(); ++k) {
        // A run of several levels (the boss rush) is judged level by level: the n-th level of each seed.
        for (int n = 0; n < runs[k].levels; ++n) {
            std::vector<const test::LevelPlay*> plays;
            const test::LevelPlay* any = nullptr;
            for (size_t seed = 0; seed < seeds; ++seed) {
                const std::vector<test::LevelPlay>& levels = results[k * seeds + seed].levels;
                if (size_t(n) < levels.size())
                    plays.push_back(any = &levels[size_t(n)]);
            }
            if (!any)
                continue;
            const Targets t = targetsOf(runs[k]);
            Measure m = measure(plays);
            m.runs = int(seeds);  // a seed that never reached this level counts as a run not won
            const std::string miss = misses(t, m);
            char numbers[200], spread[32], leftSpread[32];
            std::snprintf(spread, sizeof spread, "%.1f-%.1f", m.minutesLow, m.minutesHigh);
            std::snprintf(leftSpread, sizeof leftSpread, "%d-%d %%", m.leftLow, m.leftHigh);
            std::snprintf(numbers, sizeof numbers,
                          "%3zu %4d %3d %5d  %d/%d  %14.1f %5.1f  %-9s  %10d  %9s  %-8s  %6lld", first + k, any->mode,
                          any->location, any->level, m.wins, m.runs, m.median, m.worst, m.wins > 0 ? spread : "-",
                          m.ballsLost, m.timeLeftPercent < 0 ? "-" : (std::to_string(m.timeLeftPercent) + " %").c_str(),
                          m.leftLow < 0 ? "-" : leftSpread, static_cast<long long>(m.money));
            const std::string line = std::string(numbers) + (miss.empty() ? "" : "  MISSES:" + miss);
            std::printf("%s\n", line.c_str());
            file << line << "\n";
            EXPECT_TRUE(miss.empty()) << line;
        }
    }
    for (size_t i = 0; i < results.size(); ++i)
        if (results[i].levels.empty())
            ADD_FAILURE() << "run " << first + i / seeds << " seed " << seedFrom + int(i % seeds)
                          << " played no level\n"
                          << results[i].err.substr(0, 2000);
    std::fflush(stdout);
}

}  // namespace
