// The racket's bonuses and malus: what a caught bonus or malus item does, the timed malus with
// the palette toggle they share, the shooter and the bullets every racket weapon fires, the
// shield, the force field and the drill; and the money the items pay. Timers are milliseconds
// counted down by the frame time; a timed effect runs while its timer is above 0.
#include "effects/EffectImpl.h"
#include "framework/CAISprite.h"
#include "framework/CGame.h"
#include "framework/CStringManager.h"
#include "framework/ScreenGeometry.h"
#include "framework/Trace.h"
#include "framework/ViDuz.h"
#include "game/level/PlayerLevel.h"
#include "game/controller/CAIGame.h"
#include "game/controller/CAchievement.h"
#include "game/play/CAIBall.h"
#include "game/play/ScreenPos.h"
#include "game/play/CAIGame_items_view.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"
#include "game/play/EffectShow.h"

#include <algorithm>
#include <iterator>

namespace {

// Applies what a caught item does to the rackets and balls, and runs the racket's timed bonuses
// and malus each frame. CollectBonusItem maps an item number to ball speed changes, power-up bits,
// lives, money, game time or one of the Collect* methods, and those only arm state such as levels,
// strengths, timers and the force-field state. UpdateBonusesAndMalus then counts that state down
// by _timeElapsed, fires the shooter through AddBullet when its countdown runs out, steps the
// force-field state machine and wears the shield down. The Paint* methods draw from the same
// fields. AddMoney is the route by which the story score and stat 15 grow, and both saturate at
// kScoreCap.
constexpr int kShieldTime = 20000;
constexpr int kShooterTime = 20000;
constexpr int kFieldTime = 20000;
// Indexed by AddBullet's type after it is clamped to 0..2.
constexpr int kBulletSprite[3] = {58, 55, 59};  // laser, melter, force wave
// Indexed by the combo level clamped to 0..2; AddBullet plays the effect at the firing point.
constexpr int kComboEffect[3] = {27, 48, 49};
// Indexed by the racket orientation masked to 0..3; it gives the orientation of the backward
// bullet a double racket fires.
constexpr int kOppositeOrientation[4] = {CAIRacket::ORIENTATION_TOP, CAIRacket::ORIENTATION_BOTTOM,
                                         CAIRacket::ORIENTATION_LEFT, CAIRacket::ORIENTATION_RIGHT};

// Every ball below _nb_ball; balls only when `ballsOnly` (pucks keep their size).
template <class F>
void forEachBall(bool ballsOnly, F f)
{
    // The walk stops at 32 slots whatever _nb_ball says, and empty slots are skipped.
    for (int i = 0; i < CAIGame::_nb_ball && i < 32; ++i) {
        CAIBall* ball = CAIGame::_ball[i];
        if (ball && (!ballsOnly || ball->IsBall()))
            f(*ball);
    }
}

// Sets the same power-up bits on every ball, or only on balls when ballsOnly is set, after zeroing
// each ball's change time.
void givePowerUp(int bits, bool ballsOnly)
{
    if (CAIGame::_nb_ball <= 0)
        return;
    forEachBall(ballsOnly, [bits](CAIBall& b) {
        b.SetChangeBallChangedTime(0);
        b.SetPowerUp(bits);
    });
}

// Pucks are included. Each ball's speed is recomputed after the change, so item 2 (+512) and item
// 3 (-512) take effect at once.
void changeBallSpeeds(int delta)
{
    forEachBall(false, [delta](CAIBall& b) {
        b.SetSpeed(b.GetSpeed() + delta);
        b.computeSpeed(false);
    });
}

}  // namespace

// ---- Money

