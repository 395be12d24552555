#include "platform/SdlInput.h"

#include "platform/Bps.h"
#include "platform/EventHub.h"
#include "platform/Input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform {

namespace {

std::atomic<bool> g_playing{false};

constexpr int kStickDeadZone = 8000;
constexpr int kStickArrow = 16000;  // outside play a stick pushed this far is an arrow key
// The racket finger stays clear of the soft keys in the band's corners.
constexpr int kRacketMargin = 110;

}  // namespace

void input_set_playing(bool playing) { g_playing = playing; }
bool input_playing() { return g_playing; }

SdlInput::SdlInput(EventHub& hub, int pictureW, int pictureH)
    : m_hub(hub), m_box(pictureW, pictureH), m_pictureW(pictureW), m_pictureH(pictureH), m_racketX(pictureW / 2.0)
{
}

void SdlInput::setWindow(int w, int h) { m_box.setWindow(w, h); }

void SdlInput::touch(int type, int id, int x, int y)
{
    m_hub.pushTouch(type, id, x, y);
    // Keys carry on the racket from wherever a finger last left it.
    if (id != kRacketFingerId && id != kTapFingerId)
        m_racketX = std::clamp(double(x), double(kRacketMargin), double(m_pictureW - kRacketMargin));
}

void SdlInput::key(int sym, bool down) { m_hub.pushKey(sym, down); }

void SdlInput::pointer(int type, int id, double wx, double wy)
{
    int x = 0, y = 0;
    if (m_box.toPicture(wx, wy, type != SCREEN_EVENT_MTOUCH_TOUCH, x, y))
        touch(type, id, x, y);
}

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
    if (state != m_state) {
        m_state = state;
        m_hub.pushWindowState(state);
    }
}

void SdlInput::steer(int which, int direction, bool down)
{
    if (which == 0) {
        m_keysHeld[direction < 0 ? 0 : 1] = down ? 1 : 0;
        m_steer[0] = m_keysHeld[1] - m_keysHeld[0];
    } else {
        m_steer[1] = down ? direction : (m_steer[1] == direction ? 0 : m_steer[1]);
    }
}

void SdlInput::tapOrKey(int sym, bool down)
{
    if (g_playing && down && !m_tapDown) {
        touch(SCREEN_EVENT_MTOUCH_TOUCH, kTapFingerId, int(std::lround(m_racketX)), m_pictureH * 3 / 8);
        m_tapDown = true;
    }
    key(sym, down);
}

