/*
 * A process-wide, mutex-guarded queue of events: the push helpers build a HubEvent for one domain
 * and hand it to push, which keeps it only while that domain is requested, and pop hands events
 * out in arrival order. The exit status is kept apart in an atomic that only rises.
 */
#include "platform/EventHub.h"

#include "platform/Bps.h"
#include "platform/Input.h"

namespace platform {

EventHub& EventHub::instance()
{
    // A function-local static, built once on the first call even with several threads calling.
    static EventHub hub;
    return hub;
}

void EventHub::push(const HubEvent& event)
{
    std::lock_guard lock(m_mutex);
    // Only domains 1 to 4 index m_requested; the HubEvent default of 0 and events pushed before
    // their domain is requested are dropped.
    if (event.domain > 0 && event.domain < 5 && m_requested[event.domain])
        m_queue.push_back(event);
}

bool EventHub::pop(HubEvent& out)
{
    std::lock_guard lock(m_mutex);
    if (m_queue.empty())
        return false;
    out = m_queue.front();
    m_queue.pop_front();
    return true;
}

void EventHub::setRequested(int domain, bool on)
{
    std::lock_guard lock(m_mutex);
    if (domain > 0 && domain < 5)
        m_requested[domain] = on;
}

bool EventHub::requested(int domain)
{
    std::lock_guard lock(m_mutex);
    return domain > 0 && domain < 5 && m_requested[domain];
}

void EventHub::clear()
{
    std::lock_guard lock(m_mutex);
    m_queue.clear();
    // The exit status is not touched here.
    for (bool& r : m_requested)
        r = false;
}

void EventHub::pushTouch(int type, int id, int x, int y)
{
    HubEvent e;
    e.domain = kScreenDomain;
    e.screen.type = type;
    e.screen.touchId = id;
    e.screen.position[0] = x;
    e.screen.position[1] = y;
    push(e);
}

void EventHub::pushKey(int sym, bool down)
{
    HubEvent e;
    e.domain = kScreenDomain;
    e.screen.type = SCREEN_EVENT_KEYBOARD;
    e.screen.keySym = sym;
    e.screen.keyFlags = down ? KEY_DOWN : 0;
    push(e);
}

void EventHub::pushWindowState(int state)
{
    HubEvent e;
    e.domain = kNavigatorDomain;
    e.code = NAVIGATOR_WINDOW_STATE;
    e.windowState = state;
    push(e);
}

void EventHub::pushExit(int status)
{
    // compare_exchange_weak reloads now on failure, so the loop ends once status is no longer
    // higher: pushExit(2) then pushExit(1) leaves 2. The status is kept even when the navigator
    // event itself is dropped.
    for (int now = m_exitStatus.load(); status > now && !m_exitStatus.compare_exchange_weak(now, status);) {}
    HubEvent e;
    e.domain = kNavigatorDomain;
    e.code = NAVIGATOR_EXIT;
    push(e);
}

void EventHub::pushCloseRequest()
{
    HubEvent e;
    e.domain = kNavigatorDomain;
    e.code = NAVIGATOR_EXIT;
    // Same code as pushExit; only this flag tells a close apart from a plain exit.
    e.closeRequest = true;
    push(e);
}

void EventHub::pushKeyboard(unsigned int code)
{
    HubEvent e;
    e.domain = kKeyboardDomain;
    e.code = code;
    push(e);
}

}  // namespace platform
