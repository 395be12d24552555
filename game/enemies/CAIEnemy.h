// An enemy or a boss of the level: one class, its behaviour chosen by the kind number through one
// table of rows (CAIEnemy_kinds.cpp), never by subclassing. Positions, sizes and speeds are in
// 1/256 pixel (speeds per 33.333 ms), times in milliseconds, angles 4096 a turn.
// States: 0 inactive, 1 waiting to appear, 2 appearing, 3 active, 4 hurt, 5 recovering, 6 dying;
// kinds number their own from 21. Kinds: 0 Anger, 1 Snake, 2 Eater, 4 Gel, 5 Escaping,
// 6 GelBrotherJoined, 7 and 8 GelBrother, 9 Lockon, 11 Thrower, 12 Kamikaze, 13 Vampire; any
// other number is inert. The controller owns the enemies (CAIGame::s_enemyInstance).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAIBall;
class CAIBrick;
class CAIObject;
class EffectImpl;
class ViDuzPlayer;

class CAIEnemy {
public:
    enum {
        STATE_INACTIVE = 0,
        STATE_WAITING = 1,
        STATE_APPEARING = 2,
        STATE_ACTIVE = 3,
        STATE_HURT = 4,
        STATE_RECOVERING = 5,
        STATE_DYING = 6,
    };
    enum {
        KIND_ANGER = 0,
        KIND_SNAKE = 1,
        KIND_EATER = 2,
        KIND_GEL = 4,
        KIND_ESCAPING = 5,
        KIND_GEL_JOINED = 6,
        KIND_GEL_BROTHER_A = 7,
        KIND_GEL_BROTHER_B = 8,
        KIND_LOCKON = 9,
        KIND_THROWER = 11,
        KIND_KAMIKAZE = 12,
        KIND_VAMPIRE = 13,
        KIND_COUNT = 14,
    };
    // Collide-mode bits, also the bits of the last movement test.
    enum { COLLIDE_AREA = 1, COLLIDE_STATIC_BRICKS = 2, COLLIDE_MOVING_BRICKS = 4, COLLIDE_BALLS = 8 };
    // Hit kinds of Hit().
    enum { HIT_BULLET = 0, HIT_DRILL = 1, HIT_EXPLOSION = 2, HIT_MOVING_BRICK = 4 };

    static constexpr int k_whitePalette_Anger = 1;
    static constexpr int k_normalPalette_Anger = 0;
    static constexpr int k_ballRangeOffset_Anger = 7680;
    static constexpr int kFinalStarOffset = 15360, kFinalStarSize = 30720;

    CAIEnemy();  // an inert enemy: no kind behaviour, state 0
    CAIEnemy(int editorId, int slot, int kind, int x, int y, int speed, int life, int areaX, int areaY, int areaW,
             int areaH, bool startActive);
    virtual ~CAIEnemy();
    CAIEnemy(const CAIEnemy&) = delete;
    CAIEnemy& operator=(const CAIEnemy&) = delete;

    // ---- State and life
    void SetEnemyState(int state);  // also traces a boss's phase when the number changes
    int GetEnemyState() const { return m_state; }
    int GetPreviousState() const { return m_previousState; }
    void Enable() { SetEnemyState(STATE_WAITING); }
    void Disable() { SetEnemyState(STATE_DYING); }
    bool IsDisabled() const { return m_state == STATE_INACTIVE; }
    bool IsTryingToActivate() const { return m_state == STATE_WAITING; }
    bool IsEnabled() const { return m_state != STATE_INACTIVE && m_state != STATE_WAITING; }
    bool IsAlreadyDying() const { return m_state == STATE_INACTIVE || m_state == STATE_DYING; }
    bool IsBoss() const { return IsBossKind(m_kind); }
    // A boss leaves a win zone of its own when it is beaten.
    static constexpr bool IsBossKind(int kind)
    {
        switch (kind) {
        case KIND_SNAKE:
        case KIND_GEL:
        case KIND_ESCAPING:
        case KIND_GEL_JOINED:
        case KIND_GEL_BROTHER_A:
        case KIND_GEL_BROTHER_B:
        case KIND_LOCKON:
        case KIND_THROWER:
        case KIND_VAMPIRE: return true;
        default: return false;
        }
    }
    // Mr Bonus and Mr Malus are bosses only as the halves the Gel brothers split into: alone they
    // wait to join a Gel that never comes, and no level ends through them.
    static constexpr bool EndsLevel(int kind)
    {
        return IsBossKind(kind) && kind != KIND_GEL_BROTHER_A && kind != KIND_GEL_BROTHER_B;
    }
    static constexpr int kLockonKeyHoles = 5;
    static constexpr int kThrowerLife = 420;  // the story's Thrower, whose record says so
    // How a boss's fail-safe names the level: the player's file played in its place, else "level N".
    static std::string LevelName();
    // Slots of the level's trigger table an enemy of the kind takes when it is made: a boss its
    // win zone, the Lockon its key holes besides.
    static constexpr int TriggersTaken(int kind)
    {
        return (IsBossKind(kind) ? 1 : 0) + (kind == KIND_LOCKON ? kLockonKeyHoles : 0);
    }
    void ApplyDamage(int amount);  // life never below 0
    // The pending hit taken: its damage, the hurt state and `sound`; false when there is none.
    bool TakePendingHit(int sound);
    void Die();
    int GetEnemyProgression() const;          // percent of the fight done
    void SetSpecificData(const int* values);  // added to the kind's first entries
    int GetKind() const { return m_kind; }
    int GetSlot() const { return m_slot; }
    int GetEditorId() const { return m_editorId; }
    int GetLife() const { return m_life; }
    int GetInitialLife() const { return m_initialLife; }
    int GetPositionX() const { return m_x; }
    int GetPositionY() const { return m_y; }
    void SetPosition(int x, int y)
    {
        m_x = x;
        m_y = y;
    }
    int GetSpecificData(int i) const { return i >= 0 && i < int(m_specific.size()) ? m_specific[size_t(i)] : 0; }
    // A record's value times a rate, held to int: a level's values are not bounded.
    int ScaledByRecord(int i, int rate) const
    {
        return int(std::clamp<int64_t>(int64_t(GetSpecificData(i)) * rate, INT32_MIN, INT32_MAX));
    }
    CAIObject* GetFinalStar() const { return m_finalStar; }
    void ReleaseFinalStar();

