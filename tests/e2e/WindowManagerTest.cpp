// The game's window under a real window manager (openbox on a private 1366x768 Xvfb), as a
// laptop's desktop shows it: started four times over one settings folder, the window with its
// title bar lies inside the screen each time, at the same place, and so it does after leaving a
// remembered fullscreen; the place kept is the frame's corner. Nothing here waits on the clock:
// the manager is awaited through the root window's property events, the game through its trace
// read from a pipe, and the game leaves by its close button once it has been looked at. A game
// whose window is taken away is awaited to its end with a bound that only stops one that hangs.

#include "base/ChildProcess.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/SignalRun.h"
#include "tests/support/Xvfb.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/XCloseRequest.h"  // last: Xlib's macros clash with names above
#include <X11/Xatom.h>

namespace window_manager_e2e {

// What a shell command prints.
std::string output(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, p))
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// A program of the X session, stopped at scope end.
class Child {
public:
    Child(const std::string& display, const char* program)
    {
        m_pid = fork();
        if (m_pid == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            if (const int null = open("/dev/null", O_WRONLY); null >= 0) {
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            execlp(program, program, "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Child()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

private:
    pid_t m_pid = -1;
};

struct Placed {
    bool found = false;
    unsigned long id = 0;                          // the game's own window, under the manager's frame
    int x = 0, y = 0, w = 0, h = 0;                // the window, as the X server has it
    int left = 0, right = 0, top = 0, bottom = 0;  // its frame, as the manager says
};

// The game's window and its frame while it is shown.
Placed placed(const std::string& env)
{
    Placed p;
    std::string id = output(env + " xdotool search --name '^Quendrax$' 2>/dev/null | head -n1");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
        id.pop_back();
    if (id.empty())
        return p;
    p.id = std::strtoul(id.c_str(), nullptr, 10);
    const std::string info = output(env + " xwininfo -id " + id);
    auto field = [&](const char* name) {
        const size_t at = info.find(name);
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + std::strlen(name));
    };
    p.x = field("Absolute upper-left X:"), p.y = field("Absolute upper-left Y:");
    p.w = field("Width:"), p.h = field("Height:");
    const std::string extents = output(env + " xprop -id " + id + " _NET_FRAME_EXTENTS");
    p.found = std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &p.left, &p.right, &p.top,
                          &p.bottom) == 4;
    return p;
}

// The manager is up once it names itself on the root window; each change of the root's
// properties is looked at, and a minute without one is a manager that will not come.
bool awaitManager(Display* x)
{
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    for (;;) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data);
        if (data)
            XFree(data);
        if (count == 1)
            return true;
        while (!XPending(x)) {
            pollfd fd{ConnectionNumber(x), POLLIN, 0};
            if (poll(&fd, 1, 60000) <= 0)
                return false;
        }
        XEvent e;
        XNextEvent(x, &e);
    }
}

// The game in a window on `display`, its script in `dir`, its trace's lines read as it writes them.
base::ChildSpec windowedGame(const std::string& display, const std::filesystem::path& dir)
{
    base::ChildSpec spec;
    spec.program = QUENDRAX_GAME;
    spec.env = {"DISPLAY=" + display,
                "SDL_VIDEODRIVER=x11",
                "QUENDRAX_VIDEO=sdl",
                "QUENDRAX_AUDIO=null",
                "QUENDRAX_SCRIPT=" + (dir / "script.txt").string(),
                "QUENDRAX_TRACE=/dev/fd/3"};
    spec.folder = dir.string();
    spec.outFile = (dir / "out.txt").string();
    spec.errFile = (dir / "err.txt").string();
    spec.lines = true;
    spec.wallSeconds = test::runGuardSeconds();
    return spec;
}

bool endedWell(const base::ChildResult& r, int status)
{
    return r.started && !r.signalled && !r.timedOut && r.status == status;
}

