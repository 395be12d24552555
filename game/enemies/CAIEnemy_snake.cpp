// The Snake (kind 1, a boss): a head and a trail of nine parts crawling along the level's paths
// 30-35 (35 the entry, 32 the main loop, 33 the attack loop, 34 the way to the mouth, 30 and 31
// the loops of the second stage). First stage: each ball on an intact part hurts it and drops
// an item; nine hurt parts and it suffers, then opens its mouth. Second stage: a normal ball
// flown into the mouth on 30 or 31 goes through and is spat at the tail; a fire ball burns
// through, costs a part and 100 life. At no life the body explodes and the head carries the
// final star. It never calls Die.
// States of its own: 21 second stage, 22 opening the mouth, 23 a ball inside, 24 a fire ball
// inside, 25 racket killed, 26 intro, 27 exploding, 28 star carrier, 29 suffering.
// Specific data (35 entries): 0 node cursor of the running sequence, 1 last path change chose
// another path, 2 the last node reached ended its path, 3 a fire ball was swallowed, 4 state
// after a racket kill, 5 forced next path, 11-14 head box, 15 mouth phase, 18 normal palette,
// 19 blinking, 20 part counter, 21 displayed part counter x 256, 22 racket entered, 23 item
// cooldown, 24 multicolour on, 25 its index, 26 last 0x40 bit, 27 extra speed left, 29 node
// touched this frame (-1 head), 30 and 31 flicker timer and index, 33 burn damage applied.
#include "game/enemies/CAIEnemy.h"

#include "framework/CAISprite.h"
#include "framework/CGame.h"
#include "framework/FixedPointMath.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuzPlayer.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"
#include "game/enemies/CAIEnemy_snake.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace snake;
// Movement kinds returned by the state machine and carried out by MoveEnemy_Snake; kind 1 moves
// straight on.
enum { MOVE_NONE = 0, MOVE_PATH = 2, MOVE_TARGET = 6 };
enum { PATH_LOOP_A = 30, PATH_LOOP_B = 31, PATH_MAIN = 32, PATH_ATTACK = 33, PATH_MOUTH = 34, PATH_ENTRY = 35 };
enum {
    E_CURSOR = 0,
    E_PATH_CHANGED = 1,
    E_PATH_END = 2,
    E_FIRE_SWALLOWED = 3,
    E_RETURN_STATE = 4,
    E_FORCED_PATH = 5,
    E_BOX = 11,
    E_HEAD_W = 13,
    E_MOUTH_PHASE = 15,
    E_NORMAL_PALETTE = 18,
    E_BLINKING = 19,
    E_PARTS = 20,
    E_SHOWN_PARTS = 21,
    E_RACKET_IN = 22,
    E_ITEM_COOLDOWN = 23,
    E_MULTICOLOUR = 24,
    E_MULTICOLOUR_INDEX = 25,
    E_LAST_BIT = 26,
    E_EXTRA_SPEED = 27,
    E_TOUCHED = 29,
    E_FLICKER_TIME = 30,
    E_FLICKER_INDEX = 31,
    E_BURNT = 33,
    E_IDLE_COUNTDOWN = 34,
    E_COUNT = 35
};
constexpr int kNodes = 9;
// Body animation of each part; the hurt animation of a part is its type plus 3.
constexpr int kNodeType[kNodes] = {1, 0, 0, 0, 1, 1, 2, 2, 2};
constexpr int kSpriteBody = 80, kSpriteOrnaments = 82, kSpriteFire = 84;
constexpr int kStarParkX = 235776, kStarParkY = 141312;  // 921, 552 px
// One cell, 24 px in level units; FocusCamera_Snake keeps this much more room at the sides.
constexpr int kCell = 6144;

// A slot outside the array gives nullptr, so the players and objects made with it get no sprite.
CAISprite* sprite(int slot)
{
    return slot >= 0 && slot < int(sizeof CAIGame::_sprites / sizeof CAIGame::_sprites[0]) ? CAIGame::_sprites[slot]
                                                                                           : nullptr;
}

void effect(int id, int x, int y, float scale)
{
    if (CGame* game = CGame::GetGame())
        game->PlayEffectAtLogicPos(id, x, y, scale);
}

// A clamp that stays defined when the range is empty (a level narrower than the view): the
// middle of the two bounds then.
int clampSafe(int v, int lo, int hi)
{
    // With lo 100 and hi 60 the result is 80.
    if (lo > hi)
        return lo / 2 + hi / 2;
    return std::clamp(v, lo, hi);
}

// Width from the frame rectangle's left and right, never negative; 0 without a sprite.
int frameWidth(CAISprite* s, int frame)
{
    if (!s)
        return 0;
    int r[4] = {};
    s->GetFrameRect(r, frame, 0, 0, 0);
    return std::max(0, r[2] - r[0]);
}

}  // namespace

// ---- Creation