void CAIGame::AddMoney(long long amount)
{
    // Returns kScoreCap when the 64-bit add overflows or the sum passes the cap. For example,
    // kScoreCap - 100 plus 500 gives kScoreCap. A negative amount is added with no floor.
    auto saturated = [](int64_t a, int64_t b) {
        int64_t sum;
        if (__builtin_add_overflow(a, b, &sum) || sum > kScoreCap)
            return kScoreCap;
        return sum;
    };
    // The trace runs before the player-level check, so amounts dropped in a player level are still
    // traced.
    Trace("money %lld", amount);
    if (playerlevel::Active())
        return;  // the story's money and counters are not a player's level's
    m_storyModeScore = saturated(m_storyModeScore, amount);
    _stats[15] = saturated(_stats[15], amount);
    // Only the low 32 bits of the stat reach the achievement counter.
    CAchievement::OnAddScores(int(uint32_t(uint64_t(_stats[15]))));
}

// ---- Items caught

void CAIRacket::CollectBonusItem(int itemId)
{
    // The string is set for every item id, including the ones the switch ignores. Nothing is set
    // without a string manager.
    if (g_pStringManager)
        CAIGame::s_genericString = g_pStringManager->GetString(272 + itemId);
    switch (itemId) {
    case 1:
        // Once every slot holds a life, this item does nothing.
        if (CAIGame::_life < CAIGame::s_lifeSlots) {
            ++CAIGame::_life;
            Trace("life %d", CAIGame::_life);
        }
        break;
    case 2:
        changeBallSpeeds(512);
        // fastAndSlowBalls keeps the net count of fast minus slow items. The timer's sign records
        // which of the two came last: +10000 for fast, -10000 for slow.
        ++CAIGame::fastAndSlowBalls;
        CAIGame::m_SlowSpeedBallTimer = 10000;
        break;
    case 3:
        changeBallSpeeds(-512);
        --CAIGame::fastAndSlowBalls;
        CAIGame::m_SlowSpeedBallTimer = -10000;
        break;
    case 4: MakeRacketBigger(); break;
    case 5: MakeRacketSmaller(); break;
    case 6:
        // Held balls are released before the multiply.
        CAIGame::ReleaseAllBalls();
        CAIGame::MultiplyBall(CAIGame::_ball_multiplier, 1);
        break;
    case 8: CAIGame::AddMoney(500); break;
    case 9: CollectShooter(); break;
    case 10: CollectShield(); break;
    case 12:
        // This starts a 10 s blink. UpdateBonusesAndMalus counts frames in m_blinkCounter while it
        // runs.
        m_blinkTimer = 10000;
        m_shownLastPaint = 1;
        break;
    // Bits 64 and 128 go to balls only. The power-ups below also reach pucks.
    case 16: givePowerUp(64, true); break;
    case 17:
        // Splitting needs at least one ball in play.
        if (CAIGame::_nb_ball > 0) {
            CAIGame::ReleaseAllBalls();
            CAIGame::SplitBalls();
        }
        break;
    case 18: givePowerUp(128, true); break;
    case 22: givePowerUp(1, false); break;
    case 23: givePowerUp(2, false); break;
    case 24: givePowerUp(4, false); break;
    case 25: givePowerUp(16, false); break;
    case 28: givePowerUp(32, false); break;
    case 26: CollectForceField(); break;
    // A second catch while the inversion runs cancels it instead of restarting it.
    case 27: m_invertedTimer = m_invertedTimer > 0 ? 0 : 10000; break;
    case 29: m_straightTimer = 10000; break;
    // Freezing lasts 1 s, while the other malus here last 10 s.
    case 30: m_frozenTimer = 1000; break;
    case 31: m_slowTimer = 10000; break;
    case 32: CAIGame::s_gameTimeLeft += 10000; break;
    case 38:
        // Kills the rackets and destroys every ball.
        CAIGame::KillRackets();
        CAIGame::DestroyAllBalls();
        break;
    default: break;
    }
}

