// The Escaping (kind 5, a boss): an ice creature chased up a looping climb. It flies up level
// path 30 while the camera climbs after it, pausing at nodes and dropping maluses; left alone it
// dozes off; woken it shakes the stalactites down on the racket. Below 46 life it settles under
// the top of the view for its starlight phase: balls fall under a gravity and its trail of four
// zones pulls them. Beaten, it sinks its final star to mid-screen.
// Specific data: 1 standing time at a node (ms), 2 moving along the path this frame, 3 the malus
// dropped, 4 a pause just ended, 5 escape timer (ms), 6 desired camera speed, 7 chosen stalactite
// (group, -1 none), 8 its shaking time (ms), 9 starlight timer (ms), 11 trail zones shown, 12
// death blink (ms). States of its own: 21-24 intro, 25 waiting, 26-27 struck, 28 asleep, 29
// escaping, 30 woken, 31 stalactites, 32-33 to the starlight point, 34 starlight, 35 starlight
// hurt, 36 malus, 37 beaten, 38 star sinking.
#include "game/enemies/CAIEnemy.h"

#include "effects/EffectImpl.h"
#include "framework/CAISprite.h"
#include "framework/CGame.h"
#include "framework/FixedPointMath.h"
#include "framework/GameInterface.h"
#include "framework/ScreenGeometry.h"
#include "game/SpecialFX/CSpecialFXManager.h"
#include "game/controller/CAIGame.h"
#include "game/controller/CGameLink.h"
#include "game/enemies/EnemyKinds.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"
#include "game/play/EffectShow.h"
#include "game/play/ScreenPos.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

// SkipIntro_Escaping is triggered for states INTRO through RACKET_ENTERS, so these four must stay
// consecutive.
enum {
    STATE_INTRO = 21,
    STATE_EAT_STAR = 22,
    STATE_ATE_STAR = 23,
    STATE_RACKET_ENTERS = 24,
    STATE_WAITING_HIT = 25,
    STATE_STRUCK = 26,
    STATE_STRUCK_END = 27,
    STATE_ASLEEP = 28,
    STATE_ESCAPING = 29,
    STATE_WOKEN = 30,
    STATE_STALACTITES = 31,
    STATE_TO_STARLIGHT = 32,
    STATE_TO_STARLIGHT_POINT = 33,
    STATE_STARLIGHT = 34,
    STATE_STARLIGHT_HURT = 35,
    STATE_MALUS = 36,
    STATE_BEATEN = 37,
    STATE_STAR_SINKS = 38
};
// Indices into m_specific, which Init_Escaping sizes to ENTRIES (13) entries. Slots 0 and 10 are
// not named here.
enum {
    STANDING = 1,
    MOVING = 2,
    MALUS_DROPPED = 3,
    PAUSE_ENDED = 4,
    ESCAPE_TIMER = 5,
    CAMERA_SPEED = 6,
    CHOSEN_BRICK = 7,
    SHAKING = 8,
    STARLIGHT_TIMER = 9,
    ZONES = 11,
    BLINK = 12,
    ENTRIES = 13
};
// MoveEnemy_Escaping returns without moving for any other value, including 0.
enum { MOVE_STRAIGHT = 1, MOVE_PATH = 2, MOVE_TARGET = 6 };
// These indices follow the creation order of m_extraObjects in Init_Escaping: two eyes, then four
// trail zones.
enum { EYE_LEFT = 0, EYE_RIGHT = 1, FIRST_ZONE = 2, ZONE_COUNT = 4 };

constexpr int kSprite = 86;
constexpr int kLife = 150;
constexpr int kStarlightLife = 46;  // below it: stalactites, then the starlight phase
constexpr int kPath = 30;           // the editor id of the climb's path
// CAISprite frame painted at each crack marker in Paint_Escaping.
constexpr int kCrackFrame = 58;
constexpr int kStarlightPointTime = 8000;  // ms of flight to the starlight point before it starts where it is
constexpr int kLongestDoze = 12000;        // ms asleep before it wakes by itself

// InitLevel_Escaping draws an index with Random(31). The zero-filled entries from index 12 on are
// drawn as often as the listed ones.
constexpr int k_bonusInBricks_Escaping[31] = {22, 37, 26, 6, 33, 6, 35, 26, 1, 1, 1, 1};
constexpr int k_throwableBonus_Escaping[4] = {33, 26, 11, 1};
constexpr int k_throwableMalus_Escaping[3] = {5, 31, 16};
// A bonus comes every 85 s plus up to 2 s more.
constexpr int k_timeToDropBonusFixed_Escaping = 85000;
constexpr int k_timeToDropBonusVariable_Escaping = 2000;
// Trail zone i eases (128 + 26 × i) / 256 of its gap per 33 ms: half for zone 0 and 206/256 for
// zone 3.
constexpr int k_trailPositionFactorFirst = 128;
constexpr int k_trailPositionFactorStep = 26;
// At life 60 the markers 44, 45 and 46 qualify, so three cracks show.
constexpr int kCrackMarkers[4][2] = {{44, 120}, {45, 90}, {46, 60}, {47, 30}};  // marker, life at most

bool bodyAnimEnded(const CAIObject* body) { return !body || !body->m_sprite || body->IsAnimEnded(); }

// The easing step of a frame, of 256: the racket's boost factor scaled by the frame time.
int easing() { return CAIGame::_timeElapsed * 51 / 33; }

// The 64-bit product keeps a large gap from overflowing. At 33 ms a frame the step is 51/256 of
// the gap, so going from 0 toward 1792 gives 357.
int ease(int value, int target) { return value + int(int64_t(target - value) * easing() / 256); }

// 512 per 33 ms becomes 768 on a 50 ms frame.
int perFrame(int unitsPer33ms) { return int(float(unitsPer33ms) * float(CAIGame::_timeElapsed) / 33.333332f); }

int viewTopFromScreenTop() { return CAIGame::s_cameraY - Display_Border_Top() * 256; }

// 192 pixels (49152 / 256) below viewTopFromScreenTop.
int starlightY() { return viewTopFromScreenTop() + 49152; }

template <typename Fn>
void forEachStructureBrick(Fn fn)
{
    // Null structures and null groups are skipped. The callback receives the structure, the brick
    // and the group id stored in m_brickList.data.
    for (int i = 0; i < CAIGame::GetMovableStructureCount(); ++i)
        if (CAIObject* s = CAIGame::GetMovableStructure(i))
            for (int e = 0; e < s->m_brickList.length; ++e)
                if (CAIBrick* b = s->ListedGroup(e))
                    fn(s, b, s->m_brickList.data[e]);
}

