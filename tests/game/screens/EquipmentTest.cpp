// Consumables: the overflow guard of the counts and the equipment screen's taps, focus, equipping
// after the press delay, the message when none is owned, and back to the level start.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>
#include <string>

#include "framework/ViDuzPlayer.h"
#include "game/controller/SaveRecord.h"
#include "tests/game/GameTestSupport.h"

namespace {

using test::GameFixture;

// The last sound traced, -1 before any.
int LastSound(const GameFixture& f)
{
    const std::vector<int> sounds = f.traced("sound");
    return sounds.empty() ? -1 : sounds.back();
}

TEST(Consumables, OnlyAWrapPastTheMaximumOverflows)
{
    GameFixture f;
    const struct {
        int consumable, count, amount, overflow;
    } rows[] = {
        {0, INT_MAX, 1, 0},                          // extra lives never report one
        {1, 5, 0, 0},                                // nothing added
        {1, 5, -3, 0},          {1, INT_MAX, 1, 1},  // bombs
        {3, INT_MAX, 1, 1},                          // owned super shooters
        {3, INT_MAX - 1, 1, 0}, {2, 0, INT_MAX, 0},
        {4, -5, 1, 1},                         // a hostile save's negative count: adding cannot make it positive
        {4, -1, 2, 0},          {5, 0, 1, 0},  // no such consumable
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.consumable << " " << row.count << " " << row.amount);
        std::fill(std::begin(CAIGame::m_arrayEquipCount), std::end(CAIGame::m_arrayEquipCount), 0);
        std::fill(std::begin(CAIGame::m_arrayPurchaseCount), std::end(CAIGame::m_arrayPurchaseCount), 0);
        if (row.consumable <= 1)
            CAIGame::m_arrayEquipCount[row.consumable] = row.count;
        else if (row.consumable <= 4)
            CAIGame::m_arrayPurchaseCount[row.consumable] = row.count;
        EXPECT_EQ(CAIGame::WillPurchaseOverflow(row.consumable, row.amount), row.overflow);
    }
}

struct Equipment : ::testing::Test {
    Equipment()
    {
        DisableShopForNOOK = false;
        f.frame();
        CAIGame::SwitchState(STATE_ISLAND);
        f.frame();
        f.game->m_returnStates.push(STATE_ISLAND);
        CAIGame::SwitchState(STATE_EQUIP_MENU);
        f.frame();
    }
    ~Equipment() override { DisableShopForNOOK = true; }

    void Tap(int slot)
    {
        CAITouchObj picked;
        picked.m_slot = slot;
        CAIGame::s_curObj = &picked;
        f.release(2);
        f.frame();
        CAIGame::s_curObj = nullptr;
    }
    int Saves() const
    {
        const std::string trace = test::readFile(f.traceDir.file("trace.txt"));
        int n = 0;
        for (size_t at = trace.find(" save\n"); at != std::string::npos; at = trace.find(" save\n", at + 1))
            ++n;
        return n;
    }

    GameFixture f;
};

TEST_F(Equipment, TheFirstTapFocusesAndTheSecondEquips20FramesLater)
{
    ASSERT_EQ(CAIGame::s_stateCurrent, STATE_EQUIP_MENU);
    CAIGame::m_arrayPurchaseCount[3] = 2;
    Tap(44);
    EXPECT_EQ(LastSound(f), 61);
    EXPECT_EQ(f.game->m_equipFocus, 3);
    EXPECT_EQ(CAIGame::m_arrayPurchaseCount[3], 2);

    Tap(44);
    EXPECT_EQ(LastSound(f), 56);
    const int saves = Saves();
    for (int i = 0; i < 20; ++i)
        f.frame();
    EXPECT_EQ(CAIGame::m_arrayPurchaseCount[3], 2);  // the delay is still running
    f.frame();
    EXPECT_EQ(CAIGame::m_arrayPurchaseCount[3], 1);
    EXPECT_EQ(CAIGame::m_arrayEquipCount[3], 1);
    EXPECT_EQ(CAIGame::m_bEquipLock[1], 1);
    EXPECT_EQ(Saves(), saves + 1);

    // Equipped: a tap only focuses, never equips twice.
    Tap(44);
    for (int i = 0; i < 25; ++i)
        f.frame();
    EXPECT_EQ(CAIGame::m_arrayPurchaseCount[3], 1);
    EXPECT_EQ(CAIGame::m_arrayEquipCount[3], 1);
    EXPECT_EQ(LastSound(f), 61);
}

