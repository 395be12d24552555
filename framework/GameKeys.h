// The game's logical keys (0-47 of CPad) that screens and play ask for by name. Touch regions
// raise them; a press counts in the frame it is let go.
#pragma once

enum GameKey {
    GAME_KEY_BUTTON = 2,   // a screen's own buttons: the equipment's cards, the slot machine's lever
    GAME_KEY_CONFIRM = 7,  // every tap region of the front end; confirms
    GAME_KEY_BACK = 8,     // goes back on every screen
    GAME_KEY_UP = 10,
    GAME_KEY_LEFT = 11,
    GAME_KEY_RIGHT = 12,
    GAME_KEY_DOWN = 13,
    GAME_KEY_PAUSE = 27,  // the level's pause: its corner button, a key's pause or back
};
