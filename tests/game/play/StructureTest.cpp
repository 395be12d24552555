// Movable brick structures: the figures of chains, waves, wheels and block rows, the brick list,
// missiles on structure bricks, racket-mounted structures and the mini map's build-up, on bricks
// placed in the controller's group slots.
#include "tests/game/play/BrickTestSupport.h"

#include "framework/FixedPointMath.h"

#include <climits>
#include <cstring>

namespace {

struct Structures : test::BrickLevel {
    void SetUp() override
    {
        BrickLevel::SetUp();
        m_plain = addTemplate(0, 0, 0, 0);
        level(40, 30);
        CAIGame::InitMovableStructuresData(15);
        CAIGame::SetBallLaunched(true);
        CKezManager::GetInstance()->m_structureSoundRequests = 0;
    }
    void TearDown() override
    {
        CAIGame::ClearMovableStructuresData();
        CAIGame::SetBallLaunched(false);
        BrickLevel::TearDown();
    }
    // A one-cell static brick at (x, y) that dies only when hit hard.
    int brick(int x, int y, int w = 1, int h = 1)
    {
        CAIBrick* b = place(x, y, w, h, m_plain);
        b->m_destroyNeeded = 1;
        b->m_strength = 1000;
        return b->m_groupIndex;
    }
    static CAIObject& structure(int slot)
    {
        CAIObject* s = CAIGame::GetMovableStructure(slot);
        EXPECT_NE(s, nullptr);
        return *s;
    }
    static CAIBrick& group(int i) { return *CAIGame::GroupAt(i); }
    // One frame of the structures as the level runs them: the structure step, then each brick.
    static void frame(int slot)
    {
        CAIObject& s = structure(slot);
        s.UpdateMovableStructure();
        for (int e = 0; e < s.m_brickList.length; ++e)
            if (CAIBrick* b = s.ListedGroup(e))
                b->UpdateMovableStructureBrick();
    }
    int m_plain = 0;
};

TEST_F(Structures, AWheelsSpeedBecomesAnAngularSpeedOnce)
{
    const struct {
        int speed, angular;
    } kCases[] = {{90, 1024}, {-1, -11}, {0, 0}, {360, 4096}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.speed);
        const int slot = CAIObject::AddMovableStructureWheel(0, 0, c.speed, 0, 30, 0, 8, 0, 40, 1, 0, 0);
        EXPECT_EQ(structure(slot).GetWheelAngularSpeed(), c.angular);
        EXPECT_EQ(structure(slot).GetMovableStructureMaxDistance(), 30 * 4096 / 360);
    }
}

TEST_F(Structures, AChainOfFiveTargetsByPositionAndSwingsBackLosingItsFriction)
{
    // Speed 40 px a frame, impact distance 16 px (4096), friction 10.
    const int slot = CAIObject::AddMovableStructureChain(240 * 256, 24 * 256, 40, 1024, 16, 0, 5, 10, 1, 3);
    std::vector<int> bricks;
    for (int i = 0; i < 5; ++i) {
        bricks.push_back(brick(10, 1 + i));
        CAIGame::AddBrickToMovableStructure(slot, bricks.back());
    }
    CAIObject& s = structure(slot);
    s.HandleImpactToMovableStructure(0, bricks[4]);
    std::vector<int> targets;
    for (int b : bricks)
        targets.push_back(group(b).m_wave[0]);
    EXPECT_EQ(targets, (std::vector<int>{0, 1024, 2048, 3072, 4096}));
    EXPECT_EQ(s.GetParameter(CAIObject::SP_SETTLE), 0);

    // It swings: the last brick eases a quarter of the way, and rises by a fifth of where it was.
    frame(slot);
    EXPECT_EQ(group(bricks[4]).m_structOffsetX, 1024);
    frame(slot);
    EXPECT_EQ(group(bricks[4]).m_structOffsetX, 1024 + 768);
    EXPECT_EQ(group(bricks[4]).m_structOffsetY, -1024 / 5);
    // Once near its target the chain settles and every target swings back 90 %.
    int frames = 0;
    while (!s.GetParameter(CAIObject::SP_22) && ++frames < 100)
        frame(slot);
    frame(slot);
    EXPECT_EQ(group(bricks[4]).m_wave[0], -(4096 * 90 / 100));
    EXPECT_EQ(group(bricks[2]).m_wave[0], -(2048 * 90 / 100));
    // It keeps swinging until every brick rests, then the settle flag is back.
    for (int i = 0; i < 2000 && s.GetParameter(CAIObject::SP_SETTLE) == 0; ++i)
        frame(slot);
    EXPECT_EQ(s.GetParameter(CAIObject::SP_SETTLE), 1);
    for (int b : bricks)
        EXPECT_EQ(group(b).m_structOffsetX, 0);
}

