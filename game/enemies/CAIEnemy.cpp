// The enemy frame: construction from the level record, states, the frame update and paint
// passes, how hits reach the kind, damage, death and a boss's final star. Everything that
// depends on the kind goes through the kind's row (EnemyKinds.h).
#include "game/enemies/CAIEnemy.h"

#include "framework/CGame.h"
#include "framework/FixedPointMath.h"
#include "framework/Trace.h"
#include "game/controller/CAIGame.h"
#include "game/controller/CAchievement.h"
#include "game/enemies/EnemyKinds.h"
#include "game/level/PlayerLevel.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIObject.h"
#include "framework/ViDuzPlayer.h"

#include "effects/EffectImpl.h"

uint32_t CAIEnemy::s_enemyDataRequests = 0;

namespace {

// Calls the kind row's member pointer when the row has one, so a kind that leaves a slot empty
// skips that step.
template <typename Fn, typename... Args>
void dispatch(CAIEnemy* e, Fn fn, Args... args)
{
    if (fn)
        (e->*fn)(args...);
}

}  // namespace

CAIEnemy::CAIEnemy() = default;

// These are stored before initCommon, which reads them: the kind picks the row and IsBoss, and x
// and y place the final star.
CAIEnemy::CAIEnemy(int editorId, int slot, int kind, int x, int y, int speed, int life, int areaX, int areaY, int areaW,
                   int areaH, bool startActive)
{
    m_life = life;
    m_editorId = editorId;
    m_slot = slot;
    m_kind = kind;
    m_x = x;
    m_y = y;
    initCommon(speed, areaX, areaY, areaW, areaH, startActive);
}

void CAIEnemy::initCommon(int speed, int areaX, int areaY, int areaW, int areaH, bool startActive)
{
    m_collisionScratch[0] = m_collisionScratch[1] = 0;
    m_touchedNode = -1;
    SetRandomDirection();
    m_speed = speed;
    m_areaX = areaX, m_areaY = areaY, m_areaW = areaW, m_areaH = areaH;
    // Set while m_constructed is still 0, so this change is not traced; the starting phase is
    // traced once, at the end.
    SetEnemyState(startActive ? STATE_ACTIVE : STATE_INACTIVE);
    m_turnRate = m_baseTurnRate = m_desiredTurnRate = 105;
    m_baseSpeed = m_desiredSpeed = speed;
    // Its win zone takes one slot of the level's trigger table, as TriggersTaken counts.
    if (IsBoss())
        InitFinalStar();
    m_pushOnHit = 1;
    const SEnemyKind& k = EnemyKind(m_kind);
    // The kind's setup runs before m_initialLife is taken, so the life it leaves is the initial
    // one.
    dispatch(this, k.initSpecific);
    dispatch(this, k.initCollision);
    m_hitBall = nullptr;
    m_hitInfo = 0;
    m_heldBall = nullptr;
    dispatch(this, k.setDesiredAnimation);
    // Life bars and the fight's progress divide by it: a record's 0 must not reach them.
    m_initialLife = m_life < 1 ? 1 : m_life;
    // A boss's first phase is the one its kind leaves it in.
    m_constructed = 1;
    // A boss the kind left inactive is not traced here; SetEnemyState traces it when it first
    // changes state.
    if (IsBoss() && m_state != STATE_INACTIVE)
        Trace("boss %d %d", m_kind, m_state);
}

CAIEnemy::~CAIEnemy()
{
    // m_finalStar belongs to the level's trigger table and is not deleted here.
    delete m_body;
    for (CAIObject* o : m_extraObjects)
        delete o;
    for (ViDuzPlayer* p : m_nodeBodies)
        delete p;
    for (ViDuzPlayer* p : m_nodeFires)
        delete p;
    for (EffectImpl*& e : m_effects) {
        delete e;
        e = nullptr;
    }
    DestroyGelBrotherEffect();
}

// ---- State and life

void CAIEnemy::SetEnemyState(int state)
{
    // Written even for the same state, so setting it again restarts its timer.
    m_previousState = m_state;
    m_state = state;
    m_stateTime = 0;
    if (IsBoss() && m_constructed && state != m_previousState)
        Trace("boss %d %d", m_kind, state);
}

void CAIEnemy::ApplyDamage(int amount)
{
    // Life 3 hit for 5 ends at 0, not -2.
    m_life -= amount;
    if (m_life < 0)
        m_life = 0;
}

bool CAIEnemy::TakePendingHit(int sound)
{
    if (m_hitInfo == 0)
        return false;
    // The damage sits above the low 8 bits, so 0x300 deals 3. Update clears the hit after the
    // kind's update.
    ApplyDamage(m_hitInfo >> 8);
    SetEnemyState(STATE_HURT);
    CAIGame::SND_PlaySFXSound(sound);
    return true;
}

