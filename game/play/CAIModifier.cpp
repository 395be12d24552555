// Ball modifiers: turbos push balls along one of twelve directions (or shoot them out of an
// absolute turbo), change-ball boxes mark balls for a change of kind, and vortex cannons capture
// a ball into an orbit while the player holds and launch it on release. A use is spent when a
// stretch of used frames ends; uses of 0 or less never run out. Squared distances are 64-bit.
#include "game/play/CAIObject.h"
#include "game/play/ScreenPos.h"

#include "framework/CAISprite.h"
#include "framework/CStringManager.h"
#include "framework/FixedPointMath.h"
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/play/LevelSounds.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/LevelEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>

// Twelve push directions indexed by the turbo's direction d, as (x, y) pairs with y growing
// downward, so entry 0 points up the screen. Entries d and d + 6 are always opposite, for example
// (-1, -2) and (1, -2) at 1 and 7. The pairs are not unit length; PerformNormalTurbo normalizes
// them before use.
const int8_t CAIObject::k_turboDirections[12][2] = {{0, -2}, {-1, -2}, {-2, -1}, {-2, 0}, {-2, 1}, {-1, 2},
                                                    {0, 2},  {1, 2},   {2, 1},   {2, 0},  {2, -1}, {1, -2}};

namespace {

constexpr int kVortexCapture = 1910629;    // squared, about 86 px
constexpr int kVortexLaunchReach = 22117;  // 86.4 px
// The speed a released ball is given when PerformVortexCannonEnd decides to launch it.
constexpr int kVortexLaunchSpeed = 7680;

// Gives the same direction as k_turboDirections as an angle for the used-turbo effect. Examples: d
// = 0 gives 90 degrees, d = 3 gives 180, d = 9 gives 360, and 10 and 11 wrap to 30 and 60.
float turboAngleRadians(int d)
{
    const int degrees = d == 10 ? 30 : d == 11 ? 60 : 90 + 30 * d;
    return float(degrees) * 3.14159265f / 180.0f;
}


}  // namespace

// ---- Life

void CAIObject::SetBallModifierObject(const int* p)
{
    // A null parameter block yields a modifier whose parameters are all zero.
    auto param = [&](int i) { return p ? p[i] : 0; };
    SetParam(MP_TYPE, param(MP_TYPE));
    for (int i = MP_RADIUS; i <= MP_INTERACT; ++i)
        SetParam(i, param(i));
    // Only a stored 1 counts as enabled or as a previous state of 1; any other value becomes 0.
    SetParam(MP_STATE, param(MP_STATE) == 1);
    SetParam(MP_LAST_STATE, param(MP_LAST_STATE) == 1);
    SetParam(MP_USES_LEFT, param(MP_USES_LEFT));
    SetParam(MP_USES, param(MP_USES));
    SetParam(MP_ABSOLUTE, param(MP_ABSOLUTE));
    // The near-ball count always starts at zero, whatever the parameters hold.
    SetParam(MP_BALLS_NEAR, 0);
    InitBallModifier();
}

// Sets up the look from the direction and refills the use count. SetBallModifierObject calls it
// after every parameter has been stored.
void CAIObject::InitBallModifier()
{
    const int d = GetBallModifierDirection();
    if (GetBallModifierType() == MT_TURBO || GetBallModifierType() == MT_MINI_TURBO) {
        // A direction outside 0..11 gets angle 0. SetAnim ignores an animation index the sprite
        // lacks.
        m_turboAngle = d >= 0 && d < 12 ? turboAngleRadians(d) : 0.0f;
        SetAnim(d);
        if (GetBallModifierType() == MT_TURBO && m_sprite)
            m_palette = m_sprite->m_palette;
    }
    // Uses restart from the original repeat count. A count of 0 or less is never brought down to
    // 1, so it never disables the modifier.
    SetBallModifierTimesLeft(GetBallModifierOriginalRepeatTimes());
}

// ---- Nearness and the frame

