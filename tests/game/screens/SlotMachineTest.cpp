// The slot machine: the odds and the reels' stopping rules over many seeded spins, the reel
// orders, the slow-down, the prize and its overflow guard, the post's answers, and its screen
// with the build switch set and cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "framework/CRandom.h"
#include "tests/game/GameTestSupport.h"

namespace {

using test::GameFixture;

// The last sound traced, -1 before any.
int LastSound(const GameFixture& f)
{
    const std::vector<int> sounds = f.traced("sound");
    // Returning -1 for an empty trace lets a test that expects a sound fail on the value, without
    // reading from an empty vector.
    return sounds.empty() ? -1 : sounds.back();
}

// Only these values of m_slotMachine.state are compared; UpdateMachine passes through others
// between them.
enum { kIdle = 0, kSpinning = 2, kSlowing = 3, kStopReel1 = 4, kResult = 10 };

// Shop screens are switched on for the test's length.
struct ShopOn {
    // Every test that does not build a ShopOn runs with DisableShopForNOOK set, because the
    // destructor always restores it to true.
    explicit ShopOn(bool on) { DisableShopForNOOK = !on; }
    ~ShopOn() { DisableShopForNOOK = true; }
};

// What RunSpin reads back once the machine reaches kResult.
struct Spin {
    bool won = false;
    int symbols[3] = {};
    int slowFrames = 0;  // frames from the stop's start to reel 1's stop
};

// One spin outside the machine's screen: started, spun a while, then stopped to its result.
Spin RunSpin(CAIGame& game, int spinFrames)
{
    // Init, then start, then kSpinning is forced so UpdateMachine turns the reels for spinFrames
    // frames. EndSlotMachine then begins the stop, and the payline is read only after the result.
    game.InitSlotMachine();
    game.StartMachine();
    game.m_slotMachine.state = kSpinning;
    for (int i = 0; i < spinFrames; ++i)
        game.UpdateMachine();
    game.EndSlotMachine();
    Spin s;
    // The 1000-frame bound stops a stuck machine; callers assert that kResult was reached.
    for (int i = 0; i < 1000 && game.m_slotMachine.state != kResult; ++i) {
        if (game.m_slotMachine.state == kSlowing)
            ++s.slowFrames;
        game.UpdateMachine();
    }
    s.won = game.m_slotMachine.won;
    for (int r = 0; r < 3; ++r)
        s.symbols[r] = game.SlotPaylineSymbol(r);
    return s;
}

// Ten thousand spins of 0 to 6 frames each. A win must match three equal payline symbols and add
// exactly one to the counter SlotPrize names for that symbol. Only counters 2 to 4 ever gain. Wins
// come near 34 percent, and the 3 × 10000 reel orders are the six permutations of 0, 1, 2, each
// near a sixth.
TEST(SlotMachine, SeededSpinsWinAThirdAndStopOnWhatTheDrawNeeds)
{
    GameFixture f;
    CRandom rng(20261212);
    CAIGame& game = *f.game;
    constexpr int kSpins = 10000;
    int wins = 0;
    int paid[5] = {};
    std::map<std::vector<int>, int> orders;
    for (int n = 0; n < kSpins; ++n) {
        int before[5];
        std::copy(std::begin(CAIGame::m_arrayPurchaseCount), std::end(CAIGame::m_arrayPurchaseCount), before);
        const Spin s = RunSpin(game, n % 7);
        ASSERT_EQ(game.m_slotMachine.state, kResult) << n;
        const bool equal = s.symbols[0] == s.symbols[1] && s.symbols[1] == s.symbols[2];
        ASSERT_EQ(equal, s.won) << n;
        for (int c = 0; c < 5; ++c) {
            const int gained = CAIGame::m_arrayPurchaseCount[c] - before[c];
            ASSERT_EQ(gained, s.won && c == CAIGame::SlotPrize(s.symbols[0]) ? 1 : 0) << n;
            paid[c] += gained;
        }
        wins += s.won;
        for (const auto& order : game.m_slotMachine.reels)
            ++orders[std::vector<int>(std::begin(order), std::end(order))];
    }
    EXPECT_NEAR(double(wins) / kSpins, 0.34, 0.015);
    EXPECT_EQ(paid[2] + paid[3] + paid[4], wins);
    EXPECT_EQ(paid[0] + paid[1], 0);
    // Each reel order is a permutation, all six near equally likely.
    ASSERT_EQ(orders.size(), 6u);
    for (const auto& [order, count] : orders) {
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2}));
        EXPECT_NEAR(double(count) / (3 * kSpins), 1.0 / 6, 0.02);
    }
}

// The symbols pay into these counters: 0 into 3, 1 into 2, 2 into 4, and 7 into 3.
TEST(SlotMachine, PrizeTableAndTheSlowDownFromSpeed40)
{
    EXPECT_EQ(CAIGame::SlotPrize(0), 3);
    EXPECT_EQ(CAIGame::SlotPrize(1), 2);
    EXPECT_EQ(CAIGame::SlotPrize(2), 4);
    EXPECT_EQ(CAIGame::SlotPrize(7), 3);

    GameFixture f;
    CRandom rng(7);
    CAIGame& game = *f.game;
    game.InitSlotMachine();
    game.StartMachine();
    game.m_slotMachine.state = kSpinning;
    game.m_slotMachine.timer = 0;
    game.EndSlotMachine();  // the tick has not passed 3: the first step comes four frames on
    // A step is any change of m_slotSpeed or the leave from kSlowing. 36 steps, four frames apart,
    // make 144 frames and end at speed 5 in kStopReel1.
    int steps = 0, frames = 0, speed = game.m_slotSpeed;
    while (game.m_slotMachine.state == kSlowing && frames < 1000) {
        game.UpdateMachine();
        ++frames;
        if (game.m_slotSpeed != speed || game.m_slotMachine.state != kSlowing)
            ++steps;
        speed = game.m_slotSpeed;
    }
    EXPECT_EQ(steps, 36);
    EXPECT_EQ(game.m_slotSpeed, 5);
    EXPECT_EQ(game.m_slotMachine.state, kStopReel1);
    EXPECT_EQ(frames, 36 * 4);
}