// The first catch starts from the bought upgrade level plus one. Each later catch adds one, up to
// 5. For example, upgrade 2 gives level 3, and a second catch gives 4. Every catch restarts the
// sweep at 0 and the 20 s timer, but the sweep direction is reset only on the first.
void CAIRacket::CollectShooter()
{
    m_shooterSweep = 0;
    if (m_shooterLevel <= 0) {
        m_shooterLevel = CAIGame::_upgrades_bought[6];
        m_shooterSweepDir = 1;
    }
    if (m_shooterLevel < 5)
        ++m_shooterLevel;
    m_shooterTime = kShooterTime;
}

// Strength starts from the bought shield upgrade and each catch adds one up to _shieldMaxStrength
// (4 after InitShield). When the start already reaches the maximum, the method returns with that
// strength, and the timer and band are left as they were.
void CAIRacket::CollectShield()
{
    if (m_shieldStrength <= 0)
        m_shieldStrength = CAIGame::_upgrades_bought[7];
    if (m_shieldStrength >= _shieldMaxStrength)
        return;
    ++m_shieldStrength;
    m_shieldTime = kShieldTime;
    // The band is 768 units (3 px) thick, placed just behind the racket's starting line, and runs
    // the full length of the racket's limits. Any orientation other than bottom, top or right
    // takes the left-side placement.
    switch (m_orientation) {
    case ORIENTATION_BOTTOM:
        m_shieldTop = m_initialY + m_thickness - 512;
        m_shieldBottom = m_shieldTop + 768;
        m_shieldLeft = m_limitLeft, m_shieldRight = m_limitRight;
        break;
    case ORIENTATION_TOP:
        m_shieldTop = m_initialY - m_thickness - 256;
        m_shieldBottom = m_shieldTop + 768;
        m_shieldLeft = m_limitLeft, m_shieldRight = m_limitRight;
        break;
    case ORIENTATION_RIGHT:
        m_shieldLeft = m_initialX + m_thickness - 512;
        m_shieldRight = m_initialX + m_thickness + 256;
        m_shieldTop = m_limitTop, m_shieldBottom = m_limitBottom;
        break;
    default:
        m_shieldLeft = m_initialX - m_thickness - 256;
        m_shieldRight = m_initialX - m_thickness + 512;
        m_shieldTop = m_limitTop, m_shieldBottom = m_limitBottom;
        break;
    }
}

void CAIRacket::CollectForceField()
{
    // State 4 (fully open) is kept, and the next update compares the extent with the size. Any
    // other state restarts opening from the current extent.
    if (m_forceFieldState != 4)
        m_forceFieldState = 1;
    m_forceFieldTime = kFieldTime;
    CAIGame::SND_PlaySFXSound(SND_FORCE_FIELD);
}

// Two columns of wall segments rising from the racket, dimmed (palette 1) while the field closes.
void CAIRacket::PaintForceField()
{
    // The closing states 3 and 5 are still drawn. Only state 0 draws nothing.
    if (m_forceFieldState == 0)
        return;
    constexpr int kSegments = 18, kFirstOffset = 3072, kSegmentStep = 10240;
    // m_forceFieldActive is 0 while closing (state 3), so the closing walls use palette 1.
    const int palette = m_forceFieldActive ? 0 : 1;
    // The walls play their first animation over and over.
    for (int slot : {int(ANIM_FIELD_LEFT), int(ANIM_FIELD_RIGHT)})
        if (CAIObject* wall = m_anims[slot])
            wall->SetRepetitiveAnimIfDiferent(0);
    // With the 1/256-pixel units PaintShield divides by, the first segment sits 12 px below the
    // racket. Each of the 18 segments steps 40 px up, so the top segment is 17 × 10240 = 174080
    // units above the first.
    int y = m_y + kFirstOffset;
    for (int i = 0; i < kSegments; ++i, y -= kSegmentStep) {
        if (CAIObject* left = m_anims[ANIM_FIELD_LEFT]) {
            left->SetAnimPalette(palette);
            left->PaintAnim(m_forceFieldLeftX, y);
        }
        if (CAIObject* right = m_anims[ANIM_FIELD_RIGHT]) {
            right->SetAnimPalette(palette);
            right->PaintAnim(m_forceFieldRightX, y);
        }
    }
}

