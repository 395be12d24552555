// The Gel brothers' joined form (kind 6, a boss) and what it shares with the two brothers
// (kinds 7 and 8): it circles the arena (movable structure 0, a mini map) on level paths 30 and
// 31, rebuilds the arena bricks it passes, drops maluses, and once a hit brings its life to 220
// or less it splits into Mr Bonus and Mr Malus. They share one life; at 90 they fly back, the
// joined form re-forms, runs over the centre racket and fights on until it dies.
// Joined data: 0-3 the brothers' places, 4-15 eye parts, 16-17 the brick-contact offset (all
// x 256 from the markers of frame 84), 18 attack zone, 20 brick being rebuilt, 22 time to the
// next change of direction, 24 speed boost left.
#include "game/enemies/CAIEnemy.h"

#include "framework/CAISprite.h"
#include "framework/CGame.h"
#include "framework/FixedPointMath.h"
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"
#include "game/play/ScreenPos.h"

#include <algorithm>
#include <cstdlib>

namespace {

// These are indices into the joined form's m_specific. Entries 0–3 are the bonus and malus places
// as x/y pairs, and 4–15 hold six eye x/y pairs. Update_GelBrotherJoined does nothing until
// m_specific holds J_ENTRIES values.
enum {
    J_BONUS_X = 0,
    J_MALUS_X = 2,
    J_EYES = 4,
    J_CONTACT = 16,
    J_ZONE = 18,
    J_REBUILD = 20,
    J_DIRECTION_TIME = 22,
    J_BOOST = 24,
    J_ENTRIES = 25
};
// Indices into a single brother's m_specific. RegenerateBricks_GelBrothers reads B_BOOST as the
// side distance of its brick contact point.
enum { B_REBUILD = 16, B_BOOST = 17 };
enum {
    STATE_INTRO_WAIT = 21,
    STATE_TO_STAR = 22,
    STATE_SWALLOW = 23,
    STATE_FIRST_ROUND = 24,
    STATE_RACKET_ENTRY = 25,
    STATE_BUILD_ARENA = 26,
    STATE_INTRO_END = 27,
    STATE_LEAVE_BALL = 28,
    STATE_ITEM_BY_HIT = 29,
    STATE_MALUS = 30,
    STATE_SEPARATION = 31,
    STATE_TO_SPLIT_POINT = 32,
    STATE_GOING_TO_SPLIT = 33,
    STATE_SPLITTING = 34,
    STATE_SPLIT = 35,
    STATE_REFORMING = 36,
    STATE_RUN_OVER = 37,
    STATE_CHANGE_DIRECTION = 38,
    STATE_REBUILD = 39,
    STATE_DEATH = 40
};

// Used as the split threshold, in the separation and death waits, and for the music tempo.
constexpr int kSeparationLife = 220;
constexpr int kOuterPathA = 30, kOuterPathB = 31, kInternalPath = 32;
constexpr int kUpAttackZone = 1;
// These are indexed by LevelStep_GelBrothers, so speed and turn rate rise as life is lost.
constexpr int kJoinedSpeed[5] = {768, 896, 1024, 1152, 1280};
constexpr int kJoinedTurnRate[5] = {800, 900, 1000, 1100, 1200};
constexpr int kThrowableMalus[5] = {5, 31, 12, 16, 27};
constexpr int kItemsByHit[8] = {4, 5, 23, 22, 25, 0, 0, 0};  // the first five are dropped
// In milliseconds of m_stateTime: how long a rebuilt brick takes to fly home and respawn.
constexpr int kRebuildTime = 150;

bool bodyAnimEnded(const CAIObject* body) { return !body || !body->m_sprite || body->IsAnimEnded(); }

CAIRacket* racket(int i) { return CAIGame::GetRacketById(i); }

// The arena: movable structure 0 when it is a mini map.
CAIObject* arena()
{
    CAIObject* s = CAIGame::GetMovableStructure(0);
    // Every caller gets nullptr unless structure 0 exists and is a mini map, so they all handle a
    // missing arena.
    return s && s->GetMovableStructureType() == CAIObject::ST_MINI_MAP ? s : nullptr;
}

// A marker's offset in a frame of the body's sprite, x 256; (0, 0) without it.
void markerOffset(CAIObject* body, int frame, int marker, int32_t& x, int32_t& y)
{
    int out[2] = {0, 0};
    x = y = 0;
    // On failure both outputs stay 0. On success the pixel offsets are scaled to level units.
    if (body && body->m_sprite && body->m_sprite->GetFrameMarkers(frame, out, 2, 0, marker)) {
        x = out[0] * 256;
        y = out[1] * 256;
    }
}

}  // namespace

// ---- Construction

void CAIEnemy::InitSpecificData_GelBrotherJoined()
{
    // Zero-filled first, so any marker that is missing leaves (0, 0). Markers 64 and 65 give the
    // brothers' places, 66–71 the eyes and 76 the brick-contact point, all read from frame 84.
    m_specific.assign(J_ENTRIES, 0);
    markerOffset(m_body, 84, 64, m_specific[0], m_specific[1]);
    markerOffset(m_body, 84, 65, m_specific[2], m_specific[3]);
    for (int k = 0; k < 6; ++k)
        markerOffset(m_body, 84, 66 + k, m_specific[size_t(J_EYES + 2 * k)], m_specific[size_t(J_EYES + 2 * k + 1)]);
    markerOffset(m_body, 84, 76, m_specific[J_CONTACT], m_specific[J_CONTACT + 1]);
    m_specific[J_ZONE] = 1;
    // -1 means no brick is being rebuilt.
    m_specific[J_REBUILD] = -1;
    m_specific[23] = 300;
    // This has to follow the assign, because the reset only writes when index 22 exists.
    ResetTimeToChangeDirection_GelBrotherJoined();
}

