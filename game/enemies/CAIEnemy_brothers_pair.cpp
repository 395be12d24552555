// Mr Bonus (kind 7) and Mr Malus (kind 8), the Gel brothers: they circle the arena in opposite
// directions, wait for each other on either side of the centre racket, and attack together with a
// lightning ray stretched between them that kills the centre racket. A ball that hits a brother
// waiting to pair is caught and spat out later. At 90 life they fly back to their places on the
// joined form. Data: 0 the other brother's slot, 1 the joined form's slot, 2 attack zone, 3-4 the
// ray's unit vector, 5-7 stun time, pre-attack time and re-attack chance of the level step, 8-13
// eye parts (x 256 from the markers of frame 85), 16 brick being rebuilt, 17 speed boost left,
// 18 pairing timer, 19 re-attack timer, 20 holding a caught ball. m_counter is the ray's
// flicker timer, m_effectFlag set once the joined form took over.
#include "game/enemies/CAIEnemy.h"

#include "effects/EffectImpl.h"
#include "framework/CAISprite.h"
#include "framework/CGame.h"
#include "framework/CKezManager.h"
#include "framework/FixedPointMath.h"
#include "framework/GameInterface.h"
#include "framework/ViDuz.h"
#include "game/SpecialFX/CSpecialFXManager.h"
#include "game/controller/CAIGame.h"
#include "game/controller/CGameLink.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"
#include "game/play/EffectShow.h"
#include "game/play/ScreenPos.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Indices into m_specific. B_EYES takes entries 8 to 13 as three x,y pairs. B_ENTRIES is the
// vector's size, and Update_GelBrother returns at once while m_specific is shorter than that.
enum {
    B_OTHER = 0,
    B_JOINED = 1,
    B_ZONE = 2,
    B_RAY_X = 3,
    B_RAY_Y = 4,
    B_STUN = 5,
    B_PRE_ATTACK = 6,
    B_RE_ATTACK = 7,
    B_EYES = 8,
    B_REBUILD = 16,
    B_BOOST = 17,
    B_PAIRING = 18,
    B_RE_ATTACK_TIMER = 19,
    B_HOLDING = 20,
    B_ENTRIES = 21
};
// States only the brothers use. attacking() treats LAY_RAY, PRE_ATTACK and ATTACK as one attack
// phase when it checks the other brother.
enum {
    STATE_WAIT_PAIR = 21,
    STATE_LAY_RAY = 22,
    STATE_PRE_ATTACK = 23,
    STATE_ATTACK = 24,
    STATE_LEAVE_BALL = 25,
    STATE_DROP_BONUS = 26,
    STATE_TO_JOIN = 27,
    STATE_JOINING = 28,
    STATE_JOINED = 29,
    STATE_REBUILD = 30
};
// Set on the joined form, not on a brother, by EnableJoined_GelBrother.
enum { JOINED_REFORMING = 36 };

// At or below this life, ACTIVE goes to STATE_TO_JOIN, and HURT skips the stun and goes to
// STATE_LEAVE_BALL.
constexpr int kRejoinLife = 90;
// The two outer paths AssignBetterPathToTargetPosition_GelBrother chooses between.
constexpr int kOuterPathA = 30, kOuterPathB = 31;
// The five-entry tables are indexed by LevelStep_GelBrothers(), so that step must lie in 0..4.
constexpr int kSpeed[5] = {896, 1024, 1152, 1408, 1536};
constexpr int kTurnRate[5] = {800, 900, 1000, 1100, 1200};
constexpr int kStunTime[5] = {3000, 2000, 1800, 1600, 1400};
constexpr int kPreAttackTime[5] = {1800, 1500, 1200, 900, 700};
constexpr int kReAttackChance[5] = {10, 25, 40, 55, 75};
constexpr int kThrowableBonus[3] = {22, 23, 6};
constexpr int64_t kJoinReach = 1806335;  // 84 px, squared

// A missing body or sprite counts as ended, so HURT and DYING cannot stall waiting on an
// animation.
bool bodyAnimEnded(const CAIObject* body) { return !body || !body->m_sprite || body->IsAnimEnded(); }

void stopRaySound() { CKezManager::GetInstance()->StopSound(SND_BOSS_6_ELECTRIC_BUZZ, false, 0.0f); }

bool attacking(int state) { return state == STATE_LAY_RAY || state == STATE_PRE_ATTACK || state == STATE_ATTACK; }

// Reads the first marker pair of the frame and scales it by 256 into level units. For example, a
// marker at (3, -5) gives (768, -1280). With no body, sprite or marker, both outputs stay 0.
void markerOffset(CAIObject* body, int frame, int marker, int32_t& x, int32_t& y)
{
    int out[2] = {0, 0};
    x = y = 0;
    if (body && body->m_sprite && body->m_sprite->GetFrameMarkers(frame, out, 2, 0, marker)) {
        x = out[0] * 256;
        y = out[1] * 256;
    }
}

