// What the level compiler reads of the game's brick types, by the names a level file gives the
// kinds: which ones a ball breaks (they count towards a win) and the cells a brick takes.
#include "game/level/LevelText.h"

#include <gtest/gtest.h>

TEST(BrickTypes, EachKindIsBrokenAndSpreadAsTheTableSays)
{
    const struct {
        const char* name;
        bool breakable;
        int w, h;
    } cases[] = {
        {"plain-red", true, 1, 1},
        {"strong-blue", true, 1, 1},
        {"explosive", true, 1, 1},
        {"ring", true, 3, 3},
        {"circle", true, 2, 2},
        {"heavy-load", true, 2, 2},
        {"wide", true, 2, 1},
        {"block", true, 3, 2},
        {"tall", true, 1, 2},
        {"puck", true, 1, 1},
        {"star", true, 1, 1},
        {"freeze", true, 1, 1},
        {"sized-by-markers", true, 1, 1},
        {"arc-24", true, 1, 1},
        {"mini-turbo-4", true, 1, 1},
        {"paint-only", false, 1, 1},
        {"metal", false, 1, 1},
        {"iron", true, 1, 1},
        {"iron-side-4", true, 1, 1},
        {"spacer", false, 1, 1},
        {"row-end", false, 1, 1},
        {"column-end", false, 1, 1},
        {"edge-20", false, 1, 1},
    };
    for (const auto& c : cases) {
        const int tile = leveltext::TileByName(c.name);
        ASSERT_GE(tile, 0) << c.name;
        EXPECT_EQ(leveltext::TileBreakable(tile), c.breakable) << c.name;
        EXPECT_EQ(leveltext::TileCells(tile), std::make_pair(c.w, c.h)) << c.name;
    }
    for (const int outside : {-1, leveltext::kTileCount, 32767}) {
        EXPECT_FALSE(leveltext::TileBreakable(outside)) << outside;
        EXPECT_EQ(leveltext::TileCells(outside), std::make_pair(1, 1)) << outside;
    }
}