// A chain knows its area only from its first update. With the camera 21 px right of the level's
// left edge (a 600-px level under a 560-px view), the clipping window's 36-px margin still holds
// the unknown area at the corner: the chain is not clipped, updates, and learns where it is.
TEST_F(Structures, AChainAwayFromTheCornerIsSeenBeforeItsFirstUpdate)
{
    const int slot = CAIObject::AddMovableStructureChain(60 * 256, 240 * 256, 4, 1024, 16, 0, 2, 10, 1, 5);
    for (int i = 0; i < 2; ++i)
        CAIGame::AddBrickToMovableStructure(slot, brick(2, 10 + i));
    CAIObject& s = structure(slot);
    CAIGame::s_clipX = 21 * 256 - 9216, CAIGame::s_clipY = -9216;
    CAIGame::s_clipW = 600 * 256 + 18432, CAIGame::s_clipH = 1024 * 256 + 18432;
    s.ClipMovableStructure();
    ASSERT_EQ(s.m_clipped, 0);
    s.UpdateAllMovableStructureBricks();
    EXPECT_EQ(s.GetStructureAreaLeft(), 48);
    EXPECT_EQ(s.GetStructureAreaTop(), 240);
    // Far from the view it is clipped again.
    CAIGame::s_clipX = 2000 * 256;
    s.ClipMovableStructure();
    EXPECT_EQ(s.m_clipped, 1);
    CAIGame::s_clipX = CAIGame::s_clipY = CAIGame::s_clipW = CAIGame::s_clipH = 0;
}

TEST_F(Structures, ChainsOfOneOrNoPlaceTakeTheWholeForce)
{
    for (int capacity : {1, 0}) {
        SCOPED_TRACE(capacity);
        const int slot = CAIObject::AddMovableStructureChain(0, 0, 4, 1024, 16, 0, capacity, 10, 1, 3);
        const int b = brick(2 + capacity, 2);
        CAIGame::AddBrickToMovableStructure(slot, b);
        structure(slot).GiveImpact(4096, b);
        EXPECT_EQ(group(b).m_wave[0], capacity == 1 ? 4096 : 0);  // an empty list has nothing to push
    }
}

TEST_F(Structures, AWaveRipplesByRingsAndUpTheColumnsButNeverMovesColumnOrRowZero)
{
    // A 9 x 3 wall of one-cell bricks, structure at its top-left cell (1, 1).
    std::vector<int> wall;
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 9; ++x)
            wall.push_back(brick(x, y));
    const int values[3] = {64, 2, 500};  // amplitude 64 px, +2 px a row, 500 ms
    CAIGame::AddWaveRegion(6, 24 * 256, 24 * 256, 9 * 24, 3 * 24, values, wall.data(), int(wall.size()));
    CAIObject& s = structure(0);
    ASSERT_EQ(s.m_cellMap.length, 9);
    ASSERT_EQ(s.m_cellMap.data[0].length, 3);
    for (int b : wall)
        EXPECT_EQ(CAIGame::_map_groups.data[group(b).m_x / 6144].data[group(b).m_y / 6144], -1);

    // A hit at angle 1024 on the bottom row's brick of column 3 (row 2): rings of one column.
    const int hit = wall[2 * 9 + 3];
    s.HandleImpactToMovableStructure(1024, hit);
    const int A = 64 * 256;
    auto amplitude = [&](int x, int y) { return group(wall[size_t(y * 9 + x)]).m_wave[0]; };
    const struct {
        int column, amplitude;
    } kRow[] = {{3, (A >> 2) * 3}, {2, A >> 1}, {4, A >> 1}, {1, A >> 2}, {5, A >> 2}, {6, A >> 3}};
    for (const auto& c : kRow) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(amplitude(c.column, 2), c.amplitude);
        // Up the column: each row above adds the row amplitude, up to row 0, which stays.
        EXPECT_EQ(amplitude(c.column, 1), c.amplitude + 1 * 2 * 256);
        EXPECT_EQ(amplitude(c.column, 0), 0);
    }
    for (int row : {0, 1, 2})
        EXPECT_EQ(amplitude(0, row), 0);  // the outer ring's left column is column 0
    for (int column : {7, 8})
        EXPECT_EQ(amplitude(column, 2), 0);
    EXPECT_EQ(group(hit).m_wave[3], 500);
    // The bricks rise and fall, then rest once the wave's time is over.
    bool moved = false;
    for (int f = 0; f < 20; ++f) {
        frame(0);
        moved = moved || group(hit).m_structOffsetY != 0;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(group(hit).m_structOffsetY, 0);
    EXPECT_EQ(group(hit).m_wave[3], 0);

    // A hit on column 5 reaches the last column, 8.
    s.HandleImpactToMovableStructure(1024, wall[2 * 9 + 5]);
    EXPECT_EQ(amplitude(8, 2), A >> 3);
}