void CAIEnemy::Init_GelBrotherJoined()
{
    const int body[3] = {0, 0, 65536};
    m_body = new CAIObject(CAIObject::KIND_ANIM, m_x, m_y, body, 83);
    const int bricks[3] = {13, 0, 65536};
    // The extra object loops animation 13. Paint_GelBrotherJoined draws it at the body's position
    // with the body's palette.
    m_extraObjects.push_back(new CAIObject(CAIObject::KIND_ANIM, m_x, m_y, bricks, 83));
    m_extraObjects.back()->SetRepetitiveAnimIfDiferent(13);
    m_dirX = 0;
    InitSpecificData_GelBrotherJoined();
    // It starts centred in the view horizontally, (Screen_Height() − Display_Border_Top() + 48) px
    // below the camera's top.
    m_x = CAIGame::s_cameraX + CAIGame::ViewWidthUnits() / 2;
    m_y = CAIGame::s_cameraY + (Screen_Height() - Display_Border_Top() + 48) * 256;
    // The brothers are created now and take the joined form's speed and life. Only EnableBrothers
    // places them and sets them moving.
    CreateMrBonusAndMrMalus();
    SetEnemyState(STATE_INTRO_WAIT);
    // The star is placed so that its trigger is centred in the view. STATE_INTRO_WAIT adds
    // kFinalStarOffset back to aim at that centre.
    if (m_finalStar)
        m_finalStar->SetPosition(CAIGame::s_cameraX + CAIGame::ViewWidthUnits() / 2 - kFinalStarOffset,
                                 CAIGame::s_cameraY + CAIGame::ViewHeightUnits() / 2 - kFinalStarOffset);
    m_pushOnHit = 1;
    InitRegenerationData_GelBrothers();
    ResetTimeToDropMalusTimer_GelBrotherJoined();
    CAIGame::SetRespawnTime(30);
}

void CAIEnemy::InitCollision_GelBrotherJoined()
{
    m_collideMode = COLLIDE_BALLS;
    m_shape = 1;
    setFrameFromBody(1);
}

void CAIEnemy::CreateMrBonusAndMrMalus()
{
    m_supportEnemies.clear();
    // The order matters: the bonus getter reads entry 0 and the malus getter reads entry 1.
    for (int kind : {int(KIND_GEL_BROTHER_A), int(KIND_GEL_BROTHER_B)})
        m_supportEnemies.push_back(
            CAIGame::AddEnemy(-1, kind, m_x, m_y, m_speed, m_life, Display_Border_Left() * 256, 5, 56320, 53760, 0));
    CAIEnemy* bonus = GetBrotherBonus_GelBrotherJoined();
    CAIEnemy* malus = GetBrotherMalus_GelBrotherJoined();
    // If either one is missing, neither is linked to the other or to the joined form.
    if (!bonus || !malus) {
        std::fprintf(stderr, "quendrax: %s: the Gel brothers lack %s (enemy table full)\n", LevelName().c_str(),
                     bonus ? "Mr Malus" : "Mr Bonus");
        return;
    }
    bonus->SetBrotherId_GelBrother(malus->GetSlot());
    malus->SetBrotherId_GelBrother(bonus->GetSlot());
    bonus->SetJoinedId_GelBrother(m_slot);
    malus->SetJoinedId_GelBrother(m_slot);
}

CAIEnemy* CAIEnemy::GetBrotherBonus_GelBrotherJoined() const
{
    return m_supportEnemies.size() > 0 ? CAIGame::GetEnemy(m_supportEnemies[0]) : nullptr;
}

CAIEnemy* CAIEnemy::GetBrotherMalus_GelBrotherJoined() const
{
    return m_supportEnemies.size() > 1 ? CAIGame::GetEnemy(m_supportEnemies[1]) : nullptr;
}

void CAIEnemy::EnableBrothers()
{
    CAIEnemy* bonus = GetBrotherBonus_GelBrotherJoined();
    CAIEnemy* malus = GetBrotherMalus_GelBrotherJoined();
    // Each brother is put on its marker place and starts an outer path, A for the bonus and B for
    // the malus. Both get speed 1280 and turn rate 900, and both take the joined form's current
    // life, so the fight goes on from the same life.
    auto enable = [&](CAIEnemy* b, int x, int y, int path) {
        if (!b)
            return;
        b->m_x = x, b->m_y = y;
        b->StartFollowPathFromNearestNode(path);
        b->m_speed = 1280;
        b->m_turnRate = 900;
        b->m_life = m_life;
        b->m_effectFlag = 0;
        b->m_heldBall = nullptr;
        b->SetEnemyState(STATE_RACKET_ENTRY);
        b->InitCollision_GelBrother();
    };
    enable(bonus, GetBonusPositionX_GelBrotherJoined(), GetBonusPositionY_GelBrotherJoined(), kOuterPathA);
    enable(malus, GetMalusPositionX_GelBrotherJoined(), GetMalusPositionY_GelBrotherJoined(), kOuterPathB);
}

