/*
 * Plays 8- or 16-bit PCM WAV data, which may be split over several data chunks, by copying whole
 * frames straight from the stream. m_node, m_dataSize and m_consumed track the chunk being read,
 * and m_position counts frames. Decode, Seek and HasData keep these in step and rewind to frame 0
 * when looping is on.
 */
#include "audio/decoders/KezMSWavSubDecoderPCM.h"

#include <algorithm>
#include <cstdint>

#include "audio/StreamInterface.h"
#include "audio/decoders/DecoderLog.h"
#include "audio/decoders/WaveChunk.h"

namespace kez {

KezMSWavSubDecoderPCM::KezMSWavSubDecoderPCM(StreamCursorInterface* streamCursor, WaveChunk* chunk)
    : KezMSWavSubDecoder(streamCursor, chunk) {
    const int bits = chunk->bitsPerSample;
    const int channels = chunk->channels;
    if ((bits != 8 && bits != 16) || channels < 1 || chunk->blockAlign == 0) {
        DecoderLog("wav: PCM with %d bits, %d channels, block align %d is not playable", bits, channels,
                   chunk->blockAlign);
        return;
    }
    // For example, stereo 16-bit gives 4-byte frames. blockAlign only has to be nonzero.
    m_frameBytes = channels * bits / 8;
    m_params.channels = channels;
    m_params.sampleRate = int32_t(std::min<uint32_t>(chunk->sampleRate, INT32_MAX));
    m_params.bitsPerSample = bits;
    // Counts frames over all data chunks together, so bytes beyond the last whole frame are not
    // counted.
    m_params.numSamples = GetDataSize() / m_frameBytes;
    GoToNextDataChunk();
}

int KezMSWavSubDecoderPCM::GetDataSize() const {
    int64_t total = 0;
    for (const DataNode* node = m_chunk->dataList; node; node = node->next) total += node->size;
    return int(std::min<int64_t>(total, INT32_MAX));
}

int KezMSWavSubDecoderPCM::Decode(void* buffer, int bytes) {
    if (!m_streamCursor || m_frameBytes == 0 || !buffer || bytes <= 0) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    // Only whole frames are delivered, so a 10-byte request with 4-byte frames gets at most 8
    // bytes.
    const int wanted = bytes - bytes % m_frameBytes;
    int delivered = 0;
    bool rewound = false;  // a rewind that delivers nothing must not spin
    while (delivered < wanted) {
        if (m_position >= m_params.numSamples || !m_node) {
            // At the end, a looping decoder rewinds once. If it reaches the end again with no
            // bytes read in between, it stops instead of spinning.
            if (!m_loop || rewound || m_params.numSamples == 0 || Seek(0) != 0) break;
            rewound = true;
            continue;
        }
        // Bytes left in this chunk, rounded down to whole frames. When none are left the next
        // chunk is taken, or the end is marked if there is none.
        const int chunkLeft = (m_dataSize - m_consumed) / m_frameBytes * m_frameBytes;
        if (chunkLeft <= 0) {
            GoToNextDataChunk();
            if (!m_node) m_position = m_params.numSamples;
            continue;
        }
        const int framesLeft = m_params.numSamples - m_position;
        const int64_t soundLeft = int64_t(framesLeft) * m_frameBytes;
        // The read never goes past the request, the chunk or the sound's last frame.
        const int count = int(std::min<int64_t>({int64_t(wanted - delivered), chunkLeft, soundLeft}));
        const int n = m_streamCursor->Read(out + delivered, count);
        if (n <= 0) break;
        const int whole = n - n % m_frameBytes;
        m_consumed += n;
        delivered += whole;
        m_position += whole / m_frameBytes;
        rewound = false;
        if (n < count) break;  // the stream ended early
    }
    return delivered;
}

int KezMSWavSubDecoderPCM::Seek(unsigned int frame) {
    if (!m_streamCursor || m_frameBytes == 0) return -1;
    // A frame equal to numSamples is accepted and means the end.
    if (frame > uint32_t(m_params.numSamples)) return -1;
    m_node = nullptr;
    m_position = 0;
    GoToNextDataChunk();
    uint32_t remaining = frame;
    // Walks the chunks in order. For example, with chunks of 1000 and 500 frames, frame 1200 skips
    // the first chunk whole, then moves 200 frames into the second with a stream seek in mode 1
    // rather than the absolute mode 0.
    while (remaining > 0 && m_node) {
        const uint32_t chunkFrames = uint32_t(m_dataSize / m_frameBytes);
        if (remaining < chunkFrames) {
            m_position += int(remaining);
            m_consumed = int(remaining) * m_frameBytes;
            m_streamCursor->Seek(m_consumed, 1);
            remaining = 0;
        } else {
            m_position += int(chunkFrames);
            remaining -= chunkFrames;
            GoToNextDataChunk();
        }
    }
    return 0;
}

bool KezMSWavSubDecoderPCM::HasData() {
    if (!m_streamCursor) return false;
    // A looping decoder at the end rewinds here, so it keeps reporting data.
    if (m_position >= m_params.numSamples && m_loop) Seek(0);
    return m_position < m_params.numSamples;
}

}  // namespace kez
