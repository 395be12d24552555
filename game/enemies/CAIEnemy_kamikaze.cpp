// The Kamikaze (kind 12): the Thrower's support enemy. It carries a brick (a brick group, held in
// the frame's counter; -1 none) and dives with it toward the racket; the brick is what the
// player sees and hits. Bricks pile up on one another and come to rest at 528 px.
// Specific data: 0 difficulty (0-100), 1 written by the Thrower.
#include "game/enemies/CAIEnemy.h"

#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIRacket.h"

#include <algorithm>

namespace {

// Runs a Kamikaze each frame: Update_Kamikaze lets the state machine pick a movement, then
// MoveEnemy_Kamikaze steers the enemy down, moves it, drags its brick along and corrects the
// position. The brick is found through m_counter as a group index, so each step that moves the
// enemy calls UpdateBrickPosition_Kamikaze after it to keep brick and enemy together. The
// correction clamps the brick between the side limits, stacks it on other Kamikazes' bricks below
// it, stops the centre at the rest line, and past the bottom drops the brick and goes inactive.
// Positions are in 1/256 px, so the limits are 21 px and 600 px and the rest line is 528 px.
constexpr int kLeftLimit = 5376, kRightLimit = 153600, kRestY = 135168;

}  // namespace

// The turn rate of 40 holds until ResetSpeed_Kamikaze sets it from the difficulty. m_counter
// starts at -1, so until a brick group is written there the enemy carries nothing.
void CAIEnemy::Init_Kamikaze()
{
    m_specific = {0, 0};
    m_turnRate = 40;
    m_counter = -1;
}

// Any negative m_counter counts as no brick and gives nullptr, which every caller checks before
// use.
CAIBrick* CAIEnemy::CarriedBrick_Kamikaze() const { return m_counter >= 0 ? CAIGame::GroupAt(m_counter) : nullptr; }

// While active it bounces every ball except fireballs; in any other state, or with no ball, it
// bounces nothing.
bool CAIEnemy::IsReboundingBall_Kamikaze(CAIBall* ball)
{
    return m_state == STATE_ACTIVE && ball && !ball->IsFireball();
}

// Difficulty 0-100 gives a speed of 512-1536 and a turn rate of 40-60; for example 50 gives 50 *
// 1024 / 100 + 512 = 1024 and 50 * 20 / 100 + 40 = 50.
void CAIEnemy::ResetSpeed_Kamikaze(int difficulty)
{
    m_speed = difficulty * 1024 / 100 + 512;
    m_turnRate = difficulty * 20 / 100 + 40;
}

// The carried brick, or nullptr when there is none, goes to the Gel's release routine. Clearing
// m_counter afterwards means a second call passes nullptr rather than the same group again.
void CAIEnemy::ReleaseBrick_Kamikaze()
{
    ReleaseBrick_Gel(CarriedBrick_Kamikaze(), true);
    m_counter = -1;
}

void CAIEnemy::Update_Kamikaze() { MoveEnemy_Kamikaze(UpdateStateMachine_Kamikaze()); }

// The return value is the movement kind for MoveEnemy_Kamikaze: 0 stands still, and only 1 moves.
int CAIEnemy::UpdateStateMachine_Kamikaze()
{
    switch (m_state) {
    // Appearing lasts a single frame with no movement.
    case STATE_APPEARING: SetEnemyState(STATE_ACTIVE); return 0;
    case STATE_ACTIVE: {
        CAIBrick* b = CarriedBrick_Kamikaze();
        const CAIRacket* r = CAIGame::_rackets[0];
        // The brick and the first racket overlap, edges included, and the racket is neither
        // inactive nor killed: the dive has struck.
        if (b && r && !r->IsInactive() && !r->IsKilled() && r->GetRacketLeft() <= b->GetBrickRight() &&
            b->GetBrickLeft() <= r->GetRacketRight() && r->GetRacketTop() <= b->GetBrickBottom() &&
            b->GetBrickTop() <= r->GetRacketBottom()) {
            // The effect size grows with the brick's width in cells: a brick two cells wide gives
            // 2 + 9 = 11.
            CAIGame::AddFX(87, b->GetBrickWidth() / CAIBrick::kCell + 9, 0, b->GetBrickCenterX(),
                           b->GetBrickTop() + b->GetBrickHeight() / 2);
            CAIGame::KillRackets();
            CAIGame::DestroyAllBalls();
            Die();
        } else if (!b || b->IsDestroyed()) {
            Die();
        }
        // When Die has just changed the state, 0 is returned so the enemy does not move on the
        // frame it dies.
        return m_state == STATE_ACTIVE ? m_movementKind : 0;
    }
    // Dying releases the brick first, so the group is freed before the enemy goes inactive.
    case STATE_DYING:
        ReleaseBrick_Kamikaze();
        SetEnemyState(STATE_INACTIVE);
        return 0;
    default: return 0;
    }
}

