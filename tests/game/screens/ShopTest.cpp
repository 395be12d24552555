// The upgrade shop: what a step costs and needs, what buying changes, hostile shop tables, the
// buy list's taps and soft key, and the slide values the list writes into its layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/ViDuz.h"
#include "tests/framework/DataDir.h"
#include "tests/game/GameTestSupport.h"
#include "tools/formats/LayoutLayerWriter.h"
#include "tools/formats/PackFolderWriter.h"

namespace {

using test::GameFixture;

// The last sound traced, -1 before any.
int LastSound(const GameFixture& f)
{
    const std::vector<int> sounds = f.traced("sound");
    return sounds.empty() ? -1 : sounds.back();
}

void SetTable(const std::vector<std::vector<int32_t>>& rows)
{
    CDataArray<CDataArray<int32_t>>& table = CAIGame::_shop_stats;
    table.NewArray(int(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        table.data[r].NewArray(int(rows[r].size()));
        std::copy(rows[r].begin(), rows[r].end(), table.data[r].data);
    }
}

// The sample data's rows: maximum 3, prices 1 + u % 3, 3 + u % 3, 6 + u % 3 thousand, stars 0, 5 + u, 10 + u.
void SetSampleTable()
{
    std::vector<std::vector<int32_t>> rows;
    for (int u = 0; u < 14; ++u)
        rows.push_back({u, 0, 3, 1 + u % 3, 3 + u % 3, 6 + u % 3, 0, 5 + u, 10 + u});
    SetTable(rows);
}

void SetStars(int n)
{
    std::fill(std::begin(CAIGame::_stars_status), std::end(CAIGame::_stars_status), 0);
    std::fill(CAIGame::_stars_status, CAIGame::_stars_status + n, 1);
}

struct Buying : ::testing::Test {
    Buying()
    {
        SetSampleTable();
        std::fill(std::begin(CAIGame::_upgrades_bought), std::end(CAIGame::_upgrades_bought), 0);
        CAIGame::_stats[16] = 0;
    }
    GameFixture f;
};

TEST_F(Buying, AStepIsBoughtWithExactlyItsPriceAndStars)
{
    const struct {
        int upgrade, level, stars;
        int64_t money;
        int bought;
        int64_t moneyAfter;
    } rows[] = {
        {0, 0, 0, 1000, 1, 0},   // the exact price, no stars needed
        {0, 0, 0, 999, 0, 999},  // a thousand short by one
        {1, 0, 0, 2000, 1, 0},
        {0, 1, 5, 3000, 1, 0},           // the second step needs 5 stars
        {0, 1, 4, 1000000, 0, 1000000},  // one star short
        {0, 2, 10, 6000, 1, 0},
        {0, 3, 99, 1000000, 0, 1000000},           // at the maximum
        {2, 0, 0, 5000000000LL, 1, 4999997000LL},  // past 2^32: the remainder keeps every bit
        {3, 0, 0, 2147483648LL + 1000, 1, 2147483648LL},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "upgrade " << row.upgrade << " level " << row.level << " money "
                                        << row.money);
        CAIGame::_upgrades_bought[row.upgrade] = uint8_t(row.level);
        CAIGame::m_storyModeScore = row.money;
        CAIGame::_stats[16] = 7;
        SetStars(row.stars);
        // Asking changes nothing.
        EXPECT_EQ(CAIGame::BuyItem(row.upgrade, 0), row.bought);
        EXPECT_EQ(CAIGame::m_storyModeScore, row.money);
        EXPECT_EQ(CAIGame::BuyItem(row.upgrade, 1), row.bought);
        EXPECT_EQ(CAIGame::m_storyModeScore, row.moneyAfter);
        EXPECT_EQ(CAIGame::_stats[16], 7 + (row.money - row.moneyAfter));
        EXPECT_EQ(CAIGame::_upgrades_bought[row.upgrade], row.level + row.bought);
    }
}

TEST_F(Buying, RequisitesAnswerTheRemainderOrMinusOneForStars)
{
    CAIGame::m_storyModeScore = 2500;
    SetStars(5);
    EXPECT_EQ(CAIGame::CheckRequisites(0, 0), 1500);
    EXPECT_EQ(CAIGame::CheckRequisites(0, 1), -500);  // short of money: negative, not -1 by rule
    EXPECT_EQ(CAIGame::CheckRequisites(0, 2), -1);    // 10 stars needed
    EXPECT_EQ(CAIGame::CheckRequisites(1, 1), -1);    // 6 stars needed
}

TEST_F(Buying, HostileTablesSellNothingTheyShouldNot)
{
    CAIGame::m_storyModeScore = 1000000000;
    SetStars(105);
    SetTable({
        {0, 0, 3},                      // cut after the maximum: no price, no stars
        {1, 0},                         // cut before it: maximum 0
        {2, 0, 3, -1, 3, 6, 0, 5, 10},  // priced -1
        {3, 0, 3, 1, 3, 6, -2, 5, 10},  // starred -2
        {4, 0, 9, 1, 1, 1, 0, 0, 0},    // a maximum above 3 counts 3
        {5, 0, 3, 1, 3},                // the first step's stars missing
    });
    for (int u = 0; u < 4; ++u) {
        EXPECT_EQ(CAIGame::BuyItem(u, 1), 0) << u;
        EXPECT_EQ(CAIGame::_upgrades_bought[u], 0) << u;
    }
    EXPECT_EQ(CAIGame::BuyItem(5, 1), 0);
    for (int step = 0; step < 3; ++step)
        EXPECT_EQ(CAIGame::BuyItem(4, 1), 1);
    EXPECT_EQ(CAIGame::BuyItem(4, 1), 0);
    EXPECT_EQ(CAIGame::_upgrades_bought[4], 3);
    // Upgrades outside the table, and a level of 255, are never for sale.
    const int64_t money = CAIGame::m_storyModeScore;
    EXPECT_EQ(CAIGame::BuyItem(13, 1), 0);
    EXPECT_EQ(CAIGame::BuyItem(-1, 1), 0);
    EXPECT_EQ(CAIGame::BuyItem(14, 1), 0);
    SetSampleTable();
    CAIGame::_upgrades_bought[6] = 255;
    EXPECT_EQ(CAIGame::BuyItem(6, 1), 0);
    EXPECT_EQ(CAIGame::m_storyModeScore, money);
}

// ---- The buy list

// Layers 3, 5 and 6 of plain graphics with every value up to 21.
std::vector<uint8_t> PlainLayer(int elements)
{
    std::vector<formats::layers::Element> out;
    for (int e = 0; e < elements; ++e) {
        formats::layers::Element g;
        g.kind = 1;
        g.id = int16_t(e);
        g.values.assign(17, 0);
        formats::layers::SetValue(g, 5, 25);
        formats::layers::SetValue(g, 7, -1);
        out.push_back(g);
    }
    return formats::layers::Write(out);
}

struct BuyList : ::testing::Test {
    BuyList()
    {
        ViDuz::Pack_Close();
        CAIGame::InitGameLayers();
        for (auto [layer, count] : {std::pair{3, 52}, {5, 30}, {6, 18}}) {
            formats::packs::WriteItem(data.root(), "14", layer, PlainLayer(count));
            CAIGame::LoadGameLayer(layer, 1);
        }
        SetSampleTable();
        std::fill(std::begin(CAIGame::_upgrades_bought), std::end(CAIGame::_upgrades_bought), 0);
        SetStars(0);
    }
    ~BuyList() override { ViDuz::Pack_Close(); }

