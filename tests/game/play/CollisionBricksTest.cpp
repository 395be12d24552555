// The collision pass against bricks made from templates: a one-way gate and its passage mark,
// and a fire ball that passes through ordinary bricks but bounces off metal.
#include "tests/game/play/BrickTestSupport.h"

#include "game/play/CAIRacket.h"

#include <vector>

namespace {

// A map cell is 6144 units, 24 px at 256 a pixel. Adding 3072 puts a ball on a column's middle.
constexpr int kCell = 6144;

struct CollisionBricks : test::BrickLevel {
    // Tests set _nb_ball themselves, so it is zeroed before the base fixture tears down.
    void TearDown() override
    {
        CAIGame::_nb_ball = 0;
        test::BrickLevel::TearDown();
    }
    // Gives the ball a swept segment from (fx, fy) to (tx, ty) at velocity (dx, dy). m_lastBrick
    // is reset because an applied contact stores the struck brick there.
    static void move(CAIBall* b, int fx, int fy, int tx, int ty, int dx, int dy)
    {
        b->SetBallState(CAIBall::STATE_FREE);
        b->m_prevX = fx, b->m_prevY = fy;
        b->m_x = tx, b->m_y = ty;
        b->SetVelocity(dx, dy);
        b->m_lastBrick = -1;
    }
};

TEST_F(CollisionBricks, GateFourPassesARisingBallAndLetsItBackUntilItLeaves)
{
    // The gate sits at cell (4, 4); the ball rises inside row 5 into its lower side.
    CAIBrick* gate = place(4, 4, 1, 1, addTemplate(1, 0, 0, 4));
    CAIBall* b = poolBall();
    const int x = 4 * kCell + 3072;
    move(b, x, 5 * kCell + 5000, x, 5 * kCell + 2000, 0, -3000);
    // The result is -1 when nothing bounces the ball, and otherwise the struck brick's group
    // index. Applied, the gate marks the ball in m_gatePassMask.
    EXPECT_EQ(CAIGame::computeCollisions(b, 1), -1);
    EXPECT_EQ(gate->m_gatePassMask, 1u);
    EXPECT_EQ(b->GetDy(), -3000);
    // Falling back while still marked: it passes again.
    move(b, x, 5 * kCell + 2000, x, 5 * kCell + 2500, 0, 3000);
    EXPECT_EQ(CAIGame::computeCollisions(b, 1), -1);
    // Once it has left, the gate holds it from above.
    gate->m_gatePassMask = 0;
    move(b, x, 4 * kCell - 6000, x, 4 * kCell - 3000, 0, 3000);
    // From above with no mark, the gate is solid: it returns index 0 and turns the ball upward.
    EXPECT_EQ(CAIGame::computeCollisions(b, 1), 0);
    EXPECT_LT(b->GetDy(), 0);
    // A probe marks nothing.
    move(b, x, 5 * kCell + 5000, x, 5 * kCell + 2000, 0, -3000);
    // Apply 0 is a probe: the same answer with nothing changed.
    EXPECT_EQ(CAIGame::computeCollisions(b, 0), -1);
    EXPECT_EQ(gate->m_gatePassMask, 0u);
}

TEST_F(CollisionBricks, AGateRemembersABallThatPassesWhenAnotherIsLost)
{
    CAIBrick* gate = place(4, 4, 1, 1, addTemplate(1, 0, 0, 4));
    CAIBall* other = poolBall();
    CAIBall* b = poolBall();
    other->SetBallState(CAIBall::STATE_FREE);
    // other waits far off at cell (8, 8), so only b touches the gate.
    other->SetBallPosition(8 * kCell, 8 * kCell);
    const int x = 4 * kCell + 3072;
    move(b, x, 5 * kCell + 5000, x, 5 * kCell + 2000, 0, -3000);
    EXPECT_EQ(CAIGame::computeCollisions(b, 1), -1);
    ASSERT_NE(gate->m_gatePassMask, 0u);
    // The first ball is lost: the passing one moves to the head of the list.
    CAIGame::DestroyBall(0);
    ASSERT_EQ(CAIGame::_ball[0], b);
    // b is now in slot 0, and PreUpdate still keeps the gate's mark for it.
    gate->PreUpdate();
    EXPECT_NE(gate->m_gatePassMask, 0u);
    move(b, x, 5 * kCell + 2000, x, 5 * kCell + 2500, 0, 3000);
    EXPECT_EQ(CAIGame::computeCollisions(b, 1), -1);
    EXPECT_EQ(b->GetDy(), 3000);
    // Out of the gate, the mark goes.
    b->SetBallPosition(8 * kCell, 8 * kCell);
    // Once b is away from the gate, PreUpdate drops the mark.
    gate->PreUpdate();
    EXPECT_EQ(gate->m_gatePassMask, 0u);
}

TEST_F(CollisionBricks, AFireBallBouncesOffMetalOnly)
{
    // The 8 makes the metal template. Plain sits in row 4 and metal in row 1 of the same column.
    const int plain = addTemplate(1, 0, 0, 0), metal = addTemplate(2, 0, 8, 0);
    place(4, 4, 1, 1, plain);
    place(4, 1, 1, 1, metal);
    CAIBall* b = ball(4 * kCell + 3072, 6 * kCell, CAIBall::POWER_FIRE);
    CAIGame::_nb_ball = 1;
    const int x = 4 * kCell + 3072;
    move(b, x, 5 * kCell + 5000, x, 5 * kCell + 2000, 0, -3000);
    // The fire ball goes through the plain brick: -1 with dy unchanged.
    EXPECT_EQ(CAIGame::computeCollisions(b, 1), -1);
    EXPECT_EQ(b->GetDy(), -3000);
    move(b, x, 2 * kCell + 5000, x, 2 * kCell + 2000, 0, -3000);
    // Metal, group index 1, turns it downward.
    EXPECT_EQ(CAIGame::computeCollisions(b, 1), 1);
    EXPECT_GT(b->GetDy(), 0);
}

TEST_F(CollisionBricks, AProbeLeavesTheBallAndTheBricksAsTheyWere)
{
    const int plain = addTemplate(1, 0, 0, 0), metal = addTemplate(2, 0, 8, 0);
    CAIBrick* wall = place(4, 1, 1, 1, metal);
    CAIBrick* brick = place(6, 1, 1, 1, plain);
    const struct {
        const char* why;
        int column;
        const CAIBrick* target;
        uint32_t power;
    } cases[] = {{"a hot ball against metal", 4, wall, CAIBall::POWER_HOT},
                 {"a plain ball against a plain brick", 6, brick, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CAIBall* b = ball(c.column * kCell + 3072, 6 * kCell, c.power);
        CAIGame::_nb_ball = 1;
        const int x = c.column * kCell + 3072;
        move(b, x, 2 * kCell + 5000, x, 2 * kCell + 2000, 0, -3000);
        // Ball fields and the follow-path counter get set values, so that any write during the
        // probe shows.
        b->m_heat = 40;
        b->m_lastBrick = 77;
        b->m_lastPuckBrick = 78;
        b->m_forceFieldCaptured = 1;
        b->m_forceFieldRacket = -1;
        b->m_bounceFlashTime = 0;
        CAIGame::s_nLatestFollowPathBrickCounter = 2;
        const int hits = c.target->m_hitCount;
        // The probe still reports the brick it would strike.
        EXPECT_EQ(CAIGame::computeCollisions(b, 0), c.target->m_groupIndex);
        EXPECT_EQ(c.target->m_hitCount, hits);
        EXPECT_EQ(b->m_heat, 40);
        EXPECT_EQ(b->m_lastBrick, 77);
        EXPECT_EQ(b->m_lastPuckBrick, 78);
        EXPECT_EQ(b->m_forceFieldCaptured, 1);
        EXPECT_EQ(b->m_bounceFlashTime, 0);
        EXPECT_EQ(CAIGame::s_nLatestFollowPathBrickCounter, 2);
        // The same contact applied does mark the ball.
        move(b, x, 2 * kCell + 5000, x, 2 * kCell + 2000, 0, -3000);
        // Applied, the contact stores the brick in m_lastBrick and lowers the counter from 2 to 1.
        EXPECT_EQ(CAIGame::computeCollisions(b, 1), c.target->m_groupIndex);
        EXPECT_EQ(b->m_lastBrick, c.target->m_groupIndex);
        EXPECT_EQ(CAIGame::s_nLatestFollowPathBrickCounter, 1);
    }
    // The counter is static, so it is reset for later tests.
    CAIGame::s_nLatestFollowPathBrickCounter = 0;
}

TEST_F(CollisionBricks, ACannonBallExplodesWhereItBouncesWithTheUpgrade)
{
    const int metal = addTemplate(2, 0, 8, 0);
    place(4, 1, 1, 1, metal);
    CAIGame::InitExplosions();
    CAIRacket protagonist(0, 0, 0);
    CAIGame::s_protagonistRacket = &protagonist;
    const int x = 4 * kCell + 3072;
    // With upgrade slot 10 at 3, a cannon ball bouncing off metal records effect 19 and leaves one
    // explosion. Add-on level 2 gives 65 instead, and upgrade 2 or a probe gives neither.
    const struct {
        const char* why;
        int upgrade, addonLevel, apply;
        std::vector<int> effects;
        bool explosion;
    } cases[] = {
        {"upgrade 3", 3, 0, 1, {19}, true},
        {"upgrade 3, add-on level 2", 3, 2, 1, {65}, true},
        {"upgrade 2", 2, 2, 1, {}, false},
        {"a probe", 3, 2, 0, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Explosions and recorded effects are cleared in each case so that counts don't carry
        // over.
        CAIGame::InitExplosions();
        clearRecords();
        CAIGame::_upgrades_bought[10] = c.upgrade;
        protagonist.m_addonLevel = c.addonLevel;
        CAIBall* b = ball(x, 6 * kCell, CAIBall::POWER_CANNON);
        CAIGame::_nb_ball = 1;
        move(b, x, 2 * kCell + 5000, x, 2 * kCell + 2000, 0, -3000);
        CAIGame::computeCollisions(b, c.apply);
        std::vector<int> seen;
        // Only 19 and 65 are compared; any other effects are ignored.
        for (int e : effects())
            if (e == 19 || e == 65)
                seen.push_back(e);
        EXPECT_EQ(seen, c.effects);
        int explosions = 0;
        for (const CAIObject* e : CAIGame::_explosion_instance)
            if (e && e->m_kind == CAIObject::KIND_EXPLOSION) {
                ++explosions;
                // The explosion sits where the ball ended the pass.
                EXPECT_EQ(e->m_x, b->m_x);
                EXPECT_EQ(e->m_y, b->m_y);
            }
        EXPECT_EQ(explosions, c.explosion ? 1 : 0);
    }
    CAIGame::_upgrades_bought[10] = 0;
    // The racket is a stack object, so the static pointer is cleared before the test returns.
    CAIGame::s_protagonistRacket = nullptr;
    CAIGame::ClearExplosions();
}

}  // namespace
