/*
 * Plays the mixer's output through one PCM playback channel. Init opens and configures the
 * channel, fills its fragment queue, then starts a writer thread. Each writer pass (DoCallback)
 * mixes one fragment under the driver lock and writes it with that lock released. When the device
 * rate is not 32000 Hz, fragments are pulled through the resampler, which in turn pulls 32000 Hz
 * frames from the mixer through PullMix. After an underrun, Recover readies the channel and the
 * writer refills the whole queue; a write cut short keeps its remainder through m_pendingOffset.
 * Shutdown clears the running flag, joins the writer, then closes the channel.
 */
#include "audio/DriverQSA.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <unistd.h>

#include "audio/KezMemory.h"

namespace kez {

using namespace platform;

std::atomic<bool> DriverQSA::s_isThreadRunning{false};

namespace {
// Null means the writer sleeps with usleep. It is loaded on every pass, so it may be swapped while
// the writer runs.
std::atomic<DriverQSA::Pause> g_pause{nullptr};
}

void DriverQSA::SetPause(Pause pause) { g_pause = pause; }

DriverInterface* CreateDriver() { return KezNew<DriverQSA>(); }

DriverQSA::DriverQSA() { Init(nullptr); }

DriverQSA::~DriverQSA() { Shutdown(); }

// Picks the first supported rate in the order 48000, 32000, 44100, else the channel's minimum. For
// example, a mask holding 44100 and 32000 gives 32000, which needs no resampling.
int DriverQSA::GetChannelRate(const snd_pcm_channel_info_t* info) {
    if (info->rates & SND_PCM_RATE_48000) return 48000;
    if (info->rates & SND_PCM_RATE_32000) return 32000;
    if (info->rates & SND_PCM_RATE_44100) return 44100;
    return info->min_rate;
}

void DriverQSA::Init(void* parameter) {
    MutexLock l(m_driverLock);
    DriverCallbackInterface::Init(parameter);
    // On failure m_handle is null and m_active stays false, so Shutdown returns at once and
    // CreateDriverSource returns null.
    if (snd_pcm_open_preferred(&m_handle, &m_card, &m_device, SND_PCM_OPEN_PLAYBACK) < 0 || !m_handle) {
        std::fprintf(stderr, "quendrax: kez: no PCM playback channel; sound is off\n");
        m_handle = nullptr;
        return;
    }
    snd_pcm_channel_info_t info{};
    info.channel = SND_PCM_CHANNEL_PLAYBACK;
    snd_pcm_plugin_info(m_handle, &info);
    const int rate = GetChannelRate(&info);

    snd_pcm_channel_params_t params{};
    params.channel = SND_PCM_CHANNEL_PLAYBACK;
    params.mode = SND_PCM_MODE_BLOCK;
    params.start_mode = SND_PCM_START_FULL;
    params.stop_mode = SND_PCM_STOP_STOP;
    params.format.interleave = 1;
    params.format.format = SND_PCM_SFMT_S16_LE;
    params.format.rate = rate;
    params.format.voices = 2;  // the mixer always delivers stereo
    // The smallest fragment the channel allows, with a queue of one or two of them.
    params.buf.block.frag_size = info.min_fragment_size;
    params.buf.block.frags_min = 1;
    params.buf.block.frags_max = 2;
    std::strncpy(params.sw_mixer_subchn_name, "Wave playback channel", sizeof(params.sw_mixer_subchn_name) - 1);
    snd_pcm_plugin_params(m_handle, &params);
    snd_pcm_plugin_prepare(m_handle, SND_PCM_CHANNEL_PLAYBACK);

    snd_pcm_channel_setup_t setup{};
    setup.channel = SND_PCM_CHANNEL_PLAYBACK;
    const int setupResult = snd_pcm_plugin_setup(m_handle, &setup);
    m_fragCount = setup.buf.block.frags;
    m_fragSize = setup.buf.block.frag_size;
    // The granted rate may differ from the requested one; a rate of zero or below falls back to
    // the requested rate.
    m_deviceRate = setup.format.rate > 0 ? setup.format.rate : rate;
    m_resampling = m_deviceRate != 32000;
    m_resampler.SetRates(32000, m_deviceRate);
    // This return leaves m_handle open with m_active false. Sources are refused and the writer
    // never starts, but Shutdown still closes the handle.
    if (setupResult != 0 || m_fragSize < 4 || m_deviceRate <= 0) {
        std::fprintf(stderr, "quendrax: kez: PCM channel set-up failed; sound is off\n");
        return;
    }

    m_mix = static_cast<short*>(KezAlloc(unsigned(m_fragSize)));
    if (!m_mix) return;

    // A frame is four bytes: 16-bit samples, two voices. With resampling the period counts 32000
    // Hz frames. For example, 4096 bytes is 1024 frames, and 1024/48000 s scaled by 48000/32000
    // gives 1024/32000 = 0.032 s.
    const int frames = m_fragSize / 4;
    float period = float(frames) / float(m_deviceRate);
    if (m_resampling) period *= float(m_deviceRate) / 32000.0f;
    DriverCallbackSourceInterface::SetDriverCallbackPeriod(period);
    DriverCallbackSourceInterface::SetDriverSampleRate(32000);
    SetDefaultParameter(true);

    // The channel is empty and prepared: these writes do not wait.
    for (int k = 0; k < std::max(1, m_fragCount); ++k) {
        // Every queued fragment is filled before the writer starts, and a remainder is finished
        // before a new mix is made. If a write stays short, the mix buffer is freed and the driver
        // stays inactive.
        if (m_pendingOffset < 0) MixFragment();
        if (!WritePending()) {
            m_pendingOffset = -1;
            KezFree(m_mix);
            m_mix = nullptr;
            return;
        }
    }

    // Set before pthread_create so the new thread's loop does not end at once; it is cleared again
    // if creation fails.
    s_isThreadRunning = true;
    if (pthread_create(&m_thread, nullptr, &DriverQSA::UpdateThreaded, this) != 0) {
        s_isThreadRunning = false;
        KezFree(m_mix);
        m_mix = nullptr;
        return;
    }
    m_threadStarted = true;
    int policy = 0;
    sched_param sp{};
    if (pthread_getschedparam(m_thread, &policy, &sp) == 0) {
        const int lo = sched_get_priority_min(policy), hi = sched_get_priority_max(policy);
        // Asks for priority 24, held within the policy's range. A range of 1..63 gives 24, 1..20
        // gives 20, and 30..63 gives 30.
        int priority = hi <= 23 ? hi : 24;
        if (lo > 24) priority = lo;
        sp.sched_priority = priority;
        pthread_setschedparam(m_thread, policy, &sp);
    }
    m_active = true;
}

// Resampled frames go through FillLocked, which may also apply a pending fade-in. Offset 0 marks
// the whole fragment as unwritten.
void DriverQSA::MixFragment() {
    const int frames = m_fragSize / 4;
    if (m_resampling) FillLocked(m_mix, frames);
    else _FillBuffer(m_mix, frames);
    m_pendingOffset = 0;
}

// A write cut short by an underrun keeps the rest of its fragment for after the recovery, so
// the mix reaches the channel whole, only later. Only the writer (or Init, before it starts)
// touches the mix buffer and the offset, so this needs no lock.
bool DriverQSA::WritePending() {
    const ssize_t written = snd_pcm_plugin_write(m_handle, reinterpret_cast<const char*>(m_mix) + m_pendingOffset,
                                                 size_t(m_fragSize - m_pendingOffset));
    // A zero or negative result adds nothing, so the same bytes are tried again later.
    if (written > 0) m_pendingOffset += int(written);
    if (m_pendingOffset >= m_fragSize) {
        // -1 means no remainder, so the next WriteFragment mixes a fresh fragment.
        m_pendingOffset = -1;
        return true;
    }
    return false;
}

// The mix is made under the driver lock; the write, which may block for up to a fragment, is
// not, so sources can be created and destroyed meanwhile.
bool DriverQSA::WriteFragment() {
    if (m_pendingOffset < 0) {
        MutexLock l(m_driverLock);
        MixFragment();
    }
    return WritePending();
}

void DriverQSA::Shutdown() {
    {
        MutexLock l(m_driverLock);
        // A second call, or one after a failed open, returns here.
        if (!m_handle) return;
        s_isThreadRunning = false;
    }
    // The writer's pass takes the driver lock: join it outside.
    if (m_threadStarted) {
        pthread_join(m_thread, nullptr);
        m_threadStarted = false;
    }
    MutexLock l(m_driverLock);
    m_active = false;
    snd_pcm_close(m_handle);
    m_handle = nullptr;
    KezFree(m_mix);
    m_mix = nullptr;
    m_resampler.Release();
}

// Waits for a write under way: the writer never blocks on a paused channel, so Shutdown can
// always join it.
void DriverQSA::Suspend() {
    // The write lock comes first, as the lock order requires. Taking it waits for any writer pass
    // under way, so the pause never lands mid-write.
    MutexLock w(m_writeLock);
    MutexLock l(m_driverLock);
    if (!m_active) return;
    snd_pcm_playback_pause(m_handle);
    m_suspended = true;
}

void DriverQSA::Resume() {
    MutexLock w(m_writeLock);
    MutexLock l(m_driverLock);
    if (!m_active) return;
    snd_pcm_playback_resume(m_handle);
    m_suspended = false;
    // FillLocked ramps in the next resampled fragment.
    m_fadeInPending = true;
}

DriverSourceInterface* DriverQSA::CreateDriverSource(void* trackParameters, void* driverData, int) {
    MutexLock l(m_driverLock);
    if (!m_active) return nullptr;
    if (DriverSourceInterface* spare = ReuseSource(static_cast<const TrackParams*>(trackParameters), driverData))
        return spare;
    auto* s = KezNew<DriverQSASource>(static_cast<const TrackParams*>(trackParameters), driverData, m_nextSourceId++);
    if (!s) return nullptr;
    s->Init();
    m_sources.push_back(s);
    return s;
}

void DriverQSA::DestroyDriverSource(DriverSourceInterface* source) {
    if (!source) return;
    MutexLock l(m_driverLock);
    // A source that ParkSource does not keep is deleted here.
    if (!ParkSource(source)) KezDelete(source);
}

void* DriverQSA::UpdateThreaded(void* driver) {
    auto* self = static_cast<DriverQSA*>(driver);
    while (s_isThreadRunning) {
        self->DoCallback();
        if (const Pause pause = g_pause.load()) pause(1);
        else usleep(1000);
    }
    return nullptr;
}

void DriverQSA::DoCallback() {
    // The write lock spans the whole pass. The driver lock covers only the status check and any
    // recovery, and is released before the writes.
    MutexLock w(m_writeLock);
    int fragments = 1;
    bool recovering = false;
    {
        MutexLock l(m_driverLock);
        // When suspended, inactive or without a mix buffer, the pass writes nothing.
        if (m_suspended || !m_mix || !m_active) return;
        snd_pcm_channel_status_t status{};
        status.channel = SND_PCM_CHANNEL_PLAYBACK;
        if (snd_pcm_plugin_status(m_handle, &status) < 0 || status.status != SND_PCM_STATUS_RUNNING) {
            if (!Recover()) return;
            // After a recovery the whole queue is refilled; otherwise the pass writes one
            // fragment.
            fragments = std::max(1, m_fragCount);
            recovering = true;
        }
    }
    for (int k = 0; k < fragments; ++k) {
        if (WriteFragment()) continue;
        if (recovering) return;  // a recovery stops at its first short write
        MutexLock l(m_driverLock);
        if (!Recover()) return;
        fragments = std::max(1, m_fragCount);
        recovering = true;
        // A short write outside a recovery triggers one recovery. The loop then restarts from k =
        // 0, so with m_fragCount 2 it writes two fragments.
        k = -1;
    }
}

// Readies the channel to be filled again; the caller then writes up to a queue of fragments.
bool DriverQSA::Recover() {
    snd_pcm_channel_status_t status{};
    status.channel = SND_PCM_CHANNEL_PLAYBACK;
    if (snd_pcm_plugin_status(m_handle, &status) < 0) return false;
    // Only a ready or underrun channel is prepared again. Any other status counts as recovered
    // without a prepare, and each success adds to m_recoveries.
    if (status.status == SND_PCM_STATUS_READY || status.status == SND_PCM_STATUS_UNDERRUN) {
        if (snd_pcm_plugin_prepare(m_handle, SND_PCM_CHANNEL_PLAYBACK) < 0) return false;
    }
    ++m_recoveries;
    return true;
}

void DriverQSA::FillBuffer(short* out, int frames) {
    // With resampling the driver lock is taken here, because FillLocked expects it held.
    if (!m_resampling) {
        DriverCallbackInterface::FillBuffer(out, frames);
        return;
    }
    MutexLock l(m_driverLock);
    FillLocked(out, frames);
}

// The resampler's pull callback. It runs inside FillLocked, where the driver lock is already held.
void DriverQSA::PullMix(void* driver, short* out, int frames) {
    static_cast<DriverQSA*>(driver)->_FillBuffer(out, frames);
}

void DriverQSA::FillLocked(short* out, int frames) {
    if (frames <= 0) return;
    if (!m_resampling) {
        _FillBuffer(out, frames);
        return;
    }
    m_resampler.Fill(out, frames, &DriverQSA::PullMix, this);
    // The flag is cleared first, so only one fragment is faded. Frame i is scaled by i/frames:
    // with 4 frames the gains are 0, 0.25, 0.5 and 0.75.
    if (m_fadeInPending) {
        m_fadeInPending = false;
        for (int i = 0; i < frames; ++i) {
            out[2 * i] = short(out[2 * i] * i / frames);
            out[2 * i + 1] = short(out[2 * i + 1] * i / frames);
        }
    }
}

}  // namespace kez
