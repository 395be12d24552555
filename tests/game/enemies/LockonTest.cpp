// The Lockon's fight driven through injected hits on a small level: a wheel of eight bricks
// (structure 0), its hidden copy (1) and eight loose bricks (2). Wheel hits and sleep, the wound
// that throws the wheel, the rage at 40 % that opens the key holes, the wait with five full key
// holes, the rays against the racket, and the intro.

#include "game/enemies/CAIEnemy_lockon.h"
#include "game/play/CAIObject.h"
#include "tests/game/enemies/EnemyTestSupport.h"

namespace {

using test::EnemyLevel;
using namespace lockon;

// Fixture for a boss level whose racket is the protagonist. Tests build the boss through lockon(),
// which adds the movable structures in a fixed order, so the wheel is always structure 0, its copy
// 1 and the loose bricks 2.
class Lockon : public EnemyLevel {
protected:
    void SetUp() override
    {
        EnemyLevel::SetUp();
        // One brick template is shared by every brick that wheel() and lockon() place.
        m_plain = addTemplate(0, 0, 0, 0);
        // The structure data is set up before any wheel or chain is added; lockon() later fills
        // three of these structures.
        CAIGame::InitMovableStructuresData(5);
        CAIGame::InitItems();
        putSprite(89, test::enemyBodySprite(15));
        // The racket starts 600 px below the boss (900 px against 300 px), out of reach of the
        // wheel. The fixture owns it and deletes it in TearDown.
        m_racket = new CAIRacket(0, 0, 0);
        m_racket->SetPosition(300 * 256, 900 * 256);
        // The racket is registered both as racket 0 and as the protagonist, so the boss's rays and
        // the intro's racket entry find the same object.
        m_racket->m_protagonist = 1;
        CAIGame::_rackets[0] = m_racket;
        CAIGame::s_protagonistRacket = m_racket;
        CAIGame::s_isBossLevel = true;
    }
    void TearDown() override
    {
        // Several tests leave global game state behind: a running cinematic (intro, outro) or a
        // launched ball (the spit test). This resets that state before the next test.
        CAIGame::EndCinematic();
        CAIGame::SetBallLaunched(false);
        CAIGame::ClearMovableStructuresData();
        // The game's slot is cleared before the racket is deleted, so the table never holds a
        // dangling pointer while the base TearDown runs.
        CAIGame::_rackets[0] = nullptr;
        delete m_racket;
        // The balls its ray freed or its death cleared left the game's table; the table's own go
        // with it.
        for (CAIBall* b : m_balls)
            if (std::find(std::begin(CAIGame::_ball), std::end(CAIGame::_ball), b) == std::end(CAIGame::_ball))
                delete b;
        EnemyLevel::TearDown();
    }
    // Wraps the base freeBall and records each ball it makes, so that TearDown can delete the
    // balls the game has dropped from its own table.
    CAIBall* freeBall(int x, int y, int dx, int dy, int n = 0)
    {
        // If the replaced ball stayed in m_balls, TearDown would delete it a second time.
        std::erase(m_balls, CAIGame::_ball[n]);  // made again, the slot's last one is deleted
        return m_balls.emplace_back(EnemyLevel::freeBall(x, y, dx, dy, n));
    }