bool isStalactite(const CAIBrick* b) { return b->IsStalactiteBrick() && !b->IsBrickDestroyed(); }

CSpecialFXManager* effectManager()
{
    // The manager exists only when the game interface is a CGameLink; otherwise InitEscapintEffect
    // keeps no effect.
    auto* link = dynamic_cast<CGameLink*>(&GameInterface());
    return link ? link->effects() : nullptr;
}

}  // namespace

void CAIEnemy::SEffectDeleter::operator()(EffectImpl* effect) const { delete effect; }

void CAIEnemy::TreatCameraLoop()
{
    // A released star left behind by the loop would hang far above the view, out of every ball's
    // reach, and the level could never end.
    if (m_finalStar && m_finalStar->IsTriggerEnabled())
        m_finalStar->SetPosition(m_finalStar->GetTriggerPositionX(),
                                 m_finalStar->GetTriggerPositionY() + CAIGame::s_cameraLoopOffsetY);
    // The kind's own loop handler is called through a member-function pointer when the kind table
    // sets one.
    if (auto fn = EnemyKind(m_kind).treatCameraLoop)
        (this->*fn)();
}

// ---- Construction and the level

void CAIEnemy::Init_Escaping()
{
    // The body and six extra objects share sprite 86. Anims 7 and 8 become the eyes and 15 to 18
    // the trail zones, in the order EYE_LEFT, EYE_RIGHT, FIRST_ZONE expect.
    const int body[3] = {1, 0, 65536};
    m_body = new CAIObject(CAIObject::KIND_ANIM, m_x, m_y, body, kSprite);
    const int objectAnims[6] = {7, 8, 15, 16, 17, 18};
    for (int anim : objectAnims) {
        const int p[3] = {anim, 0, 65536};
        m_extraObjects.push_back(new CAIObject(CAIObject::KIND_ANIM, m_x, m_y, p, kSprite));
    }
    InitEscapintEffect();
    m_specific.assign(ENTRIES, 0);
    // -1 means no stalactite chosen, as STATE_STALACTITES tests.
    m_specific[CHOSEN_BRICK] = -1;
    SetEnemyState(STATE_INTRO);
    m_life = kLife;
    m_secondTimer = 3000 + CAIGame::Random(1000);
    ResetTimeToDropBonusTimer_Escaping();
    CAIGame::SetCameraState(CAIGame::kCameraHeld);
    m_speed = 1792;
    m_turnRate = 720;
    // The intro flight ends in STATE_INTRO when HasReachedTarget reports the star's position.
    if (m_finalStar)
        StartGoToTarget(m_finalStar->GetTriggerPositionX(), m_finalStar->GetTriggerPositionY());
    // Starts 10 pixels (2560 / 256) above the top of the view.
    m_y = CAIGame::s_cameraY - Display_Border_Top() * 256 - 2560;
}

void CAIEnemy::InitCollision_Escaping()
{
    // Balls are the only thing it collides with.
    m_collideMode = COLLIDE_BALLS;
    m_shape = 1;
    setFrameFromBody(0);
}

void CAIEnemy::InitLevel_Escaping()
{
    CAIGame::m_paintFloatingElementsOnBackground = false;
    int strip = 0;
    for (int i = 0; i < CAIGame::GetMovableStructureCount(); ++i) {
        CAIObject* s = CAIGame::GetMovableStructure(i);
        if (!s || s->GetMovableStructureType() != CAIObject::ST_MINI_MAP)
            continue;
        // Each mini-map structure is activated and every brick in it gets a random item.
        s->ActivateStructure();
        s->AvoidBlinkMovableStructureMiniMap();
        s->DisableClipping();
        s->SetStructureCleanBricks(false);
        for (int e = 0; e < s->m_brickList.length; ++e)
            if (CAIBrick* b = s->ListedGroup(e))
                b->InsertItem(k_bonusInBricks_Escaping[CAIGame::Random(31)], CAIGame::s_itemDirection);
        // A mini map whose template came out empty keeps its empty-area sentinels: it adds nothing.
        if (s->GetStructureAreaBottom() >= s->GetStructureAreaTop())
            strip += int(std::min<int64_t>(int64_t(s->GetStructureAreaBottom()) - s->GetStructureAreaTop(), 1 << 24));
    }
    // Missing pieces are only reported; LevelLacks_Escaping lists the same needs.
    for (int i = 0; i < 3; ++i)
        if (!CAIGame::GetMovableStructure(i))
            std::fprintf(stderr, "quendrax: %s: the Escaping lacks its movable structure %d\n", LevelName().c_str(), i);
    if (CAIGame::GetPathIndexByOmbrelId(kPath) < 0)
        std::fprintf(stderr, "quendrax: %s: the Escaping lacks its path %d\n", LevelName().c_str(), kPath);
    CAIGame::SetCameraState(CAIGame::kCameraHeld);
    m_specific[CAMERA_SPEED] = 0;
    // The loop offset is the summed mini-map height plus the top border, less the screen height
    // and 48, all in pixels and then scaled by 256.
    CAIGame::SetCameraLoopOffsetY((strip + Display_Border_Top() - Screen_Height() - 48) * 256);
    if (CAIRacket* r = CAIGame::_rackets[0]) {
        r->SetDrillRacket(true);
        // The dead zones sit 9 pixels (2304 / 256) under the racket's start.
        // s_cameraGoingUpOffsetY later pins the racket to the camera in UpdateLevel_Escaping.
        const int offset = r->GetInitialPositionY();
        for (int z = 0; z < CAIGame::s_deadZoneCount; ++z)
            CAIGame::SetDeadZonePosY(z, CAIGame::s_cameraY + offset + 2304);
        r->SetPosition(r->GetRacketPosX(), offset + CAIGame::s_cameraY);
        CAIGame::s_cameraGoingUpOffsetY = offset;
    }
    CAIGame::BeginCinematic(1, 1);
    CAIGame::SetCinematicEnemy(this);
    CAIGame::UpdateRacketsInCinematic();
    // The racket stays disabled until AppearLeft in STATE_ATE_STAR.
    if (CAIRacket* r = CAIGame::_rackets[0])
        r->Disable();
    CAIBall::s_angleReflect = 256;
    CAIBall::s_forceDeadLockOrientation = CAIRacket::ORIENTATION_BOTTOM;
}

// ---- Hits

