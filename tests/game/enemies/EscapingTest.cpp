// The Escaping's fight driven through its hits: its creation above the view, the skipped intro,
// what each state takes from a ball or a bullet, the stalactites cleared with the ball lost, the
// loop seam's take-over, the pull of the trail's zones and the starlight bonus's first drop.

#include "game/play/CAIObject.h"
#include "tests/game/enemies/EnemyTestSupport.h"
#include "tests/game/play/ItemTestSupport.h"

#include "framework/ScreenGeometry.h"

namespace {

// Drives the Escaping boss through its states: it is built with CAIGame::AddEnemy, put into a
// state, then fed hits, balls, brick structures and time through Update and its own _Escaping
// methods. The fixture sets up a boss level of 25 x 40 with a camera held at y 100 px, path 30
// running up from the star at (300,500) px, room for 15 movable structures, and two brick
// templates, one of them used for stalactites. fighting() runs one frame, so the intro is skipped
// before the wanted state is forced, then clears the records. clearBoss() empties the enemy table
// and the triggers, so several cases can share one test.
class Escaping : public test::ItemLevel {
protected:
    void SetUp() override
    {
        ItemLevel::SetUp();
        level(25, 40);
        CAIGame::InitEnemyInstanceArray();
        CAIGame::s_isBossLevel = true;
        CAIGame::s_triggerCount = 0;
        CAIGame::InitPath();
        // Structure data is set up here because structure() adds mini-map structures and TearDown
        // clears them.
        CAIGame::InitMovableStructuresData(15);
        CAIGame::SetCameraState(0);
        CAIGame::SetCameraSpeed(0);
        CAIGame::s_cameraX = 0;
        CAIGame::s_cameraY = 100 * 256;
        putSprite(86, test::enemyBodySprite(22));
        m_stalactite = addTemplate(0, 0, 18, 0);
        m_plain = addTemplate(0, 0, 0, 0);
        // Path 30 up the view: three nodes, the first at the star.
        CAIGame::StartNewPath(30, 300 * 256, 500 * 256);
        CAIGame::AddNewPathNode(300 * 256, 350 * 256);
        CAIGame::ClosePath(300 * 256, 200 * 256);
    }
    void TearDown() override
    {
        // The boss and its triggers go first, before the cinematic flag, path, structures and
        // camera it used are reset.
        clearBoss();
        CAIGame::s_isInCinematic = false;
        CAIGame::ClearPath();
        CAIGame::ClearMovableStructuresData();
        CAIGame::SetCameraState(0);
        CAIGame::SetCameraShake(0);
        CAIGame::s_cameraX = CAIGame::s_cameraY = 0;
        CAIGame::s_isBossLevel = false;
        ItemLevel::TearDown();
    }

