#pragma once
// What ties the game's window to its desktop entry: the class (X11 WM_CLASS) and the Wayland app
// id are the entry's id, so docks and task switchers find its name and icon, and the window
// carries the icon itself for those that read it from the window.

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace platform {

inline constexpr const char* kAppId = "org.quendrax.Quendrax";

// The icon's PNG (app/native/icon.png beside the data folder); empty: no icon.
void video_set_icon_path(const std::string& path);

// Before SDL's video starts: SDL 2.26 takes the class and app id from SDL_VIDEO_X11_WMCLASS and
// SDL_VIDEO_WAYLAND_WMCLASS in the environment when it starts (a value already set is kept).
// Without XDG_RUNTIME_DIR (nor a WAYLAND_DISPLAY path) SDL is kept from trying Wayland.
void prepareWindowIdentity();

// Whether libwayland could find the compositor's socket at all.
bool waylandCanConnect();

// After SDL's video (and game controller) started: false when, with no display, SDL fell back on
// a driver whose windows nobody sees (offscreen, dummy) that SDL_VIDEODRIVER did not ask for; SDL's
// video is then shut again and SDL's error says why.
bool sdlShowsWindows();

// Sets the icon on a new window; a missing or bad icon file leaves the window without (one line).
void applyWindowIcon(SDL_Window* window);

struct IconPixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top first
    std::string error;          // why there is none, when empty
};
// Reads a PNG of 16 to 512 pixels a side, at most 4 MiB.
IconPixels readIconPng(const std::string& path);

}  // namespace platform
