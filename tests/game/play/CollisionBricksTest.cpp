// The collision pass against bricks made from templates: a one-way gate and its passage mark,
// and a fire ball that passes through ordinary bricks but bounces off metal.
#include "tests/game/play/BrickTestSupport.h"

namespace {

constexpr int kCell = 6144;

struct CollisionBricks : test::BrickLevel {
    void TearDown() override
    {
        CAIGame::_nb_ball = 0;
        test::BrickLevel::TearDown();
    }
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
    CAIBrick* gate = place(4, 4, 1, 1, addTemplate(1, 0, 0, 4));
    CAIBall* b = ball(4 * kCell + 3072, 5 * kCell + 5000);
    CAIGame::_nb_ball = 1;
    const int x = 4 * kCell + 3072;
    move(b, x, 5 * kCell + 5000, x, 5 * kCell + 2000, 0, -3000);
    EXPECT_EQ(CAIGame::computeCollisions(b, 1), -1);
    EXPECT_EQ(gate->m_gatePassMask, 1u);
    EXPECT_EQ(b->GetDy(), -3000);
    // Falling back while still marked: it passes again.
    move(b, x, 5 * kCell + 2000, x, 5 * kCell + 2500, 0, 3000);
    EXPECT_EQ(CAIGame::computeCollisions(b, 1), -1);
    // Once it has left, the gate holds it from above.
    gate->m_gatePassMask = 0;
    move(b, x, 4 * kCell - 6000, x, 4 * kCell - 3000, 0, 3000);
    EXPECT_EQ(CAIGame::computeCollisions(b, 1), 0);
    EXPECT_LT(b->GetDy(), 0);
    // A probe marks nothing.
    move(b, x, 5 * kCell + 5000, x, 5 * kCell + 2000, 0, -3000);
    EXPECT_EQ(CAIGame::computeCollisions(b, 0), -1);
    EXPECT_EQ(gate->m_gatePassMask, 0u);
}

TEST_F(CollisionBricks, AFireBallBouncesOffMetalOnly)
{
    const int plain = addTemplate(1, 0, 0, 0), metal = addTemplate(2, 0, 8, 0);
    place(4, 4, 1, 1, plain);
    place(4, 1, 1, 1, metal);
    CAIBall* b = ball(4 * kCell + 3072, 6 * kCell, CAIBall::POWER_FIRE);
    CAIGame::_nb_ball = 1;
    const int x = 4 * kCell + 3072;
    move(b, x, 5 * kCell + 5000, x, 5 * kCell + 2000, 0, -3000);
    EXPECT_EQ(CAIGame::computeCollisions(b, 1), -1);
    EXPECT_EQ(b->GetDy(), -3000);
    move(b, x, 2 * kCell + 5000, x, 2 * kCell + 2000, 0, -3000);
    EXPECT_EQ(CAIGame::computeCollisions(b, 1), 1);
    EXPECT_GT(b->GetDy(), 0);
}

}  // namespace
