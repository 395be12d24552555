// Levels one after another in one run, on the shipped sample data: a level must find nothing of
// the one before it. Story level 0 is played after a two-racket pong level left through the pause
// menu, after a story level left for the world map, after a restart and after a game over; its
// trace from its start and its shots must be those of the same level entered fresh. A long run enters and leaves thirty
// levels and reports the resident memory it ends with.

#include "game/controller/SaveRecord.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "game/level/LevelText.h"
#include "tools/formats/PackFolderWriter.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Script = test::ScriptLines;

using test::kBoot;

// Pause-menu rows (the button at the top right opens it): six entries in the story from y 288 on,
// four elsewhere from y 368 on, 80 apart; the confirm box's "yes".
constexpr std::pair<int, int> kPauseButton{568, 32}, kYes{190, 636};
constexpr int kStoryWorldMap = 528, kStoryRestart = 368, kOtherMainMenu = 528;

// Frames after a level's start panel tap: the level plays, then two shots.
constexpr int kFirstShot = 20, kSecondShot = 140;
// The fresh run starts its level at kFreshStart; the others start theirs a whole number of 64
// frames later, so that what blinks with the run's clock (the launch prompt, 512 ms on and off)
// shows alike in both.
constexpr int kFreshStart = 420;
constexpr int inStep(int frame) { return frame + (64 - (frame - kFreshStart) % 64) % 64; }

// The sample data and the save of an earlier boot, with the pop-ups and the tilt off.
// The scenery's drifting layers run at the pace of the music that plays, which differs between
// the routes into the level: story level 0 is compared without its scenery.
void prepare(const fs::path& dir)
{
    test::prepareSampleRun(dir, kBoot);
    const std::string path = (dir / "app/native/data" / formats::packs::ItemPath("16", 2)).string();
    const std::string bytes = test::readFile(path);
    std::string text, bare;
    ASSERT_TRUE(leveltext::Print(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), text));
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("background-element ", 0) != 0)
            bare += line + "\n";
    const std::vector<uint8_t> out = leveltext::Compile(bare);
    ASSERT_FALSE(out.empty());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
}

using test::Event;
using test::events;

// The trace from the last "level" line on, each frame counted from that line's, up to `frames`
// frames; the test lines left out (they are the script's, not the game's).
std::vector<std::string> fromLastLevel(const std::string& trace, int frames)
{
    const std::vector<Event> all = events(trace);
    size_t start = all.size();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].what.rfind("level ", 0) == 0)
            start = i;
    std::vector<std::string> out;
    for (size_t i = start; i < all.size(); ++i) {
        const int at = all[i].frame - all[start].frame;
        if (at <= frames && all[i].what.rfind("test ", 0) != 0)
            out.push_back(std::to_string(at) + " " + all[i].what);
    }
    return out;
}

int lastLevelFrame(const std::string& trace)
{
    int frame = -1;
    for (const Event& e : events(trace))
        if (e.what.rfind("level ", 0) == 0)
            frame = e.frame;
    return frame;
}

// The cells of 24 x 32 pixels whose mean colours differ by more than `tolerance` in a channel,
// as "x,y" of their corners, over the rows from `top` to `bottom`.
std::string differingCells(const test::Shot& a, const test::Shot& b, int top = 0, int bottom = 1024, int tolerance = 6)
{
    std::string cells;
    for (int y = top; y + 32 <= bottom; y += 32)
        for (int x = 0; x + 24 <= 600; x += 24) {
            const test::Rgb p = a.mean({x, y, 24, 32}), q = b.mean({x, y, 24, 32});
            if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance || std::abs(p.b - q.b) > tolerance)
                cells += std::to_string(x) + "," + std::to_string(y) + " ";
        }
    return cells;
}

// The rows a shot is compared over: the first, taken as play begins, while the HUD's texts and the
// launch prompt still fade in on clocks of their own, over the playfield between them only.
int top(const char* shot) { return std::string(shot) == "-1.png" ? 160 : 0; }
int bottom(const char* shot) { return std::string(shot) == "-1.png" ? 896 : 1024; }

