#pragma once
// The achievements' icons (15_P/Achievement_icons, frame a the achievement a): a pictogram on a
// disc, and under it the count the achievement asks for in digits, or one to three pips telling
// apart the steps of one pictogram. No letter: the list writes the name in the player's language.

#include "Art.h"

namespace qdata {

// What stands on the disc: one of the shared icons, or a picture of the thing counted.
enum class Emblem { Icon, Flame, Frost, Wall, Anger, Eater };

struct AchievementLook {
    Emblem emblem;
    Icon icon;          // with Emblem::Icon
    const char* count;  // drawn under the pictogram; "" for none
    int pips;
};

inline constexpr AchievementLook kAchievementLooks[30] = {
    {Emblem::Icon, Icon::Check, "", 0},         // the first level finished
    {Emblem::Icon, Icon::Star, "!", 0},         // a perfect level
    {Emblem::Icon, Icon::Star, "", 0},          // every star
    {Emblem::Icon, Icon::Trophy, "", 0},        // every gold star
    {Emblem::Icon, Icon::Gift, "?", 0},         // the secret levels' stars
    {Emblem::Icon, Icon::Heart, "20", 0},       // lives lost
    {Emblem::Icon, Icon::Gift, "28", 0},        // every gift
    {Emblem::Icon, Icon::Plus, "25", 0},        // a combo of 25
    {Emblem::Icon, Icon::Plus, "50", 0},        // of 50
    {Emblem::Icon, Icon::Plus, "100", 0},       // of 100
    {Emblem::Icon, Icon::ArrowRight, "30", 0},  // a level in 30 seconds
    {Emblem::Icon, Icon::Check, "3", 0},        // 3 balls collected in a level
    {Emblem::Icon, Icon::Check, "7", 0},        // 7 balls
    {Emblem::Icon, Icon::Check, "9", 0},        // 9 balls
    {Emblem::Icon, Icon::Cross, "", 0},         // a level without an item
    {Emblem::Flame, Icon::Star, "1000", 0},     // bricks burnt
    {Emblem::Frost, Icon::Star, "1000", 0},     // bricks frozen
    {Emblem::Wall, Icon::Star, "10000", 0},     // bricks broken
    {Emblem::Icon, Icon::Pause, "20", 0},       // a ball kept 20 seconds
    {Emblem::Icon, Icon::Coin, "", 1},          // a million earned
    {Emblem::Icon, Icon::Coin, "", 2},          // five million
    {Emblem::Icon, Icon::Coin, "", 3},          // ten million
    {Emblem::Anger, Icon::Star, "30", 0},       // Angers beaten
    {Emblem::Eater, Icon::Star, "30", 0},       // Eaters beaten
    {Emblem::Icon, Icon::Trophy, "100", 0},     // enemies beaten
    {Emblem::Icon, Icon::Info, "13", 0},        // 13 hours played
    {Emblem::Icon, Icon::Info, "37", 0},        // 37 hours
    {Emblem::Icon, Icon::Speaker, "1", 0},      // a share
    {Emblem::Icon, Icon::Speaker, "20", 0},     // 20 shares
    {Emblem::Icon, Icon::Speaker, "50", 0},     // 50 shares
};

// Achievement 0-29's icon, 64 x 64.
Canvas achievementIcon(int achievement);

}  // namespace qdata