void CAIEnemy::Init_Snake()
{
    // Entries start at 0, with -1 meaning none for the forced path, the mouth phase and the
    // touched node. E_PARTS counts 100 per part, so 900 is nine parts.
    m_specific.assign(E_COUNT, 0);
    m_specific[E_FORCED_PATH] = -1;
    m_specific[E_MOUTH_PHASE] = -1;
    m_specific[E_PARTS] = 900;
    m_specific[E_ITEM_COOLDOWN] = 1000;
    m_specific[E_TOUCHED] = -1;
    SetDirection(1024);
    // 240 degrees a second; the fine copy times 256 is what UpdateSpeed_Snake eases.
    m_turnRate = m_baseTurnRate = m_desiredTurnRate = 240;
    m_turnRateFine_Snake = 240 * 256;
    const int p[3] = {6, 0, 65536};
    m_body = new CAIObject(CAIObject::KIND_ANIM, m_x, m_y, p, kSpriteBody);
    for (int i = 0; i < kNodes; ++i) {
        auto* body = new ViDuzPlayer();
        body->SetSprite(sprite(kSpriteBody));
        body->SetAnim(kNodeType[i]);
        m_nodeBodies.push_back(body);
        auto* fire = new ViDuzPlayer();
        fire->SetSprite(sprite(kSpriteFire));
        m_nodeFires.push_back(fire);
        m_nodeTypes.push_back(kNodeType[i]);
    }
    for (int i = 0; i < 3; ++i) {
        const int q[3] = {i, 0, 65536};
        m_extraObjects.push_back(new CAIObject(CAIObject::KIND_ANIM, m_x, m_y, q, kSpriteOrnaments));
    }
    // All nine parts take the width of the body sprite's first frame until SetTrailNodeSize sets
    // each from its own frame.
    Init_Trail(kNodes, frameWidth(sprite(kSpriteBody), 0));
    if (m_finalStar)
        m_finalStar->SetPosition(m_x, m_y - 60 * 256);
    m_pushOnHit = 0;
    m_shape = 2;
    StartFollowPath(PATH_ENTRY);
    // Set after the entry path has started, so that path ends in the main loop.
    m_specific[E_FORCED_PATH] = PATH_MAIN;
    m_life = 300;
    // The first malus comes 1000 to 3999 ms after the first drop checks, later ones 6000 to 8999
    // ms apart.
    m_dropTimer = CAIGame::Random(3000) + 1000;
    Enable();
}

// Only balls are tested. The box from body frame 4 is kept in the specific data, so
// FollowPath_Snake can widen it from the same values each frame without the growth adding up.
void CAIEnemy::InitCollision_Snake()
{
    m_collideMode = COLLIDE_BALLS;
    setFrameFromBody(4);
    if (m_specific.size() >= E_COUNT) {
        m_specific[E_BOX] = m_boxX, m_specific[E_BOX + 1] = m_boxY;
        m_specific[E_BOX + 2] = m_boxW, m_specific[E_BOX + 3] = m_boxH;
    }
}

// Each of paths 30 to 35 with fewer than two nodes is reported once, on standard error.
void CAIEnemy::InitLevel_Snake()
{
    // A level without its ways still plays (the Snake wanders the paths it finds); say which.
    for (int path = PATH_LOOP_A; path <= PATH_ENTRY; ++path)
        if (CAIGame::GetPathLength(path) < 2)
            std::fprintf(stderr, "quendrax: %s: the Snake lacks its path %d\n", LevelName().c_str(), path);
}

// ---- Hits

void CAIEnemy::HittedByBall_Snake(CAIBall* ball, int sensorBits)
{
    // Hits only count in the first and second stages; they are stored and handled by the state
    // machine's next update.
    if (m_state != STATE_ACTIVE && m_state != STATE_SECOND)
        return;
    m_hitBall = ball;
    m_hitInfo = sensorBits;
    m_specific[E_TOUCHED] = m_touchedNode;
    if (m_touchedNode == -1 && ball) {
        // Into the mouth: flying within 45 degrees of straight against the head's way.
        const int along = CAIGame::atan2(ball->m_dx, ball->m_dy);
        const int against = CAIGame::atan2(-m_dirX, -m_dirY);
        if (std::abs(CAIGame::normAngle(along - against)) < 512)
            m_hitInfo |= 16 | (ball->IsFireball() ? 32 : 0);
    }
    // In the second stage a hit outside the mouth drops one of seven items at the touched part
    // (the head for -1), then waits 1000 ms before another.
    if (m_state == STATE_SECOND && !(m_hitInfo & 16) && m_specific[E_ITEM_COOLDOWN] == 0) {
        const int node = m_specific[E_TOUCHED];
        CAIGame::AddItem(k_snakeSecondStageHitItem[CAIGame::Random(7)], GetNodePositionX(node), GetNodePositionY(node),
                         CAIGame::s_itemDirection);
        m_specific[E_ITEM_COOLDOWN] = 1000;
    }
}

