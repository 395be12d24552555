// The win, from the last frame of play: state 16 clears the level (enemies die, rackets leave,
// particles settle), state 17 flies the goal star to its place over the end-level background and
// lets a star explode for each multiplier pickup, then hands over to the level-complete screen,
// the location-complete screen or a host. The progress rules run once, at the start of state 17.
#include "framework/CGame.h"
#include "framework/CRandom.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/level/PlayerLevel.h"

#include <algorithm>

namespace {

// Length of the fade-in step of state 17; the background alpha is 255 - timeLeft * 255 / 1000, so
// with 250 ms left it is 255 - 63 = 192.
constexpr int kFadeInMs = 1000;
// Length of the goal star's flight; its position is interpolated by the time left, so it reaches
// the target when the timer reaches zero.
constexpr int kFlightMs = 500;
// Wait after the last multiplier explosion before state 17 hands over to the next screen.
constexpr int kHoldMs = 1100;
// Slot count walked by the three helpers below; each of s_goalAnimsUnder and s_goalAnimsOver must
// hold at least this many pointers.
constexpr int kGoalAnimSlots = 30;

// Steps of state 17.
enum { WIN_START = 0, WIN_FADE_IN = 1, WIN_FLIGHT = 2, WIN_EXPLOSIONS = 3, WIN_HOLD = 4, WIN_DONE = -1 };

// Deletes every slot and nulls it, so later update and paint passes skip the slot and a second
// call deletes nothing twice.
void destroyAnims(CAIObject** anims)
{
    for (int i = 0; i < kGoalAnimSlots; ++i) {
        delete anims[i];
        anims[i] = nullptr;
    }
}

// Advances each live animation by the frame time. An animation that has ended is deleted and its
// slot nulled, which frees the slot and stops it being painted.
void updateAnims(CAIObject** anims)
{
    for (int i = 0; i < kGoalAnimSlots; ++i) {
        CAIObject* a = anims[i];
        if (!a)
            continue;
        a->UpdateScreenAnim(CAIGame::s_game_frameDT, false);
        if (a->IsAnimEnded()) {
            delete a;
            anims[i] = nullptr;
        }
    }
}

// Paints the live slots in index order, so a higher slot draws over a lower one.
void paintAnims(CAIObject** anims)
{
    for (int i = 0; i < kGoalAnimSlots; ++i)
        if (anims[i])
            anims[i]->PaintScrAnim();
}

}  // namespace

// ---- The win's sprites and animation objects

void CAIGame::LoadWinLevelAnimsData()
{
    LoadSprite(74, 54, 0, false);
    LoadSprite(13, 53, 0, false);
    // Deleting the previous star before creating the new one means a repeated load replaces it
    // instead of leaking it.
    delete s_goalStarAnim;
    s_goalStarAnim = new CAIObject(CAIObject::KIND_ANIM, 0, 0, nullptr, 13);
    // The reset leaves the win at WIN_DONE, so its update and paint do nothing until state 17
    // starts it.
    ResetWinLevelAnimsData();
    m_bHadReleaseInLoading[0] = 0;
    m_bHadReleaseInLoading[1] = 0;
}

void CAIGame::ResetWinLevelAnimsData()
{
    s_skipLevelCompleteScreen = false;
    // WIN_DONE makes UpdateWinLevelAnimsData and PaintWinLevelAnimsData return at once.
    s_showWinLevelAnimState = WIN_DONE;
    if (s_goalStarAnim)
        s_goalStarAnim->SetRepetitiveAnim(0);
}

void CAIGame::ReleaseWinLevelAnimsArrays()
{
    destroyAnims(s_goalAnimsUnder);
    destroyAnims(s_goalAnimsOver);
    m_bHadReleaseInLoading[1] = 1;
}

void CAIGame::UpdateEndLevelAnimationsUnder() { updateAnims(s_goalAnimsUnder); }
void CAIGame::UpdateEndLevelAnimationsOver() { updateAnims(s_goalAnimsOver); }
void CAIGame::PaintEndLevelAnimationsUnder() { paintAnims(s_goalAnimsUnder); }
void CAIGame::PaintEndLevelAnimationsOver() { paintAnims(s_goalAnimsOver); }

// ---- State 16

void CAIGame::game_handleMessage_STATE_END_LEVEL_ANIMATIONS(int kind)
{
    // State 16 has no exit handler; any other message is ignored.
    switch (kind) {
    case MSG_INIT: StateEndLevelAnimationsInit(); break;
    case MSG_UPDATE: StateEndLevelAnimationsUpdate(); break;
    case MSG_PAINT: StateEndLevelAnimationsPaint(); break;
    default: break;
    }
}