int CAIEnemy::GetEnemyProgression() const
{
    if (m_kind == KIND_GEL)
        return GetEnemyProgression_Gel();
    if (m_kind == KIND_SNAKE)
        return GetEnemyProgression_Snake();
    // The Anger reports 0, and the guard covers a default-made enemy whose initial life stays 0.
    // Otherwise initial life 200 and life 50 give 150 * 100 / 200 = 75.
    if (m_kind == KIND_ANGER || m_initialLife <= 0)
        return 0;
    return (m_initialLife - m_life) * 100 / m_initialLife;
}

void CAIEnemy::SetSpecificData(const int* values)
{
    if (!values)
        return;
    // Adds rather than sets, touching at most five entries and no more than the kind keeps.
    for (size_t i = 0; i < m_specific.size() && i < 5; ++i)
        m_specific[i] += values[i];
}

void CAIEnemy::Die()
{
    // The dying state and cleared collide bits come before the kind's die, so nothing hits a dying
    // enemy.
    SetEnemyState(STATE_DYING);
    DeactivateCollisions();
    dispatch(this, EnemyKind(m_kind).die);
    if (m_kind == KIND_ESCAPING || m_kind == KIND_GEL_JOINED || m_kind == KIND_LOCKON) {
        if (CGame* game = CGame::GetGame())
            game->PlayEffectAtLogicPos(66, m_x, m_y, 3.0f);
        if (m_kind != KIND_ESCAPING)
            CAIGame::SND_PlaySFXSound(SND_EXPLOSION);
    }
    // A Kamikaze's death is neither traced nor counted for kill achievements.
    if (m_kind != KIND_KAMIKAZE) {
        Trace("enemy %d killed", m_kind);
        CAchievement::OnKillEnemy(m_kind);
    }
}

void CAIEnemy::InitFinalStar()
{
    // Placed in pixels at the boss's position when it is made; ReleaseFinalStar moves, sizes and
    // enables it.
    const int slot =
        CAIGame::AddTrigger(-1, CAIObject::TRIGGER_WIN_ZONE, m_x / 256, m_y / 256, 0, 0, -1, 1, -1, -1, 0, -1);
    m_finalStar = CAIGame::GetTrigger(slot);
}

void CAIEnemy::ReleaseFinalStar()
{
    if (!m_finalStar)
        return;
    // 15360 and 30720 are 60 and 120 px, so the zone is a 120-px square centred on the enemy.
    m_finalStar->SetPosition(m_x - kFinalStarOffset, m_y - kFinalStarOffset);
    m_finalStar->EnableTrigger();
    m_finalStar->SetTriggerWidth(kFinalStarSize);
    m_finalStar->SetTriggerHeight(kFinalStarSize);
}

// ---- Paths and targets

std::string CAIEnemy::LevelName()
{
    return playerlevel::Active() ? playerlevel::Path() : "level " + std::to_string(CAIGame::_current_level);
}

void CAIEnemy::StartFollowPath(int path)
{
    m_path = path;
    m_pathNode = 0;
    m_movementKind = 2;
}

void CAIEnemy::StartFollowPathFromNearestNode(int path)
{
    m_path = path;
    // Starts at the nearest node rather than node 0, so the enemy need not travel back to the
    // path's start.
    m_pathNode = CAIGame::GetNearestNodeInPath(path, m_x, m_y);
    m_movementKind = 2;
}

void CAIEnemy::StartGoToTarget(int x, int y)
{
    m_targetX = x;
    m_targetY = y;
    // HasReachedTarget is false again until the new point is reached.
    m_targetReached = 0;
    m_movementKind = 6;
}

void CAIEnemy::StartGoToTarget(int targetPoint)
{
    StartGoToTarget(CAIGame::GetTargetPointPosX(targetPoint), CAIGame::GetTargetPointPosY(targetPoint));
}

// ---- The frame

void CAIEnemy::Update()
{
    if (m_state == STATE_INACTIVE)
        return;
    // Appears only once the movement test at its place hits nothing.
    if (m_state == STATE_WAITING && CheckCollisionOnMove() == 0)
        SetEnemyState(STATE_APPEARING);
    m_stateTime += CAIGame::_timeElapsed;
    // Backed up before the push and the kind's move, so RestorePositions can undo them.
    BackupPositions();
    UpdateCollisionDisplacement();
    const SEnemyKind& k = EnemyKind(m_kind);
    dispatch(this, k.update);
    // An untaken hit is dropped here and never carried to the next frame.
    m_hitInfo = 0;
    dispatch(this, k.setDesiredAnimation);
    if (m_body)
        m_body->UpdateAnim();
    for (CAIObject* o : m_extraObjects)
        if (o)
            o->UpdateAnim();
    UpdateInterface();
}