void SdlInput::button(int b, bool down)
{
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: tapOrKey(KEYCODE_RETURN, down); break;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK: key(KEYCODE_ESCAPE, down); break;
    case SDL_CONTROLLER_BUTTON_START: key(g_playing ? KEYCODE_ESCAPE : KEYCODE_RETURN, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: {
        const int direction = b == SDL_CONTROLLER_BUTTON_DPAD_LEFT ? -1 : 1;
        steer(1, direction, down);
        if (!g_playing)
            key(direction < 0 ? KEYCODE_LEFT : KEYCODE_RIGHT, down);
        break;
    }
    case SDL_CONTROLLER_BUTTON_DPAD_UP: key(KEYCODE_UP, down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key(KEYCODE_DOWN, down); break;
    default: break;
    }
}

void SdlInput::axis(int a, int value)
{
    if (a != SDL_CONTROLLER_AXIS_LEFTX && a != SDL_CONTROLLER_AXIS_LEFTY)
        return;
    const int magnitude = std::abs(value);
    if (a == SDL_CONTROLLER_AXIS_LEFTX)
        m_stick = magnitude < kStickDeadZone ? 0.0 : std::clamp(value / 32767.0, -1.0, 1.0);
    // Outside play the stick is a d-pad: one arrow while pushed, let go back inside the dead zone.
    int arrow = 0;
    if (magnitude >= kStickArrow)
        arrow = a == SDL_CONTROLLER_AXIS_LEFTX ? (value < 0 ? KEYCODE_LEFT : KEYCODE_RIGHT)
                                               : (value < 0 ? KEYCODE_UP : KEYCODE_DOWN);
    if (g_playing && m_stickKey == 0)
        return;  // in play the stick steers (tick)
    const bool ownAxis = m_stickKey == 0 || ((m_stickKey == KEYCODE_LEFT || m_stickKey == KEYCODE_RIGHT) ==
                                             (a == SDL_CONTROLLER_AXIS_LEFTX));
    if (!ownAxis || (arrow == 0 && magnitude >= kStickDeadZone))
        return;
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
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
            break;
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
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Fingers come normalised to the window.
        const double wx = e.tfinger.x * m_box.windowW(), wy = e.tfinger.y * m_box.windowH();
        if (e.type == SDL_FINGERDOWN) {
            int x = 0, y = 0;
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
            if (!e.key.repeat)
                m_toggle = true;
            break;
        }
        if (e.key.repeat && k != SDLK_LEFT && k != SDLK_RIGHT && k != SDLK_UP && k != SDLK_DOWN)
            break;
        switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: key(KEYCODE_ESCAPE, down); break;
        case SDLK_p: key(g_playing ? KEYCODE_ESCAPE : 'p', down); break;
        case SDLK_SPACE: tapOrKey(KEYCODE_SPACE, down); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: tapOrKey(KEYCODE_RETURN, down); break;
        case SDLK_LEFT:
        case SDLK_a:
        case SDLK_RIGHT:
        case SDLK_d: {
            const int direction = k == SDLK_LEFT || k == SDLK_a ? -1 : 1;
            if (!e.key.repeat)
                steer(0, direction, down);
            if (!g_playing)
                key(direction < 0 ? KEYCODE_LEFT : KEYCODE_RIGHT, down);
            break;
        }
        case SDLK_UP: key(KEYCODE_UP, down); break;
        case SDLK_DOWN: key(KEYCODE_DOWN, down); break;
        default: break;
        }
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: button(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN); break;
    case SDL_CONTROLLERAXISMOTION: axis(e.caxis.axis, e.caxis.value); break;
    case SDL_CONTROLLERDEVICEADDED: SDL_GameControllerOpen(e.cdevice.which); break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: break;  // the backend sets the window from its own size
        case SDL_WINDOWEVENT_FOCUS_LOST:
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
            if (m_state == NAVIGATOR_WINDOW_INVISIBLE)
                setState(NAVIGATOR_WINDOW_FULLSCREEN);
            break;
        default: break;
        }
        break;
    case SDL_QUIT: m_hub.pushExit(); break;
    default: break;
    }
}

void SdlInput::tick(uint64_t nowMs)
{
    const uint64_t elapsed = m_lastTickMs ? std::min<uint64_t>(nowMs - m_lastTickMs, 100) : 0;
    m_lastTickMs = nowMs;
    double direction = m_steer[0] ? m_steer[0] : m_steer[1] ? m_steer[1] : m_stick;
    if (!g_playing)
        direction = 0;
    const int y = m_pictureH - 40;
    if (direction == 0) {
        if (m_racketDown) {
            m_racketDown = false;
            touch(SCREEN_EVENT_MTOUCH_RELEASE, kRacketFingerId, int(std::lround(m_racketX)), y);
        }
        return;
    }
    if (!m_racketDown) {
        m_racketDown = true;
        touch(SCREEN_EVENT_MTOUCH_TOUCH, kRacketFingerId, int(std::lround(m_racketX)), y);
        return;
    }
    m_racketX = std::clamp(m_racketX + direction * kRacketSpeed * double(elapsed), double(kRacketMargin),
                           double(m_pictureW - kRacketMargin));
    touch(SCREEN_EVENT_MTOUCH_MOVE, kRacketFingerId, int(std::lround(m_racketX)), y);
}

void SdlInput::endFrame()
{
    if (m_tapDown) {
        m_tapDown = false;
        touch(SCREEN_EVENT_MTOUCH_RELEASE, kTapFingerId, int(std::lround(m_racketX)), m_pictureH * 3 / 8);
    }
}

bool SdlInput::takeFullscreenToggle()
{
    const bool toggle = m_toggle;
    m_toggle = false;
    return toggle;
}

}  // namespace platform
