// The shared list model: set-up and remembered cursors, vertical and grid navigation with their
// sounds, and the list box's window animation with the switch it carries.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/game/GameTestSupport.h"

namespace {

using test::GameFixture;

// Input only passes keys other than kNone to the fixture, so kNone gives a frame with no key
// released.
constexpr int kNone = -1;

// One frame's input: a key let go (or none) and a finger on a list entry (or none).
void Input(GameFixture& f, int key, CAITouchObj* touched = nullptr, int cursor = -1)
{
    // Each call replaces the fixture's pad with a new one and installs it, so every row's
    // Menu_Update starts from an unused pad rather than one an earlier frame touched.
    f.pad = std::make_unique<CPad>();
    CAIGame::SetKeyPad(f.pad.get());
    if (key != kNone)
        f.release(key);
    // The touched object and the list cursor are set together: a null object with cursor -1 means
    // no finger on the list, and the cursor counts entries from the first one shown.
    CAIGame::s_curObj = touched;
    CAITouchObj::_list_cursor_id = cursor;
}

// IDs run from 100, so an expected ID minus 100 is the entry's index: 103 is entry 3.
std::vector<int> Items(int n)
{
    std::vector<int> items;
    for (int i = 0; i < n; ++i)
        items.push_back(100 + i);
    return items;
}

TEST(ListMenu, SetUpKeepsRangesAndRememberedCursors)
{
    GameFixture f;
    std::vector<int> items = Items(50);
    CAIGame::Menu_Init(3, items.data(), 50, 5);
    // Fifty items are offered, but Menu_Init keeps only 40 of them.
    EXPECT_EQ(CAIGame::s_menuNumItems, 40);  // a list holds at most 40 items

    // Each row stores `remembered` for menu `menu`, sets up `count` items with `shown` visible,
    // and expects that selection and first shown index. The remembered row traces as: entry 4 of 5
    // with 3 shown gives start 4 - 3 + 1 = 2, so the window ends on the selection. The stale row's
    // 7 is past the 5 items, so it falls back to entry 0.
    const struct {
        const char* why;
        int menu, remembered, count, shown, selection, start;
    } rows[] = {
        {"no menu number", -1, 0, 5, 3, 0, 0},
        {"remembered entry", 2, 4, 5, 3, 4, 2},
        {"stale remembered entry", 2, 7, 5, 3, 0, 0},
        {"menu number past the table", 16, 0, 5, 3, 0, 0},
        {"window larger than the list", 2, 1, 2, 3, 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // Only menu numbers 0 to 15 are written, so the rows for -1 and 16 check that Menu_Init
        // itself falls back to entry 0 for a number outside the table.
        if (row.menu >= 0 && row.menu < 16)
            CAIGame::s_menuLastIndex[row.menu] = row.remembered;
        CAIGame::Menu_Init(row.menu, items.data(), row.count, row.shown);
        EXPECT_EQ(CAIGame::s_menuSelection, row.selection);
        EXPECT_EQ(CAIGame::s_menuStartIndex, row.start);
        EXPECT_EQ(CAIGame::s_nPressingSelectItem, -1);
    }
    // Flag bits are set on entry 1 above its ID, yet the remembered cursor still lands on it and
    // Menu_GetSelectedID returns the bare 101.
    items[1] |= 0x10000 | 0x20000 | 0x80000;
    CAIGame::s_menuLastIndex[0] = 1;
    CAIGame::Menu_Init(0, items.data(), 5, 3);
    EXPECT_EQ(CAIGame::Menu_GetSelectedID(), 101);
}

TEST(ListMenu, VerticalKeysAndTouch)
{
    const int up = 10, down = 13;
    const struct {
        const char* why;
        int selection, start;
        bool wrap;
        int key, cursor;
        int wantSelection, wantStart;
        bool browse;
    } rows[] = {
        {"down at the end stops", 4, 2, false, down, -1, 4, 2, false},
        {"down at the end wraps to the top", 4, 2, true, down, -1, 0, 0, true},
        {"up at the top stops", 0, 0, false, up, -1, 0, 0, false},
        {"up at the top wraps to the end", 0, 0, true, up, -1, 4, 2, true},
        {"down scrolls the window", 2, 0, false, down, -1, 3, 1, true},
        {"up scrolls the window", 1, 1, false, up, -1, 0, 0, true},
        {"a touch counts from the first shown entry", 3, 3, false, kNone, 1, 4, 3, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        GameFixture f;
        std::vector<int> items = Items(5);
        CAIGame::Menu_Init(-1, items.data(), 5, 3);
        // Selection and start are forced after Menu_Init so each row begins from its own position.
        CAIGame::s_menuSelection = row.selection, CAIGame::s_menuStartIndex = row.start;
        // Cleared so the check below shows that Menu_Update itself set it.
        CAIGame::s_refreshAll = false;
        // Only its address is used, as the touched object when the row has a cursor.
        CAITouchObj list;
        Input(f, row.key, row.cursor >= 0 ? &list : nullptr, row.cursor);
        CAIGame::Menu_Update(row.wrap);
        EXPECT_EQ(CAIGame::s_menuSelection, row.wantSelection);
        EXPECT_EQ(CAIGame::s_menuStartIndex, row.wantStart);
        EXPECT_TRUE(CAIGame::s_refreshAll);  // a navigation key repaints even when nothing moved
        EXPECT_EQ(CAIGame::s_menuSelectionHasChanged, row.browse);
        EXPECT_EQ(f.traced("sound"), row.browse ? std::vector<int>{61} : std::vector<int>{});
        // s_curObj may point at the local `list`, which ends with this iteration, so it is cleared
        // first.
        CAIGame::s_curObj = nullptr;
    }
}

TEST(ListMenu, TouchPastTheLastItemIsIgnored)
{
    GameFixture f;
    std::vector<int> items = Items(5);
    CAIGame::Menu_Init(-1, items.data(), 5, 3);
    CAIGame::s_menuSelection = 3, CAIGame::s_menuStartIndex = 3;
    CAITouchObj list;
    // With start 3, cursor 2 would be entry 5, one past the last of 5 items; cursor 40 is far past
    // it. Both leave selection 3.
    for (int cursor : {2, 40}) {
        SCOPED_TRACE(cursor);
        Input(f, kNone, &list, cursor);
        CAIGame::Menu_Update(0);
        EXPECT_EQ(CAIGame::s_menuSelection, 3);
        EXPECT_FALSE(CAIGame::s_menuSelectionHasChanged);
        EXPECT_EQ(CAIGame::Menu_GetSelectedID(), 103);
    }
    CAIGame::s_curObj = nullptr;
}

TEST(ListMenu, PressOnAnEntryChoosesItSilently)
{
    GameFixture f;
    std::vector<int> items = Items(5);
    CAIGame::Menu_Init(-1, items.data(), 5, 3);
    CAITouchObj list;
    // The pressed object and item say the finger went down on entry 2 of this list, so touching
    // that same entry selects it without the browse sound.
    CAIGame::s_pressingObj = &list;
    CAIGame::s_nPressingSelectItem = 2;
    Input(f, kNone, &list, 2);
    CAIGame::Menu_Update();
    EXPECT_EQ(CAIGame::s_menuSelection, 2);
    EXPECT_TRUE(CAIGame::s_menuSelectionHasChanged);
    EXPECT_EQ(f.traced("sound"), std::vector<int>{});
    // The finger slides onto another entry: that one browses.
    Input(f, kNone, &list, 1);
    CAIGame::Menu_Update();
    EXPECT_EQ(f.traced("sound"), std::vector<int>{61});  // the first sound of the test
    CAIGame::s_curObj = nullptr;
}

// Keys 7 and 3 confirm with 56, and key 33 plays 65 in STATE_SHOP_BUY. The rows' named IDs change
// the sound whatever the key. Volume 0 silences a confirm, but the back key still plays 57 at
// volume 0. It is silent at volume 100 when Menu_Init's last argument is false.
TEST(ListMenu, SelectAndBackSounds)
{
    const struct {
        const char* why;
        int id, key, volume, state;
        bool backSound;
        std::vector<int> sounds;
    } rows[] = {
        {"confirm", 500, 7, 100, STATE_OPTIONS, true, {56}},
        {"select key 3", 500, 3, 100, STATE_OPTIONS, true, {56}},
        {"buying", 500, 33, 100, STATE_SHOP_BUY, true, {65}},
        {"browse entries", 245, 1, 100, STATE_OPTIONS, true, {61}},
        {"silent entry", 246, 7, 100, STATE_OPTIONS, true, {}},
        {"back entry", 207, 7, 100, STATE_OPTIONS, true, {57}},
        {"effects off", 500, 7, 0, STATE_OPTIONS, true, {}},
        {"back key", 500, 8, 0, STATE_OPTIONS, true, {57}},
        {"back key without its sound", 500, 8, 100, STATE_OPTIONS, false, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        GameFixture f;
        int items[1] = {row.id};
        CAIGame::Menu_Init(-1, items, 1, 1, 1, row.backSound);
        CAIGame::s_nVolumeSFX = row.volume;
        CAIGame::s_stateCurrent = row.state;
        Input(f, row.key);
        CAIGame::Menu_Update();
        EXPECT_EQ(f.traced("sound"), row.sounds);
    }
}

// The grid has 3 columns, so up and down move by 3. Down from 1 reaches 4, down from 6 would reach
// 9, past 8 items, and stays. Down onto a disabled item stays put, while left and right step over
// disabled items; 2 reaches 5 past disabled 3 and 4.
TEST(ListMenu, GridNavigation)
{
    const int left = 11, right = 12, up = 10, down = 13;
    const struct {
        const char* why;
        int count;
        std::vector<int> disabled;
        bool wrap;
        int selection, key, want;
    } rows[] = {
        {"up from the first row", 8, {}, true, 1, up, 1},
        {"down one row", 8, {}, true, 1, down, 4},
        {"down onto a disabled item", 8, {4}, true, 1, down, 1},
        {"down past the end", 8, {}, true, 6, down, 6},
        {"right at the end wraps", 8, {}, true, 7, right, 0},
        {"right at the end stops", 8, {}, false, 7, right, 7},
        {"right skips disabled items", 8, {3, 4}, true, 2, right, 5},
        {"right at the end stops on the last enabled", 8, {7}, false, 6, right, 6},
        {"left at the start wraps", 8, {}, true, 0, left, 7},
        {"left at the start stops", 8, {}, false, 0, left, 0},
        {"left skips disabled items", 8, {1}, true, 2, left, 0},
        {"nowhere enabled keeps the selection", 4, {0, 1, 2, 3}, true, 2, right, 2},
        {"nowhere enabled to the left", 4, {0, 1, 2, 3}, false, 2, left, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        GameFixture f;
        std::vector<int> items = Items(row.count);
        for (int d : row.disabled)
            items[d] |= 0x10000;
        CAIGame::Menu_Init(-1, items.data(), row.count, 6);
        CAIGame::s_menuSelection = row.selection;
        Input(f, row.key);
        CAIGame::Menu_UpdateGrid(row.wrap, 3);
        EXPECT_EQ(CAIGame::s_menuSelection, row.want);
        // The window of 6 is only checked to stay within 0 to count, since these rows don't pin
        // its position.
        EXPECT_GE(CAIGame::s_menuStartIndex, 0);
        EXPECT_LE(CAIGame::s_menuStartIndex, row.count);
        // The browse sound is expected exactly when the selection moved.
        EXPECT_EQ(f.traced("sound"), row.want != row.selection ? std::vector<int>{61} : std::vector<int>{});
    }
}

TEST(ListMenu, WindowOpensAfterTheRevealTime)
{
    GameFixture f;
    CAIGame::s_menu_box_reveal_time = 500;
    CAIGame::_timeElapsed = 20;
    CAIGame::Menu_ResetWindowAnim();
    int completedIn = 0;
    // At 20 ms a frame, frame 25 brings the timer to 500 without opening; frame 26 reports the
    // open, and the timer stays at the reveal time of 500 rather than 520. The bound of 30 stops
    // the loop if the window never opens.
    for (int frame = 1; frame <= 30 && !completedIn; ++frame) {
        if (CAIGame::Menu_WindowUpdate(1))
            completedIn = frame;
        else
            EXPECT_FALSE(CAIGame::s_can_touch);
    }
    EXPECT_EQ(completedIn, 26);  // 500 ms exactly is not yet open
    EXPECT_EQ(CAIGame::s_genericTimer, 500);
    EXPECT_TRUE(CAIGame::s_can_touch);
    EXPECT_EQ(CAIGame::Menu_WindowUpdate(1), 0);  // open and nothing pending
}

TEST(ListMenu, ClosingWindowCarriesTheSwitch)
{
    const struct {
        int transition;
        bool switchOnClose;
        int want;
    } rows[] = {
        {4, true, STATE_HIGHSCORE},
        {1, true, STATE_LOADING},  // whatever the next state says
        {4, false, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.transition);
        GameFixture f;
        CAIGame::s_stateNext = -1;
        CAIGame::s_menu_box_reveal_time = 100;
        // The timer starts at the reveal time, i.e. fully open. At 40 ms a frame the calls bring
        // it to 60, then to 20, and the third call completes, so two calls fail.
        CAIGame::s_genericCounter = 0, CAIGame::s_genericTimer = 100;
        CAIGame::_timeElapsed = 40;
        CAIGame::s_loadingNextState = STATE_HIGHSCORE;
        CAIGame::s_menuTransition = row.transition;
        int frames = 0;
        // Until the close completes, no state switch is asked for and keys stay disabled. On
        // completion the switch goes to s_loadingNextState only when switchOnClose is set,
        // whatever the transition kind.
        while (!CAIGame::Menu_WindowUpdate(row.switchOnClose) && frames < 10) {
            EXPECT_EQ(CAIGame::s_stateNext, -1);
            EXPECT_GT(CAIGame::s_keysDisabledTimer, 0);
            ++frames;
        }
        EXPECT_EQ(frames, 2);  // 100 ms at 40 ms a frame closes in the third
        EXPECT_EQ(CAIGame::s_stateNext, row.want);
        EXPECT_EQ(CAIGame::s_menuTransition, 0);
        EXPECT_TRUE(CAIGame::s_can_touch);
    }
}

TEST(ListMenu, BlinkPhaseAndSnapshot)
{
    GameFixture f;
    std::vector<bool> lit;
    // Frame counts 0 to 21 are sampled; the expected pattern is lit for counts 5 to 10 and 15 to
    // 20.
    for (int n = 0; n <= 21; ++n) {
        CAIGame::s_nFrameCount_New = n;
        lit.push_back(CAIGame::PressNeedToBeLighted());
    }
    const std::vector<bool> want = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0};
    EXPECT_EQ(lit, want);

    std::vector<int> items = Items(7);
    CAIGame::s_menuLastIndex[5] = 6;
    // Remembered entry 6 of 7 items with 4 shown gives start 6 - 4 + 1 = 3. GetMenuFreeze copies
    // the items, selection, start, count and window size into the _Freeze fields.
    CAIGame::Menu_Init(5, items.data(), 7, 4);
    CAIGame::GetMenuFreeze();
    EXPECT_EQ(CAIGame::s_menuCurrent_Freeze[6], 106);
    EXPECT_EQ(CAIGame::s_menuSelection_Freeze, 6);
    EXPECT_EQ(CAIGame::s_menuStartIndex_Freeze, 3);
    EXPECT_EQ(CAIGame::s_menuNumItems_Freeze, 7);
    EXPECT_EQ(CAIGame::s_menuMaxItemsShown_Freeze, 4);
}

}  // namespace
