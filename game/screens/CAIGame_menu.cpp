// The shared list model of the front end's text lists: a list set up from text ids with a
// remembered cursor per menu number, vertical and grid navigation by keys and touch with their
// sounds, and the list box's opening and closing animation that carries a pending state switch.
// Everything is statics of the controller; main thread only.
#include "framework/DrawnText.h"
#include <algorithm>
#include <string>

#include "game/controller/CAIGame.h"
#include "game/screens/WrappedText.h"

namespace {

constexpr int kMaxItems = 40;
constexpr int kMenuNumbers = 16;
constexpr int kDisabled = 0x10000;
constexpr int kIdFlags = 0x10000 | 0x20000 | 0x80000;


bool Disabled(int i) { return (CAIGame::s_menuCurrent[i] & kDisabled) != 0; }

// A finger on a list entry this frame: its absolute index is cursor + offset.
bool ListTouched() { return CAIGame::s_curObj && CAITouchObj::_list_cursor_id >= 0; }

}  // namespace

// Copies the ids into s_menuCurrent and keeps the caller's array in s_menuRef; a null array gives
// all-zero entries. The count is clamped to 0..kMaxItems, so 55 becomes 40 and -3 becomes 0.
// Menu_Reset then restores the cursor.
void CAIGame::Menu_Init(int menu, int* items, int count, int shown, unsigned char confirmSound, unsigned char backSound)
{
    count = std::clamp(count, 0, kMaxItems);
    s_menuRef = items;
    s_menuNumItems = count;
    for (int i = 0; i < count; ++i)
        s_menuCurrent[i] = items ? items[i] : 0;
    Menu_Reset(menu, shown, confirmSound, backSound);
}

// Without sound arguments, both the confirm and back sounds are on.
void CAIGame::Menu_Init(int menu, int* items, int count, int shown) { Menu_Init(menu, items, count, shown, 1, 1); }

// The window always restarts at the top. The cursor comes from s_menuLastIndex only for menu
// numbers 0..15, otherwise it is 0. Menu_CheckLimits then corrects a remembered index that no
// longer fits the list.
void CAIGame::Menu_Reset(int menu, int shown, unsigned char confirmSound, unsigned char backSound)
{
    s_menuStartIndex = 0;
    s_menuMaxItemsShown = shown;
    s_menuSelection = menu >= 0 && menu < kMenuNumbers ? s_menuLastIndex[menu] : 0;
    s_menuConfirmSoundEnabled = confirmSound != 0;
    s_menuBackSoundEnabled = backSound != 0;
    s_pressingObj = nullptr;
    s_nPressingSelectItem = -1;
    Menu_CheckLimits();
}

// Keeps the selection inside the list and visible in the window. Example: with 10 items, 4 shown
// and selection 7, start becomes 7-4+1 = 4. A selection of 12 in a 10-item list falls back to 0
// with start 0.
void CAIGame::Menu_CheckLimits()
{
    if (s_menuSelection >= s_menuNumItems || s_menuSelection < 0)
        s_menuSelection = 0, s_menuStartIndex = 0;
    if (s_menuSelection > s_menuMaxItemsShown - 1)
        s_menuStartIndex = s_menuSelection - s_menuMaxItemsShown + 1;
    // With fewer items than rows shown, this pins start to 0.
    if (s_menuStartIndex + s_menuMaxItemsShown > s_menuNumItems)
        s_menuStartIndex = std::max(0, s_menuNumItems - s_menuMaxItemsShown);
}

// An out-of-range selection yields 0, the same id that GetMenuString renders as empty text.
int CAIGame::Menu_GetSelectedID()
{
    if (s_menuSelection < 0 || s_menuSelection >= kMaxItems)
        return 0;
    return s_menuCurrent[s_menuSelection] & ~kIdFlags;
}

void CAIGame::Menu_Update() { Menu_Update(0, 0); }
void CAIGame::Menu_Update(unsigned char wrap) { Menu_Update(wrap, 0); }