// Switches the field off at once, with no closing animation.
void CAIRacket::CancelRacketForceField()
{
    m_forceFieldTime = 0;
    m_forceFieldExtent = 0;
    m_forceFieldState = 0;
}

// Only the time is cleared. The next update sees time <= 0 and sets the level to 0, but it may
// fire one more bullet first if the countdown has also run out.
void CAIRacket::CancelRacketShooter() { m_shooterTime = 0; }

void CAIRacket::CancelRacketShield() { m_shieldStrength = 0; }

void CAIRacket::CancelBonuses()
{
    CancelRacketForceField();
    CancelRacketShooter();
    CancelRacketShield();
}

void CAIRacket::InitShield()
{
    // The shield's strength ceiling. CollectShield never raises strength above it.
    _shieldMaxStrength = 4;
    m_shieldStrength = 0;
    m_shieldTime = 0;
}

bool CAIRacket::IsAnyRacketBonusActive() const
{
    // The shield is not counted here.
    return m_shooterLevel > 0 || m_forceFieldTime > 0 || m_drill || m_forceFieldActive;
}

// Flips the phase once more than periodMs has passed since the last flip, and returns the current
// phase. With 200, the flag alternates roughly every 200 ms, rounded up to whole frames. The
// toggle is only advanced while this is called, so the phase holds between malus.
bool CAIRacket::IsRacketPaletteMalusShowed(int periodMs)
{
    const int64_t now = CAIGame::GetFrameTime();
    if (now - m_lastPaletteToggle > periodMs) {
        m_paletteToggle ^= 1;
        m_lastPaletteToggle = now;
    }
    return m_paletteToggle != 0;
}

// Strength 1 or less gives the first colour, 2 the second, and 3 or more the third.
void CAIRacket::ShieldColour(int strength, int& r, int& g, int& b)
{
    if (strength <= 1)
        r = 208, g = 216, b = 2;
    else if (strength == 2)
        r = 229, g = 152, b = 3;
    else
        r = 189, g = 3, b = 3;
}

// ---- Per frame

