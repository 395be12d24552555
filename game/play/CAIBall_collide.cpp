// The ball's responses to what it meets: bricks and borders by the side bits of the collision
// sensors, diagonal bricks by their normal, rackets with the aiming rule, shields, force fields,
// moving circles and pucks; and its dead-lock record, the follower's movement and the crazy turn.
// Squared distances are taken in 64 bits: two 48 px discs far apart overflow 32.
#include "game/play/CAIBall.h"

#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"
#include "game/play/LevelEffects.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Bit values of the kBounce entries: 1 flips dx, 2 flips dy, and 3 flips both.
constexpr int kDxFlip = 1, kDyFlip = 2;

// Which components flip, by side bits and velocity quadrant (1, 2, 4, 8).
constexpr uint8_t kBounce[16][4] = {
    {0, 0, 0, 0},  // 0
    {3, 2, 1, 0},  // 1
    {2, 3, 0, 1},  // 2
    {2, 2, 1, 1},  // 3: bottom pair
    {1, 0, 3, 2},  // 4
    {1, 2, 1, 2},  // 5: right pair
    {3, 3, 3, 3},  // 6
    {3, 2, 1, 0},  // 7
    {0, 1, 2, 3},  // 8
    {3, 3, 3, 3},  // 9
    {2, 1, 2, 1},  // 10: left pair
    {2, 3, 0, 1},  // 11
    {1, 1, 2, 2},  // 12: top pair
    {1, 0, 3, 2},  // 13
    {0, 1, 2, 3},  // 14
    {3, 3, 3, 3},  // 15
};

// Turns getDirection's quadrant 1, 2, 4 or 8 into a kBounce column from 0 to 3. Any other value
// falls into column 3.
int quadrantIndex(int q) { return q == 1 ? 0 : q == 2 ? 1 : q == 4 ? 2 : 3; }

// Returns -1, 0 or 1.
int sign(int v) { return (v > 0) - (v < 0); }

// Heading of a velocity with y up, and the sine of a heading, from the game's tables.
int heading(int dx, int dy) { return CAIGame::atan2(dx, -dy); }
// Shifts the cosine table by a quarter turn to get the sine, so a full turn is 4096 angle units.
// heading negates dy so that up on screen is positive.
int sine(int angle) { return CAIGame::getCos(angle - 1024); }

// Gives null for any index outside 0..kMaxRackets-1, so callers may pass the -1 that
// ResetForceFieldData stores.
CAIRacket* racketAt(int n) { return n >= 0 && n < CAIBall::kMaxRackets ? CAIGame::_rackets[n] : nullptr; }

// What the ball needs of a brick group.
int brickProperty(int brick)
{
    // A missing group gives -1, which TrianglePerpendicular's default turns into "no diagonal
    // face".
    const CAIBrick* b = CAIGame::GroupAt(brick);
    return b ? b->GetBrickProperty() : -1;
}

// On a missing group, x and y are set to 0 and the result is false, so callers must check it
// before using the centre.
bool brickCentre(int brick, int& x, int& y)
{
    const CAIBrick* b = CAIGame::GroupAt(brick);
    x = b ? b->GetBrickCenterX() : 0;
    y = b ? b->GetBrickCenterY() : 0;
    return b != nullptr;
}

}  // namespace

// ---- Bricks and borders

