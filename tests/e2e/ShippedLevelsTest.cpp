// The levels the game ships, as the data builder writes them: every story level, every secret
// level and the first level of every game mode is entered, and a finger put on the racket band
// drags the racket to the left of the screen and then to the right; the shots must show the
// racket's centre under the finger both times. Many levels run in one process: a level is chosen
// as the level selection would before it loads, and everything after that is the finger alone.

#include "tests/e2e/BossRuns.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Level {
    int mode, location, level;
    // Gestures before the last: the loading, the host's picture and the level start take four
    // at most; a camera flight down the level is waited out.
    int waits = 5;
    // A boss's entrance is skipped, as a player would, by its button once play has begun.
    bool entrance = false;
};

constexpr std::pair<int, int> kSkipButton{560, 975};

// Where the finger goes down, and the two points it is dragged to.
constexpr int kBandY = 900, kDown = 300, kLeft = 60, kRight = 540;
// One gesture: down, dragged left over six frames, held, then right, held, lifted. Its press lets
// a loading go and passes the host's picture and the level start; in play it moves no ball, for
// a finger that travels is no tap. Shots at kShotLeft and kShotRight frames into it.
constexpr int kGesture = 50, kShotLeft = 22, kShotRight = 46;
constexpr int kFirstLevel = 300;

int levelFrames(const Level& l) { return 20 + (l.waits + 1) * kGesture; }

void gesture(test::ScriptLines& s, int at, const std::string& left, const std::string& right)
{
    const auto xy = [](int x) { return std::to_string(x) + " " + std::to_string(kBandY); };
    s.line(at, "touch 1 " + xy(kDown));
    for (int k = 1; k <= 6; ++k)
        s.line(at + k, "move 1 " + xy(kDown + (kLeft - kDown) * k / 6));
    if (!left.empty())
        s.line(at + kShotLeft, "shot " + left);
    for (int k = 1; k <= 6; ++k)
        s.line(at + kShotLeft + k, "move 1 " + xy(kLeft + (kRight - kLeft) * k / 6));
    if (!right.empty())
        s.line(at + kShotRight, "shot " + right);
    s.line(at + kShotRight + 1, "release 1 " + xy(kRight));
}

// The racket's centre x on a shot, or -1. The racket is a cyan core between pale rims (grey, or
// cream while it holds the ball, whose glow lights the core): the lowest pale run 60 to 160 px
// long with a lit core over most of its middle a few rows above or below. Where something drawn
// over the racket hides its core, the lowest pale block of that width 12 rows high.
int racketCentre(const test::Shot& shot)
{
    const auto pale = [&](int x, int y) {
        const test::Rgb p = shot.mean({x, y, 1, 1});
        return p.r >= 110 && std::abs(p.r - p.g) <= 25 && std::abs(p.g - p.b) <= 45;
    };
    const auto lit = [&](int x, int y) {
        const test::Rgb p = shot.mean({x, y, 1, 1});
        return (p.g >= p.r + 60 && p.b >= 150) || (p.r >= 140 && p.g >= 250 && p.b >= 250);
    };
    const auto mostly = [](auto is, int from, int to, int y) {
        int n = 0;
        for (int x = from; x < to; ++x)
            n += is(x, y);
        return n * 10 >= (to - from) * 7;
    };
    for (const bool core : {true, false}) {
        for (int y = 1000; y > 120; --y) {
            for (int x = 0; x < 600;) {
                if (!pale(x, y)) {
                    ++x;
                    continue;
                }
                int end = x;
                while (end < 600 && pale(end, y))
                    ++end;
                const int from = x + 10, to = end - 10;
                if (end - x >= 60 && end - x <= 160) {
                    if (!core && mostly(pale, from, to, y - 6) && mostly(pale, from, to, y - 12))
                        return (x + end) / 2;
                    for (int d = 4; core && d <= 10; ++d)
                        if (mostly(lit, from, to, y - d) || mostly(lit, from, to, y + d))
                            return (x + end) / 2;
                }
                x = end;
            }
        }
    }
    return -1;
}

std::string name(const Level& l)
{
    return "mode " + std::to_string(l.mode) + " location " + std::to_string(l.location) + " level " +
           std::to_string(l.level);
}