// Segments (a, b) and (c, d) meet, end points included.
bool segmentsMeet(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy, int64_t dx, int64_t dy)
{
    // Returns only the sign of the cross product of o->p and o->q, which tells on which side of
    // the line o-p the point q lies. Zero means the three points are collinear.
    auto cross = [](int64_t ox, int64_t oy, int64_t px, int64_t py, int64_t qx, int64_t qy) {
        const int64_t v = (px - ox) * (qy - oy) - (py - oy) * (qx - ox);
        return v > 0 ? 1 : v < 0 ? -1 : 0;
    };
    auto onSegment = [](int64_t ox, int64_t oy, int64_t px, int64_t py, int64_t qx, int64_t qy) {
        return std::min(ox, px) <= qx && qx <= std::max(ox, px) && std::min(oy, py) <= qy && qy <= std::max(oy, py);
    };
    const int d1 = cross(cx, cy, dx, dy, ax, ay), d2 = cross(cx, cy, dx, dy, bx, by);
    const int d3 = cross(ax, ay, bx, by, cx, cy), d4 = cross(ax, ay, bx, by, dx, dy);
    // In the general case, each segment's ends lie strictly on opposite sides of the other's line.
    // For example, (0,0)-(4,4) against (0,4)-(4,0) gives signs of opposite pairs on both tests.
    if (d1 * d2 < 0 && d3 * d4 < 0)
        return true;
    // Touching and collinear cases: an end point on the other segment's line counts only if it
    // also lies within that segment's bounding box.
    return (d1 == 0 && onSegment(cx, cy, dx, dy, ax, ay)) || (d2 == 0 && onSegment(cx, cy, dx, dy, bx, by)) ||
           (d3 == 0 && onSegment(ax, ay, bx, by, cx, cy)) || (d4 == 0 && onSegment(ax, ay, bx, by, dx, dy));
}

}  // namespace

// ---- Construction

void CAIEnemy::InitSpecificData_GelBrother()
{
    // All entries start at 0. Then -1 marks no brother, no joined form and, below, no brick being
    // rebuilt.
    m_specific.assign(B_ENTRIES, 0);
    m_specific[B_OTHER] = m_specific[B_JOINED] = -1;
    // Markers 72, 73 and 74 of frame 85 fill the pairs 8-9, 10-11 and 12-13. m_body must already
    // exist, which is why Init_GelBrother creates it first.
    for (int k = 0; k < 3; ++k)
        markerOffset(m_body, 85, 72 + k, m_specific[size_t(B_EYES + 2 * k)], m_specific[size_t(B_EYES + 2 * k + 1)]);
    m_specific[B_REBUILD] = -1;
}

void CAIEnemy::Init_GelBrother()
{
    // Starting values only: each update eases speed and turn rate toward the level-step tables.
    m_speed = 1280;
    m_turnRate = 900;
    InitGelBrotherEffect();
    const int body[3] = {0, 0, 65536};
    // The body is built before InitSpecificData_GelBrother because the eye offsets are read from
    // its sprite.
    m_body = new CAIObject(CAIObject::KIND_ANIM, m_x, m_y, body, 83);
    InitSpecificData_GelBrother();
    m_pushOnHit = 1;
    InitRegenerationData_GelBrothers();
    if (m_finalStar)
        m_finalStar->DisableTrigger();
}

void CAIEnemy::InitCollision_GelBrother()
{
    m_collideMode = COLLIDE_BALLS;
    m_shape = 1;
    setFrameFromBody(9);
}

CAIEnemy* CAIEnemy::GetBrother_GelBrother() const
{
    // A slot pointing back at this enemy yields null, so a brother never pairs with itself.
    CAIEnemy* e = CAIGame::GetEnemy(GetSpecificData(B_OTHER));
    return e != this ? e : nullptr;
}

CAIEnemy* CAIEnemy::GetJoined_GelBrother() const
{
    CAIEnemy* e = CAIGame::GetEnemy(GetSpecificData(B_JOINED));
    // The slot is accepted only if it holds an enemy of the joined kind.
    return e && e->m_kind == KIND_GEL_JOINED ? e : nullptr;
}

int CAIEnemy::GetBrotherState_GelBrother() const
{
    const CAIEnemy* o = GetBrother_GelBrother();
    // With no brother this reports STATE_INACTIVE, so every check for the partner's waiting or
    // attack states fails and any pairing breaks off.
    return o ? o->m_state : STATE_INACTIVE;
}