TEST_F(Structures, ABallHittingAWaveBrickRipplesTheWave)
{
    // A row of five bricks in a wave; a brick outside any structure beside it.
    std::vector<int> row;
    for (int x = 1; x <= 5; ++x)
        row.push_back(brick(x, 2));
    const int loose = brick(8, 2);
    const int values[3] = {20, 0, 400};
    CAIGame::AddWaveRegion(6, 24 * 256, 48 * 256, 5 * 24, 24, values, row.data(), int(row.size()));
    // The ball heads up (dy < 0) into the middle brick: the heading with y up is 1024.
    CAIBall* b = ball(3 * 6144 + 3072, 3 * 6144 + 1000);
    CAIGame::HitBrick(row[2], b, 1, 0, 0);
    const int A = 20 * 256;
    EXPECT_EQ(group(row[2]).m_wave[0], (A >> 2) * 3);
    EXPECT_EQ(group(row[2]).m_wave[3], 400);
    EXPECT_EQ(group(row[1]).m_wave[0], A >> 1);
    CAIGame::HitBrick(loose, b, 1, 0, 0);
    EXPECT_EQ(group(loose).m_wave[0], 0);
    bool moved = false;
    for (int f = 0; f < 10; ++f) {
        frame(0);
        moved = moved || group(row[2]).m_structOffsetY != 0;
    }
    EXPECT_TRUE(moved) << "the hit brick rises and falls";
}

TEST_F(Structures, ABulletHittingAWaveBrickRipplesTheWaveAsABallHeadingUp)
{
    std::vector<int> row;
    for (int x = 1; x <= 5; ++x)
        row.push_back(brick(x, 2));
    const int values[3] = {20, 0, 400};
    CAIGame::AddWaveRegion(6, 24 * 256, 48 * 256, 5 * 24, 24, values, row.data(), int(row.size()));
    CAIObject bullet;
    // A 12-px box over the middle brick's centre.
    const CAIBrick& mid = group(row[2]);
    const int cx = mid.GetBrickCenterX(), cy = mid.GetBrickCenterY();
    EXPECT_EQ(bullet.CheckIfBulletImpactedMovingBricks(cx - 1536, cy - 1536, 3072, 3072), row[2]);
    const int A = 20 * 256;
    EXPECT_EQ(group(row[2]).m_wave[0], (A >> 2) * 3);
    EXPECT_EQ(group(row[2]).m_wave[3], 400);
    EXPECT_EQ(group(row[1]).m_wave[0], A >> 1);

    // Edges touch: a box on the line between two bricks takes the first listed one.
    EXPECT_EQ(bullet.CheckIfBulletImpactedMovingBricks(group(row[3]).GetBrickLeft(), cy, 0, 0), row[2]);
    const int r4 = group(row[4]).GetBrickRight();
    EXPECT_EQ(bullet.CheckIfBulletImpactedMovingBricks(r4, cy, 100, 0), row[4]);
    EXPECT_EQ(bullet.CheckIfBulletImpactedMovingBricks(r4 + 1, cy, 100, 0), -1);
    // Destroyed bricks and a switched-off structure take no hits.
    group(row[2]).m_destroyed = 1;
    EXPECT_EQ(bullet.CheckIfBulletImpactedMovingBricks(cx - 1536, cy - 1536, 3072, 3072), -1);
    group(row[2]).m_destroyed = 0;
    structure(0).DeactivateStructure();
    EXPECT_EQ(bullet.CheckIfBulletImpactedMovingBricks(cx - 1536, cy - 1536, 3072, 3072), -1);
}

