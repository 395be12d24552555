// Boss rush won from the main menu, headless on the sample data, over a save that owns every gift
// and gold star: the extras hub, the game modes, two arrows down to the rush, its front panel,
// the loading and the level start. Each of the seven bosses, in location order, is then fought
// as its own level's run fights it: god mode on, the same taps and the same balls thrown through
// the seam at the same moments of the fight, down to its star. Between two bosses the rush's end
// panel takes a tap once it listens and the next boss level's start panel another; after the
// seventh, the end panel leads to the main menu. A playthrough of the rush (each fight has its
// own test), it runs with the long runs: `make test-slow`.

#include "game/controller/SaveRecord.h"
#include "tests/e2e/BossRuns.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test::Event;

constexpr std::pair<int, int> kMiddle{300, 512}, kQuestionNo{410, 636};

using Lines = test::ScriptLines;

// Each fight as its own level's run fights it, frames counted from its play's first frame.

void gel(Lines& s, int play)
{
    // The Gel's run begins play where toGelBoss's taps (every 20 frames from 660) pass the
    // level start, and taps on 158 frames into it; gelFight's frames are those of the level
    // opening without its host's picture.
    constexpr int kGelPlay = 680 + test::kToPlay - test::kHostPicture;
    s.tapThrough(play + 18, play + 18 + 20 * 8);
    std::map<int, std::string> lines;
    test::gelFight(lines);
    for (const auto& [at, line] : lines)
        s.line(play + at - kGelPlay, line);
}

void snake(Lines& s, int play)
{
    s.line(play + 508, "test god on");
    for (int node = 0; node < 9; ++node)
        s.line(play + 518 + 15 * node, "test aim enemy boss " + std::to_string(node));
    for (int at : {1628, 1878, 2128}) {
        s.line(play + at, "test item 22");
        s.line(play + at + 10, "test aim enemy boss front");
    }
    s.line(play + 2408, "test aim star");
}

void thrower(Lines& s, int play)
{
    s.tapThrough(play + 18, play + 18 + 20 * 6);
    s.line(play + 138, "test god on");
    for (int at = 538; at < 1638; at += 25)
        s.line(play + at, "test aim enemy boss below far");
    for (int at = 1648; at < 1948; at += 30)
        s.line(play + at, "test aim star");
}

void lockon(Lines& s, int play)
{
    for (int k = 0; k < 11; ++k)
        s.tap(play + 18 + 20 * k, k % 2 ? kMiddle : kQuestionNo);
    s.line(play + 248, "test god on");
    s.line(play + 258, "test follow ball");
    for (int at : {938, 1638, 1698, 1758, 1818})
        s.line(play + at, "test aim enemy boss");
    for (int k = 0; k < 4; ++k)
        s.line(play + 2028 + 60 * k, "test aim keyhole " + std::to_string(k));
    s.line(play + 2308, "test aim keyhole 4");
    for (int at : {4838, 4898, 5138})
        s.line(play + at, "test aim enemy boss");
    s.line(play + 5638, "test aim star");
}

void escaping(Lines& s, int play)
{
    s.tap(play + 18, kMiddle);
    s.line(play + 58, "test god on");
    s.line(play + 58, "test follow boss");
    for (int at = 658; at < 758; at += 25)
        s.line(play + at, "test aim enemy boss clear");
    s.line(play + 758, "test follow ball");  // under the ball through the chase and the nap
    s.line(play + 2008, "test follow boss");
    for (int at = 2058; at <= 8958; at += 40)
        s.line(play + at, "test aim enemy boss clear");
    s.line(play + 9500, "test aim star");  // unless a free ball took it as the boss died
}

void brothers(Lines& s, int play)
{
    s.tapThrough(play + 18, play + 18 + 20 * 8);
    s.line(play + 198, "test god on");
    for (int at = 1298; at < 3498; at += 100)
        s.line(play + at, "test aim enemy boss below");
    s.line(play + 4708, "test aim enemy 1 left");  // both wait to pair: the ball is caught
    int at = 4878;
    for (int k = 0; k < 16; ++k, at += 80)
        s.line(play + at, "test aim enemy " + std::to_string(1 + k % 2) + (k % 4 < 2 ? " left" : " right"));
    for (int k = 0; k < 8; ++k, at += 80)
        s.line(play + at, "test aim enemy boss below");
    for (int k = 0; k < 10; ++k, at += 30)
        s.line(play + at, "test aim star");
}

void vampire(Lines& s, int play)
{
    s.tap(play + 18, kMiddle);
    s.line(play + 138, "test god on");
    for (int at = 338; at < 2238; at += 40)
        s.line(play + at, "test aim enemy boss left");
    for (int at = 2238; at < 2538; at += 10)
        s.line(play + at, "test aim star");
}

struct Boss {
    const char* level;  // the `level 7 L N` line's L N
    int kind, beaten;   // its kind and the phase it is last in before its star is taken
    void (*fight)(Lines&, int play);
    // Its `end won` by this many frames after its play began: its fight's lines end there and the
    // end panel's taps follow. Bosses later in the rush meet the random draws at the frames these
    // give, so a shorter bound changes their fights.
    int won;
};

