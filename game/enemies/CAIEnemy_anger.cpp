// The Anger (kind 0): wanders until hit, then rages after the racket, undamaged, until three
// hits from below (or the rage's time) calm it; only a calm Anger takes damage.
// Specific data: 0 rage ms, 1 hits from below that calm it, 2 distance kept from the racket
// (px), 3 turn-rate factor while raging or returning, 4 speed factor while raging.
// States of its own: 21 rage, 22 calming (back to its area).
#include "game/enemies/CAIEnemy.h"

#include "framework/CGame.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"

#include <cstdlib>

namespace {

enum { STATE_RAGE = 21, STATE_CALMING = 22 };
// Movement kinds that UpdateStateMachine_Anger returns and MoveEnemy_Anger carries out.
// STATE_ACTIVE returns m_movementKind unchanged, so its values 1 and 2 must stay equal to
// MOVE_WANDER and MOVE_PATH.
enum { MOVE_NONE = 0, MOVE_WANDER = 1, MOVE_PATH = 2, MOVE_RAGE = 3, MOVE_BACK = 4 };

// Every state that waits for an animation leaves through this test, so a body with no sprite goes
// through those states in a single frame each.
bool bodyAnimEnded(const CAIObject* body)
{
    // Without a sprite the body cannot play: its animations count as over at once.
    return !body || !body->m_sprite || body->IsAnimEnded();
}

}  // namespace

void CAIEnemy::Init_Anger()
{
    const int p[3] = {0, 0, 0};
    // The body's animations drive the timed state changes; if the body or its sprite is missing,
    // those states end at once.
    m_body = new CAIObject(CAIObject::KIND_ANIM, m_x, m_y, p, 77);
    m_turnRate = 100;
    // Read through GetSpecificData: the rage lasts 10000 ms, three hits from below calm it, it
    // keeps 70 px from the racket, and its turn rate and rage speed are scaled by 4 and 2.
    m_specific = {10000, 3, 70, 4, 2};
}

void CAIEnemy::setFrameFromBody(int frame)
{
    // With no sprite there is no frame rectangle to read, so the box is made empty.
    if (!m_body || !m_body->m_sprite) {
        SetCollisionBox(0, 0, 0, 0);
        return;
    }
    const int* r = m_body->GetFrameRect(frame);
    // The frame rectangle is left, top, right, bottom in pixels. It is turned into an offset and a
    // size in units of 1/256 px; for example {-10, -8, 10, 8} gives the box (-2560, -2048, 5120,
    // 4096).
    SetCollisionBox(r[0] * 256, r[1] * 256, (r[2] - r[0]) * 256, (r[3] - r[1]) * 256);
}

void CAIEnemy::InitCollision_Anger()
{
    m_collideMode = COLLIDE_AREA | COLLIDE_STATIC_BRICKS | COLLIDE_MOVING_BRICKS | COLLIDE_BALLS;
    setFrameFromBody(1);
}

void CAIEnemy::HittedByBall_Anger(CAIBall* ball, int sensorBits)
{
    // The hit is only stored here, and the next update's state machine handles it. In other states
    // the hit is ignored, so hurt, recovering or dying Angers cannot be hit again.
    if (m_state == STATE_ACTIVE || m_state == STATE_RAGE || m_state == STATE_CALMING) {
        m_hitBall = ball;
        m_hitInfo = sensorBits;
    }
}

void CAIEnemy::Hit_Anger(int, int, int power, int)
{
    // Bit 16 marks a hit that brings no ball, and the power goes above bit 8. Power 3 gives 784,
    // and TreatIdleCollision_Anger reads 784 >> 8 = 3 back as the damage.
    if (m_state == STATE_ACTIVE)
        m_hitInfo = power * 256 + 16;
}

// While raging it rebounds every ball, fireballs too. Otherwise it rebounds every ball except
// fireballs.
bool CAIEnemy::IsReboundingBall_Anger(CAIBall* ball) { return m_state == STATE_RAGE || (ball && !ball->IsFireball()); }

void CAIEnemy::Die_Anger() { CAIGame::AddItem(CAIGame::s_isBossLevel ? 8 : 1, m_x, m_y, CAIGame::s_itemDirection); }

