// The Gel (kind 4, a boss): a jelly behind a three-part mask. Hits crack the part on the side
// struck; a side part is hit only while it stands, the centre only once both sides are down. With
// the centre broken the mask is gone and the tentacles are pulled off by the aspirator; each torn
// tentacle becomes a gel ball that turns into an Anger high in the level, the last two come from
// the Gel itself, and the star comes when no Anger is left.
// It never calls Die: the level ends when the player takes its star.
// Its brick store (the first movable structure of type 1) holds the bricks it drops: a parked
// brick is far off its cell, a dropped one falls from under the mask.
#include "game/enemies/CAIEnemy.h"

#include "framework/CGame.h"
#include "framework/FixedPointMath.h"
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/BossGeometry.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"
#include "game/enemies/CAIEnemy_gel.h"

#include <algorithm>
#include <cstdio>

namespace {

using namespace gel;
// Bit values kept in m_hitInfo: zero means no hit is waiting, and CauseMaskDamage_Gel tests
// HIT_LEFT with a mask. A second hit before the next update overwrites the first, so only the last
// side struck is used.
enum { HIT_LEFT = 1, HIT_RIGHT = 2 };
// UpdateStateMachine_Gel returns one of these and MoveEnemy_Gel acts on it. Only STATE_ACTIVE and
// STATE_TENTACLES pass m_movementKind through; every other state keeps the Gel still.
enum { MOVE_NONE = 0, MOVE_WANDER = 1, MOVE_PATH = 2 };
// Life of each mask part. GetMaskState_Gel reads 11 and up as whole, 1 to 10 as cracked and 0 as
// broken. Normal hits of 10 go 40, 30, 20, 10 (cracked), then 0 (broken). Strong hits of 20 go 40,
// 20, 0.
constexpr int kPartLife = 40;
// Tentacle tension runs from 0 to 256. At 33 ms a frame the front tentacle gains 448 x 33 / 1000 =
// 14 a frame, so it needs about 19 frames to tear. Relaxing takes 147 a frame, so a full tentacle
// slackens in two frames.
constexpr int kStretchRate = 448, kRelaxRate = 4480;  // per second, of 256
// Must equal the number of rows in kSlots. CreateSupportEnemies and the intro's SENT_OUT limit
// both use it.
constexpr int kSupports = 9;
// Fixed-point offsets (x256) from the Gel's position where intro Anger i is caught and held. For
// example, the first slot is 22 px left and 16 px up. Row i belongs to m_supportEnemies[i].
constexpr int kSlots[kSupports][2] = {{-5632, -4096}, {1024, -2816},   {5632, -5120},   {2048, -12544}, {-8192, -7936},
                                      {4608, -9984},  {-5888, -11776}, {-3840, -15104}, {-1792, -7168}};
// This list goes to AddItem together with its length 10. Keep that count in step if entries
// change.
constexpr int kThrowableItems[10] = {35, 35, 35, 22, 26, 11, 4, 5, 33, 10};
// This list goes to AddMalus with its length 3. The drop states use it both under the mask and in
// the tentacle phase.
constexpr int kForbiddenMalus[3] = {17, 30, 38};
constexpr int kAspirator = CAIRacket::ADDON_ASPIRATOR;
// A parked brick sits this far off its cell: out of every view and every collision, and far
// enough from the integer limits that sums with widths and cameras cannot overflow.
constexpr int kParked = -(1 << 28);

// Hits only register in STATE_ACTIVE and STATE_DROP. During the two seconds of STATE_MASK_STRUCK
// and STATE_HURT, and after the mask is gone, blows are ignored, so one hit is resolved at a time.
bool struckState(int s) { return s == CAIEnemy::STATE_ACTIVE || s == STATE_DROP; }

// A brick counts as parked only when both offsets hold exactly kParked. Any other offset makes
// UpdateBricks_Gel treat it as falling.
bool parked(const CAIBrick* b) { return b->m_structOffsetX == kParked && b->m_structOffsetY == kParked; }

void park(CAIBrick* b) { b->m_structOffsetX = b->m_structOffsetY = kParked; }

// A missing object or sprite counts as ended, so states that wait on an animation cannot hang.
bool animEnded(const CAIObject* o) { return !o || !o->m_sprite || o->IsAnimEnded(); }

using boss_geometry::levelBottom;
using boss_geometry::touchesFirstRacket;

// This is a linear search of the ball table, capped at 32 entries. It returns -1 for null or for a
// ball no longer in the table, and UpdateGelBall_Gel takes that to mean the gel ball was destroyed
// elsewhere.
int ballIndex(const CAIBall* ball)
{
    for (int i = 0; ball && i < CAIGame::_nb_ball && i < 32; ++i)
        if (CAIGame::_ball[i] == ball)
            return i;
    return -1;
}

// value += (target - value) x f / 256, f from the racket's boost factor.
int ease(int value, int target)
{
    // The factor is scaled to frame time, so at 66 ms a frame the step is twice the step at 33 ms.
    // For example, with value 0, target 1024 and f = 64, the result is 256.
    const int f = CAIRacket::k_boostAccelerationFactor * CAIGame::_timeElapsed / 33;
    return value + (target - value) * f / 256;
}

}  // namespace

void CAIEnemy::Init_Gel()
{
    // Every index used later must exist. Update_Gel and IsBallInside refuse to run on a shorter
    // vector.
    m_specific.assign(ENTRIES, 0);
    m_specific[LEFT_LIFE] = m_specific[CENTRE_LIFE] = m_specific[RIGHT_LIFE] = kPartLife;
    // This stays fixed at 120 and is the baseline for GetInitialLife_Gel and
    // GetEnemyProgression_Gel.
    m_specific[INITIAL_MASK] = 3 * kPartLife;
    m_specific[ASPIRATOR_COOLDOWN] = 1000;
    // There are seven cores: one per torn tentacle's gel ball (five), plus two taken at once by
    // TransformInAnger_Gel.
    m_specific[CORES] = 7;
    m_specific[STAR_SPEED] = 128;
    // The pull starts armed, so the first full stretch can tear a tentacle.
    m_specific[PULL_ARMED] = 1;
    CreateAnim_Gel();
    m_life = m_initialLife = 10;
    // The first drop waits at least 5 s, plus a random extra. DropObject_Gel lowers this timer
    // only while a ball is launched.
    m_dropTimer = 5000 + CAIGame::Random(2000);
    m_speed = 512;
    m_turnRate = 130;
    m_heldBall = nullptr;
    Enable();
}