// The four effects of a brother, made outside the pool and owned by it: 0 the dizzy stars of a
// stun, 2 the tail it trails while free; 1 and 3 are made but never shown.
void CAIEnemy::InitGelBrotherEffect()
{
    // The manager is reached only through a CGameLink. Without one, no effects are made and the
    // later calls skip the null slots.
    auto* link = dynamic_cast<CGameLink*>(&GameInterface());
    CSpecialFXManager* manager = link ? link->effects() : nullptr;
    for (int i = 0; i < 4; ++i) {
        // An existing effect is kept, so calling this again only hides and resets the flags.
        if (!m_moreEffects[i] && manager)
            m_moreEffects[i] = manager->CreateEffect(SFX_EFFECT_TYPE(71 + i));
        if (m_moreEffects[i])
            m_moreEffects[i]->SetVisible(false);
        m_moreEffectShown[i] = 0;
    }
}

void CAIEnemy::OpenGelBrotherEffect(int i, int x, int y, int scale)
{
    if (i < 0 || i > 3)
        return;
    // The shown flag is set even when the effect is null, so Update_GelBrother still takes its
    // close branch later.
    m_moreEffectShown[i] = 1;
    EffectImpl* e = m_moreEffects[i];
    if (!e)
        return;
    // Update_GelBrother reopens effect 2 every frame while the brother is free. That effect alone
    // skips ResetAll and is only moved.
    if (i != 2)
        e->ResetAll();
    e->SetScale(float(scale));
    e->SetVisible(true);
    play_fx::place(e, x, y);
}

void CAIEnemy::CloseGelBrotherEffect(int i)
{
    // -1 closes all four effects; otherwise only the given one is closed.
    for (int k = 0; k < 4; ++k) {
        if (i != -1 && i != k)
            continue;
        m_moreEffectShown[k] = 0;
        if (EffectImpl* e = m_moreEffects[k]) {
            e->ResetAll();
            e->SetVisible(false);
        }
    }
}

void CAIEnemy::UpdateGelBrotherEffect(int i)
{
    if (i >= 0 && i < 4)
        play_fx::place(m_moreEffects[i], m_x, m_y);
}

void CAIEnemy::DestroyGelBrotherEffect()
{
    // The brother owns these effects, so it deletes them here and clears the slots and flags.
    for (int i = 0; i < 4; ++i) {
        delete m_moreEffects[i];
        m_moreEffects[i] = nullptr;
        m_moreEffectShown[i] = 0;
    }
}

// ---- Level step and movement

void CAIEnemy::UpdateLevelParamaters_GelBrother()
{
    const int s = LevelStep_GelBrothers();
    int& boost = m_specific[B_BOOST];
    // The boost counts down by the elapsed milliseconds to 0 and adds up to 1536 to the speed. For
    // example, 1250 left at step 0 gives 896 + 1250*1536/2500 = 896 + 768 = 1664.
    boost = std::max(0, boost - CAIGame::_timeElapsed);
    EaseSpeeds_GelBrothers(kSpeed[s] + boost * 1536 / 2500, kTurnRate[s]);
    m_specific[B_STUN] = kStunTime[s];
    m_specific[B_PRE_ATTACK] = kPreAttackTime[s];
    m_specific[B_RE_ATTACK] = kReAttackChance[s];
}

// The brothers reuse the joined form's movement code.
void CAIEnemy::MoveEnemy_GelBrother(int movement) { MoveEnemy_GelBrotherJoined(movement); }

void CAIEnemy::AssignBetterPathToTargetPosition_GelBrother(int x, int y)
{
    // For each outer path, measures the distance along it from the node nearest the brother to the
    // node nearest the target, then follows the shorter path. A tie picks kOuterPathB.
    int distance[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const int path = kOuterPathA + k;
        const int from = CAIGame::GetNearestNodeInPath(path, m_x, m_y), to = CAIGame::GetNearestNodeInPath(path, x, y);
        distance[k] = CAIGame::GetDistanceToNode(path, from, to);
    }
    StartFollowPathFromNearestNode(distance[0] < distance[1] ? kOuterPathA : kOuterPathB);
}

void CAIEnemy::AssignBetterPathToJoinPoint_GelBrother()
{
    const CAIEnemy* j = GetJoined_GelBrother();
    if (!j)
        return;
    // KIND_GEL_BROTHER_B heads for the joined form's Malus position, and any other kind for its
    // Bonus position.
    if (m_kind == KIND_GEL_BROTHER_B)
        AssignBetterPathToTargetPosition_GelBrother(j->GetMalusPositionX_GelBrotherJoined(),
                                                    j->GetMalusPositionY_GelBrotherJoined());
    else
        AssignBetterPathToTargetPosition_GelBrother(j->GetBonusPositionX_GelBrotherJoined(),
                                                    j->GetBonusPositionY_GelBrotherJoined());
}

