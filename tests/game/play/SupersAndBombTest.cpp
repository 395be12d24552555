// The shop's consumables in play: the super shooter's pace, the 90-s life of the three super
// add-ons, the super absorber set up on whichever racket it acts on, the bomb's darkening,
// destroy steps and lightening, its zones in story mode, and the combo it suspends.
#include <memory>

#include "tests/game/GameTestSupport.h"
#include "tests/game/play/ItemTestSupport.h"

namespace {

struct Supers : test::ItemLevel {
    void SetUp() override
    {
        game = std::make_unique<CAIGame>();
        ItemLevel::SetUp();
        CAIGame::InitSuperAddon();
        CAIGame::InitGameData();
        CAIGame::InitializeSuperBomb();
        CAIGame::s_bBallCanLauched = true;
        CAIGame::s_isInCinematic = false;
    }
    void TearDown() override
    {
        CAIGame::InitSuperAddon();
        CAIGame::InitGameData();
        CAIGame::InitializeSuperBomb();
        CAIGame::s_bBallCanLauched = false;
        ItemLevel::TearDown();
        game.reset();
    }
    CAIBall* activeBall()
    {
        CAIBall* b = ball(300 * 256, 500 * 256);
        b->m_state = 1;
        CAIGame::_nb_ball = 1;
        return b;
    }
    int bulletCount() const
    {
        int n = 0;
        for (CAIObject* b : CAIGame::_bullets_instance)
            n += b->m_kind == CAIObject::KIND_BULLET;
        return n;
    }
    const CAIGame::DestroyAllBricks& bomb() const { return game->m_destroyAllBricks; }
    static bool hit(const CAIBrick* b) { return b->IsVanishing() || b->IsBrickDestroyed(); }

