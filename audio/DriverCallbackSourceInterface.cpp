/*
 * A mixer source that plays caller memory in place. UploadData queues references to whole-frame
 * data in a ring of blocks at m_write, and FillBuffer, holding m_lock, reads from m_read and adds
 * the source into the stereo accumulator. FillBuffer steps the pitch ramp and works out the read
 * step from sample rate, pitch and doppler, plus the per-side gains from the 3D factors. It then
 * mixes through FillNoInter when the step is exactly one frame, or otherwise through FillInter,
 * which gathers frames into a work buffer shared by all sources and interpolates; both use
 * BlockRamp for gain ramps and the end fade. Init must follow construction or Recycle, and
 * FreeDisposableData trims queued data from the newest end.
 */
#include "audio/DriverCallbackSourceInterface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "audio/KezMemory.h"

namespace kez {

// Rate and callback period shared by all sources. The period is in 14-bit seconds, the same unit
// as m_updateEstimate, so 540 is about 33 ms.
int DriverCallbackSourceInterface::s_driverSampleRate = 32000;
int DriverCallbackSourceInterface::s_driverCallbackPeriod = 540;
// One work buffer for every source, grown on demand by GetWorkBuffer and released only by
// FreeWorkBuffer.
unsigned char* DriverCallbackSourceInterface::s_workBuffer = nullptr;
int DriverCallbackSourceInterface::s_workCapacity = 0;

namespace {

// The gain ramp of one block: a 3 ms ramp from the previous block's gains to the targets, and a
// 3 ms fade to silence at the end of the data when the block cannot be filled.
struct BlockRamp {
    // cur* are the gains of the frame being mixed and step* their change per frame. fadeStart is
    // the block frame where the fade begins and R the frame where the ramp-in ends. active false
    // lets Mix use one constant gain.
    int curL, curR, stepL = 0, stepR = 0, tgtL, tgtR;
    int fadeStart, fadeLen, R;
    bool active;

    // The ramp of a block of `frames` when `available` of them have data: from the last block's
    // gains (straight to the targets on a source's first block), and a fade of rampLength frames
    // before the end of the data when it runs out.
    static BlockRamp Start(int available, int frames, int rampLength, int tgtL, int tgtR, bool& started, int lastL,
                           int lastR) {
        BlockRamp r{};
        r.tgtL = tgtL;
        r.tgtR = tgtR;
        const int L = rampLength;
        // Example with a 96-frame ramp: frames 540 and available 300 give fadeStart 204 and
        // fadeLen 96, so the fade ends on the last frame with data. With only 50 available, the
        // fade covers all 50.
        if (available < frames) {
            r.fadeLen = L;
            r.fadeStart = available - L;
            if (r.fadeStart < 0) {
                r.fadeLen = available;
                r.fadeStart = 0;
            }
        } else {
            // This lies past the block's last index, so the fade never starts.
            r.fadeStart = frames + 1;
            r.fadeLen = 0;
        }
        // The ramp-in is shortened to end where a fade starts, so the two never overlap.
        r.R = r.fadeStart < L ? r.fadeStart : std::min(frames, L);
        if (!started) {
            started = true;
            r.curL = r.tgtL;
            r.curR = r.tgtR;
        } else {
            r.curL = lastL;
            r.curR = lastR;
            // Integer steps: 0 to 16384 over 96 frames is 170 a frame, reaching 16150 after 95
            // frames. Mix then sets the exact target on the last frame.
            r.stepL = r.R > 0 ? (r.tgtL - lastL) / r.R : 0;
            r.stepR = r.R > 0 ? (r.tgtR - lastR) / r.R : 0;
            // A change smaller than R gives steps of 0, so the gains jump straight to the targets
            // instead of staying put.
            if (r.R <= 0 || (r.stepL == 0 && r.stepR == 0)) {
                r.curL = r.tgtL;
                r.curR = r.tgtR;
            }
        }
        r.active = r.stepL != 0 || r.stepR != 0 || r.fadeLen > 0;
        return r;
    }