    // Eight one-cell bricks round a wheel of radius 90 px at (x, y), in structure `slot`.
    void wheel(int x, int y)
    {
        // The returned slot follows the order of creation. The first wheel() call in lockon() gets
        // 0 and the second gets 1.
        const int slot = CAIObject::AddMovableStructureWheel(x, y, 1, 1024, 0, 0, 8, 0, 90, 20 + x, 0, 0);
        for (int j = 0; j < 8; ++j) {
            // The bricks' cell places (columns 1 to 8, row 1) only create them. Their coordinates
            // are overwritten below with points on the circle.
            CAIBrick* b = place(1 + j, 1, 1, 1, m_plain);
            b->m_destroyNeeded = 1;
            CAIGame::AddBrickToMovableStructure(slot, b->m_groupIndex);
            b->m_wave[0] = 90 * 256;
            // The j-th brick sits at angle 512 × j, so the eight bricks take the angles 0, 512, …,
            // 3584.
            b->m_wave[1] = 512 * j;
            // 3072 is 12 px, half of a 24 px cell. Subtracting it from both coordinates makes the
            // point on the circle the brick's middle rather than its corner.
            b->m_x = x + (CAIGame::getCos(512 * j) * 90) / 16 - 3072;
            b->m_y = y - (CAIGame::getCos(512 * j - 1024) * 90) / 16 - 3072;
        }
    }
    // The boss with its structures; with `skip` the intro is skipped, so it starts idle.
    CAIEnemy* lockon(bool skip = true, int life = 100)
    {
        // The live wheel is centred on the boss's own spot, (300, 300) px.
        wheel(300 * 256, 300 * 256);
        // The hidden copy is built 960 px lower. The intro tests compare the live wheel and the
        // loose bricks against this 960 px offset.
        wheel(300 * 256, 1260 * 256);
        // The chain holding the eight loose bricks becomes structure 2, the one whose bricks fly
        // into the wheel during the intro.
        const int loose = CAIObject::AddMovableStructureChain(100 * 256, 100 * 256, 4, 1024, 16, 0, 8, 10, 1, 3);
        for (int j = 0; j < 8; ++j) {
            // The loose bricks lie in row 30, at the even columns 2 to 16.
            CAIBrick* b = place(2 + 2 * j, 30, 1, 1, m_plain);
            CAIGame::AddBrickToMovableStructure(loose, b->m_groupIndex);
        }
        CAIEnemy* e = add(CAIEnemy::KIND_LOCKON, 300 * 256, 300 * 256, life, true, 512);
        // Worked numbers: the area ends at 150 + 350 = 500 px, while the racket sits at 900 px.
        e->m_areaY = 150 * 256, e->m_areaH = 350 * 256;  // its wheel never reaches the racket
        // InitLevel runs only after all three structures exist and the area is set.
        e->InitLevel();
        // Ending the cinematic and then running one Update is enough to leave the intro. The skip
        // test checks that the state is already active right after this.
        if (skip) {
            CAIGame::EndCinematic();
            e->Update();
        }
        return e;
    }
    CAIObject* structure(int i) { return CAIGame::GetMovableStructure(i); }
    CAIBrick* wheelBrick(int i) { return structure(0)->ListedGroup(i); }
    // Frames of the boss and its wheel, as the level runs them.
    static void frames(CAIEnemy* e, int n)
    {
        for (int i = 0; i < n; ++i) {
            e->Update();
            for (int s = 0; s < 2; ++s)
                if (CAIObject* st = CAIGame::GetMovableStructure(s)) {
                    st->UpdateMovableStructure();
                    for (int k = 0; k < st->m_brickList.length; ++k)
                        if (CAIBrick* b = st->ListedGroup(k))
                            b->UpdateMovableStructureBrick();
                }
        }
    }
    // Runs frames until the state is reached or the limit is spent, and returns whether the state
    // was reached. If the state is already current, no frame is run.
    static bool until(CAIEnemy* e, int state, int limit = 2000)
    {
        for (int i = 0; i < limit && e->GetEnemyState() != state; ++i)
            frames(e, 1);
        return e->GetEnemyState() == state;
    }
    // Counts the live items carrying the given id among the first 120 item slots.
    static int items(int id)
    {
        int n = 0;
        for (int i = 0; i < 120; ++i)
            if (const CAIObject* o = CAIGame::GetItem(i);
                o && o->m_kind == CAIObject::KIND_ITEM && o->GetItemId() == id)
                ++n;
        return n;
    }
    // A free ball trapped in key hole i.
    CAIBall* trap(CAIEnemy* e, int i, int slot)
    {
        CAIBall* b = freeBall(e->m_x, e->m_y, 0, -2560, slot);
        CAIObject* k = e->KeyHole_Lockon(i);
        k->EnableTrigger();
        k->TrapBall(slot);
        return b;
    }

