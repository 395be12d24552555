// The Lockon (kind 9, a boss): a round body that carries a wheel of bricks (movable structure 0)
// and, once raged, five rotating key holes. Above 40 % of its life the wheel shields it: a hit on
// a wheel brick costs 5, losing one puts it to sleep, a wound makes it throw the wheel down and a
// nearly bare wheel is rebuilt from its hidden copy (structure 1, kept 960 px below). At 40 % or
// less it rages, opens the key holes, and with all five full flies an attack path with five rays.
// Angles of the key holes and rays are in 1/256 degree (92160 a turn), speeds per second.
// States of its own: 21 intro, 22 rage, 23 outro, 24 key holes changed, 25 spitting, 26 spin and
// spit, 27 malus, 28 attack spin-up, 29 attack, 30 return, 31 throwing, 32 rebuilding, 33 wheel hit.
#include "game/enemies/CAIEnemy.h"

#include "effects/EffectImpl.h"
#include "framework/CGame.h"
#include "framework/CKezManager.h"
#include "framework/GameInterface.h"
#include "framework/ScreenGeometry.h"
#include "game/SpecialFX/CSpecialFXManager.h"
#include "game/controller/CAIGame.h"
#include "game/controller/CGameLink.h"
#include "game/enemies/CAIEnemy_lockon.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <utility>

using namespace lockon;

namespace {

// Runs the Lockon boss frame by frame: Update_Lockon calls the state machine, which returns a
// movement code, then moves the body, pins the wheel and its hidden copy to it, kills the racket
// on contact with any intact wheel brick, and eases speed and turn rate toward their targets.
// Almost all of its state sits in m_specific slots (timers, angles, ray length, and bit masks of
// thrown and intro bricks), written by one state and read by the next. Ball hits are stored by
// HittedByBall_Lockon and used by TreatIdleCollision_Lockon, and wheel-brick hits arrive through
// OnWheelBrickHit_Lockon as WHEEL_HIT, which the end of each state-machine pass clears. The five
// key holes are triggers reached through KEYHOLE_SLOT, set on a ring each frame and parked below
// while closed. Bonus items are drawn from kBonusInBricks with Random(27), so values listed more
// often come up more often.
constexpr int kBonusInBricks[27] = {22, 37, 37, 33, 33, 33, 33, 11, 11, 11, 11, 20, 20, 20,
                                    1,  1,  1,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8};
// All four numbers go with their count to CAIGame::AddMalus on every malus drop.
constexpr int kForbiddenMalus[4] = {17, 30, 38, 27};
// 245760 units. The hidden copy and closed key holes sit this far below the body, and in the intro
// the wheel does too.
constexpr int kBelow = 960 * 256;   // the hidden copy and the closed key holes
// In px: for units it is multiplied by 256 for the rays, and for the key holes it is scaled
// through the unit vector.
constexpr int kKeyHoleRadius = 84;  // px from the centre
// The full ray length, and the ceiling for m_specific[RAY] as the rays grow.
constexpr int kFullRay = 135168;    // 528 px
// INTRO_BITS packs three 10-bit masks per intro brick i: bit i flying, bit 10 + i shaking, bit 20
// + i already chosen; so at most ten bricks take part.
constexpr int kIntroBricks = 10;    // three groups of ten bits

// Masks built with this stay within bits 0-30 of an int, which is why callers limit brick indices
// to below 31.
int bit(int i) { return 1 << i; }

// A missing body or sprite counts as a finished animation, so states that wait for the animation
// still move on.
bool bodyAnimEnded(const CAIObject* body) { return !body || !body->m_sprite || body->IsAnimEnded(); }

CAIObject* structure(int i) { return CAIGame::GetMovableStructure(i); }

CSpecialFXManager* effectManager()
{
    // When the game interface is not a CGameLink the cast gives null, no manager is returned, and
    // no effects get created.
    auto* link = dynamic_cast<CGameLink*>(&GameInterface());
    return link ? link->effects() : nullptr;
}

// The move of a frame at `rate` units per 33.333 ms along the unit vector from (x, y) to (tx, ty);
// true once within 5 px (then it lands there).
bool stepToward(int& x, int& y, int tx, int ty, int rate)
{
    // 64-bit differences, because squares of coordinates around 150000 units overflow an int.
    const int64_t dx = int64_t(tx) - x, dy = int64_t(ty) - y;
    const int64_t d2 = dx * dx + dy * dy;
    // 1280 units is 5 px: inside that, the point snaps onto the target and reports arrival.
    if (d2 <= int64_t(1280) * 1280) {
        x = tx, y = ty;
        return true;
    }
    const int step = CAIGame::FrameScale(rate);
    const double d = std::sqrt(double(d2));
    // A step that would pass the target lands on it instead of overshooting.
    if (step >= d) {
        x = tx, y = ty;
        return true;
    }
    // The step is split along the direction: dx = 25600, dy = 0, step 512 moves x by 512 and
    // leaves y alone.
    x += int(double(dx) * step / d);
    y += int(double(dy) * step / d);
    return false;
}

void moveBrickCentreTo(CAIBrick* b, int cx, int cy)
{
    // Both coordinates shift by the centre's offset, so the brick keeps its size and only its
    // centre moves.
    b->m_x += cx - b->GetBrickCenterX();
    b->m_y += cy - b->GetBrickCenterY();
}

bool overlapsRacket(const CAIBrick* b, const CAIRacket* r)
{
    // Edges are inclusive, so a brick merely touching the racket counts as overlapping.
    return r->GetRacketLeft() <= b->GetBrickRight() && b->GetBrickLeft() <= r->GetRacketRight() &&
           r->GetRacketTop() <= b->GetBrickBottom() && b->GetBrickTop() <= r->GetRacketBottom();
}

int easeStep(int value, int target)
{
    // At a 33 ms frame f = 51, so each call closes 51/256, about 20 %, of the gap. Callers
    // multiply by 256 first to keep precision: speed 512 toward 1024 gives 131072 + 26112 =
    // 157184, which is 614 after dividing.
    const int f = CAIGame::_timeElapsed * 51 / 33;
    return value + int(int64_t(target - value) * f / 256);
}

}  // namespace

// ---- Geometry shared with the paint file

int lockon::DegreesTo4096(int degrees) { return degrees * 4096 / 360; }

// The second component is the cosine a quarter turn (1024 of 4096) back, which is the sine.
// Callers treat the vector as 4096 long, as RayEnd_Lockon's division by 4096 does.
void lockon::UnitVector(int degrees, int& ux, int& uy)
{
    const int a = DegreesTo4096(degrees);
    ux = CAIGame::getCos(a);
    uy = CAIGame::getCos(a - 1024);
}

bool lockon::SegmentsMeet(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy, int64_t dx,
                          int64_t dy, int64_t* px, int64_t* py)
{
    // r runs along AB, s along CD and q from A to C. Long double keeps the cross products of
    // 64-bit values from overflowing.
    const int64_t rx = bx - ax, ry = by - ay, sx = dx - cx, sy = dy - cy;
    const long double den = (long double)rx * sy - (long double)ry * sx;
    const long double qx = cx - ax, qy = cy - ay;
    // A zero cross product of r and s means the segments are parallel.
    if (den == 0) {
        // Parallel: they meet only when collinear and overlapping; the nearer end of the other.
        if ((long double)qx * ry - (long double)qy * rx != 0)
            return false;
        auto on = [&](int64_t x, int64_t y) {
            return std::min(ax, bx) <= x && x <= std::max(ax, bx) && std::min(ay, by) <= y && y <= std::max(ay, by);
        };
        // Only C and D are tested against AB's bounding box; the first that lies on it becomes the
        // meeting point.
        for (auto [x, y] : {std::pair{cx, cy}, std::pair{dx, dy}})
            if (on(x, y)) {
                if (px)
                    *px = x, *py = y;
                return true;
            }
        return false;
    }
    // t is the fraction along AB and u along CD. Example: A(0,0), B(10,0), C(5,-5), D(5,5) gives
    // den = 100 and t = u = 0.5, which meets at (5,0).
    const long double t = (qx * sy - qy * sx) / den, u = (qx * ry - qy * rx) / den;
    if (t < 0 || t > 1 || u < 0 || u > 1)
        return false;
    if (px)
        *px = ax + int64_t(t * rx), *py = ay + int64_t(t * ry);
    return true;
}

