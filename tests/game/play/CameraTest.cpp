// The level camera: following the protagonist with its still range, limits entered by their
// trigger and left for the whole level, limits smaller than the view, camera paths and their
// travel time, the climbing camera's loop, targets in a direction across the wrap, and the bars.
#include "tests/game/play/ActorTestSupport.h"
#include "tests/support/TempDir.h"

#include "framework/Trace.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIObject.h"
#include "game/enemies/CAIEnemy.h"

#include <fstream>
#include <string>

namespace {

struct Camera : test::ActorStatics {
    void SetUp() override
    {
        test::ActorStatics::SetUp();
        CAIBall::InitDeadLockSystem();
        CAIGame::CreateBalls();
        // _nb_ball is zeroed after CreateBalls so that protagonist fills _ball from slot 0.
        CAIGame::_nb_ball = 0;
        CAIGame::_nLevelWidth = 25;
        CAIGame::_nLevelHeight = 200;
        CAIGame::InitCameraLimits();
        CAIGame::InitCameraPath();
        CAIGame::InitCinematics();
        CAIGame::InitCamera();
        // The arguments after the id are left, right, top and bottom, the order s_cameraLimits and
        // s_currentCamaraLimit keep. The fallback test expects index 3 to hold LevelHeightUnits
        // again.
        CAIGame::SetCurrentCameraLimit(-1, 0, CAIGame::LevelWidthUnits(), 0, CAIGame::LevelHeightUnits());
        // W and H are read only after InitCamera. They are in the same 1/256 px units as
        // positions.
        W = CAIGame::ViewWidthUnits();
        H = CAIGame::ViewHeightUnits();
    }
    // CAIGame keeps this state in statics, so each field a test sets is put back here.
    // InitCinematics runs again to close any cinematic a path test left open.
    void TearDown() override
    {
        CAIGame::ClearBalls();
        CAIGame::_nb_ball = 0;
        CAIGame::s_protagonistBall = nullptr;
        CAIGame::ClearCameraLimits();
        CAIGame::InitCinematics();
        CAIGame::s_cameraX = CAIGame::s_cameraY = 0;
        CAIGame::_nLevelWidth = CAIGame::_nLevelHeight = 0;
        test::ActorStatics::TearDown();
    }
    // Takes a ball from the pool, frees it at (x, y), appends it to _ball and makes it the ball
    // the camera follows.
    CAIBall* protagonist(int x, int y)
    {
        CAIBall* b = CAIGame::GetBall(x, y, 0, 0, 0);
        b->SetBallState(CAIBall::STATE_FREE);
        b->SetBallPosition(x, y);
        CAIGame::_ball[CAIGame::_nb_ball++] = b;
        CAIGame::s_protagonistBall = b;
        return b;
    }
    // The view corner that centres (x, y).
    int cornerX(int x) const { return x - W / 2; }
    int cornerY(int y) const { return y - H / 2; }
    int W = 0, H = 0;
};

TEST_F(Camera, FollowStaysStillNearItsTargetThenMovesAtASixthOfTheDistance)
{
    const int cx = 300 * 256, cy = 2000 * 256;
    CAIBall* ball = protagonist(cx, cy);
    // With the camera already on the ball, the first update finds the target within a pixel and
    // sets sub-state 1.
    CAIGame::SetCameraPosition(cx, cy);
    CAIGame::UpdateCamera();
    ASSERT_EQ(CAIGame::s_cameraSubState, 1);  // within 1 px: still

    const int cameraY = CAIGame::s_cameraY;
    ball->SetBallPosition(cx, cy + 25600);  // 100 px away: still
    CAIGame::UpdateCamera();
    EXPECT_EQ(CAIGame::s_cameraY, cameraY);
    EXPECT_EQ(CAIGame::s_cameraSubState, 1);

    ball->SetBallPosition(cx, cy + 25600 + 256);  // beyond: wakes, moves from the next frame
    CAIGame::UpdateCamera();
    EXPECT_EQ(CAIGame::s_cameraY, cameraY);
    EXPECT_EQ(CAIGame::s_cameraSubState, 0);
    CAIGame::UpdateCamera();
    const int e = 25600 + 256;
    // The second update takes the first step. 25856 / 6 is 4309 in integer division, and 4309 * 33
    // / 33.333332 is about 4266, with 2 units allowed for rounding.
    EXPECT_NEAR(CAIGame::s_cameraY - cameraY, e / 6 * 33 / 33.333332, 2);
    // Only the ball's y changed, so x stays on the corner that centres it.
    EXPECT_EQ(CAIGame::s_cameraX, cornerX(cx));
}

TEST_F(Camera, EnteringATriggerSwitchesAndClampsLeavingFallsBackToTheWholeLevel)
{
    // Limit 0: a tall room at the level's top, entered through a band across its middle.
    CAIGame::AddCameraLimit(0, 0, W, 2000 * 256, 0, 500 * 256, W, 1000 * 256);
    // Limit switches go to a trace file in a temporary directory. Each line is compared after its
    // first space.
    test::TempDir dir;
    TraceOpen((dir.path() / "trace").string());
    CAIBall* ball = protagonist(300 * 256, 900 * 256);
    // At 900 px the ball is inside the trigger band (500 to 1500 px), so the first update enters
    // limit 0.
    CAIGame::UpdateCamera();
    EXPECT_EQ(CAIGame::s_currentCameraLimitId, 0);
    ball->SetBallPosition(300 * 256, 1990 * 256);  // near its bottom: the target is clamped
    CAIGame::UpdateCamera();
    // Clamped so that the view's bottom meets the limit's: 2000 px less the view height.
    EXPECT_EQ(CAIGame::s_targetPosY, 2000 * 256 - H);
    ball->SetBallPosition(300 * 256, 3000 * 256);  // the view's centre leaves the limit
    CAIGame::UpdateCamera();
    // The camera leaves once the view's centre is outside the limit. The fallback is the whole
    // level, id -1.
    EXPECT_EQ(CAIGame::s_currentCameraLimitId, -1);
    EXPECT_EQ(CAIGame::s_currentCamaraLimit[3], CAIGame::LevelHeightUnits());
    // Opening an empty name closes the trace, so both lines are in the file before it is read.
    TraceOpen("");
    std::ifstream in(dir.path() / "trace");
    std::string a, b;
    std::getline(in, a), std::getline(in, b);
    EXPECT_EQ(a.substr(a.find(' ') + 1), "camera 0");
    EXPECT_EQ(b.substr(b.find(' ') + 1), "camera -1");
}

TEST_F(Camera, ALimitSmallerThanTheViewGrowsKeepingItsBottomAndLeft)
{
    // The arguments are x, y, width and height, then an empty trigger. This 100 by 300 px limit is
    // smaller than the view.
    CAIGame::AddCameraLimit(100 * 256, 1000 * 256, 200 * 256, 300 * 256, 0, 0, 0, 0);
    const int32_t* l = CAIGame::s_cameraLimits[0];
    EXPECT_EQ(l[0], 100 * 256);
    // Widened rightward from the kept left edge to exactly one view width.
    EXPECT_EQ(l[1], 100 * 256 + W);
    EXPECT_EQ(l[3], 1300 * 256);
    // Grown upward: the bottom stays at 1000 + 300 px and the top becomes bottom minus H.
    EXPECT_EQ(l[2], 1300 * 256 - H);
    for (int i = 0; i < 12; ++i)
        CAIGame::AddCameraLimit(0, 0, W, H, 0, 0, 0, 0);
    // Twelve more adds stop at 10 limits, and the rest are dropped.
    EXPECT_EQ(CAIGame::s_cameraLimitCount, 10);
    EXPECT_EQ(CAIGame::GetCameraLimitContainer(150 * 256, 1200 * 256), 0);
    // A point with x equal to the left edge is outside, so containment is strict there.
    EXPECT_EQ(CAIGame::GetCameraLimitContainer(100 * 256, 1200 * 256), -1);  // on the edge
}

TEST_F(Camera, PathNodesWaitShowAndTravelAtTheirTime)
{
    // Both nodes join one path, as the count shows; 100 is each node's wait in ms.
    CAIGame::AddNewCameraPathNode(300 * 256, 1000 * 256, 100, 0, 1, -1);
    CAIGame::AddNewCameraPathNode(300 * 256, 1300 * 256, 100, 0, 0, 7);  // travel 0 reads 1000 ms
    EXPECT_EQ(CAIGame::s_cameraPathCount, 1);
    CAIGame::ActivateCameraPath(0);
    EXPECT_TRUE(CAIGame::IsInCinematic());
    // Activation starts a cinematic and centres the camera on the first node at once.
    EXPECT_EQ(CAIGame::s_cameraY, cornerY(1000 * 256));
    CAIGame::_timeElapsed = 50;
    for (int i = 0; i < 4; ++i) {  // arrives, then waits 100 ms: below 0 on the fourth frame
        CAIGame::UpdateCameraPath();
        CAIGame::UpdateCamera();
    }
    EXPECT_EQ(CAIGame::s_currentCameraPathNode, 1);
    // The speed is the 300 px between the nodes over 30: 76800 / 30 = 2560 units.
    EXPECT_EQ(CAIGame::s_linearSpeed, 300 * 256 / 30);
    int frames = 0;
    // The 100-frame cap keeps the loop from hanging if the camera never arrives.
    while (!CAIGame::CameraReachedTarget() && frames < 100) {
        CAIGame::UpdateCameraPath();
        CAIGame::UpdateCamera();
        ++frames;
    }
    EXPECT_EQ(frames, 19);  // a second at 50 ms a frame, the first step taken already
    // After the last wait, the path ends within four updates: the cinematic is off, the state is 0
    // and there is no node.
    for (int i = 0; i < 4 && CAIGame::IsInCinematic(); ++i)
        CAIGame::UpdateCameraPath();
    EXPECT_FALSE(CAIGame::IsInCinematic());
    EXPECT_EQ(CAIGame::GetCameraState(), 0);
    EXPECT_EQ(CAIGame::s_currentCameraPathNode, -1);
}

TEST_F(Camera, TheClimbingCameraLoopsBallsEnemiesAndItemsInTheSameFrame)
{
    // State 3 climbs at s_linearSpeed. Its loop adds s_cameraLoopOffsetY, which is 2400 px, to
    // everything in play.
    CAIGame::s_cameraState = 3;
    CAIGame::s_linearSpeed = 2560;
    CAIGame::s_cameraLoopOffsetY = 100 * 24 * 256;
    CAIGame::SetBallLaunched(true);
    CAIGame::s_cameraY = 6144 + 256;
    CAIBall* ball = protagonist(300 * 256, 200 * 256);
    auto* near = new CAIObject(CAIObject::KIND_ITEM);
    near->m_kind = CAIObject::KIND_ITEM;
    near->m_y = 300 * 256;
    auto* far = new CAIObject(CAIObject::KIND_ITEM);
    far->m_kind = CAIObject::KIND_ITEM;
    far->m_y = 2000 * 256;
    CAIGame::_items_instance[0] = near;
    CAIGame::_items_instance[1] = far;
    CAIEnemy enemy;
    enemy.m_y = 150 * 256;
    CAIGame::s_enemyInstance[0] = &enemy;
    CAIGame::s_enemyCount = 1;
    // A 33 ms frame steps 2560 * 33 / 33.333332, about 2534 units, the amount expected below.
    CAIGame::_timeElapsed = 33;
    CAIGame::UpdateCamera();
    // The enemy is a stack object, so its slot is cleared before the checks.
    CAIGame::s_enemyInstance[0] = nullptr;
    CAIGame::s_enemyCount = 0;
    const int offset = CAIGame::s_cameraLoopOffsetY;
    EXPECT_EQ(enemy.m_y, 150 * 256 + offset);
    EXPECT_EQ(CAIGame::s_cameraY, 6144 + 256 - 2534 + offset);
    EXPECT_EQ(ball->GetBallPosY(), 200 * 256 + offset);
    EXPECT_EQ(near->m_y, 300 * 256 + offset);
    // The item at 2000 px is freed rather than moved, while the one at 300 px moves with the rest.
    EXPECT_EQ(far->m_kind, CAIObject::KIND_FREE);
    // The items were made with new; deleting and nulling them leaves the static table empty.
    for (CAIObject*& item : CAIGame::_items_instance) {
        delete item;
        item = nullptr;
    }
    CAIGame::SetBallLaunched(false);
}

TEST_F(Camera, TargetsInADirectionAcrossTheWrap)
{
    // s_target reads triples of x, y and a third word, here -1. It points into this local array
    // and is reset at the end.
    int32_t targets[6] = {};
    CAIGame::s_target = targets;
    CAIGame::s_targetCount = 0;
    CAIGame::s_cameraX = 0, CAIGame::s_cameraY = 0;
    // Two targets in view: straight left of (300, 300) and straight below it.
    targets[0] = 100 * 256, targets[1] = 300 * 256, targets[2] = -1;
    targets[3] = 300 * 256, targets[4] = 500 * 256, targets[5] = -1;
    CAIGame::s_targetCount = 2;
    const int x = 300 * 256, y = 300 * 256;
    // Angles run 4096 to a turn with y growing downward: 2048 is left, 1024 is down and 3072 is
    // up. The case {1950, 120} must still find the target at 2048, although its interval crosses
    // the wrap.
    const struct {
        int angle, range, found;
    } cases[] = {
        {2048, 100, 0},                   // left, 2048 = -2048
        {-2048, 100, 0}, {1950, 120, 0},  // an interval across the wrap
        {1024, 100, 1},  {3072, 100, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(CAIGame::GetTargetInRange(x, y, c.angle, c.range), c.found);
    }
    // The point (250, 450) px is about 71 px from target 1 and over 200 px from target 0.
    EXPECT_EQ(CAIGame::GetNearestTarget(250 * 256, 450 * 256), 1);
    EXPECT_EQ(CAIGame::GetTargetInRect(90 * 256, 290 * 256, 20 * 256, 20 * 256), 0);
    // A target on the rectangle's left edge is not found.
    EXPECT_EQ(CAIGame::GetTargetInRect(100 * 256, 290 * 256, 20 * 256, 20 * 256), -1);
    CAIGame::s_target = nullptr;
    CAIGame::s_targetCount = 0;
}

TEST_F(Camera, BarsGrowTo250AndShrinkBack)
{
    // At 40 ms a frame, ten frames add 400, which is capped at 250.
    CAIGame::_timeElapsed = 40;
    CAIGame::BeginCinematic(1);
    for (int i = 0; i < 10; ++i)
        CAIGame::UpdateCinematicFrames();
    EXPECT_EQ(CAIGame::s_cinematicFramesTimer, 250);
    CAIGame::EndCinematic();
    CAIGame::UpdateCinematicFrames();
    // One frame after EndCinematic takes 40 off, leaving 210.
    EXPECT_EQ(CAIGame::s_cinematicFramesTimer, 210);
    for (int i = 0; i < 10; ++i)
        CAIGame::UpdateCinematicFrames();
    // 210 less 400 stops at 0.
    EXPECT_EQ(CAIGame::s_cinematicFramesTimer, 0);
}

// A hostile level's structure far off the level, or spanning the whole int range, must neither
// wrap into view nor out of it.
TEST_F(Camera, FarOffRectanglesStayOutOfViewAndHugeOnesStayIn)
{
    // IsStructureRectInCamera takes four edges, while IsInCamera takes x, y, width and height.
    CAIGame::s_clipX = CAIGame::s_clipY = 0;
    CAIGame::s_clipW = 600 * 256;
    CAIGame::s_clipH = 960 * 256;
    const struct {
        int left, top, right, bottom;
        bool seen;
    } kCases[] = {
        {10, 10, 20, 20, true},
        {INT32_MIN, 10, INT32_MAX, 20, true},
        {INT32_MAX - 10, 10, INT32_MAX, 20, false},
        {INT32_MIN, INT32_MIN, INT32_MIN + 5, INT32_MIN + 5, false},
        {-5000000, 10, -4000000, 20, false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(CAIGame::IsStructureRectInCamera(c.left, c.top, c.right, c.bottom), c.seen)
            << c.left << " " << c.top << " " << c.right << " " << c.bottom;
    // Here x plus the width exceeds INT32_MAX, yet the rectangle starts far right of the view.
    EXPECT_FALSE(CAIGame::IsInCamera(INT32_MAX - 100, 0, INT32_MAX, 100));
}

TEST_F(Camera, ARectangleTouchingTheViewsEdgeIsInIt)
{
    // Touching counts on every side, unlike the strict edge of GetCameraLimitContainer. The view
    // is set off the origin so that no edge is zero.
    CAIGame::s_clipX = 1000, CAIGame::s_clipY = 2000;
    CAIGame::s_clipW = 600 * 256, CAIGame::s_clipH = 960 * 256;
    const int right = 1000 + 600 * 256, bottom = 2000 + 960 * 256;
    const struct {
        int x, y, w, h;
        bool seen;
    } kCases[] = {
        {0, 2000, 1000, 10, true},                                       // its right edge on the view's left
        {0, 2000, 999, 10, false},         {right, 3000, 10, 10, true},  // its left edge on the view's right
        {right + 1, 3000, 10, 10, false},  {5000, 0, 10, 2000, true},    // on the top
        {5000, bottom, 10, 10, true},                                    // on the bottom
        {5000, bottom + 1, 10, 10, false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(CAIGame::IsInCamera(c.x, c.y, c.w, c.h), c.seen) << c.x << " " << c.y;
}

}  // namespace