void CAIEnemy::DisableBrothers()
{
    // Brothers that are already inactive are left alone.
    for (CAIEnemy* b : {GetBrotherBonus_GelBrotherJoined(), GetBrotherMalus_GelBrotherJoined()})
        if (b && b->m_state != STATE_INACTIVE) {
            b->CloseGelBrotherEffect(-1);
            b->SetEnemyState(STATE_INACTIVE);
        }
}

// ---- Level set-up

void CAIEnemy::InitLevel_GelBrothers()
{
    // Every mini-map structure starts with all its bricks destroyed, so the Gel has to rebuild
    // them during the intro.
    for (int i = 0; i < CAIGame::GetMovableStructureCount(); ++i) {
        CAIObject* s = CAIGame::GetMovableStructure(i);
        if (!s || s->GetMovableStructureType() != CAIObject::ST_MINI_MAP)
            continue;
        s->AvoidBlinkMovableStructureMiniMap();
        s->ActivateStructure();
        s->SetStructureCleanBricks(false);
        s->SetAllBricksDestroyed();
    }
    if (!arena())
        std::fprintf(stderr, "quendrax: %s: the Gel brothers have no arena (movable structure 0)\n",
                     LevelName().c_str());
}

void CAIEnemy::InitLevel_GelBrotherJoined()
{
    // All three rackets start disabled. Racket 0 appears in STATE_FIRST_ROUND and rackets 1 and 2
    // appear in STATE_INTRO_END.
    for (int i = 0; i < 3; ++i)
        if (CAIRacket* r = racket(i)) {
            r->Disable();
            r->m_helpBonusEnabled = 0;
        }
    InitLevel_GelBrothers();
    // The intro runs as a cinematic. When IsInCinematic turns false during an intro state, the
    // state machine treats that as a skipped intro.
    CAIGame::BeginCinematic(1, 1);
    CAIGame::SetCinematicEnemy(this);
    CAIGame::UpdateRacketsInCinematic();
    SetEnemyState(STATE_INTRO_WAIT);
}

void CAIEnemy::SkipGeneration_GelBrothers()
{
    for (int i = 0; i < CAIGame::GetMovableStructureCount(); ++i)
        if (CAIObject* s = CAIGame::GetMovableStructure(i); s && s->GetMovableStructureType() == CAIObject::ST_MINI_MAP)
            s->RegenerateAllBricks();
}

void CAIEnemy::SkipIntro_GelBrotherJoined()
{
    for (int i : {1, 2, 0})
        if (CAIRacket* r = racket(i))
            r->SkipAppear();
    // Skipping regenerates every arena brick at once, instead of letting the Gel rebuild them one
    // by one.
    SkipGeneration_GelBrothers();
    m_specific[J_REBUILD] = -1;
    m_x = CAIGame::GetTargetPointPosX(kUpAttackZone);
    m_y = CAIGame::GetTargetPointPosY(kUpAttackZone);
    if (m_finalStar)
        m_finalStar->DisableTrigger();
    SetRandomPath_GelBrothers();
    // It becomes active only once it is no longer over a ball.
    SetEnemyState(STATE_LEAVE_BALL);
}

void CAIEnemy::StartSeparationCinematic_GelBrotherJoined()
{
    CAIGame::BeginCinematic(0, 1);
    CAIGame::SetCinematicEnemy(this);
}

// ---- Level step, speeds and timers

int CAIEnemy::LevelStep_GelBrothers() const
{
    // The result is the share of life lost, split into five steps. With initial life 400 and life
    // 220: 180 × 1280 / 400 = 576, and 576 / 256 = 2. Losing all life gives 5, which is clamped to
    // 4. The max(1, …) prevents a division by zero.
    const int initial = std::max(1, m_initialLife);
    return std::clamp(int(int64_t(initial - m_life) * 1280 / initial / 256), 0, 4);
}

void CAIEnemy::EaseSpeeds_GelBrothers(int speed, int turnRate)
{
    // At 33 ms a frame, f is 51, so each value closes 51/256 of its gap per frame. For example,
    // speed 768 with target 1280 rises by 102.
    const int f = CAIGame::_timeElapsed * 51 / 33;
    m_speed += (speed - m_speed) * f / 256;
    m_turnRate += (turnRate - m_turnRate) * f / 256;
}

void CAIEnemy::UpdateLevelParamaters_GelBrotherJoined()
{
    const int s = LevelStep_GelBrothers();
    int& boost = m_specific[J_BOOST];
    // The boost falls by the elapsed milliseconds and never goes below 0. A full boost of 2500
    // adds 1536 to the speed.
    boost = std::max(0, boost - CAIGame::_timeElapsed);
    EaseSpeeds_GelBrothers(kJoinedSpeed[s] + boost * 1536 / 2500, kJoinedTurnRate[s]);
}

// The delay grows with the share of life left: 9000 ms at full life and 6500 ms at half life.
void CAIEnemy::ResetTimeToDropMalusTimer_GelBrotherJoined()
{
    // The first-stage and second-stage fixed parts are both 4000 ms.
    m_dropTimer = int(int64_t(m_life) * 5000 / std::max(1, m_initialLife)) + 4000;
}