    // ---- Paths and targets
    void StartFollowPath(int path);
    void StartFollowPathFromNearestNode(int path);
    void StartGoToTarget(int x, int y);
    void StartGoToTarget(int targetPoint);
    bool HasReachedTarget() const { return m_targetReached != 0; }

    // ---- Collide mode
    void SetCollideMode(int bits) { m_collideMode |= bits; }
    void UnsetCollideMode(int bits) { m_collideMode &= ~bits; }
    bool IsCollideModeOn(int bits) const { return (m_collideMode & bits) != 0; }
    void DeactivateCollisions() { m_collideMode = 0; }
    int GetCollideMode() const { return m_collideMode; }
    bool HasCollisionWithBall() const { return (m_collideMode & COLLIDE_BALLS) != 0; }
    void SetDisplaceOnCollide(bool on) { m_pushOnHit = on; }
    bool GetDisplaceOnCollide() const { return m_pushOnHit != 0; }
    void SetDesiredSpeed(int speed, int turnRate)
    {
        m_desiredSpeed = speed;
        m_desiredTurnRate = turnRate;
    }
    bool EnemyCollidedWithZoneBorders() const { return (m_collided & COLLIDE_AREA) != 0; }
    bool EnemyCollidedWithStaticBricks() const { return (m_collided & COLLIDE_STATIC_BRICKS) != 0; }
    bool EnemyCollidedWithMovingBricks() const { return (m_collided & COLLIDE_MOVING_BRICKS) != 0; }
    bool EnemyCollidedWithBall() const { return (m_collided & COLLIDE_BALLS) != 0; }

    // ---- Frame entry points
    void Update();
    void UpdateBoss();
    void InitLevel();
    void PrePaint();
    void Paint();
    void PosPaint();
    void PaintInterface();
    void HittedByBall(CAIBall* ball, int sensorBits);
    void Hit(int x, int y, int power, int hitKind);
    bool IsReboundingBall(CAIBall* ball);
    void SFXPause();
    void SFXResume();
    void OnWheelBrickHit_Lockon(CAIBrick* brick);  // a ball on a wheel brick; only a Lockon heeds it

    // ---- Movement (CAIEnemy_move.cpp)
    int Move(int speed, int dx, int dy);  // the movement test's bits
    int Move(int speed) { return Move(speed, m_dirX, m_dirY); }
    int Move() { return Move(m_speed); }
    void SetDirection(int angle);
    void SetRandomDirection();
    void RotateDirection(int delta);
    void RotateSpeedDirToPoint(int x, int y, int turnRate);
    void RotateSpeedDirToPoint2(int x, int y, int turnRate);
    int MoveToPoint(int x, int y, int speed, int turnRate);
    void GoToTarget();
    bool FollowPath(int reach);
    bool FollowPath() { return FollowPath(57600); }
    void ChooseRandomPath();
    void BackupPositions();
    void RestorePositions();
    int GetNodePositionX(int i) const;  // -1: the enemy itself
    int GetNodePositionY(int i) const;
    int GetDirectionX() const { return m_dirX; }
    int GetDirectionY() const { return m_dirY; }
    void SetDirectionVector(int dx, int dy)
    {
        m_dirX = dx;
        m_dirY = dy;
    }

