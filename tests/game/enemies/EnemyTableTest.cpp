// The controller's table of enemies and the frame every enemy shares: adding, update order,
// bosses kept apart, damage from thrown bricks, the ball's quadrant test, waiting to appear,
// knock-back, death, the final star and the trace lines.

#include "game/play/CAIObject.h"
#include "tests/game/enemies/EnemyTestSupport.h"
#include "tests/framework/RecordingTarget.h"

namespace {

using test::EnemyLevel;

// Exercises the enemy controller's static table of twenty slots and the frame every enemy shares.
// Each test builds enemies through the EnemyLevel fixture's add helper or CAIGame::AddEnemy,
// drives them with Update, Hit, HittedByBall or the controller's table-wide calls, and reads back
// public fields such as m_hitInfo, m_pushSpeed and m_stateTime, the states, and the records traced
// under "enemy" and "boss". The fixture empties the table, the boss-level flag, the ball count and
// the triggers before each test and clears them after it, so slots always start at zero.
class EnemyTable : public EnemyLevel {};

TEST_F(EnemyTable, TheTableHoldsTwentyAndByEditorIdFindsTheFirst)
{
    // The first argument is the editor id, cycling 0, 1, 2, so id 2 sits in slots 2, 5, 8 and so
    // on. The last argument 0 adds every enemy inactive.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(CAIGame::AddEnemy(i % 3, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0), i);
    CAIEnemy* last = CAIGame::GetEnemy(19);
    // The 21st add is refused with -1 and must leave slot 19 as it was, which the pointer
    // comparison below checks.
    EXPECT_EQ(CAIGame::AddEnemy(7, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), -1);
    EXPECT_EQ(CAIGame::s_enemyCount, 20);
    EXPECT_EQ(CAIGame::GetEnemy(19), last);
    EXPECT_EQ(CAIGame::GetEnemy(20), nullptr);
    // Several slots carry id 2, and the lookup returns the lowest of them, slot 2. Id 5 was never
    // given, so that lookup finds nothing.
    EXPECT_EQ(CAIGame::GetEnemyByOmbrelId(2), CAIGame::GetEnemy(2));
    EXPECT_EQ(CAIGame::GetEnemyByOmbrelId(5), nullptr);
    CAIGame::EnableDisableEnemyByOmbrelId(1, 5);  // nobody: nothing
    // Only slot 1, the first enemy with id 1, is switched to waiting. Slot 4 shares the id but
    // stays inactive, so exactly one enemy counts as left.
    CAIGame::EnableDisableEnemyByOmbrelId(1, 1);
    EXPECT_EQ(CAIGame::GetEnemy(1)->GetEnemyState(), CAIEnemy::STATE_WAITING);
    EXPECT_EQ(CAIGame::GetEnemy(4)->GetEnemyState(), CAIEnemy::STATE_INACTIVE);
    EXPECT_EQ(CAIGame::GetEnemiesLeft(), 1);
}

// Six enemies at heights 100, 300, 500, 200, 50 and 500 px fill slots 0 to 5, all in the 600 x 960
// px area that the helper gives.
TEST_F(EnemyTable, InYOrderTheLowestGoesFirstAndTheLaterSlotAmongEqualHeights)
{
    const int ys[6] = {100, 300, 500, 200, 50, 500};
    for (int y : ys)
        add(3, 10 * 256, y * 256);
    CAIGame::s_updateEnemiesInYOrder = true;
    CAIGame::UpdateEnemies();
    // Entries 14 to 19 hold the six sorted slots by falling y: the two at 500 px first, slot 5
    // ahead of slot 2, then 300, 200, 100 and 50.
    const std::vector<int> order(CAIGame::s_enemyUpdateOrder + 14, CAIGame::s_enemyUpdateOrder + 20);
    EXPECT_EQ(order, (std::vector<int>{5, 2, 1, 3, 0, 4}));
}

TEST_F(EnemyTable, BossesAreUpdatedOnlyByTheirOwnUpdateInABossLevel)
{
    // Kind 9 with life 420 is the boss. The small kind-3 enemy shows, through m_stateTime, how
    // many 33 ms frames UpdateEnemies gave it.
    CAIEnemy* boss = add(9, 300 * 256, 200 * 256, 420);
    CAIEnemy* small = add(3, 100 * 256, 200 * 256);
    // An update backs the position up first: a boss's own frame may change its state and time.
    boss->m_savedX = -1;
    CAIGame::UpdateEnemies();
    CAIGame::UpdateBosses();
    // Outside a boss level neither pass touched the boss, while the small enemy still advanced one
    // frame.
    EXPECT_EQ(boss->m_savedX, -1);
    EXPECT_EQ(small->m_stateTime, 33);
    CAIGame::s_isBossLevel = true;
    CAIGame::UpdateEnemies();
    EXPECT_EQ(boss->m_savedX, -1);
    CAIGame::UpdateBosses();
    // Only UpdateBosses overwrote the -1 sentinel. UpdateEnemies still gave the small enemy
    // exactly one more frame, taking it to 66.
    EXPECT_NE(boss->m_savedX, -1);
    EXPECT_EQ(small->m_stateTime, 66);
}

TEST_F(EnemyTable, AThrownBrickHitsEveryEnemyUnderItAndTakesAHitOf35ForEach)
{
    // A cell is 6144 units, 24 px at 256 units per pixel, so the 2 x 1 brick at cell (10,10)
    // covers both enemies placed 10 px into cells 10 and 11 of row 10.
    const int t = addTemplate(0, 0, 10, -1);  // strength 40
    CAIBrick* brick = place(10, 10, 2, 1, t);
    CAIEnemy* a = add(0, 10 * 6144 + 10 * 256, 10 * 6144);
    CAIEnemy* b = add(0, 11 * 6144 + 10 * 256, 10 * 6144);
    CAIEnemy* away = add(0, 300 * 256, 600 * 256);
    const int before = brick->GetStrength();
    CAIGame::CheckEnemiesCollision(brick);
    // m_hitInfo comes out as the brick's power times 256 plus 16 for each enemy under the brick.
    EXPECT_EQ(a->m_hitInfo, brick->GetPower() * 256 + 16);
    EXPECT_EQ(b->m_hitInfo, brick->GetPower() * 256 + 16);
    EXPECT_EQ(away->m_hitInfo, 0);
    // Each enemy struck takes 35 off the brick's strength, so the two enemies under it cost 70 and
    // the far one costs nothing.
    EXPECT_EQ(before - brick->GetStrength(), 70) << "two hits of 35";
}

TEST_F(EnemyTable, TheLaterEnemyWinsAQuadrantOfTheBall)
{
    // The enemies at (100,100) and (104,104) px both lie in the quadrant the ball at (120,120)
    // reports as bit 8 and entry 0. The one at (400,100) is too far to count.
    add(0, 100 * 256, 100 * 256);
    add(0, 104 * 256, 104 * 256);
    add(0, 400 * 256, 100 * 256);
    CAIBall* b = freeBall(120 * 256, 120 * 256, 0, -2560);
    const int bits = CAIGame::TestBallEnemyCollisions(b);
    EXPECT_EQ(bits & 8, 8);
    // When two enemies share a quadrant, the later slot overwrites the earlier one, so the entry
    // holds 1. Entry 3 keeps -1 because no enemy touched that quadrant.
    EXPECT_EQ(CAIGame::m_enemyIdVector[0], 1) << "top-left: both enemies, the later wins";
    EXPECT_EQ(CAIGame::m_enemyIdVector[3], -1);
}

TEST_F(EnemyTable, ADormantEnemyWaitsUnpaintedThenUntilItsPlaceIsFree)
{
    // Added with active false, the enemy must neither advance m_stateTime nor paint any quad into
    // the recording target.
    CAIEnemy* e = add(0, 200 * 256, 200 * 256, 10, false);
    test::RecordingTarget rec;
    e->Update();
    e->Paint();
    EXPECT_EQ(e->GetEnemyState(), CAIEnemy::STATE_INACTIVE);
    EXPECT_EQ(e->m_stateTime, 0);
    EXPECT_TRUE(rec.quads.empty());
    e->Enable();
    // A ball 5 px from the enemy's centre keeps the enabled enemy waiting. One frame after the
    // ball moves away, the enemy reaches appearing or a later state.
    CAIBall* b = freeBall(205 * 256, 200 * 256, 0, 0);
    run(e, 3);
    EXPECT_EQ(e->GetEnemyState(), CAIEnemy::STATE_WAITING) << "a ball over it";
    b->SetBallPosition(500 * 256, 800 * 256);
    e->Update();
    EXPECT_GE(e->GetEnemyState(), CAIEnemy::STATE_APPEARING);
}

TEST_F(EnemyTable, ABallPushesAnEnemyAwayFromTheSideItTouched)
{
    const struct {
        int sensor;
        bool pushed;
        int sx, sy;
    } kCases[] = {
        {1, true, 1, 1}, {8, true, -1, -1}, {2 | 1, true, 0, 1}, {1 | 8, false, 0, 0}, {4 | 2, false, 0, 0},
    };
    CAIBall* b = freeBall(0, 0, 0, -2560);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.sensor);
        // A separate enemy built outside the table for each case, so every case starts with no
        // push.
        CAIEnemy e(-1, 0, 3, 0, 0, 0, 10, 0, 0, 0, 0, true);
        e.HittedByBall(b, c.sensor);
        EXPECT_EQ(e.m_pushSpeed > 0, c.pushed);
        if (c.pushed) {
            EXPECT_EQ(e.m_pushSpeed, b->GetSpeed());
            // (v > 0) - (v < 0) yields the sign of v as -1, 0 or 1.
            EXPECT_EQ((e.m_pushX > 0) - (e.m_pushX < 0), c.sx);
            EXPECT_EQ((e.m_pushY > 0) - (e.m_pushY < 0), c.sy);
        }
    }
}

