// The brick's life: vanishing, freezing, regeneration, destruction with its trace line and
// effect, and the items it drops.
#include "tests/game/play/BrickTestSupport.h"

namespace {

using BrickLife = test::BrickLevel;

TEST_F(BrickLife, VanishingEndsOnTheThirdUpdateExceptForMaterials12And13)
{
    CAIGame::_group_masks.NewArray(2);
    CAIGame::_group_masks.data[1] = 0x12;  // tile 1 is type 2, sub-type 1
    for (int material : {0, 12, 13}) {
        SCOPED_TRACE(material);
        // Restarts the trace and events, so each material sees only its own "brick" line.
        clearRecords();
        CAIBrick* b = place(4, 5, 1, 1, addTemplate(2, 1, material, 0));
        // Vanishing starts the countdown at 3 (see the clipped case below); each update takes one
        // off, so the brick is still there after two updates.
        b->VanishBrick();
        b->UpdateBrick();
        b->UpdateBrick();
        EXPECT_FALSE(b->IsBrickDestroyed());
        b->UpdateBrick();
        if (material == 0) {
            EXPECT_TRUE(b->IsBrickDestroyed());
            EXPECT_TRUE(b->NeedsClean());
            EXPECT_EQ(cell(4, 5), -1);
            // The trace line holds the cell (4, 5) followed by 1.
            EXPECT_EQ(traced("brick"), (std::vector<std::vector<int>>{{4, 5, 1}}));
            EXPECT_EQ(CAIGame::_nLevelBricksDestroyed, 1);
        } else {
            EXPECT_FALSE(b->IsBrickDestroyed());
            EXPECT_EQ(b->m_vanishCountdown, 3);  // never counted down
            EXPECT_EQ(cell(4, 5), b->m_groupIndex);
        }
        // Frees the slot, so the next material's place reuses it and the map cell is empty again.
        CAIGame::DeleteGroup(b->m_groupIndex, 0);
    }
}

TEST_F(BrickLife, AFrozenBrickStartsVanishingBelow1250Ms)
{
    // The frame time is taken off the frozen time, and vanishing starts with countdown 2 only when
    // the result is below 1250: 1300 - 60 = 1240 starts it; 1310 - 60 = 1250 does not; -20 - 33 =
    // -53 is also below and starts it.
    const struct {
        int frozen, frame, after, countdown;
    } cases[] = {{1300, 60, 1240, 2}, {1310, 60, 1250, -1}, {2500, 33, 2467, -1}, {-20, 33, -53, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frozen);
        CAIGame::_timeElapsed = c.frame;
        CAIBrick b(1, 1, 1, 1, addTemplate(2, 1, 0, 0));
        b.m_frozenTime = c.frozen;
        b.UpdateBrick();
        EXPECT_EQ(b.m_frozenTime, c.after);
        EXPECT_EQ(b.m_vanishCountdown, c.countdown);
    }
}

TEST_F(BrickLife, ARegeneratingBrickNeedsFiveLiveNeighbours)
{
    const int regen = addTemplate(2, 2, 15, 0);
    for (int neighbours : {4, 5}) {
        SCOPED_TRACE(neighbours);
        level(10, 10);
        CAIBrick* b = place(4, 4, 1, 1, regen);
        // These are five of the eight cells around (4, 4); (5, 5) shows that diagonal cells count.
        const int around[][2] = {{3, 3}, {4, 3}, {5, 3}, {3, 4}, {5, 5}};  // corners count
        for (int i = 0; i < neighbours; ++i)
            place(around[i][0], around[i][1], 1, 1, regen);
        // (7, 7) lies outside the ring around (4, 4), so it never adds a sixth neighbour.
        place(7, 7, 1, 1, regen);  // too far
        b->m_strength = 2;
        // With strength 2 and VanishBrick(1), one update destroys the brick; the 1000 ms respawn
        // timer keeps it out of cleaning while its map cell is empty.
        b->VanishBrick(1);
        b->UpdateBrick();
        ASSERT_TRUE(b->IsBrickDestroyed());
        EXPECT_EQ(b->m_respawnTimer, 1000);
        EXPECT_FALSE(b->NeedsClean());
        EXPECT_EQ(cell(4, 4), -1);
        // 600 ms leaves 400 on the timer, and the next 400 ms brings it to zero; with five
        // neighbours the brick returns at its material's strength of 15 and back in the map,
        // otherwise it is left for cleaning.
        CAIGame::_timeElapsed = 600;
        b->UpdateBrick();
        EXPECT_TRUE(b->IsBrickDestroyed());
        CAIGame::_timeElapsed = 400;
        b->UpdateBrick();
        if (neighbours == 5) {
            EXPECT_FALSE(b->IsBrickDestroyed());
            EXPECT_EQ(b->GetStrength(), 15);
            EXPECT_EQ(b->m_flashTime, 400);
            EXPECT_EQ(b->m_vanishCountdown, -1);
            EXPECT_EQ(cell(4, 4), b->m_groupIndex);
        } else {
            EXPECT_TRUE(b->IsBrickDestroyed());
            EXPECT_TRUE(b->NeedsClean());
            EXPECT_EQ(cell(4, 4), -1);
        }
        // place takes the first empty slot, so every group is freed before the next round.
        for (CAIBrick*& g : CAIGame::_groups) {
            delete g;
            g = nullptr;
        }
    }
}

TEST_F(BrickLife, DestroyedDependsOnTheModeWhileVanishing)
{
    CAIBrick b(1, 1, 1, 1, addTemplate(2, 1, 0, 0));
    b.m_vanishCountdown = 2;
    for (int mode = 0; mode <= 10; ++mode) {
        CAIGame::_game_mode = uint8_t(mode);
        // With countdown 2, IsDestroyed is false only in modes 0, 1, 3, 4, 6 and 8; once the
        // countdown reaches 0 it is true in mode 1 as well.
        const bool strict = mode == 0 || mode == 1 || mode == 3 || mode == 4 || mode == 6 || mode == 8;
        EXPECT_EQ(b.IsDestroyed(), !strict) << "mode " << mode;
    }
    b.m_vanishCountdown = 0;
    CAIGame::_game_mode = 1;
    EXPECT_TRUE(b.IsDestroyed());
}

TEST_F(BrickLife, AMeltedBrickDropsAnItemByItsSizeThenItsOwn)
{
    const struct {
        int w, h;
        std::vector<int> items;
    } cases[] = {{3, 3, {8, 5}}, {7, 2, {1, 5}}, {4, 3, {4, 5}}, {5, 2, {3, 5}}, {7, 1, {5}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w * c.h);
        clearRecords();
        CAIBrick b(0, 0, c.w, c.h, addTemplate(2, 1, 0, 0));
        b.m_melted = 1;
        b.InsertItem(5, 1);
        // The item slot is already filled by item 5, so item 9 is never dropped.
        b.InsertItem(9, 1);  // the slot is taken
        b.Destroy();
        EXPECT_EQ(items(), c.items);
    }
    clearRecords();
    CAIBrick quiet(0, 0, 1, 1, addTemplate(2, 1, 0, 0));
    quiet.InsertItem(5, 1);
    // Turning off item throwing drops nothing, and the second Destroy writes no second trace line.
    quiet.SetThrowItemOnDestroy(false);
    quiet.Destroy();
    quiet.Destroy();  // once only
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(traced("brick").size(), 1u);
}

TEST_F(BrickLife, TheDestructionEffectFollowsClassLocationAndCombo)
{
    const int plain = addTemplate(2, 1, 0, 0), bonus = addTemplate(2, 2, 0, 20), iron = addTemplate(2, 3, 10, 0);
    const int green = addTemplate(2, 4, 4, 0), freeze = addTemplate(2, 5, 17, 0), wall = addTemplate(2, 6, 8, 0);
    const struct {
        const char* why;
        int templateIndex, frozen, location, effectClass;
        std::vector<int> effects;
    } cases[] = {
        {"plain", plain, 0, 0, 0, {16}},
        {"plain, location 2", plain, 0, 2, 0, {53}},
        {"bonus", bonus, 0, 1, 4, {15}},
        {"frozen bonus", bonus, 900, 1, 1, {14}},
        {"iron", iron, 0, 1, 3, {50}},
        {"material 4", green, 0, 2, 2, {56}},
        {"freeze brick", freeze, 0, 6, 1, {14}},
        {"location past the table", plain, 0, 9, 0, {}},
        {"metal wall plays nothing", wall, 0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        clearRecords();
        CAIGame::_currentPlace = c.location;
        CAIBrick b(0, 0, 1, 1, c.templateIndex);
        b.m_frozenTime = c.frozen;
        EXPECT_EQ(b.GetDestroyEffectClass(), c.effectClass);
        b.Destroy();
        EXPECT_EQ(effects(), c.effects);
    }
    CAIGame::_currentPlace = 9;
    // The sound id also depends on the location row: outside the table the result is -1, at
    // location 0 level 2 with type 0 it is 45, and level 3 or type 5 give -1.
    EXPECT_EQ(CAIBrick::GetSFXIDByCombLevelAndBrickType(2, 0), -1);
    CAIGame::_currentPlace = 0;
    EXPECT_EQ(CAIBrick::GetSFXIDByCombLevelAndBrickType(2, 0), 45);
    EXPECT_EQ(CAIBrick::GetSFXIDByCombLevelAndBrickType(3, 0), -1);
    EXPECT_EQ(CAIBrick::GetSFXIDByCombLevelAndBrickType(1, 5), -1);
}

TEST_F(BrickLife, AGroupUpdatesOncePerPassWhateverItsSize)
{
    // A 3 x 2 brick fills six cells but is updated once per pass, so one pass takes its countdown
    // from 3 to 2.
    CAIBrick* big = place(2, 2, 3, 2, addTemplate(2, 1, 0, 0));
    CAIGame::UpdateCameraClippingZone();
    CAIGame::ClipObjects();
    EXPECT_FALSE(big->IsClipped());
    big->VanishBrick();
    CAIGame::UpdateAllBricks();
    EXPECT_EQ(big->m_vanishCountdown, 2);
    CAIGame::ClipObjects();
    CAIGame::UpdateAllBricks();
    CAIGame::ClipObjects();
    CAIGame::UpdateAllBricks();
    EXPECT_TRUE(big->IsBrickDestroyed());
    // Out of the window: clipped, not updated.
    CAIBrick* far = place(2, 9, 1, 1, addTemplate(2, 2, 0, 0));
    // Limits the clip window to 5 tile rows, so row 9 is outside it; a clipped brick is skipped by
    // UpdateAllBricks and its countdown stays at 3.
    CAIGame::s_clipTileH = 5;
    CAIGame::ClipObjects();
    far->VanishBrick();
    CAIGame::UpdateAllBricks();
    EXPECT_TRUE(far->IsClipped());
    EXPECT_EQ(far->m_vanishCountdown, 3);
}

TEST_F(BrickLife, AShatteredFrozenBrickHitsAroundItAndSoundsOnce)
{
    const int strong = addTemplate(2, 1, 19, 0);
    // Gives material 19 strength 1000, so the neighbours survive and show the damage they took.
    CAIGame::_materials_stats.data[19].data[1] = 1000;
    CAIBrick* frozen = place(4, 4, 1, 1, addTemplate(2, 2, 0, 0));
    CAIBrick* near = place(5, 4, 1, 1, strong);
    CAIBrick* corner = place(6, 6, 1, 1, strong);
    place(6, 4, 1, 1, strong);
    CAIBrick* strongNear = CAIGame::_groups[near->m_groupIndex];
    CAIGame::UpdateCameraClippingZone();
    CAIGame::ClipObjects();
    // 1260 - 33 = 1227 is below 1250, so the first pass starts the countdown at 2 and two more
    // passes destroy the brick.
    frozen->m_frozenTime = 1260;
    CAIGame::_timeElapsed = 33;
    CAIGame::UpdateAllBricks();  // starts vanishing
    for (int i = 0; i < 2; ++i) {
        CAIGame::ClipObjects();
        CAIGame::UpdateAllBricks();
    }
    EXPECT_TRUE(frozen->IsBrickDestroyed());
    // The shatter deals 35 to the touching brick at (5, 4), 20 to the diagonal one at (6, 6), and
    // 30 to slot 3, the brick at (6, 4), which is two cells away.
    EXPECT_EQ(strongNear->GetStrength(), 1000 - 35);
    EXPECT_EQ(corner->GetStrength(), 1000 - 20);
    EXPECT_EQ(CAIGame::_groups[3]->GetStrength(), 1000 - 30);
    const std::vector<int> s = sounds();
    // Sound 102 plays once, although the damage reaches three bricks.
    EXPECT_EQ(std::count(s.begin(), s.end(), 102), 1);
}

}  // namespace