    void Enter(int category)
    {
        CAIGame::s_shopBuyMenu = category;
        f.frame();
        CAIGame::SwitchState(STATE_SHOP_BUY);
        f.frame();
        ASSERT_EQ(CAIGame::s_stateCurrent, STATE_SHOP_BUY);
        // The list's window opens over its reveal time.
        for (int i = 0; i < 40; ++i)
            f.frame(), f.paint();
    }
    void Tap()
    {
        f.release(7);
        f.frame();
    }

    GameFixture f;
    test::DataDir data;
};

TEST_F(BuyList, TheSecondTapOnARowAsksToBuyItAndTheSoftKeyFollowsTheNextStep)
{
    CAIGame::m_storyModeScore = 1000;
    Enter(3);
    EXPECT_EQ(CAIGame::_rightSoftkeyId, 599);  // $1,000 with no stars: affordable
    // The first tap on another row only selects it.
    CAIGame::s_menuSelection = 1;
    Tap();
    EXPECT_EQ(CAIGame::s_nLastShopBuyPressed, 1);
    EXPECT_FALSE(CAIGame::s_bShowConfirm);
    EXPECT_EQ(CAIGame::_rightSoftkeyId, 204);  // upgrade 1 costs $2,000
    // Back on row 0: select, then buy; the confirm box opens over the same state.
    CAIGame::s_menuSelection = 0;
    Tap();
    const size_t sounds = f.traced("sound").size();
    Tap();
    EXPECT_TRUE(CAIGame::s_bShowConfirm);
    EXPECT_EQ(CAIGame::s_confirm, 15);
    EXPECT_EQ(CAIGame::s_nCurShopBuyItem, 0);
    EXPECT_EQ(CAIGame::s_nCurShopBuyMoney, 1000);
    EXPECT_EQ(LastSound(f), 56);
    EXPECT_GT(f.traced("sound").size(), sounds);
    EXPECT_EQ(CAIGame::s_stateCurrent, STATE_SHOP_BUY);

    // What the yes answer does, then the list comes back on the same row.
    EXPECT_EQ(CAIGame::BuyItem(CAIGame::s_nCurShopBuyItem, 1), 1);
    CAIGame::SwitchState(STATE_SHOP_BUY);
    f.frame();
    EXPECT_FALSE(CAIGame::s_bShowConfirm);
    EXPECT_EQ(CAIGame::s_menuSelection, 0);
    EXPECT_EQ(CAIGame::s_nLastShopBuyPressed, 0);
    EXPECT_EQ(CAIGame::m_storyModeScore, 0);
    EXPECT_EQ(CAIGame::_upgrades_bought[0], 1);
    f.frame();
    EXPECT_EQ(CAIGame::_rightSoftkeyId, 204);  // the next step: $3,000 and 5 stars
}

TEST_F(BuyList, SettledFramesAllocateNothing)
{
    CAIGame::m_storyModeScore = 5000;
    Enter(3);
    EXPECT_EQ(f.allocationsOver(60), 0u);
    EXPECT_EQ(CAIGame::s_stateCurrent, STATE_SHOP_BUY);
}

TEST_F(BuyList, ARowThatCannotBeBoughtOnlySoundsAndBackLeavesForTheCarousel)
{
    CAIGame::m_storyModeScore = 0;
    Enter(5);
    EXPECT_EQ(CAIGame::s_shopBuy_initialId, 6);
    Tap();  // row 0 is selected from the start
    EXPECT_EQ(LastSound(f), 62);
    EXPECT_FALSE(CAIGame::s_bShowConfirm);

    f.release(8);
    for (int i = 0; i < 60 && CAIGame::s_stateCurrent == STATE_SHOP_BUY; ++i)
        f.frame();
    EXPECT_EQ(CAIGame::s_stateCurrent, STATE_SHOP);
    // The slide-in values of the rows were written on the way out.
    EXPECT_EQ(CAIGame::GetParamValue(5, 0, 15), -640);
}

TEST(ShopLayers, RecoverWritesTheSlideInAndClearZeroesIt)
{
    GameFixture f;
    test::DataDir data;
    ViDuz::Pack_Close();
    CAIGame::InitGameLayers();
    for (auto [layer, count] : {std::pair{3, 52}, {5, 30}, {6, 18}}) {
        formats::packs::WriteItem(data.root(), "14", layer, PlainLayer(count));
        CAIGame::LoadGameLayer(layer, 1);
    }
    const struct {
        int layer, element, index, value;
    } shared[] = {
        {3, 7, 14, 640}, {3, 7, 15, 0},   {3, 6, 15, 0},    {3, 2, 15, 700},  {3, 3, 15, 700},
        {3, 5, 15, 700}, {3, 8, 14, 700}, {3, 11, 14, 700}, {3, 15, 14, 700}, {3, 13, 14, 0},
    };
    for (int category : {3, 5, 6}) {
        SCOPED_TRACE(category);
        CAIGame::RecoverShopBuyLayerAnimation(category);
        for (const auto& v : shared)
            EXPECT_EQ(CAIGame::GetParamValue(v.layer, v.element, v.index), v.value) << v.element;
        const int layer = category, rows = category == 3 ? 6 : category == 5 ? 5 : 3;
        const int first = category == 3 ? 16 : 0;
        for (int r = 0; r < rows; ++r)
            for (int k : {0, 1, 2, 4, 5}) {
                EXPECT_EQ(CAIGame::GetParamValue(layer, first + k * rows + r, 15), -640) << k << " " << r;
                EXPECT_EQ(CAIGame::GetParamValue(layer, first + k * rows + r, 16), 0);
            }
        EXPECT_EQ(CAIGame::GetParamValue(layer, first + 3 * rows, 15), 0);  // the arrows stay
        CAIGame::ClearShopBuyLayerAnimation(category);
        for (const auto& v : shared)
            EXPECT_EQ(CAIGame::GetParamValue(v.layer, v.element, v.index), 0) << v.element;
        EXPECT_EQ(CAIGame::GetParamValue(layer, first, 15), 0);
    }
}

}  // namespace