TEST_F(Structures, AWheelPlacesItsBricksByTheWheelFormula)
{
    // Radius 100 px, a free wheel kicked into motion.
    const int cx = 300 * 256, cy = 300 * 256;
    const int slot = CAIObject::AddMovableStructureWheel(cx, cy, 0, 1024, 90, 0, 4, 0, 100, 7, 0, 0);
    std::vector<int> bricks;
    for (int i = 0; i < 4; ++i) {
        bricks.push_back(brick(1 + 2 * i, 1, 2, 1));
        CAIGame::AddBrickToMovableStructure(slot, bricks.back());
        group(bricks.back()).m_wave[0] = 100 * 256;
        group(bricks.back()).m_wave[1] = 1024 * i;
    }
    CAIObject& s = structure(slot);
    s.SetWheelAngularSpeed(1024);
    frame(slot);
    for (int i = 0; i < 4; ++i) {
        const CAIBrick& b = group(bricks[size_t(i)]);
        const int phase = (1024 * i + 33 * 1024 * 16 / 1000) & 4095;
        SCOPED_TRACE(i);
        EXPECT_EQ(b.m_wave[1], phase);
        EXPECT_EQ(b.m_x, cx + ((CAIGame::getCos(phase) * (100 * 256)) >> 12) - 2 * 3072);
        EXPECT_EQ(b.m_y, cy - ((CAIGame::getCos(phase - 1024) * (100 * 256)) >> 12) - 1 * 3072);
    }
}

TEST_F(Structures, AWheelAtItsLargestRadiusTurnsBackOnTheNextUpdate)
{
    // Radius 40 px between 20 and 41 px: growing.
    const int slot = CAIObject::AddMovableStructureWheel(0, 0, 0, 1024, 90, 0, 1, 0, 40, 7, 20, 41);
    const int b = brick(1, 1);
    CAIGame::AddBrickToMovableStructure(slot, b);
    group(b).m_wave[0] = 40 * 256;
    CAIObject& s = structure(slot);
    EXPECT_EQ(s.GetWheelRadiusSpeed(), 1);
    s.SetWheelAngularSpeed(1024);
    s.UpdateStructureBrick(&group(b));
    EXPECT_EQ(group(b).m_wave[0], 41 * 256);  // clamped
    EXPECT_EQ(s.GetParameter(CAIObject::SP_26), 1);
    s.UpdateMovableStructure();
    EXPECT_EQ(s.GetWheelRadiusSpeed(), -1);
    EXPECT_EQ(s.GetParameter(CAIObject::SP_26), 0);
}

TEST_F(Structures, BricksAddedInBottomOrderKeepTheLowestFirst)
{
    CAIObject* s = CAIObject::CreateEmptyMovableStructureAspirator(0, 0, 0, 0, 0, 0, 4, 0, 0, -1, 0, -1);
    ASSERT_EQ(CAIGame::AddMovableStructure(s), 0);
    const int high = brick(1, 1), low = brick(2, 5), middle = brick(3, 3);
    for (int b : {high, low, middle})
        CAIGame::AddBrickToMovableStructure(0, b, 0);
    EXPECT_EQ(CAIGame::GetMovableStructureBrick(0, 0), low);
    EXPECT_EQ(CAIGame::GetMovableStructureBrick(0, 1), middle);
    EXPECT_EQ(CAIGame::GetMovableStructureBrick(0, 2), high);
    EXPECT_EQ(s->GetCurrentNumberOfBricks(), 3);
    // A deleted group leaves the list when it is cleaned, the rest close up.
    CAIGame::DeleteGroup(middle, -1);
    s->CleanDeletedBricks(true);
    EXPECT_EQ(s->GetCurrentNumberOfBricks(), 2);
    EXPECT_EQ(CAIGame::GetMovableStructureBrick(0, 1), high);
    EXPECT_EQ(CAIGame::GetMovableStructureBrick(0, 2), -1);
    EXPECT_EQ(s->ExtractLastBrick(), high);
    EXPECT_EQ(s->GetCurrentNumberOfBricks(), 1);
    // Full: a fifth brick is refused.
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(s->AddBrick(brick(6 + i, 8)), 0);
    EXPECT_EQ(s->AddBrick(brick(12, 8)), -1);
}

