// The Gel's mask and tentacles driven through injected hits: which part a blow cracks, how much,
// the mask gone once the centre breaks (balls back on the racket, the aspirator given), the
// aspirator's pull stretching the front tentacle until it tears, the gel balls that become Angers
// high in the level, the last two Angers and the star when none is left.

#include "game/play/CAIObject.h"
#include "tests/game/enemies/EnemyTestSupport.h"

namespace {

using test::EnemyLevel;

// Tests the Gel boss, which gel() adds in a boss level at (300,200) px with life 99 and speed 512,
// forced into the active state. strike() lands one blow 40 px left or right of the centre (a
// bullet, an explosion or a fire ball), then runs frames until the Gel is active again or in state
// 30. The mask parts are read from specific data 0 to 2 and the tentacles' stretch from 34 to 38.
// The GelWithRacket fixture adds a real racket, so the broken mask, the aspirator and the gel
// balls can be followed through it.
class Gel : public EnemyLevel {
protected:
    CAIEnemy* gel()
    {
        CAIGame::s_isBossLevel = true;
        // The boss-level flag is set before the add, so the Gel is built as a boss.
        CAIEnemy* e = add(CAIEnemy::KIND_GEL, 300 * 256, 200 * 256, 99, true, 512);
        e->SetEnemyState(CAIEnemy::STATE_ACTIVE);
        return e;
    }
    // One blow, then frames until the Gel is back wandering or has lost its mask.
    static void strike(CAIEnemy* e, char how, CAIBall* fire)
    {
        // A point 40 px to either side of the centre decides which side part is struck. The y
        // stays at the centre.
        const int left = e->m_x - 40 * 256, right = e->m_x + 40 * 256;
        switch (how) {
        case 'l': e->Hit(left, e->m_y, 0, CAIEnemy::HIT_BULLET); break;
        case 'r': e->Hit(right, e->m_y, 0, CAIEnemy::HIT_BULLET); break;
        case 'L': e->Hit(left, e->m_y, 0, CAIEnemy::HIT_EXPLOSION); break;
        case 'R': e->Hit(right, e->m_y, 0, CAIEnemy::HIT_EXPLOSION); break;
        case 'F':
            fire->m_x = left;
            e->HittedByBall(fire, 8);
            break;
        }
        // The 200-frame cap ends a blow that never brings the Gel back to active or to state 30,
        // so the next blow in a sequence still runs.
        for (int i = 0; i < 200; ++i) {
            e->Update();
            if (e->GetEnemyState() == CAIEnemy::STATE_ACTIVE || e->GetEnemyState() == 30)
                return;
        }
    }
};

TEST_F(Gel, ItsLifeIsFixedAndTheMaskHasThreePartsOf40)
{
    CAIEnemy* e = gel();
    // Life 99 is passed in, but the life is 10 and the mask 120: three parts of 40. Specific 18
    // starts at 7.
    EXPECT_EQ(e->GetLife(), 10);
    EXPECT_EQ(e->GetMaskLife_Gel(), 120);
    EXPECT_EQ(e->GetSpecificData(18), 7);
    EXPECT_TRUE(e->IsBoss());
    EXPECT_EQ(e->GetEnemyProgression(), 0);
    strike(e, 'L', nullptr);
    // One explosion cracks the left part by 20, and the progression becomes 20 * 100 / 400 = 5.
    EXPECT_EQ(e->GetEnemyProgression(), 20 * 100 / 400);
}

TEST_F(Gel, ABlowCracksTheStandingPartOnItsSideAndTheCentreOnlyOnceBothSidesAreGone)
{
    const struct {
        const char* blows;
        int left, centre, right, state;
    } kCases[] = {
        {"l", 30, 40, 40, 3},    {"R", 40, 40, 20, 3},    {"FF", 0, 40, 40, 3},  // a fire ball cracks twice as fast
        {"llll", 0, 40, 40, 3},  {"lllll", 0, 40, 30, 3},  // left gone: the blow falls on the right part
        {"rrrrr", 30, 40, 0, 3}, {"LLl", 0, 40, 30, 3},   {"LLRRl", 0, 30, 0, 3},  // both sides gone: the centre
        {"LLRRLR", 0, 0, 0, 30},  // the centre broken: the mask is gone
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.blows);
        CAIGame::ClearEnemies();
        CAIGame::s_enemyCount = 0;
        CAIEnemy* e = gel();
        CAIBall* fire = freeBall(e->m_x, e->m_y + 30 * 256, 0, -2560);
        fire->SetPowerUp(CAIBall::POWER_FIRE);
        for (const char* b = c.blows; *b; ++b)
            strike(e, *b, fire);
        EXPECT_EQ(e->GetSpecificData(0), c.left);
        EXPECT_EQ(e->GetSpecificData(1), c.centre);
        EXPECT_EQ(e->GetSpecificData(2), c.right);
        EXPECT_EQ(e->GetEnemyState(), c.state);
    }
}

