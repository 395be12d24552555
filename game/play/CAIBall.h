// A ball or a puck of a level. Positions, sizes and speeds are in 1/256 pixel; a velocity is the
// distance covered in one 33.333 ms reference frame. States: 0 held on a racket, 1 free,
// 2 swallowed as a fire ball, 3 following the protagonist ball, 4 following a path, 5 collected,
// 6 trapped in a key hole, 7 swallowed by an enemy, 8 disappearing. Power-up bits: 0x1 fire,
// 0x2 cannon, 0x4 crazy, 0x8 super jump, 0x10 freezer, 0x20 hot, 0x100 temporary fire, 0x200 gel,
// 0x400 gravity; the timed ones (0x537) share the game's one power-up timer.
#pragma once

#include <cstdint>

#include "game/level/BrickGroups.h"

class CAIObject;
class CAIRacket;
class EffectImpl;
namespace pravik::scene {
class ISceneNode;
}

// What a ball's collision pass met, beyond the brick slots it also answers with.
enum CollisionResult {
    COLLISION_NONE = -1,
    COLLISION_RACKET = kMaxGroups,
    COLLISION_BORDER = 571,
    COLLISION_PUCK = 572,
    COLLISION_SHIELD = 573,
    COLLISION_ENEMY = 575,
    COLLISION_PHYSICAL = 576,
};

class CAIBall {
public:
    enum {
        STATE_RACKET = 0,
        STATE_FREE = 1,
        STATE_FIREBALL_SWALLOWED = 2,
        STATE_FOLLOW_PROTAGONIST = 3,
        STATE_PATH = 4,
        STATE_COLLECTED = 5,
        STATE_LOCKED = 6,
        STATE_SWALLOWED = 7,
        STATE_DISAPPEARING = 8,
    };
    enum : uint32_t {
        POWER_FIRE = 0x1,
        POWER_CANNON = 0x2,
        POWER_CRAZY = 0x4,
        POWER_SUPER_JUMP = 0x8,
        POWER_FREEZER = 0x10,
        POWER_HOT = 0x20,
        POWER_TEMP_FIRE = 0x100,
        POWER_GEL = 0x200,
        POWER_GRAVITY = 0x400,
        POWER_TIMED_MASK = 0x537,
    };
    // The power a change-ball box gives a ball passing through, by its record's power index.
    static constexpr uint32_t ChangeBoxPower(int index)
    {
        constexpr uint32_t kPowers[8] = {0x40,        0x80,          POWER_FIRE, POWER_CANNON,
                                         POWER_CRAZY, POWER_FREEZER, POWER_HOT,  0};
        return index >= 0 && index < 8 ? kPowers[index] : 0;
    }
    static constexpr int kSmallSize = 4864, kNormalSize = 7168, kBigSize = 9728, kPuckSize = 12288;
    static constexpr int kPuckSprite = 24;  // a puck is drawn with it and breaks in it
    static constexpr int kMinSpeed = 2560, kMaxTargetSpeed = 9472;
    static constexpr int kTrailInts = 200;
    static constexpr int kDeadLockHistory = 8;
    static constexpr int kTrailKinds = 7;
    static constexpr int kMaxRackets = 20;

    CAIBall();
    CAIBall(int x, int y, int dx, int dy, unsigned char kind);
    explicit CAIBall(CAIBall* source);
    virtual ~CAIBall();
    CAIBall(const CAIBall&) = delete;
    CAIBall& operator=(const CAIBall&) = delete;

    void InitializeVariable();  // may run again on a live ball
    void InitBall(int x, int y, int dx, int dy, unsigned char kind);
    void InitBall(CAIBall* source);

