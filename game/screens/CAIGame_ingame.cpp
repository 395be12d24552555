// The in-level screen (state 12): the order of one frame of level play, the level timers and the
// serve; and the level's score rows read at its end.
#include "framework/CGame.h"
#include "framework/ScreenGeometry.h"
#include "framework/Trace.h"
#include "framework/ViDuzPlayer.h"
#include "framework/ViDuz.h"
#include "game/autoplayer/Autoplay.h"
#include "game/controller/CAIGame.h"
#include "game/controller/CAchievement.h"
#include "game/play/CAIScripting.h"

#include <algorithm>

namespace {

// Animations of the bomb button.
constexpr int kBombReady = 9, kBombNotUsable = 11, kBombEmpty = 14;
// The string id and the duration passed to AddFadeText for the one-time message that the time
// bonus is over.
constexpr int kTimeBonusOverText = 331, kTimeBonusOverMs = 2500;

// Where the time only scores, its end is said once: the time bonus is over, play goes on.
void SayTimeBonusOver()
{
    // In time attack, running out of time ends play through the racket kill and the confirm state,
    // so nothing is said there; without a string manager there is no text to show.
    if (CAIGame::_game_mode == GAME_MODE_TIME_ATTACK || !g_pStringManager)
        return;
    // Centred across the screen and a third of the way down it.
    CAIGame::AddFadeText(g_pStringManager->GetString(kTimeBonusOverText), CAIGame::s_interfaceBasicPalette,
                         Screen_Width() / 2, Screen_Height() / 3, 60, kTimeBonusOverMs, 1, 600, 150, -1, 0, 1, 1);
}

}  // namespace

// Any message kind other than the four handled sends play to the in-game menu without a sound;
// ChangeFromGameToIGM ignores this if that menu is already current or pending.
void CAIGame::game_handleMessage_STATE_INGAME(int kind)
{
    switch (kind) {
    case MSG_INIT: StateInGameInit(); break;
    case MSG_UPDATE: StateInGameUpdate(); break;
    case MSG_PAINT: StateInGamePaint(); break;
    case MSG_EXIT: StateInGameExit(); break;
    default: ChangeFromGameToIGM(false); break;
    }
}

void CAIGame::StateInGameInit()
{
    // The level, mode and place are kept so that a retry can restart this same level.
    _current_level_HS = s_curLevel_retry = _current_level;
    s_curGameMode_retry = uint8_t(_game_mode);
    s_curPlace_retry = _currentPlace;
    _isGamePaused = false;
    // A resume from the in-game menu keeps the racket that was stored when the level was entered.
    if (s_stateLast != STATE_INGAME_MENU)
        s_lastRacket = _rackets[0];
    // Autoplay is told about a fresh start only, not about a resume from the menu.
    if (s_stateLast == STATE_LEVEL_START || s_stateLast == STATE_LOADING || s_stateLast == STATE_SHOW_BABE)
        autoplay::PlayStarts();
    ResetSoftkeys();
    PaintIngameFreeze();
    // Deleting first avoids leaking a player left from an earlier entry; StateInGameExit also
    // deletes it and sets it to null.
    delete s_pBombPlayer;
    s_pBombPlayer = new ViDuzPlayer();
    s_pBombPlayer->SetSprite(s_touchSpr);
    s_pBombPlayer->SetPos(CGame::GetLogicWidthOffset() + 51, 109);
    // The button starts in one of the two idle animations; UpdateSuperBomb switches between only
    // these two.
    s_pBombPlayer->SetAnim(CanUseBomb() ? kBombReady : kBombNotUsable, -1);
    // Records the current state of achievement ids 0 to 29 in s_LastStatus, as 1 for made and 0
    // for not; nothing is recorded without an achievement object.
    if (CAchievement* a = CAchievement::GetAchievement())
        for (int i = 0; i < 30; ++i)
            s_LastStatus[i] = a->IsAchievementMake(GAME_ACHIEVEMENT(i)) ? 1 : 0;
}

void CAIGame::StateInGameExit()
{
    // Setting the pointer to null matters because UpdateSuperBomb and UpdateLevelFrameEnd test it
    // before use.
    delete s_pBombPlayer;
    s_pBombPlayer = nullptr;
}

