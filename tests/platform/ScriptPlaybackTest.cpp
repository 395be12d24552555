// A scripted run through the layer, turn by turn as the shell makes them: pump (forces, then
// events until none), and when active draw and present.

#include "platform/Bps.h"
#include "platform/Clock.h"
#include "platform/Egl.h"
#include "platform/PngWriter.h"
#include "platform/ScriptPlayer.h"
#include "tests/platform/ShellHarness.h"
#include "tests/support/TempDir.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdlib>
#include <map>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace platform;

namespace {

// Each test starts with the headless video backend and a closed display, and ends with no script
// path, a reset player and clock, and the display closed again, so no test inherits another's
// script, frame count or surface.
class ScriptPlayback : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QUENDRAX_VIDEO", "headless", 1);
        video_close();
    }
    void TearDown() override
    {
        unsetenv("QUENDRAX_SCRIPT");
        ScriptPlayer::instance().reset();
        Clock::reset();
        video_close();
    }

    // Writes the script into the test's own directory and points QUENDRAX_SCRIPT at it, then
    // resets the player and clock in the same order TearDown uses. Tests call this before building
    // the ShellHarness.
    void play(const std::string& script)
    {
        setenv("QUENDRAX_SCRIPT", dir.write("run.txt", script).c_str(), 1);
        ScriptPlayer::instance().reset();
        Clock::reset();
    }

    test::TempDir dir;
};

// One delivered event, stamped with Clock::frames() as it came out of the queue. The defaulted ==
// and the << below let EXPECT_EQ compare whole vectors and print them on failure.
struct Seen {
    uint64_t frame;
    std::string what;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Seen& s) { return os << s.frame << ' ' << s.what; }

// Reduces an event to the text the expectations list. For a touch this is screen, type, touch id
// and source position, such as "screen 100 0 100,200". Any event the branches do not name falls
// through to "other" with its raw domain and code.
std::string describe(bps_event_t* ev)
{
    const int domain = bps_event_get_domain(ev);
    const unsigned code = bps_event_get_code(ev);
    if (domain == screen_get_domain()) {
        screen_event_t se = screen_event_get_event(ev);
        // Zeroed first, so a property the event lacks prints as 0.
        int type = 0, id = 0, pos[2] = {0, 0};
        screen_get_event_property_iv(se, SCREEN_PROPERTY_TYPE, &type);
        screen_get_event_property_iv(se, SCREEN_PROPERTY_TOUCH_ID, &id);
        screen_get_event_property_iv(se, SCREEN_PROPERTY_SOURCE_POSITION, pos);
        return "screen " + std::to_string(type) + " " + std::to_string(id) + " " + std::to_string(pos[0]) + "," +
               std::to_string(pos[1]);
    }
    if (domain == navigator_get_domain() && code == NAVIGATOR_WINDOW_STATE)
        return "state " + std::to_string(navigator_event_get_window_state(ev));
    if (domain == navigator_get_domain() && code == NAVIGATOR_EXIT)
        return "exit";
    return "other " + std::to_string(domain) + " " + std::to_string(code);
}

// Decodes a PNG into RGBA; empty when it does not read.
std::vector<uint8_t> readPng(const std::string& path, int& w, int& h)
{
    // The png_image reader needs a zeroed struct with its version set before begin_read. The RGBA
    // format is set after the header is read, so finish_read converts to four channels.
    // PNG_IMAGE_SIZE then gives width*height*4 bytes, 600*1024*4 for a shot, and stride 0 means
    // rows packed end to end.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> px(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr))
        return {};
    w = int(image.width);
    h = int(image.height);
    return px;
}

// Turns as the shell makes them, until the exit event or maxTurns.
struct TurnLog {
    std::vector<Seen> seen;
    // Keyed by the frame count at the start of a turn, so a run through frames 0 to 12 leaves 13
    // entries.
    std::map<uint64_t, std::array<double, 3>> forces;  // by frame
};

