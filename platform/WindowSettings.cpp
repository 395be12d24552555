/*
 * Keeps the window's place in a small text file and decides where the first window goes. The
 * settings path and the command line's fullscreen choice are globals behind g_mutex, set before
 * load and save read them. loadWindowSettings parses the one line and validates every field, and
 * saveWindowSettings replaces the file atomically. initialPlace, displayHolding and fitWithFrame
 * are pure geometry on Rects: they use the loaded place when it is usable, or else a letterboxed,
 * centred window.
 */
#include "platform/WindowSettings.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <mutex>

#include "base/AtomicFile.h"
#include "platform/Notices.h"
#include "base/SmallFile.h"
#include "base/TerminalText.h"

namespace platform {

namespace {

std::mutex g_mutex;
std::string g_path;
// -1 defers to the file; 0 or 1 overrides its fullscreen field on every load.
int g_forced = -1;

constexpr int kTitleBar = 40;  // what a window manager's decoration takes above the window
constexpr int kMaxSide = 16384;
constexpr size_t kMaxSettingsFile = 4096;  // one line of five numbers; more is not ours

}  // namespace

void video_set_settings_path(const std::string& path)
{
    std::lock_guard lock(g_mutex);
    g_path = path;
}

std::string video_settings_folder()
{
    std::lock_guard lock(g_mutex);
    const size_t slash = g_path.rfind('/');
    // Keeps the trailing slash, so "a/b/window.txt" gives "a/b/", and a bare file name gives an
    // empty string.
    return slash == std::string::npos ? std::string() : g_path.substr(0, slash + 1);
}

void video_force_fullscreen(int on)
{
    std::lock_guard lock(g_mutex);
    g_forced = on;
}

WindowSettings loadWindowSettings()
{
    std::lock_guard lock(g_mutex);
    WindowSettings s;
    // The override holds even when the file is missing or damaged, because s is returned from each
    // of those paths.
    if (g_forced >= 0)
        s.fullscreen = g_forced == 1;
    if (g_path.empty())
        return s;
    std::string text;
    base::ReadFailure failure;
    if (!base::readSmallFile(g_path, kMaxSettingsFile, text, &failure)) {
        // A missing file means a first run and stays silent; any other failure gets one line and
        // the defaults.
        if (failure.kind != base::ReadFailure::Missing)
            std::fprintf(stderr, "quendrax: video: %s\n",
                         base::tr("{1} cannot be read ({2}), the window starts afresh",
                                  {base::terminalText(g_path), failure.reason})
                             .c_str());
        return s;
    }
    int x = 0, y = 0, w = 0, h = 0, full = 0;
    // All five numbers must parse, each side must lie in 1..16384, and full must be 0 or 1;
    // otherwise the defaults stay, with placed false.
    if (std::sscanf(text.c_str(), "%d %d %d %d %d", &x, &y, &w, &h, &full) == 5 && w > 0 && h > 0 && w <= kMaxSide &&
        h <= kMaxSide && (full == 0 || full == 1)) {
        // placed becomes true only here, so a rejected file never yields a place.
        s = {true, x, y, w, h, g_forced >= 0 ? g_forced == 1 : full == 1};
    } else {
        std::fprintf(stderr, "quendrax: video: %s\n",
                     base::tr("{1} is damaged, the window starts afresh", {base::terminalText(g_path)}).c_str());
    }
    return s;
}

void saveWindowSettings(const WindowSettings& s)
{
    std::lock_guard lock(g_mutex);
    // Unplaced settings are not written, so a run that never placed a window leaves the file as it
    // was.
    if (g_path.empty() || !s.placed)
        return;
    char text[96];
    std::snprintf(text, sizeof text, "%d %d %d %d %d\n", s.x, s.y, s.w, s.h, s.fullscreen ? 1 : 0);
    base::WriteFailure failure;
    // The line is printed only when raiseNotice returns true for this notice.
    if (!base::writeFileAtomically(g_path, text, &failure) && platform::raiseNotice(Notice::SettingsUnwritable))
        std::fprintf(stderr, "quendrax: video: %s\n",
                     base::tr("{1} cannot be written: {2}; the window's place is not remembered",
                              {base::terminalText(g_path), base::systemReason(failure.error)})
                         .c_str());
}

namespace {

// At least kMinWindowSide a side and overlapping the usable area, in 64 bits: a place near the
// largest int must not wrap round into the screen.
bool rememberedPlaceUsable(const WindowSettings& s, const Rect& usable)
{
    // Example: x = INT_MAX - 10 with w = 100 gives right = INT_MAX + 90 in 64 bits, instead of a
    // negative int.
    const int64_t x = s.x, y = s.y, right = x + s.w, bottom = y + s.h;
    return s.placed && s.w >= kMinWindowSide && s.h >= kMinWindowSide && s.w <= kMaxSide && s.h <= kMaxSide &&
           x < int64_t(usable.x) + usable.w && right > usable.x && y < int64_t(usable.y) + usable.h &&
           bottom > usable.y;
}

}  // namespace

Rect initialPlace(const WindowSettings& s, const Rect& usable, int pictureW, int pictureH)
{
    // The frame is not known before the window is shown: a title bar's height below the corner.
    if (rememberedPlaceUsable(s, usable))
        return fitWithFrame({s.x, s.y, s.w, s.h}, Frame{0, 0, kTitleBar, 0}, usable);
    // Only the size of Letterbox::fit's result is used: a zero width falls back to the picture's
    // own size, and x and y are recomputed below.
    Rect r = Letterbox::fit(pictureW, pictureH, usable.w, std::max(1, usable.h - kTitleBar));
    if (r.w <= 0)
        r = {0, 0, pictureW, pictureH};
    r.x = usable.x + (usable.w - r.w) / 2;
    // Example: in a usable area of 1920 x 1080 at 0,0, a 1280 x 1000 window lands at x 320, y
    // (1080 - 40 - 1000) / 2 = 20.
    r.y = usable.y + (usable.h - kTitleBar - r.h) / 2;
    return r;
}

}  // namespace platform

