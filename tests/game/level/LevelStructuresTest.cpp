// Structures and modifiers as a level loads them: records 3, 22, 45, 47, 52 and 54, the template
// walk over items 111 + t and 134 + t, and broken records that load without harm.
#include "tests/game/level/LevelTestSupport.h"
#include "tools/formats/GlobalTablesWriter.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

using formats::globals::MaskByte;
using formats::globals::Record;

// Type r has keys (r % 16, r / 16); type 8 is a chain's spacer (material 14); type 9 is three
// cells wide.
enum : int16_t { kPlain = 1, kSpacer = 8, kWide = 9 };

struct LevelStructures : test::LevelFixture {
    LevelStructures()
    {
        std::vector<Record> records;
        for (int16_t r = 0; r < 16; ++r)
            records.push_back({2,
                               {r, int16_t(r % 16), int16_t(r / 16), int16_t(r == kSpacer ? 14 : 0), 0, 0,
                                int16_t(r == kWide ? 3 : 1), 1, -1}});
        for (int16_t m = 0; m < 19; ++m)
            records.push_back({13, {m, 15, 0, 1, 15}});
        records.push_back({6, std::vector<int16_t>(21, 0)});
        std::vector<uint8_t> masks;
        for (int t = 0; t < 16; ++t)
            masks.push_back(MaskByte(t % 16, t / 16));
        put(0, masks);
        put(1, formats::globals::Write(records));
        put(110, formats::globals::Templates({{kPlain, 0}}));
        ViDuz::Pack_Open("16");
        CAIGame::LoadGlobals();
        CAIGame::LoadMasksAndTemplate();
        ViDuz::Pack_Close();
        CAIGame::_game_mode = 9;
        CAIGame::InitBallModifiers();
    }
    ~LevelStructures() override
    {
        CAIGame::ClearMovableStructuresData();
        CAIGame::ClearBallModifiers();
        for (CAIBrick*& b : CAIGame::_groups) {
            delete b;
            b = nullptr;
        }
    }
    void load(const std::string& records, const std::string& map = "..........\n..........\n")
    {
        put(2, "size 10 2\nlegend P 1\nlegend S 8\nmap\n" + map + records);
        CAIGame::LoadLevel(0);
    }
    static CAIObject& structure(int i)
    {
        CAIObject* s = CAIGame::GetMovableStructure(i);
        EXPECT_NE(s, nullptr);
        return s ? *s : *CAIGame::GetMovableStructure(0);
    }
    static std::vector<int> list(int i)
    {
        std::vector<int> out;
        for (int e = 0; e < CAIGame::GetMovableStructureBrickCount(i); ++e)
            out.push_back(CAIGame::GetMovableStructureBrick(i, e));
        return out;
    }
    static const CAIBrick& group(int i) { return *CAIGame::GroupAt(i); }
};

TEST_F(LevelStructures, AChainTakesItsTemplatesBricksStackedAndSpaced)
{
    // A chain of capacity 3 from template 0: a brick, a spacer, a brick carrying item 7.
    put(111, "size 1 3\nlegend P 1\nlegend S 8\nmap\nP\nS\nP\nrec 20 x=12 y=60 f7=6\n");
    load("rec 22 id=5 x=300 y=60 f7=0 f9=4 f11=10 f13=0 f15=3 f17=16 f19=2\n");
    ASSERT_EQ(CAIGame::GetMovableStructureCount(), 1);
    const CAIObject& s = structure(0);
    EXPECT_EQ(s.GetMovableStructureType(), CAIObject::ST_CHAIN);
    EXPECT_EQ(s.GetMovableStructureOmbrelId(), 5);
    EXPECT_EQ(s.GetMovableStructureSpeed(), 4);
    EXPECT_EQ(s.GetMovableStructureFriction(), 10);
    EXPECT_EQ(s.GetMovableStructureMaxDistance(), 16 * 256);
    EXPECT_EQ(list(0), (std::vector<int>{0, -1, 2}));
    EXPECT_EQ(s.GetCurrentNumberOfBricks(), 2);
    EXPECT_EQ(CAIGame::GroupAt(1), nullptr);  // the spacer is gone
    // Left: centred on x; top: y + cells passed + slot distance x spacing (2 px).
    EXPECT_EQ(group(0).GetBrickLeft(), 300 * 256 - 3072);
    EXPECT_EQ(group(0).GetBrickTop(), 60 * 256);
    EXPECT_EQ(group(2).GetBrickTop(), 60 * 256 + 2 * 6144 + 2 * 512);
    EXPECT_EQ(group(2).m_structureIndex, 0);
    EXPECT_EQ(group(2).GetItemId(0), 7);
}

