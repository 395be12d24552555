// The Vampire (kind 13, a boss): fights over a level split by a mirror. The lower half shows,
// 336 px lower, the racket, the balls, the shield, dead zone 0, the triggers, the effects and the
// items; each time the Vampire vanishes the balls it takes one real image away (first the balls
// right of 240 px, then the racket), so the player has to play by the mirror. It drops malus,
// charges to the left edge killing the racket it meets, and never calls Die: beaten, it goes
// through 29 to 28 and rests there. Movable structures 0 and 1 are shown again on 2 and 3.
// Specific data: 0 extra-speed time left (ms), 1 the current drop's malus thrown, 2 mirror phase
// (0-2), 3 charge and return speed, 4 intro phase (0-6), 5 a 300 ms cycle of the defeated state.
// States of its own: 21 intro, 22 about to charge, 23 charge, 24 vanishing the balls, 25 after
// the vanish, 26 return, 27 malus, 28 resting, 29 defeated.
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

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// These states sit alongside the shared ones, such as STATE_ACTIVE and STATE_HURT, in the state
// machine and the animation switch.
enum {
    STATE_INTRO = 21,
    STATE_CHARGE_START = 22,
    STATE_CHARGE = 23,
    STATE_VANISH = 24,
    STATE_VANISHED = 25,
    STATE_RETURN = 26,
    STATE_MALUS = 27,
    STATE_RESTING = 28,
    STATE_DEFEATED = 29
};
// Indices into m_specific. ENTRIES is the size Init_Vampire gives the vector.
enum {
    EXTRA_SPEED = 0,
    MALUS_THROWN = 1,
    MIRROR_PHASE = 2,
    CHARGE_SPEED = 3,
    INTRO_PHASE = 4,
    DEFEAT_CYCLE = 5,
    ENTRIES = 13
};
// Returned by UpdateStateMachine_Vampire and read by MoveEnemy_Vampire. Any other value leaves the
// Vampire where it is.
enum { MOVE_NONE = 0, MOVE_WANDER = 1, MOVE_BACK = 4, MOVE_CHARGE = 5 };
// Indices into CAIGame::_sprites.
enum { BODY_SPRITE = 90, GLASS_SPRITE = 91 };
constexpr int kIntroOver = 6;
constexpr int kBallsLine = 61440;  // 240 px: balls left of it stay in sight in every phase
constexpr int kBonusInBricks[7] = {4, 22, 25, 10, 6, 11, 1};
// This list and its length of 3 are passed to AddMalus with each drop.
constexpr int kForbiddenMalus[3] = {38, 27, 12};

// What each mirror phase shows, for real and in the glass.
struct SMirrorPhase {
    bool racket;           // the real racket
    bool ballsEverywhere;  // the real balls, else only those left of 240 px
    bool mirrorRacket;     // the racket (and dead zone 0) in the glass
    bool mirrorAllBalls;   // every ball in the glass, else only those left of 240 px
};
// Phase 0 shows everything. Phase 1 hides the real balls right of the line and the racket in the
// glass. Phase 2 hides the real racket and the glass balls right of the line.
constexpr SMirrorPhase kPhases[3] = {{true, true, true, true}, {true, false, false, true}, {false, true, true, false}};

bool bodyAnimEnded(const CAIObject* body) { return !body || !body->m_sprite || body->IsAnimEnded(); }

const SMirrorPhase& phaseOf(const CAIEnemy& e)
{
    const int p = e.GetSpecificData(MIRROR_PHASE);
    // Any value outside 0-2 is treated as phase 0.
    return kPhases[p >= 0 && p < 3 ? p : 0];
}

CAIObject* miniMap(int i)
{
    CAIObject* s = CAIGame::GetMovableStructure(i);
    // Null unless structure i exists and is of the mini-map type.
    return s && s->GetMovableStructureType() == CAIObject::ST_MINI_MAP ? s : nullptr;
}

}  // namespace

// 86016 is 336 px in 1/256 px.
int CAIEnemy::GetMirrorOffset_Vampire() { return 86016; }