    // ---- Collision tests (CAIEnemy_move.cpp)
    int CheckCollisionOnMove();
    bool IsCollidingStaticBricks() const;
    bool AreStaticBricksInRectForEnemy(int x, int y, int w, int h) const;
    bool IsCollidingMovingBricks() const;
    CAIBall* IsOverBall() const;
    bool IsCollidingBall(const CAIBall* ball);
    bool IsCollidingPoint(int x, int y) const;
    bool IsCollidingRect(int x, int y, int w, int h);
    bool IsCollidingCircle(int x, int y, int radius);
    int CollideTrail(int x, int y, int w, int h, bool asCircle) const;
    bool PointInTrailNode(int x, int y) const;
    bool IsAreaCollidingRect(int x, int y, int w, int h) const;
    bool IsCollidingWithRacket(int i);
    int CollideWithRackets();  // the racket's index, -1 for none
    bool KillCenterRacket();
    bool IsInCamera() const;
    void DoBallCollision(CAIBall* ball);
    void SetShape(int shape) { m_shape = shape; }
    int GetShape() const { return m_shape; }
    void SetCollisionBox(int x, int y, int w, int h) { m_boxX = x, m_boxY = y, m_boxW = w, m_boxH = h; }
    int GetTouchedNode() const { return m_touchedNode; }

    // ---- Trail (CAIEnemy_move.cpp)
    void Init_Trail(int nodes, int size);
    void Update_Trail();
    void ComputeNodesPosition();
    int GetTrailNodeCount() const { return m_trail.nodeCount; }
    int GetTrailNodeSize(int i) const;

    // ---- Support enemies, life bar, sprites, tempo (CAIEnemy_support.cpp)
    void CreateSupportEnemies(int count, int kind, int speed);
    CAIEnemy* AddSupportEnemy(int x, int y);
    int GetActiveSupportEnemiesNumber() const;
    void AddAnimationEnemy();
    void UpdateDropByHitTime();
    void PaintInterfaceLife();
    void PaintInterfaceLife(int x, int y, int w, int h);
    void PaintInterface_Anger(int x, int w);
    void UpdateInterface();
    void UpdateSoundTempo();
    static void RequestEnemyData(int kind);
    static void ResetEnemyDataRequests() { s_enemyDataRequests = 0; }
    static void LoadEnemySprites(bool openPack);
    static void ReleaseEnemySprites();
    int GetDisplayedLife() const { return m_displayedLife; }

    // ---- Kinds (one file each)
    void Init_Anger();
    void InitCollision_Anger();
    void Update_Anger();
    void SetDesiredAnimation_Anger();
    void HittedByBall_Anger(CAIBall* ball, int sensorBits);
    void Hit_Anger(int x, int y, int power, int hitKind);
    bool IsReboundingBall_Anger(CAIBall* ball);
    void Die_Anger();
    int UpdateStateMachine_Anger();
    void MoveEnemy_Anger(int movement);
    void MoveAngry_Anger();
    void TreatIdleCollision_Anger();
    void TreatAngerCollision_Anger();
    bool IsBallCollisionFromBelow_Anger() const;
    bool TryToGetBackToIdle_Anger();
    CAIBall* GetBallUnderEnemy() const;
    int GetBallOverOffset_Anger() const;
    void SmashBricksInBox();

    void Init_Eater();
    void InitCollision_Eater();
    void Update_Eater();
    void SetDesiredAnimation_Eater();
    void PaintSpecific_Eater();
    void HittedByBall_Eater(CAIBall* ball, int sensorBits);
    void Hit_Eater(int x, int y, int power, int hitKind);
    bool IsReboundingBall_Eater(CAIBall* ball);
    void Die_Eater();
    int UpdateStateMachine_Eater();
    void MoveEnemy_Eater(int movement);
    bool CheckBallCollisionFromBelow_Eater(const CAIBall* ball, int sensorBits) const;
    void TreatIdleCollision_Eater();
    void TreatEatingCollision_Eater();
    void SelectDropDirection_Eater();
    void SpitFireball_Eater();
    void DropBall_Eater();
    void ReleaseBall_Eater(int speed);
    int CheckCollisionSpaceInBottom_Eater();
    void PositionBallInMarker();
    bool AimLine_Eater(int& x0, int& y0, int& x1, int& y1) const;  // level units; false when none

    void Init_Kamikaze();
    void InitCollision_Kamikaze()
    {
        DeactivateCollisions();
        SetCollisionBox(0, 0, 0, 0);
    }
    void Update_Kamikaze();
    bool IsReboundingBall_Kamikaze(CAIBall* ball);
    int UpdateStateMachine_Kamikaze();
    void MoveEnemy_Kamikaze(int movement);
    void UpdateSpeed_Kamikaze();
    void UpdateBrickPosition_Kamikaze();
    void CorrectPosition_Kamikaze();
    void CollideWithOtherKamikazes_Kamikaze();
    void ResetSpeed_Kamikaze(int difficulty);
    void ReleaseBrick_Kamikaze();
    CAIBrick* CarriedBrick_Kamikaze() const;