namespace platform {

int displayHolding(const WindowSettings& s, const std::vector<Rect>& usables)
{
    if (!s.placed)
        return -1;
    int best = -1;
    long long bestArea = 0;
    for (size_t i = 0; i < usables.size(); ++i) {
        const Rect& u = usables[i];
        // The overlap width is computed in long long so that a far-off place cannot overflow; it
        // is zero or negative when the two do not meet.
        const long long w = std::min<long long>(s.x + (long long)s.w, u.x + (long long)u.w) - std::max(s.x, u.x);
        const long long h = std::min<long long>(s.y + (long long)s.h, u.y + (long long)u.h) - std::max(s.y, u.y);
        // Strict > keeps the first display on a tie, and an overlap of zero area never wins.
        if (w > 0 && h > 0 && w * h > bestArea) {
            bestArea = w * h;
            best = int(i);
        }
    }
    return best;
}

Rect fitWithFrame(const Rect& window, const Frame& f, const Rect& usable)
{
    Rect r = window;
    // The room left once the frame's edges are taken off; it is at least 1 so the scale below
    // stays positive.
    const int roomW = std::max(1, usable.w - f.left - f.right), roomH = std::max(1, usable.h - f.top - f.bottom);
    if (r.w > roomW || r.h > roomH) {
        // One factor for both sides keeps the shape: a 2000 x 1000 window in 1000 x 1000 of room
        // scales by 0.5 to 1000 x 500.
        const double scale = std::min(double(roomW) / std::max(1, r.w), double(roomH) / std::max(1, r.h));
        r.w = std::max(1, int(r.w * scale));
        r.h = std::max(1, int(r.h * scale));
    }
    // The upper bound is raised to the lower when the window is wider than the room, so clamp
    // never gets hi below lo, and the window is pinned to the left edge just inside the frame.
    r.x = std::clamp(r.x, usable.x + f.left, std::max(usable.x + f.left, usable.x + usable.w - f.right - r.w));
    r.y = std::clamp(r.y, usable.y + f.top, std::max(usable.y + f.top, usable.y + usable.h - f.bottom - r.h));
    return r;
}

}  // namespace platform