    // ---- Queries
    int GetBallPosX() const { return m_x; }
    int GetBallPosY() const { return m_y; }
    int GetBallLeft() const { return m_x - m_radius; }
    int GetBallRight() const { return m_x + m_radius; }
    int GetBallTop() const { return m_y - m_radius; }
    int GetBallBottom() const { return m_y + m_radius; }
    int GetBallSize() const { return m_size; }
    int GetBallState() const { return m_state; }
    bool IsBallActive() const
    {
        return m_state == STATE_FREE || m_state == STATE_FOLLOW_PROTAGONIST || m_state == STATE_PATH;
    }
    bool IsRacketBall() const { return m_state == STATE_RACKET; }
    bool IsLocked() const { return m_state == STATE_LOCKED; }
    bool IsSwallowed() const { return m_state == STATE_SWALLOWED; }
    bool IsBall() const { return m_kind == 0; }
    bool IsPuck() const { return m_kind == 1; }
    bool IsVisible() const { return m_visible != 0; }
    bool IsAlreadyUpdated() const { return m_updated != 0; }
    bool IsInTurboArea() const { return m_inTurboArea != 0; }
    bool IsInVortexCanon() const { return m_inVortexCanon != 0; }
    bool IsInChangeBallArea() const { return m_inChangeBallArea != 0; }
    bool IsNormalBall() const { return m_powerUp == 0; }
    bool IsFireball() const { return (m_powerUp & (POWER_FIRE | POWER_TEMP_FIRE)) != 0; }
    bool IsCannonBall() const { return (m_powerUp & POWER_CANNON) != 0; }
    bool IsCrazyBall() const { return (m_powerUp & POWER_CRAZY) != 0; }
    bool IsSuperJumpBall() const { return (m_powerUp & POWER_SUPER_JUMP) != 0; }
    bool IsFreezerBall() const { return (m_powerUp & POWER_FREEZER) != 0; }
    bool IsHotBall() const { return (m_powerUp & POWER_HOT) != 0; }
    bool IsTemporaryFireball() const { return (m_powerUp & POWER_TEMP_FIRE) != 0; }
    bool IsGelBall() const { return (m_powerUp & POWER_GEL) != 0; }
    bool IsGravityBall() const { return (m_powerUp & POWER_GRAVITY) != 0; }
    bool IsFreezerBallUnstopable() const;
    int GetBallDamagePerSize() const;
    int GetBallDamage() const;
    bool CanBeAbsorbed() const { return m_state == STATE_FREE && !IsGelBall(); }
    int getDirection() const;            // velocity quadrant: 1, 2, 4 or 8
    int GetTrailPointPosX(int n) const;  // n = 0 is the newest point
    int GetTrailPointPosY(int n) const;
    int GetSpeed() const { return m_speed; }
    int GetDx() const { return m_dx; }
    int GetDy() const { return m_dy; }
    uint32_t GetPowerUp() const { return m_powerUp; }
    CAIRacket* GetRacket() const { return m_racket; }

    // ---- Setters
    void SetBallState(int state) { m_state = state; }
    void SetBallPosition(int x, int y);  // current and previous
    void SetVisible(bool visible) { m_visible = visible; }
    void SetUpdated(bool updated) { m_updated = updated; }
    void SetInTurboArea(bool in) { m_inTurboArea = in; }
    void SetInVortexCanon(bool in) { m_inVortexCanon = in; }
    void SetInChangeBallArea(bool in) { m_inChangeBallArea = in; }
    void SetChangeBallAreaType(int power) { m_changeBallPower = power; }
    void SetChangeBallChangedTime(int ms) { m_changeBallKeepTime = ms; }
    void SetGravity(int x, int y)
    {
        m_gravityX = x;
        m_gravityY = y;
    }
    void SetPath(int path)
    {
        m_pathIndex = path;
        m_pathNode = 0;
    }
    void ResetForceFieldData()
    {
        m_forceFieldCaptured = 0;
        m_forceFieldRacket = -1;
    }
    void SetSpeed(int speed) { m_speed = speed; }
    void SetVelocity(int dx, int dy)
    {
        m_dx = dx;
        m_dy = dy;
    }

    // ---- Power-ups and speed
    void SetPowerUp(int code);
    void undoPowerUp() { m_powerUp &= ~uint32_t(POWER_TIMED_MASK); }
    void ResetBallToNormal();
    void growBall();
    void shrinkBall();
    void SetFireballSize();
    void racketJetPackState(CAIRacket* racket);
    void ResetJetpackBall();
    void computeSpeed(unsigned char avoidDeadlocks);
    void ExecuteSuperShot(int factor);  // 8-bit fixed point: 768 triples the speed
    void RotateBallDirection(int delta);
    void SetBallSpeedAngle(int angle);
    void InvertDx() { m_dx = m_dx ? -m_dx : 2560; }
    void InvertDy() { m_dy = m_dy ? -m_dy : 2560; }