    // The Thrower (CAIEnemy_thrower.cpp)
    void Init_Thrower();
    void InitCollision_Thrower();
    void InitLevel_Thrower();
    void Update_Thrower();
    void SetDesiredAnimation_Thrower();
    void Paint_Thrower();
    void PaintCracks_Thrower();  // crack frames 60-64 by life, at the body's markers 22
    void HittedByBall_Thrower(CAIBall* ball, int sensorBits);
    void Hit_Thrower(int x, int y, int power, int hitKind);  // bullets (kind 0) never hurt it
    bool IsReboundingBall_Thrower(CAIBall* ball);
    int UpdateStateMachine_Thrower();
    void UpdateCreation_Thrower();
    void MoveEnemy_Thrower(int movement);
    bool TreatCollision_Thrower();
    bool HaveToDoSuperAttack_Thrower();
    bool UpdateDropKamikaze_Thrower();
    void DropKamikaze_Thrower();
    int GetBrick_Thrower();           // the taken brick group, -1 when none is free
    int AttackOrder_Thrower() const;  // the row of the attack orders by life left
    void ThrowAttackBrick_Thrower();
    void UpdateAttackBricks_Thrower();
    bool AttackBrickOnScreen_Thrower() const;
    CAIObject* AttackStructure_Thrower() const;                        // movable structure 1, or null
    static void ReleaseBrick_Gel(CAIBrick* brick, bool respawn);       // back in its cell
    static void PlaceFlyingBrick(CAIBrick* brick, int left, int top);  // a brick of a structure, carried

    // The Gel (CAIEnemy_gel.cpp)
    void Init_Gel();
    void InitCollision_Gel();
    void Update_Gel();
    void HittedByBall_Gel(CAIBall* ball, int sensorBits);
    void Hit_Gel(int x, int y, int power, int hitKind);
    bool IsReboundingBall_Gel(CAIBall* ball);
    int GetMaskState_Gel(int part) const;  // 0 whole, 1 cracked, 2 broken; parts 0-2
    int GetMaskLife_Gel() const;
    int GetEnemyProgression_Gel() const;
    void UpdateSoundTempo_Gel();
    void CauseMaskDamage_Gel();
    void UpdateMaskLife_Gel();
    int GetStrenchedTentacle_Gel() const;  // 34-38 in front of the first racket; may fall outside
    void UpdateTentacle_Gel(int i);
    void StrechTentacles_Gel(int front);
    void RemoveTentacle_Gel(int i);
    void CreateAnim_Gel();
    void InitLevel_Gel();
    CAIObject* BrickStore_Gel() const;  // the first movable structure of type 1, or null
    int GetLife_Gel() const;            // for speed: mask life + 10 a tentacle left
    int GetInitialLife_Gel() const;
    void DisplaceByExplosion_Gel(int dx, int dy);
    bool IsRacketPulling_Gel();
    void RelaxTentacles_Gel();
    void CreateBall_Gel();
    void UpdateGelBall_Gel();
    void TransformInAnger_Gel();
    void UpdateTransformed_Gel();
    bool DropObject_Gel();  // true when a drop state began
    int GetMaskPosX_Gel();
    int GetMaskPosY_Gel();
    bool MaskMarker_Gel(int* xy);  // marker 70 of the body's frame 189, px
    void DropBrickOrItem_Gel();
    void DropBrick_Gel();
    void ExplodeBrick_Gel(CAIBrick* brick);
    void UpdateBricks_Gel();
    void ExplodeAllBricks_Gel();
    void CalculateCollisionBox_Gel();
    bool IsBallInside(const CAIBall* ball);
    static bool IsInsideGelBoss(const CAIBall* ball);
    void UpdateBallsInside();
    void MoveEnemy_Gel(int movement);
    void UpdateSpeed_Gel();
    bool UpdateCreation_Gel();  // true when the intro is over
    int UpdateStateMachine_Gel();
    void LoseMask_Gel();
    void UpdateMaskGone_Gel();
    // How it looks (CAIEnemy_gel_paint.cpp)
    CAIObject* Object_Gel(int i) const;
    bool animEnded_Gel(int object) const;
    void SetPalette_Gel(CAIObject* object);
    void SetAnim_Gel();
    void PositionAnim_Gel();
    void PrePaint_Gel();
    void Paint_Gel();
    void PaintMaskCracks_Gel();
    void PosPaint_Gel();
    void PaintInterface_Gel();
    void UpdateSpecificInterfaceVariables_Gel();