void CAIEnemy::AssignPathToReAttack_GelBrother()
{
    const int t = CAIGame::GetNearestTarget(m_x, m_y);
    // A negative index means there is no target, and the current path is kept.
    if (t >= 0)
        AssignBetterPathToTargetPosition_GelBrother(CAIGame::GetTargetPointPosX(t), CAIGame::GetTargetPointPosY(t));
}

void CAIEnemy::UpdateIA_GelBrother()
{
    int& timer = m_specific[B_RE_ATTACK_TIMER];
    // Builds up between retargets. After 3000 ms, and only while the brother is in attack zone 0,
    // this one heads for the nearest target. The timer then restarts at a random value, so
    // retargets come at staggered times.
    timer += CAIGame::_timeElapsed;
    const CAIEnemy* o = GetBrother_GelBrother();
    if (timer >= 3000 && o && o->GetAttackZone_GelBrother() == 0) {
        AssignPathToReAttack_GelBrother();
        timer = CAIGame::Random(1500);
    }
}

// ---- Hits and the caught ball

void CAIEnemy::HittedByBall_GelBrother(CAIBall* ball, int sensorBits)
{
    // A ball is kept only in these states. During ATTACK, freezer balls and fireballs are not
    // kept. The kept ball lasts only until the end of the next Update_GelBrother, which clears
    // m_hitBall.
    const bool stored = m_state == STATE_ACTIVE || m_state == STATE_WAIT_PAIR || m_state == STATE_PRE_ATTACK ||
                        m_state == STATE_REBUILD ||
                        (m_state == STATE_ATTACK && ball && !ball->IsFreezerBall() && !ball->IsFireball());
    if (stored) {
        m_hitBall = ball;
        m_hitInfo = sensorBits;
    }
}

void CAIEnemy::Hit_GelBrother(int, int, int, int)
{
    if (m_state == STATE_ACTIVE)
        m_hitInfo = 16;
}

bool CAIEnemy::IsReboundingBall_GelBrother(CAIBall* ball)
{
    // Only a fireball during ATTACK passes through; every other ball rebounds.
    return ball && (!ball->IsFireball() || m_state != STATE_ATTACK);
}

bool CAIEnemy::TreatIdleCollision_GelBrother()
{
    if (!m_hitBall)
        return false;
    // Damage per hit is capped at 20, so a ball of damage 35 deals 20.
    ApplyDamage(std::min(m_hitBall->GetBallDamage(), 20));
    m_hitBall = nullptr;
    CAIGame::SND_PlaySFXSound(SND_BOSSES_HIT);
    return true;
}

bool CAIEnemy::TreatAttackCollision_GelBrother()
{
    // Same as the idle hit, but it also throws the brother into STATE_HURT.
    if (!TreatIdleCollision_GelBrother())
        return false;
    SetEnemyState(STATE_HURT);
    return true;
}

void CAIEnemy::SpitBall_GelBrother()
{
    // The held ball is freed at the brother's position with a purely vertical velocity. It takes
    // negative y when the other brother has the smaller y, and positive y otherwise, including
    // when there is no brother.
    if (CAIBall* b = m_heldBall) {
        const CAIEnemy* o = GetBrother_GelBrother();
        const int speed = b->GetSpeed();
        b->SetBallState(CAIBall::STATE_FREE);
        b->SetBallPosition(m_x, m_y);
        b->SetVelocity(0, o && o->m_y < m_y ? -speed : speed);
        m_hitBall = nullptr;
        m_heldBall = nullptr;
    }
    // The holding flag is cleared even when no ball was held.
    m_specific[B_HOLDING] = 0;
}

void CAIEnemy::EnableJoined_GelBrother()
{
    // The flag keeps the trail effect off for the rest of the fight (see Update_GelBrother).
    m_effectFlag = 1;
    CloseGelBrotherEffect(2);
    CAIEnemy* j = GetJoined_GelBrother();
    if (!j)
        return;
    j->SetInternalPath_GelBrothers();
    // The joined form starts reforming with the brothers' shared life.
    j->SetEnemyState(JOINED_REFORMING);
    j->m_life = m_life;
    CAIGame::BeginCinematic(0, 1);
    CAIGame::SetCinematicEnemy(j);
    CAIBall* ball = CAIGame::_ball[0];
    CAIRacket* r = CAIGame::GetRacketById(1);
    // Ball 0 is put back on racket 1 only if that racket is active.
    if (ball && r && !r->IsInactive())
        ball->InitRacketBall(r);
}

// ---- The ray

