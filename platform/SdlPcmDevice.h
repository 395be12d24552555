#pragma once
// The "sdl" output: the PCM channel calls on SDL2's audio, which reaches the desktop's sound
// server (PipeWire, PulseAudio) or ALSA, whichever SDL finds. Fragments go into SDL's queue of a
// device opened at the channel's rate and voices; the queue holds the channel's fragments.

#include "platform/PcmDevice.h"

#include <memory>

namespace platform {

// Null when SDL opens no device (the caller says so, once).
std::unique_ptr<PcmDevice> openSdlPcmDevice(const PcmOptions& options);

}  // namespace platform
