/*
 * Turns SDL events into the hub's touch, key and window-state pushes, and keeps process-wide
 * atomics for the steer strength, the device the prompts name, and a one-shot capture of the next
 * press. handle() sends each event on: mouse and fingers are mapped through the letterbox into
 * picture points, while keys and pad buttons are looked up in the bindings (current()) and pushed
 * through steer, split or action. The left stick becomes both a steer strength and a held menu
 * arrow. steer and axis store their parts in members, and publishSteer combines them into g_steer;
 * endFrame clears the frame's tap and publishes again. takeMappingsFileHint acts once per process
 * and is called again by loadPadMappings, which then hands SDL the kept file and the folder's one.
 */
#include "platform/SdlInput.h"

#include "platform/Bps.h"
#include "platform/EventHub.h"
#include "platform/Input.h"
#include "base/Utf8.h"
#include "base/SmallFile.h"
#include "base/TerminalText.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace platform {

namespace {

// What input_steer returns: a held strength from -1 to 1, or a tap's direction. It is written only
// by the constructor and publishSteer.
std::atomic<double> g_steer{0.0};
// A suggestion changes the device only until real input has set it (g_deviceUsed).
// input_start_device sets the device and opens it to suggestions again.
std::atomic<int> g_device{int(Device::Touch)};
std::atomic<bool> g_deviceUsed{false};
// The states change by compare-exchange: start sets 1, capture moves 1 to 2 so only the first
// press is kept, and input_captured moves 2 to 0 so a catch is read once.
std::atomic<int> g_capture{0};  // 0 off, 1 waiting, 2 caught
std::atomic<bool> g_capturedPad{false};
// The raw SDL button or keycode, not a KEYCODE_ value; g_capturedPad tells which of the two it is.
std::atomic<int> g_capturedCode{0};

// True when the press was kept for the Controls screen.
bool capture(bool pad, int code)
{
    // Fails unless capture is armed and empty, so a second press before input_captured finds 2 and
    // goes on as normal input.
    int waiting = 1;
    if (!g_capture.compare_exchange_strong(waiting, 2))
        return false;
    g_capturedPad = pad;
    g_capturedCode = code;
    return true;
}

// Both limits are on SDL's -32768..32767 axis scale. Below 8000 the steer is zero and the stick's
// arrow is let go. From 16000 on an arrow is held. In between the arrow stays as it was, so a
// stick easing back does not flicker the arrow.
constexpr int kStickDeadZone = 8000;
constexpr int kStickArrow = 16000;  // a stick pushed this far is also an arrow key, for the menus

// The keys and buttons the menus move, press and go back by, whatever else they are bound to.
int menuCodeOfKey(SDL_Keycode k)
{
    // Zero means the key is no menu key, which is what menuKey tests.
    switch (k) {
    case SDLK_LEFT: return KEYCODE_LEFT;
    case SDLK_RIGHT: return KEYCODE_RIGHT;
    case SDLK_UP: return KEYCODE_UP;
    case SDLK_DOWN: return KEYCODE_DOWN;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KEYCODE_RETURN;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KEYCODE_ESCAPE;
    default: return 0;
    }
}

// A presses and B or Back go back, the same as Return and Escape on the keyboard.
int menuCodeOfButton(int b)
{
    switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KEYCODE_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KEYCODE_RIGHT;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return KEYCODE_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KEYCODE_DOWN;
    case SDL_CONTROLLER_BUTTON_A: return KEYCODE_RETURN;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK: return KEYCODE_ESCAPE;
    default: return 0;
    }
}

bool menuKey(SDL_Keycode k) { return menuCodeOfKey(k) != 0; }
bool menuButton(int b) { return menuCodeOfButton(b) != 0; }

}  // namespace

