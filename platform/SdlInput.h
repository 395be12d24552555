#pragma once
// SDL's events as the tablet's: the mouse as finger 0, each real finger its own id from 1, keys and
// gamepad buttons as keyboard screen events (Input.h), window focus and iconify as window states,
// the close button as exit. Every point is mapped into the game's picture (Letterbox.h); a press
// on a bar does nothing. Mouse events SDL makes from touches are dropped: the finger came already.
// The keys and buttons report actions (Input.h): a steer (its menu arrow, and its strength for the
// racket), the serve (the menus' press, then KEYCODE_SERVE), pause and back; which key or button
// stands for which follows the player's bindings (KeyBindings.h), and arrows, Enter, Escape and the
// pad's d-pad, A and B stay menu keys whatever they are bound to. A joystick SDL has no mapping for
// steers with its first axis and presses with its first two buttons; a pad pulled out is closed
// and reported. While the game has the keyboard shown (Bps.h) a typed text's characters and the
// editing keys are the keys, and no binding acts.

#include "platform/KeyBindings.h"
#include "platform/Letterbox.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class EventHub;

class SdlInput {
public:
    SdlInput(EventHub& hub, int pictureW, int pictureH);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // SDL_GAMECONTROLLERCONFIG_FILE's mappings, then the player's FOLDER/gamecontrollerdb.txt.
    static void loadPadMappings(const std::string& folder);
    // Before SDL's game controllers start: the variable's file is kept for loadPadMappings, and
    // SDL is told to read none itself.
    static void takeMappingsFileHint();
    // Bindings of its own (tests); otherwise the player's, as the Controls screen leaves them.
    void setBindings(const KeyBindings& b)
    {
        m_bindings = b;
        m_hasBindings = true;
    }
    int padCount() const;  // pads and sticks open now

    void setWindow(int w, int h);  // window points, as SDL's mouse events give them
    const Letterbox& letterbox() const { return m_box; }
    void handle(const SDL_Event& event);
    void endFrame();              // once a frame: forgets a steer pressed and let go in it
    bool takeFullscreenToggle();  // F11 or Alt+Enter since the last call

    // The code points of typed UTF-8 text; a byte of no whole sequence is dropped.
    static std::vector<int> codePoints(const char* utf8);

private:
    void touch(int type, int id, int x, int y);
    void key(int sym, bool down);
    void pointer(int type, int id, double wx, double wy);
    int fingerSlot(SDL_FingerID finger, bool take);
    void button(int sdlButton, bool down);
    void axis(int sdlAxis, int value);
    void steer(int which, int direction, bool down);  // which: 0 keys, 1 pad
    void publishSteer();
    void action(Action act, int sym, bool down);
    void split(int which, int menuCode, Action play, bool down);
    void keyboard(SDL_Keycode k, bool down, bool repeat);
    void typingKey(SDL_Keycode k, bool down);
    void padAdded(int deviceIndex);
    void padRemoved(SDL_JoystickID id);
    bool plainStick(SDL_JoystickID id) const;
    void letGoOfPad();

    struct Pad {
        SDL_JoystickID id;
        SDL_GameController* pad;  // one of the two
        SDL_Joystick* stick;
    };
    void setState(int state);

    EventHub& m_hub;
    Letterbox m_box;
    bool m_mouseDown = false;
    SDL_FingerID m_fingers[9] = {};
    bool m_fingerUsed[9] = {};
    int m_steer[2] = {0, 0};     // -1, 0 or 1 from the keys (left and right held) and the pad
    int m_keysHeld[2] = {0, 0};  // left, right
    double m_stick = 0;          // the left stick's x, -1 to 1, zero inside its dead zone
    int m_stickKey = 0;          // the arrow a deflected stick holds
    int m_steerTap = 0;          // a steer pressed this frame, -1 or 1: seen even if let go at once
    bool m_toggle = false;
    int m_state = 0;  // NAVIGATOR_WINDOW_FULLSCREEN
    KeyBindings current() const;
    KeyBindings m_bindings = KeyBindings::defaults();
    bool m_hasBindings = false;
    std::vector<Pad> m_pads;
};

}  // namespace platform