TEST_F(Gel, ABallLandingOnTopIsNoBlowAndThePartThatBreaksIsReported)
{
    CAIEnemy* e = gel();
    CAIBall* b = freeBall(e->m_x - 10 * 256, e->m_y - 30 * 256, 0, 2560);
    // A ball coming down from above onto sensor 3 leaves the Gel active and the mask at 120.
    e->HittedByBall(b, 3);
    e->Update();
    EXPECT_EQ(e->GetEnemyState(), CAIEnemy::STATE_ACTIVE);
    EXPECT_EQ(e->GetMaskLife_Gel(), 120);

    strike(e, 'L', nullptr);
    EXPECT_EQ(e->GetSpecificData(3), 0) << "cracked, not broken";
    strike(e, 'L', nullptr);
    // Specific 3 goes from 0 to 1 only when the second explosion breaks the left part.
    EXPECT_EQ(e->GetSpecificData(3), 1);
    EXPECT_EQ(e->GetMaskState_Gel(0), 2);
    EXPECT_EQ(e->GetMaskState_Gel(1), 0);
}

TEST_F(Gel, ABallInsideItKeepsThirtyPercentOfItsSpeedAndItsOwnColours)
{
    CAIEnemy* e = gel();
    e->Update();
    CAIBall* b = freeBall(e->m_x, e->m_y, 0, -2560);
    b->SetSpeed(3584);
    b->SetPowerUp(CAIBall::POWER_FIRE);
    const struct {
        int x, y, dy, palette;
    } kCases[] = {
        {e->m_x, e->m_y, -3584 * 30 / 100, 0},   // inside: slowed, painted as a plain ball
        {e->m_x, e->m_y + 300 * 256, -3584, 1},  // out again: full speed, fire colours
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.dy);
        b->SetBallPosition(c.x, c.y);
        // UpdateInsideEnemy must run before the palette is read, so that it sees the inside or
        // outside state.
        b->UpdateInsideEnemy();
        EXPECT_NEAR(b->GetDy(), c.dy, 1);
        EXPECT_EQ(b->GetDx(), 0);
        b->setBallInstancePalette();
        EXPECT_EQ(b->m_palette, c.palette);
    }
}

TEST_F(Gel, WithTheMaskGoneTheTentacleStageStartsAfterFourSecondsWithoutBallCollision)
{
    CAIEnemy* e = gel();
    for (char b : std::string("LLRRLR"))
        strike(e, b, nullptr);
    ASSERT_EQ(e->GetEnemyState(), 30);
    // 4000 / 33 = 121 frames plus 2 pass the 4 s wait in state 30 and reach 31, where balls no
    // longer collide.
    run(e, 4000 / 33 + 2);
    EXPECT_EQ(e->GetEnemyState(), 31);
    EXPECT_FALSE(e->HasCollisionWithBall());
}