void CAIEnemy::ResetTimeToChangeDirection_GelBrotherJoined()
{
    // If Random(100) yields 0 to 99, the delay is 1000 to 7930 ms.
    if (m_specific.size() > J_DIRECTION_TIME)
        m_specific[J_DIRECTION_TIME] = CAIGame::Random(100) * 7000 / 100 + 1000;
}

// Takes the unit vector from racket 0's initial position to the enemy and its dot product with the
// racket normal, both scaled by 256. Within ±190 the zone is 0, and then no malus or item is
// dropped. Otherwise the zone is the sign of the product.
int CAIEnemy::ComputeAttackZone_GelBrother() const
{
    const CAIRacket* r = racket(0);
    if (!r)
        return 0;
    const int dx = m_x - r->GetInitialPositionX(), dy = m_y - r->GetInitialPositionY();
    const int norm = Math_FixedPoint_Norm(dx, dy);
    if (norm == 0)
        return 0;
    const int ux = Math_FixedPoint_Divide(dx, norm), uy = Math_FixedPoint_Divide(dy, norm);
    const int d = (r->GetRacketNormalX() * ux + r->GetRacketNormalY() * uy) / 256;
    return std::abs(d) <= 190 ? 0 : d < 0 ? -1 : 1;
}

// ---- Paths

void CAIEnemy::SetRandomPath_GelBrothers()
{
    // When it follows the internal path by path movement it keeps that path. In every other case
    // it picks outer path A or B at random.
    if (m_path == kInternalPath && m_movementKind == 2)
        return;
    StartFollowPathFromNearestNode(CAIGame::Random(2) == 0 ? kOuterPathA : kOuterPathB);
}

void CAIEnemy::SetInternalPath_GelBrothers() { StartFollowPathFromNearestNode(kInternalPath); }

void CAIEnemy::MoveEnemy_GelBrotherJoined(int movement)
{
    m_collided = 0;
    switch (movement) {
    case 2: FollowPath(); break;
    case 6: {
        // Turning at its rate it could circle the point forever: within two steps it lands on it.
        const int64_t dx = m_targetX - m_x, dy = m_targetY - m_y, step = 2 * int64_t(CAIGame::FrameScale(m_speed));
        if (!m_targetReached && dx * dx + dy * dy <= step * step) {
            m_x = m_targetX;
            m_y = m_targetY;
            m_targetReached = 1;
        }
        GoToTarget();
        break;
    }
    case 1: Move(); break;
    default: return;
    }
    // Walls and bricks turn it in a new random direction. A collision with only a ball just undoes
    // the step.
    if (m_collided & (COLLIDE_AREA | COLLIDE_STATIC_BRICKS | COLLIDE_MOVING_BRICKS)) {
        RestorePositions();
        SetRandomDirection();
    } else if (m_collided) {
        RestorePositions();
    }
}

// ---- Rebuilding the arena

void CAIEnemy::InitRegenerationData_GelBrothers()
{
    // -1 marks an empty slot, so no real brick group matches it.
    for (int32_t& c : m_recentContacts)
        c = -1;
}

void CAIEnemy::NewBrickContact_GelBrothers(int brick)
{
    // The last four groups touched are kept, newest first. The oldest one drops out.
    for (int i = 3; i > 0; --i)
        m_recentContacts[i] = m_recentContacts[i - 1];
    m_recentContacts[0] = brick;
}

int CAIEnemy::GetBricksToRegenerate_GelBrothers() const
{
    const CAIObject* s = arena();
    int n = 0;
    for (int e = 0; s && e < s->m_brickList.length; ++e)
        if (const CAIBrick* b = s->ListedGroup(e); b && b->IsBrickDestroyed())
            ++n;
    return n;
}

bool CAIEnemy::RegenerateBricks_GelBrothers(int chance)
{
    const CAIObject* s = arena();
    const bool joined = m_kind == KIND_GEL_JOINED;
    // The joined form stores the brick at 20 and a brother stores it at 16. The size check keeps
    // either index in range.
    const size_t rebuild = joined ? size_t(J_REBUILD) : size_t(B_REBUILD);
    if (!s || m_specific.size() <= rebuild)
        return false;
    // The contact point lies to the side of the way it goes.
    const int64_t d = GetSpecificData(joined ? J_CONTACT + 1 : B_BOOST);
    int64_t px, py;
    // The contact point lies d to the side of the heading: on path A by (dirY, −dirX), on path B
    // by the opposite. With heading (256, 0) and d 2560, path A probes y − 2560 and path B probes
    // y + 2560.
    if (m_path == kOuterPathA)
        px = m_x + d * m_dirY / 256, py = m_y - d * m_dirX / 256;
    else
        px = m_x - d * m_dirY / 256, py = m_y + d * m_dirX / 256;
    for (int e = 0; e < s->m_brickList.length; ++e) {
        const int group = s->ListedBrick(e);
        CAIBrick* b = s->ListedGroup(e);
        // Groups among the last four contacts are skipped, so a brick is rolled for only once
        // while the Gel passes over it.
        if (!b ||
            std::find(std::begin(m_recentContacts), std::end(m_recentContacts), group) != std::end(m_recentContacts))
            continue;
        if (!(px > b->GetBrickLeft() && px < b->GetBrickRight() && py > b->GetBrickTop() && py < b->GetBrickBottom()))
            continue;
        // The first brick under the point ends the search either way, and it is recorded even when
        // no rebuild follows. A rebuild needs the brick to be destroyed, its respawn timer to be
        // negative, and the chance roll to pass.
        NewBrickContact_GelBrothers(group);
        if (b->IsBrickDestroyed() && b->m_respawnTimer < 0 && CAIGame::Random(101) < chance) {
            m_specific[rebuild] = group;
            return true;
        }
        return false;
    }
    return false;
}

