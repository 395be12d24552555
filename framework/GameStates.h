// The game's screen numbers. The game controller switches between them; the framework asks the
// current one (GameInterface().StateCurrent()) where a screen changes how it behaves, so every
// place that depends on a screen is found by its name.
#pragma once

enum {
    STATE_CHEATS = 0,
    STATE_INIT = 1,
    STATE_QRN_LOGO = 2,
    STATE_LOADING = 3,
    STATE_SOUND_QUESTION = 4,
    STATE_SPLASH = 5,
    STATE_ABOUT = 9,
    STATE_HELP = 10,
    STATE_INGAME = 12,
    STATE_SHOW_BABE = 13,
    STATE_LEVEL_SPECIALEND = 14,
    STATE_LEVEL_START = 15,
    STATE_END_LEVEL_ANIMATIONS = 16,
    STATE_END_LEVEL_EXPLOSION = 17,
    STATE_LEVEL_COMPLETE = 18,
    STATE_LOCATION_COMPLETE = 19,
    STATE_ISLAND = 20,
    STATE_SELECT_WORLD_LEVEL = 21,
    STATE_GAME_POPUP_BOX = 22,
    STATE_SHOP = 23,
    STATE_SHOP_BUY = 24,
    STATE_GALLERY = 25,
    STATE_MAIN = 26,
    STATE_GAME_MODES = 27,
    STATE_HIGHSCORE = 28,
    STATE_OPTIONS = 29,
    STATE_INGAME_MENU = 30,
    STATE_CONFIRM = 31,
    STATE_MESSAGE = 32,
    STATE_SELECTBALL = 33,
    STATE_SELECT_LEVEL = 34,
    STATE_OPTIONS_MAIN_MENU = 36,
    STATE_GAME_MODE_MAIN_MENU = 37,
    STATE_REWARDS_MAIN_MENU = 38,
    STATE_INFORMATION = 39,
    STATE_RECORD = 40,
    STATE_RANKING = 41,
    STATE_SOUND_SETTING = 42,
    STATE_CONTROL_SETTING = 43,
    STATE_GAME_SETTING = 44,
    STATE_LANGUAGE_SETTING = 45,
    STATE_BONUS_SETTING = 46,
    STATE_ACHIEVEMENT = 47,
    STATE_IGM_OPTIONS = 48,
    STATE_SOUND_SETTING_NEW = 49,
    STATE_EQUIP_MENU = 51,
    STATE_SLOT_MACHINE_MENU = 52,
    STATE_CUSTOM_LEVELS = 53,  // players' level sets
    STATE_COUNT = 54,
};

// What the confirm box asks (the game's s_confirm); each kind has its own yes and no.
enum ConfirmKind {
    CONFIRM_SAVE = 0,
    CONFIRM_QUIT_TO_MAIN_MENU = 1,
    CONFIRM_QUIT_TO_WORLD_MAP = 2,
    CONFIRM_RESTART_LEVEL = 3,
    CONFIRM_CONTINUE = 4,  // after the last life: play on or leave
    CONFIRM_SAVE_AND_RETURN = 5,
    CONFIRM_ERASE_PROGRESS = 6,
    CONFIRM_POPUP_BOXES = 7,
    CONFIRM_STORY_TEXTS = 8,     // then CONFIRM_POPUP_BOXES
    CONFIRM_TRAJECTORY_AID = 9,  // then CONFIRM_BULLET_TIME
    CONFIRM_BULLET_TIME = 10,
    CONFIRM_FIRST_GAME_POPUP_BOXES = 12,
    CONFIRM_TILT_CONTROL = 13,
    CONFIRM_BUY_GIFT = 14,
    CONFIRM_BUY_SHOP_ITEM = 15,
};
