// The Thrower's fight driven through its hits: its record's life, hits capped at 20, bullets
// harmless, a hit while aiming going back to aiming, the attack orders by life left, and a beaten
// Thrower releasing its star.

#include "game/play/CAIObject.h"
#include "tests/game/enemies/EnemyTestSupport.h"

namespace {

using test::EnemyLevel;

// Fixture over EnemyLevel, whose helpers (add, freeBall, run, traced, sounds) build the level and
// record what happened. Each fight test below starts from thrower() rather than from add directly.
class Thrower : public EnemyLevel {
protected:
    // Marks the level as a boss level before adding. It then forces STATE_ACTIVE, because add
    // leaves a new Thrower in STATE_APPEARING (see TwentyKamikazesAndAnIntroThatStartsOffScreen),
    // and these tests begin mid-fight.
    CAIEnemy* thrower()
    {
        CAIGame::s_isBossLevel = true;
        // The record's life is CAIEnemy::kThrowerLife, so the fight starts at whatever life that
        // constant yields.
        CAIEnemy* e = add(11, 300 * 256, 200 * 256, CAIEnemy::kThrowerLife, true, 512);
        e->SetEnemyState(CAIEnemy::STATE_ACTIVE);
        return e;
    }
    // Updates at most 20 frames, stopping as soon as the state matches. Returns whether the state
    // was reached; if it is already current, no Update runs and the result is true.
    static bool runUntil(CAIEnemy* e, int state)
    {
        for (int i = 0; i < 20 && e->GetEnemyState() != state; ++i)
            e->Update();
        return e->GetEnemyState() == state;
    }
};

// A player's life= is the Thrower's; a record without one (0, or below) gets the story's 420.
TEST_F(Thrower, ItsRecordsLifeOrTheStorys)
{
    CAIGame::s_isBossLevel = true;
    const struct {
        int record, life;
    } kCases[] = {{-32768, 420}, {-1, 420}, {0, 420}, {1, 1}, {120, 120}, {420, 420}, {421, 421}, {32767, 32767}};
    // Each case adds into an emptied enemy table, because the table is cleared and reinitialised
    // after every check.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.record);
        CAIEnemy* e = add(11, 300 * 256, 200 * 256, c.record, true, 512);
        ASSERT_NE(e, nullptr);
        // Only non-positive records are replaced. For example, -32768, -1 and 0 all become 420,
        // while 1, 421 and 32767 are kept as given, for both current and initial life.
        EXPECT_EQ(e->GetLife(), c.life);
        EXPECT_EQ(e->GetInitialLife(), c.life);
        CAIGame::ClearEnemies();
        CAIGame::InitEnemyInstanceArray();
    }
}

TEST_F(Thrower, TwentyKamikazesAndAnIntroThatStartsOffScreen)
{
    CAIGame::s_isBossLevel = true;
    CAIEnemy* e = add(11, 300 * 256, 200 * 256, 120, true, 512);
    EXPECT_EQ(e->GetEnemyState(), CAIEnemy::STATE_APPEARING);
    // Although added at x = 300 * 256, the intro starts with m_x at -30 * 256.
    EXPECT_EQ(e->m_x, -30 * 256);
    // One add leaves 20 enemies: the Thrower plus 19 support enemies, none of them active yet.
    EXPECT_EQ(CAIGame::s_enemyCount, 20);
    EXPECT_EQ(e->m_supportEnemies.size(), 19u);
    EXPECT_EQ(e->GetActiveSupportEnemiesNumber(), 0);
    EXPECT_EQ(traced("boss"), (std::vector<std::vector<int>>{{11, 2}})) << "its first phase, once";
}

