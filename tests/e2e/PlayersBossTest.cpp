// A boss in a player's level: level files played with --play, headless and undrawn, by the casual
// player ("test autoplay casual SEED"). The boss enters, fights and is beaten and the level is won
// from its file as the story's own boss level is (it stands in for its location's boss level);
// after the win comes its tally, without the story's screens for a beaten boss (the location's
// end, the host's picture, the slot machine). The quick suite plays a Thrower level of its own
// (tests/fixtures/players-boss/yard.level) and the Escaping's shipped level; the slow one every
// shipped boss level on three seeds.

#include "base/ChildProcess.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

struct BossFile {
    std::string file;  // from the repository's root
    int location, kind;
};

struct BossPlay {
    std::vector<test::Event> events;
    std::string error;  // the game could not be run
    std::string err;
};

constexpr int kBossFrames = 50000;  // more than any boss's fight takes the casual player

// Plays `file` until the screen after its end: the tally's loading, or one of the story's.
BossPlay playFile(const std::string& root, const std::string& file, int seed)
{
    test::TempDir dir;
    std::ofstream(dir.path() / "script.txt") << "1 test autoplay casual " << seed << "\n" << kBossFrames << " exit\n";
    base::ChildSpec spec;
    spec.program = QUENDRAX_GAME;
    spec.args = {"--data", root + "/app/native/data", "--play", file};
    spec.env = {"QUENDRAX_VIDEO=headless",  "QUENDRAX_AUDIO=null",
                "QUENDRAX_DRAW=off",        "QUENDRAX_SCRIPT=" + (dir.path() / "script.txt").string(),
                "QUENDRAX_TRACE=/dev/fd/3", "XDG_DATA_HOME=" + dir.path().string()};
    spec.unset = {"LC_ALL", "LC_MESSAGES"};
    spec.folder = dir.path().string();
    spec.errFile = (dir.path() / "err.txt").string();
    spec.lines = true;
    spec.wallSeconds = test::runGuardSeconds();
    BossPlay play;
    bool ended = false;
    const base::ChildResult child = base::runChild(spec, [&](const std::string& line) {
        const std::vector<test::Event> one = test::events(line + "\n");
        if (one.empty())
            return true;
        const std::string& what = one[0].what;
        // Bounces and bricks are many and tell nothing here.
        if (what.rfind("boss ", 0) == 0 || what.rfind("state ", 0) == 0 || what.rfind("end ", 0) == 0 ||
            what.rfind("level ", 0) == 0 || what.rfind("life ", 0) == 0)
            play.events.push_back(one[0]);
        ended = ended || what.rfind("end ", 0) == 0;
        // Past the end, the first screen that is no part of the level's own end.
        return !(ended && what.rfind("state ", 0) == 0 && what != "state 12 16" && what != "state 16 17" &&
                 what != "state 17 18");
    });
    if (!child.started)
        play.error = "cannot start the game: " + child.error;
    else if (child.timedOut)
        play.error = "the game stopped answering";
    play.err = test::readFile(spec.errFile);
    return play;
}

