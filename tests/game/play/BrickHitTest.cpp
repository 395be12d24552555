// The one hit route and the area effects: iron sides, cannon and freezer balls, binary sets,
// explosions, the missile, merging, gift boxes and indices that name nothing.
#include "tests/game/play/BrickTestSupport.h"

namespace {

// Material 19 gets strength 1000, so exact damage can be read off after several hits without the
// brick breaking.
class BrickHits : public test::BrickLevel {
protected:
    void SetUp() override
    {
        BrickLevel::SetUp();
        CAIGame::_materials_stats.data[19].data[1] = 1000;  // a brick that outlasts every test
        m_strong = addTemplate(2, 9, 19, 0);
        m_plain = addTemplate(2, 1, 0, 0);
    }
    int m_strong = -1, m_plain = -1;
};

TEST_F(BrickHits, IronFromItsClosedSideOnlyClanks)
{
    CAIBrick* iron = place(2, 2, 2, 1, addTemplate(2, 2, 10, 15));  // open at the bottom
    const int i = iron->m_groupIndex;
    // The ball starts 4000 above the top, on the closed side. The hit only plays 107: strength
    // stays 40, nothing vanishes, and the ball's m_deadLockLoops and m_bricksSinceRacket are left
    // as they were.
    CAIBall* b = ball(iron->GetBrickCenterX(), iron->GetBrickTop() - 4000);
    b->m_deadLockLoops = 5;
    CAIGame::HitBrick(i, b, -1, 0, 0);
    EXPECT_EQ(sounds(), std::vector<int>{107});
    EXPECT_EQ(iron->GetStrength(), 40);
    EXPECT_FALSE(iron->IsVanishing());
    EXPECT_EQ(b->m_deadLockLoops, 5);
    EXPECT_EQ(b->m_bricksSinceRacket, 0);

    clearRecords();
    // From below, on the open side, the same call breaks the brick and plays 105 first. It also
    // clears the ball's m_deadLockLoops and counts the brick in m_bricksSinceRacket.
    b->SetBallPosition(iron->GetBrickCenterX(), iron->GetBrickBottom() + 4000);
    CAIGame::HitBrick(i, b, -1, 0, 0);
    EXPECT_TRUE(iron->IsVanishing());
    EXPECT_EQ(sounds().at(0), 105);
    EXPECT_EQ(b->m_deadLockLoops, 0);
    EXPECT_GE(b->m_bricksSinceRacket, 1);

    // Force breaks it from any side; a bullet on a closed one-side iron does nothing at all.
    CAIBrick* second = place(5, 2, 1, 1, addTemplate(2, 3, 10, 16));
    clearRecords();
    CAIGame::HitBrick(second->m_groupIndex, nullptr, -1, 1, 0);
    EXPECT_TRUE(sounds().empty());
    EXPECT_FALSE(second->IsVanishing());
    CAIGame::HitBrick(second->m_groupIndex, b, -1, 0, 1);
    EXPECT_TRUE(second->IsVanishing());
    // An explosive iron brick takes five frames.
    CAIBrick* bomb = place(7, 2, 1, 1, addTemplate(2, 4, 11, 2));
    CAIGame::HitBrick(bomb->m_groupIndex, nullptr, 35, 2, 0);
    EXPECT_EQ(bomb->m_vanishCountdown, 5);
}

// Plain iron is open on every side: whatever its strength, the first ball to hit it breaks it,
// and the level needs it broken to be won.
TEST_F(BrickHits, PlainIronBreaksAtTheFirstHitFromAnySideAndTheWinNeedsIt)
{
    const int iron = addTemplate(2, 5, 10, 0);
    const struct {
        const char* side;
        int dx, dy;  // from the brick's centre, 1/256 px
    } sides[] = {{"below", 0, 10000}, {"above", 0, -10000}, {"left", -10000, 0}, {"right", 10000, 0}};
    for (const auto& s : sides) {
        SCOPED_TRACE(s.side);
        clearRecords();
        CAIBrick* brick = place(4, 4, 1, 1, iron);
        EXPECT_TRUE(brick->IsDestroyNeededFlag());
        CAIBall* b = ball(brick->GetBrickCenterX() + s.dx, brick->GetBrickCenterY() + s.dy);
        CAIGame::HitBrick(brick->m_groupIndex, b, -1, 0, 0);
        // Strength stays above zero and yet the brick vanishes, so the break comes from the hit
        // itself and not from damage.
        EXPECT_GT(brick->GetStrength(), 0);
        EXPECT_TRUE(brick->IsVanishing());
        EXPECT_EQ(sounds().at(0), 105);
        // DeleteGroup frees the slot, so the next side places a fresh brick at the same cell.
        CAIGame::DeleteGroup(brick->m_groupIndex, 0);
    }
}

TEST_F(BrickHits, ACannonBreakSoundsItsOwnBreak)
{
    const struct {
        uint32_t power;
        int breakSound, other;
    } cases[] = {{0, 105, 117}, {CAIBall::POWER_CANNON, 117, 105}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.breakSound);
        clearRecords();
        CAIBrick* brick = place(1, 1, 1, 1, m_plain);
        CAIBall* b = ball(brick->GetBrickCenterX(), brick->GetBrickBottom() + 4000, c.power);
        CAIGame::HitBrick(brick->m_groupIndex, b, 100, 0, 0);
        const std::vector<int> s = sounds();
        EXPECT_TRUE(brick->IsVanishing());
        EXPECT_NE(std::find(s.begin(), s.end(), c.breakSound), s.end());
        EXPECT_EQ(std::find(s.begin(), s.end(), c.other), s.end());
        CAIGame::DeleteGroup(brick->m_groupIndex, 0);
    }
}

