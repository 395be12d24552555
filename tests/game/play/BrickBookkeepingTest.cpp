// Counting the bricks left, winning a level by clearing them, removing bricks gone for good,
// the rectangle queries, the map lookups and the view clip window.
#include "tests/game/play/BrickTestSupport.h"

#include "framework/GameStates.h"

namespace {

using BrickBooks = test::BrickLevel;

// The win check must wait for CleanBricks: a brick that has vanished but still awaits removal
// holds back the level's end even when the count of bricks left is already zero.
TEST_F(BrickBooks, TheLastNeededBrickWinsAtTheNextCheckOnceNothingAwaitsRemoval)
{
    // Only this brick counts: SetNumberOfBricks(1) below reports one brick left and one in total,
    // so the wall placed next is left out of both counts.
    CAIBrick* last = place(1, 1, 1, 1, addTemplate(2, 1, 0, 0));
    place(3, 1, 1, 1, addTemplate(2, 2, 8, 0));  // a wall is not needed
    CAIGame::SetNumberOfBricks(1);
    EXPECT_EQ(CAIGame::s_bricksLeft, 1);
    EXPECT_EQ(CAIGame::s_totalNumberOfBricks, 1);
    // VanishBrick followed by a single UpdateBrick is enough to leave the brick waiting for
    // CleanBricks, as the ASSERT confirms; the recount after it drops the bricks left to zero.
    last->VanishBrick(1);
    last->UpdateBrick();
    ASSERT_TRUE(last->NeedsClean());
    CAIGame::SetNumberOfBricks(0);
    EXPECT_EQ(CAIGame::s_bricksLeft, 0);
    // Zero bricks left is not enough while NeedsClean holds, so s_stateNext stays -1; after
    // CleanBricks empties slot 0 and no brick awaits removal, the same call moves to
    // STATE_END_LEVEL_ANIMATIONS.
    CAIGame::CheckLevelComplete();
    EXPECT_EQ(CAIGame::s_stateNext, -1);  // removal pending
    CAIGame::CleanBricks();
    EXPECT_EQ(CAIGame::_groups[0], nullptr);
    EXPECT_FALSE(CAIGame::CheckIfSomeBricksNeedClean());
    CAIGame::CheckLevelComplete();
    EXPECT_EQ(CAIGame::s_stateNext, STATE_END_LEVEL_ANIMATIONS);
}

TEST_F(BrickBooks, EachModeHasItsOwnGoal)
{
    place(1, 1, 1, 1, addTemplate(2, 1, 0, 0));
    // Each case gives mode, bricks left, score and whether the level is won. Modes 1, 0 and 8 win
    // at zero bricks, but mode 1 does not with one left. Mode 5 wins with five left and score 3,
    // yet not with none left and score 2. Modes 9, 2, 7 and 10 never win in these cases.
    const struct {
        int mode, bricksLeft, score;
        bool won;
    } cases[] = {{1, 0, 0, true},  {1, 1, 0, false}, {0, 0, 0, true},  {8, 0, 0, true},  {5, 5, 3, true},
                 {5, 0, 2, false}, {9, 0, 5, false}, {2, 0, 5, false}, {7, 0, 0, false}, {10, 0, 0, false}};
    for (const auto& c : cases) {
        // All three inputs are set afresh and s_stateNext is reset for each case, so a win in one
        // case cannot carry over into the next.
        CAIGame::_game_mode = uint8_t(c.mode);
        CAIGame::s_bricksLeft = c.bricksLeft;
        CAIGame::s_nPlayerScore = c.score;
        CAIGame::s_stateNext = -1;
        CAIGame::CheckLevelComplete();
        EXPECT_EQ(CAIGame::s_stateNext == STATE_END_LEVEL_ANIMATIONS, c.won) << "mode " << c.mode;
    }
}

TEST_F(BrickBooks, CountsFollowTheCameraLimitAndTotalsOnlyGrow)
{
    const int plain = addTemplate(2, 1, 0, 0);
    place(1, 1, 1, 1, plain);
    place(8, 8, 1, 1, plain);
    // In 1/256 px, with one cell being 6144. The right edge 12288 is the far edge of cell 1, so
    // only the brick at (1,1) falls inside the window; the one at (8,8) starts at 49152.
    CAIGame::s_currentCamaraLimit[0] = 0;         // left
    CAIGame::s_currentCamaraLimit[1] = 2 * 6144;  // right: touches the first brick's box
    CAIGame::s_currentCamaraLimit[2] = 0;         // top
    CAIGame::s_currentCamaraLimit[3] = 3 * 6144;  // bottom
    // s_bricksLeft counts both bricks, while s_bricksLeftForSpeed counts only the one inside the
    // camera window.
    CAIGame::SetNumberOfBricks(1);
    EXPECT_EQ(CAIGame::s_bricksLeft, 2);
    EXPECT_EQ(CAIGame::s_bricksLeftForSpeed, 1);
    EXPECT_EQ(CAIGame::s_totalNumberOfBricksForSpeed, 2);  // no limit current: the level's total
    place(4, 4, 1, 1, plain);                              // made during play
    // Recounting after a brick is made during play raises the total to the new count of 3.
    CAIGame::SetNumberOfBricks(0);
    EXPECT_EQ(CAIGame::s_totalNumberOfBricks, 3);
    // Once per-limit totals are installed, limit id 1 reads its own entry, 7. Id 2 is not below
    // s_cameraLimitCount, so the result falls back to the level total of 3.
    int32_t totals[2] = {5, 7};
    CAIGame::s_cameraLimitTotalBricks = totals;
    CAIGame::s_cameraLimitCount = 2;
    CAIGame::s_currentCameraLimitId = 1;
    EXPECT_EQ(CAIGame::GetTotalBricksInCurrentCameraLimit(), 7);
    CAIGame::s_currentCameraLimitId = 2;  // past the limits
    EXPECT_EQ(CAIGame::GetTotalBricksInCurrentCameraLimit(), 3);
    // These are statics shared with later tests, so the limits and the window are put back to
    // their empty state.
    CAIGame::s_cameraLimitTotalBricks = nullptr;
    CAIGame::s_cameraLimitCount = 0;
    CAIGame::s_currentCameraLimitId = -1;
    std::fill(std::begin(CAIGame::s_currentCamaraLimit), std::end(CAIGame::s_currentCamaraLimit), 0);
}

TEST_F(BrickBooks, RectangleQueriesTakeWholeBricksOrOverlaps)
{
    const int plain = addTemplate(2, 1, 0, 0);
    CAIBrick* a = place(1, 1, 2, 1, plain);  // [6144, 18432] x [6144, 12288]
    // The wall template from the first test: whole-rectangle queries find this brick, but the
    // destroy-needed queries skip it.
    place(5, 5, 1, 1, addTemplate(2, 2, 8, 0));
    CDataArray<int> out;
    // After the indices it finds, GetBricksInRect writes -1 as an end mark, so out needs room for
    // one more entry than the bricks expected.
    out.NewArray(4);
    // x 6144, y 6144, w 12288, h 6144 covers a exactly, so a is listed. One unit narrower (12287)
    // leaves a only partly covered; the count drops to 0 and out[0] becomes -1.
    EXPECT_EQ(CAIGame::GetBricksInRect(6144, 6144, 12288, 6144, out), 1);
    EXPECT_EQ(out.data[0], a->m_groupIndex);
    EXPECT_EQ(out.data[1], -1);
    EXPECT_EQ(CAIGame::GetBricksInRect(6144, 6144, 12287, 6144, out), 0);  // partly covered
    EXPECT_EQ(out.data[0], -1);
    EXPECT_EQ(CAIGame::GetBricksInRect(0, 0, 60000, 60000, out), 2);
    int needed[4] = {-1, -1, -1, -1};
    EXPECT_EQ(CAIGame::GetDestroyNeededBricksInRect(0, 0, 60000, 60000, needed), 1);
    EXPECT_EQ(needed[0], a->m_groupIndex);
    // This rectangle starts exactly at a's bottom-right corner (18432, 12288). A touch is enough
    // for the destroy-needed query, and a null output array is accepted when only the count is
    // wanted.
    EXPECT_EQ(CAIGame::GetDestroyNeededBricksInRect(18432, 12288, 5, 5, nullptr), 1);  // touching

    // Besides the answer, the call leaves in s_nCollL/R/T/B the box around the static bricks it
    // met: from a's left and top at 6144 to the wall's right and bottom at 6 * 6144.
    EXPECT_TRUE(CAIGame::AreStaticBricksInRect(0, 0, 60000, 60000));
    EXPECT_EQ(CAIGame::s_nCollL, 6144);
    EXPECT_EQ(CAIGame::s_nCollR, 6 * 6144);
    EXPECT_EQ(CAIGame::s_nCollT, 6144);
    EXPECT_EQ(CAIGame::s_nCollB, 6 * 6144);
    // A rectangle that meets no brick returns false and sets s_nCollL back to 0.
    EXPECT_FALSE(CAIGame::AreStaticBricksInRect(0, 3 * 6144, 6000, 6000));
    EXPECT_EQ(CAIGame::s_nCollL, 0);
    EXPECT_FALSE(CAIGame::AreStaticBricksInRect(-90000, -90000, 1000, 1000));
    EXPECT_TRUE(CAIGame::AreDestroyNeededStaticBricksInRect(0, 0, 60000, 60000));
    // A rectangle over the wall alone holds static bricks but none that must be destroyed.
    EXPECT_FALSE(CAIGame::AreDestroyNeededStaticBricksInRect(5 * 6144, 5 * 6144, 100, 100));
}

TEST_F(BrickBooks, ArcNeighboursAreNineDistinctLiveArcsInCellOrder)
{
    const int arc = addTemplate(2, 3, 0, 30);
    std::vector<int> slots;
    // Twelve arcs fill columns 2-5 and rows 2-4 in slot order: slot i lies at column 2 + i % 4,
    // row 2 + i / 4.
    for (int i = 0; i < 12; ++i)
        slots.push_back(place(2 + i % 4, 2 + i / 4, 1, 1, arc)->m_groupIndex);
    place(6, 6, 1, 1, addTemplate(2, 1, 0, 0));  // not an arc
    int out[9];
    // The array takes nine entries, filled column by column and top to bottom within each column.
    // It is full before column 5, so slots 3, 7 and 11 are not reported.
    CAIGame::GetArcNeighbours(4, 4, out);
    // Columns 2-6, rows 2-6: column 2 holds slots 0, 4, 8; column 3 slots 1, 5, 9; column 4 slots 2, 6, 10.
    EXPECT_EQ(std::vector<int>(out, out + 9), (std::vector<int>{0, 4, 8, 1, 5, 9, 2, 6, 10}));
    // Slot 4, at column 2, row 3, is destroyed. Around (1,3) only columns 2 and 3 hold arcs, which
    // gives 0, 8, 1, 5, 9 with slot 4 skipped; the rest of the array is padded with -1.
    CAIGame::_groups[4]->SetDestroyed();
    CAIGame::GetArcNeighbours(1, 3, out);
    EXPECT_EQ(std::vector<int>(out, out + 9), (std::vector<int>{0, 8, 1, 5, 9, -1, -1, -1, -1}));
}

TEST_F(BrickBooks, TheClipWindowIsCutAtTheLevelEdges)
{
    const struct {
        int w, h;
        int tx, ty, tw, th;
    } cases[] = {{10, 10, 0, 0, 10, 10}, {40, 60, 0, 0, 28, 45}, {3, 200, 0, 0, 3, 45}};
    for (const auto& c : cases) {
        // level() resizes the map on each case, so the clip is worked out from scratch every time.
        level(c.w, c.h);
        CAIGame::UpdateCameraClippingZone();
        // The pixel window does not depend on the level size: it starts 9216 (one and a half
        // cells) left of 0 and is 600 px plus 18432 (three cells) wide. Only the cell window is
        // cut.
        EXPECT_EQ(CAIGame::s_clipX, -9216);
        EXPECT_EQ(CAIGame::s_clipW, 600 * 256 + 18432);
        // Cells from -1: one column and one row of overhang are taken off.
        EXPECT_EQ(CAIGame::s_clipTileX, c.tx);
        EXPECT_EQ(CAIGame::s_clipTileY, c.ty);
        EXPECT_EQ(CAIGame::s_clipTileW, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(CAIGame::s_clipTileH, c.th) << c.w << "x" << c.h;
        EXPECT_EQ(CAIGame::s_clipTileX2, c.tx + c.tw);
    }
}

TEST_F(BrickBooks, ThePoolHandsOutItsBricksThenNone)
{
    // The pool holds two bricks, so the third request below gets nullptr until one of them is
    // freed.
    CAIGame::InitInstanceManager(2);
    const int t = addTemplate(2, 1, 0, 0);
    CAIBrick* a = CAIGame::GetBrick(1, 2, 1, 1, t);
    CAIBrick* b = CAIGame::GetBrick(3, 2, 1, 1, t);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(CAIGame::GetBrick(0, 0, 1, 1, t), nullptr);
    EXPECT_EQ(a->m_x, 1);
    // The freed brick is the one handed out by the next request.
    CAIGame::FreeBrick(a);
    CAIBrick stranger;
    CAIGame::FreeBrick(&stranger);  // not the pool's: ignored
    EXPECT_EQ(CAIGame::GetBrick(5, 5, 1, 1, t), a);
    // ClearInstanceManager empties the pool, so even a request made after a free fails.
    CAIGame::ClearInstanceManager();
    EXPECT_EQ(CAIGame::GetBrick(5, 5, 1, 1, t), nullptr);
}

}  // namespace

namespace {

TEST_F(BrickBooks, TheAspiratorTakesTheLowestBrickOfTheMiddleColumnFirst)
{
    const int plain = addTemplate(2, 1, 0, 0);
    CAIBrick* middle = place(5, 8, 1, 1, plain);
    CAIBrick* side = place(4, 9, 1, 1, plain);
    place(8, 9, 1, 1, plain);  // three columns off: beyond the reach of a 6-wide rectangle
    // In cells, the rectangle is x 2, y 0, w 6, h 9, so its middle column is 2 + 6 / 2 = 5. The
    // brick at (5,8) wins over the one at (4,9), even though (4,9) lies lower.
    EXPECT_EQ(CAIGame::GetLowestAspriableStaticBrickInRect(2, 0, 6, 9), middle->m_groupIndex);
    middle->DeleteGroupFromMap();
    EXPECT_EQ(CAIGame::GetLowestAspriableStaticBrickInRect(2, 0, 6, 9), side->m_groupIndex);
    EXPECT_EQ(CAIGame::GetLowestAspriableStaticBrickInRect(3, 0, 1, 9), -1);  // one column: the middle only
    side->DeleteGroupFromMap();
    EXPECT_EQ(CAIGame::GetLowestAspriableStaticBrickInRect(2, 0, 6, 9), -1);
    // A rectangle lying outside the map finds nothing and returns -1.
    EXPECT_EQ(CAIGame::GetLowestAspriableStaticBrickInRect(-50, -50, 4, 200), -1);
}

TEST_F(BrickBooks, AimingFindsTheFirstLiveBrickInTheCone)
{
    const int plain = addTemplate(2, 1, 0, 0);
    CAIBrick* off = place(5, 1, 1, 1, addTemplate(2, 2, 12, 19));  // a binary brick, switched off
    off->m_binaryOn = 0;
    CAIBrick* target = place(5, 2, 1, 1, plain);
    const int x = target->GetBrickCenterX(), y = 60000;
    // Angle 3072 points up from y 60000, below both bricks. The live target in row 2 is met first;
    // the switched-off brick in row 1 is not taken while m_binaryOn is 0.
    EXPECT_EQ(CAIGame::GetBrickInRange(x, y, 3072, 100), target);   // straight up
    EXPECT_EQ(CAIGame::GetBrickInRange(x, y, 1024, 100), nullptr);  // straight down: nothing
    target->SetDestroyed();
    EXPECT_EQ(CAIGame::GetBrickInRange(x, y, 3072, 100), nullptr);
    // With the target destroyed, switching the binary brick back on makes it the first live brick
    // in the cone.
    off->m_binaryOn = 1;
    EXPECT_EQ(CAIGame::GetBrickInRange(x, y, 3072, 100), off);
}

}  // namespace
