/*
 * Gives SDL the application's id and name before its video starts, and keeps SDL off Wayland when
 * no compositor socket can be found. Afterwards it checks that SDL did not settle on a driver that
 * shows no windows, and it loads a PNG icon onto new windows. video_set_icon_path stores the icon
 * path under g_iconMutex, and applyWindowIcon copies it out under the same lock, reading and
 * checking the file through readIconPng on each call. prepareWindowIdentity must run before SDL
 * starts its video, and sdlShowsWindows after.
 */
#include "platform/WindowIdentity.h"
#include "base/TerminalText.h"

#include <SDL2/SDL.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace platform {

namespace {

std::mutex g_iconMutex;
std::string g_iconPath;

// At the largest side, 512 x 512 pixels decode to 1 MiB of RGBA, well within what the file limit
// admits.
constexpr int kMinSide = 16, kMaxSide = 512;
constexpr std::uintmax_t kMaxBytes = 4u << 20;

}  // namespace

void video_set_icon_path(const std::string& path)
{
    std::lock_guard lock(g_iconMutex);
    g_iconPath = path;
}

bool waylandCanConnect()
{
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An absolute WAYLAND_DISPLAY names the socket itself; any other name needs XDG_RUNTIME_DIR as
    // its folder, and only absolute values count here.
    return (display && display[0] == '/') || (runtime && runtime[0] == '/');
}

void prepareWindowIdentity()
{
    setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Quendrax");
    // Asked without its folder, libwayland prints an error of its own at every try: SDL tries
    // every driver but that one then, unless the player named a driver.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // A driver named by the player is left alone, as is a session where Wayland could connect.
    if ((asked && *asked) || waylandCanConnect())
        return;
    std::string drivers;
    // Builds a comma-separated list of every driver SDL reports except wayland, in SDL's own
    // order, such as "x11,offscreen,dummy".
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
        if (const char* name = SDL_GetVideoDriver(i); name && std::string(name) != "wayland")
            drivers += std::string(drivers.empty() ? "" : ",") + name;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

bool sdlShowsWindows()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // With no current driver, or a driver the player chose, the window is taken as shown: only a
    // fallback nobody asked for is judged.
    if (!driver || (asked && *asked))
        return true;
    const std::string current = driver;
    if (current != "offscreen" && current != "dummy")
        return true;
    // Video is shut first so that each desktop driver below can be started on its own.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    // SDL keeps no reason for the desktop drivers it passed over: each is asked again for its own.
    std::string why;
    for (const char* desktop : {"x11", "wayland"}) {
        // Wayland is not tried without a socket to find, which also keeps libwayland from printing
        // its own error.
        if (std::string(desktop) == "wayland" && !waylandCanConnect()) {
            why += std::string(why.empty() ? "" : ", ") + "wayland needs XDG_RUNTIME_DIR";
            continue;
        }
        // A desktop driver that starts now gives no reason and is shut at once: the loop only
        // gathers failures.
        if (SDL_VideoInit(desktop) == 0) {
            SDL_VideoQuit();
            continue;
        }
        why += std::string(why.empty() ? "" : ", ") + SDL_GetError();
    }
    // Example: with no X server and no runtime folder, the error reads "no display (<x11's error>,
    // wayland needs XDG_RUNTIME_DIR)". With no reason gathered, it names the driver SDL fell back
    // on.
    SDL_SetError("no display (%s)", why.empty() ? ("SDL chose its " + current + " driver").c_str() : why.c_str());
    return false;
}

IconPixels readIconPng(const std::string& path)
{
    IconPixels icon;
    std::error_code ec;
    // The size is checked before any decoding, so an oversized file is refused without being read.
    const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (ec) {
        icon.error = "cannot be read";
        return icon;
    }
    if (bytes > kMaxBytes) {
        icon.error = "larger than an icon";
        return icon;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Only the header is read here, so the dimensions are checked before any pixel memory is
    // allocated.
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        icon.error = image.message;
        png_image_free(&image);
        return icon;
    }
    const int w = int(image.width), h = int(image.height);
    if (w < kMinSide || h < kMinSide || w > kMaxSide || h > kMaxSide) {
        icon.error = std::to_string(w) + " x " + std::to_string(h) + " pixels is no icon's size";
        png_image_free(&image);
        return icon;
    }
    // libpng converts any colour type to 8-bit RGBA, so PNG_IMAGE_SIZE is width x height x 4
    // bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, matching the width x 4 pitch handed to SDL
    // below.
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        icon.error = image.message;
        png_image_free(&image);
        return icon;
    }
    icon.width = w;
    icon.height = h;
    icon.rgba = std::move(rgba);
    return icon;
}

void applyWindowIcon(SDL_Window* window)
{
    std::string path;
    {
        std::lock_guard lock(g_iconMutex);
        path = g_iconPath;
    }
    if (!window || path.empty())
        return;
    IconPixels icon = readIconPng(path);
    if (!icon.error.empty()) {
        std::fprintf(stderr, "quendrax: video: %s\n",
                     base::tr("the window's icon {1}: {2}", {base::terminalText(path), icon.error}).c_str());
        return;
    }
    // The surface borrows icon.rgba, so icon must outlive it; it does, since both end within this
    // function.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        std::fprintf(stderr, "quendrax: video: %s\n",
                     base::tr("the window's icon {1}: {2}", {base::terminalText(path), SDL_GetError()}).c_str());
        return;
    }
    SDL_SetWindowIcon(window, surface);  // SDL copies the pixels
    SDL_FreeSurface(surface);
}

}  // namespace platform
