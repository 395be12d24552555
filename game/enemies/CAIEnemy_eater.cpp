// The Eater (kind 2): swallows a ball that hits it from below, holds it in its mouth and spits
// it back as a fire ball; hit from the side, or by a bullet or an explosion while its mouth is
// empty, it takes damage (and a held ball drops out slowly).
// Specific data: 0 the spit angle in degrees (-30..30; 10000 at creation), 1 unused.
// States of its own: 21 mouth full, 22 swallowing, 23 spitting.
#include "game/enemies/CAIEnemy.h"

#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIObject.h"

#include <cmath>

namespace {

// Numbered from 21 as the header lists; UpdateStateMachine_Eater and SetDesiredAnimation_Eater
// switch on these values together with the shared states.
enum { STATE_FULL = 21, STATE_SWALLOWING = 22, STATE_SPITTING = 23 };
// Both speeds go through ReleaseBall_Eater: the spit is 9472 (37 × 256) and the drop is 2560 (10 ×
// 256).
constexpr int kSpitSpeed = 9472, kDropSpeed = 2560;
// The line is 720 pixels long, since PaintSpecific_Eater divides every coordinate by 256 to get
// pixels.
constexpr int kAimLength = 720 * 256;

// A missing body or sprite counts as a finished animation. Without this, every state that waits on
// the body's animation would never leave.
bool bodyAnimEnded(const CAIObject* body) { return !body || !body->m_sprite || body->IsAnimEnded(); }

}  // namespace

void CAIEnemy::Init_Eater()
{
    const int p[3] = {0, 0, 0};
    // Slot 0 keeps 10000 until SelectDropDirection_Eater writes a real angle on entering
    // STATE_FULL. Slot 1 is never read in this file.
    m_body = new CAIObject(CAIObject::KIND_ANIM, m_x, m_y, p, 78);
    m_turnRate = 100;
    m_specific = {10000, 0};
}

void CAIEnemy::InitCollision_Eater()
{
    // MoveEnemy_Eater undoes the step on any of these bits. It turns the Eater only on the area
    // and brick bits.
    m_collideMode = COLLIDE_AREA | COLLIDE_STATIC_BRICKS | COLLIDE_MOVING_BRICKS | COLLIDE_BALLS;
    setFrameFromBody(0);
}

bool CAIEnemy::CheckBallCollisionFromBelow_Eater(const CAIBall* ball, int sensorBits) const
{
    // Sensor bits 4 and 8 set together count as a hit from below even when the ball is null.
    if ((sensorBits & 12) == 12)
        return true;
    if (!ball)
        return false;
    const int dir = ball->getDirection();
    // The ball must sit below the body's middle and move in direction 4 or 8. For example, with
    // m_y = 10000 and m_boxH = 4096 the ball's y must exceed 12048.
    return ball->m_y > m_y + m_boxH / 2 && (dir == 4 || dir == 8);
}

void CAIEnemy::HittedByBall_Eater(CAIBall* ball, int sensorBits)
{
    // m_hitInfo packs bit 0 for a ball hit while active, bit 1 for a hit from below, and the
    // damage from bit 8 up. A ball of damage 2 striking from below while active gives 1 + 2 + 512
    // = 515, and 515 & 3 == 3 means swallow. From the side it gives 513, which means 2 damage.
    const int below = CheckBallCollisionFromBelow_Eater(ball, sensorBits) ? 2 : 0;
    const int damage = ball ? ball->GetBallDamage() * 256 : 0;
    if (m_state == STATE_ACTIVE) {
        m_hitBall = ball;
        m_hitInfo = 1 + below + damage;
    } else if (m_state == STATE_FULL) {
        // Bit 0 stays clear here, so only a side hit (bit 1 clear) reaches damage in
        // TreatEatingCollision_Eater. A hit from below while full is ignored.
        m_hitInfo = damage + below;
    }
}