// Every counter starts at INT_MAX and spins run until a win, at most 40 of them. Counters 2 to 4
// still hold INT_MAX afterwards, so the prize is not added.
TEST(SlotMachine, AWinThatWouldOverflowIsShownButNotAdded)
{
    GameFixture f;
    CRandom rng(3);
    CAIGame& game = *f.game;
    std::fill(std::begin(CAIGame::m_arrayPurchaseCount), std::end(CAIGame::m_arrayPurchaseCount), INT_MAX);
    bool sawWin = false;
    for (int n = 0; n < 40 && !sawWin; ++n)
        sawWin = RunSpin(game, 3).won;
    ASSERT_TRUE(sawWin);
    for (int c = 2; c <= 4; ++c)
        EXPECT_EQ(CAIGame::m_arrayPurchaseCount[c], INT_MAX);
}

// Answer 1 moves a spinning machine to kSlowing, sets m_slotLeft and plays 73. Answer 0, with
// button 49 pressed, sets s_bFBClose, returns to kIdle and clears the pressed button. Answer 2
// leaves the state as it was.
TEST(SlotMachine, PostAnswersOutsideItsScreen)
{
    GameFixture f;
    CRandom rng(5);
    CAIGame& game = *f.game;
    game.InitSlotMachine();
    game.m_slotMachine.state = kSpinning;
    game.CallbackFBPublish(1);
    EXPECT_EQ(game.m_slotMachine.state, kSlowing);
    EXPECT_TRUE(game.m_slotLeft);
    EXPECT_EQ(LastSound(f), 73);

    game.m_slotMachine.state = kSpinning;
    CAIGame::s_nPressedBtn_New = 49;
    game.CallbackFBPublish(0);
    EXPECT_TRUE(CAIGame::s_bFBClose);
    EXPECT_EQ(game.m_slotMachine.state, kIdle);
    EXPECT_EQ(CAIGame::s_nPressedBtn_New, -1);

    game.m_slotMachine.state = kSpinning;
    game.CallbackFBPublish(2);  // not an answer
    EXPECT_EQ(game.m_slotMachine.state, kSpinning);
}

// Into state 52 from the world map.
void EnterMachine(GameFixture& f)
{
    // A frame runs between the switches so each switch is handled before the next one.
    f.frame();
    CAIGame::SwitchState(STATE_ISLAND);
    f.frame();
    CAIGame::SwitchState(STATE_SLOT_MACHINE_MENU);
    f.frame();
}

void Press(GameFixture& f, int slot)
{
    // Only the slot is set on a local object. It is s_curObj for one release of key 2 and one
    // frame, then cleared before it goes out of scope.
    CAITouchObj picked;
    picked.m_slot = slot;
    CAIGame::s_curObj = &picked;
    f.release(2);
    f.frame();
    CAIGame::s_curObj = nullptr;
}

// Without a ShopOn the switch stays set, and one frame after entry the state is back on
// STATE_ISLAND.
TEST(SlotMachineScreen, WhileTheBuildSwitchIsSetItIsTheWorldMap)
{
    GameFixture f;
    EnterMachine(f);
    f.frame();
    EXPECT_EQ(CAIGame::s_stateCurrent, STATE_ISLAND);
}

// Slot 50 plays 56. After 21 frames the machine is spinning with sound 72, and reel 0's counter
// grows by 40 a frame. Closing the post with answer 0 goes through STATE_LOADING with type 5
// towards STATE_ISLAND and sets m_slotLeft, which is false on entry.
TEST(SlotMachineScreen, PlaySpinsAndAClosedPostGoesToTheMapThroughTheLoading)
{
    ShopOn on(true);
    GameFixture f;
    CRandom rng(11);
    CAIGame& game = *f.game;
    EnterMachine(f);
    ASSERT_EQ(CAIGame::s_stateCurrent, STATE_SLOT_MACHINE_MENU);
    EXPECT_FALSE(game.m_slotLeft);

    Press(f, 50);
    EXPECT_EQ(LastSound(f), 56);
    for (int i = 0; i < 21; ++i)
        f.frame();
    EXPECT_EQ(game.m_slotMachine.state, kSpinning);
    EXPECT_EQ(LastSound(f), 72);
    const int turned = game.m_slotMachine.reelCounters[0];
    f.frame();
    EXPECT_EQ(game.m_slotMachine.reelCounters[0], turned + 40);

    game.CallbackFBPublish(0);
    f.frame();
    EXPECT_EQ(CAIGame::s_stateCurrent, STATE_LOADING);
    EXPECT_EQ(CAIGame::s_loadingNextState, STATE_ISLAND);
    EXPECT_EQ(CAIGame::s_loadingType, 5);
    EXPECT_TRUE(game.m_slotLeft);
}

}  // namespace
