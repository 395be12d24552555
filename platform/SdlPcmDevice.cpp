#include "platform/SdlPcmDevice.h"
#include "base/TerminalText.h"

#include "platform/Clock.h"
#include "platform/PacedPcmDevice.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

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
            std::fprintf(stderr, "quendrax: sound: %s\n",
                         base::tr("the SDL device refuses {1} Hz: {2}", {std::to_string(p.format.rate), SDL_GetError()})
                             .c_str());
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

// Under a script the channel is a paced one, in step with the frames, and SDL's device plays what
// it was given: its pull waits for the samples the frames have made rather than filling the gap
// with silence, so a device that pulls faster than time (the disk driver) hears the very bytes a
// WAV capture of the script keeps. The device is never paused: a paused SDL device plays silence.
class SdlPacedSink;
std::mutex g_liveMutex;
std::set<SdlPacedSink*> g_live;  // for the end of the process, which destroys no sound engine

class SdlPacedSink : public PcmSink {
public:
    SdlPacedSink()
    {
        std::lock_guard lock(g_liveMutex);
        g_live.insert(this);
    }
    ~SdlPacedSink() override
    {
        {
            std::lock_guard lock(g_liveMutex);
            g_live.erase(this);
        }
        closeDevice();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool start(int32_t rate, int32_t voices, int32_t fragBytes) override
    {
        closeDevice();
        std::lock_guard closing(m_closeMutex);
        SDL_AudioSpec want{};
        want.freq = rate;
        want.format = AUDIO_S16LSB;
        want.channels = Uint8(voices);
        want.samples = Uint16(std::clamp(fragBytes / (voices * 2), 1, 32768));  // a pull takes one write
        want.callback = &SdlPacedSink::pull;
        want.userdata = this;
        {
            std::lock_guard lock(m_mutex);
            m_fifo.clear();
            m_read = 0;
            m_limit = size_t(rate) * size_t(voices) * 2;  // a second ahead of the device at most
            m_closing = false;
        }
        SDL_AudioSpec got{};
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
        if (!m_device)
            return false;
        m_pull = size_t(got.size);
        SDL_PauseAudioDevice(m_device, 0);
        return true;
    }

    // Never waits: a writer held here would change what the engine's threads do next. The
    // frames wait instead (catchUp), between two frames' sound.
    bool append(const void* bytes, size_t size) override
    {
        std::unique_lock lock(m_mutex);
        if (m_closing)
            return false;
        if (m_read > 0 && m_read >= m_fifo.size() / 2) {
            m_fifo.erase(m_fifo.begin(), m_fifo.begin() + std::ptrdiff_t(m_read));
            m_read = 0;
        }
        const auto* b = static_cast<const uint8_t*>(bytes);
        m_fifo.insert(m_fifo.end(), b, b + size);
        m_changed.notify_all();
        return true;
    }

    const std::string& name() const override { return m_name; }

    // Until the device is less than a second behind what was written (or has stopped pulling).
    void catchUp()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(2),
                           [&] { return m_closing || m_fifo.size() - m_read < m_limit; });
    }

    // What was written is played to its end first (a device that stopped pulling is not waited
    // for long). SDL's close waits for a pull in progress: the pull is let go, and any pull until
    // the device has closed hears silence. Later writes are refused.
    void closeDevice()
    {
        std::lock_guard closing(m_closeMutex);
        if (!m_device)
            return;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait_for(lock, std::chrono::seconds(2), [&] { return m_fifo.size() - m_read < m_pull; });
            m_closing = true;
        }
        m_changed.notify_all();
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }

private:
    static void SDLCALL pull(void* self, Uint8* stream, int len)
    {
        auto& s = *static_cast<SdlPacedSink*>(self);
        std::unique_lock lock(s.m_mutex);
        s.m_changed.wait(lock, [&] { return s.m_closing || s.m_fifo.size() - s.m_read >= size_t(len); });
        const size_t n = std::min(s.m_fifo.size() - s.m_read, size_t(len));
        std::memcpy(stream, s.m_fifo.data() + s.m_read, n);
        std::memset(stream + n, 0, size_t(len) - n);
        s.m_read += n;
        s.m_changed.notify_all();
    }

    const std::string m_name = "the SDL sound device";
    std::mutex m_closeMutex;
    SDL_AudioDeviceID m_device = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<uint8_t> m_fifo;  // samples from m_read on are not yet pulled
    size_t m_read = 0;
    size_t m_limit = 0;
    size_t m_pull = 1;  // bytes a pull takes
    bool m_closing = false;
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

void catchUpPacedSdlOutput()
{
    std::lock_guard lock(g_liveMutex);
    for (SdlPacedSink* sink : g_live)
        sink->catchUp();
}

void finishPacedSdlOutput()
{
    std::lock_guard lock(g_liveMutex);
    for (SdlPacedSink* sink : g_live)
        sink->closeDevice();
}

std::unique_ptr<PcmDevice> openSdlPcmDevice(const PcmOptions& options, std::string* why)
{
    // SDL's own messages (and the sound libraries' below it) stay off the terminal.
    SDL_LogSetOutputFunction(quietAudioLog, nullptr);
    quietAlsa();
    // The sound server's mixer lists the stream under the game's name, not "Audio Stream".
    SDL_SetHint(SDL_HINT_APP_NAME, "Quendrax");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Quendrax");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (why)
            *why = SDL_GetError();
        return nullptr;
    }
    // A first device at a usual rate tells whether any opens; parameters reopen it at theirs.
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 1024;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device) {
        if (why)
            *why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if (Clock::scripted()) {
        SDL_CloseAudioDevice(device);  // the channel's parameters open the device it plays on
        return std::make_unique<PacedPcmDevice>(options, std::make_unique<SdlPacedSink>());
    }
    return std::make_unique<SdlPcmDevice>(options, device);
}

}  // namespace platform