    // ---- Held ball
    void InitRacketBall(CAIRacket* racket);
    void UpdateBallInRacket();
    void releaseBall();

    // ---- Per frame
    void UpdateBall();
    void UpdateTurbo();
    void UpdateChangeBallArea();
    void UpdateInsideEnemy();
    void UpdateDisappearing();
    void UpdateBallTrailInfo();
    void SetCollected();
    void SetDisappearing();
    void ResetDeadLock();

    // ---- Bounces. Side bits: 8 top-left, 4 top-right, 2 bottom-left, 1 bottom-right quarter.
    void collide(int sideBits, int brick);  // brick -1: an enemy body or a physical object
    int GetTrianglePerpendicular(int brick, int approach) const;
    static int TrianglePerpendicular(int property, int approach);  // the normal, or -1
    void ReflectAbout(int normal, int approach);
    int checkBorderCollision();
    void CollideBorder(int sideBits);
    int collideRacket(CAIRacket* racket);
    int collideSingleRacket(CAIRacket* racket);
    int collideDoubleRacket(CAIRacket* racket);
    void collideRacketSide(CAIRacket* racket);
    bool IsBallCollidingRacket(const CAIRacket* racket) const;
    int checkShieldCollision(int racket) const;
    void CollideShield(int code, bool apply);
    void UpdateBallWhenForceFieldActive(int racket);
    void collideWithMovingCircle(int cx, int cy, int cdx, int cdy, int* out);
    bool collidePuck(CAIBall* puck, bool apply);
    void updatePuck();
    void collideWithBullet(int bx, int by, int strength);
    bool IsBallCollidingBullet(const CAIObject* bullet) const;
    int collideForceWave(const CAIObject* wave);
    // Sensor bits: 1 inner face, 2 outer face, 4 start edge, 8 end edge, 0x10 glue, 0x40 ride
    // towards the end; `bricks` lists up to four, -1 ended, the last one the arc.
    void CollideArcBrick(int sensor, const int* bricks, bool rebound, bool hit);

    // ---- Dead-locks: a ball that keeps coming back to the same places is turned a little
    void InitDeadLockDetector() { ResetDeadLock(); }
    void InitDeadLockDetectorData() { ResetDeadLock(); }
    void ResetDeadLockSystem();  // the write index is kept
    void CopyDeadLockPredictionData(const CAIBall* source);
    void UpdateDeadLockDetection();
    void AvoidDeadlocks();
    void CheckDeadlockByLoop();
    void CheckDeadlockByTimer();
    int GetDeadlockRotationDir() const;

    // ---- Following and turning
    int UpdateFollowingProtagonist();
    static int GetPointsToPosInLine(int speed);
    static int GetSpeedLimitForDistance(int dist, int speed, int limit);
    void RotateBallDirToPoint(int px, int py, int degreesPerSecond);
    void crazyBallChangeDirection();
    void ApplySpeedLimitedToPoint(int x, int y);
    int UpdateFollowingPath();  // 1 while following, 0 once the path is done
    int ApplyAbsorberTransformation(const CAIRacket* racket, int strength);
    void ExecuteExplosion(int damage);        // the explosive-ball add-on
    int GetBrickTargetAngle(int cone) const;  // screen angles, -1 when nothing is in range
    int GetTargetTargetAngle(int cone) const;
    int GetTargetAngle(int cone) const;
    void AlignToTarget(int cone);
    void CheckAxisAlignSpeedCollision();
    void TryToChangeToNormal();    // free again (state 1) when nothing solid is met here
    int CollideAndDoNotRebound();  // hits what it touches, keeps its place and velocity

