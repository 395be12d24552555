// The collision layers beyond the brick map, each over the slots it walks: physical objects,
// bricks of movable structures, arc bricks and enemies (through the contact functions the enemies
// install), and the order in which the pass resolves them.
#include "tests/game/play/BrickTestSupport.h"

#include "game/play/CAIObject.h"
#include "game/play/CollisionLayers.h"

namespace {

constexpr int kCell = 6144;

class CollisionLayers : public test::BrickLevel {
protected:
    void SetUp() override
    {
        BrickLevel::SetUp();
        level(25, 44);
        m_plain = addTemplate(2, 1, 0, 0);
        m_arcTemplate = addTemplate(2, 3, 0, 30);
        CAIGame::s_nLatestFollowPathBrickCounter = 0;
        CAIGame::s_pLatestFollowPathBrick = nullptr;
        collision::g_enemies = {};  // an enemy table made earlier installs the game's own
    }
    void TearDown() override
    {
        CAIGame::_nrPhisical = 0;
        std::fill(std::begin(CAIGame::_phisical_instances), std::end(CAIGame::_phisical_instances), nullptr);
        CAIGame::_num_movables = 0;
        CAIGame::_movables_instance.NewArray(0);
        CAIGame::s_enemyCount = 0;
        std::fill(std::begin(CAIGame::s_enemyInstance), std::end(CAIGame::s_enemyInstance), nullptr);
        collision::g_enemies = {};
        CAIGame::s_nLatestFollowPathBrickCounter = 0;
        CAIGame::s_pLatestFollowPathBrick = nullptr;
        BrickLevel::TearDown();
    }
    // A ball that moved straight up by `step` this frame to (x, y).
    CAIBall* rising(int x, int y, int step = 3000)
    {
        CAIBall* b = ball(x, y);
        b->SetBallState(CAIBall::STATE_FREE);
        b->SetVelocity(0, -3584);
        b->m_prevX = x, b->m_prevY = y + step;
        b->m_lastBrick = -1;
        return b;
    }
    // A brick of structure 0 at (x, y) in 1/256 px, w x h cells, not in the map.
    CAIBrick* structureBrick(int x, int y, int w, int h)
    {
        int slot = 0;
        while (CAIGame::_groups[slot])
            ++slot;
        auto* b = new CAIBrick(0, 0, w, h, m_plain);
        b->m_groupIndex = slot;
        b->m_structureIndex = 0;
        b->m_x = x, b->m_y = y;
        CAIGame::_groups[slot] = b;
        return b;
    }
    int m_plain = -1, m_arcTemplate = -1;
};

TEST_F(CollisionLayers, AHeavyLoadBouncesTheBallAndAStarDoesNot)
{
    CAIObject load(CAIObject::KIND_PHYSICAL), star(CAIObject::KIND_PHYSICAL);
    for (CAIObject* o : {&star, &load}) {
        o->m_kind = CAIObject::KIND_PHYSICAL;
        const int box[5] = {90 * 256, 80 * 256, 48 * 256, 24 * 256, o == &load ? 21 : 29};
        std::copy(box, box + 5, o->m_params.data);
    }
    CAIGame::_phisical_instances[0] = &star;
    CAIGame::_nrPhisical = 1;
    CAIBall* b = rising(100 * 256, 104 * 256 + 2000);
    EXPECT_EQ(CAIGame::computeCollisions(b, 1), -1);
    EXPECT_LT(b->GetDy(), 0);
    CAIGame::_phisical_instances[1] = &load;
    CAIGame::_nrPhisical = 2;
    b = rising(100 * 256, 104 * 256 + 2000);
    EXPECT_EQ(CAIGame::computeCollisions(b, 1), 576);
    EXPECT_EQ(CAIGame::m_phisicalPrevIdVector[0], 1);  // the top quadrants record the load's index
    EXPECT_GT(b->GetDy(), 0);
    EXPECT_EQ(b->m_lastBrick, -1);
    // A count beyond the table is bounded by it.
    CAIGame::_nrPhisical = 100000;
    b = rising(300 * 256, 300 * 256);
    EXPECT_EQ(CAIGame::computeCollisions(b, 1), -1);
}

TEST_F(CollisionLayers, AStructureBrickIsMetOnlyWhileItsStructureIsActive)
{
    CAIBrick* brick = structureBrick(90 * 256, 80 * 256, 2, 1);  // 48 x 24 px
    CAIObject structure(CAIObject::KIND_MOVABLE);
    structure.m_kind = CAIObject::KIND_MOVABLE;
    structure.m_brickList.NewArray(2);
    structure.m_brickList.data[0] = brick->m_groupIndex;
    structure.m_brickList.data[1] = -1;
    const int area[4] = {90, 80, 138, 104};
    std::copy(area, area + 4, structure.m_params.data + 10);
    CAIGame::_movables_instance.NewArray(1);
    CAIGame::_movables_instance.data[0] = &structure;
    CAIGame::_num_movables = 1;
    const struct {
        const char* why;
        int type, activated, aspirated;
        bool enabled;
        int code;
    } cases[] = {
        {"active chain", 0, 1, -1, true, brick->m_groupIndex},
        {"deactivated", 0, 0, -1, true, -1},
        {"ball collision off", 0, 1, -1, false, -1},
        {"aspirator, brick not aspirated", 5, 1, 0, true, -1},
        {"aspirator, brick aspirated", 5, 1, 1, true, brick->m_groupIndex},
    };
    for (const auto& c : cases) {
        structure.m_params.data[0] = c.type;
        structure.m_params.data[16] = c.activated;
        brick->m_aspiratedState = c.aspirated;
        brick->m_ballCollisionEnabled = c.enabled;
        CAIBall* b = rising(100 * 256, 104 * 256 + 2000);
        EXPECT_EQ(CAIGame::computeCollisions(b, 0), c.code) << c.why;
        EXPECT_EQ(b->GetDy() > 0, c.code >= 0) << c.why;
    }
    structure.m_params.data[0] = 0;
    structure.m_params.data[16] = 1;
    EXPECT_EQ(CAIGame::GetMovingBrickInPoint(100 * 256, 90 * 256), brick);
    EXPECT_EQ(CAIGame::GetMovingBrickInPoint(200 * 256, 90 * 256), nullptr);
    // A count beyond the table is bounded by it.
    CAIGame::_num_movables = 50;
    EXPECT_EQ(CAIGame::GetMovingBrickInPoint(200 * 256, 90 * 256), nullptr);
}

TEST_F(CollisionLayers, TheDrillBreaksAStructureBrickOnlyInsideItsActiveStructuresArea)
{
    CAIBrick* brick = structureBrick(90 * 256, 80 * 256, 2, 1);  // 48 x 24 px
    brick->m_structureActive = 1;
    CAIObject structure(CAIObject::KIND_MOVABLE);
    structure.m_kind = CAIObject::KIND_MOVABLE;
    structure.m_brickList.NewArray(1);
    structure.m_brickList.data[0] = brick->m_groupIndex;
    const int area[4] = {90, 80, 138, 104};
    std::copy(area, area + 4, structure.m_params.data + 10);
    CAIGame::_movables_instance.NewArray(1);
    CAIGame::_movables_instance.data[0] = &structure;
    CAIGame::_num_movables = 1;
    const int strength = brick->GetStrength();
    auto untouched = [&] { return !brick->IsBrickDestroyed() && brick->GetStrength() == strength; };
    // On the brick but on the area's own edge (whole pixels): not inside the structure.
    structure.m_params.data[16] = 1;
    CAIGame::DestroyMovingBrickInPoint(90 * 256 + 100, 90 * 256, 1);
    EXPECT_TRUE(untouched());
    // Inside the area of a structure that is not active.
    structure.m_params.data[16] = 0;
    CAIGame::DestroyMovingBrickInPoint(100 * 256, 90 * 256, 1);
    EXPECT_TRUE(untouched());
    // Inside an active one: hit.
    structure.m_params.data[16] = 1;
    CAIGame::DestroyMovingBrickInPoint(100 * 256, 90 * 256, 1);
    EXPECT_FALSE(untouched());
}

TEST_F(CollisionLayers, AnArcIsHitAndBouncesTheBallUnlessItWasJustLeft)
{
    auto* quarter = new CAIBrick(5, 5, 0, 0, m_arcTemplate);
    quarter->m_groupIndex = 0;
    quarter->InitArcBrick(3, 0, 90, 9);
    const int rect[4] = {0, 0, 72, 72};
    std::copy(rect, rect + 4, quarter->m_arcRect);
    quarter->FillMapArrayForArc(CAIGame::_map_groups, 0);
    CAIGame::_groups[0] = quarter;
    const int cx = quarter->m_arcCenterX, cy = quarter->m_arcCenterY;
    // Rising into the outer face from below the ring, on its 45 degree line.
    auto fire = [&] {
        CAIBall* b = ball(cx + 14000, cy + 14000);
        b->SetBallState(CAIBall::STATE_FREE);
        b->SetVelocity(-2534, -2534);
        b->m_prevX = b->m_x + 2000, b->m_prevY = b->m_y + 2000;
        b->m_lastBrick = 77;
        return b;
    };
    CAIGame::s_pLatestFollowPathBrick = quarter;
    CAIGame::s_nLatestFollowPathBrickCounter = 2;  // lowered to 1 by the pass: still skipped
    CAIBall* b = fire();
    EXPECT_EQ(CAIGame::computeCollisions(b, 1), -1);
    EXPECT_EQ(b->GetDx(), -2534);
    CAIGame::s_nLatestFollowPathBrickCounter = 1;  // lowered to 0: met again
    b = fire();
    const int strength = quarter->GetStrength();
    EXPECT_EQ(CAIGame::computeCollisions(b, 1), 77);  // the last brick struck, as the arc left it
    EXPECT_EQ(CAIGame::m_arcBricksPrevIdVector[0], 0);
    EXPECT_LT(quarter->GetStrength(), strength);
    EXPECT_GT(b->GetDx() + b->GetDy(), 0);  // sent back out
    // The layer asked on its own, for a ball the static layer has not just seen, finds the ring
    // on the way in from beyond where the ball was fired.
    CAIBall* other = ball(cx + 25000, cy + 25000, 0, 1);
    EXPECT_EQ(CAIGame::TestBallArcBricksCollisions(other), 0);
    bool found = false;
    for (int d = 25000; d > 0 && !found; d -= 256) {
        other->SetBallPosition(cx + d, cy + d);
        found = CAIGame::TestBallArcBricksCollisions(other) != 0;
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(CAIGame::m_arcBricksIdVector[0], 0);
}

// Enemies as circles for the layer: slot 1 enabled, slot 3 not colliding with balls.
struct SCircle {
    int x, y, r;
    bool touching;
};
SCircle g_circles[4];
std::vector<std::pair<int, int>> g_hits;
std::vector<int> g_bounces;

TEST_F(CollisionLayers, EnemiesAreToldOfTheBallThroughTheirContactFunctions)
{
    g_hits.clear();
    g_bounces.clear();
    static CAIEnemy enemies[4];
    for (int i = 0; i < 4; ++i)
        CAIGame::s_enemyInstance[i] = &enemies[i];
    CAIGame::s_enemyCount = 4;
    g_circles[1] = {100 * 256, 80 * 256, 20 * 256, true};
    g_circles[3] = {100 * 256, 80 * 256, 20 * 256, false};
    CAIBall* b = rising(100 * 256, 100 * 256 + 2000);
    EXPECT_EQ(CAIGame::computeCollisions(b, 1), -1) << "no contact functions: no enemies";

    auto& e = collision::g_enemies;
    e.touchesBall = [](int slot, const CAIBall* ball) {
        const SCircle& c = g_circles[slot];
        const int64_t dx = ball->m_x - c.x, dy = ball->m_y - c.y, rr = c.r + ball->m_radius;
        return c.touching && dx * dx + dy * dy <= rr * rr;
    };
    e.pointInside = [](int slot, int x, int y) {
        const SCircle& c = g_circles[slot];
        const int64_t dx = x - c.x, dy = y - c.y;
        return dx * dx + dy * dy <= int64_t(c.r) * c.r;
    };
    e.reboundsBall = [](int, CAIBall*) { return true; };
    e.hittedByBall = [](int slot, CAIBall*, int sensor) { g_hits.push_back({slot, sensor}); };
    e.doBallCollision = [](int slot, CAIBall* ball) {
        g_bounces.push_back(slot);
        ball->SetVelocity(ball->GetDx(), -ball->GetDy());
    };
    b = rising(100 * 256, 100 * 256 + 2000);
    EXPECT_EQ(CAIGame::computeCollisions(b, 1), 575);
    EXPECT_GT(b->GetDy(), 0);
    ASSERT_FALSE(g_hits.empty());
    for (const auto& [slot, sensor] : g_hits) {
        EXPECT_EQ(slot, 1);
        EXPECT_EQ(sensor & 0xC, 0xC);  // the two top quadrants
    }
    EXPECT_EQ(g_bounces, std::vector<int>{1});
    // A probe tells no enemy, the bounce still happens.
    g_hits.clear();
    b = rising(100 * 256, 100 * 256 + 2000);
    EXPECT_EQ(CAIGame::computeCollisions(b, 0), 575);
    EXPECT_TRUE(g_hits.empty());
}

}  // namespace
