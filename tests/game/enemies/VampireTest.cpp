// The Vampire's fight driven through its hits: only an active Vampire is hurt and by at most 20,
// the first wound vanishes the balls into mirror phase 1, phase 1 wounds charge between 30 % and
// 60 % life, a charge returns from the left edge or kills the racket it meets, phase 2 hides the
// real racket while the glass shows it, the mirrored structures follow their originals, and a
// beaten Vampire releases its star and rests.

#include "game/play/CAIObject.h"
#include "framework/CKezManager.h"
#include "tests/game/enemies/EnemyTestSupport.h"

#include <set>

namespace {

using test::EnemyLevel;

// State numbers the Vampire tests compare against, named by what each test expects there. Active,
// hurt, waiting and inactive come from CAIEnemy.
constexpr int kVanish = 24, kVanished = 25, kChargeStart = 22, kCharge = 23, kReturn = 26, kMalus = 27, kResting = 28,
              kDefeated = 29;

class Vampire : public EnemyLevel {
protected:
    // Installs sprite 90 from enemyBodySprite(10) and keeps a plain brick template in m_plain for
    // miniMap. It also reserves data for 8 movable structures before any test adds one.
    void SetUp() override
    {
        EnemyLevel::SetUp();
        putSprite(90, test::enemyBodySprite(10));
        m_plain = addTemplate(0, 0, 0, 0);
        CAIGame::InitMovableStructuresData(8);
    }
    // Deletes the racket that racket() installed in slot 0, clears the structure data and resets
    // the ball-launched flag, all before the base teardown. None of this fixture state then
    // reaches the next test.
    void TearDown() override
    {
        delete CAIGame::_rackets[0];
        CAIGame::_rackets[0] = nullptr;
        CAIGame::ClearMovableStructuresData();
        CAIGame::SetBallLaunched(false);
        EnemyLevel::TearDown();
    }
    // An active Vampire in the middle of the upper half, its area that half.
    CAIEnemy* vampire()
    {
        CAIGame::s_isBossLevel = true;
        // Adds kind 13 at (300, 200) pixels, scaled by 256. The later arguments give the area that
        // the return after a charge is checked against through m_areaX.
        const int slot =
            CAIGame::AddEnemy(-1, 13, 300 * 256, 200 * 256, 512, 120, 20 * 256, 60 * 256, 560 * 256, 300 * 256, 1);
        CAIEnemy* e = CAIGame::GetEnemy(slot);
        e->SetEnemyState(CAIEnemy::STATE_ACTIVE);
        return e;
    }
    static void wound(CAIEnemy* e, int power)
    {
        // The explosion lands on the Vampire's own position, and the Update lets the hit take
        // effect before the caller looks at life or state.
        e->Hit(e->m_x, e->m_y, power, CAIEnemy::HIT_EXPLOSION);
        e->Update();
    }
    static bool runUntil(CAIEnemy* e, int state, int frames = 40)
    {
        // Same as the Thrower fixture's helper, but the frame limit defaults to 40 and can be
        // raised for longer phases.
        for (int i = 0; i < frames && e->GetEnemyState() != state; ++i)
            e->Update();
        return e->GetEnemyState() == state;
    }
    // The first racket, its face middle at (x, y).
    static CAIRacket* racket(int x, int y)
    {
        // Replaces any racket already in slot 0, so only the last one built is left for TearDown
        // to delete.
        delete CAIGame::_rackets[0];
        auto* r = new CAIRacket(0, 0, 0);
        r->SetRacketSize(2);
        r->SetInitialPositionX(x);
        r->SetInitialPositionY(y);
        r->SetPosition(x, y);
        // The limits span 600 by 1024 pixels, so every position these tests give lies inside them.
        r->SetLimits(0, 600 * 256, 0, 1024 * 256);
        r->Enable();
        CAIGame::_rackets[0] = r;
        return r;
    }
    // A mini map of `count` one-cell bricks in row y, activated.
    int miniMap(int y, int count)
    {
        // Rows are 6144 = 24 * 256 apart. The returned slot is what the tests assert on, so
        // structures must be added in order.
        const int slot = CAIObject::AddMovableStructureMiniMap(0, y * 6144, 0, 30 + y);
        CAIObject* s = CAIGame::GetMovableStructure(slot);
        // The brick list is sized and the capacity set to count before any AddBrick. One plain
        // one-cell brick is then placed per column 0 to count - 1.
        s->m_brickList.NewArray(count);
        s->SetParam(CAIObject::SP_CAPACITY, count);
        for (int i = 0; i < count; ++i)
            s->AddBrick(place(i, y, 1, 1, m_plain)->m_groupIndex);
        return slot;
    }
    int m_plain = 0;
};

TEST_F(Vampire, ItsOwnLifeAndSpeedAndAnIntroRunAsACinematic)
{
    CAIGame::s_isBossLevel = true;
    CAIEnemy* e = add(13, 300 * 256, 200 * 256, 120, true, 512);
    // The record's life of 120 is ignored: the Vampire gets 300 and speed 768, while m_baseSpeed
    // keeps the record's 512.
    EXPECT_EQ(e->GetLife(), 300);
    EXPECT_EQ(e->m_speed, 768);
    EXPECT_EQ(e->m_baseSpeed, 512) << "the record's speed stays the base";
    EXPECT_EQ(e->GetSpecificData(3), 1792);
    // Only the range is fixed: the drop timer starts somewhere in 12000 to 16999.
    EXPECT_GE(e->m_dropTimer, 12000);
    EXPECT_LT(e->m_dropTimer, 17000);
    EXPECT_EQ(e->GetCollideMode(), 15);
    EXPECT_EQ(e->m_boxW, 40 * 256) << "the box of frame 0";
    EXPECT_EQ(e->GetEnemyState(), CAIEnemy::STATE_WAITING);

    e->Update();  // nothing in its way: it appears, and the intro takes over as a cinematic
    e->Update();
    EXPECT_EQ(e->GetEnemyState(), 21);
    EXPECT_TRUE(CAIGame::IsInCinematic());
    // Phases of 1000, 1000, 500, 500 and 1000 ms after the first animation.
    run(e, 200);
    EXPECT_EQ(e->GetEnemyState(), CAIEnemy::STATE_ACTIVE);
    EXPECT_FALSE(CAIGame::IsInCinematic());
    EXPECT_FALSE(e->GetFinalStar()->IsTriggerEnabled());
    EXPECT_EQ(traced("boss"), (std::vector<std::vector<int>>{{13, 1}, {13, 2}, {13, 21}, {13, 3}}));
    const std::vector<int> s = sounds();
    EXPECT_NE(std::find(s.begin(), s.end(), 97), s.end());
    EXPECT_NE(std::find(s.begin(), s.end(), 79), s.end());
}

TEST_F(Vampire, ASkippedIntroEndsAtOnce)
{
    CAIGame::s_isBossLevel = true;
    CAIEnemy* e = add(13, 300 * 256, 200 * 256, 120, true, 512);
    e->Update();
    e->Update();
    ASSERT_EQ(e->GetEnemyState(), 21);
    CAIGame::EndCinematic();  // what the skip key does
    e->Update();
    EXPECT_EQ(e->GetEnemyState(), CAIEnemy::STATE_ACTIVE);
    // A skipped intro still leaves specific data 4 at 6 and the star's trigger disabled, the same
    // as after a full intro.
    EXPECT_EQ(e->GetSpecificData(4), 6);
    EXPECT_FALSE(e->GetFinalStar()->IsTriggerEnabled());
}

TEST_F(Vampire, OnlyAnActiveVampireIsHurtAndByAtMost20)
{
    CAIEnemy* e = vampire();
    CAIBall* fire = freeBall(300 * 256, 240 * 256, 0, -2560);
    fire->SetPowerUp(CAIBall::POWER_FIRE);
    const struct {
        const char* why;
        int state, kind, power;
        bool ball;
        int lost;
    } kCases[] = {
        {"a fire ball", CAIEnemy::STATE_ACTIVE, 0, 0, true, 20},
        {"a bullet, capped", CAIEnemy::STATE_ACTIVE, CAIEnemy::HIT_BULLET, 35, false, 20},
        {"a moving brick", CAIEnemy::STATE_ACTIVE, CAIEnemy::HIT_MOVING_BRICK, 8, false, 8},
        {"while charging", kCharge, CAIEnemy::HIT_EXPLOSION, 15, false, 0},
        {"while dropping a malus", kMalus, CAIEnemy::HIT_EXPLOSION, 15, false, 0},
        {"after the vanish", kVanished, 0, 0, true, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        // Each case sets its state first. Hits while charging, dropping a malus or vanished must
        // cost nothing, while active hits are capped at 20 (the bullet of 35 included).
        e->SetEnemyState(c.state);
        const int before = e->GetLife();
        if (c.ball)
            e->HittedByBall(fire, 8);
        else
            e->Hit(e->m_x, e->m_y, c.power, c.kind);
        e->Update();
        EXPECT_EQ(before - e->GetLife(), c.lost);
        // Only hits that cost life are checked for STATE_HURT; the others may leave any state.
        if (c.lost) {
            EXPECT_EQ(e->GetEnemyState(), CAIEnemy::STATE_HURT);
        }
    }
}

TEST_F(Vampire, TheFirstWoundVanishesTheBallsIntoPhaseOne)
{
    CAIEnemy* e = vampire();
    CAIBall* b = freeBall(400 * 256, 300 * 256, 0, -2560);
    // A wound of 5 in phase 0 is enough to start the vanish.
    wound(e, 5);
    ASSERT_EQ(e->GetEnemyState(), CAIEnemy::STATE_HURT);
    EXPECT_TRUE(runUntil(e, kVanished));
    // Entering kVanished sets the phase in specific data 2 to 1, sends the ball to
    // STATE_DISAPPEARING and plays only sound 80.
    EXPECT_EQ(e->GetSpecificData(2), 1);
    EXPECT_EQ(b->GetBallState(), CAIBall::STATE_DISAPPEARING);
    EXPECT_EQ(sounds(), (std::vector<int>{80}));
    // Two seconds later it is back, faster.
    run(e, 60);
    EXPECT_EQ(e->GetEnemyState(), kVanished);
    run(e, 2);
    // It stays vanished through 60 frames and is active by frame 62, with m_desiredSpeed raised
    // from 768 by 96.
    EXPECT_EQ(e->GetEnemyState(), CAIEnemy::STATE_ACTIVE);
    EXPECT_GT(e->GetSpecificData(0), 0) << "extra speed for 7 s";
    EXPECT_EQ(e->m_desiredSpeed, 768 + 96);
    const std::vector<std::vector<int>> phases = traced("boss");
    ASSERT_GE(phases.size(), 4u);
    // Of the last four traced phases, the first two must be 4 and then kVanish.
    EXPECT_EQ(phases[phases.size() - 4][1], 4);
    EXPECT_EQ(phases[phases.size() - 3][1], kVanish);
}

TEST_F(Vampire, WoundsInPhaseOneChargeBetween30And60Percent)
{
    const struct {
        // Life starts at 300, so 180 and 90 are its 60 % and 30 %. At 181 it stays active, from
        // 180 down to 91 it charges, and at 90 or below it vanishes.
        int lifeAfter, next;
    } kCases[] = {
        {281, CAIEnemy::STATE_ACTIVE},
        {181, CAIEnemy::STATE_ACTIVE},
        {180, kChargeStart},
        {91, kChargeStart},
        {90, kVanish},
        {1, kVanish},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.lifeAfter);
        CAIEnemy* e = vampire();
        // Phase 1 is forced through m_specific[2], and life is set 10 above the target so the
        // wound of 10 lands exactly on lifeAfter.
        e->m_specific[2] = 1;
        e->m_life = c.lifeAfter + 10;
        wound(e, 10);
        ASSERT_EQ(e->GetLife(), c.lifeAfter);
        for (int i = 0; i < 10 && e->GetEnemyState() == CAIEnemy::STATE_HURT; ++i)
            e->Update();  // until the hurt animation ends
        EXPECT_EQ(e->GetEnemyState(), c.next);
        if (c.next == kChargeStart) {
            EXPECT_EQ(e->GetCollideMode(), 0) << "a charge goes through everything";
        }
        // Enemies and the count are cleared so each case's vampire() adds a fresh Vampire rather
        // than a second one.
        CAIGame::ClearEnemies();
        CAIGame::s_enemyCount = 0;
    }
}

TEST_F(Vampire, InPhaseTwoEveryWoundCharges)
{
    CAIEnemy* e = vampire();
    e->m_specific[2] = 2;
    // At 50 life, below the phase-one vanish boundary of 90, phase 2 still charges.
    e->m_life = 50;
    wound(e, 10);
    EXPECT_TRUE(runUntil(e, kChargeStart));
}

TEST_F(Vampire, AChargeThatReachesTheLeftEdgeReturns)
{
    CAIEnemy* e = vampire();
    e->SetEnemyState(kCharge);
    // The charge is entered directly with collisions off. Each frame must keep y within 256 (one
    // pixel) while x goes below 0.
    e->DeactivateCollisions();
    const int y = e->m_y;
    int leftmost = e->m_x;
    for (int i = 0; i < 200 && e->GetEnemyState() == kCharge; ++i) {
        e->Update();
        leftmost = std::min(leftmost, e->m_x);
        EXPECT_NEAR(e->m_y, y, 256) << "straight to the left";
    }
    ASSERT_EQ(e->GetEnemyState(), kReturn);
    EXPECT_LT(leftmost, 0);
    // Back into its area, then active with every collision again.
    ASSERT_TRUE(runUntil(e, CAIEnemy::STATE_ACTIVE, 400));
    EXPECT_EQ(e->GetCollideMode(), 15);
    EXPECT_GE(e->m_x + e->m_boxX, e->m_areaX);
}

TEST_F(Vampire, AChargeThatMeetsTheRacketKillsItAndEveryBall)
{
    CAIEnemy* e = vampire();
    // The racket faces the Vampire's own height at x = 150 pixels, and one pool ball is made free
    // while the ball is launched.
    CAIRacket* r = racket(150 * 256, e->m_y);
    poolBall(500 * 256, 100 * 256)->SetBallState(CAIBall::STATE_FREE);
    CAIGame::SetBallLaunched(true);
    e->SetEnemyState(kCharge);
    e->DeactivateCollisions();
    ASSERT_TRUE(runUntil(e, kReturn, 200));
    // The charge stops at the racket with m_x still positive. The racket ends killed or disabled
    // and no ball is left.
    EXPECT_GT(e->m_x, 0) << "it turned back at the racket";
    EXPECT_TRUE(r->IsKilled() || !r->IsEnabled());
    EXPECT_EQ(CAIGame::_nb_ball, 0);
}

TEST_F(Vampire, PhaseTwoHidesTheRealRacketAndPhaseOneTheBallsOnTheRight)
{
    CAIEnemy* e = vampire();
    CAIRacket* r = racket(300 * 256, 380 * 256);
    CAIBall* left = freeBall(100 * 256, 300 * 256, 0, -2560, 0);
    CAIBall* right = freeBall(400 * 256, 300 * 256, 0, -2560, 1);
    const struct {
        int phase;
        bool racket, left, right;
    } kCases[] = {{0, true, true, true}, {1, true, true, false}, {2, false, true, true}};
    // Phase 0 shows everything, phase 1 hides the ball at x = 400 but not the one at x = 100, and
    // phase 2 hides the racket. One Update after setting the phase applies it.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.phase);
        e->m_specific[2] = c.phase;
        e->Update();
        EXPECT_EQ(r->IsVisible(), c.racket);
        EXPECT_EQ(left->IsVisible(), c.left);
        EXPECT_EQ(right->IsVisible(), c.right);
    }
    // The glass still paints the racket in phase 2; painting leaves it hidden.
    e->Paint();
    EXPECT_FALSE(r->IsVisible());
}