void CAIEnemy::Hit_Eater(int, int, int power, int)
{
    if (m_state == STATE_ACTIVE || m_state == STATE_FULL)
        m_hitInfo = power * 256 + 2;
}

// Returns false for null and for fireballs, so only a ball without fire power counts as
// rebounding.
bool CAIEnemy::IsReboundingBall_Eater(CAIBall* ball) { return ball && !ball->IsFireball(); }

void CAIEnemy::Die_Eater()
{
    CAIGame::AddItem(1, m_x, m_y, CAIGame::s_itemDirection);
    // A held ball is put back to normal and dropped at the slow speed rather than left swallowed.
    if (m_heldBall)
        DropBall_Eater();
}

void CAIEnemy::Update_Eater() { MoveEnemy_Eater(UpdateStateMachine_Eater()); }

int CAIEnemy::UpdateStateMachine_Eater()
{
    switch (m_state) {
    case STATE_APPEARING:
        if (bodyAnimEnded(m_body))
            SetEnemyState(STATE_ACTIVE);
        return 0;
    // TreatIdleCollision_Eater may switch to SWALLOWING or HURT; the Eater moves this frame only
    // if it is still active.
    case STATE_ACTIVE: TreatIdleCollision_Eater(); return m_state == STATE_ACTIVE ? m_movementKind : 0;
    case STATE_HURT:
        if (bodyAnimEnded(m_body)) {
            // Returning to ACTIVE when already dying lets the shared dying logic take over instead
            // of calling Die a second time.
            if (m_life > 0 || IsAlreadyDying())
                SetEnemyState(STATE_ACTIVE);
            else
                Die();
        }
        return 0;
    case STATE_SWALLOWING:
        if (bodyAnimEnded(m_body)) {
            // The spit angle is fixed as soon as the mouth closes; AimLine_Eater reads it from
            // 1500 ms on.
            SelectDropDirection_Eater();
            SetEnemyState(STATE_FULL);
            CAIGame::SND_PlaySFXSound(SND_NPC_LASER);
        }
        return 0;
    case STATE_FULL:
        // Timeline while full: the ball gets fire at 1000 ms, the aim line shows after 1500 ms,
        // and the ball is spat after 2000 ms. SetPowerUp is called again on every frame after 1000
        // ms.
        if (m_stateTime > 1000 && m_heldBall)
            m_heldBall->SetPowerUp(CAIBall::POWER_TEMP_FIRE);
        TreatEatingCollision_Eater();
        // A side hit has sent it to HURT and dropped the ball, so it does not move this frame.
        if (m_state != STATE_FULL)
            return 0;
        if (m_stateTime > 2000) {
            SpitFireball_Eater();
            SetEnemyState(STATE_SPITTING);
            return 0;
        }
        return m_movementKind;
    case STATE_SPITTING:
        if (bodyAnimEnded(m_body))
            SetEnemyState(STATE_RECOVERING);
        return 0;
    case STATE_RECOVERING:
        if (m_stateTime > 600)
            SetEnemyState(STATE_ACTIVE);
        return 0;
    case STATE_DYING:
        if (bodyAnimEnded(m_body))
            SetEnemyState(STATE_INACTIVE);
        return 0;
    default: return 0;
    }
}

void CAIEnemy::TreatIdleCollision_Eater()
{
    if (m_hitInfo == 0)
        return;
    // Swallowing needs both a ball hit while active and a hit from below. ResetBallToNormal strips
    // the ball's power before it is held.
    if ((m_hitInfo & 3) == 3 && m_hitBall) {
        m_heldBall = m_hitBall;
        m_heldBall->SetBallState(CAIBall::STATE_SWALLOWED);
        m_heldBall->ResetBallToNormal();
        SetEnemyState(STATE_SWALLOWING);
        return;
    }
    // Any other hit costs the damage packed above bit 8, for example 513 >> 8 = 2.
    ApplyDamage(m_hitInfo >> 8);
    CAIGame::SND_PlaySFXSound(SND_MONSTER_HIT);
    SetEnemyState(STATE_HURT);
    m_hitBall = nullptr;
}