void CAIBall::collide(int sideBits, int brick)
{
    // A puck at rest gets speed 3072 and a heading from the brick centre to the puck. With no
    // valid brick it keeps its old dx and dy. If those are both zero, it gets (1, 1) so
    // computeSpeed has a direction. No bounce rule runs in this case.
    if (IsPuck() && m_speed == 0) {
        // A puck at rest is pushed straight away from what struck it.
        m_speed = 3072;
        int bx = 0, by = 0;
        if (brick >= 0 && brickCentre(brick, bx, by)) {
            m_dx = m_x - bx;
            m_dy = m_y - by;
        }
        if (m_dx == 0 && m_dy == 0)
            m_dx = m_dy = 1;
        computeSpeed(0);
        return;
    }
    // q is taken before any flip. approach is the heading turned by a half turn, pointing back
    // where the ball came from: a heading of 1024 gives 3072.
    const int q = getDirection();
    const int approach = (heading(m_dx, m_dy) + 2048) & 4095;
    // Each bounce speeds the ball up by 31 plus a third of the level number, so on level 9 it
    // gains 34.
    m_bounceFlashTime = 50;
    m_speed += 31 + CAIGame::_current_level / 3;
    // A top or bottom pair of side bits picks animation 16, and a left or right pair picks 15. The
    // top/bottom test comes first, so all four bits give 16. A single corner changes neither the
    // heat look nor the animation.
    if (IsHotBall()) {
        m_heat += 5;
        if (m_anim) {
            if ((sideBits & 0xC) == 0xC || (sideBits & 0x3) == 0x3)
                m_anim->SetAnimIfDiferent(16);
            else if ((sideBits & 0xA) == 0xA || (sideBits & 0x5) == 0x5)
                m_anim->SetAnimIfDiferent(15);
        }
    }
    // A diagonal brick whose face is met mirrors the velocity about its normal and returns early,
    // skipping the side-bit table.
    if (brick >= 0) {
        const int normal = GetTrianglePerpendicular(brick, approach);
        if (normal >= 0) {
            ReflectAbout(normal, approach);
            computeSpeed(1);
            return;
        }
    }
    // Side bits outside 1..15 flip nothing, but the speed is still recomputed. Example: bits 3
    // (the bottom pair) in quadrant 1 give entry 2, so only dy flips. InvertDx or InvertDy on a
    // zero component sets it to 2560.
    if (sideBits > 0 && sideBits <= 15) {
        const int flips = kBounce[sideBits][quadrantIndex(q)];
        if (flips & kDxFlip)
            InvertDx();
        if (flips & kDyFlip)
            InvertDy();
    }
    computeSpeed(1);
}

// Each diagonal property has one normal. It is returned only when the approach angle lies in the
// range facing that slanted side; otherwise -1 sends the caller to the side bits. Property 24
// always answers 1706. Example: property 6 with approach 1000 gives 682, but with approach 2000 it
// gives -1.
int CAIBall::TrianglePerpendicular(int property, int a)
{
    switch (property) {
    case 6: return a < 1707 || a > 3753 ? 682 : -1;
    case 7: return a >= 341 && a <= 2389 ? 1365 : -1;
    case 8: return a >= 1706 && a <= 3754 ? 2730 : -1;
    case 9: return a < 342 || a > 2388 ? 3413 : -1;
    case 23: return a < 1366 || a > 3412 ? 341 : -1;
    case 24: return 1706;
    case 25: return a >= 1365 && a <= 3413 ? 2389 : -1;
    case 26: return a < 683 || a > 2729 ? 3754 : -1;
    default: return -1;
    }
}

int CAIBall::GetTrianglePerpendicular(int brick, int approach) const
{
    return TrianglePerpendicular(brickProperty(brick), approach);
}

// Mirrors the approach about the normal: normal 1024 with approach 800 gives out 1248. The speed
// length is kept, and the cosine table is scaled by 4096, hence the shift by 12. dy is negated
// because headings have y up.
void CAIBall::ReflectAbout(int normal, int approach)
{
    const int out = CAIGame::normAngle(normal + CAIGame::normAngle(normal - approach));
    const int64_t length = Length(m_dx, m_dy);
    m_dx = int((length * CAIGame::getCos(out)) >> 12);
    m_dy = -int((length * sine(out)) >> 12);
}