    int m_plain = 0;
    CAIRacket* m_racket = nullptr;
    // Deleted in TearDown only if the game's ball table no longer lists it.
    std::vector<CAIBall*> m_balls;  // made by freeBall()
};

TEST_F(Lockon, ItEntersFromTheRightSwallowsTheStarAndTheLooseBricksFlyIntoItsWheel)
{
    CAIEnemy* e = lockon(false);
    EXPECT_EQ(e->GetEnemyState(), STATE_INTRO);
    EXPECT_TRUE(CAIGame::IsInCinematic());
    EXPECT_EQ(e->m_x, (600 - 21 + 50) * 256);
    EXPECT_TRUE(m_racket->IsInactive()) << "the racket enters in the intro";
    EXPECT_EQ(structure(0)->GetMovableStructurePosY(), e->m_y + 960 * 256) << "the wheel waits below";
    // The racket's entry is the racket's; here it is there at once.
    for (int i = 0; i < 3000 && e->GetEnemyState() == STATE_INTRO; ++i) {
        if (m_racket->GetRacketState() != 0 && e->GetSpecificData(INTRO_PHASE) == 3)
            m_racket->SkipAppear();
        frames(e, 1);
    }
    ASSERT_EQ(e->GetEnemyState(), CAIEnemy::STATE_ACTIVE);
    EXPECT_FALSE(CAIGame::IsInCinematic());
    EXPECT_FALSE(e->GetFinalStar()->IsTriggerEnabled());
    EXPECT_NEAR(e->m_x, CAIGame::ViewWidthUnits() / 2, 3 * 256) << "at the view's centre";
    EXPECT_EQ(e->GetCollideMode(), CAIEnemy::COLLIDE_AREA | CAIEnemy::COLLIDE_BALLS);
    EXPECT_FALSE(structure(2)->IsStructureActivated());
    // 0xFF << 20 sets bits 20 to 27, one for each loose brick, and leaves every lower bit clear.
    EXPECT_EQ(e->GetSpecificData(INTRO_BITS), 0xFF << 20) << "all eight attracted, none flying";
    for (int i = 0; i < 8; ++i) {
        const CAIBrick* loose = structure(2)->ListedGroup(i);
        const CAIBrick* copy = structure(1)->ListedGroup(i);
        // Each loose brick ends within 5 px of its copy's position shifted up by 960 px, which is
        // its place in the live wheel.
        EXPECT_NEAR(loose->GetBrickCenterY(), copy->GetBrickCenterY() - 960 * 256, 5 * 256) << i;
        EXPECT_NEAR(loose->GetBrickCenterX(), copy->GetBrickCenterX(), 5 * 256) << i;
    }
    EXPECT_EQ(sounds(), std::vector<int>{79});
    EXPECT_EQ(traced("boss"), (std::vector<std::vector<int>>{{9, 21}, {9, 3}}));
}

TEST_F(Lockon, SkippedItStandsAtTheCentreWithItsWheelAndTheRacketReady)
{
    CAIEnemy* e = lockon(true);
    EXPECT_EQ(e->GetEnemyState(), CAIEnemy::STATE_ACTIVE);
    EXPECT_NEAR(e->m_x, CAIGame::ViewWidthUnits() / 2, 3 * 256);
    // Racket state 0 means the racket is ready without any entry to wait for.
    EXPECT_EQ(m_racket->GetRacketState(), 0);
    EXPECT_EQ(structure(0)->GetMovableStructurePosY(), e->m_y);
    EXPECT_EQ(structure(1)->GetMovableStructurePosY(), e->m_y + 960 * 256);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(wheelBrick(i)->m_wheelBrick);
    // The key holes never catch a ball before the rage: 960 px below their place.
    for (int i = 0; i < 5; ++i)
        EXPECT_GE(e->KeyHole_Lockon(i)->GetTriggerPositionY(), e->m_y + (960 - 84) * 256);
}

TEST_F(Lockon, AWheelHitCostsFiveALostBrickSleepsFiveSecondsAndAFallingBrickCostsNothing)
{
    CAIEnemy* e = lockon();
    // Worked: 100 − 5 = 95 life.
    e->OnWheelBrickHit_Lockon(wheelBrick(0));
    EXPECT_EQ(e->GetLife(), 95);
    // The next frame must see a lost brick for the boss to enter STATE_WHEEL_HIT with its 5000 ms
    // sleep.
    wheelBrick(0)->SetDestroyed();  // the hit broke it
    frames(e, 1);
    EXPECT_EQ(e->GetEnemyState(), STATE_WHEEL_HIT);
    EXPECT_EQ(e->GetSpecificData(SLEEP), 5000);
    EXPECT_EQ(e->GetSpecificData(WHEEL_TARGET), 1) << "the wheel slows while it sleeps";
    ASSERT_TRUE(until(e, CAIEnemy::STATE_ACTIVE));
    // 5000 / 33 is 151 in integer division. The test checks SLEEP at 150 frames and again three
    // frames later, on both sides of the sleep's end.
    frames(e, 5000 / 33 - 1);
    EXPECT_GT(e->GetSpecificData(SLEEP), 0);
    frames(e, 3);
    EXPECT_EQ(e->GetSpecificData(SLEEP), 0);
    EXPECT_EQ(e->GetSpecificData(WHEEL_TARGET), 27);

    // A thrown brick, a brick of no wheel, and a hit during the rebuild cost nothing.
    const int life = e->GetLife();
    // Bit 3 of THROWN marks wheel brick 3 as thrown.
    e->m_specific[THROWN] = 1 << 3;
    e->OnWheelBrickHit_Lockon(wheelBrick(3));
    // A brick of structure 1, the hidden copy, stands for a brick of no wheel.
    e->OnWheelBrickHit_Lockon(structure(1)->ListedGroup(4));
    e->SetEnemyState(STATE_REBUILD);
    e->OnWheelBrickHit_Lockon(wheelBrick(4));
    EXPECT_EQ(e->GetLife(), life);
}

TEST_F(Lockon, ABodyHitWhileAsleepWakesItAndDealsAtMost20)
{
    const struct {
        uint32_t power;
        int lost;
    } kCases[] = {{0, -1}, {CAIBall::POWER_FIRE, 20}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.power);
        // Each case rebuilds the structures and clears the records, so lockon() gets fresh
        // structures 0 to 2 and sounds() holds only this case's sounds.
        CAIGame::ClearEnemies();
        CAIGame::ClearMovableStructuresData();
        CAIGame::InitMovableStructuresData(5);
        clearRecords();
        CAIEnemy* e = lockon();
        CAIBall* ball = freeBall(300 * 256, 360 * 256, 0, -2560);
        ball->SetPowerUp(c.power);
        const int lost = c.lost < 0 ? std::min(ball->GetBallDamage(), 20) : c.lost;
        // A nonzero SLEEP makes the body hit land while the boss is asleep.
        e->m_specific[SLEEP] = 4000;
        e->HittedByBall(ball, 8);
        frames(e, 1);
        EXPECT_EQ(e->GetEnemyState(), CAIEnemy::STATE_HURT);
        EXPECT_EQ(100 - e->GetLife(), lost);
        EXPECT_EQ(e->GetSpecificData(SLEEP), 0);
        EXPECT_EQ(sounds(), std::vector<int>{80});
    }
}

