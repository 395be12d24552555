// The scripted player on the sample data as the builder writes it. On the first story level it
// serves, returns the ball again and again without losing it and catches a falling item. The
// casual player plays the same level the same way under one seed, another way under another, and
// the same way undrawn. Played back to back through the tally's "Next Level", location 0's
// thirteen levels each play as they do when played alone after the same save: nothing one level
// leaves behind changes the next.

#include "game/controller/SaveRecord.h"
#include "tests/e2e/Playthrough.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string sampleRoot()
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    EXPECT_FALSE(root.empty()) << why;
    return root;
}

std::string describe(const std::vector<test::Event>& events)
{
    std::string s;
    for (const test::Event& e : events)
        s += std::to_string(e.frame) + " " + e.what + "\n";
    return s;
}

// The game's own count of the racket's returns, kept in the save's statistics at a level's end.
int64_t racketReturns(const std::filesystem::path& dir)
{
    const std::string bytes = test::readFile((dir / "data/wzt5.sav").string());
    if (bytes.size() != size_t(kSaveRecordSize))
        return -1;
    int64_t v = 0;
    std::memcpy(&v, bytes.data() + save_offset::kStats + 13 * 8, sizeof v);
    return v;
}

TEST(Autoplay, ServesReturnsTheBallAndCatchesAnItemOnTheFirstLevel)
{
    const std::string root = sampleRoot();
    if (root.empty())
        return;
    test::TempDir dir;
    test::preparePlaythrough(dir.path(), root);
    // No god mode here: a lost ball would cost a life.
    std::string script = test::playthroughScript(9, 0, 0, 1);
    script.replace(script.find(" test god on"), std::string(" test god on").size(), " test god off");
    setenv("QUENDRAX_DRAW", "off", 1);  // only the trace and the save are read
    const test::Playthrough p = test::playLevels(dir.path(), script, 1);
    unsetenv("QUENDRAX_DRAW");
    ASSERT_EQ(p.levels.size(), 1u) << p.err;
    const test::LevelPlay& l = p.levels[0];
    EXPECT_NE(p.trace.find(" test autoplay on\n"), std::string::npos);
    EXPECT_EQ(l.outcome, "won") << describe(l.events);
    // The extra balls of the level's Multi Ball may fall; the player's own ball is always
    // returned, so no life goes.
    int livesLost = 0;
    for (const test::Event& e : l.events)
        livesLost += e.what.rfind("life ", 0) == 0 && std::atoi(e.what.c_str() + 5) < 3;
    EXPECT_EQ(livesLost, 0) << describe(l.events);
    EXPECT_GE(l.items, 1) << describe(l.events);
    EXPECT_GE(racketReturns(dir.path()), 20);
}

// The trace from the level's start on, the frame numbers kept.
std::string fromLevel(const std::string& trace)
{
    const size_t at = trace.find(" level 9 0 0\n");
    return at == std::string::npos ? "" : trace.substr(trace.rfind('\n', at) + 1);
}

TEST(Autoplay, TheCasualPlayerRepeatsUnderItsSeedAndVariesWithIt)
{
    const std::string root = sampleRoot();
    if (root.empty())
        return;
    // Some 50 s of play on the first story level, on the player's own lives.
    constexpr int kFrames = 3000;
    // The first goes drawn, the others undrawn, as the playtest's games do: each of the same seed
    // must play as the drawn one, so a game that varied drawn or undrawn shows. The novice under
    // the same seed plays a game of its own.
    const char* seeds[] = {"casual 1", "casual 1", "casual 2", "casual 1", "novice 1"};
    test::GameRun runs[5];
    std::vector<std::thread> pool;
    for (int i = 0; i < 5; ++i)
        pool.emplace_back([&, i] {
            test::TempDir dir;
            test::preparePlaythrough(dir.path(), root);
            std::string script = test::playthroughScript(9, 0, 0, 1, seeds[i]);
            script = script.substr(0, script.rfind('\n', script.size() - 2) + 1) +
                     std::to_string(test::kPlaythroughStart + kFrames) + " exit\n";
            runs[i] = test::play(dir.path(), script, i > 0 ? "QUENDRAX_DRAW=off" : "QUENDRAX_DRAW=on");
        });
    for (std::thread& t : pool)
        t.join();
    for (const test::GameRun& r : runs) {
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.trace.find(" test god off\n"), std::string::npos);
        EXPECT_NE(r.trace.find(" test autoplay "), std::string::npos);
        // It serves and returns the ball: bricks go.
        EXPECT_GE(test::countPrefix(test::events(r.trace), "brick "), 1) << fromLevel(r.trace);
    }
    EXPECT_FALSE(fromLevel(runs[0].trace).empty());
    EXPECT_EQ(fromLevel(runs[0].trace), fromLevel(runs[1].trace));
    EXPECT_NE(fromLevel(runs[0].trace), fromLevel(runs[2].trace));
    EXPECT_EQ(fromLevel(runs[0].trace), fromLevel(runs[3].trace));
    EXPECT_NE(fromLevel(runs[0].trace), fromLevel(runs[4].trace));
}