    std::unique_ptr<CAIGame> game;
};

TEST_F(Supers, ShooterFiresOnceAnIntervalIsReached)
{
    CAIGame::_upgrades_bought[6] = 2;  // 100 ms
    CAIRacket* r = racket(0, 300 * 256, 900 * 256);
    CAIGame::s_protagonistRacket = r;
    CAIGame::UseSuperShooter();
    CAIGame::_timeElapsed = 33;
    std::vector<int> timer, shots;
    for (int f = 0; f < 7; ++f) {
        CAIGame::UpdateSuperAddon();
        timer.push_back(game->m_superShooter.values[1]);
        shots.push_back(bulletCount());
    }
    EXPECT_EQ(timer, (std::vector<int>{33, 66, 99, 32, 65, 98, 31}));
    EXPECT_EQ(shots, (std::vector<int>{0, 0, 0, 1, 1, 1, 2}));
    EXPECT_EQ(r->GetShooterLevel(), 3);

    CAIGame::SetBallLaunched(false);  // nothing moves before the serve
    CAIGame::UpdateSuperAddon();
    EXPECT_EQ(game->m_superShooter.values[1], 31);

    CAIGame::SetBallLaunched(true);
    CAIGame::_upgrades_bought[6] = 255;  // a damaged save: a shot every 1 ms, five guns at most
    r->m_shooterLevel = 0;
    game->m_superShooter.values[1] = 0;
    CAIGame::UpdateSuperAddon();
    EXPECT_EQ(r->GetShooterLevel(), 5);
}

TEST_F(Supers, EachSuperAddonEndsAfterNinetySeconds)
{
    CAIGame::s_protagonistRacket = racket(0, 300 * 256, 900 * 256);
    CAIGame::m_bEquipLock[0] = CAIGame::m_bEquipLock[1] = CAIGame::m_bEquipLock[2] = 1;
    CAIGame::UseSuperShooter();
    CAIGame::UseSuperRacketBigger();
    CAIGame::UseSuperAbsober();
    EXPECT_EQ(CAIGame::s_nSuperRacketBiggerWidth, 2);
    CAIGame::_timeElapsed = 1000;
    for (int s = 0; s < 90; ++s)
        CAIGame::UpdateSuperAddon();
    EXPECT_TRUE(game->m_superShooter.active && game->m_biggerRacket.active && game->m_superAbsorber.active);
    CAIGame::UpdateSuperAddon();
    EXPECT_FALSE(game->m_superShooter.active || game->m_biggerRacket.active || game->m_superAbsorber.active);
    EXPECT_EQ(CAIGame::s_nSuperRacketBiggerWidth, 0);
    // The consumables are spent.
    EXPECT_EQ(CAIGame::m_bEquipLock[0] + CAIGame::m_bEquipLock[1] + CAIGame::m_bEquipLock[2], 0);
}

TEST_F(Supers, SuperAbsorberSetsUpAgainOnANewRacket)
{
    CAIGame::_upgrades_bought[13] = 2;
    CAIRacket* first = racket(0, 300 * 256, 900 * 256);
    CAIRacket* second = racket(1, 300 * 256, 600 * 256);
    CAIGame::s_protagonistRacket = first;
    CAIGame::UseSuperAbsober();
    CAIGame::UpdateSuperAddon();
    EXPECT_EQ(game->m_superAbsorber.target, first);
    EXPECT_EQ(first->GetCurrentAddonLevel(), 2);
    EXPECT_TRUE(first->IsAbsorberRacket());
    EXPECT_EQ(first->GetRacketPaintFrame(), first->GetRacketSize() + 12);

    first->Disable();  // the protagonist is lost: the first racket in view takes over
    CAIGame::s_protagonistRacket = nullptr;
    CAIGame::UpdateSuperAddon();
    EXPECT_EQ(game->m_superAbsorber.target, second);
    EXPECT_EQ(second->GetCurrentAddonLevel(), 2);
}

TEST_F(Supers, BombDarkensThenDestroysThenLightens)
{
    for (int x = 0; x < 3; ++x)
        place(2 * x, 2, 1, 1, addTemplate(1, 1, 1, 0));
    CAIBall* b = activeBall();
    CAIGame::StartDestroyAllBricks(false);
    ASSERT_TRUE(bomb().running);
    CAIGame::StartDestroyAllBricks(false);  // ignored while it runs
    std::vector<int> alpha;
    for (int f = 0; f < 17; ++f) {
        CAIGame::UpdateDestroyAllBrickes(20);
        alpha.push_back(bomb().brightness);
    }
    EXPECT_EQ(alpha[15], 192);  // 320 ms
    EXPECT_EQ(alpha[16], 200);  // 340 ms gives 204, held at 200
    EXPECT_EQ(bomb().phase, 1);
    EXPECT_EQ(sounds().back(), 163);

    // One brick a step, then a step that finds none starts the lightening.
    CAIGame::UpdateDestroyAllBrickes(20);
    EXPECT_EQ(CAIGame::s_nDestroyAllBrickesGroup, 0);
    CAIGame::UpdateDestroyAllBrickes(20);
    CAIGame::UpdateDestroyAllBrickes(20);
    EXPECT_EQ(CAIGame::s_nDestroyAllBrickesGroup, 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(hit(CAIGame::GroupAt(i))) << i;
    EXPECT_EQ(bomb().phase, 1);
    CAIGame::UpdateDestroyAllBrickes(20);
    EXPECT_EQ(bomb().phase, 2);
    int frames = 0;
    while (bomb().running && frames < 100) {
        CAIGame::UpdateDestroyAllBrickes(20);
        ++frames;
    }
    EXPECT_EQ(frames, 20);  // 200 - 0.5 x 400 ms
    EXPECT_EQ(bomb().brightness, 0);
    EXPECT_EQ(CAIGame::s_nDestroyAllBrickesGroup, -1);
    (void)b;
}

TEST_F(Supers, StoryBombHitsOnlyBricksInsideItsZones)
{
    CAIGame::_game_mode = 9;
    CAIBrick* outside = place(1, 1, 1, 1, addTemplate(1, 1, 1, 0));
    activeBall();
    CAIGame::StartDestroyAllBricks(false);
    for (int f = 0; f < 18; ++f)
        CAIGame::UpdateDestroyAllBrickes(20);
    // No zone: the first step finds nothing and the lightening starts at once.
    EXPECT_EQ(bomb().phase, 2);
    EXPECT_FALSE(hit(outside));
    while (bomb().running)
        CAIGame::UpdateDestroyAllBrickes(20);

    CAIBrick* inside = place(5, 5, 2, 1, addTemplate(1, 1, 1, 0));
    CAIGame::AddSuperBombRect(5 * 24, 5 * 24, 48, 24);  // exactly around it
    CAIGame::StartDestroyAllBricks(false);
    for (int f = 0; f < 19; ++f)
        CAIGame::UpdateDestroyAllBrickes(20);
    EXPECT_TRUE(hit(inside));
    EXPECT_FALSE(hit(outside));
}

TEST_F(Supers, BombNeedsAnEquippedBombAndALiveBall)
{
    CAIGame::m_arrayEquipCount[1] = 0;
    activeBall();
    EXPECT_FALSE(CAIGame::CanUseBomb());
    CAIGame::m_arrayEquipCount[1] = 2;
    EXPECT_TRUE(CAIGame::CanUseBomb());
    CAIGame::_ball[0]->m_state = 2;  // neither moving nor held
    EXPECT_FALSE(CAIGame::CanUseBomb());
    CAIGame::StartDestroyAllBricks(false);
    EXPECT_FALSE(bomb().running);
    CAIGame::m_arrayEquipCount[1] = 0;
    for (int i = 0; i < 40; ++i)
        CAIGame::AddSuperBombRect(i, i, 1, 1);
    EXPECT_EQ(CAIGame::s_nSuperBombRectCount, 32);
}

TEST_F(Supers, BombKeepsTheComboFromCounting)
{
    test::GameClock clock;
    CAIGame::s_nCurHitTime = 0;
    clock.setMs(5000);
    CAIGame::CombSystemEvent_Hit();
    clock.setMs(5300);
    activeBall();
    CAIGame::StartDestroyAllBricks(false);
    CAIGame::CombSystemEvent_Hit();
    EXPECT_EQ(CAIGame::GetCombCount(), 0);
    EXPECT_FALSE(CAIGame::IsCombing());
}

}  // namespace

namespace {

// The super shot's aim from a racket at the bottom: the racket moves so that the bounce sends
// the ball towards a target point; the geometry of the bounce (the along-face speed grows with
// the distance from the centre, 5/4 of twice the speed at the edge) says where.
struct SuperShotAim : Supers {
    void SetUp() override
    {
        Supers::SetUp();
        CAIGame::s_bricksLeftForSupershot = 0;  // no brick target, no enemy: target points only
        CAIGame::s_isBossLevel = false;
        r = racket(0, 300 * 256, 900 * 256);
        b = activeBall();
        b->m_speed = 2560;
        b->SetVelocity(0, 2560);  // straight down onto the face
    }
    void TearDown() override
    {
        delete[] CAIGame::s_target;
        CAIGame::s_target = nullptr;
        CAIGame::s_targetCount = 0;
        CAIGame::m_superShotCalculated = false;
        Supers::TearDown();
    }
    void Target(int x, int y)
    {
        delete[] CAIGame::s_target;
        CAIGame::s_target = new int32_t[3]{x * 256, y * 256, CAIGame::s_currentCameraLimitId};
        CAIGame::s_targetCount = 1;
    }
    CAIRacket* r = nullptr;
    CAIBall* b = nullptr;
};

TEST_F(SuperShotAim, TheRacketMovesWhereTheBounceHeadsForTheTarget)
{
    const int crossY = 900 * 256 - 3328;  // 13 px in front of the face
    const int width = r->GetRacketWidthSHL();
    ASSERT_GT(r->GetRacketWidth2(), 20);
    const struct {
        int tx, ty;  // the target, px
    } rows[] = {{300, 100}, {100, 300}, {520, 200}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.tx << " " << row.ty);
        r->UnsetAutomaticMovement();
        CAIGame::m_superShotCalculated = false;
        Target(row.tx, row.ty);
        r->CalculateSuperShot(b);
        ASSERT_TRUE(r->IsAutomaticMoving());
        EXPECT_TRUE(CAIGame::m_superShotCalculated);
        EXPECT_EQ(r->m_autoTargetY, 900 * 256);
        // Hit d units right of the racket's centre, the ball leaves upwards with along / across =
        // d x 2 x 5/4 / width: for that to be the slope to the target, the racket's centre stands
        // at 300 px - d.
        const double slope = double(row.tx * 256 - 300 * 256) / double(crossY - row.ty * 256);
        const double d = slope * width / 2.5;
        EXPECT_NEAR(r->m_autoTargetX / 256.0, 300 - d / 256.0, 2.0);
    }
}

TEST_F(SuperShotAim, NoTargetOrAPathAlongTheFaceLeavesTheRacketAlone)
{
    r->CalculateSuperShot(b);  // no target point
    EXPECT_FALSE(r->IsAutomaticMoving());
    EXPECT_FALSE(CAIGame::m_superShotCalculated);
    Target(300, 100);
    b->SetVelocity(2560, 0);  // never crosses the line in front of the face
    r->CalculateSuperShot(b);
    EXPECT_FALSE(r->IsAutomaticMoving());
    EXPECT_FALSE(CAIGame::m_superShotCalculated);
}

}  // namespace