void CAIEnemy::Hit_Snake(int x, int y, int, int hitKind)
{
    // Only the first stage takes these hits. A bullet lands on the first part whose square holds
    // its point; if none does, it counts as the head.
    if (m_state != STATE_ACTIVE)
        return;
    // A bullet arrives by its point only: find the part it is in.
    if (hitKind == HIT_BULLET) {
        m_touchedNode = -1;
        for (int i = 0; i < m_trail.nodeCount; ++i) {
            const int s = m_trail.sizes[size_t(i)];
            if (std::abs(x - GetNodePositionX(i)) <= s / 2 && std::abs(y - GetNodePositionY(i)) <= s / 2) {
                m_touchedNode = i;
                break;
            }
        }
    }
    m_hitBall = nullptr;
    m_hitInfo = 1;
    m_specific[E_TOUCHED] = m_touchedNode;
}

// Balls always rebound off the Snake.
bool CAIEnemy::IsReboundingBall_Snake(CAIBall*) { return true; }

bool CAIEnemy::IsNodeHurt_Snake(int i) const
{
    // Hurt animations are type plus 3, so an animation above 2 means hurt.
    return i >= 0 && i < int(m_nodeBodies.size()) && m_nodeBodies[size_t(i)] && m_nodeBodies[size_t(i)]->GetAnim() > 2;
}

bool CAIEnemy::IsNodeFireOver_Snake(int i) const
{
    const ViDuzPlayer* p = i >= 0 && i < int(m_nodeFires.size()) ? m_nodeFires[size_t(i)] : nullptr;
    // With no player or no sprite there is no fire to wait for.
    return !p || !p->GetSprite() || p->IsAnimOver();
}

bool CAIEnemy::AllPartsHurt_Snake() const
{
    // Parts burnt away lower maxNodes, so only the remaining ones are checked.
    for (int i = 0; i < m_trail.maxNodes; ++i)
        if (!IsNodeHurt_Snake(i))
            return false;
    return true;
}

void CAIEnemy::TreatIdleCollision_Snake()
{
    CAIGame::SND_PlaySFXSound(SND_MONSTER_HIT);
    const int i = m_specific[E_TOUCHED];
    const int nx = GetNodePositionX(i), ny = GetNodePositionY(i);
    // The head, a part not placed, or a part already hurt only gives sparks.
    if (i < 0 || i >= m_trail.nodeCount || IsNodeHurt_Snake(i)) {
        effect(64, nx, ny, 5.0f);
        if (i >= 0 && m_hitBall)
            effect(12, (nx + m_hitBall->m_x) / 2, (ny + m_hitBall->m_y) / 2, 1.0f);
        return;
    }
    // Each hurt part gives the next item: with 900 the first, after three hurt parts (600) the
    // fourth. Parts below zero still give the last.
    const int item = std::clamp((900 - m_specific[E_PARTS]) / 100, 0, 8);
    CAIGame::AddItem(k_snakeFirstStageHitItem[item], nx, ny, CAIGame::s_itemDirection);
    m_specific[E_PARTS] -= 100;
    // Doubles the desired speed for 2000 ms in UpdateSpeed_Snake. Palette 1 marks the part for
    // UpdateTailState_Snake, which turns it to its hurt animation.
    m_specific[E_EXTRA_SPEED] = 2000;
    m_nodeBodies[size_t(i)]->SetPalette(1);
    SetEnemyState(STATE_HURT);
    CAIGame::SND_PlaySFXSound(SND_BOSSES_HIT);
    effect(63, nx, ny, 3.0f);
}

void CAIEnemy::TreatAngerCollision_Snake()
{
    CAIGame::SND_PlaySFXSound(SND_MONSTER_HIT);
    if (m_hitInfo & 16) {
        // The cursor restarts so the ball walks the parts from the first.
        m_specific[E_CURSOR] = 0;
        const bool fire = (m_hitInfo & 32) != 0;
        // A normal ball is swallowed only on the loops, a fire ball anywhere; without a ball
        // nothing happens.
        if (!m_hitBall || (!fire && m_path != PATH_LOOP_A && m_path != PATH_LOOP_B))
            return;
        m_hitBall->SetBallState(CAIBall::STATE_FIREBALL_SWALLOWED);
        m_heldBall = m_hitBall;
        // The open mouth plays once while the ball is inside, also when it was looping already:
        // the explosion that may follow the last fire ball waits for it to end.
        if (m_body)
            m_body->SetAnim(GetDirectionSector_Snake() + 22);
        if (fire)
            m_specific[E_FIRE_SWALLOWED] = 1;
        SetEnemyState(fire ? STATE_FIRE_INSIDE : STATE_BALL_INSIDE);
        return;
    }
    const int i = m_specific[E_TOUCHED];
    const int nx = GetNodePositionX(i), ny = GetNodePositionY(i);
    effect(64, nx, ny, 5.0f);
    if (m_hitBall)
        effect(12, (nx + m_hitBall->m_x) / 2, (ny + m_hitBall->m_y) / 2, 1.0f);
}