// ---- Set-up

void CAIEnemy::Init_Lockon()
{
    // Every slot is zeroed first; the slots that mean none then get -1 before any key hole exists.
    m_specific.assign(ENTRIES, 0);
    for (int i = 0; i < 5; ++i)
        m_specific[KEYHOLE_SLOT + i] = -1;
    m_specific[SPIT_HOLE] = -1;
    // 15360 is 60 degrees a second in 1/256 degree, and SPIN_ACCEL's 256000 is 1000 degrees a
    // second squared.
    m_specific[ROTATION] = 15360;
    m_specific[SPIN_ACCEL] = 256000;
    m_specific[LAST_NODE] = -1;
    m_specific[BASE_ROTATION] = 15360;
    m_specific[PUPIL] = 18;
    const int body[3] = {0, 0, 1};
    // The body and the three extra objects all use sprite 89, the Lockon's slot in the kind table.
    m_body = new CAIObject(CAIObject::KIND_ANIM, m_x, m_y, body, 89);
    const int eye[3] = {13, 0, 1}, heart[3] = {7, 0, 1};
    m_extraObjects = {new CAIObject(CAIObject::KIND_ANIM, m_x, m_y, eye, 89),
                      new CAIObject(CAIObject::KIND_ANIM, m_x, m_y, eye, 89),
                      new CAIObject(CAIObject::KIND_ANIM, m_x, m_y, heart, 89)};
    // The key holes are created at the body's spawn point; PositionKeyHoles_Lockon spreads them on
    // the next move.
    CreateKeyHoles_Lockon();
    InitLockonEffect();

    SetEnemyState(STATE_INTRO);
    // The intro is a cinematic: the boss is made the cinematic enemy and the rackets are refreshed
    // for it before anything moves.
    CAIGame::SetRespawnTime(20);
    CAIGame::BeginCinematic(1, 1);
    CAIGame::SetCinematicEnemy(this);
    CAIGame::UpdateRacketsInCinematic();
    // The first malus falls 1000-3999 ms into the fight; later ones come 8000-10999 ms apart.
    m_dropTimer = 1000 + CAIGame::Random(3000);

    // The final star starts at the view's centre, a quarter of the screen height below the
    // camera's top.
    const int viewLeft = CAIGame::s_cameraX, viewCentre = viewLeft + CAIGame::ViewWidthUnits() / 2;
    if (m_finalStar)
        m_finalStar->SetPosition(viewCentre, CAIGame::s_cameraY + Screen_Height() * 256 / 4);
    // The boss starts 50 px past the right edge, less the left border, heading left toward the
    // view centre; intro phase 0 waits for it to arrive there.
    m_x = viewLeft + (Screen_Width() - Display_Border_Left() + 50) * 256;
    m_dirX = -256, m_dirY = 0;
    StartGoToTarget(viewCentre, m_y);
    m_baseSpeed = m_desiredSpeed = m_speed = 512;
    m_baseTurnRate = m_desiredTurnRate = m_turnRate = 105;
}

void CAIEnemy::InitLockonEffect()
{
    CSpecialFXManager* manager = effectManager();
    // Effects 0-4 mark the five ray ends and effect 5 the body during the attack.
    for (int i = 0; i < 6; ++i) {
        // Only missing effects are created, so calling this again reuses the existing ones and
        // just hides them.
        if (!m_effects[i] && manager)
            m_effects[i] = manager->CreateEffect(SFX_EFFECT_TYPE(69));
        if (m_effects[i])
            m_effects[i]->SetVisible(false);
        m_effectShown[i] = 0;
    }
}

void CAIEnemy::ShowEffect_Lockon(int i, int x, int y, float scale)
{
    // The shown flag is set even when no effect object exists.
    m_effectShown[i] = 1;
    EffectImpl* e = m_effects[i];
    if (!e)
        return;
    e->SetScale(scale);
    e->SetVisible(true);
    if (CGame* game = CGame::GetGame())
        game->SetEffectPosition(e, x, y);
}

void CAIEnemy::HideEffects_Lockon()
{
    for (int i = 0; i < 6; ++i) {
        m_effectShown[i] = 0;
        if (m_effects[i])
            m_effects[i]->SetVisible(false);
    }
}

void CAIEnemy::InitCollision_Lockon()
{
    m_shape = 1;
    // A collide mode of 0 means no collision bits count until the intro's end sets the area and
    // ball bits.
    m_collideMode = 0;
    if (!m_body || !m_body->m_sprite) {
        SetCollisionBox(0, 0, 0, 0);
        return;
    }
    const int* rect = m_body->GetFrameRect(22);
    // Frame 22's rectangle is in px; the box is stored in 1/256 px as an offset plus width and
    // height.
    SetCollisionBox(rect[0] * 256, rect[1] * 256, (rect[2] - rect[0]) * 256, (rect[3] - rect[1]) * 256);
}

void CAIEnemy::InitLevel_Lockon()
{
    CAIObject* wheel = structure(0);
    CAIObject* copy = structure(1);
    CAIObject* loose = structure(2);
    // A missing structure only logs a message; every later use checks for null.
    if (!wheel || !copy || !loose)
        std::fprintf(stderr, "quendrax: %s: the Lockon lacks its movable structures (wheel %d, copy %d, intro %d)\n",
                     LevelName().c_str(), wheel != nullptr, copy != nullptr, loose != nullptr);
    // The wheel, the copy and the intro structure keep updating when not launched, are never
    // clipped, keep their bricks and ignore other bricks.
    auto settle = [](CAIObject* s) {
        if (!s)
            return;
        s->SetStructureUpdateWhenNotLaunched(true);
        s->DisableClipping();
        s->SetStructureCleanBricks(false);
        s->SetStructureCollideOtherBricks(false);
    };
    settle(wheel);
    settle(copy);
    for (int e = 0; wheel && e < wheel->m_brickList.length; ++e)
        if (CAIBrick* b = wheel->ListedGroup(e)) {
            // Each wheel brick gets a random bonus and is flagged as a wheel brick.
            b->InsertItem(kBonusInBricks[CAIGame::Random(27)], CAIGame::s_itemDirection);
            b->m_wheelBrick = 1;
        }
    // 27 is the wheel's normal target angular speed; sleeping lowers it to 1 and throwing raises
    // it to 250.
    m_specific[WHEEL_TARGET] = 27;
    if (loose) {
        loose->ActivateStructure();
        loose->AvoidBlinkMovableStructureMiniMap();
        settle(loose);
        // Only the first kIntroBricks bricks fly in the intro; any more stay where the level put
        // them.
        if (loose->m_brickList.length > kIntroBricks)
            std::fprintf(stderr, "quendrax: %s: the Lockon's intro structure has %d bricks; the first %d fly\n",
                         LevelName().c_str(), loose->m_brickList.length, kIntroBricks);
    }
    // The structures are placed before the first frame, so the wheel already sits hidden below
    // during the intro.
    PlaceStructures_Lockon();
    if (CAIRacket* r = CAIGame::_rackets[0]) {
        // The racket stays disabled, with help bonuses off, until intro phase 2 makes it appear.
        r->Disable();
        r->m_helpBonusEnabled = 0;
    }
}

// ---- Hits

void CAIEnemy::HittedByBall_Lockon(CAIBall* ball, int sensorBits)
{
    // Hits count only in these four states; a ball striking the body at any other time is ignored.
    if (m_state == STATE_ACTIVE || m_state == STATE_RETURN || m_state == STATE_THROW || m_state == STATE_WHEEL_HIT) {
        m_hitBall = ball;
        m_hitInfo = sensorBits;
    }
}

void CAIEnemy::OnWheelBrickHit_Lockon(CAIBrick* brick)
{
    // While rebuilding, wheel hits cost the boss nothing.
    if (m_kind != KIND_LOCKON || m_state == STATE_REBUILD || !brick)
        return;
    const CAIObject* wheel = structure(0);
    // The index is limited to 31 to match the THROWN bit mask.
    for (int e = 0; wheel && e < wheel->m_brickList.length && e < 31; ++e)
        if (wheel->ListedGroup(e) == brick) {
            // A brick already thrown off the wheel no longer hurts the boss.
            if (m_specific[THROWN] & bit(e))
                return;
            ApplyDamage(5);
            // Read by the ACTIVE and THROW states in the next state-machine pass, and cleared at
            // that pass's end whether used or not.
            m_specific[WHEEL_HIT] = 1;
            return;
        }
}