TEST_F(Lockon, AboveFortyPercentAWoundThrowsTheWheelThenItIdles)
{
    CAIEnemy* e = lockon();
    CAIBall* ball = freeBall(300 * 256, 360 * 256, 0, -2560);
    e->HittedByBall(ball, 8);
    frames(e, 1);
    ASSERT_TRUE(until(e, STATE_THROW));
    // This allows up to 3000 frames, enough for all eight wheel bricks to be thrown and to leave.
    ASSERT_TRUE(until(e, CAIEnemy::STATE_ACTIVE, 3000));
    EXPECT_EQ(e->WheelBricksLeft_Lockon(), 0) << "every wheel brick thrown and gone";
    EXPECT_EQ(e->GetSpecificData(HOLES_OPEN), 0);
    // The low eight bits of THROWN, one per wheel brick, are all set.
    EXPECT_EQ(e->GetSpecificData(THROWN) & 0xFF, 0xFF);
    std::vector<std::vector<int>> phases;
    // Runs of equal trace entries are collapsed, so only the changes of phase are compared.
    for (const auto& b : traced("boss"))
        if (phases.empty() || phases.back() != b)
            phases.push_back(b);
    EXPECT_EQ(phases, (std::vector<std::vector<int>>{{9, 21}, {9, 3}, {9, 4}, {9, 31}, {9, 3}}));
}

TEST_F(Lockon, AtFortyPercentItRagesRainingMoneyAndOpensItsKeyHoles)
{
    CAIEnemy* e = lockon(true, 100);
    // Starting at 45 life, one hit brings the boss to 40 or below; the assertion just after guards
    // this.
    e->m_life = 45;
    CAIBall* ball = freeBall(300 * 256, 360 * 256, 0, -2560);
    e->HittedByBall(ball, 8);
    frames(e, 1);
    ASSERT_LE(e->GetLife(), 40);
    ASSERT_TRUE(until(e, STATE_RAGE, 3000));
    EXPECT_TRUE(CAIGame::s_cameraShake);
    EXPECT_EQ(e->WheelBricksLeft_Lockon(), 0);
    int rained = 0, frame = 0;
    while (e->GetEnemyState() == STATE_RAGE && frame++ < 200) {
        frames(e, 1);
        // The largest count seen in any frame is kept.
        rained = std::max(rained, items(8));
    }
    EXPECT_EQ(e->GetEnemyState(), CAIEnemy::STATE_ACTIVE);
    // Worked: one drop at once plus 3000 / 500 = 6 more gives 7.
    EXPECT_EQ(rained, 7) << "money at once, then every 500 ms for 3 s";
    EXPECT_FALSE(CAIGame::s_cameraShake);
    EXPECT_EQ(e->GetSpecificData(HOLES_OPEN), 1);
    // One more frame places the key holes before they are measured.
    frames(e, 1);
    for (int i = 0; i < 5; ++i) {
        const CAIObject* k = e->KeyHole_Lockon(i);
        // The offsets are squared in 64 bits. A 960 px offset is 245760 units, and its square is
        // far beyond 32 bits.
        const int64_t dx = k->GetTriggerPositionX() - e->m_x, dy = k->GetTriggerPositionY() - e->m_y;
        EXPECT_NEAR(std::sqrt(double(dx * dx + dy * dy)) / 256, 84, 1) << i;
    }
}

