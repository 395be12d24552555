/*
 * Moves and shapes one ball or puck. The constructors reset every field, InitBall starts a free
 * ball or copies another one, and the per-frame calls move it, apply area and enemy effects, and
 * record its trail. m_speed is the wanted speed, and computeSpeed rescales (m_dx, m_dy) to it
 * after adding bonus, heat, m_speedPercent and size. While the ball is held on a racket, the
 * velocity component along the racket stores its offset instead; UpdateBallInRacket slides that
 * offset and releaseBall turns it back into motion. Many inputs come from CAIGame's shared
 * statics.
 */
#include "game/level/PlayerLevel.h"
#include "game/play/CAIBall.h"

#include "game/controller/CAIGame.h"
#include "game/controller/CAchievement.h"
#include "game/enemies/CAIEnemy.h"
#include "game/play/LevelSounds.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"

#include <climits>

// These statics are shared by every ball. InitDeadLockSystem restores the first two to these
// values and leaves s_explosiveBallsToPaint untouched.
int32_t CAIBall::s_angleReflect = 2304;
int32_t CAIBall::s_forceDeadLockOrientation = -1;
int32_t CAIBall::s_explosiveBallsToPaint = 0;

namespace {

constexpr int kBallSprite = 18;

// 8-bit fixed-point length of a vector, in 64 bits so that no speed overflows.
int fixedLength(int dx, int dy) { return CAIBall::Length(dx, dy); }

}  // namespace