void CAIEnemy::Die_Lockon() { CAIGame::EndCinematic(); }

void CAIEnemy::UpdateSoundTempo_Lockon()
{
    // Life as a percentage of the start: for example 50 of 100 gives 50, so the tempo is 50; 40 or
    // less gives 100. std::max guards against dividing by 0.
    const int l = m_life * 100 / std::max(1, m_initialLife);
    CAIGame::SND_SetSoundTempo(CAIGame::m_ingameBgMusic, l <= 40 ? 100 : l <= 60 ? 50 : 0);
}

// Compares in whole numbers: with 200 life at the start, 81 is above rage (8100 > 8000) and 80 is
// not.
bool CAIEnemy::AboveRage_Lockon() const { return m_life * 100 > m_initialLife * 40; }

// ---- The frame

void CAIEnemy::Update_Lockon()
{
    // The resting key-hole speed rises with damage, from 15360 (60 degrees a second) at full life
    // to 17920 (70) at zero.
    m_specific[BASE_ROTATION] = 15360 + (m_initialLife - m_life) * 2560 / std::max(1, m_initialLife);
    const int movement = UpdateStateMachine_Lockon();
    // Stored after the state machine, so next frame UpdateSleep_Lockon compares the new count with
    // this one; a lost brick starts the sleep.
    m_specific[BRICKS_LEFT] = WheelBricksLeft_Lockon();
    MoveEnemy_Lockon(movement);
    PlaceStructures_Lockon();
    CAIRacket* r = CAIGame::_rackets[0];
    const CAIObject* wheel = structure(0);
    // The racket dies on contact with any intact wheel brick, whatever the state.
    if (r && !r->IsKilled() && !r->IsInactive() && wheel)
        for (int e = 0; e < wheel->m_brickList.length; ++e)
            if (const CAIBrick* b = wheel->ListedGroup(e); b && !b->IsBrickDestroyed() && overlapsRacket(b, r)) {
                CAIGame::KillRackets();
                CAIGame::DestroyAllBalls();
                break;
            }
    // Speed and turn rate ease toward their desired values, scaled by 256 so that small steps are
    // not lost.
    m_speed = easeStep(m_speed * 256, m_desiredSpeed * 256) / 256;
    m_turnRate = easeStep(m_turnRate * 256, m_desiredTurnRate * 256) / 256;
}

void CAIEnemy::PlaceStructures_Lockon()
{
    CAIObject* wheel = structure(0);
    CAIObject* copy = structure(1);
    if (wheel) {
        wheel->SetMovableStructurePosX(m_x);
        // During the intro the wheel stays hidden with the copy; the intro bricks fly to its slots
        // instead.
        wheel->SetMovableStructurePosY(m_state == STATE_INTRO ? m_y + kBelow : m_y);
    }
    if (!copy)
        return;
    copy->SetMovableStructurePosX(m_x);
    copy->SetMovableStructurePosY(m_y + kBelow);
    // The copy's angular speed eases toward WHEEL_TARGET, and the wheel takes the copy's speeds
    // and parameter. The two turn in step, so a brick restored from the copy lands in its own
    // wheel slot.
    copy->SetWheelAngularSpeed(easeStep(copy->GetWheelAngularSpeed() * 256, m_specific[WHEEL_TARGET] * 256) / 256);
    if (wheel) {
        wheel->SetWheelAngularSpeed(copy->GetWheelAngularSpeed());
        wheel->SetWheelRadiusSpeed(copy->GetWheelRadiusSpeed());
        wheel->SetParam(CAIObject::SP_26, copy->GetParameter(CAIObject::SP_26));
    }
}

void CAIEnemy::MoveEnemy_Lockon(int movement)
{
    m_collided = 0;
    // Movement codes: 1 moves freely, 2 follows the attack path, 6 goes to the target, and 0 or
    // anything else stands still.
    switch (movement) {
    case 2: FollowPath_Lockon(); break;
    case 6: GoToTarget(); break;
    case 1: Move(); break;
    default: break;
    }
    // Only a real move counts, and only collision bits in m_collideMode; then the move is undone
    // and a new direction drawn.
    if (movement != 0 && (m_collided & m_collideMode)) {
        RestorePositions();
        SetRandomDirection();
    }
    // The key holes follow the body every frame, after it has moved.
    PositionKeyHoles_Lockon();
}

int CAIEnemy::WheelBricksLeft_Lockon() const
{
    const CAIObject* wheel = structure(0);
    int n = 0;
    for (int e = 0; wheel && e < wheel->m_brickList.length; ++e)
        if (const CAIBrick* b = wheel->ListedGroup(e); b && !b->IsBrickDestroyed())
            ++n;
    return n;
}

// ---- The state machine

