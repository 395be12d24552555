/*
 * While the clock is scripted and output is a capture or SDL, Begin sets the PCM fragment to one
 * script frame and starts an AudioLockstep. FrameDone then advances it frame by frame, and Release
 * drops it and restores the fragment. Every call returns at once when no lockstep exists.
 */
#include "framework/ScriptAudio.h"

#include "framework/AudioLockstep.h"
#include "platform/Clock.h"
#include "platform/Pcm.h"
#include "platform/SdlPcmDevice.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::unique_ptr<AudioLockstep> g_step;
uint64_t g_startNs = 0;
uint64_t g_frames = 0;

// A WAV capture, or SDL's device (the default), which then plays the same paced samples.
bool capturing()
{
    std::string backend = platform::pcm_options().backend;
    if (backend.empty()) {
        const char* env = std::getenv("QUENDRAX_AUDIO");
        backend = env ? env : "";
    }
    // Only "sdl" itself, or "sdl" followed by '@', counts as SDL, so "sdl2" does not.
    const bool sdl = backend.rfind("sdl", 0) == 0 && (backend.size() == 3 || backend[3] == '@');
    return backend.rfind("wav:", 0) == 0 || backend.empty() || sdl;
}

}  // namespace

namespace ScriptAudio {

void Begin()
{
    // The g_step guard keeps a second Begin from restarting the count.
    if (g_step || !platform::Clock::scripted() || !capturing())
        return;
    platform::PcmOptions options = platform::pcm_options();
    options.fragmentMs = int32_t(platform::Clock::kScriptFrameMs);
    platform::pcm_set_options(options);
    g_step = std::make_unique<AudioLockstep>();
    g_startNs = g_step->nowNs();
    g_frames = 0;
}

void FrameDone()
{
    if (!g_step)
        return;
    ++g_frames;
    // Runs to an absolute time, so no error builds up. For example, with 16 ms frames, the third
    // frame reaches start + 48,000,000 ns.
    g_step->runTo(g_startNs + g_frames * platform::Clock::kScriptFrameMs * 1000000u);
    platform::catchUpPacedSdlOutput();
}

void End()
{
    if (g_step)
        g_step->open();
}

void Finish()
{
    if (g_step)
        platform::finishPacedSdlOutput();  // a WAV capture is whole after every write already
}

void Release()
{
    if (!g_step)
        return;
    g_step.reset();
    platform::PcmOptions options = platform::pcm_options();
    options.fragmentMs = 0;
    platform::pcm_set_options(options);
}

}  // namespace ScriptAudio