    static void clearBoss()
    {
        CAIGame::ClearEnemies();
        CAIGame::s_enemyCount = 0;
        CAIGame::s_cinematicEnemy = nullptr;
        for (CAIObject*& t : CAIGame::s_triggerInstance) {
            delete t;
            t = nullptr;
        }
        CAIGame::s_triggerCount = 0;
    }
    // The boss, its star at (300, 500) px; the intro skipped unless a cinematic runs.
    CAIEnemy* boss()
    {
        // Editor id 20, speed 512 and life 120 are passed in. The first test shows that the boss
        // replaces this life with 150. Its area is the whole 600 x 960 px level.
        const int slot = CAIGame::AddEnemy(20, CAIEnemy::KIND_ESCAPING, 300 * 256, 500 * 256, 512, 120, 0, 0, 600 * 256,
                                           960 * 256, 1);
        return CAIGame::GetEnemy(slot);
    }
    // A boss past its intro, in `state`.
    CAIEnemy* fighting(int state)
    {
        CAIEnemy* e = boss();
        // One frame with no cinematic running skips the intro straight to state 25, as the skip
        // test shows. Only after that is the wanted state forced, so the intro cannot overwrite
        // it.
        e->Update();
        e->SetEnemyState(state);
        clearRecords();
        return e;
    }
    // A mini-map structure made of one-cell bricks at the cells given.
    int structure(const std::vector<std::pair<int, int>>& cells, int templ)
    {
        // Each structure gets a fresh editor id, 21 plus the current count, and lists the group
        // index of every one-cell brick placed with the template.
        const int slot = CAIObject::AddMovableStructureMiniMap(0, 0, 0, 21 + CAIGame::GetMovableStructureCount());
        CAIObject* s = CAIGame::GetMovableStructure(slot);
        s->m_brickList.NewArray(int(cells.size()));
        int k = 0;
        for (const auto& [x, y] : cells) {
            CAIBrick* b = place(x, y, 1, 1, templ);
            b->FillMapArray(CAIGame::_map_groups, -1);
            b->ConvertToPixelPosition();
            // m_structureIndex ties each brick back to its structure, so brickOf() can reach it
            // through the structure's list.
            b->m_structureIndex = slot;
            s->m_brickList.data[k++] = b->m_groupIndex;
        }
        // The count and the limits are set only after every cell is listed, so the limits cover
        // all of the bricks.
        s->SetCurrentNumberOfBricks(k);
        s->CalculateMovableStructureLimits();
        return slot;
    }
    CAIBall* freeBall(int x, int y, int dx, int dy, int n = 0)
    {
        CAIBall* b = ball(x, y, 0, n);
        b->SetVelocity(dx, dy);
        b->SetBallState(CAIBall::STATE_FREE);
        // _nb_ball grows to cover the slot used, so a ball in slot 1 also counts slot 0.
        CAIGame::_nb_ball = std::max(CAIGame::_nb_ball, n + 1);
        return b;
    }
    static void run(CAIEnemy* e, int frames)
    {
        for (int i = 0; i < frames; ++i)
            e->Update();
    }
    static CAIBrick* brickOf(int structure, int entry)
    {
        return CAIGame::GetMovableStructure(structure)->ListedGroup(entry);
    }
    static int moneyItems()
    {
        int n = 0;
        for (CAIObject* o : liveItems())
            n += o->GetItemId() == 8;
        return n;
    }
    int m_stalactite = 0, m_plain = 0;
};

TEST_F(Escaping, ItStartsAboveTheViewWithItsOwnLifeAndTheCameraHeld)
{
    CAIEnemy* e = boss();
    // Life 150 instead of the 120 passed in, state 21, and a start 2560 units (10 px) above the
    // view's top edge: camera y minus the screen's top border.
    EXPECT_EQ(e->GetLife(), 150);
    EXPECT_EQ(e->GetEnemyState(), 21);
    EXPECT_EQ(e->m_y, 100 * 256 - Display_Border_Top() * 256 - 2560);
    // m_secondTimer is exactly 85000 here. Later reloads add a random part, which the bonus test
    // shows staying below 87000.
    EXPECT_EQ(e->m_secondTimer, 85000) << "no random part before the initial life is known";
    EXPECT_EQ(CAIGame::GetCameraState(), 4);
    EXPECT_EQ(e->m_speed, 1792);
    EXPECT_EQ(e->m_targetX, e->GetFinalStar()->GetTriggerPositionX());
    EXPECT_EQ(e->m_targetY, e->GetFinalStar()->GetTriggerPositionY());
    EXPECT_EQ(e->GetSpecificData(7), -1);
    // The first boss record pairs 5 with the intro state 21.
    EXPECT_EQ(traced("boss"), (std::vector<std::vector<int>>{{5, 21}}));
}

TEST_F(Escaping, ASkippedIntroWaitsAtTheStarOnPath30)
{
    // For each of the four intro states, one skipped frame must end the racket's appearing state,
    // leave the boss on its star at (300,500) px with the star still off, and put it on path 30
    // from node 0.
    for (int state : {21, 22, 23, 24}) {
        SCOPED_TRACE(state);
        clearBoss();
        CAIRacket* r = racket(0, 300 * 256, 800 * 256);
        r->SetRacketState(CAIRacket::STATE_APPEARING);
        CAIEnemy* e = boss();
        e->SetEnemyState(state);
        CAIGame::s_isInCinematic = false;  // the player skipped it
        e->Update();
        EXPECT_NE(r->GetRacketState(), CAIRacket::STATE_APPEARING) << "the racket's entry ends at once";
        EXPECT_EQ(e->GetEnemyState(), 25);
        EXPECT_EQ(e->m_x, 300 * 256);
        EXPECT_EQ(e->m_y, 500 * 256);
        EXPECT_FALSE(e->GetFinalStar()->IsTriggerEnabled());
        EXPECT_EQ(e->m_movementKind, 2);
        EXPECT_EQ(e->m_path, CAIGame::GetPathIndexByOmbrelId(30));
        EXPECT_EQ(e->m_pathNode, 0) << "the node nearest the star";
    }
}

TEST_F(Escaping, EachStateTakesItsOwnBlows)
{
    CAIBall* normal = freeBall(300 * 256, 560 * 256, 0, -2560);
    CAIBall* fire = freeBall(300 * 256, 560 * 256, 0, -2560, 1);
    fire->SetPowerUp(CAIBall::POWER_FIRE);
    // A normal ball's damage counts at most 20, the same as a fire ball in the table below.
    const int normalDamage = std::min(normal->GetBallDamage(), 20);
    enum { BALL, FIRE, BULLET };
    // Life lost is read from 150. Sound 80 is expected in exactly the cases that lose life. A
    // bullet costs an escaping boss nothing and leaves it escaping, and a boss already struck (26)
    // takes no second blow.
    const struct {
        const char* why;
        int state, blow, lost, next, money;
    } kCases[] = {
        {"asleep, woken by a ball", 28, BALL, 15, 30, 0},
        {"asleep, woken by a bullet", 28, BULLET, 20, 4, 0},
        {"escaping, a fire ball", 29, FIRE, 20, 4, 3},
        {"escaping, a normal ball", 29, BALL, normalDamage, 4, 3},
        {"escaping, a bullet", 29, BULLET, 0, 29, 0},
        {"waiting, a ball", 25, BALL, normalDamage, 26, 0},
        {"dropping a malus, a ball", 36, BALL, normalDamage, 4, 0},
        {"starlight, a ball", 34, BALL, normalDamage, 35, 0},
        {"struck already", 26, BALL, 0, 26, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        clearBoss();
        // Items are cleared and set up again for each case, so the money count starts at zero.
        CAIGame::ClearItems();
        CAIGame::InitItems();
        CAIEnemy* e = fighting(c.state);
        if (c.blow == BULLET)
            e->Hit(e->m_x, e->m_y, 5, CAIEnemy::HIT_BULLET);
        else
            e->HittedByBall(c.blow == FIRE ? fire : normal, 8);
        e->Update();
        EXPECT_EQ(150 - e->GetLife(), c.lost);
        EXPECT_EQ(e->GetEnemyState(), c.next);
        EXPECT_EQ(moneyItems(), c.money);
        EXPECT_EQ(sounds(), c.lost ? std::vector<int>{80} : std::vector<int>{});
    }
}

TEST_F(Escaping, UnstruckItDozesOffAfterEightSecondsAndEscapesFasterTheMoreItIsHurt)
{
    CAIEnemy* e = fighting(27);
    e->m_life = 75;
    while (e->GetEnemyState() == 27)
        e->Update();
    EXPECT_EQ(e->GetEnemyState(), 29);
    EXPECT_EQ(CAIGame::GetCameraState(), 3);
    // At life 75 the speed factor is 75 * 384 / 150 + 256 = 448. Asleep in state 28, it drops to
    // 128.
    EXPECT_EQ(e->GetSpecificData(6), 75 * 384 / 150 + 256);
    CAIGame::SetBallLaunched(false);  // no malus draws: only the escape timer runs
    // 8000 / 33 = 242 frames, about 7986 ms, still leave it escaping. Two more frames pass 8 s and
    // put it to sleep.
    run(e, 8000 / 33);
    EXPECT_EQ(e->GetEnemyState(), 29);
    run(e, 2);
    EXPECT_EQ(e->GetEnemyState(), 28);
    EXPECT_EQ(e->GetSpecificData(6), 128);
}

TEST_F(Escaping, LosingTheBallClearsTheStalactitesOnScreen)
{
    // Rows 5, 5 and 6 lie in the view, which shows rows 0 to 35 once camera y is 0. Row 38 lies
    // below it. The structure made with the plain template at (5,8) is not a stalactite.
    const int s = structure({{3, 5}, {8, 5}, {12, 6}, {20, 38}}, m_stalactite);
    structure({{5, 8}}, m_plain);
    CAIGame::s_cameraY = 0;  // the view shows rows 0-35
    CAIEnemy* e = fighting(31);
    e->m_life = 100;
    // Twenty frames in state 31 at life 100 pick one stalactite to shake, stored in specific 7,
    // and shake the camera.
    run(e, 20);
    ASSERT_EQ(e->GetEnemyState(), 31);
    EXPECT_NE(e->GetSpecificData(7), -1) << "one stalactite shakes";
    EXPECT_TRUE(CAIGame::s_cameraShake);
    CAIGame::SetBallLaunched(false);
    // One frame with the ball not launched destroys the three stalactites in view at once, with no
    // vanish countdown.
    e->Update();
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(brickOf(s, k)->IsBrickDestroyed()) << k;
        EXPECT_EQ(brickOf(s, k)->m_vanishCountdown, 0);
    }
    EXPECT_FALSE(brickOf(s, 3)->IsBrickDestroyed()) << "below the view";
    EXPECT_FALSE(brickOf(1, 0)->IsBrickDestroyed()) << "not a stalactite";
    e->Update();
    // With none left and life at 100, above 45, the next frame sends it escaping (29).
    EXPECT_EQ(e->GetEnemyState(), 29) << "none left, life above 45: it escapes";
}

TEST_F(Escaping, StalactitesFallOneByOneThenTheWeakenedBossGoesForStarlight)
{
    const int s = structure({{3, 5}, {8, 5}}, m_stalactite);
    CAIGame::s_cameraY = 0;
    CAIEnemy* e = fighting(31);
    e->m_life = 40;
    // Two frames pick a stalactite. Another 400 / 33 = 12 frames of shaking drop its group by 1
    // and clear specific 7 for the next pick.
    run(e, 2);
    const int chosen = e->GetSpecificData(7);
    ASSERT_NE(chosen, -1);
    run(e, 400 / 33);
    EXPECT_EQ(CAIGame::GroupAt(chosen)->m_structOffsetY, 1) << "after 400 ms of shaking it falls";
    EXPECT_EQ(e->GetSpecificData(7), -1);
    // The 2000-frame cap makes a phase that never ends fail the test instead of hanging it.
    for (int i = 0; i < 2000 && e->GetEnemyState() == 31; ++i)
        e->Update();
    EXPECT_TRUE(brickOf(s, 0)->IsBrickDestroyed());
    EXPECT_TRUE(brickOf(s, 1)->IsBrickDestroyed());
    ASSERT_EQ(e->GetEnemyState(), 32);
    e->Update();
    // At life 40, with the stalactites gone, the boss goes from 31 to 32 and then 33, with camera
    // state 4.
    EXPECT_EQ(e->GetEnemyState(), 33);
    EXPECT_EQ(CAIGame::GetCameraState(), 4);
}

// A ball resting inside its body once held every move of its flight to the starlight point, and a
// dozing boss under a held view never sank out of it: both fights waited for good. Now it flies
// off a ball inside it, starts its starlight where it is when held off its point, and wakes by
// itself after a long doze.
TEST_F(Escaping, NoBallNorHeldViewKeepsTheFightWaiting)
{
    const struct {
        const char* why;
        bool ballOnTarget;
        int withinMs;
    } kCases[] = {{"a ball inside it where it starts", false, 2000}, {"a ball resting on its point", true, 8100}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        clearBoss();
        CAIEnemy* e = fighting(32);
        e->m_life = 40;
        e->Update();
        ASSERT_EQ(e->GetEnemyState(), 33);
        if (c.ballOnTarget)
            freeBall(e->m_targetX, e->m_targetY, 0, 0);
        else
            freeBall(e->m_x, e->m_y, 0, 0);
        for (int ms = 0; ms < c.withinMs && e->GetEnemyState() == 33; ms += 33)
            e->Update();
        EXPECT_EQ(e->GetEnemyState(), 34);
        // The ball count is reset, so the next case's ball again starts at slot 0.
        CAIGame::_nb_ball = 0;
    }
    clearBoss();
    CAIEnemy* e = fighting(29);
    CAIGame::SetCameraState(4);
    CAIGame::SetBallLaunched(false);
    // Put to sleep under camera state 4 with the ball not launched, it must wake back to 29 by
    // itself within 13 s.
    e->GetAsleep_Escaping();
    for (int ms = 0; ms < 13000 && e->GetEnemyState() == 28; ms += 33)
        e->Update();
    EXPECT_EQ(e->GetEnemyState(), 29) << "left alone, it flies on";
}

TEST_F(Escaping, AtTheLoopTheRepeatTakesOverAndTheStripRespawns)
{
    const int top = structure({{1, 1}, {2, 1}, {3, 1}}, m_plain);
    const int middle = structure({{1, 10}}, m_plain);
    // The top row has three cells, the middle one and the repeat two, so the copy onto the repeat
    // stops after two entries.
    const int repeat = structure({{1, 20}, {2, 20}}, m_plain);  // shorter: stops at two
    brickOf(top, 0)->Destroy();
    brickOf(top, 1)->m_structOffsetY = 700;
    brickOf(top, 2)->Destroy();
    brickOf(middle, 0)->Destroy();
    CAIEnemy* e = fighting(29);
    // The repeat takes the top's state cell by cell, giving entry 0 destroyed and entry 1 offset
    // 700, and then the top and middle bricks are respawned.
    e->TreatCameraLoop();
    EXPECT_TRUE(brickOf(repeat, 0)->IsBrickDestroyed());
    EXPECT_EQ(brickOf(repeat, 1)->m_structOffsetY, 700);
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(brickOf(top, k)->IsBrickDestroyed()) << k;
    EXPECT_FALSE(brickOf(middle, 0)->IsBrickDestroyed());
}

TEST_F(Escaping, TheTrailsZonesGrowDownTheTrailAndPullTheBallsInThem)
{
    CAIEnemy* e = fighting(34);
    CAIBall* ball = freeBall(0, 0, 512, -2560);
    e->m_specific[11] = 4;
    CAIGame::SetCameraSpeed(7680);
    const int zoneX[4] = {100 * 256, 200 * 256, 300 * 256, 400 * 256};
    for (int i = 0; i < 4; ++i)
        e->m_extraObjects[size_t(2 + i)]->SetPosition(zoneX[i], 700 * 256);
    e->m_x = 250 * 256;
    e->m_y = 400 * 256;
    // With specific 11 at 4, the zone sides go 35, 45, 55 and 65 px down the trail.
    const int kSides[4] = {35, 45, 55, 65};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(e->GetTrailZoneSide_Escaping(i), kSides[i] * 256);
        const int half = kSides[i] * 128;
        // Half a side minus one unit from the zone's x is still inside and pulls the ball upward.
        // Exactly half a side is outside and gets the plain gravity: 0 in x and 64 in y.
        ball->SetBallPosition(zoneX[i] + half - 1, 700 * 256);
        e->BallInStarlightTrail_Escaping(ball);
        EXPECT_LT(ball->m_gravityY, 0) << "pulled up toward the boss";
        ball->SetBallPosition(zoneX[i] + half, 700 * 256);
        e->BallInStarlightTrail_Escaping(ball);
        EXPECT_EQ(ball->m_gravityX, 0) << "the edge is outside";
        EXPECT_EQ(ball->m_gravityY, 64) << "the full starlight gravity";
    }
    // A ball moving toward the boss gets the small pull; one moving away the whole of it.
    ball->SetBallPosition(zoneX[0], 700 * 256);
    ball->SetVelocity(512, -2560);
    e->BallInStarlightTrail_Escaping(ball);
    // From zone 0 at 100 px the boss at 250 px lies to the right, so dx 512 moves toward it and
    // gets only 16. Dx -512 moves away and gets more.
    EXPECT_EQ(ball->m_gravityX, 16);
    ball->SetVelocity(-512, -2560);
    e->BallInStarlightTrail_Escaping(ball);
    EXPECT_GT(ball->m_gravityX, 16);
}