void CAIEnemy::HittedByBall_Escaping(CAIBall* ball, int sensorBits)
{
    // Hits in any other state are dropped.
    switch (m_state) {
    case STATE_WAITING_HIT:
    case STATE_ASLEEP:
    case STATE_ESCAPING:
    case STATE_STALACTITES:
    case STATE_STARLIGHT:
    case STATE_MALUS:
        m_hitBall = ball;
        // The 0x100 keeps m_hitInfo non-zero even when sensorBits is 0, so TreatCollision_Escaping
        // always sees the hit.
        m_hitInfo = sensorBits | 0x100;
        break;
    default: break;
    }
}

void CAIEnemy::Hit_Escaping(int, int, int, int)
{
    if (m_state != STATE_ASLEEP)
        return;
    m_hitBall = nullptr;
    // A null m_hitBall marks a non-ball hit, which STATE_ASLEEP punishes harder (20) and answers
    // with HURT instead of WOKEN.
    m_hitInfo = 1;
}

bool CAIEnemy::IsReboundingBall_Escaping(CAIBall*) { return true; }

bool CAIEnemy::TreatCollision_Escaping()
{
    if (m_hitInfo == 0)
        return false;
    // A ball deals its damage capped at 20; a hit without a ball deals 15.
    ApplyDamage(m_hitBall ? std::min(m_hitBall->GetBallDamage(), 20) : 15);
    CAIGame::SND_PlaySFXSound(SND_BOSSES_HIT);
    return true;
}

bool CAIEnemy::TreatStandCollision_Escaping()
{
    if (!TreatCollision_Escaping())
        return false;
    SetEnemyState(STATE_STRUCK);
    return true;
}

void CAIEnemy::Die_Escaping()
{
    CAIGame::SetCameraState(CAIGame::kCameraHeld);
    CAIGame::BeginCinematic(0, 1);
    CAIGame::SetCinematicEnemy(this);
    CAIGame::SetBulletTime(1, 0);
}

// ---- Decisions

void CAIEnemy::Escape_Escaping()
{
    // Camera speed grows with the damage taken: 256 at full life, 448 at 75 of 150 and 640 at 0.
    // The max keeps a zero initial life from dividing by zero.
    const int initial = std::max(1, m_initialLife);
    m_specific[CAMERA_SPEED] = (initial - m_life) * 384 / initial + 256;
    CAIGame::SetCameraState(CAIGame::kCameraClimb);
    SetEnemyState(STATE_ESCAPING);
    m_specific[ESCAPE_TIMER] = 0;
}

void CAIEnemy::GetAsleep_Escaping()
{
    // Asleep, the camera slows to 128, so the enemy drifts down the view toward the waking line in
    // STATE_ASLEEP.
    m_specific[CAMERA_SPEED] = 128;
    SetEnemyState(STATE_ASLEEP);
}

void CAIEnemy::SetAngryWakeUp_Escaping()
{
    m_specific[CAMERA_SPEED] = 0;
    SetEnemyState(STATE_WOKEN);
}

void CAIEnemy::StartThrowingBricks_Escaping()
{
    m_specific[CAMERA_SPEED] = 0;
    SetEnemyState(STATE_STALACTITES);
}

void CAIEnemy::ResetTimeToDropBonusTimer_Escaping()
{
    // The random extra is added only once m_initialLife is set.
    m_secondTimer = k_timeToDropBonusFixed_Escaping;
    if (m_initialLife != 0)
        m_secondTimer += CAIGame::Random(k_timeToDropBonusVariable_Escaping);
}

void CAIEnemy::DropItem_Escaping()
{
    if (!CAIGame::IsBallLaunched() || CAIGame::IsInCinematic())
        return;
    // PAUSE_ENDED comes from FollowPath_Escaping when a stand runs out. Each pause gets one 1-in-4
    // roll, because the flag is cleared on every call.
    if (m_specific[PAUSE_ENDED] && CAIGame::Random(4) == 0) {
        m_specific[MALUS_DROPPED] = 0;
        SetEnemyState(STATE_MALUS);
    }
    m_specific[PAUSE_ENDED] = 0;
}

void CAIEnemy::ThrowCash_Escaping()
{
    // Three cash items, left, centred and right, each within 25 pixels (6400 / 256) sideways and
    // below.
    const int r1 = CAIGame::Random(6400), r2 = CAIGame::Random(6400), r3 = CAIGame::Random(6400);
    const int r4 = CAIGame::Random(6400), r5 = CAIGame::Random(6400);
    CAIGame::AddItem(8, m_x - 6400 + r1, m_y + r2, CAIGame::s_itemDirection);
    CAIGame::AddItem(8, m_x, m_y + r3, CAIGame::s_itemDirection);
    CAIGame::AddItem(8, m_x + 6400 - r4, m_y + r5, CAIGame::s_itemDirection);
}

void CAIEnemy::UpdateDropBonus_Escaping()
{
    if (!CAIGame::IsBallLaunched() || CAIGame::IsInCinematic())
        return;
    // The countdown runs only while a ball is in play outside a cinematic.
    m_secondTimer -= CAIGame::_timeElapsed;
    if (m_secondTimer > 0)
        return;
    CAIGame::AddItem(k_throwableBonus_Escaping[CAIGame::Random(4)], m_x, m_y, CAIGame::s_itemDirection);
    m_secondTimer = k_timeToDropBonusFixed_Escaping + CAIGame::Random(k_timeToDropBonusVariable_Escaping);
}

void CAIEnemy::SkipIntro_Escaping()
{
    // Jumps straight to the fight: it sits at the star's position and the star is disabled.
    SetEnemyState(STATE_WAITING_HIT);
    if (m_finalStar) {
        m_x = m_finalStar->GetTriggerPositionX();
        m_y = m_finalStar->GetTriggerPositionY();
        m_finalStar->DisableTrigger();
    }
    InitFollowPath_Escaping();
    if (CAIRacket* r = CAIGame::_rackets[0])
        r->SkipAppear();
}

std::vector<std::string> CAIEnemy::LevelLacks_Escaping()
{
    std::vector<std::string> lacks;
    // -1 marks a missing or wrong structure, so the brick-count check below runs only when both
    // exist.
    int counts[3] = {-1, -1, -1};
    for (int i = 0; i < 3; ++i) {
        const CAIObject* s = CAIGame::GetMovableStructure(i);
        if (!s || s->GetMovableStructureType() != CAIObject::ST_MINI_MAP)
            lacks.push_back("movable structure " + std::to_string(i) + " of type 8");
        else
            counts[i] = s->m_brickList.length;
    }
    // TreatCameraLoop_Escaping copies structure 0 onto structure 2 brick by brick, so a mismatch
    // loses copies.
    if (counts[0] >= 0 && counts[2] >= 0 && counts[0] != counts[2])
        lacks.push_back("structure 2 with as many bricks as structure 0 (" + std::to_string(counts[2]) + " of " +
                        std::to_string(counts[0]) + ")");
    bool stalactite = false;
    forEachStructureBrick([&](CAIObject*, CAIBrick* b, int) { stalactite = stalactite || b->IsStalactiteBrick(); });
    if (!stalactite)
        lacks.push_back("stalactite bricks (material 18) in its structures");
    const int path = CAIGame::GetPathIndexByOmbrelId(kPath);
    if (path < 0)
        lacks.push_back("path 30");
    else if (CAIGame::GetPathLength(path) < 2)
        lacks.push_back("path 30 with two nodes or more");
    if (CAIGame::s_deadZoneCount < 1)
        lacks.push_back("a dead zone");
    return lacks;
}

