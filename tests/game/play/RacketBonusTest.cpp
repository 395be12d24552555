// The racket's bonuses and malus: the shooter's levels, pace and guns, bullets fired by single and
// double rackets, the timed malus and their palette toggle, the shield's colours and 20-s steps,
// the force field's states, and the items that act on balls, lives and money.
#include "tests/game/play/ItemTestSupport.h"

#include <algorithm>
#include <utility>

#include "game/play/ScreenPos.h"
#include "tests/framework/RecordingTarget.h"

namespace {

// Fixture over test::ItemLevel. The bullets() helper reports only the pool slots currently marked
// as bullets, so the counts below measure shots in flight rather than the pool's size.
struct RacketBonus : test::ItemLevel {
    // Walks every slot of _bullets_instance in pool order and keeps those whose kind is
    // KIND_BULLET. Because the result keeps that order, the tests can index single[0] or two[1] as
    // the first and second shot.
    std::vector<CAIObject*> bullets() const
    {
        std::vector<CAIObject*> out;
        for (CAIObject* b : CAIGame::_bullets_instance)
            if (b->m_kind == CAIObject::KIND_BULLET)
                out.push_back(b);
        return out;
    }
};

TEST_F(RacketBonus, ShooterLevelsPaceAndGuns)
{
    // The assertions tie one pickup of item 9, with upgrade slot 6 at 2, to shooter level 3, a
    // 20000 ms timer and four guns.
    CAIGame::_upgrades_bought[6] = 2;
    CAIRacket* r = racket(0, 300 * 256, 900 * 256);
    r->CollectBonusItem(9);
    EXPECT_EQ(r->GetShooterLevel(), 3);
    EXPECT_EQ(r->m_shooterTime, 20000);
    EXPECT_EQ(r->GetShooterGunCount(), 4);
    // With 50 ms per update, a shot at once and then one every 100 ms fires on updates 1, 3, 5 and
    // 7. The eighth update leaves the countdown at 100 - 50 = 50.
    CAIGame::_timeElapsed = 50;
    std::vector<int> fired;
    for (int i = 0; i < 8; ++i) {
        r->UpdateBonusesAndMalus();
        fired.push_back(int(bullets().size()));
    }
    // A shot at once, then one every 100 ms.
    EXPECT_EQ(fired, (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4}));
    EXPECT_EQ(r->m_shooterCountdown, 50);

    // With 5000 ms still left, the next pickup falls inside the 20 s window, so the level climbs
    // and the timer refills to 20000.
    r->m_shooterTime = 5000;
    r->CollectBonusItem(9);  // a second within 20 s
    EXPECT_EQ(r->GetShooterLevel(), 4);
    EXPECT_EQ(r->m_shooterTime, 20000);
    // Three more pickups would take the level from 4 to 7, so the check pins the cap at 5.
    for (int i = 0; i < 3; ++i)
        r->CollectShooter();
    EXPECT_EQ(r->GetShooterLevel(), 5);  // at most 5

    // With 10 ms left and 50 ms per update, the timer runs out on this update, and the level and
    // gun count drop to 0.
    r->m_shooterTime = 10;
    r->UpdateBonusesAndMalus();
    EXPECT_EQ(r->GetShooterLevel(), 0);
    EXPECT_EQ(r->GetShooterGunCount(), 0);
}

TEST_F(RacketBonus, ShooterGunsStandEvenlyAlongTheFace)
{
    // Frame f of the gun sprite is an (f + 1) x 6 rectangle, so each quad tells its frame.
    formats::sprites::Sprite guns;
    // Each frame holds a single solid module one pixel wider than the last. The size of a recorded
    // quad therefore tells which gun frame was painted.
    for (int f = 0; f < 4; ++f) {
        formats::sprites::Module m;
        m.type = 0xFE;
        m.w = f + 1, m.h = 6;
        m.colour = 0xFFFFFFFF;
        guns.modules.push_back(m);
        guns.addFrame({{f, 0, 0, 0}});
    }
    putSprite(50, test::loadSprite(guns));
    CAIRacket* r = racket(0, 300 * 256, 900 * 256);
    // The guns span the face with 1280 (5 px) spare at each end. Gun i of level L sits at left +
    // 1280 + i * (range / L), giving L + 1 guns.
    const int range = r->GetRacketWidthSHL() - 2560;
    for (int level = 0; level <= 4; ++level) {
        SCOPED_TRACE(level);
        r->m_shooterLevel = level;
        std::vector<std::pair<int, int>> want;
        // The level > 0 guard avoids dividing by zero, and it expects no gun at level 0.
        for (int i = 0; level > 0 && i <= level; ++i)
            want.push_back(
                {LevelToScreenX(r->GetRacketLeft() + 1280 + i * (range / level)), LevelToScreenY(r->GetRacketTop())});
        test::RecordingTarget target;
        r->PaintRacketNormal(r->m_x, r->m_y, false);
        std::vector<std::pair<int, int>> got;
        for (const auto& q : target.quads) {
            float x0 = q.v[0].x, y0 = q.v[0].y, x1 = x0, y1 = y0;
            for (const auto& v : q.v) {
                x0 = std::min(x0, v.x), y0 = std::min(y0, v.y);
                x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
            }
            // Only 4 x 6 quads are kept, which is frame 3's size. So every level is expected to
            // draw its guns with that frame, and their top-left corners are compared in paint
            // order.
            if (int(x1 - x0) == 4 && int(y1 - y0) == 6)
                got.push_back({int(x0), int(y0)});
        }
        EXPECT_EQ(got, want);
    }
}

