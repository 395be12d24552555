// The level's overlay painters in the whole program, headless on the sample data: location 0's
// first level replaced by a channel five cells wide between metal walls, a size-4 racket at the
// bottom and a two-node camera path as the level's intro, reached from the main menu as a new
// player would. The intro shows its black bars and skip button; the skip button's key ends it and
// the ball is launched. With a dead zone across the top the ball is lost in its waves and the HUD
// loses a heart; with a win zone there instead the level is won and the end-level background
// swings its beams up from their bases. A caught force field raises its two columns of walls
// beside the racket; a vortex cannon in the ball's way shows its hint while the ball passes.

#include "engine/io/CMemoryReadFile.h"
#include "engine/video/image/CImageLoaderPng.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

namespace {

using test::kBoot;

// The channel (7 x 32 cells, a wall row on top) with `top` across its top under the wall; the
// intro waits 2 s at its first node.
std::string channelLevel(const std::string& top)
{
    std::string text = "size 7 32\nlegend M 54\nmap\nMMMMMMM\n";
    for (int row = 1; row < 32; ++row)
        text += "M.....M\n";
    return text +
           "rec 35 id=1 x=84 y=740 f9=0 f11=1 f13=4 f15=0 f17=1 f19=1\n"
           "rec 36 id=0 x=0 y=0 f7=168 f9=768 f11=1 f13=0 f15=0 f17=168 f19=768\n"
           "rec 41 x=84 y=100 f7=2000 f9=0 f11=1 f13=-1\n"
           "rec 41 x=84 y=700 f7=300 f9=500 f11=0 f13=-1\n" +
           top;
}

// Two cells high, the channel's width, under the top wall (level pixels 24 to 144, 24 to 72).
const char* kDeadZone = "rec 39 id=1 x=24 y=24 f7=120 f9=48 f11=0 f13=1\n";
const char* kWinZone = "rec 40 id=1 x=24 y=24 f7=120 f9=48 f11=1\n";

// Frames from the start of play: a shot in the intro once its bars are out, the tap on the skip
// button (key 8), the launch. The ball reaches the top some 150 frames after the launch. The
// racket comes back a few frames after the loss in a flash that lights the channel for most of
// a second; the next ball then slides along the racket, a pixel a frame from its middle to one
// end and back, so the held ball is shot a few times after the flash (kHeld, 20 frames apart).
constexpr int kIntroShot = test::kStoryPlay + 40, kSkip = test::kStoryPlay + 60, kLaunch = test::kStoryPlay + 100;
constexpr int kInFlight = kLaunch + 100, kAfterLoss = kLaunch + 190, kHeld = kAfterLoss + 40, kHeldShots = 4;

// Once the intro is over the narrow level stands 22 px in and 177 px down the screen.
constexpr int kLevelX = 22, kLevelY = 177;

// The script from the boot to the launch, with `rest` (any order) and the exit.
std::string script(const std::multimap<int, std::string>& rest, int exitFrame)
{
    std::multimap<int, std::string> lines = rest;
    lines.emplace(kSkip, "touch 1 575 1000"), lines.emplace(kSkip + 1, "release 1 575 1000");
    lines.emplace(kLaunch, "touch 1 300 512"), lines.emplace(kLaunch + 1, "release 1 300 512");
    lines.emplace(exitFrame, "exit");
    std::ostringstream s;
    s << kBoot << test::kToStoryLevel << test::throughLevelStart(test::kStoryLoadingTap);
    for (const auto& [frame, what] : lines)
        s << frame << ' ' << what << '\n';
    return s.str();
}

// Pixels of the region lighter (sum of channels) than `than` by more than `by`.
int lighterThan(const std::string& png, test::Region r, test::Rgb than, int by)
{
    pravik::io::CMemoryReadFile file(const_cast<char*>(png.data()), int32_t(png.size()), "shot.png", false);
    pravik::video::CImageLoaderPng loader;
    const pravik::video::CImagePtr image = loader.loadImage(&file);
    if (!image)
        return -1;
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const pravik::video::SColor p = image->getPixel(unsigned(x), unsigned(y));
            n += p.getRed() + p.getGreen() + p.getBlue() > than.r + than.g + than.b + by;
        }
    return n;
}