// Builds thirteen animation objects. Object 0 is the body, used for collision rects and the mask
// marker. Object 1's animation gates the end of the drop states. Objects 8 to 12 are the five
// tentacles, and TORN_OBJECT indexes into this vector.
void CAIEnemy::CreateAnim_Gel()
{
    // Object: sprite, first animation.
    static constexpr int kObjects[13][2] = {{79, 3}, {79, 83}, {79, 83}, {79, 46}, {79, 47}, {75, 13}, {75, 12},
                                            {75, 5}, {79, 1},  {79, 1},  {79, 1},  {79, 1},  {79, 1}};
    const int p[3] = {0, 0, 65536};
    for (const auto& o : kObjects) {
        auto* a = new CAIObject(CAIObject::KIND_ANIM, m_x, m_y, p, o[0]);
        a->SetRepetitiveAnim(o[1]);
        m_extraObjects.push_back(a);
    }
    // Objects 5 to 7 get render flag 2. The numbering of kObjects must keep them at those indices.
    for (int i = 5; i <= 7; ++i)
        m_extraObjects[size_t(i)]->SetRenderFlag(2);
    // The tentacles do not wave in step.
    for (int i = 8; i <= 12; ++i)
        if (const int n = m_extraObjects[size_t(i)]->GetCurrAnimFrameNumber(); n > 1)
            m_extraObjects[size_t(i)]->SetFrame(CAIGame::Random(n));
    // Creates the nine Angers the intro gathers into kSlots.
    CreateSupportEnemies(kSupports, KIND_ANGER, 512);
    // The star starts 80 px below the Gel. Intro phase 4 raises it until it is close enough to be
    // taken.
    if (m_finalStar)
        m_finalStar->SetPosition(m_x, m_y + 80 * 256);
}

void CAIEnemy::InitCollision_Gel()
{
    m_collideMode = COLLIDE_AREA | COLLIDE_BALLS;
    CAIObject* body = m_extraObjects.empty() ? nullptr : m_extraObjects[0];
    if (!body || !body->m_sprite) {
        SetCollisionBox(0, 0, 0, 0);
        return;
    }
    // The rect of body frame 209 is read as left, top, right, bottom in pixels, then converted to
    // fixed point with x256. With no body sprite the box is empty.
    const int* r = body->GetFrameRect(209);
    SetCollisionBox(r[0] * 256, r[1] * 256, (r[2] - r[0]) * 256, (r[3] - r[1]) * 256);
}

CAIObject* CAIEnemy::BrickStore_Gel() const
{
    // The store is searched on every call rather than cached. It returns null when no movable
    // structure of type 1 exists.
    for (int i = 0; i < CAIGame::GetMovableStructureCount(); ++i)
        if (CAIObject* s = CAIGame::GetMovableStructure(i); s && s->GetMovableStructureType() == 1)
            return s;
    return nullptr;
}

void CAIEnemy::InitLevel_Gel()
{
    if (CAIRacket* r = CAIGame::_rackets[0])
        r->m_helpBonusEnabled = 0;
    CAIGame::SetRespawnTime(20);
    CAIObject* s = BrickStore_Gel();
    // Without a store, every brick routine finds null and does nothing, so the Gel then drops only
    // items and maluses.
    if (!s) {
        std::fprintf(stderr, "quendrax: %s: the Gel has no brick store (movable structure of type 1)\n",
                     LevelName().c_str());
        return;
    }
    s->DisableClipping();
    s->SetStructureCleanBricks(false);
    s->SetMovableStructurePlaying(false);
    // Every brick starts parked, so DropBrick_Gel can pick from the whole store.
    for (int e = 0; e < s->m_brickList.length; ++e)
        if (CAIBrick* b = s->ListedGroup(e))
            park(b);
}

int CAIEnemy::GetMaskState_Gel(int part) const
{
    const int life = GetSpecificData(part);
    // Example: a life of 10 gives 1 (cracked), 11 gives 0 (whole) and 0 gives 2 (broken).
    return life >= 11 ? 0 : life >= 1 ? 1 : 2;
}

int CAIEnemy::GetMaskLife_Gel() const
{
    // Ranges from 0 to 120.
    return GetSpecificData(LEFT_LIFE) + GetSpecificData(CENTRE_LIFE) + GetSpecificData(RIGHT_LIFE);
}

int CAIEnemy::GetLife_Gel() const
{
    int life = GetMaskLife_Gel();
    for (int i = FIRST_TENTACLE; i < FIRST_TENTACLE + 5; ++i)
        life += GetSpecificData(i) >= 0 ? 10 : 0;
    return life;
}

int CAIEnemy::GetInitialLife_Gel() const { return GetSpecificData(INITIAL_MASK) + 50; }

int CAIEnemy::GetEnemyProgression_Gel() const
{
    // Each gel core still to beat weighs 40, as does each point of mask.
    const int total = GetSpecificData(INITIAL_MASK) + 280;
    // With INITIAL_MASK 120 the total is 400. At the start this gives (400 - 280 - 120) x 100 /
    // 400 = 0. With the mask gone and seven cores left it gives 30. With every core spent it gives
    // 100.
    return (total - 40 * GetSpecificData(CORES) - GetMaskLife_Gel()) * 100 / total;
}

void CAIEnemy::UpdateSoundTempo_Gel()
{
    // Tempo 100 once the centre is broken, 50 once either side is broken, otherwise 0.
    const int tempo = GetMaskState_Gel(CENTRE_LIFE) == 2                                      ? 100
                      : GetMaskState_Gel(LEFT_LIFE) == 2 || GetMaskState_Gel(RIGHT_LIFE) == 2 ? 50
                                                                                              : 0;
    CAIGame::SND_SetSoundTempo(CAIGame::m_ingameBgMusic, tempo);
}

// ---- Hits

void CAIEnemy::HittedByBall_Gel(CAIBall* ball, int sensorBits)
{
    // Two bottom sensors: a ball landing on top of the Gel, not a blow.
    if (!ball || sensorBits == 3 || !struckState(m_state))
        return;
    // The side comes from the ball's x relative to the Gel's centre. This side is what
    // CauseMaskDamage_Gel uses to pick a part.
    m_hitInfo = ball->GetBallPosX() < m_x ? HIT_LEFT : HIT_RIGHT;
    DisplaceByExplosion_Gel(m_x - ball->GetBallPosX(), m_y - ball->GetBallPosY());
    // A fire or super-jump ball does double damage. The damage is only applied later, by
    // UpdateMaskLife_Gel after STATE_MASK_STRUCK.
    const bool strong = (ball->GetPowerUp() & (CAIBall::POWER_FIRE | CAIBall::POWER_SUPER_JUMP)) != 0;
    m_specific[DAMAGE] = strong ? 20 : 10;
}