void CAIGame::StateInGameUpdate()
{
    s_bNeedPaintVortexCannonFont = false;
    if (m_isGyroscope)
        UpdateTiltSteering();
    ResetSoftkeys();
    // While the bomb runs only the bricks, the element animations, the pause key and the bomb move.
    if (IsBombRunning()) {
        // UpdateLevelFrameEnd still runs, so the pause key and the bomb keep working while the
        // rest of the level is frozen.
        UpdateAllBricks();
        UpdateLevelFrameEnd();
        return;
    }
    UpdateCameraPath();
    UpdateCamera();
    Background_Update();
    UpdateCameraClippingZone();
    UpdateProtagonistBall();
    UpdateProtagonistRacket();
    PreUpdateBallModifiers();
    ClipObjects();
    UpdateInstanceManager();
    if (!IsInCinematic())
        ActivatePopupBox();
    // A negative time is clamped to 0 here in every mode. In time attack the rackets are killed
    // only once, because IsKillingRackets blocks a repeat, and play then returns to the confirm
    // state.
    if (s_gameTimeLeft < 0) {
        if (_game_mode == GAME_MODE_TIME_ATTACK && !IsKillingRackets()) {
            KillRackets();
            _stateReturnFromRacketDead = STATE_CONFIRM;
        }
        s_gameTimeLeft = 0;
    }
    if (IsBallLaunched()) {
        // While s_cheatsActive[1] is set, the countdown stops, but _nLevelTime still grows.
        if (!s_cheatsActive[1]) {
            // The running flag is taken before the subtraction, so the message fires only on the
            // frame the time crosses zero. For example, 10 left and 16 elapsed gives -6 and the
            // message; the next frame clamps the time to 0, running is false, and nothing more is
            // said.
            const bool running = s_gameTimeLeft > 0;
            s_gameTimeLeft -= _timeElapsed;
            if (running && s_gameTimeLeft <= 0)
                SayTimeBonusOver();
        }
        _nLevelTime += _timeElapsed;
    } else if (!IsInCinematic() && (WasKeyPressed(1) || WasKeyPressed(7)) && isClick() && s_bBallCanLauched &&
               !IsNestedUpdateLoop() && !IsKillingRackets()) {
        // Launching needs key 1 or 7 plus a click, a ball that is allowed to launch, no nested
        // loop and no racket kill in progress; it also hides the blinking press prompt.
        _drawPress5 = false;
        SetBallLaunched(true);
    }
    CleanBricks();
    SetNumberOfBricks(0);
    CheckLevelComplete();
    PreUpdateBalls();
    CollideBallWithModifiers();
    // Touch can act on ball modifiers only after launch.
    if (IsBallLaunched())
        InteractBallModifiersWithTouch();
    UpdateBallModifiers();
    UpdateAllFX();
    UpdateExplosions();
    if (_game_mode == GAME_MODE_ADDON_MANIA)
        GiveModeEightAddon();
    // Nothing here lowers this cap again, so it holds for as long as the protagonist ball is a
    // racket ball.
    if (s_protagonistBall && s_protagonistBall->IsRacketBall())
        s_ballFollowingMaxSpeed = 2560;
    UpdateCinematicFrames();
    // The cinematic flag is read once, so a cinematic that UpdateCinematic ends still keeps the
    // rackets, balls and enemies still for the rest of this frame.
    const bool cinematic = IsInCinematic();
    if (cinematic)
        UpdateCinematic();
    if (!cinematic) {
        TestSeamFrame();
        UpdateRackets();
        UpdateRacketBalls();
        UpdateSuperAddon();
        // Bullets, items, balls, pucks and enemies move only after launch; the rackets, physicals
        // and bosses update either way.
        if (IsBallLaunched()) {
            UpdateBullets();
            UpdateItems();
            UpdateBalls();
            UpdatePucks();
            UpdateEnemies();
        }
        UpdatePhisicals();
        UpdateBosses();
    }
    // UpdateAllBricks runs between the structure movement and its undo; keep these three calls
    // together and in this order.
    UpdateMovableStructures();
    UpdateAllBricks();
    UndoMovableStructuresMovement();
    QueueFirstPopupBox();
    // This fires only while the counter is exactly 3.
    if (_nRacketDeadCounter == 3)
        ForceDeletionOfPhisicals();
    CheckLoseGame();
    // At most one of the mode-specific updates runs each frame.
    if (_game_mode == GAME_MODE_PONG)
        UpdateEndlessModePong();
    else if (_game_mode == GAME_MODE_ENDLESS_BLOCKS)
        UpdateEndlessBlockMaster();
    else if (_game_mode == GAME_MODE_TWO_PLAYERS)
        UpdateMultiplayer();
    UpdateFadeTexts();
    UpdateFlash();  // a flash set in play (the Gel's intro) runs out here
    UpdateBallAgainstRacketsMiscelaneous();
    UpdateTriggers();
    UpdateDeadZones();
    UpdateHelpBonus();
    UpdateForCombSystem();
    CAIScripting::INT_UpdateScripting();
    UpdateLevelFrameEnd();
}