bool CAIObject::BallIsNearBallModifier(const CAIBall* ball) const
{
    if (!ball)
        return false;
    const int bx = ball->GetBallPosX(), by = ball->GetBallPosY();
    const int r = GetBallModifierRadius();
    if (r > 0) {
        const int64_t dx = int64_t(bx) - m_x, dy = int64_t(by) - m_y;
        // The per-axis box test runs first so that dx and dy fit an int before they are cut down
        // for the squared norm.
        return std::llabs(dx) <= r && std::llabs(dy) <= r &&
               Math_FixedPoint_NormPow(int(dx), int(dy)) < GetBallModifierRadiusPow();
    }
    // Without a radius, the area is an open rectangle with its top-left corner at the object's
    // position. With neither a radius nor a size, no ball is ever near.
    if (GetBallModifierSizeX() > 0)
        return bx > m_x && int64_t(bx) < int64_t(m_x) + GetBallModifierSizeX() && by > m_y &&
               int64_t(by) < int64_t(m_y) + GetBallModifierSizeY();
    return false;
}

// Called once per ball for each frame. Interact mode 0 acts on contact. Mode 1 only counts the
// ball here and waits for the player's hold and release.
void CAIObject::InteractWithBallModifierByDistance(CAIBall* ball)
{
    if (!BallIsNearBallModifier(ball))
        return;
    AddBallModifierBallNear();
    if (GetBallModifierInteractMode() == 0)
        PerformBallModification(ball);
    if (GetBallModifierType() == MT_VORTEX)
        CAIGame::SetAnyBallOverVortexCannon(true);
}

// Marking state 2 records a use for this frame. UpdateBallModifier spends one use on the first
// later frame without this mark.
void CAIObject::PerformBallModification(CAIBall* ball)
{
    if (!ball)
        return;
    const int type = GetBallModifierType();
    if (IsBallModifierEnabled()) {
        SetBallModifierState(2);
        if (type == MT_TURBO || type == MT_MINI_TURBO) {
            // Turned about the view axis to the turbo's direction.
            const float h = (m_turboAngle + 1.5707964f) * 0.5f;
            const pravik::core::quaternion rotation(0.0f, 0.0f, -std::sin(h), std::cos(h));
            PlayLevelEffect(113, m_x, m_y, 1.0f, CAIGame::GetDummyNode(), &rotation);
        }
    }
    // The per-kind action runs even when the modifier is disabled. PerformVortexCannon checks the
    // enabled state itself.
    switch (type) {
    case MT_TURBO:
    case MT_MINI_TURBO: PerformBallTurbo(ball); break;
    case MT_CHANGE_BALL: PerformChangeBall(ball); break;
    case MT_VORTEX: PerformVortexCannon(ball); break;
    default: break;
    }
}

void CAIObject::PerformBallModificationEnd(CAIBall* ball)
{
    if (ball && GetBallModifierType() == MT_VORTEX)
        PerformVortexCannonEnd(ball);
}

void CAIObject::UserInteractBallModifierOnHold()
{
    if (GetBallModifierInteractMode() != 1)
        return;
    // At most the first 32 balls are visited, however large _nb_ball is.
    for (int i = 0; i < CAIGame::_nb_ball && i < 32; ++i)
        PerformBallModification(CAIGame::_ball[i]);
}

void CAIObject::UserInteractBallModifierOnRelease()
{
    if (GetBallModifierInteractMode() != 1)
        return;
    for (int i = 0; i < CAIGame::_nb_ball && i < 32; ++i)
        PerformBallModificationEnd(CAIGame::_ball[i]);
}

// Must run once per frame after the frame's ball interactions, since it reads and then resets the
// state they set.
void CAIObject::UpdateBallModifier()
{
    const int type = GetBallModifierType(), d = GetBallModifierDirection();
    UpdateScreenAnim(CAIGame::_timeElapsed, false);
    if (type == MT_TURBO || type == MT_MINI_TURBO) {
        // A turbo returns to its resting animation d only once the used animation has finished.
        // While in use it shows animation d + 12.
        if (GetBallModifierState() == 1 && IsAnimEnded())
            SetAnimIfDiferent(d);
        else if (GetBallModifierState() == 2)
            SetAnimIfDiferent(d + 12);
    }
    if (!IsBallModifierEnabled())
        return;
    // A stretch of used frames has just ended: one use is spent.
    const bool stretchEnded = GetBallModifierState() == 1 && GetBallModifierLastState() == 2;
    SetBallModifierLastState(GetBallModifierState());
    // The state is reset before any disabling, so DisabledBallModifier's state 0 is the one that
    // stays.
    SetBallModifierState(1);
    if (stretchEnded) {
        // Counting down: 2 becomes 1 after the first stretch. The second stretch disables the
        // modifier and leaves 0. Counts of 0 or less only grow more negative and are never
        // disabled.
        if (GetBallModifierTimesLeft() == 1)
            DisabledBallModifier();
        SetBallModifierTimesLeft(GetBallModifierTimesLeft() - 1);
    }
}

