// The player's keys and pads: bindings kept in a file and changed, a stick SDL has no mapping for
// (SDL's virtual joystick), a pad pulled out, and the window's place against its frame.

#include "platform/EventHub.h"
#include "platform/Input.h"
#include "platform/InputScript.h"
#include "platform/KeyBindings.h"
#include "platform/SdlInput.h"
#include "platform/WindowSettings.h"
#include "tests/support/TempDir.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace platform;

namespace keys_and_pads_platform {

// Reads the whole file into one string; a file that cannot be opened gives an empty string.
std::string slurp(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(KeyBindings, AreWrittenAndReadBackByNameAndADamagedLineKeepsItsDefaults)
{
    test::TempDir dir;
    const std::string path = dir.file("keys.cfg");
    // The file holds one line per action: name|first key|second key|pad button, with keys written
    // by name.
    KeyBindings b = KeyBindings::defaults();
    b.keys[int(Action::Left)][0] = SDLK_j;
    b.keys[int(Action::Serve)][1] = SDLK_UNKNOWN;
    b.pads[int(Action::Pause)] = SDL_CONTROLLER_BUTTON_Y;
    ASSERT_TRUE(writeBindings(path, b));
    EXPECT_NE(slurp(path).find("left|J|A|dpleft\n"), std::string::npos) << slurp(path);

    KeyBindings back = KeyBindings::defaults();
    // Reading into defaults lets the file override them: the arrow that J displaced and Space both
    // map to Action::Count, and Start no longer pauses once Y does.
    EXPECT_TRUE(readBindings(path, back));
    EXPECT_EQ(back.forKey(SDLK_j), Action::Left);
    EXPECT_EQ(back.forKey(SDLK_LEFT), Action::Count) << "J took the arrow's place";
    EXPECT_EQ(back.forKey(SDLK_SPACE), Action::Count);
    EXPECT_EQ(back.forPad(SDL_CONTROLLER_BUTTON_Y), Action::Pause);
    EXPECT_EQ(back.forPad(SDL_CONTROLLER_BUTTON_START), Action::Count);

    // A file of good lines reads true with nothing on stderr; a bad line makes the read false and
    // writes a message naming the file, while that line's action keeps its defaults. An empty key
    // field means that slot has no key.
    const struct {
        const char* text;
        bool good;
        Action forJ;
    } files[] = {
        {"left|J||dpleft\n", true, Action::Left},
        {"left|J||dpleft\r\nback|Escape||b\r\n", true, Action::Left},  // written on another system
        {"left|NoSuchKey||dpleft\n", false, Action::Count},            // the line keeps its defaults
        {"left|J||nobutton\n", false, Action::Count},
        {"jump|J||a\n", false, Action::Count},          // no such action
        {"left|J\n", false, Action::Count},             // too few fields
        {"left|J|A|dpleft|x\n", false, Action::Count},  // too many
        {"\n\n", true, Action::Count},
    };
    for (const auto& f : files) {
        // Written in binary so the CR LF of the second case reaches the file unchanged.
        std::ofstream(path, std::ios::binary) << f.text;
        KeyBindings read = KeyBindings::defaults();
        testing::internal::CaptureStderr();
        EXPECT_EQ(readBindings(path, read), f.good) << f.text;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.empty(), f.good) << f.text;
        if (!f.good) {
            EXPECT_NE(err.find(path), std::string::npos) << "one line naming the file";
        }
        EXPECT_EQ(read.forKey(SDLK_j), f.forJ) << f.text;
        // Escape stays on Back in every case, from the defaults or from the file.
        EXPECT_EQ(read.forKey(SDLK_ESCAPE), Action::Back) << f.text;
    }
    // A 100000-character file is refused as too long and leaves the defaults in place.
    std::ofstream(path, std::ios::binary) << std::string(100000, 'x');
    KeyBindings big = KeyBindings::defaults();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(readBindings(path, big));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("too long"), std::string::npos);
    EXPECT_EQ(big.forKey(SDLK_LEFT), Action::Left);
}

class PadInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Where the game-controller subsystem cannot start, the test is skipped rather than
        // failed.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            GTEST_SKIP() << "SDL's joysticks cannot start here: " << SDL_GetError();
        // Stale SDL and hub events are flushed, and the screen domain is requested so the hub
        // keeps the key and touch events that SdlInput pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        hub.clear();
        hub.setRequested(kScreenDomain, true);
    }
    void TearDown() override
    {
        hub.clear();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    void pump(SdlInput& input)
    {
        // Pumping first turns virtual joystick changes into events before they are polled.
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            input.handle(e);
    }
    // "key SYM down|up" and "touch|move|release ID X Y".
    std::vector<std::string> drain()
    {
        std::vector<std::string> out;
        HubEvent e;
        while (hub.pop(e)) {
            const ScreenEvent& s = e.screen;
            // Key events print their sym and down or up from KEY_DOWN; any other event is read as
            // a touch kind, with release as the fallback.
            if (s.type == SCREEN_EVENT_KEYBOARD)
                out.push_back("key " + std::to_string(s.keySym) + (s.keyFlags & KEY_DOWN ? " down" : " up"));
            else
                out.push_back(std::string(s.type == SCREEN_EVENT_MTOUCH_TOUCH  ? "touch "
                                          : s.type == SCREEN_EVENT_MTOUCH_MOVE ? "move "
                                                                               : "release ") +
                              std::to_string(s.touchId) + " " + std::to_string(s.position[0]) + " " +
                              std::to_string(s.position[1]));
        }
        return out;
    }
    EventHub& hub = EventHub::instance();
};

using Lines = std::vector<std::string>;

TEST_F(PadInput, AStickWithoutAMappingSteersWithItsFirstAxisAndPressesWithItsFirstButtonsUntilPulledOut)
{
    SdlInput input(hub, 600, 1024);
    input.setWindow(600, 1024);
    // A virtual stick of unknown type with 2 axes, 4 buttons and no hats.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    pump(input);
    ASSERT_EQ(input.padCount(), 1);
    EXPECT_FALSE(SDL_IsGameController(index)) << "a stick SDL knows would not test the fallback";
    const std::string ret = std::to_string(KEYCODE_RETURN), esc = std::to_string(KEYCODE_ESCAPE);
    const std::string right = std::to_string(KEYCODE_RIGHT);

    // Each change is followed by its own pump, so SdlInput sees the changes one at a time in this
    // order.
    auto set = [&](auto setter, int which, int value) {
        setter(stick, which, value);
        pump(input);
    };
    set([](SDL_Joystick* j, int b, int v) { SDL_JoystickSetVirtualButton(j, b, Uint8(v)); }, 0, 1);
    set([](SDL_Joystick* j, int b, int v) { SDL_JoystickSetVirtualButton(j, b, Uint8(v)); }, 0, 0);
    set([](SDL_Joystick* j, int b, int v) { SDL_JoystickSetVirtualButton(j, b, Uint8(v)); }, 1, 1);
    set([](SDL_Joystick* j, int a, int v) { SDL_JoystickSetVirtualAxis(j, a, Sint16(v)); }, 0, 30000);
    EXPECT_EQ(input_device(), Device::Pad);
    EXPECT_NEAR(input_steer(), 30000 / 32767.0, 1e-9);
    const std::string serve = std::to_string(KEYCODE_SERVE);
    // Button 0 presses and releases Return and Serve together, and button 1 presses Escape. Axis 0
    // at 30000 both steers and holds the Right key.
    EXPECT_EQ(drain(), (Lines{"key " + ret + " down", "key " + serve + " down", "key " + ret + " up",
                              "key " + serve + " up", "key " + esc + " down", "key " + right + " down"}));

    // Pulled out while held: its handle is closed, what it held is let go (SDL lets go of its
    // buttons itself) and the loss is reported.
    const SDL_JoystickID id = SDL_JoystickInstanceID(stick);
    // The handle is closed first, and the device is found again by instance id because its index
    // can change.
    SDL_JoystickClose(stick);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id)
            SDL_JoystickDetachVirtual(i);
    pump(input);
    EXPECT_EQ(input.padCount(), 0);
    // With the stick gone, the steer falls back to 0.
    EXPECT_EQ(input_steer(), 0.0);
    const std::string lost = std::to_string(KEYCODE_PAD_LOST);
    // The held Right and Escape are let go, then a pad-lost key is pressed and released.
    EXPECT_EQ(drain(),
              (Lines{"key " + right + " up", "key " + esc + " up", "key " + lost + " down", "key " + lost + " up"}));
}

// A virtual joystick typed as a game controller, with every standard axis and button, is opened as
// a controller; the second round checks that a pad plugged in again after removal is found again.
TEST_F(PadInput, APadThatSDLMapsIsOpenedAsAGameControllerAndReplugged)
{
    SdlInput input(hub, 600, 1024);
    input.setWindow(600, 1024);
    for (int round = 0; round < 2; ++round) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* pad = SDL_JoystickOpen(index);
        ASSERT_NE(pad, nullptr);
        pump(input);
        EXPECT_EQ(input.padCount(), 1) << "round " << round;
        SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
        pump(input);
        // Start arrives as the pause key.
        EXPECT_EQ(drain(), (Lines{"key " + std::to_string(KEYCODE_PAUSE) + " down"})) << "round " << round;
        SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 0);
        const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
        SDL_JoystickClose(pad);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id)
                SDL_JoystickDetachVirtual(i);
        pump(input);
        EXPECT_EQ(input.padCount(), 0) << "round " << round;
        // Drained only to throw away the release and removal events before the next round.
        drain();
    }
}