bool CAIEnemy::CheckRacketCollision_Snake()
{
    // Shape 1 makes the test cover the head box only, not the trail; shape 2 is set back right
    // after.
    m_shape = 1;
    const int racket = CollideWithRackets();
    m_shape = 2;
    if (racket >= 0) {
        CAIGame::KillRackets();
        CAIGame::DestroyAllBalls();
        m_hitBall = nullptr;
        m_heldBall = nullptr;
        return true;
    }
    // While rackets are being killed, being on the attack path counts as a kill too.
    return CAIGame::IsKillingRackets() && m_path == PATH_ATTACK;
}

// ---- The state machine

int CAIEnemy::UpdateStateMachine_Snake()
{
    // Shaking and blinking are cleared each frame; the states that need them set them again.
    m_shake = 0;
    m_specific[E_BLINKING] = 0;
    switch (m_state) {
    // Lasts one frame: it starts the cinematic and hands over to the intro.
    case STATE_APPEARING:
        CAIGame::BeginCinematic(1);
        CAIGame::SetCinematicEnemy(this);
        CAIGame::UpdateRacketsInCinematic();
        SetEnemyState(STATE_INTRO);
        return MOVE_NONE;
    case STATE_INTRO:
        if (UpdateCreationAnim_Snake()) {
            CAIGame::EndCinematic();
            CAIGame::SetCameraState(CAIGame::kCameraFollow);
            if (m_finalStar)
                m_finalStar->DisableTrigger();
            CAIGame::SND_PlaySFXSound(SND_BOSS_EAT);
            SetEnemyState(STATE_ACTIVE);
        }
        return m_movementKind;
    case STATE_ACTIVE:
        if (m_hitInfo != 0 && m_trail.nodeCount > 0)
            TreatIdleCollision_Snake();
        // After a racket kill it goes back to the main loop and then to the first stage.
        if (CheckRacketCollision_Snake()) {
            m_specific[E_FORCED_PATH] = PATH_MAIN;
            m_specific[E_RETURN_STATE] = STATE_ACTIVE;
            SetEnemyState(STATE_RACKET_KILLED);
        }
        return m_movementKind;
    case STATE_HURT:
        UpdateTailState_Snake();
        if (AllPartsHurt_Snake()) {
            m_specific[E_CURSOR] = 0;
            SetEnemyState(STATE_SUFFERING);
        } else if (m_stateTime > 50) {
            SetEnemyState(STATE_ACTIVE);
        }
        return MOVE_NONE;
    case STATE_SUFFERING:
        m_shake = 1;
        // One item drops at each part in turn, at least 400 ms apart. m_stateTime restarts at each
        // drop, so the mouth opens 3200 ms after the last one.
        if (m_stateTime > 400 && m_specific[E_CURSOR] < m_trail.nodeCount) {
            const int i = m_specific[E_CURSOR]++;
            CAIGame::AddItem(8, GetNodePositionX(i), GetNodePositionY(i), CAIGame::s_itemDirection);
            m_stateTime = 0;
        }
        if (m_stateTime >= 3200)
            OpenMouth_Snake();
        return MOVE_NONE;
    case STATE_OPENING: {
        // Static bricks under the head box are blown away while the mouth opens.
        CAIGame::ExplodeDestroyNeededStaticBricksInRect(m_x + m_boxX, m_y + m_boxY, m_boxW, m_boxH, 1);
        if (UpdateOpenMouth_Snake()) {
            CAIGame::EndCinematic();
            CAIGame::SetCameraState(CAIGame::kCameraFollow);
            SetEnemyState(STATE_SECOND);
        }
        // Phase 2 plays the mouth animation, and the Snake stands still meanwhile.
        return m_specific[E_MOUTH_PHASE] == 2 ? MOVE_NONE : m_movementKind;
    }
    case STATE_SECOND:
        if (m_hitInfo != 0)
            TreatAngerCollision_Snake();
        return m_movementKind;
    case STATE_BALL_INSIDE:
        // Every 60 ms the ball moves to the next part; past the last one it is spat out at the
        // tail.
        if (m_stateTime > 60) {
            m_stateTime = 0;
            int& cursor = m_specific[E_CURSOR];
            if (cursor < m_trail.nodeCount) {
                const int x = GetNodePositionX(cursor), y = GetNodePositionY(cursor);
                if (m_heldBall)
                    m_heldBall->SetBallPosition(x, y);
                effect(65, x, y, 3.0f);
                ++cursor;
            } else {
                SetEnemyState(STATE_SECOND);
                SpitBall_Snake();
            }
        }
        return MOVE_NONE;
    case STATE_FIRE_INSIDE: {
        m_shake = 1;
        int& cursor = m_specific[E_CURSOR];
        if (cursor < m_trail.nodeCount) {
            // Every 100 ms the fire ball moves one part on and sets it burning. E_BURNT is cleared
            // so the blinking that follows takes its damage once.
            if (m_stateTime > 100) {
                m_stateTime = 0;
                const int x = GetNodePositionX(cursor), y = GetNodePositionY(cursor);
                if (m_heldBall)
                    m_heldBall->SetBallPosition(x, y);
                if (ViDuzPlayer* fire = m_nodeFires[size_t(cursor)])
                    fire->SetAnim(m_nodeTypes[size_t(cursor)], 1, 1);
                effect(65, x, y, 3.0f);
                ++cursor;
                m_specific[E_BURNT] = 0;
            }
        } else if (UpdateBlinking_Snake()) {
            // At no life left the cut starts the explosion instead of the second stage.
            CutTrailPart_Snake();
            if (m_state == STATE_FIRE_INSIDE)
                SetEnemyState(STATE_SECOND);
        }
        return MOVE_NONE;
    }
    case STATE_RACKET_KILLED:
        CAIGame::PostPoseRacketRespawn();
        // The Snake goes back to the stored state only on main node 4 or entry node 6.
        if ((m_path == PATH_MAIN && m_pathNode == 4) || (m_path == PATH_ENTRY && m_pathNode == 6))
            SetEnemyState(m_specific[E_RETURN_STATE]);
        return m_movementKind;
    case STATE_EXPLODING:
        CAIGame::SetBulletTime(1, 0);
        // Movement comes back only once the star is made.
        if (UpdateSnakeExplosion_Snake())
            return m_movementKind;
        return MOVE_NONE;
    case STATE_STAR: UpdateFinalStar_Snake(); return m_movementKind;
    case STATE_DYING: SetEnemyState(STATE_INACTIVE); return MOVE_NONE;
    default: return MOVE_NONE;
    }
}