TEST_F(Structures, ABrickMovedToAnotherStructureKicksTheFirst)
{
    const int chain = CAIObject::AddMovableStructureChain(0, 0, 4, 1024, 16, 0, 2, 10, 1, 3);
    const int other = CAIObject::AddMovableStructureChain(0, 0, 4, 1024, 16, 0, 2, 10, 1, 4);
    const int a = brick(1, 1), b = brick(1, 2);
    CAIGame::AddBrickToMovableStructure(chain, a);
    CAIGame::AddBrickToMovableStructure(chain, b);
    CAIGame::AddBrickToMovableStructure(other, b);
    // Angle 3072 has cosine 0: the chain is kicked with no force, but kicked.
    EXPECT_EQ(structure(chain).GetParameter(CAIObject::SP_SETTLE), 0);
    EXPECT_EQ(CAIGame::GetMovableStructureBrick(chain, 1), -1);
    EXPECT_EQ(group(b).m_structureIndex, other);
    // Static bricks leave the map and take pixel positions.
    EXPECT_EQ(cell(1, 1), -1);
    EXPECT_EQ(group(a).m_x, 6144);
    EXPECT_EQ(group(a).GetBrickTop(), 6144);
}

TEST_F(Structures, AMissileHitsStructureBricksByItsDistance)
{
    const int slot = CAIObject::AddMovableStructureChain(0, 0, 4, 1024, 16, 0, 1, 10, 1, 3);
    const int b = brick(10, 10);  // (240, 240) to (264, 264) px
    CAIGame::AddBrickToMovableStructure(slot, b);
    structure(slot).CalculateMovableStructureLimits();
    const struct {
        int pixelsLeftOfTheBrick, power;
    } kCases[] = {{40, 20}, {30, 30}, {10, 40}, {61, 0}, {0, 40}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pixelsLeftOfTheBrick);
        group(b).m_strength = 1000;
        CAIGame::CheckMissileEffectOnMovableInstances((240 - c.pixelsLeftOfTheBrick) * 256, 252 * 256);
        EXPECT_EQ(1000 - group(b).m_strength, c.power);
    }
}

TEST_F(Structures, BlockRowsFallByTheModesSpeed)
{
    // Base 100, step 50, maximum 400, 5 rows a step: 12 rows cleared, 33 ms frames.
    const int32_t data[5] = {0, 100, 50, 400, 5};
    std::memcpy(CAIGame::m_blockMasterGameFileData, data, sizeof data);
    CAIGame::m_blockMasterRowsDestroyed = 12;
    EXPECT_EQ(CAIGame::BlockMasterFallSpeed(), 217);
    CAIGame::SetBallLaunched(false);
    EXPECT_EQ(CAIGame::BlockMasterFallSpeed(), 0);
    CAIGame::m_blockMasterRowsDestroyed = 0;
    std::memset(CAIGame::m_blockMasterGameFileData, 0, sizeof CAIGame::m_blockMasterGameFileData);
}

TEST_F(Structures, ThrownBricksDieAScreenAway)
{
    CAIObject* s = CAIObject::CreateEmptyMovableStructureThrower(0, 0, 0, 0, 0, 0, 2, 0, 0, -1, 0, -1);
    ASSERT_EQ(CAIGame::AddMovableStructure(s), 0);
    const int b = brick(1, 1);
    CAIGame::AddBrickToMovableStructure(0, b);
    s->m_x = group(b).m_x, s->m_y = group(b).m_y;
    int frames = 0;
    while (!group(b).IsBrickDestroyed() && ++frames < 100)
        s->UpdateStructureBrick(&group(b));
    // 36 px a 33.3 ms frame; destroyed once more than a screen height (1024 px) away.
    EXPECT_EQ(frames, 1024 * 256 / CAIGame::FrameScale(9216) + 1);
}

