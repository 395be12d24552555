// The sdl backend on a private Xvfb server through SDL's X11 driver: the window the picture
// is shown in, scaled with bars once the window changes shape, pointer input mapped back into the
// picture (a press on a bar does nothing), focus, iconify and the close button.

#include "platform/Bps.h"
#include "platform/Egl.h"
#include "platform/Input.h"
#include "platform/ScreenObjects.h"
#include "platform/PngWriter.h"
#include "platform/WindowIdentity.h"
#include "platform/WindowSettings.h"
#include "tests/platform/ShellHarness.h"
#include "tests/support/TempDir.h"
#include "tests/support/Xvfb.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <X11/Xlib.h>  // last: its macros clash with names above
#include "tests/support/XCloseRequest.h"
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

using namespace platform;

namespace {

using test::onPath;
using test::Xvfb;

struct Touch {
    int type, id, x, y;
    bool operator==(const Touch&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Touch& t)
{
    return os << t.type << " id " << t.id << " at " << t.x << "," << t.y;
}

// The game's top-level window: the one viewable child of the root.
Window gameWindow(Display* x)
{
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

unsigned long pixelAt(Display* x, Window w, int px, int py)
{
    XImage* image = XGetImage(x, w, px, py, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return ~0ul;
    const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
}

// Touches until a release arrives; each wait presents nothing, so the window's events come by
// polling alone.
std::vector<Touch> touchesUntilRelease()
{
    std::vector<Touch> touches;
    while (touches.empty() || touches.back().type != SCREEN_EVENT_MTOUCH_RELEASE) {
        bps_event_t* ev = nullptr;
        if (bps_get_event(&ev, -1) != BPS_SUCCESS || !ev)
            break;
        if (bps_event_get_domain(ev) != screen_get_domain())
            continue;
        Touch t{};
        screen_event_t se = screen_event_get_event(ev);
        int pos[2];
        screen_get_event_property_iv(se, SCREEN_PROPERTY_TYPE, &t.type);
        if (t.type == SCREEN_EVENT_KEYBOARD)
            continue;
        screen_get_event_property_iv(se, SCREEN_PROPERTY_TOUCH_ID, &t.id);
        screen_get_event_property_iv(se, SCREEN_PROPERTY_SOURCE_POSITION, pos);
        t.x = pos[0];
        t.y = pos[1];
        touches.push_back(t);
    }
    return touches;
}

class SdlVideo : public testing::Test {
protected:
    void SetUp() override
    {
        if (!onPath("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed";
        server.emplace();
        ASSERT_FALSE(server->display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", server->display().c_str(), 1);
        setenv("QUENDRAX_VIDEO", "sdl", 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        video_set_settings_path("");
        video_close();
    }
    void TearDown() override
    {
        video_close();
        video_set_settings_path("");
    }

    std::optional<Xvfb> server;
};

void drawQuadrants()
{
    // The picture's top-left quarter yellow, the rest purple (GL counts rows from the bottom).
    glDisable(GL_SCISSOR_TEST);
    glClearColor(120 / 255.f, 40 / 255.f, 160 / 255.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 512, 300, 512);
    glClearColor(1.f, 220 / 255.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace

TEST_F(SdlVideo, ThePictureIsScaledIntoTheWindowWithBarsAndInputComesBackIntoIt)
{
    test::ShellHarness shell;
    ASSERT_TRUE(shell.ok()) << "EGL error 0x" << std::hex << eglGetError();
    ASSERT_STREQ(video_backend_name(), "sdl");
    Display* x = XOpenDisplay(server->display().c_str());
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(bps_initialize(), BPS_SUCCESS);
    screen_request_events(shell.screen);
    navigator_request_events(0);

    // Before any input a desktop's prompts name its keyboard; a click makes them the mouse's.
    EXPECT_EQ(input_device(), Device::Keys);

    // The first window: the largest of the picture's shape on the 1280x1024 screen.
    const Window win = gameWindow(x);
    ASSERT_NE(win, 0u);
    XWindowAttributes attrs{};
    ASSERT_TRUE(XGetWindowAttributes(x, win, &attrs));
    EXPECT_EQ(attrs.width, 576);
    EXPECT_EQ(attrs.height, 984);

    // A wide window: bars at the sides, the picture 292x500 at x 354.
    XResizeWindow(x, win, 1000, 500);
    XSync(x, False);
    for (int frame = 0; frame < 3; ++frame) {
        bps_event_t* ev = nullptr;
        while (bps_get_event(&ev, 0) == BPS_SUCCESS && ev) {}
        drawQuadrants();
        EXPECT_TRUE(egl_swap_buffers(shell.display, shell.surface()));
    }
    XSync(x, False);
    EXPECT_EQ(pixelAt(x, win, 100, 250), 0x000000ul);        // left bar
    EXPECT_EQ(pixelAt(x, win, 900, 250), 0x000000ul);        // right bar
    EXPECT_EQ(pixelAt(x, win, 354 + 60, 60), 0xFFDC00ul);    // the top-left quarter
    EXPECT_EQ(pixelAt(x, win, 354 + 230, 400), 0x7828A0ul);  // the rest
    EXPECT_EQ(pixelAt(x, win, 354 + 230, 60), 0x7828A0ul);

    int x0 = 0, y0 = 0;
    Window child;
    XTranslateCoordinates(x, win, DefaultRootWindow(x), 0, 0, &x0, &y0, &child);
    // A press on the bar, then one inside dragged onto the bar and let go there.
    XTestFakeMotionEvent(x, 0, x0 + 100, y0 + 250, 0);
    XTestFakeButtonEvent(x, 1, True, 0);
    XTestFakeButtonEvent(x, 1, False, 0);
    XTestFakeMotionEvent(x, 0, x0 + 354 + 146, y0 + 250, 0);
    XTestFakeButtonEvent(x, 1, True, 0);
    XTestFakeMotionEvent(x, 0, x0 + 950, y0 + 125, 0);
    XTestFakeButtonEvent(x, 1, False, 0);
    XSync(x, False);
    const std::vector<Touch> expected = {{SCREEN_EVENT_MTOUCH_TOUCH, 0, 300, 512},
                                         {SCREEN_EVENT_MTOUCH_MOVE, 0, 599, 256},
                                         {SCREEN_EVENT_MTOUCH_RELEASE, 0, 599, 256}};
    EXPECT_EQ(touchesUntilRelease(), expected);
    EXPECT_EQ(input_device(), Device::Mouse);

    // Focus away and back, hidden and shown, then the close button.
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
    test::sendCloseRequest(x, win);
    std::vector<std::string> nav;
    while (nav.empty() || nav.back() != "close") {
        bps_event_t* ev = nullptr;
        if (bps_get_event(&ev, -1) != BPS_SUCCESS || !ev)
            break;
        if (bps_event_get_domain(ev) == navigator_get_domain())
            nav.push_back(bps_event_get_code(ev) != NAVIGATOR_EXIT
                              ? "state " + std::to_string(navigator_event_get_window_state(ev))
                          : navigator_event_is_close_request(ev) ? "close"
                                                                 : "exit");
    }
    ASSERT_FALSE(nav.empty());
    EXPECT_EQ(nav.back(), "close") << "the close button is the player's close, which the game may answer";
    EXPECT_NE(std::find(nav.begin(), nav.end(), "state 2"), nav.end());  // unmapped: invisible
    bps_shutdown();
    XCloseDisplay(x);
}

// F11 sent to the window fills the screen with the picture scaled into it, bars at the sides;
// F11 again gives back the window it had. Xvfb has no window manager: the test answers the
// window's fullscreen requests as one would, by the window's place on the root.
TEST_F(SdlVideo, F11FillsTheScreenAndF11AgainRestoresTheWindow)
{
    test::ShellHarness shell;
    ASSERT_TRUE(shell.ok());
    Display* x = XOpenDisplay(server->display().c_str());
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(bps_initialize(), BPS_SUCCESS);
    const Window win = gameWindow(x);
    ASSERT_NE(win, 0u);
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    const Atom state = XInternAtom(x, "_NET_WM_STATE", False);
    const Atom full = XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False);
    auto frames = [&](int count) {
        for (int frame = 0; frame < count; ++frame) {
            bps_event_t* ev = nullptr;
            while (bps_get_event(&ev, 0) == BPS_SUCCESS && ev) {}
            drawQuadrants();
            egl_swap_buffers(shell.display, shell.surface());
            XSync(x, False);
            while (XPending(x)) {
                XEvent e{};
                XNextEvent(x, &e);
                if (e.type != ClientMessage || e.xclient.window != win || Atom(e.xclient.message_type) != state ||
                    (Atom(e.xclient.data.l[1]) != full && Atom(e.xclient.data.l[2]) != full))
                    continue;
                if (e.xclient.data.l[0] == 1)
                    XMoveResizeWindow(x, win, 0, 0, 1280, 1024);
                else
                    XMoveResizeWindow(x, win, 50, 40, 400, 683);
                XSync(x, False);
            }
        }
    };
    auto size = [&] {
        XWindowAttributes a{};
        XGetWindowAttributes(x, win, &a);
        return std::to_string(a.width) + "x" + std::to_string(a.height);
    };
    auto f11 = [&] {
        XSetInputFocus(x, win, RevertToNone, CurrentTime);
        const KeyCode key = XKeysymToKeycode(x, XK_F11);
        XTestFakeKeyEvent(x, key, True, 0);
        XTestFakeKeyEvent(x, key, False, 0);
        XSync(x, False);
    };
    XMoveResizeWindow(x, win, 50, 40, 400, 683);
    XSync(x, False);
    frames(3);
    ASSERT_EQ(size(), "400x683");

    f11();
    frames(6);
    ASSERT_EQ(size(), "1280x1024");
    // The screen's 1280x1024 shows the picture at its own 600x1024 from x 340.
    EXPECT_EQ(pixelAt(x, win, 100, 500), 0x000000ul);        // left bar
    EXPECT_EQ(pixelAt(x, win, 1180, 500), 0x000000ul);       // right bar
    EXPECT_EQ(pixelAt(x, win, 339, 100), 0x000000ul);        // the bar's edge
    EXPECT_EQ(pixelAt(x, win, 340 + 100, 100), 0xFFDC00ul);  // the top-left quarter
    EXPECT_EQ(pixelAt(x, win, 340 + 500, 900), 0x7828A0ul);  // the rest
    EXPECT_EQ(pixelAt(x, win, 340 + 599, 900), 0x7828A0ul);  // the picture's edge

    f11();
    frames(6);
    EXPECT_EQ(size(), "400x683");
    int x0 = 0, y0 = 0;
    Window child;
    XTranslateCoordinates(x, win, DefaultRootWindow(x), 0, 0, &x0, &y0, &child);
    EXPECT_EQ(x0, 50);
    EXPECT_EQ(y0, 40);
    bps_shutdown();
    XCloseDisplay(x);
}

TEST_F(SdlVideo, TheWindowsPlaceAndFullscreenAreRemembered)
{
    test::TempDir dir;
    const std::string settings = dir.file("window.cfg");
    video_set_settings_path(settings);
    {
        test::ShellHarness shell;
        ASSERT_TRUE(shell.ok());
        Display* x = XOpenDisplay(server->display().c_str());
        ASSERT_NE(x, nullptr);
        XMoveResizeWindow(x, gameWindow(x), 30, 20, 400, 683);
        XSync(x, False);
        for (int frame = 0; frame < 3; ++frame) {
            bps_event_t* ev = nullptr;
            bps_initialize();
            while (bps_get_event(&ev, 0) == BPS_SUCCESS && ev) {}
            bps_shutdown();
            egl_swap_buffers(shell.display, shell.surface());
        }
        XCloseDisplay(x);
    }
    video_close();
    EXPECT_EQ(test::readFile(settings), "30 20 400 683 0\n");

    // Damaged or impossible settings start afresh; a command line's fullscreen is kept.
    for (const char* bad : {"", "garbage", "0 0 -5 10 0", "0 0 100 100 7"}) {
        std::ofstream(settings) << bad;
        EXPECT_FALSE(loadWindowSettings().placed) << bad;
    }
    std::ofstream(settings) << "30 20 400 683 0\n";
    video_force_fullscreen(1);
    const WindowSettings forced = loadWindowSettings();
    video_force_fullscreen(-1);
    EXPECT_TRUE(forced.placed);
    EXPECT_TRUE(forced.fullscreen);
}

TEST(WindowPlace, TheFirstWindowIsTheLargestThatFitsOrTheRememberedOne)
{
    const struct {
        WindowSettings remembered;
        Rect usable, place;
    } cases[] = {
        // The frame's corner and the window's size: a title bar's room below the corner.
        {{}, {0, 0, 1366, 768}, {470, 0, 426, 728}},  // 1366x768 laptop: nothing off the screen
        {{}, {0, 0, 1920, 1080}, {655, 0, 609, 1040}},
        {{}, {0, 32, 3840, 2128}, {1308, 32, 1223, 2088}},  // a panel above: below it
        {{true, 100, 100, 400, 683, false}, {0, 0, 1920, 1080}, {100, 100, 400, 683}},
        // Partly off the screen now: moved in, keeping the height it had.
        {{true, 1800, 100, 400, 683, false}, {0, 0, 1920, 1080}, {1520, 100, 400, 683}},
        {{true, -300, 500, 400, 683, false}, {0, 0, 1920, 1080}, {0, 357, 400, 683}},   // off the left and the foot
        {{true, 100, 10, 400, 1100, false}, {0, 0, 1920, 1080}, {100, 0, 378, 1040}},   // too tall: shrunk, x kept
        {{true, 2000, 100, 400, 683, false}, {0, 0, 1920, 1080}, {655, 0, 609, 1040}},  // wholly off: centred
    };
    for (const auto& c : cases) {
        const Rect r = initialPlace(c.remembered, c.usable, 600, 1024);
        EXPECT_EQ(r, c.place) << c.usable.w << "x" << c.usable.h << " got " << r.x << "," << r.y << " " << r.w << "x"
                              << r.h;
    }
}

// The window belongs to the desktop entry: its class (WM_CLASS) is the entry's id, and it carries
// the icon beside the data, at the icon's own size and pixels; a broken icon file leaves the
// window without one and says so in one line.
TEST_F(SdlVideo, TheWindowsClassIsTheEntrysIdAndItCarriesTheIcon)
{
    test::TempDir dir;
    std::vector<uint8_t> rgba(64 * 48 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 0x11, rgba[i + 1] = 0x22, rgba[i + 2] = 0x33, rgba[i + 3] = 0xFF;
    }
    rgba[0] = 0xEE, rgba[1] = 0x00, rgba[2] = 0x10, rgba[3] = 0x80;  // the top-left pixel, half clear
    ASSERT_TRUE(writePng(dir.file("icon.png"), rgba.data(), 64, 48, false));
    std::ofstream(dir.file("broken.png")) << "\x89PNG\r\n\x1a\n and then nothing";

    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "broken icon" : "icon");
        video_set_icon_path(dir.file(broken ? "broken.png" : "icon.png"));
        if (broken)
            testing::internal::CaptureStderr();
        std::optional<test::ShellHarness> shell;
        shell.emplace();
        const std::string said = broken ? testing::internal::GetCapturedStderr() : "";
        ASSERT_TRUE(shell->ok());
        Display* x = XOpenDisplay(server->display().c_str());
        ASSERT_NE(x, nullptr);
        const Window win = gameWindow(x);
        ASSERT_NE(win, 0u);

        XClassHint hint{};
        ASSERT_TRUE(XGetClassHint(x, win, &hint));
        EXPECT_STREQ(hint.res_class, "org.quendrax.Quendrax");
        XFree(hint.res_name);
        XFree(hint.res_class);

        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(x, win, XInternAtom(x, "_NET_WM_ICON", False), 0, 1 << 20, False, AnyPropertyType, &type,
                           &format, &count, &after, &data);
        // 32-bit properties come to the client as longs: width, height, then ARGB pixels, rows top first.
        const auto* icon = reinterpret_cast<const unsigned long*>(data);
        if (broken) {
            EXPECT_EQ(count, 0u);
            EXPECT_NE(said.find("broken.png"), std::string::npos) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        } else {
            ASSERT_EQ(count, 2u + 64u * 48u);
            EXPECT_EQ(icon[0], 64u);
            EXPECT_EQ(icon[1], 48u);
            EXPECT_EQ(icon[2] & 0xFFFFFFFFul, 0x80EE0010ul);
            EXPECT_EQ(icon[2 + 64 * 47 + 63] & 0xFFFFFFFFul, 0xFF112233ul);
        }
        if (data)
            XFree(data);
        XCloseDisplay(x);
        shell.reset();
        video_close();
    }
    video_set_icon_path("");
}