void CAIGame::StateEndLevelAnimationsInit()
{
    ClipObjects();
    // Starts the clearing sequence that CheckEndLevelAnimationsStateChange walks one step per
    // frame.
    m_endLevelAnimState = 0;
}

void CAIGame::StateEndLevelAnimationsUpdate()
{
    Background_Update();
    UpdateAllFX();
    UpdateInterface();
    UpdateEnemies();
    UpdateBosses();
    UpdateRackets();
    UpdateGoalStarEffect();
    UpdateStarAnimation();
    // Checked after the entities have updated, so the enemy, racket and particle counts it reads
    // are this frame's.
    CheckEndLevelAnimationsStateChange();
    Background_PaintElements();
    Foreground_PaintElements();
}

void CAIGame::StateEndLevelAnimationsPaint() { StateInGamePaint(); }

void CAIGame::CheckEndLevelAnimationsStateChange()
{
    // Steps: 0 records the enemies left, 1 repeats until KillAllEnemies reports false, 2 waits for
    // the leaving rackets, 3 waits for the particles, and 4 switches state. A waiting step
    // re-checks each frame.
    switch (m_endLevelAnimState) {
    case 0:
        // Captured before step 1 kills the enemies, so it holds the count the level ended with.
        s_enemiesLeftInLevel = GetEnemiesLeft();
        m_endLevelAnimState = 1;
        break;
    case 1:
        if (KillAllEnemies())
            break;
        MakeRacketsDisappear();
        m_endLevelAnimState = 2;
        break;
    case 2:
        if (GetRacketsDisappearing() > 0)
            break;
        m_endLevelAnimState = 3;
        break;
    case 3:
        if (ComputeActiveParticles() > 0)
            break;
        DisableDarken();
        m_endLevelAnimState = 4;
        break;
    case 4:
        // Story and instant play go on to the win animation of state 17; every other mode goes to
        // the end panel of state 14.
        SwitchState(_game_mode == GAME_MODE_STORY || _game_mode == GAME_MODE_INSTANT_PLAY ? STATE_END_LEVEL_EXPLOSION
                                                                                          : STATE_LEVEL_SPECIALEND);
        break;
    default: break;
    }
}

void CAIGame::MakeRacketsDisappear()
{
    // Only enabled rackets inside the camera are sent off. The others never enter STATE_LEAVING,
    // so they do not hold step 2.
    for (CAIRacket* r : _rackets) {
        if (!r || !r->IsEnabled())
            continue;
        const int left = r->GetRacketLeft(), top = r->GetRacketTop();
        // IsInCamera takes a width and a height, derived here from the racket's edges.
        if (IsInCamera(left, top, r->GetRacketRight() - left, r->GetRacketBottom() - top))
            r->DisappearRight();
    }
}

int CAIGame::GetRacketsDisappearing()
{
    // Step 2 moves on when this count drops to zero.
    int n = 0;
    for (const CAIRacket* r : _rackets)
        if (r && r->GetRacketState() == CAIRacket::STATE_LEAVING)
            ++n;
    return n;
}

// ---- State 17

void CAIGame::game_handleMessage_STATE_END_LEVEL_EXPLOSION(int kind)
{
    switch (kind) {
    case MSG_INIT: StateEndLevelExplosionInit(); break;
    case MSG_UPDATE: StateEndLevelExplosionUpdate(); break;
    case MSG_PAINT: StateEndLevelExplosionPaint(); break;
    case MSG_EXIT: StateEndLevelExplosionExit(); break;
    default: break;
    }
}

void CAIGame::StateEndLevelExplosionInit()
{
    // The first update runs in the same frame, so the WIN_START step is done before the end-level
    // background loads.
    s_showWinLevelAnimState = WIN_START;
    SND_PlayBGMusic(SND_MUSIC_WIN, true);
    UpdateWinLevelAnimsData();
    LoadEndLevelExpoBG();
}

void CAIGame::StateEndLevelExplosionUpdate() { UpdateWinLevelAnimsData(); }
void CAIGame::StateEndLevelExplosionPaint() { PaintWinLevelAnimsData(); }
void CAIGame::StateEndLevelExplosionExit() { ReleaseEndLevelExpoBG(); }

