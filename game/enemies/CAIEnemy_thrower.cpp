// The Thrower (kind 11, a boss): hovers in its area, grabs bricks of movable structure 0 and
// throws them down inside its Kamikazes, and now and then aims one of the three attack bricks of
// structure 1 straight down at the racket. It never calls Die: beaten, it goes through 26 to 0.
// Specific data: 0 cleared when a Kamikaze is due, 1 intro phase (0-6), 2 super-attack timer
// (ms), 3 a 300 ms cycle of the defeated state. States of its own: 21 intro, 22 throwing a
// Kamikaze, 23 throwing an attack brick, 24 aiming, 25 after the throw, 26 defeated.
// A brick "flies" while its structure offset is not (0, 0): that offset is where it is.
#include "game/enemies/CAIEnemy.h"

#include "framework/CAISprite.h"
#include "framework/CGame.h"
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/BossGeometry.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"
#include "game/play/ScreenPos.h"

#include <algorithm>
#include <cstdlib>

namespace {

enum {
    STATE_INTRO = 21,
    STATE_KAMIKAZE = 22,
    STATE_THROW = 23,
    STATE_AIM = 24,
    STATE_THROWN = 25,
    STATE_DEFEATED = 26
};
enum { MOVE_WANDER = 1, MOVE_ATTACK_POSITION = 5 };
constexpr int kAttackOrders[3][3] = {{0, 1, 2}, {1, 0, 2}, {2, 1, 0}};
constexpr int kBonusInBricks[5] = {33, 22, 35, 10, 6};
constexpr int kBonusInBricksWithoutMultiball[4] = {33, 22, 35, 10};
constexpr int kCloseEnough = 767;  // 3 px

bool bodyAnimEnded(const CAIObject* body) { return !body || !body->m_sprite || body->IsAnimEnded(); }

bool flying(const CAIBrick* b) { return b && (b->m_structOffsetX != 0 || b->m_structOffsetY != 0); }

using boss_geometry::levelBottom;
using boss_geometry::touchesFirstRacket;

}  // namespace

void CAIEnemy::PlaceFlyingBrick(CAIBrick* b, int left, int top)
{
    // The offset is the wanted top-left minus the brick's cell position. For example, a cell at x
    // = 2560 placed at left = 3000 gets offset 440. Callers pass absolute positions every frame,
    // so a brick that is not re-placed keeps its last offset.
    b->m_structOffsetX = left - b->m_x;
    b->m_structOffsetY = top - b->m_y;
    if (b->m_structOffsetX == 0 && b->m_structOffsetY == 0)
        b->m_structOffsetY = -1;  // still flying, a unit off its cell
}

// Zeroing both offsets is what ends the flight: `flying` reads (0, 0) as back in the structure, so
// the brick is drawn and collides at its cell again. A null brick does nothing. Any respawn
// happens before the offsets are cleared.
void CAIEnemy::ReleaseBrick_Gel(CAIBrick* brick, bool respawn)
{
    if (!brick)
        return;
    if (respawn)
        brick->Respawn();
    brick->m_structOffsetX = brick->m_structOffsetY = 0;
}

// The attack bricks belong to structure 1. It is looked up on every call and may be null, so every
// user checks it.
CAIObject* CAIEnemy::AttackStructure_Thrower() const { return CAIGame::GetMovableStructure(1); }

// The super-attack timer (m_specific[2]) starts at 15000. It counts down in every state, so no
// super attack comes in the first 15 s. The first Kamikaze is due 400-499 ms after a ball is
// launched.
void CAIEnemy::Init_Thrower()
{
    // A record without a life (0, or a nonsense negative) gets the story's.
    if (m_life < 1)
        m_life = kThrowerLife;
    const int p[3] = {0, 0, 65536};
    m_body = new CAIObject(CAIObject::KIND_ANIM, m_x, m_y, p, 87);
    // -7680 is -30 px, just left of the screen. Intro phase 1 slides the Thrower in from there.
    m_x = -7680;
    m_y = Screen_Height() * 256 / 2;
    // The final star is kept 50 px above the Thrower's height.
    if (m_finalStar)
        m_finalStar->SetPosition(m_finalStar->GetTriggerPositionX(), m_y - 50 * 256);
    m_specific = {0, 0, 15000, 0};
    // These support enemies are the pool that DropKamikaze_Thrower takes from with
    // AddSupportEnemy.
    CreateSupportEnemies(19, KIND_KAMIKAZE, 256);
    m_dropTimer = CAIGame::Random(100) + 400;
    SetEnemyState(STATE_APPEARING);
}