void CAIEnemy::Hit_Gel(int x, int y, int, int hitKind)
{
    if (!struckState(m_state))
        return;
    // Other hit kinds still set a side and push the Gel, but they keep the previous DAMAGE value,
    // which is 0 before any scored hit.
    m_hitInfo = x < m_x ? HIT_LEFT : HIT_RIGHT;
    DisplaceByExplosion_Gel(m_x - x, m_y - y);
    if (hitKind == HIT_EXPLOSION)
        m_specific[DAMAGE] = 20;
    else if (hitKind == HIT_BULLET)
        m_specific[DAMAGE] = 10;
}

bool CAIEnemy::IsReboundingBall_Gel(CAIBall*) { return true; }

// Nudges the Gel 10 steps along the unit vector pointing away from the blow. A zero vector, when
// the blow lands on the centre, moves nothing and leaves m_pushX and m_pushY as they were.
void CAIEnemy::DisplaceByExplosion_Gel(int dx, int dy)
{
    const int norm = Math_FixedPoint_Norm(dx, dy);
    if (norm <= 0)
        return;
    m_pushX = Math_FixedPoint_Divide(dx, norm);
    m_pushY = Math_FixedPoint_Divide(dy, norm);
    const int x = m_x, y = m_y;
    m_x += m_pushX * 10;
    m_y += m_pushY * 10;
    // The nudge is undone if it would run into something, so a hit never pushes the Gel into
    // walls.
    if (CheckCollisionOnMove() != 0)
        m_x = x, m_y = y;
}

void CAIEnemy::CauseMaskDamage_Gel()
{
    // Part numbers are 1 left, 2 centre, 3 right. UpdateMaskLife_Gel indexes m_specific[part - 1]
    // and GetMaskState_Gel(0..2), so LEFT_LIFE, CENTRE_LIFE and RIGHT_LIFE must be slots 0, 1 and
    // 2.
    const int left = m_specific[LEFT_LIFE], right = m_specific[RIGHT_LIFE];
    int part;
    // A left hit strikes the left part while it has life. If the left is at 0 and the right is
    // not, it strikes the right part. Only with both sides at 0 does it strike the centre. Right
    // hits mirror this.
    if (m_hitInfo & HIT_LEFT)
        part = left > 0 ? 1 : right < 1 ? 2 : 3;
    else
        part = right > 0 ? 3 : left < 1 ? 2 : 1;
    m_specific[CHOSEN_PART] = part;
}

void CAIEnemy::UpdateMaskLife_Gel()
{
    // Cleared on every call, so BROKEN_PART is non-zero only in the update where a part first
    // reaches state 2.
    m_specific[BROKEN_PART] = 0;
    // Each scored hit gives 7 s of extra speed and turning. Drops also wait until this runs out.
    m_specific[EXTRA_SPEED] = 7000;
    const int part = m_specific[CHOSEN_PART];
    if (part < 1 || part > 3)
        return;
    int before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = GetMaskState_Gel(i);
    int& life = m_specific[size_t(part - 1)];
    // Life is clamped at 0, so further hits on a broken part do nothing.
    life = std::max(0, life - m_specific[DAMAGE]);
    // Left, right, centre: the order a simultaneous break is reported in.
    const int order[3][3] = {{LEFT_LIFE, 1, -6400}, {RIGHT_LIFE, 3, 6400}, {CENTRE_LIFE, 2, 0}};
    for (const auto& o : order)
        if (before[o[0]] != 2 && GetMaskState_Gel(o[0]) == 2) {
            m_specific[BROKEN_PART] = o[1];
            // An item 8 appears 25 px to the side of the broken part, or at the centre for the
            // middle part.
            CAIGame::AddItem(8, m_x + o[2], m_y, CAIGame::s_itemDirection);
            CAIGame::SND_PlaySFXSound(SND_EXPLOSION);
            break;
        }
}

// ---- Tentacles

int CAIEnemy::GetStrenchedTentacle_Gel() const
{
    // Returns the tentacle slot facing the racket: the racket centre's offset from the body's left
    // edge, divided by a fifth of the width. With a 100 px body (25600) and an offset of 15360 the
    // result is FIRST_TENTACLE + 3. Truncation maps small negative offsets to the first slot.
    // Larger offsets fall outside the range, and callers clamp.
    const CAIRacket* r = CAIGame::_rackets[0];
    // A body narrower than 5 px has no tentacle in front rather than a division by zero.
    if (!r || m_boxW < 5 * 256)
        return 0;
    return (r->GetRacketCenterX() - (m_x + m_boxX)) / (m_boxW / 5) + FIRST_TENTACLE;
}

bool CAIEnemy::IsRacketPulling_Gel()
{
    const int front = GetStrenchedTentacle_Gel();
    bool someLeft = false;
    // Only tentacles within two slots of the front, clamped to the five that exist, count toward
    // someLeft.
    for (int i = std::max(int(FIRST_TENTACLE), front - 2); i <= std::min(FIRST_TENTACLE + 4, front + 2); ++i)
        someLeft = someLeft || m_specific[size_t(i)] >= 0;
    const CAIRacket* r = CAIGame::_rackets[0];
    // Pulling needs all four conditions: a tentacle left in reach, a launched ball, an aspirator
    // racket, and the racket's span overlapping the body's span.
    const bool pulling = someLeft && CAIGame::IsBallLaunched() && r && r->IsAspiratorRacket() &&
                         r->GetRacketLeft() <= m_x + m_boxX + m_boxW && m_x + m_boxX <= r->GetRacketRight();
    // Letting go re-arms the pull, so the next full stretch may tear again.
    if (!pulling) {
        m_specific[PULL_ARMED] = 1;
        return false;
    }
    // After a tear PULL_ARMED stays 0 until the racket lets go or the gel ball is resolved, so one
    // pull tears at most one tentacle.
    return m_specific[PULL_ARMED] == 1;
}