TEST_F(LevelStructures, ASecondChainFillsTheHoleTheFirstChainsSpacerLeft)
{
    put(111, "size 1 3\nlegend P 1\nlegend S 8\nmap\nP\nS\nP\n");
    load(
        "rec 22 id=5 x=100 y=60 f7=0 f9=4 f11=10 f13=0 f15=3 f17=16 f19=2\n"
        "rec 22 id=6 x=300 y=60 f7=0 f9=4 f11=10 f13=0 f15=3 f17=16 f19=2\n");
    ASSERT_EQ(CAIGame::GetMovableStructureCount(), 2);
    EXPECT_EQ(list(0), (std::vector<int>{0, -1, 2}));
    // The second chain's first brick took slot 1, freed by the first chain's spacer.
    EXPECT_EQ(list(1), (std::vector<int>{1, -1, 4}));
    EXPECT_EQ(structure(1).GetCurrentNumberOfBricks(), 2);
    // Placed by list entry, the same as the first chain.
    EXPECT_EQ(group(1).GetBrickLeft(), 300 * 256 - 3072);
    EXPECT_EQ(group(1).GetBrickTop(), 60 * 256);
    EXPECT_EQ(group(4).GetBrickTop(), 60 * 256 + 2 * 6144 + 2 * 512);
    EXPECT_EQ(group(4).GetBrickTop(), group(2).GetBrickTop());
}

TEST_F(LevelStructures, ATemplateWaveKnowsTheCellsOfItsBricks)
{
    put(111, "size 3 1\nlegend P 1\nmap\nPPP\n");
    load("rec 22 id=5 x=48 y=96 f7=1 f9=4 f11=10 f13=0 f15=3 f17=16 f19=0\n");
    const CAIObject& wave = structure(0);
    ASSERT_EQ(wave.GetMovableStructureType(), CAIObject::ST_WAVE);
    const std::vector<int> bricks = list(0);
    ASSERT_EQ(bricks.size(), 3u);
    // The three side by side in one row of the map, in list order: an impact finds its neighbours.
    auto cellOf = [&](int brick) {
        for (int c = 0; c < wave.m_cellMap.length; ++c)
            for (int r = 0; r < wave.m_cellMap.data[c].length; ++r)
                if (wave.m_cellMap.data[c].data[r] == brick)
                    return std::make_pair(c, r);
        return std::make_pair(-1, -1);
    };
    const auto first = cellOf(bricks[0]);
    ASSERT_GE(first.first, 0);
    for (int j = 1; j < 3; ++j)
        EXPECT_EQ(cellOf(bricks[size_t(j)]), std::make_pair(first.first + j, first.second)) << j;
}

TEST_F(LevelStructures, ATemplateNumberPastTheStructureTemplatesReadsNothing)
{
    // Item 111 + 19 is the random-level pool, not a structure template.
    put(111 + 19, "size 1 1\nlegend P 1\nmap\nP\n");
    put(111, "size 1 1\nlegend P 1\nmap\nP\n");
    load(
        "rec 22 id=5 x=100 y=60 f7=0 f9=4 f11=10 f13=19 f15=1 f17=16 f19=2\n"
        "rec 22 id=6 x=100 y=60 f7=0 f9=4 f11=10 f13=0 f15=1 f17=16 f19=2\n");
    ASSERT_EQ(CAIGame::GetMovableStructureCount(), 2);
    EXPECT_EQ(structure(0).GetCurrentNumberOfBricks(), 0);
    EXPECT_EQ(list(1), std::vector<int>{0});
    EXPECT_EQ(group(0).m_structureIndex, 1);
}

