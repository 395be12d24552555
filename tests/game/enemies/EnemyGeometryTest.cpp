// Enemy movement and shapes, the node trail, support enemies and the boss life bar.

#include "framework/FixedPointMath.h"
#include "framework/CM3DRender.h"
#include "framework/M3DXVertex.h"
#include "tests/game/enemies/EnemyTestSupport.h"

namespace {

using test::EnemyLevel;

class EnemyGeometry : public EnemyLevel {};

// Angles run from 0 to 4096 for a full turn, and direction 0 points along +x, so the point
// straight below lies at 1024. The expected 22 needs both divisions to truncate: 2970 / 1000 gives
// 2 degrees, and 8192 / 360 gives 22.
TEST_F(EnemyGeometry, TurningIsBoundedByTheTurnRate)
{
    const struct {
        int rate;
        int expectAngle;  // -1: unchanged
    } kCases[] = {
        {0, -1},         // no turn at all
        {90, 22},        // one 33 ms step: (90 x 33 / 1000) x 4096 / 360 units
        {100000, 1024},  // one step is more than the difference: exactly onto the point
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.rate);
        // A fresh enemy for each case, so every turn starts again from angle 0.
        CAIEnemy e(-1, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, true);
        e.SetDirection(0);
        const int dx = e.m_dirX, dy = e.m_dirY;
        e.RotateSpeedDirToPoint(0, 100 * 256, c.rate);  // the point straight below
        if (c.expectAngle < 0) {
            EXPECT_EQ(e.m_dirX, dx);
            EXPECT_EQ(e.m_dirY, dy);
        } else if (c.expectAngle == 1024) {
            EXPECT_EQ(e.m_dirX, 0);
            EXPECT_EQ(e.m_dirY, 256);
        } else {
            // A second enemy set to the expected angle gives the vector to compare, since the test
            // reads only m_dirX and m_dirY.
            CAIEnemy turned(-1, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, true);
            turned.SetDirection(c.expectAngle);
            EXPECT_EQ(e.m_dirX, turned.m_dirX);
            EXPECT_EQ(e.m_dirY, turned.m_dirY);
        }
    }
}

// A 20 x 20 px box and a circle in the same box, both centred on (100, 100) px. A point on the
// box's right edge at 110 misses, but the same point on the circle counts, so the box's point test
// excludes its far edge and the circle's includes its rim.
TEST_F(EnemyGeometry, ShapesAnswerPointRectangleAndCircleTests)
{
    CAIEnemy box(-1, 0, 3, 100 * 256, 100 * 256, 0, 1, 0, 0, 0, 0, true);
    box.SetCollisionBox(-10 * 256, -10 * 256, 20 * 256, 20 * 256);
    CAIEnemy circle(-1, 0, 3, 100 * 256, 100 * 256, 0, 1, 0, 0, 0, 0, true);
    circle.SetShape(1);
    circle.SetCollisionBox(-10 * 256, -10 * 256, 20 * 256, 20 * 256);
    // corner lies inside the box, yet 9 x √2 ≈ 12.7 px from the centre, beyond the 10 px radius.
    const int edge = 110 * 256, corner = 109 * 256;
    const struct {
        const char* why;
        CAIEnemy* e;
        bool point, rect;
        int px, py, rx, ry;
    } kCases[] = {
        {"box: edge point is outside, touching rectangle collides", &box, false, true, edge, 100 * 256, edge,
         100 * 256},
        {"box: inner point", &box, true, true, 109 * 256, 109 * 256, 105 * 256, 105 * 256},
        {"circle: the corner is outside the circle, the box test still takes it", &circle, false, true, corner, corner,
         corner, corner},
        {"circle: a point on the circle counts", &circle, true, true, 110 * 256, 100 * 256, 100 * 256, 100 * 256},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.e->IsCollidingPoint(c.px, c.py), c.point);
        EXPECT_EQ(c.e->IsCollidingRect(c.rx, c.ry, 4 * 256, 4 * 256), c.rect);
    }
    // The circle test of a round enemy is round; a big pair does not overflow.
    EXPECT_FALSE(circle.IsCollidingCircle(corner + 4 * 256, corner + 4 * 256, 3 * 256));
    EXPECT_TRUE(circle.IsCollidingCircle(100 * 256, 117 * 256, 8 * 256));
    // In 1/256 px units, 400 px is 102400, whose square is beyond 32-bit int range, so these two
    // checks pass only if the circle test keeps such products from wrapping. The first circle is
    // 400 px away against a 500 px sum of radii; the second is about 566 px away.
    CAIEnemy big(-1, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, true);
    big.SetShape(1);
    big.SetCollisionBox(-300 * 256, -300 * 256, 600 * 256, 600 * 256);
    EXPECT_TRUE(big.IsCollidingCircle(400 * 256, 0, 200 * 256));
    EXPECT_FALSE(big.IsCollidingCircle(400 * 256, 400 * 256, 200 * 256));
}

