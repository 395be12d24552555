// The x11 backend on a private Xvfb server: a real window and EGL window surface, presents, and
// pointer input synthesised with XTest arriving as touches.

#include "platform/Bps.h"
#include "platform/Egl.h"
#include "platform/ScreenObjects.h"
#include "tests/platform/ShellHarness.h"
#include "tests/support/Xvfb.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <X11/Xlib.h>  // last: its macros clash with names above
#include <X11/extensions/XTest.h>

using namespace platform;

namespace {

using test::onPath;
using test::Xvfb;

// A test waits for each expected event without a limit of its own: how long the server takes
// depends on the machine's load, and a lost event is left to the test runner's time limit.
constexpr int kEventWaitMs = -1;

// One touch as read back from a screen event; the defaulted equality lets whole vectors of touches
// be compared in one EXPECT_EQ.
struct Touch {
    int type, id, x, y;
    bool operator==(const Touch&) const = default;
};

// Lets gtest print a mismatched Touch as type, id and position instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Touch& t)
{
    return os << t.type << " id " << t.id << " at " << t.x << "," << t.y;
}

// Each test on a server of its own, with the x11 backend chosen afresh.
class X11Video : public testing::Test {
protected:
    // The environment is set here, before the test body builds its ShellHarness, so the backend it
    // opens uses this server's display.
    void SetUp() override
    {
        if (!onPath("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed";
        server.emplace();
        ASSERT_FALSE(server->display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", server->display().c_str(), 1);
        setenv("QUENDRAX_VIDEO", "x11", 1);
        video_close();
    }
    // Closing again here means a test stopped by a failed ASSERT still leaves no backend open for
    // the next test.
    void TearDown() override { video_close(); }

    // Optional so SetUp can skip before any server is started; emplace starts it.
    std::optional<Xvfb> server;
};

}  // namespace

TEST_F(X11Video, WindowSurfacePresentsAndDesktopInputBecomesTabletEvents)
{
    {
        // The inner braces destroy the harness at the block's end, before TearDown's video_close
        // runs.
        test::ShellHarness shell;
        ASSERT_TRUE(shell.ok()) << "EGL error 0x" << std::hex << eglGetError();
        ASSERT_STREQ(video_backend_name(), "x11");
        EGLint type = 0;
        // EGL_SURFACE_TYPE is a bitmask; the window bit shows the chosen config can back a window
        // surface, not only a pbuffer.
        eglGetConfigAttrib(shell.display, shell.config, EGL_SURFACE_TYPE, &type);
        EXPECT_TRUE(type & EGL_WINDOW_BIT);

        Display* x = XOpenDisplay(server->display().c_str());
        ASSERT_NE(x, nullptr);
        XWindowAttributes attrs{};
        ASSERT_TRUE(XGetWindowAttributes(x, Window(shell.window->native), &attrs));
        EXPECT_EQ(attrs.width, 600);
        EXPECT_EQ(attrs.height, 1024);
        EXPECT_EQ(attrs.map_state, IsViewable);

        // Two swaps, so presenting is checked past the first frame as well.
        for (int frame = 0; frame < 2; ++frame) {
            glClearColor(42 / 255.f, 7 / 255.f, 42 / 255.f, 1.f);
            glClear(GL_COLOR_BUFFER_BIT);
            EXPECT_TRUE(egl_swap_buffers(shell.display, shell.surface()));
        }

        // Events are requested only after the presents and before the fake input, so the touches
        // below are delivered and navigator state changes can be read later.
        ASSERT_EQ(bps_initialize(), BPS_SUCCESS);
        screen_request_events(shell.screen);
        navigator_request_events(0);
        int event, error, major, minor;
        // Without XTest the fake events never arrive and the wait below, which has no limit, would
        // hang.
        ASSERT_TRUE(XTestQueryExtension(x, &event, &error, &major, &minor));
        XTestFakeMotionEvent(x, 0, 100, 200, 0);
        XTestFakeButtonEvent(x, 1, True, 0);
        XTestFakeMotionEvent(x, 0, 150, 260, 0);
        XTestFakeButtonEvent(x, 1, False, 0);
        XTestFakeMotionEvent(x, 0, 170, 300, 0);  // no button: no touch
        XSync(x, False);

        std::vector<Touch> touches;
        // Stops at the first release or when bps_get_event fails; events from other domains are
        // skipped, and the last button-less motion comes after the release, so it is never read.
        while (touches.empty() || touches.back().type != SCREEN_EVENT_MTOUCH_RELEASE) {
            bps_event_t* ev = nullptr;
            if (bps_get_event(&ev, kEventWaitMs) != BPS_SUCCESS || !ev)
                break;
            if (bps_event_get_domain(ev) == screen_get_domain()) {
                Touch t{};
                screen_event_t se = screen_event_get_event(ev);
                int pos[2];
                screen_get_event_property_iv(se, SCREEN_PROPERTY_TYPE, &t.type);
                screen_get_event_property_iv(se, SCREEN_PROPERTY_TOUCH_ID, &t.id);
                screen_get_event_property_iv(se, SCREEN_PROPERTY_SOURCE_POSITION, pos);
                t.x = pos[0];
                t.y = pos[1];
                touches.push_back(t);
            }
        }
        // The positions equal the root coordinates given to XTest, which holds while the window
        // sits at the root's origin; the release reports the last motion's position.
        const std::vector<Touch> expected = {{SCREEN_EVENT_MTOUCH_TOUCH, 0, 100, 200},
                                             {SCREEN_EVENT_MTOUCH_MOVE, 0, 150, 260},
                                             {SCREEN_EVENT_MTOUCH_RELEASE, 0, 150, 260}};
        EXPECT_EQ(touches, expected);

        // Focus away and back, hidden and shown, then the close button.
        const Window win = Window(shell.window->native);
        // Each step is synced so the server delivers it before the next, keeping the state changes
        // checked at the end in order.
        XSetInputFocus(x, win, RevertToNone, CurrentTime);
        XSync(x, False);
        XSetInputFocus(x, DefaultRootWindow(x), RevertToNone, CurrentTime);
        XSync(x, False);
        XSetInputFocus(x, win, RevertToNone, CurrentTime);
        XSync(x, False);
        XUnmapWindow(x, win);
        XSync(x, False);
        XMapWindow(x, win);
        XSync(x, False);
        // The message a window manager sends for the close button; format 32 lets data.l carry the
        // WM_DELETE_WINDOW atom.
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = win;
        close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
        XSendEvent(x, win, False, NoEventMask, &close);
        XSync(x, False);

        std::vector<std::string> nav;
        while (nav.empty() || nav.back() != "exit") {
            bps_event_t* ev = nullptr;
            if (bps_get_event(&ev, kEventWaitMs) != BPS_SUCCESS || !ev)
                break;
            if (bps_event_get_domain(ev) == navigator_get_domain())
                nav.push_back(bps_event_get_code(ev) == NAVIGATOR_EXIT
                                  ? "exit"
                                  : "state " + std::to_string(navigator_event_get_window_state(ev)));
        }
        // The exact sequence is compared, so an extra, missing or reordered state report fails
        // here, not only a missing exit.
        EXPECT_EQ(nav, (std::vector<std::string>{"state 1", "state 0", "state 2", "state 0", "exit"}));
        bps_shutdown();
        XCloseDisplay(x);
    }
}

TEST_F(X11Video, WindowDestroyedByAnotherClientEndsTheProgramAsACloseDoes)
{
    {
        test::ShellHarness shell;
        ASSERT_TRUE(shell.ok()) << "EGL error 0x" << std::hex << eglGetError();
        ASSERT_EQ(bps_initialize(), BPS_SUCCESS);
        navigator_request_events(0);
        Display* x = XOpenDisplay(server->display().c_str());
        ASSERT_NE(x, nullptr);
        // A second connection destroys the game's window; the backend must notice the loss itself,
        // as no close message is sent.
        XDestroyWindow(x, Window(shell.window->native));
        XSync(x, False);

        bool exited = false;
        while (!exited) {
            bps_event_t* ev = nullptr;
            if (bps_get_event(&ev, kEventWaitMs) != BPS_SUCCESS || !ev)
                break;
            // Any other event is ignored; if bps_get_event fails the loop ends with exited still
            // false and the check below fails.
            exited = bps_event_get_domain(ev) == navigator_get_domain() && bps_event_get_code(ev) == NAVIGATOR_EXIT;
        }
        EXPECT_TRUE(exited);
        bps_shutdown();
        XCloseDisplay(x);
    }
}

TEST_F(X11Video, RefusedSurfaceTakesItsWindowAway)
{
    {
        test::ShellHarness shell;
        ASSERT_TRUE(shell.ok()) << "EGL error 0x" << std::hex << eglGetError();
        Display* x = XOpenDisplay(server->display().c_str());
        ASSERT_NE(x, nullptr);
        // Counts the root's direct children; the list is freed at once, since only its length is
        // compared.
        auto windows = [x] {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count);
            if (children)
                XFree(children);
            return count;
        };
        const unsigned before = windows();

        screen_window_t second = nullptr;
        ASSERT_EQ(screen_create_window(&second, shell.screen), 0);
        const int size[2] = {64, 64};
        screen_set_window_property_iv(second, SCREEN_PROPERTY_SIZE, size);
        // A render-buffer value that surface creation is expected to refuse.
        const EGLint bad[] = {EGL_RENDER_BUFFER, 0x7777, EGL_NONE};
        EXPECT_EQ(egl_create_window_surface(shell.display, shell.config, second, bad), EGL_NO_SURFACE);
        // A refused surface must leave the screen window with no native handle and the root with
        // no extra child, so the X window made for it is gone.
        EXPECT_EQ(second->native, 0u);
        EXPECT_EQ(windows(), before);

        const EGLint good[] = {EGL_RENDER_BUFFER, EGL_BACK_BUFFER, EGL_NONE};
        const EGLSurface surface = egl_create_window_surface(shell.display, shell.config, second, good);
        EXPECT_NE(surface, EGL_NO_SURFACE);
        // A valid request adds exactly one top-level window.
        EXPECT_EQ(windows(), before + 1);
        // The EGL surface is destroyed before the screen window it was made on.
        eglDestroySurface(shell.display, surface);
        screen_destroy_window(second);
        XCloseDisplay(x);
    }
}