void CAIEnemy::TreatEatingCollision_Eater()
{
    // Only side ball hits while full get past this test, since they carry no bit 1.
    if (m_hitInfo == 0 || (m_hitInfo & 2))
        return;
    ApplyDamage(m_hitInfo >> 8);
    CAIGame::SND_PlaySFXSound(SND_MONSTER_HIT);
    SetEnemyState(STATE_HURT);
    if (m_heldBall)
        DropBall_Eater();
}

void CAIEnemy::SelectDropDirection_Eater()
{
    // The magnitude is 15, 20, 25 or 30 degrees and the sign comes from side; a = 2 with side 1
    // gives -25. The angle is never 0, so the aim line can show.
    const int a = CAIGame::Random(4);
    const int side = CAIGame::Random(2);
    if (!m_specific.empty())
        m_specific[0] = side == 1 ? -(5 * a + 15) : 5 * a + 15;
}

void CAIEnemy::ReleaseBall_Eater(int speed)
{
    CAIBall* b = m_heldBall;
    if (!b)
        return;
    // The ball is placed centred under the box, its radius below the box's lower half.
    b->SetBallPosition(m_x, m_y + b->m_radius + m_boxH / 2);
    b->SetSpeed(speed);
    // The velocity points straight down before the rotation. The angle goes from degrees to 4096
    // units a turn: 25° gives 25 × 4096 / 360 = 284.
    b->SetVelocity(0, speed);
    b->RotateBallDirection(GetSpecificData(0) * 4096 / 360);
    if (!m_specific.empty())
        m_specific[0] = 0;
    b->SetBallState(CAIBall::STATE_FREE);
    m_heldBall = nullptr;
}

void CAIEnemy::SpitFireball_Eater() { ReleaseBall_Eater(kSpitSpeed); }

void CAIEnemy::DropBall_Eater()
{
    // The reset comes first, so a dropped ball loses the fire it gained while held.
    if (m_heldBall)
        m_heldBall->ResetBallToNormal();
    ReleaseBall_Eater(kDropSpeed);
}

int CAIEnemy::CheckCollisionSpaceInBottom_Eater()
{
    // Room below to spit: 28 px under the body's middle.
    const int x = m_x + m_boxX, y = m_y + m_boxY + m_boxH / 2;
    // Only straight movement calls this. A hit marks m_collided, so MoveEnemy_Eater undoes the
    // step and picks a new direction.
    if ((m_collideMode & COLLIDE_STATIC_BRICKS) && AreStaticBricksInRectForEnemy(x, y, m_boxW, 7168))
        m_collided |= COLLIDE_STATIC_BRICKS;
    if ((m_collideMode & COLLIDE_MOVING_BRICKS) && CAIGame::AreMovingBricksInRect(x, y, m_boxW, 7168))
        m_collided |= COLLIDE_MOVING_BRICKS;
    return m_collided;
}

void CAIEnemy::PositionBallInMarker()
{
    if (!m_heldBall)
        return;
    int marker[2] = {0, 0};
    // With no sprite or no marker the ball sits at the Eater's own origin.
    if (!m_body || !m_body->m_sprite || m_body->GetMarkersPos(marker, 2) < 1)
        marker[0] = marker[1] = 0;
    // Marker values are pixels and are scaled by 256; a marker at (3, -10) gives m_x + 768 and m_y
    // - 2560.
    m_heldBall->SetBallPosition(m_x + marker[0] * 256, m_y + marker[1] * 256);
}