void CAIEnemy::InitRay_GelBrother()
{
    const CAIEnemy* o = GetBrother_GelBrother();
    // Without a brother the offsets are 0. With length 0 the unit vector is 0 too, so all ten
    // points sit on this brother.
    const int dx = o ? o->m_x - m_x : 0, dy = o ? o->m_y - m_y : 0;
    const int length = Math_FixedPoint_Norm(dx, dy);
    const int ux = length ? Math_FixedPoint_Divide(dx, length) : 0,
              uy = length ? Math_FixedPoint_Divide(dy, length) : 0;
    m_specific[B_RAY_X] = ux;
    m_specific[B_RAY_Y] = uy;
    // The length is cut into nine steps, so point 0 is this brother and point 9 lies toward the
    // other one. The integer divisions truncate, so point 9 can fall slightly short. Base and
    // shown copies start equal.
    const int step = length / 9 / 256;
    for (int k = 0; k < 10; ++k) {
        m_rayBase[2 * k] = m_rayShown[2 * k] = m_x + k * step * ux;
        m_rayBase[2 * k + 1] = m_rayShown[2 * k + 1] = m_y + k * step * uy;
    }
}

void CAIEnemy::UpdateRay_GelBrother()
{
    const int ux = m_specific[B_RAY_X], uy = m_specific[B_RAY_Y];
    int w = 0;
    for (int k = 0; k < 10; ++k) {
        // A random walk clamped to ±100 carries from point to point, so neighbouring points bend
        // together. Point 0 is also moved.
        w = std::clamp(w + CAIGame::Random(200) - 100, -100, 100);
        // The offset is about a tenth of w. For example, w = 100 gives 256000/100/256 = 10, and w
        // = 55 gives 5.
        const int g = w * 2560 / 100 / 256;
        // The offset is applied along (-uy, ux), at right angles to the ray, always from the fixed
        // base points.
        m_rayShown[2 * k] = m_rayBase[2 * k] - g * uy;
        m_rayShown[2 * k + 1] = m_rayBase[2 * k + 1] + g * ux;
    }
}

void CAIEnemy::LevelRayCollision_GelBrother()
{
    const CAIObject* s = CAIGame::GetMovableStructure(0);
    // Bricks are hit only when structure 0 is a mini map.
    if (!s || s->GetMovableStructureType() != CAIObject::ST_MINI_MAP)
        return;
    for (int e = 0; e < s->m_brickList.length; ++e) {
        CAIBrick* b = s->ListedGroup(e);
        if (!b || b->IsBrickDestroyed())
            continue;
        const int64_t l = b->GetBrickLeft(), t = b->GetBrickTop(), r = b->GetBrickRight(), d = b->GetBrickBottom();
        const int64_t sides[4][4] = {{l, t, r, t}, {l, d, r, d}, {l, t, l, d}, {r, t, r, d}};
        bool crossed = false;
        // Each live brick is tested side by side against the nine ray segments. The inner break
        // ends the side loop, and !crossed ends the segment loop. A brick crossed anywhere
        // vanishes.
        for (int k = 0; k < 9 && !crossed; ++k)
            for (const auto& side : sides)
                if (segmentsMeet(m_rayShown[2 * k], m_rayShown[2 * k + 1], m_rayShown[2 * k + 2], m_rayShown[2 * k + 3],
                                 side[0], side[1], side[2], side[3])) {
                    crossed = true;
                    break;
                }
        if (crossed)
            b->VanishBrick(0);
    }
}

bool CAIEnemy::RacketRayCollision_GelBrother(int index)
{
    const CAIRacket* r = CAIGame::GetRacketById(index);
    // A missing or disabled racket is never hit.
    if (!r || !r->IsEnabled())
        return false;
    for (int k = 0; k < 9; ++k) {
        if (!segmentsMeet(m_rayShown[2 * k], m_rayShown[2 * k + 1], m_rayShown[2 * k + 2], m_rayShown[2 * k + 3],
                          r->GetRacketLeftSideX(), r->GetRacketLeftSideY(), r->GetRacketRightSideX(),
                          r->GetRacketRightSideY()))
            continue;
        // The first segment that touches the racket kills all rackets and balls. Both brothers
        // then drop their held-ball pointer, because the balls are gone, and return to
        // STATE_ACTIVE.
        CAIGame::KillRackets();
        CAIGame::DestroyAllBalls();
        for (CAIEnemy* b : {this, GetBrother_GelBrother()}) {
            if (!b)
                continue;
            b->m_heldBall = nullptr;
            b->m_specific[B_HOLDING] = 0;
            b->SetEnemyState(STATE_ACTIVE);
        }
        stopRaySound();
        return true;
    }
    return false;
}

void CAIEnemy::PaintRay_GelBrother() const
{
    for (int k = 0; k < 9; ++k) {
        const int x0 = LevelToScreenX(m_rayShown[2 * k]), y0 = LevelToScreenY(m_rayShown[2 * k + 1]);
        const int x1 = LevelToScreenX(m_rayShown[2 * k + 2]), y1 = LevelToScreenY(m_rayShown[2 * k + 3]);
        // Each segment is drawn three wide: two coloured edges one pixel to either side and a
        // white core.
        ViDuz::SetColor(0xFF47B6EBu);
        ViDuz::DrawLine(x0 - 1, y0, x1 - 1, y1);
        ViDuz::DrawLine(x0 + 1, y0, x1 + 1, y1);
        ViDuz::SetColor(0xFFFFFFFFu);
        ViDuz::DrawLine(x0, y0, x1, y1);
    }
}