// Story level 0 of location 0 started at `frame` through the level selection's own path, its
// host's picture and its start panel passed, and shot twice in play.
void storyLevelZero(Script& s, int frame, const fs::path& dir, const std::string& tag)
{
    s.line(frame, "test start 9 0 0");
    s.script(test::throughLevelStart(frame + 80));
    const int play = frame + 80 + test::kToPlay;
    s.line(play + kFirstShot, "shot " + (dir / (tag + "-1.png")).string());
    s.line(play + kSecondShot, "shot " + (dir / (tag + "-2.png")).string());
}

class LevelsInRow : public ::testing::Test {
protected:
    void SetUp() override { prepare(dir.path()); }
    std::string shot(const std::string& name) const { return (dir.path() / name).string(); }

    // Story level 0 played fresh: the reference of the runs below.
    void playFresh()
    {
        Script s;
        storyLevelZero(s, kFreshStart, dir.path(), "fresh");
        const int end = kFreshStart + 80 + test::kToPlay + kSecondShot + 10;
        s.line(end, "exit");
        fresh = test::play(dir.path(), std::string(kBoot) + s.str());
        ASSERT_EQ(fresh.status, 0) << fresh.err;
    }

    // The second run's story level matches the fresh one: trace from its start and its shots.
    void expectAsFresh(const test::GameRun& run, const std::string& tag)
    {
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_GE(lastLevelFrame(run.trace), 0) << run.trace;
        const int span = test::kToPlay - 80 + kSecondShot;
        EXPECT_EQ(fromLastLevel(run.trace, span), fromLastLevel(fresh.trace, span));
        expectShotsAsFresh(tag);
    }

    // Only the shots: a reload by the level's own restart steps traces other loading steps.
    void expectShotsAsFresh(const std::string& tag)
    {
        for (const char* n : {"-1.png", "-2.png"}) {
            const test::Shot a(test::readFile(shot("fresh" + std::string(n))));
            const test::Shot b(test::readFile(shot(tag + n)));
            ASSERT_TRUE(a.valid() && b.valid()) << tag << n;
            EXPECT_EQ(differingCells(a, b, top(n), bottom(n)), "") << tag << n;
        }
    }

    test::TempDir dir;
    test::GameRun fresh;
};

// A pong level (two rackets) left through the pause menu for the main menu, then story level 0
// (one racket): no second racket is drawn, updated or hit; everything runs as on a fresh start.
TEST_F(LevelsInRow, AStoryLevelAfterAPongLevelIsTheLevelPlayedFresh)
{
    playFresh();
    if (HasFatalFailure())
        return;
    Script s;
    s.line(420, "test start 5 0 0");
    s.script(test::throughLevelStart(500));
    const int pong = 500 + test::kToPlay;
    s.tap(pong + 10, 300, 512);  // serve
    s.line(pong + 60, "shot " + shot("pong.png"));
    s.tap(pong + 80, kPauseButton).tap(pong + 140, 300, kOtherMainMenu).tap(pong + 200, kYes);
    const int story = inStep(pong + 400);
    storyLevelZero(s, story, dir.path(), "after-pong");
    s.line(story + 80 + test::kToPlay + kSecondShot + 10, "exit");
    const test::GameRun run = test::play(dir.path(), std::string(kBoot) + s.str());
    const std::vector<Event> all = events(run.trace);
    bool pongPlayed = false, unloaded = false;
    for (const Event& e : all) {
        pongPlayed |= e.what == "level 5 0 0";
        unloaded |= pongPlayed && e.what.rfind("load 5 39", 0) == 0;
    }
    EXPECT_TRUE(pongPlayed && unloaded) << run.trace;
    expectAsFresh(run, "after-pong");
}