// Plays the levels one after another in one run and checks both shots of each level's last
// gesture.
void dragInEach(const std::vector<Level>& levels)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    test::TempDir dir;
    // Pop-ups and tilt off, as a player who answered them once.
    ASSERT_EQ(test::prepareBossRun(dir.path(), root, 0), "");
    test::ScriptLines s;
    std::vector<int> starts;
    int start = kFirstLevel;
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level& l = levels[i];
        starts.push_back(start);
        s.line(start, "test start " + std::to_string(l.mode) + " " + std::to_string(l.location) + " " +
                          std::to_string(l.level));
        for (int g = 0; g < l.waits; ++g) {
            if (l.entrance && g == l.waits - 2)
                s.tap(start + 40 + g * kGesture, kSkipButton);
            else
                gesture(s, start + 20 + g * kGesture, "", "");
        }
        gesture(s, start + 20 + l.waits * kGesture, dir.file(std::to_string(i) + "-left.png"),
                dir.file(std::to_string(i) + "-right.png"));
        start += levelFrames(l);
    }
    s.line(start, "exit");
    const test::GameRun r = test::play(dir.path(), std::string(test::kBossBoot) + s.str());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<test::Event> all = test::events(r.trace);
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level& l = levels[i];
        SCOPED_TRACE(name(l));
        const int end = starts[i] + levelFrames(l);
        const std::vector<int> at = test::inOrder(
            all,
            {"level " + std::to_string(l.mode) + " " + std::to_string(l.location) + " " + std::to_string(l.level),
             "state 15 12"},
            starts[i]);
        ASSERT_FALSE(at.empty()) << "the level is played";
        EXPECT_LT(at[1], end - kGesture) << "play begins before the last drag";
        EXPECT_EQ(test::countPrefix(all, "state 12 ", at[1], end), 0) << "play goes on to the last drag";
        EXPECT_EQ(test::countPrefix(all, "ball lost", starts[i], end), 0) << "no serve";
        for (const auto& [side, x] : {std::pair<std::string, int>{"left", kLeft}, {"right", kRight}}) {
            const test::Shot shot(test::readFile(dir.file(std::to_string(i) + "-" + side + ".png")));
            ASSERT_TRUE(shot.valid()) << side;
            EXPECT_NEAR(racketCentre(shot), x, 24) << "the racket under the finger at " << side;
        }
    }
}

std::vector<Level> storyLocation(int location)
{
    std::vector<Level> levels;
    for (int n = 0; n < 13; ++n)
        levels.push_back(n == 12 ? Level{9, location, 13 * location + n, 7, true}
                                 : Level{9, location, 13 * location + n, location == 3 ? 8 : 5});
    return levels;
}

TEST(E2EShippedLevels, TheRacketFollowsTheFingerInGreenHills) { dragInEach(storyLocation(0)); }
TEST(E2EShippedLevels, TheRacketFollowsTheFingerInTheSecondLocation) { dragInEach(storyLocation(1)); }
TEST(E2EShippedLevels, TheRacketFollowsTheFingerInTheThirdLocation) { dragInEach(storyLocation(2)); }
TEST(E2EShippedLevels, TheRacketFollowsTheFingerInTheFourthLocation) { dragInEach(storyLocation(3)); }
TEST(E2EShippedLevels, TheRacketFollowsTheFingerInTheFifthLocation) { dragInEach(storyLocation(4)); }
TEST(E2EShippedLevels, TheRacketFollowsTheFingerInTheSixthLocation) { dragInEach(storyLocation(5)); }
TEST(E2EShippedLevels, TheRacketFollowsTheFingerInTheSeventhLocation) { dragInEach(storyLocation(6)); }

TEST(E2EShippedLevels, TheRacketFollowsTheFingerInTheSecretLevels)
{
    std::vector<Level> levels;
    for (int n = 91; n < 105; ++n)
        levels.push_back({9, (n - 91) / 2, n});
    dragInEach(levels);
}

// The first level of each game mode of the modes menu: arcade, endless blocks, time attack,
// survival, pong, frenzy, boss rush (from the first boss) and add-on mania.
TEST(E2EShippedLevels, TheRacketFollowsTheFingerInEveryGameMode)
{
    dragInEach({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 12, 7, true}, {8, 0, 0}});
}