// Returns side bits in the collide encoding: 0xA left wall, 0x5 right wall, 0xC ceiling, 0x3
// floor. A captured ball uses the force field's edges as walls instead, and only while it moves
// towards them.
int CAIBall::checkBorderCollision()
{
    int bits = 0;
    const CAIRacket* field = m_forceFieldCaptured ? racketAt(m_forceFieldRacket) : nullptr;
    if (field) {
        if (GetBallLeft() <= field->m_forceFieldLeftX && m_dx < 0)
            bits = 0xA;
        else if (GetBallRight() >= field->m_forceFieldRightX && m_dx > 0)
            bits = 0x5;
        // Plays level effect 12 at the edge met, but only while m_forceFieldEdge is 0; it then
        // sets that flag.
        if (bits && !m_forceFieldEdge) {
            m_forceFieldEdge = 1;
            PlayLevelEffect(12, bits == 0xA ? field->m_forceFieldLeftX : field->m_forceFieldRightX, m_y);
        }
    } else {
        // The right wall is the level width in 24 px cells (6144 = 24 * 256). If the level is no
        // wider than the visible area, the wall is the visible width instead. Example: 10 cells is
        // 240 px, so with 320 px visible the wall is 81920.
        const int visible = Screen_Width() - 2 * Display_Border_Left();
        const int64_t wall = int64_t(CAIGame::_nLevelWidth) * 24 > visible ? int64_t(CAIGame::_nLevelWidth) * 6144
                                                                           : int64_t(visible) * 256;
        if (GetBallLeft() <= 0)
            bits = 0xA;
        else if (GetBallRight() >= wall)
            bits = 0x5;
    }
    // The ceiling test comes first. Only a puck is stopped by the level's bottom edge.
    const int top = CAIGame::BallCeiling();
    if (top >= GetBallTop())
        bits |= 0xC;
    else if (IsPuck() && GetBallBottom() >= int64_t(CAIGame::_nLevelHeight) * 6144)
        bits |= 0x3;
    return bits;
}

// Sets the sign away from each wall rather than flipping it. A ball still overlapping a wall on
// the next frame therefore keeps moving out instead of turning back in.
void CAIBall::CollideBorder(int bits)
{
    if ((bits & 0xA) == 0xA)
        m_dx = std::abs(m_dx);
    else if ((bits & 0x5) == 0x5)
        m_dx = -std::abs(m_dx);
    if ((bits & 0xC) == 0xC)
        m_dy = std::abs(m_dy);
    else if ((bits & 0x3) == 0x3)
        m_dy = -std::abs(m_dy);
    computeSpeed(1);
}

// ---- Rackets

int CAIBall::collideRacket(CAIRacket* racket)
{
    // Racket types other than 0 and 1 return 0, meaning no bounce was made.
    if (!racket)
        return 0;
    switch (racket->GetRacketType()) {
    case 0: return collideSingleRacket(racket);
    case 1: return collideDoubleRacket(racket);
    default: return 0;
    }
}