// The shared frame stops a knock-back at its area's border, whatever the kind does after it (a
// kind standing still would otherwise be carried out, where its own moves are refused).
TEST_F(EnemyTable, AKnockBackNeverCarriesAnEnemyOutOfItsArea)
{
    const struct {
        const char* why;
        int pushX;
        bool moves;
    } kCases[] = {
        {"toward the border 5 px away: stays, the push ends", 256, false},
        {"away from it: carried on", -256, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        // At x 585 px with a box reaching 10 px to the right, the right edge is at 595 px, 5 px
        // inside the 600 px area.
        CAIEnemy* e = add(3, 585 * 256, 300 * 256);  // a kind with no frame of its own
        e->SetCollisionBox(-10 * 256, -10 * 256, 20 * 256, 20 * 256);
        e->SetCollideMode(CAIEnemy::COLLIDE_AREA);
        // A speed of 2560, which is 10 px, toward +x would cross the border, so the frame keeps
        // the enemy still and ends the push. Toward -x it moves and keeps the push.
        e->m_pushX = c.pushX, e->m_pushY = 0, e->m_pushSpeed = 2560;
        e->Update();
        EXPECT_EQ(e->m_x != 585 * 256, c.moves);
        EXPECT_LE(e->m_x + e->m_boxX + e->m_boxW, e->m_areaX + e->m_areaW);
        EXPECT_EQ(e->m_pushSpeed > 0, c.moves);
    }
}

TEST_F(EnemyTable, HurtAndRecoveringEnemiesIgnoreEveryHit)
{
    CAIBall* b = freeBall(0, 0, 0, -2560);
    for (int state : {CAIEnemy::STATE_HURT, CAIEnemy::STATE_RECOVERING}) {
        CAIEnemy* e = add(0, 100 * 256, 100 * 256);
        e->SetEnemyState(state);
        e->HittedByBall(b, 1);
        // A ball on sensor 1 and a bullet of 15 must both leave m_hitInfo and m_pushSpeed at zero
        // while the enemy is hurt or recovering.
        e->Hit(0, 0, 15, CAIEnemy::HIT_BULLET);
        EXPECT_EQ(e->m_hitInfo, 0);
        EXPECT_EQ(e->m_pushSpeed, 0);
    }
}

TEST_F(EnemyTable, StatesRestartTheirTimeAndDeathsAreTracedAndCountedButTheKamikazes)
{
    CAIEnemy* e = add(3, 0, 0);
    // Two frames make m_stateTime non-zero. Entering the same state again must still reset it to
    // 0.
    run(e, 2);
    e->SetEnemyState(e->GetEnemyState());
    EXPECT_EQ(e->m_stateTime, 0);
    add(0, 0, 0)->Die();
    add(12, 0, 0)->Die();
    add(2, 0, 0)->Die();
    // Die traces the kind under "enemy" for kinds 0 and 2. Kind 12 leaves no record.
    EXPECT_EQ(traced("enemy"), (std::vector<std::vector<int>>{{0}, {2}}));
}

TEST_F(EnemyTable, ABossTracesEachNewPhaseAndLeavesAStarToRelease)
{
    // The Vampire enables itself as it is made: its first phase, waiting to appear, is traced.
    CAIEnemy* boss = add(13, 300 * 256, 200 * 256, 300, false);
    // State 3 set twice is traced only once, so the record reads phase 1 from the enabling, then
    // 3, then 21, each paired with kind 13.
    boss->SetEnemyState(3);
    boss->SetEnemyState(3);
    boss->SetEnemyState(21);
    EXPECT_EQ(traced("boss"), (std::vector<std::vector<int>>{{13, 1}, {13, 3}, {13, 21}}));
    CAIObject* star = boss->GetFinalStar();
    ASSERT_NE(star, nullptr);
    EXPECT_FALSE(star->IsTriggerEnabled());
    boss->ReleaseFinalStar();
    EXPECT_TRUE(star->IsTriggerEnabled());
    // ReleaseFinalStar enables a 120 x 120 px trigger at (240,140) px, whose centre (240 + 60, 140
    // + 60) is the boss's own position (300,200).
    EXPECT_EQ(star->GetTriggerPositionX(), 240 * 256);
    EXPECT_EQ(star->GetTriggerPositionY(), 140 * 256);
    EXPECT_EQ(star->GetTriggerWidth(), 120 * 256);
    EXPECT_EQ(star->GetTriggerHeight(), 120 * 256);
}

TEST_F(EnemyTable, InertKindsAndARecordLifeOfZeroStayHarmless)
{
    for (int kind : {3, 10, 14, 255, -1}) {
        SCOPED_TRACE(kind);
        // None of these kinds sets a collide mode or a body, so each falls back to initial life 1
        // and progression 100 and ignores a bullet of 15.
        CAIEnemy e(-1, 0, kind, 0, 0, 256, 0, 0, 0, 0, 0, true);
        EXPECT_EQ(e.GetCollideMode(), 0);
        EXPECT_EQ(e.m_body, nullptr);
        EXPECT_EQ(e.GetInitialLife(), 1);
        EXPECT_EQ(e.GetEnemyProgression(), 100);
        e.Hit(0, 0, 15, 0);
        EXPECT_EQ(e.m_hitInfo, 0);
    }
    CAIEnemy vampire(-1, 0, 13, 0, 0, 0, 0, 0, 0, 0, 0, true);
    // Kind 13 built with all zeros still gets an initial life of at least 1.
    EXPECT_GE(vampire.GetInitialLife(), 1);
}

TEST_F(EnemyTable, ClearZonesWaitForLiveSmallEnemiesInTheirAreas)
{
    // The arguments after the life give the area's x, y, width and height: here 50 to 150 px on
    // both axes. The kind-11 enemy's area runs from 350 to 450 px.
    const int a = CAIGame::AddEnemy(-1, 0, 100 * 256, 100 * 256, 0, 10, 50 * 256, 50 * 256, 100 * 256, 100 * 256, 1);
    CAIGame::AddEnemy(-1, 11, 400 * 256, 400 * 256, 0, 10, 350 * 256, 350 * 256, 100 * 256, 100 * 256, 1);
    const struct {
        int x, y;
        bool waits;
    } kCases[] = {{45 * 256, 45 * 256, true},
                  {150 * 256, 150 * 256, true},
                  {151 * 256, 60 * 256, false},
                  {380 * 256, 380 * 256, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.x / 256 << "," << c.y / 256);
        EXPECT_EQ(CAIGame::AreEnemiesAreaInRect(c.x, c.y, 10 * 256, 10 * 256), c.waits);
    }
    CAIGame::GetEnemy(a)->Die();
    EXPECT_FALSE(CAIGame::AreEnemiesAreaInRect(45 * 256, 45 * 256, 10 * 256, 10 * 256))
        << "a dying enemy no longer counts";
}

}  // namespace