// The end of every level frame, the bomb's too: the element animations, the pause key, the bomb
// button, then the bomb.
void CAIGame::UpdateLevelFrameEnd()
{
    Background_PaintElements();
    Foreground_PaintElements();
    // Pause is ignored while the bomb button shows its empty animation. When the menu does open,
    // the rest of the frame, bomb included, is skipped.
    if (WasKeyReleased(GAME_KEY_PAUSE) && !(s_pBombPlayer && s_pBombPlayer->GetAnim() == kBombEmpty) &&
        ActivateIngameMenu())
        return;
    if (ActivatePurchaseMenu())
        return;
    UpdateSuperBomb();
    UpdateDestroyAllBrickes(20);
}

// An idle bomb button shows whether a bomb could go off now.
void CAIGame::UpdateSuperBomb()
{
    if (!s_pBombPlayer)
        return;
    const int anim = s_pBombPlayer->GetAnim();
    // Any other animation, such as the empty one, is left to play out untouched.
    if (anim != kBombReady && anim != kBombNotUsable)
        return;
    const int wanted = CanUseBomb() ? kBombReady : kBombNotUsable;
    if (anim != wanted)
        s_pBombPlayer->SetAnim(wanted, -1);
}

// The first pop-up of a level waits until the camera has settled over a racket and a ball; with
// the pop-ups off only the first level stops waiting.
void CAIGame::QueueFirstPopupBox()
{
    // The wait goes on until no cinematic is running, there is a protagonist racket, the camera is
    // in state 0 substate 1, and ball 0 exists.
    if (!_doNotAddPopUpsUntilBall || IsInCinematic() || !s_protagonistRacket || s_cameraState != 0 ||
        s_cameraSubState != 1 || _nb_ball <= 0 || !_ball[0])
        return;
    // With pop-ups off, levels other than 0 keep the flag set and return here every frame.
    if (m_isDeactivatedPopUp) {
        if (_current_level == 0)
            _doNotAddPopUpsUntilBall = false;
        return;
    }
    // The flag is cleared first so the box is queued only once.
    _doNotAddPopUpsUntilBall = false;
    const int H = Screen_Height();
    // The box spans the full width and the lower three quarters of the screen.
    addPopupBoxData(Display_Border_Left(), Display_Border_Top() + H / 4, Screen_Width(), H * 3 / 4, 0, nullptr, false);
    s_protagonistRacket->AddTutorial(1);
}

void CAIGame::StateInGamePaint()
{
    const int fullW = Screen_Width(), fullH = Screen_Height();
    Background_PaintFloatingGraphicsToScreen();
    ViDuz::SetClip(0, 0, fullW, fullH);
    PaintBallModifiers();
    PaintDeadZones();
    PaintAllBricks();
    PaintPlayerRackets();
    PrePaintBoss();
    PrePaintEnemies();
    PaintExplosions();
    PaintDestroyAllBrickes();
    PaintTriggers();
    PaintBullets();
    PaintBoss();
    PaintEnemies();
    PaintAllFX();
    PaintItems();
    PaintBalls();
    PaintForegroundAnimObjects();
    // The interface is painted here only during a cinematic.
    if (IsInCinematic())
        PaintInterface();
    PaintRacketTouchRect();
    // The full clip is set again so the texts after it draw over the whole screen.
    ViDuz::SetClip(0, 0, fullW, fullH);
    PaintFadeTexts();
    PaintGoalText();
    if (_drawPress5 && !IsInCinematic())
        PaintBlinkIngamePress5Message(s_interfaceBasicPalette);  // the location's text colour
    // The full-screen touch area is added only while the current state is the in-game one.
    if (s_stateCurrent == STATE_INGAME)
        Touch_add_full_screen();
    PaintCameraPath();
    PaintPath();
    PosPaintBoss();
    PaintForCombSystem();
}