// Four starts over one settings folder holding `remembered` (none when empty); the first plays
// `firstLines` too. `corner`: where the frame's corner must lie from the first start on, if known.
void fourStarts(const std::string& remembered, const std::string& firstLines, const int* corner)
{
    if (!test::onPath("Xvfb") || !test::onPath("openbox") || !test::onPath("xdotool") || !test::onPath("xwininfo") ||
        !test::onPath("xprop"))
        GTEST_SKIP() << "needs Xvfb, openbox, xdotool, xwininfo and xprop (deps/debian-packages.txt)";
    test::Xvfb server("1366x768x24");
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb could not start here";
    const std::string env = "DISPLAY=" + server.display();
    Display* x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr);
    XSelectInput(x, DefaultRootWindow(x), PropertyChangeMask);
    Child manager(server.display(), "openbox");
    ASSERT_TRUE(awaitManager(x)) << "openbox did not start";

    test::TempDir dir;
    test::copySampleApp(dir.path());
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    if (!remembered.empty()) {
        std::filesystem::create_directories(dir.path() / "data");
        std::ofstream(dir.path() / "data/window.cfg") << remembered;
    }
    std::string kept;
    for (int start = 1; start <= 4; ++start) {
        // A line the trace echoes once the game has run 200 frames, long after its window was placed.
        std::ofstream(dir.path() / "script.txt") << (start == 1 ? firstLines : "") << "200 test follow off\n";
        Placed p;
        bool looked = false;
        const base::ChildResult game =
            base::runChild(windowedGame(server.display(), dir.path()), [&](const std::string& line) {
                if (!looked && line.find("test follow off") != std::string::npos) {
                    looked = true;
                    p = placed(env);
                    if (p.id)
                        test::sendCloseRequest(x, Window(p.id));
                }
                return true;
            });
        EXPECT_TRUE(endedWell(game, 0)) << test::howItEnded(game) << "\n" << test::readFile(dir.file("err.txt"));
        ASSERT_TRUE(looked) << "start " << start << ": the game ended before its 200th frame";
        ASSERT_TRUE(p.found) << "start " << start << ": no framed window was seen";
        EXPECT_GE(p.x - p.left, 0) << "start " << start;
        EXPECT_GE(p.y - p.top, 0) << "start " << start << ": the title bar above the screen";
        EXPECT_LE(p.x + p.w + p.right, 1366) << "start " << start;
        EXPECT_LE(p.y + p.h + p.bottom, 768) << "start " << start << ": the window runs off the bottom";
        EXPECT_GT(p.top, 0) << "a title bar";

        const std::string settings = test::readFile((dir.path() / "data/window.cfg").string());
        std::istringstream in(settings);
        int x = 0, y = 0, w = 0, h = 0, full = -1;
        ASSERT_TRUE(in >> x >> y >> w >> h >> full) << settings;
        EXPECT_EQ(x, p.x - p.left) << "start " << start << ": the place kept is the frame's corner shown";
        EXPECT_EQ(y, p.y - p.top) << "start " << start;
        EXPECT_EQ(w, p.w) << "start " << start;
        EXPECT_EQ(full, 0) << "start " << start;
        if (corner) {
            EXPECT_EQ(p.x - p.left, corner[0]) << "start " << start << ": the frame left where it was";
            EXPECT_EQ(p.y - p.top, corner[1]) << "start " << start;
        }
        if (start > 1) {
            EXPECT_EQ(settings, kept) << "start " << start << " moved the window";
        }
        kept = settings;
    }
    XCloseDisplay(x);
}

TEST(WindowManager, TheWindowWithItsTitleBarStaysOnA1366x768ScreenAtTheSamePlace) { fourStarts("", "", nullptr); }

// Started in a remembered fullscreen and left by F11: the window comes back under the frame's
// remembered corner, and stays there over three more starts (it used to sink by a title bar each
// time, its foot at last below the screen).
TEST(WindowManager, LeavingARememberedFullscreenPutsTheWindowBackWhereItWas)
{
    const int corner[2] = {101, 25};
    fourStarts("101 25 426 700 1\n", "100 keydown F11\n101 keyup F11\n", corner);
}