TEST_F(BrickHits, AFreezerBallLeavesAFlagZeroBrickAtOneFrozenAndTheNextHitShattersIt)
{
    CAIGame::_materials_stats.data[3].data[3] = 0;  // material flag 0
    CAIBrick* brick = place(1, 1, 1, 1, addTemplate(2, 1, 3, 0));
    CAIBall* freezer = ball(brick->GetBrickCenterX(), brick->GetBrickBottom() + 4000, CAIBall::POWER_FREEZER);
    // A freezer ball that is not unstoppable freezes this flag-0 brick instead of breaking it:
    // strength is left at 1 and m_frozenTime at 2500.
    ASSERT_FALSE(freezer->IsFreezerBallUnstopable());
    CAIGame::HitBrick(brick->m_groupIndex, freezer, -1, 0, 0);
    EXPECT_EQ(brick->GetStrength(), 1);
    EXPECT_EQ(brick->m_frozenTime, 2500);
    EXPECT_FALSE(brick->IsVanishing());
    // A normal ball then deals 1 damage, and the frozen brick shatters at strength 0 or below.
    CAIBall* normal = ball(brick->GetBrickCenterX(), brick->GetBrickBottom() + 4000, 0, 1);
    CAIGame::HitBrick(brick->m_groupIndex, normal, 1, 0, 0);
    EXPECT_LE(brick->GetStrength(), 0);
    EXPECT_TRUE(brick->IsVanishing());
}