// Marks real use, so later suggestions leave the device alone.
void input_set_device(Device device)
{
    g_deviceUsed = true;
    g_device = int(device);
}
void input_start_device(Device device)
{
    g_deviceUsed = false;
    g_device = int(device);
}
void input_suggest_device(Device device)
{
    if (!g_deviceUsed)
        g_device = int(device);
}
// Arming overwrites a catch not yet read, and stopping drops it too.
void input_capture_start() { g_capture = 1; }
void input_capture_stop() { g_capture = 0; }
bool input_captured(bool& pad, int& code)
{
    int caught = 2;
    if (!g_capture.compare_exchange_strong(caught, 0))
        return false;
    pad = g_capturedPad;
    code = g_capturedCode;
    return true;
}
Device input_device() { return Device(g_device.load()); }
double input_steer() { return g_steer; }

// g_steer outlives any instance, so a new input starts with no steer.
SdlInput::SdlInput(EventHub& hub, int pictureW, int pictureH) : m_hub(hub), m_box(pictureW, pictureH) { g_steer = 0.0; }

void SdlInput::setWindow(int w, int h) { m_box.setWindow(w, h); }

void SdlInput::touch(int type, int id, int x, int y) { m_hub.pushTouch(type, id, x, y); }

void SdlInput::key(int sym, bool down) { m_hub.pushKey(sym, down); }

void SdlInput::pointer(int type, int id, double wx, double wy)
{
    int x = 0, y = 0;
    // The third argument is true for moves and releases and false for presses; when toPicture
    // refuses the point, nothing is pushed.
    if (m_box.toPicture(wx, wy, type != SCREEN_EVENT_MTOUCH_TOUCH, x, y))
        touch(type, id, x, y);
}

// Slots are searched linearly. The id pushed is slot + 1, so fingers are 1 to 9 and the mouse
// keeps 0. With take false, a finger that is not followed gives -1.
int SdlInput::fingerSlot(SDL_FingerID finger, bool take)
{
    for (int i = 0; i < 9; ++i)
        if (m_fingerUsed[i] && m_fingers[i] == finger)
            return i;
    if (!take)
        return -1;
    for (int i = 0; i < 9; ++i)
        if (!m_fingerUsed[i]) {
            m_fingerUsed[i] = true;
            m_fingers[i] = finger;
            return i;
        }
    return -1;  // a tenth finger is not followed
}

void SdlInput::setState(int state)
{
    // Only a change is pushed, so repeated focus or show events give one state each.
    if (state != m_state) {
        m_state = state;
        m_hub.pushWindowState(state);
    }
}

void SdlInput::steer(int which, int direction, bool down)
{
    // Keys: right held minus left held, so holding both gives 0. With left held (-1), pressing
    // right gives 0, and letting go of left gives 1. Pad: the last pressed direction wins, and a
    // release clears only the direction still held. For example, left then right then left's
    // release stays at 1.
    if (which == 0) {
        m_keysHeld[direction < 0 ? 0 : 1] = down ? 1 : 0;
        m_steer[0] = m_keysHeld[1] - m_keysHeld[0];
    } else {
        m_steer[1] = down ? direction : (m_steer[1] == direction ? 0 : m_steer[1]);
    }
    // Seen by publishSteer only when nothing is held, until endFrame clears it.
    if (down)
        m_steerTap = direction;
    publishSteer();
}

void SdlInput::publishSteer()
{
    // Keys come first, then pad buttons, then the stick. Both keys held gives m_steer[0] == 0, so
    // a pad button or the stick decides, and with neither the result is 0 while still holding.
    const double held = m_steer[0] ? m_steer[0] : m_steer[1] ? m_steer[1] : m_stick;
    const bool holding = m_keysHeld[0] || m_keysHeld[1] || m_steer[1] || m_stick != 0;
    g_steer = holding ? held : double(m_steerTap);
}