// ---- Turbos

void CAIObject::PerformBallTurbo(CAIBall* ball)
{
    // A ball whose last collision is still recorded is not pushed on this frame.
    if (ball->m_lastCollision != -1)
        return;
    const int d = GetBallModifierDirection();
    if (d < 0 || d >= 12)
        return;
    const int dx = k_turboDirections[d][0], dy = k_turboDirections[d][1];
    if (GetBallModifierAbsolute())
        PerformAbsoluteTurbo(ball, dx, dy);
    else
        PerformNormalTurbo(ball, dx, dy);
    ball->SetInTurboArea(true);
    // The timer is shared with the vortex cannons. The speed sound can only start while the timer
    // is zero, and setting it to 3000 holds off further turbo sounds until it is back at zero.
    if (CAIGame::s_ballModifierSoundDisabledTimer == 0) {
        if (!LevelSoundPlaying(SND_SPEED))
            CAIGame::SND_PlaySFXSound(SND_SPEED);
        CAIGame::s_ballModifierSoundDisabledTimer = 3000;
    }
}

// Inside the reach, the ball is moved onto the turbo's axis a fixed distance out along its
// direction and given that heading.
void CAIObject::PerformAbsoluteTurbo(CAIBall* ball, int dx, int dy)
{
    const int rx = ball->GetBallPosX() - m_x, ry = ball->GetBallPosY() - m_y;
    if (Math_FixedPoint_NormPow(rx, ry) >= Math_FixedPoint_Multiply(7680, 7680))
        return;
    // The angle is rounded down to an even value before it is used for both position and heading.
    const int g = CAIGame::atan2(dx, dy) & ~1;
    const int cx = (CAIGame::getCos(g) * 17) >> 3, cy = (CAIGame::getCos(g - 1024) * 17) >> 3;
    ball->SetBallPosition(m_x + cx, m_y + cy);
    ball->SetBallSpeedAngle(g);
}

void CAIObject::PerformNormalTurbo(CAIBall* ball, int dx, int dy)
{
    // The direction is shifted into fixed point first, so u = (ux, uy) becomes a unit vector in
    // that scale.
    const int norm = Math_FixedPoint_Norm(dx << 8, dy << 8);
    if (norm == 0)
        return;
    const int ux = Math_FixedPoint_Divide(dx << 8, norm), uy = Math_FixedPoint_Divide(dy << 8, norm);
    const int push = CAIGame::FrameScale(1536);
    int fx = Math_FixedPoint_Multiply(ux, push), fy = Math_FixedPoint_Multiply(uy, push);
    const int rx = ball->GetBallPosX() - m_x, ry = ball->GetBallPosY() - m_y;
    // c is the ball's offset across the axis, measured along the perpendicular (-uy, ux). Its sign
    // tells which side of the axis the ball is on.
    const int64_t c = int64_t(Math_FixedPoint_Multiply(ux, ry)) - Math_FixedPoint_Multiply(uy, rx);
    const bool negative = c < 0;
    // t is the ball's velocity along the same perpendicular.
    const int64_t t =
        int64_t(Math_FixedPoint_Multiply(ball->GetDx(), -uy)) + Math_FixedPoint_Multiply(ball->GetDy(), ux);
    // Same signs mean the ball is moving away from the axis, and only then is a pull back toward
    // it added.
    if ((t < 0 && negative) || (t >= 0 && !negative)) {
        const int along = Math_FixedPoint_DotProduct(rx, ry, ux, uy);
        const int offX = rx - Math_FixedPoint_Multiply(ux, along), offY = ry - Math_FixedPoint_Multiply(uy, along);
        // The pull grows with the squared distance from the axis. The clamp caps it: q / 225 runs
        // from 0 up to 256 at q = 57600.
        const int q = int(std::clamp<int64_t>(Math_FixedPoint_NormPow(offX, offY), 0, 57600));
        const int g = CAIGame::FrameScale(Math_FixedPoint_Multiply(6144, q / 225));
        // With c < 0 the pull goes along +(-uy, ux), which is back across the axis. With c >= 0 it
        // goes the other way.
        const int sign = negative ? 1 : -1;
        fx += sign * Math_FixedPoint_Multiply(g, -uy);
        fy += sign * Math_FixedPoint_Multiply(g, ux);
    }
    ApplyForce(ball, fx, fy);
}

