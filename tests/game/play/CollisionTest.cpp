// The collision pass on a brick map built in code: stepping without tunnelling, the bisection
// back to the contact, the order of resolution (racket before brick, brick before border), one
// bounce for a brick touched by two quadrants, a fire ball passing through, pucks once a contact.
#include "tests/game/play/ActorTestSupport.h"

#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIRacket.h"

namespace {

constexpr int kCell = 6144;

struct Collision : test::ActorStatics {
    void SetUp() override
    {
        test::ActorStatics::SetUp();
        CAIBall::InitDeadLockSystem();
        CAIGame::_nLevelWidth = 25;
        CAIGame::_nLevelHeight = 44;
        CAIGame::_map_groups.NewArray(25);
        for (int x = 0; x < 25; ++x) {
            CAIGame::_map_groups.data[x].NewArray(44);
            for (int y = 0; y < 44; ++y)
                CAIGame::_map_groups.data[x].data[y] = -1;
        }
    }
    void TearDown() override
    {
        for (CAIBrick*& b : CAIGame::_groups) {
            delete b;
            b = nullptr;
        }
        CAIGame::_map_groups.NewArray(0);
        CAIGame::_nLevelWidth = CAIGame::_nLevelHeight = 0;
        CAIGame::_nbPuckBalls = 0;
        std::fill(std::begin(CAIGame::_puckBalls), std::end(CAIGame::_puckBalls), nullptr);
        test::ActorStatics::TearDown();
    }
    // Brick group `id` over w x h cells from (x, y).
    static void brick(int id, int x, int y, int w = 1, int h = 1)
    {
        if (!CAIGame::_groups[id])
            CAIGame::_groups[id] = new CAIBrick;
        for (int i = x; i < x + w; ++i)
            for (int j = y; j < y + h; ++j)
                CAIGame::_map_groups.data[i].data[j] = int16_t(id);
    }
    // A free ball that moved from (fx, fy) to (tx, ty) this frame.
    static void moved(CAIBall& b, int fx, int fy, int tx, int ty, int dx, int dy)
    {
        b.SetBallState(CAIBall::STATE_FREE);
        b.m_size = 7168, b.m_radius = 3584;
        b.SetSpeed(3584);
        b.SetVelocity(dx, dy);
        b.m_prevX = fx, b.m_prevY = fy;
        b.m_x = tx, b.m_y = ty;
        b.m_lastBrick = -1;
    }
};

TEST_F(Collision, NothingMetLeavesTheBallAtItsFreePosition)
{
    CAIBall b;
    moved(b, 100000, 100000, 103000, 104000, 3000, 4000);
    EXPECT_EQ(CAIGame::computeCollisions(&b, 1), -1);
    EXPECT_EQ(b.GetBallPosX(), 103000);
    EXPECT_EQ(b.GetBallPosY(), 104000);
    EXPECT_EQ(b.m_lastBrick, -1);
    EXPECT_EQ(b.GetDx(), 3000);
}

TEST_F(Collision, AStepOfLessThanACellIsBisectedBackToTheBrick)
{
    brick(5, 10, 10);  // cells from x 61440
    CAIBall b;
    const int contact = 10 * kCell - 3584;  // the ball's right edge on the brick's left edge
    moved(b, contact - 2000, 10 * kCell + 3000, contact + 1500, 10 * kCell + 3000, 3000, 0);
    EXPECT_EQ(CAIGame::computeCollisions(&b, 1), 5);
    EXPECT_EQ(b.m_lastBrick, 5);
    EXPECT_LT(b.GetDx(), 0) << "bounced off the brick's side";
    EXPECT_NEAR(b.GetBallPosX(), contact, 8);
}

TEST_F(Collision, LongMovesAreSteppedWithoutTunnelling)
{
    // 3.5 cells in one frame past a one-cell brick: the steps of under a cell find it.
    for (const int cell : {11, 12, 13}) {
        brick(7, cell, 20);
        CAIBall b;
        const int from = 10 * kCell, y = 20 * kCell + 3072;
        moved(b, from, y, from + 3 * kCell + kCell / 2, y, 9472, 0);
        EXPECT_EQ(CAIGame::computeCollisions(&b, 1), 7) << cell;
        EXPECT_LE(b.GetBallRight(), cell * kCell + 256) << cell;
        EXPECT_GE(b.GetBallRight(), cell * kCell - 512) << cell;
        CAIGame::_map_groups.data[cell].data[20] = -1;
    }
}

TEST_F(Collision, TheRacketComesFirstAndBouncesNothingHere)
{
    auto* racket = new CAIRacket(0, 0, 2);
    racket->SetPosition(12 * kCell, 30 * kCell);
    CAIGame::_rackets[2] = racket;
    brick(9, 12, 29);  // the cell just above the racket face
    CAIBall b;
    // Touching both the racket's face and the brick above it.
    moved(b, 12 * kCell, 30 * kCell - 3001, 12 * kCell, 30 * kCell - 3000, 0, 3000);
    EXPECT_EQ(CAIGame::computeCollisions(&b, 1), 570);
    EXPECT_EQ(b.m_racketContact[2], 1);
    EXPECT_EQ(b.m_lastBrick, -1);
    EXPECT_EQ(b.GetDy(), 3000) << "the ball's update bounces it";
    // Moving away from the face, a single racket is not met.
    CAIBall up;
    moved(up, 12 * kCell, 30 * kCell - 3000, 12 * kCell, 30 * kCell - 2000, 0, -3000);
    EXPECT_NE(CAIGame::computeCollisions(&up, 1), 570);
    EXPECT_EQ(up.m_racketContact[2], 0);
}

TEST_F(Collision, ABrickBesideTheBorderWinsOverTheBorder)
{
    brick(3, 0, 5);
    CAIBall b;
    // Against the left wall, the brick above touching its top sensors.
    moved(b, 3585, 40000, 3584, 40000, -3000, 0);
    EXPECT_EQ(CAIGame::computeCollisions(&b, 1), 3);
    EXPECT_EQ(b.m_collisionSide, 0xE);
    EXPECT_GT(b.GetDx(), 0);
    // Away from the brick the border answers.
    CAIBall c;
    moved(c, 12000, 20 * kCell, 3000, 20 * kCell, -3000, 0);
    EXPECT_EQ(CAIGame::computeCollisions(&c, 1), 571);
    EXPECT_GT(c.GetDx(), 0);
    EXPECT_EQ(c.m_lastBrick, -1);
}

TEST_F(Collision, ABrickTouchedByTwoQuadrantsBouncesTheBallOnce)
{
    brick(4, 10, 10, 2, 1);
    CAIBall b;
    const int x = 11 * kCell, bottom = 11 * kCell;
    moved(b, x, bottom + 3584 + 1000, x, bottom + 3584 - 1000, 0, -3000);
    const int speed = b.GetSpeed();
    EXPECT_EQ(CAIGame::computeCollisions(&b, 1), 4);
    EXPECT_EQ(b.m_collisionSide & 0xC, 0xC) << "both top quadrants";
    EXPECT_EQ(b.GetSpeed(), speed + 31 + CAIGame::_current_level / 3);
    EXPECT_GT(b.GetDy(), 0);
}

TEST_F(Collision, AFireBallPassesThroughOrdinaryBricks)
{
    brick(1, 10, 10);
    brick(2, 11, 10);
    CAIBall b;
    const int y = 10 * kCell + kCell / 2;
    moved(b, 10 * kCell - 5000, y, 12 * kCell + 5000, y, 9000, 0);
    b.m_powerUp = CAIBall::POWER_FIRE;
    EXPECT_EQ(CAIGame::computeCollisions(&b, 1), -1);
    EXPECT_EQ(b.GetDx(), 9000);
    EXPECT_EQ(b.GetDy(), 0);
}

TEST_F(Collision, AFollowerIsFreedOnlyWhereNothingSolidIsMet)
{
    brick(6, 5, 5);
    const struct {
        int x, y, state;
    } cases[] = {
        {20 * kCell, 20 * kCell, CAIBall::STATE_FREE},
        {5 * kCell + 3000, 5 * kCell + 3000, CAIBall::STATE_FOLLOW_PROTAGONIST},  // inside the brick
        {3000, 20 * kCell, CAIBall::STATE_FREE},                                  // at the border
    };
    for (const auto& c : cases) {
        CAIBall b;
        moved(b, c.x - 500, c.y, c.x, c.y, 3000, 0);
        b.SetBallState(CAIBall::STATE_FOLLOW_PROTAGONIST);
        b.TryToChangeToNormal();
        EXPECT_EQ(b.GetBallState(), c.state) << c.x;
        EXPECT_EQ(b.GetBallPosX(), c.x);
        EXPECT_EQ(b.m_prevX, c.x - 500);
        EXPECT_EQ(b.GetDx(), 3000);
    }
    // Hitting without rebounding keeps the place and the velocity and names the brick.
    CAIBall b;
    moved(b, 5 * kCell - 6000, 5 * kCell + 3000, 5 * kCell - 3000, 5 * kCell + 3000, 3000, 0);
    EXPECT_EQ(b.CollideAndDoNotRebound(), 6);
    EXPECT_EQ(b.GetBallPosX(), 5 * kCell - 3000);
    EXPECT_EQ(b.GetDx(), 3000);
}

TEST_F(Collision, APuckIsHandledOncePerContact)
{
    CAIBall puck(0, 0, 0, 0, 1);
    puck.SetBallPosition(12 * kCell, 20 * kCell);
    puck.m_puckBrick = 40;
    CAIGame::_puckBalls[0] = &puck;
    CAIGame::_nbPuckBalls = 1;
    CAIBall b;
    const int touch = 12 * kCell - 3584 - 6144 + 200;
    moved(b, touch - 3000, 20 * kCell, touch, 20 * kCell, 3000, 0);
    b.m_lastPuckBrick = -1;
    EXPECT_EQ(CAIGame::computeCollisions(&b, 1), 572);
    EXPECT_EQ(b.m_lastPuckBrick, 40);
    EXPECT_GT(puck.GetDx(), 0);
    EXPECT_EQ(puck.GetSpeed(), b.GetSpeed());
    // Still touching next frame: the same puck is not struck again.
    puck.SetVelocity(0, 0);
    moved(b, b.GetBallPosX() - 10, 20 * kCell, b.GetBallPosX(), 20 * kCell, 3000, 0);
    b.m_lastPuckBrick = 40;
    EXPECT_EQ(CAIGame::computeCollisions(&b, 1), 572);
    EXPECT_EQ(puck.GetDx(), 0);
    CAIGame::_puckBalls[0] = nullptr;
}

}  // namespace
