// The cheat menu (state 0): a developer's list of three switches, "Enable Cheats" (which also
// shows the other two), "God Mode" and "Unlock All". Nothing in the shipped game opens it: the
// access check below is built but no screen runs it; tests open the menu through the script.
#include <algorithm>
#include <cstring>

#include "framework/CGame.h"
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"

namespace {

constexpr int kLayer = 33;
// All three entries fit in the three visible rows, so the scroll start stays 0 unless the cursor
// goes past the window.
constexpr int kEntries = 3, kRowsShown = 3;
constexpr int kNameArea = 2, kValueArea = 9;
constexpr int kScrollUp = 16, kScrollDown = 17, kCursorBar = 18;
constexpr int kBackSlot = 15, kBackHighlight = 11;
constexpr int kSpotKey = 40, kDebugSpotKey = 41;  // the hidden spots' own keys
// Both spots are 80 by 80 pixels, and ten presses of the left spot in a row open the menu.
constexpr int kSpotSize = 80, kSpotPresses = 10;

// Entry i of this table names flag i of s_cheatsActive.
const wchar_t* const kNames[kEntries] = {L"Enable Cheats", L"God Mode", L"Unlock All"};
// SetCheatText fills this buffer and cuts the text to 255 characters plus the terminator.
wchar_t s_cheatTextBuffer[256];

}  // namespace

// Five key codes to be pressed in order. CheatUnlockUpdate uses s_cheatUnlockCount as the index of
// the code it waits for next.
const int CAIGame::CHEAT_UNLOCK_CODE[5] = {10, 10, 11, 11, 7};

uint8_t* CAIGame::CheatBooleans() { return s_cheatsActive; }

void CAIGame::InitCheat()
{
    std::fill(std::begin(s_cheatsActive), std::end(s_cheatsActive), 0);
    ResetCheatData();
}

// Clears the God Mode and Unlock All flags but leaves flag 0, "Enable Cheats", as it is.
void CAIGame::ResetCheatData() { s_cheatsActive[1] = s_cheatsActive[2] = 0; }

// Stores the sub-state on the instance when one exists. Whether or not it does, the cursor and the
// scroll start go back to the top, with three rows shown.
void CAIGame::SetCheatState(int subState)
{
    if (CAIGame* game = GetInstance())
        game->m_cheatMenuState = subState;
    s_cheatCrtMenuBooleans = 0;  // the main list shows s_cheatsActive
    s_cheatMenuMaxShowedItems = kRowsShown;
    s_cheatMenuStartIdx = 0;
    s_cheatMenuIdx = 0;
}

int CAIGame::CheatSubState()
{
    CAIGame* game = GetInstance();
    return game ? game->m_cheatMenuState : 0;
}

void CAIGame::CheatStateInit() { SetCheatState(0); }
void CAIGame::CheatStateExit() {}

void CAIGame::game_handleMessage_STATE_CHEATS(int kind)
{
    switch (kind) {
    case MSG_INIT: CheatStateInit(); break;
    case MSG_UPDATE: CheatStateUpdate(); break;
    case MSG_PAINT: CheatStatePaint(); break;
    default: break;
    }
}

// Flips the chosen flag first. In sub-state 0 it then acts on it: God Mode saves, Unlock All fills
// the progress arrays and saves, and turning "Enable Cheats" off clears the other two flags. Any
// other sub-state only flips the flag.
void CAIGame::UpdateSelectionPress(int option)
{
    if (option < 0 || option >= kEntries)
        return;
    uint8_t& value = CheatBooleans()[option];
    value = value == 0 ? 1 : 0;
    if (CheatSubState() != 0)
        return;
    if (option == 1) {
        SaveWrite();
    } else if (option == 2) {
        CheatUnlockAll();
        SaveWrite();
    } else if (option == 0 && value == 0) {
        ResetCheatData();
    }
}

