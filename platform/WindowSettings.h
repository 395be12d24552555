#pragma once
// The desktop window's remembered place, size and fullscreen: one line "x y w h fullscreen" in a
// file the program names (beside the save). The place is the window manager's frame's top-left
// corner, which is where a manager puts a new window's frame, and the size is the window's own:
// so a restart, or leaving fullscreen, puts the window back where it was. A missing or
// unreadable file means nothing is remembered; a remembered place partly off the screen is moved
// inside it.

#include "platform/Letterbox.h"

#include <string>
#include <vector>

namespace platform {

struct WindowSettings {
    bool placed = false;  // x, y (the frame's corner), w, h (the window's size) hold a place
    int x = 0, y = 0, w = 0, h = 0;
    bool fullscreen = false;
};

// The smallest window side taken from the settings or left to the player's resizing.
constexpr int kMinWindowSide = 240;

void video_set_settings_path(const std::string& path);  // empty: nothing is kept
// The folder of the settings file, ending in '/', where the key bindings and a player's pad
// mappings live too; empty when nothing is kept.
std::string video_settings_folder();
void video_force_fullscreen(int on);  // 1 or 0 from the command line (and then kept), -1: as remembered
WindowSettings loadWindowSettings();
void saveWindowSettings(const WindowSettings& settings);

// The first window's frame corner and the window's size: the remembered place moved (and shrunk,
// its shape kept) just enough that it and a title bar lie in the usable area, keeping what fits;
// else the largest window of the picture's shape that fits it with a title bar, centred. A
// remembered window under kMinWindowSide a side, or lying wholly off the area, is not used.
Rect initialPlace(const WindowSettings& settings, const Rect& usable, int pictureW, int pictureH);

}  // namespace platform

namespace platform {

// What a window manager's frame adds around the window (SDL_GetWindowBordersSize).
struct Frame {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// The usable area that holds most of the remembered place, or -1 when it lies off every display
// (a monitor since unplugged): then it is not used.
int displayHolding(const WindowSettings& settings, const std::vector<Rect>& usables);

// The window moved, and shrunk with its shape kept where it must, so that it and its frame lie
// inside the usable area; a window that fits stays where it is.
Rect fitWithFrame(const Rect& window, const Frame& frame, const Rect& usable);

}  // namespace platform