void CAIEnemy::Init_Vampire()
{
    // The life is always 300, whatever the level record holds.
    m_life = 300;
    const int p[3] = {6, 0, 0};
    m_body = new CAIObject(CAIObject::KIND_ANIM, m_x, m_y, p, BODY_SPRITE);
    m_specific.assign(ENTRIES, 0);
    m_specific[CHARGE_SPEED] = 1792;
    m_speed = m_desiredSpeed = 768;
    // The turn rate is also kept times 256, so UpdateSpeed_Vampire can ease it in fractions of a
    // unit.
    m_turnRateFine_Vampire = m_turnRate * 256;
    // The first malus comes 12-17 s after a ball is launched.
    m_dropTimer = CAIGame::Random(5000) + 12000;
    Enable();
}

void CAIEnemy::InitCollision_Vampire()
{
    m_collideMode = COLLIDE_AREA | COLLIDE_STATIC_BRICKS | COLLIDE_MOVING_BRICKS | COLLIDE_BALLS;
    setFrameFromBody(0);
}

void CAIEnemy::InitLevel_Vampire()
{
    if (CAIRacket* r = CAIGame::_rackets[0]) {
        r->m_helpBonusEnabled = 0;
        r->SetNarrowRangeRacket(true);
    }
    // No mini-map structure blinks in this fight.
    for (int i = 0; i < 4; ++i)
        if (CAIObject* s = miniMap(i))
            s->AvoidBlinkMovableStructureMiniMap();
    // A level made without what the fight needs still plays; the log names what is missing.
    for (const std::string& lack : LevelLacks_Vampire())
        std::fprintf(stderr, "quendrax: %s: the Vampire lacks %s\n", LevelName().c_str(), lack.c_str());
}

std::vector<std::string> CAIEnemy::LevelLacks_Vampire()
{
    std::vector<std::string> lacks;
    for (int i = 0; i < 4; ++i)
        if (!miniMap(i))
            lacks.push_back("mini-map structure " + std::to_string(i));
    for (int i = 0; i < 2; ++i) {
        const CAIObject* source = miniMap(i);
        const CAIObject* image = miniMap(i + 2);
        // Structures 2 and 3 copy 0 and 1 brick by brick at the same index, so their lists must
        // match in length. A mismatch is reported as, for example, "(5 for 6)".
        if (source && image && source->m_brickList.length != image->m_brickList.length)
            lacks.push_back("structure " + std::to_string(i + 2) + " with the brick count of structure " +
                            std::to_string(i) + " (" + std::to_string(image->m_brickList.length) + " for " +
                            std::to_string(source->m_brickList.length) + ")");
    }
    if (!CAIGame::GetMovableStructure(4))
        lacks.push_back("structure 4");
    if (CAIGame::s_deadZoneCount < 1)
        lacks.push_back("dead zone 0");
    return lacks;
}

void CAIEnemy::HittedByBall_Vampire(CAIBall* ball, int)
{
    // Damage counts only in STATE_ACTIVE. The encoding matches the Thrower's: ball damage 3 gives
    // 784.
    if (m_state != STATE_ACTIVE)
        return;
    m_hitBall = ball;
    m_hitInfo = 16 + std::min(ball ? ball->GetBallDamage() : 0, 20) * 256;
}

void CAIEnemy::Hit_Vampire(int, int, int power, int)
{
    // Unlike the ball check, this takes every hit kind, bullets included.
    if (m_state == STATE_ACTIVE)
        m_hitInfo = std::min(power, 20) * 256 + 16;
}

bool CAIEnemy::IsReboundingBall_Vampire(CAIBall*) { return true; }

void CAIEnemy::Update_Vampire()
{
    // Mirror bricks and visibility are brought up to date before the state changes this frame.
    UpdateLevel_Vampire();
    MoveEnemy_Vampire(UpdateStateMachine_Vampire());
}

bool CAIEnemy::TreatIdleCollision_Vampire() { return TakePendingHit(SND_BOSSES_HIT); }

void CAIEnemy::DropMalus_Vampire()
{
    // The countdown pauses without a launched ball or during a cinematic.
    if (!CAIGame::IsBallLaunched() || CAIGame::IsInCinematic())
        return;
    m_dropTimer -= CAIGame::_timeElapsed;
    if (m_dropTimer >= 0)
        return;
    m_dropTimer = CAIGame::Random(5000) + 12000;
    // MALUS_THROWN is cleared, so STATE_MALUS throws exactly once.
    m_specific[MALUS_THROWN] = 0;
    SetEnemyState(STATE_MALUS);
}

void CAIEnemy::AddExtraSpeed_Vampire()
{
    // This gives 7 s of doubled desired speed, read by UpdateSpeed_Vampire. It also asks for a
    // desired speed 96 higher and a turn rate 7 higher, which stack with every call.
    m_specific[EXTRA_SPEED] = 7000;
    SetDesiredSpeed(m_desiredSpeed + 96, m_desiredTurnRate + 7);
}