TEST_F(Equipment, NoneOwnedOpensTheMessageAndChangesNothing)
{
    CAIGame::m_arrayPurchaseCount[2] = 0;
    Tap(43);  // item 2 is focused on entry: this tap tries to equip it
    EXPECT_EQ(LastSound(f), 62);
    EXPECT_TRUE(f.game->m_oneButtonMessageShown);
    EXPECT_EQ(f.game->m_oneButtonMessageKind, 0);
    for (int i = 0; i < 25; ++i)
        f.frame();
    EXPECT_EQ(CAIGame::m_arrayPurchaseCount[2], 0);
    EXPECT_EQ(CAIGame::m_arrayEquipCount[2], 0);
    EXPECT_EQ(CAIGame::m_bEquipLock[0], 0);
}

TEST_F(Equipment, BackReturnsToTheStateTheLevelStartPushed)
{
    f.release(8);
    f.frame();
    f.frame();
    EXPECT_EQ(CAIGame::s_stateCurrent, STATE_ISLAND);
    EXPECT_EQ(LastSound(f), 57);
    EXPECT_TRUE(f.game->m_returnStates.empty());
}

}  // namespace

namespace {

TEST(Consumables, AHostileSaveSellsNothingAndWrapsNoCount)
{
    GameFixture f;
    SSaveFields fields;
    std::fill(std::begin(fields.upgrades), std::end(fields.upgrades), uint8_t(255));
    fields.money = 1LL << 40;
    fields.owned[2] = fields.owned[3] = fields.owned[4] = -5;
    fields.equipped[1] = INT_MAX;
    unsigned char record[kSaveRecordSize];
    EncodeSaveRecord(fields, record);
    CAIGame::ApplySaveRecord(record);

    CDataArray<CDataArray<int32_t>>& table = CAIGame::_shop_stats;
    table.NewArray(14);
    for (int u = 0; u < 14; ++u) {
        table.data[u].NewArray(9);
        const int32_t row[9] = {u, 0, 3, 1, 3, 6, 0, 0, 0};
        std::copy(row, row + 9, table.data[u].data);
    }
    for (int u = 0; u < 14; ++u)
        EXPECT_EQ(CAIGame::BuyItem(u, 1), 0) << u;
    EXPECT_EQ(CAIGame::m_storyModeScore, 1LL << 40);
    EXPECT_EQ(CAIGame::WillPurchaseOverflow(1, 1), 1);  // one more bomb would wrap
    for (int c = 2; c <= 4; ++c)
        EXPECT_EQ(CAIGame::WillPurchaseOverflow(c, 1), 1) << c;  // -5 + 1 stays below 1: no prize added
}

}  // namespace

namespace {

TEST(Consumables, AnEquippedAddOnSwitchesOnAfterTheLaunchUntilTheBallIsLost)
{
    GameFixture f;
    CAIGame& game = *f.game;
    CAIGame::m_bEquipLock[1] = 1;  // the super shooter
    CAIGame::SetBallLaunched(true);
    CAIGame::EquipRacket();
    EXPECT_TRUE(game.m_superShooter.active);
    EXPECT_FALSE(game.m_superAbsorber.active);
    EXPECT_FALSE(game.m_biggerRacket.active);
    CAIGame::CancelSuperShooter();  // the ball is lost
    EXPECT_EQ(CAIGame::m_bEquipLock[1], 0);
    CAIGame::EquipRacket();
    EXPECT_FALSE(game.m_superShooter.active);
    CAIGame::SetBallLaunched(false);
}

}  // namespace

