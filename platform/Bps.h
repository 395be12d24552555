#pragma once

#include <string>
// Stand-in for the tablet's event services: one event queue on the main thread, fed by the
// windowing backend (sdl: mouse and fingers as touches, keys and gamepads as keyboard events,
// focus and iconify as window states, the close button as exit; SdlInput.h) and by the input script (Clock.h, ScriptPlayer.h). A caller initialises,
// requests the domains it wants (events of other domains are never queued), then each turn reads
// the accelerometer and takes events with bps_get_event(&ev, 0) until it gives none, dispatching
// on bps_event_get_domain / bps_event_get_code. An event stays valid until the next
// bps_get_event. Calls answer BPS_SUCCESS or BPS_FAILURE; strings handed out are freed with bps_free.

#include "platform/Screen.h"

namespace platform {

struct bps_event_t;

constexpr int BPS_SUCCESS = 0;
constexpr int BPS_FAILURE = -1;

int bps_initialize();
void bps_shutdown();
// timeout_ms 0 does not wait, -1 waits for ever. *event is null when none came.
int bps_get_event(bps_event_t** event, int timeout_ms);
int bps_event_get_domain(bps_event_t* event);
unsigned int bps_event_get_code(bps_event_t* event);
void bps_free(void* p);

// Screen domain: one code, the screen event inside.
int screen_get_domain();
int screen_request_events(screen_context_t context);
int screen_stop_events(screen_context_t context);
screen_event_t screen_event_get_event(bps_event_t* event);  // null for another domain

// Navigator: exit, window state changes, web links.
constexpr unsigned int NAVIGATOR_EXIT = 2;
constexpr unsigned int NAVIGATOR_WINDOW_STATE = 3;
constexpr int NAVIGATOR_WINDOW_FULLSCREEN = 0;
constexpr int NAVIGATOR_WINDOW_THUMBNAIL = 1;
constexpr int NAVIGATOR_WINDOW_INVISIBLE = 2;
int navigator_get_domain();
int navigator_request_events(int flags);
int navigator_event_get_window_state(bps_event_t* event);  // -1 for another event
// An exit that is the player's close of the window (the game may ask first); false for the
// others (a quit signal, the window lost, the script's exit) and for any other event.
bool navigator_event_is_close_request(bps_event_t* event);
// Prints "Opening <url>" on standard output; with the sdl backend also hands it to xdg-open.
// BPS_FAILURE, with a reason in `error`, when no browser could be handed the link.
int navigator_invoke(const char* url, char** error);
int navigator_set_orientation(int angle, char** error);  // accepted; the window never turns

// Virtual keyboard: shown and hidden (script only).
constexpr unsigned int VIRTUALKEYBOARD_EVENT_VISIBLE = 1;
constexpr unsigned int VIRTUALKEYBOARD_EVENT_HIDDEN = 2;
int virtualkeyboard_get_domain();
int virtualkeyboard_request_events(int flags);
// The game asks for the keyboard while the player types a text. The desktop has none to show: it
// hands typed characters on as keyboard events whose code is the character, with the editing keys
// (Input.h), and keeps the player's key bindings out of them until hidden. No VISIBLE or HIDDEN
// event follows these calls: the shell takes a shown keyboard as the game being covered.
int virtualkeyboard_show();
int virtualkeyboard_hide();
bool virtualkeyboard_shown();

// Locale from LANG ("fr_FR.UTF-8" gives "fr" and "FR"; unset, C or POSIX give "en" and "US").
int locale_get_domain();
int locale_request_events(int flags);
int locale_get(char** language, char** country);  // both freed with bps_free

// Accelerometer forces in g: zero unless a script gives some. A sensor is there only where the
// backend reports one: headless, when the script has accel lines; a desktop window has none.
constexpr int ACCELEROMETER_FREQUENCY_25HZ = 25;
bool accelerometer_is_supported();
int accelerometer_set_update_frequency(int hertz);
int accelerometer_read_forces(double* x, double* y, double* z);

// Social posts, in place of the post dialog: social_post asks `inform` what the post holds,
// prints "Posting type T language L score S" and keeps `publish`, which social_deliver (called by
// the shell's event pump, so between frames) then calls once with 1 (published), or 0 (closed
// without posting) under QUENDRAX_POST=closed. A second post before the delivery replaces the first.
using SocialInform = void (*)(int& language, int& type, int& score);
using SocialPublish = void (*)(int result);
int social_post(SocialInform inform, SocialPublish publish);
void social_deliver();

// Network: available when an interface other than loopback is up, unless forced.
int netstatus_get_availability(bool* available);
void netstatus_force(int available);  // 1 or 0 forces the answer, -1 asks the system again (tests)

}  // namespace platform