// Story level 0 left for the world map, entered again, restarted: each time the level that
// follows is the fresh one.
TEST_F(LevelsInRow, AStoryLevelAfterTheWorldMapAndAfterARestartIsTheLevelPlayedFresh)
{
    playFresh();
    if (HasFatalFailure())
        return;
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "restart" : "world map");
        Script s;
        storyLevelZero(s, kFreshStart, dir.path(), "first");
        const int play = kFreshStart + 80 + test::kToPlay;
        s.tap(play + kSecondShot + 20, 300, 512);  // serve
        s.tap(play + kSecondShot + 100, kPauseButton);
        int next = play + kSecondShot + 500;
        if (restart) {
            // A restart reloads the level with the restart's own steps; its host speaks again.
            s.tap(play + kSecondShot + 160, 300, kStoryRestart).tap(play + kSecondShot + 220, kYes);
            const int loadingTap = inStep(play + kSecondShot + 300 - 80) + 80;
            s.script(test::throughLevelStart(loadingTap));
            const int again = loadingTap + test::kToPlay;
            s.line(again + kFirstShot, "shot " + shot("restart-1.png"));
            s.line(again + kSecondShot, "shot " + shot("restart-2.png"));
            next = again + kSecondShot + 10;
        } else {
            s.tap(play + kSecondShot + 160, 300, kStoryWorldMap).tap(play + kSecondShot + 220, kYes);
            const int again = inStep(play + kSecondShot + 400);
            storyLevelZero(s, again, dir.path(), "world-map");
            next = again + 80 + test::kToPlay + kSecondShot + 10;
        }
        s.line(next, "exit");
        const test::GameRun run = test::play(dir.path(), std::string(kBoot) + s.str());
        if (restart) {
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_NE(run.trace.find(" load 7 41"), std::string::npos) << run.trace;
            expectShotsAsFresh("restart");
        } else {
            EXPECT_NE(run.trace.find(" load 5 39"), std::string::npos) << run.trace;
            expectAsFresh(run, "world-map");
        }
    }
}

// Story level 0 lost: the racket stands aside while the ball falls, four times, until no life is
// left; the host speaks, then the game-over question. Its "no" goes to the main menu, from which
// the level is entered again; its "yes" plays the level again at once. Either way the level that
// follows is the fresh one, its hearts full again.
TEST_F(LevelsInRow, AStoryLevelAfterAGameOverIsTheLevelPlayedFresh)
{
    playFresh();
    if (HasFatalFailure())
        return;
    constexpr std::pair<int, int> kNo{410, 636};
    for (const bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "retry" : "main menu");
        Script s;
        storyLevelZero(s, kFreshStart, dir.path(), "first");
        const int play = kFreshStart + 80 + test::kToPlay;
        // Each served ball is lost for sure: the racket catches the item that kills it.
        constexpr int kLife = 400;
        for (int life = 0; life < 4; ++life) {
            const int serve = play + 10 + kLife * life;
            s.tap(serve, 300, 512);
            s.script(test::slide(serve + 10, 300, 860, -20, 0, 14));  // to the left edge, and left there
            s.line(serve + 120, "test item 38");
        }
        const int lost = play + 10 + kLife * 4;
        s.tapThrough(lost, lost + 120);  // through the host's word on it
        const int answer = lost + 250;
        const std::string tag = retry ? "retry" : "game-over";
        int next = 0;
        if (retry) {
            s.tap(answer, kYes);
            const int loadingTap = inStep(answer) + 80;
            s.script(test::throughLevelStart(loadingTap));
            const int again = loadingTap + test::kToPlay;
            s.line(again + kFirstShot, "shot " + shot(tag + "-1.png"));
            s.line(again + kSecondShot, "shot " + shot(tag + "-2.png"));
            next = again + kSecondShot + 10;
        } else {
            s.tap(answer, kNo);
            const int again = inStep(answer + 200);
            storyLevelZero(s, again, dir.path(), tag);
            next = again + 80 + test::kToPlay + kSecondShot + 10;
        }
        s.line(next, "exit");
        const test::GameRun run = test::play(dir.path(), std::string(kBoot) + s.str());
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<Event> all = events(run.trace);
        const std::vector<int> over = test::inOrder(all, {"life -1", "end lost…", "state 13 31"});
        ASSERT_EQ(over.size(), 3u) << run.trace;
        EXPECT_LT(over[2], answer) << "the question is up when it is answered";
        if (retry) {
            EXPECT_NE(run.trace.find(" load 7 41"), std::string::npos) << run.trace;
            expectShotsAsFresh(tag);
        } else {
            EXPECT_NE(run.trace.find(" load 5 39"), std::string::npos) << run.trace;
            expectAsFresh(run, tag);
        }
    }
}