TEST_F(Structures, AspiratedBricksFallOntoTheNearestLowerBrick)
{
    CAIObject* s = CAIObject::CreateEmptyMovableStructureAspirator(0, 600 * 256, 0, 0, 0, 0, 3, 0, 0, -1, 0, -1);
    ASSERT_EQ(CAIGame::AddMovableStructure(s), 0);
    s->m_x = 100 * 256, s->m_y = 600 * 256;  // the racket's top
    const int base = brick(4, 2), falling = brick(4, 1);
    CAIGame::AddBrickToMovableStructure(0, base, 0);
    CAIGame::AddBrickToMovableStructure(0, falling, 0);
    group(base).SetAspiratedBrickState(0);
    group(falling).SetAspiratedBrickState(0);
    CAIGame::_timeElapsed = 33;
    const int before = group(base).m_y;
    s->UpdateStructureBrick(&group(base));
    EXPECT_EQ(group(base).m_y - before, CAIGame::FrameScale(9216));
    for (int f = 0; f < 40; ++f) {
        s->UpdateStructureBrick(&group(base));
        s->UpdateStructureBrick(&group(falling));
    }
    EXPECT_EQ(group(base).GetAspiratedBrickState(), 1);
    EXPECT_EQ(group(base).GetBrickBottom(), 600 * 256);
    EXPECT_EQ(group(falling).GetAspiratedBrickState(), 1);
    EXPECT_EQ(group(falling).GetBrickBottom(), group(base).GetBrickTop());
    // The support goes: the brick falls again.
    CAIGame::DeleteGroup(base, -1);
    s->UpdateStructureBrick(&group(falling));
    EXPECT_EQ(group(falling).GetAspiratedBrickState(), 0);
}

TEST_F(Structures, ABrickBallSpacesItsBricksByTheirCount)
{
    CAIObject* s = CAIObject::CreateEmptyMovableStructureBrickBall(0, 0, 4, 50, -1);
    ASSERT_EQ(CAIGame::AddMovableStructure(s), 0);
    for (int i = 0; i < 4; ++i)
        CAIGame::AddBrickToMovableStructure(0, brick(1 + i, 1));
    CAIGame::_timeElapsed = 0;
    s->UpdateMovableStructureBrickBall();
    // 500 / 5 = 100 degrees apart, each one pixel farther out.
    int r = 50 * 256, a = 0;
    std::vector<std::pair<int, int>> expected, got;
    for (int i = 0; i < 4; ++i) {
        const int angle = Math_DegreeToFixedPointAngle(a);
        expected.emplace_back(Math_FixedPoint_Multiply(Math_FixedPoint_Multiply(256, Math_Cos(angle)), r) - 3072,
                              Math_FixedPoint_Multiply(Math_FixedPoint_Multiply(256, Math_Sin(angle)), r) - 3072);
        const CAIBrick& b = group(CAIGame::GetMovableStructureBrick(0, i));
        got.emplace_back(b.m_x, b.m_y);
        r += 256, a += 100;
    }
    int top = INT_MAX, bottom = INT_MIN;
    for (auto& e : expected)
        top = std::min(top, e.second), bottom = std::max(bottom, e.second + 6144);
    for (auto& e : expected)
        e.second -= (bottom - top) / 2;
    EXPECT_EQ(got, expected);
}

TEST_F(Structures, AMiniMapShowsTenBricksASecondThenSweepsAFlash)
{
    const int slot = CAIObject::AddMovableStructureMiniMap(48 * 256, 48 * 256, 0, 11);
    CAIObject& s = structure(slot);
    s.m_brickList.NewArray(20);
    s.SetParam(CAIObject::SP_CAPACITY, 20);
    for (int i = 0; i < 20; ++i)
        s.AddBrick(brick(i, 1));
    EXPECT_TRUE(s.IsStructureActivated());  // the first brick switched it on
    CAIGame::_timeElapsed = 100;
    CAIGame::s_cameraState = 2;
    s.ActivateStructure();
    EXPECT_EQ(s.GetMovableStructureAppearCounter(), -1);
    // 100 ms a frame: one brick more each frame, 20 bricks in 2 s.
    // Painted: the bricks before the counter's position and the one at it.
    std::vector<int> shown;
    for (int f = 0; f < 20; ++f) {
        s.UpdateBricksCreation();
        const int c = s.GetMovableStructureAppearCounter();
        shown.push_back((c >> 8) + (c > 255 && (c >> 8) < 20 ? 1 : 0));
    }
    EXPECT_EQ(shown[0], 0);
    EXPECT_EQ(shown[9], 10);
    EXPECT_EQ(shown[19], 20);
    EXPECT_EQ(CKezManager::GetInstance()->m_structureSoundRequests, 1);
    // Then the flash runs two bricks at a time, 20 a second, and ends past the last.
    int frames = 0;
    while (!s.GetMovableStructureFlashMade() && ++frames < 100)
        s.UpdateBricksCreation();
    EXPECT_EQ(frames, 12);
    CAIGame::s_cameraState = 0;
    // Without blinking it shows everything at once.
    s.AvoidBlinkMovableStructureMiniMap();
    EXPECT_EQ(s.GetMovableStructureAppearCounter(), 20 * 256);
    EXPECT_TRUE(s.GetMovableStructureFlashMade());
}