TEST_F(Escaping, TheTrailLagsMoreTheFartherDownItHangs)
{
    CAIEnemy* e = fighting(34);
    e->m_life = 40;
    e->m_specific[11] = 4;
    for (int i = 0; i < 4; ++i)
        e->m_extraObjects[size_t(2 + i)]->SetPosition(0, 0);
    e->m_x = 256 * 256;
    e->m_savedX = 256 * 256;
    // All four trail objects start at (0,0) and the boss at x 256 px, with its saved x equal, for
    // one update.
    e->UpdateStarlightTrail_Escaping();
    for (int i = 1; i < 4; ++i)
        EXPECT_GT(e->m_extraObjects[size_t(2 + i)]->m_x, e->m_extraObjects[size_t(1 + i)]->m_x) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(e->m_extraObjects[size_t(2 + i)]->m_y,
                  CAIGame::s_cameraY - Display_Border_Top() * 256 + 67584 + i * 18432);
}

TEST_F(Escaping, NoStarlightBonusBefore85SecondsOfPlay)
{
    CAIEnemy* e = fighting(34);
    e->m_life = 40;
    auto bonuses = [] {
        int n = 0;
        for (CAIObject* o : liveItems())
            n += o->GetItemId() != 8;
        return n;
    };
    CAIGame::SetBallLaunched(false);
    for (int i = 0; i < 1000; ++i)
        e->UpdateDropBonus_Escaping();
    // A thousand calls with the ball not launched leave the timer at its starting 85000.
    EXPECT_EQ(e->m_secondTimer, 85000) << "the clock stops while the ball is on the racket";
    CAIGame::SetBallLaunched(true);
    CAIGame::s_isInCinematic = true;
    e->UpdateDropBonus_Escaping();
    EXPECT_EQ(e->m_secondTimer, 85000) << "and in cinematics";
    CAIGame::s_isInCinematic = false;
    // After that, each call is 33 ms of play, so no bonus drops before the 85000 ms mark and the
    // next call drops the first one.
    for (int ms = 33; ms < 85000; ms += 33)
        e->UpdateDropBonus_Escaping();
    EXPECT_EQ(bonuses(), 0);
    e->UpdateDropBonus_Escaping();
    EXPECT_EQ(bonuses(), 1);
    // After the drop the timer is reloaded between 85000 and 87000.
    EXPECT_GE(e->m_secondTimer, 85000);
    EXPECT_LT(e->m_secondTimer, 87000);
}