// A boss takes no life in the first half minute of its fight (from the end of its intro), before a
// player has read it: the casual player on its own lives, undrawn, under two seeds. The Thrower's
// Kamikaze loads, which pile up above the racket and never reach it, once pushed the racket off
// the ball; a falling stone was crossed to reach the ball; the Vampire's mirror hid a ball before
// its level gave a shield; the Escaping's climb brought a ledge down on the racket; the Lockon's
// wheel, thrown down after a wound, fell on a racket that did not step aside from it.
TEST(Autoplay, NoBossTakesALifeInTheFirstHalfMinute)
{
    const std::string root = sampleRoot();
    if (root.empty())
        return;
    constexpr int kHalfMinute = 1875;  // frames of 16 ms
    const struct {
        int location, level;
    } bosses[] = {{0, 12}, {1, 25}, {2, 38}, {3, 51}, {4, 64}, {5, 77}, {6, 90}};
    const char* seeds[] = {"casual 1", "casual 2"};
    constexpr size_t kRuns = std::size(bosses) * std::size(seeds);
    test::Playthrough runs[kRuns];
    setenv("QUENDRAX_DRAW", "off", 1);  // only the trace is read
    std::vector<std::thread> pool;
    for (size_t i = 0; i < kRuns; ++i)
        pool.emplace_back([&, i] {
            const auto& b = bosses[i / std::size(seeds)];
            test::TempDir dir;
            test::preparePlaythrough(dir.path(), root);
            std::string script = test::playthroughScript(9, b.location, b.level, 1, seeds[i % std::size(seeds)]);
            // The level's play starts some 200 frames after the start line; an intro takes up to 1000.
            script = script.substr(0, script.rfind('\n', script.size() - 2) + 1) +
                     std::to_string(test::kPlaythroughStart + 1400 + kHalfMinute) + " exit\n";
            runs[i] = test::playLevels(dir.path(), script, 1);
        });
    for (std::thread& t : pool)
        t.join();
    unsetenv("QUENDRAX_DRAW");
    for (size_t i = 0; i < kRuns; ++i) {
        const std::string which =
            "level " + std::to_string(bosses[i / std::size(seeds)].level) + ", " + seeds[i % std::size(seeds)];
        ASSERT_EQ(runs[i].levels.size(), 1u) << which << "\n" << runs[i].err;
        const test::LevelPlay& l = runs[i].levels[0];
        ASSERT_GE(l.playFrame, 0) << which;
        const std::vector<test::Event> all = test::events(runs[i].trace);
        int fight = l.playFrame;  // the intro's end, where there is one
        for (const test::Event& e : all)
            if (e.frame >= l.playFrame && e.what == "cinematic end") {
                fight = e.frame;
                break;
            }
        int lives = -1;
        bool played = false;
        for (const test::Event& e : all) {
            const int at = e.frame - fight;
            played |= at >= kHalfMinute;
            if (at >= kHalfMinute || e.what.rfind("life ", 0) != 0)
                continue;
            const int now = std::atoi(e.what.c_str() + 5);
            EXPECT_FALSE(at >= 0 && lives >= 0 && now < lives)
                << which << ": a life lost " << at << " frames into the fight\n"
                << describe(l.events);
            lives = now;
        }
        EXPECT_TRUE(played || l.outcome == "won") << which << ": half a minute of the fight was not played";
    }
}

// Location 0's thirteen levels in one run, each next one reached through the tally's "Next
// Level", against each played alone after the same save: from its play's first frame on, each
// level's events and their frames are the same. Some ten minutes of play on a loaded machine.
TEST(AutoplaySlow, LevelsPlayedBackToBackPlayAsEachDoesAlone)
{
    const std::string root = sampleRoot();
    if (root.empty())
        return;
    constexpr int kLevels = 13;
    std::vector<test::Playthrough> alone(kLevels);
    test::Playthrough together;
    std::atomic<int> next{-1};
    auto worker = [&] {
        for (int i = next++; i < kLevels; i = next++) {
            test::TempDir dir;
            test::preparePlaythrough(dir.path(), root);
            if (i < 0)
                together = test::playLevels(dir.path(), test::playthroughScript(9, 0, 0, kLevels), kLevels);
            else
                alone[size_t(i)] = test::playLevels(dir.path(), test::playthroughScript(9, 0, i, 1), 1);
        }
    };
    const char* env = std::getenv("PLAYTHROUGH_JOBS");
    const int jobs = std::max(1, env && std::atoi(env) > 0 ? std::atoi(env) : int(std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (int j = 0; j < jobs; ++j)
        pool.emplace_back(worker);
    for (std::thread& t : pool)
        t.join();

    // Each level reached is compared; a level that was not won ends the run early.
    EXPECT_EQ(together.levels.size(), size_t(kLevels)) << together.err;
    // An achievement is the save's, made once: one made by an earlier level of the row is not made
    // again where the level alone makes it.
    std::set<std::string> madeBefore;
    for (int i = 0; i < kLevels && size_t(i) < together.levels.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        ASSERT_EQ(alone[size_t(i)].levels.size(), 1u) << alone[size_t(i)].err;
        std::vector<test::Event> a = alone[size_t(i)].levels[0].events;
        std::erase_if(a, [&](const test::Event& e) { return madeBefore.contains(e.what); });
        const test::LevelPlay& b = together.levels[size_t(i)];
        EXPECT_EQ(b.level, i);
        EXPECT_EQ(b.outcome, alone[size_t(i)].levels[0].outcome);
        EXPECT_EQ(describe(b.events), describe(a));
        for (const test::Event& e : b.events)
            if (e.what.starts_with("achievement "))
                madeBefore.insert(e.what);
    }
}

}  // namespace