int CAIEnemy::UpdateStateMachine_Vampire()
{
    switch (m_state) {
    case STATE_APPEARING:
        CAIGame::BeginCinematic(1);
        CAIGame::SetCinematicEnemy(this);
        CAIGame::UpdateRacketsInCinematic();
        CAIGame::SND_PlaySFXSound(SND_BOSS_7_BAT_APPEARS);
        SetEnemyState(STATE_INTRO);
        return MOVE_NONE;
    case STATE_INTRO:
        UpdateCreation_Vampire();
        if (m_specific[INTRO_PHASE] >= kIntroOver) {
            SetEnemyState(STATE_ACTIVE);
            CAIGame::EndCinematic();
        }
        return MOVE_NONE;
    case STATE_ACTIVE:
        DropMalus_Vampire();
        if (TreatIdleCollision_Vampire())
            return MOVE_NONE;
        // DropMalus_Vampire may have switched to STATE_MALUS; then the Vampire stands still.
        return m_state == STATE_ACTIVE ? m_movementKind : MOVE_NONE;
    case STATE_HURT: {
        if (!bodyAnimEnded(m_body))
            return MOVE_NONE;
        int& phase = m_specific[MIRROR_PHASE];
        if (m_life > 0 || IsAlreadyDying()) {
            // With an initial life of 300: phase 0 always vanishes. Phase 1 vanishes at life 90 or
            // less, speeds up above 180, and charges in between. Phase 2 speeds up above 180 and
            // charges otherwise.
            if (phase == 0 || (phase == 1 && m_life <= m_initialLife * 3 / 10)) {
                SetEnemyState(STATE_VANISH);
            } else if (m_life > m_initialLife * 6 / 10) {
                AddExtraSpeed_Vampire();
                SetEnemyState(STATE_ACTIVE);
            } else {
                // Collisions are off for the wind-up and the charge. STATE_RETURN restores them.
                DeactivateCollisions();
                SetEnemyState(STATE_CHARGE_START);
            }
        } else {
            SetEnemyState(STATE_DEFEATED);
            UnsetCollideMode(COLLIDE_BALLS);
            // Beaten, the mirror moves on one phase with wrap-around, so phase 2 becomes 0 and
            // everything shows again.
            phase = (phase + 1) % 3;
            CAIGame::BeginCinematic(1);
            CAIGame::SetCinematicEnemy(this);
        }
        return MOVE_NONE;
    }
    case STATE_VANISH:
        // The phase stops at 2, so a later vanish cannot go past it.
        m_specific[MIRROR_PHASE] = std::min(m_specific[MIRROR_PHASE] + 1, 2);
        CAIGame::DisappearBalls();
        SetEnemyState(STATE_VANISHED);
        return MOVE_NONE;
    case STATE_VANISHED:
        if (m_stateTime > 2000) {
            AddExtraSpeed_Vampire();
            SetEnemyState(STATE_ACTIVE);
        }
        return MOVE_NONE;
    case STATE_CHARGE_START:
        if (bodyAnimEnded(m_body))
            SetEnemyState(STATE_CHARGE);
        return MOVE_NONE;
    case STATE_CHARGE:
        // The charge ends once the Vampire passes the left edge, or earlier when Attack_Vampire
        // finds a racket.
        if (m_x < 0) {
            SetEnemyState(STATE_RETURN);
            return MOVE_BACK;
        }
        return MOVE_CHARGE;
    case STATE_RETURN:
        // Ball collision is switched on around the check and kept only if TryToGetBackToIdle_Anger
        // succeeds. On success the full collision mode returns and the fight resumes.
        SetCollideMode(COLLIDE_BALLS);
        if (TryToGetBackToIdle_Anger()) {
            m_collideMode = COLLIDE_AREA | COLLIDE_STATIC_BRICKS | COLLIDE_MOVING_BRICKS | COLLIDE_BALLS;
            SetEnemyState(STATE_ACTIVE);
        } else {
            UnsetCollideMode(COLLIDE_BALLS);
        }
        return MOVE_BACK;
    case STATE_MALUS:
        if (TreatIdleCollision_Vampire())
            return MOVE_NONE;
        // The malus comes once, 500 ms into the state. The state ends at 1000 ms.
        if (m_stateTime > 500 && !m_specific[MALUS_THROWN]) {
            m_specific[MALUS_THROWN] = 1;
            CAIGame::AddMalus(m_x, m_y, 2, kForbiddenMalus, 3);
        }
        if (m_stateTime > 1000)
            SetEnemyState(STATE_ACTIVE);
        return MOVE_NONE;
    case STATE_DEFEATED:
        m_specific[DEFEAT_CYCLE] += CAIGame::_timeElapsed;
        if (m_specific[DEFEAT_CYCLE] > 300) {
            // Two draws of the shared generator, kept so the sequence stays the same.
            CAIGame::Random(20);
            CAIGame::Random(20);
            m_specific[DEFEAT_CYCLE] = 0;
        }
        // After 3 s it frees the final star, ends the cinematic, and stays in STATE_RESTING.
        if (m_stateTime > 3000) {
            ReleaseFinalStar();
            SetEnemyState(STATE_RESTING);
            CAIGame::EndCinematic();
            if (CGame* game = CGame::GetGame())
                game->PlayEffectAtLogicPos(66, m_x, m_y, 3.0f);
        }
        return MOVE_NONE;
    case STATE_DYING:
        // Before going inactive, the real racket and balls are shown again and the mirror
        // structures are switched off.
        RemoveGlass_Vampire();
        SetEnemyState(STATE_INACTIVE);
        return MOVE_NONE;
    default: return MOVE_NONE;
    }
}