void CAIGame::CheatStateUpdate()
{
    const int key = WasAnyKeyReleased();
    ResetKey();  // a key is read once, not again on the next frame
    // Back first leaves a sub-state; from the main list it returns to the state that opened the
    // menu.
    if (key == GAME_KEY_BACK) {
        if (CheatSubState() != 0)
            SetCheatState(0);
        else
            SwitchState(s_stateLast);
        return;
    }
    // The touched list row counts from the top of the visible window, so the scroll start is added
    // before clamping to an entry.
    if (s_curObj && CAITouchObj::_list_cursor_id >= 0)
        s_cheatMenuIdx = std::clamp(s_cheatMenuStartIdx + CAITouchObj::_list_cursor_id, 0, kEntries - 1);
    // While cheats are off, only entry 0 can be reached by moving down.
    const int last = s_cheatsActive[0] ? kEntries - 1 : 0;
    // Three key codes act on the entry, two pairs move up by one or by three, and two pairs move
    // down by one or by three. Moving up stops at 0 and moving down stops at last.
    switch (key) {
    case 1:
    case 7:
    case 33: UpdateSelectionPress(s_cheatMenuIdx); break;
    case 10:
    case 30: s_cheatMenuIdx = std::max(0, s_cheatMenuIdx - 1); break;
    case 11:
    case 32: s_cheatMenuIdx = std::max(0, s_cheatMenuIdx - 3); break;
    case 13:
    case 36: s_cheatMenuIdx = std::min(last, s_cheatMenuIdx + 1); break;
    case 12:
    case 34: s_cheatMenuIdx = std::min(last, s_cheatMenuIdx + 3); break;
    default: break;
    }
    if (!s_cheatsActive[0] && s_cheatMenuIdx > 0 && (key == 13 || key == 36 || key == 12 || key == 34))
        s_cheatMenuIdx = 0;
    // The scroll window follows the cursor so that the selected entry is always among the rows
    // shown.
    if (s_cheatMenuIdx < s_cheatMenuStartIdx)
        s_cheatMenuStartIdx = s_cheatMenuIdx;
    else if (s_cheatMenuIdx >= s_cheatMenuStartIdx + kRowsShown)
        s_cheatMenuStartIdx = s_cheatMenuIdx - kRowsShown + 1;
    SetGraphItemVisibility(kLayer, kScrollUp, s_cheatMenuStartIdx > 0 ? 1 : 0);
    // With three entries and three rows, 0 + 3 <= 2 is false, so the down arrow stays hidden.
    SetGraphItemVisibility(kLayer, kScrollDown, s_cheatMenuStartIdx + kRowsShown <= kEntries - 1 ? 1 : 0);
    // The cursor bar and the item after it are centred on the selected row: that row's top
    // (parameter 3) plus half its height (parameter 6).
    const int row = kNameArea + s_cheatMenuIdx - s_cheatMenuStartIdx;
    const int y = GetParamValue(kLayer, row, 3) + GetParamValue(kLayer, row, 6) / 2;
    SetParamValue(kLayer, kCursorBar, 3, y);
    SetParamValue(kLayer, kCursorBar + 1, 3, y);
}

void CAIGame::CheatStatePaint()
{
    const int sw = Screen_Width(), sh = Screen_Height();
    PaintRectItem(kLayer, 0, 0, 0);
    PaintAllVisibleItems(kLayer);
    // Touch layer 1 is removed and built again on every paint, so the list buttons match the rows
    // drawn now.
    Touch_RemoveLayer(1);
    const int list = Touch_Add_List(1, 1, 0, 20, 7, 0);
    int w = 0, h = 0;
    // The back button's size comes from frame 6 of the touch sprite; without the sprite both sizes
    // stay 0.
    if (s_touchSpr) {
        int r[4];
        s_touchSpr->GetFrameRect(r, 6, 0, 0, 0);
        w = r[2] - r[0], h = r[3] - r[1];
    }
    Touch_Add_Button(2, kBackSlot, 0, CAITouchObj::RECT, sw - 3 * w / 2, sh - 2 * h, 2 * w, 2 * h, kBackHighlight,
                     GAME_KEY_BACK, 0);
    if (s_touchSpr)
        s_touchSpr->PaintFrame(s_frame_HL_id == kBackHighlight ? 11 : 10, sw - w / 2, sh - h / 2, 0);
    // While cheats are off, only the first row is drawn and registered for touch.
    const int rows = s_cheatsActive[0] ? kRowsShown : 1;
    const uint8_t* values = CheatBooleans();
    for (int r = 0; r < rows; ++r) {
        const int entry = s_cheatMenuStartIdx + r;
        if (entry >= kEntries)
            break;
        const int row = kNameArea + r;
        Touch_Add_List_Btn(1, list, GetParamValue(kLayer, row, 2), GetParamValue(kLayer, row, 3), sw,
                           GetParamValue(kLayer, row, 6));
        PaintTextAreaItem(const_cast<wchar_t*>(kNames[entry]), kLayer, row);
        if (CheatSubState() == 0 && entry == 2)
            continue;  // "Unlock All" is an action, not a state
        PaintTextAreaItem(const_cast<wchar_t*>(values[entry] ? L"ON" : L"OFF"), kLayer, kValueArea + r);
    }
    RenderCheatText();
}