// Mirrors one shell loop: read the tilt, then drain events with a zero timeout until none is left.
// maxTurns bounds a run whose script never exits.
TurnLog runTurns(test::ShellHarness& shell, int maxTurns)
{
    TurnLog run;
    bps_initialize();
    screen_request_events(shell.screen);
    navigator_request_events(0);
    accelerometer_set_update_frequency(ACCELEROMETER_FREQUENCY_25HZ);
    bool active = true, running = true;
    for (int turn = 0; running && turn < maxTurns; ++turn) {
        std::array<double, 3> f{};
        accelerometer_read_forces(&f[0], &f[1], &f[2]);
        run.forces[Clock::frames()] = f;
        bps_event_t* ev = nullptr;
        while (bps_get_event(&ev, 0) == BPS_SUCCESS && ev) {
            run.seen.push_back({Clock::frames(), describe(ev)});
            // A non-negative window state marks a window-state event. Only fullscreen counts as
            // active, so the paused frames are pumped but not drawn.
            if (navigator_event_get_window_state(ev) >= 0)
                active = navigator_event_get_window_state(ev) == NAVIGATOR_WINDOW_FULLSCREEN;
            if (bps_event_get_code(ev) == NAVIGATOR_EXIT && bps_event_get_domain(ev) == navigator_get_domain())
                running = false;
        }
        if (active && running) {
            // The red channel records the frame number times 20, so a shot shows which frame it
            // caught: frame 3 gives 60, frame 10 gives 200. Green 7 and blue 42 are fixed.
            glClearColor(float(Clock::frames() * 20) / 255.f, 7 / 255.f, 42 / 255.f, 1.f);
            glClear(GL_COLOR_BUFFER_BIT);
            EXPECT_TRUE(egl_swap_buffers(shell.display, shell.surface()));
        }
    }
    bps_shutdown();
    return run;
}

}  // namespace