// ---- The frame

void CAIEnemy::Update_Escaping()
{
    // Reset every frame because STATE_STALACTITES turns it off for its own frame.
    SetDisplaceOnCollide(true);
    // The state machine picks the movement before the camera and racket update and before the move
    // itself.
    const int movement = UpdateStateMachine_Escaping();
    UpdateLevel_Escaping();
    MoveEnemy_Escaping(movement);
    if (m_state == STATE_STARLIGHT || m_state == STATE_STARLIGHT_HURT)
        UpdateStarlightTrail_Escaping();
    // m_hitBall is cleared so a ball hit lasts one frame only.
    m_hitBall = nullptr;
}

void CAIEnemy::UpdateSpeed_Escaping()
{
    // m_desiredSpeed and m_desiredTurnRate come from SetDesiredSpeed in the state machine.
    m_speed = ease(m_speed, m_desiredSpeed);
    m_turnRate = ease(m_turnRate << 8, m_desiredTurnRate << 8) >> 8;
}

int CAIEnemy::UpdateStateMachine_Escaping()
{
    // Cleared each frame; only STATE_STALACTITES sets it again.
    CAIGame::SetCameraShake(0);
    const int elapsed = CAIGame::_timeElapsed;
    int movement = 0;
    switch (m_state) {
    case STATE_APPEARING: SetEnemyState(STATE_WAITING_HIT); break;
    case STATE_INTRO:
        movement = m_movementKind;
        if (HasReachedTarget())
            SetEnemyState(STATE_EAT_STAR);
        break;
    case STATE_EAT_STAR:
        if (bodyAnimEnded(m_body)) {
            if (m_finalStar)
                m_finalStar->DisableTrigger();
            CAIGame::SND_PlaySFXSound(SND_BOSS_EAT);
            SetEnemyState(STATE_ATE_STAR);
        }
        break;
    case STATE_ATE_STAR:
        if (bodyAnimEnded(m_body)) {
            if (CAIRacket* r = CAIGame::_rackets[0])
                r->AppearLeft();
            SetEnemyState(STATE_RACKET_ENTERS);
        }
        break;
    case STATE_RACKET_ENTERS: {
        const CAIRacket* r = CAIGame::_rackets[0];
        // The fight begins once the racket has finished appearing, or at once without a racket.
        if (!r || r->GetRacketState() != CAIRacket::STATE_APPEARING) {
            SetEnemyState(STATE_WAITING_HIT);
            CAIGame::InitBalls();
            CAIGame::EndCinematic();
            InitFollowPath_Escaping();
        }
        break;
    }
    case STATE_WAITING_HIT: TreatStandCollision_Escaping(); break;
    case STATE_STRUCK:
        if (bodyAnimEnded(m_body))
            SetEnemyState(STATE_STRUCK_END);
        break;
    case STATE_STRUCK_END:
        if (bodyAnimEnded(m_body))
            Escape_Escaping();
        break;
    case STATE_ESCAPING:
        SetDesiredSpeed(1792, 720);
        movement = m_movementKind;
        if (TreatCollision_Escaping()) {
            ThrowCash_Escaping();
            SetEnemyState(STATE_HURT);
            break;
        }
        // DropItem_Escaping may switch to STATE_MALUS, which ends the escape for this frame.
        DropItem_Escaping();
        if (m_state != STATE_ESCAPING)
            break;
        m_specific[ESCAPE_TIMER] += elapsed;
        // After 8 s of escaping without a hit it falls asleep.
        if (m_specific[ESCAPE_TIMER] >= 8000)
            GetAsleep_Escaping();
        break;
    case STATE_MALUS:
        if (TreatCollision_Escaping()) {
            SetEnemyState(STATE_HURT);
            break;
        }
        // The malus falls once, 250 ms in; the escape resumes at 1000 ms.
        if (m_stateTime >= 250 && !m_specific[MALUS_DROPPED]) {
            m_specific[MALUS_DROPPED] = 1;
            CAIGame::AddItem(k_throwableMalus_Escaping[CAIGame::Random(3)], m_x, m_y, CAIGame::s_itemDirection);
        }
        if (m_stateTime >= 1000)
            Escape_Escaping();
        break;
    case STATE_ASLEEP:
        SetDesiredSpeed(0, 0);
        movement = m_movementKind;
        if (m_hitInfo != 0) {
            CAIGame::SND_PlaySFXSound(SND_BOSSES_HIT);
            if (m_hitBall) {
                ApplyDamage(15);
                SetAngryWakeUp_Escaping();
            } else {
                ApplyDamage(20);
                SetEnemyState(STATE_HURT);
            }
        } else if (LevelToScreenY(m_y) > Screen_Height() - m_boxW / 512 || m_stateTime >= kLongestDoze) {
            Escape_Escaping();
        }
        break;
    case STATE_HURT:
        movement = m_movementKind;
        if (bodyAnimEnded(m_body)) {
            if (m_life <= 0) {
                if (!IsAlreadyDying())
                    Die();
            } else if (m_life < kStarlightLife) {
                StartThrowingBricks_Escaping();
            } else {
                Escape_Escaping();
            }
        }
        break;
    case STATE_WOKEN:
        if (bodyAnimEnded(m_body))
            StartThrowingBricks_Escaping();
        break;
    case STATE_STALACTITES: {
        CAIGame::SetCameraShake(1);
        SetDisplaceOnCollide(false);
        // With no ball in play, every on-screen stalactite is blown up.
        if (!CAIGame::IsBallLaunched())
            ExplodeFallingBricks_Escaping();
        // The stalactite phase ends once no stalactite is left on screen.
        if (ThrowAllBricksDown_Escaping() == 0) {
            if (m_life >= kStarlightLife)
                Escape_Escaping();
            else
                SetEnemyState(STATE_TO_STARLIGHT);
            break;
        }
        int& chosen = m_specific[CHOSEN_BRICK];
        if (chosen == -1) {
            chosen = GetNextBrickToThrow_Escaping();
            m_specific[SHAKING] = 0;
        } else if (CAIBrick* b = CAIGame::GroupAt(chosen)) {
            b->SetVibrateNextFrame();
            m_specific[SHAKING] += elapsed;
            // After 400 ms of shaking, an offset of 1 marks the brick as falling;
            // ThrowAllBricksDown_Escaping moves any brick whose offset is non-zero.
            if (m_specific[SHAKING] > 400) {
                b->m_structOffsetY = 1;
                chosen = -1;
            }
        } else {
            chosen = -1;
        }
        break;
    }
    case STATE_TO_STARLIGHT:
        m_speed = 0;
        m_turnRate = 10000;
        // This state lasts one frame: InitStartlight_Escaping at once moves on to
        // STATE_TO_STARLIGHT_POINT.
        StartGoToTarget(CAIGame::s_cameraX + CAIGame::ViewWidthUnits() / 2, starlightY());
        InitStartlight_Escaping();
        break;
    case STATE_TO_STARLIGHT_POINT:
        SetDesiredSpeed(1792, 10000);
        movement = m_movementKind;
        // Held off its point, it starts its starlight where it is rather than keep the fight waiting.
        if (HasReachedTarget() || m_stateTime >= kStarlightPointTime) {
            // Setting m_targetReached lets UpdateStarlightMovement_Escaping choose a new target on
            // the first starlight frame even after a timeout.
            m_targetReached = 1;
            SetEnemyState(STATE_STARLIGHT);
            OpenEscapintEffect();
        }
        break;
    case STATE_STARLIGHT:
        SetAllBallsInGravity_Escaping();
        SetDesiredSpeed(1792, 10000);
        // This camera speed also sets the balls' fall strength in BallInStarlightTrail_Escaping.
        m_specific[CAMERA_SPEED] = 7680;
        movement = m_movementKind;
        if (TreatCollision_Escaping()) {
            SetEnemyState(STATE_STARLIGHT_HURT);
            CloseEscapintEffect();
            break;
        }
        UpdateStarlightMovement_Escaping();
        UpdateDropBonus_Escaping();
        break;
    case STATE_STARLIGHT_HURT:
        m_specific[CAMERA_SPEED] = 0;
        SetAllBallsInGravity_Escaping();
        if (!bodyAnimEnded(m_body))
            break;
        if (m_life > 0) {
            SetEnemyState(STATE_STARLIGHT);
            OpenEscapintEffect();
            break;
        }
        CAIGame::BeginCinematic(0, 1);
        CAIGame::SetCinematicEnemy(this);
        SetEnemyState(STATE_BEATEN);
        if (CAIRacket* r = CAIGame::_rackets[0]) {
            // Each ball goes back to the racket and is stepped 10 more times than the one before:
            // 0, 10, 20 and so on. Locked balls and non-balls are skipped.
            int n = 0;
            for (int i = 0; i < CAIGame::_nb_ball && i < int(std::size(CAIGame::_ball)); ++i) {
                CAIBall* b = CAIGame::_ball[i];
                if (!b || !b->IsBall() || b->IsLocked())
                    continue;
                b->InitRacketBall(r);
                for (int k = 0; k < 10 * n; ++k)
                    b->UpdateBallInRacket();
                ++n;
            }
        }
        break;
    case STATE_BEATEN:
        m_specific[BLINK] += elapsed;
        // BLINK wraps every 300 ms.
        if (m_specific[BLINK] > 300)
            m_specific[BLINK] = 0;
        if (m_stateTime >= 2000) {
            ReleaseFinalStar();
            if (CGame* game = CGame::GetGame())
                game->PlayEffectAtLogicPos(66, m_x, m_y, 3.0f);
            SetEnemyState(STATE_STAR_SINKS);
        }
        break;
    case STATE_STAR_SINKS:
        UnsetCollideMode(COLLIDE_BALLS);
        if (m_finalStar) {
            // The star sinks 512 units per 33 ms until its screen y reaches mid-screen. Without a
            // star, the state ends at once.
            if (LevelToScreenY(m_finalStar->GetTriggerPositionY()) < Screen_Height() / 2) {
                m_finalStar->SetPosition(m_finalStar->GetTriggerPositionX(),
                                         m_finalStar->GetTriggerPositionY() + perFrame(512));
                break;
            }
        }
        SetEnemyState(STATE_INACTIVE);
        CAIGame::EndCinematic();
        break;
    case STATE_DYING:
        if (bodyAnimEnded(m_body))
            SetEnemyState(STATE_INACTIVE);
        break;
    default: break;
    }
    // Leaving the cinematic during the intro skips it; movement is zeroed because the position has
    // just jumped.
    if (m_state >= STATE_INTRO && m_state <= STATE_RACKET_ENTERS && !CAIGame::IsInCinematic()) {
        SkipIntro_Escaping();
        movement = 0;
    }
    UpdateSpeed_Escaping();
    return movement;
}