int CAIEnemy::UpdateStateMachine_Lockon()
{
    // Checked first, so a skipped intro is set up before the intro state runs this frame.
    UpdateSkipCinematic_Lockon();
    const int dt = CAIGame::_timeElapsed;
    int movement = 0;
    switch (m_state) {
    case STATE_INTRO: movement = UpdateIntroCinematic_Lockon(); break;
    case STATE_ACTIVE:
        UpdateSleep_Lockon();
        // While asleep the wheel nearly stops (target 1); awake it spins at 27.
        m_specific[WHEEL_TARGET] = m_specific[SLEEP] > 0 ? 1 : 27;
        // Only one branch runs per frame, in priority order: ball hit, wheel hit, rebuild,
        // key-hole change, idle spit, malus, then idle movement.
        if (TreatIdleCollision_Lockon()) {
            SetEnemyState(STATE_HURT);
        } else if (m_specific[WHEEL_HIT]) {
            SetEnemyState(STATE_WHEEL_HIT);
        } else if (IsRespawnBricksNeeded_Lockon()) {
            InitRespawnBricks_Lockon();
        } else if (UpdateKeyHoles_Lockon()) {
            // SPIT_TIMER is reset so idle spitting again waits 10 s after the holes change.
            m_specific[SPIT_TIMER] = 0;
            SetEnemyState(STATE_HOLES_CHANGED);
        } else if (TimeToSpitBallIdle_Lockon()) {
            DisableKeyHoles_Lockon();
            SpitBall_Lockon();
            SetEnemyState(STATE_SPIT);
        } else if (!DropMalus_Lockon()) {
            movement = UpdateIdleMovement_Lockon();
        }
        break;
    case STATE_HURT:
        if (bodyAnimEnded(m_body)) {
            // After the hurt animation: no life starts the outro, open holes start spinning and
            // spitting, and otherwise the wheel is thrown.
            if (m_life <= 0)
                StartOutro_Lockon();
            else if (m_specific[HOLES_OPEN])
                StartSpinAndSpitBalls_Lockon();
            else
                InitThrowRemainingBricks_Lockon();
        }
        break;
    case STATE_WHEEL_HIT:
        if (TreatIdleCollision_Lockon()) {
            SetEnemyState(STATE_HURT);
        } else if (bodyAnimEnded(m_body)) {
            // Above rage it resumes the state it came from (ACTIVE or THROW); at or below rage a
            // wheel hit throws the wheel.
            if (AboveRage_Lockon())
                SetEnemyState(m_previousState);
            else
                InitThrowRemainingBricks_Lockon();
        }
        break;
    case STATE_HOLES_CHANGED:
        // With all five full it stays here until no ball is left in play, then spins up for the
        // attack.
        if (FilledKeyHoles_Lockon() >= 5) {
            if (CanAttack_Lockon())
                SetEnemyState(STATE_ATTACK_SPIN);
        } else {
            // Fewer than five: the holes reopen and a ball is made if none is in play, so the
            // player can go on.
            EnableKeyHoles_Lockon();
            CheckBallCreation_Lockon();
            SetEnemyState(STATE_ACTIVE);
        }
        break;
    case STATE_SPIT:
        // Returns to the state that spat, either ACTIVE or SPIN_SPIT.
        if (bodyAnimEnded(m_body)) {
            EnableKeyHoles_Lockon();
            SetEnemyState(m_previousState);
        }
        break;
    case STATE_SPIN_SPIT: {
        if (CKezManager* kez = CKezManager::GetInstance(); kez && !kez->IsSoundPlaying(SND_BOSS_4_SPINNING_BALLS))
            CAIGame::SND_PlaySFXSound(SND_BOSS_4_SPINNING_BALLS);
        SetDesiredSpeed(1024, 315);
        int& speed = m_specific[ROTATION];
        TurnKeyHoles_Lockon();
        // The holes are turned once above, and this call only runs their timers and recounts them,
        // so SPIN_SPIT does not turn them twice.
        UpdateKeyHoles_Lockon();
        // Spinning speeds up until it passes 127999 (about 500 degrees a second); from 15360 at
        // 256000 a second that takes about 0.44 s.
        if (speed <= 127999) {
            speed += int(int64_t(m_specific[SPIN_ACCEL]) * dt / 1000);
        } else if (FilledKeyHoles_Lockon() == 0) {
            speed = m_specific[BASE_ROTATION];
            ResetDesiredSpeed_Lockon();
            SetEnemyState(STATE_ACTIVE);
            if (CKezManager* kez = CKezManager::GetInstance())
                kez->StopSound(SND_BOSS_4_SPINNING_BALLS, true, 0.5f);
            CAIGame::SND_PlaySFXSound(SND_BOSS_4_SPINNING_BALLS_TAIL);
        } else if (UpdateSpitAllBalls_Lockon()) {
            DisableKeyHoles_Lockon();
            SpitBall_Lockon();
            SetEnemyState(STATE_SPIT);
        }
        movement = m_movementKind;
        break;
    }
    case STATE_MALUS:
        // One frame long: the malus drops, the holes reopen and the state returns to ACTIVE.
        CAIGame::AddMalus(m_x, m_y, CAIGame::s_itemDirection, kForbiddenMalus, 4);
        EnableKeyHoles_Lockon();
        SetEnemyState(STATE_ACTIVE);
        break;
    case STATE_ATTACK_SPIN:
        if (UpdateSpinning_Lockon())
            StartAttack_Lockon();
        break;
    case STATE_ATTACK:
        // Path movement runs only while FOLLOWING is set; at an action node the boss holds still.
        movement = m_specific[FOLLOWING] ? 2 : 0;
        UpdateAttack_Lockon();
        if (m_specific[RAY] > 0)
            CheckRaysRacketCollision_Lockon();
        // When the attack ends the boss heads for the nearest target and the ray effects are
        // hidden.
        if (m_specific[ATTACK_DONE]) {
            EnableKeyHoles_Lockon();
            StartGoToTarget(CAIGame::GetNearestTarget(m_x, m_y));
            m_desiredTurnRate = 105;
            SetEnemyState(STATE_RETURN);
            HideEffects_Lockon();
            movement = m_movementKind;
        }
        // The body effect shows at three times scale on every attack frame.
        ShowEffect_Lockon(5, m_x, m_y, 3.0f);
        StaticBricksRayCollision_Lockon();
        break;
    case STATE_RETURN:
        movement = m_movementKind;
        // The return ends only when the collision box lies wholly inside the area; the sums are
        // 64-bit to avoid overflow.
        if (m_x + m_boxX >= m_areaX && m_y + m_boxY >= m_areaY &&
            int64_t(m_x) + m_boxX + m_boxW <= int64_t(m_areaX) + m_areaW &&
            int64_t(m_y) + m_boxY + m_boxH <= int64_t(m_areaY) + m_areaH) {
            m_movementKind = movement = 1;
            SetCollideMode(COLLIDE_AREA);
            m_turnRate = 105;
            StartSpinAndSpitBalls_Lockon();
        }
        break;
    case STATE_THROW: {
        SetDesiredSpeed(1024, 315);
        // From 1.5 s on the wheel spins fast (target 250) while bricks fly off.
        if (m_stateTime >= 1500)
            m_specific[WHEEL_TARGET] = 250;
        int& timer = m_specific[THROW_TIMER];
        // THROW_TIMER stays 0 for the first 3.5 s, then counts up, and ThrowNextBrick_Lockon
        // throws one brick for every 500 ms that pass.
        timer = m_stateTime < 3500 ? 0 : timer + dt;
        const CAIRacket* r = CAIGame::_rackets[0];
        if (TreatIdleCollision_Lockon()) {
            // A ball hit mid-throw destroys all remaining wheel bricks, thrown or not, before
            // HURT.
            DestroyBricks_Lockon(false);
            SetEnemyState(STATE_HURT);
            break;
        }
        if (m_specific[WHEEL_HIT]) {
            SetEnemyState(STATE_WHEEL_HIT);
            break;
        }
        ThrowNextBrick_Lockon();
        const int onScreen = UpdateBrickThrow_Lockon();
        movement = m_movementKind;
        // It ends once no intact wheel brick is left on screen, or the racket has died.
        if (onScreen == 0 || (r && r->IsKilled())) {
            ResetDesiredSpeed_Lockon();
            if (AboveRage_Lockon()) {
                // Above rage only the thrown bricks go and the rest stay on; at or below rage
                // every brick goes and the boss rages.
                DestroyBricks_Lockon(true);
                SetEnemyState(STATE_ACTIVE);
            } else {
                DestroyBricks_Lockon(false);
                CAIGame::SetCameraShake(1);
                SetEnemyState(STATE_RAGE);
            }
        }
        break;
    }
    case STATE_REBUILD:
        // Balls pass through the boss while the wheel is rebuilt.
        UnsetCollideMode(COLLIDE_BALLS);
        m_specific[WHEEL_TARGET] = 27;
        if (UpdateRespawnBricks_Lockon()) {
            SetCollideMode(COLLIDE_BALLS);
            // RESPAWN_NEEDED is both the timer and the flag, and goes back to 0 only here, so the
            // 7 s wait starts again.
            m_specific[RESPAWN_NEEDED] = 0;
            CAIGame::EndCinematic();
            SetEnemyState(STATE_ACTIVE);
        }
        break;
    case STATE_RAGE: {
        int& rain = m_specific[RAIN_TIMER];
        // Every 500 ms an item 8 falls within 40 px either side of the body (a random 0-20479 less
        // 10240).
        rain -= dt;
        if (rain < 0) {
            CAIGame::AddItem(8, m_x + CAIGame::Random(20480) - 10240, m_y, CAIGame::s_itemDirection);
            rain += 500;
            if (CGame* game = CGame::GetGame())
                game->PlayEffectAtLogicPos(68, m_x, m_y, 1.0f);
        }
        // After 3 s of rage the key holes open for good.
        if (m_stateTime > 3000) {
            CAIGame::SetCameraShake(0);
            SetEnemyState(STATE_ACTIVE);
            m_specific[HOLES_OPEN] = 1;
        }
        break;
    }
    case STATE_OUTRO:
        // The final star sinks 12800 units (50 px) over the 5 s outro.
        if (m_finalStar)
            m_finalStar->SetPosition(m_x - kFinalStarOffset,
                                     m_y + int(int64_t(m_stateTime) * 12800 / 5000) - kFinalStarOffset);
        if (m_stateTime > 5000) {
            CAIGame::SetCameraShake(0);
            Die();
        }
        break;
    case STATE_DYING:
        if (bodyAnimEnded(m_body))
            SetEnemyState(STATE_INACTIVE);
        break;
    default: break;
    }
    // The wheel-hit flag lasts one pass, so a hit in a state that does not read it is dropped.
    m_specific[WHEEL_HIT] = 0;
    return movement;
}

// ---- Idle

int CAIEnemy::UpdateIdleMovement_Lockon()
{
    // A cycle of 9 s moving, then up to 5 s still while above rage, then reset; at or below rage
    // the reset comes at 9 s, so the boss never stops.
    int& timer = m_specific[IDLE_TIMER];
    timer += CAIGame::_timeElapsed;
    if (m_specific[SLEEP] > 0)
        return 0;
    if (timer < 9000)
        return m_movementKind;
    if (timer < 14000 && AboveRage_Lockon())
        return 0;
    timer = 0;
    return m_movementKind;
}

