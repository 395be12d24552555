#pragma once
// The desktop window's remembered place, size and fullscreen: one line "x y w h fullscreen" in a
// file the program names (beside the save). A missing or unreadable file means nothing is
// remembered; a remembered place that no longer fits the screen is not used.

#include "platform/Letterbox.h"

#include <string>

namespace platform {

struct WindowSettings {
    bool placed = false;  // x, y, w, h hold a place
    int x = 0, y = 0, w = 0, h = 0;
    bool fullscreen = false;
};

// The smallest window side taken from the settings or left to the player's resizing.
constexpr int kMinWindowSide = 240;

void video_set_settings_path(const std::string& path);  // empty: nothing is kept
void video_force_fullscreen(int on);  // 1 or 0 from the command line (and then kept), -1: as remembered
WindowSettings loadWindowSettings();
void saveWindowSettings(const WindowSettings& settings);

// The first window: the remembered place when it lies within the usable area, else the largest
// window of the picture's shape that fits it, a title bar's height spared, centred.
// True when the remembered place is at least kMinWindowSide a side and lies within the usable
// area (no arithmetic of it can overflow).
bool rememberedPlaceFits(const WindowSettings& settings, const Rect& usable);
Rect initialPlace(const WindowSettings& settings, const Rect& usable, int pictureW, int pictureH);

}  // namespace platform