// Hearts of the HUD bar: the boxes of its first row (x 8 + 34 i, y 14) that hold the heart's red.
int hearts(const test::Shot& s)
{
    int n = 0;
    for (int i = 0; i < 5; ++i)
        n += s.count({8 + 34 * i, 14, 30, 28}, {220, 60, 60}, 30) > 150;
    return n;
}

TEST(E2EPaintersRun, TheIntroShowsBarsAndSkipAndTheDeadZoneTakesTheBall)
{
    test::TempDir dir;
    test::prepareLevelRun(dir.path(), 2, channelLevel(kDeadZone), kBoot);
    if (HasFatalFailure())
        return;
    const std::string intro = dir.file("intro.png"), flight = dir.file("flight.png"), lost = dir.file("lost.png");
    std::multimap<int, std::string> shots = {
        {kIntroShot, "shot " + intro}, {kInFlight, "shot " + flight}, {kAfterLoss, "shot " + lost}};
    for (int i = 0; i < kHeldShots; ++i)
        shots.emplace(kHeld + 20 * i, "shot " + dir.file("held" + std::to_string(i) + ".png"));
    const test::GameRun r = test::play(dir.path(), script(shots, kHeld + 20 * kHeldShots));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<test::Event> e = test::events(r.trace);

    // The skip ends the intro before the launch; the ball is lost between the in-flight shot and
    // the last one, and a life with it.
    const std::vector<int> skipped = test::inOrder(e, {"sound 69"}, kSkip);
    ASSERT_EQ(skipped.size(), 1u) << r.trace;
    EXPECT_LT(skipped[0], kLaunch);
    int lives = -1;
    std::smatch m;
    for (const test::Event& ev : e)
        if (ev.frame < kLaunch && std::regex_match(ev.what, m, std::regex(R"(life (\d+))")))
            lives = std::stoi(m[1]);
    ASSERT_GT(lives, 1) << r.trace;
    const std::vector<int> loss =
        test::inOrder(e, {"sound 103", "ball lost 0", "life " + std::to_string(lives - 1)}, kLaunch);
    ASSERT_EQ(loss.size(), 3u) << r.trace;
    EXPECT_GT(loss[1], kInFlight);
    EXPECT_LT(loss[1], kAfterLoss);

    // The intro: black bars of 80 px at the top and the bottom, the skip button at the bottom
    // right (the pause button keeps the top right corner).
    const test::Shot a(test::readFile(intro));
    ASSERT_TRUE(a.valid());
    const test::Rgb black = {0, 0, 0};
    EXPECT_EQ(a.count({0, 0, 500, 80}, black, 8), 500 * 80) << "the top bar";
    EXPECT_EQ(a.count({0, 944, 500, 80}, black, 8), 500 * 80) << "the bottom bar";
    EXPECT_LT(a.count({0, 80, 600, 14}, black, 8), 600 * 14 / 4) << "nothing more at the top";
    EXPECT_LT(a.count({0, 930, 600, 14}, black, 8), 600 * 14 / 4) << "nothing more at the bottom";
    EXPECT_GT(a.count({520, 960, 80, 60}, {70, 130, 220}, 50), 80 * 60 / 2) << "the skip button";

    // One heart fewer after the loss.
    const test::Shot b(test::readFile(flight)), c(test::readFile(lost));
    ASSERT_TRUE(b.valid());
    ASSERT_TRUE(c.valid());
    EXPECT_EQ(hearts(b), lives);
    EXPECT_EQ(hearts(c), lives - 1);

    // The zone's waves stand along its top edge (screen y 201), over its width and nowhere below.
    const test::Rgb water = {61, 191, 219};
    const int edge = kLevelY + 24, left = kLevelX + 24;
    for (int x = left; x < left + 120; x += 20) {
        SCOPED_TRACE(x);
        EXPECT_GT(c.count({x, edge - 20, 20, 20}, water), 20 * 20 / 10);
    }
    EXPECT_EQ(c.count({left, edge + 4, 120, 600}, water), 0) << "the channel below the zone";
    EXPECT_EQ(c.count({kLevelX, edge - 30, 24, 30}, water), 0) << "the wall beside the zone";

    // The next ball waits on the racket; once the racket's flash has faded its glow lights the
    // channel 30 px either side with the normal ball's cream, and has faded out 80 px above it.
    // Probed in the shot where the sliding ball stands nearest the channel's middle.
    std::optional<test::Shot> d;
    test::Region ball{};
    for (int i = 0; i < kHeldShots; ++i) {
        test::Shot shot(test::readFile(dir.file("held" + std::to_string(i) + ".png")));
        ASSERT_TRUE(shot.valid());
        const test::Region found = shot.box({left, 820, 120, 86}, {250, 246, 234}, 12);
        const auto offCentre = [&](const test::Region& b) { return std::abs(b.x + b.w / 2 - (left + 60)); };
        if (found.w >= 8 && (!d || offCentre(found) < offCentre(ball)))
            d.emplace(std::move(shot)), ball = found;
    }
    ASSERT_TRUE(d) << "the held ball";
    const int bx = ball.x + ball.w / 2, by = ball.y + ball.w / 2;
    ASSERT_GE(bx - 32, left) << "the ball near the left wall";
    ASSERT_LE(bx + 32, left + 120) << "the ball near the right wall";
    const test::Rgb channel = d->mean({bx - 2, by - 80, 4, 4});
    EXPECT_LT(channel.r + channel.g + channel.b, 150);
    for (int dx : {-30, 30}) {
        SCOPED_TRACE(dx);
        const test::Rgb p = d->mean({bx + dx - 2, by - 2, 4, 4});
        const int dr = p.r - channel.r, dg = p.g - channel.g, db = p.b - channel.b;
        EXPECT_GT(std::min({dr, dg, db}), 25) << "lit";
        EXPECT_GE(dr, db) << "cream";
        EXPECT_LE(std::abs(dr - dg), 20) << "cream";
    }
}