// Thirty shipped levels of the story (location 0's thirteen, over and over) entered and left for
// the world map in one process. The trace logs the resident memory every 500 frames, each time on
// the world map just before the next level starts. Levels leave nothing behind: the last ends
// within 5 % of the first, and the last fifteen within 1 % of where they began.
TEST(LevelsInRowSlow, LevelsEnteredAgainAndAgainLeaveTheMemoryFlat)
{
    test::TempDir dir;
    test::prepareSampleRun(dir.path(), kBoot);  // every level with its scenery
    if (testing::Test::HasFatalFailure())
        return;
    constexpr int kLevels = 30, kPerLevel = 500, kFirst = 503;
    Script s;
    for (int i = 0; i < kLevels; ++i) {
        const int frame = kFirst + kPerLevel * i;
        s.line(frame, "test start 9 0 " + std::to_string(i % 13));  // the open location's levels
        s.tapThrough(frame + 80, frame + 300);
        s.tap(frame + 320, kPauseButton).tap(frame + 380, 300, kStoryWorldMap).tap(frame + 440, kYes);
    }
    s.line(kFirst + kPerLevel * kLevels, "exit");
    const test::GameRun run = test::play(dir.path(), std::string(kBoot) + s.str(), "QUENDRAX_TRACE_MEMORY=500");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<long> kb;
    int levels = 0, worldMaps = 0;
    for (const Event& e : events(run.trace)) {
        if (e.what.rfind("memory ", 0) == 0 && e.frame > kFirst)
            kb.push_back(std::atol(e.what.c_str() + 7));
        levels += e.what.rfind("level 9 0 ", 0) == 0;
        worldMaps += e.what == "state 3 20";
    }
    EXPECT_EQ(levels, kLevels);
    EXPECT_EQ(worldMaps, kLevels) << "every level was left for the world map";
    ASSERT_EQ(int(kb.size()), kLevels) << run.trace;
    const long first = kb.front(), middle = kb[kLevels / 2 - 1], last = kb.back();
    std::printf(
        "resident memory after level 1: %ld kB, after level %d: %ld kB, after level %d: %ld kB "
        "(%+.1f %% over level 1, %+.1f %% over level %d)\n",
        first, kLevels / 2, middle, kLevels, last, 100.0 * double(last - first) / double(first),
        100.0 * double(last - middle) / double(middle), kLevels / 2);
    EXPECT_LE(last, first + first / 20);
    EXPECT_LE(last, middle + middle / 100);
}

}  // namespace

namespace {

// A story level whose script, started by an initial trigger, waits three seconds and then centres
// racket 1 (action "s"): the racket dragged to the left before is back where the level put it.
TEST(LevelsInRowScript, TheScriptsCentringSendsTheDraggedRacketBack)
{
    test::TempDir dir;
    const std::string level =
        test::brickColumnLevel() + "rec 84 id=3 f7=1\nrec 100 id=1\nrec 111 p=3000\nrec 115 p=1\n";
    test::prepareLevelRun(dir.path(), 2, level, kBoot);
    if (testing::Test::HasFatalFailure())
        return;
    const std::string shot = (dir.path() / "racket-").string();
    const int play = test::kStoryPlay;
    std::string script = std::string(kBoot) + test::kToStoryLevel + test::throughLevelStart(test::kStoryLoadingTap) +
                         test::slide(play + 10, 300, 860, -10, 0, 20);
    Script s;
    s.line(play + 50, "shot " + shot + "dragged.png");
    s.line(play + 250, "shot " + shot + "centred.png");
    s.line(play + 260, "exit");
    const test::GameRun run = test::play(dir.path(), test::inFrameOrder(script + s.str()));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.trace.find(" event 1 end"), std::string::npos) << run.trace;
    // The racket's cyan, below the HUD: where it stands across the screen (the camera may have
    // moved along the level meanwhile).
    auto centre = [&](const char* name) {
        const test::Shot shotOf(test::readFile(shot + name));
        EXPECT_TRUE(shotOf.valid()) << name;
        const test::Region r = shotOf.valid() ? shotOf.box({0, 200, 600, 700}, {90, 210, 230}, 60) : test::Region{};
        EXPECT_GT(r.w, 30) << name;
        return r.x + r.w / 2;
    };
    const int dragged = centre("dragged.png"), centred = centre("centred.png");
    // The level puts it at x 300, drawn 20 px further right past the playfield's left border.
    EXPECT_LT(dragged, 200) << "dragged to the left";
    EXPECT_NEAR(centred, 320, 6) << "back where the level put it";
}

}  // namespace
