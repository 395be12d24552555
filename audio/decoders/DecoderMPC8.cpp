/*
 * Adapts the Musepack library to the engine's decoder interfaces. Reader callbacks route the
 * library's I/O to a stream cursor stored in the reader's data pointer. Each DecoderMPC8Cursor
 * owns a demuxer and a float frame buffer. Decode hands out a held frame's samples as interleaved
 * 16-bit PCM, fetches a new frame through DecodeFrame when the held one is used up, counts
 * m_position against numSamples, and loops by rewinding with Seek(0). Only frame 0 can be sought.
 */
#include "audio/decoders/DecoderMPC8.h"

#include <algorithm>
#include <cstdint>

#include "audio/KezMemory.h"
#include "audio/StreamInterface.h"
#include "audio/decoders/DecoderLog.h"

namespace kez {

namespace {

StreamCursorInterface* cursorOf(mpc_reader* reader) {
    return reader ? static_cast<StreamCursorInterface*>(reader->data) : nullptr;
}

// Returns the byte count the cursor delivers, or 0 without a cursor.
mpc_int32_t mpcRead(mpc_reader* reader, void* buffer, mpc_int32_t size) {
    StreamCursorInterface* cursor = cursorOf(reader);
    return cursor ? cursor->Read(static_cast<unsigned char*>(buffer), size) : 0;
}

mpc_bool_t mpcSeek(mpc_reader* reader, mpc_int32_t offset) {
    StreamCursorInterface* cursor = cursorOf(reader);
    // The library's offset is absolute, so origin 0 is used. Success means the cursor returned 0.
    return cursor && cursor->Seek(offset, 0) == 0;
}

mpc_int32_t mpcTell(mpc_reader* reader) {
    StreamCursorInterface* cursor = cursorOf(reader);
    return cursor ? cursor->Tell() : 0;
}

mpc_int32_t mpcGetSize(mpc_reader* reader) {
    StreamCursorInterface* cursor = cursorOf(reader);
    // This is the whole stream's size, not the bytes remaining after the current position.
    return cursor && cursor->GetStream() ? cursor->GetStream()->Size() : 0;
}

mpc_bool_t mpcCanSeek(mpc_reader*) { return 1; }

}  // namespace

DecoderMPC8::DecoderMPC8(const DecoderMPC8Params* params) {
    // A positive params sampleRate later replaces the file's own rate.
    if (params) m_rateOverride = params->sampleRate;
}

DecoderCursorInterface* DecoderMPC8::CreateNewCursor(StreamCursorInterface* streamCursor) {
    return KezNew<DecoderMPC8Cursor>(this, streamCursor);
}

void DecoderMPC8::DestroyCursor(DecoderCursorInterface* cursor) { KezDelete(cursor); }

DecoderInterface* DecoderMPC8Factory(void* params) {
    return KezNew<DecoderMPC8>(static_cast<const DecoderMPC8Params*>(params));
}

DecoderMPC8Cursor::DecoderMPC8Cursor(DecoderMPC8* decoder, StreamCursorInterface* streamCursor)
    : DecoderCursorInterface(decoder, streamCursor) {
    m_reader.read = mpcRead;
    m_reader.seek = mpcSeek;
    m_reader.tell = mpcTell;
    m_reader.get_size = mpcGetSize;
    m_reader.canseek = mpcCanSeek;
    m_reader.data = streamCursor;
    // If the buffer or the stream cursor is missing, m_demux stays null, so Decode returns 0 and
    // HasData returns false.
    m_frameBuffer = static_cast<float*>(KezAlloc(MPC_DECODER_BUFFER_LENGTH * sizeof(float)));
    if (!m_frameBuffer || !streamCursor) return;
    m_demux = mpc_demux_init(&m_reader);
    if (!m_demux) {
        DecoderLog("mpc: not a Musepack stream");
        return;
    }
    mpc_streaminfo info{};
    mpc_demux_get_info(m_demux, &info);
    // Only mono or stereo at a nonzero rate is kept. Otherwise the demuxer is released and the
    // cursor acts as empty.
    if (info.channels < 1 || info.channels > 2 || info.sample_freq == 0) {
        DecoderLog("mpc: %u channels at %u Hz are not playable", info.channels, info.sample_freq);
        mpc_demux_exit(m_demux);
        m_demux = nullptr;
        return;
    }
    const int override = decoder->RateOverride();
    m_trackParams.channels = int32_t(info.channels);
    // The rate and the sample count are clamped to INT32_MAX to fit the int32 fields.
    m_trackParams.sampleRate = override > 0 ? override : int32_t(std::min<uint32_t>(info.sample_freq, INT32_MAX));
    m_trackParams.bitsPerSample = 16;
    m_trackParams.numSamples = int32_t(std::min<uint64_t>(info.samples, INT32_MAX));
}

DecoderMPC8Cursor::~DecoderMPC8Cursor() {
    if (m_demux) mpc_demux_exit(m_demux);
    KezFree(m_frameBuffer);
}

// Branch-free, so that the copy loop below runs on vectors.
int16_t DecoderMPC8Cursor::ToS16(float sample) {
    float scaled = sample * 32768.0f;
    // NaN is the only value that differs from itself.
    scaled = scaled == scaled ? scaled : 0.0f;  // NaN is silence
    scaled = scaled < 32767.0f ? scaled : 32767.0f;
    scaled = scaled > -32768.0f ? scaled : -32768.0f;
    // The conversion truncates toward zero. For example, 1.0 clamps to 32767, -1.0 gives -32768,
    // 0.5 gives 16384 and 0.00002 gives 0.
    return int16_t(int(scaled));
}

// Runs of eight, a count the compiler turns into vector code at -O2.
void DecoderMPC8Cursor::ToS16(const float* __restrict in, int16_t* __restrict out, int count) {
    int i = 0;
    for (; i + 8 <= count; i += 8)
        for (int k = 0; k < 8; ++k) out[i + k] = ToS16(in[i + k]);
    for (; i < count; ++i) out[i] = ToS16(in[i]);
}

// A stream cut short makes the library hand out frames without samples for ever; a run of them
// counts as the end.
bool DecoderMPC8Cursor::DecodeFrame() {
    m_atStart = false;
    m_framesHeld = 0;
    m_readIndex = 0;
    // Up to 64 consecutive frames without samples are tolerated. An error status or bits == -1
    // ends decoding at once.
    for (int empty = 0; empty < 64; ++empty) {
        mpc_frame_info frame{};
        frame.buffer = m_frameBuffer;
        if (mpc_demux_decode(m_demux, &frame) != MPC_STATUS_OK || frame.bits == -1) return false;
        // The buffer length divided by the channel count caps the frames taken, so reads never
        // pass the buffer's end.
        const uint32_t capacity = uint32_t(MPC_DECODER_BUFFER_LENGTH / m_trackParams.channels);
        m_framesHeld = int(std::min(frame.samples, capacity));
        if (m_framesHeld > 0) return true;
    }
    return false;
}

int DecoderMPC8Cursor::Decode(void* buffer, int bytes) {
    const int channels = m_trackParams.channels;
    if (!m_demux || channels == 0 || !buffer || bytes <= 0) return 0;
    auto* out = static_cast<int16_t*>(buffer);
    // Bytes are converted to whole frames. In stereo, 1000 bytes ask for 250 frames, and any
    // leftover bytes are ignored.
    int wanted = bytes / (channels * 2);
    int delivered = 0;
    int sinceRewind = -1;
    while (wanted > 0) {
        if (m_position >= m_trackParams.numSamples || m_streamEnded) {
            // sinceRewind is -1 until a rewind happens. A count of 0 at the next end means the
            // rewind produced nothing, so the loop stops instead of spinning.
            if (!m_loop || sinceRewind == 0 || Seek(0) != 0) break;
            sinceRewind = 0;
        }
        if (m_readIndex >= m_framesHeld && !DecodeFrame()) {
            // The stream ended before its stated length: so does the sound.
            m_streamEnded = true;
            continue;
        }
        // The three-way minimum keeps output within the stated length even when the last frame
        // holds more samples.
        const int n = std::min({wanted, m_framesHeld - m_readIndex, m_trackParams.numSamples - m_position});
        const float* in = m_frameBuffer + size_t(m_readIndex) * channels;
        int16_t* dst = out + size_t(delivered) * channels;
        ToS16(in, dst, n * channels);
        m_readIndex += n;
        m_position += n;
        delivered += n;
        wanted -= n;
        if (sinceRewind >= 0) sinceRewind += n;
    }
    // The result is in bytes, always a multiple of channels × 2.
    return delivered * channels * 2;
}

bool DecoderMPC8Cursor::HasData() {
    if (!m_streamCursor || !m_demux) return false;
    const bool ended = m_position >= m_trackParams.numSamples || m_streamEnded;
    // A looping cursor that has ended is rewound here, so it reports data again.
    if (ended && m_loop) Seek(0);
    return m_position < m_trackParams.numSamples && !m_streamEnded;
}

int DecoderMPC8Cursor::Seek(unsigned int frame) {
    // Any frame other than 0 returns -1.
    if (!m_demux || frame != 0) return -1;
    // Nothing read yet: the demuxer is at the start, and its sample seek would lean on a seek
    // table that a damaged stream leaves inconsistent until frames have been read.
    if (m_atStart) return 0;
    if (mpc_demux_seek_sample(m_demux, 0) != MPC_STATUS_OK) return -1;
    m_position = 0;
    m_readIndex = 0;
    m_framesHeld = 0;
    m_streamEnded = false;
    m_atStart = true;
    return 0;
}

}  // namespace kez
