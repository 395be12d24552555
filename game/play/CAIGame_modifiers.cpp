// The ball-modifier table in play: at most 100 modifiers, made by the level's turbo and cannon
// records, the brick builder's mini turbos and the change-ball boxes; the per-frame passes and
// the player's hold and release on the cannons. A full table ignores further adds.
#include "game/controller/CAIGame.h"
#include "base/TerminalText.h"

#include "framework/FixedPointMath.h"
#include "game/level/LevelRecords.h"

#include <algorithm>

#include <cstdio>
#include <cstring>

namespace {

// Whether the finger was down on the last frame, so that lifting it releases a held cannon once.
bool s_touchHeldOnModifiers = false;

// Clamped to the table size, so a count above kMaxBallModifiers never reads past the table.
int modifierCount() { return std::min<int>(CAIGame::s_ballModifierCount, CAIGame::kMaxBallModifiers); }

template <class F>
void forEachModifier(F f)
{
    // The count is read again on every pass, and empty slots are skipped.
    for (int i = 0; i < modifierCount(); ++i)
        if (CAIObject* m = CAIGame::s_ballModifierInstance[i])
            f(m);
}

void addModifier(int x, int y, const int* p, int sprite)
{
    // A negative count is rejected too; the message names the level and the limit.
    if (CAIGame::s_ballModifierCount >= CAIGame::kMaxBallModifiers || CAIGame::s_ballModifierCount < 0) {
        std::fprintf(stderr, "quendrax: %s\n",
                     base::tr("level {1}: more than {2} ball modifiers",
                              {std::to_string(CAIGame::_current_level), std::to_string(CAIGame::kMaxBallModifiers)})
                         .c_str());
        return;
    }
    // The count is raised before construction. Any object still in the slot is deleted before the
    // new one is stored.
    CAIObject*& slot = CAIGame::s_ballModifierInstance[CAIGame::s_ballModifierCount++];
    delete slot;
    slot = new CAIObject(CAIObject::KIND_BALL_MODIFIER, x, y, p, sprite);
}

}  // namespace

void CAIGame::InitBallModifiers()
{
    s_touchHeldOnModifiers = false;  // a finger held as the last level ended releases nothing here
    // The count is reset without deleting anything; old objects are freed as addModifier reuses
    // their slots.
    s_ballModifierCount = 0;
    s_ballModifierSoundDisabledTimer = 0;
    s_pCurVortexCannon = nullptr;
}

void CAIGame::ClearBallModifiers()
{
    // Deletes every slot in the table, not just the counted ones.
    for (CAIObject*& m : s_ballModifierInstance) {
        delete m;
        m = nullptr;
    }
    s_ballModifierCount = 0;
    s_pCurVortexCannon = nullptr;
}

void CAIGame::AddCircularBallModifier(int editorId, int type, int x, int y, int radius, int direction,
                                      unsigned char enabled, int sprite, int interactMode, int uses,
                                      unsigned char absolute)
{
    // Parameters that are not set stay 0.
    int p[16] = {};
    p[CAIObject::MP_TYPE] = type;
    p[CAIObject::MP_STATE] = p[CAIObject::MP_LAST_STATE] = enabled ? 1 : 0;
    p[CAIObject::MP_RADIUS] = radius;
    // The squared radius, in the same fixed-point scale as the radius.
    p[CAIObject::MP_RADIUS_POW] = Math_FixedPoint_Multiply(radius, radius);
    p[CAIObject::MP_DIRECTION] = direction;
    p[CAIObject::MP_ID] = editorId;
    p[CAIObject::MP_INTERACT] = interactMode;
    // The uses left start at the full count.
    p[CAIObject::MP_USES_LEFT] = p[CAIObject::MP_USES] = uses;
    p[CAIObject::MP_ABSOLUTE] = absolute;
    addModifier(x, y, p, sprite);
}

void CAIGame::AddSquaredBallModifier(int editorId, int type, int x, int y, int width, int height, int ballKind,
                                     int changeTime, unsigned char enabled, int sprite, int interactMode, int uses)
{
    int p[16] = {};
    p[CAIObject::MP_TYPE] = type;
    p[CAIObject::MP_STATE] = p[CAIObject::MP_LAST_STATE] = enabled ? 1 : 0;
    p[CAIObject::MP_WIDTH] = width;
    p[CAIObject::MP_HEIGHT] = height;
    p[CAIObject::MP_BALL_KIND] = ballKind;
    p[CAIObject::MP_CHANGE_TIME] = changeTime;
    p[CAIObject::MP_ID] = editorId;
    p[CAIObject::MP_INTERACT] = interactMode;
    p[CAIObject::MP_USES_LEFT] = p[CAIObject::MP_USES] = uses;
    addModifier(x, y, p, sprite);
}

void CAIGame::AddTurbo(int editorId, int x, int y, int direction, unsigned char enabled, unsigned char absolute)
{
    // A turbo has type 0, a 70 px radius (17920 / 256), sprite 60 and uses -1.
    AddCircularBallModifier(editorId, 0, x, y, 17920, direction, enabled, 60, 0, -1, absolute);
}