    template <bool Stereo, typename Sample>
    void Mix(int* mix, int n, int& i, Sample&& sample) {
        if (!active) {
            const int gl = curL, gr = curR;
            for (int k = 0; k < n; ++k) {
                int l, r;
                sample(k, l, r);
                // With a 14-bit gain, 8192 times a sample of 1000, shifted by 14, adds 500.
                mix[2 * k] += (gl * l) >> 14;
                mix[2 * k + 1] += (gr * r) >> 14;
            }
            i += n;
            return;
        }
        for (int k = 0; k < n; ++k, ++i) {
            // The fade step is the current gain over fadeLen, so the gain is near zero when the
            // data ends: 16384 over 96 frames steps by 170 and leaves 64.
            if (i == fadeStart && fadeLen > 0) {
                stepL = -std::abs(curL / fadeLen);
                stepR = -std::abs(curR / fadeLen);
                curL += stepL;
                curR += stepR;
            } else if (i >= fadeStart) {
                curL += stepL;
                curR += stepR;
            } else if (i < R) {
                // The last frame of the ramp-in lands on the targets, not short of them by the
                // rounding of the integer steps.
                curL = i == R - 1 ? tgtL : curL + stepL;
                curR = i == R - 1 ? tgtR : curR + stepR;
            }
            int l, r;
            sample(k, l, r);
            mix[2 * k] += (curL * l) >> 14;
            mix[2 * k + 1] += (curR * r) >> 14;
        }
        // The ramp-in is over: drop the rounding left by the integer steps.
        if (i >= R && i < fadeStart) {
            curL = tgtL;
            curR = tgtR;
        }
    }
};

}  // namespace

// The ramp is 3 ms at the source's own rate, so 44100 Hz gives 132 frames; 16-bit stereo gives 4
// bytes a frame. The maximum distance starts at the float maximum, so clamped models do not cut d
// short before one is set.
DriverCallbackSourceInterface::DriverCallbackSourceInterface(const TrackParams* params, const void* driverData,
                                                             unsigned sourceId)
    : m_id(sourceId) {
    if (params) m_params = *params;
    m_blockCount = driverData ? *static_cast<const int32_t*>(driverData) : 3;
    m_rampLength = int(float(m_params.sampleRate) * 0.003f);
    m_bytesPerFrame = m_params.bitsPerSample / 8 * m_params.channels;
    m_maxDistance = 3.4028235e38f;
    m_param7 = 3.4028235e38f;
}

DriverCallbackSourceInterface::~DriverCallbackSourceInterface() { Cleanup(); }

void DriverCallbackSourceInterface::Recycle(const TrackParams* params, const void* driverData, unsigned sourceId) {
    MutexLock l(m_lock);
    // A null params gives the default track values.
    m_params = params ? *params : TrackParams{};
    m_id = sourceId;
    m_blockCount = driverData ? *static_cast<const int32_t*>(driverData) : 3;
    m_rampLength = int(float(m_params.sampleRate) * 0.003f);
    m_bytesPerFrame = m_params.bitsPerSample / 8 * m_params.channels;
    // Only the constructor's values are restored here; gain, 3D values and blocks come from Init.
    // With m_gainsStarted false, the first block takes its gains at once.
    m_updateEstimate = 540;
    m_gainsStarted = false;
    m_lastLeft = m_lastRight = 0;
    m_currentPitch = 16384;
    m_pitchStep = 0;
    m_step = 16384;
    m_state = 0;
    m_blocks.clear();
}

void DriverCallbackSourceInterface::Init() {
    MutexLock l(m_lock);
    m_gain = 16384;
    m_targetPitch = 16384;
    const int rate = s_driverSampleRate > 0 ? s_driverSampleRate : 32000;
    // Source frames per output frame, in 14-bit: 44100 Hz mixed at 32000 gives 22579, about 1.378.
    // A driver rate of 0 or less falls back to 32000.
    m_rateStep = int((long long)m_params.sampleRate * 16384 / rate);
    std::fill(m_position, m_position + 3, 0.0f);
    std::fill(m_velocity, m_velocity + 3, 0.0f);
    std::fill(m_direction, m_direction + 3, 0.0f);
    m_relative = 0;
    m_maxDistance = 3.4028235e38f;
    m_referenceDistance = 1.0f;
    m_rolloff = 1.0f;
    m_coneInner = m_coneOuter = 360.0f;
    m_coneOuterGain = 0.0f;
    m_param7 = 3.4028235e38f;
    m_dopplerPitch = 16384;
    m_read = m_write = 0;
    // Sources with id 0 get no blocks, and Set3DParameter ignores them. Others get 0 to 64 blocks;
    // none marks the source -1, which Play, Stop, NeedData and UploadData then refuse.
    if (m_id != 0) {
        const int n = std::clamp(m_blockCount, 0, 64);
        m_blocks.assign(size_t(n), DriverBuffer{});
        m_blockCount = int(m_blocks.size());
        if (m_blockCount == 0) m_state = -1;
    }
    m_byteOffset = 0;
}

void DriverCallbackSourceInterface::Cleanup() {
    MutexLock l(m_lock);
    // Releases the block table's storage, unlike Recycle.
    m_blocks.clear();
    m_blocks.shrink_to_fit();
}

void DriverCallbackSourceInterface::FreeAllBuffer() {
    // Blocks only reference caller data, so this forgets the pointers without releasing any
    // memory.
    for (auto& b : m_blocks) b = DriverBuffer{};
    m_read = m_write = 0;
}

void DriverCallbackSourceInterface::Play() {
    MutexLock l(m_lock);
    if (m_state != -1) m_state = 1;
}

void DriverCallbackSourceInterface::Stop() {
    MutexLock l(m_lock);
    if (m_state == -1) return;
    m_state = 3;
    FreeAllBuffer();
    m_byteOffset = 0;
    // Zeroed last gains, with m_gainsStarted still set, make the next block ramp up from silence.
    m_lastLeft = m_lastRight = 0;
}

void DriverCallbackSourceInterface::Pause() {
    MutexLock l(m_lock);
    if (m_state != 1) return;
    m_state = 2;
    // As in Stop, resumed playback ramps up from silence.
    m_lastLeft = m_lastRight = 0;
}

void DriverCallbackSourceInterface::Reset() {
    MutexLock l(m_lock);
    if (m_blocks.empty()) return;
    m_state = 0;
    FreeAllBuffer();
    m_byteOffset = 0;
}

int DriverCallbackSourceInterface::GetState() {
    MutexLock l(m_lock);
    // A playing source whose next block is free reports the Stop state, 3, so callers see starved
    // playback as stopped.
    if (m_state == 1 && (m_blocks.empty() || m_blocks[size_t(m_read)].free)) return 3;
    return m_state;
}

int DriverCallbackSourceInterface::GetByteOffset() {
    MutexLock l(m_lock);
    return m_byteOffset;
}
void DriverCallbackSourceInterface::SetByteOffset(int bytes) {
    MutexLock l(m_lock);
    m_byteOffset = bytes;
}

bool DriverCallbackSourceInterface::NeedData() {
    MutexLock l(m_lock);
    // True when the slot UploadData writes next is free.
    return m_state != -1 && !m_blocks.empty() && m_blocks[size_t(m_write)].free;
}

void DriverCallbackSourceInterface::UploadData(void* data, int bytes) {
    MutexLock l(m_lock);
    // Whole frames only: a part frame at the end of a sound would be read whole, past its memory.
    if (m_bytesPerFrame > 0) bytes -= bytes % m_bytesPerFrame;
    if (m_state == -1 || bytes <= 0 || m_blocks.empty()) return;
    DriverBuffer& b = m_blocks[size_t(m_write)];
    // When the ring is full, the upload is dropped with nothing reported, so callers check
    // NeedData first.
    if (!b.free) return;
    // The block points at the caller's memory, which is read later during mixing. Reading starts
    // at frame 0 with no fraction.
    b = DriverBuffer{static_cast<unsigned char*>(data), bytes, bytes, 0, 0, false};
    m_write = (m_write + 1) % m_blockCount;
}

void DriverCallbackSourceInterface::SetGain(float g) {
    MutexLock l(m_lock);
    // Example: 0.5 gives 8192.
    m_gain = g > 1.0f ? 16384 : g < 0.0f ? 0 : int(g * 16384.0f);
}

float DriverCallbackSourceInterface::GetGain() {
    MutexLock l(m_lock);
    return float(m_gain) / 16384.0f;
}

void DriverCallbackSourceInterface::SetPitch(float p) {
    MutexLock l(m_lock);
    m_targetPitch = p > 2.0f ? 32768 : p <= 0.0f ? 1 : int(p * 16384.0f);
    if (m_state == 1) {
        // k is the callback period over the update estimate, in 14-bit. Example: callbacks every
        // 540 and updates every 1080 give k = 8192, so each fill moves half the gap and the target
        // is reached over the two fills between updates. Outside playback the pitch jumps straight
        // to the target.
        const int k = (s_driverCallbackPeriod < m_updateEstimate && m_updateEstimate > 0)
                          ? int((long long)s_driverCallbackPeriod * 16384 / m_updateEstimate)
                          : 16384;
        m_pitchStep = int(((long long)k * (m_targetPitch - m_currentPitch)) >> 14);
    } else {
        m_currentPitch = m_targetPitch;
    }
}

float DriverCallbackSourceInterface::GetPitch() {
    MutexLock l(m_lock);
    return float(m_targetPitch) / 16384.0f;
}

void DriverCallbackSourceInterface::Set3DParameter(int id, void* value) {
    if (!value) return;
    MutexLock l(m_lock);
    if (m_id == 0) return;
    const float* f = static_cast<const float*>(value);
    switch (id) {
    // Id 0 is read as an int32 flag and the others as one or three floats; id 7 and unknown ids
    // change nothing.
    case 0: m_relative = *static_cast<const int32_t*>(value); break;
    case 1: m_maxDistance = *f; break;
    case 2: m_referenceDistance = *f; break;
    case 3: m_rolloff = *f; break;
    case 4: m_coneInner = *f; break;
    case 5: m_coneOuter = *f; break;
    case 6: m_coneOuterGain = *f; break;
    case 8: std::copy(f, f + 3, m_position); break;
    case 9: std::copy(f, f + 3, m_velocity); break;
    case 10: std::copy(f, f + 3, m_direction); break;
    default: break;
    }
}

void DriverCallbackSourceInterface::Update(float seconds) {
    // Moving average with weight 1/8, in 14-bit seconds, taken without the lock. Example: from
    // 540, an update of 0.05 s (819) gives 540 + 34 = 574.
    m_updateEstimate += (int(seconds * 16384.0f) - m_updateEstimate) >> 3;
}

int DriverCallbackSourceInterface::GetBufferCount() {
    MutexLock l(m_lock);
    return m_blockCount;
}

void DriverCallbackSourceInterface::SetDriverSampleRate(int hz) { s_driverSampleRate = hz; }
void DriverCallbackSourceInterface::SetDriverCallbackPeriod(float seconds) {
    s_driverCallbackPeriod = int(seconds * 16384.0f);
}

unsigned char* DriverCallbackSourceInterface::GetWorkBuffer(int bytes) {
    // The buffer only grows, and its old contents are not kept. A failed allocation leaves null
    // and capacity 0, which FillInter treats as an error.
    if (bytes > s_workCapacity) {
        KezFree(s_workBuffer);
        s_workBuffer = static_cast<unsigned char*>(KezAlloc(unsigned(bytes)));
        s_workCapacity = s_workBuffer ? bytes : 0;
    }
    return s_workBuffer;
}

void DriverCallbackSourceInterface::FreeWorkBuffer() {
    KezFree(s_workBuffer);
    s_workBuffer = nullptr;
    s_workCapacity = 0;
}

// Counts unread frames in consecutive queued blocks from m_read, stopping at the first free one,
// capped at n. Example: 100-frame blocks at positions 40 and 0, with n = 150, give 60 and then
// 160, so 150. Returns -1 when there are no blocks.
int DriverCallbackSourceInterface::GetNbAvailableSamples(int n) {
    if (m_blocks.empty() || m_bytesPerFrame <= 0) return -1;
    int sum = 0;
    for (int k = 0; k < m_blockCount; ++k) {
        const DriverBuffer& b = m_blocks[size_t((m_read + k) % m_blockCount)];
        if (b.free) break;
        sum += b.size / m_bytesPerFrame - b.position;
        if (sum >= n) return n;
    }
    return sum;
}

// Copies unread frames of consecutive blocks into out, up to bytes, and moves the read position on
// by advance (14-bit frames). Blocks it passes are freed, and the result is the number of bytes
// copied.
int DriverCallbackSourceInterface::GetWorkData(unsigned char* out, int bytes, int advance) {
    int copied = 0;
    const int bpf = m_bytesPerFrame;
    for (;;) {
        DriverBuffer& b = m_blocks[size_t(m_read)];
        if (b.free) break;
        const int framesIn = b.size / bpf;
        const int left = (framesIn - b.position) * bpf;
        const int n = std::max(0, std::min(bytes - copied, left));
        std::memcpy(out + copied, b.data + size_t(b.position) * size_t(bpf), size_t(n));
        copied += n;
        const int before = b.position;
        const long long moved = (long long)b.fraction + advance;
        // Whole frames go into position and the rest stays in fraction; the byte offset counts
        // only frames inside the block.
        b.position += int(moved >> 14);
        b.fraction = int(moved & 16383);
        m_byteOffset += (std::min(b.position, framesIn) - before) * bpf;
        // out filled up before the block's end.
        if (left > n) break;
        if (b.position < framesIn) {
            // The last frame of the block needs its partner from the start of the next one.
            DriverBuffer& next = m_blocks[size_t((m_read + 1) % m_blockCount)];
            if (!next.free && &next != &b) {
                std::memcpy(out + copied, next.data, size_t(bpf));
                copied += bpf;
            } else {
                b = DriverBuffer{};
                m_read = (m_read + 1) % m_blockCount;
            }
            break;
        }
        // The part of advance that went past the block's end, passed on to the next block.
        // Example: ending 3 frames and 200 past the end gives 3·16384 + 200 = 49352.
        const long long carry = b.fraction + ((long long)(b.position - framesIn) << 14);
        b = DriverBuffer{};
        m_read = (m_read + 1) % m_blockCount;
        // Stop when the next block is empty or out is full.
        if (m_blocks[size_t(m_read)].free || copied >= bytes) break;
        advance = int(carry);
    }
    return copied;
}

void DriverCallbackSourceInterface::FillNoInter(int* mix, int frames, Targets t, bool stereo) {
    DriverBuffer& first = m_blocks[size_t(m_read)];
    // A fraction left by interpolated mixing rounds the read position up to the next whole frame.
    if (first.fraction != 0) {
        first.position += 1;
        first.fraction = 0;
    }
    // A is the lesser of frames and the frames with data; it decides whether the ramp includes the
    // fade.
    const int A = GetNbAvailableSamples(frames);
    if (A < 0) return;
    BlockRamp r = BlockRamp::Start(A, frames, m_rampLength, t.left, t.right, m_gainsStarted, m_lastLeft, m_lastRight);

    const int bpf = m_bytesPerFrame;
    int remaining = frames, i = 0;
    while (remaining > 0) {
        DriverBuffer& b = m_blocks[size_t(m_read)];
        if (b.free) break;
        const int framesIn = b.size / bpf;
        const int count = std::min(remaining, framesIn - b.position);
        if (count > 0) {
            const unsigned char* at = b.data + size_t(b.position) * size_t(bpf);
            const int16_t* src = reinterpret_cast<const int16_t*>(at);
            if (m_params.bitsPerSample == 8) {
                // Unsigned 8-bit data is widened, not left silent.
                if (stereo)
                    r.Mix<true>(mix + 2 * i, count, i, [at](int k, int& l, int& rr) {
                        l = (at[2 * k] - 128) * 256;
                        rr = (at[2 * k + 1] - 128) * 256;
                    });
                else
                    r.Mix<false>(mix + 2 * i, count, i, [at](int k, int& l, int& rr) { l = rr = (at[k] - 128) * 256; });
            } else if (stereo) {
                r.Mix<true>(mix + 2 * i, count, i, [src](int k, int& l, int& rr) {
                    l = src[2 * k];
                    rr = src[2 * k + 1];
                });
            } else {
                r.Mix<false>(mix + 2 * i, count, i, [src](int k, int& l, int& rr) { l = rr = src[k]; });
            }
            m_byteOffset += count * bpf;
            remaining -= count;
        }
        // A block read to its end is freed and the ring moves on. Mixing stops at the first free
        // block.
        if (b.position + std::max(count, 0) >= framesIn) {
            b = DriverBuffer{};
            m_read = (m_read + 1) % m_blockCount;
            if (m_blocks[size_t(m_read)].free) break;
        } else {
            b.position += count;
        }
    }
    // Saves the gains so the next call's ramp starts where this one ended.
    m_lastLeft = r.curL;
    m_lastRight = r.curR;
}

void DriverCallbackSourceInterface::FillInter(int* mix, int frames, Targets t, bool stereo, int step) {
    const int bpf = m_bytesPerFrame;
    // Fraction of the first frame, read before GetWorkData moves the block on.
    int a = m_blocks[size_t(m_read)].fraction;
    // Source frames the output spans, plus 3. Example: 540 frames at step 22579 span 744, so 747
    // are gathered. More than 2^24 frames mixes nothing.
    const long long neededLL = (((long long)frames * step) >> 14) + 3;
    if (neededLL > (1 << 24)) return;
    const int needed = int(neededLL);
    unsigned char* work = GetWorkBuffer(needed * bpf + 2 * bpf);
    if (!work) {
        m_state = -1;
        return;
    }
    const long long advance = (long long)frames * step;
    // Gathering also consumes the data: the blocks advance by frames × step, capped at the int
    // maximum.
    const int d = GetWorkData(work, needed * bpf, int(std::min<long long>(advance, 0x7FFFFFFF)));
    const int avail = d / bpf;
    // Output frames the gathered data covers; when short, one fewer, so the last output frame
    // still has data around it. Example: 300 frames at step 22579 cover 217, so 216 are mixed.
    long long A = (long long)avail * 16384 / step;
    if (A < frames) A = std::max(0LL, A - 1);
    else A = frames;
    const int16_t* w = reinterpret_cast<const int16_t*>(work);

    BlockRamp r =
        BlockRamp::Start(int(A), frames, m_rampLength, t.left, t.right, m_gainsStarted, m_lastLeft, m_lastRight);

    int i = 0;
    // The partner frame j1 is held to the last gathered frame, so interpolation never reads past
    // the data.
    const int last = avail - 1;
    if (m_params.bitsPerSample == 8) {
        const unsigned char* w8 = work;
        const int channels = stereo ? 2 : 1;
        auto at = [&](int frame, int c) { return (w8[frame * channels + c] - 128) * 256; };
        r.Mix<true>(mix, int(A), i, [&](int k, int& l, int& rr) {
            const long long pos = a + (long long)k * step;
            const int j = int(pos >> 14), f = int(pos & 16383);
            const int j1 = j < last ? j + 1 : j;
            // Linear interpolation: samples 1000 and 2000 with f = 4096, a quarter, give 1250.
            l = at(j, 0) + ((f * (at(j1, 0) - at(j, 0))) >> 14);
            rr = stereo ? at(j, 1) + ((f * (at(j1, 1) - at(j, 1))) >> 14) : l;
        });
    } else if (stereo) {
        r.Mix<true>(mix, int(A), i, [&](int k, int& l, int& rr) {
            const long long pos = a + (long long)k * step;
            const int j = int(pos >> 14), f = int(pos & 16383);
            const int j1 = j < last ? j + 1 : j;
            l = w[2 * j] + ((f * (w[2 * j1] - w[2 * j])) >> 14);
            rr = w[2 * j + 1] + ((f * (w[2 * j1 + 1] - w[2 * j + 1])) >> 14);
        });
    } else {
        r.Mix<false>(mix, int(A), i, [&](int k, int& l, int& rr) {
            const long long pos = a + (long long)k * step;
            const int j = int(pos >> 14), f = int(pos & 16383);
            const int j1 = j < last ? j + 1 : j;
            l = rr = w[j] + ((f * (w[j1] - w[j])) >> 14);
        });
    }
    m_lastLeft = r.curL;
    m_lastRight = r.curR;
}

// Each pass takes one step of the pitch ramp, works out doppler (mono only) and the step, then the
// gains, then mixes. The step is rate × pitch × doppler in 14-bit, held to [1, 2^22], at most 256
// frames per output frame. Formats other than 8 or 16 bits with 1 or 2 channels return after the
// step is stored.
void DriverCallbackSourceInterface::FillBuffer(int* mix, int frames) {
    MutexLock l(m_lock);
    if (m_state != 1 || m_blocks.empty() || m_blocks[size_t(m_read)].free || frames <= 0) return;
    if (m_currentPitch != m_targetPitch) {
        // A gap smaller than one step snaps to the target instead of overshooting.
        if (m_pitchStep == 0 || std::abs(m_targetPitch - m_currentPitch) < std::abs(m_pitchStep))
            m_currentPitch = m_targetPitch;
        else m_currentPitch += m_pitchStep;
    }
    const bool mono = m_params.channels == 1;
    m_dopplerPitch = mono ? GetDopplerPitch() : 16384;
    long long step = (((long long)m_rateStep * m_currentPitch) >> 14) * m_dopplerPitch >> 14;
    if (step <= 0) step = 1;
    m_step = int(std::min<long long>(step, 1 << 22));
    if ((m_params.bitsPerSample != 16 && m_params.bitsPerSample != 8) ||
        (m_params.channels != 1 && m_params.channels != 2))
        return;

    Targets t;
    if (mono) {
        // Mono gain is gain × distance × cone, split by the pan. Example: 16384, 8192 and 16384
        // give 8192, and a centre pan of 11585 gives 5792 on each side. Stereo sources skip 3D and
        // pan.
        const int total = int((((long long)m_gain * GetDistanceGain()) >> 14) * GetDirectionalGain() >> 14);
        int lp, rp;
        GetStereoPanning(&lp, &rp);
        t = {int(((long long)lp * total) >> 14), int(((long long)rp * total) >> 14)};
    } else {
        t = {m_gain, m_gain};
    }
    // A step of exactly one frame needs no interpolation.
    if (m_step == 16384) FillNoInter(mix, frames, t, !mono);
    else FillInter(mix, frames, t, !mono, m_step);
}

// Frees up to limit bytes of queued data, whole blocks from the newest end and then a shortened
// block, keeping about three driver periods of source data ahead of the read position. Example at
// 32000 Hz, step 16384 and 4 bytes a frame: perBlock 1056, sourceFrames 1057, keep 3·4·1058 =
// 12696 bytes.
void DriverCallbackSourceInterface::FreeDisposableData(int limit, int& freedBlocks, int& freedBytes) {
    MutexLock l(m_lock);
    freedBlocks = 0;
    freedBytes = 0;
    if (limit <= 0 || m_blocks.empty() || m_bytesPerFrame <= 0) return;
    const int bpf = m_bytesPerFrame;
    const long long perBlock = ((long long)s_driverSampleRate * (s_driverCallbackPeriod + 1)) >> 14;
    const long long sourceFrames = ((long long)m_step * (perBlock + 1)) >> 14;
    const long long keep = 3LL * bpf * (sourceFrames + 1);
    int keepBlock = -1;
    long long keepOffset = 0, sum = 0;
    // Finds the block where the kept region ends and the byte offset within it. keepBlock stays -1
    // if all queued data fits in keep.
    for (int k = 0; k < m_blockCount; ++k) {
        const int idx = (m_read + k) % m_blockCount;
        const DriverBuffer& b = m_blocks[size_t(idx)];
        if (b.free) break;
        const long long unplayed = b.size - (long long)b.position * bpf;
        if (sum + unplayed > keep) {
            keepBlock = idx;
            keepOffset = (long long)b.position * bpf + keep - sum;
            break;
        }
        sum += unplayed;
    }
    long long total = 0;
    const int newest = m_write;  // the walk moves m_write as it frees; it counts back from here
    for (int k = 1; k <= m_blockCount; ++k) {
        const int idx = ((newest - k) % m_blockCount + m_blockCount) % m_blockCount;
        DriverBuffer& b = m_blocks[size_t(idx)];
        if (b.free) continue;
        const long long unplayed = b.size - (long long)b.position * bpf;
        total += unplayed;
        // The keep block is cut to the larger of keepOffset and the size that frees the rest of
        // limit, and the walk ends here.
        if (idx == keepBlock) {
            const long long newSize = std::max(keepOffset, (long long)b.position * bpf + total - limit);
            freedBytes += int(b.size - newSize);
            if (newSize <= 0) {
                b = DriverBuffer{};
                ++freedBlocks;
                m_write = idx;
            } else {
                b.size = int(newSize);
                m_write = (idx + 1) % m_blockCount;
            }
            return;
        }
        if (keepBlock < 0 && idx == m_read) return;  // nothing may go from the block being played
        // limit falls inside this block, so only its last unplayed bytes go, exactly limit in all.
        // The next upload goes after it.
        if (total >= limit) {
            const long long newSize = (long long)b.position * bpf + total - limit;
            freedBytes += int(b.size - newSize);
            b.size = int(newSize);
            m_write = (idx + 1) % m_blockCount;
            return;
        }
        freedBytes += b.size;
        // The whole block is freed and m_write moves back onto it, so uploads refill the freed
        // slots in order.
        b = DriverBuffer{};
        ++freedBlocks;
        m_write = idx;
    }
}

}  // namespace kez