void CAIRacket::UpdateBonusesAndMalus()
{
    // All timers below fall by this frame's elapsed milliseconds, so the method must run once per
    // frame.
    const int dt = CAIGame::_timeElapsed;
    // Set to 1 while any malus timer runs, then gated by the 200 ms toggle so the racket
    // alternates palettes.
    m_timedPaletteFlag = 0;
    EffectImpl* slow = m_effects[FX_SLOW];
    if (m_slowTimer > 0) {
        m_slowTimer -= dt;
        // Speeds are clamped to half the maximum on every frame the slow malus runs.
        const int half = s_Racket_speed_max / 2;
        m_speedX = std::clamp(m_speedX, -half, half);
        m_speedY = std::clamp(m_speedY, -half, half);
        m_timedPaletteFlag = 1;
        // On the frame the timer expires the effect is hidden. While effects are paused it is left
        // as it was.
        if (!m_effectsPaused) {
            if (m_slowTimer > 0) {
                play_fx::place(slow, m_x, GetRacketBottom());
                play_fx::show(slow, true);
            } else {
                play_fx::show(slow, false);
            }
        }
    } else if (!m_effectsPaused) {
        play_fx::show(slow, false);
    }
    if (m_straightTimer > 0) {
        m_straightTimer -= dt;
        m_timedPaletteFlag = 1;
    }
    if (m_invertedTimer > 0) {
        m_timedPaletteFlag = 1;
        m_invertedTimer -= dt;
    }
    // Speed is zeroed every frame while frozen, whatever input set it.
    if (m_frozenTimer > 0) {
        m_timedPaletteFlag = 1;
        m_speedX = m_speedY = 0;
        if (CAIObject* frozen = m_anims[ANIM_FROZEN])
            frozen->UpdateAnim();
        m_frozenTimer -= dt;
    }
    if (m_blinkTimer > 0) {
        m_timedPaletteFlag = 1;
        m_blinkTimer -= dt;
        ++m_blinkCounter;
    } else {
        m_blinkCounter = 0;
    }
    // The toggle only advances while some malus runs.
    if (m_timedPaletteFlag)
        m_timedPaletteFlag = IsRacketPaletteMalusShowed(200) ? 1 : 0;

    // The shooter.
    if (m_shooterLevel > 0) {
        // AddBullet resets the countdown to 300/level ms, so level 5 fires every 60 ms. Freezing
        // stops shots but not the timers. When AddBullet returns early at 48 bullets, the
        // countdown stays <= 0 and the next frame tries again.
        m_shooterCountdown -= dt;
        m_shooterTime -= dt;
        if (m_frozenTimer <= 0 && m_shooterCountdown <= 0)
            AddBullet(0, m_shooterLevel);
        if (m_shooterTime <= 0)
            m_shooterLevel = 0;
    }

    // The force field: walls on both sides of a bottom racket.
    if (m_orientation == ORIENTATION_BOTTOM) {
        // Only a bottom racket runs the force field. Other orientations keep their field state
        // untouched.
        m_forceFieldActive = 0;
        m_forceFieldTime -= dt;
        const int size = GetRacketForceFieldSize();
        // The extent moves by a full size per second. For example, size 10240 with dt 16 gives a
        // step of 163.
        const int step = int(int64_t(size) * dt / 1000);
        switch (m_forceFieldState) {
        // State 1 grows to the size and state 2 shrinks to it, and both then hold at 4. State 3
        // shrinks to 0 and goes to 5, and state 5 goes to 0 (off). The field counts as active in
        // 1, 2 and 4.
        case 1:
            m_forceFieldExtent += step;
            if (m_forceFieldExtent > size)
                m_forceFieldExtent = size, m_forceFieldState = 4;
            m_forceFieldActive = 1;
            break;
        case 2:
            m_forceFieldExtent -= step;
            if (m_forceFieldExtent < size)
                m_forceFieldExtent = size, m_forceFieldState = 4;
            m_forceFieldActive = 1;
            break;
        case 3:
            m_forceFieldExtent -= step;
            if (m_forceFieldExtent < 0)
                m_forceFieldExtent = 0, m_forceFieldState = 5;
            break;
        case 4:
            // These checks run in order and a later one wins. If the size changed when the timer
            // ran out, the field first regrows or shrinks to the size (state 1 or 2) before it
            // closes.
            if (m_forceFieldTime < 0)
                m_forceFieldState = 3;
            if (size < m_forceFieldExtent)
                m_forceFieldState = 2;
            if (m_forceFieldExtent < size)
                m_forceFieldState = 1;
            m_forceFieldActive = 1;
            break;
        // State 5 lasts one frame at extent 0, and it is still painted.
        case 5: m_forceFieldState = 0; break;
        default: break;
        }
        m_forceFieldLeftX = m_x - m_forceFieldExtent;
        m_forceFieldRightX = m_x + m_forceFieldExtent;
        for (int slot : {int(ANIM_FIELD_LEFT), int(ANIM_FIELD_RIGHT)})
            if (CAIObject* wall = m_anims[slot])
                wall->UpdateAnim();
        // This counter is only incremented here.
        if (m_forceFieldActive)
            ++m_racketsWithForceField;
    }

    // The shield wears down one strength every 20 s.
    if (m_shieldStrength > 0) {
        // Each time the timer runs out it restarts at 20 s and one strength is lost. For example,
        // strength 3 lasts up to about 60 s after the last catch.
        m_shieldTime -= dt;
        if (m_shieldTime < 0) {
            m_shieldTime = kShieldTime;
            --m_shieldStrength;
        }
        EffectImpl* left = m_effects[FX_SHIELD_LEFT];
        EffectImpl* right = m_effects[FX_SHIELD_RIGHT];
        if (!m_effectsPaused) {
            const bool on = m_shieldStrength > 0;
            if (on) {
                // The left effect is drawn 5120 units (20 px) left of the band.
                play_fx::place(left, m_shieldLeft - 5120, m_shieldBottom);
                play_fx::place(right, m_shieldRight, m_shieldBottom);
            }
            play_fx::show(left, on);
            play_fx::show(right, on);
        }
    }

    // The drill breaks moving bricks and hurts enemies at its four corners.
    if (m_drill && m_state != STATE_APPEARING && m_state != STATE_LEAVING) {
        const int l = GetRacketLeft(), r = GetRacketRight(), t = GetRacketTop(), b = GetRacketBottom();
        const int corners[4][2] = {{l, t}, {l, b}, {r, t}, {r, b}};
        // Moving bricks are broken before enemies are hit. The 0 passed here stops drilled bricks
        // from dropping items.
        for (const auto& c : corners)
            CAIGame::DestroyMovingBrickInPoint(c[0], c[1], 0);
        for (const auto& c : corners)
            CAIGame::HitEnemies(c[0], c[1], 0, 1);
        if (CAIObject* drill = m_anims[ANIM_DRILL]) {
            // The drill animation follows the racket size.
            drill->SetRepetitiveAnimIfDiferent(m_size);
            drill->UpdateAnim();
        }
    }
}

