// Brick shapes: rings and arcs in the cell map, diagonal slopes, arc sensors and the arc ride.
#include "tests/game/play/BrickTestSupport.h"

namespace {

// The fixture adds an arc template in SetUp and places arc pieces directly into the group table
// and the map.
class BrickShapes : public test::BrickLevel {
protected:
    // An arc piece whose cell box comes from the frame's correction (no sprite rectangle).
    CAIBrick* arc(int cx, int cy, int radius, int from, int to, int frame)
    {
        // The first empty slot in _groups is used. Its index is both the brick's m_groupIndex and
        // the value written into the brick's map cells.
        int slot = 0;
        while (CAIGame::_groups[slot])
            ++slot;
        auto* b = new CAIBrick(cx, cy, 0, 0, m_arc);
        b->m_groupIndex = slot;
        b->InitArcBrick(radius, from, to, frame);
        // The cells are filled by the arc's own fill and not the rectangle one. m_groupsNumber is
        // then raised so that loops over the groups reach the new slot.
        b->FillMapArrayForArc(CAIGame::_map_groups, slot);
        CAIGame::_groups[slot] = b;
        CAIGame::m_groupsNumber = std::max(CAIGame::m_groupsNumber, slot + 1);
        return b;
    }
    void SetUp() override
    {
        // The base SetUp runs first, so the template added next belongs to the fresh level.
        BrickLevel::SetUp();
        m_arc = addTemplate(2, 3, 0, 30);
    }
    int m_arc = -1;
};

TEST_F(BrickShapes, ARingLeavesItsInsideEmpty)
{
    // A 3x3 brick with property 11 claims its eight outer cells and leaves the centre cell (3,3)
    // at -1.
    CAIBrick* ring = place(2, 2, 3, 3, addTemplate(2, 1, 0, 11));
    for (int x = 2; x < 5; ++x)
        for (int y = 2; y < 5; ++y)
            EXPECT_EQ(cell(x, y), x == 3 && y == 3 ? -1 : ring->m_groupIndex) << x << ", " << y;
    // Cells past the map's edge are skipped.
    CAIBrick* edge = place(8, 8, 4, 4, addTemplate(2, 2, 0, 0));
    EXPECT_EQ(cell(9, 9), edge->m_groupIndex);
    // Deleting the edge brick clears only its own cells; the ring's cells stay.
    edge->DeleteGroupFromMap();
    EXPECT_EQ(cell(9, 9), -1);
    EXPECT_EQ(cell(2, 2), ring->m_groupIndex);
}

TEST_F(BrickShapes, DestroyingAnArcHandsItsSharedCellsToItsNeighbour)
{
    CAIBrick* first = arc(2, 2, 3, 0, 45, 9);    // cells (2..4, 2..4)
    CAIBrick* second = arc(3, 3, 3, 45, 90, 9);  // cells (3..5, 3..5), sharing (3..4, 3..4)
    EXPECT_EQ(first->m_w, 3);
    EXPECT_EQ(first->m_h, 3);
    // Centre and radius are in 1/256 px: cell 2 gives 2 * 6144 = 12288, and radius 3 gives 18432.
    EXPECT_EQ(first->m_arcCenterX, 2 * 6144);
    EXPECT_EQ(first->m_arcRadius, 3 * 6144);
    EXPECT_EQ(cell(4, 4), first->m_groupIndex);
    EXPECT_EQ(cell(5, 5), second->m_groupIndex);
    // Removing the first arc clears (2,2), which is its alone. The shared cells (3,3) and (4,4)
    // pass to the second arc instead of being left empty.
    first->SetDestroyed();
    first->DeleteGroupFromMap();
    EXPECT_EQ(cell(2, 2), -1);
    EXPECT_EQ(cell(3, 3), second->m_groupIndex);
    EXPECT_EQ(cell(4, 4), second->m_groupIndex);
}

TEST_F(BrickShapes, ArcCellBoxesFollowTheFrameCorrections)
{
    // Each case gives a frame and the cell box x, y, w, h expected for a radius-2 arc at (5,5).
    // Frame 72 gives an empty box, and frame 24 gives a zero height.
    const struct {
        int frame, x, y, w, h;
    } cases[] = {{3, 6, 5, 2, 3}, {5, 5, 6, 3, 2}, {31, 6, 5, 2, 4}, {72, 5, 4, 0, 0}, {24, 5, 5, 2, 0}};
    for (const auto& c : cases) {
        CAIBrick b(5, 5, 0, 0, m_arc);
        b.InitArcBrick(2, 0, 90, c.frame);
        EXPECT_EQ(std::vector<int>({b.m_x, b.m_y, b.m_w, b.m_h}), std::vector<int>({c.x, c.y, c.w, c.h}))
            << "frame " << c.frame;
    }
}

TEST_F(BrickShapes, Property8HasProperty6sLineWithTheSolidHalfBelow)
{
    CAIBrick six(2, 2, 2, 2, addTemplate(2, 1, 0, 6));
    CAIBrick eight(2, 2, 2, 2, addTemplate(2, 2, 0, 8));
    // Properties 6 and 8 share the same line: for a 2x2 brick the slope is 256 and the intercept
    // is equal. Only the side that counts as solid differs.
    EXPECT_EQ(six.m_slope, 256);
    EXPECT_EQ(six.m_slope, eight.m_slope);
    EXPECT_EQ(six.m_intercept, eight.m_intercept);
    const int x = 3 * 6144;                                       // the line passes (3, 3) in cells
    // The test points lie 100 units above and below the line at x = 3 * 6144, so they probe the
    // solid side. Points on the line itself hit for both properties.
    EXPECT_TRUE(six.CheckIfTriangularHit(0, x, 3 * 6144 - 100));  // above
    EXPECT_FALSE(eight.CheckIfTriangularHit(0, x, 3 * 6144 - 100));
    EXPECT_FALSE(six.CheckIfTriangularHit(0, x, 3 * 6144 + 100));  // below
    EXPECT_TRUE(eight.CheckIfTriangularHit(0, x, 3 * 6144 + 100));
    EXPECT_TRUE(six.CheckIfTriangularHit(0, x, 3 * 6144));  // on the line: both
    EXPECT_TRUE(eight.CheckIfTriangularHit(0, x, 3 * 6144));
    CAIBrick flat(2, 2, 0, 2, addTemplate(2, 3, 0, 7));  // no width: no slope
    EXPECT_EQ(flat.m_slope, 0);
    CAIBrick plain(2, 2, 2, 2, addTemplate(2, 4, 0, 0));
    // A template with property 0 has no slope, so no point counts as a triangular hit.
    EXPECT_FALSE(plain.CheckIfTriangularHit(0, x, 0));
}

TEST_F(BrickShapes, AnEndEdgeMetAlongItGivesAFaceCode)
{
    CAIBrick* quarter = arc(5, 5, 3, 0, 90, 9);  // centre (30720, 30720), outer radius 18432
    const int cx = quarter->m_arcCenterX, cy = quarter->m_arcCenterY;
    CAIBall* b = ball(cx - 2000, cy + 15000);  // just past the end edge (straight down)
    // Every velocity is about 2560 long. (-445, 2521) is about 10 degrees off the straight-down
    // edge and still gives code 1; (1280, 2217) is 30 degrees into it and gives 8, as does a
    // velocity straight across.
    const struct {
        const char* why;
        int dx, dy, code;
    } cases[] = {
        {"along the edge, down", 0, 2560, 1},        {"along the edge, up", 0, -2560, 1},
        {"10 degrees off the edge", -445, 2521, 1},  {"across the edge", 2560, 0, 8},
        {"30 degrees into the edge", 1280, 2217, 8},
    };
    for (const auto& c : cases) {
        b->SetVelocity(c.dx, c.dy);
        EXPECT_EQ(quarter->BuildBallCollidingArcBrickSensor(b), c.code) << c.why;
    }
    // With the frame's rectangle (72 px square below and right of the centre) the ring is hit.
    const int rect[4] = {0, 0, 72, 72};
    std::copy(rect, rect + 4, quarter->m_arcRect);
    // Offsets from the centre in 1/256 px, checked against the outer radius of 18432.
    // (10000,10000) lies about 14142 out, inside the ring. (2000,2000) is too near the centre.
    // (-15000,15000) and (20000,20000) lie beyond the outer radius.
    const struct {
        int dx, dy;
        bool hit;
    } hits[] = {
        {-2000, 15000, true}, {10000, 10000, true}, {2000, 2000, false}, {-15000, 15000, false}, {20000, 20000, false}};
    for (const auto& h : hits) {
        b->SetBallPosition(cx + h.dx, cy + h.dy);
        EXPECT_EQ(quarter->IsBallCollidingArcBrick(b), h.hit) << h.dx << ", " << h.dy;
    }
    b->SetBallPosition(cx + 10000, cy + 10000);  // inside the arc's angles, middle of the ring
    // Moving from (10000,10000) to (12000,12000), about 16971 out and closer to the outer edge,
    // changes the sensor code from 1 to 2.
    EXPECT_EQ(quarter->BuildBallCollidingArcBrickSensor(b), 1);
    b->SetBallPosition(cx + 12000, cy + 12000);
    EXPECT_EQ(quarter->BuildBallCollidingArcBrickSensor(b), 2);
    b->SetBallPosition(cx - 15000, cy - 15000);  // far from both edges
    EXPECT_EQ(quarter->BuildBallCollidingArcBrickSensor(b), 0);
}

TEST_F(BrickShapes, TheArcRideIsRefusedOverANonArcExitCell)
{
    CAIBrick* quarter = arc(5, 5, 3, 0, 90, 9);
    CAIBall* b = ball(0, 0);
    // The ride radius is the outer radius less the ball's radius and one more cell.
    const int r = quarter->m_arcRadius - b->m_radius - 6144;
    CAIGame::s_pLatestFollowPathBrick = nullptr;
    CAIGame::s_nLatestFollowPathBrickCounter = 0;
    // The exit point lies in cell (5, 6), just below the centre.
    CAIBrick* wall = place(4, 6, 3, 1, addTemplate(2, 1, 0, 0));
    // While the exit cell holds a non-arc brick, the ride is refused and no latest path brick is
    // recorded.
    EXPECT_EQ(quarter->BuildArcPath(b, r, 1), 0);
    EXPECT_EQ(CAIGame::s_pLatestFollowPathBrick, nullptr);
    wall->DeleteGroupFromMap();
    // Once the cell is free, the ride is built and three things are recorded: the brick, a pointer
    // to its _groups slot, and a counter of 3.
    EXPECT_EQ(quarter->BuildArcPath(b, r, 1), 1);
    EXPECT_EQ(CAIGame::s_pLatestFollowPathBrick, quarter);
    EXPECT_EQ(CAIGame::s_pLatestFollowPathBrick_Ref, &CAIGame::_groups[quarter->m_groupIndex]);
    EXPECT_EQ(CAIGame::s_nLatestFollowPathBrickCounter, 3);
    // These are statics shared with other tests, so they are cleared here.
    CAIGame::s_pLatestFollowPathBrick = nullptr;
    CAIGame::s_pLatestFollowPathBrick_Ref = nullptr;
}

TEST_F(BrickShapes, AnglesInIntervalsWrapAndLinesKeepTheirLastFoot)
{
    EXPECT_TRUE(CAIGame::isAngleInInterval(100, 0, 200));
    // An angle equal to the start of the interval counts as outside it.
    EXPECT_FALSE(CAIGame::isAngleInInterval(0, 0, 200));
    EXPECT_TRUE(CAIGame::isAngleInInterval(4000, 3500, 4596));  // 4596 wraps to 500
    EXPECT_TRUE(CAIGame::isAngleInInterval(100, 3500, 4596));
    // 1000 lies past the wrapped end of 500, so it is outside the interval.
    EXPECT_FALSE(CAIGame::isAngleInInterval(1000, 3500, 4596));
    // The distance squared from (300,400) to the line through the origin along (256,0) is 400 *
    // 400. The foot of the perpendicular, (300,0), is kept in m_tmp_vectRes_x/y for later calls.
    EXPECT_EQ(CAIGame::Math_FP_PointLineDistancePow(300, 400, 0, 0, 256, 0), 400 * 400);
    EXPECT_EQ(CAIGame::m_tmp_vectRes_x, 300);
    EXPECT_EQ(CAIGame::m_tmp_vectRes_y, 0);
    EXPECT_EQ(CAIGame::Math_FP_PointLineDistancePow(300, 100, 0, 0, 0, 0), 100 * 100);  // the previous foot
    // Far points do not overflow.
    EXPECT_EQ(CAIGame::Math_FP_PointLineDistancePow(0, 2000000, 0, 0, 256, 0), int64_t(2000000) * 2000000);
}

}  // namespace