// A menu key bound to another action: the menus take the key's own meaning, play the binding's.
void SdlInput::split(int which, int menuCode, Action play, bool down)
{
    // KEYCODE_MENU_ONLY marks the menu's copy of the key. A play of Action::Count (a keyboard
    // repeat) pushes only that copy.
    key(menuCode | KEYCODE_MENU_ONLY, down);
    switch (play) {
    case Action::Left:
    case Action::Right: steer(which, play == Action::Left ? -1 : 1, down); break;
    case Action::Serve: key(KEYCODE_SERVE, down); break;
    case Action::Pause:
    case Action::Back: key(KEYCODE_PLAY_PAUSE, down); break;
    default: break;
    }
}

void SdlInput::action(Action act, int sym, bool down)
{
    // For Serve, sym is the press the menus see, pushed before KEYCODE_SERVE.
    switch (act) {
    case Action::Left:
    case Action::Right: break;  // the callers steer
    case Action::Serve:
        key(sym, down);
        key(KEYCODE_SERVE, down);
        break;
    case Action::Pause: key(KEYCODE_PAUSE, down); break;
    case Action::Back: key(KEYCODE_ESCAPE, down); break;
    default: break;
    }
}

void SdlInput::button(int b, bool down)
{
    if (down)
        input_set_device(Device::Pad);
    // Only a press is captured; its release finds capture off and goes through the bindings as
    // usual.
    if (down && capture(true, b))
        return;
    const KeyBindings bound = current();
    const Action act = bound.forPad(b);
    // Action::Count means unbound. A menu button bound to what it already means in the menus is
    // not split and takes the paths below.
    if (menuButton(b) && act != Action::Count && act != bound.forMenuPad(b)) {
        split(1, menuCodeOfButton(b), act, down);
        return;
    }
    if (act == Action::Left || act == Action::Right) {
        const int direction = act == Action::Left ? -1 : 1;
        steer(1, direction, down);
        key(direction < 0 ? KEYCODE_LEFT : KEYCODE_RIGHT, down);
        return;
    }
    if (act != Action::Count) {
        // Serve's menu press from a pad is Return.
        action(act, KEYCODE_RETURN, down);
        return;
    }
    // The pad's own d-pad and A, B and Back always find their way through the menus, bound or not.
    switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key(KEYCODE_LEFT, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key(KEYCODE_RIGHT, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: key(KEYCODE_UP, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key(KEYCODE_DOWN, down); break;
    case SDL_CONTROLLER_BUTTON_A: key(KEYCODE_RETURN, down); break;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK: action(Action::Back, KEYCODE_ESCAPE, down); break;
    default: break;
    }
}

void SdlInput::keyboard(SDL_Keycode k, bool down, bool repeat)
{
    if (down)
        input_set_device(Device::Keys);
    // Only a fresh press is captured, never a repeat.
    if (down && !repeat && capture(false, k))
        return;
    const KeyBindings bound = current();
    const bool arrow = k == SDLK_LEFT || k == SDLK_RIGHT || k == SDLK_UP || k == SDLK_DOWN;
    Action act = bound.forKey(k);
    if (menuKey(k) && act != Action::Count && act != bound.forMenuKey(k)) {
        // A split key's repeat goes on only for arrows, and then as the menu arrow alone, so the
        // bound action is not pressed again.
        if (!repeat || arrow)
            split(0, menuCodeOfKey(k), repeat ? Action::Count : act, down);
        return;
    }
    // An unbound keypad Enter borrows Return's binding.
    if (k == SDLK_KP_ENTER && act == Action::Count)
        act = bound.forKey(SDLK_RETURN);
    // An unbound Escape or Back still goes back.
    if (act == Action::Count && (k == SDLK_ESCAPE || k == SDLK_AC_BACK))
        act = Action::Back;
    const bool steers = act == Action::Left || act == Action::Right;
    // Of the repeats, only arrows and steering keys go on; the rest are dropped.
    if (repeat && !arrow && !steers)
        return;
    if (steers) {
        const int direction = act == Action::Left ? -1 : 1;
        // Repeats leave the steer alone; only the menu arrow below repeats.
        if (!repeat)
            steer(0, direction, down);
        key(direction < 0 ? KEYCODE_LEFT : KEYCODE_RIGHT, down);  // a held key repeats in the menus
        return;
    }
    if (act != Action::Count) {
        if (!repeat)
            action(act, k == SDLK_SPACE ? KEYCODE_SPACE : KEYCODE_RETURN, down);
        return;
    }
    // Arrows and Enter always find their way through the menus, whatever the bindings.
    switch (k) {
    case SDLK_LEFT: key(KEYCODE_LEFT, down); break;
    case SDLK_RIGHT: key(KEYCODE_RIGHT, down); break;
    case SDLK_UP: key(KEYCODE_UP, down); break;
    case SDLK_DOWN: key(KEYCODE_DOWN, down); break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (!repeat)
            key(KEYCODE_RETURN, down);
        break;
    default: break;
    }
}

// While a text is typed its characters come as SDL_TEXTINPUT; of the keys only those that edit it
// count, as themselves, whatever they are bound to.
void SdlInput::typingKey(SDL_Keycode k, bool down)
{
    int code = 0;
    switch (k) {
    case SDLK_BACKSPACE: code = KEYCODE_BACKSPACE; break;
    case SDLK_DELETE: code = KEYCODE_DELETE; break;
    case SDLK_LEFT: code = KEYCODE_LEFT; break;
    case SDLK_RIGHT: code = KEYCODE_RIGHT; break;
    case SDLK_UP: code = KEYCODE_UP; break;
    case SDLK_DOWN: code = KEYCODE_DOWN; break;
    case SDLK_HOME: code = KEYCODE_HOME; break;
    case SDLK_END: code = KEYCODE_END; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: code = KEYCODE_RETURN; break;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: code = KEYCODE_ESCAPE; break;
    // Every other key is dropped; typed characters arrive as SDL_TEXTINPUT instead.
    default: return;
    }
    if (!down && (k == SDLK_LEFT || k == SDLK_RIGHT))
        steer(0, k == SDLK_LEFT ? -1 : 1, false);  // held from before the typing: not held for ever
    if (down)
        input_set_device(Device::Keys);
    key(code, down);
}

std::vector<int> SdlInput::codePoints(const char* utf8)
{
    std::vector<int> out;
    // A null text gives no code points.
    const std::string_view text = utf8 ? std::string_view(utf8) : std::string_view();
    for (size_t i = 0; i < text.size();) {
        const base::utf8::Char c = base::utf8::Next(text.substr(i));
        if (c.length == 0) {
            ++i;  // a byte of no well-formed sequence: dropped
            continue;
        }
        out.push_back(int(c.code));
        i += c.length;
    }
    return out;
}

// Read anew on each press, so bindings changed on the Controls screen act on the next key.
KeyBindings SdlInput::current() const { return m_hasBindings ? m_bindings : bindings(); }

void SdlInput::letGoOfPad()
{
    // Clears the pad's steer and stick whichever pad went and however many remain, and lets go of
    // its arrow, so nothing stays held.
    m_steer[1] = 0;
    m_stick = 0;
    publishSteer();
    if (m_stickKey)
        key(m_stickKey, false);
    m_stickKey = 0;
}

void SdlInput::padAdded(int deviceIndex)
{
    // Before any input, a pad plugged in is the device the prompts name.
    if (SDL_IsGameController(deviceIndex)) {
        if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
            // The joystick's instance id is what the removal and joystick events carry, and what
            // padRemoved and plainStick match.
            m_pads.push_back({SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)), pad, nullptr});
            input_suggest_device(Device::Pad);
        }
        return;
    }
    // A stick SDL has no mapping for: its first axis steers, its first two buttons press.
    if (SDL_Joystick* stick = SDL_JoystickOpen(deviceIndex)) {
        // Exactly one of pad and stick is set in each entry, which decides how it is closed.
        m_pads.push_back({SDL_JoystickInstanceID(stick), nullptr, stick});
        input_suggest_device(Device::Pad);
    }
}