TEST_F(Gel, ThePullStretchesTheFrontTentacleMostAndTearsItAtFullStretch)
{
    CAIEnemy* e = gel();
    e->SetEnemyState(31);
    int frames = 0;
    while (e->GetSpecificData(36) >= 0 && frames < 100) {
        e->StrechTentacles_Gel(36);
        ++frames;
    }
    // The step is 448 * 33 / 1000 = 14, so tentacle 36 tears after (256 + 13) / 14 = 19 calls.
    const int step = 448 * 33 / 1000;
    EXPECT_EQ(frames, (256 + step - 1) / step);
    EXPECT_EQ(e->GetSpecificData(36), -1);
    // Each call stretches the neighbours 35 and 37 by 7 and tentacle 34 by 3, giving 133 and 57
    // after 19 calls.
    EXPECT_EQ(e->GetSpecificData(35), frames * (448 * 33 / 2000));
    EXPECT_EQ(e->GetSpecificData(37), frames * (448 * 33 / 2000));
    EXPECT_EQ(e->GetSpecificData(34), frames * (448 * 33 / 4000));
    EXPECT_EQ(e->GetSpecificData(19), 1);
    EXPECT_EQ(e->GetSpecificData(39), 10) << "its object, 46 - 36";
    EXPECT_EQ(e->GetEnemyState(), 35);

    // Disarmed: a neighbour reaching full stretch stays on until the pull is re-armed.
    for (int i = 0; i < 100; ++i)
        e->StrechTentacles_Gel(37);
    // Tentacle 37 stops at 256 without tearing, and the torn count in specific 19 stays 1.
    EXPECT_EQ(e->GetSpecificData(37), 256);
    EXPECT_EQ(e->GetSpecificData(19), 1);
}

TEST_F(Gel, TheTentacleInFrontFollowsTheRacketAndANarrowBodyHasNone)
{
    CAIEnemy* e = gel();
    CAIRacket r(0, 0, 0);
    CAIGame::_rackets[0] = &r;
    const struct {
        int boxX, boxW, racketCentre, front;
    } kCases[] = {
        {-50 * 256, 100 * 256, -45, 34},
        {-50 * 256, 100 * 256, 0, 36},
        {-50 * 256, 100 * 256, 45, 38},
        {-2 * 256, 4 * 256, 0, 0},  // narrower than 5 px
    };
    for (const auto& c : kCases) {
        e->SetCollisionBox(c.boxX, 0, c.boxW, 40 * 256);
        r.SetPosition(e->m_x + c.racketCentre * 256, 900 * 256);
        EXPECT_EQ(e->GetStrenchedTentacle_Gel(), c.front) << c.racketCentre;
    }
    CAIGame::_rackets[0] = nullptr;
}

// The Gel of a level with its racket: the tentacle stage reached through the mask.
class GelWithRacket : public Gel {
protected:
    void SetUp() override
    {
        Gel::SetUp();
        // The member racket is registered as racket 0 and as the last racket. TearDown clears both
        // pointers because the member goes with the fixture.
        CAIGame::_rackets[0] = &m_racket;
        CAIGame::s_lastRacket = &m_racket;
        m_racket.SetPosition(300 * 256, 900 * 256);
    }
    void TearDown() override
    {
        CAIGame::_rackets[0] = nullptr;
        CAIGame::s_lastRacket = nullptr;
        // The launched flag is reset so it does not carry into the next test.
        CAIGame::SetBallLaunched(false);
        Gel::TearDown();
    }
    CAIEnemy* unmasked()
    {
        CAIEnemy* e = gel();
        for (char b : std::string("LLRRLR"))
            strike(e, b, nullptr);
        return e;
    }
    int angers() const
    {
        int n = 0;
        // An Anger is counted as any enabled kind-0 enemy in the table.
        for (int i = 0; i < CAIGame::s_enemyCount; ++i)
            if (const CAIEnemy* a = CAIGame::GetEnemy(i); a && a->GetKind() == 0 && a->IsEnabled())
                ++n;
        return n;
    }
    CAIRacket m_racket{0, 0, 0};
};