// A null text clears the message, and the time is stored either way. Longer text is cut to fit the
// buffer.
void CAIGame::SetCheatText(wchar_t* text, int ms)
{
    s_cheatTextBuffer[0] = 0;
    if (text) {
        size_t n = 0;
        while (text[n] && n + 1 < std::size(s_cheatTextBuffer))
            ++n;
        std::copy(text, text + n, s_cheatTextBuffer);
        s_cheatTextBuffer[n] = 0;
    }
    s_cheatShowTime = ms;
}

// Paints the stored text and then subtracts this frame's time, so the text shows for about the
// number of milliseconds given to SetCheatText. Once the time runs out it is held at 0.
void CAIGame::RenderCheatText()
{
    if (s_cheatShowTime <= 0) {
        s_cheatShowTime = 0;
        return;
    }
    PaintTextAreaItem(s_cheatTextBuffer, kLayer, 1);
    s_cheatShowTime -= m_nCurrentFrameTime;
}

void CAIGame::SwitchGodMode() {}

// Sets every entry of each progress array to one fixed value and marks all stars as unlocked.
void CAIGame::CheatUnlockAll()
{
    std::fill(std::begin(_unlocked_locations), std::end(_unlocked_locations), int16_t(14));
    std::fill(std::begin(_upgrades_bought), std::end(_upgrades_bought), uint8_t(3));
    std::fill(std::begin(_stars_status), std::end(_stars_status), uint8_t(1));
    std::fill(std::begin(_stars_gold_status), std::end(_stars_gold_status), uint8_t(1));
    std::fill(std::begin(_stars_clear_status), std::end(_stars_clear_status), uint8_t(1));
    _allStarsUnlocked = true;
    std::fill(std::begin(_gifts), std::end(_gifts), uint8_t(1));
    std::fill(std::begin(s_secretLevelStatus), std::end(s_secretLevelStatus), uint8_t(2));
    std::fill(std::begin(_stats_HS), std::end(_stats_HS), int64_t(990000));
}

// Registers the two hidden corner spots on each call and reads one pressed key. A key matching the
// awaited code advances the sequence, and a full 10, 10, 11, 11, 7 opens the menu. Any other key
// starts the sequence over from the first code.
void CAIGame::CheatUnlockUpdate()
{
    const int sw = Screen_Width();
    Touch_Add_Button(1, kSpotKey, 0, CAITouchObj::RECT, 0, 0, kSpotSize, kSpotSize, -1, kSpotKey, 0);
    Touch_Add_Button(1, kDebugSpotKey, 0, CAITouchObj::RECT, sw - kSpotSize, 0, kSpotSize, kSpotSize, -1, kDebugSpotKey,
                     0);
    const int key = WasAnyKeyPressed();
    if (key == 14)
        return;  // nothing pressed this frame
    // The clamp keeps the index inside the five-entry code even if the count was left out of
    // range.
    if (key == CHEAT_UNLOCK_CODE[std::clamp(s_cheatUnlockCount, 0, 4)]) {
        if (++s_cheatUnlockCount >= 5) {
            s_cheatUnlockCount = 0;
            SwitchState(STATE_CHEATS);
        }
    } else {
        s_cheatUnlockCount = 0;
    }
    // Any key other than the left spot, pressed between presses, resets the spot count.
    if (key != kSpotKey) {
        s_touch_cheat_key9_cnt = 0;
    } else if (++s_touch_cheat_key9_cnt >= kSpotPresses) {
        s_touch_cheat_key9_cnt = 0;
        SwitchState(STATE_CHEATS);
    }
    // The right spot toggles the frame-rate display each time it is pressed.
    if (key == kDebugSpotKey)
        if (CGame* game = CGame::GetGame())
            game->m_bShowFps = !game->m_bShowFps;
}