void SdlInput::padRemoved(SDL_JoystickID id)
{
    // An id that is not open, such as a device that failed to open, is ignored.
    for (size_t i = 0; i < m_pads.size(); ++i) {
        if (m_pads[i].id != id)
            continue;
        if (m_pads[i].pad)
            SDL_GameControllerClose(m_pads[i].pad);
        if (m_pads[i].stick)
            SDL_JoystickClose(m_pads[i].stick);
        m_pads.erase(m_pads.begin() + long(i));
        letGoOfPad();
        // In play the game pauses: the ball must not fly on while the player reaches for it.
        key(KEYCODE_PAD_LOST, true);
        key(KEYCODE_PAD_LOST, false);
        return;
    }
}

// Only unmapped sticks pass, so a mapped pad reaches the game through its controller events alone.
bool SdlInput::plainStick(SDL_JoystickID id) const
{
    for (const Pad& p : m_pads)
        if (p.id == id)
            return p.stick != nullptr;
    return false;
}

int SdlInput::padCount() const { return int(m_pads.size()); }

SdlInput::~SdlInput()
{
    for (const Pad& p : m_pads) {
        if (p.pad)
            SDL_GameControllerClose(p.pad);
        if (p.stick)
            SDL_JoystickClose(p.stick);
    }
}

