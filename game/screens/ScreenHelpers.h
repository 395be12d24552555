// What the menu screens share: the finger on a touch slot, the leave by the menu transition,
// the hubs that show a title, and letting go of an animation player.
#pragma once

#include "framework/ViDuzPlayer.h"
#include "game/controller/CAIGame.h"

namespace screen_helpers {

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

inline void DeletePlayer(ViDuzPlayer*& player)
{
    delete player;
    player = nullptr;
}

}  // namespace screen_helpers
