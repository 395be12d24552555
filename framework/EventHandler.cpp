/*
 * Pumps the platform's events for the game through one singleton. init stores the screen context,
 * requests every event source and sets the accelerometer rate. Each handleEvents turn passes the
 * accelerometer reading to AppPlaybook, then drains queued events without waiting and dispatches
 * them by domain to the private handlers, which call the listener. Window state sets
 * m_keyboardEvents, which gates the virtual-keyboard handler. destroy clears m_running so later
 * turns skip the accelerometer and the queue.
 */
#include "framework/EventHandler.h"

#include "framework/AppPlaybook.h"
#include "engine/os/DebugOutput.h"
#include "platform/Input.h"

#include <cstdio>

using namespace platform;

EventHandler& EventHandler::instance()
{
    static EventHandler handler;
    return handler;
}

bool EventHandler::init(screen_context_t context)
{
    m_context = context;
    // Each request in the initialiser runs in order while the array is built, so all of them are
    // made before any result is checked.
    const struct {
        const char* what;
        int result;
    } kSteps[] = {
        {"bps_initialize", bps_initialize()},
        {"screen_request_events", screen_request_events(context)},
        {"virtualkeyboard_request_events", virtualkeyboard_request_events(0)},
        {"locale_request_events", locale_request_events(0)},
        {"navigator_request_events", navigator_request_events(0)},
        {"accelerometer_set_update_frequency", accelerometer_set_update_frequency(ACCELEROMETER_FREQUENCY_25HZ)},
    };
    // The first failing step is named and init returns false, leaving m_running as it was.
    for (const auto& s : kSteps)
        if (s.result != BPS_SUCCESS) {
            std::fprintf(stderr, "quendrax: %s failed\n", s.what);
            return false;
        }
    m_running = true;
    return true;
}

void EventHandler::destroy()
{
    m_running = false;
    screen_stop_events(m_context);
    bps_shutdown();
}

void EventHandler::handleEvents()
{
    // Runs every turn, even before init or after destroy.
    social_deliver();
    if (m_running) {
        accelerometer_read_forces(&m_force[0], &m_force[1], &m_force[2]);
        // The device's y axis, negated, goes first and its x axis second, each scaled by 9.81.
        AppPlaybook::instance().onAccelerometer(-9.81 * m_force[1], 9.81 * m_force[0], 9.81 * m_force[2]);
    }
    while (m_running) {
        bps_event_t* event = nullptr;
        // A zero timeout returns at once; no event means the queue is empty for this turn.
        if (bps_get_event(&event, 0) != BPS_SUCCESS || !event)
            break;
        // Without a listener, events are still taken off the queue and dropped, so they do not
        // pile up.
        if (!m_listener)
            continue;
        const int domain = bps_event_get_domain(event);
        if (domain == screen_get_domain())
            handleScreenEvent(event);
        else if (domain == navigator_get_domain())
            handleNavigatorEvent(event);
        else if (domain == virtualkeyboard_get_domain())
            handleVkbEvent(event);
    }
}

void EventHandler::handleScreenEvent(bps_event_t* event)
{
    screen_event_t screenEvent = screen_event_get_event(event);
    int type = SCREEN_EVENT_NONE;
    // An event whose type cannot be read is ignored.
    if (screen_get_event_property_iv(screenEvent, SCREEN_PROPERTY_TYPE, &type) != 0)
        return;
    if (type == SCREEN_EVENT_KEYBOARD) {
        int sym = 0, flags = 0;
        screen_get_event_property_iv(screenEvent, SCREEN_PROPERTY_KEY_SYM, &sym);
        screen_get_event_property_iv(screenEvent, SCREEN_PROPERTY_KEY_FLAGS, &flags);
        // The key counts as down only while the KEY_DOWN flag is set, so a release arrives with
        // down false.
        m_listener->onKey(sym, (flags & platform::KEY_DOWN) != 0);
        return;
    }
    if (type != SCREEN_EVENT_MTOUCH_TOUCH && type != SCREEN_EVENT_MTOUCH_MOVE && type != SCREEN_EVENT_MTOUCH_RELEASE)
        return;
    int id = 0;
    screen_get_event_property_iv(screenEvent, SCREEN_PROPERTY_TOUCH_ID, &id);
    // Only the first two ints, x and y, are written into the member array.
    screen_get_event_property_iv(screenEvent, SCREEN_PROPERTY_SOURCE_POSITION, m_touchPosition);
    const int x = m_touchPosition[0], y = m_touchPosition[1];
    if (type == SCREEN_EVENT_MTOUCH_TOUCH)
        m_listener->onTouchPress(id, x, y);
    else if (type == SCREEN_EVENT_MTOUCH_MOVE)
        m_listener->onTouchMove(id, x, y);
    else
        m_listener->onTouchRelease(id, x, y);
}

void EventHandler::handleNavigatorEvent(bps_event_t* event)
{
    const unsigned code = bps_event_get_code(event);
    if (code == NAVIGATOR_EXIT) {
        // The default onCloseRequest falls back to onExit.
        if (platform::navigator_event_is_close_request(event))
            m_listener->onCloseRequest();
        else
            m_listener->onExit();
        return;
    }
    if (code != NAVIGATOR_WINDOW_STATE)
        return;
    const int state = navigator_event_get_window_state(event);
    // Fullscreen turns virtual-keyboard events back on. Thumbnail or invisible turns them off, so
    // a keyboard hiding while minimised cannot call onFullScreen.
    if (state == NAVIGATOR_WINDOW_FULLSCREEN) {
        m_keyboardEvents = true;
        m_listener->onFullScreen();
    } else if (state == NAVIGATOR_WINDOW_THUMBNAIL || state == NAVIGATOR_WINDOW_INVISIBLE) {
        m_keyboardEvents = false;
        m_listener->onMinimizedOrInvisible();
    }
}

void EventHandler::handleVkbEvent(bps_event_t* event)
{
    if (!m_keyboardEvents)
        return;
    const unsigned code = bps_event_get_code(event);
    pravik::os::debugPrintf("handleVkbEvent: %d\n", int(code));
    // A shown keyboard is treated like minimising and a hidden one like going fullscreen.
    if (code == VIRTUALKEYBOARD_EVENT_VISIBLE)
        m_listener->onMinimizedOrInvisible();
    else if (code == VIRTUALKEYBOARD_EVENT_HIDDEN)
        m_listener->onFullScreen();
}

void EventHandler::handleOrientationEvent(int angle)
{
    // Only 0 and 180 are accepted. The orientation is set even when no listener is present.
    if (angle != 0 && angle != 180)
        return;
    navigator_set_orientation(angle, nullptr);
    if (m_listener)
        m_listener->onScreenRotationChanged(angle);
}