const Boss kBosses[] = {
    {"0 12", 4, 36, gel, 4635},      {"1 25", 1, 28, snake, 2409},     {"2 38", 11, 0, thrower, 1649},
    {"3 51", 9, 28, lockon, 5639},   {"4 64", 5, 38, escaping, 10000}, {"5 77", 6, 0, brothers, 6666},
    {"6 90", 13, 28, vampire, 2381},
};

// The front panel's tap is two arrow taps later than the first mode's: so is the loading's.
constexpr int kRushLoadingTap = test::kArcadeLoadingTap + 2 * 40;
// After a win the end panel listens once its 500 ms are over; its tap loads the next boss level
// (some 25 frames). Every rush level opens with the rush's picture, which takes a tap 50 frames
// after it opens; the start panel behind it takes one as it does after a loading's tap.
constexpr int kEndPanelTap = 120, kNextPictureTap = kEndPanelTap + 73,
              kNextLevelStartTap = kNextPictureTap + test::kLevelStartTap - test::kLevelOpens - test::kHostPictureTap;

TEST(BossRushSlow, FromTheGameModesEachBossWonToTheMainMenu)
{
    test::TempDir dir;
    test::copySampleApp(dir.path());
    if (HasFatalFailure())
        return;
    test::writeCollectorSave(dir.path());

    // The boot, the extras brick, the game modes, two arrows down, the rush's front panel.
    Lines s;
    s.tap(205, kMiddle);
    s.tap(260, kMiddle);
    s.tap(420, {450, 648});
    s.tap(560, {144, 666});
    s.tap(700, {242, 697});
    s.tap(740, {242, 697});
    s.tap(780, {222, 634});
    // The run's first level, like every one after it, opens with the rush's picture.
    s.tap(kRushLoadingTap, kMiddle);
    s.tap(kRushLoadingTap + test::kLevelOpens + test::kHostPictureTap, kMiddle);
    s.tap(kRushLoadingTap + test::kLevelStartTap, kMiddle);
    int play = kRushLoadingTap + test::kToPlay, won = 0;
    std::vector<int> plays;
    for (const Boss& boss : kBosses) {
        plays.push_back(play);
        s.line(play, "test follow off");
        boss.fight(s, play);
        won = play + boss.won;
        s.cut(won);
        s.tap(won + kEndPanelTap, kMiddle);
        s.tap(won + kNextPictureTap, kMiddle);
        s.tap(won + kNextLevelStartTap, kMiddle);
        play = won + kNextLevelStartTap + (test::kToPlay - test::kLevelStartTap);
    }
    s.line(won + kNextLevelStartTap + 100, "exit");

    const test::GameRun r = test::play(dir.path(), s.str());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    // Each boss level in turn, its boss fought down to its last phase and its star taken; the
    // end panel, the next level. No level lost on the way.
    std::vector<std::string> wanted = {"state 26 46", "state 46 27", "state 27 3"};
    for (const Boss& boss : kBosses)
        for (const std::string& line :
             {"level 7 " + std::string(boss.level), std::string("state 15 12"),
              "boss " + std::to_string(boss.kind) + " " + std::to_string(boss.beaten), std::string("end won …"),
              std::string("state 12 16"), std::string("state 16 14"), std::string("state 14 3")})
            wanted.push_back(line);
    wanted.push_back("state 3 26");
    const std::vector<int> at = test::inOrder(all, wanted);
    std::string course;  // what a failure shows: the run's states, levels and ends
    for (const Event& e : all)
        if (e.what.rfind("state ", 0) == 0 || e.what.rfind("level ", 0) == 0 || e.what.rfind("end ", 0) == 0 ||
            e.what.rfind("boss ", 0) == 0)
            course += std::to_string(e.frame) + " " + e.what + "\n";
    ASSERT_FALSE(at.empty()) << course;
    EXPECT_EQ(test::countPrefix(all, "end won"), 7);
    EXPECT_EQ(test::countPrefix(all, "end lost"), 0);
    EXPECT_EQ(test::countPrefix(all, "level "), 7);
    for (size_t b = 0; b < plays.size(); ++b)
        EXPECT_EQ(at[3 + 7 * b + 1], plays[b]) << "boss " << b << "'s play begins where its fight's lines count from";
    EXPECT_LT(at.back(), won + kNextLevelStartTap) << "the last end panel leads to the main menu";

    // The best rush progress saved: past the seventh location.
    const std::string bytes = test::readFile((dir.path() / "data/wzt5.sav").string());
    ASSERT_EQ(bytes.size(), size_t(kSaveRecordSize));
    SSaveFields saved;
    DecodeSaveRecord(reinterpret_cast<const unsigned char*>(bytes.data()), saved);
    EXPECT_EQ(saved.stats[12], 8);
}

}  // namespace