TEST_F(Structures, TheStructureTableRefusesWhenFullAndUnknownTypes)
{
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(CAIObject::AddMovableStructureChain(0, 0, 4, 1024, 16, 0, 1, 10, 1, i), i);
    EXPECT_EQ(CAIObject::AddMovableStructureChain(0, 0, 4, 1024, 16, 0, 1, 10, 1, 15), -1);
    EXPECT_EQ(CAIGame::GetMovableStructureCount(), 15);
    CAIGame::InitMovableStructuresData(15);
    int params[29] = {9};
    EXPECT_EQ(CAIGame::AddNewMovableStructure(0, 0, params), -1);
    params[0] = -1;
    EXPECT_EQ(CAIGame::AddNewMovableStructure(0, 0, params), -1);
    EXPECT_EQ(CAIGame::GetMovableStructure(0), nullptr);
    EXPECT_EQ(CAIGame::GetMovableStructureBrick(0, 0), -1);
    EXPECT_EQ(CAIGame::GetMovableStructureBrickCount(3), 0);
}

TEST_F(Structures, ScriptOperationsFindStructuresByEditorId)
{
    for (int id : {5, 6, 5})
        CAIObject::AddMovableStructureChain(0, 0, 4, 1024, 16, 0, 1, 10, 1, id);
    CAIGame::SetStructureStateByOmbrelId(-1, 1);
    EXPECT_FALSE(structure(0).IsStructureActivated());
    EXPECT_TRUE(structure(1).IsStructureActivated());
    CAIGame::SetStructureStateByOmbrelId(5, 3);
    EXPECT_FALSE(structure(0).IsMovableStructurePlaying());
    EXPECT_TRUE(structure(2).IsMovableStructurePlaying());
    EXPECT_EQ(CAIGame::GetStructureByOmbrelId(5), &structure(2));
    EXPECT_EQ(CAIGame::GetStructureByOmbrelId(9), nullptr);
    CAIGame::SetStructureStateByOmbrelId(9, 1);  // no match: nothing
    EXPECT_TRUE(structure(1).IsStructureActivated());
}

}  // namespace

