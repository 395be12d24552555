// Rackets in level play: the racket pass, movement by keys, the desktop's steer and the finger,
// the serve by a tap (the desktop's serve key makes one), death when the last ball is lost, the
// dead frames, the respawn with a new ball, and the game over when no life is left.
#include "framework/AppPlaybook.h"
#include "framework/CGame.h"
#include "game/controller/CAITouchObj.h"
#include "framework/ScreenGeometry.h"
#include "framework/Trace.h"
#include "game/controller/CAIGame.h"
#include "game/controller/CAchievement.h"
#include "game/play/ScreenPos.h"
#include "game/play/LevelEffects.h"
#include "game/play/RacketSteer.h"
#include "platform/Input.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kButtonLayer = 2, kFirstButton = 18;
constexpr int kRespawnEffect = 21;  // a racket appearing again

RacketSteer s_racketSteer;

// The racket's touch rectangle in logical screen pixels: x, y, width, height.
void racketTouchRect(const CAIRacket& r, int out[4])
{
    const int w = (r.GetRacketRight() - r.GetRacketLeft()) >> 8, h = (r.GetRacketBottom() - r.GetRacketTop()) >> 8;
    const int dx = (r.GetRacketLeft() >> 8) - (CAIGame::s_cameraX >> 8) + 12;
    const int dy = (r.GetRacketTop() >> 8) - (CAIGame::s_cameraY >> 8) - 2 * h + 112;
    const int o = CGame::GetLogicWidthOffset();
    if (w > 0 && 5 * h / w < 3) {
        out[0] = o + dx - 20, out[1] = dy, out[2] = w + 55, out[3] = 5 * h;
    } else {
        out[0] = o + dx - 2 * w, out[1] = dy + 9 * w - 180, out[2] = 6 * w, out[3] = 5 * h / 3 + 55;
    }
}

void removeButton(int slot)
{
    CDataArray<CAITouchObj*>& buttons = CAIGame::s_Racket_button_TouchObj;
    if (slot >= buttons.length || !buttons.data[slot])
        return;
    const int id = CAIGame::Touch_GetObjID(kButtonLayer, buttons.data[slot]);
    if (id >= 0)
        CAIGame::Touch_RemoveObj(kButtonLayer, id);
    buttons.data[slot] = nullptr;
}

void refreshButton(int slot, const CAIRacket& r)
{
    CDataArray<CAITouchObj*>& buttons = CAIGame::s_Racket_button_TouchObj;
    if (slot >= buttons.length)
        return;
    int rect[4];
    racketTouchRect(r, rect);
    if (!buttons.data[slot]) {
        const int id = CAIGame::Touch_Add_Button(kButtonLayer, kFirstButton + slot, 0, CAITouchObj::RECT, rect[0],
                                                 rect[1], rect[2], rect[3], -1, -1, 0);
        buttons.data[slot] = id >= 0 ? CAIGame::Touch_GetObj(kButtonLayer, id) : nullptr;
    }
    if (CAITouchObj* b = buttons.data[slot]) {
        b->m_x = rect[0], b->m_y = rect[1], b->m_w = rect[2], b->m_h = rect[3];
    }
}

}  // namespace

void CAIGame::UpdateRackets()
{
    CAIRacket::m_racketsWithForceField = 0;
    if (!IsKillingRackets()) {
        InteractRackets();
        if (IsBallLaunched() && !IsInCinematic() && (WasKeyReleased(1) || WasKeyReleased(7)) && isClick() &&
            !IsNestedUpdateLoop())
            ReleaseAllBalls();
    }
    for (CAIRacket* racket : _rackets)
        if (racket && racket->IsEnabled())
            racket->UpdateRacket();
    if (IsKillingRackets())
        UpdateRacketsDead();
    CAIRacket::UpdateDragTouchRect();
}