TEST_F(Vampire, TheMirroredStructuresFollowTheirOriginalsAsFarAsBothGo)
{
    // Structures 2 and 3, at rows 16 and 17, are checked against 0 and 1 at rows 2 and 3; slots
    // must come out 0 to 3.
    ASSERT_EQ(miniMap(2, 4), 0);
    ASSERT_EQ(miniMap(3, 3), 1);
    ASSERT_EQ(miniMap(16, 4), 2);
    ASSERT_EQ(miniMap(17, 2), 3);
    CAIEnemy* e = vampire();
    CAIObject* s0 = CAIGame::GetMovableStructure(0);
    CAIObject* s1 = CAIGame::GetMovableStructure(1);
    s0->ListedGroup(1)->SetDestroyed();
    s0->ListedGroup(2)->SetFlashTime(300);
    s1->ListedGroup(1)->m_strength = 7;
    s1->ListedGroup(2)->SetDestroyed();  // structure 3 has no third brick
    // One Update copies destruction, flash time and strength brick by brick. Structure 3 has only
    // two bricks, so structure 1's destroyed third brick has nothing to copy onto.
    e->Update();
    const CAIObject* s2 = CAIGame::GetMovableStructure(2);
    const CAIObject* s3 = CAIGame::GetMovableStructure(3);
    EXPECT_FALSE(s2->ListedGroup(0)->IsBrickDestroyed());
    EXPECT_TRUE(s2->ListedGroup(1)->IsBrickDestroyed());
    EXPECT_EQ(s2->ListedGroup(2)->m_flashTime, 300);
    EXPECT_EQ(s3->ListedGroup(1)->m_strength, 7);
    EXPECT_EQ(s3->m_brickList.length, 2);
    // The reported gaps name the brick-count mismatch, a missing structure 4 and a missing dead
    // zone 0, in that order.
    EXPECT_EQ(CAIEnemy::LevelLacks_Vampire(),
              (std::vector<std::string>{"structure 3 with the brick count of structure 1 (2 for 3)", "structure 4",
                                        "dead zone 0"}));
}