void CAIEnemy::InitCollision_Thrower()
{
    // Only its area and balls stop or hit it; bricks never do.
    m_collideMode = COLLIDE_AREA | COLLIDE_BALLS;
    setFrameFromBody(0);
}

void CAIEnemy::InitLevel_Thrower()
{
    // Every type-1 structure is stopped and unclipped. Its listed bricks go back to their cells
    // without a respawn, so no attack brick starts out flying.
    CAIGame::SetRespawnTime(20);
    for (int i = 0; i < CAIGame::GetMovableStructureCount(); ++i) {
        CAIObject* s = CAIGame::GetMovableStructure(i);
        if (!s || s->GetMovableStructureType() != 1)
            continue;
        s->DisableClipping();
        s->SetStructureCleanBricks(false);
        s->SetMovableStructurePlaying(false);
        for (int e = 0; e < s->m_brickList.length; ++e)
            ReleaseBrick_Gel(s->ListedGroup(e), false);
    }
    m_brickStructure = CAIGame::GetMovableStructure(0);
    // The log names structure 0 if that one is missing, and 1 otherwise (the attack structure is
    // the one lacking).
    if (!m_brickStructure || !AttackStructure_Thrower())
        std::fprintf(stderr, "quendrax: %s: the Thrower lacks its movable structure %d\n", LevelName().c_str(),
                     m_brickStructure ? 1 : 0);
    if (CAIRacket* r = CAIGame::_rackets[0])
        r->m_helpBonusEnabled = 0;
    CAIGame::s_updateEnemiesInYOrder = true;
}

void CAIEnemy::HittedByBall_Thrower(CAIBall* ball, int)
{
    // Outside these three states a ball still rebounds but does no damage.
    if (m_state != STATE_ACTIVE && m_state != STATE_KAMIKAZE && m_state != STATE_AIM)
        return;
    m_hitBall = ball;
    // The pending hit keeps 16 in the low byte and the damage, capped at 20, times 256 above it.
    // Ball damage 3 gives 784, damage 30 gives 5136, and a null ball gives 16. TakePendingHit
    // consumes it later.
    m_hitInfo = 16 + std::min(ball ? ball->GetBallDamage() : 0, 20) * 256;
}

void CAIEnemy::Hit_Thrower(int, int, int power, int hitKind)
{
    // Same encoding as a ball hit, built from the power. Bullets never register.
    if ((m_state == STATE_ACTIVE || m_state == STATE_KAMIKAZE || m_state == STATE_AIM) && hitKind != HIT_BULLET)
        m_hitInfo = std::min(power, 20) * 256 + 16;
}

bool CAIEnemy::IsReboundingBall_Thrower(CAIBall*) { return true; }

void CAIEnemy::Update_Thrower()
{
    // Flying attack bricks move first, from the state and position the Thrower had before this
    // frame's state change and move.
    UpdateAttackBricks_Thrower();
    MoveEnemy_Thrower(UpdateStateMachine_Thrower());
}

bool CAIEnemy::TreatCollision_Thrower() { return TakePendingHit(SND_BOSS_3_HIT); }

bool CAIEnemy::HaveToDoSuperAttack_Thrower()
{
    // Returns false until the timer has run below zero with a ball launched. Then it reloads 5 s
    // plus up to 10 s scaled by the life left. For example, 150 of 300 life gives 150 * 10000 /
    // 300 + 5000 = 10000 ms; at full life it gives 15000. The max(1, ...) keeps a zero initial
    // life from dividing by zero.
    if (!CAIGame::IsBallLaunched() || m_specific[2] >= 0)
        return false;
    m_specific[2] = m_life * 10000 / std::max(1, m_initialLife) + 5000;
    return true;
}