// A cell is 6144 units (24 px), so the enemy sits about 11.7 px inside the brick at cell (5, 5).
// Type 4 blocks only downward motion, 5 only upward, 27 only rightward and 28 only leftward; type
// 0 blocks even upward motion.
TEST_F(EnemyGeometry, OneWayBricksLetEnemiesThroughInTheirOpenDirection)
{
    const struct {
        int type, dirX, dirY;
        bool blocks;
    } kCases[] = {
        {4, 0, 256, true},  {4, 0, -256, false},  {4, 256, 0, false},  {5, 0, -256, true},  {5, 0, 256, false},
        {27, 256, 0, true}, {27, -256, 0, false}, {28, -256, 0, true}, {28, 256, 0, false}, {0, 0, -256, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.dirX << "," << c.dirY);
        // The bricks and the level are rebuilt for each case, so only the one brick of that case
        // is there.
        for (CAIBrick*& b : CAIGame::_groups) {
            delete b;
            b = nullptr;
        }
        level(25, 40);
        place(5, 5, 1, 1, addTemplate(c.type, 0, 1, -1));
        CAIEnemy e(-1, 0, 3, 5 * 6144 + 3000, 5 * 6144 + 3000, 0, 1, 0, 0, 0, 0, true);
        e.SetCollisionBox(-1000, -1000, 2000, 2000);
        e.SetDirectionVector(c.dirX, c.dirY);
        EXPECT_EQ(e.IsCollidingStaticBricks(), c.blocks);
    }
}

// Init_Trail(3, 16) asks for three nodes 16 px apart; the 60 moves of 8 px cover 480 px.
TEST_F(EnemyGeometry, TrailNodesAppearOneByOneAsTheHeadMoves)
{
    CAIEnemy e(-1, 0, 3, 100 * 256, 100 * 256, 0, 1, 0, 0, 0, 0, true);
    e.Init_Trail(3, 16);
    e.SetDirection(0);
    std::vector<int> counts;
    for (int frame = 0; frame < 60; ++frame) {
        e.Move(2048);  // 8 px a frame
        // Only changes are recorded, so the vector shows that the count rises by one at a time and
        // stops at 3, not how long each count lasted.
        if (counts.empty() || counts.back() != e.GetTrailNodeCount())
            counts.push_back(e.GetTrailNodeCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 3}));
    // Nodes trail behind the head, 16 px apart, on its way.
    EXPECT_LT(e.GetNodePositionX(0), e.m_x);
    // The tolerance of 256 is one pixel. Node 2 keeps y = 100 px because the head moves along +x.
    EXPECT_NEAR(e.GetNodePositionX(0) - e.GetNodePositionX(1), 16 * 256, 256);
    EXPECT_EQ(e.GetNodePositionY(2), 100 * 256);
    // A node square takes points strictly inside; a trail shape collides there.
    e.SetShape(2);
    EXPECT_TRUE(e.IsCollidingPoint(e.GetNodePositionX(1), e.GetNodePositionY(1)));
    // A 2 x 2 px rectangle starting 1 px left of node 2; GetTouchedNode then reports that node.
    EXPECT_TRUE(e.IsCollidingRect(e.GetNodePositionX(2) - 256, 100 * 256, 512, 512));
    EXPECT_EQ(e.GetTouchedNode(), 2);
    // Restoring the frame's start undoes the recording.
    e.BackupPositions();
    const int before = e.GetNodePositionX(0);
    e.Move(2048);
    e.Move(2048);
    e.RestorePositions();
    EXPECT_EQ(e.GetNodePositionX(0), before);
}

// Seventeen enemies fill slots 0 to 16 and the boss takes 17. Only 18 and 19 are granted, and the
// two refused entries stay -1.
TEST_F(EnemyGeometry, SupportEnemiesSkipSlotsTheFullTableRefused)
{
    for (int i = 0; i < 17; ++i)
        add(3, 0, 0);
    CAIEnemy* boss = add(9, 300 * 256, 100 * 256, 420);
    boss->CreateSupportEnemies(4, 12, 512);
    EXPECT_EQ(boss->m_supportEnemies, (std::vector<int32_t>{18, 19, -1, -1}));
    CAIEnemy* first = boss->AddSupportEnemy(10 * 256, 20 * 256);
    ASSERT_EQ(first, CAIGame::GetEnemy(18));
    EXPECT_EQ(first->GetEnemyState(), CAIEnemy::STATE_ACTIVE);
    EXPECT_EQ(first->m_x, 10 * 256);
    EXPECT_EQ(boss->AddSupportEnemy(0, 0), CAIGame::GetEnemy(19));
    // The third request returns null, because the -1 entries are skipped rather than filled.
    EXPECT_EQ(boss->AddSupportEnemy(0, 0), nullptr);
    EXPECT_EQ(boss->GetActiveSupportEnemiesNumber(), 2);
}