void CAIGame::UpdateWinLevelAnimsData()
{
    if (s_showWinLevelAnimState == WIN_DONE)
        return;
    // The timer counts down in every step. In WIN_START it is then overwritten, and in
    // WIN_EXPLOSIONS it times the gaps between explosions.
    s_crtSubstateTime -= s_game_frameDT;
    const int w = Screen_Width(), h = Screen_Height();
    switch (s_showWinLevelAnimState) {
    case WIN_START: {
        const int level = _current_level;
        // Read before ProcessLevelStats below, so it reflects the stars from before this win. A
        // level outside 0–104 counts as not completed and is never used as an index.
        s_levelAlreadyCompleted = level >= 0 && level < 105 && _stars_status[level] != 0;
        if (s_goalStarAnim) {
            s_goalStarAnim->SetRepetitiveAnim(s_goalStarAnim->GetCurrentAnim());
            // The flight starts from wherever the star stands at the end of play.
            s_goalStarInitXPos = s_goalStarAnim->GetPositionX();
            s_goalStarInitYPos = s_goalStarAnim->GetPositionY();
        }
        s_endLvlTextShowState = -1;
        int rect[4];
        GetGraphItemRectTouch(rect, 26, 3);  // x already carries the logical width offset
        // The star's target is the centre of item 3 of layout 26.
        s_goalStarTargetXPos = rect[0] + rect[2] / 2;
        s_goalStarTargetYPos = rect[1] + rect[3] / 2;
        s_goalStarCrtXPos = s_goalStarInitXPos;
        s_goalStarCrtYPos = s_goalStarInitYPos;
        s_crtPulsatingWhiteTime = s_crtPulsatingWhiteAlpha = 0;
        s_crtSubstateTime = kFadeInMs;
        s_showWinLevelAnimState = WIN_FADE_IN;
        DisableFlash();
        // Stats are processed and saved here, in the step that runs once per win.
        ProcessLevelStats();
        SaveWrite();
        break;
    }
    case WIN_FADE_IN: {
        // The clamp covers the last frame's overshoot: with -30 ms left the sum is 255 + 7 = 262,
        // which clamps to 255.
        const int alpha = std::clamp(255 - s_crtSubstateTime * 255 / kFadeInMs, 0, 255);
        // The colour is packed as ARGB with the fade alpha in the top byte; the end colour is
        // black at the same alpha.
        s_gradientRectStartColor = int32_t(uint32_t(alpha) << 24 | 79u << 16 | 25u << 8 | 69u);
        s_gradientRectEndingColor = int32_t(uint32_t(alpha) << 24);
        // The white pulse repeats every 560 ms. Its percent rises from 0 to 30 over the first 80
        // ms, then falls back: at t = 560 it is 30 - (16800 - 2400) / 480 = 0. A peak of 30 %
        // gives an alpha of 76.
        s_crtPulsatingWhiteTime += s_game_frameDT;
        if (s_crtPulsatingWhiteTime > 560)
            s_crtPulsatingWhiteTime = 0;
        const int t = s_crtPulsatingWhiteTime;
        const int percent = t <= 80 ? t * 30 / 80 : 30 - (t * 30 - 2400) / 480;
        s_crtPulsatingWhiteAlpha = percent * 255 / 100;
        // When the fade ends, the pulse is switched off, the gradient is made opaque and the
        // flight timer starts.
        if (s_crtSubstateTime <= 0) {
            s_crtPulsatingWhiteTime = s_crtPulsatingWhiteAlpha = 0;
            s_gradientRectStartColor = int32_t(0xFF000000u | 79u << 16 | 25u << 8 | 69u);
            s_gradientRectEndingColor = int32_t(0xFF000000u);
            s_crtSubstateTime = kFlightMs;
            s_showWinLevelAnimState = WIN_FLIGHT;
        }
        break;
    }
    case WIN_FLIGHT:
        if (s_crtSubstateTime > 0) {
            // The product is computed in 64 bits. Example: init x 100, target 300, 250 ms left
            // gives 300 + 250 * (-200) / 500 = 200, which is halfway.
            const int64_t left = s_crtSubstateTime;
            s_goalStarCrtXPos =
                s_goalStarTargetXPos + int(left * (s_goalStarInitXPos - s_goalStarTargetXPos) / kFlightMs);
            s_goalStarCrtYPos =
                s_goalStarTargetYPos + int(left * (s_goalStarInitYPos - s_goalStarTargetYPos) / kFlightMs);
        } else {
            // The star is snapped to the exact target, and the text steps are started by setting
            // their state to 0.
            s_goalStarCrtXPos = s_goalStarTargetXPos;
            s_goalStarCrtYPos = s_goalStarTargetYPos;
            s_showWinLevelAnimState = WIN_EXPLOSIONS;
            s_endLvlTextShowState = 0;
        }
        break;
    case WIN_EXPLOSIONS:
        UpdateEndLvlText();
        // UpdateEndLvlText advances one step a frame, so explosions begin five frames after the
        // flight ends.
        if (s_endLvlTextShowState != 5)
            break;
        // Explosions stop once their count equals the multiplier pickups. With no pickups the hold
        // starts as soon as the text is done.
        if (s_endLvlEffectCount == s_ballsCollected) {
            s_crtSubstateTime = kHoldMs;
            s_showWinLevelAnimState = WIN_HOLD;
        } else if (s_crtSubstateTime <= 0) {
            // The first explosion is centred at 65 % of the height. Later ones are random, at
            // 30–70 % of the width and 60–120 % of the height.
            int x = w / 2, y = h * 65 / 100;
            if (s_endLvlEffectCount > 0) {
                x = w * CRandom::Random(30, 70) / 100;
                y = h * CRandom::Random(60, 120) / 100;
            }
            PlayBigStarExplodeEffect(x, y);
            SND_PlaySFXSound(SND_FIRE_WORK);
            ++s_endLvlEffectCount;
            // The gap before the next explosion is 500–1500 ms.
            s_crtSubstateTime = CRandom::Random(500, 1500);
        }
        break;
    case WIN_HOLD:
        if (s_crtSubstateTime > 0)
            break;
        // A player's boss ends no location: straight to its tally.
        if (!s_isBossLevel || s_levelAlreadyCompleted || playerlevel::Active()) {
            // A non-boss level, a boss already completed before, or a player's level goes to the
            // level tally. A first boss win goes to the location screen if s_curPlace_retry is 0,
            // to host picture 613 + 6 * host if it is 1–6, and to the level tally otherwise.
            SwitchState(STATE_LEVEL_COMPLETE);
        } else if (s_curPlace_retry == 0) {
            SwitchState(STATE_LOCATION_COMPLETE);
        } else if (s_curPlace_retry >= 1 && s_curPlace_retry <= 6) {
            const int host = BabeHostNumber();
            OpenHostPicture(613 + 6 * host);
        } else {
            SwitchState(STATE_LEVEL_COMPLETE);
        }
        // WIN_DONE stops further updates and paints, and the return skips the animation updates
        // below for this frame.
        s_showWinLevelAnimState = WIN_DONE;
        return;
    default: break;
    }
    // Runs after every step except leaving the hold.
    UpdateEndLevelAnimationsUnder();
    PaintGoalStarEffect(s_goalStarCrtXPos, s_goalStarCrtYPos);
    UpdateEndLevelAnimationsOver();
    UpdateGoalStarEffect();
    AddEndLevelExplosionEffect();
}