enum class TakenBy { WindowClose, KillClient };

// Another program takes the game's window away during a level: the game ends at its next turn
// with status 1 and one line, its save whole and the window's place written, never from inside
// Xlib's call with the statics torn down under the frame, and soon: a frame drawn into the gone
// window once made Mesa clear a buffer of a garbage size for up to a minute. The time it took is
// printed; the bound is generous, for a loaded machine.
void takeTheWindowAway(TakenBy how, const char* line)
{
    if (!test::onPath("Xvfb") || !test::onPath("openbox") || !test::onPath("xdotool"))
        GTEST_SKIP() << "needs Xvfb, openbox and xdotool (deps/debian-packages.txt)";
    test::Xvfb server("1366x768x24");
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb could not start here";
    const std::string env = "DISPLAY=" + server.display();
    Display* x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr);
    XSelectInput(x, DefaultRootWindow(x), PropertyChangeMask);
    Child manager(server.display(), "openbox");
    ASSERT_TRUE(awaitManager(x)) << "openbox did not start";

    test::TempDir dir;
    test::copySampleApp(dir.path());
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    // Two taps pass the logo and the title; Green Hills 1 starts; the window goes during its play.
    std::ofstream(dir.path() / "script.txt") << "205 touch 1 300 512\n206 release 1 300 512\n"
                                                "260 touch 1 300 512\n261 release 1 300 512\n"
                                                "420 test start 9 0 0\n700 test follow off\n";
    Placed p;
    bool playing = false;
    std::chrono::steady_clock::time_point takenAt;
    const base::ChildResult game =
        base::runChild(windowedGame(server.display(), dir.path()), [&](const std::string& line) {
            if (!playing && line.find("test follow off") != std::string::npos) {
                playing = true;
                p = placed(env);
                takenAt = std::chrono::steady_clock::now();
                if (p.id && how == TakenBy::WindowClose) {
                    output(env + " xdotool windowclose " + std::to_string(p.id));
                } else if (p.id) {
                    XKillClient(x, XID(p.id));
                    XSync(x, False);
                }
            }
            return true;
        });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - takenAt).count();
    XCloseDisplay(x);
    ASSERT_TRUE(playing) << "the game ended before its level was under way";
    ASSERT_NE(p.id, 0u) << "no window was seen";
    std::printf("the game ended %.2f s after its window was taken away\n", seconds);
    EXPECT_LT(seconds, 20.0) << "the game lingered after its window was taken away";
    const std::string err = test::readFile(dir.file("err.txt"));
    EXPECT_TRUE(endedWell(game, 1)) << test::howItEnded(game) << "\n" << err;
    size_t lines = 0;
    for (size_t at = err.find("video: "); at != std::string::npos; at = err.find("video: ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << err;
    EXPECT_NE(err.find(line), std::string::npos) << err;
    EXPECT_NE(err.find("the game ends"), std::string::npos) << err;
    EXPECT_EQ(err.find("corrupted"), std::string::npos) << err;
    EXPECT_EQ(test::readFile((dir.path() / "data/wzt5.sav").string()).size(), 2000u) << "the save is kept whole";
    int wx = 0, wy = 0, ww = 0, wh = 0;
    std::istringstream settings(test::readFile((dir.path() / "data/window.cfg").string()));
    EXPECT_TRUE(settings >> wx >> wy >> ww >> wh) << "the window's place is written";
}

TEST(WindowManager, AWindowDestroyedByAnotherProgramEndsTheGameCleanly)
{
    takeTheWindowAway(TakenBy::WindowClose, "the window is gone");
}

// xkill's way: the server closes the game's connection.
TEST(WindowManager, AConnectionKilledByAnotherProgramEndsTheGameCleanly)
{
    takeTheWindowAway(TakenBy::KillClient, "the connection to the X server is lost");
}

// SIGTERM, SIGINT and SIGHUP end a game in a window as its own quit does: its save whole and its
// window's place written, promptly (test::kQuitSeconds), then by that same signal. (SDL's own
// handlers once took the first two, and SIGHUP ended the game at once with nothing written.) No window manager
// is needed: the window's place is written all the same.
TEST(WindowManager, ASignalEndsTheGameInAWindowAsItsQuitDoes)
{
    if (!test::onPath("Xvfb"))
        GTEST_SKIP() << "needs Xvfb (deps/debian-packages.txt)";
    test::Xvfb server("1366x768x24");
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb could not start here";
    test::TempDir dir;
    test::copySampleApp(dir.path());
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    std::ofstream(dir.path() / "script.txt") << "60 test follow off\n";
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        std::filesystem::remove_all(dir.path() / "data");
        const test::SignalledRun run =
            test::runAndSignal(windowedGame(server.display(), dir.path()), signal, "test follow off");
        const std::string err = test::readFile(dir.file("err.txt"));
        ASSERT_TRUE(run.sent) << "the game ended before its 60th frame: " << test::howItEnded(run.child) << "\n" << err;
        EXPECT_TRUE(test::endedBy(run.child, signal)) << test::howItEnded(run.child) << "\n" << err;
        std::printf("signal %d: the game ended %.2f s after it\n", signal, run.seconds);
        EXPECT_LT(run.seconds, test::kQuitSeconds);
        EXPECT_NE(test::lastLine(run.trace).find(" exit"), std::string::npos) << "the quit's own path:\n" << run.trace;
        EXPECT_EQ(test::readFile((dir.path() / "data/wzt5.sav").string()).size(), 2000u) << "the save is whole";
        int wx = 0, wy = 0, ww = 0, wh = 0, full = -1;
        std::istringstream settings(test::readFile((dir.path() / "data/window.cfg").string()));
        EXPECT_TRUE(settings >> wx >> wy >> ww >> wh >> full) << "the window's place is written";
        EXPECT_GT(ww, 0);
        EXPECT_EQ(full, 0);
    }
}

