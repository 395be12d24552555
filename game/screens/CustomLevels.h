// What the Custom levels page (state STATE_CUSTOM_LEVELS) has chosen, for the screens that open
// from it.
#pragma once

#include <string>

namespace customlevels {

// The set shown (its folder, ending in '/'; "" when there is none) and its focused level's file
// ("" when the set is empty).
std::string ShownSetPath();
std::string FocusedLevelPath();

// The band of the page's panel kept free for other buttons (logic pixels, below the list).
constexpr int kButtonsTop = 790, kButtonsBottom = 850;

}  // namespace customlevels