TEST_F(PadInput, ChangedBindingsMoveTheActionsAndTheMenusKeepTheirKeys)
{
    SdlInput input(hub, 600, 1024);
    input.setWindow(600, 1024);
    KeyBindings b = KeyBindings::defaults();
    b.keys[int(Action::Serve)][0] = SDLK_k;
    b.keys[int(Action::Serve)][1] = SDLK_UNKNOWN;
    b.keys[int(Action::Back)][0] = SDLK_q;
    b.keys[int(Action::Left)][0] = SDLK_j;
    input.setBindings(b);
    auto key = [&](SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        input.handle(e);
    };
    const std::string ret = std::to_string(KEYCODE_RETURN), esc = std::to_string(KEYCODE_ESCAPE);
    // The new keys act, and Enter, Escape and the arrows still find their way through menus; only
    // the bound key serves, and only the bound keys steer.
    const std::string serve = std::to_string(KEYCODE_SERVE), left = std::to_string(KEYCODE_LEFT);
    key(SDLK_k), key(SDLK_q), key(SDLK_RETURN), key(SDLK_ESCAPE), key(SDLK_SPACE);
    EXPECT_EQ(input_device(), Device::Keys);
    // K gives Return and Serve, Q gives Escape, Return and Escape keep their own keys, and Space,
    // now bound to nothing, sends nothing.
    EXPECT_EQ(drain(), (Lines{"key " + ret + " down", "key " + serve + " down", "key " + esc + " down",
                              "key " + ret + " down", "key " + esc + " down"}));
    // The left arrow, which J displaced on Left, no longer steers, though it still sends the Left
    // key; J steers fully left at -1.
    key(SDLK_LEFT);
    EXPECT_EQ(input_steer(), 0.0);
    key(SDLK_j);
    EXPECT_EQ(input_steer(), -1.0);
    EXPECT_EQ(drain(), (Lines{"key " + left + " down", "key " + left + " down"}));
}

// The arrows, Enter and Escape bound to other actions keep their menu meaning in the menus, and
// their binding in play.
TEST_F(PadInput, MenuKeysBoundElsewhereStillMoveConfirmAndGoBackInTheMenus)
{
    SdlInput input(hub, 600, 1024);
    input.setWindow(600, 1024);
    KeyBindings b = KeyBindings::defaults();
    b.keys[int(Action::Pause)][1] = SDLK_RETURN;
    b.keys[int(Action::Serve)][0] = SDLK_UP;
    b.keys[int(Action::Serve)][1] = SDLK_ESCAPE;
    b.keys[int(Action::Back)][0] = SDLK_LEFT;
    b.keys[int(Action::Back)][1] = SDLK_DOWN;
    b.pads[int(Action::Back)] = SDL_CONTROLLER_BUTTON_A;
    b.pads[int(Action::Serve)] = SDL_CONTROLLER_BUTTON_DPAD_UP;
    input.setBindings(b);
    auto key = [&](SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        input.handle(e);
    };
    auto line = [](int code) { return "key " + std::to_string(code) + " down"; };
    auto menu = [&](int code) { return line(code | KEYCODE_MENU_ONLY); };
    // Each comes with its menu meaning for the menus alone, and its binding for play beside it.
    key(SDLK_RETURN), key(SDLK_ESCAPE), key(SDLK_UP), key(SDLK_DOWN), key(SDLK_LEFT);
    // In play, Return and Down both arrive as the play-pause key, since they are bound to Pause
    // and Back, while Escape and Up arrive as Serve; each menu meaning carries the
    // KEYCODE_MENU_ONLY bit.
    EXPECT_EQ(drain(), (Lines{menu(KEYCODE_RETURN), line(KEYCODE_PLAY_PAUSE), menu(KEYCODE_ESCAPE), line(KEYCODE_SERVE),
                              menu(KEYCODE_UP), line(KEYCODE_SERVE), menu(KEYCODE_DOWN), line(KEYCODE_PLAY_PAUSE),
                              line(KEYCODE_LEFT)}))
        << "Left, still bound to the steer as well, is the steer's first";
    // These answer by the button rather than by the bindings set above: A confirms although it is
    // bound to Back, and the d-pad up has no menu action although Serve uses it.
    EXPECT_EQ(b.forMenuPad(SDL_CONTROLLER_BUTTON_A), Action::Serve);
    EXPECT_EQ(b.forMenuPad(SDL_CONTROLLER_BUTTON_DPAD_UP), Action::Count);
    EXPECT_EQ(b.forMenuPad(SDL_CONTROLLER_BUTTON_START), Action::Pause);
    EXPECT_EQ(b.forMenuKey(SDLK_p), Action::Pause) << "any other key is its binding";
}