// The state machine runs first and chooses the movement kind, so a state change made this frame
// already decides how it moves.
void CAIEnemy::Update_Anger() { MoveEnemy_Anger(UpdateStateMachine_Anger()); }

int CAIEnemy::UpdateStateMachine_Anger()
{
    switch (m_state) {
    case STATE_APPEARING:
        if (bodyAnimEnded(m_body))
            SetEnemyState(STATE_ACTIVE);
        return MOVE_NONE;
    // A stored hit can switch it to STATE_HURT here, and then it does not move this frame.
    case STATE_ACTIVE: TreatIdleCollision_Anger(); return m_state == STATE_ACTIVE ? m_movementKind : MOVE_NONE;
    case STATE_HURT:
        if (bodyAnimEnded(m_body)) {
            // It keeps playing only if it has life left or is already dying. Otherwise Die() runs
            // once the hurt animation is over.
            if (m_life > 0 || IsAlreadyDying())
                SetEnemyState(STATE_RECOVERING);
            else
                Die();
        }
        return MOVE_NONE;
    case STATE_RECOVERING:
        if (bodyAnimEnded(m_body)) {
            // Restarting the count of hits from below and dropping the area collision lets the
            // raging Anger leave its area to chase the racket.
            m_counter = 0;
            UnsetCollideMode(COLLIDE_AREA);
            SetEnemyState(STATE_RAGE);
        }
        return MOVE_NONE;
    case STATE_RAGE:
        TreatAngerCollision_Anger();
        // The state test is needed because TreatAngerCollision_Anger may already have switched it
        // to calming this frame. Without it, SetEnemyState would run a second time on a calming
        // Anger.
        if (m_state == STATE_RAGE && m_stateTime > GetSpecificData(0))
            SetEnemyState(STATE_CALMING);
        // MOVE_RAGE is returned even when calming began this frame, so the switch only changes the
        // movement from the next frame on.
        return MOVE_RAGE;
    case STATE_CALMING:
        // Area collision comes back only once its current position no longer collides with the
        // area. Until then it goes on heading home through bricks.
        if (TryToGetBackToIdle_Anger()) {
            SetEnemyState(STATE_ACTIVE);
            SetCollideMode(COLLIDE_AREA);
        }
        // A calming Anger can be damaged. A hit on the way home sends it to STATE_HURT, and from
        // there it rages again.
        TreatIdleCollision_Anger();
        return MOVE_BACK;
    case STATE_DYING:
        if (bodyAnimEnded(m_body))
            SetEnemyState(STATE_INACTIVE);
        return MOVE_NONE;
    default: return MOVE_NONE;
    }
}

void CAIEnemy::TreatIdleCollision_Anger()
{
    if (m_hitInfo == 0)
        return;
    // A non-ball hit carries its own damage. A ball hit uses the ball's damage, and without either
    // the damage is 0, yet it still goes to STATE_HURT.
    const int damage = (m_hitInfo & 16) ? m_hitInfo >> 8 : m_hitBall ? m_hitBall->GetBallDamage() : 0;
    ApplyDamage(damage);
    CAIGame::SND_PlaySFXSound(SND_MONSTER_HIT);
    SetEnemyState(STATE_HURT);
}

void CAIEnemy::TreatAngerCollision_Anger()
{
    // Rage hits never damage it. They only make a sound, show an effect and may count towards
    // calming.
    if (m_state != STATE_RAGE || m_hitInfo == 0)
        return;
    CAIGame::SND_PlaySFXSound(SND_BRICK_NORMAL_HIT);
    if (m_hitBall)
        if (CGame* game = CGame::GetGame())
            game->PlayEffectAtLogicPos(12, (m_x + m_hitBall->m_x) / 2, (m_y + m_hitBall->m_y) / 2, 1.0f);
    // Thanks to the &&, only hits from below raise the count. With the default of 3, the third
    // such hit ends the rage early.
    if (IsBallCollisionFromBelow_Anger() && ++m_counter >= GetSpecificData(1))
        SetEnemyState(STATE_CALMING);
}