void CAIEnemy::MoveEnemy_Eater(int movement)
{
    // Cleared each frame so last frame's bits cannot trigger a restore.
    m_collided = 0;
    if (movement == 1) {
        Move();
        CheckCollisionSpaceInBottom_Eater();
    } else if (movement == 2) {
        FollowPath();
    }
    if (m_collided) {
        // A ball collision alone undoes the step without a turn.
        const bool turn = (m_collided & (COLLIDE_AREA | COLLIDE_STATIC_BRICKS | COLLIDE_MOVING_BRICKS)) != 0;
        RestorePositions();
        if (turn)
            SetRandomDirection();
    }
    // The held ball follows the mouth marker every frame, even when the Eater stands still.
    if (m_state == STATE_FULL || m_state == STATE_SWALLOWING)
        PositionBallInMarker();
}

void CAIEnemy::SetDesiredAnimation_Eater()
{
    if (!m_body)
        return;
    switch (m_state) {
    // The one-shot animations belong to the states that wait on bodyAnimEnded; only ACTIVE and
    // FULL loop.
    case STATE_APPEARING: m_body->SetAnimIfDiferent(0); break;
    case STATE_ACTIVE: m_body->SetRepetitiveAnimIfDiferent(1); break;
    case STATE_HURT: m_body->SetAnimIfDiferent(3); break;
    case STATE_DYING: m_body->SetAnimIfDiferent(5); break;
    case STATE_FULL: m_body->SetRepetitiveAnimIfDiferent(7); break;
    case STATE_SWALLOWING: m_body->SetAnimIfDiferent(6); break;
    case STATE_SPITTING: m_body->SetAnimIfDiferent(2); break;
    default: break;
    }
}

bool CAIEnemy::AimLine_Eater(int& x0, int& y0, int& x1, int& y1) const
{
    const int angle = GetSpecificData(0);
    if (m_state != STATE_FULL || !m_heldBall || angle == 0 || m_stateTime <= 1500)
        return false;
    x0 = m_heldBall->m_x;
    y0 = m_heldBall->m_y;
    // Angle 0 aims straight down and positive angles lean right; 30 gives a = 60°, dx = 0.5 and dy
    // ≈ 0.866.
    const double a = (90 - angle) * M_PI / 180.0;  // 0 right, 90 down
    const double dx = std::cos(a), dy = std::sin(a);
    double length = kAimLength;
    // A live dead zone below ends the line at its top edge.
    for (int z = 0; z < CAIGame::s_deadZoneCount; ++z) {
        if (CAIGame::GetDeadZoneState(z) != 1 || CAIGame::DeadZoneField(z, CAIGame::DZ_DIRECTION) != 0)
            continue;
        const double top = CAIGame::DeadZoneField(z, CAIGame::DZ_Y);
        // Only zones whose top edge lies below the start and within the current length are tested.
        // Because the length shrinks as zones are found, the line ends at the nearest crossed zone
        // whatever the loop order. The dy test also keeps t from dividing by zero.
        if (dy <= 0 || top <= y0 || top > y0 + dy * length)
            continue;
        const double t = (top - y0) / dy;
        const double cx = x0 + dx * t;
        const double left = CAIGame::DeadZoneField(z, CAIGame::DZ_X);
        if (cx >= left && cx <= left + CAIGame::DeadZoneField(z, CAIGame::DZ_W))
            length = t;
    }
    x1 = int(x0 + dx * length);
    y1 = int(y0 + dy * length);
    return true;
}

void CAIEnemy::PaintSpecific_Eater()
{
    int x0, y0, x1, y1;
    if (!AimLine_Eater(x0, y0, x1, y1))
        return;
    // The pixel offset turns level units into screen pixels: the border minus the camera position,
    // each divided by 256.
    const int ox = Display_Border_Left() - CAIGame::s_cameraX / 256,
              oy = Display_Border_Top() - CAIGame::s_cameraY / 256;
    ViDuz::DrawLine(x0 / 256 + ox, y0 / 256 + oy, x1 / 256 + ox, y1 / 256 + oy);
}