void CAIEnemy::UpdateLevel_Escaping()
{
    // When the racket touches bricks with a ball in play, the bricks under it blow up, the racket
    // dies and every ball is destroyed.
    if (CAIRacket* r = CAIGame::s_lastRacket; r && CAIGame::IsBallLaunched() && r->CheckCollisionWithBricks()) {
        CAIGame::ExplodeDestroyNeededMovingBricksInRect(r->GetRacketLeft(), r->GetRacketTop(),
                                                        r->GetRacketRight() - r->GetRacketLeft(),
                                                        r->GetRacketBottom() - r->GetRacketTop(), 1);
        if (m_state == STATE_STALACTITES)
            ExplodeFallingBricks_Escaping();
        CAIGame::KillRackets();
        CAIGame::DestroyAllBalls();
    }
    const int viewH = Level_Display_Height();
    switch (m_state) {
    case STATE_HURT:
    case STATE_RECOVERING:
    case STATE_ESCAPING:
    case STATE_WOKEN:
    case STATE_MALUS:
    case STATE_BEATEN:
        // In camera state 3 the view is held once the enemy is a whole view height below the
        // camera top. In state 4 climbing resumes when it is within half a view height.
        if (CAIGame::GetCameraState() == 3 && m_y > CAIGame::s_cameraY + viewH * 256)
            CAIGame::SetCameraState(CAIGame::kCameraHeld);
        else if (CAIGame::GetCameraState() == 4 && m_y < CAIGame::s_cameraY + viewH * 128)
            CAIGame::SetCameraState(CAIGame::kCameraClimb);
        break;
    case STATE_WAITING_HIT:
    case STATE_STRUCK:
    case STATE_STRUCK_END:
    case STATE_ASLEEP:
    case STATE_TO_STARLIGHT:
    case STATE_TO_STARLIGHT_POINT:
    case STATE_STARLIGHT:
    case STATE_STARLIGHT_HURT:
        // The racket is pinned at its offset below the camera top.
        if (CAIRacket* r = CAIGame::_rackets[0])
            r->SetPosition(r->GetRacketPosX(), CAIGame::s_cameraY + CAIGame::s_cameraGoingUpOffsetY);
        break;
    default: break;
    }
    const int speed = ease(CAIGame::GetCameraSpeed(), m_specific[CAMERA_SPEED]);
    CAIGame::SetCameraSpeed(speed);
    if (m_state != STATE_STARLIGHT && m_state != STATE_STARLIGHT_HURT)
        return;
    // The race upward is the floating background falling past the held view.
    const int fall = int(float(speed) * float(CAIGame::_timeElapsed) / 33.333332f);
    const int bottom = std::max(CAIGame::_nLevelHeight * 24, viewH);
    // Background elements are read as records of five int32 values with y at index 1. The clamp
    // keeps the count within the array: its size divided by 20 bytes.
    int32_t* elements = reinterpret_cast<int32_t*>(CAIGame::m_backgroundGraphicElement);
    const int count =
        std::clamp<int>(CAIGame::m_bgElementsCount, 0, int(sizeof CAIGame::m_backgroundGraphicElement / 20));
    for (int e = 0; e < count; ++e) {
        int32_t& y = elements[5 * e + 1];
        y += fall >> 8;
        // An element that falls past the level bottom jumps back up by the loop offset in pixels.
        if (y > bottom)
            y -= CAIGame::s_cameraLoopOffsetY / 256;
    }
}