void CAIEnemy::UpdateTentacle_Gel(int i)
{
    int& s = m_specific[size_t(i)];
    // Torn tentacles (-1) and slack ones (0) are left as they are.
    if (s > 0)
        s = std::max(0, s - kRelaxRate * CAIGame::_timeElapsed / 1000);
}

void CAIEnemy::RelaxTentacles_Gel()
{
    for (int i = FIRST_TENTACLE; i < FIRST_TENTACLE + 5; ++i)
        UpdateTentacle_Gel(i);
}

void CAIEnemy::StrechTentacles_Gel(int front)
{
    const int dt = CAIGame::_timeElapsed;
    for (int d = -2; d <= 2; ++d) {
        const int i = front + d;
        if (i < FIRST_TENTACLE || i >= FIRST_TENTACLE + 5 || m_specific[size_t(i)] < 0)
            continue;
        // With 33 ms frames the gains are 14 for the front tentacle, 7 for each neighbour and 3
        // for the outer pair.
        const int div = d == 0 ? 1000 : (d == 1 || d == -1) ? 2000 : 4000;
        m_specific[size_t(i)] += kStretchRate * dt / div;
    }
    for (int i = FIRST_TENTACLE; i < FIRST_TENTACLE + 5; ++i) {
        int& s = m_specific[size_t(i)];
        // Tension is clamped at 256. A tentacle that is not armed stays full, without tearing,
        // until the pull is re-armed.
        if (s > 255) {
            s = 256;
            if (m_specific[PULL_ARMED] == 1)
                RemoveTentacle_Gel(i);
        } else if (i < front - 2 || i > front + 2) {
            UpdateTentacle_Gel(i);
        }
    }
}

void CAIEnemy::RemoveTentacle_Gel(int i)
{
    m_specific[size_t(i)] = -1;
    // The index of the extra object whose animation STATE_TORN waits on.
    m_specific[TORN_OBJECT] = 46 - i;
    m_specific[PULL_ARMED] = 0;
    // STATE_TENTACLES turns the Gel into Angers once this reaches 5.
    ++m_specific[TORN];
    m_specific[EXTRA_SPEED] = 7000;
    CAIGame::SND_PlaySFXSound(SND_BOSSES_HIT);
    SetEnemyState(STATE_TORN);
}

// ---- Gel balls and the end

void CAIEnemy::CreateBall_Gel()
{
    // While the rackets are being killed, the core is spent at once and no ball is made.
    if (CAIGame::IsKillingRackets()) {
        --m_specific[CORES];
        return;
    }
    const int i = CAIGame::CreateBall(CAIGame::_rackets[0]);
    CAIBall* ball = i >= 0 ? CAIGame::_ball[i] : nullptr;
    if (!ball) {
        --m_specific[CORES];  // no room for it: the core is spent rather than waited for
        return;
    }
    // The ball is marked POWER_GEL and tracked through m_heldBall. UpdateGelBall_Gel then follows
    // it every frame.
    ball->SetPowerUp(CAIBall::POWER_GEL);
    m_heldBall = ball;
    // The gel ball waits 1 s on the racket before it is released.
    m_specific[HOLD_TIMER] = 1000;
}

void CAIEnemy::UpdateGelBall_Gel()
{
    CAIBall* ball = m_heldBall;
    if (!ball)
        return;
    const int index = ballIndex(ball);
    // The ball left the table some other way: its core counts as spent and the pull re-arms.
    if (index < 0) {
        --m_specific[CORES];
        m_specific[PULL_ARMED] = 1;
        m_heldBall = nullptr;
        return;
    }
    if (!ball->IsGelBall())
        ball->SetPowerUp(CAIBall::POWER_GEL);
    if (ball->IsRacketBall()) {
        if (m_specific[HOLD_TIMER] > 0) {
            // The hold counts down only while the ball sits on the racket. Reaching zero releases
            // the ball and marks the play as launched.
            m_specific[HOLD_TIMER] = std::max(0, m_specific[HOLD_TIMER] - CAIGame::_timeElapsed);
            if (m_specific[HOLD_TIMER] == 0) {
                ball->releaseBall();
                CAIGame::SetBallLaunched(true);
                m_specific[PULL_ARMED] = 1;
            }
        }
    } else {
        m_specific[HOLD_TIMER] = 0;
    }
    const int x = ball->GetBallPosX(), y = ball->GetBallPosY();
    // Once the ball is free and inside these fixed-point bounds, it is replaced by an Anger at its
    // position.
    if (!ball->IsRacketBall() && y <= 116735 && x >= 18433 && x <= 129023) {
        // Moving bricks under the new Anger's box are destroyed.
        if (CAIEnemy* anger = AddSupportEnemy(x, y))
            CAIGame::ExplodeDestroyNeededMovingBricksInRect(x + anger->m_boxX, y + anger->m_boxY, anger->m_boxW,
                                                            anger->m_boxH);
        // The core is spent and the ball destroyed even if AddSupportEnemy returned null.
        --m_specific[CORES];
        CAIGame::DestroyBall(index);
        m_specific[PULL_ARMED] = 1;
        m_heldBall = nullptr;
    }
}

void CAIEnemy::TransformInAnger_Gel()
{
    // The two Angers leave in opposite directions: b is 180 degrees from a, which is random.
    const int a = Math_DegreeToFixedPointAngle(CAIGame::Random(360));
    const int b = a + Math_DegreeToFixedPointAngle(180);
    for (int side = -1; side <= 1; side += 2) {
        // They spawn 10 px to either side of the Gel.
        CAIEnemy* e = AddSupportEnemy(m_x + side * 2560, m_y);
        if (!e)
            continue;
        const int angle = side < 0 ? a : b;
        e->m_dirX = Math_FixedPoint_Multiply(256, Math_Cos(angle));
        e->m_dirY = Math_FixedPoint_Multiply(256, Math_Sin(angle));
    }
    // The body becomes an empty collision box.
    SetCollisionBox(0, 0, 0, 0);
    m_specific[INSIDE_X] = m_specific[INSIDE_Y] = 0;
    // The negative size makes IsBallInside answer false. CalculateCollisionBox_Gel skips
    // STATE_TRANSFORMED, so the value stays.
    m_specific[INSIDE_W] = m_specific[INSIDE_H] = -1;
    // These are the last two of the seven cores.
    m_specific[CORES] -= 2;
}

