// A level in the text form with one group of every brick class, loaded by the level loader:
// hitting every group with force and running the brick passes clears it and wins in mode 1.
#include "game/play/CAIBrick.h"
#include "tests/game/level/LevelTestSupport.h"
#include "tools/formats/GlobalTablesWriter.h"

#include "framework/GameStates.h"

namespace {

using formats::globals::MaskByte;
using formats::globals::Record;

// Type r has keys (r % 16, r / 16) and is the type of tile r.
struct Class {
    // letter is the map legend letter and row is the tile type the legend maps it to; material,
    // property, w and h overwrite columns 3, 5, 6 and 7 of that tile's row in the globals table.
    char letter;
    int16_t row, material, property, w, h;
};
const Class kClasses[] = {
    {'P', 1, 0, 0, 1, 1},   {'X', 2, 0, 2, 1, 1},   {'G', 3, 0, 3, 1, 1},   {'g', 4, 0, 4, 1, 1},
    {'D', 5, 0, 6, 1, 1},   {'R', 6, 0, 11, 3, 3},  {'I', 7, 10, 15, 1, 1}, {'Y', 8, 9, 19, 1, 1},
    {'B', 9, 0, 20, 1, 1},  {'C', 10, 0, 31, 2, 2}, {'i', 11, 10, 0, 1, 1}, {'E', 12, 15, 0, 1, 1},
    {'F', 13, 17, 0, 1, 1}, {'S', 14, 18, 0, 1, 1}, {'M', 15, 8, 0, 1, 1},
};

struct BrickLevel : test::LevelFixture {
    BrickLevel()
    {
        std::vector<Record> records;
        // Writes one row of record 2 for each of the 147 tile types; columns 1 and 2 hold the
        // keys, so r = 20 gets keys (4, 1), and a row whose row field matches a class takes that
        // class's values.
        for (int16_t r = 0; r < 147; ++r) {
            std::vector<int16_t> row = {r, int16_t(r % 16), int16_t(r / 16), 0, 0, 0, 1, 1, -1, 0, 0, 0, -1};
            for (const Class& c : kClasses)
                if (c.row == r)
                    row[3] = c.material, row[5] = c.property, row[6] = c.w, row[7] = c.h;
            // Rows 123 and up get material 4, property 30 and zero size; the legend letter A uses
            // one of them (124).
            if (r >= 123)
                row[3] = 4, row[5] = 30, row[6] = row[7] = 0;
            records.push_back({2, row});
        }
        // Writes 19 rows of record 13; row 10 gets 60 in its second column and every other row
        // gets 15.
        for (int16_t m = 0; m < 19; ++m)
            records.push_back({13, {m, int16_t(m == 10 ? 60 : 15), 0, 1, 15}});
        records.push_back({6, std::vector<int16_t>(21, 0)});
        std::vector<uint8_t> masks;
        // Builds one mask byte per tile from the same (t % 16, t / 16) keys, so each tile t
        // resolves to type t.
        for (int t = 0; t < 147; ++t)
            masks.push_back(MaskByte(t % 16, t / 16));
        put(0, masks);
        put(1, formats::globals::Write(records));
        put(110, formats::globals::Templates({{1, 0}, {0, 2}}));
        // Both loaders read the items put above, so the pack stays open until they have run.
        ViDuz::Pack_Open("16");
        CAIGame::LoadGlobals();
        CAIGame::LoadMasksAndTemplate();
        ViDuz::Pack_Close();
    }
};

TEST_F(BrickLevel, HittingEveryClassWithForceClearsTheLevel)
{
    std::string text = "size 12 10\nlegend A 124\n";
    for (const Class& c : kClasses)
        text += std::string("legend ") + c.letter + " " + std::to_string(c.row) + "\n";
    text +=
        "map\n"
        "P.X.G.g.D...\n"
        "............\n"
        "R...I.Y.B...\n"
        "............\n"
        "......C.....\n"
        "i.E.F.......\n"
        "............\n"
        "S.M.........\n"
        "............\n"
        ".......A....\n";
    put(2, text);
    // Mode 9 applies only while loading; the test then switches to mode 1, the mode whose win
    // check it exercises.
    CAIGame::_game_mode = 9;  // the story's level 0 is item 2
    CAIGame::_timeElapsed = 33;
    CAIGame::LoadLevel(0);
    CAIGame::_game_mode = 1;
    // Requires at least one group per class; the A cell may add more.
    ASSERT_GE(CAIGame::m_groupsNumber, int(std::size(kClasses)));
    CAIGame::s_currentCameraLimitId = -1;
    CAIGame::SetNumberOfBricks(1);
    const int needed = CAIGame::s_totalNumberOfBricks;
    // The metal wall is the one group that is not counted.
    EXPECT_EQ(needed, CAIGame::m_groupsNumber - 1);  // all but the metal wall
    CAIGame::UpdateCameraClippingZone();
    // Hits every slot up to kMaxGroups, so the loop does not depend on m_groupsNumber.
    for (int i = 0; i < kMaxGroups; ++i)
        CAIGame::HitBrick(i, nullptr, -1, 2, 1);
    CAIGame::s_stateNext = -1;
    int frames = 0;
    // Runs the per-frame brick passes for at most 10 frames and stops once the win state is set; 3
    // frames matches a vanish countdown that ends on the third update.
    for (; frames < 10 && CAIGame::s_stateNext != STATE_END_LEVEL_ANIMATIONS; ++frames) {
        CAIGame::ClipObjects();
        CAIGame::UpdateAllBricks();
        CAIGame::CleanBricks();
        CAIGame::SetNumberOfBricks(0);
        CAIGame::CheckLevelComplete();
    }
    EXPECT_EQ(CAIGame::s_bricksLeft, 0);
    EXPECT_EQ(CAIGame::s_stateNext, STATE_END_LEVEL_ANIMATIONS);
    EXPECT_EQ(frames, 3);
    // Each destroyed brick writes one "brick" trace line, so the number of lines equals the number
    // of bricks that had to be cleared.
    EXPECT_EQ(int(f.traced("brick").size()), needed);
    // s_stateNext is static, so the win state is cleared here to keep it from reaching later
    // tests.
    CAIGame::s_stateNext = -1;
}

}  // namespace