// ---- The loop of the climb

void CAIEnemy::TreatCameraLoop_Escaping()
{
    // Brick state is copied from structure 0 onto structure 2 before structures 0 and 1 are
    // respawned.
    CAIObject* top = CAIGame::GetMovableStructure(0);
    CAIObject* copy = CAIGame::GetMovableStructure(2);
    if (top && copy) {
        // Structures of different lengths take over as far as the shorter goes.
        const int n = std::min(top->m_brickList.length, copy->m_brickList.length);
        for (int e = 0; e < n; ++e) {
            const CAIBrick* from = top->ListedGroup(e);
            CAIBrick* to = copy->ListedGroup(e);
            if (!from || !to)
                continue;
            to->m_vanishCountdown = from->m_vanishCountdown;
            to->m_destroyed = from->m_destroyed;
            to->m_vanishing = from->m_vanishing;
            to->m_structOffsetX = from->m_structOffsetX;
            to->m_structOffsetY = from->m_structOffsetY;
        }
    }
    for (int i = 0; i < 2; ++i)
        if (CAIObject* s = CAIGame::GetMovableStructure(i))
            s->RespawnAllMovableStructureBricks();
}

// ---- Movement

void CAIEnemy::MoveEnemy_Escaping(int movement)
{
    m_collided = 0;
    // A ball already inside the body cannot hold it: it would stop every move for good.
    const bool overBall = IsOverBall() != nullptr;
    switch (movement) {
    case MOVE_PATH: FollowPath_Escaping(); break;
    case MOVE_TARGET: GoToTarget(); break;
    case MOVE_STRAIGHT: Move(); break;
    default: return;
    }
    if (overBall)
        m_collided &= ~COLLIDE_BALLS;
    if (m_collided != 0) {
        // Any collision that is still set undoes the step and picks a new direction.
        RestorePositions();
        SetRandomDirection();
    }
}

void CAIEnemy::InitFollowPath_Escaping()
{
    const int path = CAIGame::GetPathIndexByOmbrelId(kPath);
    if (path < 0) {
        m_movementKind = 0;  // nowhere to fly: it hovers
        return;
    }
    StartFollowPathFromNearestNode(path);
}

int CAIEnemy::GetStandingTime_Escaping() const
{
    // The stand lasts 0 ms at or below half a view height under the camera top and rises linearly
    // to 700 ms at the top. With h = 240 and the enemy 120 pixels down, that is (61440 - 30720) /
    // 240 × 700 / 256 = 350 ms.
    const int h = std::max(1, Level_Display_Height() / 2);
    const int below = m_y - CAIGame::s_cameraY;
    if (below >= h * 256)
        return 0;
    return (h * 256 - std::max(0, below)) / h * 700 / 256;
}

void CAIEnemy::FollowPath_Escaping()
{
    // MOVING is set only on frames that actually advance, for SetDesiredAnimation_Escaping.
    m_specific[MOVING] = 0;
    int& standing = m_specific[STANDING];
    if (standing > 0) {
        standing -= CAIGame::_timeElapsed;
        if (standing <= 0) {
            standing = 0;
            m_specific[PAUSE_ENDED] = 1;
        }
        return;
    }
    if (m_path < 0 || CAIGame::GetPathLength(m_path) <= 0)
        return;
    const int left = CAIGame::s_cameraX, right = left + CAIGame::ViewWidthUnits();
    // The window spans the view's width, from 10 pixels above the camera to two view heights below
    // that.
    const int top = CAIGame::s_cameraY - 2560, bottom = top + 2 * CAIGame::ViewHeightUnits();
    auto inWindow = [&](int node) {
        const int x = CAIGame::GetNodeX(node), y = CAIGame::GetNodeY(node);
        return left < x && x < right && top < y && y < bottom;
    };
    if (inWindow(CAIGame::GetNodeFromPath(m_path, m_pathNode))) {
        // A true return starts a stand whose length depends on the height in the view.
        if (FollowPath(57600))
            standing = GetStandingTime_Escaping();
        else
            m_specific[MOVING] = 1;
        return;
    }
    // Past half the path, with node 0 in the window, the climb loops back to its start.
    if (m_pathNode > CAIGame::GetLastNode(m_path) / 2 && inWindow(CAIGame::GetNodeFromPath(m_path, 0)))
        m_pathNode = 0;
}

// ---- Stalactites

int CAIEnemy::ThrowAllBricksDown_Escaping()
{
    int left = 0;
    forEachStructureBrick([&](CAIObject*, CAIBrick* b, int) {
        if (!isStalactite(b))
            return;
        const bool onScreen = b->IsInScreen();
        // A falling stalactite drops 3 pixels per 33 ms while on screen and is destroyed once it
        // leaves.
        if (b->m_structOffsetY != 0) {
            if (onScreen)
                b->m_structOffsetY += perFrame(768);
            else
                b->Destroy();
        }
        // Falling stalactites on screen count too, so the phase waits for them to land or leave.
        if (onScreen)
            ++left;
    });
    return left;
}