namespace {

struct MovingBricks : Structures {
    // A structure of `type` holding one brick from cell (10, 5); the brick moved this frame from
    // offset `from` to offset `to` (x only, 1/256 px).
    CAIBrick& moved(int type, int from, int to)
    {
        const int slot = type == CAIObject::ST_WHEEL
                             ? CAIObject::AddMovableStructureWheel(240 * 256, 120 * 256, 0, 0, 30, 0, 4, 0, 0, 1, 0, 0)
                             : CAIObject::AddMovableStructureChain(240 * 256, 120 * 256, 40, 1024, 16, 0, 4, 10, 1, 3);
        const int index = brick(10, 5);
        CAIGame::AddBrickToMovableStructure(slot, index);
        CAIBrick& b = group(index);
        b.m_prevStructOffsetX = from, b.m_structOffsetX = to;
        b.m_prevStructOffsetY = b.m_structOffsetY = 0;
        return b;
    }
};

TEST_F(MovingBricks, AChainBrickStopsWhereItMeetsABallAndItsStructureUndoesTheMove)
{
    const int kCell = 6144;
    // The ball's centre 2.5 cells right of the brick's left: the brick, one cell wide, touches it
    // after 1.5 cells; the 3-cell move is swept in four steps of 0.75.
    const struct {
        int type, balls, offset, pushed;
    } kCases[] = {
        {CAIObject::ST_CHAIN, 1, 9216, 1},
        {CAIObject::ST_CHAIN, 0, 3 * kCell, 0},  // no ball in play
        {CAIObject::ST_WHEEL, 1, 3 * kCell, 0},  // wheels are not swept
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.type * 10 + c.balls);
        CAIGame::ClearMovableStructuresData();
        CAIGame::InitMovableStructuresData(15);
        CAIBrick& b = moved(c.type, 0, 3 * kCell);
        CAIObject& s = structure(b.m_structureIndex);
        ball(b.GetBrickLeft() + 5 * kCell / 2 - 3 * kCell, b.GetBrickTop() + kCell / 2);
        CAIGame::_nb_ball = c.balls;
        b.CheckBricksCollisionWithBall(0, 0);
        EXPECT_EQ(b.m_structOffsetX, c.offset);
        EXPECT_EQ(s.GetParameter(CAIObject::SP_PUSHED), c.pushed);
        s.UndoMovableStructureMovement();
        EXPECT_EQ(b.m_structOffsetX, c.pushed ? 0 : c.offset);
        EXPECT_EQ(s.GetParameter(CAIObject::SP_PUSHED), 0);
    }
    CAIGame::_nb_ball = 0;
}

// The brick's own collision step sweeps it from the offset it had before the structure moved it.
TEST_F(MovingBricks, TheBricksCollisionStepSweepsItIntoTheBall)
{
    const int kCell = 6144;
    CAIBrick& b = moved(CAIObject::ST_CHAIN, 0, 3 * kCell);
    ball(b.GetBrickLeft() + 5 * kCell / 2 - 3 * kCell, b.GetBrickTop() + kCell / 2);
    CAIGame::_nb_ball = 1;
    b.CheckMovableStructureCollisions();
    EXPECT_EQ(b.m_structOffsetX, 9216);
    EXPECT_EQ(structure(b.m_structureIndex).GetParameter(CAIObject::SP_PUSHED), 1);
    CAIGame::_nb_ball = 0;
}

TEST_F(MovingBricks, AMovedBrickAndTheStaticBrickItIsPushedIntoHitEachOther)
{
    const int kCell = 6144;
    const struct {
        int type, offset;
        bool hit;
    } kCases[] = {
        {CAIObject::ST_CHAIN, 2 * kCell, true},
        {CAIObject::ST_CHAIN, 0, false},  // a chain at rest in its place hits nothing
        {CAIObject::ST_WHEEL, 2 * kCell, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.type * 100000 + c.offset);
        CAIGame::ClearMovableStructuresData();
        CAIGame::InitMovableStructuresData(15);
        for (CAIBrick*& g : CAIGame::_groups) {
            delete g;
            g = nullptr;
        }
        level(40, 30);
        CAIBrick& b = moved(c.type, c.offset, c.offset);
        CAIBrick& other = group(brick(12, 5));
        b.CheckBrickCollisionWithOtherBricks();
        EXPECT_EQ(other.GetStrength(), c.hit ? 1000 - b.GetPower() : 1000);
        EXPECT_EQ(b.m_lastHitKind, c.hit ? 5 : -1);
    }
}

TEST_F(MovingBricks, TheAspiratorIsOfferedTheLowestBrickItCanTake)
{
    const int metal = addTemplate(2, 1, 8, 0);
    const int slot = CAIObject::AddMovableStructureWave(240 * 256, 24 * 256, 0, 0, 16, 0, 4, 400, 0, 1, 0, 120, 120);
    const int upper = brick(10, 2);
    const int lower = place(10, 4, 1, 1, metal)->m_groupIndex;
    for (const int index : {upper, lower})
        CAIGame::AddBrickToMovableStructure(slot, index);
    EXPECT_EQ(structure(slot).GetLowestAspirableBrickInRect(240 * 256, 24 * 256, 24 * 256, 120 * 256), upper);
    group(lower).m_material = 0;
    EXPECT_EQ(structure(slot).GetLowestAspirableBrickInRect(240 * 256, 24 * 256, 24 * 256, 120 * 256), lower);
}

}  // namespace
