// Dead zones: up to 12 strips where a ball is lost. Each keeps eleven 32-bit values in its
// 44-byte record of s_deadZone (x, y, width, height in 1/256 px, state, start-inactive value,
// editor id, direction and index of the closest racket, two edge flags of the drawing).
// A ball is lost only in the 28.8-px band on the side it moves towards.
#include "effects/EffectImpl.h"
#include "base/TerminalText.h"
#include "framework/Trace.h"
#include "game/SpecialFX/CSpecialFXManager.h"
#include "game/controller/CAIGame.h"
#include "game/controller/CGameLink.h"
#include "game/play/CAIBall.h"
#include "game/play/LevelEffects.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"

#include <cstring>
#include <iterator>

namespace {

constexpr int kMaxZones = int(std::size(CAIGame::s_deadZone));
constexpr int kFields = 11;
// 28.8 px times 256 is 7372.8, truncated to the table's 1/256-px units.
constexpr int kBand = 7372;  // 28.8 px

// Sprite, animation of the nine zone animations.
constexpr int kZoneAnims[9][2] = {{63, 0}, {63, 1}, {63, 2}, {64, 0}, {64, 1}, {64, 2}, {63, 6}, {63, 5}, {64, 3}};

CAIObject* loopingAnim(int sprite, int anim)
{
    const int p[3] = {anim, 0, 1};  // looping, on the sprite's palette
    return new CAIObject(CAIObject::KIND_ANIM, 0, 0, p, sprite);
}

EffectImpl* hiddenEffect(int type)
{
    CSpecialFXManager* effects = GameLink().effects();
    // Without an effects manager the result is null, and the caller stores that null.
    EffectImpl* e = effects ? effects->CreateEffect(SFX_EFFECT_TYPE(type)) : nullptr;
    if (e)
        e->SetVisible(false);
    return e;
}

}  // namespace

int CAIGame::DeadZoneField(int zone, int field)
{
    // A zone or field out of range reads as 0 instead of reading outside the table.
    if (zone < 0 || zone >= kMaxZones || field < 0 || field >= kFields)
        return 0;
    int32_t v;
    // Field f occupies bytes 4f to 4f+3 of the record, so field 10 ends at byte 43; memcpy reads
    // it without an aligned int pointer.
    std::memcpy(&v, s_deadZone[zone] + 4 * field, 4);
    return v;
}

void CAIGame::SetDeadZoneField(int zone, int field, int value)
{
    if (zone < 0 || zone >= kMaxZones || field < 0 || field >= kFields)
        return;
    const int32_t v = value;
    std::memcpy(s_deadZone[zone] + 4 * field, &v, 4);
}

void CAIGame::AddDeadZone(int x, int y, int w, int h, int startInactive, int editorId, bool enabled)
{
    // Zones past kMaxZones are reported on stderr and not added; the earlier ones stay.
    if (s_deadZoneCount >= kMaxZones) {
        std::fprintf(
            stderr, "quendrax: %s\n",
            base::tr("level {1}: more than {2} dead zones", {std::to_string(_current_level), std::to_string(kMaxZones)})
                .c_str());
        return;
    }
    const int z = s_deadZoneCount++;
    // The record is cleared, then all eleven fields are written in order.
    std::memset(s_deadZone[z], 0, sizeof s_deadZone[z]);
    // A zone is live (state 1) only when enabled with start-inactive 0; enabled with
    // start-inactive 2 stores state 0 and keeps the 2.
    const int fields[kFields] = {x, y, w, h, enabled && startInactive == 0 ? 1 : 0, startInactive, editorId,
                                 0, 0, 0, 0};
    for (int i = 0; i < kFields; ++i)
        SetDeadZoneField(z, i, fields[i]);
}

void CAIGame::InitDeadZonesData()
{
    std::memset(s_deadZone, 0, sizeof s_deadZone);
    s_deadZoneCount = 0;
    // Each animation is deleted before it is made again, so repeating this init does not leak.
    for (int i = 0; i < int(std::size(s_deadZoneAnim)); ++i) {
        delete s_deadZoneAnim[i];
        s_deadZoneAnim[i] = loopingAnim(kZoneAnims[i][0], kZoneAnims[i][1]);
    }
    delete s_TouchZoneAnim;
    s_TouchZoneAnim = loopingAnim(63, 4);
    delete s_pTouchZoneEffect;
    s_pTouchZoneEffect = hiddenEffect(47);
    delete s_pTouchZoneTrail;
    s_pTouchZoneTrail = hiddenEffect(46);
}