bool CAIEnemy::UpdateCreationAnim_Snake()
{
    // The star is eaten when the squared distance falls under 61440. Closer than 552960 the body
    // plays animation 40 before that.
    if (m_finalStar && !m_specific[E_RACKET_IN]) {
        const int64_t d =
            Math_FixedPoint_NormPow(m_finalStar->GetTriggerPositionX() - m_x, m_finalStar->GetTriggerPositionY() - m_y);
        if (d < 61440) {
            // The Snake eats the star; the racket comes in.
            m_finalStar->DisableTrigger();
            if (CAIRacket* r = CAIGame::_rackets[0])
                r->AppearLeft();
            m_specific[E_RACKET_IN] = 1;
            m_specific[E_CURSOR] = 0;
        } else if (d < 552960 && m_body) {
            m_body->SetAnimIfDiferent(40);
        }
    }
    // It ends once the cinematic is over or the main loop is reached. On the main loop the balls
    // are set up; the caller leaves the intro on the first true.
    if (CAIGame::IsInCinematic() && m_path != PATH_MAIN)
        return false;
    if (m_path == PATH_MAIN)
        CAIGame::InitBalls();
    if (CAIRacket* r = CAIGame::_rackets[0])
        r->SkipAppear();
    return true;
}

// The part's size follows the width of the frame it now shows, so its collision square and the
// spacing change with its hurt animation.
void CAIEnemy::SetTrailNodeSize(int i)
{
    if (i < 0 || i >= m_trail.maxNodes || i >= int(m_nodeBodies.size()) || !m_nodeBodies[size_t(i)])
        return;
    const ViDuzPlayer* p = m_nodeBodies[size_t(i)];
    CAISprite* s = p->GetSprite();
    if (!s || p->GetAnim() < 0)
        return;
    const int frame = s->AFrame(s->AnimFirstAFrame(p->GetAnim()) + p->GetFrame()).frame;
    m_trail.sizes[size_t(i)] = frameWidth(s, frame) * 256;
}

void CAIEnemy::UpdateTailState_Snake()
{
    const int palette = m_body ? m_body->GetAnimPalette() : 0;
    for (int i = 0; i < m_trail.maxNodes && i < int(m_nodeBodies.size()); ++i) {
        ViDuzPlayer* p = m_nodeBodies[size_t(i)];
        // Only parts marked with palette 1 by a hit are changed; they take the body's palette, so
        // each mark is handled once.
        if (!p || p->GetPalette() != 1)
            continue;
        p->SetPalette(palette);
        p->SetAnim(m_nodeTypes[size_t(i)] + 3, -1);
        SetTrailNodeSize(i);
    }
}

// ---- The mouth

void CAIEnemy::OpenMouth_Snake()
{
    // Speed and turn rate grow by a quarter: 1024 becomes 1280.
    m_baseSpeed += m_baseSpeed / 4;
    m_baseTurnRate += m_baseTurnRate / 4;
    SetEnemyState(STATE_OPENING);
    m_specific[E_MOUTH_PHASE] = 0;
    ResetBallToRacket_Snake();
    for (int i = 0; i < CAIGame::s_ballModifierCount && i < CAIGame::kMaxBallModifiers; ++i)
        if (CAIObject* m = CAIGame::s_ballModifierInstance[i]; m && m->GetBallModifierType() == 0)
            m->EnableBallModifier();
    CAIGame::BeginCinematic(0);
    CAIGame::SetCinematicEnemy(this);
    FocusCamera_Snake(m_x, m_y);
    CAIGame::SND_PlaySFXSound(SND_BOSS_2_SCREAM);
}