void CAIEnemy::UpdateSleep_Lockon()
{
    int& sleep = m_specific[SLEEP];
    if (sleep > 0) {
        // While asleep the countdown only falls, clamped at 0, and no new sleep can start.
        sleep = std::max(0, sleep - CAIGame::_timeElapsed);
        return;
    }
    // A wheel brick lost since last frame puts the boss to sleep for 5 s.
    if (WheelBricksLeft_Lockon() < m_specific[BRICKS_LEFT])
        sleep = 5000;
}

bool CAIEnemy::TreatIdleCollision_Lockon()
{
    // Both the ball and the sensor bits must be set by HittedByBall_Lockon.
    if (!m_hitBall || !m_hitInfo)
        return false;
    // A hit wakes the boss and deals the ball's damage, capped at 20; the stored hit is then
    // cleared so it counts once.
    m_specific[SLEEP] = 0;
    ApplyDamage(std::min(m_hitBall->GetBallDamage(), 20));
    CAIGame::SND_PlaySFXSound(SND_BOSSES_HIT);
    m_hitBall = nullptr;
    m_hitInfo = 0;
    return true;
}

bool CAIEnemy::DropMalus_Lockon()
{
    // The countdown pauses without a launched ball, in a cinematic or while the boss sleeps.
    if (!CAIGame::IsBallLaunched() || CAIGame::IsInCinematic() || m_specific[SLEEP] > 0)
        return false;
    m_dropTimer -= CAIGame::_timeElapsed;
    if (m_dropTimer >= 0)
        return false;
    m_dropTimer = 8000 + CAIGame::Random(3000);
    DisableKeyHoles_Lockon();
    SetEnemyState(STATE_MALUS);
    return true;
}

void CAIEnemy::ResetDesiredSpeed_Lockon()
{
    if (m_life > 15) {
        const int p = (m_initialLife - m_life) * 100 / std::max(1, m_initialLife);
        // p is the percentage of life lost: base speed 512 with p = 50 gives 576, and a turn rate
        // of 105 gives 157.
        m_desiredSpeed = m_baseSpeed + p * 128 / 100;
        m_desiredTurnRate = m_baseTurnRate + m_baseTurnRate * p / 100;
    } else {
        // At 15 life or less it jumps to base + 768 and five times the turn rate.
        m_desiredSpeed = m_baseSpeed + 768;
        m_desiredTurnRate = 5 * m_baseTurnRate;
    }
}

// ---- Key holes

CAIObject* CAIEnemy::KeyHole_Lockon(int i) const
{
    // Indices outside 0-4 give nullptr, as does a slot still -1 if GetTrigger rejects it.
    return i >= 0 && i < 5 ? CAIGame::GetTrigger(GetSpecificData(KEYHOLE_SLOT + i)) : nullptr;
}

void CAIEnemy::CreateKeyHoles_Lockon()
{
    for (int i = 0; i < kLockonKeyHoles; ++i)
        m_specific[KEYHOLE_SLOT + i] =
            CAIGame::AddKeyHoleTrigger(-1, m_x / 256, m_y / 256 - kKeyHoleRadius, 6, -1, 25, 400, 1);
}

void CAIEnemy::PositionKeyHoles_Lockon()
{
    // Skipped in the last states, so the holes keep the off-map place the outro gave them.
    if (m_state == STATE_INACTIVE || m_state == STATE_DYING || m_state == STATE_OUTRO)
        return;
    for (int i = 0; i < 5; ++i) {
        CAIObject* k = KeyHole_Lockon(i);
        if (!k)
            continue;
        int ux, uy;
        // The holes sit 72 degrees apart, with hole 0 at ANGLE.
        UnitVector(m_specific[ANGLE] / 256 + 72 * i, ux, uy);
        // With a 4096-long vector, 84 * 4096 / 16 = 84 * 256, which puts the holes 84 px out in
        // 1/256 px; closed holes also sink kBelow.
        k->SetPosition(m_x + kKeyHoleRadius * ux / 16,
                       m_y + kKeyHoleRadius * uy / 16 + (m_specific[HOLES_OPEN] ? 0 : kBelow));
    }
}

void CAIEnemy::TurnKeyHoles_Lockon()
{
    int& angle = m_specific[ANGLE];
    // The angle grows by ROTATION per second: 15360 over 33 ms adds 506, about 2 degrees.
    angle += int(int64_t(m_specific[ROTATION]) * CAIGame::_timeElapsed / 1000);
    // The angle is wrapped into 0-92159 so negative speeds still give an angle inside one turn.
    angle %= 92160;
    if (angle < 0)
        angle += 92160;
}

int CAIEnemy::FilledKeyHoles_Lockon() const
{
    int n = 0;
    for (int i = 0; i < 5; ++i)
        if (const CAIObject* k = KeyHole_Lockon(i); k && k->IsBallTrapped())
            ++n;
    return n;
}

bool CAIEnemy::UpdateKeyHoles_Lockon()
{
    // SPIN_SPIT turns the holes itself, so they are not turned twice.
    if (m_state != STATE_SPIN_SPIT)
        TurnKeyHoles_Lockon();
    for (int i = 0; i < 5; ++i) {
        int& t = m_specific[KEYHOLE_TIMER + i];
        if (t <= 0)
            continue;
        // A hole that spat a ball stays closed until its 500 ms timer runs out.
        t -= CAIGame::_timeElapsed;
        if (t <= 0) {
            t = 0;
            if (CAIObject* k = KeyHole_Lockon(i))
                k->EnableTrigger();
        }
    }
    // Returns true only when the filled count differs from the last one stored.
    const int n = FilledKeyHoles_Lockon();
    if (n == m_specific[FILLED])
        return false;
    m_specific[FILLED] = n;
    return true;
}

void CAIEnemy::EnableKeyHoles_Lockon()
{
    // Full holes and holes still cooling down stay closed.
    for (int i = 0; i < 5; ++i)
        if (CAIObject* k = KeyHole_Lockon(i); k && !k->IsBallTrapped() && m_specific[KEYHOLE_TIMER + i] == 0)
            k->EnableTrigger();
}

void CAIEnemy::DisableKeyHoles_Lockon()
{
    for (int i = 0; i < 5; ++i)
        if (CAIObject* k = KeyHole_Lockon(i))
            k->DisableTrigger();
}

bool CAIEnemy::TimeToSpitBall_Lockon()
{
    if (!CAIGame::IsBallLaunched())
        return false;
    // Hole 0's angle in 4096 units; each hole's window below is laid out relative to it.
    const int w = CAIGame::normAngle(DegreesTo4096(m_specific[ANGLE] / 256));
    for (int i = 0; i < 5; ++i) {
        const CAIObject* k = KeyHole_Lockon(i);
        if (!k || !k->IsBallTrapped())
            continue;
        // Hole i has a 14-degree window centred on 432 - 72i degrees, reduced below 360; the tests
        // are strict.
        const int d = (432 - 72 * i) % 360;
        const int lo = CAIGame::normAngle(DegreesTo4096(d - 7)), hi = CAIGame::normAngle(DegreesTo4096(d + 7));
        if (lo < w && w < hi) {
            m_specific[SPIT_HOLE] = i;
            return true;
        }
    }
    return false;
}

void CAIEnemy::SpitBall_Lockon()
{
    if (!CAIGame::IsBallLaunched())
        return;
    // SPIT_HOLE comes from TimeToSpitBall_Lockon; while it is -1 KeyHole_Lockon gives null and
    // nothing is spat.
    const int i = m_specific[SPIT_HOLE];
    CAIObject* k = KeyHole_Lockon(i);
    if (!k)
        return;
    k->ReleaseBall();
    CAIGame::SND_PlaySFXSound(SND_BALL_UNLOCKED);
    k->DisableTrigger();
    m_specific[KEYHOLE_TIMER + i] = 500;
    // FILLED drops with the released ball, so the next UpdateKeyHoles_Lockon sees no change and
    // does not enter HOLES_CHANGED.
    --m_specific[FILLED];
}

bool CAIEnemy::TimeToSpitBallIdle_Lockon()
{
    m_specific[SPIT_TIMER] += CAIGame::_timeElapsed;
    // The timer is not reset here, so after the first 10 s any trapped hole that reaches its
    // window spits.
    return m_specific[SPIT_TIMER] > 10000 && TimeToSpitBall_Lockon();
}