bool CAIEnemy::UpdateDropKamikaze_Thrower()
{
    // The countdown pauses while no ball is launched and during cinematics.
    if (!CAIGame::IsBallLaunched() || CAIGame::IsInCinematic())
        return false;
    m_dropTimer -= CAIGame::_timeElapsed;
    if (m_dropTimer >= 0)
        return false;
    const CAIRacket* r = CAIGame::_rackets[0];
    // The next drop comes sooner at higher shooter levels and below half life. With shooter level
    // 1 and a random 50: 200 / 2 + 200 + 50 = 350 ms, halved to 175. With level 0 it is 400-499 ms
    // before halving.
    m_dropTimer = 200 / ((r ? r->GetShooterLevel() : 0) + 1) + 200;
    m_dropTimer += CAIGame::Random(100);
    if (m_life < m_initialLife / 2)
        m_dropTimer /= 2;
    m_specific[0] = 0;
    SetEnemyState(STATE_KAMIKAZE);
    return true;
}

bool CAIEnemy::AttackBrickOnScreen_Thrower() const
{
    const CAIObject* s = AttackStructure_Thrower();
    // Only the first three entries of structure 1 are attack bricks.
    for (int k = 0; s && k < 3 && k < s->m_brickList.length; ++k)
        if (const CAIBrick* b = s->ListedGroup(k); flying(b) && b->IsInScreen())
            return true;
    return false;
}

int CAIEnemy::UpdateStateMachine_Thrower()
{
    // The timer runs in every state, including the intro, so it can already be negative on
    // reaching STATE_ACTIVE.
    m_specific[2] -= CAIGame::_timeElapsed;
    // The Thrower moves only at or below half life. With an initial life of 300, life 150 moves
    // and life 151 stays put.
    const int moving = m_life <= m_initialLife / 2 ? m_movementKind : 0;
    switch (m_state) {
    case STATE_APPEARING:
        // STATE_APPEARING lasts one update: it opens the intro cinematic and hands over to
        // STATE_INTRO.
        CAIGame::BeginCinematic(1);
        CAIGame::SetCinematicEnemy(this);
        CAIGame::UpdateEnemiesInCinematic();
        CAIGame::UpdateRacketsInCinematic();
        SetEnemyState(STATE_INTRO);
        return 0;
    case STATE_INTRO:
        UpdateCreation_Thrower();
        if (m_specific[1] >= 6) {
            SetEnemyState(STATE_ACTIVE);
            CAIGame::EndCinematic();
        }
        return 0;
    case STATE_ACTIVE:
        if (AttackBrickOnScreen_Thrower())
            CAIGame::PostPoseRacketRespawn();
        UpdateDropKamikaze_Thrower();
        if (TreatCollision_Thrower())
            return 0;
        // UpdateDropKamikaze_Thrower may already have switched to STATE_KAMIKAZE this frame. The
        // state check keeps the aim from overriding it.
        if (m_state == STATE_ACTIVE && HaveToDoSuperAttack_Thrower())
            SetEnemyState(STATE_AIM);
        return moving;
    case STATE_KAMIKAZE:
        if (TreatCollision_Thrower())
            return 0;
        // It waits for the body's throwing animation (anim 5) to finish, then releases exactly one
        // Kamikaze.
        if (bodyAnimEnded(m_body)) {
            DropKamikaze_Thrower();
            SetEnemyState(STATE_ACTIVE);
        }
        return moving;
    case STATE_AIM: {
        if (TreatCollision_Thrower())
            return 0;
        const CAIRacket* r = CAIGame::_rackets[0];
        // Losing the ball cancels the aim. It still moves toward the racket for this one frame.
        if (!CAIGame::IsBallLaunched()) {
            SetEnemyState(STATE_ACTIVE);
        } else if (r && std::abs(m_x - r->GetRacketPosX()) <= 2560) {
            SetEnemyState(STATE_THROW);
            ThrowAttackBrick_Thrower();
            return 0;
        }
        return MOVE_ATTACK_POSITION;
    }
    case STATE_THROW:
        CAIGame::PostPoseRacketRespawn();
        if (bodyAnimEnded(m_body)) {
            SetEnemyState(STATE_THROWN);
            CAIGame::SND_PlaySFXSound(SND_BOSS_3_ATTACK);
        }
        return 0;
    case STATE_THROWN:
        CAIGame::PostPoseRacketRespawn();
        if (bodyAnimEnded(m_body)) {
            // Each finished super attack leaves the Thrower 96 faster for the rest of the fight.
            m_speed += 96;
            SetEnemyState(STATE_ACTIVE);
        }
        return 0;
    case STATE_HURT:
        if (bodyAnimEnded(m_body)) {
            // A hit taken while aiming returns to the aim, so the super attack is not lost. Any
            // other hit returns to STATE_ACTIVE.
            if (m_life > 0 || IsAlreadyDying())
                SetEnemyState(m_previousState == STATE_AIM ? int(STATE_AIM) : int(STATE_ACTIVE));
            else
                SetEnemyState(STATE_DEFEATED);
        }
        return 0;
    case STATE_DEFEATED:
        m_specific[3] += CAIGame::_timeElapsed;
        if (m_specific[3] > 300)
            m_specific[3] = 0;
        // After 3 s beaten, it frees the final star, plays the effect, and goes inactive.
        if (m_stateTime > 3000) {
            ReleaseFinalStar();
            if (CGame* game = CGame::GetGame())
                game->PlayEffectAtLogicPos(66, m_x, m_y, 3.0f);
            SetEnemyState(STATE_INACTIVE);
        }
        return 0;
    case STATE_DYING:
        if (bodyAnimEnded(m_body))
            SetEnemyState(STATE_INACTIVE);
        return 0;
    default: return 0;
    }
}