TEST_F(ScriptPlayback, DeliversEachEventAtItsFrameAndShootsTheFrame)
{
    const std::string shot = dir.file("frame10.png");
    play(
        "0 touch 0 100 200\n"
        "2 move 0 110 220\n"
        "3 release 0 110 220\n"
        "4 accel 0.5 -1 0.25\n"
        "5 pause\n"
        "8 resume\n"
        "10 shot " +
        shot +
        "\n"
        "12 exit\n");
    test::ShellHarness shell;
    ASSERT_TRUE(shell.ok());
    EXPECT_TRUE(Clock::scripted());
    const TurnLog run = runTurns(shell, 100);

    // The screen types 100, 101 and 102 follow touch, move and release. Pause at 5 and resume at 8
    // show up as window states 1 and 0.
    const std::vector<Seen> expected = {
        {0, "screen 100 0 100,200"},
        {2, "screen 101 0 110,220"},
        {3, "screen 102 0 110,220"},
        {5, "state 1"},
        {8, "state 0"},
        {12, "exit"},
    };
    EXPECT_EQ(run.seen, expected);
    // Time follows the script, 12 frames of kScriptFrameMs each, not the wall clock.
    EXPECT_EQ(Clock::frameTimeMs(), 12 * Clock::kScriptFrameMs);
    EXPECT_EQ(run.forces.size(), 13u);  // one turn a frame, paused ones too
    // Before the accel line at frame 4 the forces read zero. After it the last values hold through
    // frame 12.
    EXPECT_EQ(run.forces.at(3), (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(run.forces.at(4), (std::array<double, 3>{0.5, -1, 0.25}));
    EXPECT_EQ(run.forces.at(12), (std::array<double, 3>{0.5, -1, 0.25}));
    EXPECT_TRUE(accelerometer_is_supported()) << "a script with accel lines reports a tilt sensor";

    int w = 0, h = 0;
    const auto px = readPng(shot, w, h);
    ASSERT_FALSE(px.empty());
    ASSERT_EQ(w, 600);
    ASSERT_EQ(h, 1024);
    // Three samples: the first pixel, the last pixel at (h*w-1)*4, and one near the middle at row
    // 512, column 300.
    for (size_t at : {size_t(0), (size_t(h) * size_t(w) - 1) * 4, size_t(512 * 600 + 300) * 4}) {
        EXPECT_EQ(px[at + 0], 200);  // frame 10
        EXPECT_EQ(px[at + 1], 7);
        EXPECT_EQ(px[at + 2], 42);
    }
}

// Drawing only the frames a script shoots takes the same shots as drawing them all, a frame
// shot while paused included (the first frame presented after it); the frames between are
// drawn into a pixel, not the picture.
TEST_F(ScriptPlayback, DrawingOnlyTheShotFramesShootsTheSameFrames)
{
    struct Shot {
        const char* name;
        int frame, colour;  // the frame shot, and the red its picture is cleared to
    };
    // The paused shot at frame 6 expects 160, which is frame 8's colour (8*20), the first frame
    // presented after the resume.
    const Shot shots[] = {{"first.png", 0, 0}, {"menu.png", 3, 60}, {"paused.png", 6, 160}, {"later.png", 10, 200}};
    // "on" draws every frame; "shots" draws only the shot frames. Both must produce files with the
    // same colours.
    for (const char* draw : {"on", "shots"}) {
        SCOPED_TRACE(draw);
        setenv("QUENDRAX_DRAW", draw, 1);
        video_close();
        const auto shoot = [&](const Shot& shot) {
            return std::to_string(shot.frame) + " shot " + dir.file(std::string(draw) + shot.name) + "\n";
        };
        play(shoot(shots[0]) + shoot(shots[1]) + "5 pause\n" + shoot(shots[2]) + "8 resume\n" + shoot(shots[3]) +
             "12 exit\n");
        {
            test::ShellHarness shell;
            ASSERT_TRUE(shell.ok());
            runTurns(shell, 100);
            EGLint width = 0;
            // Read from the current draw surface after frame 12. It is 600 wide when every frame
            // is drawn, and 1 wide when the frames after the last shot go into a single pixel.
            eglQuerySurface(shell.display, eglGetCurrentSurface(EGL_DRAW), EGL_WIDTH, &width);
            EXPECT_EQ(width, std::string_view(draw) == "on" ? 600 : 1) << "the frames after the last shot";
        }
        for (const Shot& shot : shots) {
            int w = 0, h = 0;
            const auto px = readPng(dir.file(std::string(draw) + shot.name), w, h);
            ASSERT_EQ(px.size(), size_t(600 * 1024 * 4)) << shot.name;
            for (size_t at : {size_t(0), px.size() - 4, size_t(512 * 600 + 300) * 4})
                EXPECT_EQ(px[at], shot.colour) << shot.name;
        }
        // Unset so later tests run with the default drawing.
        unsetenv("QUENDRAX_DRAW");
    }
}

TEST_F(ScriptPlayback, ShotLeavesTheGameReadStateAsItWas)
{
    const std::string shot = dir.file("frame1.png");
    play("1 shot " + shot + "\n");
    test::ShellHarness shell;
    ASSERT_TRUE(shell.ok());
    // A pack alignment of 8 is set before the shot at frame 1. Two presents reach that frame, and
    // afterwards the game's setting must read back unchanged.
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    for (int frame = 0; frame < 2; ++frame)
        EXPECT_TRUE(egl_swap_buffers(shell.display, shell.surface()));
    int w = 0, h = 0;
    EXPECT_FALSE(readPng(shot, w, h).empty());
    GLint alignment = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 8);
}

TEST_F(ScriptPlayback, HeadlessRunEndsAfterAScriptWithoutExit)
{
    play("0 touch 0 1 2\n3 release 0 1 2\n");
    test::ShellHarness shell;
    ASSERT_TRUE(shell.ok());
    // With no exit line, an exit arrives on the frame after the last line, here 4 after the
    // release at 3.
    const std::vector<Seen> expected = {{0, "screen 100 0 1,2"}, {3, "screen 102 0 1,2"}, {4, "exit"}};
    EXPECT_EQ(runTurns(shell, 100).seen, expected);
}

// GL reads rows bottom first; the file must hold them top first.
TEST(PngWriter, BottomUpRowsAreWrittenTopFirst)
{
    test::TempDir dir;
    const uint8_t rows[3 * 2 * 4] = {
        1, 1, 1, 255, 2, 2, 2, 255,  // bottom row, as glReadPixels gives it first
        3, 3, 3, 255, 4, 4, 4, 255,  //
        5, 5, 5, 255, 6, 6, 6, 255,  // top row
    };
    for (const bool bottomUp : {true, false}) {
        SCOPED_TRACE(bottomUp);
        const std::string path = dir.file(bottomUp ? "up.png" : "down.png");
        ASSERT_TRUE(writePng(path, rows, 2, 3, bottomUp));
        int w = 0, h = 0;
        const auto px = readPng(path, w, h);
        ASSERT_EQ(px.size(), sizeof rows);
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 3);
        // Rows are 2 pixels of 4 bytes. px[0] is the file's top-left, and px[20] is the second
        // pixel of its third row (16 + 4). When bottomUp is set the file starts from the last
        // input row, so px[0] is 5 and px[20] is 2.
        EXPECT_EQ(px[0], bottomUp ? 5 : 1);
        EXPECT_EQ(px[4], bottomUp ? 6 : 2);
        EXPECT_EQ(px[20], bottomUp ? 2 : 6);
    }
    // A zero width fails, as does a path in a directory that does not exist.
    EXPECT_FALSE(writePng(dir.file("none.png"), rows, 0, 3, true));
    EXPECT_FALSE(writePng("/nonexistent-dir/x.png", rows, 2, 3, true));
}

