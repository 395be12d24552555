// The state machine: which messages each frame sends, what a switch does on its way, the frame
// time every screen sees and the keys.
#include <gtest/gtest.h>

#include "engine/os/Timer.h"
#include "tests/game/GameTestSupport.h"

namespace {

using test::GameFixture;
using test::Message;
using Messages = std::vector<Message>;

// Each frame row lists state-and-message pairs. The state for 6 has no handler, so leaving it
// sends no exit and switching into it sends no init. A request for 99 is taken even though no
// handler answers it.
TEST(CAIGameStateMachine, MessagesFrameByFrame)
{
    // Each row: requests made before the frame, then the messages the frame sends.
    const struct {
        const char* why;
        std::vector<int> switches;
        Messages sent;
    } frames[] = {
        {"first frame enters STATE_INIT", {}, {{1, MSG_INIT}}},
        {"then updates it", {}, {{1, MSG_UPDATE}}},
        {"a switch exits the old state and enters the new one", {26}, {{1, MSG_EXIT}, {26, MSG_INIT}}},
        {"the new state's first update comes a frame later", {}, {{26, MSG_UPDATE}}},
        {"several requests: one exit, the last wins", {20, 9, 27}, {{26, MSG_EXIT}, {27, MSG_INIT}}},
        {"", {}, {{27, MSG_UPDATE}}},
        {"a state without handler gets nothing", {6}, {{27, MSG_EXIT}}},
        {"", {}, {}},
        {"", {}, {}},
        {"leaving it enters the next state", {13}, {{13, MSG_INIT}}},
        {"a number outside the table is accepted", {99}, {{13, MSG_EXIT}}},
        {"", {}, {}},
    };
    // A single fixture spans all rows, so each row starts from the state the previous row left.
    GameFixture f;
    for (const auto& row : frames) {
        SCOPED_TRACE(row.why);
        for (int next : row.switches)
            CAIGame::SwitchState(next);
        EXPECT_EQ(f.frame(), row.sent);
    }
    // After the last row, 99 is current and 13 is last. The pending request has been consumed, so
    // s_stateNext is -1.
    EXPECT_EQ(CAIGame::s_stateCurrent, 99);
    EXPECT_EQ(CAIGame::s_stateLast, 13);
    EXPECT_EQ(CAIGame::s_stateNext, -1);
}

// Paint always reaches the state that is current now. A pending switch changes the target only
// once a frame has applied it.
TEST(CAIGameStateMachine, PaintGoesToTheCurrentState)
{
    GameFixture f;
    EXPECT_EQ(f.paint(), (Messages{{1, MSG_PAINT}}));  // before the first update too
    f.frame();
    CAIGame::SwitchState(28);
    EXPECT_EQ(f.paint(), (Messages{{1, MSG_PAINT}}));  // a request waits for the next update
    f.frame();
    EXPECT_EQ(f.paint(), (Messages{{28, MSG_PAINT}}));
}

TEST(CAIGameStateMachine, HandlerTable)
{
    int handlers = 0;
    // The range runs two past each end so that negative numbers and numbers from STATE_COUNT
    // upward are checked as having no handler.
    for (int state = -2; state < STATE_COUNT + 2; ++state) {
        const bool none = state < 0 || state >= STATE_COUNT || state == 6 || state == 7 || state == 8 || state == 11 ||
                          state == 35 || state == 50;
        EXPECT_EQ(CAIGame::HasStateHandler(state), !none) << state;
        handlers += CAIGame::HasStateHandler(state);
    }
    // Six in-range states lack a handler, so 49 handlers means STATE_COUNT is 55 (55 − 6 = 49).
    EXPECT_EQ(handlers, 49);  // the Custom levels page (53) and the level editor among them
}

// Entering STATE_INGAME shows a hidden effect, and each of the four pause states hides a shown
// one. STATE_MAIN and STATE_ISLAND leave the effect as it was.
TEST(CAIGameStateMachine, SwitchPausesOrResumesTheTouchZoneEffect)
{
    const struct {
        int next;
        bool effectVisible;  // the touch-zone effect starts hidden when resuming, shown otherwise
        bool startsVisible;
    } rows[] = {
        {STATE_INGAME, true, false},  // resumes
        {STATE_MAIN, true, true},     // effects untouched
        {STATE_MAIN, false, false},
        {STATE_GAME_POPUP_BOX, false, true},  // the four that pause
        {STATE_INGAME_MENU, false, true},
        {STATE_CONFIRM, false, true},
        {STATE_END_LEVEL_ANIMATIONS, false, true},
        {STATE_ISLAND, true, true},  // any other: nothing
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.next);
        GameFixture f;
        CAIGame::s_pTouchZoneEffect = new EffectImpl;
        CAIGame::s_pTouchZoneEffect->SetVisible(row.startsVisible);
        CAIGame::g_bCurrentInGame = 1;
        // No frame runs between the request and the checks, so both the visibility change and the
        // clearing of g_bCurrentInGame happen inside SwitchState itself.
        CAIGame::SwitchState(row.next);
        EXPECT_EQ(CAIGame::s_pTouchZoneEffect->IsVisible(), row.effectVisible);
        EXPECT_EQ(CAIGame::g_bCurrentInGame, 0);
    }
}