TEST_F(RacketBonus, LasersSweepTheFaceAndADoubleRacketFiresBothWays)
{
    CAIRacket* r = racket(0, 300 * 256, 900 * 256);
    r->m_shooterLevel = 2;
    const int range = r->GetRacketShooterRange();
    std::vector<int> sweep;
    // At level 2 each AddBullet(0, 2) moves the sweep by half the range and turns at the ends:
    // range / 2, range, range / 2, 0.
    for (int i = 0; i < 4; ++i) {
        r->AddBullet(0, 2);
        sweep.push_back(r->m_shooterSweep);
    }
    EXPECT_EQ(sweep, (std::vector<int>{range / 2, range, range / 2, 0}));
    const std::vector<CAIObject*> single = bullets();
    ASSERT_EQ(single.size(), 4u);
    EXPECT_EQ(single[0]->GetBulletSpeedY(), -6144);
    EXPECT_EQ(single[0]->GetBulletCollisionW(), 3072);
    EXPECT_EQ(single[0]->GetBulletRacketOwnerId(), 0);

    CAIGame::InitBullets();
    // A racket built with these extra arguments fires a pair from one AddBullet. The second bullet
    // has the opposite vertical speed, orientation 1 and render flags 2.
    CAIRacket* d = racket(1, 300 * 256, 500 * 256, 0, 1);
    d->AddBullet(0, 1);
    const std::vector<CAIObject*> two = bullets();
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0]->GetBulletSpeedY(), -6144);
    EXPECT_EQ(two[1]->GetBulletSpeedY(), 6144);
    EXPECT_EQ(two[0]->GetBulletOrientation(), 0);
    EXPECT_EQ(two[1]->GetBulletOrientation(), 1);
    EXPECT_EQ(two[1]->GetBulletRenderFlags(), 2);  // flipped in y

    CAIGame::InitBullets();
    // Bullet kind 2 from the double racket gives two bullets with different collision heights,
    // 7680 and 1280.
    d->AddBullet(2, 1);
    const std::vector<CAIObject*> waves = bullets();
    ASSERT_EQ(waves.size(), 2u);
    EXPECT_EQ(waves[0]->GetBulletCollisionH(), 7680);
    EXPECT_EQ(waves[1]->GetBulletCollisionH(), 1280);
    EXPECT_EQ(waves[0]->GetBulletForceWaveExpandSpeed(), 1792);
}

TEST_F(RacketBonus, AFullBulletPoolInFlightStopsTheShot)
{
    CAIRacket* r = racket(0, 300 * 256, 900 * 256);
    // s_bulletCount counts shots in flight. At 48 the shot is refused and the sweep stays at 0.
    CAIGame::s_bulletCount = 48;  // at most 48 fly, though the pool holds 120
    r->AddBullet(0, 1);
    EXPECT_TRUE(bullets().empty());
    EXPECT_EQ(r->m_shooterSweep, 0);
    CAIGame::s_bulletCount = 47;  // one more may go
    r->AddBullet(0, 1);
    EXPECT_EQ(bullets().size(), 1u);
    // With the count back at 0 but every pool slot marked as a bullet, no slot is free. The sweep
    // still advances a whole range in one step, because the second argument is 1.
    CAIGame::InitBullets();
    r->m_shooterSweep = 0;
    r->m_shooterSweepDir = 1;
    CAIGame::s_bulletCount = 0;
    for (CAIObject* b : CAIGame::_bullets_instance)
        b->m_kind = CAIObject::KIND_BULLET;  // no free slot: the sweep still moves
    r->AddBullet(0, 1);
    EXPECT_EQ(r->m_shooterSweep, r->GetRacketShooterRange());
}