namespace {

// 4 MiB, a bound on what one mappings file may hold.
constexpr size_t kMaxMappingsFile = 4 << 20;  // the largest shared databases hold a few hundred KB

std::mutex g_mappingsLock;
// Guarded by g_mappingsLock: the hint is taken once per process.
bool g_hintTaken = false;
std::string g_environmentMappings;  // the file SDL_GAMECONTROLLERCONFIG_FILE named

// Mappings read here, non-blocking and bounded, and handed to SDL as bytes: SDL's own reader
// would wait for ever on a FIFO.
void addMappings(const std::string& path, bool missingIsFine)
{
    std::string text;
    base::ReadFailure failure;
    if (!base::readSmallFile(path, kMaxMappingsFile, text, &failure)) {
        // A missing file is passed over quietly only where the caller allows it (the folder's
        // file); every other failure is reported.
        if (!(missingIsFine && failure.kind == base::ReadFailure::Missing))
            std::fprintf(stderr, "quendrax: input: %s\n",
                         base::tr("{1} cannot be read: {2}", {base::terminalText(path), failure.reason}).c_str());
        return;
    }
    if (text.empty())
        return;  // nothing to add, and SDL takes no empty memory
    // SDL frees the RW stream (the 1); the text stays alive for the whole call.
    if (SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(text.data(), int(text.size())), 1) < 0)
        std::fprintf(stderr, "quendrax: input: %s\n",
                     base::tr("{1} cannot be read: {2}", {base::terminalText(path), SDL_GetError()}).c_str());
}

}  // namespace

void SdlInput::takeMappingsFileHint()
{
    std::lock_guard lock(g_mappingsLock);
    if (g_hintTaken)
        return;
    g_hintTaken = true;
    // An unset or empty variable leaves no file to load.
    if (const char* file = std::getenv("SDL_GAMECONTROLLERCONFIG_FILE"); file && *file)
        g_environmentMappings = file;
    // An override wins over the environment: SDL's start-up then reads no file of its own.
    SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLERCONFIG_FILE, "", SDL_HINT_OVERRIDE);
}

void SdlInput::loadPadMappings(const std::string& folder)
{
    takeMappingsFileHint();
    std::string fromEnvironment;
    {
        std::lock_guard lock(g_mappingsLock);
        // Copied under the lock, so the file is read without holding it.
        fromEnvironment = g_environmentMappings;
    }
    if (!fromEnvironment.empty())
        addMappings(fromEnvironment, false);
    if (!folder.empty())
        addMappings(folder + "gamecontrollerdb.txt", true);
}