// What a run came to, and why it is not a boss level won as the story wins it ("" when it is).
std::string wonAsTheStory(const BossFile& b, const BossPlay& p)
{
    if (!p.error.empty())
        return p.error;
    const std::string level = "level 9 " + std::to_string(b.location) + " " + std::to_string(b.location * 13 + 12);
    if (test::countOf(p.events, level) != 1)
        return "not played in its location's boss slot (" + level + ")";
    const std::vector<int> play = test::inOrder(p.events, {"state 15 12"});
    if (play.empty())
        return "never played";
    // Its phases once play began: it enters, fights, is hurt.
    const std::string prefix = "boss " + std::to_string(b.kind) + " ";
    std::set<std::string> phases;
    for (const test::Event& e : p.events)
        if (e.frame >= play[0] && e.what.rfind(prefix, 0) == 0)
            phases.insert(e.what);
    if (phases.size() < 4)
        return "the boss went through " + std::to_string(phases.size()) + " phases in play";
    if (test::countOf(p.events, "boss " + std::to_string(b.kind) + " 4") == 0)
        return "the boss was never hurt";
    const std::vector<int> won = test::inOrder(p.events, {"end won…"});
    if (won.empty())
        return test::countPrefix(p.events, "end lost") ? "lost" : "never ended";
    // Its tally, and none of the story's screens for a beaten boss.
    if (test::inOrder(p.events, {"state 12 16", "state 16 17", "state 17 18", "state 18 3"}, won[0]).empty())
        return "no tally after the win";
    for (const char* story : {"state 16 19", "state 16 13", "state 18 52", "state 18 19"})
        if (test::countOf(p.events, story))
            return std::string("the story's screen after a boss: ") + story;
    return "";
}

std::string linesOf(const BossPlay& p)
{
    std::string out;
    for (const test::Event& e : p.events)
        if (e.what.rfind("boss ", 0) != 0 || out.size() < 4000)
            out += std::to_string(e.frame) + " " + e.what + "\n";
    return out + p.err.substr(0, 2000);
}

TEST(PlayersBoss, ABossLevelOfItsOwnAndAShippedOneAreWonFromTheirFiles)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    const struct {
        BossFile boss;
        int seed;
    } cases[] = {
        {{"tests/fixtures/players-boss/yard.level", 2, 11}, 3},  // the Thrower, with no scene record
        {{"levels/story/4-13.level", 4, 5}, 1},                  // the Escaping, up its climb
    };
    std::vector<BossPlay> plays(std::size(cases));
    std::vector<std::thread> games;
    for (size_t i = 0; i < std::size(cases); ++i)
        games.emplace_back(
            [&, i] { plays[i] = playFile(root, test::sourceDir() + "/" + cases[i].boss.file, cases[i].seed); });
    for (std::thread& g : games)
        g.join();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(wonAsTheStory(cases[i].boss, plays[i]), "") << cases[i].boss.file << "\n" << linesOf(plays[i]);
}

TEST(PlayersBossSlow, EveryShippedBossLevelIsWonFromItsFileInTwoSeedsOfThree)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    const BossFile bosses[] = {
        {"levels/story/0-13.level", 0, 4},  {"levels/story/1-13.level", 1, 1}, {"levels/story/2-13.level", 2, 11},
        {"levels/story/3-13.level", 3, 9},  {"levels/story/4-13.level", 4, 5}, {"levels/story/5-13.level", 5, 6},
        {"levels/story/6-13.level", 6, 13},
    };
    constexpr int kSeeds = 3;
    std::vector<BossPlay> plays(std::size(bosses) * kSeeds);
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < plays.size(); i = next++)
            plays[i] = playFile(root, test::sourceDir() + "/" + bosses[i / kSeeds].file, int(i % kSeeds) + 1);
    };
    std::vector<std::thread> pool;
    for (int j = 0; j < test::jobsFrom("PLAYERS_BOSS_JOBS"); ++j)
        pool.emplace_back(worker);
    for (std::thread& t : pool)
        t.join();
    for (size_t b = 0; b < std::size(bosses); ++b) {
        int won = 0;
        std::string runs;
        for (int s = 0; s < kSeeds; ++s) {
            const BossPlay& p = plays[b * kSeeds + size_t(s)];
            const std::string miss = wonAsTheStory(bosses[b], p);
            won += miss.empty();
            runs += "seed " + std::to_string(s + 1) + ": " + (miss.empty() ? "won" : miss) + "\n";
            if (!p.error.empty())
                ADD_FAILURE() << bosses[b].file << " seed " << s + 1 << ": " << p.error;
        }
        EXPECT_GE(won, 2) << bosses[b].file << "\n" << runs;
    }
}

}  // namespace