namespace {

// The bomb button's logic in play: its region only while the switch is cleared, and a press
// with no bombs or with the ball not launched.
TEST(BombButton, ARegionOnlyWithTheSwitchClearedAndAPressWithoutBombsOnlyShakes)
{
    for (bool cleared : {false, true}) {
        SCOPED_TRACE(cleared);
        DisableShopForNOOK = !cleared;
        GameFixture f;
        CAISprite* sprite = test::newAnimSprite(15);
        delete CAIGame::s_pBombPlayer;
        CAIGame::s_pBombPlayer = new ViDuzPlayer;
        CAIGame::s_pBombPlayer->SetSprite(sprite);
        CAIGame::s_pBombPlayer->SetAnim(11, -1);
        CAIGame::Touch_RemoveLayer(2);
        EXPECT_FALSE(CAIGame::ActivatePurchaseMenu());
        bool region = false;
        for (int i = 0; CAITouchObj* obj = CAIGame::Touch_GetObj(2, i); ++i)
            region |= obj->m_slot == 40;
        EXPECT_EQ(region, cleared);

        // No bombs: the empty animation and sound 61, and the frame is taken.
        CAIGame::m_arrayEquipCount[1] = 0;
        f.release(2);
        EXPECT_TRUE(CAIGame::ActivatePurchaseMenu());
        EXPECT_EQ(CAIGame::s_pBombPlayer->GetAnim(), 14);
        EXPECT_EQ(LastSound(f), 61);

        // Bombs but the ball not launched: nothing.
        CAIGame::m_arrayEquipCount[1] = 2;
        CAIGame::s_pBombPlayer->SetAnim(11, -1);
        CAIGame::SetBallLaunched(false);
        f.release(2);
        EXPECT_FALSE(CAIGame::ActivatePurchaseMenu());
        EXPECT_EQ(CAIGame::m_arrayEquipCount[1], 2);
        EXPECT_EQ(CAIGame::s_pBombPlayer->GetAnim(), 11);

        delete CAIGame::s_pBombPlayer;
        CAIGame::s_pBombPlayer = nullptr;
        sprite->drop();
    }
    DisableShopForNOOK = true;
}

// While the bomb goes off the frame still hears the pause key; an idle button follows whether a
// bomb could go off.
TEST(BombButton, ThePauseKeyWorksDuringTheBombAndAnIdleButtonFollowsTheBombsUse)
{
    GameFixture f;
    CAISprite* sprite = test::newAnimSprite(15);
    delete CAIGame::s_pBombPlayer;
    CAIGame::s_pBombPlayer = new ViDuzPlayer;
    CAIGame::s_pBombPlayer->SetSprite(sprite);

    CAIGame::m_arrayEquipCount[1] = 0;
    CAIGame::s_pBombPlayer->SetAnim(9, -1);
    CAIGame::UpdateSuperBomb();
    EXPECT_EQ(CAIGame::s_pBombPlayer->GetAnim(), 11) << "no bomb left to use";
    CAIGame::s_pBombPlayer->SetAnim(4, 5);
    CAIGame::UpdateSuperBomb();
    EXPECT_EQ(CAIGame::s_pBombPlayer->GetAnim(), 4) << "a firing button is left alone";

    CAIGame::s_stateCurrent = STATE_INGAME;
    CAIGame::_life = 1;
    f.game->m_destroyAllBricks.running = true;
    f.release(27);
    f.game->UpdateLevelFrameEnd();
    EXPECT_EQ(CAIGame::s_stateNext, STATE_INGAME_MENU);
    f.game->m_destroyAllBricks.running = false;

    delete CAIGame::s_pBombPlayer;
    CAIGame::s_pBombPlayer = nullptr;
    sprite->drop();
}

}  // namespace

namespace {

// The level start's equipment button: no region while the switch hides the shop; with it cleared
// a tap sounds and the equipment screen opens 20 frames later, with the level start to return to.
TEST(LevelStartEquipButton, OffersTheEquipmentOnlyWithTheSwitchCleared)
{
    for (bool offered : {false, true}) {
        SCOPED_TRACE(offered);
        GameFixture f;
        DisableShopForNOOK = !offered;
        f.frame();
        CAIGame::SwitchState(STATE_LEVEL_START);
        f.frame();
        f.paint();
        ASSERT_EQ(CAIGame::s_stateCurrent, STATE_LEVEL_START);
        bool region = false;
        for (int i = 0; CAITouchObj* obj = CAIGame::Touch_GetObj(2, i); ++i)
            region = region || obj->m_slot == 50;
        EXPECT_EQ(region, offered);
        if (offered) {
            CAITouchObj picked;
            picked.m_slot = 50;
            CAIGame::s_curObj = &picked;
            f.release(2);
            f.frame();
            CAIGame::s_curObj = nullptr;
            EXPECT_EQ(LastSound(f), 56);
            for (int i = 0; i < 19; ++i)
                f.frame();
            EXPECT_EQ(CAIGame::s_stateCurrent, STATE_LEVEL_START) << "the press blinks for 20 frames";
            f.frame();
            f.frame();
            EXPECT_EQ(CAIGame::s_stateCurrent, STATE_EQUIP_MENU);
            ASSERT_FALSE(f.game->m_returnStates.empty());
            EXPECT_EQ(f.game->m_returnStates.top(), STATE_LEVEL_START);
        }
        DisableShopForNOOK = true;
    }
}

}  // namespace