    // The Vampire (CAIEnemy_vampire.cpp)
    void Init_Vampire();
    void InitCollision_Vampire();
    void InitLevel_Vampire();
    void Update_Vampire();
    void SetDesiredAnimation_Vampire();
    void Paint_Vampire();     // the mirror images
    void PosPaint_Vampire();  // the mirror's glass
    void HittedByBall_Vampire(CAIBall* ball, int sensorBits);
    void Hit_Vampire(int x, int y, int power, int hitKind);  // hits count only while active
    bool IsReboundingBall_Vampire(CAIBall* ball);
    int UpdateStateMachine_Vampire();
    void UpdateCreation_Vampire();
    void UpdateLevel_Vampire();  // the mirrored structures and what the phase shows
    void MoveEnemy_Vampire(int movement);
    void UpdateSpeed_Vampire();
    void GetBackToArea_Vampire();
    void Attack_Vampire();
    bool TreatIdleCollision_Vampire();
    void DropMalus_Vampire();
    void AddExtraSpeed_Vampire();
    void RemoveGlass_Vampire();
    static bool IsBallInVisibleArea_Vampire(const CAIBall* ball);
    static int GetMirrorOffset_Vampire();                  // how far below its original the glass shows a thing
    static std::vector<std::string> LevelLacks_Vampire();  // what the loaded level lacks for the fight

    // The Lockon (CAIEnemy_lockon.cpp, CAIEnemy_lockon_paint.cpp)
    void Init_Lockon();
    void InitLockonEffect();
    void InitCollision_Lockon();
    void InitLevel_Lockon();
    void Update_Lockon();
    int UpdateStateMachine_Lockon();
    void MoveEnemy_Lockon(int movement);
    void HittedByBall_Lockon(CAIBall* ball, int sensorBits);
    void Hit_Lockon(int, int, int, int) {}  // bullets, explosions and moving bricks do nothing
    bool IsReboundingBall_Lockon(CAIBall*) { return true; }
    void Die_Lockon();
    void SetDesiredAnimation_Lockon();
    void PrePaint_Lockon();
    void Paint_Lockon();
    void UpdateSoundTempo_Lockon();
    bool AboveRage_Lockon() const;  // life above 40 %
    void PlaceStructures_Lockon();
    int WheelBricksLeft_Lockon() const;
    void ShowEffect_Lockon(int i, int x, int y, float scale);
    void HideEffects_Lockon();
    int UpdateIdleMovement_Lockon();
    void UpdateSleep_Lockon();
    bool TreatIdleCollision_Lockon();
    bool DropMalus_Lockon();
    void ResetDesiredSpeed_Lockon();
    CAIObject* KeyHole_Lockon(int i) const;  // null before creation or outside 0-4
    void CreateKeyHoles_Lockon();
    void PositionKeyHoles_Lockon();
    void TurnKeyHoles_Lockon();
    int FilledKeyHoles_Lockon() const;
    bool UpdateKeyHoles_Lockon();  // true when the number of filled key holes changed
    void EnableKeyHoles_Lockon();
    void DisableKeyHoles_Lockon();
    bool TimeToSpitBall_Lockon();
    void SpitBall_Lockon();
    bool TimeToSpitBallIdle_Lockon();
    bool UpdateSpitAllBalls_Lockon();
    void StartSpinAndSpitBalls_Lockon();
    bool IsAnyBallInGame_Lockon() const;
    bool CanAttack_Lockon() const;
    void CheckBallCreation_Lockon();
    bool IsRespawnBricksNeeded_Lockon();
    void InitRespawnBricks_Lockon();
    bool UpdateRespawnBricks_Lockon();  // true when the wheel is whole again
    void InitThrowRemainingBricks_Lockon();
    void ThrowNextBrick_Lockon();
    int UpdateBrickThrow_Lockon();  // wheel bricks still on screen
    void DestroyBricks_Lockon(bool onlyThrown);
    bool UpdateSpinning_Lockon();  // true when the spin-up is over
    void StartAttack_Lockon();
    void FollowPath_Lockon();
    void UpdateAttack_Lockon();
    bool DoRayAttack_Lockon();  // true when the sweep is over
    void RayEnd_Lockon(int i, int from, int length, int& x0, int& y0, int& x1, int& y1) const;
    void CheckRaysRacketCollision_Lockon();
    void StaticBricksRayCollision_Lockon();
    int UpdateIntroCinematic_Lockon();
    void UpdateSkipCinematic_Lockon();
    void SkipIntro_Lockon();
    void StartOutro_Lockon();
    void SetPalette_Lockon(CAIObject* o) const;
    void PositionEyes_Lockon();