// The force is added to the velocity. The sum's length becomes the speed and its direction the new
// unit velocity.
void CAIObject::ApplyForce(CAIBall* ball, int fx, int fy)
{
    const int vx = ball->GetDx(), vy = ball->GetDy();
    const int nx = vx + fx, ny = vy + fy;
    const int magnitude = Math_FixedPoint_Norm(nx, ny);
    ball->SetSpeed(magnitude);
    // When the sum is zero, the speed is set to 0 and the old direction is kept.
    if (magnitude == 0)
        return;
    ball->SetVelocity(Math_FixedPoint_Divide(nx, magnitude), Math_FixedPoint_Divide(ny, magnitude));
    ball->computeSpeed(0);
    const float lv = std::sqrt(float(vx) * vx + float(vy) * vy), lf = std::sqrt(float(fx) * fx + float(fy) * fy);
    // When the force points almost exactly against the old velocity (cosine at most -0.999) and
    // the resulting speed is at most 2560, the direction is negated.
    if (lv > 0.0f && lf > 0.0f && (float(vx) * fx + float(vy) * fy) / (lv * lf) <= -0.999f && magnitude <= 2560)
        ball->SetVelocity(-ball->GetDx(), -ball->GetDy());
}

// ---- Change-ball boxes

void CAIObject::PerformChangeBall(CAIBall* ball)
{
    // Only tags the ball with the target kind and time. Nothing about the ball's kind changes
    // here.
    ball->SetInChangeBallArea(true);
    ball->SetChangeBallAreaType(GetBallModifierBallType());
    ball->SetChangeBallChangedTime(GetBallModifierChangedTime());
}

// ---- Vortex cannons

void CAIObject::PerformVortexCannon(CAIBall* ball)
{
    if (!IsBallModifierEnabled())
        return;
    const int dx = m_x - ball->GetBallPosX(), dy = m_y - ball->GetBallPosY();
    int64_t s = Math_FixedPoint_NormPow(dx, dy);
    const bool current = CAIGame::s_pCurVortexCannon == this;
    // A ball almost on the centre is skipped. Only the current cannon may hold a ball beyond the
    // capture distance.
    if (s < 256 || (!current && s > kVortexCapture))
        return;
    if (current) {
        // The held cannon keeps the distance stored at capture, so the orbit radius does not
        // follow the ball's drift.
        s = CAIGame::VortexCannonLengthToCenter();
    } else {
        CAIGame::SetVortexCannonLengthToCenter(s);
        CAIGame::s_pCurVortexCannon = this;
    }
    // Math_FixedPoint_Sqrt turns the squared distance into a radius of at least 256.
    const int r = std::max(256, Math_FixedPoint_Sqrt(float(s)));
    ball->SetInVortexCanon(true);
    const int dt = CAIGame::_timeElapsed;
    // The orbit aimed for lies a little inside the radius and never below 6144.
    const int orbit = std::max(6144, r - CAIGame::FrameScale(128));
    // The way the ball already turns about the cannon (y down: positive turns clockwise).
    const int64_t relX = -int64_t(dx), relY = -int64_t(dy);
    const int turn = relX * ball->GetDy() - relY * ball->GetDx() < 0 ? -1 : 1;
    // The angle advanced along the orbit grows with frame time and speed, and shrinks with the
    // radius in whole pixels. The divisor is at least 1.
    const int step = int(int64_t(dt) * (ball->GetSpeed() / std::max(1, r >> 8)) * 32 / 1000);
    const int a = CAIGame::normAngle(CAIGame::atan2(dx, dy) + turn * step);
    // The target point sits on the orbit, on the ball's side of the cannon, advanced by step in
    // the turning direction.
    const int px = m_x - int((int64_t(orbit) * CAIGame::getCos(a)) >> 12);
    const int py = m_y - int((int64_t(orbit) * CAIGame::getCos(a - 1024)) >> 12);
    const int heading = CAIGame::atan2(ball->GetDx(), ball->GetDy());
    const int toward = CAIGame::atan2(px - ball->GetBallPosX(), py - ball->GetBallPosY());
    // The turn rate is 500 degrees per second, converted at 4096 units per turn. Example: dt = 16
    // gives 8 degrees, which is 91 units per frame.
    const int limit = (dt * 500 / 1000) * 4096 / 360;
    const int delta = std::clamp(CAIGame::normAngle(toward - heading), -limit, limit);
    // The ball turns with y up: a clockwise turn on screen is a negative one there.
    ball->RotateBallDirection(-delta);
    ball->computeSpeed(0);
    CAIGame::SetAnyBallInVortexCannon(true);
    if (CAIGame::s_ballModifierSoundDisabledTimer == 0)
        CAIGame::s_ballModifierSoundDisabledTimer = 800;
    if (!LevelSoundPlaying(SND_VORTEX))
        CAIGame::SND_PlaySFXSound(SND_VORTEX);
}