void CAIGame::InitDeadZones()
{
    for (int z = 0; z < s_deadZoneCount; ++z) {
        // The zone's centre picks its racket; with none found, slot 0 is used.
        const int cx = DeadZoneField(z, DZ_X) + DeadZoneField(z, DZ_W) / 2;
        const int cy = DeadZoneField(z, DZ_Y) + DeadZoneField(z, DZ_H) / 2;
        int slot = GetClosestRacket(cx, cy);
        if (slot < 0)
            slot = 0;
        const CAIRacket* r = GetRacketById(slot);
        SetDeadZoneField(z, DZ_RACKET, slot);
        // The direction copies that racket's orientation, or bottom when the slot has no racket;
        // BallInDeadZone and IncludeKillBallFX read it.
        SetDeadZoneField(z, DZ_DIRECTION, r ? r->GetRacketOrientation() : int(CAIRacket::ORIENTATION_BOTTOM));
        CheckFoamNeed(z * kFields);
    }
}

bool CAIGame::BallInDeadZone(CAIBall* ball, int z)
{
    if (!ball || z < 0 || z >= s_deadZoneCount)
        return false;
    const int x = DeadZoneField(z, DZ_X), y = DeadZoneField(z, DZ_Y);
    const int w = DeadZoneField(z, DZ_W), h = DeadZoneField(z, DZ_H);
    const int bx = ball->GetBallPosX(), by = ball->GetBallPosY();
    const int direction = DeadZoneField(z, DZ_DIRECTION);
    // Directions 2 and 3 are side zones: the band lies along x and the zone's full height counts.
    if (direction == 2 || direction == 3) {
        // A ball with dx > 0 is tested in the right band, any other in the left. Example: x 0 and
        // w 25600 give the band 18228 to 25600, both ends excluded.
        const int x0 = ball->GetDx() > 0 ? x + w - kBand : x;
        return x0 < bx && bx < x0 + kBand && y < by && by < y + h;
    }
    // Likewise dy > 0 picks the bottom band; dy of 0 or less tests the top band.
    const int y0 = ball->GetDy() > 0 ? y + h - kBand : y;
    return x < bx && bx < x + w && y0 < by && by < y0 + kBand;
}

void CAIGame::UpdateDeadZones()
{
    UpdateDeadZoneAnim();
    // In two-player and pong modes only the first zone can take balls.
    const int tested = _game_mode == GAME_MODE_TWO_PLAYERS || _game_mode == GAME_MODE_PONG
                           ? std::min(1, s_deadZoneCount)
                           : s_deadZoneCount;
    for (int z = 0; z < tested; ++z) {
        // State 0 switches a zone off without removing it.
        if (DeadZoneField(z, DZ_STATE) != 1)
            continue;
        for (int i = 0; i < _nb_ball;) {
            CAIBall* b = _ball[i];
            if (b && b->GetBallState() == CAIBall::STATE_FREE && BallInDeadZone(b, z)) {
                IncludeKillBallFX(z, b->GetBallPosX(), b->GetBallPosY());
                SND_PlaySFXSound(SND_BALL_DIE);
                DestroyBall(i);  // the list closes up: the same index holds the next ball
                // Each lost ball ends the current combo.
                CombSystemEvent_CombFaild();
                continue;
            }
            ++i;
        }
    }
}

void CAIGame::IncludeKillBallFX(int deadZone, int x, int y)
{
    const int zx = DeadZoneField(deadZone, DZ_X), zy = DeadZoneField(deadZone, DZ_Y);
    switch (DeadZoneField(deadZone, DZ_DIRECTION)) {
    // The effect is moved to the zone edge named by the direction, keeping the ball's other
    // coordinate: 0 top, 1 bottom, 2 left, 3 right; any other value keeps the ball's point.
    case 0: y = zy; break;
    case 1: y = zy + DeadZoneField(deadZone, DZ_H); break;
    case 2: x = zx; break;
    case 3: x = zx + DeadZoneField(deadZone, DZ_W); break;
    default: break;
    }
    PlayLevelEffect(20, x, y, 4.0f);
}

int CAIGame::GetDeadZoneState(int z) { return DeadZoneField(z, DZ_STATE); }
void CAIGame::SetDeadZoneState(int z, int state) { SetDeadZoneField(z, DZ_STATE, state); }
int CAIGame::GetDeadZoneOmbrelId(int z) { return DeadZoneField(z, DZ_ID); }
void CAIGame::SetDeadZonePosY(int z, int y) { SetDeadZoneField(z, DZ_Y, y); }

void CAIGame::SetDeadZoneStateByOmbrelId(int editorId, unsigned char on)
{
    for (int z = 0; z < s_deadZoneCount; ++z)
        if (GetDeadZoneOmbrelId(z) == editorId) {
            SetDeadZoneState(z, on ? 1 : 0);
            return;  // the first zone only
        }
}