TEST_F(Thrower, HitsAreCappedAt20AndBulletsNeverHurt)
{
    CAIEnemy* e = thrower();
    CAIBall* fire = freeBall(300 * 256, 240 * 256, 0, -2560);
    fire->SetPowerUp(CAIBall::POWER_FIRE);
    const struct {
        const char* why;
        int kind, power;
        bool ball;
        int lost;
    } kCases[] = {
        {"a fire ball", 0, 0, true, 20},
        {"a bullet", CAIEnemy::HIT_BULLET, 15, false, 0},
        {"an explosion", CAIEnemy::HIT_EXPLOSION, 35, false, 20},
        {"a moving brick", CAIEnemy::HIT_MOVING_BRICK, 8, false, 8},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        // State is reset to active each round so the previous case's STATE_HURT does not carry
        // into the next hit. Life is compared only after one Update.
        e->SetEnemyState(CAIEnemy::STATE_ACTIVE);
        const int before = e->GetLife();
        if (c.ball)
            e->HittedByBall(fire, 8);
        else
            e->Hit(e->m_x, e->m_y, c.power, c.kind);
        e->Update();
        // Worked cases: a power-35 explosion costs 20 (capped), a power-8 brick costs 8, a
        // power-15 bullet costs 0, and the fire ball costs 20.
        EXPECT_EQ(before - e->GetLife(), c.lost);
        EXPECT_EQ(e->GetEnemyState(), c.lost ? CAIEnemy::STATE_HURT : CAIEnemy::STATE_ACTIVE);
    }
    // Sound 85 plays once per hit that cost life: three of the four cases, with the bullet silent.
    EXPECT_EQ(sounds(), (std::vector<int>{85, 85, 85}));
}

TEST_F(Thrower, AHitWhileAimingGoesBackToAiming)
{
    CAIEnemy* e = thrower();
    freeBall(300 * 256, 700 * 256, 0, -2560);
    // The ball-launched flag is cleared at the end of the test so later tests don't start with it
    // set.
    CAIGame::SetBallLaunched(true);
    // State 24 is forced before the hit. After STATE_HURT, the Thrower must come back to that same
    // state within 20 updates.
    e->SetEnemyState(24);
    e->Hit(e->m_x, e->m_y, 35, CAIEnemy::HIT_EXPLOSION);
    e->Update();
    ASSERT_EQ(e->GetEnemyState(), CAIEnemy::STATE_HURT);
    EXPECT_TRUE(runUntil(e, 24));
    CAIGame::SetBallLaunched(false);
}

TEST_F(Thrower, AttackOrdersFollowTheLifeLeft)
{
    CAIEnemy* e = thrower();
    const struct {
        int life, order;
    } kCases[] = {{420, 0}, {252, 0}, {251, 2}, {126, 2}, {125, 1}, {0, 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.life);
        // Life is written directly, so AttackOrder_Thrower is checked against life alone, with no
        // hit or Update in between.
        e->m_life = c.life;
        EXPECT_EQ(e->AttackOrder_Thrower(), c.order);
    }
}

TEST_F(Thrower, BeatenItGoesQuietAndReleasesItsStarAfterThreeSeconds)
{
    CAIEnemy* e = thrower();
    // With 10 life left, an explosion that removes up to 20 is enough to beat it.
    e->m_life = 10;
    e->Hit(e->m_x, e->m_y, 35, CAIEnemy::HIT_EXPLOSION);
    e->Update();
    ASSERT_TRUE(runUntil(e, 26));
    EXPECT_FALSE(e->GetFinalStar()->IsTriggerEnabled());
    // State 26 must hold through 90 more frames and give way within two more. Only then is the
    // star's trigger enabled.
    run(e, 90);
    EXPECT_EQ(e->GetEnemyState(), 26);
    run(e, 2);
    EXPECT_EQ(e->GetEnemyState(), CAIEnemy::STATE_INACTIVE);
    EXPECT_TRUE(e->GetFinalStar()->IsTriggerEnabled());
    EXPECT_TRUE(traced("enemy").empty()) << "the Thrower never dies through Die";
}

TEST_F(Thrower, BallsFromBelowNeverPushItOutOfItsArea)
{
    CAIEnemy* e = thrower();
    // With boxY at -16 * 256 and m_y at 20 * 256, the box top starts at 4 * 256.
    e->SetCollisionBox(-20 * 256, -16 * 256, 40 * 256, 32 * 256);
    e->m_y = 20 * 256;  // its box's top a few pixels under the area's
    CAIBall* b = freeBall(e->m_x, e->m_y + 30 * 256, 0, -2560);
    for (int i = 0; i < 40; ++i) {
        // Each of the 40 rounds resets the state and puts the ball back 30 pixels below the
        // centre, moving up. The box top m_y + m_boxY must never rise above m_areaY.
        e->SetEnemyState(CAIEnemy::STATE_ACTIVE);
        b->SetBallPosition(e->m_x, e->m_y + 30 * 256);
        e->HittedByBall(b, 4 | 8);
        e->Update();
        EXPECT_GE(e->m_y + e->m_boxY, e->m_areaY) << i;
    }
}

}  // namespace