TEST_F(RacketBonus, TimedMalusAndThePaletteToggle)
{
    CAIRacket* r = racket(0, 300 * 256, 900 * 256);
    // Item 27 toggles inverted controls, so a second pickup cancels the first.
    r->CollectBonusItem(27);
    EXPECT_TRUE(r->IsInvertedControls());
    r->CollectBonusItem(27);  // caught twice: they stop
    EXPECT_FALSE(r->IsInvertedControls());

    CAIGame::_timeElapsed = 100;
    CAIGame::m_nCurrentFrameTime = 0;
    r->UpdateBonusesAndMalus();
    EXPECT_EQ(r->m_timedPaletteFlag, 0);  // nothing running: no toggle
    r->CollectBonusItem(12);
    EXPECT_EQ(r->m_shownLastPaint, 1);
    std::vector<int> palette;
    // Frame times run 1000, 1100, ... 1700. The flag flips at 1000 (1000 ms after 0), then at 1300
    // and 1600. Each of those is 300 ms after the last flip, because 200 ms exactly does not
    // count. The blink counter advances once per update, reaching 8.
    for (int t = 0; t < 8; ++t) {
        CAIGame::m_nCurrentFrameTime = 1000 + t * 100;
        r->UpdateBonusesAndMalus();
        palette.push_back(r->m_timedPaletteFlag);
    }
    // Flips once more than 200 ms have passed since the last flip.
    EXPECT_EQ(palette, (std::vector<int>{1, 1, 1, 0, 0, 0, 1, 1}));
    EXPECT_EQ(r->m_blinkCounter, 8);

    // Item 30 zeroes the horizontal speed on the next update.
    r->CollectBonusItem(30);
    r->m_speedX = 5000;
    r->UpdateBonusesAndMalus();
    EXPECT_EQ(r->GetRacketSpeedX(), 0);  // frozen
    // With item 31 active and the freeze timer cleared, a speed of 20000 is held to half of
    // s_Racket_speed_max.
    r->CollectBonusItem(31);
    r->m_frozenTimer = 0;
    r->m_speedX = 20000;
    r->UpdateBonusesAndMalus();
    EXPECT_EQ(r->GetRacketSpeedX(), CAIRacket::s_Racket_speed_max / 2);  // slow
}