// A new player from a fresh save, by taps and drags alone: the title, the main menu, the world
// map, its first location and its first level (no to the tutorial pop-ups), the loading, the
// host's picture, the level start, no to tilt control, the serve; then a finger sweeps the racket
// band. The loading's tap prompt blinks at the foot of its screen, the HUD's score changes once
// bricks break, and the racket stands under the finger.
TEST(E2EShippedLevels, ANewPlayerPlaysTheFirstLevelByTapsAndDragsAlone)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    test::TempDir dir;
    std::filesystem::copy(std::filesystem::path(root) / "app", dir.path() / "app",
                          std::filesystem::copy_options::recursive);
    test::ScriptLines s;
    s.line(1, "accel 0 0 0");                 // a device with a tilt sensor: the serve asks about tilt
    s.tap(205, 300, 512).tap(260, 300, 512);  // the title, the splash
    s.tap(420, 144, 666).tap(520, 300, 371);  // the world-map brick, Green Hills
    s.tap(620, 78, 800).tap(700, 410, 636);   // level 1; no to the pop-ups
    // The loading waits for a tap from some frame 760 on: two shots half a blink apart.
    s.line(790, "shot " + dir.file("loading-a.png")).line(822, "shot " + dir.file("loading-b.png"));
    // Taps every 20 frames, alternately mid-screen and on "no": the loading, the picture, the
    // level start, the tilt question and the serve.
    for (int frame = 840; frame < 1140; frame += 20)
        s.tap(frame, (frame / 20) % 2 ? 410 : 300, (frame / 20) % 2 ? 636 : 512);
    constexpr int kSweep = 1150;
    gesture(s, kSweep, dir.file("left.png"), dir.file("right.png"));
    s.line(kSweep + kShotLeft + 80, "shot " + dir.file("later.png"));  // 1.3 s after the left shot
    s.line(1401, "exit");
    const test::GameRun r = test::play(dir.path(), s.str());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<test::Event> all = test::events(r.trace);
    const std::vector<int> at =
        test::inOrder(all, {"state 26 20", "state 20 21", "state 21 31", "state 31 3", "level 9 0 0", "state 3 13",
                            "state 13 15", "state 15 12", "state 12 31", "state 31 12", "brick …"});
    ASSERT_FALSE(at.empty()) << r.trace;
    EXPECT_LT(at[9], kSweep) << "play runs when the finger sweeps";
    EXPECT_EQ(test::countPrefix(all, "ball lost", at[9], kSweep + kGesture), 0);
    EXPECT_EQ(test::countPrefix(all, "state ", at[9] + 1, 1401), 0) << "play goes on";

    for (const auto& [side, x] : {std::pair<std::string, int>{"left", kLeft}, {"right", kRight}}) {
        const test::Shot shot(test::readFile(dir.file(side + ".png")));
        ASSERT_TRUE(shot.valid()) << side;
        EXPECT_NEAR(racketCentre(shot), x, 24) << "the racket under the finger at " << side;
    }

    // A story level's HUD counts its time down (it keeps no running score: the tally shows it), so
    // the badge's digits change within a second and a bit; the bricks' breaking shows in the trace.
    EXPECT_LT(at[10], 1380) << "bricks break under the finger's play";
    const test::Shot before(test::readFile(dir.file("left.png")));
    const test::Shot later(test::readFile(dir.file("later.png")));
    ASSERT_TRUE(later.valid());
    const test::Region badge{30, 84, 84, 26};  // the time, centred on (72, 97)
    EXPECT_GT(before.light(badge), 0) << "the time is drawn";
    EXPECT_NE(before.light(badge), later.light(badge)) << "the time counts down";
    const test::Shot loadingA(test::readFile(dir.file("loading-a.png")));
    const test::Shot loadingB(test::readFile(dir.file("loading-b.png")));
    ASSERT_TRUE(loadingA.valid());
    ASSERT_TRUE(loadingB.valid());
    const test::Region foot{215, 778, 170, 28};  // the prompt on its plate
    EXPECT_GT(std::abs(loadingA.light(foot) - loadingB.light(foot)), 50) << "the prompt blinks";
}

}  // namespace
