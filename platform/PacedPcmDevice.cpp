/*
 * Simulates a playback channel on the monotonic clock. params moves it to READY and prepare to
 * PREPARED. The first write that meets the start mode moves it to RUNNING. Once running, advance
 * removes one fragment of queued bytes per fragment tick, measured from m_startNs, and switches to
 * UNDERRUN when the queue runs dry. Every entry point takes m_mutex. status, write and pause call
 * advance first so they see the current time. A blocking write sleeps on m_wake until the next
 * tick, or until params, prepare or resume wakes it. PAUSED records the state it left so resume
 * can return to it.
 */
#include "platform/PacedPcmDevice.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

namespace platform {

PacedPcmDevice::PacedPcmDevice(const PcmOptions& options, std::unique_ptr<PcmSink> sink)
    : PcmDevice(options), m_sink(std::move(sink))
{
}

bool PacedPcmDevice::rateOffered(int32_t rate) const
{
    // minRate is always offered. The three standard rates are offered only when their bit is set,
    // so options with rates cleared offer minRate alone.
    return rate == m_options.minRate || (rate == 32000 && (m_options.rates & SND_PCM_RATE_32000)) ||
           (rate == 44100 && (m_options.rates & SND_PCM_RATE_44100)) ||
           (rate == 48000 && (m_options.rates & SND_PCM_RATE_48000));
}

int PacedPcmDevice::params(const snd_pcm_channel_params_t& p)
{
    std::lock_guard lock(m_mutex);
    if (!formatUsable(p) || !rateOffered(p.format.rate)) {
        std::fprintf(stderr, "quendrax: sound: channel parameters refused (rate %d, voices %d, format %d)\n",
                     p.format.rate, p.format.voices, p.format.format);
        return -EINVAL;
    }
    // A frame holds two bytes per voice.
    const int32_t frame = p.format.voices * 2;
    int32_t frag = std::clamp(p.buf.block.frag_size, m_options.minFragmentSize, m_options.maxFragmentSize);
    if (m_options.fragmentMs > 0)
        frag = int32_t(int64_t(p.format.rate) * m_options.fragmentMs / 1000) * frame;
    // Rounds down to whole frames, keeping at least one frame. For example, 1001 bytes with 4-byte
    // frames becomes 1000.
    frag = std::max(frame, frag - frag % frame);  // whole frames only
    // The sink starts before any state changes, so a refused start leaves the previous setup in
    // force.
    if (m_sink && !m_sink->start(p.format.rate, p.format.voices, frag)) {
        std::fprintf(stderr, "quendrax: sound: cannot write %s\n", m_sink->name().c_str());
        return -EIO;
    }
    m_mode = p.mode;
    // Any start mode other than DATA is treated as FULL.
    m_startMode = p.start_mode == SND_PCM_START_DATA ? SND_PCM_START_DATA : SND_PCM_START_FULL;
    m_rate = p.format.rate;
    m_voices = p.format.voices;
    m_fragBytes = frag;
    // The queue holds at most two fragments. A smaller frags_max is kept as given.
    m_frags = std::min(p.buf.block.frags_max, 2);
    m_queued = 0;
    m_state = SND_PCM_STATUS_READY;
    // Wakes writers blocked under the old setup so they re-read the capacity and state.
    m_wake.notify_all();
    return 0;
}

int PacedPcmDevice::prepare()
{
    std::lock_guard lock(m_mutex);
    if (m_state == SND_PCM_STATUS_NOTREADY)
        return -EINVAL;
    // Queued bytes are dropped, while m_played and m_underruns keep their totals. This is also how
    // a channel leaves UNDERRUN.
    m_queued = 0;
    m_state = SND_PCM_STATUS_PREPARED;
    m_wake.notify_all();
    return 0;
}

int PacedPcmDevice::setup(snd_pcm_channel_setup_t& s)
{
    std::lock_guard lock(m_mutex);
    return reportSetup(s, m_state != SND_PCM_STATUS_NOTREADY);
}

int PacedPcmDevice::status(snd_pcm_channel_status_t& s)
{
    std::lock_guard lock(m_mutex);
    advance(Clock::monotonicNs());
    s.status = m_state;
    s.count = int32_t(m_queued);
    s.underrun = m_underruns;
    s.scount = m_played;
    return 0;
}

uint64_t PacedPcmDevice::tickNs(uint64_t fragment) const
{
    // Exact fragment ends from the frame count, so rounding never drifts.
    const uint64_t frames = fragment * uint64_t(m_fragBytes / (m_voices * 2));
    const uint64_t rate = uint64_t(m_rate);
    // Splitting into whole seconds and a remainder keeps frames × 1e9 from overflowing. For
    // example, 480-frame fragments at 48000 Hz put fragment 3 at m_startNs + 30,000,000 ns.
    return m_startNs + frames / rate * 1000000000ull + frames % rate * 1000000000ull / rate;
}

void PacedPcmDevice::start(uint64_t nowNs)
{
    m_state = SND_PCM_STATUS_RUNNING;
    m_startNs = nowNs;
    m_ticks = 0;
}

void PacedPcmDevice::advance(uint64_t nowNs)
{
    // The loop catches up on every tick missed since the last call. Each tick plays up to one
    // fragment, and an empty queue after a tick ends the loop in UNDERRUN.
    while (m_state == SND_PCM_STATUS_RUNNING && nowNs >= tickNs(m_ticks + 1)) {
        ++m_ticks;
        const uint64_t n = std::min<uint64_t>(m_queued, uint64_t(m_fragBytes));
        m_queued -= n;
        m_played += n;
        if (m_queued == 0) {
            m_state = SND_PCM_STATUS_UNDERRUN;
            ++m_underruns;
        }
    }
}

ssize_t PacedPcmDevice::write(const void* buffer, size_t size)
{
    std::unique_lock lock(m_mutex);
    if (!buffer)
        return -EINVAL;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    size_t written = 0;
    while (written < size) {
        // Read afresh each turn: the channel may have been set up again while this write waited.
        const uint64_t capacity = uint64_t(m_fragBytes) * uint64_t(m_frags);
        const uint64_t now = Clock::monotonicNs();
        advance(now);
        if (m_state == SND_PCM_STATUS_UNDERRUN)
            return written ? ssize_t(written) : -EPIPE;
        if (m_state != SND_PCM_STATUS_PREPARED && m_state != SND_PCM_STATUS_RUNNING && m_state != SND_PCM_STATUS_PAUSED)
            return written ? ssize_t(written) : -EINVAL;
        if (m_queued < capacity) {
            // Takes only what fits. The rest waits for room on a later pass of the loop.
            const size_t n = size_t(std::min<uint64_t>(capacity - m_queued, size - written));
            if (m_sink && !m_sink->append(bytes + written, n)) {
                std::fprintf(stderr, "quendrax: sound: cannot write %s\n", m_sink->name().c_str());
                return written ? ssize_t(written) : -EIO;
            }
            m_queued += n;
            written += n;
            // DATA mode starts on the first bytes, FULL mode once the queue is full. The schedule
            // starts now, so the first fragment ends one fragment duration later.
            if (m_state == SND_PCM_STATUS_PREPARED && (m_startMode == SND_PCM_START_DATA || m_queued == capacity))
                start(now);
            continue;
        }
        // A non-blocking write returns its short count as soon as the queue is full.
        if (m_mode != SND_PCM_MODE_BLOCK)
            break;
        if (m_state == SND_PCM_STATUS_RUNNING) {
            // advance has just run, so the next tick lies after now and the wait is positive.
            const uint64_t wait = tickNs(m_ticks + 1) - now;
            Clock::waitFor(m_wake, lock, wait);
        } else {
            // Bytes written while paused do not start playback here, because the state is PAUSED
            // and not PREPARED; resume starts it instead.
            Clock::wait(m_wake, lock);  // paused: until resumed, prepared or reconfigured
        }
    }
    return ssize_t(written);
}

int PacedPcmDevice::pause()
{
    std::lock_guard lock(m_mutex);
    const uint64_t now = Clock::monotonicNs();
    advance(now);
    if (m_state != SND_PCM_STATUS_RUNNING && m_state != SND_PCM_STATUS_PREPARED)
        return -EINVAL;
    // Pausing is allowed only from RUNNING or PREPARED. The state it came from is what resume
    // restores.
    m_pausedFrom = m_state;
    m_pausedAtNs = now;
    m_state = SND_PCM_STATUS_PAUSED;
    return 0;
}

int PacedPcmDevice::resume()
{
    std::lock_guard lock(m_mutex);
    if (m_state != SND_PCM_STATUS_PAUSED)
        return -EINVAL;
    const uint64_t now = Clock::monotonicNs();
    // Shifting the start by the paused time keeps m_ticks valid. The next fragment ends as long
    // after the resume as it had left before the pause.
    m_startNs += now - m_pausedAtNs;
    m_state = m_pausedFrom;
    const uint64_t capacity = uint64_t(m_fragBytes) * uint64_t(m_frags);
    if (m_state == SND_PCM_STATUS_PREPARED && m_queued > 0 &&
        (m_startMode == SND_PCM_START_DATA || m_queued == capacity))
        start(now);  // filled while paused
    m_wake.notify_all();
    return 0;
}

}  // namespace platform