void CAIEnemy::UpdateTransformed_Gel()
{
    if (m_specific[STAR_RELEASED])
        return;
    const CAIEnemy* last = nullptr;
    // The Gel follows the last enabled support enemy in its list.
    for (int slot : m_supportEnemies)
        if (const CAIEnemy* e = CAIGame::GetEnemy(slot); e && e->IsEnabled())
            last = e;
    if (last) {
        m_x = last->m_x;
        m_y = last->m_y;
    } else if (!m_heldBall) {
        m_specific[STAR_RELEASED] = 1;
        ReleaseFinalStar();
    }
}

// ---- Drops and falling bricks

bool CAIEnemy::DropObject_Gel()
{
    // The timer is frozen while no ball is launched or during a cinematic.
    if (!CAIGame::IsBallLaunched() || CAIGame::IsInCinematic())
        return false;
    m_dropTimer -= CAIGame::_timeElapsed;
    // During a speed boost the timer keeps going negative, so a drop fires as soon as the boost
    // ends.
    if (m_dropTimer >= 0 || m_specific[EXTRA_SPEED] > 0)
        return false;
    m_dropTimer = 3000 + CAIGame::Random(2000);
    m_specific[DROP_DONE] = 0;
    // This is called only from STATE_ACTIVE and STATE_TENTACLES. The masked Gel drops bricks or
    // items; the tentacle phase drops a malus.
    SetEnemyState(m_state == STATE_ACTIVE ? STATE_DROP : STATE_DROP_MALUS);
    return true;
}

int CAIEnemy::GetMaskPosX_Gel()
{
    int m[2];
    // Falls back to the Gel's centre when the body has no marker.
    return MaskMarker_Gel(m) ? m_x + m[0] * 256 : m_x;
}

int CAIEnemy::GetMaskPosY_Gel()
{
    int m[2];
    return MaskMarker_Gel(m) ? m_y + m[1] * 256 : m_y;
}

bool CAIEnemy::MaskMarker_Gel(int* xy)
{
    CAIObject* body = m_extraObjects.empty() ? nullptr : m_extraObjects[0];
    if (!body || !body->m_sprite)
        return false;
    // out holds 100 coordinate pairs, so a marker count outside 1 to 100 is refused rather than
    // overflowing it.
    int out[200];
    const int n = body->m_sprite->GetNumFrameMarkers(189, 70);
    if (n < 1 || n > 100 || !body->m_sprite->GetFrameMarkers(189, out, 2 * n, 0, 70))
        return false;
    // Only the first marker is used. Its pixel coordinates are scaled by 256 in GetMaskPosX_Gel
    // and GetMaskPosY_Gel.
    xy[0] = out[0];
    xy[1] = out[1];
    return true;
}

void CAIEnemy::DropBrickOrItem_Gel()
{
    const int x = GetMaskPosX_Gel(), y = GetMaskPosY_Gel();
    // Items or maluses are possible only with both side parts at exactly 0. Even then it takes a
    // Random(2) of 1, and a second Random(2) chooses between item and malus.
    if (m_specific[LEFT_LIFE] == 0 && m_specific[RIGHT_LIFE] == 0 && CAIGame::Random(2) == 1) {
        if (CAIGame::Random(2) == 0)
            CAIGame::AddItem(x, y, CAIGame::s_itemDirection, kThrowableItems, 10);
        else
            CAIGame::AddMalus(x, y, CAIGame::s_itemDirection, kForbiddenMalus, 3);
    } else if (CAIGame::Random(10) != 0) {
        // If no parked brick is left, nothing is dropped this time.
        DropBrick_Gel();
    } else {
        CAIGame::AddItem(35, x, y, CAIGame::s_itemDirection);
    }
}

void CAIEnemy::DropBrick_Gel()
{
    CAIObject* s = BrickStore_Gel();
    for (int e = 0; s && e < s->m_brickList.length; ++e) {
        CAIBrick* b = s->ListedGroup(e);
        if (!b || !parked(b))
            continue;
        // The first parked brick found is centred under the mask marker, one brick height lower.
        PlaceFlyingBrick(b, GetMaskPosX_Gel() - b->GetBrickWidth() / 2, GetMaskPosY_Gel() + b->GetBrickHeight());
        return;
    }
}

void CAIEnemy::ExplodeBrick_Gel(CAIBrick* b)
{
    const int x = b->GetBrickCenterX(), y = b->GetBrickTop() + b->GetBrickHeight() / 2;
    if (CGame* game = CGame::GetGame())
        game->PlayEffectAtLogicPos(32, x, y, 1.0f);
    CAIGame::AddExplosion(x, y, 4);
    // Parking comes last, so an exploded brick returns to the store and can be dropped again.
    b->Respawn();
    park(b);
}

void CAIEnemy::UpdateBricks_Gel()
{
    CAIObject* s = BrickStore_Gel();
    for (int e = 0; s && e < s->m_brickList.length; ++e) {
        CAIBrick* b = s->ListedGroup(e);
        // Parked bricks are skipped. Only dropped bricks fall and collide.
        if (!b || parked(b))
            continue;
        if (b->IsBrickDestroyed()) {
            ExplodeBrick_Gel(b);
            continue;
        }
        // Each falling brick drops FrameScale(256) each frame.
        b->m_structOffsetY += CAIGame::FrameScale(256);
        if (touchesFirstRacket(b)) {
            // A brick touching the first racket kills the rackets and every ball. The return then
            // leaves the remaining bricks unmoved for this frame.
            CAIGame::KillRackets();
            CAIGame::DestroyAllBalls();
            ExplodeBrick_Gel(b);
            return;
        }
        // Bricks that fall past the level bottom are parked quietly, without an explosion.
        if (b->GetBrickTop() > levelBottom())
            park(b);
    }
}

void CAIEnemy::ExplodeAllBricks_Gel()
{
    CAIObject* s = BrickStore_Gel();
    for (int e = 0; s && e < s->m_brickList.length; ++e)
        if (CAIBrick* b = s->ListedGroup(e); b && !parked(b))
            ExplodeBrick_Gel(b);
}

// ---- Balls inside