// ---- Firing

void CAIRacket::AddBullet(int type, int level, int offset)
{
    // At most 48 in flight, counted by the last bullet update; the pool's other slots stay spare.
    if (CAIGame::s_bulletCount >= 48)
        return;
    // Out-of-range types are clamped, so 3 fires a force wave and -1 fires a laser.
    type = std::clamp(type, 0, 2);
    // The laser and wave sounds play only when the racket is inside the active camera limit. The
    // melter flag is set regardless.
    const bool inLimit =
        itemview::anyCameraLimitActive() &&
        itemview::rectInCurrentCameraLimit(GetRacketLeft(), GetRacketTop(), GetRacketRight() - GetRacketLeft(),
                                           GetRacketBottom() - GetRacketTop());
    if (inLimit) {
        if (type == 0)
            CAIGame::SND_PlaySFXSound(SND_LASER_SHOOTER);
        else if (type == 2)
            CAIGame::SND_PlaySFXSound(SND_FORCE_WAVE_EMIT);
    }
    if (type == 1)
        m_melterSoundPending = 1;

    int x = m_x, y = m_y;
    if (type == 0) {
        // A level of at least 1 keeps the divisions below away from zero.
        const int lv = std::max(1, level);
        x = GetPositionOnRacketByOffsetX(m_shooterSweep);
        y = GetPositionOnRacketByOffsetY(m_shooterSweep);
        m_shooterCountdown = 300 / lv;
        CAIGame::AddFX(50, 1, 0, x, y, m_renderFlags);
        // After each shot the gun position moves range/lv along the racket and bounces at both
        // ends. For example, with range 6000 and lv 3, shots come from 0, 2000, 4000, 6000, then
        // 4000, 2000, and so on.
        const int range = GetRacketShooterRange();
        if (m_shooterSweepDir == 0)
            m_shooterSweepDir = 1;
        m_shooterSweep += range / lv * m_shooterSweepDir;
        if (m_shooterSweep >= range) {
            m_shooterSweep = range;
            m_shooterSweepDir = -m_shooterSweepDir;
        } else if (m_shooterSweep <= 0) {
            m_shooterSweep = 0;
            m_shooterSweepDir = -m_shooterSweepDir;
        }
    } else if (type == 1) {
        m_fireCooldown = 600;
    }
    // The combo effect plays at the laser's gun position or at the racket centre.
    const int combo = std::clamp(CAIGame::GetCombLevel(), 0, 2);
    if (CGame* game = CGame::GetGame())
        game->PlayEffectAtLogicPos(kComboEffect[combo], x, y, 1.0f);
    Reculate();

    const int nx = GetRacketNormalX(), ny = GetRacketNormalY();
    // Takes the first free slot of the bullet pool, and the shot is dropped when none is free. The
    // 17 shared parameters are zeroed and then carry the type, the owning racket slot, the level,
    // a velocity of 24 along the signed racket normal, the orientation and the racket size.
    auto fire = [&](int sign, int orientation, int waveHeight) {
        CAIObject* bullet = nullptr;
        for (CAIObject* b : CAIGame::_bullets_instance)
            if (b && b->m_kind == CAIObject::KIND_FREE) {
                bullet = b;
                break;
            }
        if (!bullet)
            return;
        int* p = CAIGame::s_genericParameters;
        std::fill(p, p + 17, 0);
        p[0] = type;
        p[9] = m_slotId;
        p[10] = level;
        p[12] = sign * nx * 24;
        p[13] = sign * ny * 24;
        p[14] = orientation;
        p[16] = m_size;
        // The spawn point is pushed offset units along the signed normal.
        bullet->SetObject(CAIObject::KIND_BULLET, x + sign * offset * nx, y + sign * offset * ny, p,
                          kBulletSprite[type]);
        // A force wave is as wide as the racket. Its height is 7680 for the front wave and 1280
        // for the back one. Other bullets are 3072 square.
        if (type == 2)
            bullet->SetBulletSize(GetRacketWidthSHL(), waveHeight);
        else
            bullet->SetBulletSize(3072, 3072);
        bullet->UpdateCollisionPosition();
    };
    // Every shot fires forward. A double racket also fires backward with the negated normal.
    fire(1, m_orientation & 3, 7680);
    if (IsDoubleRacket())
        fire(-1, kOppositeOrientation[m_orientation & 3], 1280);
}

