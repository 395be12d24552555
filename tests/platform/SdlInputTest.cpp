// SDL's events through the desktop translation, fed with SDL_PushEvent: the fitted picture and
// its bars, fingers as touches of their own, the mouse, keys, and the gamepad's stick and keys as
// a steer with its strength beside the menus' arrows.

#include "platform/Bps.h"
#include "platform/EventHub.h"
#include "platform/Input.h"
#include "platform/SdlInput.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        hub.clear();
        hub.setRequested(kScreenDomain, true);
        hub.setRequested(kNavigatorDomain, true);
    }
    void TearDown() override
    {
        virtualkeyboard_hide();
        hub.clear();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // Through SDL's own queue, as the backend takes them.
    void feed(SDL_Event e)
    {
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        SDL_Event out;
        while (SDL_PollEvent(&out))
            input.handle(out);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        feed(e);
    }
    void mouse(Uint32 type, int x, int y, Uint32 which = 0)
    {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        feed(e);
    }
    void keyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod = 0)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        feed(e);
    }
    void stick(int value)
    {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
        e.caxis.value = Sint16(value);
        feed(e);
    }
    void pad(Uint32 type, int button)
    {
        SDL_Event e{};
        e.type = type;
        e.cbutton.button = Uint8(button);
        feed(e);
    }

    // "touch ID X Y", "move ...", "release ...", "key SYM down|up", "state N", "exit".
    std::vector<std::string> drain()
    {
        std::vector<std::string> out;
        HubEvent e;
        while (hub.pop(e)) {
            const ScreenEvent& s = e.screen;
            if (e.domain == kNavigatorDomain)
                out.push_back(e.code == NAVIGATOR_EXIT ? (e.closeRequest ? "close" : "exit")
                                                       : "state " + std::to_string(e.windowState));
            else if (s.type == SCREEN_EVENT_KEYBOARD)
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
    SdlInput input{hub, 600, 1024};
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(Letterbox, FitsThePictureWithItsShapeAndBars)
{
    const struct {
        int w, h;
        Rect fit;
    } cases[] = {
        {600, 1024, {0, 0, 600, 1024}},
        {400, 683, {0, 0, 400, 682}},     // a hair taller than the shape: a 1-px bar below
        {1280, 720, {429, 0, 421, 720}},  // bars at the sides
        {1920, 1080, {644, 0, 632, 1080}},
        {600, 2048, {0, 512, 600, 1024}},  // bars above and below
        {1, 1, {0, 0, 1, 1}},
        {0, 720, {}},
        {-5, 10, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Letterbox::fit(600, 1024, c.w, c.h), c.fit) << c.w << "x" << c.h;
}

TEST(Letterbox, MapsPointsBackIntoThePictureAndNotFromTheBars)
{
    Letterbox box(600, 1024);
    box.setWindow(1280, 720);  // picture at x 429..849
    const struct {
        double x, y;
        bool clamp, inside;
        int px, py;
    } cases[] = {
        {429, 0, false, true, 0, 0},      {639.5, 360, false, true, 300, 512}, {849.9, 719.9, false, true, 599, 1023},
        {428.9, 360, false, false, 0, 0},  // the left bar
        {850, 360, false, false, 0, 0},    // the right bar
        {100, 360, true, true, 0, 512},    // a held finger on a bar keeps to the edge
        {2000, -50, true, true, 599, 0},
    };
    for (const auto& c : cases) {
        int x = -1, y = -1;
        ASSERT_EQ(box.toPicture(c.x, c.y, c.clamp, x, y), c.inside) << c.x << "," << c.y;
        if (c.inside) {
            EXPECT_EQ(x, c.px) << c.x << "," << c.y;
            EXPECT_EQ(y, c.py) << c.x << "," << c.y;
        }
    }
    Letterbox empty(600, 1024);
    int x, y;
    EXPECT_FALSE(empty.toPicture(1, 1, true, x, y));  // no window yet
}

TEST_F(SdlInputTest, TwoFingersAreTwoTouchesAndMadeUpMouseEventsAreDropped)
{
    input.setWindow(1280, 720);
    finger(SDL_FINGERDOWN, 501, 0.5f, 0.5f);
    mouse(SDL_MOUSEBUTTONDOWN, 640, 360, SDL_TOUCH_MOUSEID);  // SDL's copy of the finger
    finger(SDL_FINGERDOWN, 502, 0.45f, 0.25f);
    finger(SDL_FINGERDOWN, 503, 0.1f, 0.5f);  // on the left bar: nothing
    finger(SDL_FINGERMOTION, 503, 0.5f, 0.6f);
    finger(SDL_FINGERMOTION, 501, 0.55f, 0.5f);
    finger(SDL_FINGERUP, 502, 0.45f, 0.25f);
    finger(SDL_FINGERUP, 501, 0.9f, 0.5f);  // let go over the bar: at the picture's edge
    mouse(SDL_MOUSEBUTTONUP, 640, 360, SDL_TOUCH_MOUSEID);
    EXPECT_EQ(drain(), (Lines{"touch 1 300 512", "touch 2 209 256", "move 1 391 512", "release 2 209 256",
                              "release 1 599 512"}));
    // A finger's id is free again once it is up.
    finger(SDL_FINGERDOWN, 777, 0.5f, 0.5f);
    EXPECT_EQ(drain(), (Lines{"touch 1 300 512"}));
}

TEST_F(SdlInputTest, TheMouseIsFingerZeroAndAPressOnABarDoesNothing)
{
    input.setWindow(400, 683);
    mouse(SDL_MOUSEBUTTONDOWN, 200, 682);  // the 1-px bar below the picture
    mouse(SDL_MOUSEMOTION, 210, 600);
    mouse(SDL_MOUSEBUTTONUP, 210, 600);
    EXPECT_EQ(drain(), Lines{});
    mouse(SDL_MOUSEBUTTONDOWN, 200, 341);
    mouse(SDL_MOUSEMOTION, 100, 100);
    mouse(SDL_MOUSEBUTTONUP, 100, 100);
    EXPECT_EQ(drain(), (Lines{"touch 0 300 512", "move 0 150 150", "release 0 150 150"}));
}

TEST_F(SdlInputTest, TheStickSteersAsFarAsItLeansAndIsAnArrowForTheMenus)
{
    const std::string left = std::to_string(KEYCODE_LEFT), right = std::to_string(KEYCODE_RIGHT);
    input.setWindow(600, 1024);
    const struct {
        int value;
        double steer;
        Lines keys;
    } moves[] = {
        {32767, 1.0, {"key " + right + " down"}},
        {-16384, -16384 / 32767.0, {"key " + right + " up", "key " + left + " down"}},
        {-12000, -12000 / 32767.0, {}},        // below the arrow's lean: still the arrow, as held
        {3000, 0.0, {"key " + left + " up"}},  // inside the dead zone: let go
        {-7999, 0.0, {}},
    };
    for (const auto& m : moves) {
        stick(m.value);
        EXPECT_DOUBLE_EQ(input_steer(), m.steer) << m.value;
        EXPECT_EQ(drain(), m.keys) << m.value;
    }
}

TEST_F(SdlInputTest, KeysAndButtonsReportTheMenusKeysAndTheActions)
{
    const std::string esc = std::to_string(KEYCODE_ESCAPE), ret = std::to_string(KEYCODE_RETURN);
    const std::string space = std::to_string(KEYCODE_SPACE), serve = std::to_string(KEYCODE_SERVE);
    const std::string right = std::to_string(KEYCODE_RIGHT), pause = std::to_string(KEYCODE_PAUSE);
    input.setWindow(600, 1024);
    keyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
    keyEvent(SDL_KEYUP, SDLK_ESCAPE);
    pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B);
    pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);  // bound to serve: the menus' Enter, then the serve
    EXPECT_EQ(drain(), (Lines{"key " + esc + " down", "key " + esc + " up", "key " + esc + " down",
                              "key " + ret + " down", "key " + serve + " down"}));

    // The steer keys: their arrow for the menus (repeated while held) and a steer for the racket.
    keyEvent(SDL_KEYDOWN, SDLK_RIGHT);
    EXPECT_EQ(input_steer(), 1.0);
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.keysym.sym = SDLK_RIGHT;
    repeat.key.repeat = 1;
    feed(repeat);
    keyEvent(SDL_KEYDOWN, SDLK_SPACE);
    keyEvent(SDL_KEYDOWN, SDLK_p);
    keyEvent(SDL_KEYDOWN, SDLK_a);  // left too: the two cancel out
    EXPECT_EQ(input_steer(), 0.0);
    keyEvent(SDL_KEYUP, SDLK_RIGHT);
    EXPECT_EQ(input_steer(), -1.0);
    keyEvent(SDL_KEYUP, SDLK_a);
    input.endFrame();
    EXPECT_EQ(input_steer(), 0.0);
    const std::string left = std::to_string(KEYCODE_LEFT);
    EXPECT_EQ(drain(), (Lines{"key " + right + " down", "key " + right + " down", "key " + space + " down",
                              "key " + serve + " down", "key " + pause + " down", "key " + left + " down",
                              "key " + right + " up", "key " + left + " up"}));

    // A tap quicker than a frame still steers for that frame.
    keyEvent(SDL_KEYDOWN, SDLK_LEFT);
    keyEvent(SDL_KEYUP, SDLK_LEFT);
    EXPECT_EQ(input_steer(), -1.0);
    input.endFrame();
    EXPECT_EQ(input_steer(), 0.0);
    drain();

    // Fullscreen keys are the window's own.
    keyEvent(SDL_KEYDOWN, SDLK_F11);
    EXPECT_TRUE(input.takeFullscreenToggle());
    EXPECT_FALSE(input.takeFullscreenToggle());
    keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
    EXPECT_TRUE(input.takeFullscreenToggle());
    EXPECT_EQ(drain(), Lines{});
}

TEST_F(SdlInputTest, WhileTheKeyboardIsShownTypedCharactersAndEditingKeysAreTheKeys)
{
    auto text = [&](const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
        feed(e);
    };
    auto typed = [](std::initializer_list<int> codes) {
        Lines out;
        for (int c : codes) {
            out.push_back("key " + std::to_string(c) + " down");
            out.push_back("key " + std::to_string(c) + " up");
        }
        return out;
    };
    const std::string pause = std::to_string(KEYCODE_PAUSE);
    // Not typing: P is the bound pause, and typed text is no key.
    keyEvent(SDL_KEYDOWN, SDLK_p);
    text("p");
    EXPECT_EQ(drain(), (Lines{"key " + pause + " down"}));

    ASSERT_EQ(virtualkeyboard_show(), BPS_SUCCESS);
    EXPECT_TRUE(virtualkeyboard_shown());
    keyEvent(SDL_KEYDOWN, SDLK_p);  // the key itself does nothing: its character comes as text
    keyEvent(SDL_KEYDOWN, SDLK_SPACE);
    text("p \xc3\xa9\xe2\x82\xac");
    EXPECT_EQ(drain(), typed({'p', ' ', 0xE9, 0x20AC}));
    const struct {
        SDL_Keycode sym;
        int code;
    } editing[] = {{SDLK_BACKSPACE, KEYCODE_BACKSPACE}, {SDLK_DELETE, KEYCODE_DELETE},   {SDLK_LEFT, KEYCODE_LEFT},
                   {SDLK_RIGHT, KEYCODE_RIGHT},         {SDLK_HOME, KEYCODE_HOME},       {SDLK_END, KEYCODE_END},
                   {SDLK_RETURN, KEYCODE_RETURN},       {SDLK_KP_ENTER, KEYCODE_RETURN}, {SDLK_ESCAPE, KEYCODE_ESCAPE}};
    for (const auto& k : editing) {
        keyEvent(SDL_KEYDOWN, k.sym);
        keyEvent(SDL_KEYUP, k.sym);
        EXPECT_EQ(drain(), typed({k.code})) << SDL_GetKeyName(k.sym);
    }
    // A key bound to an action, or anything else, is not the action while typing.
    KeyBindings own = KeyBindings::defaults();
    own.keys[int(Action::Serve)][0] = SDLK_x;
    input.setBindings(own);
    keyEvent(SDL_KEYDOWN, SDLK_x);
    keyEvent(SDL_KEYDOWN, SDLK_F1);
    EXPECT_EQ(drain(), Lines{});
    keyEvent(SDL_KEYDOWN, SDLK_RIGHT);  // an editing key, no steer
    keyEvent(SDL_KEYUP, SDLK_RIGHT);
    EXPECT_EQ(input_steer(), 0.0);
    drain();

    ASSERT_EQ(virtualkeyboard_hide(), BPS_SUCCESS);
    EXPECT_FALSE(virtualkeyboard_shown());
    text("abc");
    keyEvent(SDL_KEYDOWN, SDLK_BACKSPACE);
    keyEvent(SDL_KEYDOWN, SDLK_p);
    EXPECT_EQ(drain(), (Lines{"key " + pause + " down"})) << "hidden, the keys are as before";
}

TEST_F(SdlInputTest, TheWheelsNotchesAreKeysOfTheirOwnAFewAtMost)
{
    auto wheel = [this](int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        e.wheel.direction = direction;
        feed(e);
    };
    const std::string up = std::to_string(KEYCODE_WHEEL_UP), down = std::to_string(KEYCODE_WHEEL_DOWN);
    wheel(1);
    EXPECT_EQ(drain(), (Lines{"key " + up + " down", "key " + up + " up"}));
    wheel(1, SDL_MOUSEWHEEL_FLIPPED);  // a "natural" scrolling setting: the same way on screen
    EXPECT_EQ(drain(), (Lines{"key " + down + " down", "key " + down + " up"}));
    wheel(-40);
    EXPECT_EQ(drain().size(), 10u);
    EXPECT_EQ(input_device(), Device::Mouse);
    wheel(0);
    virtualkeyboard_show();
    wheel(-1);  // a text being typed takes no wheel as a character
    EXPECT_EQ(drain(), Lines{});
}

TEST(SdlInputText, TypedUtf8BecomesCodePoints)
{
    const struct {
        const char* utf8;
        std::vector<int> codes;
    } cases[] = {
        {"", {}},
        {"aZ ~", {'a', 'Z', ' ', '~'}},
        {"\xc3\xa9\xc3\xbf", {0xE9, 0xFF}},
        {"\xe2\x82\xac\xf0\x9f\x99\x82", {0x20AC, 0x1F642}},
        {"a\xc3", {'a'}},              // cut short
        {"\xa9x", {'x'}},              // a stray continuation byte
        {"\xc0\xaf!", {'!'}},          // an overlong '/'
        {"\xed\xa0\x80y", {'y'}},      // a surrogate
        {"\xf4\x90\x80\x80z", {'z'}},  // past the last code point
        {"\xff\xfe", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SdlInput::codePoints(c.utf8), c.codes) << c.utf8;
}

TEST_F(SdlInputTest, WindowStatesAndCloseBecomeNavigatorEvents)
{
    auto window = [&](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        feed(e);
    };
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_FOCUS_LOST);  // no change, no event
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_FOCUS_LOST);  // hidden stays hidden
    window(SDL_WINDOWEVENT_RESTORED);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    feed(quit);
    EXPECT_EQ(drain(), (Lines{"state 1", "state 0", "state 2", "state 0", "close"})) << "the player's close: may ask";
}