void CAIGame::AddMiniTurbo(int x, int y, int direction, bool enabled)
{
    // An editor id of -1 means SetBallModifierStateByOmbrelID reaches this only when called with
    // -1. Radius 28 px, a single use.
    AddCircularBallModifier(-1, 1, x, y, 7168, direction, enabled, 61, 0, 1, 0);
}

void CAIGame::AddVortexCannon(int editorId, int x, int y, unsigned char enabled)
{
    // Type 3, interact mode 1, no direction and no sprite; the radius is 22118 (about 86 px).
    AddCircularBallModifier(editorId, 3, x, y, 22118, -1, enabled, -1, 1, -1, 0);
}

void CAIGame::ReadTurboInformations(const uint8_t* b, int o)
{
    // Record layout: id at o+1, x and y at o+2 and o+4, direction at o+7, the enabled flag at o+9
    // and the absolute flag at o+11. Each flag is true only when its value is exactly 1.
    const int direction = LevelU16(b, o + 7);
    // Twelve directions exist; another is a broken record.
    if (direction >= 12) {
        std::fprintf(stderr, "quendrax: %s\n",
                     base::tr("level {1}: the turbo at byte {2} has direction {3}, not 0-11",
                              {std::to_string(_current_level), std::to_string(o), std::to_string(direction)})
                         .c_str());
        return;
    }
    // Shifting by 8 turns pixels into 1/256 px; x = 100 becomes 25600.
    AddTurbo(b[o + 1], LevelU16(b, o + 2) << 8, LevelU16(b, o + 4) << 8, direction, LevelU16(b, o + 9) == 1,
             LevelU16(b, o + 11) == 1);
}

void CAIGame::ReadVortexCannonInformations(const uint8_t* b, int o)
{
    AddVortexCannon(b[o + 1], LevelU16(b, o + 2) << 8, LevelU16(b, o + 4) << 8, LevelU16(b, o + 7) == 1);
}

// ---- Per frame

void CAIGame::PreUpdateBallModifiers()
{
    forEachModifier([](CAIObject* m) { m->PreUpdateBallModifier(); });
    // Both vortex flags start each frame false, after the pre-update pass.
    SetAnyBallInVortexCannon(false);
    SetAnyBallOverVortexCannon(false);
}

void CAIGame::CollideBallsWithModifiers()
{
    // Only the first 32 balls are tested. The area flags are cleared on every ball, racket balls
    // included, but racket balls skip the interaction.
    for (int i = 0; i < _nb_ball && i < 32; ++i) {
        CAIBall* ball = _ball[i];
        if (!ball)
            continue;
        ball->SetInTurboArea(false);
        ball->SetInVortexCanon(false);
        ball->SetInChangeBallArea(false);
        if (ball->IsRacketBall())
            continue;
        forEachModifier([&](CAIObject* m) {
            if (m->IsBallModifierEnabled())
                m->InteractWithBallModifierByDistance(ball);
        });
    }
}

void CAIGame::UpdateBallModifiers()
{
    forEachModifier([](CAIObject* m) { m->UpdateBallModifier(); });
    // Counts down by the frame's elapsed time and never goes below 0.
    if (s_ballModifierSoundDisabledTimer >= 1)
        s_ballModifierSoundDisabledTimer = std::max(0, s_ballModifierSoundDisabledTimer - _timeElapsed);
}

void CAIGame::UserInteractBallModifiersHold()
{
    forEachModifier([](CAIObject* m) { m->UserInteractBallModifierOnHold(); });
}

void CAIGame::UserInteractBallModifiersRelease()
{
    forEachModifier([](CAIObject* m) { m->UserInteractBallModifierOnRelease(); });
}

void CAIGame::InteractBallModifiersWithTouch()
{
    const bool held = CAIRacket::IsRacketTouchDown();
    // Hold runs on every frame the finger is down. Release runs only on the first frame after it
    // lifts, and only if a current vortex cannon is set.
    if (held)
        UserInteractBallModifiersHold();
    else if (s_touchHeldOnModifiers && s_pCurVortexCannon)
        UserInteractBallModifiersRelease();
    s_touchHeldOnModifiers = held;
}

void CAIGame::SetBallModifierStateByOmbrelID(int editorId, unsigned char on)
{
    // Every modifier with a matching editor id is switched, not just the first.
    forEachModifier([&](CAIObject* m) {
        if (m->GetBallModifierOmbrelID() != editorId)
            return;
        if (on)
            m->EnableBallModifier();
        else
            m->DisabledBallModifier();
    });
}

int64_t CAIGame::VortexCannonLengthToCenter()
{
    int64_t s = 0;
    // Read with memcpy, so the storage needs no int64_t alignment.
    std::memcpy(&s, s_nCurVortexCannonLengthToCenter, sizeof s);
    return s;
}

void CAIGame::SetVortexCannonLengthToCenter(int64_t s) { std::memcpy(s_nCurVortexCannonLengthToCenter, &s, sizeof s); }
