#pragma once
// The event services' one queue. Backends and the script push; bps_get_event pops. Events of a
// domain nobody requested are dropped on the way in, as the tablet never delivers them.

#include "platform/ScreenObjects.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace platform {

enum Domain : int { kScreenDomain = 1, kNavigatorDomain, kKeyboardDomain, kLocaleDomain };

struct HubEvent {
    int domain = 0;
    unsigned int code = 0;
    int windowState = -1;       // navigator window-state events
    bool closeRequest = false;  // navigator exit: the player closed the window, and may be asked first
    ScreenEvent screen;         // screen events
};

class EventHub {
public:
    static EventHub& instance();

    void pushTouch(int type, int id, int x, int y);
    void pushKey(int sym, bool down);
    void pushWindowState(int state);
    // status: the process's exit status; the highest asked for stands.
    void pushExit(int status = 0);
    int exitStatus() const { return m_exitStatus.load(); }
    // The player's close of the window (the window manager's close, Alt+F4): an exit the game
    // may answer with a question instead.
    void pushCloseRequest();
    void pushKeyboard(unsigned int code);

    // Called by the event services only (Bps.cpp).
    void push(const HubEvent& event);
    bool pop(HubEvent& out);
    void setRequested(int domain, bool on);
    bool requested(int domain);
    void clear();  // drops queued events and every request

private:
    std::mutex m_mutex;
    std::deque<HubEvent> m_queue;
    bool m_requested[5] = {};
    std::atomic<int> m_exitStatus{0};
};

}  // namespace platform