int CAIEnemy::GetNextBrickToThrow_Escaping()
{
    int candidates[128];
    int n = 0;
    forEachStructureBrick([&](CAIObject*, CAIBrick* b, int group) {
        // Only resting stalactites on screen qualify, at most 128 of them.
        if (isStalactite(b) && b->m_structOffsetY == 0 && b->IsInScreen() && n < int(std::size(candidates)))
            candidates[n++] = group;
    });
    return n > 0 ? candidates[CAIGame::Random(n)] : -1;
}

void CAIEnemy::ExplodeFallingBricks_Escaping()
{
    forEachStructureBrick([](CAIObject*, CAIBrick* b, int) {
        if (isStalactite(b) && b->IsInScreen()) {
            b->Destroy();
            // Zeroing the countdown makes the blown-up bricks vanish without delay.
            b->m_vanishCountdown = 0;
        }
    });
    m_specific[CHOSEN_BRICK] = -1;
}

// ---- Starlight

void CAIEnemy::InitStartlight_Escaping()
{
    if (CAIRacket* r = CAIGame::_rackets[0]) {
        // The racket's bonuses and add-on queue are cleared before the starlight phase.
        r->CancelBonuses();
        r->ResetAddonQueue();
    }
    CAIGame::SetCameraState(CAIGame::kCameraHeld);
    SetEnemyState(STATE_TO_STARLIGHT_POINT);
}

void CAIEnemy::SetAllBallsInGravity_Escaping()
{
    // Runs on every frame of both starlight states.
    for (int i = 0; i < CAIGame::_nb_ball && i < int(std::size(CAIGame::_ball)); ++i)
        if (CAIBall* b = CAIGame::_ball[i]) {
            b->SetPowerUp(1024);
            BallInStarlightTrail_Escaping(b);
        }
}

void CAIEnemy::BallInStarlightTrail_Escaping(CAIBall* ball)
{
    if (m_state == STATE_STARLIGHT) {
        const int shown = std::clamp(m_specific[ZONES], 0, int(ZONE_COUNT));
        // Zones are tested from the last one shown back to the first, and the first zone
        // containing the ball decides.
        for (int i = shown - 1; i >= 0; --i) {
            const CAIObject* zone =
                size_t(FIRST_ZONE + i) < m_extraObjects.size() ? m_extraObjects[size_t(FIRST_ZONE + i)] : nullptr;
            if (!zone)
                continue;
            const int half = GetTrailZoneSide_Escaping(i) / 2;
            const int bx = ball->GetBallPosX(), by = ball->GetBallPosY();
            if (std::abs(bx - zone->m_x) >= half || std::abs(by - zone->m_y) >= half)
                continue;
            const int norm = std::max(1, Math_FixedPoint_Norm(m_x - bx, m_y - by));
            const int ux = Math_FixedPoint_Divide(m_x - bx, norm), uy = Math_FixedPoint_Divide(m_y - by, norm);
            // The sideways pull toward the enemy weakens to 16 when the ball already moves that
            // way. The vertical pull is a quarter of uy.
            const bool sameSign = (ux < 0) == (ball->GetDx() < 0);
            ball->SetGravity(sameSign ? 16 : ux, uy * 64 / 256);
            return;
        }
    }
    // Outside every zone, or while hurt, the balls fall with a strength that scales with the
    // camera speed: 64 at 7680.
    ball->SetGravity(0, Math_FixedPoint_Divide(Math_FixedPoint_Multiply(CAIGame::GetCameraSpeed(), 64), 7680));
}

void CAIEnemy::UpdateStarlightTrail_Escaping()
{
    int& shown = m_specific[ZONES];
    if (shown < ZONE_COUNT) {
        // One more zone appears each frame, starting at the enemy's x, until all four show.
        if (size_t(FIRST_ZONE + shown) < m_extraObjects.size() && m_extraObjects[size_t(FIRST_ZONE + shown)])
            m_extraObjects[size_t(FIRST_ZONE + shown)]->m_x = m_x;
        ++shown;
    }
    for (int i = 0; i < ZONE_COUNT && size_t(FIRST_ZONE + i) < m_extraObjects.size(); ++i) {
        CAIObject* zone = m_extraObjects[size_t(FIRST_ZONE + i)];
        if (!zone)
            continue;
        // Zone i aims at i times the gap between m_savedX and m_x, away from m_x.
        const int target = m_x + i * (m_savedX - m_x);
        const int factor = (k_trailPositionFactorFirst + k_trailPositionFactorStep * i) * CAIGame::_timeElapsed / 33;
        zone->m_x += int(int64_t(target - zone->m_x) * factor / 256);
        // Rows sit 264 pixels (67584 / 256) under the view top and 72 pixels (18432 / 256) apart.
        zone->m_y = viewTopFromScreenTop() + 67584 + i * 18432;
    }
}

void CAIEnemy::UpdateStarlightMovement_Escaping()
{
    int& timer = m_specific[STARLIGHT_TIMER];
    timer += CAIGame::_timeElapsed;
    // A new target is chosen only when the current one is reached.
    if (!HasReachedTarget())
        return;
    // For the first 9 s it roams near mid-screen within a 50-pixel spread. From 9 to 16 s it heads
    // for the side lying farther from it, 72 pixels in from the edge. After that the timer
    // restarts on the next arrival.
    if (timer < 9000) {
        StartGoToTarget(
            CAIGame::s_cameraX + (Screen_Width() / 2 - 60 + CAIGame::Random(50) - Display_Border_Left()) * 256,
            starlightY());
    } else if (timer < 16000) {
        const int left = CAIGame::s_cameraX + 72 * 256;
        const int right = CAIGame::s_cameraX + CAIGame::ViewWidthUnits() - 72 * 256;
        StartGoToTarget(std::abs(m_x - left) > std::abs(m_x - right) ? left : right, starlightY());
    } else {
        timer = 0;
    }
}

// ---- The gravity effect

void CAIEnemy::InitEscapintEffect()
{
    CSpecialFXManager* manager = effectManager();
    // The unique_ptr owns effect 70, and m_effect is a plain alias to it; the effect starts
    // hidden.
    m_ownedEffect_Escaping.reset(manager ? manager->CreateEffect(70) : nullptr);
    m_effect = m_ownedEffect_Escaping.get();
    CloseEscapintEffect();
}

void CAIEnemy::OpenEscapintEffect()
{
    if (m_effect)
        m_effect->SetScale(10.0f);
    play_fx::show(m_effect, true);
    m_effectSingleShown = 1;
}

