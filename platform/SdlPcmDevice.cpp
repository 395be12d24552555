#include "platform/SdlPcmDevice.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace platform {

namespace {

class SdlPcmDevice : public PcmDevice {
public:
    SdlPcmDevice(const PcmOptions& options, SDL_AudioDeviceID device) : PcmDevice(options), m_device(device) {}
    ~SdlPcmDevice() override
    {
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int params(const snd_pcm_channel_params_t& p) override
    {
        std::lock_guard lock(m_mutex);
        if (!formatUsable(p) || p.format.rate < 8000 || p.format.rate > 192000)
            return -EINVAL;
        const int32_t frame = p.format.voices * 2;
        int32_t frag = std::clamp(p.buf.block.frag_size, m_options.minFragmentSize, m_options.maxFragmentSize);
        frag = std::max(frame, frag - frag % frame);
        SDL_AudioSpec want{};
        want.freq = p.format.rate;
        want.format = AUDIO_S16LSB;
        want.channels = Uint8(p.format.voices);
        // SDL pulls a fragment at a time, so the queue is never asked for more than it holds.
        want.samples = Uint16(std::min(frag / frame, 32768));
        SDL_CloseAudioDevice(m_device);
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (!m_device) {
            std::fprintf(stderr, "sound: the SDL device refuses %d Hz: %s\n", p.format.rate, SDL_GetError());
            m_configured = false;
            return -EIO;
        }
        m_mode = p.mode;
        m_startFull = p.start_mode != SND_PCM_START_DATA;
        m_rate = p.format.rate;
        m_voices = p.format.voices;
        m_fragBytes = frag;
        m_frags = std::clamp(p.buf.block.frags_max, 1, 2);
        m_configured = true;
        m_state = SND_PCM_STATUS_READY;
        return 0;
    }

    int prepare() override
    {
        std::lock_guard lock(m_mutex);
        if (!m_configured)
            return -EINVAL;
        SDL_PauseAudioDevice(m_device, 1);
        SDL_ClearQueuedAudio(m_device);
        m_state = SND_PCM_STATUS_PREPARED;
        return 0;
    }

    int setup(snd_pcm_channel_setup_t& s) override
    {
        std::lock_guard lock(m_mutex);
        return reportSetup(s, m_configured);
    }

    int status(snd_pcm_channel_status_t& s) override
    {
        std::lock_guard lock(m_mutex);
        check();
        s.status = m_configured ? m_state : SND_PCM_STATUS_NOTREADY;
        s.count = m_configured ? int32_t(SDL_GetQueuedAudioSize(m_device)) : 0;
        s.underrun = m_underruns;
        s.scount = m_written - (m_configured ? SDL_GetQueuedAudioSize(m_device) : 0);
        return 0;
    }

    ssize_t write(const void* buffer, size_t size) override
    {
        std::unique_lock lock(m_mutex);
        if (!m_configured || m_state == SND_PCM_STATUS_READY)
            return -EINVAL;
        const size_t frame = size_t(m_voices) * 2;
        size = size - size % frame;
        const size_t room = size_t(m_fragBytes) * size_t(m_frags);
        size_t taken = 0;
        while (taken < size) {
            check();
            if (m_state == SND_PCM_STATUS_UNDERRUN)
                return taken ? ssize_t(taken) : -EPIPE;
            const size_t queued = SDL_GetQueuedAudioSize(m_device);
            size_t chunk = std::min(size - taken, room > queued ? room - queued : 0);
            chunk -= chunk % frame;
            if (chunk == 0) {
                if (m_mode == SND_PCM_MODE_STREAM || m_state == SND_PCM_STATUS_PAUSED)
                    break;
                if (m_state == SND_PCM_STATUS_PREPARED)
                    start();  // a full queue starts the channel
                // SDL gives no wake-up for room in its queue: a short rest, its lock let go.
                lock.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                lock.lock();
                continue;
            }
            if (SDL_QueueAudio(m_device, static_cast<const uint8_t*>(buffer) + taken, Uint32(chunk)) != 0)
                return taken ? ssize_t(taken) : -EIO;
            taken += chunk;
            m_written += chunk;
            if (m_state == SND_PCM_STATUS_PREPARED && (!m_startFull || SDL_GetQueuedAudioSize(m_device) >= room))
                start();
        }
        return ssize_t(taken);
    }

    int pause() override
    {
        std::lock_guard lock(m_mutex);
        check();
        if (m_state != SND_PCM_STATUS_RUNNING && m_state != SND_PCM_STATUS_PREPARED)
            return -EINVAL;
        SDL_PauseAudioDevice(m_device, 1);
        m_pausedFrom = m_state;
        m_state = SND_PCM_STATUS_PAUSED;
        return 0;
    }

    int resume() override
    {
        std::lock_guard lock(m_mutex);
        if (m_state != SND_PCM_STATUS_PAUSED)
            return -EINVAL;
        m_state = m_pausedFrom;
        if (m_state == SND_PCM_STATUS_RUNNING)
            SDL_PauseAudioDevice(m_device, 0);
        return 0;
    }

private:
    void start()
    {
        m_state = SND_PCM_STATUS_RUNNING;
        SDL_PauseAudioDevice(m_device, 0);
    }

    // A running channel whose queue ran dry has underrun: it stops until prepared again.
    void check()
    {
        if (m_state == SND_PCM_STATUS_RUNNING && SDL_GetQueuedAudioSize(m_device) == 0) {
            SDL_PauseAudioDevice(m_device, 1);
            m_state = SND_PCM_STATUS_UNDERRUN;
            ++m_underruns;
        }
    }

    SDL_AudioDeviceID m_device;
    std::mutex m_mutex;
    bool m_configured = false;
    bool m_startFull = true;
    int m_state = SND_PCM_STATUS_NOTREADY;
    int m_pausedFrom = SND_PCM_STATUS_PREPARED;
    int32_t m_underruns = 0;
    uint64_t m_written = 0;
};

void quietAudioLog(void*, int, SDL_LogPriority, const char*) {}

// Where SDL falls back on ALSA and the machine has no card, the ALSA library would print its own
// errors (a dozen lines) before ours. Its handler is set in the copy SDL will load, when there is one.
void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa()
{
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(quietAlsaError);
    // Kept loaded: the handler lives in it for the rest of the run.
}

}  // namespace

std::unique_ptr<PcmDevice> openSdlPcmDevice(const PcmOptions& options)
{
    // SDL's own messages (and the sound libraries' below it) stay off the terminal.
    SDL_LogSetOutputFunction(quietAudioLog, nullptr);
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    // A first device at a usual rate tells whether any opens; parameters reopen it at theirs.
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 1024;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<SdlPcmDevice>(options, device);
}

}  // namespace platform