TEST_F(Lockon, WithFiveFullKeyHolesItWaitsWhileABallIsInPlayThenSpinsUp)
{
    CAIEnemy* e = lockon();
    e->m_specific[HOLES_OPEN] = 1;
    for (int i = 0; i < 5; ++i)
        trap(e, i, i);
    // A sixth ball in slot 5, left free, is the ball in play that keeps the boss waiting.
    CAIBall* loose = freeBall(100 * 256, 600 * 256, 0, -2560, 5);
    frames(e, 1);
    EXPECT_EQ(e->GetEnemyState(), STATE_HOLES_CHANGED);
    frames(e, 60);
    EXPECT_EQ(e->GetEnemyState(), STATE_HOLES_CHANGED) << "a ball in play";
    // A disappearing ball no longer counts as in play, so the very next frame starts the spin.
    loose->SetBallState(CAIBall::STATE_DISAPPEARING);
    frames(e, 1);
    EXPECT_EQ(e->GetEnemyState(), STATE_ATTACK_SPIN);
}

TEST_F(Lockon, ARayOnTheRacketEndsTheAttackKillsTheRacketAndFreesTheBalls)
{
    CAIEnemy* e = lockon();
    e->m_specific[HOLES_OPEN] = 1;
    for (int i = 0; i < 5; ++i)
        trap(e, i, i);
    // The ball count is set to the five trapped balls, so the freed balls' removal shows up as 0.
    CAIGame::_nb_ball = 5;
    e->SetEnemyState(STATE_ATTACK);
    e->m_specific[FOLLOWING] = 0;
    e->m_specific[LAST_NODE] = 5;
    e->m_specific[RAY] = 135168;
    e->m_specific[ANGLE] = 90 * 256;  // ray 0 straight down
    // The racket is placed straight below the boss (both at x = 300 px), 400 px down, in the path
    // of ray 0.
    m_racket->SetPosition(300 * 256, 700 * 256);
    frames(e, 1);
    EXPECT_TRUE(m_racket->IsKilled());
    EXPECT_EQ(e->GetSpecificData(RAY), 0);
    EXPECT_EQ(e->GetEnemyState(), STATE_RETURN);
    EXPECT_EQ(e->FilledKeyHoles_Lockon(), 0);
    EXPECT_EQ(CAIGame::_nb_ball, 0) << "the freed balls are gone";
    // The rotation returns to its base magnitude, in either direction.
    EXPECT_EQ(std::abs(e->GetSpecificData(ROTATION)), e->GetSpecificData(BASE_ROTATION));
}

TEST_F(Lockon, AKeyHoleSpitsItsBallOnlyNearSeventyTwoDegrees)
{
    CAIEnemy* e = lockon();
    CAIGame::SetBallLaunched(true);
    e->m_specific[HOLES_OPEN] = 1;
    // Only hole 1 holds a ball, so whenever a spit is due, SPIT_HOLE must be 1.
    trap(e, 1, 0);
    const struct {
        int angle;  // of key hole 0, degrees
        bool spits;
    } kCases[] = {{0, true}, {6, true}, {7, false}, {353, false}, {354, true}, {72, false}, {300, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.angle);
        e->m_specific[ANGLE] = c.angle * 256;
        EXPECT_EQ(e->TimeToSpitBall_Lockon(), c.spits);
        if (c.spits) {
            EXPECT_EQ(e->GetSpecificData(SPIT_HOLE), 1);
        }
    }
}

TEST_F(Lockon, BeatenItReleasesItsStarAndDiesAfterFiveSeconds)
{
    CAIEnemy* e = lockon();
    // One hit from 5 life ends the fight.
    e->m_life = 5;
    e->HittedByBall(freeBall(300 * 256, 360 * 256, 0, -2560), 8);
    frames(e, 1);
    ASSERT_TRUE(until(e, STATE_OUTRO));
    EXPECT_TRUE(e->GetFinalStar()->IsTriggerEnabled());
    EXPECT_TRUE(CAIGame::IsInCinematic());
    // Worked: 151 + 2 = 153 frames, about 5049 ms, just past the five seconds.
    frames(e, 5000 / 33 + 2);
    EXPECT_EQ(traced("enemy"), (std::vector<std::vector<int>>{{9}}));
    EXPECT_FALSE(CAIGame::IsInCinematic());
}

}  // namespace