// ---- The frame

void CAIEnemy::Update_GelBrother()
{
    // Skips enemies whose specific data was never set up.
    if (m_specific.size() < B_ENTRIES)
        return;
    UpdateLevelParamaters_GelBrother();
    // One life for the three: the smaller of the two brothers', also the joined form's.
    if (const CAIEnemy* o = GetBrother_GelBrother(); o && o->IsEnabled())
        m_life = std::min(m_life, o->m_life);
    if (CAIEnemy* j = GetJoined_GelBrother())
        j->m_life = m_life;
    // The state machine returns the movement kind for this frame, and 0 stops movement.
    MoveEnemy_GelBrother(UpdateStateMachine_GelBrother());
    // The trail shows while the brother roams free, until the joined form takes over. It is
    // reopened every frame, which is why effect 2 skips its reset.
    if ((m_state == STATE_ACTIVE || m_state == STATE_RECOVERING || m_state == STATE_LEAVE_BALL) && !m_effectFlag)
        OpenGelBrotherEffect(2, m_x, m_y, 5);
    else if (m_moreEffectShown[2])
        CloseGelBrotherEffect(2);
    // The dizzy stars stay over the brother while it drifts stunned.
    if (m_moreEffectShown[0])
        UpdateGelBrotherEffect(0);
    // Drops any unhandled ball hit so that it cannot count on a later frame.
    m_hitBall = nullptr;
}

