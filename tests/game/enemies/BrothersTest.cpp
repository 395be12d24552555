// The Gel brothers' fight driven through its hits: the split at the blow that takes the shared
// life to 220 or less (once), the brothers flying back at 90 and handing their life to the
// re-formed Gel, the ray that kills the centre racket, a ball caught by a brother waiting to pair
// and spat out when it is hit, and a skipped intro that builds the arena and brings the rackets.

#include "game/play/CAIObject.h"
#include "tests/game/enemies/EnemyTestSupport.h"

namespace {

using test::EnemyLevel;

// The brothers' sprite: a 64 x 48 px body in every frame, frame 84 with the joined form's
// markers (the brothers' places 30 px either side), frame 85 with a brother's eye markers, and
// twenty one-frame animations played once.
CAISprite* brothersSprite()
{
    formats::sprites::Sprite f;
    const int body = f.addImageModule(0, 0, 0, 64, 48);
    while (f.modules.size() < 77) {
        formats::sprites::Module marker;
        marker.type = 0xFD;
        f.modules.push_back(marker);
    }
    for (int frame = 0; frame < 86; ++frame) {
        std::vector<formats::sprites::FModule> fms = {{body, -32, -24, 0}};
        if (frame == 84)
            for (auto [m, x, y] : {std::tuple{64, -30, 0}, {65, 30, 0}, {66, -10, -5}, {67, 10, -5}, {76, 0, 0}})
                fms.push_back({m, x, y, 0});
        if (frame == 85)
            fms.push_back({72, 0, -4, 0});
        f.addFrame(fms);
    }
    for (int a = 0; a < 20; ++a)
        f.addAnim({{a % 86, 1}});
    return test::loadSprite(f);
}

class Brothers : public EnemyLevel {
protected:
    void SetUp() override
    {
        EnemyLevel::SetUp();
        m_plain = addTemplate(0, 0, 0, 0);
        putSprite(83, brothersSprite());
        CAIGame::InitMovableStructuresData(4);
        CAIGame::s_targetCount = 2;
        CAIGame::InitTargetDataArray();
        CAIGame::AddTarget(300 * 256, 150 * 256);
        CAIGame::AddTarget(300 * 256, 200 * 256);
        CAIGame::s_isBossLevel = true;
        // The centre racket in the middle of the level, two more at the bottom.
        for (int slot = 0; slot < 3; ++slot) {
            auto* r = new CAIRacket(0, 0, slot);
            const int x = slot == 0 ? 300 : 150 + 300 * (slot - 1), y = slot == 0 ? 400 : 900;
            r->SetInitialPositionX(x * 256);
            r->SetInitialPositionY(y * 256);
            r->SetPosition(x * 256, y * 256);
            CAIGame::_rackets[slot] = r;
        }
    }
    void TearDown() override
    {
        CAIGame::ClearTargets();
        CAIGame::ClearMovableStructuresData();
        for (CAIRacket*& r : CAIGame::_rackets) {
            delete r;
            r = nullptr;
        }
        CAIGame::SetBallLaunched(false);
        EnemyLevel::TearDown();
    }
    // The joined form (slot 0) and its brothers (slots 1 and 2), the intro running.
    CAIEnemy* joined(int life = 240)
    {
        CAIGame::s_isInCinematic = true;
        CAIEnemy* j = add(CAIEnemy::KIND_GEL_JOINED, 300 * 256, 200 * 256, life, true, 768);
        return j;
    }
    CAIEnemy* brother(int i) { return CAIGame::GetEnemy(1 + i); }
    // An arena of six bricks, all standing.
    CAIObject& arena()
    {
        const int slot = CAIObject::AddMovableStructureMiniMap(200 * 256, 100 * 256, 0, 11);
        CAIObject& s = *CAIGame::GetMovableStructure(slot);
        s.m_brickList.NewArray(6);
        s.SetParam(CAIObject::SP_CAPACITY, 6);
        for (int i = 0; i < 6; ++i)
            s.AddBrick(place(2 + i, 2, 1, 1, m_plain)->m_groupIndex);
        return s;
    }
    int m_plain = 0;
};

TEST_F(Brothers, TheGelSplitsOnceAtTheBlowThatTakesItsLifeTo220OrLess)
{
    CAIEnemy* j = joined();
    CAIBall* b = freeBall(300 * 256, 240 * 256, 0, -2560);
    const int damage = std::min(b->GetBallDamage(), 20);
    ASSERT_GT(damage, 0);
    const struct {
        int life, state;
    } kCases[] = {
        {221 + damage, CAIEnemy::STATE_HURT},  // still above 220
        {220 + damage, 31},                    // lands on 220
        {221, 31},                             // from just above
        {220, CAIEnemy::STATE_HURT},           // already split once
        {100, CAIEnemy::STATE_HURT},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.life);
        j->SetEnemyState(CAIEnemy::STATE_ACTIVE);
        j->m_life = c.life;
        j->HittedByBall(b, 8);
        j->Update();
        EXPECT_EQ(j->GetEnemyState(), c.state);
        EXPECT_EQ(j->GetLife(), c.life - damage);
    }
    // Bullets and explosions mark a hit but never hurt.
    j->SetEnemyState(CAIEnemy::STATE_ACTIVE);
    j->m_life = 230;
    j->Hit(j->m_x, j->m_y, 35, CAIEnemy::HIT_EXPLOSION);
    j->Update();
    EXPECT_EQ(j->GetLife(), 230);
    EXPECT_NE(j->GetEnemyState(), CAIEnemy::STATE_HURT);
    // A fire ball passes through the joined form.
    b->SetPowerUp(CAIBall::POWER_FIRE);
    EXPECT_FALSE(j->IsReboundingBall(b));
}

