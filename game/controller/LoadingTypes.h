// What a loading loads: the argument of CAIGame::SetLoadingType, each with its own table of steps.
#pragma once

enum LoadingType {
    LOADING_TYPE_NONE = 0,
    LOADING_TYPE_INITIAL = 1,    // the logo's: packs, strings, fonts, the save
    LOADING_TYPE_GAMEPLAY = 2,   // a level from the menus, ending on "press to continue"
    LOADING_TYPE_QUICKPLAY = 3,  // the gameplay loading without its last step
    LOADING_TYPE_GAMEPLAY_BETWEEN_LOCATIONS = 4,
    LOADING_TYPE_UNLOAD_GAMEPLAY = 5,  // back from level play to the menus
    LOADING_TYPE_NEXTLVL = 6,
    LOADING_TYPE_RESTARTLVL = 7,
    LOADING_TYPE_SYSTEM = 8,  // the splash's
    LOADING_TYPE_PRESS5_NEXTLVL = 9,
};

// A loading that ends in level play: the game is in a level once it is over (its music, s_isIngame).
constexpr bool IsLoadingIntoLevel(int type)
{
    return type == LOADING_TYPE_GAMEPLAY || type == LOADING_TYPE_QUICKPLAY ||
           type == LOADING_TYPE_GAMEPLAY_BETWEEN_LOCATIONS || type == LOADING_TYPE_NEXTLVL ||
           type == LOADING_TYPE_RESTARTLVL || type == LOADING_TYPE_PRESS5_NEXTLVL;
}

// A loading that picks the GUI sprites by the level's rows of the GUI layer; every other loading
// picks them by the menus' rows.
constexpr bool PicksLevelGUISprites(int type)
{
    return type == LOADING_TYPE_GAMEPLAY || type == LOADING_TYPE_QUICKPLAY ||
           type == LOADING_TYPE_GAMEPLAY_BETWEEN_LOCATIONS;
}