TEST_F(BrickHits, OnlyFireOrSuperJumpOrForceDamageAFreezeBrick)
{
    const int freeze = addTemplate(2, 5, 17, 0);
    const struct {
        const char* why;
        uint32_t power;
        unsigned char force;
        bool damaged;
    } cases[] = {{"normal", 0, 0, false},
                 {"cannon", CAIBall::POWER_CANNON, 0, false},
                 {"fire", CAIBall::POWER_FIRE, 0, true},
                 {"super jump", CAIBall::POWER_SUPER_JUMP, 0, true},
                 {"forced", 0, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        clearRecords();
        CAIBrick* brick = place(1, 1, 1, 1, freeze);
        CAIBall* b = ball(brick->GetBrickCenterX(), brick->GetBrickBottom() + 4000, c.power);
        CAIGame::HitBrick(brick->m_groupIndex, b, -1, 0, c.force);
        // Damage shows as strength below 15, this template's full strength. Only fire, super jump
        // or a forced hit get below it.
        EXPECT_EQ(brick->GetStrength() < 15, c.damaged);
        const std::vector<int> e = effects();
        EXPECT_EQ(std::count(e.begin(), e.end(), 12) > 0, !c.damaged || c.force);  // sparks when it resists
        CAIGame::DeleteGroup(brick->m_groupIndex, 0);
    }
}

TEST_F(BrickHits, TheLastBinaryBrickSwitchedOffTakesTheSetAway)
{
    const int binary = addTemplate(2, 6, 12, 19);
    CAIBrick* set[3] = {place(1, 1, 1, 1, binary), place(2, 1, 1, 1, binary), place(3, 1, 1, 1, binary)};
    CAIBrick* other = place(5, 5, 1, 1, m_plain);
    for (int i = 0; i < 2; ++i) {
        clearRecords();
        // Switching off each of the first two bricks plays only 107 and leaves the brick in place,
        // with m_binaryOn cleared.
        CAIGame::HitBrick(set[i]->m_groupIndex, nullptr, -1, 1, 0);
        EXPECT_EQ(sounds(), std::vector<int>{107});
        EXPECT_FALSE(set[i]->m_binaryOn);
        EXPECT_FALSE(set[i]->IsVanishing());
    }
    clearRecords();
    // The last brick still on plays 105, and all three bricks of the set vanish. The unrelated
    // plain brick is untouched.
    CAIGame::HitBrick(set[2]->m_groupIndex, nullptr, -1, 1, 0);
    EXPECT_EQ(sounds(), std::vector<int>{105});
    for (CAIBrick* b : set)
        EXPECT_TRUE(b->IsVanishing());
    EXPECT_FALSE(other->IsVanishing());
}

TEST_F(BrickHits, AnExplosionHitsOncePerRectangleAndCoveredCell)
{
    CAIBrick* centre = place(5, 5, 1, 1, m_strong);
    CAIBrick* wide = place(3, 3, 1, 1, m_strong);  // outside all three rectangles
    const int x = 5 * 6144 + 3072, y = 5 * 6144 + 3072;
    // The blast is centred on cell (5,5) with radius 48 * 256. The centre brick lies in all three
    // rectangles and takes 35 from each, so 1000 - 105.
    CAIGame::ExplodeRange(x, y, 48 * 256);
    EXPECT_EQ(centre->GetStrength(), 1000 - 3 * 35);
    EXPECT_EQ(wide->GetStrength(), 1000);
    // A brick of two cells in one rectangle is hit twice.
    CAIBrick* pair = place(1, 8, 2, 1, m_strong);
    // The rectangle runs from 6144 to 12288, which reaches the edge of the pair's second cell.
    // Each covered cell deals 35.
    CAIGame::ExplodeDestroyNeededStaticBricksInRect(6144, 8 * 6144 + 100, 6144, 100);
    EXPECT_EQ(pair->GetStrength(), 1000 - 2 * 35);
}

TEST_F(BrickHits, TheMissileDealsLessWithDistanceAndOncePerCell)
{
    // The impact is in cell (5,5). Damage falls by 5 for each step in x plus y: 40, 35, 30, 25 and
    // 20. The 1x2 brick at (3,4) takes 25 for its upper cell and 30 for its lower one. (8,5),
    // three columns away, takes nothing.
    const struct {
        int x, y, w, h, damage;
    } cases[] = {{5, 5, 1, 1, 40}, {6, 5, 1, 1, 35},      {6, 6, 1, 1, 30}, {7, 6, 1, 1, 25},
                 {7, 7, 1, 1, 20}, {3, 4, 1, 2, 25 + 30}, {8, 5, 1, 1, 0}};
    std::vector<CAIBrick*> bricks;
    for (const auto& c : cases)
        bricks.push_back(place(c.x, c.y, c.w, c.h, m_strong));
    CAIGame::CheckImpactOfMissileOnBricks(5 * 6144 + 100, 5 * 6144 + 100);
    for (size_t i = 0; i < bricks.size(); ++i)
        EXPECT_EQ(bricks[i]->GetStrength(), 1000 - cases[i].damage) << cases[i].x << ", " << cases[i].y;
}

TEST_F(BrickHits, AMergeKeepsTheOnlyItemAndTheUpperLeftSlot)
{
    const int shape3 = addTemplate(0, 3, 1, 0);  // material 1 / 2 = 0, shape 3: one row
    (void)shape3;
    CAIBrick* right = place(2, 1, 1, 1, m_plain);
    CAIBrick* left = place(1, 1, 1, 1, m_plain);
    right->InsertItem(7, 1, 1, 0);
    const int r = right->m_groupIndex, l = left->m_groupIndex;
    // MeltBricks(right, left) returns left: the pair is exchanged so the upper-left slot survives,
    // and right's slot is emptied. The merged 2x1 brick keeps right's item and permanence and uses
    // the (0, 3) template.
    EXPECT_EQ(CAIGame::MeltBricks(r, l), l);  // exchanged: the left one stays
    EXPECT_EQ(CAIGame::_groups[r], nullptr);
    CAIBrick* merged = CAIGame::_groups[l];
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->GetItemId(0), 7);
    EXPECT_EQ(merged->GetItemHighPermanence(0), 1);
    EXPECT_EQ(merged->m_w, 2);
    EXPECT_EQ(merged->m_h, 1);
    EXPECT_TRUE(merged->m_melted);
    EXPECT_EQ(merged->m_templateIndex, CAIGame::SearchType(0, 3));
    EXPECT_EQ(cell(1, 1), l);
    EXPECT_EQ(cell(2, 1), l);
    // Merging a brick with itself, or with slot 569, returns -1 and changes nothing.
    EXPECT_EQ(CAIGame::MeltBricks(l, l), -1);
    EXPECT_EQ(CAIGame::MeltBricks(l, 569), -1);
}