TEST_F(Vampire, ADestroyedOriginalDrawsItsItemFromTheVampiresListAndKeepsTheLastOnItsReturn)
{
    miniMap(2, 1);
    miniMap(3, 1);
    miniMap(16, 1);
    miniMap(17, 1);
    CAIEnemy* e = vampire();
    CAIBrick* brick = CAIGame::GetMovableStructure(0)->ListedGroup(0);
    brick->SetDestroyed();
    // Over 400 frames, the destroyed brick's first item id must take exactly these eight values, 0
    // included.
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        e->Update();
        seen.insert(brick->GetItemId(0));
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 4, 6, 10, 11, 22, 25}));
    EXPECT_EQ(brick->m_item[1], 2) << "falling down";
    // Back again, it keeps the last item drawn while it was gone, and draws no more.
    while (brick->GetItemId(0) == 0)
        e->Update();
    const int last = brick->GetItemId(0);
    brick->Respawn();
    for (int i = 0; i < 50; ++i)
        e->Update();
    EXPECT_EQ(brick->GetItemId(0), last);
}

TEST_F(Vampire, BeatenItReleasesItsStarAfterThreeSecondsAndRests)
{
    CAIEnemy* e = vampire();
    e->m_specific[2] = 2;
    e->m_life = 10;
    // In phase 2 with 10 life, a wound of 20 beats it.
    wound(e, 20);
    ASSERT_TRUE(runUntil(e, kDefeated));
    // Defeat resets the phase to 0, turns off ball collisions and starts a cinematic, with the
    // star still locked.
    EXPECT_EQ(e->GetSpecificData(2), 0) << "the glass shows everything again";
    EXPECT_FALSE(e->IsCollideModeOn(CAIEnemy::COLLIDE_BALLS));
    EXPECT_TRUE(CAIGame::IsInCinematic());
    EXPECT_FALSE(e->GetFinalStar()->IsTriggerEnabled());
    run(e, 90);
    EXPECT_EQ(e->GetEnemyState(), kDefeated);
    // After 90 frames it is still defeated. By 92 it rests with the star's trigger enabled and the
    // cinematic over, and 30 frames later it is still resting.
    run(e, 2);
    EXPECT_EQ(e->GetEnemyState(), kResting);
    EXPECT_TRUE(e->GetFinalStar()->IsTriggerEnabled());
    EXPECT_FALSE(CAIGame::IsInCinematic());
    run(e, 30);
    EXPECT_EQ(e->GetEnemyState(), kResting);
    EXPECT_TRUE(traced("enemy").empty()) << "the Vampire never dies through Die";
}

TEST_F(Vampire, AMalusDropOnceTheTimerRunsOutWithABallInPlay)
{
    CAIEnemy* e = vampire();
    freeBall(100 * 256, 300 * 256, 0, -2560);
    // With the timer at 40, the first Update drops nothing because the ball is not launched. Two
    // updates after launch it enters kMalus, and the timer is redrawn at 12000 or more.
    e->m_dropTimer = 40;
    e->Update();
    EXPECT_EQ(e->GetEnemyState(), CAIEnemy::STATE_ACTIVE) << "no drop before the ball is launched";
    CAIGame::SetBallLaunched(true);
    e->Update();
    e->Update();
    ASSERT_EQ(e->GetEnemyState(), kMalus);
    EXPECT_GE(e->m_dropTimer, 12000);
    run(e, 16);
    // 16 frames into the drop, specific data 1 reads 1, and the Vampire is active again within 20
    // more frames.
    EXPECT_EQ(e->GetSpecificData(1), 1);
    ASSERT_TRUE(runUntil(e, CAIEnemy::STATE_ACTIVE, 20));
}

}  // namespace
