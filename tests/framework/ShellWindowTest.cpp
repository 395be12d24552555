// The shell on a private Xvfb server: a real window, as large as the screen allows with the
// picture's shape (576x984 on a 1280x1024 screen, a title bar's height spared), a click on it
// reaching the game as a pointer press in the picture's coordinates, and the close button ending
// the run.

#include "framework/CGame.h"
#include "framework/Trace.h"
#include "framework/ZyGame.h"

#include "platform/Clock.h"
#include "platform/Egl.h"
#include "platform/ScriptPlayer.h"
#include "tests/support/DebugLogOn.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/Xvfb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include <X11/Xlib.h>  // last: its macros clash with names above
#include "tests/support/XCloseRequest.h"
#include <X11/extensions/XTest.h>

namespace {
int g_exitStatus = -1;
void noSleep(unsigned) {}
void recordExit(int status) { g_exitStatus = status; }

// The process end that the exit hook stands in for would have taken the game, and the sound it
// started, with it: the tests after this one make their own.
struct GameEnd {
    ~GameEnd() { delete CGame::GetGame(); }
};
}  // namespace

TEST(ShellWindow, AClickOnTheScaledWindowIsAPointerPressInThePicture)
{
    if (!test::onPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    test::Xvfb server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    test::ScopedEnv display("DISPLAY", server.display().c_str());
    test::ScopedEnv video("QUENDRAX_VIDEO", "sdl");
    test::ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    test::ScopedEnv script("QUENDRAX_SCRIPT", nullptr);
    platform::ScriptPlayer::instance().reset();  // the real clock: no script left from a test before
    platform::Clock::reset();
    platform::video_close();
    test::TempDir dir;
    char oldDir[1024];
    ASSERT_TRUE(getcwd(oldDir, sizeof oldDir));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const std::string trace = dir.file("trace.txt");
    TraceOpen(trace);

    g_exitStatus = -1;
    ZyGame::SetHooks({noSleep, recordExit});
    ZyGame& shell = ZyGame::instance();
    GameEnd gameEnd;
    test::DebugLogOn debug;  // its start and end are debug lines
    testing::internal::CaptureStdout();
    ASSERT_TRUE(shell.init());
    EventHandler::instance().setListener(&shell);
    ASSERT_STREQ(platform::video_backend_name(), "sdl");

    Display* x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr);
    // The shell's window: the viewable top-level one.
    Window root = 0, parent = 0, *children = nullptr, win = 0;
    unsigned count = 0;
    XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count);
    XWindowAttributes attrs{};
    for (unsigned i = 0; i < count; ++i)
        if (XGetWindowAttributes(x, children[i], &attrs) && attrs.map_state == IsViewable) {
            win = children[i];
            break;
        }
    if (children)
        XFree(children);
    ASSERT_NE(win, 0u);
    EXPECT_EQ(attrs.width, 576);
    EXPECT_EQ(attrs.height, 984);
    // A few frames first: SDL learns where the pointer is from the window's first events.
    for (int turn = 0; turn < 30; ++turn)
        shell.turn();
    int x0 = 0, y0 = 0;
    Window child;
    XTranslateCoordinates(x, win, DefaultRootWindow(x), 0, 0, &x0, &y0, &child);
    XTestFakeMotionEvent(x, 0, x0 + 288, y0 + 492, 0);  // the picture's (300, 512)
    XTestFakeButtonEvent(x, 1, True, 0);
    XTestFakeButtonEvent(x, 1, False, 0);
    XSync(x, False);

    // Turns until the press comes through (each turn presents a frame).
    for (int turn = 0; turn < 600 && test::readFile(trace).find("pointer released") == std::string::npos; ++turn)
        shell.turn();
    const std::string traced = test::readFile(trace);
    EXPECT_NE(traced.find(" pointer pressed 300 512\n"), std::string::npos) << traced;

    test::sendCloseRequest(x, win);
    for (int turn = 0; turn < 600 && g_exitStatus < 0; ++turn)
        shell.turn();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_exitStatus, 0);
    EXPECT_NE(out.find("Shutting down Screen"), std::string::npos);
    XCloseDisplay(x);
    TraceOpen("");
    EXPECT_EQ(chdir(oldDir), 0);
    platform::video_close();
}