bool CAIEnemy::UpdateSpitAllBalls_Lockon()
{
    m_specific[SPIT_TIMER] += CAIGame::_timeElapsed;
    // While spinning, spits come at least 450 ms apart.
    if (m_specific[SPIT_TIMER] <= 450 || !TimeToSpitBall_Lockon())
        return false;
    m_specific[SPIT_TIMER] = 0;
    return true;
}

void CAIEnemy::StartSpinAndSpitBalls_Lockon()
{
    m_specific[SPIT_TIMER] = 0;
    SetEnemyState(STATE_SPIN_SPIT);
}

bool CAIEnemy::IsAnyBallInGame_Lockon() const
{
    // A missing or killed racket counts as a ball in play, so no attack starts and no ball is
    // made.
    if (const CAIRacket* r = CAIGame::s_protagonistRacket; !r || r->IsKilled())
        return true;
    for (int i = 0; i < CAIGame::_nb_ball && i < 32; ++i)
        if (const CAIBall* b = CAIGame::_ball[i]; b && b->IsBall() && (b->IsBallActive() || b->IsRacketBall()))
            return true;
    return false;
}

bool CAIEnemy::CanAttack_Lockon() const { return !IsAnyBallInGame_Lockon(); }

void CAIEnemy::CheckBallCreation_Lockon()
{
    if (!IsAnyBallInGame_Lockon())
        CAIGame::CreateBall(CAIGame::s_protagonistRacket);
}

// ---- The wheel

bool CAIEnemy::IsRespawnBricksNeeded_Lockon()
{
    if (!AboveRage_Lockon() || WheelBricksLeft_Lockon() > 1)
        return false;
    m_specific[RESPAWN_NEEDED] += CAIGame::_timeElapsed;
    const CAIBall* ball = CAIGame::s_protagonistBall;
    // A rebuild needs at most one wheel brick left, over 7 s of that while above rage, and the
    // main ball's last hit on the racket.
    return m_specific[RESPAWN_NEEDED] > 7000 && ball && ball->m_lastCollision == COLLISION_RACKET;
}

void CAIEnemy::InitRespawnBricks_Lockon()
{
    // The rebuild is a cinematic, ended in the REBUILD state.
    CAIGame::BeginCinematic(0, 1);
    CAIGame::SetCinematicEnemy(this);
    CAIGame::UpdateEnemiesInCinematic();
    m_specific[RESPAWN_TIMER] = 0;
    SetEnemyState(STATE_REBUILD);
}

bool CAIEnemy::UpdateRespawnBricks_Lockon()
{
    CAIObject* wheel = structure(0);
    const CAIObject* copy = structure(1);
    // Only a brick whose template brick exists can come back.
    auto next = [&]() -> int {
        for (int e = 0; wheel && copy && e < wheel->m_brickList.length; ++e) {
            const CAIBrick* b = wheel->ListedGroup(e);
            if (b && b->IsBrickDestroyed() && copy->ListedGroup(e))
                return e;
        }
        return -1;
    };
    int& timer = m_specific[RESPAWN_TIMER];
    timer += CAIGame::_timeElapsed;
    // Between steps only whether work remains is reported; a brick comes back every 200 ms.
    if (timer < 200)
        return next() < 0;
    timer = 0;
    const int e = next();
    if (e < 0)
        return true;
    // The destroyed brick takes its template brick's state and offsets, lifted kBelow to the
    // wheel's height.
    CAIBrick* b = wheel->ListedGroup(e);
    const CAIBrick* t = copy->ListedGroup(e);
    b->m_vanishCountdown = t->m_vanishCountdown;
    b->m_destroyed = t->m_destroyed;
    b->m_vanishing = t->m_vanishing;
    b->m_wave[0] = t->m_wave[0];
    b->m_wave[1] = t->m_wave[1];
    b->m_structOffsetX = t->m_structOffsetX;
    b->m_structOffsetY = t->m_structOffsetY;
    b->m_x = t->m_x;
    b->m_y = t->m_y - kBelow;
    b->m_strength = t->m_strength;
    b->m_templateIndex = t->m_templateIndex;
    b->m_material = t->m_material;
    b->PlayStructureMovement();
    // The first item slot is cleared before a new random bonus goes in.
    b->m_item[0] = 0;
    b->InsertItem(kBonusInBricks[CAIGame::Random(27)], CAIGame::s_itemDirection);
    b->ResetBrickInformationData();
    b->ResetBrickTemplateData();
    b->m_frozenTime = 0;
    b->m_structureActive = 1;
    if (e < 31)
        m_specific[THROWN] &= ~bit(e);
    return next() < 0;
}

void CAIEnemy::InitThrowRemainingBricks_Lockon()
{
    const CAIObject* wheel = structure(0);
    int gone = 0;
    for (int e = 0; e < 31; ++e) {
        // Missing or already destroyed bricks are marked thrown so they are never picked or moved.
        const CAIBrick* b = wheel ? wheel->ListedGroup(e) : nullptr;
        if (!b || b->IsBrickDestroyed())
            gone |= bit(e);
    }
    m_specific[THROWN] = gone;
    m_specific[THROW_TIMER] = 0;
    SetEnemyState(STATE_THROW);
}

void CAIEnemy::ThrowNextBrick_Lockon()
{
    if (m_specific[THROW_TIMER] < 500)
        return;
    m_specific[THROW_TIMER] = 0;
    const CAIObject* wheel = structure(0);
    if (!wheel)
        return;
    const int cx = wheel->GetMovableStructurePosX(), cy = wheel->GetMovableStructurePosY();
    int candidates[31], n = 0;
    for (int e = 0; e < wheel->m_brickList.length && e < 31; ++e) {
        const CAIBrick* b = wheel->ListedGroup(e);
        // Only unthrown bricks below and left of the wheel centre can be picked.
        if (b && !(m_specific[THROWN] & bit(e)) && b->GetBrickTop() > cy && b->GetBrickRight() < cx)
            candidates[n++] = e;
    }
    if (n == 0)
        return;
    const int e = candidates[CAIGame::Random(n)];
    m_specific[THROWN] |= bit(e);
    // Stopped from following the wheel, the brick is then moved down by UpdateBrickThrow_Lockon.
    wheel->ListedGroup(e)->StopStructureMovement();
}

int CAIEnemy::UpdateBrickThrow_Lockon()
{
    const CAIObject* wheel = structure(0);
    const int bottom = CAIGame::s_cameraY + CAIGame::ViewHeightUnits();
    int onScreen = 0;
    for (int e = 0; wheel && e < wheel->m_brickList.length; ++e) {
        CAIBrick* b = wheel->ListedGroup(e);
        if (!b || b->IsBrickDestroyed())
            continue;
        if (e < 31 && (m_specific[THROWN] & bit(e))) {
            // Thrown bricks fall 2048 units (8 px) per 33.333 ms; past the view's bottom they are
            // destroyed.
            b->m_y += CAIGame::FrameScale(2048);
            if (b->GetBrickTop() > bottom) {
                b->SetDestroyed();
                b->m_vanishCountdown = 0;
                continue;
            }
        }
        // Every intact brick counts, thrown or not, so the throw ends only when all are gone.
        ++onScreen;
    }
    return onScreen;
}

void CAIEnemy::DestroyBricks_Lockon(bool onlyThrown)
{
    const CAIObject* wheel = structure(0);
    for (int e = 0; wheel && e < wheel->m_brickList.length; ++e) {
        CAIBrick* b = wheel->ListedGroup(e);
        // With onlyThrown, unthrown bricks and any index of 31 or more are spared.
        if (!b || b->IsBrickDestroyed() || (onlyThrown && !(e < 31 && (m_specific[THROWN] & bit(e)))))
            continue;
        b->SetDestroyed();
        b->m_vanishCountdown = 0;
    }
}

// ---- The attack