void CAIEnemy::CloseEscapintEffect()
{
    play_fx::show(m_effect, false);
    m_effectSingleShown = 0;
}

void CAIEnemy::UpdateEscapintEffect() { play_fx::place(m_effect, m_x, m_y); }

void CAIEnemy::DestroyEscapintEffect()
{
    // The alias is cleared before the owner frees the effect.
    m_effect = nullptr;
    m_effectSingleShown = 0;
    m_ownedEffect_Escaping.reset();
}

// ---- Looks

void CAIEnemy::SetDesiredAnimation_Escaping()
{
    // m_shake is reset each frame and set by the shaken states; Paint_Escaping reads it to jitter
    // the eyes and cracks.
    m_shake = 0;
    if (!m_body)
        return;
    switch (m_state) {
    case STATE_APPEARING: m_body->SetAnimIfDiferent(12); break;
    case STATE_HURT:
    case STATE_STRUCK:
    case STATE_WOKEN:
    case STATE_STARLIGHT_HURT:
        m_shake = 1;
        m_body->SetAnimIfDiferent(6);
        break;
    case STATE_EAT_STAR: m_body->SetAnimIfDiferent(6); break;
    case STATE_DYING: m_body->SetAnimIfDiferent(11); break;
    case STATE_INTRO: m_body->SetAnimIfDiferent(3); break;
    case STATE_ATE_STAR:
    case STATE_STRUCK_END: m_body->SetAnimIfDiferent(2); break;
    case STATE_RACKET_ENTERS:
    case STATE_WAITING_HIT:
    case STATE_ASLEEP: m_body->SetRepetitiveAnimIfDiferent(12); break;
    case STATE_ESCAPING:
    // Anim 1 plays while it is not moving; otherwise 4 below 76 life and 3 above.
    case STATE_STALACTITES: m_body->SetRepetitiveAnimIfDiferent(!m_specific[MOVING] ? 1 : m_life < 76 ? 4 : 3); break;
    case STATE_STARLIGHT: m_body->SetRepetitiveAnimIfDiferent(3); break;
    case STATE_BEATEN:
        m_shake = 1;
        m_body->SetRepetitiveAnimIfDiferent(4);
        break;
    case STATE_STAR_SINKS: m_body->SetRepetitiveAnimIfDiferent(21); break;
    default: break;
    }
    int eyes = 7;
    switch (m_state) {
    case STATE_APPEARING:
    case STATE_RACKET_ENTERS:
    case STATE_WAITING_HIT:
    case STATE_ASLEEP: eyes = 13; break;
    case STATE_HURT:
    case STATE_WOKEN:
    case STATE_STARLIGHT_HURT:
    case STATE_BEATEN: eyes = 9; break;
    case STATE_STARLIGHT: eyes = 19; break;
    default: break;
    }
    // The right eye plays the animation after the left eye's.
    if (m_extraObjects.size() > EYE_RIGHT && m_extraObjects[EYE_LEFT] && m_extraObjects[EYE_RIGHT]) {
        m_extraObjects[EYE_LEFT]->SetRepetitiveAnimIfDiferent(eyes);
        m_extraObjects[EYE_RIGHT]->SetRepetitiveAnimIfDiferent(eyes + 1);
    }
    SetPalette_Escaping();
}

void CAIEnemy::SetPalette_Escaping()
{
    if (!m_body)
        return;
    int palette = 0;
    if (m_state == STATE_STALACTITES)
        palette = 1;
    switch (m_state) {
    case STATE_HURT:
    case STATE_STRUCK:
    case STATE_WOKEN:
    case STATE_STARLIGHT_HURT:
    case STATE_BEATEN:
        // The hurt states flash, switching palette every 64 counts of s_game_totalExecutionTime.
        if (CAIGame::s_game_totalExecutionTime & 0x40)
            palette = 1;
        break;
    default: break;
    }
    m_body->SetAnimPalette(palette);
}

void CAIEnemy::PrePaint_Escaping()
{
    // The effect follows the enemy only during the starlight phase.
    if (m_state == STATE_STARLIGHT || m_state == STATE_STARLIGHT_HURT)
        UpdateEscapintEffect();
}

void CAIEnemy::PositionAnim_Escaping(int dx, int dy)
{
    CAISprite* sprite = m_body ? m_body->m_sprite : nullptr;
    const int frame = m_body ? m_body->GetCurrentFrame() : -1;
    if (!sprite || frame < 0)
        return;
    const int ox = m_body->GetCurrAnimFrameOffsetX() + dx, oy = m_body->GetCurrAnimFrameOffsetY() + dy;
    for (int eye = 0; eye < 2 && size_t(eye) < m_extraObjects.size(); ++eye) {
        int at[2] = {0, 0};
        // Eyes sit at frame markers 42 and 43, in pixels, plus the frame's offset and the jitter.
        if (m_extraObjects[size_t(eye)] && sprite->GetFrameMarkers(frame, at, 2, 0, 42 + eye))
            m_extraObjects[size_t(eye)]->SetPosition(m_x + (at[0] + ox) * 256, m_y + (at[1] + oy) * 256);
    }
}

void CAIEnemy::Paint_Escaping()
{
    CAISprite* sprite = m_body ? m_body->m_sprite : nullptr;
    const int frame = m_body ? m_body->GetCurrentFrame() : -1;
    if (!sprite || frame < 0)
        return;
    // The body was painted shaken by the frame; the eyes and cracks follow it within a pixel.
    const int dx = m_shake ? CAIGame::Random(3) - 1 : 0, dy = m_shake ? CAIGame::Random(3) - 1 : 0;
    PositionAnim_Escaping(dx, dy);
    for (int eye = 0; eye < 2 && size_t(eye) < m_extraObjects.size(); ++eye)
        if (CAIObject* o = m_extraObjects[size_t(eye)])
            o->PaintAnim();
    const int ox = m_body->GetCurrAnimFrameOffsetX() + dx, oy = m_body->GetCurrAnimFrameOffsetY() + dy;
    for (const auto& crack : kCrackMarkers) {
        int at[2] = {0, 0};
        if (m_life <= crack[1] && sprite->GetFrameMarkers(frame, at, 2, 0, crack[0]))
            sprite->PaintFrame(kCrackFrame, LevelToScreenX(m_x) + at[0] + ox, LevelToScreenY(m_y) + at[1] + oy, 0);
    }
}

void CAIEnemy::UpdateSoundTempo_Escaping()
{
    // Life 45 or less, the same bound as kStarlightLife, speeds up the music.
    CAIGame::SND_SetSoundTempo(CAIGame::m_ingameBgMusic, m_life > 45 ? 0 : 100);
}