TEST(E2EPaintersRun, AWonLevelSwingsTheBeamsUpFromTheirBases)
{
    test::TempDir dir;
    test::prepareLevelRun(dir.path(), 2, channelLevel(kWinZone), kBoot);
    if (HasFatalFailure())
        return;
    const std::string saved = test::readFile((dir.path() / "data/wzt5.sav").string());
    // Only the trace is read: the run goes undrawn, and plays as the drawn one below.
    const test::GameRun r = test::play(dir.path(), script({}, kLaunch + 300), "QUENDRAX_DRAW=off");
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<test::Event> e = test::events(r.trace);
    const std::vector<int> won = test::inOrder(e, {"end won …", "state 12 16", "state 16 17"}, kLaunch);
    ASSERT_EQ(won.size(), 3u) << r.trace;
    int score = -1;
    for (const test::Event& ev : e)
        if (ev.what.rfind("end won ", 0) == 0)
            score = std::stoi(ev.what.substr(8));
    EXPECT_GT(score, 0);

    // The same run again from the same save (runs repeat), shot half a second into state 17.
    std::ofstream(dir.path() / "data/wzt5.sav", std::ios::binary) << saved;
    const int at = won[2] + 30;
    const std::string shot = dir.file("beams.png");
    const test::GameRun again = test::play(dir.path(), script({{at, "shot " + shot}}, at + 1));
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(test::inOrder(test::events(again.trace), {"state 16 17"}, kLaunch), std::vector<int>{won[2]});
    const std::string png = test::readFile(shot);
    const test::Shot s(png);
    ASSERT_TRUE(s.valid());

    // The background's purple gradient fills the screen below the beams' bases.
    const test::Rgb ground = s.mean({0, 880, 600, 140});
    EXPECT_GT(ground.b - ground.g, 60);
    EXPECT_GT(ground.r - ground.g, 20);
    EXPECT_GT(ground.b, ground.r);
    // Each beam's light rises from its base, and nothing of it reaches below.
    for (int x : {30, 161, 500}) {
        SCOPED_TRACE(x);
        EXPECT_GT(lighterThan(png, {x - 20, 835, 40, 20}, ground, 120), 30) << "light above the base";
        EXPECT_EQ(lighterThan(png, {x - 20, 860, 40, 20}, ground, 120), 0) << "none below it";
    }
}

