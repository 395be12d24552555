#pragma once
// Desktop input beyond the tablet's touches: key symbols of keyboard screen events, and the
// player's actions. Every press arrives as the key the menus move and press by; the steer (keys,
// d-pad or stick) is also held as a strength the game's racket reads, and the serve/fire action
// and a pad pulled out come as keys of their own. Which of them counts is the game's business.

namespace platform {

constexpr int KEYCODE_RETURN = 13;
constexpr int KEYCODE_ESCAPE = 27;  // also the gamepad's B and Back: the game's back key
constexpr int KEYCODE_SPACE = 32;
constexpr int KEYCODE_PAUSE = 'p';  // P or the gamepad's Start outside play: resume, or else go on
constexpr int KEYCODE_LEFT = 0xF051;
constexpr int KEYCODE_UP = 0xF052;
constexpr int KEYCODE_RIGHT = 0xF053;
constexpr int KEYCODE_DOWN = 0xF054;
// While a text is typed (virtualkeyboard_show): a character is its own code, and these edit it.
constexpr int KEYCODE_BACKSPACE = 0xF008;
constexpr int KEYCODE_DELETE = 0xF0FF;
constexpr int KEYCODE_HOME = 0xF050;
constexpr int KEYCODE_END = 0xF057;
// A notch of the mouse wheel, away from the player or towards: only a list that scrolls takes it.
constexpr int KEYCODE_WHEEL_UP = 0xF0A8;
constexpr int KEYCODE_WHEEL_DOWN = 0xF0A9;

constexpr int KEY_DOWN = 0x1;  // SCREEN_PROPERTY_KEY_FLAGS: set on a press, clear on a release

constexpr int KEYCODE_SERVE = 0xF0A0;     // the bound serve/fire, after the menus' Enter or Space
constexpr int KEYCODE_PAD_LOST = 0xF0A1;  // a pad or stick was pulled out
// A menu key (an arrow, Enter, Escape; the d-pad, A, B, Back) bound to another action arrives as
// its menu code with this flag, for the menus alone, and its binding as a play code beside it:
// the steer, KEYCODE_SERVE, or KEYCODE_PLAY_PAUSE for the bound pause or back.
constexpr int KEYCODE_MENU_ONLY = 0x100000;
constexpr int KEYCODE_PLAY_PAUSE = 0xF0A2;

// Each code means one thing: the serve sent beside Enter once scrolled a list as the wheel did.
static_assert(KEYCODE_WHEEL_UP != KEYCODE_SERVE && KEYCODE_WHEEL_UP != KEYCODE_PAD_LOST &&
              KEYCODE_WHEEL_UP != KEYCODE_PLAY_PAUSE && KEYCODE_WHEEL_DOWN != KEYCODE_SERVE &&
              KEYCODE_WHEEL_DOWN != KEYCODE_PAD_LOST && KEYCODE_WHEEL_DOWN != KEYCODE_PLAY_PAUSE);

// The device the player last used, for the focus (shown for keys and pads only) and the prompts.
// Until the player uses one, the one likeliest in hand: a new window names the keyboard
// (input_start_device), a pad plugged in before any input the pad (input_suggest_device).
enum class Device { Touch, Mouse, Keys, Pad };
void input_set_device(Device device);
void input_start_device(Device device);
void input_suggest_device(Device device);
Device input_device();

// The Controls screen's "press a key": while waiting, the next key or pad button pressed is kept
// for it and does nothing else. Escape is kept too (the screen takes it as "cancel").
void input_capture_start();
void input_capture_stop();
bool input_captured(bool& pad, int& code);  // once per press: SDL's key code or pad button

// The steer held now, -1 (full left) to 1 (full right): the bound keys and d-pad at full
// strength, else the stick as far as it leans. A steer pressed and let go within one frame still
// reads as a full one until that frame ends (SdlInput::endFrame).
double input_steer();

}  // namespace platform
