// The level pack's tuning tables, brick masks and templates, and the secret-level index.
#include "framework/DataFileReport.h"
#include "framework/ViDuz.h"
#include "tests/framework/DataDir.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PeakAllocation.h"
#include "tests/game/GameTestSupport.h"
#include "tools/formats/GlobalTablesWriter.h"
#include "tools/formats/PackFolderWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using formats::globals::Record;
using Rows = std::vector<std::vector<int>>;

// Copies each row with its own length, so padding and empty rows show up in the comparison, and
// EXPECT_EQ can print both sides when they differ.
Rows rows(const CDataArray<CDataArray<int32_t>>& table)
{
    Rows out;
    for (int r = 0; r < table.length; ++r)
        out.emplace_back(table.data[r].data, table.data[r].data + table.data[r].length);
    return out;
}

// Closing the pack both before and after each test keeps a pack left open elsewhere, or by a load
// that stopped early, from carrying into the next test.
struct GlobalTables : ::testing::Test {
    GlobalTables() { ViDuz::Pack_Close(); }
    ~GlobalTables() override { ViDuz::Pack_Close(); }
    void load(const std::vector<uint8_t>& bytes)
    {
        // A failed ASSERT here returns from load only, so the calling test goes on and its table
        // checks then fail too.
        ASSERT_TRUE(formats::packs::WriteItem(data.root(), "16", 1, bytes));
        ViDuz::Pack_Open("16");
        CAIGame::LoadGlobals();
        ViDuz::Pack_Close();
    }
    test::GameFixture f;
    // Gives the pack folder where load and the tests write item 1 of pack "16".
    test::DataDir data;
};

TEST_F(GlobalTables, RecordsFillTheirTablesPaddedToTheWidestRow)
{
    // A type 9 record with extra bytes; none of the checked tables takes type 9, so it must be
    // stepped over whole without shifting the records after it.
    Record skipped9{9, {7, 7, 7}};
    skipped9.extra[0] = 3;
    skipped9.extra[1] = -1;
    load(formats::globals::Write({
        {3, {1, 2, 3, 4, 5}},
        {2, {0, 3, 14, 1, 0, 30, 2, 1}},
        skipped9,  // 12 bytes stepped over
        {3, {6, 7, 8, 9, 10, 11, 12, int16_t(-1)}},
        {7, {1}},
        {200, {9, 9}},  // past the per-type table: stepped over
        {6, {0, 0, 0, 3, 4, 5}},
        {13, {0, 2}},
        {14, {0, 0, 3, 1, 2, 4, 0, 5, 10}},
        {15, {2, 4}},
        {15, {2, 9, 1}},
    }));
    // Type 3 fills the item table. The widest type 3 record has 8 values, so {1..5} gains three
    // zeros: {1,2,3,4,5,0,0,0}.
    EXPECT_EQ(rows(CAIGame::_items_stats), (Rows{{1, 2, 3, 4, 5, 0, 0, 0}, {6, 7, 8, 9, 10, 11, 12, -1}}));
    EXPECT_EQ(rows(CAIGame::_bricks_stats), (Rows{{0, 3, 14, 1, 0, 30, 2, 1}}));
    EXPECT_EQ(rows(CAIGame::_location_stats), (Rows{{0, 0, 0, 3, 4, 5}}));
    EXPECT_EQ(rows(CAIGame::_materials_stats), (Rows{{0, 2}}));
    EXPECT_EQ(rows(CAIGame::_shop_stats), (Rows{{0, 0, 3, 1, 2, 4, 0, 5, 10}}));
    // Type 15 rows pad the same way: {2,4} is widened to {2,4,0} to match {2,9,1}.
    EXPECT_EQ(rows(CAIGame::_secret_levels_stats), (Rows{{2, 4, 0}, {2, 9, 1}}));
}

TEST_F(GlobalTables, CutRecordsAreDroppedAndReloadsReplace)
{
    // The record claims three values but carries two, so only the earlier {4} may survive.
    Record cut{3, {1, 2}};
    cut.n = 3;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        Rows items;
    } cases[] = {
        {"values cut", formats::globals::Write({{3, {4}}, cut}), {{4}}},
        {"head cut",
         [] {
             auto b = formats::globals::Write({{3, {4, 5}}});
             // A lone type byte with nothing after it is too short to be a record head.
             b.push_back(3);
             return b;
         }(),
         {{4, 5}}},
        {"type 9 head cut",
         [] {
             auto b = formats::globals::Write({{3, {4}}});
             // A type 9 record cut inside its head, three bytes after the type.
             b.insert(b.end(), {9, 1, 2, 3});
             return b;
         }(),
         {{4}}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads over the one before, so the exact row list shows that a reload replaces
        // the tables rather than adding to them.
        load(c.bytes);
        EXPECT_EQ(rows(CAIGame::_items_stats), c.items);
        // No case holds a type 2 record, so the brick table stays empty throughout.
        EXPECT_EQ(CAIGame::_bricks_stats.length, 0);
    }
}