void CAIEnemy::UpdateCollisionDisplacement()
{
    if (m_pushSpeed <= 0)
        return;
    // A knock-back never carries an enemy out of its area, where its own moves would be refused
    // and it would stay out of the player's reach: the push that would cross the border ends.
    if ((Move(m_pushSpeed, m_pushX, m_pushY) & COLLIDE_AREA) && IsCollideModeOn(COLLIDE_AREA)) {
        RestorePositions();
        m_pushSpeed = 0;
        return;
    }
    // The push loses 7680 a second: a push of 2560 loses 253 in a 33 ms frame and stops in about
    // ten frames.
    m_pushSpeed -= CAIGame::_timeElapsed * 7680 / 1000;
}

void CAIEnemy::UpdateBoss()
{
    if (m_state == STATE_INACTIVE)
        return;
    UpdateSoundTempo();
    // Hands the game the fight's progress percent for its boss speed increase.
    CAIGame::UpdateBossSpeedIncrement(GetEnemyProgression());
}

void CAIEnemy::InitLevel() { dispatch(this, EnemyKind(m_kind).initLevel); }

void CAIEnemy::PrePaint()
{
    if (m_state != STATE_INACTIVE)
        dispatch(this, EnemyKind(m_kind).prePaint);
}

void CAIEnemy::Paint()
{
    if (m_state == STATE_INACTIVE)
        return;
    if (m_body) {
        int dx = 0, dy = 0;
        // Moves only the drawn body, by whole pixels; m_x and m_y stay as they are.
        if (m_shake) {
            dx = CAIGame::Random(2) - 1;
            dy = CAIGame::Random(2) - 1;
        }
        m_body->SetPosition(m_x + dx * 256, m_y + dy * 256);
        m_body->PaintAnim();
    }
    dispatch(this, EnemyKind(m_kind).paint);
}

void CAIEnemy::PosPaint()
{
    if (m_state != STATE_INACTIVE)
        dispatch(this, EnemyKind(m_kind).posPaint);
}

void CAIEnemy::PaintInterface()
{
    if (m_state != STATE_INACTIVE && IsBoss())
        dispatch(this, EnemyKind(m_kind).paintInterface);
}

// ---- Hits

void CAIEnemy::HittedByBall(CAIBall* ball, int sensorBits)
{
    if (m_state == STATE_HURT || m_state == STATE_RECOVERING)
        return;
    dispatch(this, EnemyKind(m_kind).hittedByBall, ball, sensorBits);
    // Runs after the kind's handler, which may turn the push off through m_pushOnHit.
    DisplaceEnemy(ball, sensorBits);
}

void CAIEnemy::DisplaceEnemy(CAIBall* ball, int sensorBits)
{
    if (!m_pushOnHit || !ball)
        return;
    // Each bit adds a diagonal: bits 1 and 2 give (0, 512), straight along +y, while bits 1 and 8
    // cancel and push nothing.
    int sx = 0, sy = 0;
    if (sensorBits & 1)
        sx += 256, sy += 256;
    if (sensorBits & 2)
        sx -= 256, sy += 256;
    if (sensorBits & 4)
        sx += 256, sy -= 256;
    if (sensorBits & 8)
        sx -= 256, sy -= 256;
    if (sx == 0 && sy == 0)
        return;
    // Gives unit length in fixed point; the push starts at the ball's speed.
    const int norm = Math_FixedPoint_Norm(sx, sy);
    m_pushX = Math_FixedPoint_Divide(sx, norm);
    m_pushY = Math_FixedPoint_Divide(sy, norm);
    m_pushSpeed = ball->GetSpeed();
}

void CAIEnemy::Hit(int x, int y, int power, int hitKind)
{
    if (m_state == STATE_HURT || m_state == STATE_RECOVERING)
        return;
    dispatch(this, EnemyKind(m_kind).hit, x, y, power, hitKind);
}

bool CAIEnemy::IsReboundingBall(CAIBall* ball)
{
    if (auto fn = EnemyKind(m_kind).isReboundingBall)
        return (this->*fn)(ball);
    // By default any ball but a fireball rebounds, and a null ball does not.
    return ball && !ball->IsFireball();
}

// ---- Effects

void CAIEnemy::SFXPause()
{
    // Only hides the effects; the shown flags stay, so SFXResume brings back just the ones that
    // were visible.
    for (EffectImpl* e : m_effects)
        if (e)
            e->SetVisible(false);
    for (EffectImpl* e : m_moreEffects)
        if (e)
            e->SetVisible(false);
    if (m_effect)
        m_effect->SetVisible(false);
}

void CAIEnemy::SFXResume()
{
    for (int i = 0; i < 6; ++i)
        if (m_effects[i] && m_effectShown[i])
            m_effects[i]->SetVisible(true);
    for (int i = 0; i < 4; ++i)
        if (m_moreEffects[i] && m_moreEffectShown[i])
            m_moreEffects[i]->SetVisible(true);
    if (m_effect && m_effectSingleShown)
        m_effect->SetVisible(true);
}