void CAIEnemy::CalculateCollisionBox_Gel()
{
    if (m_state == STATE_TRANSFORMED)
        return;  // emptied at the transformation
    CAIObject* body = m_extraObjects.empty() ? nullptr : m_extraObjects[0];
    // The inside box follows the body's current frame, so it changes with the animation.
    const int frame = body && body->m_sprite ? body->GetCurrentFrame() : -1;
    if (frame < 0) {
        // With no frame the box shrinks to a point at the Gel's position. A ball covering that
        // point still counts as inside.
        m_specific[INSIDE_X] = m_specific[INSIDE_Y] = m_specific[INSIDE_W] = m_specific[INSIDE_H] = 0;
        return;
    }
    const int* r = body->GetFrameRect(frame);
    m_specific[INSIDE_X] = r[0] * 256;
    m_specific[INSIDE_Y] = r[1] * 256;
    m_specific[INSIDE_W] = (r[2] - r[0]) * 256;
    m_specific[INSIDE_H] = (r[3] - r[1]) * 256;
}

bool CAIEnemy::IsBallInside(const CAIBall* ball)
{
    // The transformation empties the box (a negative size): nothing is inside any more.
    if (!ball || m_specific.size() < ENTRIES || m_specific[INSIDE_W] < 0 || m_specific[INSIDE_H] < 0)
        return false;
    const int l = m_x + m_specific[INSIDE_X], t = m_y + m_specific[INSIDE_Y];
    // The test is an inclusive overlap of the ball's bounds with the box. Touching edges counts as
    // inside.
    const bool inside = ball->GetBallLeft() <= l + m_specific[INSIDE_W] && l <= ball->GetBallRight() &&
                        ball->GetBallTop() <= t + m_specific[INSIDE_H] && t <= ball->GetBallBottom();
    // IS_INSIDE is a latch: it is set by any ball in the frame and cleared by UpdateBallsInside.
    if (inside)
        m_specific[IS_INSIDE] = 1;
    return inside;
}

bool CAIEnemy::IsInsideGelBoss(const CAIBall* ball)
{
    // Only enemy slot 0 is checked, so this answers true only when the Gel occupies that slot.
    CAIEnemy* e = CAIGame::GetEnemy(0);
    return e && e->m_kind == KIND_GEL && e->IsEnabled() && e->IsBallInside(ball);
}

void CAIEnemy::UpdateBallsInside()
{
    // This reacts only on the first frame a ball is inside, after a frame with none. A ball
    // staying inside triggers nothing more.
    if (m_specific[IS_INSIDE] == 1 && m_specific[WAS_INSIDE] == 0) {
        // The Gel answers a ball inside it with an aspirator for the racket.
        if (m_state == STATE_TENTACLES && m_specific[ASPIRATOR_COOLDOWN] <= 0) {
            m_specific[ASPIRATOR_COOLDOWN] = 1000;
            m_specific[DROP_DONE] = 0;
            SetEnemyState(STATE_DROP_ASPIRATOR);
        }
        CAIGame::SND_PlaySFXSound(SND_BOING);
    }
    // This frame's result becomes the previous one, and the latch is cleared for the next frame's
    // checks.
    m_specific[WAS_INSIDE] = m_specific[IS_INSIDE];
    m_specific[IS_INSIDE] = 0;
}

// ---- Moving

void CAIEnemy::MoveEnemy_Gel(int movement)
{
    m_collided = 0;
    if (movement == MOVE_WANDER)
        Move();
    else if (movement == MOVE_PATH)
        FollowPath();
    // After any collision the move is undone. A ball or area collision also picks a new random
    // direction.
    if (movement != MOVE_NONE && m_collided != 0) {
        RestorePositions();
        if (m_collided & (COLLIDE_BALLS | COLLIDE_AREA))
            SetRandomDirection();
    }
    // Speed is eased every frame, even when the Gel stands still.
    UpdateSpeed_Gel();
}

void CAIEnemy::UpdateSpeed_Gel()
{
    const bool fast = m_specific[EXTRA_SPEED] > 0;
    const int lowSpeed = fast ? 1792 : 512, highSpeed = fast ? 2304 : 1536;
    const int lowTurn = fast ? 260 : 130, highTurn = fast ? 300 : 240;
    const int initial = std::max(1, GetInitialLife_Gel());
    // g is the share of life lost, scaled to 0..256. With the mask gone (life 50 of 170): g = 120
    // x 256 / 170 = 180, the normal target speed is 512 + 1024 x 180 / 256 = 1232, and the boosted
    // target is 2152.
    const int g = std::clamp((initial - GetLife_Gel()) * 256 / initial, 0, 256);
    m_speed = ease(m_speed, lowSpeed + (highSpeed - lowSpeed) * g / 256);
    m_turnRate = ease(m_turnRate, lowTurn + (highTurn - lowTurn) * g / 256);
}

// ---- The intro