bool CAIEnemy::UpdateRegeneration_GelBrothers()
{
    const size_t rebuild = m_kind == KIND_GEL_JOINED ? size_t(J_REBUILD) : size_t(B_REBUILD);
    // While the arena is being built, bricks respawn on the frame they are picked. Otherwise they
    // wait kRebuildTime ms.
    const bool atOnce = m_kind == KIND_GEL_JOINED && m_previousState == STATE_BUILD_ARENA;
    if (!atOnce && m_stateTime < kRebuildTime)
        return false;
    if (CAIBrick* b = CAIGame::GroupAt(GetSpecificData(int(rebuild))))
        b->Respawn();
    // The slot is cleared even if no brick was found, so the rebuild always ends here.
    m_specific[rebuild] = -1;
    return true;
}

void CAIEnemy::PaintBorningBrick_GelBrother(int group) const
{
    CAIBrick* b = group >= 0 ? CAIGame::GroupAt(group) : nullptr;
    if (!b)
        return;
    // The brick is drawn between the enemy and its place, sliding home as time passes. At 0 ms it
    // is drawn at the enemy, at 75 ms halfway, and from 150 ms on at its place.
    const int left = std::max(0, kRebuildTime - m_stateTime);
    const int dx = int(int64_t(m_x - b->GetBrickCenterX()) * left / kRebuildTime);
    const int dy = int(int64_t(m_y - b->GetBrickCenterY()) * left / kRebuildTime);
    if (b->IsArcBrick())
        b->PaintArcBrick(LevelToScreenX(b->m_structOffsetX + b->m_arcCenterX + dx),
                         LevelToScreenY(b->m_structOffsetY + b->m_arcCenterY + dy));
    else
        b->repaintBrickAndCracks(LevelToScreenX(b->GetBrickLeft() + dx), LevelToScreenY(b->GetBrickTop() + dy));
}

// ---- Hits

void CAIEnemy::HittedByBall_GelBrotherJoined(CAIBall* ball, int sensorBits)
{
    // These four states handle ball hits. A hit stored in any other state is dropped, because
    // Update_GelBrotherJoined clears m_hitBall every frame.
    if (m_state == STATE_ACTIVE || m_state == STATE_MALUS || m_state == STATE_CHANGE_DIRECTION ||
        m_state == STATE_REBUILD) {
        m_hitBall = ball;
        m_hitInfo = sensorBits;
    }
}

void CAIEnemy::Hit_GelBrotherJoined(int, int, int, int)
{
    // Bullets and explosions mark the hit but bring no ball, so they deal nothing.
    if (m_state == STATE_ACTIVE || m_state == STATE_CHANGE_DIRECTION)
        m_hitInfo = 16;
}

bool CAIEnemy::IsReboundingBall_GelBrotherJoined(CAIBall* ball) { return ball && !ball->IsFireball(); }

bool CAIEnemy::TreatIdleCollision_GelBrotherJoined()
{
    if (!m_hitBall)
        return false;
    // Each hit deals at most 20, so a ball worth 35 deals 20. Clearing the ball makes sure one hit
    // is counted once.
    ApplyDamage(std::min(m_hitBall->GetBallDamage(), 20));
    m_hitBall = nullptr;
    CAIGame::SND_PlaySFXSound(SND_BOSSES_HIT);
    // Each hit also puts off the next change of direction.
    ResetTimeToChangeDirection_GelBrotherJoined();
    return true;
}

void CAIEnemy::Die_GelBrotherJoined()
{
    // STATE_DEATH shakes the camera for 2000 ms before the dying animation plays.
    SetEnemyState(STATE_DEATH);
    CAIGame::BeginCinematic(0, 1);
    CAIGame::SetCinematicEnemy(this);
}

void CAIEnemy::DropItem_GelBrotherJoined(const int* ids, int count)
{
    // A brother reads its zone from its index 2. Zone 0 drops nothing; zone 1 passes 1 to AddItem,
    // and zone -1 passes 0.
    const int zone = GetSpecificData(m_kind == KIND_GEL_JOINED ? J_ZONE : 2);
    if (zone != 0)
        CAIGame::AddItem(m_x, m_y, zone == 1 ? 1 : 0, ids, count);
}

// ---- The frame

void CAIEnemy::Update_GelBrotherJoined()
{
    if (m_specific.size() < J_ENTRIES)
        return;
    UpdateLevelParamaters_GelBrotherJoined();
    MoveEnemy_GelBrotherJoined(UpdateStateMachine_GelBrotherJoined());
    m_hitBall = nullptr;
}