TEST_F(ScriptPlayback, TestLinesComeOutByFrameOnceAndNeverThroughThePump)
{
    play("0 test god on\n2 test follow ball\n2 touch 0 5 5\n4 test time 900\n");
    ScriptEvent ev;
    // nextEvent at frame 2 yields the touch and skips the test lines around it. At frame 9 nothing
    // is left, because test lines never come through it.
    EXPECT_TRUE(ScriptPlayer::instance().nextEvent(2, false, ev));
    EXPECT_EQ(ev.kind, ScriptEvent::Kind::Touch);
    EXPECT_FALSE(ScriptPlayer::instance().nextEvent(9, false, ev));
    // testsDue hands over each line once, in script order, and includes every line due up to the
    // given frame.
    EXPECT_EQ(ScriptPlayer::instance().testsDue(1), std::vector<std::string>{"god on"});
    EXPECT_TRUE(ScriptPlayer::instance().testsDue(1).empty());
    EXPECT_EQ(ScriptPlayer::instance().testsDue(7), (std::vector<std::string>{"follow ball", "time 900"}));
}

TEST_F(ScriptPlayback, MalformedScriptStopsTheRunWithItsLine)
{
    play("0 touch 0 1 2\n1 pause\n2 tap 0 1 2\n");
    // The script is parsed in bps_initialize. A bad line exits the child process with code 2 and
    // names the file and the 1-based line.
    EXPECT_EXIT(bps_initialize(), testing::ExitedWithCode(2), "run.txt: line 3: unknown command \"tap\"");
}

TEST_F(ScriptPlayback, WithoutScriptTimeIsTheMonotonicClock)
{
    unsetenv("QUENDRAX_SCRIPT");
    ScriptPlayer::instance().reset();
    EXPECT_FALSE(Clock::scripted());
    // With no script, frameTimeMs must lie between two monotonic readings taken around it.
    const uint64_t before = Clock::monotonicMs();
    const uint64_t t = Clock::frameTimeMs();
    EXPECT_GE(t, before);
    EXPECT_LE(t, Clock::monotonicMs());
}

// Frames of 10 ms wait out the rest of their 16.7; a late frame is made up by the next, so the
// count over a second stays at 60; a stall restarts the schedule with no rush of frames after.
TEST(FramePacer, HoldsSixtyAFrameAndMakesUpALateOne)
{
    constexpr uint64_t F = FramePacer::kFrameNs, ms = 1000000;
    FramePacer pacer;
    uint64_t now = 5 * F;
    // Worked through with F as the frame length. Work of 10 ms waits F-10 ms. F+4 ms waits 0, and
    // the next frame's target is unmoved, so it waits F-14 ms. A 3F stall waits 0 and restarts the
    // schedule, so the next frame waits F-10 ms again.
    EXPECT_EQ(pacer.waitNs(now), 0u);  // the first present sets the schedule
    const uint64_t start = now;
    const struct {
        uint64_t workNs, waitNs;
    } frames[] = {
        {10 * ms, F - 10 * ms},  // on time
        {F + 4 * ms, 0},         // 4 ms late: no wait
        {10 * ms, F - 14 * ms},  // the next makes the 4 ms up
        {3 * F, 0},              // a stall
        {10 * ms, F - 10 * ms},  // a new schedule from the stall's end, no burst
    };
    for (const auto& f : frames) {
        now += f.workNs;
        const uint64_t wait = pacer.waitNs(now);
        EXPECT_EQ(wait, f.waitNs) << f.workNs;
        now += wait;
    }
    // A second of 15 ms frames with one 20 ms frame among them: still 60 frames.
    now = start + 100 * F;
    // A fresh pacer, so the earlier schedule does not carry into the one-second count.
    pacer = FramePacer();
    pacer.waitNs(now);
    const uint64_t second = now + 60 * F;
    int count = 0;
    // Each 15 ms frame is padded out to F. The 20 ms frame at count 20 runs over, the next one
    // waits less, and 60F of time still holds 60 frames.
    for (; now < second; ++count) {
        now += count == 20 ? 20 * ms : 15 * ms;
        now += pacer.waitNs(now);
    }
    EXPECT_EQ(count, 60);
}