void CAIEnemy::UpdateCreation_Thrower()
{
    int& phase = m_specific[1];
    // next() also resets m_stateTime, so each phase's wait is timed from that phase's start.
    auto next = [&] {
        ++phase;
        m_stateTime = 0;
    };
    if (!CAIGame::IsInCinematic()) {
        // Skipped: straight to the end of the intro.
        if (m_finalStar)
            m_finalStar->DisableTrigger();
        // A skipped intro jumps the Thrower to the centre of its area, where phases 1 and 3 would
        // have brought it.
        m_x = m_areaX + m_areaW / 2;
        m_y = m_areaY + m_areaH / 2;
        if (CAIRacket* r = CAIGame::_rackets[0])
            r->SkipAppear();
        phase = 6;
        return;
    }
    // A Thrower without speed would never arrive: it moves at least a pixel a frame's worth.
    const int step = int(float(CAIGame::_timeElapsed) * float(std::max(m_speed, 256)) / 33.333332f);
    switch (phase) {
    case 0:
        if (m_stateTime > 1000)
            next();
        break;
    case 1: {
        const int target = m_finalStar ? m_finalStar->GetTriggerPositionX() : m_areaX + m_areaW / 2;
        m_x += step;
        // It stops within 3 px of the target or once past it, so a large step cannot leave it
        // oscillating.
        if (std::abs(m_x - target) < kCloseEnough || m_x > target) {
            m_x = target;
            next();
        }
        break;
    }
    case 2:
        if (m_stateTime > 500) {
            if (m_finalStar)
                m_finalStar->DisableTrigger();
            next();
            CAIGame::SND_PlaySFXSound(SND_BOSS_EAT);
        }
        break;
    case 3: {
        const int target = m_areaY + m_areaH / 2;
        m_y += m_y > target ? -step : step;
        // Snapping when the gap is no larger than one step keeps it from overshooting up and down
        // around the target.
        if (std::abs(m_y - target) < kCloseEnough || std::abs(m_y - target) <= step) {
            m_y = target;
            next();
        }
        break;
    }
    case 4:
        if (CAIRacket* r = CAIGame::_rackets[0])
            r->AppearLeft();
        // A plain ++phase leaves m_stateTime running. Phase 5's one-second wait therefore counts
        // from the end of phase 3.
        ++phase;
        break;
    case 5:
        if (m_stateTime > 1000) {
            CAIGame::InitBalls();
            next();
        }
        break;
    default: break;
    }
}

void CAIEnemy::MoveEnemy_Thrower(int movement)
{
    // RestorePositions and the bounce below rely on m_collided being filled only by this frame's
    // move.
    m_collided = 0;
    if (movement == MOVE_WANDER) {
        Move();
    } else if (movement == MOVE_ATTACK_POSITION) {
        const CAIRacket* r = CAIGame::_rackets[0];
        MoveToPoint(r ? r->GetRacketPosX() : m_x, m_areaY + m_areaH / 2, m_speed, m_turnRate);
    } else {
        return;
    }
    if (m_collided == 0)
        return;
    RestorePositions();
    if (!(m_collided & COLLIDE_AREA))
        return;
    // Shallow diagonals between the area's sides.
    const int centre = std::max(CAIGame::_nLevelWidth * CAIBrick::kCell, Screen_Width() * 256) / 2;
    // The new heading is 8-14 degrees, turned by 180 when right of centre so the Thrower heads
    // back left, and its sign is flipped half the time. Angles use 4096 per turn: 10 degrees
    // becomes 10 * 4096 / 360 = 113.
    int degrees = CAIGame::Random(7) + 8;
    if (m_x > centre)
        degrees += 180;
    if (CAIGame::Random(2) == 1)
        degrees = -degrees;
    SetDirection(CAIGame::normAngle(degrees * 4096 / 360));
}