    // The Escaping (CAIEnemy_escaping.cpp). TreatCameraLoop is the frame's entry, called by the
    // climbing camera when the level wraps.
    void TreatCameraLoop();
    void Init_Escaping();
    void InitCollision_Escaping();
    void InitLevel_Escaping();
    void Update_Escaping();
    int UpdateStateMachine_Escaping();
    void UpdateLevel_Escaping();
    void UpdateSpeed_Escaping();
    void HittedByBall_Escaping(CAIBall* ball, int sensorBits);
    void Hit_Escaping(int x, int y, int power, int hitKind);
    bool IsReboundingBall_Escaping(CAIBall* ball);
    void Die_Escaping();
    void TreatCameraLoop_Escaping();
    void SetDesiredAnimation_Escaping();
    void SetPalette_Escaping();
    void PrePaint_Escaping();
    void Paint_Escaping();
    void PositionAnim_Escaping(int dx, int dy);
    void UpdateSoundTempo_Escaping();
    void MoveEnemy_Escaping(int movement);
    void InitFollowPath_Escaping();
    void FollowPath_Escaping();
    int GetStandingTime_Escaping() const;
    bool TreatCollision_Escaping();
    bool TreatStandCollision_Escaping();
    void Escape_Escaping();
    void GetAsleep_Escaping();
    void SetAngryWakeUp_Escaping();
    void StartThrowingBricks_Escaping();
    void DropItem_Escaping();
    void ThrowCash_Escaping();
    void UpdateDropBonus_Escaping();
    void ResetTimeToDropBonusTimer_Escaping();
    int ThrowAllBricksDown_Escaping();   // stalactites left on screen
    int GetNextBrickToThrow_Escaping();  // a group index, -1 when none
    void ExplodeFallingBricks_Escaping();
    void InitStartlight_Escaping();
    void SetAllBallsInGravity_Escaping();
    void BallInStarlightTrail_Escaping(CAIBall* ball);
    void UpdateStarlightTrail_Escaping();
    void UpdateStarlightMovement_Escaping();
    void SkipIntro_Escaping();
    void InitEscapintEffect();
    void OpenEscapintEffect();
    void CloseEscapintEffect();
    void UpdateEscapintEffect();
    void DestroyEscapintEffect();
    int GetTrailZoneSide_Escaping(int zone) const { return 8960 + 2560 * zone; }
    static std::vector<std::string> LevelLacks_Escaping();  // what the loaded level lacks for it

    // The Snake (CAIEnemy_snake.cpp, CAIEnemy_snake_paint.cpp)
    static constexpr int k_paranoicPalette_Snake[3] = {0, 1, 2};
    static constexpr int k_multiColorBlinkPalette_Snake[4] = {0, 1, 2, 3};
    static constexpr int k_snakeForbiddenMalus[4] = {17, 38, 27, 12};
    static constexpr int k_snakeFirstStageHitItem[9] = {23, 4, 10, 33, 25, 6, 36, 9, 1};
    static constexpr int k_snakeSecondStageHitItem[7] = {25, 20, 18, 11, 10, 35, 1};
    void Init_Snake();
    void InitCollision_Snake();
    void InitLevel_Snake();
    void Update_Snake();
    void SetDesiredAnimation_Snake();
    void Paint_Snake();
    void HittedByBall_Snake(CAIBall* ball, int sensorBits);
    void Hit_Snake(int x, int y, int power, int hitKind);
    bool IsReboundingBall_Snake(CAIBall* ball);
    void PaintInterface_Snake();
    void PaintUpperBar_Snake();
    void UpdateInterfaceVariables_Snake();
    int GetEnemyProgression_Snake() const;
    int UpdateStateMachine_Snake();
    bool UpdateCreationAnim_Snake();  // true when the intro is over
    void TreatIdleCollision_Snake();
    void TreatAngerCollision_Snake();
    bool CheckRacketCollision_Snake();
    void UpdateTailState_Snake();
    bool AllPartsHurt_Snake() const;
    void OpenMouth_Snake();
    bool UpdateOpenMouth_Snake();  // true when the mouth is open and the way done
    void ResetBallToRacket_Snake();
    void SpitBall_Snake();
    bool UpdateBlinking_Snake();  // true when the blinking after a fire ball ends
    void CutTrailPart_Snake();
    void RemoveLastNode_Snake();
    void InitFinalAnimation_Snake();
    bool UpdateSnakeExplosion_Snake();  // true once the star took the Snake's place
    void ConvertInStar_Snake();
    void UpdateFinalStar_Snake();
    void FocusCamera_Snake(int x, int y);
    void ChooseNextPath_Snake(int finished);
    void FollowPath_Snake();
    void MoveEnemy_Snake(int movement);
    void UpdateSpeed_Snake();
    void DropMalus_Snake();
    void SetPalette_Snake();
    int GetNormalPalette_Snake();
    int GetDirectionSector_Snake() const;  // 0-15, 22-degree sectors from straight up
    void SetTrailNodeSize(int i);          // the width of node i's current frame
    bool IsNodeHurt_Snake(int i) const;
    bool IsNodeFireOver_Snake(int i) const;  // a fire that never played counts as over