TEST(CAIGameStateMachine, FrameTime)
{
    // Frame time is capped per state: 50 ms in general and 100 ms on the about screen. For
    // example, a 400 ms frame gives 50 in STATE_MAIN but 100 in STATE_ABOUT, while 70 ms on the
    // about screen stays 70 because it is under that cap.
    const struct {
        const char* why;
        int state;    // state current during the measured frame
        uint64_t ms;  // length of the measured frame
        int expectedDt;
    } rows[] = {
        {"ordinary frame", STATE_MAIN, 16, 16},      {"long frame capped", STATE_MAIN, 400, 50},
        {"about screen cap", STATE_ABOUT, 400, 100}, {"about screen short frame", STATE_ABOUT, 70, 70},
        {"at the cap", STATE_INGAME, 50, 50},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        GameFixture f;
        f.frame();
        EXPECT_EQ(CAIGame::s_game_frameDT, 0);  // the first frame has no length
        CAIGame::SwitchState(row.state);
        // After the entry frame, the state's frame counter is 1 and its time is that frame's 16
        // ms, so both are counted from the init frame.
        f.frame(16);  // entry frame
        EXPECT_EQ(CAIGame::s_stateFrameCounter, 1);
        EXPECT_EQ(CAIGame::s_stateTime, 16);
        const int before = CAIGame::s_stateTime;
        const int totalBefore = CAIGame::s_game_totalExecutionTime;
        // The capped value must reach all five per-frame times, while the total execution time
        // moves by the raw length.
        f.frame(row.ms);
        EXPECT_EQ(CAIGame::s_game_frameDT, row.expectedDt);
        EXPECT_EQ(CAIGame::_timeElapsed, row.expectedDt);
        EXPECT_EQ(CAIGame::_timeElapsedWithoutBulletTime, row.expectedDt);
        EXPECT_EQ(CAIGame::s_stateTime - before, row.expectedDt);
        EXPECT_EQ(CAIGame::s_game_totalExecutionTime - totalBefore, int(row.ms));  // uncapped
        EXPECT_EQ(CAIGame::_stateMillis, row.expectedDt);
        EXPECT_EQ(CAIGame::s_stateFrameCounter, 2);
    }
}

TEST(CAIGameStateMachine, ClockWrapGivesAShortFrame)
{
    GameFixture f;
    // 0x100000010 − 0xFFFFFFF0 is 0x20, which is 32 ms. The frame time must come out as that short
    // difference, not as the value seen through the wrapped low 32 bits.
    f.clock.setMs(0xFFFFFFF0ull);
    f.game->Game_update();
    f.clock.setMs(0x100000010ull);  // the 32-bit millisecond clock wrapped
    f.game->Game_update();
    EXPECT_EQ(CAIGame::s_game_frameDT, 32);
}

TEST(CAIGameStateMachine, BulletTimeSlowsNothing)
{
    GameFixture f;
    // With bullet time on and a delay of 0, a 33 ms frame still counts 33 in both elapsed times.
    CAIGame::SetBulletTime(1, 0);
    f.frame();
    f.frame(33);
    EXPECT_TRUE(CAIGame::s_bulletTime);
    EXPECT_EQ(CAIGame::s_bulletTimeDelay, 0);
    EXPECT_EQ(CAIGame::_timeElapsed, 33);
    EXPECT_EQ(CAIGame::_timeElapsed, CAIGame::_timeElapsedWithoutBulletTime);
}

TEST(CAIGameStateMachine, LivesCappedAtTheNextUpdateMessage)
{
    GameFixture f;
    f.frame();  // init message: no cap
    // The cap to 99 applies only when an update message is sent. The init message sent by the
    // frame before, and the paint below, leave 150 as it is.
    CAIGame::_life = 150;
    f.paint();
    EXPECT_EQ(CAIGame::_life, 150);
    f.frame();
    EXPECT_EQ(CAIGame::_life, 99);
}

TEST(CAIGameStateMachine, ExitResetsTheTouchBookkeeping)
{
    // Two frames put STATE_INIT into updates, so the switch below sends an exit message. That exit
    // is what resets the press count and re-enables touch.
    GameFixture f;
    f.frame();
    f.frame();
    CAIGame::s_press_item_cnt = 4;
    CAIGame::s_can_touch = false;
    CAIGame::SwitchState(STATE_MAIN);
    f.frame();
    EXPECT_EQ(CAIGame::s_press_item_cnt, 0);
    EXPECT_TRUE(CAIGame::s_can_touch);
}