TEST_F(Brothers, TheSplitBringsOutBothBrothersWithTheSharedLife)
{
    CAIEnemy* j = joined();
    ASSERT_EQ(CAIGame::s_enemyCount, 3);
    EXPECT_EQ(brother(0)->GetKind(), CAIEnemy::KIND_GEL_BROTHER_A);
    EXPECT_EQ(brother(1)->GetKind(), CAIEnemy::KIND_GEL_BROTHER_B);
    EXPECT_TRUE(brother(0)->IsDisabled());
    j->m_life = 215;
    j->SetPosition(330 * 256, 220 * 256);
    j->SetEnemyState(31);
    run(j, 62);
    EXPECT_EQ(j->GetEnemyState(), 33);
    run(j, 20);
    ASSERT_EQ(j->GetEnemyState(), 35);
    EXPECT_NEAR(j->GetPositionY(), 200 * 256, 5 * 256) << "at the nearest target point";
    EXPECT_FALSE(CAIGame::IsInCinematic());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(brother(i)->GetEnemyState(), 25);
        EXPECT_EQ(brother(i)->GetLife(), 215);
    }
    EXPECT_EQ(brother(0)->GetPositionX(), j->GetPositionX() - 30 * 256);
    EXPECT_EQ(brother(1)->GetPositionX(), j->GetPositionX() + 30 * 256);
}

TEST_F(Brothers, AtNinetyTheBrothersFlyBackAndTheGelReforms)
{
    CAIEnemy* j = joined();
    j->SetEnemyState(35);
    j->EnableBrothers();
    CAIEnemy* a = brother(0);
    CAIEnemy* m = brother(1);
    for (CAIEnemy* b : {a, m})
        b->SetEnemyState(CAIEnemy::STATE_ACTIVE);
    a->m_life = m->m_life = 91;
    run(a, 1);
    EXPECT_EQ(a->GetEnemyState(), CAIEnemy::STATE_ACTIVE);
    m->m_life = 90;  // the smaller life is the brothers' one
    run(a, 1);
    EXPECT_EQ(a->GetLife(), 90);
    EXPECT_EQ(j->GetLife(), 90);
    EXPECT_EQ(a->GetEnemyState(), 27);
    run(m, 1);
    run(a, 1);
    run(m, 1);
    ASSERT_EQ(a->GetEnemyState(), 28);
    ASSERT_EQ(m->GetEnemyState(), 28);
    // Each near its place: it flies there, and once both are there the Gel re-forms.
    a->SetPosition(j->GetBonusPositionX_GelBrotherJoined() + 2560, j->GetBonusPositionY_GelBrotherJoined());
    m->SetPosition(j->GetMalusPositionX_GelBrotherJoined() - 2560, j->GetMalusPositionY_GelBrotherJoined());
    for (int f = 0; f < 30 && a->GetEnemyState() == 28; ++f) {
        run(a, 1);
        run(m, 1);
    }
    EXPECT_EQ(a->GetEnemyState(), 29);
    run(a, 1);
    EXPECT_EQ(j->GetEnemyState(), 36);
    EXPECT_EQ(j->GetLife(), 90);
    EXPECT_TRUE(CAIGame::IsInCinematic());
    run(j, 1);
    EXPECT_TRUE(a->IsDisabled());
    EXPECT_TRUE(m->IsDisabled());
}