bool CAIGame::ActivateIngameMenu()
{
    // Returns true only when the state actually switches, which tells UpdateLevelFrameEnd to stop
    // the frame.
    if (!CanActivateIngameMenu())
        return false;
    SND_StopSounds();
    _isGamePaused = true;
    SwitchState(STATE_INGAME_MENU);
    return true;
}

void CAIGame::ChangeFromGameToIGM(bool sound)
{
    // This guard keeps a second request from switching again or stopping the sounds twice.
    if (s_stateCurrent == STATE_INGAME_MENU || s_stateNext == STATE_INGAME_MENU)
        return;
    SND_StopSounds();
    if (sound)
        SND_PlaySFXSound(SND_MENU_CONFIRM);
    // The menu opens with its first entry selected.
    s_menuLastIndex[10] = 0;
    SwitchState(STATE_INGAME_MENU);
}

void CAIGame::CheckLoseGame()
{
    // While the time stays at 0 or below, this is set again on every frame.
    if (_game_mode == GAME_MODE_TIME_ATTACK && s_gameTimeLeft <= 0)
        _stateReturnFromRacketDead = STATE_CONFIRM;
    // Endless pong is lost at the opponent's third point, whatever the lives.
    if (_game_mode == GAME_MODE_PONG && s_nBossScore > 2 && s_stateNext != STATE_CONFIRM) {
        Trace("end lost %d", GetTotalLevelScore());
        s_confirm = CONFIRM_CONTINUE;
        SwitchState(STATE_CONFIRM);
    }
}

// ---- The level's score

bool CAIGame::IsLevelPrefect() { return s_isBossLevel ? IsBossLevelPrefect() : IsNormalLevelPrefect(); }

// subtotal x (100 x pickups + 1000) / 1000, never below 0; the product taken wide and capped at
// the largest 32-bit value, where a 32-bit product would overflow.
static int MultipliedTotal(int subtotal, int pickups)
{
    // For example, a subtotal of 20000 with 3 pickups gives 20000 × 1300 / 1000 = 26000. A
    // subtotal of 2000000 with 20 pickups gives a product of 6e9, which is capped to 2147483647
    // and yields 2147483. A subtotal of -3000 gives -3000, which becomes 0.
    const int64_t product = std::min<int64_t>(int64_t(subtotal) * (100 * int64_t(pickups) + 1000), INT32_MAX);
    return std::max<int64_t>(0, product / 1000);
}

// Row 3 is the time left divided by 1000, times 50. Row 4 is the sum of rows 0 to 3, row 6 is
// always 0, and row 7 applies the pickup multiplier to row 4. For example, 40 bricks with 5 left,
// not perfect and no time gives 10500 - 1500 = 9000.
int CAIGame::GetEndLevelStat(int row)
{
    switch (row) {
    case 0: return IsLevelPrefect() ? 5000 : 0;
    case 1: return (s_totalNumberOfBricks - s_bricksLeft) * 300;
    case 2: return s_bricksLeft * -300;
    case 3: return int(s_gameTimeLeft / 1000 * 50);
    case 4: return GetEndLevelStat(0) + GetEndLevelStat(1) + GetEndLevelStat(2) + GetEndLevelStat(3);
    case 5: return s_ballsCollected;
    case 6: return 0;
    case 7: return MultipliedTotal(GetEndLevelStat(4), s_ballsCollected);
    default: return 0;
    }
}

// Boss rows: a perfect bonus and a time bonus, their sum in row 2, pickups in row 3, and row 5 as
// row 2 multiplied by the pickups.
int CAIGame::GetEndLevelStatBoss(int row)
{
    switch (row) {
    case 0: return IsLevelPrefect() ? 5000 : 0;
    case 1: return int(s_gameTimeLeft / 1000 * 50);
    case 2: return GetEndLevelStatBoss(0) + GetEndLevelStatBoss(1);
    case 3: return s_ballsCollected;
    case 4: return 0;
    case 5: return MultipliedTotal(GetEndLevelStatBoss(2), s_ballsCollected);
    default: return 0;
    }
}

// The total is the last row of the table that matches the level type.
int CAIGame::GetTotalLevelScore() { return s_isBossLevel ? GetEndLevelStatBoss(5) : GetEndLevelStat(7); }