// paint rebuilds each quad from its four vertices (minimum and maximum x) and packs the colour as
// 0xRRGGBB; zero-width quads are dropped.
class LifeBar : public EnemyLevel {
protected:
    // The rectangles painted, in order: (colour, x, width), empty ones left out.
    std::vector<std::tuple<uint32_t, int, int>> paint(CAIEnemy* e)
    {
        CM3DRender batcher;
        batcher.Begin2DRender();
        e->PaintInterfaceLife(108, 128, 402, 8);
        std::vector<std::tuple<uint32_t, int, int>> out;
        // CurrentRun is the index of the last run, so the loop includes it.
        for (int run = 0; run <= batcher.CurrentRun(); ++run) {
            const auto& r = batcher.Run(run);
            const auto* v = reinterpret_cast<const M3DXVertex_XYZD*>(r.storage);
            for (int q = 0; q < r.count; ++q) {
                float l = v[4 * q].x, right = l;
                for (int k = 1; k < 4; ++k)
                    l = std::min(l, v[4 * q + k].x), right = std::max(right, v[4 * q + k].x);
                if (right > l)
                    out.push_back({uint32_t(v[4 * q].r) << 16 | v[4 * q].g << 8 | v[4 * q].b, int(l), int(right - l)});
            }
        }
        return out;
    }
};

TEST_F(LifeBar, RedWhenSettledAWhiteTailAfterAHitThatShrinksOverASecond)
{
    CAIEnemy* boss = add(9, 300 * 256, 100 * 256, 400);
    for (int i = 0; i < 200; ++i)
        boss->UpdateInterface();
    using Rects = std::vector<std::tuple<uint32_t, int, int>>;
    // The black frame spans 108 to 510 px. The red fill starts 1 px inside it and is 400 px for
    // 400 life, so one life point is one pixel.
    EXPECT_EQ(paint(boss), (Rects{{0, 108, 402}, {0xFF0042, 109, 400}}));
    boss->ApplyDamage(100);
    // After 100 damage the red shrinks to 300 px, and the white 100 px tail covers the lost part
    // starting at 409.
    EXPECT_EQ(paint(boss), (Rects{{0, 108, 402}, {0xFFFFFF, 409, 100}, {0xFF0042, 109, 300}}));
    std::vector<int> tail;
    for (int frame = 0; frame < 60; ++frame) {
        boss->UpdateInterface();
        const Rects r = paint(boss);
        // Once the tail is gone only two rectangles remain, and the frame records 0.
        tail.push_back(r.size() == 3 ? std::get<2>(r[1]) : 0);
    }
    // Read backwards, the sequence must be ascending, so the widths never grow.
    EXPECT_TRUE(std::is_sorted(tail.rbegin(), tail.rend())) << "the white part only shrinks";
    EXPECT_GT(tail[20], 0) << "still showing after two thirds of a second";
    EXPECT_EQ(tail.back(), 0) << "gone within two seconds";
}

TEST_F(LifeBar, BlinksEvery256MsFromEightyPercent)
{
    CAIEnemy* boss = add(9, 300 * 256, 100 * 256, 100);
    boss->ApplyDamage(79);
    // Setting the displayed life to the real one skips the white tail, so only the blink changes
    // the count.
    boss->m_displayedLife = boss->GetLife() * 256;
    for (int t : {0, 0x100, 0x200, 0x300}) {
        CAIGame::s_game_totalExecutionTime = t;
        EXPECT_EQ(paint(boss).size(), 2u) << "at 79 %";
    }
    boss->ApplyDamage(1);
    boss->m_displayedLife = boss->GetLife() * 256;
    std::vector<size_t> shown;
    for (int t : {0, 0x100, 0x200, 0x300}) {
        CAIGame::s_game_totalExecutionTime = t;
        shown.push_back(paint(boss).size());
    }
    // At 20 life the times 0x100 apart alternate between both rectangles and one fewer.
    EXPECT_EQ(shown, (std::vector<size_t>{2, 1, 2, 1}));
}

TEST_F(EnemyGeometry, SpriteRequestsAreBitsOfTheKinds)
{
    CAIEnemy::ResetEnemyDataRequests();
    for (int kind : {12, 0, 2, 40, -1})
        CAIEnemy::RequestEnemyData(kind);
    // Kinds 12, 0 and 2 set their bits (4096 + 1 + 4). Kinds 40 and -1 lie outside the 32 bits and
    // set nothing.
    EXPECT_EQ(CAIEnemy::s_enemyDataRequests, (1u << 12) | 1u | 4u);
    CAIEnemy::ResetEnemyDataRequests();
    EXPECT_EQ(CAIEnemy::s_enemyDataRequests, 0u);
}

}  // namespace
