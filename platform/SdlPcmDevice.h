#pragma once
// The "sdl" output: the PCM channel calls on SDL2's audio, which reaches the desktop's sound
// server (PipeWire, PulseAudio) or ALSA, whichever SDL finds. Fragments go into SDL's queue of a
// device opened at the channel's rate and voices; the queue holds the channel's fragments. Under
// an input script the channel is paced as the WAV output is and the device plays exactly what was
// written (see SdlPcmDevice.cpp).

#include "platform/PcmDevice.h"

#include <memory>
#include <string>

namespace platform {

// Null when SDL opens no device (the caller says so, once, with SDL's reason in `why`).
std::unique_ptr<PcmDevice> openSdlPcmDevice(const PcmOptions& options, std::string* why = nullptr);

// After a scripted frame's sound was made, its writer resting: waits while the paced SDL output
// is a second or more behind, so a script outruns a real device by no more.
void catchUpPacedSdlOutput();

// At the end of a scripted run, whose process ends without destroying the sound engine: the
// paced SDL output plays what it was given to the end and closes, so a device that writes a file
// (SDL's disk driver) has it whole. Writes after it are refused.
void finishPacedSdlOutput();

}  // namespace platform