bool CAIEnemy::UpdateOpenMouth_Snake()
{
    // Screen size times 128 is half the view in level units; the target is kept inside the level.
    const int halfW = Screen_Width() * 128, halfH = Level_Display_Height() * 128;
    CAIGame::SetCameraTarget(clampSafe(m_x, halfW, CAIGame::LevelWidthUnits() - halfW),
                             clampSafe(m_y, halfH, CAIGame::LevelHeightUnits() - halfH));
    int& phase = m_specific[E_MOUTH_PHASE];
    // Phases 0, 1, 3 and 4 wait for the path that ChooseNextPath_Snake picks for them. Phase 2
    // waits for animation 39 to end and then loops the open mouth for the current direction.
    // Reaching the main path in phase 4 ends the opening with phase -1.
    switch (phase) {
    case 0:
        if (m_path == PATH_MOUTH)
            phase = 1;
        break;
    case 1:
        if (m_path == PATH_LOOP_A) {
            if (m_body)
                m_body->SetAnim(39);
            phase = 2;
        }
        break;
    case 2:
        if (!m_body || !m_body->m_sprite || m_body->IsAnimEnded()) {
            if (m_body) {
                m_body->SetAnim(22);
                m_body->SetRepetitiveAnim(GetDirectionSector_Snake() + 22);
            }
            phase = 3;
        }
        break;
    case 3:
        if (m_path == PATH_LOOP_B)
            phase = 4;
        break;
    case 4:
        if (m_path == PATH_MAIN) {
            phase = -1;
            return true;
        }
        break;
    default: break;
    }
    return false;
}

// Only ball 0 stays, placed back on racket 0.
void CAIEnemy::ResetBallToRacket_Snake()
{
    m_heldBall = nullptr;
    m_hitBall = nullptr;
    if (CAIGame::_nb_ball <= 0)
        return;
    CAIGame::DestroyOtherBalls(0);
    if (CAIBall* b = CAIGame::_ball[0])
        b->InitRacketBall(CAIGame::_rackets[0]);
}

void CAIEnemy::SpitBall_Snake()
{
    CAIBall* ball = m_heldBall;
    m_heldBall = nullptr;
    if (!ball)
        return;
    // The ball leaves one spacing past the last part, heading away from the one before: last (100,
    // 50) and previous (90, 50) give (110, 50). With a single part the head stands in as the
    // previous one.
    const int n = std::min(m_trail.nodeCount, m_trail.maxNodes);
    const int lx = GetNodePositionX(n - 1), ly = GetNodePositionY(n - 1);
    const int px = GetNodePositionX(n - 2), py = GetNodePositionY(n - 2);
    const int x = 2 * lx - px, y = 2 * ly - py;
    ball->SetBallState(CAIBall::STATE_FREE);
    ball->SetBallPosition(x, y);
    effect(65, x, y, 3.0f);
    ball->SetBallSpeedAngle(CAIGame::atan2(lx - px, ly - py));
}

// ---- Burning and the end

bool CAIEnemy::UpdateBlinking_Snake()
{
    // At no life this ends at once. Otherwise, at 1500 ms the last part burns off once, with 100
    // damage, and the cursor steps back one; the blinking ends at 2000 ms.
    if (m_life == 0)
        return true;
    m_specific[E_BLINKING] = 1;
    if (m_stateTime > 1500 && !m_specific[E_BURNT]) {
        m_specific[E_BURNT] = 1;
        RemoveLastNode_Snake();
        m_specific[E_CURSOR] = std::max(0, m_specific[E_CURSOR] - 1);
        ApplyDamage(100);
        CAIGame::SND_PlaySFXSound(SND_EXPLOSION);
    }
    return m_stateTime >= 2000;
}

void CAIEnemy::RemoveLastNode_Snake()
{
    // The saved copy too: a restore later in the frame must not bring the part back.
    for (STrail* t : {&m_trail, &m_savedTrail}) {
        t->maxNodes = std::max(0, t->maxNodes - 1);
        // The count is cut to the new maximum so it never names a removed part.
        t->nodeCount = std::clamp(t->nodeCount - 1, 0, t->maxNodes);
    }
}

void CAIEnemy::CutTrailPart_Snake()
{
    // Each cut part makes the Snake 256 faster.
    m_speed += 256;
    if (m_life > 0 || IsAlreadyDying())
        SpitBall_Snake();
    else
        InitFinalAnimation_Snake();
}

void CAIEnemy::InitFinalAnimation_Snake()
{
    // Sets the last part burning; the explosion removes it once that fire ends.
    const int last = m_trail.nodeCount - 1;
    if (last >= 0 && m_nodeFires[size_t(last)])
        m_nodeFires[size_t(last)]->SetAnim(m_nodeTypes[size_t(last)], 1, 1);
    CAIGame::BeginCinematic(0);
    CAIGame::SetCinematicEnemy(this);
    CAIGame::UpdateBallsInCinematic();
    FocusCamera_Snake(m_x, m_y);
    SetEnemyState(STATE_EXPLODING);
}

