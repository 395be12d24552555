// The Anger, the Eater and the Kamikaze, driven frame by frame (33 ms) with hits handed in as the
// collision pass hands them.

#include "game/play/CAIObject.h"
#include "tests/game/enemies/EnemyTestSupport.h"

namespace {

using test::EnemyLevel;

// Passed to HittedByBall as a quadrant mask; the side hit further down passes 2 alone.
constexpr int kBelow = 4 | 8;  // both top quadrants: a ball coming up from below

// Anger and Eater deaths drop items, so the item table is set up in SetUp and cleared in TearDown
// around every test.
class SmallEnemies : public EnemyLevel {
protected:
    void SetUp() override
    {
        EnemyLevel::SetUp();
        CAIGame::InitItems();
    }
    void TearDown() override
    {
        CAIGame::ClearItems();
        EnemyLevel::TearDown();
    }
    // Returns the ids of the live items, in table order.
    static std::vector<int> itemsDropped()
    {
        std::vector<int> ids;
        for (CAIObject* o : CAIGame::_items_instance)
            if (o && o->m_kind == CAIObject::KIND_ITEM)
                ids.push_back(o->GetItemId());
        return ids;
    }
    // Frames until the enemy is in `state` (animations take a frame or two); false after 20.
    static bool runUntil(CAIEnemy* e, int state)
    {
        for (int i = 0; i < 20 && e->GetEnemyState() != state; ++i)
            e->Update();
        return e->GetEnemyState() == state;
    }
};

TEST_F(SmallEnemies, AnAngerHitRagesUndamagedCalmsFromBelowAndDiesLater)
{
    // Both passes expect the same fight. They differ only in the item dropped, 8 on a boss level
    // and 1 otherwise.
    for (bool bossLevel : {false, true}) {
        SCOPED_TRACE(bossLevel);
        CAIGame::s_isBossLevel = bossLevel;
        clearRecords();
        CAIGame::InitItems();
        // The ball starts 30 px below the Anger, moving up.
        CAIEnemy* e = add(0, 300 * 256, 300 * 256, 20);
        CAIBall* b = freeBall(300 * 256, 330 * 256, 0, -2560);
        e->HittedByBall(b, kBelow);
        run(e, 1);
        // Worked: 20 − 15 = 5.
        EXPECT_EQ(e->GetLife(), 5);
        ASSERT_TRUE(runUntil(e, 21)) << "raging after the hurt and recovery animations";
        for (int hit = 0; hit < 3; ++hit) {
            EXPECT_EQ(e->GetEnemyState(), 21);
            e->HittedByBall(b, kBelow);
            run(e, 1);
            EXPECT_EQ(e->GetLife(), 5) << "no damage while raging";
        }
        // After three hits while raging, the Anger moves to state 22.
        EXPECT_EQ(e->GetEnemyState(), 22);
        // Moving the ball far away, to (500, 800) px, lets the Anger return to its area within one
        // frame.
        b->SetBallPosition(500 * 256, 800 * 256);
        run(e, 1);
        ASSERT_EQ(e->GetEnemyState(), CAIEnemy::STATE_ACTIVE) << "back in its area";
        // A 15-point bullet on the remaining 5 life kills it.
        e->Hit(0, 0, 15, CAIEnemy::HIT_BULLET);
        EXPECT_TRUE(runUntil(e, CAIEnemy::STATE_INACTIVE));
        // The three middle sounds match the three hits taken while raging.
        EXPECT_EQ(sounds(), (std::vector<int>{76, 107, 107, 107, 76}));
        EXPECT_EQ(traced("enemy"), (std::vector<std::vector<int>>{{0}}));
        EXPECT_EQ(itemsDropped(), std::vector<int>{bossLevel ? 8 : 1});
        // Enemies and their count are cleared so the second pass starts from an empty level.
        CAIGame::ClearEnemies();
        CAIGame::s_enemyCount = 0;
    }
}

// A level's values for an Anger are unbounded 16-bit numbers: their products with its speed and
// turn rate stay in range instead of overflowing.
TEST_F(SmallEnemies, AnAngersRecordValuesScaleItsRatesWithinRange)
{
    CAIEnemy* e = add(0, 300 * 256, 300 * 256, 20);
    const int values[5] = {0, 0, 0, 65535, 65535};
    e->SetSpecificData(values);
    EXPECT_EQ(e->ScaledByRecord(4, 0), 0);
    // Worked: 2^20 × 65535 is about 6.9 × 10^10, past INT32_MAX (2147483647), so the result is
    // clamped. The negative case clamps to INT32_MIN.
    EXPECT_EQ(e->ScaledByRecord(4, 1 << 20), INT32_MAX);
    EXPECT_EQ(e->ScaledByRecord(4, -(1 << 20)), INT32_MIN);
    // A small factor scales linearly: 2 × 65535 = 131070.
    EXPECT_EQ(e->ScaledByRecord(4, 2), 2 * e->GetSpecificData(4));
    run(e, 30);  // moving at such a speed stays defined
    CAIGame::ClearEnemies();
    CAIGame::s_enemyCount = 0;
}

TEST_F(SmallEnemies, ARagingAngerCalmsByItselfAfterItsRageTime)
{
    CAIEnemy* e = add(0, 300 * 256, 300 * 256, 100);
    e->HittedByBall(freeBall(300 * 256, 330 * 256, 0, -2560), kBelow);
    ASSERT_TRUE(runUntil(e, 21));
    // With 330 stored, ten 33 ms frames add up to exactly 330 ms and leave it raging; two more
    // frames end the rage.
    e->m_specific[0] = 330;
    run(e, 10);
    EXPECT_EQ(e->GetEnemyState(), 21);
    run(e, 2);
    EXPECT_NE(e->GetEnemyState(), 21);
}

TEST_F(SmallEnemies, AnEaterSwallowsFromBelowAndSpitsAFireBall)
{
    CAIEnemy* e = add(2, 300 * 256, 300 * 256, 30);
    CAIBall* b = freeBall(300 * 256, 330 * 256, 0, -2560);
    e->HittedByBall(b, kBelow);
    run(e, 1);
    EXPECT_EQ(e->GetEnemyState(), 22);
    EXPECT_EQ(b->GetBallState(), CAIBall::STATE_SWALLOWED);
    ASSERT_TRUE(runUntil(e, 21));
    EXPECT_EQ(sounds(), std::vector<int>{91});
    const int angle = e->GetSpecificData(0);
    EXPECT_TRUE((angle >= 15 && angle <= 30) || (angle <= -15 && angle >= -30)) << angle;
    // Resetting the state time makes the following waits count from the moment the ball is held.
    e->m_stateTime = 0;
    EXPECT_EQ(b->GetBallPosX(), e->m_x) << "held at the mouth's marker, 10 px below the centre";
    EXPECT_EQ(b->GetBallPosY(), e->m_y + 10 * 256);
    EXPECT_EQ(e->GetLife(), 30);
    // Worked: 31 frames × 33 ms = 1023 ms, just past a second.
    run(e, 31);
    EXPECT_TRUE(b->IsTemporaryFireball()) << "after a second in the mouth";
    EXPECT_EQ(e->GetEnemyState(), 21);
    // Worked: 61 frames in all, about 2013 ms, before the spit.
    run(e, 30);
    EXPECT_EQ(e->GetEnemyState(), 23);
    EXPECT_EQ(b->GetBallState(), CAIBall::STATE_FREE);
    // The spit ball leaves at 9472, much faster than the 2560 it came in with.
    EXPECT_EQ(b->GetSpeed(), 9472);
    EXPECT_GT(b->GetDy(), 0);
    EXPECT_NE(b->GetDx(), 0) << "turned by the spit angle";
    EXPECT_EQ(b->GetBallPosY(), e->m_y + b->m_radius + 16 * 256);
}

TEST_F(SmallEnemies, TheAimLineReaches720PxOrStopsAtALiveDeadZone)
{
    CAIEnemy* e = add(2, 300 * 256, 300 * 256, 30);
    CAIBall* b = freeBall(300 * 256, 330 * 256, 0, -2560);
    e->HittedByBall(b, kBelow);
    ASSERT_TRUE(runUntil(e, 21));
    e->m_stateTime = 0;
    // Stores the spit angle directly, so the aim line's direction is fixed for this test.
    e->m_specific[0] = 15;
    int x0, y0, x1, y1;
    EXPECT_FALSE(e->AimLine_Eater(x0, y0, x1, y1)) << "not before 1.5 s";
    // 1501 ms is the first value past the 1.5 s the line waits for.
    e->m_stateTime = 1501;
    ASSERT_TRUE(e->AimLine_Eater(x0, y0, x1, y1));
    const double length = std::hypot(double(x1 - x0), double(y1 - y0));
    EXPECT_NEAR(length, 720 * 256, 256);
    EXPECT_GT(x1, x0) << "75 degrees: down and to the right";
    // A live dead zone across the way ends the line at its top edge.
    CAIGame::s_deadZoneCount = 1;
    const int zone[] = {0, 600 * 256, 600 * 256, 100 * 256, 1, 0, 0, 0};
    for (int f = 0; f < 8; ++f)
        CAIGame::SetDeadZoneField(0, f, zone[f]);
    ASSERT_TRUE(e->AimLine_Eater(x0, y0, x1, y1));
    // The line stops at y = 600 px, the value given to the zone.
    EXPECT_EQ(y1, 600 * 256);
    CAIGame::SetDeadZoneField(0, CAIGame::DZ_STATE, 0);
    ASSERT_TRUE(e->AimLine_Eater(x0, y0, x1, y1));
    EXPECT_GT(y1, 600 * 256) << "a zone switched off does not stop it";
    CAIGame::s_deadZoneCount = 0;
}

TEST_F(SmallEnemies, AFullEaterHitFromTheSideIsHurtAndDropsTheBallSlowly)
{
    CAIEnemy* e = add(2, 300 * 256, 300 * 256, 30);
    CAIBall* b = freeBall(300 * 256, 330 * 256, 0, -2560);
    e->HittedByBall(b, kBelow);
    ASSERT_TRUE(runUntil(e, 21));
    e->m_stateTime = 0;
    // The second ball sits in slot 1, so the first ball, still held in the mouth, is kept.
    CAIBall* other = freeBall(270 * 256, 295 * 256, 2560, 2560, 1);
    e->HittedByBall(other, kBelow);  // from below again: ignored with a full mouth
    run(e, 1);
    EXPECT_EQ(e->GetLife(), 30);
    EXPECT_EQ(e->GetEnemyState(), 21);
    // Worked: 30 − 15 = 15. The held ball is released at 2560, the slow speed of a drop, not the
    // spit's 9472.
    e->HittedByBall(other, 2);
    run(e, 1);
    EXPECT_EQ(e->GetLife(), 15);
    EXPECT_EQ(e->GetEnemyState(), CAIEnemy::STATE_HURT);
    EXPECT_EQ(b->GetBallState(), CAIBall::STATE_FREE);
    EXPECT_EQ(b->GetSpeed(), 2560);
    EXPECT_FALSE(b->IsTemporaryFireball());
}

TEST_F(SmallEnemies, ADyingEaterReleasesItsBallAndDropsALife)
{
    CAIEnemy* e = add(2, 300 * 256, 300 * 256, 10);
    CAIBall* b = freeBall(300 * 256, 330 * 256, 0, -2560);
    e->HittedByBall(b, kBelow);
    ASSERT_TRUE(runUntil(e, 21));
    e->m_stateTime = 0;
    // Worked: the life stays at 10 after this 35-point hit.
    e->Hit(0, 0, 35, CAIEnemy::HIT_EXPLOSION);  // bullets and explosions miss a full mouth
    run(e, 1);
    EXPECT_EQ(e->GetLife(), 10);
    // Die is called directly so that the release of the ball, the dropped item and the collide
    // mode can all be checked at once.
    e->Die();
    EXPECT_EQ(b->GetBallState(), CAIBall::STATE_FREE);
    EXPECT_EQ(itemsDropped(), std::vector<int>{1});
    EXPECT_EQ(e->GetCollideMode(), 0);
}

TEST_F(SmallEnemies, KamikazesDiveStackAndComeToRestAt528Px)
{
    const int t = addTemplate(0, 0, 1, -1);
    CAIEnemy* kamikazes[2];
    for (int i = 0; i < 2; ++i) {
        // Each Kamikaze gets a three-cell brick at column 20, in rows 2 and 3, and is linked to it
        // through m_counter.
        CAIBrick* brick = place(20, 2 + i, 3, 1, t);
        brick->m_structureIndex = 0;
        // The Kamikazes start at y = 100 px and y = 40 px, so the second one is the upper.
        CAIEnemy* k = add(12, 300 * 256, (100 - 60 * i) * 256);
        k->m_counter = brick->m_groupIndex;
        k->ResetSpeed_Kamikaze(50);
        // The upper one starts at 900 and must turn to 1024, which the angle checks below follow.
        k->SetDirection(i == 0 ? 1024 : 900);
        kamikazes[i] = k;
    }
    // Updating in y order lets the lower Kamikaze land first, so the upper one stacks on it.
    CAIGame::s_updateEnemiesInYOrder = true;
    std::vector<int> angles;
    for (int frame = 0; frame < 300; ++frame) {
        CAIGame::UpdateEnemies();
        angles.push_back(CAIGame::atan2(kamikazes[1]->m_dirX, kamikazes[1]->m_dirY));
    }
    // Every recorded angle of the upper Kamikaze is non-decreasing, starts between 0 and 1024, and
    // ends at 1024.
    EXPECT_EQ(angles.front() > 0 && angles.front() < 1024, true);
    EXPECT_TRUE(std::is_sorted(angles.begin(), angles.end())) << "turning down, never back";
    EXPECT_EQ(angles.back(), 1024);
    const CAIBrick* low = kamikazes[0]->CarriedBrick_Kamikaze();
    const CAIBrick* high = kamikazes[1]->CarriedBrick_Kamikaze();
    ASSERT_TRUE(low && high);
    EXPECT_EQ(kamikazes[0]->m_y, 528 * 256);
    EXPECT_EQ(high->GetBrickBottom(), low->GetBrickTop()) << "resting on the brick beneath";
    for (CAIEnemy* k : kamikazes)
        EXPECT_EQ(k->GetEnemyState(), CAIEnemy::STATE_ACTIVE);
}

TEST_F(SmallEnemies, AKamikazeWithoutABrickDiesUncountedAndRebounds)
{
    // m_counter is left unset, so this Kamikaze has no brick to carry.
    CAIEnemy* k = add(12, 300 * 256, 100 * 256);
    CAIBall* b = freeBall(0, 0, 0, -2560);
    EXPECT_TRUE(k->IsReboundingBall(b));
    b->SetPowerUp(CAIBall::POWER_TEMP_FIRE);
    EXPECT_FALSE(k->IsReboundingBall(b));
    run(k, 2);
    EXPECT_EQ(k->GetEnemyState(), CAIEnemy::STATE_INACTIVE);
    // No "enemy" trace means the death was not counted.
    EXPECT_TRUE(traced("enemy").empty());
}

}  // namespace
