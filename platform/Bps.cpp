// The event services: the queue of EventHub fed from the video backend and the script, plus
// locale, accelerometer, network status and web links.

#include "platform/Bps.h"

#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/EventHub.h"
#include "platform/Input.h"
#include "platform/QuitSignals.h"
#include "platform/ScriptDevices.h"
#include "platform/ScriptPlayer.h"
#include "platform/VideoBackend.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

// The process environment, handed to posix_spawnp so that xdg-open inherits it.
extern char** environ;

namespace platform {

// Wraps one hub event; callers only ever get a pointer to g_current.
struct bps_event_t {
    HubEvent event;
};

namespace {

// Counts nested initialisations: bps_get_event fails while it is 0, and only the last bps_shutdown
// clears the hub.
std::atomic<int> g_initCount{0};
// Overwritten by each successful pop, which is why an event stays valid only until the next
// bps_get_event.
bps_event_t g_current;    // the event last handed out
bool g_turnEnded = true;  // the pump ran dry: the next call begins a turn
// -1 asks the system; 0 or 1 is the forced answer.
std::atomic<int> g_netForced{-1};

// Turns are counted where one begins: the force read or the first event request after the pump
// ran dry, whichever comes first.
void beginTurn()
{
    // countTurn adds a frame only when nothing was presented since the previous turn; when it
    // does, the video backend is told a frame begins.
    if (g_turnEnded) {
        g_turnEnded = false;
        if (Clock::countTurn())
            Video::frameBegins();  // a paused stretch may end on a frame the script shoots
    }
}

// A quit signal is the navigator's exit, as the window's close button is; held until the game
// listens for the navigator, so that one coming during the start is not dropped.
void takeQuitSignal(EventHub& hub)
{
    if (hub.requested(kNavigatorDomain) && takeQuitRequest())
        hub.pushExit();
}

// Drains the script's events due at the current frame into the hub. Touches and keys also set the
// active input device; a key is pushed as a press and a release in the same turn.
void takeScriptEvents(EventHub& hub)
{
    // Headless, nobody can close the window: a script that does not end the run ends it anyway.
    const VideoBackend* video = Video::current();
    // No backend at all counts as headless too.
    const bool impliedExit = !video || std::string_view(video->name()) == "headless";
    ScriptEvent ev;
    while (ScriptPlayer::instance().nextEvent(Clock::frames(), impliedExit, ev)) {
        switch (ev.kind) {
        case ScriptEvent::Kind::Touch:
            input_set_device(Device::Touch);
            hub.pushTouch(SCREEN_EVENT_MTOUCH_TOUCH, ev.id, ev.x, ev.y);
            break;
        case ScriptEvent::Kind::Move: hub.pushTouch(SCREEN_EVENT_MTOUCH_MOVE, ev.id, ev.x, ev.y); break;
        case ScriptEvent::Kind::Release: hub.pushTouch(SCREEN_EVENT_MTOUCH_RELEASE, ev.id, ev.x, ev.y); break;
        case ScriptEvent::Kind::Key:
            input_set_device(Device::Keys);
            hub.pushKey(ev.id, true);
            hub.pushKey(ev.id, false);
            break;
        case ScriptEvent::Kind::Pause: hub.pushWindowState(NAVIGATOR_WINDOW_THUMBNAIL); break;
        case ScriptEvent::Kind::Resume: hub.pushWindowState(NAVIGATOR_WINDOW_FULLSCREEN); break;
        case ScriptEvent::Kind::KeyboardShown: hub.pushKeyboard(VIRTUALKEYBOARD_EVENT_VISIBLE); break;
        case ScriptEvent::Kind::KeyboardHidden: hub.pushKeyboard(VIRTUALKEYBOARD_EVENT_HIDDEN); break;
        case ScriptEvent::Kind::Exit: hub.pushExit(); break;
        case ScriptEvent::Kind::Close: hub.pushCloseRequest(); break;
        case ScriptEvent::Kind::DeviceKey:
        case ScriptEvent::Kind::Pad: scriptdevices::event(ev, hub); break;
        default: break;
        }
    }
    scriptdevices::poll(hub, Clock::frames());
}

// Allocated with malloc, so bps_free's std::free releases it.
char* copy(const std::string& s) { return strdup(s.c_str()); }

// Looks for an executable `program` in each PATH entry, or in /usr/bin and /bin when PATH is
// unset. Empty entries are skipped, so "/a::/b" checks /a and /b only.
bool onPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t at = 0;
    while (at <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', at), dirs.size());
        const std::string file = dirs.substr(at, end - at) + "/" + program;
        if (end > at && access(file.c_str(), X_OK) == 0)
            return true;
        at = end + 1;
    }
    return false;
}

// True when the link went to the desktop's opener.
bool openOnDesktop(const char* url)
{
    if (!onPath("xdg-open"))
        return false;
    // posix_spawnp takes non-const strings; the arguments are not written to.
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
        return false;
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();  // reaped, never waited for
    return true;
}

}  // namespace