int CAIEnemy::UpdateStateMachine_GelBrotherJoined()
{
    const int dt = CAIGame::_timeElapsed;
    // Taken before this frame's damage, so hurt() can tell which blow crossed the threshold.
    const int lifeBefore = m_life;
    // A blow: the one that takes the life to 220 or below splits the Gel, once.
    auto hurt = [&] {
        // From life 230, a hit of 20 leaves 210 and starts the separation. Later blows start below
        // 221, so they only hurt.
        if (lifeBefore > kSeparationLife && m_life <= kSeparationLife) {
            SetEnemyState(STATE_SEPARATION);
            StartSeparationCinematic_GelBrotherJoined();
        } else {
            SetEnemyState(STATE_HURT);
        }
    };
    int movement = 0;
    switch (m_state) {
    case STATE_INTRO_WAIT:
        if (m_stateTime > 1000) {
            const CAIObject* star = m_finalStar;
            StartGoToTarget(star ? star->GetTriggerPositionX() + kFinalStarOffset : m_x,
                            star ? star->GetTriggerPositionY() + kFinalStarOffset : m_y);
            SetEnemyState(STATE_TO_STAR);
        }
        break;
    case STATE_TO_STAR:
        m_speed = 1280;
        m_turnRate = 1200;
        movement = 6;
        if (HasReachedTarget())
            SetEnemyState(STATE_SWALLOW);
        break;
    case STATE_SWALLOW:
        // The eat sound plays once, because disabling the trigger makes the test fail on later
        // frames.
        if (bodyAnimEnded(m_body) && m_finalStar && m_finalStar->IsTriggerEnabled()) {
            CAIGame::SND_PlaySFXSound(SND_BOSS_EAT);
            m_finalStar->DisableTrigger();
        }
        if (m_stateTime > 1000) {
            SetRandomPath_GelBrothers();
            SetEnemyState(STATE_FIRST_ROUND);
        }
        break;
    case STATE_FIRST_ROUND:
        movement = m_movementKind;
        if (m_stateTime > 2000) {
            if (CAIRacket* r = racket(0))
                r->AppearLeft();
            SetEnemyState(STATE_RACKET_ENTRY);
        }
        break;
    case STATE_RACKET_ENTRY:
        movement = m_movementKind;
        if (!racket(0) || racket(0)->GetRacketState() == CAIRacket::STATE_NORMAL)
            SetEnemyState(STATE_BUILD_ARENA);
        break;
    case STATE_BUILD_ARENA:
        m_speed = 1280;
        m_turnRate = 1200;
        movement = m_movementKind;
        // Every destroyed brick it passes is rebuilt. STATE_REBUILD then returns here through
        // m_previousState, until no destroyed brick is left.
        if (RegenerateBricks_GelBrothers(100))
            SetEnemyState(STATE_REBUILD);
        else if (GetBricksToRegenerate_GelBrothers() == 0)
            SetEnemyState(STATE_INTRO_END);
        break;
    case STATE_INTRO_END:
        for (int i : {1, 2})
            if (CAIRacket* r = racket(i))
                r->AppearLeft();
        // Balls are created only now, just before the cinematic ends and play starts.
        CAIGame::InitBalls();
        CAIGame::EndCinematic();
        SetEnemyState(STATE_LEAVE_BALL);
        break;
    case STATE_LEAVE_BALL:
        // Ball collisions stay off while it sits over a ball, and they come back when it is clear.
        UnsetCollideMode(COLLIDE_BALLS);
        movement = m_movementKind;
        if (!IsOverBall()) {
            SetCollideMode(COLLIDE_BALLS);
            SetEnemyState(STATE_ACTIVE);
        }
        break;
    case STATE_ACTIVE: {
        movement = m_movementKind;
        m_specific[J_ZONE] = ComputeAttackZone_GelBrother();
        if (TreatIdleCollision_GelBrotherJoined()) {
            hurt();
            break;
        }
        // The direction timer always counts down. The malus timer runs only while a ball is
        // launched and no cinematic plays.
        m_specific[J_DIRECTION_TIME] -= dt;
        if (CAIGame::IsBallLaunched() && !CAIGame::IsInCinematic())
            m_dropTimer -= dt;
        const bool internal = m_path == kInternalPath;
        const int initial = std::max(1, m_initialLife);
        // On the internal path: (2700 − 30 × life) / 90 + 30, so life 60 gives 40. On the outer
        // paths: the share of life lost × 70 + 30, which goes from 30 at full life to 100 at none.
        // For example, initial 400 and life 200 give 65.
        const int chance = internal ? (2700 - m_life * 30) / 90 + 30 : (initial - m_life) * 70 / initial + 30;
        // A rebuild comes before a change of direction, which happens only on outer paths. A malus
        // drop comes last and needs a nonzero attack zone.
        if (RegenerateBricks_GelBrothers(chance))
            SetEnemyState(STATE_REBUILD);
        else if (m_specific[J_DIRECTION_TIME] <= 0 && !internal)
            SetEnemyState(STATE_CHANGE_DIRECTION);
        else if (m_dropTimer <= 0 && m_specific[J_ZONE] != 0)
            SetEnemyState(STATE_MALUS);
        break;
    }
    case STATE_CHANGE_DIRECTION:
        if (TreatIdleCollision_GelBrotherJoined()) {
            ResetTimeToChangeDirection_GelBrotherJoined();
            hurt();
        } else if (m_stateTime > 1000) {
            SetRandomPath_GelBrothers();
            ResetTimeToChangeDirection_GelBrotherJoined();
            SetEnemyState(STATE_LEAVE_BALL);
        }
        break;
    case STATE_REBUILD:
        movement = m_movementKind;
        if (TreatIdleCollision_GelBrotherJoined()) {
            m_specific[J_REBUILD] = -1;
            hurt();
        } else if (UpdateRegeneration_GelBrothers()) {
            // The previous state is STATE_ACTIVE, or STATE_BUILD_ARENA during the intro.
            SetEnemyState(m_previousState);
        }
        break;
    case STATE_MALUS:
        if (TreatIdleCollision_GelBrotherJoined()) {
            hurt();
        } else if (bodyAnimEnded(m_body)) {
            ResetTimeToDropMalusTimer_GelBrotherJoined();
            DropItem_GelBrotherJoined(kThrowableMalus, 5);
            SetEnemyState(STATE_LEAVE_BALL);
        }
        break;
    case STATE_HURT:
        if (bodyAnimEnded(m_body))
            SetEnemyState(STATE_RECOVERING);
        break;
    case STATE_RECOVERING:
        if (m_life > 0) {
            // A surviving hit gives 2500 ms of speed boost, which decays in
            // UpdateLevelParamaters_GelBrotherJoined.
            m_specific[J_BOOST] = 2500;
            SetEnemyState(STATE_ITEM_BY_HIT);
        } else {
            Die();
        }
        break;
    case STATE_ITEM_BY_HIT:
        if (bodyAnimEnded(m_body)) {
            DropItem_GelBrotherJoined(kItemsByHit, 5);
            SetEnemyState(STATE_LEAVE_BALL);
        }
        break;
    case STATE_SEPARATION:
        CAIGame::SetCameraShake(1);
        // The screen shakes for 2000 ms before it moves to a split point.
        if (m_life <= kSeparationLife && m_stateTime > 2000) {
            CAIGame::SetCameraShake(0);
            SetEnemyState(STATE_TO_SPLIT_POINT);
        }
        break;
    case STATE_TO_SPLIT_POINT: {
        UnsetCollideMode(COLLIDE_BALLS);
        // It heads for the nearest target point, or stays put when there is none.
        const int target = CAIGame::GetNearestTarget(m_x, m_y);
        if (target >= 0)
            StartGoToTarget(target);
        else
            StartGoToTarget(m_x, m_y);
        SetEnemyState(STATE_GOING_TO_SPLIT);
        break;
    }
    case STATE_GOING_TO_SPLIT:
        UnsetCollideMode(COLLIDE_BALLS);
        movement = 6;
        if (HasReachedTarget()) {
            SetCollideMode(COLLIDE_BALLS);
            if (CGame* game = CGame::GetGame())
                game->PlayEffectAtLogicPos(66, m_x, m_y, 3.0f);
            CAIGame::SND_PlaySFXSound(SND_PICKUP_MULTI_BALL);
            SetEnemyState(STATE_SPLITTING);
        }
        break;
    case STATE_SPLITTING:
        UnsetCollideMode(COLLIDE_BALLS);
        if (bodyAnimEnded(m_body)) {
            CAIGame::EndCinematic();
            // The brothers take over here. Meanwhile the joined form stays in STATE_SPLIT without
            // ball collisions, and Paint_GelBrotherJoined does not draw it.
            EnableBrothers();
            SetCollideMode(COLLIDE_BALLS);
            SetEnemyState(STATE_SPLIT);
        }
        break;
    case STATE_SPLIT: UnsetCollideMode(COLLIDE_BALLS); break;
    case STATE_REFORMING:
        UnsetCollideMode(COLLIDE_BALLS);
        // Called every frame of the reforming animation. Brothers that are already inactive are
        // skipped.
        DisableBrothers();
        if (bodyAnimEnded(m_body)) {
            SetCollideMode(COLLIDE_BALLS);
            SetEnemyState(STATE_RUN_OVER);
        }
        break;
    case STATE_RUN_OVER:
        UnsetCollideMode(COLLIDE_BALLS);
        movement = m_movementKind;
        // Ball collisions and play resume only once KillCenterRacket reports true.
        if (KillCenterRacket()) {
            SetCollideMode(COLLIDE_BALLS);
            SetEnemyState(STATE_LEAVE_BALL);
            CAIGame::EndCinematic();
        }
        break;
    case STATE_DEATH:
        CAIGame::SetCameraShake(1);
        if (m_life <= kSeparationLife && m_stateTime > 2000) {
            CAIGame::SetCameraShake(0);
            SetEnemyState(STATE_DYING);
            CAIGame::SND_PlaySFXSound(SND_EXPLOSION);
        }
        break;
    case STATE_DYING:
        if (bodyAnimEnded(m_body)) {
            SetEnemyState(STATE_INACTIVE);
            CAIGame::EndCinematic();
            ReleaseFinalStar();
        }
        break;
    case STATE_APPEARING:
        if (bodyAnimEnded(m_body))
            SetEnemyState(STATE_LEAVE_BALL);
        break;
    default: break;
    }
    // The player skipped the intro.
    if (m_state >= STATE_INTRO_WAIT && m_state <= STATE_INTRO_END && !CAIGame::IsInCinematic()) {
        SkipIntro_GelBrotherJoined();
        // Returning 0 means it does not move on the frame the skip happens.
        return 0;
    }
    return movement;
}