int CAIEnemy::GetBrick_Thrower()
{
    CAIObject* s = m_brickStructure;
    const int n = s ? s->m_brickList.length : 0;
    // It makes n random draws, which may repeat an index. An entry of -1 marks an empty slot, and
    // bricks already flying are passed over.
    for (int tries = 0; tries < n; ++tries) {
        const int i = CAIGame::Random(n);
        const int group = s->m_brickList.data[i];
        CAIBrick* b = group == -1 ? nullptr : CAIGame::GroupAt(group);
        if (!b || flying(b))
            continue;
        // The brick is centred on the Thrower, so it leaves the structure from inside it.
        PlaceFlyingBrick(b, m_x - b->GetBrickWidth() / 2, m_y - b->GetBrickHeight() / 2);
        if (b->IsBonusBrick()) {
            // The table with the extra entry is used while fewer than two balls exist. With one
            // life left, a further 1-in-4 draw replaces the item with item 1.
            int item = CAIGame::_nb_ball < 2 ? kBonusInBricks[CAIGame::Random(5)]
                                             : kBonusInBricksWithoutMultiball[CAIGame::Random(4)];
            if (CAIGame::_life == 1 && CAIGame::Random(4) == 0)
                item = 1;
            b->InsertItem(0, item, 1, 0, 1);
        }
        return group;
    }
    return -1;
}

void CAIEnemy::DropKamikaze_Thrower()
{
    // With no free support enemy, neither a brick nor a direction is taken.
    CAIEnemy* k = AddSupportEnemy(m_x, m_y);
    if (!k)
        return;
    // A Kamikaze that gets no brick must not carry the one it had: it dies at once.
    k->m_counter = -1;
    const int brick = GetBrick_Thrower();
    if (brick < 0)
        return;
    const int difficulty = GetEnemyProgression();
    const int d = CAIGame::Random(70);
    // The heading is 0-69 degrees or 110-179 degrees, which keeps away from straight down. A draw
    // of 30 gives 30 or 140.
    const int degrees = CAIGame::Random(2) == 0 ? d : d + 110;
    k->SetDirection(CAIGame::normAngle(degrees * 4096 / 360));
    k->ResetSpeed_Kamikaze(difficulty);
    if (!k->m_specific.empty())
        k->m_specific[0] = difficulty;
    // The Kamikaze carries the brick's group index in m_counter.
    k->m_counter = brick;
}

int CAIEnemy::AttackOrder_Thrower() const
{
    // Lower life uses a different order of attack bricks. With an initial life of 300, life 89
    // picks row 1, life 179 picks row 2, and life 180 picks row 0.
    if (m_life < m_initialLife * 3 / 10)
        return 1;
    if (m_life < m_initialLife * 6 / 10)
        return 2;
    return 0;
}

void CAIEnemy::ThrowAttackBrick_Thrower()
{
    CAIObject* s = AttackStructure_Thrower();
    if (!s)
        return;
    // The first brick in the row that is not already flying is thrown. If all three are flying,
    // nothing happens.
    for (int k : kAttackOrders[AttackOrder_Thrower()]) {
        CAIBrick* b = k < s->m_brickList.length ? s->ListedGroup(k) : nullptr;
        if (!b || flying(b))
            continue;
        PlaceFlyingBrick(b, m_x - b->GetBrickWidth() / 2, m_y - b->GetBrickHeight() / 2);
        // While the brick hangs at the Thrower and falls, balls do not collide with it.
        b->DisableBallCollision();
        return;
    }
}