    // The Gel brothers (CAIEnemy_brothers.cpp: the joined form and what the three share;
    // CAIEnemy_brothers_pair.cpp: Mr Bonus and Mr Malus and their ray)
    void Init_GelBrotherJoined();
    void InitCollision_GelBrotherJoined();
    void InitLevel_GelBrotherJoined();
    void Update_GelBrotherJoined();
    void HittedByBall_GelBrotherJoined(CAIBall* ball, int sensorBits);
    void Hit_GelBrotherJoined(int x, int y, int power, int hitKind);
    bool IsReboundingBall_GelBrotherJoined(CAIBall* ball);
    void Die_GelBrotherJoined();
    void SetDesiredAnimation_GelBrotherJoined();
    void Paint_GelBrotherJoined();
    void PrePaint_GelBrotherJoined();
    void PaintInterface_GelBrotherJoined();
    void InitSpecificData_GelBrotherJoined();
    int UpdateStateMachine_GelBrotherJoined();
    void UpdateLevelParamaters_GelBrotherJoined();
    void MoveEnemy_GelBrotherJoined(int movement);
    bool TreatIdleCollision_GelBrotherJoined();
    void SkipIntro_GelBrotherJoined();
    void StartSeparationCinematic_GelBrotherJoined();
    void ResetTimeToDropMalusTimer_GelBrotherJoined();
    void ResetTimeToChangeDirection_GelBrotherJoined();
    void DropItem_GelBrotherJoined(const int* ids, int count);
    void PaintEyes_GelBrotherJoined();
    void CreateMrBonusAndMrMalus();
    void EnableBrothers();
    void DisableBrothers();
    CAIEnemy* GetBrotherBonus_GelBrotherJoined() const;
    CAIEnemy* GetBrotherMalus_GelBrotherJoined() const;
    int GetBonusPositionX_GelBrotherJoined() const { return m_x + GetSpecificData(0); }
    int GetBonusPositionY_GelBrotherJoined() const { return m_y + GetSpecificData(1); }
    int GetMalusPositionX_GelBrotherJoined() const { return m_x + GetSpecificData(2); }
    int GetMalusPositionY_GelBrotherJoined() const { return m_y + GetSpecificData(3); }

    void Init_GelBrother();
    void InitCollision_GelBrother();
    void Update_GelBrother();
    void HittedByBall_GelBrother(CAIBall* ball, int sensorBits);
    void Hit_GelBrother(int x, int y, int power, int hitKind);
    bool IsReboundingBall_GelBrother(CAIBall* ball);
    void SetDesiredAnimation_GelBrother();
    void Paint_GelBrother();
    void PrePaint_GelBrother();
    void InitSpecificData_GelBrother();
    int UpdateStateMachine_GelBrother();
    void UpdateLevelParamaters_GelBrother();
    void MoveEnemy_GelBrother(int movement);
    bool TreatIdleCollision_GelBrother();
    bool TreatAttackCollision_GelBrother();
    void UpdateIA_GelBrother();
    void SpitBall_GelBrother();
    void EnableJoined_GelBrother();
    void AssignBetterPathToTargetPosition_GelBrother(int x, int y);
    void AssignBetterPathToJoinPoint_GelBrother();
    void AssignPathToReAttack_GelBrother();
    void InitRay_GelBrother();
    void UpdateRay_GelBrother();
    void LevelRayCollision_GelBrother();
    bool RacketRayCollision_GelBrother(int racket);
    void PaintRay_GelBrother() const;
    void InitGelBrotherEffect();
    void OpenGelBrotherEffect(int i, int x, int y, int scale);
    void CloseGelBrotherEffect(int i);
    void UpdateGelBrotherEffect(int i);
    void DestroyGelBrotherEffect();
    void SetBrotherId_GelBrother(int slot)
    {
        if (!m_specific.empty())
            m_specific[0] = slot;
    }
    void SetJoinedId_GelBrother(int slot)
    {
        if (m_specific.size() > 1)
            m_specific[1] = slot;
    }
    CAIEnemy* GetBrother_GelBrother() const;
    CAIEnemy* GetJoined_GelBrother() const;
    int GetBrotherState_GelBrother() const;
    int GetAttackZone_GelBrother() const { return GetSpecificData(2); }
    int GetRayPointX_GelBrother(int k) const { return k >= 0 && k < 10 ? m_rayShown[2 * k] : 0; }
    int GetRayPointY_GelBrother(int k) const { return k >= 0 && k < 10 ? m_rayShown[2 * k + 1] : 0; }

    void InitLevel_GelBrothers();
    void SkipGeneration_GelBrothers();
    void InitRegenerationData_GelBrothers();
    bool RegenerateBricks_GelBrothers(int chance);
    bool UpdateRegeneration_GelBrothers();  // true when the rebuilt brick is in place
    void NewBrickContact_GelBrothers(int brick);
    int GetBricksToRegenerate_GelBrothers() const;
    void SetInternalPath_GelBrothers();
    void SetRandomPath_GelBrothers();
    void UpdateSoundTempo_GelBrothers();
    void EndLevel_GelBrothers();
    void PaintBorningBrick_GelBrother(int brick) const;
    int ComputeAttackZone_GelBrother() const;
    int LevelStep_GelBrothers() const;
    void EaseSpeeds_GelBrothers(int speed, int turnRate);

    // The standard bar of the bosses whose bar is only that (Thrower, Vampire).
    void PaintInterface_Standard() { PaintInterfaceLife(); }
    void UpdateSoundTempo_Snake();
    void UpdateSoundTempo_Thrower();
    void UpdateSoundTempo_Vampire();

