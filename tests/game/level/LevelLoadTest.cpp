// The level item's loaders: the map and its conversion, the mode loaders' rows, the play time
// and the bounds every read keeps.
#include "tests/game/level/LevelTestSupport.h"

#include <cstring>
#include <set>

namespace {

using test::LevelFixture;
using Rows = std::vector<std::string>;

// Adds nothing to LevelFixture; each test writes its items and sets the mode itself.
struct LevelLoad : LevelFixture {};

TEST_F(LevelLoad, StoredTilesConvertAndEmptyCellsStayEmpty)
{
    // Legend A is tile 0 and B tile 5. mapRows prints tile t as 'a' + t, so they read back as 'a'
    // and 'f', and '.' stays '.'.
    put(2, "size 3 2\nlegend A 0\nlegend B 5\nmap\nA.B\n.BA\n");
    CAIGame::_game_mode = 9;
    CAIGame::LoadLevel(0);
    EXPECT_EQ(CAIGame::_nLevelWidth, 3);
    EXPECT_EQ(CAIGame::_nLevelHeight, 2);
    EXPECT_EQ(mapRows(), (Rows{"a.f", ".fa"}));
    // The group map is sized by columns, 3 here, yet none of its cells gets a slot.
    ASSERT_EQ(CAIGame::_map_groups.length, 3);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(CAIGame::_map_groups.data[x].data[y], -1);
}

TEST_F(LevelLoad, AMapPastTheItemsEndGivesAnEmptyLevel)
{
    // 4 x 4 cells need 37 bytes; the racket after the map must not be read either.
    std::vector<uint8_t> bytes = compile("size 4 4\nmap\n....\n....\n....\n....\nrec 35 x=10 y=20 f11=1 f19=1\n");
    // 30 bytes stop 7 short of the map's 37, so the racket record after the map is cut off too.
    bytes.resize(30);
    put(2, bytes);
    CAIGame::_game_mode = 9;
    CAIGame::LoadLevel(0);
    EXPECT_EQ(CAIGame::_nLevelWidth, 0);
    EXPECT_EQ(CAIGame::_nLevelHeight, 0);
    EXPECT_EQ(CAIGame::_rackets[0], nullptr);
}

// What the record loop reads before the stream ends, and that it ends.
TEST_F(LevelLoad, TheRecordStreamEndsAtACutRecordOrACodeWithoutSize)
{
    const std::string racket = "rec 35 x=10 y=20 f11=1 f19=1\n";
    const struct {
        const char* name;
        std::string records;
        int cut;      // bytes taken off the end
        int rackets;  // rackets read
    } cases[] = {
        {"whole", racket + racket, 0, 2},
        {"second cut", racket + racket, 1, 1},
        {"code 32 stepped over", "rec 32 f7=3\n" + racket, 0, 1},
        {"enemy of kind 2 is 33 bytes", "rec 48 f9=2 f23=9 f31=9\n" + racket, 0, 1},
        {"script record stepped over", "rec 100 p=1,2,3\nrec 106 p=7\n" + racket, 0, 1},
        {"layer then records", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case has a one-cell map and a layer before its records, so each walk starts past a
        // layer.
        std::vector<uint8_t> bytes = compile("size 1 1\nmap\n.\nlayer 2 1\n0102\n" + c.records);
        bytes.resize(bytes.size() - size_t(c.cut));
        put(2, bytes);
        CAIGame::_game_mode = 9;
        // Rackets and their count are cleared first, so rackets from the case before can't be
        // counted again.
        CAIGame::s_extraRacketCount = 0;
        for (CAIRacket*& r : CAIGame::_rackets)
            delete r, r = nullptr;
        CAIGame::LoadLevel(0);
        int read = 0;
        for (CAIRacket* r : CAIGame::_rackets)
            read += r != nullptr;
        EXPECT_EQ(read, c.rackets);
    }
    // A code without a size in the middle stops the walk: the racket after it is not read.
    std::vector<uint8_t> bytes = compile("size 1 1\nmap\n.\n");
    // Code 8 has no size (LevelRecordSize gives 0 for it), so the walk has no way past it.
    bytes.push_back(8);
    const std::vector<uint8_t> tail = compile("size 0 0\n" + racket);
    // A 0 x 0 level compiles to five bytes before its records, so skipping them appends the racket
    // record alone.
    bytes.insert(bytes.end(), tail.begin() + 5, tail.end());
    put(2, bytes);
    CAIGame::s_extraRacketCount = 0;
    for (CAIRacket*& r : CAIGame::_rackets)
        delete r, r = nullptr;
    CAIGame::LoadLevel(0);
    EXPECT_EQ(CAIGame::_rackets[0], nullptr);
}

TEST_F(LevelLoad, PlayTimeByModeLocationAndRandomLevel)
{
    // Times are in milliseconds. Mode 3's second level adds 30000 to the 50000 left, giving 80000,
    // while every other case sets its time whatever was there before.
    const struct {
        int mode, place, lastRandom;
        int64_t before, expected;
    } cases[] = {
        {9, 0, 0, 5, 180000},    {9, 2, 0, 5, 240000},                        // a story level of location 2
        {7, 6, 0, 5, 360000},    {1, 4, 0, 5, 180000}, {3, 4, 1, 5, 180000},  // mode 3's first level
        {3, 4, 2, 50000, 80000},                                              // its second adds 30 s to what is left
        {8, 3, 5, 5, 180000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " place " << c.place << " last " << c.lastRandom);
        CAIGame::_game_mode = uint8_t(c.mode);
        CAIGame::_currentPlace = c.place;
        CAIGame::_last_random_level_played = c.lastRandom;
        CAIGame::s_gameTimeLeft = c.before;
        CAIGame::LevelInit(0);
        EXPECT_EQ(CAIGame::s_gameTimeLeft, c.expected);
    }
}

TEST_F(LevelLoad, LevelInitTracesTheLevelItStarts)
{
    // Level 7 is read from item 9, two past its number, and the trace names that item.
    put(9, "size 1 1\nmap\n.\n");
    CAIGame::_game_mode = 9;
    CAIGame::_currentPlace = 0;
    CAIGame::LevelInit(7);
    EXPECT_EQ(CAIGame::_current_level, 7);
    EXPECT_EQ(CAIGame::_current_story_level, 7);
    EXPECT_EQ(f.traced("level"), (std::vector<int>{9}));
}

TEST_F(LevelLoad, RandomLevelsPlaceThreeRowPiecesBetweenRowsOneAndEighteen)
{
    // 255 rows of one tile: every piece fills its rows.
    put(
        130, "size 5 255\nlegend A 0\nmap\n" + [] {
            std::string rows;
            for (int r = 0; r < 255; ++r)
                rows += "AAAAA\n";
            return rows;
        }());
    CAIGame::_game_mode = 1;
    std::set<int> filledRows;
    // The pieces are placed at random, so forty runs are made for the lowest filled row to reach 1
    // and the highest to reach 18.
    for (int run = 0; run < 40; ++run) {
        CAIGame::LoadLevel(0);
        // Whatever item 130's height, the level is 20 rows, with rows 0 and 19 left empty.
        ASSERT_EQ(CAIGame::_nLevelHeight, 20);
        const Rows rows = mapRows();
        EXPECT_EQ(rows[0], ".....");
        EXPECT_EQ(rows[19], ".....");
        int filled = 0;
        for (int y = 0; y < 20; ++y)
            if (rows[size_t(y)] == "aaaaa")
                filled++, filledRows.insert(y);
        // Every row of item 130 is all A, so a placed piece gives three full rows and the count is
        // a multiple of three.
        EXPECT_EQ(filled % 3, 0);
        EXPECT_GE(filled, 9);  // at least three pieces start at or above row 16
    }
    EXPECT_EQ(*filledRows.begin(), 1);
    EXPECT_EQ(*filledRows.rbegin(), 18);
}

TEST_F(LevelLoad, PongLevelsFillThreeBlocksAroundTheMiddle)
{
    // Item 131: 24 rows (two 12-row blocks); item 132: 12 rows of the same width.
    std::string outer = "size 2 24\nlegend A 1\nmap\n", middle = "size 2 12\nlegend B 2\nmap\n";
    for (int r = 0; r < 24; ++r)
        outer += "AA\n";
    for (int r = 0; r < 12; ++r)
        middle += "BB\n";
    put(131, outer);
    put(132, middle);
    CAIGame::_game_mode = 5;
    std::set<int> shifts;
    for (int run = 0; run < 20; ++run) {
        CAIGame::LoadLevel(0);
        ASSERT_EQ(CAIGame::_nLevelHeight, 40);
        const Rows rows = mapRows();
        // Row 9 holds 'bb' only when the first outer block is drawn two rows higher, which the
        // test calls h = 1.
        const int h = rows[9] == "bb" ? 1 : 0;
        shifts.insert(h);
        std::string expect(40, '.');
        for (int m = 0; m < 6; ++m)
            expect[size_t(11 - 2 * h + m)] = 'b', expect[size_t(23 + m)] = 'b', expect[size_t(17 - h + m)] = 'c';
        std::string got;
        for (const std::string& row : rows)
            got += row[0];
        EXPECT_EQ(got, expect);
        if (h == 1) {
            EXPECT_EQ(rows[15], "..");
            EXPECT_EQ(rows[22], "..");
        }
    }
    // Twenty runs are expected to see both placements.
    EXPECT_EQ(shifts, (std::set<int>{0, 1}));
}

TEST_F(LevelLoad, ThePongMiddleBlockIsDrawnFromItsOwnRows)
{
    // Item 131 is 48 rows high, item 132 only 6: every draw must take item 132's only block.
    std::string outer = "size 1 48\nlegend A 1\nmap\n", middle = "size 1 6\nlegend B 2\nmap\n";
    for (int r = 0; r < 48; ++r)
        outer += "A\n";
    for (int r = 0; r < 6; ++r)
        middle += "B\n";
    put(131, outer);
    put(132, middle);
    CAIGame::_game_mode = 0;
    for (int run = 0; run < 10; ++run) {
        CAIGame::LoadLevel(0);
        int middleCells = 0;
        for (const std::string& row : mapRows())
            middleCells += row == "c";
        // Item 132 is one column and six rows, so each run has exactly six 'c' cells, whichever
        // outer rows are drawn.
        EXPECT_EQ(middleCells, 6);
    }
}

TEST_F(LevelLoad, BlockModeKeepsTheRawBufferAndReadsItsData)
{
    put(133, "size 2 3\nlegend A 4\nmap\nA.\n.A\nAA\nrec 32 f7=6 f9=1 f11=2 f13=3 f15=4\n");
    CAIGame::_game_mode = 2;
    CAIGame::LoadLevel(0);
    EXPECT_EQ(CAIGame::m_blockMasterBufferWidth, 2);
    EXPECT_EQ(CAIGame::m_blockMasterBufferHeight, 3);
    // The raw buffer keeps two bytes per cell, 12 for 2 x 3 cells. Tile 4 sits at byte 0 and the
    // empty second cell's 0xFF at byte 2.
    ASSERT_EQ(CAIGame::m_blockMasterBuffer.length, 12);
    EXPECT_EQ(CAIGame::m_blockMasterBuffer.data[0], 4);
    EXPECT_EQ(CAIGame::m_blockMasterBuffer.data[2], 0xFF);
    // The playing map itself is 48 empty rows, two cells wide.
    EXPECT_EQ(CAIGame::_nLevelHeight, 48);
    EXPECT_EQ(mapRows(), Rows(48, ".."));
    int32_t data[5];
    // The code-32 record's fields f7 to f15 are kept as five 32-bit values in their order.
    std::memcpy(data, CAIGame::m_blockMasterGameFileData, sizeof data);
    EXPECT_EQ(std::vector<int>(data, data + 5), (std::vector<int>{6, 1, 2, 3, 4}));
}

}  // namespace