// The touch is applied before the keys, so a key in the same frame moves on from the touched
// entry. A nonzero swapped exchanges the up and down keys.
void CAIGame::Menu_Update(unsigned char wrap, unsigned char swapped)
{
    const int before = s_menuSelection;
    const int count = s_menuNumItems, shown = s_menuMaxItemsShown;
    // A touch region may outlive a shorter list: an entry past the items is not taken.
    if (ListTouched() && CAITouchObj::_list_cursor_id + s_menuStartIndex < count)
        s_menuSelection = CAITouchObj::_list_cursor_id + s_menuStartIndex;

    // Without wrap, the cursor stops at 0. With wrap, 0 goes to the last item with the last page
    // shown: 10 items and 4 shown give selection 9 and start 6. The start that went to -1 is reset
    // there.
    if (WasKeyPressed(swapped ? GAME_KEY_DOWN : GAME_KEY_UP)) {
        if (wrap || s_menuSelection > 0) {
            if (--s_menuSelection < s_menuStartIndex)
                --s_menuStartIndex;
            if (s_menuSelection < 0)
                s_menuSelection = count - 1, s_menuStartIndex = std::max(0, count - shown);
        }
        // Set even when the cursor could not move, so the list is redrawn on every press.
        s_refreshAll = true;
    }
    if (WasKeyPressed(swapped ? GAME_KEY_UP : GAME_KEY_DOWN)) {
        if (wrap || s_menuSelection < count - 1) {
            if (++s_menuSelection > s_menuStartIndex + shown - 1)
                ++s_menuStartIndex;
            // Wrapping past the last item returns to the first one and the top of the list.
            if (s_menuSelection == count)
                s_menuSelection = 0, s_menuStartIndex = 0;
        }
        s_refreshAll = true;
    }

    if (s_menuSelection != before) {
        s_refreshAll = true;
        s_menuSelectionHasChanged = true;
        // The entry a finger went down on was chosen silently; only keys and later touches browse.
        const bool fromPress =
            ListTouched() && s_pressingObj == s_curObj && s_nPressingSelectItem == CAITouchObj::_list_cursor_id;
        if (!fromPress)
            SND_PlaySFXSound(SND_MENU_BROWSE_2);
    }

    if (WasKeyPressed(GAME_KEY_BACK) && s_menuBackSoundEnabled)
        SND_PlaySFXSound(SND_MENU_BACK);

    // Any of these key codes counts as a select.
    const bool select = WasKeyPressed(3) || WasKeyPressed(1) || WasKeyPressed(33) || WasKeyPressed(GAME_KEY_CONFIRM);
    // Select sounds play only while SFX volume is nonzero and depend on the selected id. Entry
    // 246, which shows the SFX setting, plays nothing itself. In STATE_SHOP_BUY the default sound
    // is the buy sound.
    if (select && s_nVolumeSFX != 0) {
        switch (Menu_GetSelectedID()) {
        case 1081:
        case 245:
        case 244: SND_PlaySFXSound(SND_MENU_BROWSE_2); break;
        case 246: break;
        case 207: SND_PlaySFXSound(SND_MENU_BACK); break;
        default: SND_PlaySFXSound(s_stateCurrent == STATE_SHOP_BUY ? SND_BUY : SND_MENU_CONFIRM); break;
        }
    }
}

// This overload always wraps.
void CAIGame::Menu_UpdateGrid(int columns) { Menu_UpdateGrid(1, columns); }