int CAIEnemy::UpdateStateMachine_GelBrother()
{
    // The shake and push settings are reset every frame. Only ATTACK shakes, and only WAIT_PAIR
    // and ATTACK turn off the push.
    CAIGame::SetCameraShake(0);
    m_pushOnHit = 1;
    CAIEnemy* other = GetBrother_GelBrother();
    const int otherState = GetBrotherState_GelBrother();
    int movement = 0;
    switch (m_state) {
    case STATE_LEAVE_BALL:
        SpitBall_GelBrother();
        // Ball collision stays off while IsOverBall() holds, so the spat ball is not caught again
        // at once. It is restored on returning to STATE_ACTIVE.
        UnsetCollideMode(COLLIDE_BALLS);
        movement = m_movementKind;
        if (!IsOverBall()) {
            SetCollideMode(COLLIDE_BALLS);
            SetEnemyState(STATE_ACTIVE);
        }
        break;
    case STATE_ACTIVE: {
        movement = m_movementKind;
        // The rejoin check comes before everything else, so a brother at or below 90 life never
        // pairs again.
        if (m_life <= kRejoinLife) {
            SetEnemyState(STATE_TO_JOIN);
            break;
        }
        int& pairing = m_specific[B_PAIRING];
        pairing += CAIGame::_timeElapsed;
        const int zone = m_specific[B_ZONE], otherZone = other ? other->GetAttackZone_GelBrother() : 0;
        // The other brother counts as ready if it is already waiting, or if it is ACTIVE with its
        // own pairing time past 800 ms.
        const bool otherReady = other && ((otherState == STATE_ACTIVE && other->m_specific[B_PAIRING] > 800) ||
                                          otherState == STATE_WAIT_PAIR);
        // Pairing needs both brothers in non-zero and different zones. For example, zones 1 and 2
        // pair, but 1 and 1 do not. A hit in the frame pairing starts is not treated and is then
        // cleared.
        if (pairing > 800 && zone != 0 && otherZone != 0 && zone != otherZone && otherReady) {
            pairing = 0;
            SetEnemyState(STATE_WAIT_PAIR);
            movement = 0;
            break;
        }
        if (TreatIdleCollision_GelBrother()) {
            SetEnemyState(STATE_HURT);
            break;
        }
        // The zone is recomputed after the pairing test, so that test uses last frame's zone.
        m_specific[B_ZONE] = ComputeAttackZone_GelBrother();
        UpdateIA_GelBrother();
        const int initial = std::max(1, m_initialLife);
        // The rebuild threshold rises from 30 at full life to 100 at zero life. For example,
        // initial life 300 and life 150 give 150*70/300 + 30 = 65. max(1) avoids dividing by zero.
        if (RegenerateBricks_GelBrothers((initial - m_life) * 70 / initial + 30))
            SetEnemyState(STATE_REBUILD);
        break;
    }
    case STATE_WAIT_PAIR:
        m_pushOnHit = 0;
        // Following the other brother's ray comes first. Then a 4000 ms timeout, or the other
        // leaving the pair, ends the wait. Otherwise the attack starts only when a ball hits one
        // of the waiting pair, and the other follows on its next frame.
        if (otherState == STATE_LAY_RAY) {
            SetEnemyState(STATE_LAY_RAY);
        } else if (m_stateTime > 4000 || (otherState != STATE_WAIT_PAIR && otherState != STATE_LAY_RAY)) {
            SetEnemyState(STATE_LEAVE_BALL);
        } else if (CAIBall* ball = m_hitBall) {
            // Caught: the ball waits inside the brother until it is spat out.
            ball->SetBallPosition(m_x, m_y);
            ball->SetBallState(CAIBall::STATE_SWALLOWED);
            m_heldBall = ball;
            m_hitBall = nullptr;
            m_specific[B_HOLDING] = 1;
            SetEnemyState(STATE_LAY_RAY);
        }
        break;
    case STATE_LAY_RAY:
        // Lasts one frame: the ray is laid and the 40 ms flicker timer starts.
        InitRay_GelBrother();
        m_counter = 40;
        SetEnemyState(STATE_PRE_ATTACK);
        break;
    case STATE_PRE_ATTACK:
        if (TreatAttackCollision_GelBrother())
            break;
        // If the other brother has left the attack phase, this one drops out too.
        if (!attacking(otherState)) {
            SetEnemyState(STATE_LEAVE_BALL);
        } else if (m_stateTime > m_specific[B_PRE_ATTACK]) {
            SetEnemyState(STATE_ATTACK);
            // The buzz starts only if it is not already playing, so two brothers entering ATTACK
            // do not stack it.
            if (CKezManager::GetInstance()->IsSoundPlaying(SND_BOSS_6_ELECTRIC_BUZZ) == 0)
                CAIGame::SND_PlaySFXSound(SND_BOSS_6_ELECTRIC_BUZZ);
        } else {
            UpdateRay_GelBrother();
        }
        break;
    case STATE_ATTACK:
        CAIGame::SetCameraShake(1);
        m_pushOnHit = 0;
        if (TreatAttackCollision_GelBrother())
            break;
        // The ray is redrawn every 40 ms rather than every frame.
        m_counter -= CAIGame::_timeElapsed;
        if (m_counter <= 0) {
            UpdateRay_GelBrother();
            m_counter = 40;
        }
        if (m_stateTime > 3000 || !attacking(otherState)) {
            stopRaySound();
            SetEnemyState(STATE_LEAVE_BALL);
            // The re-attack chance of the level step decides whether the brother heads straight
            // back at the nearest target.
            if (CAIGame::Random(100) <= m_specific[B_RE_ATTACK])
                AssignPathToReAttack_GelBrother();
            break;
        }
        // Only racket 0 is tested against the ray.
        LevelRayCollision_GelBrother();
        RacketRayCollision_GelBrother(0);
        break;
    case STATE_HURT:
        // A hit brother spits any held ball at once.
        SpitBall_GelBrother();
        if (bodyAnimEnded(m_body)) {
            // At rejoin life the stun is skipped and the trail is closed.
            if (m_life <= kRejoinLife) {
                SetEnemyState(STATE_LEAVE_BALL);
                CloseGelBrotherEffect(2);
            } else {
                SetEnemyState(STATE_RECOVERING);
                OpenGelBrotherEffect(0, m_x, m_y, 3);
            }
        }
        break;
    case STATE_RECOVERING:
        if (m_stateTime > m_specific[B_STUN]) {
            // After the stun a 2500 ms speed boost starts, which UpdateLevelParamaters_GelBrother
            // counts down.
            m_specific[B_BOOST] = 2500;
            SetEnemyState(STATE_DROP_BONUS);
            if (other && otherState == STATE_ACTIVE)
                m_stateTime = other->m_stateTime;
            CloseGelBrotherEffect(0);
        }
        break;
    case STATE_DROP_BONUS:
        if (m_stateTime > 500) {
            // Drops from the three bonus kinds of kThrowableBonus.
            DropItem_GelBrotherJoined(kThrowableBonus, 3);
            SetEnemyState(STATE_LEAVE_BALL);
        }
        break;
    case STATE_TO_JOIN:
        AssignBetterPathToJoinPoint_GelBrother();
        SetEnemyState(STATE_JOINING);
        movement = m_movementKind;
        break;
    case STATE_JOINING: {
        // Ball collision stays off until both brothers sit on their places.
        UnsetCollideMode(COLLIDE_BALLS);
        movement = m_movementKind;
        const CAIEnemy* j = GetJoined_GelBrother();
        if (!j)
            break;
        const bool malus = m_kind == KIND_GEL_BROTHER_B;
        const int px = malus ? j->GetMalusPositionX_GelBrotherJoined() : j->GetBonusPositionX_GelBrotherJoined();
        const int py = malus ? j->GetMalusPositionY_GelBrotherJoined() : j->GetBonusPositionY_GelBrotherJoined();
        // The squared distance is divided by 256 with rounding. For example, dx 21504 and dy 0
        // give (462422016+128)/256 = 1806336, one above kJoinReach, so that distance is still out
        // of reach.
        auto squared = [](int64_t dx, int64_t dy) { return (dx * dx + dy * dy + 128) / 256; };
        // Once in reach, the brother leaves its path for a direct go-to-target move, movement 6,
        // set only once.
        if (m_movementKind != 6 && squared(px - m_x, py - m_y) <= kJoinReach) {
            StartGoToTarget(px, py);
            movement = 6;
        }
        const bool there = m_movementKind == 6 && HasReachedTarget();
        const bool otherThere =
            other && otherState == STATE_JOINING && other->m_movementKind == 6 && other->HasReachedTarget();
        if (there && otherThere) {
            SetCollideMode(COLLIDE_BALLS);
            SetEnemyState(STATE_JOINED);
            movement = 0;
        }
        break;
    }
    case STATE_JOINED:
        // Hands the fight to the joined form, then sends the brother back to STATE_LEAVE_BALL.
        EnableJoined_GelBrother();
        SetEnemyState(STATE_LEAVE_BALL);
        break;
    case STATE_REBUILD:
        movement = m_movementKind;
        // A hit during the rebuild sends the brother to STATE_HURT and forgets the brick being
        // rebuilt.
        if (TreatAttackCollision_GelBrother()) {
            m_specific[B_REBUILD] = -1;
        } else if (UpdateRegeneration_GelBrothers()) {
            SetEnemyState(STATE_ACTIVE);
        }
        break;
    case STATE_DYING:
        if (bodyAnimEnded(m_body)) {
            // The level ends only when the last brother finishes dying.
            if (!other || other->IsDisabled())
                EndLevel_GelBrothers();
            SetEnemyState(STATE_INACTIVE);
        }
        break;
    default: break;
    }
    return movement;
}