namespace {

// The racket's aiming rule: the further from the centre, the wider the angle; 5/4 of the speed
// at either end.
int aim(const CAIBall& b, const CAIRacket& r, int offset)
{
    // The width is at least 1 so the division cannot fail. Example: offset 2560, speed 4096, width
    // 10240 and the wide range (factor 2) give 2048, and 5/4 of that is 2560. The result is
    // clamped to the int range.
    const int64_t width = std::max(1, r.GetRacketWidthSHL());
    int64_t v = int64_t(offset) * b.m_speed * (r.IsNarrowRangeRacket() ? 1 : 2) / width;
    v = v * 5 / 4;
    return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// The powers a survival-mode racket hit picks from. 0x40 and 0x80 are the first two change-box
// powers.
constexpr int kModeFourPowers[7] = {1, 2, 4, 16, 32, 128, 64};

}  // namespace

int CAIBall::collideSingleRacket(CAIRacket* racket)
{
    if (!racket)
        return 0;
    // Only racket type 1 counts as not single. collideDoubleRacket uses this same path, with
    // single false.
    const bool single = racket->GetRacketType() != 1;
    // In survival mode, each racket hit first resets the ball to normal and then gives it one
    // random power from kModeFourPowers.
    if (CAIGame::_game_mode == GAME_MODE_SURVIVAL) {
        ResetBallToNormal();
        SetPowerUp(kModeFourPowers[CAIGame::Random(7)]);
    }
    // While the racket's straight timer runs, only the component across the racket is reversed;
    // the aiming rule is skipped.
    const bool straight = racket->m_straightTimer > 0;
    if (racket->IsHorizontal()) {
        m_dy = -m_dy;
        if (!straight)
            m_dx = aim(*this, *racket, m_x - racket->m_x);
    } else {
        m_dx = -m_dx;
        if (!straight)
            m_dy = aim(*this, *racket, m_y - racket->m_y);
    }
    // Only the double-racket path records the racket's slot, as a bit in m_racketSideMask, and
    // only for slots 0 to 30 so the shift stays inside an int.
    if (!single && racket->GetSlotId() >= 0 && racket->GetSlotId() < 31)
        m_racketSideMask |= 1 << racket->GetSlotId();
    // A racket hit clears the brick count, the super-jump power and the speed percentage.
    m_bricksSinceRacket = 0;
    m_powerUp &= ~uint32_t(POWER_SUPER_JUMP);
    m_speedPercent = 0;
    if (racket->GetRacketState() == CAIRacket::STATE_JETPACK_RISING ||
        racket->GetRacketState() == CAIRacket::STATE_JETPACK_FALLING)
        racketJetPackState(racket);
    if (CAIGame::_game_mode == GAME_MODE_SURVIVAL)
        m_speedBonus = CAIGame::Random(3584);
    // A racket hit adds 24 plus a third of the level number to the speed, before computeSpeed(0)
    // applies it.
    m_speed += 24 + CAIGame::_current_level / 3;
    computeSpeed(0);
    ++CAIGame::_nLevelPadHits;
    // When the racket's absorber holds and this ball is engaged, the ball leaves at triple speed.
    // The magnet sound plays only for a single racket.
    if (racket->m_absorberHolding && m_absorberEngaged) {
        ExecuteSuperShot(768);
        if (single)
            CAIGame::SND_PlaySFXSound(SND_MAGNET_SHOOT);
    }
    // A held ball leaving its own racket makes no bounce sound, does not fail the combo and keeps
    // its time alive.
    if (m_state != STATE_RACKET) {
        CAIGame::SND_PlayBallBounceSound(this, racket, nullptr);
        CAIGame::CombSystemEvent_CombFaild();
        m_timeAlive = 0;
    }
    // Every hit that reaches this point returns 1.
    racket->UnsetAutomaticMovement();
    CAIGame::keyReleased(1);
    return 1;
}

int CAIBall::collideDoubleRacket(CAIRacket* racket) { return collideSingleRacket(racket); }

// Sends the ball out on the side of the racket's centre where it is, along the racket's long axis.
// The other component is left as it was.
void CAIBall::collideRacketSide(CAIRacket* racket)
{
    if (!racket)
        return;
    if (racket->IsHorizontal())
        m_dx = m_x < racket->GetRacketCenterX() ? -std::abs(m_dx) : std::abs(m_dx);
    else
        m_dy = m_y < racket->GetRacketCenterY() ? -std::abs(m_dy) : std::abs(m_dy);
}

// Box overlap with edges included, so touching counts as colliding.
bool CAIBall::IsBallCollidingRacket(const CAIRacket* racket) const
{
    return racket && GetBallLeft() <= racket->GetRacketRight() && GetBallRight() >= racket->GetRacketLeft() &&
           GetBallTop() <= racket->GetRacketBottom() && GetBallBottom() >= racket->GetRacketTop();
}

// The code holds a facing bit (8 bottom, 16 top, 2 right, 4 left) ORed with the racket index
// shifted left by 5. Example: racket 3 at the bottom with dy > 0 gives 8 | 96 = 104. The result is
// 0 with no shield, no overlap, or the ball moving away.
int CAIBall::checkShieldCollision(int n) const
{
    const CAIRacket* r = racketAt(n);
    if (!r || r->m_shieldStrength <= 0)
        return 0;
    if (GetBallLeft() > r->m_shieldRight || GetBallRight() < r->m_shieldLeft || GetBallTop() > r->m_shieldBottom ||
        GetBallBottom() < r->m_shieldTop)
        return 0;
    int code = 0;
    switch (r->GetRacketOrientation()) {
    case CAIRacket::ORIENTATION_BOTTOM: code = m_dy > 0 ? 8 : 0; break;
    case CAIRacket::ORIENTATION_TOP: code = m_dy < 0 ? 16 : 0; break;
    case CAIRacket::ORIENTATION_RIGHT: code = m_dx > 0 ? 2 : 0; break;
    default: code = m_dx < 0 ? 4 : 0; break;
    }
    return code ? code | n << 5 : 0;
}

// Bits 2 and 4 flip dx, bits 8 and 16 flip dy. With apply false, only the velocity changes; with
// apply true, each flipped axis also costs the shield one strength and plays a bounce sound.
void CAIBall::CollideShield(int code, bool apply)
{
    CAIRacket* r = apply ? racketAt(code >> 5) : nullptr;
    for (const int axis : {6, 0x18}) {
        if (!(code & axis))
            continue;
        (axis == 6 ? m_dx : m_dy) *= -1;
        if (!apply)
            continue;
        if (r)
            --r->m_shieldStrength;
        CAIGame::SND_PlayBallBounceSound(this, nullptr, nullptr);
    }
}

// Capture needs the ball between the field's edges and above the racket by less than 184320 (720
// px).
void CAIBall::UpdateBallWhenForceFieldActive(int n)
{
    const CAIRacket* r = racketAt(n);
    if (!r)
        return;
    if (!m_forceFieldCaptured && GetBallLeft() > r->m_forceFieldLeftX && GetBallRight() < r->m_forceFieldRightX &&
        m_y < r->m_y && int64_t(r->m_y) - m_y < 184320) {
        m_forceFieldCaptured = 1;
        m_forceFieldRacket = n;
    }
    // Any state other than free ends the capture.
    if (m_state != STATE_FREE) {
        ResetForceFieldData();
        return;
    }
    if (!m_forceFieldCaptured || m_forceFieldRacket != n)
        return;
    // The ball is pushed back only across the edge the racket moves away from: a racket moving
    // left holds it at the right edge.
    const bool outRight = r->GetRacketSpeedX() < 0 && GetBallRight() > r->m_forceFieldRightX;
    const bool outLeft = r->GetRacketSpeedX() > 0 && GetBallLeft() < r->m_forceFieldLeftX;
    if (!outRight && !outLeft)
        return;
    // After hitting anything other than a racket or border, the ball is released from the field
    // instead of being held.
    if (m_lastCollision != -1 && m_lastCollision != COLLISION_RACKET && m_lastCollision != COLLISION_BORDER) {
        ResetForceFieldData();
        return;
    }
    if (outRight) {
        m_x = r->m_forceFieldRightX - m_radius;
        m_dx = -std::abs(m_dx);
    } else {
        m_x = r->m_forceFieldLeftX + m_radius;
        m_dx = std::abs(m_dx);
    }
}

// ---- Moving circles and pucks

void CAIBall::collideWithMovingCircle(int cx, int cy, int cdx, int cdy, int* out)
{
    // Builds a unit normal from the ball towards the circle and its perpendicular tangent, in
    // 8-bit fixed point. The two centres at one spot leave everything unchanged.
    const int64_t nx = int64_t(cx) - m_x, ny = int64_t(cy) - m_y;
    const int64_t length = Root(nx * nx + ny * ny);
    if (length == 0)
        return;
    const int64_t ux = nx * 256 / length, uy = ny * 256 / length;
    const int64_t px = -uy, py = ux;
    const int64_t vx = CAIGame::FrameScale(m_dx), vy = CAIGame::FrameScale(m_dy);
    const int64_t wx = CAIGame::FrameScale(cdx), wy = CAIGame::FrameScale(cdy);
    const int64_t vn = (vx * ux + vy * uy) >> 8, vt = (vx * px + vy * py) >> 8;
    const int64_t wn = (wx * ux + wy * uy) >> 8, wt = (wx * px + wy * py) >> 8;
    // The ball's normal part is reversed and its tangential part kept.
    m_dx = int((-vn * ux + vt * px) >> 8);
    m_dy = int((-vn * uy + vt * py) >> 8);
    if (out) {
        // The circle's normal part is reversed if it has one; a circle at rest along the normal
        // instead takes the ball's normal part.
        const int64_t n = wn != 0 ? -wn : vn;
        out[0] = int((n * ux + wt * px) >> 8);
        out[1] = int((n * uy + wt * py) >> 8);
    }
    computeSpeed(0);
}

bool CAIBall::collidePuck(CAIBall* puck, bool apply)
{
    // A null or self target changes nothing.
    if (!puck || puck == this)
        return IsPuck();
    int out[2] = {0, 0};
    collideWithMovingCircle(puck->m_x, puck->m_y, puck->m_dx, puck->m_dy, out);
    // With apply false, the other circle's velocity is only computed, not stored. When this ball
    // is a puck, both speeds become 3072.
    if (apply) {
        puck->m_dx = out[0];
        puck->m_dy = out[1];
        puck->m_speed = m_speed;
    }
    if (IsPuck()) {
        m_speed = 3072;
        if (apply)
            puck->m_speed = 3072;
    }
    return IsPuck();
}

void CAIBall::updatePuck()
{
    // Friction per frame, whatever the frame's length.
    m_speed = m_speed * 10 / 11;
    // Friction of 10/11 per call, so 3072 becomes 2792. At 256 or less the puck stops fully, and
    // its dx and dy are zeroed too.
    if (m_speed <= 256) {
        m_speed = 0;
        m_dx = m_dy = 0;
    } else {
        computeSpeed(0);
    }
    m_x += CAIGame::FrameScale(m_dx);
    m_y += CAIGame::FrameScale(m_dy);
}

void CAIBall::collideWithBullet(int bx, int by, int strength)
{
    // Pushes the velocity away from the bullet by strength along the unit direction, in 8-bit
    // fixed point. The length is at least 1 so the division cannot fail. The speed is then
    // recomputed from the new velocity.
    const int64_t dx = int64_t(m_x) - bx, dy = int64_t(m_y) - by;
    const int64_t length = std::max(1, Root(dx * dx + dy * dy));
    m_dx = int(m_dx + ((strength * (dx * 256 / length)) >> 8));
    m_dy = int(m_dy + ((strength * (dy * 256 / length)) >> 8));
    m_speed = Length(m_dx, m_dy);
}

// ---- Dead-locks

void CAIBall::ResetDeadLockSystem()
{
    // INT32_MIN in both slots marks an empty entry, which the loop check skips.
    m_deadLockLoops = m_deadLockTimer = 0;
    for (int32_t& v : m_deadLockHistory)
        v = INT32_MIN;
}

void CAIBall::CopyDeadLockPredictionData(const CAIBall* source)
{
    if (!source)
        return;
    m_deadLockLoops = source->m_deadLockLoops;
    m_deadLockTimer = source->m_deadLockTimer;
    m_deadLockIndex = source->m_deadLockIndex;
    std::copy(std::begin(source->m_deadLockHistory), std::end(source->m_deadLockHistory), m_deadLockHistory);
}

void CAIBall::UpdateDeadLockDetection()
{
    // A racket or puck hit, or being in a vortex cannon, clears the history. A negative
    // m_lastCollision leaves it untouched.
    m_deadLockTimer += CAIGame::_timeElapsed;
    if (m_lastCollision == COLLISION_RACKET || m_lastCollision == COLLISION_PUCK || m_inVortexCanon) {
        ResetDeadLockSystem();
        return;
    }
    if (m_lastCollision < 0)
        return;
    bool seen = false;
    for (int i = 0; i < kDeadLockHistory && !seen; ++i) {
        const int64_t hx = m_deadLockHistory[2 * i], hy = m_deadLockHistory[2 * i + 1];
        if (hx == INT32_MIN && hy == INT32_MIN)
            continue;
        // A repeat means the ball is within 2560 (10 px) on both axes of any stored point.
        seen = hx - 2560 < m_x && m_x < hx + 2560 && hy - 2560 < m_y && m_y < hy + 2560;
    }
    // The loop count grows only over consecutive repeats; a new place resets it to 0.
    m_deadLockLoops = seen ? m_deadLockLoops + 1 : 0;
    // The index is clamped in case it is out of range; the history then works as a ring of 8
    // points.
    const int i = std::clamp(m_deadLockIndex, 0, kDeadLockHistory - 1);
    m_deadLockHistory[2 * i] = m_x;
    m_deadLockHistory[2 * i + 1] = m_y;
    m_deadLockIndex = (i + 1) % kDeadLockHistory;
}

int CAIBall::GetDeadlockRotationDir() const
{
    // The sign of the cross product of the starting and current velocities picks the turning
    // direction.
    return int64_t(m_startDx) * m_dy - int64_t(m_startDy) * m_dx < 0 ? 1 : -1;
}

// The turn grows with the loop count: 3 loops turn by 33 units. The count is capped at 4096, and
// the timer restarts.
void CAIBall::CheckDeadlockByLoop()
{
    if (m_deadLockLoops <= 0)
        return;
    RotateBallDirection(GetDeadlockRotationDir() * std::min(m_deadLockLoops, 4096) * 11);
    m_deadLockTimer = 0;
}

void CAIBall::CheckDeadlockByTimer()
{
    // After more than 15000 ms with a recorded hit, the ball is nudged by 11 units.
    if (m_deadLockTimer > 15000 && m_lastCollision >= 0) {
        RotateBallDirection(GetDeadlockRotationDir() * 11);
        m_deadLockTimer = 0;
    }
}

void CAIBall::AvoidDeadlocks()
{
    // An orientation is used only when m_racketsPrevSensor is 0. The forced orientation wins over
    // the current camera limit's entry, which is bounds-checked.
    int orientation = -1;
    if (CAIGame::m_racketsPrevSensor == 0) {
        if (s_forceDeadLockOrientation != -1)
            orientation = s_forceDeadLockOrientation;
        else if (CAIGame::s_currentCameraLimitId >= 0 && CAIGame::s_cameraLimitOrientation &&
                 CAIGame::s_currentCameraLimitId < CAIGame::s_cameraLimitCount)
            orientation = CAIGame::s_cameraLimitOrientation[CAIGame::s_currentCameraLimitId];
    }
    if (orientation >= CAIRacket::ORIENTATION_BOTTOM && orientation <= CAIRacket::ORIENTATION_LEFT) {
        // Along the main axis the ball may not fly steeper than s_angleReflect / 256 to one.
        int& along = CAIRacket::IsHorizontal(orientation) ? m_dy : m_dx;
        int& across = CAIRacket::IsHorizontal(orientation) ? m_dx : m_dy;
        // A zero main-axis component becomes 1 so the ratio can be divided.
        if (along == 0)
            along = 1;
        // A ball too steep is replaced by 512 along the main axis and 512 * s_angleReflect / 256
        // across it, with the signs kept. For example, s_angleReflect 512 gives 1024 across.
        if (std::abs(int64_t(across) * 256 / along) > s_angleReflect) {
            along = sign(along) * 512;
            across = sign(across) * int(int64_t(512) * s_angleReflect / 256);
        }
    }
    CheckDeadlockByLoop();
    CheckDeadlockByTimer();
}

// ---- Following and turning

int CAIBall::GetPointsToPosInLine(int speed)
{
    // d maps speeds from 2560 to 9472 onto 0..256. The result goes from 10 trail points at the
    // slowest speed to 3 at the fastest.
    const int d = int(int64_t(speed - 2560) * 256 / 6912);
    return (7 * (256 - d) + 768) >> 8;
}

int CAIBall::GetSpeedLimitForDistance(int dist, int speed, int limit)
{
    // Goes from min(limit, speed) at distance 0 up to limit at 122880 (480 px) or more. Example:
    // distance 61440, speed 2000 and limit 6000 give 4000.
    const int m = std::min(limit, speed);
    const int64_t f = int64_t(std::clamp(dist, 0, 122880)) * 256 / 122880;
    return int(m + ((int64_t(limit - m) * f) >> 8));
}

int CAIBall::UpdateFollowingProtagonist()
{
    // Returns 0, without moving, when there is no protagonist or this ball is it.
    const CAIBall* p = CAIGame::s_protagonistBall;
    if (!p || p == this)
        return 0;
    int limit = CAIGame::s_ballFollowingMaxSpeed;
    const int s = Length(p->m_dx, p->m_dy);
    int tx = p->m_x, ty = p->m_y;
    if (p->m_state != STATE_RACKET && p->m_state != STATE_COLLECTED) {
        // Targets a point further back along the protagonist's trail for each follower already
        // placed, capped at point 99. A held or collected protagonist is followed directly, with
        // the limit set to 3072.
        const int back = std::min(GetPointsToPosInLine(s) * CAIGame::s_ballLineSize, kTrailInts / 2 - 1);
        tx = p->GetTrailPointPosX(back);
        ty = p->GetTrailPointPosY(back);
    } else {
        limit = 3072;
    }
    const int ex = tx - m_x, ey = ty - m_y;
    if (ex != 0 || ey != 0) {
        const int h = GetSpeedLimitForDistance(Length(ex, ey), s, limit);
        // Steers by adding the offset to the velocity, then scales the velocity down to the speed
        // limit for this distance.
        m_dx += ex;
        m_dy += ey;
        const int length = Length(m_dx, m_dy);
        if (length > h) {
            m_dx = int(double(m_dx) * h / length);
            m_dy = int(double(m_dy) * h / length);
        }
        m_x += CAIGame::FrameScale(m_dx);
        m_y += CAIGame::FrameScale(m_dy);
    }
    m_speed = p->m_speed;
    // Each follower raises s_ballLineSize, so the next one targets a point further back.
    ++CAIGame::s_ballLineSize;
    UpdateTurbo();
    UpdateChangeBallArea();
    return 1;
}

void CAIBall::RotateBallDirToPoint(int px, int py, int degreesPerSecond)
{
    // Degrees per second become 4096ths of a turn for this frame, with integer steps: 90 degrees
    // per second over 33 ms gives 2, then 22.
    const int d = int(int64_t(degreesPerSecond) * CAIGame::_timeElapsed / 1000 * 4096 / 360);
    // Uses atan2 without heading's y flip, then turns by at most d towards the point. An exact
    // half turn turns negative.
    const int D = CAIGame::normAngle(CAIGame::atan2(px - m_x, py - m_y) - CAIGame::atan2(m_dx, m_dy));
    int turn = std::min(d, std::abs(D));
    if (D < 0 || std::abs(D) == 2048)
        turn = -turn;
    // Screen angles turn the other way from headings.
    RotateBallDirection(-turn);
}

void CAIBall::crazyBallChangeDirection()
{
    // The timer is reset to 0, not refilled, after a turn. The next call therefore only subtracts,
    // and the one after that turns again.
    if (m_crazyTimer >= 0) {
        m_crazyTimer -= CAIGame::_timeElapsed;
        return;
    }
    m_crazyTimer = 0;
    // The heading is jittered randomly by up to 56 units either way.
    const int h = CAIGame::normAngle(heading(m_dx, m_dy) + CAIGame::Random(112) - 56);
    // Rebuilds the length from squares shifted down by 8, then scales it back up by 16. If the
    // result is 512 or less, m_speed is used instead.
    int m = Root((int64_t(m_dx) * m_dx >> 8) + (int64_t(m_dy) * m_dy >> 8)) << 4;
    if (m <= 512)
        m = m_speed;
    m_dx = int((int64_t(m) * CAIGame::getCos(h)) >> 12);
    m_dy = -int((int64_t(m) * sine(h)) >> 12);
}

void CAIBall::ApplySpeedLimitedToPoint(int x, int y)
{
    // Moves one frame step, but stops at x or y on each axis where the step would pass it.
    const int sx = CAIGame::FrameScale(m_dx), sy = CAIGame::FrameScale(m_dy);
    m_x = (sx > 0 && m_x + sx > x) || (sx < 0 && m_x + sx < x) ? x : m_x + sx;
    m_y = (sy > 0 && m_y + sy > y) || (sy < 0 && m_y + sy < y) ? y : m_y + sy;
}

// ---- Probes

void CAIBall::TryToChangeToNormal()
{
    // The previous position is set to the current one so the pass tests only this spot. The ball
    // becomes free when nothing, a racket or a border is met. Position, velocity and speed are
    // then restored.
    const int x = m_x, y = m_y, px = m_prevX, py = m_prevY, dx = m_dx, dy = m_dy, speed = m_speed;
    m_prevX = m_x;
    m_prevY = m_y;
    const int code = CAIGame::computeCollisions(this, 0);
    if (code == -1 || code == COLLISION_RACKET || code == COLLISION_BORDER)
        m_state = STATE_FREE;
    m_x = x, m_y = y, m_prevX = px, m_prevY = py, m_dx = dx, m_dy = dy, m_speed = speed;
}

int CAIBall::CollideAndDoNotRebound()
{
    // The pass runs with flag 1 and its result is returned. Position, velocity and speed are put
    // back, but the previous position is not.
    const int x = m_x, y = m_y, dx = m_dx, dy = m_dy, speed = m_speed;
    const int code = CAIGame::computeCollisions(this, 1);
    m_x = x, m_y = y, m_dx = dx, m_dy = dy, m_speed = speed;
    return code;
}