// Every search below gives up after one pass over the list, so a grid with no enabled item to
// move to keeps its selection and window.
void CAIGame::Menu_UpdateGrid(unsigned char wrap, int columns)
{
    const int count = s_menuNumItems, shown = s_menuMaxItemsShown;
    if (ListTouched()) {
        if (CAITouchObj::_list_cursor_id != s_menuSelection) {
            s_menuSelectionHasChanged = true;
            SND_PlaySFXSound(SND_MENU_BROWSE_2);
        }
        s_menuSelection = CAITouchObj::_list_cursor_id;
    }

    // Only the one key reported this frame is handled, so at most one branch below runs.
    const int k = WasAnyKeyPressed();
    const int before = s_menuSelection;
    // Backward search that skips disabled items. Example: 5 items, selection 3 and item 2 disabled
    // give selection 1. Without wrap, the search stays on 0 until the pass runs out.
    if ((k == 32 || k == 11) && count > 0) {
        int i = s_menuSelection, start = s_menuStartIndex;
        bool found = false;
        for (int steps = 0; steps <= count && !found; ++steps) {
            if (--i < 0) {
                if (wrap)
                    i = count - 1, start = std::max(0, count - shown);
                else
                    i = 0, start = 0;
            } else if (i < start) {
                --start;
            }
            found = !Disabled(i);
        }
        if (found)
            s_menuSelection = i, s_menuStartIndex = start;
        s_refreshAll = true;
    } else if ((k == 34 || k == 12) && count > 0) {
        int c = s_menuSelection, start = s_menuStartIndex;
        bool found = false;
        for (int steps = 0; steps <= count && !found; ++steps) {
            if (++c >= count) {
                if (wrap) {
                    c = 0, start = 0;
                } else {
                    // Back to the last enabled item before the end; the search ends there.
                    for (c = count - 1; c >= 0 && Disabled(c); --c)
                        if (c < start)
                            --start;
                    found = c >= 0;
                    break;
                }
            } else if (c > start + shown - 1) {
                ++start;
            }
            found = !Disabled(c);
        }
        if (found)
            s_menuSelection = c, s_menuStartIndex = std::max(0, start);
        s_refreshAll = true;
    } else if (k == GAME_KEY_UP) {
        const int to = s_menuSelection - columns;
        if (to >= 0 && to < kMaxItems && !Disabled(to)) {
            s_menuSelection = to;
            if (to < s_menuStartIndex)
                s_menuStartIndex = 0;
        }
        s_refreshAll = true;
    } else if (k == GAME_KEY_DOWN) {
        const int to = s_menuSelection + columns;
        if (to < count && to >= 0 && !Disabled(to)) {
            s_menuSelection = to;
            // The window advances by a whole row of columns.
            if (to > s_menuStartIndex + shown - 1)
                s_menuStartIndex += columns;
        }
        s_refreshAll = true;
    }
    if (s_menuSelection != before) {
        s_menuSelectionHasChanged = true;
        SND_PlaySFXSound(SND_MENU_BROWSE_2);
    }
    // Unlike Menu_Update, this checks s_menuConfirmSoundEnabled and ignores the SFX volume.
    if ((k == 1 || k == 3 || k == 33) && s_menuConfirmSoundEnabled)
        SND_PlaySFXSound(SND_MENU_CONFIRM);
}

// A counter of 1 starts the opening animation with the timer at 0.
void CAIGame::Menu_ResetWindowAnim()
{
    s_genericCounter = 1;
    s_genericTimer = 0;
}

int CAIGame::Menu_WindowUpdate(unsigned char switchOnClose)
{
    return Menu_WindowUpdate(switchOnClose, s_menu_box_reveal_time);
}

// Counter 1 grows the timer up to revealTime, 0 is idle, and -1 shrinks the timer to 0. A nonzero
// s_menuTransition while idle starts the closing. The function returns 1 only on the frame an
// animation ends. Example: revealTime 300 with 100 ms frames ends on the fourth frame, because 300
// is not greater than 300.
int CAIGame::Menu_WindowUpdate(unsigned char switchOnClose, int revealTime)
{
    if (s_menuTransition != 0 && s_genericCounter == 0)
        s_genericCounter = -1;

    if (s_genericCounter == 1) {
        // Touch stays off for as long as either animation runs.
        s_can_touch = false;
        s_genericTimer += _timeElapsed;
        s_refreshAll = true;
        if (s_genericTimer > revealTime) {
            s_genericTimer = revealTime;
            s_genericCounter = 0;
            s_can_touch = true;
            return 1;
        }
        return 0;
    }
    if (s_genericCounter == -1) {
        s_can_touch = false;
        s_genericTimer -= _timeElapsed;
        s_refreshAll = true;
        DisableKeys(200);  // renewed every closing frame: keys stay dead until 200 ms after
        if (s_genericTimer <= 0) {
            s_genericTimer = 0;
            s_genericCounter = 0;
            // Transition 4 goes to s_loadingNextState and 1 goes to STATE_LOADING. Any other
            // value, or a zero switchOnClose, only clears the transition.
            if (switchOnClose) {
                if (s_menuTransition == 4)
                    SwitchState(s_loadingNextState);
                else if (s_menuTransition == 1)
                    SwitchState(STATE_LOADING);
            }
            s_menuTransition = 0;
            s_can_touch = true;
            return 1;
        }
    }
    return 0;
}

bool CAIGame::IsConfirmMenu() { return s_stateCurrent == STATE_CONFIRM || s_stateCurrent == STATE_SOUND_QUESTION; }