TEST_F(Escaping, BeatenInStarlightItReleasesAndSinksItsStar)
{
    CAIEnemy* e = fighting(34);
    e->m_life = 10;
    CAIBall* b = freeBall(300 * 256, 300 * 256, 0, -2560);
    // At life 10, one ball blow in starlight takes the boss to 35 on the next frame.
    e->HittedByBall(b, 8);
    e->Update();
    ASSERT_EQ(e->GetEnemyState(), 35);
    for (int i = 0; i < 20 && e->GetEnemyState() == 35; ++i)
        e->Update();
    ASSERT_EQ(e->GetEnemyState(), 37);
    EXPECT_TRUE(CAIGame::IsInCinematic());
    EXPECT_FALSE(e->GetFinalStar()->IsTriggerEnabled());
    // 2000 / 33 + 1 = 61 frames, just past 2 s in state 37, switch the star on in state 38.
    run(e, 2000 / 33 + 1);
    ASSERT_EQ(e->GetEnemyState(), 38);
    EXPECT_TRUE(e->GetFinalStar()->IsTriggerEnabled());
    for (int i = 0; i < 2000 && e->GetEnemyState() == 38; ++i)
        e->Update();
    EXPECT_EQ(e->GetEnemyState(), CAIEnemy::STATE_INACTIVE);
    EXPECT_FALSE(CAIGame::IsInCinematic());
    // The star is left at least half the screen down from the view's top edge, measured in pixels.
    EXPECT_GE(e->GetFinalStar()->GetTriggerPositionY() / 256 - CAIGame::s_cameraY / 256 + Display_Border_Top(),
              Screen_Height() / 2);
    EXPECT_TRUE(traced("enemy").empty()) << "beaten in starlight, it never calls Die";

    // The climb may still loop while the star waits: it moves with the view, as balls and items do.
    const int starY = e->GetFinalStar()->GetTriggerPositionY(), loop = CAIGame::s_cameraLoopOffsetY;
    CAIGame::s_cameraLoopOffsetY = 100 * 24 * 256;
    e->TreatCameraLoop();
    // The loop offset set here is 100 cells of 24 px, and the star moves by exactly that amount,
    // like balls and items. The old offset is put back afterward.
    EXPECT_EQ(e->GetFinalStar()->GetTriggerPositionY(), starY + 100 * 24 * 256);
    CAIGame::s_cameraLoopOffsetY = loop;
}

}  // namespace