void CAIEnemy::UpdateSpeed_Kamikaze()
{
    // Unless it already heads at angle 1024, the direction turns at m_turnRate toward a point 256
    // units (1 px) straight below, so the dive bends downward.
    if (CAIGame::atan2(m_dirX, m_dirY) != 1024)
        RotateSpeedDirToPoint2(m_x, m_y + 256, m_turnRate);
    // At either side limit the heading snaps to 1024, the same heading the steering aims for.
    if (m_x + m_boxX <= kLeftLimit || m_x + m_boxW / 2 >= kRightLimit)
        SetDirection(1024);
}

void CAIEnemy::UpdateBrickPosition_Kamikaze()
{
    // The brick is centred on the enemy: its top-left corner sits half its width and height up and
    // left of (m_x, m_y).
    if (CAIBrick* b = CarriedBrick_Kamikaze())
        PlaceFlyingBrick(b, m_x - b->GetBrickWidth() / 2, m_y - b->GetBrickHeight() / 2);
}

void CAIEnemy::MoveEnemy_Kamikaze(int movement)
{
    // The flag is cleared before moving so that only this frame's collisions trigger
    // RestorePositions.
    m_collided = 0;
    if (movement == 1) {
        UpdateSpeed_Kamikaze();
        Move();
        UpdateBrickPosition_Kamikaze();
    }
    if (m_collided)
        RestorePositions();
    // The correction runs every frame, even when the movement kind kept the enemy still, so a
    // standing Kamikaze still stacks and rests.
    CorrectPosition_Kamikaze();
}

void CAIEnemy::CorrectPosition_Kamikaze()
{
    if (m_state == STATE_INACTIVE)
        return;
    // The floor is whichever is lower of the level's bottom and the screen's bottom, both in 1/256
    // px.
    const int bottom = std::max(CAIGame::_nLevelHeight * CAIBrick::kCell, Screen_Height() * 256);
    // Past the floor the brick is dropped and the enemy goes inactive directly, without Die.
    if (m_y + m_boxY > bottom) {
        ReleaseBrick_Kamikaze();
        SetEnemyState(STATE_INACTIVE);
        return;
    }
    if (CAIBrick* b = CarriedBrick_Kamikaze()) {
        const int half = b->GetBrickWidth() / 2;
        // Clamping uses the brick's half width, because the brick is centred on m_x. For a brick
        // 8192 wide (32 px), half is 4096, so m_x below 9472 becomes 9472 and m_x above 149504
        // becomes 149504.
        if (m_x - half < kLeftLimit)
            m_x = kLeftLimit + half;
        if (m_x - half + b->GetBrickWidth() > kRightLimit)
            m_x = kRightLimit + half - b->GetBrickWidth();
    }
    // Stacking runs before the rest clamp, so a brick lifted onto another can never end up below
    // the rest line.
    CollideWithOtherKamikazes_Kamikaze();
    if (m_y > kRestY)
        m_y = kRestY;
    // The brick follows the final corrected position, after the clamps and the stacking.
    UpdateBrickPosition_Kamikaze();
}

void CAIEnemy::CollideWithOtherKamikazes_Kamikaze()
{
    const CAIBrick* mine = CarriedBrick_Kamikaze();
    // Without a brick there is nothing to stack, so stacking is skipped.
    if (!mine)
        return;
    // The brick is moved to the current position first, so the overlap tests use where it is now
    // and not last frame's place.
    UpdateBrickPosition_Kamikaze();
    // At most 20 enemy slots are scanned, whatever the enemy count says.
    const int n = std::min(CAIGame::s_enemyCount, 20);
    for (int i = 0; i < n; ++i) {
        const CAIEnemy* other = CAIGame::s_enemyInstance[i];
        if (!other || other == this || other->m_kind != KIND_KAMIKAZE || other->m_state == STATE_INACTIVE)
            continue;
        const CAIBrick* theirs = other->CarriedBrick_Kamikaze();
        // Only bricks whose top is level with this one's or lower count; bricks higher up are
        // ignored, and that keeps two Kamikazes from lifting each other.
        if (!theirs || theirs->GetBrickTop() < mine->GetBrickTop())
            continue;
        // Strict comparisons: bricks that only touch at a vertical edge do not overlap across.
        const bool across =
            mine->GetBrickLeft() < theirs->GetBrickRight() && theirs->GetBrickLeft() < mine->GetBrickRight();
        // Worked example: their top at 130000 and this brick 8192 high gives m_y = 130000 - 4096 =
        // 125904, which puts this brick's bottom exactly on their top.
        if (across && theirs->GetBrickTop() < mine->GetBrickBottom()) {
            // Resting on the brick beneath: this brick's bottom on its top.
            m_y = theirs->GetBrickTop() - mine->GetBrickHeight() / 2;
            // The brick is moved again straight away, so checks against later enemies in the loop
            // use the lifted position.
            UpdateBrickPosition_Kamikaze();
        }
    }
}
