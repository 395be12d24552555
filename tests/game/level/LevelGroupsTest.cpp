// Brick groups from the level map: rectangles by fixed size or by markers, pucks, arcs and the
// slot table's bounds, on a small brick catalogue written through the writers.
#include "tests/game/level/LevelTestSupport.h"
#include "tools/formats/GlobalTablesWriter.h"

namespace {

using formats::globals::MaskByte;
using formats::globals::Record;
using Rows = std::vector<std::string>;

// Type r has keys (r % 16, r / 16) and is the type of tile r; the rows named here get their own
// material, property and size.
enum : int16_t {
    // Each name is a type row and, through the legend loadMap writes, the tile its letter stands
    // for: P writes tile 1, B tile 2, and so on up to c for tile 151.
    kPlain = 1,
    kBlock = 2,
    kPuck = 3,
    kVariable = 4,
    kWideOne = 5,
    kRing = 6,
    kTallOne = 7,
    kArc140 = 140,
    // Tiles 150 and 151 lie past the 147 type records built below; they get only the two mask
    // bytes pushed after the first 150.
    kRowEnd = 150,
    kColumnEnd = 151
};

// Builds a small catalogue as items 0, 1 and 110 and runs the game's global loaders on it for each
// test. It leaves mode 9 set, so each loadMap reads its level from item 2.
struct LevelGroups : test::LevelFixture {
    LevelGroups()
    {
        std::vector<Record> records;
        // Record r holds r, keys (r % 16, r / 16), material, 0, property, w, h and -1; row 37, for
        // one, gets keys (5, 2), no material and a 1 x 1 size.
        for (int16_t r = 0; r < 147; ++r) {
            int16_t material = 0, property = 0, w = 1, h = 1;
            switch (r) {
            case kBlock: w = 3, h = 2; break;
            case kPuck: material = 13, property = 22, w = 2; break;
            // The cases below take a zero side from markers. V has both sides zero and scans to e
            // and c, W has only its width zero and T only its height.
            case kVariable: w = h = 0; break;
            case kWideOne: w = 0; break;
            case kTallOne: h = 0; break;
            case kRing: property = 11, w = h = 3; break;
            default:
                // Rows 123 to 146 all get material 4, property 30 and a zero size; the arc row 140
                // is one of them.
                if (r >= 123)
                    material = 4, property = 30, w = h = 0;
                break;
            }
            records.push_back({2, {r, int16_t(r % 16), int16_t(r / 16), material, 0, property, w, h, -1}});
        }
        for (int16_t m = 0; m < 19; ++m)
            records.push_back({13, {m, 15, 0, 1, 15}});
        records.push_back({6, std::vector<int16_t>(21, 0)});
        std::vector<uint8_t> masks;
        // Mask t uses the keys of type t, column t % 16 and row t / 16; tiles 150 and 151 get (0,
        // 14) and (0, 15) in place of (6, 9) and (7, 9).
        for (int t = 0; t < 150; ++t)
            masks.push_back(MaskByte(t % 16, t / 16));
        masks.push_back(MaskByte(0, 14));
        masks.push_back(MaskByte(0, 15));
        put(0, masks);
        put(1, formats::globals::Write(records));
        // The template grid has kPlain at column 0 of row 0 and kBlock at column 1 of row 1, which
        // is where the block's look is found in the test below.
        put(110, formats::globals::Templates({{kPlain, 0}, {0, kBlock}}));
        ViDuz::Pack_Open("16");
        CAIGame::LoadGlobals();
        CAIGame::LoadMasksAndTemplate();
        ViDuz::Pack_Close();
        CAIGame::_game_mode = 9;
    }
    // The level: legend letters for the named tiles, then the rows.
    void loadMap(const Rows& rows)
    {
        // The width comes from the first row, so every row must be as long; rows {"P.P", ".P."}
        // give "size 3 2".
        std::string text = "size " + std::to_string(rows[0].size()) + " " + std::to_string(rows.size()) +
                           "\nlegend P 1\nlegend B 2\nlegend K 3\nlegend V 4\nlegend W 5\nlegend R 6\nlegend T 7\n"
                           "legend A 140\nlegend e 150\nlegend c 151\nmap\n";
        for (const std::string& row : rows)
            text += row + "\n";
        put(2, text);
        CAIGame::LoadLevel(0);
    }
    // The groups map a character a cell: '.' no group, else '0' + slot.
    static Rows groups()
    {
        // _map_groups is indexed [x][y], column first, so each slot value is written at out[y][x];
        // a negative value leaves '.'.
        Rows out(size_t(CAIGame::_nLevelHeight), std::string(size_t(CAIGame::_nLevelWidth), '.'));
        for (int x = 0; x < CAIGame::_map_groups.length; ++x)
            for (int y = 0; y < CAIGame::_map_groups.data[x].length; ++y)
                if (const int g = CAIGame::_map_groups.data[x].data[y]; g >= 0)
                    out[size_t(y)][size_t(x)] = char('0' + g);
        return out;
    }
};

TEST_F(LevelGroups, RectanglesTakeTheirSizeOrTheirMarkers)
{
    // In the ring case, R at (0, 0) is a 3 x 3 type, so slot 0 covers its eight border cells and
    // leaves the centre (1, 1) empty. The puck covers no cell, though it is 2 wide.
    const struct {
        const char* name;
        Rows map, groups;
    } cases[] = {
        {"a 3 x 2 type at (4, 7) covers six cells",
         {"........", "........", "........", "........", "........", "........", "........", "....B...", "........"},
         {"........", "........", "........", "........", "........", "........", "........", "....000.", "....000."}},
        {"cells visited row by row take the first empty slots", {"P.P", ".P."}, {"0.1", ".2."}},
        {"a variable brick ends at its markers",
         {"V..e.", ".....", "c....", "....."},
         {"0000.", "0000.", "0000.", "....."}},
        {"one row high, to the row marker", {"W.e", "..."}, {"000", "..."}},
        {"one column wide, to the column marker", {"T.", "..", "c."}, {"0.", "0.", "0."}},
        {"a scan without its marker stops at the map's edge", {"..V", "..."}, {"..0", "..0"}},
        {"a ring fills only its border", {"R...", "....", "....", "...."}, {"000.", "0.0.", "000.", "...."}},
        {"a puck fills no cell", {"K.", ".."}, {"..", ".."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each load numbers the slots again from the start, which is why every case's first brick
        // is slot 0.
        loadMap(c.map);
        EXPECT_EQ(groups(), c.groups);
    }
}

TEST_F(LevelGroups, TheBrickRecordsItsBoxSlotAndType)
{
    loadMap(
        {"........", "........", "........", "........", "........", "........", "........", "....B...", "........"});
    const CAIBrick* b = CAIGame::_groups[0];
    ASSERT_NE(b, nullptr);
    // The box is the B cell (4, 7) with row kBlock's 3 x 2 size; the slot is 0 and the structure
    // index -1.
    EXPECT_EQ(
        std::vector<int>({b->m_x, b->m_y, b->m_w, b->m_h, b->m_templateIndex, b->m_groupIndex, b->m_structureIndex}),
        std::vector<int>({4, 7, 3, 2, kBlock, 0, -1}));
    EXPECT_EQ(CAIGame::m_groupsNumber, 1);
    // Its look: the last template cell holding its tile (column 1, row 1).
    EXPECT_EQ(b->m_templateCol, 1);
    EXPECT_EQ(b->m_templateRow, 1);
}

TEST_F(LevelGroups, ARow140ArcIsTheRow128QuarterOfFourPieces)
{
    Rows map(12, std::string(12, '.'));
    // Row 8, column 6: the arc's cell is x = 6, y = 8, so the centre in the comment below is (7,
    // 4).
    map[8][6] = 'A';
    loadMap(map);
    // Quarter at 90 degrees: centre (x + 1, y + 1 - 5), pieces 90-113, 113-135, 135-157, 157-180.
    const int limits[] = {0, 23, 45, 67, 90};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const CAIBrick* b = CAIGame::_groups[i];
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->IsArcBrick());
        EXPECT_EQ(b->m_templateIndex, kArc140);
        EXPECT_EQ(b->m_arcStart, 90 + limits[i]);
        EXPECT_EQ(b->m_arcEnd, 90 + limits[i + 1]);
        EXPECT_EQ(b->m_arcFrame, 8 + 4 + i);
        EXPECT_EQ(b->m_groupIndex, i);
    }
    EXPECT_EQ(CAIGame::_groups[4], nullptr);
    EXPECT_EQ(CAIGame::m_groupsNumber, 4);
}

TEST_F(LevelGroups, AFullSlotTableRefusesWhatHasNoRoom)
{
    loadMap({"..", ".."});
    CDataArray<CDataArray<int16_t>> map;
    // A three-column, one-row map of stored values is built by hand and passed straight to
    // CreateGroupsMap, with no level file.
    map.NewArray(3);
    for (int x = 0; x < 3; ++x)
        map.data[x].NewArray(1);
    map.data[0].data[0] = kArc140 + 1;  // converted values: tile + 1
    map.data[2].data[0] = kPlain + 1;
    // 569 default bricks fill slots 0 to 568, so only slot 569 is left free.
    for (int i = 0; i < 569; ++i)
        CAIGame::_groups[i] = new CAIBrick();
    CAIGame::CreateGroupsMap(map, CAIGame::_map_groups, 0);
    // The arc gets the one slot left for its first piece; the plain brick after it none.
    ASSERT_NE(CAIGame::_groups[569], nullptr);
    EXPECT_TRUE(CAIGame::_groups[569]->IsArcBrick());
    EXPECT_EQ(CAIGame::_groups[569]->m_arcStart, 90);
    // Only the arc's first piece fits, starting at 90. After it the count is 570,
    // FirstEmptyGroupSlot answers 570 as well, and the plain brick at x = 2 gets no slot.
    EXPECT_EQ(CAIGame::m_groupsNumber, 570);
    EXPECT_EQ(CAIGame::FirstEmptyGroupSlot(), 570);
}

TEST_F(LevelGroups, ItemsGoIntoTheBrickAtTheirCellAndGiftsOwnedNowhere)
{
    // _gifts is indexed by gift - 1; clearing it makes every gift unowned before _gifts[1] marks
    // gift 2.
    std::fill(std::begin(CAIGame::_gifts), std::end(CAIGame::_gifts), uint8_t(0));
    CAIGame::_gifts[1] = 1;  // gift 2 is owned
    // The x values step by 24 along the single row. x = 84 lands on its fourth cell, the '.' one,
    // and x = 900 lands on no cell.
    put(2,
        "size 4 1\nlegend P 1\nmap\nPPP.\n"
        "rec 20 x=12 y=12 f7=6 f9=1 f11=1 f13=0\n"
        "rec 21 x=36 y=12 f7=2 f9=1\n"
        "rec 21 x=60 y=12 f7=3 f9=0\n"
        "rec 20 x=84 y=12 f7=9\n"      // no brick there
        "rec 20 x=900 y=900 f7=9\n");  // outside the map
    CAIGame::LoadLevel(0);
    EXPECT_EQ(CAIGame::_groups[0]->GetItemId(0), 7);
    EXPECT_EQ(CAIGame::_groups[0]->GetItemHighPermanence(0), 1);
    // Gift 2 is owned, so brick 1 holds no item; gift 3 in brick 2 shows as id 54 and becomes the
    // level's gift.
    EXPECT_EQ(CAIGame::_groups[1]->GetItemId(0), 0);
    EXPECT_EQ(CAIGame::_groups[2]->GetItemId(0), 54);
    EXPECT_EQ(CAIGame::_giftOfTheLevel, 3);
}

}  // namespace