// From the start into the level editor on a new level, a row of red bricks painted and not saved,
// then a "test follow off" line every 10 frames.
std::string editorScript()
{
    std::ostringstream script;
    script << test::kBoot;
    int f = 420;
    auto tap = [&](int tx, int ty, int after) {
        script << f << " touch 1 " << tx << " " << ty << "\n" << f + 1 << " release 1 " << tx << " " << ty << "\n";
        f += after;
    };
    tap(505, 973, 180);                 // the main menu's Custom levels
    tap(40 + 125, 792 + 32 + 27, 100);  // the page's New level
    for (int col = 9; col <= 15; ++col)
        tap(col * 24 + 12, 130 + 6 * 24 + 12, 6);  // a row of red bricks
    for (int mark = f; mark < f + 30000; mark += 10)
        script << mark << " test follow off\n";
    return script.str();
}

const char* const kRedRow = "\n.........AAAAAAA.........\n";

// The window's close button in the level editor, with bricks painted and not saved: the game asks
// Escape's question instead of ending, and a second close while it asks keeps asking; SIGTERM then
// ends it by the signal, the changes kept as the new level's recovery copy. The trace's "test
// follow off" lines (every 10 frames) mark the frames: the second close goes once a frame after
// the question's has been traced, the signal once that close has been taken.
TEST(WindowManager, TheWindowsCloseInTheEditorAsksAndASignalThenKeepsTheChanges)
{
    if (!test::onPath("Xvfb") || !test::onPath("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool (deps/debian-packages.txt)";
    test::Xvfb server("1366x768x24");
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb could not start here";
    const std::string env = "DISPLAY=" + server.display();
    Display* x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr);
    test::TempDir dir;
    test::copySampleApp(dir.path());
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    std::ofstream(dir.path() / "script.txt") << editorScript();

    base::ChildSpec spec = windowedGame(server.display(), dir.path());
    spec.env.push_back("XDG_DATA_HOME=" + dir.file("xdg"));
    int pid = -1, asked = -1, held = 0, heldBefore = -1;
    unsigned long win = 0;
    bool signalled = false;
    spec.started = [&](int started) { pid = started; };
    std::string trace;
    const base::ChildResult game = base::runChild(spec, [&](const std::string& line) {
        trace += line + "\n";
        const int frame = std::atoi(line.c_str());
        if (line.find("editor close held") != std::string::npos)
            ++held;
        if (line.find("test follow off") != std::string::npos && win == 0) {
            win = placed(env).id;
            if (win)
                test::sendCloseRequest(x, Window(win));
        } else if (line.find("editor asks leave") != std::string::npos && asked < 0) {
            asked = frame;
        } else if (asked >= 0 && heldBefore < 0 && frame > asked && line.find("test follow off") != std::string::npos) {
            heldBefore = held;
            test::sendCloseRequest(x, Window(win));
        } else if (heldBefore >= 0 && held > heldBefore && !signalled && pid > 0) {
            signalled = true;
            kill(pid, SIGTERM);
        }
        return true;
    });
    XCloseDisplay(x);
    const std::string err = test::readFile(dir.file("err.txt"));
    ASSERT_NE(win, 0u) << "no window was seen\n" << err;
    ASSERT_TRUE(signalled) << test::howItEnded(game) << "\n" << trace << err;
    EXPECT_TRUE(test::endedBy(game, SIGTERM)) << test::howItEnded(game) << "\n" << err;
    size_t questions = 0;
    for (size_t at = trace.find("editor asks leave"); at != std::string::npos;
         at = trace.find("editor asks leave", at + 1))
        ++questions;
    EXPECT_EQ(questions, 1u) << "asked once, and still asking at the second close\n" << trace;
    EXPECT_NE(trace.find("editor recovery written new-level.recovered"), std::string::npos) << trace;
    EXPECT_NE(test::lastLine(trace).find(" exit"), std::string::npos) << trace;
    const std::string kept =
        test::readFile((dir.path() / "xdg/quendrax/levels/my-levels/new-level.recovered").string());
    EXPECT_NE(kept.find(kRedRow), std::string::npos) << kept;
    EXPECT_EQ(test::readFile((dir.path() / "data/wzt5.sav").string()).size(), 2000u) << "the save is whole";
}

// The X connection killed under the level editor, bricks painted and not saved: nobody can be
// asked, so the game ends with status 1 as a lost window does, the changes kept as the recovery
// copy.
TEST(WindowManager, AConnectionKilledUnderTheEditorKeepsTheChanges)
{
    if (!test::onPath("Xvfb") || !test::onPath("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool (deps/debian-packages.txt)";
    test::Xvfb server("1366x768x24");
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb could not start here";
    const std::string env = "DISPLAY=" + server.display();
    Display* x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr);
    test::TempDir dir;
    test::copySampleApp(dir.path());
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    std::ofstream(dir.path() / "script.txt") << editorScript();
    base::ChildSpec spec = windowedGame(server.display(), dir.path());
    spec.env.push_back("XDG_DATA_HOME=" + dir.file("xdg"));
    unsigned long win = 0;
    std::string trace;
    const base::ChildResult game = base::runChild(spec, [&](const std::string& line) {
        trace += line + "\n";
        if (win == 0 && line.find("test follow off") != std::string::npos && (win = placed(env).id) != 0) {
            XKillClient(x, XID(win));
            XSync(x, False);
        }
        return true;
    });
    XCloseDisplay(x);
    const std::string err = test::readFile(dir.file("err.txt"));
    ASSERT_NE(win, 0u) << "no window was seen\n" << err;
    EXPECT_TRUE(endedWell(game, 1)) << test::howItEnded(game) << "\n" << err;
    EXPECT_EQ(trace.find("editor asks leave"), std::string::npos) << trace;
    EXPECT_NE(trace.find("editor recovery written new-level.recovered"), std::string::npos) << trace;
    const std::string kept =
        test::readFile((dir.path() / "xdg/quendrax/levels/my-levels/new-level.recovered").string());
    EXPECT_NE(kept.find(kRedRow), std::string::npos) << kept;
}

}  // namespace window_manager_e2e