TEST(ScriptLines, DesktopKeysAndPadLinesParseAndBadOnesNameTheirLine)
{
    std::string error;
    const auto good = InputScript::parse(
        "1 keydown Return\n2 keyup Return\n3 pad plug\n4 pad plug stick\n5 pad a down\n6 pad leftx -32768\n7 pad "
        "unplug\n",
        error);
    ASSERT_TRUE(good) << error;
    ASSERT_EQ(good->events().size(), 7u);
    // keydown and keyup lines become DeviceKey events, with id 1 for down and 0 for up.
    EXPECT_EQ(good->events()[0].kind, ScriptEvent::Kind::DeviceKey);
    EXPECT_EQ(good->events()[0].id, 1);
    EXPECT_EQ(good->events()[1].id, 0);
    // A pad line keeps its words after "pad".
    EXPECT_EQ(good->events()[5].words, "leftx -32768");
    // The bad lines are an unknown key name, a missing key, an empty pad line, a bad button state,
    // an axis value beyond the 16-bit signed range, a pad word with nothing after it, and unplug
    // with an argument.
    const char* bad[] = {"1 keydown NoSuchKey\n", "1 keydown\n", "1 pad\n",           "1 pad a sideways\n",
                         "1 pad leftx 40000\n",   "1 pad x\n",   "1 pad unplug now\n"};
    for (const char* line : bad) {
        EXPECT_FALSE(InputScript::parse(line, error)) << line;
        // Only the prefix is checked; rfind at position 0 tests that the error begins with it.
        EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
    }
}

TEST(WindowPlace, WithItsFrameTheWindowStaysInsideTheUsableArea)
{
    // This frame adds 25 pixels above the window, 4 below and 1 on each side.
    const Frame openbox{25, 1, 4, 1};
    const struct {
        Rect window, usable;
        Frame frame;
        Rect fit;
    } cases[] = {
        {{470, 36, 426, 728}, {0, 0, 1366, 768}, openbox, {470, 36, 426, 728}},    // fits: stays
        {{470, 40, 426, 728}, {0, 0, 1366, 768}, openbox, {470, 36, 426, 728}},    // its frame's foot off the bottom
        {{470, 0, 426, 728}, {0, 0, 1366, 768}, openbox, {470, 25, 426, 728}},     // its title bar above the top
        {{470, 20, 450, 768}, {0, 0, 1366, 768}, openbox, {470, 25, 433, 739}},    // too tall: shrunk, shape kept
        {{1300, 100, 400, 683}, {0, 0, 1366, 768}, openbox, {965, 81, 400, 683}},  // off the right edge
        {{100, 100, 400, 683}, {0, 32, 1920, 1048}, {}, {100, 100, 400, 683}},     // no frame at all
    };
    for (const auto& c : cases) {
        const Rect r = fitWithFrame(c.window, c.frame, c.usable);
        EXPECT_EQ(r, c.fit) << c.window.x << "," << c.window.y << " got " << r.x << "," << r.y << " " << r.w << "x"
                            << r.h;
    }

    const std::vector<Rect> two{{0, 0, 1366, 768}, {1366, 0, 1920, 1080}};
    // The remembered window goes to the display that holds most of it: from x 1300 to 1700 it has
    // 66 columns on the first display and 334 on the second. A window past every display, or
    // nothing remembered, gives -1.
    EXPECT_EQ(displayHolding({true, 100, 40, 400, 683, false}, two), 0);
    EXPECT_EQ(displayHolding({true, 1300, 40, 400, 683, false}, two), 1) << "mostly on the second";
    EXPECT_EQ(displayHolding({true, 3400, 40, 400, 683, false}, two), -1) << "a monitor since unplugged";
    EXPECT_EQ(displayHolding({true, 3400, 40, 400, 683, false}, {two[0]}), -1);
    EXPECT_EQ(displayHolding({false, 100, 40, 400, 683, false}, two), -1) << "nothing remembered";
}

}  // namespace keys_and_pads_platform