bool CAIEnemy::UpdateCreation_Gel()
{
    int& phase = m_specific[INTRO_PHASE];
    // Each phase step restarts m_stateTime, so the 1000 ms waits below are per phase.
    auto next = [&] {
        ++phase;
        m_stateTime = 0;
    };
    // Outside a cinematic the intro jumps straight to phase 6.
    if (!CAIGame::IsInCinematic()) {
        // Skipped: the troop gone, the star hidden, the racket in at once.
        for (int slot : m_supportEnemies)
            if (CAIEnemy* e = CAIGame::GetEnemy(slot))
                e->SetEnemyState(STATE_INACTIVE);
        if (m_finalStar)
            m_finalStar->DisableTrigger();
        if (CAIRacket* r = CAIGame::_rackets[0])
            r->SkipAppear();
        phase = 6;
        return true;
    }
    // An Anger within 1279 (just under 5 px) of its slot is snapped onto it and put in state 23,
    // which phase 0 counts as held.
    for (size_t i = 0; i < m_supportEnemies.size() && i < kSupports; ++i) {
        CAIEnemy* e = CAIGame::GetEnemy(m_supportEnemies[i]);
        if (!e || !e->IsEnabled() || e->m_state == 23)
            continue;
        const int sx = m_x + kSlots[i][0], sy = m_y + kSlots[i][1];
        if (std::abs(e->m_x - sx) <= 1279 && std::abs(e->m_y - sy) <= 1279) {
            e->SetPosition(sx, sy);
            e->SetEnemyState(23);
        }
    }
    m_specific[SPAWN_TIMER] -= CAIGame::_timeElapsed;
    // SPAWN_TIMER starts at 0, so the first Anger comes at once. The rest follow every 500 ms,
    // nine in all.
    if (m_specific[SPAWN_TIMER] < 1 && m_specific[SENT_OUT] < kSupports) {
        AddAnimationEnemy();
        ++m_specific[SENT_OUT];
        m_specific[SPAWN_TIMER] = 500;
    }
    switch (phase) {
    case 0: {
        int held = 0;
        for (int slot : m_supportEnemies)
            if (const CAIEnemy* e = CAIGame::GetEnemy(slot); e && e->m_state == 23)
                ++held;
        // A table that could not make the whole troop does not hold the intro forever.
        if (m_specific[SENT_OUT] >= kSupports &&
            held >= int(std::count_if(m_supportEnemies.begin(), m_supportEnemies.end(), [](int s) { return s >= 0; })))
            next();
        break;
    }
    case 1:
        // After 1 s the held Angers get full collisions and go inactive, with a flash.
        if (m_stateTime > 1000) {
            for (int slot : m_supportEnemies)
                if (CAIEnemy* e = CAIGame::GetEnemy(slot)) {
                    e->SetCollideMode(COLLIDE_AREA | COLLIDE_STATIC_BRICKS | COLLIDE_MOVING_BRICKS | COLLIDE_BALLS);
                    e->SetEnemyState(STATE_INACTIVE);
                }
            CAIGame::SetFlash(50);
            next();
        }
        break;
    case 2:
        if (m_stateTime > 1000) {
            CAIGame::SetFlash(50);
            next();
        }
        break;
    case 3:
        if (m_stateTime > 1000)
            next();
        break;
    case 4:
        if (m_finalStar) {
            // The star rises faster each frame: speed starts at 128 and gains FrameScale(32). Once
            // its trigger is within 13 px below the Gel, it is hidden and the racket enters.
            if (m_finalStar->GetTriggerPositionY() < m_y + 3328) {
                if (CAIRacket* r = CAIGame::_rackets[0])
                    r->AppearLeft();
                m_finalStar->DisableTrigger();
                CAIGame::SND_PlaySFXSound(SND_BOSS_EAT);
                next();
                break;
            }
            int& speed = m_specific[STAR_SPEED];
            m_finalStar->SetPosition(m_finalStar->GetTriggerPositionX(),
                                     m_finalStar->GetTriggerPositionY() - CAIGame::FrameScale(speed));
            speed += CAIGame::FrameScale(32);
        } else {
            if (CAIRacket* r = CAIGame::_rackets[0])
                r->AppearLeft();
            next();
        }
        break;
    case 5:
        if (m_stateTime > 1000) {
            // Balls are created only in the last phase, after the racket has appeared.
            CAIGame::InitBalls();
            next();
        }
        break;
    default: break;
    }
    return phase >= 6;
}

// ---- The state machine

int CAIEnemy::UpdateStateMachine_Gel()
{
    switch (m_state) {
    // APPEARING lasts a single update: it opens the cinematic and hands over to STATE_INTRO.
    case STATE_APPEARING:
        CAIGame::BeginCinematic(1);
        CAIGame::SetCinematicEnemy(this);
        CAIGame::UpdateEnemiesInCinematic();
        CAIGame::UpdateRacketsInCinematic();
        SetEnemyState(STATE_INTRO);
        return MOVE_NONE;
    case STATE_INTRO:
        if (UpdateCreation_Gel()) {
            SetEnemyState(STATE_ACTIVE);
            CAIGame::EndCinematic();
        }
        return MOVE_NONE;
    case STATE_ACTIVE:
    case STATE_DROP:
        // STATE_ACTIVE and STATE_DROP share the hit handling below, so a hit during a drop also
        // cracks the mask. If it comes before 250 ms, the pending drop is lost.
        if (m_state == STATE_ACTIVE) {
            UpdateDropByHitTime();
            if (DropObject_Gel())
                return MOVE_NONE;
        } else {
            if (m_stateTime > 250 && !m_specific[DROP_DONE]) {
                m_specific[DROP_DONE] = 1;
                DropBrickOrItem_Gel();
            }
            // The drop ends after 1 s, and only once object 1's animation has ended.
            if (m_stateTime > 1000 && animEnded(m_extraObjects.size() > 1 ? m_extraObjects[1] : nullptr))
                SetEnemyState(STATE_ACTIVE);
        }
        if (m_hitInfo) {
            CAIGame::SND_PlaySFXSound(SND_MOUTH_HIT);
            CauseMaskDamage_Gel();
            m_hitInfo = 0;
            SetEnemyState(STATE_MASK_STRUCK);
            return MOVE_NONE;
        }
        // The Gel wanders only in STATE_ACTIVE, not while dropping.
        return m_state == STATE_ACTIVE ? m_movementKind : MOVE_NONE;
    case STATE_MASK_STRUCK:
        // Damage lands 1 s after the hit, and the verdict comes 1 s after that in STATE_HURT.
        if (m_stateTime > 1000) {
            UpdateMaskLife_Gel();
            SetEnemyState(STATE_HURT);
        }
        return MOVE_NONE;
    case STATE_HURT:
        if (m_stateTime > 1000) {
            if (GetMaskState_Gel(CENTRE_LIFE) == 2)
                LoseMask_Gel();
            else
                SetEnemyState(STATE_ACTIVE);
        }
        return MOVE_NONE;
    case STATE_MASK_GONE: UpdateMaskGone_Gel(); return MOVE_NONE;
    // Checks run in this order: a due drop, then the transformation at five torn tentacles, then a
    // pull. Only when none applies do the tentacles slacken and the Gel move.
    case STATE_TENTACLES:
        UpdateDropByHitTime();
        if (DropObject_Gel())
            return MOVE_NONE;
        if (m_specific[TORN] >= 5) {
            SetEnemyState(STATE_TRANSFORMED);
            TransformInAnger_Gel();
            return MOVE_NONE;
        }
        if (IsRacketPulling_Gel()) {
            m_specific[FRONT] = GetStrenchedTentacle_Gel();
            SetEnemyState(STATE_PULLED);
            return MOVE_NONE;
        }
        RelaxTentacles_Gel();
        return m_movementKind;
    case STATE_DROP_MALUS:
        if (m_stateTime > 250 && !m_specific[DROP_DONE]) {
            m_specific[DROP_DONE] = 1;
            // The malus drops from the Gel's centre, not from the mask marker.
            CAIGame::AddMalus(m_x, m_y, CAIGame::s_itemDirection, kForbiddenMalus, 3);
        }
        if (m_stateTime > 1000)
            SetEnemyState(STATE_TENTACLES);
        return MOVE_NONE;
    case STATE_DROP_ASPIRATOR:
        if (m_stateTime > 250 && !m_specific[DROP_DONE]) {
            m_specific[DROP_DONE] = 1;
            CAIGame::AddItem(kAspirator, GetMaskPosX_Gel(), GetMaskPosY_Gel(), CAIGame::s_itemDirection);
        }
        if (m_stateTime > 1000 && animEnded(m_extraObjects.size() > 1 ? m_extraObjects[1] : nullptr))
            SetEnemyState(STATE_TENTACLES);
        return MOVE_NONE;
    case STATE_PULLED:
        if (!IsRacketPulling_Gel()) {
            SetEnemyState(STATE_TENTACLES);
        } else {
            m_specific[FRONT] = GetStrenchedTentacle_Gel();
            // The pull must hold 600 ms before stretching. Stretching starts in the same update as
            // the state change.
            if (m_stateTime > 600) {
                SetEnemyState(STATE_STRETCHING);
                StrechTentacles_Gel(m_specific[FRONT]);
            }
        }
        return MOVE_NONE;
    case STATE_STRETCHING:
        if (IsRacketPulling_Gel()) {
            m_specific[FRONT] = GetStrenchedTentacle_Gel();
            StrechTentacles_Gel(m_specific[FRONT]);
        } else {
            SetEnemyState(STATE_TENTACLES);
        }
        return MOVE_NONE;
    case STATE_TORN: {
        RelaxTentacles_Gel();
        const int object = m_specific[TORN_OBJECT];
        // The gel ball is made only when the torn tentacle's animation ends. A bad index counts as
        // ended.
        if (animEnded(object > 0 && object < int(m_extraObjects.size()) ? m_extraObjects[size_t(object)] : nullptr)) {
            CreateBall_Gel();
            m_specific[TORN_OBJECT] = 0;
            SetEnemyState(STATE_TENTACLES);
        }
        return MOVE_NONE;
    }
    case STATE_TRANSFORMED: UpdateTransformed_Gel(); return MOVE_NONE;
    // Dying goes straight to inactive, with no animation.
    case STATE_DYING: SetEnemyState(STATE_INACTIVE); return MOVE_NONE;
    default: return MOVE_NONE;
    }
}

