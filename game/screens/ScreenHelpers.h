// What the menu screens share: the finger on a touch slot, the leave by the menu transition,
// the hubs that show a title, and letting go of an animation player.
#pragma once

#include <array>
#include <map>
#include <string>

#include "framework/Trace.h"
#include "framework/ViDuzPlayer.h"
#include "game/controller/CAIGame.h"

namespace screen_helpers {

// A label or badge a focus frame must leave in sight, traced where it is drawn when that changes.
inline void TraceLabel(const char* name, int x, int y, int w, int h)
{
    static std::map<std::string, std::array<int, 4>> traced;
    if (!TraceEnabled())
        return;
    const std::array<int, 4> at{x, y, w, h};
    const auto it = traced.find(name);
    if (it != traced.end() && it->second == at)
        return;
    traced[name] = at;
    Trace("label %s %d %d %d %d", name, x, y, w, h);
}

// A finger went down on the touch region of `slot` and is still down.
inline bool FingerOn(int slot)
{
    return CAIGame::s_touchPressedNew && !CAIGame::s_touchReleased && CAIGame::s_curObj &&
           CAIGame::s_curObj->m_slot == slot;
}

// Leave for `state` once the menu's closing animation has run.
inline void Transition(int state)
{
    CAIGame::s_menuTransition = 4;
    CAIGame::s_loadingNextState = state;
}

// A brick menu's back button: its sound, the settings saved where `save`, and the button's
// leaving animation, then `state`.
inline void GoBack(int state, bool save = false)
{
    CAIGame::SND_PlaySFXSound(SND_MENU_BACK);
    if (save)
        CAIGame::SaveWrite();
    CAIGame::s_loadingNextState = state;
    CAIGame::StartBackTranslation(-1, 3);
}

// The main menu's hubs and settings screens that show a title over their bricks.
inline bool HasTitle(int state)
{
    switch (state) {
    case STATE_OPTIONS_MAIN_MENU:
    case STATE_GAME_MODE_MAIN_MENU:
    case STATE_INFORMATION:
    case STATE_RECORD:
    case STATE_SOUND_SETTING:
    case STATE_CONTROL_SETTING:
    case STATE_GAME_SETTING:
    case STATE_BONUS_SETTING: return true;
    default: return false;
    }
}

// A page arrow is a button only where it is drawn (ClipPagerArrows): none before the first page,
// none after the last, so neither a finger nor the keys' focus stop on an invisible one.
inline void PageArrow(bool shown, int slot, int x, int y, int w, int h)
{
    for (int i = 0; const CAITouchObj* o = CAIGame::Touch_GetObj(1, i); ++i)
        if (o->m_slot == slot) {
            if (!shown)
                CAIGame::Touch_RemoveObj(1, i);
            return;
        }
    if (shown)
        CAIGame::Touch_Add_Button(1, slot, 0, CAITouchObj::RECT, x, y, w, h, -1, GAME_KEY_CONFIRM, 0);
}

inline void DeletePlayer(ViDuzPlayer*& player)
{
    delete player;
    player = nullptr;
}

}  // namespace screen_helpers