void CAIEnemy::UpdateCreation_Vampire()
{
    int& phase = m_specific[INTRO_PHASE];
    // next() resets m_stateTime, so each wait counts from its phase's start.
    auto next = [&] {
        ++phase;
        m_stateTime = 0;
    };
    if (!CAIGame::IsInCinematic()) {
        // Skipped: the racket in place at once and the fight on.
        if (m_finalStar)
            m_finalStar->DisableTrigger();
        if (CAIRacket* r = CAIGame::_rackets[0])
            r->SkipAppear();
        phase = kIntroOver;
        return;
    }
    switch (phase) {
    // Phase 0 waits for the body's intro animation (anim 6) to finish. Later phases are timed.
    case 0:
        if (bodyAnimEnded(m_body))
            next();
        break;
    case 1:
        if (m_stateTime > 1000) {
            if (m_finalStar)
                m_finalStar->DisableTrigger();
            next();
            CAIGame::SND_PlaySFXSound(SND_BOSS_EAT);
        }
        break;
    case 2:
        if (m_stateTime > 1000)
            next();
        break;
    case 3:
        if (m_stateTime > 500) {
            if (CAIRacket* r = CAIGame::_rackets[0])
                r->AppearLeft();
            next();
        }
        break;
    case 4:
        if (m_stateTime > 500)
            next();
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

void CAIEnemy::MoveEnemy_Vampire(int movement)
{
    // A collision of any kind undoes the move and picks a random heading.
    m_collided = 0;
    switch (movement) {
    case MOVE_BACK: GetBackToArea_Vampire(); break;
    case MOVE_CHARGE: Attack_Vampire(); break;
    case MOVE_WANDER: Move(m_speed); break;
    default: break;
    }
    if (m_collided != 0) {
        RestorePositions();
        SetRandomDirection();
    }
    // Speed and turn rate are eased on every frame, even when the Vampire does not move.
    UpdateSpeed_Vampire();
}

void CAIEnemy::UpdateSpeed_Vampire()
{
    int& extra = m_specific[EXTRA_SPEED];
    // The target doubles while extra-speed time is left. That time drains by elapsed ms and stops
    // at 0.
    const int desired = extra > 0 ? m_desiredSpeed * 2 : m_desiredSpeed;
    extra = std::max(0, extra - CAIGame::_timeElapsed);
    // The easing factor is 51 for a 33 ms frame and grows with longer frames. Speed and the fine
    // turn rate each close part of their gap to the target.
    const int factor = CAIGame::_timeElapsed * 51 / 33;
    m_speed += Math_FixedPoint_Multiply(desired - m_speed, factor);
    m_turnRateFine_Vampire += Math_FixedPoint_Multiply(m_desiredTurnRate * 256 - m_turnRateFine_Vampire, factor);
    // The turn rate in use is the fine value shifted back: 1792 becomes 7.
    m_turnRate = m_turnRateFine_Vampire >> 8;
}

void CAIEnemy::GetBackToArea_Vampire()
{
    // With a 480 px screen and no border, the middle is 61440.
    const int middle = (Screen_Width() * 256 - Display_Border_Left() * 512) / 2;
    const int x = m_areaX + m_areaW / 2;
    // Left of the middle it keeps its height, so it first flies back level and only then heads for
    // the area's centre.
    const int y = m_x > middle ? m_areaY + m_areaH / 2 : m_y;
    MoveToPoint(x, y, m_specific[CHARGE_SPEED], m_turnRate * 256);
}

void CAIEnemy::Attack_Vampire()
{
    // It flies level toward x = 0 and smashes any moving bricks its box covers.
    MoveToPoint(0, m_y, m_specific[CHARGE_SPEED], m_turnRate * 256);
    CAIGame::ExplodeDestroyNeededMovingBricksInRect(m_x + m_boxX, m_y + m_boxY, m_boxW, m_boxH);
    // Meeting a racket kills the rackets and every ball and ends the charge early.
    if (CollideWithRackets() >= 0) {
        CAIGame::KillRackets();
        CAIGame::DestroyAllBalls();
        SetEnemyState(STATE_RETURN);
    }
}

// A null ball counts as out of sight.
bool CAIEnemy::IsBallInVisibleArea_Vampire(const CAIBall* ball) { return ball && ball->GetBallPosX() < kBallsLine; }

void CAIEnemy::UpdateLevel_Vampire()
{
    for (int i = 0; i < 2; ++i) {
        const CAIObject* source = miniMap(i);
        const CAIObject* image = miniMap(i + 2);
        if (!source || !image)
            continue;
        // Lists of different lengths are taken over as far as both go.
        const int n = std::min(source->m_brickList.length, image->m_brickList.length);
        for (int j = 0; j < n; ++j) {
            CAIBrick* from = source->ListedGroup(j);
            CAIBrick* to = image->ListedGroup(j);
            if (!from || !to)
                continue;
            to->m_destroyed = from->m_destroyed;
            to->m_strength = from->m_strength;
            to->m_flashTime = from->m_flashTime;
            to->m_vanishing = from->m_vanishing;
            to->m_vanishCountdown = from->m_vanishCountdown;
            to->m_frozenTime = from->m_frozenTime;
            if (!from->m_destroyed)
                continue;
            // For each update in which the source brick is destroyed, it gets item 0 three times
            // in four and a random bonus entry otherwise. With one life left, a further 1-in-4
            // draw makes it item 1.
            int item = 0;
            if (CAIGame::Random(4) == 0)
                item = kBonusInBricks[CAIGame::Random(7)];
            if (CAIGame::_life == 1 && CAIGame::Random(4) == 0)
                item = 1;
            from->InsertItem(0, item, 2, 0, 1);
        }
    }
    const SMirrorPhase& phase = phaseOf(*this);
    if (CAIRacket* r = CAIGame::_rackets[0])
        r->SetVisible(phase.racket);
    for (int i = 0; i < CAIGame::_nb_ball && i < 32; ++i) {
        CAIBall* b = CAIGame::_ball[i];
        // Balls that are disappearing keep whatever visibility they had. At most 32 balls are
        // looked at.
        if (b && b->GetBallState() != CAIBall::STATE_DISAPPEARING)
            b->SetVisible(phase.ballsEverywhere || IsBallInVisibleArea_Vampire(b));
    }
}

void CAIEnemy::SetDesiredAnimation_Vampire()
{
    m_shake = 0;
    if (!m_body)
        return;
    static constexpr int kIntroAnims[6] = {6, 7, 7, 0, 0, 0};
    switch (m_state) {
    case STATE_APPEARING:
    case STATE_CHARGE_START: m_body->SetAnimIfDiferent(3); break;
    case STATE_ACTIVE:
    case STATE_VANISHED: m_body->SetRepetitiveAnimIfDiferent(0); break;
    case STATE_HURT: m_body->SetAnimIfDiferent(5); break;
    case STATE_DYING: m_body->SetAnimIfDiferent(2); break;
    case STATE_INTRO: {
        // The phase is clamped so the table index stays in range. Phase 0 plays once, and the
        // others loop.
        const int phase = std::clamp(m_specific[INTRO_PHASE], 0, 5);
        if (phase == 0)
            m_body->SetAnimIfDiferent(kIntroAnims[phase]);
        else
            m_body->SetRepetitiveAnimIfDiferent(kIntroAnims[phase]);
        break;
    }
    case STATE_CHARGE: m_body->SetRepetitiveAnimIfDiferent(4); break;
    case STATE_VANISH: m_body->SetAnimIfDiferent(1); break;
    case STATE_RETURN: m_body->SetRepetitiveAnimIfDiferent(2); break;
    case STATE_MALUS: m_body->SetAnimIfDiferent(0); break;
    case STATE_RESTING: m_body->SetAnimIfDiferent(8); break;
    case STATE_DEFEATED: m_body->SetRepetitiveAnimIfDiferent(9); break;
    default: break;
    }
    const bool blinking = m_state == STATE_HURT || m_state == STATE_DEFEATED;
    m_body->SetAnimPalette(blinking && (CAIGame::s_game_totalExecutionTime & 0x40) ? 1 : 0);
}

void CAIEnemy::Paint_Vampire()
{
    const int offset = GetMirrorOffset_Vampire();
    const SMirrorPhase& phase = phaseOf(*this);
    CAIRacket* racket = CAIGame::_rackets[0];
    // Everything below is drawn a mirror offset lower.
    CAIGame::PaintDeadZone(0, offset, phase.mirrorRacket);
    if (racket) {
        // The shield bounds are shifted for the paint and shifted back, so the real shield is
        // unchanged.
        racket->m_shieldTop += offset, racket->m_shieldBottom += offset;
        racket->PaintShield();
        racket->m_shieldTop -= offset, racket->m_shieldBottom -= offset;
        if (phase.mirrorRacket) {
            const bool visible = racket->IsVisible();
            // The racket is forced visible only for the glass paint. Its real visibility is
            // restored at once, so it shows in the glass even when hidden for real.
            racket->SetVisible(true);
            racket->PaintRacket(offset);
            racket->SetVisible(visible);
        }
    }
    for (int i = 0; i < CAIGame::_nb_ball && i < 32; ++i) {
        CAIBall* b = CAIGame::_ball[i];
        if (!b)
            continue;
        const bool blinking = b->GetBallState() == CAIBall::STATE_DISAPPEARING;
        // A ball is drawn in the glass if it is blinking out while visible, if the phase shows all
        // balls, or if it is left of the line. Its y and visibility are restored after the draw.
        if ((blinking && b->IsVisible()) || phase.mirrorAllBalls || IsBallInVisibleArea_Vampire(b)) {
            const bool visible = b->IsVisible();
            b->SetVisible(true);
            CAIGame::PaintSpecificBallTrailFX(b, offset);
            b->m_y += offset;
            b->draw(i);
            b->m_y -= offset;
            b->SetVisible(visible);
        }
        // UpdateLevel_Vampire leaves disappearing balls alone, so in phase 2 this is what keeps
        // them shown.
        if (blinking && m_specific[MIRROR_PHASE] == 2)
            b->SetVisible(true);
    }
    CAIGame::PaintTriggers(offset);
    // The body appears in the glass only while hurt or beaten.
    if (m_body && (m_state == STATE_HURT || m_state == STATE_DEFEATED))
        m_body->PaintAnim(offset);
    CAIGame::PaintFX(offset);
    CAIGame::PaintItems(offset);
}

void CAIEnemy::PosPaint_Vampire()
{
    if (CAIGame::s_deviceUseLowDetailBosses)
        return;
    CAISprite* glass = CAIGame::_sprites[GLASS_SPRITE];
    // The glass frame sits across the middle of the level display. It is left out on low-detail
    // bosses.
    if (glass)
        glass->PaintFrame(0, 0, Display_Border_Top() + Level_Display_Height() / 2, 0);
}

void CAIEnemy::RemoveGlass_Vampire()
{
    if (CAIRacket* r = CAIGame::_rackets[0])
        r->SetVisible(true);
    for (int i = 0; i < CAIGame::_nb_ball && i < 32; ++i)
        if (CAIBall* b = CAIGame::_ball[i])
            b->SetVisible(true);
    if (CAIObject* s = CAIGame::GetMovableStructure(4)) {
        // Structure 4 takes over from the mirror structures 2 and 3, which are switched off.
        s->ActivateStructure();
        s->AvoidBlinkMovableStructureMiniMap();
    }
    for (int i = 2; i < 4; ++i)
        if (CAIObject* s = CAIGame::GetMovableStructure(i))
            s->DeactivateStructure();
}