void CAIGame::InteractRackets()
{
    // The finger as it lies: inverted controls turn the push in MoveRacket, and the mirrored
    // point is where the racket's own step stops it.
    const int tx = FingerLevelX(), ty = FingerLevelY();
    // The keys' steer moves every racket a finger would, and from wall to wall as it does.
    const double steer = s_racketSteer.Step(s_steer, _timeElapsed);
    for (CAIRacket* r : _rackets) {
        if (!r || !r->IsEnabled() || r->IsPongRacket() || r->GetRacketState() == CAIRacket::STATE_LEAVING)
            continue;
        if (r->IsAutomaticMoving() || IsInCinematic()) {
            r->MoveRacket(0, 0);
            continue;
        }
        if (steer != 0) {
            r->Steer(steer);
            continue;
        }
        const bool held = r->IsRacketTouchHoulding();
        const bool flat = r->IsHorizontal();
        auto key = [r](int i) { return r->m_keys[i] && IsKeyDown(*r->m_keys[i]); };
        const int x = r->GetRacketPosX(), y = r->GetRacketPosY();
        if (key(0) || (flat && held && tx < x))
            r->MoveRacket(-1, -1);
        else if (key(1) || (flat && held && x < tx))
            r->MoveRacket(1, 1);
        else if (key(2) || (!flat && held && ty < y))
            r->MoveRacket(0, -1);
        else if (key(3) || (!flat && held && y < ty))
            r->MoveRacket(0, 1);
    }
    // The protagonist's fire: its first press after the serve starts the speed ramp.
    CAIRacket* protagonist = s_protagonistRacket;
    if (!protagonist || !protagonist->IsEnabled() || _game_mode == GAME_MODE_TWO_PLAYERS)
        return;
    // Without an add-on to fire, the fire key offers the absorber's help.
    if (!protagonist->canFire() && IsBallLaunched()) {
        if (WasKeyPressed(1))
            protagonist->HelpFire();
        if (IsKeyDown(1))
            protagonist->HelpFireKeyHolded();
        if (WasKeyReleased(1))
            protagonist->HelpFireKeyReleased();
    }
    int rect[4];
    racketTouchRect(*protagonist, rect);
    g_RacketTouchRect[0] = rect[0], g_RacketTouchRect[1] = rect[1];
    g_RacketTouchRect[2] = rect[0] + rect[2], g_RacketTouchRect[3] = rect[1] + rect[3];
    const bool free = IsBallLaunched() && !s_isAnyBallInVortexCannon;
    if (free && g_bNeedCheckPress) {
        g_bNeedCheckPress = false;
        if (lastTimeAccel == 0)
            lastTimeAccel = int32_t(GetFrameTime());
        protagonist->fire();
    }
    g_nEnableTouchRect = 0;
    if (free && s_touchPressed && !s_touchReleased) {
        const bool inside = s_touch_x >= g_RacketTouchRect[0] && s_touch_x < g_RacketTouchRect[2] &&
                            s_touch_y >= g_RacketTouchRect[1] && s_touch_y < g_RacketTouchRect[3];
        g_nEnableTouchRect = inside ? 2 : 1;
        if (inside)
            protagonist->fireKeyHolded();
    }
    if (free && !IsNestedUpdateLoop() && s_touchReleased && !s_touchPressed)
        protagonist->fireKeyReleased();
}

bool CAIGame::PlayKey(int sym, bool down)
{
    if (s_stateCurrent != STATE_INGAME)
        return false;
    switch (sym) {
    case platform::KEYCODE_SERVE:
        if (down && !s_serveTapDown) {
            // Above the racket, as a finger serves and fires: clear of the HUD's corner buttons, and
            // off the racket's own button, whose hold is a held fire rather than a tap.
            const CAIRacket* r = s_protagonistRacket;
            const int x = r ? LevelToScreenX(r->GetRacketCenterX()) : Screen_Width() / 2;
            s_serveTapX = std::clamp(x, 1, Screen_Width() - 2);
            s_serveTapY = Screen_Height() * 3 / 8;
            s_serveTapDown = true;
            pointerPressed(s_serveTapX, s_serveTapY);
        }
        return true;
    case platform::KEYCODE_PAUSE:  // P pauses as the back key does
    case platform::KEYCODE_PLAY_PAUSE:
    case platform::KEYCODE_PAD_LOST:  // the ball must not fly on while the player reaches for the pad
        down ? keyPressed(GAME_KEY_PAUSE) : keyReleased(GAME_KEY_PAUSE);
        return true;
    default: return false;
    }
}

void CAIGame::UpdatePlayKeys()
{
    // The press went through one frame's hit test; the release makes it a tap.
    if (s_serveTapDown && !s_touchStateNeedProcessed) {
        s_serveTapDown = false;
        pointerReleased(s_serveTapX, s_serveTapY);
    }
}

void CAIGame::UpdateProtagonistRacket()
{
    CAIRacket* const old = s_protagonistRacket;
    s_protagonistRacket = CAIRacket::GetProtagonist();
    if (IsBallLaunched())
        EquipRacket();
    // A fire held on the racket that stops being the protagonist would otherwise never end.
    if (old && old != s_protagonistRacket && (IsKeyDown(1) || WasKeyPressed(1)) && !IsNestedUpdateLoop())
        old->fireKeyReleased();
    if (IsInCinematic())
        return;
    for (int n = 0; n < 20; ++n) {
        const CAIRacket* r = _rackets[n];
        if (!r || !r->IsEnabled())
            continue;
        // One decision a frame: a button that stays is kept, not removed and registered again,
        // which would drop a press in progress.
        const bool holds = r->GetBallsInRacket() > 0;
        const bool action = r->m_addonId >= 0 || r->m_helpFireAvailable;
        if (holds || (!_drawPress5 && action))
            refreshButton(n, *r);
        else
            removeButton(n);
    }
}