TEST_F(LevelStructures, AWheelOfEightSitsOnItsCircle)
{
    put(111, "size 8 1\nlegend P 1\nmap\nPPPPPPPP\n");
    load("rec 22 id=6 x=300 y=300 f7=2 f9=90 f13=0 f15=8 f17=30 f19=40\n");
    const CAIObject& s = structure(0);
    EXPECT_EQ(s.GetMovableStructureType(), CAIObject::ST_WHEEL);
    EXPECT_EQ(s.GetWheelAngularSpeed(), 1024);
    ASSERT_EQ(list(0).size(), 8u);
    for (int j = 0; j < 8; ++j) {
        SCOPED_TRACE(j);
        const CAIBrick& b = group(list(0)[size_t(j)]);
        const int angle = 512 * j;
        EXPECT_EQ(b.GetBrickLeft(), 300 * 256 + ((CAIGame::getCos(angle) * 40 * 256) >> 12) - 3072);
        EXPECT_EQ(b.GetBrickTop(), 300 * 256 - ((CAIGame::getCos(angle - 1024) * 40 * 256) >> 12) - 3072);
        EXPECT_EQ(b.m_wave[1], angle);
    }
}

TEST_F(LevelStructures, AMiniMapBuildsFromItsTemplateHiddenAtWholeCells)
{
    put(134 + 2, "size 3 2\nlegend P 1\nmap\nPP.\n.PP\n");
    load("rec 3 id=11 x=50 y=30 f7=2\n");
    const CAIObject& s = structure(0);
    EXPECT_EQ(s.GetMovableStructureType(), CAIObject::ST_MINI_MAP);
    EXPECT_FALSE(s.IsStructureActivated());
    EXPECT_TRUE(s.GetMovableStructureBuilt());
    EXPECT_EQ(s.GetMovableStructurePosX(), 72 * 256);  // 50 px raised to 3 cells
    EXPECT_EQ(s.GetMovableStructurePosY(), 48 * 256);
    EXPECT_EQ(list(0), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(group(3).GetBrickLeft(), 72 * 256 + 2 * 6144);
    EXPECT_EQ(group(3).GetBrickTop(), 48 * 256 + 6144);
    EXPECT_EQ(CAIGame::GetMiniMapByOmbrelID(11), 0);
    CAIGame::SetMiniMapStateByOmbrelID(11, 1);
    EXPECT_TRUE(s.IsStructureActivated());
    EXPECT_EQ(s.GetMovableStructureAppearCounter(), -1);
}

TEST_F(LevelStructures, WaveAndRespawnRegionsTakeTheLevelsBricks)
{
    load(
        "rec 52 id=6 x=0 y=0 f7=120 f9=24 f11=20 f13=2 f15=400\n"
        "rec 54 id=7 x=144 y=24 f7=96 f9=24\n",
        "PPPPP.....\n......PPP.\n");
    ASSERT_EQ(CAIGame::GetMovableStructureCount(), 2);
    const CAIObject& wave = structure(0);
    EXPECT_EQ(wave.GetMovableStructureType(), CAIObject::ST_WAVE);
    EXPECT_EQ(list(0), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(wave.m_cellMap.length, 5);
    EXPECT_EQ(wave.GetMovableStructureFriction(), 400);
    EXPECT_EQ(wave.GetParameter(CAIObject::SP_22), 2 * 256);
    const CAIObject& respawn = structure(1);
    EXPECT_EQ(respawn.GetMovableStructureType(), CAIObject::ST_MINI_MAP);
    EXPECT_EQ(list(1), (std::vector<int>{5, 6, 7}));
    EXPECT_TRUE(respawn.GetMovableStructureBuilt());
    EXPECT_FALSE(respawn.GetStructureCleanBricks());
    EXPECT_EQ(respawn.GetMovableStructureAppearCounter(), 3 * 256);
    // Their cells are empty in the level's groups map; the bricks moved to pixels.
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(CAIGame::_map_groups.data[x].data[y], -1);
    EXPECT_EQ(group(6).GetBrickLeft(), 7 * 6144);
}

TEST_F(LevelStructures, TurbosAndCannonsLoadAsModifiers)
{
    load(
        "rec 45 id=4 x=120 y=200 f7=9 f9=1 f11=0\n"
        "rec 45 id=5 x=120 y=200 f7=14 f9=1\n"
        "rec 47 id=9 x=100 y=300 f7=1\n");
    ASSERT_EQ(CAIGame::s_ballModifierCount, 2);
    EXPECT_EQ(CAIGame::s_ballModifierInstance[0]->GetBallModifierDirection(), 9);
    EXPECT_EQ(CAIGame::s_ballModifierInstance[1]->GetBallModifierType(), 3);
}

TEST_F(LevelStructures, BrokenStructureRecordsLoadWithoutHarm)
{
    put(111, "size 2 1\nlegend P 1\nmap\nPP\n");
    put(112, std::vector<uint8_t>{3, 3, 0, 0, 0, 1});  // a map past its end
    std::string records;
    for (int i = 0; i < 17; ++i)
        records += "rec 22 id=" + std::to_string(i) + " x=100 y=100 f7=0 f9=2 f13=" + std::to_string(i % 3) +
                   " f15=" + std::to_string(i % 2) + "\n";
    records += "rec 22 id=30 x=100 y=100 f7=7 f15=3\n";  // no such kind
    load(records);
    EXPECT_EQ(CAIGame::GetMovableStructureCount(), 15);
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        // Templates 0 (two bricks) fill a capacity of 1; template 1 is broken, 2 is missing.
        const std::vector<int> l = list(i);
        EXPECT_EQ(int(l.size()), i % 2);
        EXPECT_EQ(structure(i).GetCurrentNumberOfBricks(), i % 3 == 0 ? i % 2 : 0);
    }
    for (int g = 0; g < kMaxGroups; ++g)
        if (const CAIBrick* b = CAIGame::GroupAt(g)) {
            EXPECT_GE(b->m_structureIndex, 0);
        }
}

}  // namespace