// The memory rule: the tables take at most a fixed multiple of the item's bytes, whatever its
// rows and widths; an item whose padded tables would pass the bound is refused whole, named once.
TEST_F(GlobalTables, MemoryFollowsTheItem)
{
    // One record of `wide` values followed by narrow ones. Padding to the widest row makes every
    // row `wide`: 1,000 rows × 255 values × 4 bytes is 1,020,000 bytes, while 200 such rows take
    // 204,000, which is under the 262,144-byte constant alone.
    const auto rowsOf = [](int rows, int wide, int narrow) {
        std::vector<Record> records{{2, std::vector<int16_t>(size_t(wide), 1)}};
        for (int i = 1; i < rows; ++i)
            records.push_back({2, std::vector<int16_t>(size_t(narrow), 2)});
        return formats::globals::Write(records);
    };
    const std::string finding = test::findingBytes("globals-rows.item.xz");
    const struct {
        const char* why;
        std::vector<uint8_t> item;
        int rows;  // records the item holds
        bool refused;
    } cases[] = {
        {"2,500,001 rows under one of width 255", std::vector<uint8_t>(finding.begin(), finding.end()), 2500001, true},
        {"200 rows under one of width 255", rowsOf(200, 255, 0), 200, false},
        {"1,000 rows under one of width 255", rowsOf(1000, 255, 0), 1000, true},
        {"100,000 rows of width 3", rowsOf(100000, 3, 3), 100000, false},
        {"100,000 empty rows", rowsOf(100000, 0, 0), 100000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // An empty item would only test the missing-item path.
        ASSERT_FALSE(c.item.empty());
        ASSERT_TRUE(formats::packs::WriteItem(data.root(), "16", 1, c.item));
        ViDuz::Pack_Open("16");
        // Each refused case expects its own single line naming 16/, so reporting is reset before
        // every case.
        ForgetReportedDataFiles();
        testing::internal::CaptureStderr();
        std::size_t peak;
        {
            // Scoped so the peak covers LoadGlobals alone, not the pack opening or the stderr
            // capture.
            test::PeakAllocation measure;
            CAIGame::LoadGlobals();
            peak = measure.bytes();
        }
        const std::string err = testing::internal::GetCapturedStderr();
        ViDuz::Pack_Close();
        std::printf("%-40s item %8zu bytes, %8d rows, peak %10zu bytes\n", c.why, c.item.size(), c.rows, peak);
        // The item is read whole (and copied once); each value takes 4 bytes, each row a block.
        EXPECT_LE(peak, 32 * c.item.size() + 256 * 1024);
        // A refused item leaves no rows at all, not a truncated table.
        EXPECT_EQ(CAIGame::_bricks_stats.length, c.refused ? 0 : c.rows);
        if (c.refused) {
            // rfind with position 0 tests for a prefix: the one message must begin with the pack
            // and item path.
            EXPECT_EQ(err.rfind("quendrax: 16/", 0), 0u) << err;
            EXPECT_NE(err.find(" bytes allow"), std::string::npos) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

TEST_F(GlobalTables, MasksAndTemplates)
{
    // Pins the writer's encoding of this mask byte. The other two bytes are given raw and must
    // come back unchanged.
    const std::vector<uint8_t> masks = {formats::globals::MaskByte(3, 14), 0x12, 0xF0};
    EXPECT_EQ(masks[0], 0xE3);
    ASSERT_TRUE(formats::packs::WriteItem(data.root(), "16", 0, masks));
    ASSERT_TRUE(
        formats::packs::WriteItem(data.root(), "16", 110, formats::globals::Templates({{-1, 0, 5}, {2, -1, 300}})));
    ViDuz::Pack_Open("16");
    CAIGame::LoadMasksAndTemplate();
    EXPECT_EQ(
        std::vector<uint8_t>(CAIGame::_group_masks.data, CAIGame::_group_masks.data + CAIGame::_group_masks.length),
        masks);
    ASSERT_EQ(CAIGame::_template.length, 2);
    // Each loaded template value is one more than the value written: {-1,0,5} becomes {0,1,6} and
    // {2,-1,300} becomes {3,0,301}.
    const std::vector<std::vector<int>> want = {{0, 1, 6}, {3, 0, 301}};
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(CAIGame::_template.data[k].length, 3);
        EXPECT_EQ(std::vector<int>(CAIGame::_template.data[k].data, CAIGame::_template.data[k].data + 3),
                  want[size_t(k)]);
    }

    // A template item shorter than its sizes say leaves no template.
    auto shortItem = formats::globals::Templates({{1, 2}, {3, 4}});
    shortItem.pop_back();
    ASSERT_TRUE(formats::packs::WriteItem(data.root(), "16", 110, shortItem));
    // The pack is still open from above, so this reads the rewritten item and replaces the earlier
    // template.
    CAIGame::LoadMasksAndTemplate();
    EXPECT_EQ(CAIGame::_template.length, 0);
    ViDuz::Pack_Close();
}

TEST_F(GlobalTables, SecretLevelIndex)
{
    load(formats::globals::Write({
        {15, {0, 3}},
        {15, {6, 12}},
        {15, {0, 3}},
        {15, {0, 7}},
        {15, {9, 0}},
        {15, {1, 0}},
    }));
    // Builds the index from the type 15 rows that load just put in _secret_levels_stats.
    CAIGame::InitSecretLevels();
    // The expected slots fit first × 13 + second over 91 slots: {6,12} lands in slot 90, the last,
    // and {0,3} twice fills slot 3 with rows 0 and 2. {9,0} would land in slot 117, past the end,
    // so it appears nowhere.
    ASSERT_EQ(CAIGame::s_secretLevels.length, 91);
    Rows want(91);
    want[3] = {0, 2};
    want[7] = {3};
    want[13] = {5};
    want[90] = {1};
    // Per location, rows are padded with -1. Location 9, from {9,0}, has no row of the seven.
    EXPECT_EQ(rows(CAIGame::s_secretLevels), want);
    // Location 0 has three rows: the first two are kept.
    EXPECT_EQ(rows(CAIGame::s_extraLevelsIdPerLocalization),
              (Rows{{0, 2}, {5, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {1, -1}}));
}

}  // namespace
