/*
 * Plays 16-bit PCM segments by copying their bytes straight from the stream into the output, so
 * byte and sample positions differ only by the factor blockAlign. Seek sets both positions, and
 * ReadSlot reads up to each pass's end sample before handing over to PassEnded.
 */
#include "audio/decoders/KezNativeSubDecoderPCM.h"

#include <algorithm>
#include <cstring>

#include "audio/StreamInterface.h"

namespace kez {

// Stereo frame 100 with blockAlign 4 lies at byte 400; the result is capped at INT32_MAX.
int KezNativeSubDecoderPCM::GetBytePositionFromSampleOffset(unsigned int frame) {
    return int(std::min<int64_t>(int64_t(frame) * blockAlign, INT32_MAX));
}

int KezNativeSubDecoderPCM::Seek(int frame, SegmentState* slot, bool dryRun) {
    if (frame < 0) frame = slot->loopStart;
    const AudioSegment& seg = Segment(slot->segment);
    if (uint32_t(frame) > seg.sampleCount) return -1;
    const int64_t bytePosition = int64_t(frame) * blockAlign;
    // A dry run moves the positions only, without seeking the stream.
    if (!dryRun && !SeekStreamTo(int64_t(audioDataOffset) + seg.dataOffset + bytePosition)) return -1;
    slot->bytePosition = int32_t(bytePosition);
    slot->samplePosition = frame;
    return 0;
}

// Reads (or, without a buffer, counts) the slot's frames up to the end of each pass, where the
// segment end rule decides what follows. A pass end that delivers nothing many times over (a
// switch into a segment already behind its end, again and again) finishes the slot.
int KezNativeSubDecoderPCM::ReadSlot(void* buffer, int bytes, SegmentState* slot, bool withOffset) {
    if (slot->segment < 0 || slot->playState < 3) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    int written = 0;
    if (withOffset && startOffset > 0) {
        // The start offset becomes leading silence in bytes, capped at the request, and this call
        // uses it up.
        const int silent = int(std::min<int64_t>(int64_t(startOffset) * blockAlign, bytes));
        if (out) std::memset(out, 0, size_t(silent));
        written = silent;
        startOffset = 0;
    }
    const bool isCurrent = slot == &current;
    int idlePasses = 0;
    while (written < bytes && slot->segment >= 0) {
        const AudioSegment& seg = Segment(slot->segment);
        // This is the byte just past the inclusive endSample; endSample 99 with blockAlign 4 gives
        // 400.
        const int64_t limit = (int64_t(slot->endSample) + 1) * blockAlign;
        int got = 0;
        if (slot->bytePosition < limit) {
            const int64_t want = std::min<int64_t>(bytes - written, limit - slot->bytePosition);
            const int64_t available = int64_t(seg.dataSize) - slot->bytePosition;
            if (available <= 0) {
                slot->playState = 1;  // the segment's data are used up
                break;
            }
            const int count = int(std::min(want, available));
            if (out) {
                // Seeks before each read so the copy starts at the slot's own position.
                if (!SeekStreamTo(int64_t(audioDataOffset) + seg.dataOffset + slot->bytePosition)) {
                    slot->playState = 1;
                    break;
                }
                got = streamCursor->Read(out + written, count);
                if (got <= 0) {
                    slot->playState = 1;
                    break;
                }
            } else {
                got = count;
            }
            written += got;
            slot->bytePosition += got;
            // The sample position follows from the byte count, so a read that ends inside a frame
            // rounds down.
            slot->samplePosition = slot->bytePosition / blockAlign;
        }
        if (slot->samplePosition > slot->endSample) {
            if (got > 0) idlePasses = 0;
            else if (++idlePasses > 64) {
                slot->playState = 1;
                break;
            }
            if (!PassEnded(slot, isCurrent, out == nullptr)) break;
        }
    }
    if (slot->life == 3) slot->playState = 1;
    return written;
}

}  // namespace kez