bool CAIEnemy::UpdateSnakeExplosion_Snake()
{
    m_shake = 1;
    // At most one part a frame is removed, and only once its fire has played out; the camera
    // follows the new tail.
    if (m_trail.nodeCount > 0) {
        if (IsNodeFireOver_Snake(m_trail.nodeCount - 1)) {
            RemoveLastNode_Snake();
            const int last = m_trail.nodeCount - 1;  // -1: the head
            effect(65, GetNodePositionX(last), GetNodePositionY(last), 3.0f);
            FocusCamera_Snake(GetNodePositionX(last), GetNodePositionY(last));
            CAIGame::SND_PlaySFXSound(SND_EXPLOSION);
        }
        return false;
    }
    // m_stateTime is held at 0 until the body animation ends; then the star is made.
    if (m_body && m_body->m_sprite && !m_body->IsAnimEnded()) {
        m_stateTime = 0;
        return false;
    }
    ConvertInStar_Snake();
    return true;
}

void CAIEnemy::ConvertInStar_Snake()
{
    CAIGame::EndCinematic();
    CAIGame::SetCameraState(CAIGame::kCameraFollow);
    ReleaseFinalStar();
    SetEnemyState(STATE_STAR);
    m_specific[E_FIRE_SWALLOWED] = 0;
}

// Once the path has ended while paths are still being followed, the Snake heads for the parking
// point, kept within the level. Before that the camera stays on it. The star is released again
// every frame.
void CAIEnemy::UpdateFinalStar_Snake()
{
    if (m_specific[E_PATH_END] && m_movementKind == MOVE_PATH) {
        ResetBallToRacket_Snake();
        // It parks with the star where the ball can still reach it, whatever the level's size.
        const int margin = kFinalStarSize / 2;
        StartGoToTarget(clampSafe(kStarParkX, margin, CAIGame::LevelWidthUnits() - margin),
                        clampSafe(kStarParkY, margin, CAIGame::LevelHeightUnits() - margin));
        CAIGame::SetCameraState(CAIGame::kCameraFollow);
    } else {
        FocusCamera_Snake(m_x, m_y);
    }
    ReleaseFinalStar();
}

void CAIEnemy::FocusCamera_Snake(int x, int y)
{
    const int halfW = Screen_Width() * 128, halfH = Level_Display_Height() * 128;
    // One more cell of room at each side than the half view.
    CAIGame::SetCameraTarget(clampSafe(x, halfW + kCell, CAIGame::LevelWidthUnits() - halfW - kCell),
                             clampSafe(y, halfH, CAIGame::LevelHeightUnits() - halfH));
    CAIGame::SetCameraState(CAIGame::kCameraGoToTarget);
    CAIGame::SetCameraSpeed(5120);
}

// ---- Paths and movement

void CAIEnemy::ChooseNextPath_Snake(int finished)
{
    // A forced path is used once. Otherwise r is 0 to 2. From the main loop, every time in the
    // second stage and two times in three in the first, a launched ball leads to the attack path
    // or to a random loop. From any other path, two times in three, the loops alternate and the
    // attack path returns to the main loop; 33 with r = 1 gives 32. Without a change the path goes
    // on as it is.
    int next = finished;
    if (m_specific[E_FORCED_PATH] != -1) {
        next = m_specific[E_FORCED_PATH];
        m_specific[E_FORCED_PATH] = -1;
    } else {
        const int r = CAIGame::Random(3);
        if ((m_state == STATE_SECOND && finished == PATH_MAIN) || (finished == PATH_MAIN && r != 0)) {
            if (m_state == STATE_ACTIVE && CAIGame::IsBallLaunched())
                next = PATH_ATTACK;
            else if (m_state == STATE_SECOND && CAIGame::IsBallLaunched())
                next = CAIGame::Random(2) == 1 ? PATH_LOOP_B : PATH_LOOP_A;
        } else if (finished != PATH_MAIN && r != 0) {
            if (finished == PATH_LOOP_A)
                next = PATH_LOOP_B;
            else if (finished == PATH_LOOP_B)
                next = PATH_LOOP_A;
            else if (finished == PATH_ATTACK)
                next = PATH_MAIN;
        }
        // A swallowed fire ball and the mouth phases override the choice above.
        if (m_specific[E_FIRE_SWALLOWED] == 1) {
            next = PATH_MAIN;
            m_specific[E_FIRE_SWALLOWED] = 0;
        }
        if (m_state == STATE_OPENING) {
            switch (m_specific[E_MOUTH_PHASE]) {
            case 0: next = PATH_MOUTH; break;
            case 1: next = PATH_LOOP_A; break;
            case 3: next = PATH_LOOP_B; break;
            case 4: next = PATH_MAIN; break;
            default: break;
            }
        }
    }
    if (next != finished)
        StartFollowPath(next);
}