// One step a frame; the explosions count from the last step.
void CAIGame::UpdateEndLvlText()
{
    // A state of -1 means the text has not started (it is set at WIN_START); 5 means done, and the
    // state stays there.
    if (s_endLvlTextShowState < 0 || s_endLvlTextShowState >= 5)
        return;
    // The counter is reset on reaching step 5, so the explosion count starts from zero.
    if (++s_endLvlTextShowState == 5)
        s_endLvlEffectCount = 0;
}

// Keeps its timer and draws its numbers so the shared generator stays in step; spawns nothing.
void CAIGame::AddEndLevelExplosionEffect()
{
    s_endLvlNextEffectStart -= s_game_frameDT;
    if (s_endLvlNextEffectStart > 0)
        return;
    // The next draw comes 200–500 ms later.
    s_endLvlNextEffectStart = CRandom::Random(200, 500);
    int rect[4];
    GetGraphItemRectTouch(rect, 26, 4);
    CRandom::Random(rect[2]);
    CRandom::Random(rect[3]);
}

// When an observer is set, it is told each big explosion's position before the effects play.
CAIGame::StarExplosionObserver CAIGame::s_starExplosionObserver = nullptr;

void CAIGame::PlayBigStarExplodeEffect(int x, int y)
{
    if (s_starExplosionObserver)
        s_starExplosionObserver(x, y);
    CGame* game = CGame::GetGame();
    for (int base : {83, 86, 89}) {
        // Each of the three effects uses its base type plus a random offset. The random number is
        // drawn even when there is no game, so the shared generator stays in step.
        const int type = base + CRandom::Random(2);
        if (game)
            game->PlayEffectAtRealSrcPos(type, x, y, 1.0f);
    }
}

void CAIGame::PaintWinLevelAnimsData()
{
    if (s_showWinLevelAnimState == WIN_DONE)
        return;
    // Layer order: background, white pulse, under animations, goal star, over animations.
    DrawEndLevelExpoBG();
    if (s_crtPulsatingWhiteAlpha > 0) {
        // The alpha is capped at 255 and placed in the top byte over opaque white.
        ViDuz::SetColorRGBA(uint32_t(std::min(s_crtPulsatingWhiteAlpha, 255)) << 24 | 0xFFFFFFu);
        ViDuz::FillRect(0, 0, Screen_Width(), Screen_Height());
    }
    PaintEndLevelAnimationsUnder();
    PaintGoalStarEffect(s_goalStarCrtXPos, s_goalStarCrtYPos);
    PaintEndLevelAnimationsOver();
}