bool CAIEnemy::IsBallCollisionFromBelow_Anger() const
{
    // When sensor bits 4 and 8 are both set, the hit counts as from below and the ball's position
    // is not checked.
    if ((m_hitInfo & 12) == 12)
        return true;
    if (!m_hitBall)
        return false;
    const int dir = m_hitBall->getDirection();
    // Failing that, the ball must be below m_y + m_boxH / 2 and moving in direction 4 or 8.
    return m_hitBall->m_y > m_y + m_boxH / 2 && (dir == 4 || dir == 8);
}

bool CAIEnemy::TryToGetBackToIdle_Anger()
{
    // The mode is changed only for this test and then put back, so the caller decides whether area
    // collision stays on.
    const int mode = m_collideMode;
    SetCollideMode(COLLIDE_AREA);
    const bool free = CheckCollisionOnMove() == 0;
    m_collideMode = mode;
    return free;
}

void CAIEnemy::SmashBricksInBox()
{
    // The collision box is relative to the enemy, so it is moved to level coordinates first.
    // Moving and static bricks inside it are then destroyed.
    const int x = m_x + m_boxX, y = m_y + m_boxY;
    CAIGame::ExplodeDestroyNeededMovingBricksInRect(x, y, m_boxW, m_boxH);
    CAIGame::ExplodeDestroyNeededStaticBricksInRect(x, y, m_boxW, m_boxH);
}

void CAIEnemy::MoveEnemy_Anger(int movement)
{
    // Cleared so that only collisions from this frame's move count.
    m_collided = 0;
    switch (movement) {
    case MOVE_WANDER: Move(); break;
    case MOVE_PATH: FollowPath(); break;
    case MOVE_RAGE: MoveAngry_Anger(); break;
    case MOVE_BACK:
        // It heads for its area's centre; an area at x 1000 with width 400 gives x 1200. It
        // smashes bricks on the way, since area collision stays off until it is free.
        MoveToPoint(m_areaX + m_areaW / 2, m_areaY + m_areaH / 2, m_speed, ScaledByRecord(3, m_turnRate));
        SmashBricksInBox();
        break;
    default: return;
    }
    if (m_collided == 0)
        return;
    // If a raging Anger hits only a ball, its position is restored but it keeps its heading and
    // goes on chasing. Any other collision also picks a new random direction.
    const bool onlyBall = movement == MOVE_RAGE && m_collided == COLLIDE_BALLS;
    RestorePositions();
    if (!onlyBall)
        SetRandomDirection();
}

CAIBall* CAIEnemy::GetBallUnderEnemy() const
{
    const CAIRacket* r = CAIGame::s_lastRacket;
    if (!r)
        return nullptr;
    int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    // The sums are made in 64 bits so that large level coordinates do not overflow.
    const int64_t midY = int64_t(m_y) + m_boxY + m_boxH / 2, midX = int64_t(m_x) + m_boxX + m_boxW / 2;
    // This builds the strip between the enemy and the racket that s_lastRacket points to. For a
    // bottom racket the strip spans the racket's limits in x and runs from the enemy's middle down
    // to the racket's y. The other orientations rotate the same strip.
    switch (r->GetRacketOrientation()) {
    case CAIRacket::ORIENTATION_BOTTOM: x0 = r->m_limitLeft, x1 = r->m_limitRight, y0 = midY, y1 = r->m_y; break;
    case CAIRacket::ORIENTATION_TOP:
        x0 = r->m_limitLeft, x1 = r->m_limitRight, y0 = r->m_y, y1 = int64_t(m_y) + m_boxY;
        break;
    case CAIRacket::ORIENTATION_RIGHT: y0 = r->m_limitTop, y1 = r->m_limitBottom, x0 = midX, x1 = r->m_x; break;
    case CAIRacket::ORIENTATION_LEFT:
        y0 = r->m_limitTop, y1 = r->m_limitBottom, x0 = r->m_x, x1 = int64_t(m_x) + m_boxX;
        break;
    default: return nullptr;
    }
    // At most 32 balls are checked, whatever _nb_ball says. The first active ball strictly inside
    // the strip is returned.
    const int n = CAIGame::_nb_ball < 32 ? CAIGame::_nb_ball : 32;
    for (int i = 0; i < n; ++i) {
        CAIBall* b = CAIGame::_ball[i];
        if (b && b->IsBall() && b->IsBallActive() && b->m_x > x0 && b->m_x < x1 && b->m_y > y0 && b->m_y < y1)
            return b;
    }
    return nullptr;
}