    // ---- Fields (everything public to the kinds' files and the controller's tests)
    int32_t m_editorId = -1;
    int32_t m_slot = 0;
    int32_t m_kind = 3;
    int32_t m_state = 0;
    int32_t m_previousState = 0;
    int32_t m_life = 0;
    int32_t m_initialLife = 0;
    int32_t m_displayedLife = 0;
    int32_t m_savedX = 0, m_savedY = 0;
    int32_t m_x = 0, m_y = 0;
    int32_t m_dirX = 0, m_dirY = 0;
    int32_t m_pushSpeed = 0, m_pushX = 0, m_pushY = 0;
    int32_t m_areaX = 0, m_areaY = 0, m_areaW = 0, m_areaH = 0;
    int32_t m_boxX = 0, m_boxY = 0, m_boxW = 0, m_boxH = 0;
    int32_t m_stateTime = 0;
    CAIObject* m_body = nullptr;       // owned
    CAIObject* m_finalStar = nullptr;  // a trigger of the level's pool
    int32_t m_baseSpeed = 0, m_desiredSpeed = 0, m_speed = 0;
    int32_t m_baseTurnRate = 0, m_desiredTurnRate = 0, m_turnRate = 0;
    int32_t m_path = -1, m_pathNode = -1;
    int32_t m_shape = 0;
    int32_t m_targetX = 0, m_targetY = 0;
    uint8_t m_targetReached = 0;
    int32_t m_movementKind = 1;
    uint8_t m_shake = 0;
    CAIBall* m_hitBall = nullptr;
    int32_t m_hitInfo = 0;
    int32_t m_counter = 0;
    CAIObject* m_brickStructure = nullptr;  // the Thrower's source structure, not owned
    std::vector<int32_t> m_specific;
    std::vector<CAIObject*> m_extraObjects;  // owned
    std::vector<int32_t> m_supportEnemies;   // enemy-table slots, -1 when the table was full
    int32_t m_dropTimer = 0, m_secondTimer = 0;
    CAIBall* m_heldBall = nullptr;
    int32_t m_collisionScratch[2] = {};
    int32_t m_touchedNode = -1;
    int32_t m_collideMode = 0;
    CAIBall* m_ballMet = nullptr;
    int32_t m_collided = 0;
    uint8_t m_pushOnHit = 0;
    uint8_t m_clipped = 0;      // outside the camera this frame
    uint8_t m_constructed = 0;  // phases are traced from here on

    // The Vampire
    int32_t m_turnRateFine_Vampire = 0;  // the current turn rate with 8 more bits, as it eases

    // The trail: a ring of recorded positions and the nodes laid along it.
    struct STrail {
        std::vector<int32_t> ring;  // 2 x capacity
        int32_t capacity = 0;
        int32_t writeIndex = 0;
        int32_t recorded = 0;
        int32_t lastX = -1, lastY = -1;
        int32_t recordTime = 1000;
        int32_t maxNodes = 0;
        int32_t nodeCount = 0;
        std::vector<int32_t> nodes;  // 2 x maxNodes
        std::vector<int32_t> sizes;  // maxNodes
    };
    STrail m_trail;
    STrail m_savedTrail;

    std::vector<ViDuzPlayer*> m_nodeBodies;  // owned, one per trail node (the Snake's parts)
    std::vector<ViDuzPlayer*> m_nodeFires;   // owned
    std::vector<int32_t> m_nodeTypes;

    // The Snake: its current turn rate with 8 more bits, so slow easing still turns.
    int32_t m_turnRateFine_Snake = 0;

    // Effect slots: the kinds create, show and hide them; the frame pauses and resumes them.
    EffectImpl* m_effects[6] = {};
    uint8_t m_effectShown[6] = {};
    EffectImpl* m_effect = nullptr;
    uint8_t m_effectSingleShown = 0;
    EffectImpl* m_moreEffects[4] = {};
    uint8_t m_moreEffectShown[4] = {};
    uint8_t m_effectFlag = 0;

    // The Escaping's gravity effect, owned apart from the frame's slots (m_effect points at it).
    struct SEffectDeleter {
        void operator()(EffectImpl* effect) const;
    };
    std::unique_ptr<EffectImpl, SEffectDeleter> m_ownedEffect_Escaping;
    // The Gel brothers: the arena bricks met last (start -1) and the ray's ten base and ten
    // shown points (x, y).
    int32_t m_recentContacts[4] = {-1, -1, -1, -1};
    int32_t m_rayBase[20] = {};
    int32_t m_rayShown[20] = {};

    static uint32_t s_enemyDataRequests;  // bit k: kind k's sprites are needed

private:
    void initCommon(int speed, int areaX, int areaY, int areaW, int areaH, bool startActive);
    void UpdateCollisionDisplacement();
    void DisplaceEnemy(CAIBall* ball, int sensorBits);
    void InitFinalStar();
    void setFrameFromBody(int frame);  // the collision box from a frame of the body's sprite
    friend struct SEnemyKind;
};