// ---- Looks

void CAIEnemy::SetDesiredAnimation_GelBrotherJoined()
{
    m_shake = 0;
    if (!m_body)
        return;
    int palette = 0;
    // Bit 0x40 of the total time makes a hurt or separating Gel flicker between palettes 0 and 1.
    if ((m_state == STATE_HURT || m_state == STATE_SEPARATION) && (CAIGame::s_game_totalExecutionTime & 0x40))
        palette = 1;
    m_body->SetAnimPalette(palette);
    switch (m_state) {
    case STATE_INACTIVE:
    case STATE_SPLIT: m_body->SetRepetitiveAnimIfDiferent(14); break;
    case STATE_APPEARING: m_body->SetAnimIfDiferent(5); break;
    case STATE_ACTIVE:
    case STATE_INTRO_WAIT:
    case STATE_TO_STAR:
    case STATE_RACKET_ENTRY:
    case STATE_BUILD_ARENA:
    case STATE_INTRO_END:
    case STATE_LEAVE_BALL:
    case STATE_RUN_OVER:
    case STATE_CHANGE_DIRECTION:
    case STATE_REBUILD: m_body->SetRepetitiveAnimIfDiferent(0); break;
    case STATE_HURT: m_body->SetAnimIfDiferent(1); break;
    case STATE_DYING: m_body->SetAnimIfDiferent(8); break;
    case STATE_SWALLOW: m_body->SetAnimIfDiferent(2); break;
    case STATE_ITEM_BY_HIT:
    case STATE_MALUS: m_body->SetAnimIfDiferent(19); break;
    case STATE_SEPARATION:
    case STATE_DEATH: m_body->SetRepetitiveAnimIfDiferent(1); break;
    case STATE_SPLITTING: m_body->SetAnimIfDiferent(3); break;
    case STATE_REFORMING: m_body->SetAnimIfDiferent(4); break;
    default: break;
    }
}