TEST_F(GelWithRacket, TheBrokenCentreBringsTheBallsBackAndGivesTheAspirator)
{
    CAIBall* b = poolBall(100 * 256, 500 * 256);
    // A free pool ball with the ball launched is caught back onto the racket when the centre
    // breaks.
    b->SetBallState(CAIBall::STATE_FREE);
    CAIGame::SetBallLaunched(true);
    CAIEnemy* e = unmasked();
    ASSERT_EQ(e->GetEnemyState(), 30);
    EXPECT_TRUE(b->IsRacketBall()) << "back on the racket";
    EXPECT_TRUE(CAIGame::IsInCinematic());
    EXPECT_TRUE(m_racket.IsAutomaticMoving());
    // After 4 s the Gel reaches 31, the racket gets the aspirator, the automatic move and the
    // cinematic end, and the caught ball is released.
    run(e, 4000 / 33 + 2);
    EXPECT_EQ(e->GetEnemyState(), 31);
    EXPECT_TRUE(m_racket.IsAspiratorRacket());
    EXPECT_FALSE(m_racket.IsAutomaticMoving());
    EXPECT_FALSE(CAIGame::IsInCinematic());
    EXPECT_FALSE(b->IsRacketBall()) << "released: the ball was in play";
}

TEST_F(GelWithRacket, ATornTentacleBecomesAGelBallAndAnAngerHighInTheLevel)
{
    CAIEnemy* e = gel();
    e->SetEnemyState(31);
    CAIGame::CreateBalls();
    e->CreateBall_Gel();
    ASSERT_NE(e->m_heldBall, nullptr);
    CAIBall* b = e->m_heldBall;
    EXPECT_TRUE(b->IsGelBall());
    EXPECT_TRUE(b->IsRacketBall());
    // 29 frames (957 ms) keep the gel ball on the racket. Two more (1023 ms) release it and re-arm
    // the pull in specific 40.
    run(e, 1000 / 33 - 1);
    EXPECT_TRUE(b->IsRacketBall()) << "held for a second";
    run(e, 2);
    EXPECT_FALSE(b->IsRacketBall());
    EXPECT_EQ(e->GetSpecificData(40), 1) << "the pull re-armed";

    b->SetBallPosition(200 * 256, 456 * 256);
    run(e, 1);
    EXPECT_EQ(angers(), 0) << "not yet above 456 px";
    // At 456 px the ball is not yet high enough. At 455 px it becomes one Anger, the ball count
    // drops to 0 and specific 18 falls from 7 to 6.
    b->SetBallPosition(200 * 256, 455 * 256);
    run(e, 1);
    EXPECT_EQ(angers(), 1);
    EXPECT_EQ(e->m_heldBall, nullptr);
    EXPECT_EQ(CAIGame::_nb_ball, 0);
    EXPECT_EQ(e->GetSpecificData(18), 6) << "a core spent";
}

TEST_F(GelWithRacket, AGelBallLostBelowCostsACoreWithoutAnAnger)
{
    CAIEnemy* e = gel();
    e->SetEnemyState(31);
    CAIGame::CreateBalls();
    e->CreateBall_Gel();
    // Destroying ball 0 counts as losing the gel ball. The next frame spends a core, makes no
    // Anger and drops the held pointer.
    CAIGame::DestroyBall(0);
    run(e, 1);
    EXPECT_EQ(angers(), 0);
    EXPECT_EQ(e->GetSpecificData(18), 6);
    EXPECT_EQ(e->m_heldBall, nullptr);
}