namespace {

struct EndlessRows : LevelStructures {
    // A buffer of two rows, four columns; the mode's data: 3 rows at the start.
    void loadBuffer(const std::string& text)
    {
        put(133, text);
        CAIGame::_game_mode = 2;
        ViDuz::Pack_Open("16");
        CAIGame::LoadLevel(0);
        ViDuz::Pack_Close();
        CAIGame::InitEndlessBlockMasterLevelData();
    }
    ~EndlessRows() override
    {
        CAIGame::_nb_ball = 0;
        std::memset(CAIGame::m_blockMasterGameFileData, 0, sizeof CAIGame::m_blockMasterGameFileData);
        CAIGame::m_blockMasterRowsDestroyed = 0;
    }
};

TEST_F(EndlessRows, TheStartingRowsStackUpwardAndANewRowComesWhenTheNewestHasMoved)
{
    loadBuffer("size 4 2\nlegend P 1\nmap\nPP.P\nPPPP\nrec 32 f7=3 f9=100 f11=50 f13=400 f15=5\n");
    ASSERT_EQ(CAIGame::GetMovableStructureCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CAIObject& row = structure(i);
        EXPECT_EQ(row.GetMovableStructureType(), CAIObject::ST_BLOCK_MASTER);
        EXPECT_FALSE(row.IsMovableStructureClippingEnabled());
        ASSERT_GE(list(i).size(), 3u);
        // The first row added is the lowest.
        EXPECT_EQ(group(list(i)[0]).GetBrickTop(), (2 - i) * 6144);
        EXPECT_EQ(group(list(i)[0]).m_structureIndex, i);
    }
    CAIGame::_nb_ball = 1;
    CAIGame::SetBallLaunched(true);
    CAIGame::_timeElapsed = 33;
    // The newest row at the top has not moved a cell yet: no row is added.
    CAIGame::UpdateEndlessBlockMaster();
    EXPECT_EQ(CAIGame::GetMovableStructureCount(), 3);
    EXPECT_EQ(structure(0).GetMovableStructureSpeed(), CAIGame::FrameScale(100));
    // Moved past a cell: a new row at the top.
    for (int i = 0; i < 3; ++i)
        for (int b : list(i))
            if (b >= 0)
                CAIGame::_groups[b]->m_y += 6145;
    CAIGame::UpdateEndlessBlockMaster();
    EXPECT_EQ(CAIGame::GetMovableStructureCount(), 4);
    // A cleared row is counted, removed and the later rows move down a slot.
    for (int b : list(1))
        if (b >= 0)
            CAIGame::DeleteGroup(b, -1);
    CAIGame::UpdateMovableStructures();
    CAIGame::UpdateEndlessBlockMaster();
    EXPECT_EQ(CAIGame::m_blockMasterRowsDestroyed, 1);
    EXPECT_EQ(CAIGame::GetMovableStructureCount(), 3);
    for (int i = 0; i < 3; ++i)
        for (int b : list(i))
            if (b >= 0) {
                EXPECT_EQ(group(b).m_structureIndex, i);
            }
    CAIGame::SetBallLaunched(false);
}

TEST_F(EndlessRows, ARowWhoseBricksVanishInPlayIsCountedCleared)
{
    loadBuffer("size 4 1\nlegend P 1\nmap\nPP.P\nrec 32 f7=1 f9=100 f11=50 f13=400 f15=5\n");
    ASSERT_EQ(CAIGame::GetMovableStructureCount(), 1);
    const std::vector<int> row = list(0);
    ASSERT_FALSE(row.empty());
    CAIGame::_nb_ball = 1;
    CAIGame::SetBallLaunched(true);
    // Each brick vanishes as a ball's last hit leaves it, then the level's frames run on.
    for (int b : row)
        if (b >= 0) {
            CAIBrick& brick = *CAIGame::_groups[b];
            brick.SetClipped(false);
            brick.VanishBrick(1);
            brick.UpdateBrick();
            EXPECT_TRUE(brick.m_destroyed);
        }
    for (int frame = 0; frame < 2; ++frame) {
        CAIGame::CleanBricks();
        CAIGame::UpdateMovableStructures();
        CAIGame::UpdateEndlessBlockMaster();
    }
    EXPECT_EQ(CAIGame::m_blockMasterRowsDestroyed, 1);
    // No row was left: a fresh one stands at the top.
    ASSERT_EQ(CAIGame::GetMovableStructureCount(), 1);
    for (int b : list(0))
        if (b >= 0) {
            EXPECT_FALSE(group(b).m_destroyed);
        }
    CAIGame::SetBallLaunched(false);
}

TEST_F(EndlessRows, AGroupSplitByAnOverlappingBrickIsPlacedOnce)
{
    // The wide brick at column 1 covers columns 1-3; the plain one at column 2 takes its middle
    // cell, so the row reads the wide group at columns 1 and 3.
    loadBuffer("size 4 1\nlegend P 1\nlegend W 9\nmap\nPWP.\nrec 32 f7=1 f9=100 f11=50 f13=400 f15=5\n");
    ASSERT_EQ(CAIGame::GetMovableStructureCount(), 1);
    std::vector<int> row = list(0);
    row.erase(std::remove(row.begin(), row.end(), -1), row.end());  // slots the row did not fill
    ASSERT_EQ(row.size(), 3u);
    for (int b : row) {
        SCOPED_TRACE(b);
        EXPECT_EQ(std::count(row.begin(), row.end(), b), 1);
        EXPECT_EQ(group(b).GetBrickTop(), 0);
    }
    EXPECT_EQ(group(row[1]).GetBrickLeft(), 6144);
}

TEST_F(EndlessRows, ABufferWithoutRowsAddsNone)
{
    loadBuffer("size 25 0\nmap\nrec 32 f7=6 f9=1\n");
    EXPECT_EQ(CAIGame::GetMovableStructureCount(), 0);
    CAIGame::_nb_ball = 1;
    CAIGame::UpdateEndlessBlockMaster();
    EXPECT_EQ(CAIGame::GetMovableStructureCount(), 0);
}

}  // namespace