bool CAIEnemy::UpdateSpinning_Lockon()
{
    int& speed = m_specific[ROTATION];
    int& accel = m_specific[SPIN_ACCEL];
    speed += int(int64_t(accel) * CAIGame::_timeElapsed / 1000);
    TurnKeyHoles_Lockon();
    PositionKeyHoles_Lockon();
    // Past 368640 (1440 degrees a second) the spin starts slowing down.
    if (speed > 368640)
        accel = -256000;
    // Nothing ends while the spin is still speeding up or faster than 61440 (240 degrees a
    // second).
    if (accel >= 0 || speed > 61440)
        return false;
    const int a = CAIGame::normAngle(DegreesTo4096(m_specific[ANGLE] / 256));
    // Hole 0 between 534 and 694 of 4096 (about 47-61 degrees): it snaps to 54 degrees and the
    // spin resets.
    if (a > 534 && a < 694) {
        m_specific[ANGLE] = 13824;
        speed = m_specific[BASE_ROTATION];
        accel = 256000;
        return true;
    }
    // The slowing stops at -61440, so the holes keep turning backwards until hole 0 reaches the
    // window.
    speed = std::max(speed, -61440);
    return false;
}

void CAIEnemy::StartAttack_Lockon()
{
    // Paths 30-32 follow the balls' own; where those are not made, the level's paths of ids 30-32.
    const int chosen = 30 + CAIGame::Random(3);
    StartFollowPath(CAIGame::IsValidPath(chosen) ? chosen : CAIGame::GetPathIndexByOmbrelId(chosen));
    // A high turn rate lets the boss take the path's turns tightly.
    m_desiredTurnRate = m_turnRate = 1500;
    UnsetCollideMode(COLLIDE_AREA);
    m_specific[ATTACK_DONE] = 0;
    m_specific[LAST_NODE] = -1;
    m_specific[FOLLOWING] = 1;
    // A level without its attack paths: the attack is over before it starts.
    if (!CAIGame::IsValidPath(m_path) || CAIGame::GetPathLength(m_path) <= 0)
        m_specific[ATTACK_DONE] = 1;
    SetEnemyState(STATE_ATTACK);
}

void CAIEnemy::FollowPath_Lockon()
{
    if (m_specific[FOLLOWING] != 1)
        return;
    // The node is read before FollowPath moves on, so LAST_NODE records the node just reached.
    const int node = m_pathNode;
    if (!FollowPath(6400))
        return;
    m_specific[LAST_NODE] = node;
    if (node == 0)
        CAIGame::SND_PlaySFXSound(SND_BOSS_4_LASER_BEAM);
    // Reaching the last node ends the attack.
    if (node >= CAIGame::GetLastNode(m_path)) {
        m_specific[ATTACK_DONE] = 1;
        m_specific[LAST_NODE] = -1;
        m_specific[FOLLOWING] = 1;
        return;
    }
    if (node == 0 || node == 5 || node == 10)
        m_specific[FOLLOWING] = 0;  // the node's action first
}

void CAIEnemy::UpdateAttack_Lockon()
{
    if (m_specific[FOLLOWING] != 0)
        return;
    int& ray = m_specific[RAY];
    // Ray speed: 1536 units per 33.333 ms, 1520 for a 33 ms frame.
    const int rate = int(int64_t(1536) * CAIGame::_timeElapsed * 1000 / 33333);
    switch (m_specific[LAST_NODE]) {
    case 0:
        ray = std::min(kFullRay, ray + rate);
        // At full length the sweep resets and the key-hole speed becomes 20-40 degrees a second,
        // faster the more life is lost.
        if (ray >= kFullRay) {
            m_specific[SWEEP] = 0;
            m_specific[ROTATION] = 5120 + (m_initialLife - m_life) * 5120 / std::max(1, m_initialLife);
            m_specific[FOLLOWING] = 1;
        }
        break;
    case 5:
        if (DoRayAttack_Lockon())
            m_specific[FOLLOWING] = 1;
        break;
    case 10:
        // At node 10 the rays shrink; once gone the spin returns to the resting speed in a random
        // direction.
        ray = std::max(0, ray - rate);
        if (ray == 0) {
            m_specific[ROTATION] = (CAIGame::Random(2) ? 1 : -1) * m_specific[BASE_ROTATION];
            m_specific[FOLLOWING] = 1;
        }
        break;
    // Any other node has no action, so following resumes.
    default: m_specific[FOLLOWING] = 1; break;
    }
}

bool CAIEnemy::DoRayAttack_Lockon()
{
    TurnKeyHoles_Lockon();
    int& angle = m_specific[ANGLE];
    int& speed = m_specific[ROTATION];
    // The sweep turns hole 0 up to 94 degrees, back below 15 (set to 14), then up to 54, and ends
    // there.
    switch (m_specific[SWEEP]) {
    case 0:
        if (angle >= 24064) {
            angle = 24064;
            m_specific[SWEEP] = 1;
            speed = -std::abs(speed);
        }
        return false;
    case 1:
        if (angle < 3840) {
            angle = 3584;
            m_specific[SWEEP] = 2;
            speed = std::abs(speed);
        }
        return false;
    default:
        if (angle >= 13824) {
            angle = 13824;
            return true;
        }
        return false;
    }
}

void CAIEnemy::RayEnd_Lockon(int i, int from, int length, int& x0, int& y0, int& x1, int& y1) const
{
    int ux, uy;
    UnitVector(GetSpecificData(ANGLE) / 256 + 72 * i, ux, uy);
    // from and length are in 1/256 px along the ray; the 4096-long vector is divided back out.
    x0 = m_x + int(int64_t(from) * ux / 4096);
    y0 = m_y + int(int64_t(from) * uy / 4096);
    x1 = m_x + int(int64_t(from + length) * ux / 4096);
    y1 = m_y + int(int64_t(from + length) * uy / 4096);
}

void CAIEnemy::CheckRaysRacketCollision_Lockon()
{
    const CAIRacket* r = CAIGame::s_protagonistRacket;
    if (!r || !r->IsEnabled())
        return;
    const int64_t l = r->GetRacketLeft(), t = r->GetRacketTop(), rt = r->GetRacketRight(), b = r->GetRacketBottom();
    // The racket's top, bottom, left and right edges as segments.
    const int64_t sides[4][4] = {{l, t, rt, t}, {l, b, rt, b}, {l, t, l, b}, {rt, t, rt, b}};
    for (int i = 0; i < 5; ++i) {
        int x0, y0, x1, y1;
        // Racket rays start at the body's centre.
        RayEnd_Lockon(i, 0, m_specific[RAY], x0, y0, x1, y1);
        for (const auto& s : sides) {
            if (!SegmentsMeet(x0, y0, x1, y1, s[0], s[1], s[2], s[3], nullptr, nullptr))
                continue;
            // A ray crossing the racket kills it, frees every trapped ball, clears all balls and
            // ends the attack.
            CAIGame::KillRackets();
            for (int k = 0; k < 5; ++k)
                if (CAIObject* hole = KeyHole_Lockon(k))
                    hole->ReleaseBall();
            CAIGame::SND_PlaySFXSound(SND_BALL_UNLOCKED);
            CAIGame::DestroyAllBalls();
            m_specific[ROTATION] = (CAIGame::Random(2) ? 1 : -1) * m_specific[BASE_ROTATION];
            m_specific[RAY] = 0;
            m_specific[ATTACK_DONE] = 1;
            return;
        }
    }
}

void CAIEnemy::StaticBricksRayCollision_Lockon()
{
    if (m_specific[RAY] <= 0)
        return;
    m_specific[SPARK_TIMER] += CAIGame::_timeElapsed;
    // The static bricks are tested only every 200 ms.
    if (m_specific[SPARK_TIMER] < 200)
        return;
    m_specific[SPARK_TIMER] = 0;
    int rays[5][4];
    for (int i = 0; i < 5; ++i)
        RayEnd_Lockon(i, kKeyHoleRadius * 256, m_specific[RAY], rays[i][0], rays[i][1], rays[i][2], rays[i][3]);
    int hit[5] = {-1, -1, -1, -1, -1};
    const int n = std::min(CAIGame::m_groupsNumber, kMaxGroups);
    for (int g = 0; g < n; ++g) {
        const CAIBrick* b = CAIGame::_groups[g];
        // Clipped bricks, bricks awaiting clean-up and movable bricks are skipped.
        if (!b || b->IsClipped() || b->NeedsClean() || b->IsMovableBrick())
            continue;
        const int cx = b->GetBrickCenterX();
        const int64_t l = b->GetBrickLeft(), t = b->GetBrickTop(), r = b->GetBrickRight(), bt = b->GetBrickBottom();
        for (int i = 0; i < 5; ++i) {
            const int* s = rays[i];
            bool touch = false;
            // The side facing the boss is tested (the right side of a brick left of it, and the
            // reverse); a brick centred on it tests only its bottom.
            if (cx != m_x) {
                const int64_t side = cx < m_x ? r : l;
                touch = SegmentsMeet(s[0], s[1], s[2], s[3], side, t, side, bt, nullptr, nullptr);
            }
            if (!touch)
                touch = SegmentsMeet(s[0], s[1], s[2], s[3], l, bt, r, bt, nullptr, nullptr);
            if (touch)
                hit[i] = g;
        }
    }
    for (int i = 0; i < 5; ++i) {
        const CAIBrick* b = hit[i] >= 0 ? CAIGame::_groups[hit[i]] : nullptr;
        // The spark shows at the struck brick's centre, or at the ray's tip when it hit nothing.
        ShowEffect_Lockon(i, b ? b->GetBrickCenterX() : rays[i][2], b ? b->GetBrickCenterY() : rays[i][3], 1.0f);
    }
}