// ---- Painting

void CAIRacket::PaintShield()
{
    if (m_shieldStrength <= 0)
        return;
    int r, g, b;
    ShieldColour(m_shieldStrength, r, g, b);
    // Opaque colour packed as 0xAARRGGBB.
    ViDuz::SetColor(0xFF000000u | unsigned(r) << 16 | unsigned(g) << 8 | unsigned(b));
    // Converts the band from 1/256 units to screen pixels, relative to the camera and the display
    // border.
    const int camX = CAIGame::s_cameraX / 256, camY = CAIGame::s_cameraY / 256;
    const int left = m_shieldLeft / 256 + Display_Border_Left() - camX;
    const int top = m_shieldTop / 256 + Display_Border_Top() - camY;
    // A horizontal racket gets a 3 px tall bar that extends 20 px past each end of the band. A
    // vertical racket gets a 3 px wide bar the height of the band.
    if (IsHorizontal()) {
        const int w = (m_shieldRight - m_shieldLeft) / 256 + 40;
        ViDuz::FillRect(left - 20, top, w, 3);
    } else {
        ViDuz::FillRect(left, top, 3, (m_shieldBottom - m_shieldTop) / 256);
    }
}

void CAIRacket::RacketShooterPaint()
{
    CAISprite* guns = CAIGame::_sprites[50];
    const int n = GetShooterGunCount();
    if (!guns || n == 0)
        return;
    // Guns are drawn range/level apart along the racket, starting at offset 0.
    const int step = GetRacketShooterRange() / m_shooterLevel;
    for (int i = 0; i < n; ++i) {
        const int x = GetPositionOnRacketByOffsetX(i * step), y = GetPositionOnRacketByOffsetY(i * step);
        guns->PaintFrame(3, LevelToScreenX(x), LevelToScreenY(y), m_renderFlags);
    }
}
