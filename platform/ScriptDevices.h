#pragma once
// A script's desktop keys and gamepad (keydown, keyup, pad lines) go through the same desktop
// translation a player's do (SdlInput): in a window by SDL's own queue, headless through an
// SdlInput of their own. The gamepad is SDL's virtual joystick, plugged and pulled by the script.

#include <cstdint>

namespace platform {

class EventHub;
struct ScriptEvent;

namespace scriptdevices {

void event(const ScriptEvent& ev, EventHub& hub);  // a DeviceKey or Pad line
void poll(EventHub& hub, uint64_t frame);          // each pump: the pad's events, once a frame its end

}  // namespace scriptdevices

}  // namespace platform