int bps_initialize()
{
    ScriptPlayer::instance().active();  // a bad script stops the run here, before any frame
    // Counted only after the script check, so a run stopped there never counts as initialised.
    ++g_initCount;
    return BPS_SUCCESS;
}

void bps_shutdown()
{
    if (g_initCount > 0 && --g_initCount == 0)
        EventHub::instance().clear();
}

// Each pass polls the backend, then quit signals, then the script, before popping. A timeout of 0
// makes one pass; a positive one repeats every millisecond until the deadline; a negative one
// never breaks and waits until an event comes. With none, *event stays null and BPS_SUCCESS is
// answered.
int bps_get_event(bps_event_t** event, int timeout_ms)
{
    if (!event)
        return BPS_FAILURE;
    *event = nullptr;
    if (g_initCount == 0)
        return BPS_FAILURE;
    beginTurn();
    EventHub& hub = EventHub::instance();
    // A negative timeout makes this deadline equal to now, but the break test below never reads it
    // then.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
    for (;;) {
        if (VideoBackend* video = Video::current())
            video->poll(hub);
        takeQuitSignal(hub);
        takeScriptEvents(hub);
        if (hub.pop(g_current.event)) {
            *event = &g_current;
            return BPS_SUCCESS;
        }
        if (timeout_ms == 0 || (timeout_ms > 0 && std::chrono::steady_clock::now() >= deadline))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The pump ran dry, so the next force read or event request begins and counts a new turn.
    g_turnEnded = true;
    return BPS_SUCCESS;
}

int bps_event_get_domain(bps_event_t* event) { return event ? event->event.domain : BPS_FAILURE; }

unsigned int bps_event_get_code(bps_event_t* event) { return event ? event->event.code : 0; }

void bps_free(void* p) { std::free(p); }

int screen_get_domain() { return kScreenDomain; }

// Sets both the context's flag and the hub's request for the screen domain; stop_events clears
// both.
int screen_request_events(screen_context_t context)
{
    if (!context)
        return BPS_FAILURE;
    context->eventsRequested = true;
    EventHub::instance().setRequested(kScreenDomain, true);
    return BPS_SUCCESS;
}

int screen_stop_events(screen_context_t context)
{
    if (!context)
        return BPS_FAILURE;
    context->eventsRequested = false;
    EventHub::instance().setRequested(kScreenDomain, false);
    return BPS_SUCCESS;
}

screen_event_t screen_event_get_event(bps_event_t* event)
{
    return event && event->event.domain == kScreenDomain ? &event->event.screen : nullptr;
}

int navigator_get_domain() { return kNavigatorDomain; }

int navigator_request_events(int)
{
    EventHub::instance().setRequested(kNavigatorDomain, true);
    return BPS_SUCCESS;
}

// Only exits pushed as the window's close request answer true; quit signals and the script's exit
// arrive as plain exits.
bool navigator_event_is_close_request(bps_event_t* event)
{
    return event && event->event.domain == kNavigatorDomain && event->event.code == NAVIGATOR_EXIT &&
           event->event.closeRequest;
}

int navigator_event_get_window_state(bps_event_t* event)
{
    return event && event->event.domain == kNavigatorDomain && event->event.code == NAVIGATOR_WINDOW_STATE
               ? event->event.windowState
               : -1;
}

// *error is cleared first and, on failure, holds a strdup'd reason for bps_free. A link succeeds
// only when the backend opens links and xdg-open is on the path and spawns; every other case
// fails.
int navigator_invoke(const char* url, char** error)
{
    if (error)
        *error = nullptr;
    if (!url || !*url) {
        if (error)
            *error = copy("no address to open");
        return BPS_FAILURE;
    }
    debugLog("Opening %s\n", url);
    VideoBackend* video = Video::current();
    if (video && video->opensLinks() && openOnDesktop(url))
        return BPS_SUCCESS;
    if (error)
        *error = copy("no browser could be opened");
    return BPS_FAILURE;
}

namespace {
// The one pending publish callback; a later social_post replaces it.
SocialPublish s_pendingPublish = nullptr;
}

// Fields stay 0 when no `inform` is given.
int social_post(SocialInform inform, SocialPublish publish)
{
    int language = 0, type = 0, score = 0;
    if (inform)
        inform(language, type, score);
    debugLog("Posting type %d language %d score %d\n", type, language, score);
    s_pendingPublish = publish;
    return BPS_SUCCESS;
}

void social_deliver()
{
    SocialPublish publish = s_pendingPublish;
    // Cleared before the call, so a post made from inside `publish` stays pending for the next
    // delivery.
    s_pendingPublish = nullptr;
    if (!publish)
        return;
    const char* answer = std::getenv("QUENDRAX_POST");
    // 0 only when QUENDRAX_POST is exactly "closed"; unset or any other value publishes with 1.
    publish(answer && std::strcmp(answer, "closed") == 0 ? 0 : 1);
}

int navigator_set_orientation(int, char** error)
{
    if (error)
        *error = nullptr;
    return BPS_SUCCESS;
}

int virtualkeyboard_get_domain() { return kKeyboardDomain; }

int virtualkeyboard_request_events(int)
{
    EventHub::instance().setRequested(kKeyboardDomain, true);
    return BPS_SUCCESS;
}

namespace {
// Only a flag: showing or hiding pushes no event.
std::atomic<bool> g_keyboardShown{false};
}

int virtualkeyboard_show()
{
    g_keyboardShown = true;
    return BPS_SUCCESS;
}

int virtualkeyboard_hide()
{
    g_keyboardShown = false;
    return BPS_SUCCESS;
}

bool virtualkeyboard_shown() { return g_keyboardShown; }

int locale_get_domain() { return kLocaleDomain; }

int locale_request_events(int)
{
    EventHub::instance().setRequested(kLocaleDomain, true);
    return BPS_SUCCESS;
}

// Locale variables are read with the encoding and modifier cut off: "de_AT@euro" gives "de" and
// "AT", "pt" gives "pt" and an empty country, "C.UTF-8" gives "en" and "US".
int locale_get(char** language, char** country)
{
    if (!language || !country)
        return BPS_FAILURE;
    // The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty, as the C library does.
    std::string lang;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* env = std::getenv(name);
        if (env && *env) {
            lang = env;
            break;
        }
    }
    // With neither '.' nor '@', npos keeps the whole value.
    lang = lang.substr(0, lang.find_first_of(".@"));
    std::string lg = lang.substr(0, lang.find('_'));
    std::string ct = lang.find('_') == std::string::npos ? "" : lang.substr(lang.find('_') + 1);
    if (lg.empty() || lg == "C" || lg == "POSIX") {
        lg = "en";
        ct = "US";
    }
    *language = copy(lg);
    *country = copy(ct);
    return BPS_SUCCESS;
}