// Snapshots the whole item array, including slots past the count, together with the cursor and
// window, into the freeze copies.
void CAIGame::GetMenuFreeze()
{
    std::copy(std::begin(s_menuCurrent), std::end(s_menuCurrent), std::begin(s_menuCurrent_Freeze));
    s_menuSelection_Freeze = s_menuSelection;
    s_menuStartIndex_Freeze = s_menuStartIndex;
    s_menuNumItems_Freeze = s_menuNumItems;
    s_menuMaxItemsShown_Freeze = s_menuMaxItemsShown;
}

// Lit for frame counts 5..10 and 15..20, which is 12 of the values 0..20.
bool CAIGame::PressNeedToBeLighted()
{
    const int n = s_nFrameCount_New;
    return (n >= 5 && n <= 10) || (n >= 15 && n <= 20);
}

void CAIGame::PaintMMBG()
{
    PaintGradientRectItem(12, 0, 0, 0);
    PaintRectItem(12, 1, 0, 0);
}

// Read by GetMenuString for entry 324: a nonzero value adds the price lines.
int64_t CAIGame::lostVal = 0;

// Only the first entry whose id matches is touched; no match changes nothing. Example: removing b
// from [a,b,c] gives [a,c] with count 2, and a selection of 2 then falls back to 0 through
// Menu_CheckLimits.
void CAIGame::Menu_DisableItem(int id, unsigned char remove)
{
    for (int i = 0; i < s_menuNumItems && i < kMaxItems; ++i) {
        if ((s_menuCurrent[i] & ~kIdFlags) != id)
            continue;
        if (!remove) {
            // The id is kept and only the flag is added, so Menu_GetSelectedID still reports it.
            s_menuCurrent[i] |= kDisabled;
            return;
        }
        std::copy(s_menuCurrent + i + 1, s_menuCurrent + s_menuNumItems, s_menuCurrent + i);
        --s_menuNumItems;
        Menu_CheckLimits();
        return;
    }
}

// The on/off entries read their setting; tilt control names its mode while it is on. The text is
// cut to kMenuStringSize characters with its end mark.
void CAIGame::GetMenuString(int id, wchar_t* out)
{
    // A null out does nothing. Id 0 or a missing string manager leaves out empty.
    if (!out)
        return;
    out[0] = 0;
    CStringManager* strings = GetStringManager();
    if (id == 0 || !strings)
        return;
    // Joins the entry's text with one of two state texts, chosen by the flag.
    auto onOff = [&](bool on) {
        wrapped_text::Join(out, kMenuStringSize, strings->GetString(id), strings->GetString(on ? 232 : 233));
    };
    switch (id) {
    case 243: onOff(_story); break;
    case 244: onOff(!m_isDeactivatedPopUp); break;
    case 245: onOff(s_nVolumeMusic != 0); break;
    case 246: onOff(s_nVolumeSFX != 0); break;
    case 1081:
        // With the gyroscope, mode 0 picks one text and any other mode the other. Without it, the
        // entry shows the off state.
        if (m_isGyroscope)
            wrapped_text::Join(out, kMenuStringSize, strings->GetString(m_nGyroscopeMode == 0 ? 1083 : 1084));
        else
            onOff(false);
        break;
    case 324: {
        // The continue question: its price when money is at stake, then the entry's own text.
        size_t n = 0;
        // Appends text at n, which carries over between calls, and stops one slot short of
        // kMenuStringSize so the end mark always fits. Longer text is cut silently.
        auto put = [&](const wchar_t* text) {
            for (size_t i = 0; text && text[i] && n + 1 < size_t(kMenuStringSize); ++i)
                out[n++] = text[i];
            out[n] = 0;
        };
        if (lostVal != 0) {
            wchar_t money[64];
            GetMoneyString((long long)lostVal, money);
            const std::wstring br = drawn_text::FromChars(L"\n"), blank = drawn_text::FromChars(L" ");
            put(strings->GetString(323)), put(br.c_str()), put(strings->GetString(379)), put(blank.c_str()), put(money);
            put(br.c_str()), put(br.c_str());
        } else {
            put(strings->GetString(794)), put(drawn_text::FromChars(L"\n").c_str());
        }
        put(strings->GetString(324));
        break;
    }
    default: wrapped_text::Join(out, kMenuStringSize, strings->GetString(id)); break;
    }
}
