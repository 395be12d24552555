// The brick: construction from its template, its class queries, its life of vanishing,
// freezing, respawn and destruction, and the items it drops.
#include "tests/game/play/BrickTestSupport.h"

namespace {

using Bricks = test::BrickLevel;

TEST_F(Bricks, ConstructionReadsTemplateMaterialAndClass)
{
    struct Case {
        const char* why;
        int material, property;
        int strength, destroyNeeded, clearZone, metal;
    };
    const Case cases[] = {
        {"plain", 0, 0, 15, 1, 1, 0},
        {"metal wall", 8, 0, 15, 0, 0, 1},
        {"iron", 10, 0, 40, 1, 1, 0},
        {"one-side iron", 10, 16, 40, 1, 1, 1},
        {"gift box", 0, 3, 15, 1, 1, 1},
        {"puck", 13, 22, 15, 0, 0, 0},
        {"binary of metal", 12, 19, 15, 1, 1, 1},
        {"clear-zone star", 12, 29, 15, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case appends a new template row of type 2, sub-type 1.
        const int t = addTemplate(2, 1, c.material, c.property);
        CAIBrick b(3, 4, 2, 1, t);
        EXPECT_EQ(b.m_x, 3);
        EXPECT_EQ(b.m_y, 4);
        // A cell is 6144 units wide, so a 2-wide brick at x = 3 spans 3 * 6144 to 5 * 6144.
        EXPECT_EQ(b.GetBrickLeft(), 3 * 6144);
        EXPECT_EQ(b.GetBrickRight(), 5 * 6144);
        EXPECT_EQ(b.GetMaterial(), c.material);
        // Strength and power come from the material row: 15 and 10 in general, 40 and 20 for iron
        // (material 10).
        EXPECT_EQ(b.GetStrength(), c.strength);
        EXPECT_EQ(b.GetPower(), c.material == 10 ? 20 : 10);
        EXPECT_EQ(b.GetBrickProperty(), c.property);
        // Indexes 1 and 2 come from template columns 14 and 15, which addTemplate sets to 7 and 8.
        EXPECT_EQ(b.m_properties[1], 7);
        EXPECT_EQ(b.m_properties[2], 8);
        EXPECT_EQ(b.GetMaterialFlag(), 1);
        EXPECT_EQ(b.IsDestroyNeededFlag(), bool(c.destroyNeeded));
        EXPECT_EQ(b.ClearZoneDestroyNeeded(), bool(c.clearZone));
        EXPECT_EQ(b.isMetalBrick(), bool(c.metal));
        EXPECT_EQ(b.m_giftsLeft, 4);
        EXPECT_EQ(b.m_vanishCountdown, -1);
        EXPECT_EQ(b.m_groupIndex, -1);
        EXPECT_EQ(b.m_respawnTimer, -1);
        // The palette is read from column 20 of the location row, which SetUp sets to 3.
        EXPECT_EQ(b.m_normalPal, 3);  // the location's brick palette
        EXPECT_TRUE(b.IsBallCollisionEnabled());
        EXPECT_FALSE(b.IsBrickDestroyed());
    }
}

TEST_F(Bricks, TemplatesOutsideTheTablesLeaveNoData)
{
    const int t = addTemplate(2, 1, 99, 0);  // a material past the table
    const struct {
        const char* why;
        int templateIndex;
        int property, material;
    } cases[] = {{"no template", -1, -1, 0}, {"past the table", 500, -1, 0}, {"material past the table", t, 0, 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CAIBrick b(0, 0, 1, 1, c.templateIndex);
        EXPECT_EQ(b.GetBrickProperty(), c.property);
        EXPECT_EQ(b.GetMaterial(), c.material);
        EXPECT_EQ(b.GetStrength(), 0);
        EXPECT_EQ(b.GetMaterialFlag(), -1);
    }
    // A default-built brick reports -1 for its property, palette and last hit kind.
    CAIBrick plain;
    EXPECT_EQ(plain.GetBrickProperty(), -1);
    EXPECT_EQ(plain.m_normalPal, -1);
    EXPECT_EQ(plain.m_lastHitKind, -1);
}

TEST_F(Bricks, TemplateCellIsTheLastMatchAndBadIdsAreSkipped)
{
    CAIGame::_group_masks.NewArray(4);
    CAIGame::_group_masks.data[0] = 0x12;  // type 2, sub-type 1
    CAIGame::_group_masks.data[1] = 0x13;
    CAIGame::_group_masks.data[2] = 0x12;
    // Three columns of two rows: ids 1 and 3 match, 9 is past the masks, 0 is empty.
    const int16_t ids[3][2] = {{1, 2}, {9, 3}, {0, -4}};
    CAIGame::_template.NewArray(3);
    for (int c = 0; c < 3; ++c) {
        CAIGame::_template.data[c].NewArray(2);
        for (int r = 0; r < 2; ++r)
            CAIGame::_template.data[c].data[r] = ids[c][r];
    }
    CAIBrick b(0, 0, 1, 1, addTemplate(2, 1, 0, 0));
    b.ResetBrickTemplateData();
    // When more than one cell matches, the cell scanned last wins, here column 1, row 1 (id 3).
    EXPECT_EQ(b.m_templateRow, 1);
    EXPECT_EQ(b.m_templateCol, 1);
    // Type 5, sub-type 5 matches no mask, so both coordinates stay -1.
    CAIBrick none(0, 0, 1, 1, addTemplate(5, 5, 0, 0));
    none.ResetBrickTemplateData();
    EXPECT_EQ(none.m_templateRow, -1);
    EXPECT_EQ(none.m_templateCol, -1);
    EXPECT_EQ(CAIGame::GetTile(2, 1), 1);  // the lower of two ids
    EXPECT_EQ(CAIGame::GetTile(3, 1), 2);
    EXPECT_EQ(CAIGame::GetTile(7, 7), -1);
}

TEST_F(Bricks, LookAnimationIsCentredForBonusBricksAndNeedsALoadedSlot)
{
    // Loads only slot 41, which the look value 2 uses in the templates below.
    putSprite(41, test::animSprite(3));
    CAIBrick bonus(2, 3, 2, 2, addTemplate(4, 0, 0, 20, 2));
    EXPECT_EQ(bonus.m_lookAnim->GetKind(), CAIObject::KIND_ANIM);
    EXPECT_TRUE(bonus.m_lookAnimCentered);
    // The bonus brick (property 20) places its animation at the centre of the 2 x 2 brick at (2,
    // 3), which is cell (3, 4); the plain brick keeps the left edge at cell 2.
    EXPECT_EQ(bonus.m_lookAnim->GetPositionX(), 3 * 6144);
    EXPECT_EQ(bonus.m_lookAnim->GetPositionY(), 4 * 6144);
    CAIBrick plain(2, 3, 2, 2, addTemplate(4, 1, 0, 0, 2));
    EXPECT_EQ(plain.m_lookAnim->GetKind(), CAIObject::KIND_ANIM);
    EXPECT_FALSE(plain.m_lookAnimCentered);
    EXPECT_EQ(plain.m_lookAnim->GetPositionX(), 2 * 6144);
    // Slots outside the table or not loaded play nothing.
    for (int look : {3, 200, -40 + 0x10000, 100}) {
        SCOPED_TRACE(look);
        CAIBrick b(0, 0, 1, 1, addTemplate(4, 2, 0, 0, look));
        EXPECT_EQ(b.m_lookAnim->GetKind(), CAIObject::KIND_FREE);
    }
}

TEST_F(Bricks, SizeCountsOnlyTheBorderOfARing)
{
    const struct {
        int w, h, property, size;
    } cases[] = {{4, 4, 11, 12}, {3, 3, 11, 8}, {2, 5, 11, 10}, {4, 4, 0, 16}, {1, 1, 11, 1}};
    for (const auto& c : cases) {
        CAIBrick b(0, 0, c.w, c.h, addTemplate(6, c.w, 0, c.property));
        EXPECT_EQ(b.GetBrickSize(), c.size) << c.w << "x" << c.h << " property " << c.property;
    }
}

TEST_F(Bricks, BoxTestsCountTouchingEdgesButPointsMustBeInside)
{
    CAIBrick b(1, 1, 2, 1, addTemplate(2, 1, 0, 0));  // [6144, 18432] x [6144, 12288]
    // Rectangle tests include the edges: a box starting at the brick's bottom-right corner (18432,
    // 12288) collides, and one starting at x = 18433 does not.
    EXPECT_TRUE(b.IsRectCollidingBrick(18432, 12288, 10, 10));
    EXPECT_FALSE(b.IsRectCollidingBrick(18433, 6144, 10, 10));
    EXPECT_TRUE(b.IsRectCollidingBrick(0, 0, 6144, 6144));
    // A point test needs strict insideness, so x = 6144 on the left edge fails and 6145 passes.
    EXPECT_FALSE(b.IsPointCollideBrick(6144, 9000));
    EXPECT_TRUE(b.IsPointCollideBrick(6145, 9000));
    // The horizontal range test is inclusive: a range ending at 6144 touches the left edge.
    EXPECT_TRUE(b.IsBrickInHorizontalRange(0, 6144));
    EXPECT_FALSE(b.IsBrickInHorizontalRange(0, 6143));
}

TEST_F(Bricks, OneSideIronBreaksOnlyFromItsOpenSide)
{
    // A 2 x 1 brick at cell (1, 1): left 6144, right 18432, top 6144, bottom 12288.
    const struct {
        int property, x, y;
        bool breaks;
    } cases[] = {
        {15, 12000, 12288, true},  {15, 12000, 13000, true}, {15, 12000, 12287, false}, {15, 6144, 20000, true},
        {15, 18433, 20000, false}, {15, 6143, 20000, false}, {16, 12000, 6144, true},   {16, 12000, 6145, false},
        {17, 18432, 9000, true},   {17, 18431, 9000, false}, {18, 6144, 9000, true},    {18, 6145, 9000, false},
        {18, 6144, 12289, false},  {0, 12000, 9000, true},
    };
    for (const auto& c : cases) {
        // Iron (material 10) with property 15 breaks only at or below the bottom edge, 16 only at
        // or above the top, 17 only at or right of the right edge, and 18 only at or left of the
        // left edge and within the height; property 0 breaks from anywhere.
        CAIBrick b(1, 1, 2, 1, addTemplate(2, c.property, 10, c.property));
        EXPECT_EQ(b.IsBallDestroyingIronBrick(c.x, c.y), c.breaks)
            << "property " << c.property << " at " << c.x << ", " << c.y;
    }
}

}  // namespace