void SdlInput::axis(int a, int value)
{
    // Only the left stick counts; triggers and the right stick are ignored.
    if (a != SDL_CONTROLLER_AXIS_LEFTX && a != SDL_CONTROLLER_AXIS_LEFTY)
        return;
    const int magnitude = std::abs(value);
    // Only a push to arrow strength claims the pad, so drift near the centre does not.
    if (magnitude >= kStickArrow)
        input_set_device(Device::Pad);
    if (a == SDL_CONTROLLER_AXIS_LEFTX) {
        // A value of -24000 gives a steer of about -0.73, and 5000 gives 0.
        m_stick = magnitude < kStickDeadZone ? 0.0 : std::clamp(value / 32767.0, -1.0, 1.0);
        publishSteer();
    }
    // For the menus the stick is a d-pad too: one arrow while pushed, let go back inside the dead zone.
    int arrow = 0;
    if (magnitude >= kStickArrow)
        arrow = a == SDL_CONTROLLER_AXIS_LEFTX ? (value < 0 ? KEYCODE_LEFT : KEYCODE_RIGHT)
                                               : (value < 0 ? KEYCODE_UP : KEYCODE_DOWN);
    // The axis that holds the arrow owns it. With X holding RIGHT, a Y of 20000 is ignored until X
    // returns inside the dead zone and lets RIGHT go; then Y can take DOWN.
    const bool ownAxis = m_stickKey == 0 || ((m_stickKey == KEYCODE_LEFT || m_stickKey == KEYCODE_RIGHT) ==
                                             (a == SDL_CONTROLLER_AXIS_LEFTX));
    if (!ownAxis || (arrow == 0 && magnitude >= kStickDeadZone))
        return;
    // A flick from right to left in one event lets go of RIGHT, then presses LEFT.
    if (arrow != m_stickKey) {
        if (m_stickKey)
            key(m_stickKey, false);
        if (arrow)
            key(arrow, true);
        m_stickKey = arrow;
    }
}