TEST_F(Brothers, TheRayBetweenThemKillsTheCentreRacket)
{
    joined();
    CAIEnemy* a = brother(0);
    CAIEnemy* m = brother(1);
    a->SetPosition(300 * 256, 250 * 256);
    m->SetPosition(310 * 256, 550 * 256);
    for (CAIEnemy* b : {a, m}) {
        b->m_life = 200;
        b->SetEnemyState(22);
        b->InitCollision_GelBrother();
    }
    CAIGame::_rackets[0]->SetNormalState();
    CAIGame::_rackets[1]->SetNormalState();
    for (int f = 0; f < 60 && a->GetEnemyState() != 24; ++f) {
        run(a, 1);
        run(m, 1);
    }
    ASSERT_EQ(a->GetEnemyState(), 24);
    EXPECT_NEAR(a->GetRayPointX_GelBrother(0), a->GetPositionX(), 11 * 256);
    EXPECT_NEAR(a->GetRayPointY_GelBrother(9), m->GetPositionY(), 12 * 256);
    run(a, 1);
    EXPECT_TRUE(CAIGame::_rackets[0]->IsKilled());
    EXPECT_EQ(a->GetEnemyState(), CAIEnemy::STATE_ACTIVE);
    EXPECT_EQ(m->GetEnemyState(), CAIEnemy::STATE_ACTIVE);
}

TEST_F(Brothers, ARayBesideTheRacketLeavesIt)
{
    joined();
    CAIEnemy* a = brother(0);
    CAIEnemy* m = brother(1);
    a->SetPosition(500 * 256, 250 * 256);
    m->SetPosition(500 * 256, 550 * 256);
    for (CAIEnemy* b : {a, m}) {
        b->m_life = 200;
        b->SetEnemyState(22);
    }
    CAIGame::_rackets[0]->SetNormalState();
    for (int f = 0; f < 80; ++f) {
        run(a, 1);
        run(m, 1);
    }
    EXPECT_FALSE(CAIGame::_rackets[0]->IsKilled());
}

TEST_F(Brothers, ABallHittingABrotherWaitingToPairIsCaughtAndSpat)
{
    joined();
    CAIEnemy* a = brother(0);
    CAIEnemy* m = brother(1);
    a->SetPosition(300 * 256, 550 * 256);
    m->SetPosition(300 * 256, 250 * 256);
    for (CAIEnemy* b : {a, m}) {
        b->m_life = 200;
        b->SetEnemyState(21);
        b->InitCollision_GelBrother();
    }
    CAIBall* ball = freeBall(300 * 256, 600 * 256, 0, -2560);
    a->HittedByBall(ball, 8);
    run(a, 1);
    EXPECT_EQ(ball->m_state, CAIBall::STATE_SWALLOWED);
    EXPECT_EQ(a->m_heldBall, ball);
    EXPECT_EQ(a->GetEnemyState(), 22);
    run(m, 1);
    EXPECT_EQ(m->GetEnemyState(), 22) << "the other follows into the attack";
    run(a, 1);
    run(m, 1);
    ASSERT_EQ(a->GetEnemyState(), 23);
    // Hit while laying the ray: it lets go, toward the other brother (up).
    CAIBall* second = freeBall(300 * 256, 600 * 256, 0, -2560, 1);
    a->HittedByBall(second, 8);
    run(a, 1);
    EXPECT_EQ(a->GetEnemyState(), CAIEnemy::STATE_HURT);
    run(a, 1);
    EXPECT_EQ(ball->m_state, CAIBall::STATE_FREE);
    EXPECT_EQ(a->m_heldBall, nullptr);
    EXPECT_EQ(ball->m_dx, 0);
    EXPECT_LT(ball->m_dy, 0);
    EXPECT_EQ(ball->GetBallPosX(), a->GetPositionX());
}

TEST_F(Brothers, SkippingTheIntroBuildsTheArenaAndBringsTheRackets)
{
    CAIObject& s = arena();
    CAIEnemy* j = joined();
    j->InitLevel();
    for (int e = 0; e < 6; ++e)
        EXPECT_TRUE(s.ListedGroup(e)->IsBrickDestroyed());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(CAIGame::_rackets[i]->IsInactive());
    EXPECT_EQ(j->GetEnemyState(), 21);
    CAIGame::EndCinematic();  // the player's skip
    j->Update();
    EXPECT_EQ(j->GetEnemyState(), 28);
    for (int e = 0; e < 6; ++e)
        EXPECT_FALSE(s.ListedGroup(e)->IsBrickDestroyed());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CAIGame::_rackets[i]->GetRacketState(), CAIRacket::STATE_NORMAL) << i;
    EXPECT_EQ(j->GetPositionY(), 200 * 256) << "on target point 1";
    EXPECT_FALSE(j->GetFinalStar()->IsTriggerEnabled());
}

TEST_F(Brothers, DeathReleasesTheStar)
{
    CAIEnemy* j = joined();
    CAIGame::s_isInCinematic = false;
    j->SetEnemyState(CAIEnemy::STATE_RECOVERING);
    j->m_life = 0;
    j->Update();
    EXPECT_EQ(j->GetEnemyState(), 40);
    run(j, 62);
    EXPECT_EQ(j->GetEnemyState(), CAIEnemy::STATE_DYING);
    run(j, 3);
    EXPECT_EQ(j->GetEnemyState(), CAIEnemy::STATE_INACTIVE);
    EXPECT_TRUE(j->GetFinalStar()->IsTriggerEnabled());
}

}  // namespace