int CAIEnemy::GetBallOverOffset_Anger() const
{
    const CAIRacket* r = CAIGame::s_lastRacket;
    // Without a racket, the gap is measured along x.
    const bool alongX = !r || r->IsHorizontal();
    const int n = CAIGame::_nb_ball < 32 ? CAIGame::_nb_ball : 32;
    for (int i = 0; i < n; ++i) {
        const CAIBall* b = CAIGame::_ball[i];
        if (!b || !b->IsBallActive())
            continue;
        const int gap = alongX ? b->m_x - m_x : b->m_y - m_y;
        if (std::abs(gap) >= k_ballRangeOffset_Anger)
            continue;
        const int v = alongX ? b->m_dx : b->m_dy;
        // Only the first active ball within range decides. A ball moving towards negative
        // coordinates, or standing still, gives +k_ballRangeOffset_Anger, and any other ball gives
        // the negative value.
        return v <= 0 ? k_ballRangeOffset_Anger : -k_ballRangeOffset_Anger;
    }
    return 0;
}

void CAIEnemy::MoveAngry_Anger()
{
    const CAIRacket* r = CAIGame::s_lastRacket;
    if (!r)
        return;
    const int orientation = r->GetRacketOrientation();
    const bool alongX = r->IsHorizontal();
    // The distance is in units of 1/256 px: 70 px becomes 17920. For bottom and right rackets it
    // is subtracted, so the Anger stays on the racket's near side.
    const int keep = GetSpecificData(2) * 256;
    const int toward =
        orientation == CAIRacket::ORIENTATION_BOTTOM || orientation == CAIRacket::ORIENTATION_RIGHT ? -keep : keep;
    int tx = 0, ty = 0;
    // If a ball lies between it and the racket, it aims where the ball will be after one more step
    // along the racket's axis and stays the kept distance from the racket.
    if (const CAIBall* b = GetBallUnderEnemy()) {
        if (alongX)
            tx = b->m_x + b->m_dx, ty = r->m_y + toward;
        else
            ty = b->m_y + b->m_dy, tx = r->m_x + toward;
    } else {
        // With no ball below, it tracks the racket along its axis, shifted away from nearby balls.
        // Across the axis it aims halfway to the protagonist ball. For example, with a bottom
        // racket at y 100000 and the ball at 60000, it aims at 80000 − 17920 = 62080.
        const CAIBall* p = CAIGame::s_protagonistBall;
        if (alongX) {
            tx = r->m_x + GetBallOverOffset_Anger();
            ty = (p ? (r->m_y + p->m_y) / 2 : r->m_y) + toward;
        } else {
            ty = r->m_y + GetBallOverOffset_Anger();
            tx = (p ? (r->m_x + p->m_x) / 2 : r->m_x) + toward;
        }
    }
    MoveToPoint(tx, ty, ScaledByRecord(4, m_speed), ScaledByRecord(3, m_turnRate));
    SmashBricksInBox();
}

void CAIEnemy::SetDesiredAnimation_Anger()
{
    // The shake is reset every frame, and the normal palette is set each time, because the Anger
    // never changes colour.
    m_shake = 0;
    if (!m_body)
        return;
    m_body->SetAnimPalette(k_normalPalette_Anger);
    switch (m_state) {
    case STATE_APPEARING: m_body->SetAnimIfDiferent(0); break;
    case STATE_ACTIVE: m_body->SetRepetitiveAnimIfDiferent(1); break;
    case STATE_HURT: m_body->SetAnimIfDiferent(3); break;
    case STATE_RECOVERING: m_body->SetAnimIfDiferent(4); break;
    case STATE_DYING: m_body->SetAnimIfDiferent(5); break;
    case STATE_RAGE: m_body->SetRepetitiveAnimIfDiferent(2); break;
    // Calming reuses the looping idle animation (1) that STATE_ACTIVE plays.
    case STATE_CALMING: m_body->SetRepetitiveAnimIfDiferent(1); break;
    default: break;
    }
}