TEST_F(GelWithRacket, FiveTornGiveTwoAngersAndTheStarComesWhenNoneIsLeft)
{
    CAIEnemy* e = gel();
    e->SetEnemyState(31);
    // All five tentacles marked torn, with the counter at 5, end the stage in one frame: state 36,
    // two Angers, and specific 18 down from 7 to 5.
    for (int i = 34; i <= 38; ++i)
        e->m_specific[size_t(i)] = -1;
    e->m_specific[19] = 5;
    run(e, 1);
    EXPECT_EQ(e->GetEnemyState(), 36);
    EXPECT_EQ(angers(), 2);
    EXPECT_EQ(e->GetSpecificData(18), 5);
    run(e, 5);
    EXPECT_FALSE(e->GetFinalStar()->IsTriggerEnabled());
    CAIEnemy* last = nullptr;
    for (int i = 0; i < CAIGame::s_enemyCount; ++i)
        if (CAIEnemy* a = CAIGame::GetEnemy(i); a && a->GetKind() == 0 && a->IsEnabled())
            last = a;
    ASSERT_NE(last, nullptr);
    // While an Anger is enabled the star stays off and the Gel takes the x of the last Anger in
    // the table.
    EXPECT_EQ(e->m_x, last->m_x) << "the Gel goes with the last of them";
    for (int i = 0; i < CAIGame::s_enemyCount; ++i)
        if (CAIEnemy* a = CAIGame::GetEnemy(i); a && a->GetKind() == 0)
            a->SetEnemyState(CAIEnemy::STATE_INACTIVE);
    run(e, 1);
    // One frame after every Anger is inactive, the star is switched on.
    EXPECT_TRUE(e->GetFinalStar()->IsTriggerEnabled());
    EXPECT_TRUE(traced("enemy").empty()) << "the Gel never dies through Die";
}

TEST_F(GelWithRacket, TheAspiratorPullsTheTentacleInFrontUntilItTears)
{
    CAIEnemy* e = gel();
    e->SetCollisionBox(-50 * 256, -40 * 256, 100 * 256, 80 * 256);
    e->SetEnemyState(31);
    m_racket.CollectAddonItem(CAIRacket::ADDON_ASPIRATOR);
    ASSERT_TRUE(m_racket.IsAspiratorRacket());
    m_racket.SetPosition(e->m_x, 900 * 256);
    CAIGame::SetBallLaunched(true);
    int frames = 0;
    while (e->GetEnemyState() != 35 && frames < 200) {
        // X is reset to 300 px each frame so that the middle tentacle, 36, stays in front of the
        // racket.
        e->m_x = 300 * 256;  // it stands still for the pull
        e->Update();
        ++frames;
    }
    EXPECT_EQ(e->GetEnemyState(), 35);
    EXPECT_EQ(e->GetSpecificData(36), -1) << "the middle one, in front of the racket";
    // The aspirator must pull for 600 / 33 = 18 frames before the stretch starts.
    EXPECT_GT(frames, 600 / 33) << "pulled for 600 ms before it stretches";
    const std::vector<int> order = {31, 33, 34, 35};
    std::vector<int> phases;
    // Phases are collected from the "boss" records that have two values, skipping repeats and
    // phases below 31.
    for (const auto& v : traced("boss"))
        if (v.size() == 2 && (phases.empty() || phases.back() != v[1]) && v[1] >= 31)
            phases.push_back(v[1]);
    EXPECT_EQ(phases, order);
}

TEST_F(GelWithRacket, DropsWaitForTheExtraSpeedAfterAHit)
{
    CAIEnemy* e = gel();
    CAIGame::SetBallLaunched(true);
    e->m_dropTimer = 10;
    // With the drop timer at 10 and 500 in specific 21, ten frames keep the Gel active. Eight more
    // frames bring it to state 27.
    e->m_specific[21] = 500;
    run(e, 10);
    EXPECT_EQ(e->GetEnemyState(), CAIEnemy::STATE_ACTIVE);
    run(e, 8);
    EXPECT_EQ(e->GetEnemyState(), 27) << "dropping once the extra speed is spent";
}

}  // namespace