// Runs for each ball on release. A launch needs the ball's turbo time to be at least 700 and the
// ball within launch reach.
void CAIObject::PerformVortexCannonEnd(CAIBall* ball)
{
    const int dx = m_x - ball->GetBallPosX(), dy = m_y - ball->GetBallPosY();
    const bool launch = ball->m_turboTime >= 700 && Math_FixedPoint_Norm(dx, dy) <= kVortexLaunchReach;
    if (launch)
        ball->SetSpeed(kVortexLaunchSpeed);
    if (BallIsNearBallModifier(ball))
        ball->AlignToTarget(kVortexAimCone);
    if (launch)
        ball->computeSpeed(0);
    // The capture is dropped whether or not this ball launched, so any cannon can take a ball
    // afresh.
    CAIGame::s_pCurVortexCannon = nullptr;
}

// ---- State

void CAIObject::EnableBallModifier()
{
    SetBallModifierState(1);
    // Clearing the last state keeps a stretch from before the change from being counted as a spent
    // use.
    SetBallModifierLastState(0);
    HandleStateChangeBallModifier();
}

void CAIObject::DisabledBallModifier()
{
    SetBallModifierState(0);
    SetBallModifierLastState(0);
    HandleStateChangeBallModifier();
}

void CAIObject::HandleStateChangeBallModifier()
{
    // A turbo lives in the cached background: its area is cleared there so that it is repainted
    // with its new look.
    if (GetBallModifierType() != MT_TURBO || !m_sprite)
        return;
    const int d = GetBallModifierDirection();
    CAIGame::Background_CleanZone(m_sprite, GetBallModifierLastState() == 2 ? d + 12 : d, m_x >> 8, m_y >> 8);
}

// ---- Painting

void CAIObject::PaintBallModifier_ToBuffer()
{
    // Only enabled turbos are baked into the cached background, and only in their resting frame d.
    if (GetBallModifierType() != MT_TURBO || !IsBallModifierEnabled() || !m_sprite)
        return;
    CAIGame::Background_PaintSpriteFrame(m_sprite, GetBallModifierDirection(), m_x >> 8, m_y >> 8);
}

void CAIObject::PaintBallModifier()
{
    const int d = GetBallModifierDirection();
    const int sx = LevelToScreenX(m_x), sy = LevelToScreenY(m_y);
    switch (GetBallModifierType()) {
    case MT_TURBO:
        // The resting look is in the cached background; only the used look is drawn over it.
        if (GetBallModifierLastState() != 2)
            return;
        SetFrame(d + 12);
        PaintAnimByScrPos(sx, sy);
        break;
    case MT_MINI_TURBO:
        // A disabled mini turbo is still drawn until its current animation finishes.
        if (IsBallModifierEnabled() || !IsAnimEnded())
            PaintAnimByScrPos(sx, sy);
        break;
    case MT_VORTEX: {
        if (!IsBallModifierEnabled())
            return;
        // The shared button goes whenever no ball is over any cannon or the in-game menu is up.
        if (!CAIGame::s_isAnyBallOverVortexCannon || CAIGame::s_stateCurrent == STATE_INGAME_MENU)
            RemoveVortexButton();
        CAISprite* sprite = CAIGame::_sprites[62];
        const bool shown =
            GetBallModifierState() == 1 && (GetBallModifierBallsNear() > 0 || CAIGame::s_pCurVortexCannon == this);
        // Frame 0 is the active look, shown while a ball is near or held; frame 1 is the idle
        // look.
        if (sprite)
            sprite->PaintFrame(shown ? 0 : 1, sx, sy, 0);
        if (shown) {
            const bool sized = sprite && sprite->m_moduleCount > 0;
            // The touch area is module 0's size centred on the cannon. Without that module it has
            // zero size.
            const int w = sized ? sprite->m_moduleW[0] : 0, h = sized ? sprite->m_moduleH[0] : 0;
            m_touchRect[0] = sx - w / 2, m_touchRect[1] = sy - h / 2, m_touchRect[2] = w, m_touchRect[3] = h;
            if (CAIGame::s_stateCurrent == STATE_INGAME)
                AddVortexButton();
            if (!CAIGame::s_isAnyBallInVortexCannon)
                CAIGame::s_bNeedPaintVortexCannonFont = true;
        }
        break;
    }
    default: break;
    }
}