// ---- Looks

void CAIEnemy::SetDesiredAnimation_GelBrother()
{
    m_shake = 0;
    if (!m_body)
        return;
    const int t = CAIGame::s_game_totalExecutionTime;
    int palette = 0;
    // Bit 0x40 toggles every 64 ms and bit 0x200 every 512 ms. WAIT_PAIR stays on palette 1, HURT
    // flashes palette 1, and PRE_ATTACK and ATTACK flash palette 2.
    if (m_state == STATE_WAIT_PAIR || (m_state == STATE_ATTACK && (t & 0x40)) ||
        (m_state == STATE_PRE_ATTACK && (t & 0x200)) || (m_state == STATE_HURT && (t & 0x40)))
        palette = m_state == STATE_WAIT_PAIR || m_state == STATE_HURT ? 1 : 2;
    m_body->SetAnimPalette(palette);
    switch (m_state) {
    case STATE_APPEARING: m_body->SetAnimIfDiferent(6); break;
    case STATE_ACTIVE:
    case STATE_LEAVE_BALL:
    case STATE_TO_JOIN:
    case STATE_JOINING:
    case STATE_JOINED: m_body->SetRepetitiveAnimIfDiferent(6); break;
    case STATE_HURT: m_body->SetAnimIfDiferent(7); break;
    case STATE_RECOVERING:
        m_shake = 1;
        m_body->SetRepetitiveAnimIfDiferent(11);
        break;
    case STATE_DYING: m_body->SetAnimIfDiferent(8); break;
    case STATE_WAIT_PAIR: m_body->SetAnimIfDiferent(17); break;
    case STATE_PRE_ATTACK: m_body->SetRepetitiveAnimIfDiferent(10); break;
    case STATE_ATTACK:
        m_shake = 1;
        m_body->SetRepetitiveAnimIfDiferent(9);
        break;
    default: break;
    }
}

void CAIEnemy::Paint_GelBrother()
{
    if (IsDisabled() || m_state == STATE_DYING)
        return;
    PaintEyes_GelBrotherJoined();
}

void CAIEnemy::PrePaint_GelBrother()
{
    // In ATTACK each brother paints its own ray. In PRE_ATTACK only brother A paints it, for the
    // first 61 ms of every 400 ms, as a warning flash.
    if (m_state == STATE_ATTACK ||
        (m_state == STATE_PRE_ATTACK && m_kind == KIND_GEL_BROTHER_A && m_stateTime % 400 <= 60))
        PaintRay_GelBrother();
    else if (m_state == STATE_REBUILD)
        PaintBorningBrick_GelBrother(GetSpecificData(B_REBUILD));
}
