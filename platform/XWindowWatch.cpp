#include "platform/XWindowWatch.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

namespace platform {

namespace {

// 0 while all is well; else the first loss: an X error code, or one of these.
constexpr int kConnectionLost = -1;
constexpr int kDestroyed = -2;
std::atomic<int> g_loss{0};
std::atomic<bool> g_taken{false};
Display* g_display = nullptr;
Window g_window = 0;

void note(int loss)
{
    int expected = 0;
    g_loss.compare_exchange_strong(expected, loss);
}

// Xlib's default handlers print and call exit() from inside whatever call met the error, in the
// middle of a frame: static destructors then run under the game's feet.
int onError(Display*, XErrorEvent* error)
{
    note(error && error->error_code ? int(error->error_code) : 1);
    return 0;
}

int onConnectionLost(Display*)
{
    note(kConnectionLost);
    return 0;
}

// Returning leaves the display marked dead: Xlib's later calls on it do nothing.
void afterConnectionLost(Display*, void*) {}

const char* errorName(int code)
{
    switch (code) {
    case BadWindow: return "BadWindow";
    case BadDrawable: return "BadDrawable";
    case BadMatch: return "BadMatch";
    case BadValue: return "BadValue";
    case BadAccess: return "BadAccess";
    case BadAlloc: return "BadAlloc";
    default: return "an X error";
    }
}

}  // namespace

void watchXWindow(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    g_display = info.info.x11.display;
    g_window = info.info.x11.window;
    XSetErrorHandler(onError);
    XSetIOErrorHandler(onConnectionLost);
    XSetIOErrorExitHandler(info.info.x11.display, afterConnectionLost, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool xWindowDestroyed(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11 || !g_window)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != DestroyNotify || x.xdestroywindow.window != g_window)
        return false;
    noteXWindowDestroyed();
    return true;
}

bool takeXWindowLoss(std::string& line)
{
    const int loss = g_loss.load();
    if (loss == 0 || g_taken.exchange(true))
        return false;
    char text[160];
    if (loss == kConnectionLost)
        std::snprintf(text, sizeof text, "video: the connection to the X server is lost; the game ends");
    else if (loss == kDestroyed)
        std::snprintf(text, sizeof text, "video: the window was destroyed by another program; the game ends");
    else
        std::snprintf(text, sizeof text, "video: the window is gone (%s, code %d); the game ends", errorName(loss),
                      loss);
    line = text;
    return true;
}

bool xWindowLost() { return g_loss.load() != 0; }

bool xWindowAlive()
{
    if (xWindowLost())
        return false;
    if (!g_display || !g_window)
        return true;
    Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    // A failure has mostly been noted by the handlers already, with its code; not if another
    // handler was in place.
    if (!XGetGeometry(g_display, g_window, &root, &x, &y, &w, &h, &border, &depth))
        note(kDestroyed);
    return !xWindowLost();
}

void noteXError(int code) { note(code > 0 ? code : 1); }
void noteXConnectionLost() { note(kConnectionLost); }
void noteXWindowDestroyed() { note(kDestroyed); }

void resetXWindowWatch()
{
    g_loss = 0;
    g_taken = false;
    g_display = nullptr;
    g_window = 0;
}

}  // namespace platform