TEST_F(RacketBonus, ShieldColoursAndTwentySecondSteps)
{
    int rgb[3];
    // Row 0 is padding so that expected[s] lines up with strength s. Strengths 3 and 4 share one
    // colour.
    const int expected[5][3] = {{0, 0, 0}, {208, 216, 2}, {229, 152, 3}, {189, 3, 3}, {189, 3, 3}};
    for (int s = 1; s <= 4; ++s) {
        CAIRacket::ShieldColour(s, rgb[0], rgb[1], rgb[2]);
        EXPECT_EQ(std::vector<int>(rgb, rgb + 3), std::vector<int>(expected[s], expected[s] + 3)) << s;
    }
    // The assertions expect strength 2 from one pickup when upgrade slot 7 is at 1.
    CAIGame::_upgrades_bought[7] = 1;
    CAIRacket* r = racket(0, 300 * 256, 900 * 256);
    r->CollectBonusItem(10);
    EXPECT_EQ(r->GetShieldStrength(), 2);
    // The shield band starts 512 (2 px) above y + m_thickness and is 768 (3 px) tall.
    EXPECT_EQ(r->m_shieldTop, 900 * 256 + r->m_thickness - 512);
    EXPECT_EQ(r->m_shieldBottom - r->m_shieldTop, 768);
    r->CollectShield();
    r->CollectShield();
    EXPECT_EQ(r->GetShieldStrength(), 4);
    r->m_shieldTime = 7;
    r->CollectShield();  // at full strength nothing changes, not even the time
    EXPECT_EQ(r->m_shieldTime, 7);

    // With 1000 ms per update and 20000 ms left, one step is lost every 20 updates. Sampling after
    // updates 21, 42, 63 and 84 sees 3, 2, 1 and 0.
    CAIGame::_timeElapsed = 1000;
    r->m_shieldTime = 20000;
    std::vector<int> strength;
    for (int s = 0; s < 85; ++s) {
        r->UpdateBonusesAndMalus();
        if (s % 21 == 20)
            strength.push_back(r->GetShieldStrength());
    }
    EXPECT_EQ(strength, (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(RacketBonus, ForceFieldGrowsFromWhereItStands)
{
    CAIRacket* r = racket(0, 300 * 256, 900 * 256);
    const int size = r->GetRacketForceFieldSize();
    // Item 26 opens the field in state 1 and requests sound 130.
    r->CollectBonusItem(26);
    EXPECT_EQ(r->GetForceFieldState(), 1);
    EXPECT_EQ(sounds(), std::vector<int>{130});
    // At 500 ms per update the extent grows by half the full size per update. It reaches full size
    // and state 4 within the next two updates.
    CAIGame::_timeElapsed = 500;
    r->UpdateBonusesAndMalus();
    EXPECT_EQ(r->GetForceFieldExtent(), size / 2);
    r->UpdateBonusesAndMalus();
    r->UpdateBonusesAndMalus();
    EXPECT_EQ(r->GetForceFieldState(), 4);
    EXPECT_EQ(r->GetForceFieldExtent(), size);
    EXPECT_TRUE(r->IsAnyRacketBonusActive());

    // A spent timer switches the field to closing (state 3). The following update shrinks it by
    // size / 2.
    r->m_forceFieldTime = 0;
    r->UpdateBonusesAndMalus();  // time out: closing
    EXPECT_EQ(r->GetForceFieldState(), 3);
    r->UpdateBonusesAndMalus();
    const int closing = r->GetForceFieldExtent();
    EXPECT_EQ(closing, size - size / 2);
    // A pickup while closing restarts growth from the current extent rather than from zero, then
    // clamps at the full size.
    r->CollectForceField();  // caught while closing: grows from its extent
    EXPECT_EQ(r->GetForceFieldState(), 1);
    r->UpdateBonusesAndMalus();
    EXPECT_EQ(r->GetForceFieldExtent(), closing + size / 2);
    r->UpdateBonusesAndMalus();
    EXPECT_EQ(r->GetForceFieldState(), 4);
    EXPECT_EQ(r->GetForceFieldExtent(), size);

    r->MakeRacketBigger();  // a wider racket makes the steady field grow
    r->UpdateBonusesAndMalus();
    EXPECT_EQ(r->GetForceFieldState(), 1);
}

TEST_F(RacketBonus, ItemsOnBallsLivesMoneyAndTime)
{
    CAIRacket* r = racket(0, 300 * 256, 900 * 256);
    CAIBall* b = ball(300 * 256, 500 * 256);
    // The second ball, with m_kind set to 1, is the puck the later comments refer to. Setting
    // _nb_ball to 2 puts both balls in play.
    CAIBall* puck = ball(200 * 256, 500 * 256, 0, 1);
    puck->m_kind = 1;
    CAIGame::_nb_ball = 2;

    // Item 2 leaves the ball at speed 3584 + 512 and starts a 10000 ms slow-ball timer.
    r->CollectBonusItem(2);
    EXPECT_EQ(b->GetSpeed(), 3584 + 512);
    EXPECT_EQ(CAIGame::m_SlowSpeedBallTimer, 10000);
    r->CollectBonusItem(22);
    EXPECT_TRUE(b->IsFireball());
    EXPECT_TRUE(puck->IsFireball());  // pucks take the ball power-ups
    const int puckSize = puck->GetBallSize();
    r->CollectBonusItem(18);
    EXPECT_EQ(puck->GetBallSize(), puckSize);  // but keep their size

    CAIGame::_life = 4;
    r->CollectBonusItem(1);
    r->CollectBonusItem(1);
    EXPECT_EQ(CAIGame::_life, 5);  // the life slots are full

    // The score starts 199 short of 9999999999999 and item 8 is worth 500. The score clamps at
    // that ceiling, while stat 15 still records the full 500.
    CAIGame::m_storyModeScore = 9999999999800LL;
    CAIGame::_stats[15] = 0;
    r->CollectBonusItem(8);
    EXPECT_EQ(CAIGame::m_storyModeScore, 9999999999999LL);
    EXPECT_EQ(CAIGame::_stats[15], 500);

    // Item 32 adds 10000 ms to the game clock.
    CAIGame::s_gameTimeLeft = 1000;
    r->CollectBonusItem(32);
    EXPECT_EQ(CAIGame::s_gameTimeLeft, 11000);
    // These statics are reset so that later tests start from zero.
    CAIGame::m_storyModeScore = 0;
    CAIGame::_stats[15] = 0;
}

}  // namespace
