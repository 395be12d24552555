// What the Custom levels page (state STATE_CUSTOM_LEVELS) has chosen, for the screens that open
// from it.
#pragma once

#include <string>

#include "game/level/LevelSets.h"

namespace customlevels {

// The set shown (its folder, ending in '/'; "" when there is none) and its focused level's file
// ("" when the set is empty).
std::string ShownSetPath();
std::string FocusedLevelPath();

// The touch slot of the focused level's row, where the keys' focus opens (-1: none shown).
int FocusedRowSlot();

// The desktop's keys on the page (the platform's symbols): Up and Down on a row move the focus
// through the whole set, the list scrolling under it, and the mouse wheel scrolls the list;
// true when the page took the key.
bool Key(int sym, bool down);

// A fault of a set or of one of its levels as the page shows it: in the player's language, where
// it is in the file first, the file named as in the set's folder, the file's words as the fonts
// can show them.
std::wstring FaultShown(const levelsets::Set& set, leveltext::Error fault);

// The band of the page's panel kept free for other buttons (logic pixels, below the list).
constexpr int kButtonsTop = 790, kButtonsBottom = 850;

}  // namespace customlevels