void CAIGame::KillRackets()
{
    _stateReturnFromRacketDead = -1;
    _nRacketDeadCounter = 0;
    _lostAnyBall = true;
    _drawPress5 = true;
    for (CAIRacket* r : _rackets)
        if (r && r->IsEnabled()) {
            r->RacketResetValues();
            r->Kill();
        }
    SetKillingRackets(true);
    SetBallLaunched(false);
    if (_game_mode == GAME_MODE_TIME_ATTACK)
        s_gameTimeLeft = std::max<int64_t>(0, s_gameTimeLeft - 10000);
    else
        PlayerLosesOneLife();
    CancelAllSupperAddon();
}

void CAIGame::PlayerLosesOneLife()
{
    ++_nLevelDeaths;
    if (!s_cheatsActive[1])
        --_life;
    Trace("life %d", _life);
    if ((_game_mode == GAME_MODE_ADDON_MANIA && _life <= 0) || (_game_mode != GAME_MODE_TWO_PLAYERS && _life < 0))
        _stateReturnFromRacketDead = STATE_CONFIRM;
    if (_game_mode == GAME_MODE_TWO_PLAYERS && _life < 0) {
        Trace("end lost %d", GetTotalLevelScore());
        s_confirm = CONFIRM_CONTINUE;
        SwitchState(STATE_CONFIRM);
    }
    SND_PlaySFXSound(SND_PLAYER_DIE);
    CAchievement::OnDie();
}

void CAIGame::UpdateRacketsDead()
{
    ++_nRacketDeadCounter;
    if (_nRacketDeadCounter == 3) {
        for (CAIRacket* r : _rackets)
            if (r && r->IsKilled())
                r->AddExplodeFX();
        return;
    }
    if (_nRacketDeadCounter >= s_respawnTime)
        RespawnRackets();
}

void CAIGame::PostPoseRacketRespawn()
{
    if (_nRacketDeadCounter > s_respawnTime - 2)
        _nRacketDeadCounter = s_respawnTime - 2;
}

void CAIGame::RespawnRackets()
{
    if (_stateReturnFromRacketDead == STATE_CONFIRM) {
        Trace("end lost %d", GetTotalLevelScore());
        SND_PlayBGMusic(SND_MUSIC_GAME_OVER, true);
        SFXPause();
        // In the story the location's host has a word on the game over before anything else.
        if (_game_mode == GAME_MODE_STORY && _story) {
            _babeSkip = false;
            if (g_pStringManager)
                _strBabe = g_pStringManager->GetString(6 * CurrentLocationStat(0) + 614);
            SwitchState(STATE_SHOW_BABE);
            return;
        }
        _isGamePaused = true;
        s_confirm = CONFIRM_CONTINUE;
        SwitchState(STATE_CONFIRM);
        return;
    }
    CAIRacket* racket = s_lastRacket;
    const int y = (12 * (LevelHeightUnits() / 256) - 60) / 5 * 256 - 7168;
    // A full ball list takes no pool slot: a ball it could not hold would keep the slot for good.
    if (racket && _nb_ball < int(std::size(s_ballPool))) {
        if (CAIBall* ball = GetBall(Screen_Width() * 128, y, 0, 0, 0)) {
            ball->InitRacketBall(racket);
            s_protagonistBall = ball;
            _ball[_nb_ball++] = ball;
        }
    }
    SetKillingRackets(false);
    for (CAIRacket* r : _rackets)
        if (r && r->IsKilled()) {
            r->Enable();
            r->RestoreInitialPosition();
            r->SetRacketSize(r->m_initialSize);
            PlayLevelEffect(kRespawnEffect, r->GetRacketPosX(), r->GetRacketPosY(), 4.0f);
        }
}

CAIRacket* CAIGame::GetRacketIdByOmbrelId(int editorId)
{
    CAIRacket* found = nullptr;
    for (CAIRacket* r : _rackets)
        if (r && r->GetEditorId() == editorId)
            found = r;
    return found;
}

// -1 sends every racket back to where the level placed it.
void CAIGame::CenterRacketsByOmbrelId(int editorId)
{
    if (editorId == -1) {
        for (CAIRacket* r : _rackets)
            if (r)
                r->RestoreInitialPosition();
    } else if (CAIRacket* r = GetRacketIdByOmbrelId(editorId)) {
        r->RestoreInitialPosition();
    }
}

int CAIGame::GetClosestRacket(int x, int y)
{
    int best = 0;
    int64_t bestD = -1;
    for (int n = 0; n < 20; ++n)
        if (const CAIRacket* r = _rackets[n]) {
            const int64_t d =
                std::llabs(int64_t(r->GetRacketCenterX()) - x) + std::llabs(int64_t(r->GetRacketCenterY()) - y);
            if (bestD < 0 || d < bestD) {
                bestD = d;
                best = n;
            }
        }
    return best;
}