TEST_F(BrickHits, AGiftBoxDropsItsItemOnce)
{
    CAIBrick* gift = place(3, 2, 2, 1, addTemplate(2, 7, 0, 3));
    gift->InsertItem(60, 2, 0, 0);
    CAIGame::HitBrick(gift->m_groupIndex, nullptr, 100, 2, 0);
    EXPECT_EQ(items(), std::vector<int>{60});
    // The item drops at x = 3 * 6144 + 3072, the middle of the box's first cell, and at y = 3 *
    // 6144, the bottom edge of row 2.
    EXPECT_EQ(s_events.at(0).x, 3 * 6144 + 12 * 256);
    EXPECT_EQ(s_events.at(0).y, 3 * 6144);
    EXPECT_EQ(gift->m_giftsLeft, 0);
    EXPECT_EQ(gift->GetItemId(0), 0);
    EXPECT_TRUE(gift->IsVanishing());
}

// Hit again while it vanishes, the emptied box hands its cells to a new group; it is only ever
// updated through them, so it must be finished then, or a clear zone waits for it for ever.
TEST_F(BrickHits, AnEmptiedGiftBoxHitAgainGivesWayToItsNewGroup)
{
    CAIGame::_group_masks.NewArray(1);
    CAIGame::_group_masks.data[0] = 0x56;  // tile 1: type 6, sub-type 5
    addTemplate(6, 5, 0, 0);
    CAIBrick* gift = place(3, 2, 2, 1, addTemplate(2, 7, 0, 3));
    const int i = gift->m_groupIndex;
    // The first hit drops the item and starts the vanishing, but the box is not destroyed yet.
    CAIGame::HitBrick(i, nullptr, 100, 2, 0);
    ASSERT_TRUE(gift->IsVanishing());
    EXPECT_FALSE(gift->IsBrickDestroyed());
    // The second hit gives both cells to a new live group and finishes the box. That counts
    // exactly one destroyed brick and one "brick" trace.
    CAIGame::HitBrick(i, nullptr, 100, 2, 0);
    const int replacement = cell(3, 2);
    ASSERT_NE(replacement, i);
    ASSERT_NE(CAIGame::GroupAt(replacement), nullptr);
    EXPECT_EQ(cell(4, 2), replacement);
    EXPECT_TRUE(gift->IsBrickDestroyed());
    EXPECT_EQ(CAIGame::_nLevelBricksDestroyed, 1);
    EXPECT_EQ(traced("brick").size(), 1u);
    EXPECT_FALSE(CAIGame::GroupAt(replacement)->IsBrickDestroyed());
}

