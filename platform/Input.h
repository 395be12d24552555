#pragma once
// Desktop input beyond the tablet's touches: key symbols of keyboard screen events, and what the
// game tells the input about itself. While a level is played, the arrow keys, the gamepad's stick
// and pad move the racket through a finger of their own along its touch band, and Space, Enter or
// the gamepad's A tap the play; elsewhere they arrive as keys (focus moves and presses).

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
constexpr int KEYCODE_WHEEL_UP = 0xF0A0;
constexpr int KEYCODE_WHEEL_DOWN = 0xF0A1;

constexpr int KEY_DOWN = 0x1;  // SCREEN_PROPERTY_KEY_FLAGS: set on a press, clear on a release

constexpr int kRacketFingerId = 30;  // the keys' and the stick's finger
constexpr int kTapFingerId = 31;     // Space, Enter and the gamepad's A in play

// The device the player last used, for the focus (shown for keys and pads only) and the prompts.
enum class Device { Touch, Mouse, Keys, Pad };
void input_set_device(Device device);
Device input_device();

// The Controls screen's "press a key": while waiting, the next key or pad button pressed is kept
// for it and does nothing else. Escape is kept too (the screen takes it as "cancel").
void input_capture_start();
void input_capture_stop();
bool input_captured(bool& pad, int& code);  // once per press: SDL's key code or pad button

void input_set_playing(bool playing);  // the game, each frame: a level takes the racket keys
bool input_playing();

}  // namespace platform