// Only checks the rate is positive; forces come from the script whatever the rate.
int accelerometer_set_update_frequency(int hertz) { return hertz > 0 ? BPS_SUCCESS : BPS_FAILURE; }

bool accelerometer_is_supported() { return ScriptPlayer::instance().hasForces(); }

int accelerometer_read_forces(double* x, double* y, double* z)
{
    if (!x || !y || !z)
        return BPS_FAILURE;
    // Before initialisation a read counts no turn.
    if (g_initCount > 0)
        beginTurn();
    double f[3] = {0, 0, 0};
    ScriptPlayer::instance().forcesAt(Clock::frames(), f);
    *x = f[0];
    *y = f[1];
    *z = f[2];
    return BPS_SUCCESS;
}

// A forced answer wins. Otherwise the answer is true when any interface is up, running and not
// loopback; a failed getifaddrs still answers BPS_SUCCESS, with false.
int netstatus_get_availability(bool* available)
{
    if (!available)
        return BPS_FAILURE;
    if (const int forced = g_netForced; forced >= 0) {
        *available = forced != 0;
        return BPS_SUCCESS;
    }
    *available = false;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return BPS_SUCCESS;
    for (ifaddrs* a = list; a; a = a->ifa_next)
        if ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK))
            *available = true;
    freeifaddrs(list);
    return BPS_SUCCESS;
}

// Any negative value returns to asking the system; any other is folded to 0 or 1, so 5 forces
// true.
void netstatus_force(int available) { g_netForced = available < 0 ? -1 : available != 0; }

}  // namespace platform