// ---- Intro and outro

int CAIEnemy::UpdateIntroCinematic_Lockon()
{
    CAIObject* loose = structure(2);
    const CAIObject* copy = structure(1);
    int& phase = m_specific[INTRO_PHASE];
    int& bits = m_specific[INTRO_BITS];
    const int count = loose ? std::min(loose->m_brickList.length, kIntroBricks) : 0;
    // The intro ends early when the intro structure is missing or inactive, or the cinematic has
    // ended.
    bool over = !loose || !loose->IsStructureActivated() || !CAIGame::IsInCinematic();
    // Brick i's place in the wheel: its template brick, lifted to the boss.
    auto slot = [&](int i, int& x, int& y) {
        // A brick's goal is the centre of the template brick with the same index, lifted kBelow.
        const CAIBrick* t = copy ? copy->ListedGroup(i) : nullptr;
        x = t ? t->GetBrickCenterX() : m_x;
        y = t ? t->GetBrickCenterY() - kBelow : m_y;
    };
    if (!over) {
        switch (phase) {
        case 0:
            // Phase 0 waits for the boss to reach the view centre.
            if (HasReachedTarget()) {
                m_specific[INTRO_TIMER] = 0;
                phase = 1;
            }
            break;
        case 1: {
            if (!m_finalStar) {
                phase = 2;
                break;
            }
            int x = m_finalStar->GetTriggerPositionX(), y = m_finalStar->GetTriggerPositionY();
            // Phase 1 flies the final star into the boss at 512 units per 33.333 ms.
            if (stepToward(x, y, m_x, m_y, 512))
                phase = 2;
            m_finalStar->SetPosition(x, y);
            break;
        }
        case 2:
            if (m_finalStar)
                m_finalStar->DisableTrigger();
            if (CAIRacket* r = CAIGame::_rackets[0])
                r->AppearLeft();
            CAIGame::SND_PlaySFXSound(SND_BOSS_EAT);
            phase = 3;
            break;
        case 3:
            // Phase 3 waits until the racket reaches state 0, or is gone.
            if (const CAIRacket* r = CAIGame::_rackets[0]; !r || r->GetRacketState() == 0)
                phase = 4;
            break;
        case 4: phase = 5; break;
        case 5: {
            // Each wave takes one more brick: ten bricks go in waves of 1, 2, 3 and 4, and the
            // fifth pass finds none left and moves to phase 8.
            const int wave = ++m_specific[INTRO_WAVE];
            int left = 0;
            for (int i = 0; i < count; ++i)
                left += !(bits & bit(20 + i));
            if (left == 0) {
                phase = 8;
                break;
            }
            for (int k = std::min(left, wave); k > 0; --k) {
                int i;
                do
                    i = CAIGame::Random(count);
                while (bits & bit(20 + i));
                bits |= bit(20 + i) | bit(10 + i);
            }
            m_specific[INTRO_TIMER] = 0;
            phase = 6;
            break;
        }
        case 6:
            m_specific[INTRO_TIMER] += CAIGame::_timeElapsed;
            for (int i = 0; i < count; ++i)
                if (bits & bit(10 + i))
                    if (CAIBrick* b = loose->ListedGroup(i))
                        b->SetVibrateNextFrame();
            // Chosen bricks shake for 500 ms, then go from shaking to flying.
            if (m_specific[INTRO_TIMER] > 500) {
                for (int i = 0; i < count; ++i)
                    if (bits & bit(10 + i))
                        bits = (bits & ~bit(10 + i)) | bit(i);
                phase = 7;
            }
            break;
        case 7: {
            bool flying = false;
            for (int i = 0; i < count; ++i) {
                if (!(bits & bit(i)))
                    continue;
                CAIBrick* b = loose->ListedGroup(i);
                if (!b) {
                    bits &= ~bit(i);
                    continue;
                }
                int tx, ty;
                slot(i, tx, ty);
                int x = b->GetBrickCenterX(), y = b->GetBrickCenterY();
                // Each flying brick moves 2048 units a frame toward its slot and stops flying on
                // arrival; once none is flying, the next wave is chosen.
                const bool there = stepToward(x, y, tx, ty, 2048);
                moveBrickCentreTo(b, x, y);
                b->SetVibrateNextFrame();
                if (there)
                    bits &= ~bit(i);
                else
                    flying = true;
            }
            if (!flying)
                phase = 5;
            break;
        }
        case 8:
            // The balls are set up, movement starts and the intro structure shuts down.
            CAIGame::InitBalls();
            m_movementKind = 1;
            loose->DeactivateStructure();
            over = true;
            break;
        default: over = true; break;
        }
        // Bricks that have landed are pinned to their slots each frame as the wheel turns.
        for (int i = 0; i < count; ++i)
            if ((bits & bit(20 + i)) && !(bits & (bit(i) | bit(10 + i))))
                if (CAIBrick* b = loose->ListedGroup(i)) {
                    int tx, ty;
                    slot(i, tx, ty);
                    moveBrickCentreTo(b, tx, ty);
                }
    }
    const int movement = m_movementKind;
    if (over) {
        // However the intro ends, the boss becomes active and starts colliding with the area and
        // balls.
        SetEnemyState(STATE_ACTIVE);
        SetCollideMode(COLLIDE_AREA | COLLIDE_BALLS);
        CAIGame::EndCinematic();
    }
    return movement;
}

void CAIEnemy::UpdateSkipCinematic_Lockon()
{
    // Only when the cinematic ended while still in the intro; this frame's intro step then sees it
    // is over and finishes.
    if (CAIGame::IsInCinematic() || m_state != STATE_INTRO)
        return;
    SkipIntro_Lockon();
}

void CAIEnemy::SkipIntro_Lockon()
{
    // The boss jumps to the view's centre and the racket skips its entrance.
    m_x = CAIGame::s_cameraX + CAIGame::ViewWidthUnits() / 2;
    if (m_finalStar)
        m_finalStar->DisableTrigger();
    if (CAIObject* loose = structure(2))
        loose->DeactivateStructure();
    m_movementKind = 1;
    if (CAIRacket* r = CAIGame::_rackets[0])
        r->SkipAppear();
}

void CAIEnemy::StartOutro_Lockon()
{
    CAIGame::BeginCinematic(0, 1);
    CAIGame::SetCinematicEnemy(this);
    CAIGame::UpdateEnemiesInCinematic();
    ReleaseFinalStar();
    for (int i = 0; i < 5; ++i) {
        CAIObject* k = KeyHole_Lockon(i);
        if (!k)
            continue;
        // Each hole's trigger is refreshed, so a ball trapped this frame is still freed.
        k->UpdateTrigger();
        if (k->IsBallTrapped()) {
            k->ReleaseBall();
            CAIGame::SND_PlaySFXSound(SND_BALL_UNLOCKED);
        }
        // The holes are parked off the map, 20 px up and left of the origin.
        k->SetPosition(-5120, -5120);
    }
    CAIGame::DestroyAllBalls();
    // A fresh ball is made on the first racket after all balls are cleared.
    CAIGame::CreateBall(CAIGame::_rackets[0]);
    CAIGame::SetCameraShake(1);
    SetEnemyState(STATE_OUTRO);
}