// The force field caught just after the launch has grown to its full width a second later:
// two columns of the walls' cyan stand on either side of the racket, up the channel, and none
// before the catch.
TEST(E2EPaintersRun, ACaughtForceFieldRaisesItsWalls)
{
    test::TempDir dir;
    test::prepareLevelRun(dir.path(), 2, channelLevel(""), kBoot);
    if (HasFatalFailure())
        return;
    const std::string before = dir.file("before.png"), grown = dir.file("field.png");
    const test::GameRun r = test::play(
        dir.path(),
        script({{kLaunch + 4, "shot " + before}, {kLaunch + 5, "test item 26"}, {kLaunch + 80, "shot " + grown}},
               kLaunch + 81));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::inOrder(test::events(r.trace), {"item 26", "sound 130"}, kLaunch).size(), 2u) << r.trace;
    const test::Shot a(test::readFile(before)), b(test::readFile(grown));
    ASSERT_TRUE(a.valid());
    ASSERT_TRUE(b.valid());
    const test::Rgb cyan = {60, 200, 220};
    const test::Region channel{kLevelX + 24, kLevelY + 24, 120, 700};
    EXPECT_EQ(a.count(channel, cyan, 40), 0) << "no field yet";
    const test::Region walls = b.box(channel, cyan, 40);
    ASSERT_GT(walls.w, 0) << "the walls";
    EXPECT_GT(walls.h, 300) << "columns up the channel";
    const int centre = kLevelX + 84;  // the racket stands in the channel's middle
    EXPECT_NEAR(walls.x + walls.w / 2, centre, 6) << "one column each side";
    EXPECT_GT(b.count({walls.x, walls.y, 12, walls.h}, cyan, 40), walls.h) << "the left column";
    EXPECT_GT(b.count({walls.x + walls.w - 12, walls.y, 12, walls.h}, cyan, 40), walls.h) << "the right column";
}

// A vortex cannon across the ball's way up the channel: while the ball passes over it the
// cannon lights and its hint (text 837) stands on it; before the launch the cannon is dark and
// has no hint.
TEST(E2EPaintersRun, AVortexCannonShowsItsHintWhileTheBallPasses)
{
    test::TempDir dir;
    test::prepareLevelRun(dir.path(), 2, channelLevel("rec 47 id=9 x=84 y=400 f7=1\n"), kBoot);
    if (HasFatalFailure())
        return;
    const std::string idle = dir.file("idle.png"), passing = dir.file("passing.png");
    const test::GameRun r = test::play(
        dir.path(), script({{kLaunch - 2, "shot " + idle}, {kLaunch + 62, "shot " + passing}}, kLaunch + 63));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const test::Shot a(test::readFile(idle)), b(test::readFile(passing));
    ASSERT_TRUE(a.valid());
    ASSERT_TRUE(b.valid());
    // The hint's white line just above the cannon (level y 400: screen 577), one line, no wider
    // than half the screen; nothing of it before the ball comes.
    const test::Rgb white = {255, 255, 255};
    const int cannonY = kLevelY + 400;
    EXPECT_EQ(a.count({0, cannonY - 40, 300, 36}, white, 20), 0) << "no hint before the launch";
    const test::Region hint = b.box({0, cannonY - 40, 600, 36}, white, 20);
    ASSERT_GT(hint.w, 100) << "the hint";
    EXPECT_GT(b.count(hint, white, 20), 30) << "its letters";
    EXPECT_LT(hint.h, 24) << "one line";
    EXPECT_LE(hint.w, 300) << "wrapped to half the screen";
}

}  // namespace