void CAIEnemy::PaintEyes_GelBrotherJoined()
{
    // The eyes look at the centre racket (up during the intro's first steps).
    int ux = 0, uy = -256;
    const CAIRacket* r = racket(0);
    const bool intro = m_state >= STATE_INTRO_WAIT && m_state <= STATE_FIRST_ROUND;
    if (r && !intro) {
        const int dx = r->GetRacketCenterX() - m_x, dy = r->GetRacketCenterY() - m_y;
        if (const int norm = Math_FixedPoint_Norm(dx, dy); norm > 0)
            ux = Math_FixedPoint_Divide(dx, norm), uy = Math_FixedPoint_Divide(dy, norm);
    }
    const bool joined = m_kind == KIND_GEL_JOINED;
    // On the internal path the eye offsets are mirrored.
    const int mirror = joined && m_path == kInternalPath ? -1 : 1;
    const bool dazed = joined ? (m_state == STATE_HURT || m_state == STATE_RECOVERING || m_state == STATE_SEPARATION ||
                                 m_state == STATE_DEATH)
                              : (m_state == STATE_HURT || m_state == STATE_RECOVERING);
    // A joined form draws two eyes per part from index 4. A brother draws one eye per part from
    // index 8.
    const int first = joined ? J_EYES : 8;
    const int eyes = joined ? 2 : 1;
    CAISprite* sprite = m_body ? m_body->m_sprite : nullptr;
    if (!sprite)
        return;
    // Parts 0 to 2 are frames 44 to 46 of the body's sprite. When dazed, every part uses the first
    // eye offsets.
    for (int part = 0; part < 3; ++part) {
        for (int e = 0; e < eyes; ++e) {
            // Dazed, irises and pupils sit where the whites are.
            const int k = dazed ? e : part * eyes + e;
            const int64_t ox = GetSpecificData(first + 2 * k) / 256, oy = GetSpecificData(first + 2 * k + 1) / 256;
            // The stored offsets are rotated by the look direction. Looking straight down, (0,
            // 256), leaves them unchanged, while the default (0, −256) turns them half a turn.
            const int64_t x = (ox * uy + oy * mirror * ux) / 256, y = (-ox * ux + oy * mirror * uy) / 256;
            sprite->PaintFrame(44 + part, LevelToScreenX(m_x) + int(x), LevelToScreenY(m_y) + int(y), 0);
        }
    }
}

void CAIEnemy::Paint_GelBrotherJoined()
{
    // Nothing is drawn while splitting, split or reforming.
    if (m_state >= STATE_SPLITTING && m_state <= STATE_REFORMING)
        return;
    if (CAIObject* bricks = m_extraObjects.empty() ? nullptr : m_extraObjects[0]) {
        // The brick overlay copies the body's palette, so it flickers together with the body.
        bricks->SetAnimPalette(m_body ? m_body->GetAnimPalette() : 0);
        bricks->PaintAnim(m_x, m_y);
    }
    PaintEyes_GelBrotherJoined();
}

void CAIEnemy::PrePaint_GelBrotherJoined()
{
    // Only during a rebuild is the brick drawn on its way home, before the main paint.
    if (m_state == STATE_REBUILD)
        PaintBorningBrick_GelBrother(GetSpecificData(J_REBUILD));
}

void CAIEnemy::PaintInterface_GelBrotherJoined()
{
    if (!IsDisabled())
        PaintInterfaceLife();
}

void CAIEnemy::UpdateSoundTempo_GelBrothers()
{
    // The tempo is 100 at life 90 or less, 20 at 220 or less, and 0 above that.
    CAIGame::SND_SetSoundTempo(CAIGame::m_ingameBgMusic, m_life <= 90 ? 100 : m_life <= kSeparationLife ? 20 : 0);
}

void CAIEnemy::EndLevel_GelBrothers() { CAIGame::WinLevel(); }