void CAIEnemy::FollowPath_Snake()
{
    // Taken before FollowPath moves the cursor, so the end test compares the node just reached
    // with its path's last node.
    const int path = m_path, node = m_pathNode;
    const bool reached = FollowPath();
    m_specific[E_PATH_END] = 0;
    if (reached) {
        if (node == CAIGame::GetLastNode(path)) {
            m_specific[E_PATH_END] = 1;
            ChooseNextPath_Snake(path);
            m_specific[E_PATH_CHANGED] = m_path != path;
        } else {
            m_specific[E_PATH_CHANGED] = 0;
        }
    }
    const bool loop = m_path == PATH_LOOP_A || m_path == PATH_LOOP_B;
    // Speed factor: 4 on the loops and 3 elsewhere while the mouth opens, 3 after a racket kill or
    // a swallowed fire ball, 2 with the star or just after a path change, else 1. A base of 512 on
    // a loop while opening gives 2048.
    int f = 1;
    if (m_state == STATE_OPENING)
        f = loop ? 4 : 3;
    else if (m_state == STATE_RACKET_KILLED || m_specific[E_FIRE_SWALLOWED])
        f = 3;
    else if (m_state == STATE_STAR || m_specific[E_PATH_CHANGED])
        f = 2;
    SetDesiredSpeed(f * m_baseSpeed, f * m_baseTurnRate);
    // The mouth is easier to find on the loops' long sides.
    const int grow = loop && m_pathNode >= 2 && m_pathNode <= 10 ? 15 * 256 : 0;
    SetCollisionBox(m_specific[E_BOX] - grow, m_specific[E_BOX + 1] - grow, m_specific[E_BOX + 2] + 2 * grow,
                    m_specific[E_BOX + 3] + 2 * grow);
}

void CAIEnemy::DropMalus_Snake()
{
    // Maluses fall only on the main loop, with the ball launched and no cinematic running.
    if (!CAIGame::IsBallLaunched() || CAIGame::IsInCinematic() || m_path != PATH_MAIN)
        return;
    m_dropTimer -= CAIGame::_timeElapsed;
    if (m_dropTimer >= 0)
        return;
    CAIGame::AddMalus(m_x, m_y, CAIGame::s_itemDirection, k_snakeForbiddenMalus, 4);
    m_dropTimer = CAIGame::Random(3000) + 6000;
}

void CAIEnemy::MoveEnemy_Snake(int movement)
{
    // Cleared first, because some movement kinds run no collision test.
    m_collided = 0;
    switch (movement) {
    case MOVE_PATH:
        DropMalus_Snake();
        FollowPath_Snake();
        break;
    case MOVE_TARGET: GoToTarget(); break;
    case 1: Move(m_speed); break;
    default: break;
    }
    // Undoes the whole move, trail included, through the copy BackupPositions kept.
    if (m_collided)
        RestorePositions();
    UpdateSpeed_Snake();
}

void CAIEnemy::UpdateSpeed_Snake()
{
    int desired = m_desiredSpeed;
    int& extra = m_specific[E_EXTRA_SPEED];
    // While extra speed time is left, the Snake aims for twice its desired speed.
    if (extra > 0) {
        desired *= 2;
        extra = std::max(0, extra - CAIGame::_timeElapsed);
    }
    // The factor is 51 at 33 ms and grows with the frame's time. The turn rate is eased in units
    // of 1/256 so small steps are not lost, then shifted back.
    const int factor = CAIGame::_timeElapsed * 51 / 33;
    m_speed += Math_FixedPoint_Multiply(desired - m_speed, factor);
    m_turnRateFine_Snake += Math_FixedPoint_Multiply(m_desiredTurnRate * 256 - m_turnRateFine_Snake, factor);
    m_turnRate = m_turnRateFine_Snake >> 8;
}

// ---- The frame

void CAIEnemy::Update_Snake()
{
    MoveEnemy_Snake(UpdateStateMachine_Snake());
    const int palette = m_body ? m_body->GetAnimPalette() : 0;
    for (size_t i = 0; i < m_nodeBodies.size(); ++i) {
        for (ViDuzPlayer* p : {m_nodeFires[i], m_nodeBodies[i]}) {
            if (!p)
                continue;
            p->Update(CAIGame::_timeElapsed);
            // During the hurt state the parts keep their own palette, so a part's mark survives
            // until UpdateTailState_Snake reads it.
            if (m_state != STATE_HURT)
                p->SetPalette(palette);
        }
    }
    m_specific[E_ITEM_COOLDOWN] = std::max(0, m_specific[E_ITEM_COOLDOWN] - CAIGame::_timeElapsed);
    m_specific[E_IDLE_COUNTDOWN] = std::max(0, m_specific[E_IDLE_COUNTDOWN] - CAIGame::_timeElapsed);
    // The touched part only lasts one frame.
    m_specific[E_TOUCHED] = -1;
}

int CAIEnemy::GetEnemyProgression_Snake() const
{
    // At the start, 900 parts and 300 life give (150000 - 90000 - 60000) / 1500 = 0. With no parts
    // and no life left it gives 100.
    return (150000 - GetSpecificData(E_PARTS) * 100 - m_life * 200) / 1500;
}