// One button serves every cannon: the one painted last this frame places it.
void CAIObject::AddVortexButton()
{
    const int index =
        CAIGame::Touch_Add_Button(kVortexButtonLayer, kVortexButtonSlot, 0, CAITouchObj::RECT, m_touchRect[0],
                                  m_touchRect[1], m_touchRect[2], m_touchRect[3], -1, kVortexKey, 0);
    if (index >= 0) {
        Vortex_button_TouchObj = CAIGame::Touch_GetObj(kVortexButtonLayer, index);
        return;
    }
    // Kept from an earlier frame (a press may be under way): only its place follows the cannon.
    if (CAITouchObj* b = Vortex_button_TouchObj;
        b && CAIGame::Touch_GetObjID(kVortexButtonLayer, b) >= 0 && b->m_slot == kVortexButtonSlot) {
        b->m_x = m_touchRect[0], b->m_y = m_touchRect[1], b->m_w = m_touchRect[2], b->m_h = m_touchRect[3];
    }
}

void CAIObject::RemoveVortexButton()
{
    // The registry may have dropped the layer meanwhile: only a button still listed is removed.
    CAITouchObj* const b = Vortex_button_TouchObj;
    // The pointer is cleared first, so every later call finds no button until AddVortexButton sets
    // one again.
    Vortex_button_TouchObj = nullptr;
    const int id = b ? CAIGame::Touch_GetObjID(kVortexButtonLayer, b) : -1;
    if (id >= 0 && b->m_slot == kVortexButtonSlot)
        CAIGame::Touch_RemoveObj(kVortexButtonLayer, id);
}

void CAIObject::PaintBallModifierFont()
{
    // The hint shows only under the same conditions as the cannon's active look, and only while no
    // ball is held in any cannon.
    if (GetBallModifierType() != MT_VORTEX || !IsBallModifierEnabled() || GetBallModifierState() != 1)
        return;
    if (GetBallModifierBallsNear() <= 0 && CAIGame::s_pCurVortexCannon != this)
        return;
    if (CAIGame::s_isAnyBallInVortexCannon)
        return;
    CAISprite* font = CAIGame::_sprites[7];
    CStringManager* strings = CAIGame::GetStringManager();
    const wchar_t* hint = strings ? strings->GetString(837) : nullptr;
    if (!font || !hint)
        return;
    // Wrapping writes into the text: a copy keeps the string table's text whole.
    wchar_t text[512];
    // Text past 511 characters is cut off. The explicit terminator covers wcsncpy leaving one out
    // at the limit.
    std::wcsncpy(text, hint, 511);
    text[511] = 0;
    // The font is shared, so palette 3 is set only for this drawing and the caller's palette is
    // restored after.
    const int saved = font->m_palette;
    font->m_palette = 3;
    const SWrapResult lines = font->WraptextB(text, Screen_Width() / 2, 0, false);
    font->DrawPageB(text, lines, LevelToScreenX(m_x), LevelToScreenY(m_y), 0, lines.lines, 3, COLOR_NONE);
    font->m_palette = saved;
}

// ---- The turbos' sprites, held with the location's

void CAIObject::LoadTurboAreasSprite()
{
    CAIGame::LoadSprite(60, 43, 0, false);
    CAIGame::LoadSprite(61, 44, 0, false);
}

void CAIObject::ReleaseTurboAreasSprite()
{
    CAIGame::UnloadSprite(60);
    CAIGame::UnloadSprite(61);
}