TEST(CAIGameStateMachine, DisabledKeysAreClearedUntilTheTimerRunsOut)
{
    GameFixture f;
    f.frame();
    // Without an argument, the timer is set to 0x7FFFFFFF and stays there through frames of 1000
    // ms.
    CAIGame::DisableKeys();
    for (int i = 0; i < 5; ++i) {
        f.release(7);
        f.frame(1000);  // the no-argument form never runs out
        EXPECT_FALSE(CAIGame::WasKeyPressed(7));
    }
    EXPECT_EQ(CAIGame::s_keysDisabledTimer, 0x7FFFFFFF);
    // With 100 ms, the first 60 ms frame leaves 40 (100 − 60). The second frame still clears key 7
    // and uses up the rest, so only the third release gets through.
    CAIGame::DisableKeys(100);
    f.release(7);
    f.frame(60);  // counted down by the uncapped frame time
    EXPECT_FALSE(CAIGame::WasKeyPressed(7));
    EXPECT_EQ(CAIGame::s_keysDisabledTimer, 40);
    f.release(7);
    f.frame(60);
    EXPECT_FALSE(CAIGame::WasKeyPressed(7));  // cleared once more, then the timer is spent
    f.release(7);
    f.frame(60);
    EXPECT_TRUE(CAIGame::WasKeyPressed(7));
    EXPECT_TRUE(CAIGame::WasKeyReleased(7));
    // WasAnyKeyPressed returns the number of the released key here.
    EXPECT_EQ(CAIGame::WasAnyKeyPressed(), 7);
    CAIGame::ResetAKey(3);  // every key, whatever the argument
    EXPECT_EQ(CAIGame::WasAnyKeyPressed(), 14);
    // KeyClick shows up as a held key straight away, with no frame in between.
    f.pad->KeyClick(5, true);
    EXPECT_TRUE(CAIGame::IsKeyDown(5));
}

TEST(CAIGameStateMachine, TouchEventVisibleForOnePass)
{
    GameFixture f;
    f.frame();
    // This sets up one pending release event at x 40. After a single frame, the state is back to
    // 0, nothing is pending, and the release x is -1.
    CAIGame::s_touchState = 1;
    CAIGame::s_touchStateNeedProcessed = true;
    CAIGame::s_touchStateHasProcessed = false;
    CAIGame::s_release_x = 40;
    f.frame();  // the frame's touch pass consumes the event
    EXPECT_EQ(CAIGame::s_touchState, 0);
    EXPECT_FALSE(CAIGame::s_touchStateNeedProcessed);
    EXPECT_EQ(CAIGame::s_release_x, -1);
}

TEST(CAIGameStateMachine, SmallQueries)
{
    GameFixture f;
    // Two frames are needed: the first enters STATE_INIT, and the second applies the switch so
    // that STATE_INGAME is current.
    f.frame();
    CAIGame::SwitchState(STATE_INGAME);
    f.frame();
    CAIGame::_life = 0;
    // The in-game menu can open at 0 lives but not at -1.
    EXPECT_TRUE(CAIGame::CanActivateIngameMenu());
    CAIGame::_life = -1;
    EXPECT_FALSE(CAIGame::CanActivateIngameMenu());

    // With no popup items nothing is requested. With one item, ActivatePopupBox requests
    // STATE_GAME_POPUP_BOX.
    EXPECT_FALSE(CAIGame::ActivatePopupBox());
    CAIGame::_nrPopupBoxItems = 1;
    EXPECT_TRUE(CAIGame::ActivatePopupBox());
    EXPECT_EQ(CAIGame::s_stateNext, STATE_GAME_POPUP_BOX);

    CAIGame::s_pTouchZoneTrail = new EffectImpl;
    // WinLevel requests STATE_END_LEVEL_ANIMATIONS and hides the touch-zone trail in the same
    // call.
    CAIGame::WinLevel();
    EXPECT_EQ(CAIGame::s_stateNext, STATE_END_LEVEL_ANIMATIONS);
    EXPECT_FALSE(CAIGame::s_pTouchZoneTrail->IsVisible());
}

TEST(CAIGameStateMachine, MusicAndSoundsReachTheFacade)
{
    test::GameAudio audio;
    GameFixture f;
    CAIGame::SND_StopBGMusic();  // nothing playing: nothing stopped
    EXPECT_EQ(CAIGame::s_loopingMusicId, -1);
    CAIGame::SND_PlayBGMusic(1, true);
    EXPECT_TRUE(audio.kez().IsBGMPlaying(1));
    EXPECT_EQ(CAIGame::s_loopingMusicId, 1);
    CAIGame::SND_StopBGMusic();
    EXPECT_FALSE(audio.kez().IsBGMPlaying(1));
    EXPECT_EQ(CAIGame::s_loopingMusicId, -1);

    EXPECT_EQ(audio.kez().IsSoundPlaying(56), 0);
    CAIGame::SND_PlaySFXSound(56);
    EXPECT_EQ(audio.kez().IsSoundPlaying(56), 1);
    CAIGame::SND_PlaySFXSound(21);  // no such file: nothing plays, the request is still traced
    EXPECT_EQ(audio.kez().IsSoundPlaying(21), 0);
    // Sound and music requests are traced in call order, including the request for 21, which
    // played nothing.
    EXPECT_EQ(f.traced("sound"), (std::vector<int>{56, 21}));
    EXPECT_EQ(f.traced("music"), (std::vector<int>{1}));
}

}  // namespace