TEST_F(BrickHits, IndicesThatNameNothingAreIgnored)
{
    CAIBrick* brick = place(0, 0, 1, 1, m_plain);
    // None of these indices names a placed brick, so each of these hits is ignored.
    for (int i : {-1, 1, 569, 570, 100000, -100000})
        CAIGame::HitBrick(i, nullptr, 35, 2, 1);
    CAIGame::ExplodeNeighbours(-3);
    // The huge rectangle with last argument 1 reaches the brick at (0,0) and breaks it.
    CAIGame::ExplodeDestroyNeededStaticBricksInRect(-100000, -100000, 2000000000, 2000000000, 1);
    EXPECT_TRUE(brick->IsVanishing());
    // Far-off points and rectangles are also accepted by the missile and freeze calls.
    CAIGame::CheckImpactOfMissileOnBricks(-1000000, 99999999);
    CAIGame::FreezeDestroyNeededStaticBricksInRect(1 << 30, 1 << 30, 1 << 30, 1 << 30);
    // A map with fewer cells than the level claims reads as empty past its end.
    CAIGame::_nLevelWidth = 50;
    CAIGame::_nLevelHeight = 50;
    EXPECT_EQ(CAIGame::getBrick(20, 20), -1);
    EXPECT_EQ(CAIGame::getBrick(0, 0), brick->m_groupIndex);
    // A negative coordinate also reads as an empty cell.
    EXPECT_EQ(CAIGame::getBrick(-1, 0), -1);
}

}  // namespace

namespace {

TEST_F(BrickHits, AColourBrickTurnsDamagedOnceAndKeepsLosingStrength)
{
    CAIGame::_materials_stats.data[2].data[1] = 40;
    const int fresh = addTemplate(2, 5, 2, 0);    // strength 40
    const int damaged = addTemplate(3, 5, 1, 0);  // the damaged look, strength 15
    CAIBrick* b = place(1, 1, 1, 1, fresh);
    CAIGame::HitBrick(b->m_groupIndex, nullptr, 20, 2, 0);
    EXPECT_EQ(b->m_templateIndex, fresh);  // 20 left: above 15
    EXPECT_EQ(b->GetStrength(), 20);
    CAIGame::HitBrick(b->m_groupIndex, nullptr, 10, 2, 0);
    EXPECT_EQ(b->m_templateIndex, damaged);  // 10 left: the damaged template at its full strength
    EXPECT_EQ(b->GetMaterial(), 1);
    EXPECT_EQ(b->GetStrength(), 15);
    // Later hits subtract from the current 15 without another switch of template: 10 damage leaves
    // 5, and the next 10 breaks it.
    CAIGame::HitBrick(b->m_groupIndex, nullptr, 10, 2, 0);
    EXPECT_EQ(b->GetStrength(), 5);  // not healed back to 15
    EXPECT_FALSE(b->IsVanishing());
    CAIGame::HitBrick(b->m_groupIndex, nullptr, 10, 2, 0);
    EXPECT_TRUE(b->IsVanishing());
}

}  // namespace
