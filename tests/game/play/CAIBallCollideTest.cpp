// The ball's bounces: the side-bit table, diagonal normals, borders, the racket's aim, shields,
// moving circles and pucks, dead-lock turns, the follower's spacing and the crazy turn.
#include "tests/game/play/ActorTestSupport.h"

#include "game/play/CAIBall.h"
#include "game/play/CAIRacket.h"

#include <cstdlib>

namespace {

struct BallCollide : test::ActorStatics {
    void SetUp() override
    {
        test::ActorStatics::SetUp();
        CAIBall::InitDeadLockSystem();
        CAIGame::m_racketsPrevSensor = 0;
        CAIGame::_nLevelPadHits = 0;
    }
    // A free ball at (x, y) with a velocity and a base speed, after the constructor's reset.
    static void freeBall(CAIBall& b, int x, int y, int dx, int dy, int speed)
    {
        b.SetBallPosition(x, y);
        b.SetVelocity(dx, dy);
        b.SetSpeed(speed);
        b.SetBallState(CAIBall::STATE_FREE);
        b.m_size = 7168, b.m_radius = 3584;
        CAIBall::InitDeadLockSystem();
    }
    static int heading(const CAIBall& b) { return CAIGame::atan2(b.GetDx(), -b.GetDy()); }
};

TEST_F(BallCollide, SideBitsAndQuadrantChooseTheFlips)
{
    const struct {
        int bits, dx, dy;  // velocity in: its quadrant
        int sx, sy;        // signs out
    } cases[] = {
        {1, 1000, 1000, -1, -1},    // q 1, bottom-right sensor: both
        {2, 1000, 1000, 1, -1},     // q 1, bottom-left: only dy
        {3, 1000, -1000, -1, -1},   // bottom pair while rising: dx
        {5, -1000, 1000, -1, -1},   // right pair, q 2: dy
        {12, -1000, -1000, -1, 1},  // top pair, q 8: dy
        {8, 1000, 1000, 1, 1},      // q 1, top-left alone: none
        {15, -1000, -1000, 1, 1},   // every sensor: both
        {0, 1000, 1000, 1, 1},      // nothing touched
        {16, 1000, 1000, 1, 1},     // out of range: nothing
    };
    for (const auto& c : cases) {
        CAIBall b;
        freeBall(b, 100000, 100000, c.dx, c.dy, 3000);
        b.collide(c.bits, -1);
        EXPECT_EQ((b.GetDx() > 0) - (b.GetDx() < 0), c.sx) << c.bits << " " << c.dx << " " << c.dy;
        EXPECT_EQ((b.GetDy() > 0) - (b.GetDy() < 0), c.sy) << c.bits << " " << c.dx << " " << c.dy;
        EXPECT_EQ(b.m_bounceFlashTime, 50);
    }
    // A zero component that flips leaves at 2560 rather than staying stuck.
    CAIBall b;
    freeBall(b, 100000, 100000, 0, 3000, 3000);
    b.collide(10, -1);
    EXPECT_GT(b.GetDx(), 0);
    EXPECT_GT(b.GetDy(), 0);
}

TEST_F(BallCollide, BricksAndRacketsSpeedTheBallUpByLevel)
{
    CAIRacket racket(0, 0, 0);
    racket.SetPosition(100000, 200000);
    for (const auto& [level, brick, pad] : {std::tuple{0, 31, 24}, {9, 34, 27}, {20, 37, 30}}) {
        CAIGame::_current_level = level;
        CAIBall b;
        freeBall(b, 100000, 100000, 0, 3000, 3000);
        b.collide(3, -1);
        EXPECT_EQ(b.GetSpeed(), 3000 + brick) << level;
        freeBall(b, 100000, 198000, 0, 3000, 3000);
        EXPECT_EQ(b.collideRacket(&racket), 1);
        EXPECT_EQ(b.GetSpeed(), 3000 + pad) << level;
    }
    EXPECT_EQ(CAIGame::_nLevelPadHits, 3);
}

TEST_F(BallCollide, RacketAimsByWhereItIsStruck)
{
    CAIGame::_current_level = 0;
    const int s = 4000, t = s + 24;  // the speed after the bounce
    const struct {
        int orientation, offset;  // along the racket, from its centre
        bool narrow, straight;
        int dx, dy;  // before the speed rule
    } cases[] = {
        {0, 0, false, false, 0, -s},              // centre: straight up
        {0, 15168, false, false, s * 5 / 4, -s},  // right end: 5/4 of the speed
        {0, -15168, false, false, -s * 5 / 4, -s},
        {0, 15168, true, false, s * 5 / 8, -s},  // narrow range: half the spread
        {0, 15168, false, true, 700, -s},        // straight bounce: dx kept
        {1, 7584, false, false, s * 5 / 8, s},   // top racket sends down
        {2, 15168, false, false, s, s * 5 / 4},  // left side racket: y aims
    };
    for (const auto& c : cases) {
        CAIRacket racket(0, c.orientation, 0);
        racket.SetPosition(100000, 200000);
        racket.SetNarrowRangeRacket(c.narrow);
        racket.m_straightTimer = c.straight ? 1000 : 0;
        racket.SetAutomaticMovement(0, 0);
        CAIBall b;
        const bool alongX = c.orientation < 2;
        freeBall(b, 100000 + (alongX ? c.offset : 0), 200000 + (alongX ? 0 : c.offset), alongX ? 700 : -s,
                 alongX ? (c.orientation == 0 ? s : -s) : 700, s);
        b.m_powerUp = CAIBall::POWER_SUPER_JUMP;
        b.m_speedPercent = 100;
        b.collideRacket(&racket);
        const int length = CAIBall::Length(c.dx, c.dy);
        EXPECT_EQ(b.GetDx(), int(int64_t(c.dx) * t / length)) << c.orientation << " " << c.offset;
        EXPECT_EQ(b.GetDy(), int(int64_t(c.dy) * t / length)) << c.orientation << " " << c.offset;
        EXPECT_FALSE(b.IsSuperJumpBall());
        EXPECT_FALSE(racket.IsAutomaticMoving());
    }
}

TEST_F(BallCollide, DoubleRacketMarksItsSideAndSidesPushOutward)
{
    CAIRacket racket(1, 0, 5);
    racket.SetPosition(100000, 200000);
    CAIBall b;
    freeBall(b, 100000, 198000, 0, 3000, 3000);
    b.collideRacket(&racket);
    EXPECT_EQ(b.m_racketSideMask, 1 << 5);
    CAIRacket odd(7, 0, 0);
    EXPECT_EQ(b.collideRacket(&odd), 0);
    EXPECT_EQ(b.collideRacket(nullptr), 0);

    for (const auto& [x, dx, out] : {std::tuple{90000, 500, -500}, {110000, -500, 500}, {90000, -500, -500}}) {
        freeBall(b, x, 200000, dx, 3000, 3000);
        b.collideRacketSide(&racket);
        EXPECT_EQ(b.GetDx(), out) << x << " " << dx;
    }
    // Touching boxes collide, one unit apart do not.
    const int left = racket.GetRacketLeft();
    freeBall(b, left - 3584, 200000, 0, 0, 3000);
    EXPECT_TRUE(b.IsBallCollidingRacket(&racket));
    freeBall(b, left - 3585, 200000, 0, 0, 3000);
    EXPECT_FALSE(b.IsBallCollidingRacket(&racket));
}

TEST_F(BallCollide, DiagonalNormalsAndTheirAcceptedApproaches)
{
    const struct {
        int property, approach, normal;
    } cases[] = {
        {6, 1706, 682},  {6, 1707, -1},    {6, 3753, -1},    {6, 3754, 682},  {7, 340, -1},    {7, 341, 1365},
        {7, 2389, 1365}, {7, 2390, -1},    {8, 1705, -1},    {8, 1706, 2730}, {8, 3754, 2730}, {8, 3755, -1},
        {9, 341, 3413},  {9, 342, -1},     {9, 2389, 3413},  {23, 1365, 341}, {23, 1366, -1},  {23, 3413, 341},
        {25, 1364, -1},  {25, 1365, 2389}, {25, 3413, 2389}, {26, 682, 3754}, {26, 683, -1},   {26, 2730, 3754},
        {2, 1000, -1},   {-1, 1000, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAIBall::TrianglePerpendicular(c.property, c.approach), c.normal) << c.property << " " << c.approach;

    // Property 24 takes every approach and mirrors the ball about 1706.
    for (const int h : {0, 512, 1024, 1500, 2048, 3000, 3600}) {
        CAIBall b;
        freeBall(b, 0, 0, CAIGame::getCos(h), -CAIGame::getCos(h - 1024), 4096);
        const int approach = (heading(b) + 2048) & 4095;
        ASSERT_EQ(CAIBall::TrianglePerpendicular(24, approach), 1706);
        b.ReflectAbout(1706, approach);
        const int expected = CAIGame::normAngle(2 * 1706 - approach);
        EXPECT_LE(std::abs(CAIGame::normAngle(heading(b) - expected)), 2) << h;
        EXPECT_NEAR(CAIBall::Length(b.GetDx(), b.GetDy()), 4096, 4) << h;
    }
}

TEST_F(BallCollide, BordersAndTheirBounce)
{
    CAIGame::_nLevelWidth = 23;  // 552 px: narrower than the view
    CAIGame::_nLevelHeight = 44;
    const int right = (Screen_Width() - 2 * Display_Border_Left()) * 256;
    const struct {
        int x, y, cameraState, cameraY, kind, bits;
    } cases[] = {
        {3584, 100000, 0, 0, 0, 0xA},  // touching the left wall
        {3585, 100000, 0, 0, 0, 0},
        {right - 3584, 100000, 0, 0, 0, 0x5},
        {100000, 3584, 0, 0, 0, 0xC},              // the top
        {100000, 50000, 3, 50000 - 3584, 0, 0xC},  // the camera's top while it scrolls
        {100000, 50000, 2, 50000 - 3584, 0, 0},
        {100000, 44 * 6144 - 100, 0, 0, 0, 0},    // balls fall through the bottom
        {100000, 44 * 6144 - 100, 0, 0, 1, 0x3},  // pucks do not
        {3584, 3584, 0, 0, 0, 0xE},
    };
    for (const auto& c : cases) {
        CAIBall b;
        freeBall(b, c.x, c.y, 100, 100, 3000);
        b.m_kind = uint8_t(c.kind);
        if (c.kind == 1)
            b.m_size = 12288, b.m_radius = 6144;
        CAIGame::s_cameraState = c.cameraState;
        CAIGame::s_cameraY = c.cameraY;
        EXPECT_EQ(b.checkBorderCollision(), c.bits) << c.x << " " << c.y;
    }
    CAIGame::s_cameraState = 0;
    CAIGame::s_cameraY = 0;
    CAIGame::_nLevelWidth = 40;  // wider than the view: the level's own width
    CAIBall b;
    freeBall(b, right, 100000, 100, 100, 3000);
    EXPECT_EQ(b.checkBorderCollision(), 0);
    freeBall(b, 40 * 6144 - 3584, 100000, 100, 100, 3000);
    EXPECT_EQ(b.checkBorderCollision(), 0x5);

    const struct {
        int bits, dx, dy, sx, sy;
    } bounces[] = {
        {0xA, -1000, 1000, 1, 1}, {0x5, 1000, 1000, -1, 1},  {0xC, 1000, -1000, 1, 1},
        {0x3, 1000, 1000, 1, -1}, {0xE, -1000, -1000, 1, 1}, {0x8, -1000, -1000, -1, -1},
    };
    for (const auto& c : bounces) {
        freeBall(b, 100000, 100000, c.dx, c.dy, 3000);
        b.CollideBorder(c.bits);
        EXPECT_EQ((b.GetDx() > 0) - (b.GetDx() < 0), c.sx) << c.bits;
        EXPECT_EQ((b.GetDy() > 0) - (b.GetDy() < 0), c.sy) << c.bits;
        EXPECT_EQ(b.GetSpeed(), 3000) << "no speed-up off a border";
    }
    CAIGame::_nLevelWidth = CAIGame::_nLevelHeight = 0;
}

TEST_F(BallCollide, ShieldsBounceAndWearOut)
{
    auto* racket = new CAIRacket(0, 0, 3);
    CAIGame::_rackets[3] = racket;
    racket->m_shieldStrength = 2;
    racket->m_shieldLeft = 0, racket->m_shieldRight = 150000;
    racket->m_shieldTop = 250000, racket->m_shieldBottom = 252000;
    CAIBall b;
    freeBall(b, 100000, 250000 - 3584, 500, 2000, 3000);
    const int code = b.checkShieldCollision(3);
    EXPECT_EQ(code, 8 | 3 << 5);
    b.CollideShield(code, true);
    EXPECT_EQ(b.GetDy(), -2000);
    EXPECT_EQ(b.GetDx(), 500);
    EXPECT_EQ(racket->m_shieldStrength, 1);
    EXPECT_EQ(b.checkShieldCollision(3), 0) << "rising away from a bottom shield";
    freeBall(b, 100000, 250000 - 3585, 500, 2000, 3000);
    EXPECT_EQ(b.checkShieldCollision(3), 0) << "one unit above";
    EXPECT_EQ(b.checkShieldCollision(-1), 0);
    EXPECT_EQ(b.checkShieldCollision(25), 0);
    b.CollideShield(8 | 25 << 5, true);  // a code naming no racket only bounces
    racket->m_shieldStrength = 0;
    freeBall(b, 100000, 250000, 500, 2000, 3000);
    EXPECT_EQ(b.checkShieldCollision(3), 0);
}

TEST_F(BallCollide, MovingCirclesReflectTheNormalPart)
{
    CAIBall b;
    // Head on against a circle at rest: the ball comes back, the circle takes its normal part.
    freeBall(b, 0, 0, 3000, 0, 3000);
    int out[2] = {-1, -1};
    b.collideWithMovingCircle(10000, 0, 0, 0, out);
    EXPECT_EQ(b.GetDx(), -3000);
    EXPECT_EQ(b.GetDy(), 0);
    EXPECT_EQ(out[0], CAIGame::FrameScale(3000));
    EXPECT_EQ(out[1], 0);
    // Centres far apart (over 181 px): the squares are taken in 64 bits.
    freeBall(b, 0, 0, 3000, 0, 3000);
    b.collideWithMovingCircle(400 * 256, 0, 0, 0, nullptr);
    EXPECT_EQ(b.GetDx(), -3000);
    // The same centre: no normal, nothing changes.
    freeBall(b, 500, 500, 1234, 567, 3000);
    b.collideWithMovingCircle(500, 500, 0, 0, out);
    EXPECT_EQ(b.GetDx(), 1234);
    EXPECT_EQ(b.GetDy(), 567);
    // A glancing contact keeps the tangential part.
    freeBall(b, 0, 0, 3000, 3000, 3000);
    b.collideWithMovingCircle(10000, 0, 0, 0, nullptr);
    EXPECT_LT(b.GetDx(), 0);
    EXPECT_GT(b.GetDy(), 0);
}

TEST_F(BallCollide, APuckStruckAtRestGoesAtThreeThousandThenSlowsToAStop)
{
    CAIBall puck(0, 0, 0, 0, 1);
    puck.SetBallPosition(100000, 100000);
    ASSERT_EQ(puck.GetSpeed(), 0);
    puck.SetVelocity(300, 400);  // a puck struck at rest goes on without bouncing
    puck.collide(3, -1);
    EXPECT_EQ(puck.GetSpeed(), 3072);
    EXPECT_EQ(puck.GetDx(), 300 * 3072 / 500);
    EXPECT_EQ(puck.GetDy(), 400 * 3072 / 500);
    int speed = 3072, frames = 0;
    while (puck.GetSpeed() > 0 && frames < 100) {
        const int x = puck.GetBallPosX();
        puck.updatePuck();
        speed = speed * 10 / 11;
        ++frames;
        if (speed <= 256) {
            EXPECT_EQ(puck.GetSpeed(), 0);
            EXPECT_EQ(puck.GetDx(), 0);
            EXPECT_EQ(puck.GetBallPosX(), x);
        } else {
            EXPECT_EQ(puck.GetSpeed(), speed) << frames;
            EXPECT_GT(puck.GetBallPosX(), x);
        }
    }
    EXPECT_LE(speed, 256);
    EXPECT_GT(frames, 20);

    // A ball striking a puck hands it its normal part and its speed; two pucks both go at 3072.
    CAIBall ball;
    freeBall(ball, 100000 - 9000, 100000, 4000, 0, 4000);
    EXPECT_FALSE(ball.collidePuck(&puck, true));
    EXPECT_GT(puck.GetDx(), 0);
    EXPECT_EQ(puck.GetSpeed(), 4000);
    CAIBall other(0, 0, 0, 0, 1);
    other.SetBallPosition(100000 - 12288, 100000);
    other.SetVelocity(2000, 0);
    other.SetSpeed(2000);
    EXPECT_TRUE(other.collidePuck(&puck, false));
    EXPECT_EQ(other.GetSpeed(), 3072);
    EXPECT_EQ(puck.GetSpeed(), 4000);
}

TEST_F(BallCollide, ThreeLoopsTurnTheNextBounceByThirtyThreeUnits)
{
    CAIBall b;
    freeBall(b, 100000, 100000, 1000, 2000, 3000);
    b.m_lastCollision = 5;
    // Coming back within 10 px of a recorded place three frames running.
    for (const int dx : {0, 2000, -2000, 2559})
        b.SetBallPosition(100000 + dx, 100000), b.UpdateDeadLockDetection();
    EXPECT_EQ(b.m_deadLockLoops, 3);
    b.SetBallPosition(100000 + 5200, 100000);
    CAIBall probe;
    probe.CopyDeadLockPredictionData(&b);
    probe.SetBallPosition(100000 + 5200, 100000);
    probe.m_lastCollision = 5;
    probe.UpdateDeadLockDetection();
    EXPECT_EQ(probe.m_deadLockLoops, 0) << "10 px away is no loop";

    // The bounce of a ball moving right and down on its bottom pair, with and without loops.
    b.m_startDx = 1000, b.m_startDy = 2000;
    CAIBall plain;
    freeBall(plain, 0, 0, 1000, 2000, 3000);
    plain.collide(3, -1);
    b.collide(3, -1);
    EXPECT_EQ(b.m_deadLockTimer, 0);
    const int turn = CAIGame::normAngle(heading(b) - heading(plain));
    EXPECT_NEAR(std::abs(turn), 33, 2);
    EXPECT_EQ(turn > 0 ? 1 : -1, b.GetDeadlockRotationDir());

    // A racket or puck contact, or a vortex cannon, clears the record.
    for (const int code : {570, 572}) {
        b.m_deadLockLoops = 3;
        b.m_lastCollision = code;
        b.UpdateDeadLockDetection();
        EXPECT_EQ(b.m_deadLockLoops, 0);
        EXPECT_EQ(b.m_deadLockHistory[0], INT32_MIN);
    }
}

TEST_F(BallCollide, ForcedOrientationKeepsTheBallFromFlyingFlat)
{
    CAIBall b;
    freeBall(b, 0, 0, 3000, 100, 3000);
    CAIBall::s_forceDeadLockOrientation = 0;
    b.AvoidDeadlocks();
    EXPECT_EQ(b.GetDx(), 4608);
    EXPECT_EQ(b.GetDy(), 512);
    freeBall(b, 0, 0, -3000, 0, 3000);
    CAIBall::s_forceDeadLockOrientation = 2;
    b.AvoidDeadlocks();  // the axes exchanged: dx is the main one and may not be flat
    EXPECT_EQ(b.GetDx(), -3000);
    EXPECT_EQ(b.GetDy(), 0);
    freeBall(b, 0, 0, 100, -3000, 3000);
    CAIBall::s_forceDeadLockOrientation = 3;
    b.AvoidDeadlocks();
    EXPECT_EQ(b.GetDx(), 512);
    EXPECT_EQ(b.GetDy(), -4608);
    CAIGame::m_racketsPrevSensor = 1;  // a racket touched: no correction
    freeBall(b, 0, 0, 3000, 100, 3000);
    CAIBall::s_forceDeadLockOrientation = 0;
    b.AvoidDeadlocks();
    EXPECT_EQ(b.GetDx(), 3000);
    CAIBall::InitDeadLockSystem();
}

TEST_F(BallCollide, FollowersKeepTheirPlaceInLine)
{
    EXPECT_EQ(CAIBall::GetPointsToPosInLine(2560), 10);
    EXPECT_EQ(CAIBall::GetPointsToPosInLine(9472), 3);
    const struct {
        int dist, speed, limit, out;
    } cases[] = {
        {0, 3000, 12800, 3000},     {122880, 3000, 12800, 12800}, {500000, 3000, 12800, 12800},
        {61440, 3000, 12800, 7900}, {61440, 20000, 12800, 12800}, {-5, 3000, 12800, 3000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAIBall::GetSpeedLimitForDistance(c.dist, c.speed, c.limit), c.out) << c.dist;

    // Without a protagonist nobody moves; behind a held one the follower closes in at 3072 at most.
    CAIBall follower;
    freeBall(follower, 0, 0, 0, 0, 3000);
    CAIGame::s_protagonistBall = nullptr;
    EXPECT_EQ(follower.UpdateFollowingProtagonist(), 0);
    EXPECT_EQ(follower.GetBallPosX(), 0);
    CAIBall lead;
    freeBall(lead, 100000, 0, 0, 0, 4000);
    lead.SetBallState(CAIBall::STATE_RACKET);
    CAIGame::s_protagonistBall = &lead;
    CAIGame::s_ballLineSize = 1;
    EXPECT_EQ(follower.UpdateFollowingProtagonist(), 1);
    EXPECT_LE(CAIBall::Length(follower.GetDx(), follower.GetDy()), 3072);
    EXPECT_GT(follower.GetBallPosX(), 0);
    EXPECT_EQ(follower.GetSpeed(), 4000);
    EXPECT_EQ(CAIGame::s_ballLineSize, 2);
    CAIGame::s_protagonistBall = nullptr;
}

TEST_F(BallCollide, ACrazyBallTurnsEverySecondFrame)
{
    CAIBall b;
    freeBall(b, 0, 0, 3000, 0, 3000);
    b.m_crazyTimer = 0;
    b.crazyBallChangeDirection();
    EXPECT_EQ(b.GetDx(), 3000);
    EXPECT_LT(b.m_crazyTimer, 0);
    for (int turns = 0; turns < 5; ++turns) {
        b.crazyBallChangeDirection();
        EXPECT_EQ(b.m_crazyTimer, 0);
        EXPECT_LE(std::abs(CAIGame::normAngle(heading(b))), 56 * (turns + 1) + 2);
        EXPECT_NEAR(CAIBall::Length(b.GetDx(), b.GetDy()), 3000, 100);
        b.crazyBallChangeDirection();
    }
}

TEST_F(BallCollide, TurningTowardsAPointNeverPassesIt)
{
    CAIGame::_timeElapsed = 100;  // 90 degrees a second: 102 units this frame
    const struct {
        int px, py, dx, dy, expect;  // expected screen angle of the velocity
    } cases[] = {
        {100000, 0, 0, 3000, 1024 - 102},                               // heading down, point to the right
        {0, 100000, 3000, 0, 102},                                      // heading right, point below
        {3000, 100000, 3000, 0, 102},     {100000, 2000, 3000, 0, 12},  // almost ahead: turns only so far
        {-100000, 0, 3000, 0, -102},                                    // straight behind: towards smaller angles
    };
    for (const auto& c : cases) {
        CAIBall b;
        freeBall(b, 0, 0, c.dx, c.dy, 3000);
        b.RotateBallDirToPoint(c.px, c.py, 90);
        const int got = CAIGame::atan2(b.GetDx(), b.GetDy());
        EXPECT_LE(std::abs(CAIGame::normAngle(got - c.expect)), 4) << c.px << " " << c.py;
    }
}

}  // namespace