void CAIEnemy::LoseMask_Gel()
{
    m_specific[DROP_DONE] = 0;
    // The state changes first, then every falling brick explodes.
    SetEnemyState(STATE_MASK_GONE);
    ExplodeAllBricks_Gel();
    CAIGame::BeginCinematic(0);
    CAIGame::SetCinematicEnemy(this);
    CAIGame::UpdateBallsInCinematic();
    CAIGame::UpdateRacketsInCinematic();
    CAIGame::UpdateItemsInCinematic();
    CAIRacket* r = CAIGame::_rackets[0];
    if (r) {
        // The racket's addon queue is cleared, and it is steered under the Gel.
        r->ResetAddonQueue();
        r->SetAutomaticMovement(m_x, r->GetRacketPosY());
    }
    CAIGame::RemoveAllItems();
    // Back on the racket, spread along it.
    int n = 0;
    for (int i = 0; r && i < CAIGame::_nb_ball && i < 32; ++i) {
        CAIBall* b = CAIGame::_ball[i];
        if (!b || b->GetBallState() != CAIBall::STATE_FREE)
            continue;
        b->InitRacketBall(r);
        // Each free ball goes back on the racket, advanced 10 x n steps to spread them out. The
        // third ball gets 20 updates.
        for (int k = 0; k < 10 * n; ++k)
            b->UpdateBallInRacket();
        ++n;
    }
}

void CAIEnemy::UpdateMaskGone_Gel()
{
    if (!CAIGame::IsBallLaunched()) {
        // The aspirator must fall while the balls wait on the racket.
        CAIGame::SetBallLaunched(true);
        CAIGame::UpdateItems();
        CAIGame::SetBallLaunched(false);
    }
    // The aspirator drops once, 250 ms into the state.
    if (m_stateTime > 250 && !m_specific[DROP_DONE]) {
        m_specific[DROP_DONE] = 1;
        CAIGame::AddItem(kAspirator, GetMaskPosX_Gel(), GetMaskPosY_Gel(), CAIGame::s_itemDirection);
    }
    // The cinematic holds for 4 s.
    if (m_stateTime <= 4000)
        return;
    // From here balls no longer collide with the Gel's body.
    UnsetCollideMode(COLLIDE_BALLS);
    SetEnemyState(STATE_TENTACLES);
    CAIRacket* r = CAIGame::_rackets[0];
    if (r) {
        r->UnsetAutomaticMovement();
        // A racket still without an aspirator is given one directly, whether or not the falling
        // item was caught.
        if (!r->IsAspiratorRacket()) {
            r->ResetAddonQueue();
            r->CollectAddonItem(kAspirator, 0);
        }
    }
    // Balls waiting on the racket are released only if play is already marked launched.
    if (CAIGame::IsBallLaunched())
        for (int i = 0; i < CAIGame::_nb_ball && i < 32; ++i)
            if (CAIBall* b = CAIGame::_ball[i]; b && b->IsRacketBall())
                b->releaseBall();
    CAIGame::EndCinematic();
}

void CAIEnemy::Update_Gel()
{
    if (m_specific.size() < ENTRIES)
        return;
    // The speed boost counts down in milliseconds and stops at 0.
    m_specific[EXTRA_SPEED] = std::max(0, m_specific[EXTRA_SPEED] - CAIGame::_timeElapsed);
    m_pushOnHit = 0;
    // The inside box is refreshed before the state machine and the inside checks use it.
    CalculateCollisionBox_Gel();
    // The state machine runs first, and its result chooses this frame's movement.
    MoveEnemy_Gel(UpdateStateMachine_Gel());
    UpdateGelBall_Gel();
    // Falling bricks freeze while no ball is launched.
    if (CAIGame::IsBallLaunched())
        UpdateBricks_Gel();
    // Free balls are not tested once the Gel has transformed. IsBallInside would answer false then
    // anyway.
    if (m_state != STATE_TRANSFORMED)
        for (int i = 0; i < CAIGame::_nb_ball && i < 32; ++i)
            if (CAIBall* b = CAIGame::_ball[i]; b && b->GetBallState() == CAIBall::STATE_FREE)
                IsBallInside(b);
    // UpdateBallsInside runs last, after every ball has been tested this frame.
    UpdateBallsInside();
}