    // ---- Look and drawing (CAIBall_paint.cpp)
    static constexpr int kFlashAnim = 4;  // the bounce flash of a normal-size ball
    void UpdateBallAnim();
    int ChooseBallAnim();        // the animation of sprite 18 this frame, -1 to keep the current one
    void SetBallAnim(int anim);  // a held ball always restarts it; a free one keeps a running one
    void setBallInstancePalette();
    void draw(int index);
    // The protagonist racket's explosive charges, taken before the balls are drawn.
    static int32_t s_explosiveBallsToPaint;
    void DrawBall();
    void DrawPuck();
    void Render3D();
    void PaintExplosiveBall() {}  // the explosive look is animation 29
    void PaintBallGlow() {}
    void PaintTrajectory() {}
    void ChooseBallPalette() {}
    // ---- The trail (CAIBall_trail.cpp)
    void ResetTrail();
    void Update3D();  // the trail, in level play only (CAIBall_trail.cpp)
    void UpdateTrail();
    void SetCurrentTrail(int kind);
    void SFXPause();
    void SFXResume();
    void AddBallTrail() {}
    void StickBallRandomRacketInMultiplayer() {}

    static void InitDeadLockSystem();
    static int Root(int64_t square);  // the integer square root
    static int Length(int dx, int dy) { return Root(int64_t(dx) * dx + int64_t(dy) * dy); }

    // ---- Fields, in declaration order
    uint8_t m_forceFieldEdge = 0;
    int32_t m_deadLockLoops = 0;
    int32_t m_deadLockTimer = 0;
    int32_t m_deadLockIndex = 0;
    int32_t m_deadLockHistory[kDeadLockHistory * 2] = {};
    int32_t m_state = 0;
    int32_t m_x = 0, m_y = 0;
    int32_t m_prevX = 0, m_prevY = 0;
    int32_t m_dx = 0, m_dy = 0;
    int32_t m_startDx = 0, m_startDy = 0;
    int32_t m_size = 0, m_radius = 0;
    int32_t m_speed = 0;
    int32_t m_lastBrick = 0;
    int32_t m_lastPuckBrick = 0;
    CAIObject* m_anim = nullptr;  // owned, kind 1 on sprite 18
    int32_t m_palette = 0;
    int32_t m_speedBonus = 0;
    int32_t m_racketSideMask = 0;
    uint8_t m_inTurboArea = 0, m_inVortexCanon = 0;
    int32_t m_turboTime = 0;
    uint8_t m_inChangeBallArea = 0;
    int32_t m_changeBallPower = 0;
    int32_t m_changeBallKeepTime = 0;
    uint8_t m_forceFieldCaptured = 0;
    int32_t m_forceFieldRacket = -1;
    int32_t m_bounceFlashTime = 0;
    int32_t m_collisionSide = 0;
    uint8_t m_kind = 0;
    uint32_t m_powerUp = 0;
    uint8_t m_slideDirection = 0;  // 1: towards the negative end
    int32_t m_speedPercent = 0;
    int32_t m_superJumpBounces = 0;
    int32_t m_bricksSinceRacket = 0;
    int32_t m_crazyTimer = 0;
    int32_t m_trailIndex = 0;
    int32_t m_trail[kTrailInts] = {};
    int32_t m_heat = 0;
    uint8_t m_absorberEngaged = 0;
    uint8_t m_launched = 0;
    int32_t m_absorberDirection = 0;
    uint8_t m_absorberAimed = 0;
    int32_t m_pathIndex = -1, m_pathNode = -1;
    int32_t m_ownPath = -1;
    int32_t m_axisProbeBrick = -1;
    int32_t m_puckBrick = -1;
    int32_t m_puckIndex = -1;
    int32_t m_puckStruckBy = -1;
    CAIRacket* m_racket = nullptr;  // borrowed: the racket holding the ball
    int32_t m_lastCollision = -1;   // a CollisionResult or the index of the brick hit
    uint8_t m_racketContact[kMaxRackets] = {};
    int32_t m_gravityX = 0, m_gravityY = 0;
    uint8_t m_visible = 0;
    int32_t m_disappearTime = 0;
    uint8_t m_updated = 0;
    pravik::scene::ISceneNode* m_trailNode = nullptr;
    EffectImpl* m_trailEffects[kTrailKinds] = {};  // owned
    EffectImpl* m_trailEffect = nullptr;
    int32_t m_trailKind = -1;
    int32_t m_timeAlive = 0;

    static int32_t s_angleReflect;
    static int32_t s_forceDeadLockOrientation;
};