void SdlInput::handle(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Mouse events SDL makes from touches, and every button but the left, are dropped.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
            break;
        input_set_device(Device::Mouse);
        // m_mouseDown pairs press and release: a press refused on a bar sets nothing, so its
        // release is not pushed either.
        if (e.type == SDL_MOUSEBUTTONDOWN && !m_mouseDown) {
            int x = 0, y = 0;
            if (m_box.toPicture(e.button.x, e.button.y, false, x, y)) {
                m_mouseDown = true;
                touch(SCREEN_EVENT_MTOUCH_TOUCH, 0, x, y);
            }
        } else if (e.type == SDL_MOUSEBUTTONUP && m_mouseDown) {
            m_mouseDown = false;
            pointer(SCREEN_EVENT_MTOUCH_RELEASE, 0, e.button.x, e.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && m_mouseDown)
            pointer(SCREEN_EVENT_MTOUCH_MOVE, 0, e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID || virtualkeyboard_shown())
            break;
        // Flipped scrolling is turned back, so up always means the same.
        const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (notches == 0)
            break;
        input_set_device(Device::Mouse);
        // A fast spin comes as one event of many notches: a few rows at most.
        for (int i = 0; i < std::min(std::abs(notches), 5); ++i) {
            key(notches > 0 ? KEYCODE_WHEEL_UP : KEYCODE_WHEEL_DOWN, true);
            key(notches > 0 ? KEYCODE_WHEEL_UP : KEYCODE_WHEEL_DOWN, false);
        }
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Fingers come normalised to the window.
        const double wx = e.tfinger.x * m_box.windowW(), wy = e.tfinger.y * m_box.windowH();
        if (e.type == SDL_FINGERDOWN) {
            input_set_device(Device::Touch);
            int x = 0, y = 0;
            // A finger already followed, or one that is put down on a bar, is ignored; its later
            // moves and lift then find no slot and are dropped.
            if (fingerSlot(e.tfinger.fingerId, false) >= 0 || !m_box.toPicture(wx, wy, false, x, y))
                break;
            const int slot = fingerSlot(e.tfinger.fingerId, true);
            if (slot >= 0)
                touch(SCREEN_EVENT_MTOUCH_TOUCH, slot + 1, x, y);
            break;
        }
        const int slot = fingerSlot(e.tfinger.fingerId, false);
        if (slot < 0)
            break;
        if (e.type == SDL_FINGERUP) {
            // The slot is freed before the release is pushed, so the next finger can take it.
            m_fingerUsed[slot] = false;
            pointer(SCREEN_EVENT_MTOUCH_RELEASE, slot + 1, wx, wy);
        } else {
            pointer(SCREEN_EVENT_MTOUCH_MOVE, slot + 1, wx, wy);
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Keycode k = e.key.keysym.sym;
        if (down && (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)))) {
            // A held key's repeat does not toggle again. Neither combination reaches the bindings.
            if (!e.key.repeat)
                m_toggle = true;
            break;
        }
        // While the game's keyboard is shown, no binding acts: only editing keys pass.
        if (virtualkeyboard_shown())
            typingKey(k, down);
        else
            keyboard(k, down, e.key.repeat != 0);
        break;
    }
    case SDL_TEXTINPUT:
        if (!virtualkeyboard_shown())
            break;
        input_set_device(Device::Keys);
        // Each code point is pushed as its own press and release.
        for (const int c : codePoints(e.text.text)) {
            key(c, true);
            key(c, false);
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: button(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN); break;
    case SDL_CONTROLLERAXISMOTION: axis(e.caxis.axis, e.caxis.value); break;
    case SDL_JOYDEVICEADDED: padAdded(e.jdevice.which); break;
    case SDL_JOYDEVICEREMOVED: padRemoved(e.jdevice.which); break;
    case SDL_JOYAXISMOTION:
        if (plainStick(e.jaxis.which) && e.jaxis.axis < 2)
            axis(e.jaxis.axis == 0 ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_LEFTY, e.jaxis.value);
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (plainStick(e.jbutton.which) && e.jbutton.button < 2)
            button(e.jbutton.button == 0 ? SDL_CONTROLLER_BUTTON_A : SDL_CONTROLLER_BUTTON_B,
                   e.type == SDL_JOYBUTTONDOWN);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: break;  // the backend sets the window from its own size
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Losing focus only demotes fullscreen; an invisible window stays invisible.
            if (m_state == NAVIGATOR_WINDOW_FULLSCREEN)
                setState(NAVIGATOR_WINDOW_THUMBNAIL);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (m_state == NAVIGATOR_WINDOW_THUMBNAIL)
                setState(NAVIGATOR_WINDOW_FULLSCREEN);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: setState(NAVIGATOR_WINDOW_INVISIBLE); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            // Only a hidden or minimised window comes back to fullscreen; a thumbnail waits for
            // focus.
            if (m_state == NAVIGATOR_WINDOW_INVISIBLE)
                setState(NAVIGATOR_WINDOW_FULLSCREEN);
            break;
        default: break;
        }
        break;
    case SDL_QUIT: m_hub.pushCloseRequest(); break;  // the last window's close, as its own
    default: break;
    }
}

void SdlInput::endFrame()
{
    // A tap lasts one frame: with nothing held, the published steer falls back to 0.
    m_steerTap = 0;
    publishSteer();
}

bool SdlInput::takeFullscreenToggle()
{
    // Read and cleared, so each toggle is taken once.
    const bool toggle = m_toggle;
    m_toggle = false;
    return toggle;
}

}  // namespace platform