int CAIBall::Root(int64_t sq)
{
    // Computes an integer square root digit by digit, keeping the remainder in n. Example for sq =
    // 10: bit starts at 4, so n becomes 6 and r becomes 4; then bit 1 fits (6 >= 5), so n becomes
    // 1 and r becomes 3. The result, 3, is the floor of the root. Input of 0 or below gives 0, and
    // results over INT_MAX are clamped.
    if (sq <= 0)
        return 0;
    int64_t r = 0;
    int64_t n = sq;
    // The highest power of four not above n.
    int64_t bit = int64_t(1) << ((63 - __builtin_clzll(uint64_t(n))) & ~1);
    while (bit != 0) {
        if (n >= r + bit) {
            n -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return r > INT_MAX ? INT_MAX : int(r);
}

namespace {

int powerTimerForLevel(int level, bool& known)
{
    // Levels 0 to 3 are known and give 15000, 20000, 25000 or 30000 ms. Any other level leaves the
    // caller's timer alone.
    known = level >= 0 && level <= 3;
    return 15000 + 5000 * level;
}

}  // namespace

void CAIBall::InitDeadLockSystem()
{
    s_angleReflect = 2304;
    s_forceDeadLockOrientation = -1;
}

// ---- Construction

CAIBall::CAIBall() { InitializeVariable(); }

CAIBall::CAIBall(int x, int y, int dx, int dy, unsigned char kind)
{
    InitializeVariable();
    InitBall(x, y, dx, dy, kind);
}

CAIBall::CAIBall(CAIBall* source)
{
    InitializeVariable();
    InitBall(source);
}

CAIBall::~CAIBall()
{
    // Each trail effect is hidden before it is deleted. m_trailEffect is only cleared here, never
    // deleted on its own.
    delete m_anim;
    m_anim = nullptr;
    for (EffectImpl*& effect : m_trailEffects) {
        if (effect)
            effect->SetVisible(false);
        delete effect;
        effect = nullptr;
    }
    m_trailEffect = nullptr;
}

void CAIBall::InitializeVariable()
{
    delete m_anim;
    m_anim = nullptr;
    m_forceFieldEdge = 0;
    ResetDeadLock();
    m_state = STATE_RACKET;
    m_x = m_y = m_prevX = m_prevY = 0;
    m_dx = m_dy = m_startDx = m_startDy = 0;
    m_size = m_radius = 0;
    m_speed = 0;
    m_lastBrick = m_lastPuckBrick = 0;
    m_anim = new CAIObject(CAIObject::KIND_ANIM);
    m_palette = m_speedBonus = m_racketSideMask = 0;
    m_inTurboArea = m_inVortexCanon = 0;
    m_turboTime = 0;
    m_inChangeBallArea = 0;
    m_changeBallPower = m_changeBallKeepTime = 0;
    m_forceFieldCaptured = 0;
    m_forceFieldRacket = 0;
    m_bounceFlashTime = m_collisionSide = 0;
    m_kind = 0;
    m_powerUp = 0;
    m_slideDirection = 0;
    m_speedPercent = m_superJumpBounces = m_bricksSinceRacket = m_crazyTimer = 0;
    m_trailIndex = 0;
    for (int32_t& v : m_trail)
        v = 0;
    m_heat = 0;
    m_absorberEngaged = m_launched = 0;
    m_absorberDirection = 0;
    m_absorberAimed = 0;
    m_pathIndex = m_pathNode = 0;
    m_ownPath = -1;  // the own path comes with the level's paths
    m_axisProbeBrick = 0;
    m_puckBrick = m_puckIndex = m_puckStruckBy = 0;
    m_racket = nullptr;
    m_lastCollision = 0;
    for (uint8_t& c : m_racketContact)
        c = 0;
    m_gravityX = m_gravityY = 0;
    m_visible = 0;
    m_disappearTime = 0;
    m_updated = 0;
    m_trailEffect = nullptr;
    m_trailKind = -1;
    m_timeAlive = 0;
    // Each call sets this static for all balls, so constructing any ball puts the forced
    // orientation back to the bottom racket.
    s_forceDeadLockOrientation = CAIRacket::ORIENTATION_BOTTOM;
}

void CAIBall::ResetDeadLock()
{
    m_deadLockLoops = m_deadLockTimer = m_deadLockIndex = 0;
    for (int32_t& v : m_deadLockHistory)
        v = INT32_MIN;
}

void CAIBall::InitBall(int x, int y, int dx, int dy, unsigned char kind)
{
    m_state = STATE_FREE;
    m_lastPuckBrick = -1;
    m_speedBonus = m_racketSideMask = 0;
    m_inTurboArea = m_inVortexCanon = 0;
    m_turboTime = 0;
    m_inChangeBallArea = 0;
    m_changeBallPower = m_changeBallKeepTime = 0;
    m_forceFieldCaptured = 0;
    m_bounceFlashTime = m_collisionSide = 0;
    m_forceFieldRacket = -1;
    m_kind = kind;
    m_x = m_prevX = x;
    m_y = m_prevY = y;
    m_speedPercent = m_heat = 0;
    m_absorberEngaged = 0;
    m_lastBrick = kMaxGroups;
    m_bricksSinceRacket = m_crazyTimer = 0;
    m_dx = m_startDx = dx;
    m_dy = m_startDy = dy;
    m_size = kNormalSize;
    m_radius = kNormalSize / 2;
    m_puckIndex = m_puckStruckBy = -1;
    // A puck (kind 1) starts with zero speed and puck size. It gets no animation or palette and is
    // not counted among born balls.
    if (kind == 1) {
        m_puckBrick = -1;
        m_speed = 0;
        m_size = kPuckSize;
        m_radius = kPuckSize / 2;
    } else {
        // A boss level always starts at 3584. Otherwise only the first ball of a non-frenzy level
        // takes the level's starting speed, because firstBall is cleared here; later balls take
        // returnSpeed.
        if (CAIGame::s_isBossLevel) {
            m_speed = 3584;
        } else if (CAIGame::firstBall && CAIGame::_game_mode != GAME_MODE_FRENZY) {
            m_speed = CAIGame::m_levelInitBallSpeed;
            CAIGame::firstBall = false;
        } else {
            m_speed = CAIGame::returnSpeed();
        }
        m_slideDirection = 1;
        if (dx != 0 || dy != 0)
            computeSpeed(1);
        const int animParams[3] = {1, 0, 1};
        m_anim->SetObject(CAIObject::KIND_ANIM, 0, 0, animParams, kBallSprite);
        for (int32_t& v : m_trail)
            v = 0;
        m_trailIndex = 0;
        m_superJumpBounces = 0;
        m_powerUp = 0;
        ++CAIGame::_nLevelBornBalls;
        ChooseBallPalette();
    }
    m_racket = nullptr;
    m_launched = 0;
    m_absorberDirection = 0;
    m_absorberAimed = 0;
    m_pathIndex = m_pathNode = -1;
    m_lastCollision = -1;
    m_axisProbeBrick = -1;
    m_visible = 1;
    m_disappearTime = 0;
    m_gravityX = m_gravityY = 0;
    m_updated = 0;
    ResetDeadLock();
}

void CAIBall::InitBall(CAIBall* source)
{
    if (!source || source == this)
        return;
    m_state = source->m_state;
    m_kind = source->m_kind;
    m_x = m_prevX = source->m_x;
    m_y = m_prevY = source->m_y;
    m_dx = source->m_dx, m_dy = source->m_dy;
    m_startDx = source->m_startDx, m_startDy = source->m_startDy;
    m_speed = source->m_speed;
    m_inTurboArea = source->m_inTurboArea, m_inVortexCanon = source->m_inVortexCanon;
    m_turboTime = source->m_turboTime;
    m_inChangeBallArea = source->m_inChangeBallArea;
    m_changeBallPower = source->m_changeBallPower;
    m_changeBallKeepTime = source->m_changeBallKeepTime;
    m_forceFieldCaptured = source->m_forceFieldCaptured;
    m_forceFieldRacket = source->m_forceFieldRacket;
    m_bounceFlashTime = source->m_bounceFlashTime;
    m_collisionSide = source->m_collisionSide;
    m_size = source->m_size, m_radius = source->m_radius;
    m_pathIndex = source->m_pathIndex, m_pathNode = source->m_pathNode;
    m_racketSideMask = source->m_racketSideMask;
    m_axisProbeBrick = source->m_axisProbeBrick;
    m_visible = source->m_visible;
    m_disappearTime = source->m_disappearTime;
    m_gravityX = source->m_gravityX, m_gravityY = source->m_gravityY;
    m_updated = source->m_updated;
    m_deadLockLoops = source->m_deadLockLoops;
    m_deadLockTimer = source->m_deadLockTimer;
    m_deadLockIndex = source->m_deadLockIndex;
    for (int i = 0; i < kDeadLockHistory * 2; ++i)
        m_deadLockHistory[i] = source->m_deadLockHistory[i];
    // A copy loses its speed bonus in frenzy mode and never inherits the super-jump bit or its
    // bounce count.
    m_speedBonus = CAIGame::_game_mode == GAME_MODE_FRENZY ? 0 : source->m_speedBonus;
    m_powerUp = source->m_powerUp & ~uint32_t(POWER_SUPER_JUMP);
    m_slideDirection = 1;
    m_bricksSinceRacket = m_crazyTimer = m_speedPercent = m_heat = 0;
    m_absorberEngaged = 0;
    m_superJumpBounces = 0;
    m_launched = 0;
    m_absorberDirection = 0;
    m_absorberAimed = 0;
    m_lastBrick = m_lastPuckBrick = -1;
    m_puckIndex = m_puckStruckBy = -1;
    m_racket = nullptr;
    m_lastCollision = -1;
    const int animParams[3] = {0, 0, 1};
    m_anim->SetObject(CAIObject::KIND_ANIM, 0, 0, animParams, kBallSprite);
    // Only a ball (kind 0) is counted in _nLevelBornBalls and gets a palette and an emptied trail.
    if (m_kind == 0) {
        ++CAIGame::_nLevelBornBalls;
        ChooseBallPalette();
        for (int32_t& v : m_trail)
            v = 0;
        m_trailIndex = 0;
    }
}

// ---- Queries

bool CAIBall::IsFreezerBallUnstopable() const { return IsFreezerBall() && CAIGame::_upgrades_bought[9] > 2; }

int CAIBall::GetBallDamagePerSize() const
{
    if (m_size == kBigSize)
        return 20;
    if (m_size == kSmallSize)
        return 10;
    return 15;
}

int CAIBall::GetBallDamage() const
{
    int d = GetBallDamagePerSize();
    // Any listed power, a puck, or an unstoppable freezer replaces the size damage with 1000
    // before the scaling below.
    if ((m_powerUp & (POWER_FIRE | POWER_CANNON | POWER_SUPER_JUMP | POWER_TEMP_FIRE)) || IsPuck() ||
        IsFreezerBallUnstopable())
        d = 1000;
    // m_speedPercent and m_heat each add value / 500 of the current damage. Example: 15 with
    // m_speedPercent 100 becomes 18, and heat 100 then makes it 21.
    d = d + int(int64_t(d) * m_speedPercent / 500);
    d = d + int(int64_t(d) * m_heat / 500);
    return d;
}

int CAIBall::getDirection() const
{
    // Returns one bit per quadrant: 1 for positive dx and dy, 2 for positive dy only, 4 for
    // positive dx only, and 8 otherwise. Zero counts as not positive.
    if (m_dy > 0)
        return m_dx > 0 ? 1 : 2;
    return m_dx > 0 ? 4 : 8;
}

int CAIBall::GetTrailPointPosX(int n) const
{
    // m_trail is a ring of x, y pairs, and m_trailIndex is the next slot to write, so n = 0 is the
    // newest point. With index 4, its x is at slot 2, and its y (in GetTrailPointPosY) is at slot
    // 3.
    int i = m_trailIndex - 2 * (n + 1);
    while (i < 0)
        i += kTrailInts;
    return m_trail[i % kTrailInts];
}

int CAIBall::GetTrailPointPosY(int n) const
{
    int i = m_trailIndex - 2 * n - 1;
    while (i < 0)
        i += kTrailInts;
    return m_trail[i % kTrailInts];
}

void CAIBall::SetBallPosition(int x, int y)
{
    m_x = m_prevX = x;
    m_y = m_prevY = y;
}

// ---- Power-ups

void CAIBall::ResetBallToNormal()
{
    m_size = kNormalSize;
    m_radius = kNormalSize / 2;
    undoPowerUp();
}

void CAIBall::SetFireballSize()
{
    // Only fire upgrade level 3 enlarges the ball, and it enlarges it to puck size.
    if (CAIGame::_upgrades_bought[8] == 3) {
        m_size = kPuckSize;
        m_radius = kPuckSize / 2;
    }
}

void CAIBall::growBall()
{
    // A big ball stays big. Only the step from normal to big starts the 15000 ms timer.
    if (m_size == kSmallSize) {
        m_size = kNormalSize;
    } else if (m_size == kNormalSize) {
        m_size = kBigSize;
        CAIGame::m_ballDifferentThanNormalTimer = 15000;
    }
    m_radius = m_size / 2;
}

void CAIBall::shrinkBall()
{
    // A small ball stays small. Shrinking from normal also starts the timer and undoes the
    // power-up, then returns early because the radius is already set.
    if (m_size == kBigSize) {
        m_size = kNormalSize;
    } else if (m_size == kNormalSize) {
        m_size = kSmallSize;
        m_radius = m_size / 2;
        CAIGame::m_ballDifferentThanNormalTimer = 15000;
        undoPowerUp();
        return;
    }
    m_radius = m_size / 2;
}

void CAIBall::SetPowerUp(int code)
{
    // Every code starts from ResetBallToNormal, so 64 always makes a small ball and 128 a big one.
    // A locked ball keeps only that reset.
    ResetBallToNormal();
    if (m_state == STATE_LOCKED)
        return;
    int level = 0;
    switch (code) {
    case 0: m_powerUp = 0; break;
    case 1:
        SetFireballSize();
        m_powerUp |= POWER_FIRE;
        level = CAIGame::_upgrades_bought[8];
        break;
    case 2:
        m_powerUp |= POWER_CANNON;
        level = CAIGame::_upgrades_bought[10];
        break;
    case 16:
        m_powerUp |= POWER_FREEZER;
        level = CAIGame::_upgrades_bought[9];
        break;
    case 32: m_powerUp |= POWER_HOT; break;
    case 64: shrinkBall(); break;
    case 128: growBall(); break;
    case 1024:
        SetGravity(0, 64);
        m_powerUp |= POWER_GRAVITY;
        break;
    default: m_powerUp |= uint32_t(code); break;
    }
    // level stays 0 for codes without an upgrade, so such a timed power gets 15000 ms.
    if (m_powerUp & POWER_TIMED_MASK) {
        bool known = false;
        const int ms = powerTimerForLevel(level, known);
        if (known)
            CAIGame::m_ballDifferentThanNormalTimer = ms;
    }
}

void CAIBall::racketJetPackState(CAIRacket* racket)
{
    m_powerUp |= POWER_SUPER_JUMP;
    // A percent of 100 doubles the target in computeSpeed. The velocity is left unchanged until
    // computeSpeed next runs.
    m_speedPercent = 100;
    m_superJumpBounces = racket ? racket->GetJetPackDamage() : 0;
    CAIGame::SND_PlaySFXSound(SND_JETPACK_FLY);
}

void CAIBall::ResetJetpackBall()
{
    m_superJumpBounces = 0;
    m_powerUp &= ~uint32_t(POWER_SUPER_JUMP);
    m_speedPercent = 0;
}

// ---- Speed and direction

void CAIBall::computeSpeed(unsigned char avoidDeadlocks)
{
    int target;
    if (m_kind == 0) {
        // The minimum is enforced only for balls and not during the end-level animations. A puck's
        // target is its plain m_speed.
        if (m_speed < kMinSpeed && CAIGame::s_stateCurrent != STATE_END_LEVEL_ANIMATIONS)
            m_speed = kMinSpeed;
        target = IsHotBall() ? m_speed + int(int64_t(m_speed) * m_heat / 100) : m_speed + m_speedBonus;
        // The cap applies before m_speedPercent and the big-ball 512 are added, so the final
        // length can exceed kMaxTargetSpeed.
        if (target > kMaxTargetSpeed)
            target = kMaxTargetSpeed;
        if (avoidDeadlocks)
            AvoidDeadlocks();
    } else {
        target = m_speed;
    }
    const int length = fixedLength(m_dx, m_dy);
    // A zero vector keeps its direction, which also avoids a division by zero.
    if (length == 0)
        return;
    target += int(int64_t(target) * m_speedPercent / 100);
    if (m_size == kBigSize)
        target += 512;
    // Example: if Length gives 1280 for (768, 1024) and the target is 2560, the vector becomes
    // (1536, 2048).
    m_dx = int(int64_t(m_dx) * target / length);
    m_dy = int(int64_t(m_dy) * target / length);
}

void CAIBall::ExecuteSuperShot(int factor)
{
    // factor is 8-bit fixed point: 512 doubles m_speed and 128 halves it. Deadlock avoidance is
    // skipped here.
    m_speed = int((int64_t(factor) * m_speed) >> 8);
    computeSpeed(0);
}

void CAIBall::RotateBallDirection(int delta)
{
    // The new velocity passes through CAIGame's shared temporaries and is scaled by m_speed alone,
    // so bonus, heat and percent are dropped until computeSpeed runs again.
    const int h = CAIGame::normAngle(CAIGame::atan2(m_dx, -m_dy) + delta);
    CAIGame::m_tmp_vectRes_x = CAIGame::getCos(h) >> 4;
    CAIGame::m_tmp_vectRes_y = -(CAIGame::getCos(h - 1024) >> 4);
    m_dx = int((int64_t(CAIGame::m_tmp_vectRes_x) * m_speed) >> 8);
    m_dy = int((int64_t(CAIGame::m_tmp_vectRes_y) * m_speed) >> 8);
}

void CAIBall::SetBallSpeedAngle(int angle)
{
    const int64_t length = fixedLength(m_dx, m_dy);
    // This keeps the current length and changes only the direction, with no sign flip on y, unlike
    // RotateBallDirection.
    m_dx = int((length * CAIGame::getCos(angle)) >> 12);
    m_dy = int((length * CAIGame::getCos(angle - 1024)) >> 12);
}

// ---- Held ball

namespace {

// Places a held ball from its offset along the racket.
void placeOnRacket(CAIBall& b, const CAIRacket& r, int offset)
{
    // The ball sits one radius off the racket's line. On top rackets and on any orientation other
    // than bottom and right, the offset is mirrored.
    switch (r.GetRacketOrientation()) {
    case CAIRacket::ORIENTATION_BOTTOM: b.m_x = r.m_x + offset, b.m_y = r.m_y - b.m_radius; break;
    case CAIRacket::ORIENTATION_TOP: b.m_x = r.m_x - offset, b.m_y = r.m_y + b.m_radius; break;
    case CAIRacket::ORIENTATION_RIGHT: b.m_y = r.m_y + offset, b.m_x = r.m_x - b.m_radius; break;
    default: b.m_y = r.m_y - offset, b.m_x = r.m_x + b.m_radius; break;
    }
}

}  // namespace

void CAIBall::InitRacketBall(CAIRacket* racket)
{
    if (!racket)
        return;
    m_state = STATE_RACKET;
    m_racket = racket;
    const int orientation = racket->GetRacketOrientation();
    const bool alongX = CAIRacket::IsHorizontal(orientation);
    // The velocity set below becomes the offset UpdateBallInRacket slides from, which is r / 3 on
    // every orientation.
    placeOnRacket(*this, *racket, alongX ? m_dx : m_dy);
    const int r = CAIGame::returnSpeed();
    switch (orientation) {
    case CAIRacket::ORIENTATION_BOTTOM: m_dx = r / 3, m_dy = r; break;
    case CAIRacket::ORIENTATION_TOP: m_dx = r / 3, m_dy = -r; break;
    case CAIRacket::ORIENTATION_RIGHT: m_dx = r, m_dy = r / 3; break;
    default: m_dx = -r, m_dy = r / 3; break;
    }
    racket->AddBallInRacket();
    ResetDeadLock();
}

void CAIBall::UpdateBallInRacket()
{
    m_racketSideMask = 0;
    // Time spent held does not count toward the 20000 ms achievement in UpdateBall.
    m_timeAlive = 0;
    if (!m_racket)
        return;
    const int orientation = m_racket->GetRacketOrientation();
    const bool alongX = CAIRacket::IsHorizontal(orientation);
    int offset = alongX ? m_dx : m_dy;
    if (m_racket->GetRacketSize() == 0) {
        offset = 0;
    } else {
        // The offset moves 512 units per 33.33 ms, so 33 ms moves it 506. It bounces between 2816
        // - half and half - 2816, and direction 1 moves toward the negative end.
        const int step = int(float(CAIGame::_timeElapsed * 512) / 33.333332f);
        const int half = m_racket->GetRacketWidth2SHL();
        if (m_slideDirection == 1) {
            offset -= step;
            if (offset <= 2816 - half) {
                offset = 2816 - half;
                m_slideDirection = 0;
            }
        } else {
            offset += step;
            if (offset >= half - 2816) {
                offset = half - 2816;
                m_slideDirection = 1;
            }
        }
    }
    if (alongX)
        m_dx = offset;
    else
        m_dy = offset;
    placeOnRacket(*this, *m_racket, offset);
}

void CAIBall::releaseBall()
{
    CAIRacket* racket = m_racket;
    if (racket && racket->HasMagnet()) {
        if (CAIObject* magnet = racket->m_anims[CAIRacket::ANIM_MAGNET])
            magnet->SetAnim(racket->GetRacketSize());
        CAIGame::SND_PlaySFXSound(SND_MAGNET_SHOOT);
    }
    if (racket) {
        // The component across the racket gets a signed m_speed, and the one along it keeps the
        // held offset when collideRacket runs.
        switch (racket->GetRacketOrientation()) {
        case CAIRacket::ORIENTATION_BOTTOM: m_dy = m_speed; break;
        case CAIRacket::ORIENTATION_TOP: m_dy = -m_speed; break;
        case CAIRacket::ORIENTATION_RIGHT: m_dx = m_speed; break;
        default: m_dx = -m_speed; break;
        }
        collideRacket(racket);
    }
    m_prevX = m_x;
    m_prevY = m_y;
    m_state = STATE_FREE;
    m_slideDirection = 1;
    if (racket)
        racket->BallReleased();
    m_racket = nullptr;
    m_launched = 1;
}

// ---- Per frame

void CAIBall::UpdateBall()
{
    m_forceFieldEdge = 0;
    if (m_state == STATE_FIREBALL_SWALLOWED || m_state == STATE_COLLECTED || m_state == STATE_LOCKED ||
        m_state == STATE_SWALLOWED || m_state == STATE_DISAPPEARING)
        return;
    // m_speed is clamped every frame, but the velocity is only rescaled when computeSpeed runs.
    if (m_speed > CAIGame::m_maximumBallSpeed)
        m_speed = CAIGame::m_maximumBallSpeed;
    if (IsGravityBall()) {
        m_dx += CAIGame::FrameScale(m_gravityX);
        m_dy += CAIGame::FrameScale(m_gravityY);
    }
    int location = 0, level = 0;
    CAIGame::GetCurLevel(location, level);
    if (location == 0 && level >= 0 && level <= 2) {
        // The first levels run the ball slower.
        m_x = int(m_x + CAIGame::FrameScale(m_dx) * 0.8);
        m_y = int(m_y + CAIGame::FrameScale(m_dy) * 0.8);
    } else {
        m_x += CAIGame::FrameScale(m_dx);
        m_y += CAIGame::FrameScale(m_dy);
    }
    UpdateTurbo();
    UpdateChangeBallArea();
    UpdateInsideEnemy();
    m_timeAlive += CAIGame::_timeElapsed;
    // Player's levels never grant this achievement, and only story and instant-play modes test for
    // it.
    if ((CAIGame::_game_mode == GAME_MODE_STORY || CAIGame::_game_mode == GAME_MODE_INSTANT_PLAY) &&
        m_timeAlive > 20000 && !playerlevel::Active()) {
        if (CAchievement* a = CAchievement::GetAchievement())
            a->TestAndMakeAchievement(GAME_ACHIEVEMENT(18));
    }
}

void CAIBall::UpdateTurbo()
{
    const int dt = CAIGame::_timeElapsed;
    if (!m_inTurboArea && !m_inVortexCanon) {
        m_turboTime -= dt;
        if (m_turboTime < 0)
            m_turboTime = 0;
        return;
    }
    m_turboTime += dt;
    // After 700 ms inside, fire is applied with a 2000 ms keep time. Because the time is held at
    // 700, every later frame inside applies it again.
    if (m_turboTime > 700) {
        m_turboTime = 700;
        SetPowerUp(1);
        m_changeBallKeepTime = 2000;
    }
    if (m_inTurboArea && !LevelSoundPlaying(SND_HIGH_SPEED))
        CAIGame::SND_PlaySFXSound(SND_HIGH_SPEED);
}

void CAIBall::UpdateChangeBallArea()
{
    // Inside the area the power is re-applied every frame. After leaving, the keep time counts
    // down and then resets the ball, which ends turbo's fire 2 s after leaving.
    if (m_inChangeBallArea) {
        SetPowerUp(m_changeBallPower);
        return;
    }
    if (m_changeBallKeepTime > 0) {
        m_changeBallKeepTime -= CAIGame::_timeElapsed;
        if (m_changeBallKeepTime <= 0) {
            m_changeBallKeepTime = 0;
            ResetBallToNormal();
        }
    }
}

void CAIBall::UpdateInsideEnemy()
{
    if (m_state != STATE_FREE)
        return;
    // Only the Gel, always the first enemy of its level, holds balls: inside it a ball keeps 30 %
    // of its speed.
    CAIEnemy* gel = CAIGame::GetEnemy(0);
    if (!gel || gel->m_kind != CAIEnemy::KIND_GEL)
        return;
    // This rescales the velocity every frame while a Gel exists, even when the ball is outside it.
    m_speedPercent = gel->IsBallInside(this) ? -70 : 0;
    computeSpeed(false);
}

void CAIBall::SetDisappearing()
{
    m_disappearTime = 2000;
    m_state = STATE_DISAPPEARING;
}

void CAIBall::UpdateDisappearing()
{
    m_visible = 0;
    // Once the timer reaches 0, the next call frees the ball and leaves it hidden for that frame.
    if (m_disappearTime == 0) {
        m_state = STATE_FREE;
        return;
    }
    const int t = CAIGame::s_game_totalExecutionTime;
    // Above 1000 ms, any of three time bits shows the ball; from 500 to 1000 ms, two bits do; from
    // 250 to 500 ms, only 0x40 does. In the last 250 ms the ball stays hidden.
    if ((m_disappearTime > 250 && (t & 0x40)) || (m_disappearTime > 500 && (t & 0x100)) ||
        (m_disappearTime > 1000 && (t & 0x200)))
        m_visible = 1;
    m_disappearTime -= CAIGame::_timeElapsed;
    if (m_disappearTime < 0)
        m_disappearTime = 0;
}

void CAIBall::UpdateBallTrailInfo()
{
    if (m_trailIndex < 0 || m_trailIndex > kTrailInts - 2)
        m_trailIndex = 0;
    m_trail[m_trailIndex] = m_x;
    m_trail[m_trailIndex + 1] = m_y;
    m_trailIndex = (m_trailIndex + 2) % kTrailInts;
}

void CAIBall::SetCollected()
{
    m_state = STATE_COLLECTED;
    ResetTrail();
}