void CAIEnemy::UpdateAttackBricks_Thrower()
{
    CAIObject* s = AttackStructure_Thrower();
    for (int k = 0; s && k < 3 && k < s->m_brickList.length; ++k) {
        CAIBrick* b = s->ListedGroup(k);
        if (!flying(b))
            continue;
        if (m_state == STATE_THROW) {
            // During the throw animation the brick rides 15 px left of and 20 px above the
            // Thrower's position.
            PlaceFlyingBrick(b, m_x - 3840, m_y - 5120);
            continue;
        }
        // Otherwise it falls 3072 (12 px) per 33.33 ms frame. The offset always stays non-zero, so
        // the brick keeps flying until it is released.
        PlaceFlyingBrick(b, b->GetBrickLeft(),
                         b->GetBrickTop() + int(float(CAIGame::_timeElapsed) * 3072 / 33.333332f));
        CAIGame::ExplodeDestroyNeededMovingBricksInRect(b->GetBrickLeft(), b->GetBrickTop(), b->GetBrickWidth(),
                                                        b->GetBrickHeight());
        // A brick reaching the first racket kills the rackets and every ball.
        if (touchesFirstRacket(b)) {
            CAIGame::KillRackets();
            CAIGame::DestroyAllBalls();
        }
        // Once below the level it returns to its cell without a respawn, ready to be thrown again.
        if (b->GetBrickTop() > levelBottom())
            ReleaseBrick_Gel(b, false);
    }
}

void CAIEnemy::SetDesiredAnimation_Thrower()
{
    m_shake = 0;
    if (!m_body)
        return;
    switch (m_state) {
    case STATE_APPEARING: m_body->SetAnimIfDiferent(0); break;
    case STATE_ACTIVE:
    case STATE_INTRO:
    case STATE_AIM: m_body->SetRepetitiveAnimIfDiferent(10); break;
    case STATE_HURT:
    case STATE_DYING: m_body->SetAnimIfDiferent(1); break;
    case STATE_KAMIKAZE: m_body->SetAnimIfDiferent(5); break;
    case STATE_THROW: m_body->SetAnimIfDiferent(3); break;
    case STATE_THROWN: m_body->SetAnimIfDiferent(4); break;
    case STATE_DEFEATED: m_body->SetRepetitiveAnimIfDiferent(2); break;
    default: break;
    }
    // Blinking while hurt or beaten, lit while throwing.
    int palette = 0;
    // Bit 0x40 of the running time flips the palette every 64 counts while hurt or beaten.
    if ((m_state == STATE_HURT || m_state == STATE_DEFEATED) && (CAIGame::s_game_totalExecutionTime & 0x40))
        palette = 1;
    if (m_state == STATE_THROW || m_state == STATE_THROWN)
        palette = 1;
    m_body->SetAnimPalette(palette);
}

void CAIEnemy::PaintCracks_Thrower()
{
    CAISprite* s = m_body ? m_body->m_sprite : nullptr;
    const int frame = m_body ? m_body->GetCurrentFrame() : -1;
    if (!s || frame < 0)
        return;
    // r is the life left out of 256, and the crack frame runs from 60 at full life to 64 at zero.
    // For example, half life gives r = 128, and (1024 - 512) / 256 + 60 = 62.
    const int r = m_life * 256 / std::max(1, m_initialLife);
    const int crack = (1024 - 4 * r) / 256 + 60;
    if (crack >= s->m_frameCount)
        return;
    int xy[2 * 50];
    // Type-22 markers of the current frame give the crack positions. At most 50 fit the buffer.
    const int n = std::min(s->GetNumFrameMarkers(frame, 22), 50);
    if (n < 1 || !s->GetFrameMarkers(frame, xy, 2 * n, 0, 22))
        return;
    // While shaking, the cracks move 0 or 1 px up-left with the body.
    const int shake = m_shake ? -CAIGame::Random(2) : 0;
    const int x = LevelToScreenX(m_body->GetPositionX()) + m_body->GetCurrAnimFrameOffsetX() + shake;
    const int y = LevelToScreenY(m_body->GetPositionY()) + m_body->GetCurrAnimFrameOffsetY() + shake;
    for (int k = 0; k < n; ++k)
        s->PaintFrame(crack, x + xy[2 * k], y + xy[2 * k + 1], 0);
}

void CAIEnemy::Paint_Thrower()
{
    // A beaten Thrower paints neither cracks nor attack bricks.
    if (m_life <= 0)
        return;
    PaintCracks_Thrower();
    const CAIObject* s = AttackStructure_Thrower();
    // Only flying attack bricks on screen are drawn here, in the same order the throws use.
    for (int k : kAttackOrders[AttackOrder_Thrower()])
        if (CAIBrick* b = s && k < s->m_brickList.length ? s->ListedGroup(k) : nullptr; flying(b) && b->IsInScreen())
            b->PaintBrick();
}
