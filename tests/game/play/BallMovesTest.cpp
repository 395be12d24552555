// The ball's other moves: the arc response and the glue ride, force waves, the absorber's pull,
// aiming, path following and the probe that breaks a brick a ball slides along.
#include "tests/game/play/BrickTestSupport.h"

#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"

namespace {

constexpr int kCell = 6144;

class BallMoves : public test::BrickLevel {
protected:
    void SetUp() override
    {
        BrickLevel::SetUp();
        level(20, 20);
        m_arc = addTemplate(2, 3, 0, 30);
        m_plain = addTemplate(2, 1, 0, 0);
        CAIGame::s_pLatestFollowPathBrick = nullptr;
        CAIGame::s_pLatestFollowPathBrick_Ref = nullptr;
        CAIGame::s_nLatestFollowPathBrickCounter = 0;
        std::memset(CAIGame::s_pathNode, 0, sizeof CAIGame::s_pathNode);
        std::memset(CAIGame::s_pathIndex, 0, sizeof CAIGame::s_pathIndex);
        std::memset(CAIGame::s_pathLength, 0, sizeof CAIGame::s_pathLength);
    }
    void TearDown() override
    {
        CAIGame::s_pLatestFollowPathBrick = nullptr;
        CAIGame::s_pLatestFollowPathBrick_Ref = nullptr;
        CAIGame::s_nLatestFollowPathBrickCounter = 0;
        std::memset(CAIGame::s_pathLength, 0, sizeof CAIGame::s_pathLength);
        CAIGame::s_target = nullptr;
        CAIGame::s_targetCount = 0;
        BrickLevel::TearDown();
    }
    CAIBrick* arc(int cx, int cy, int radius, int from, int to)
    {
        int slot = 0;
        while (CAIGame::_groups[slot])
            ++slot;
        auto* b = new CAIBrick(cx, cy, 0, 0, m_arc);
        b->m_groupIndex = slot;
        b->InitArcBrick(radius, from, to, 9);
        b->FillMapArrayForArc(CAIGame::_map_groups, slot);
        CAIGame::_groups[slot] = b;
        CAIGame::m_groupsNumber = std::max(CAIGame::m_groupsNumber, slot + 1);
        return b;
    }
    // Path `p` over the nodes from node `first`.
    static void path(int p, int first, const std::vector<std::pair<int, int>>& nodes)
    {
        CAIGame::s_pathIndex[p] = first;
        CAIGame::s_pathLength[p] = int(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) {
            CAIGame::s_pathNode[first + i][0] = nodes[i].first;
            CAIGame::s_pathNode[first + i][1] = nodes[i].second;
            CAIGame::s_pathNode[first + i][2] = -1;
        }
    }
    // The velocity the moving-circle bounce gives a copy of `b` off the point (px, py).
    static std::pair<int, int> bounceOff(const CAIBall& b, int px, int py)
    {
        CAIBall copy;
        copy.m_x = b.m_x, copy.m_y = b.m_y, copy.m_kind = b.m_kind, copy.m_size = b.m_size;
        copy.SetVelocity(b.GetDx(), b.GetDy());
        copy.SetSpeed(b.GetSpeed());
        copy.collideWithMovingCircle(px, py, 0, 0, nullptr);
        return {copy.GetDx(), copy.GetDy()};
    }
    int m_arc = -1, m_plain = -1;
};

TEST_F(BallMoves, AnArcBouncesByItsFirstSensorBit)
{
    CAIBrick* quarter = arc(5, 5, 3, 0, 90);
    const int cx = quarter->m_arcCenterX, cy = quarter->m_arcCenterY;
    const int list[4] = {quarter->m_groupIndex, -1, -1, -1};
    const struct {
        const char* why;
        int sensor, px, py;
    } cases[] = {
        {"inner face: the point mirrored through the ball", 1 | 2, 2 * (cx + 10000) - cx, 2 * (cy + 10000) - cy},
        {"outer face: the centre", 2 | 4, cx, cy},
        {"start edge: 1 px along 90 degrees", 4 | 8, cx + 10000, cy + 10000 + 256},
        {"end edge (facing 90 + 180 degrees): 1 px along 360", 8, cx + 10000 + 256, cy + 10000},
    };
    for (const auto& c : cases) {
        CAIBall* b = ball(cx + 10000, cy + 10000);
        b->SetVelocity(-2000, -2000);
        const auto expected = bounceOff(*b, c.px, c.py);
        b->CollideArcBrick(c.sensor, list, true, false);
        EXPECT_EQ(std::make_pair(b->GetDx(), b->GetDy()), expected) << c.why;
    }
    CAIBall* b = ball(cx + 10000, cy + 10000);
    b->SetVelocity(-2000, -2000);
    b->CollideArcBrick(0x20, list, true, false);  // none of the four bits
    EXPECT_EQ(std::make_pair(b->GetDx(), b->GetDy()), std::make_pair(-2000, -2000));
    b->CollideArcBrick(1, list, false, false);  // no rebound: no change
    EXPECT_EQ(std::make_pair(b->GetDx(), b->GetDy()), std::make_pair(-2000, -2000));
}

TEST_F(BallMoves, AGlueContactRidesTheArcOrBouncesOffTheInnerFaceWhenRefused)
{
    CAIBrick* quarter = arc(5, 5, 3, 0, 90);
    const int cx = quarter->m_arcCenterX, cy = quarter->m_arcCenterY;
    const int list[4] = {quarter->m_groupIndex, -1, -1, -1};
    path(7, 10, {{0, 0}, {0, 0}});
    // The exit cell (5, 6) holds a plain brick: refused, whatever the outer-face bit says.
    CAIBrick* wall = place(4, 6, 3, 1, m_plain);
    CAIBall* b = ball(cx + 10000, cy + 10000);
    b->m_ownPath = 7;
    b->SetBallState(CAIBall::STATE_FREE);
    b->SetVelocity(-2000, -2000);
    const auto inner = bounceOff(*b, 2 * b->m_x - cx, 2 * b->m_y - cy);
    b->CollideArcBrick(0x10 | 0x40 | 2, list, true, true);  // riding towards the end edge
    EXPECT_EQ(std::make_pair(b->GetDx(), b->GetDy()), inner);
    EXPECT_EQ(b->GetBallState(), CAIBall::STATE_FREE);
    // A probe that hits nothing never rides.
    wall->DeleteGroupFromMap();
    b->SetVelocity(-2000, -2000);
    const auto outer = bounceOff(*b, cx, cy);
    b->CollideArcBrick(0x10 | 0x40 | 2, list, true, false);
    EXPECT_EQ(b->GetBallState(), CAIBall::STATE_FREE);
    EXPECT_EQ(std::make_pair(b->GetDx(), b->GetDy()), outer);
    // With the exit clear the ball takes its own path.
    b->SetVelocity(-2000, -2000);
    b->CollideArcBrick(0x10 | 0x40 | 2, list, true, true);
    EXPECT_EQ(b->GetBallState(), CAIBall::STATE_PATH);
    EXPECT_EQ(b->m_pathIndex, 7);
    EXPECT_EQ(b->m_pathNode, 0);
    EXPECT_EQ(CAIGame::s_pLatestFollowPathBrick, quarter);
}

TEST_F(BallMoves, AForceWavePushesAwayFromItsRacketSide)
{
    CAIObject wave(CAIObject::KIND_BULLET);
    wave.m_params.data[3] = 40 * 256;  // width
    wave.m_params.data[4] = 10 * 256;
    wave.m_x = 100 * 256, wave.m_y = 200 * 256;
    const int t = int(int64_t(10 * 256) * 3584 * 2 / (40 * 256) * 5 / 4);  // 10 px right of the centre
    const struct {
        int orientation, dxSign, dySign;
        bool dxIsT;
    } cases[] = {{0, 1, -1, true}, {1, 1, 1, true}, {2, -1, 1, false}, {3, 1, 1, false}};
    for (const auto& c : cases) {
        wave.m_params.data[14] = c.orientation;
        CAIBall* b = ball(110 * 256, 195 * 256);
        b->SetVelocity(1000, 1000);
        b->m_lastCollision = -1;
        ASSERT_TRUE(b->IsBallCollidingBullet(&wave));
        EXPECT_EQ(b->collideForceWave(&wave), 1);
        // Renormalised to the speed: the signs and the ratio of the components tell the push.
        EXPECT_EQ(b->GetDx() > 0 ? 1 : -1, c.dxSign) << c.orientation;
        EXPECT_EQ(b->GetDy() > 0 ? 1 : -1, c.dySign) << c.orientation;
        const int pushed = c.dxIsT ? b->GetDx() : b->GetDy(), other = c.dxIsT ? b->GetDy() : b->GetDx();
        EXPECT_NEAR(double(pushed) / std::abs(other), double(t) / 1000, 0.01) << c.orientation;
    }
    CAIBall* b = ball(110 * 256, 195 * 256);
    b->SetVelocity(1000, 1000);
    b->m_lastCollision = 5;  // a brick this frame: the wave does nothing
    EXPECT_EQ(b->collideForceWave(&wave), 0);
    EXPECT_EQ(b->GetDx(), 1000);
    b->SetBallPosition(200 * 256, 195 * 256);
    EXPECT_FALSE(b->IsBallCollidingBullet(&wave));
    // A wave of no width never divides by it: the ball is pushed straight out.
    wave.m_params.data[3] = 0;
    wave.m_params.data[14] = 0;
    b->m_lastCollision = -1;
    EXPECT_EQ(b->collideForceWave(&wave), 1);
    EXPECT_EQ(b->GetDx(), 0);
    EXPECT_LT(b->GetDy(), 0);
    EXPECT_FALSE(b->IsBallCollidingBullet(nullptr));
    EXPECT_EQ(b->collideForceWave(nullptr), 0);
}

TEST_F(BallMoves, SparksWhereAWavePushesAndWhereAForceFieldsEndIsMet)
{
    CAIObject wave(CAIObject::KIND_BULLET);
    wave.m_params.data[3] = 40 * 256;
    wave.m_x = 100 * 256, wave.m_y = 200 * 256;
    CAIBall* b = ball(110 * 256, 195 * 256);
    b->m_lastCollision = -1;
    clearRecords();
    ASSERT_EQ(b->collideForceWave(&wave), 1);
    ASSERT_EQ(s_events.size(), 1u);
    EXPECT_EQ(s_events[0].id, 12);
    EXPECT_EQ(s_events[0].x, 110 * 256);
    EXPECT_EQ(s_events[0].y, 200 * 256);

    // A ball in a racket's force field meets its left end: one spark there, at the ball's height.
    CAIRacket field(0, 0, 0);
    field.m_forceFieldLeftX = 50 * 256, field.m_forceFieldRightX = 300 * 256;
    CAIGame::_rackets[0] = &field;
    b->SetBallPosition(52 * 256, 400 * 256);
    b->SetVelocity(-2000, -2000);
    b->m_forceFieldCaptured = 1, b->m_forceFieldRacket = 0, b->m_forceFieldEdge = 0;
    clearRecords();
    EXPECT_EQ(b->checkBorderCollision() & 0xA, 0xA);
    EXPECT_EQ(b->checkBorderCollision() & 0xA, 0xA);  // once: the edge is marked
    EXPECT_EQ(effects(), std::vector<int>{12});
    ASSERT_EQ(s_events.size(), 1u);
    EXPECT_EQ(s_events[0].x, 50 * 256);
    EXPECT_EQ(s_events[0].y, 400 * 256);
    CAIGame::_rackets[0] = nullptr;
}

TEST_F(BallMoves, TheAbsorberTurnsABallThenAimsItAtTheRacket)
{
    auto* r = new CAIRacket(0, 0, 0);
    r->SetPosition(300 * 256, 900 * 256);
    CAIGame::_rackets[0] = r;
    const int rx = r->GetRacketCenterX(), ry = r->GetRacketCenterY();
    // Heading nearly at the racket: aimed straight at its centre.
    CAIBall* b = ball(rx + 10 * 256, ry - 100 * 256);
    b->SetVelocity(0, 3584);
    b->m_lastCollision = -1;
    EXPECT_EQ(b->ApplyAbsorberTransformation(r, 256), 1);
    EXPECT_EQ(b->m_absorberAimed, 1);
    EXPECT_LT(b->GetDx(), 0);
    EXPECT_NEAR(double(b->GetDy()) / -b->GetDx(), 10.0, 0.2);
    // Heading across: turned by t = 33 x 180 / 400 degrees, towards the racket.
    b = ball(rx - 100 * 256, ry - 100 * 256);
    b->SetVelocity(3584, 0);
    b->m_lastCollision = -1;
    EXPECT_EQ(b->ApplyAbsorberTransformation(r, 256), 1);
    EXPECT_EQ(b->m_absorberAimed, 0);
    EXPECT_NE(b->m_absorberDirection, 0);
    const int turned = CAIGame::atan2(b->GetDx(), b->GetDy());
    EXPECT_NEAR(turned, (33 * 180 / 400) * 4096 / 360, 16);  // clockwise on the screen: downwards
    // A bounce this frame, or no racket: nothing; a zero strength never divides by zero.
    b->m_lastCollision = 570;
    EXPECT_EQ(b->ApplyAbsorberTransformation(r, 256), 0);
    b->m_lastCollision = -1;
    EXPECT_EQ(b->ApplyAbsorberTransformation(nullptr, 256), 0);
    EXPECT_EQ(b->ApplyAbsorberTransformation(r, 0), 1);
}

TEST_F(BallMoves, APathIsFollowedNodeByNodeAndLeftAlongItsLastSegment)
{
    path(3, 20, {{100 * 256, 100 * 256}, {100 * 256, 60 * 256}, {140 * 256, 60 * 256}});
    CAIBall* b = ball(100 * 256, 110 * 256);
    b->SetVelocity(0, -3584);
    b->SetPath(3);
    b->SetBallState(CAIBall::STATE_PATH);
    std::vector<std::pair<int, int>> reached;
    int frames = 0, result = 1;
    while (result == 1 && frames < 100) {
        const int node = b->m_pathNode;
        result = b->UpdateFollowingPath();
        if (b->m_pathNode != node)
            reached.push_back({b->m_x / 256, b->m_y / 256});
        ++frames;
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(reached, (std::vector<std::pair<int, int>>{{100, 100}, {100, 60}, {140, 60}}));
    EXPECT_GT(b->GetDx(), 0);  // leaving along the last segment, to the right
    EXPECT_EQ(b->GetDy(), 0);
    // Past the end, or on a path that does not exist, the ball just flies.
    const int x = b->m_x;
    EXPECT_EQ(b->UpdateFollowingPath(), 0);
    EXPECT_GT(b->m_x, x);
    b->SetPath(49);
    EXPECT_EQ(b->UpdateFollowingPath(), 0);
    b->SetPath(-5);
    EXPECT_EQ(b->UpdateFollowingPath(), 0);
}

TEST_F(BallMoves, AnArcRideEndsAtAWall)
{
    CAIBrick* quarter = arc(5, 5, 3, 0, 90);
    CAIGame::s_pLatestFollowPathBrick = quarter;
    CAIGame::s_pLatestFollowPathBrick_Ref = &CAIGame::_groups[quarter->m_groupIndex];
    const int metal = addTemplate(2, 1, 8, 0);
    place(12, 5, 1, 1, metal);
    path(1, 0, {{12 * kCell + 3000, 5 * kCell + 3000}, {14 * kCell, 5 * kCell + 3000}});
    CAIBall* b = ball(12 * kCell - 4000, 5 * kCell + 3000);
    b->SetVelocity(3584, 0);
    b->SetPath(1);
    const int x = b->m_x;
    EXPECT_EQ(b->UpdateFollowingPath(), 0);
    EXPECT_EQ(b->m_x, x);  // back where it stood
    EXPECT_EQ(b->m_pathNode, 2);
    EXPECT_EQ(CAIGame::s_pLatestFollowPathBrick_Ref, nullptr);
    // Only walls stop a ride: through a plain brick the ball goes on.
    place(12, 8, 1, 1, m_plain);
    CAIGame::s_pLatestFollowPathBrick_Ref = &CAIGame::_groups[quarter->m_groupIndex];
    path(2, 5, {{12 * kCell + 3000, 8 * kCell + 3000}, {14 * kCell, 8 * kCell + 3000}});
    b = ball(12 * kCell - 4000, 8 * kCell + 3000);
    b->SetVelocity(3584, 0);
    b->SetPath(2);
    EXPECT_EQ(b->UpdateFollowingPath(), 1);
    EXPECT_GT(b->m_x, 12 * kCell - 4000);
    EXPECT_NE(CAIGame::s_pLatestFollowPathBrick_Ref, nullptr);
}

TEST_F(BallMoves, ABallSlidingAlongBricksBreaksOneAtATime)
{
    CAIBrick* right = place(6, 5, 1, 1, m_plain);
    const int strength = right->GetStrength();
    CAIBall* b = ball(6 * kCell - 3584 - 100, 5 * kCell + 3000);  // its right edge next to the brick
    b->SetVelocity(10, -3584);                                    // sliding upward
    b->CheckAxisAlignSpeedCollision();
    EXPECT_EQ(b->m_axisProbeBrick, right->m_groupIndex);
    EXPECT_LT(right->GetStrength(), strength);
    const int once = right->GetStrength();
    b->CheckAxisAlignSpeedCollision();  // the same brick again: no second hit
    EXPECT_EQ(right->GetStrength(), once);
    b->SetVelocity(3584, -3584);  // neither component near 0: forgotten
    b->CheckAxisAlignSpeedCollision();
    EXPECT_EQ(b->m_axisProbeBrick, -1);
    // Off the map's edges nothing is looked up outside it.
    b->SetBallPosition(-50 * kCell, -50 * kCell);
    b->SetVelocity(0, 0);
    b->CheckAxisAlignSpeedCollision();
    EXPECT_EQ(b->m_axisProbeBrick, -1);
}

TEST_F(BallMoves, AimingPrefersATargetPointThenABrick)
{
    CAIBall* b = ball(300 * 256, 600 * 256);
    b->SetVelocity(0, -3584);  // straight up: screen angle 3072
    std::vector<int32_t> targets = {300 * 256, 100 * 256, -1};
    CAIGame::s_target = targets.data();
    CAIGame::s_targetCount = 1;
    EXPECT_EQ(b->GetTargetAngle(200), 3072);
    b->SetVelocity(2534, -2534);
    b->AlignToTarget(600);
    EXPECT_EQ(b->GetDx(), 0);
    EXPECT_LT(b->GetDy(), 0);
    // Out of the cone: no target; no brick either.
    b->SetVelocity(3584, 0);
    EXPECT_EQ(b->GetTargetTargetAngle(200), -1);
    EXPECT_EQ(b->GetTargetAngle(200), -1);
    b->AlignToTarget(200);
    EXPECT_EQ(b->GetDx(), 3584);
    CAIGame::s_targetCount = 0;
    CAIGame::s_target = nullptr;
    EXPECT_EQ(b->GetTargetTargetAngle(4000), -1);
}

}  // namespace
