/*
 * Turns block-coded ADPCM segment data into interleaved 16-bit frames for the playback slots. Each
 * slot holds one of three decoding buffers. ReadBlock fetches the slot's next raw block into the
 * shared blockBuffer, and the subclass's DecodeBlock expands it into the slot's buffer. ReadSlot
 * then copies frames out, while decodedFrames and readOffset track how far each buffer has been
 * consumed. Without an output buffer, EmulateDecodeBlock only advances the byte position and
 * reports the frame count, so positions move as they would in real playback. Seek and resync both
 * land on the start of the block holding the target frame, decode that block, then skip into it.
 */
#include "audio/decoders/KezNativeSubDecoderADPCM.h"

#include <algorithm>
#include <cstring>

#include "audio/StreamInterface.h"
#include "audio/decoders/DecoderLog.h"

namespace kez {

KezNativeBlockSubDecoder::KezNativeBlockSubDecoder(StreamCursorInterface* stream, const NativeMusicData* music,
                                                   NativePlaylistsManager* lists, int perBlock)
    : KezNativeSubDecoder(stream, music, lists), samplesPerBlock(perBlock) {
    // Any parameter out of range leaves formatTag at 0 and both kinds of buffer unallocated. The
    // eight-channel limit matches the size of the IMA state array.
    if (channels < 1 || channels > 8 || perBlock < 1 || blockAlign < 1) {
        formatTag = 0;  // unusable: the cursor reports zero track parameters
        return;
    }
    // Room for a whole block's frames plus a partial last group decoded in full.
    const size_t frames = size_t(2 * blockAlign / channels + 16);
    // Sized for the largest block. For IMA stereo with blockAlign 2048, a block gives 2041 frames,
    // and the room is 2 * 2048 / 2 + 16 = 2064 frames, or 4128 samples per buffer.
    for (auto& b : decodingBuffers) b.assign(frames * size_t(channels), 0);
    // The 32 spare bytes take the IMA zero padding of a short last group. That padding is under 4
    // x channels, so it reaches at most 31 bytes past the data.
    blockBuffer.assign(size_t(blockAlign) + 32, 0);
}

int KezNativeBlockSubDecoder::GetDecodingBuffer() {
    for (int i = 0; i < 3; ++i)
        if (!bufferInUse[i]) {
            bufferInUse[i] = 1;
            return i;
        }
    return -1;
}

// Indices outside 0..2, including -1 from a failed GetDecodingBuffer, are ignored. Clearing the
// counts makes the next owner decode afresh instead of reading the old block.
void KezNativeBlockSubDecoder::ReleaseDecodingBuffer(int i) {
    if (i >= 0 && i < 3) {
        bufferInUse[i] = 0;
        ResetBuffers(i);
    }
}

void KezNativeBlockSubDecoder::ResetBuffers() {
    for (int i = 0; i < 3; ++i) ResetBuffers(i);
}

void KezNativeBlockSubDecoder::ResetBuffers(int i) { decodedFrames[i] = readOffset[i] = 0; }

// Maps a frame to the byte offset of the block that holds it, capped at INT32_MAX. With 2041
// frames per block and blockAlign 2048, frame 3000 lies in block 1 and gives 2048.
int KezNativeBlockSubDecoder::GetBytePositionFromSampleOffset(unsigned int frame) {
    return int(std::min<int64_t>(int64_t(frame / unsigned(samplesPerBlock)) * blockAlign, INT32_MAX));
}

// Limits a block's frames to those left in the segment from the slot's sample position, never
// below 0. For example, sampleCount 5000, position 4082 and a 2041-frame block give 918.
int KezNativeBlockSubDecoder::CutToSegment(int frames, const SegmentState* slot) const {
    const int64_t left = int64_t(Segment(slot->segment).sampleCount) - slot->samplePosition;
    return int(std::clamp<int64_t>(left, 0, frames));
}

// Takes the full blockAlign bytes, or what remains of the segment for a shorter last block. It
// returns 0 once the data are used up or when the seek or read fails.
int KezNativeBlockSubDecoder::ReadBlock(SegmentState* slot) {
    const AudioSegment& seg = Segment(slot->segment);
    const int64_t n = std::min<int64_t>(int64_t(seg.dataSize) - slot->bytePosition, blockAlign);
    if (n <= 0) return 0;
    // Seeks to the absolute position before every block, so the read does not depend on where the
    // stream was left.
    if (!SeekStreamTo(int64_t(audioDataOffset) + seg.dataOffset + slot->bytePosition)) return 0;
    const int got = streamCursor->Read(blockBuffer.data(), int(n));
    if (got <= 0) return 0;
    // Only the bytes actually read move the position, so a short read is not counted as a whole
    // block.
    slot->bytePosition += got;
    return got;
}

// Dry-run counterpart of DecodeBlock. It moves bytePosition past the block without touching the
// stream and returns the frames decoding would have given, cut the same way.
int KezNativeBlockSubDecoder::EmulateDecodeBlock(SegmentState* slot) {
    const int64_t n = std::min<int64_t>(int64_t(Segment(slot->segment).dataSize) - slot->bytePosition, blockAlign);
    if (n <= 0) return 0;
    slot->bytePosition += int(n);
    return CutToSegment(FramesOfBlock(int(n)), slot);
}

// Rebuilds the slot's block around its current frame. With 2041 frames per block and
// samplePosition 5000, the block starting at 4082 is decoded and readOffset becomes 918. The min
// keeps the offset inside a block that was cut short.
void KezNativeBlockSubDecoder::SetDecodingBufferToSegmentPosition(SegmentState* slot, bool dryRun) {
    const int b = slot->decodingBuffer;
    const int p = slot->samplePosition;
    const int q = samplesPerBlock * (p / samplesPerBlock);
    // DecodeBlock and CutToSegment measure from samplePosition, so it must sit at the block start
    // while decoding; it is restored to p afterwards.
    slot->samplePosition = q;
    slot->bytePosition = GetBytePositionFromSampleOffset(unsigned(q));
    decodedFrames[b] = dryRun ? EmulateDecodeBlock(slot) : DecodeBlock(decodingBuffers[b].data(), slot);
    readOffset[b] = std::min(p - q, decodedFrames[b]);
    slot->samplePosition = p;
}

int KezNativeBlockSubDecoder::Seek(int frame, SegmentState* slot, bool dryRun) {
    if (frame < 0) frame = slot->loopStart;
    const AudioSegment& seg = Segment(slot->segment);
    // A frame equal to sampleCount is accepted; readOffset then equals decodedFrames, so the
    // buffer has nothing left to give.
    if (uint32_t(frame) > seg.sampleCount) return -1;
    const int b = slot->decodingBuffer;
    if (b < 0) return -1;
    const int block = frame / samplesPerBlock;
    slot->bytePosition = GetBytePositionFromSampleOffset(unsigned(frame));
    slot->samplePosition = block * samplesPerBlock;
    decodedFrames[b] = dryRun ? EmulateDecodeBlock(slot) : DecodeBlock(decodingBuffers[b].data(), slot);
    readOffset[b] = std::min(frame - block * samplesPerBlock, decodedFrames[b]);
    slot->samplePosition = frame;
    // The block has just been rebuilt here, so any pending resync is dropped.
    slot->resync = false;
    return 0;
}

int KezNativeBlockSubDecoder::ReadSlot(void* buffer, int bytes, SegmentState* slot, bool withOffset) {
    if (slot->segment < 0 || slot->playState < 3) return 0;
    const bool dryRun = buffer == nullptr;
    auto* out = static_cast<int16_t*>(buffer);
    // k counts the frames still wanted. For example, 4096 bytes of stereo output are 1024 frames;
    // a partial frame at the end of the request is never filled.
    int k = bytes / (channels * 2);
    int w = 0;
    // The start offset, in frames, becomes leading silence. This happens once, only on a call that
    // asks for it, and never for more than the request holds.
    if (withOffset && startOffset >= 1) {
        const int silent = std::min(startOffset, k);
        if (out) std::memset(out, 0, size_t(silent) * size_t(channels) * 2);
        w = silent;
        k -= silent;
        startOffset = 0;
    }
    const bool isCurrent = slot == &current;
    int idlePasses = 0;
    while (k > 0 && slot->segment >= 0) {
        // A slot without a buffer asks AssignBuffers for one. If none is free, the slot drops to
        // state 1 and reading stops.
        if (slot->decodingBuffer < 0) AssignBuffers();
        const int b = slot->decodingBuffer;  // followed anew: a switch may give the slot another
        if (b < 0) {
            slot->playState = 1;
            break;
        }
        if (slot->resync) {
            SetDecodingBufferToSegmentPosition(slot, dryRun);
            slot->resync = false;
        }
        // The next block is decoded only when the current one is used up. A result of 0 is caught
        // below as the end of the data.
        if (readOffset[b] >= decodedFrames[b]) {
            decodedFrames[b] = dryRun ? EmulateDecodeBlock(slot) : DecodeBlock(decodingBuffers[b].data(), slot);
            readOffset[b] = 0;
        }
        int m = 0;
        if (slot->samplePosition <= slot->endSample) {
            if (decodedFrames[b] <= 0) {
                slot->playState = 1;  // no data left
                break;
            }
            // endSample is inclusive. With endSample 999, position 990, 500 decoded frames left
            // and 1024 wanted, 10 frames are copied.
            m = int(std::min<int64_t>(
                {int64_t(slot->endSample) - slot->samplePosition + 1, decodedFrames[b] - readOffset[b], k}));
            if (m > 0) {
                if (out)
                    std::memcpy(out + size_t(w) * size_t(channels),
                                decodingBuffers[b].data() + size_t(readOffset[b]) * size_t(channels),
                                size_t(m) * size_t(channels) * 2);
                readOffset[b] += m;
                slot->samplePosition += m;
                w += m;
                k -= m;
            }
        }
        // Past endSample the pass has ended, and PassEnded decides what follows; false stops the
        // loop. More than 64 pass ends in a row that copy nothing end the slot instead of looping.
        if (slot->samplePosition > slot->endSample) {
            if (m > 0) idlePasses = 0;
            else if (++idlePasses > 64) {
                slot->playState = 1;
                break;
            }
            if (!PassEnded(slot, isCurrent, dryRun)) break;
        }
    }
    if (slot->life == 3) slot->playState = 1;
    return w * channels * 2;
}

// --- IMA ADPCM ------------------------------------------------------------------------------

KezNativeSubDecoderIMAADPCM::KezNativeSubDecoderIMAADPCM(StreamCursorInterface* stream, const NativeMusicData* music,
                                                         NativePlaylistsManager* lists)
    : KezNativeBlockSubDecoder(stream, music, lists,
                               music->chunks.format.channels > 0
                                   ? (int(music->chunks.format.blockAlign) - 4 * music->chunks.format.channels) * 2 /
                                             music->chunks.format.channels +
                                         1
                                   : 0) {}

// The header gives one frame, and each further 4 x channels bytes gives eight, with a partial
// group counted as whole. A stereo block of 2048 bytes gives 255 x 8 + 1 = 2041 frames.
int KezNativeSubDecoderIMAADPCM::FramesOfBlock(int n) const {
    if (n < 4 * channels) return 0;
    return ((n - 1) / (4 * channels)) * 8 + 1;
}

// Each block starts from its own header; a last group cut short decodes as if padded with zeros.
int KezNativeSubDecoderIMAADPCM::DecodeBlock(int16_t* out, SegmentState* slot) {
    const int n = ReadBlock(slot);
    const int ch = channels;
    const int header = 4 * ch;
    if (n < header) return 0;
    unsigned char* in = blockBuffer.data();
    // Counts the groups after the header, rounded up. Stereo n = 20 leaves 12 bytes after the
    // 8-byte header, which makes 2 groups.
    const int groups = (n - header + header - 1) / header;
    // Zero-fills the tail of the last group, at most 4 x channels - 1 bytes past n; blockBuffer's
    // spare bytes hold this.
    std::memset(in + n, 0, size_t(header + groups * header - n));
    for (int c = 0; c < ch; ++c) {
        // Each channel's header is 4 bytes: a little-endian signed predictor, the step index, and
        // a fourth byte that is not read.
        states[c].predictor = int16_t(in[4 * c] | (in[4 * c + 1] << 8));
        states[c].stepIndex = in[4 * c + 2];
        // IMA step indices run 0..88. A larger one makes the block give 0 frames, which ends the
        // slot.
        if (states[c].stepIndex > 88) {
            DecoderLog("kzn: IMA ADPCM step index %d out of range", states[c].stepIndex);
            return 0;
        }
        out[c] = states[c].predictor;
    }
    // Within a group each channel has 4 bytes, and each byte gives two samples, low nibble first.
    // Group g therefore fills frames 1 + 8g to 8 + 8g.
    for (int g = 0; g < groups; ++g) {
        const unsigned char* group = in + header + g * header;
        for (int c = 0; c < ch; ++c) {
            const unsigned char* word = group + 4 * c;
            int16_t* dst = out + size_t(1 + 8 * g) * size_t(ch) + size_t(c);
            for (int i = 0; i < 4; ++i) {
                dst[(2 * i) * ch] = AdpcmDecoder::DecodeNibble(states[c], word[i] & 15);
                dst[(2 * i + 1) * ch] = AdpcmDecoder::DecodeNibble(states[c], word[i] >> 4);
            }
        }
    }
    return CutToSegment(1 + 8 * groups, slot);
}

// --- MS ADPCM -------------------------------------------------------------------------------

KezNativeSubDecoderMSADPCM::KezNativeSubDecoderMSADPCM(StreamCursorInterface* stream, const NativeMusicData* music,
                                                       NativePlaylistsManager* lists, const FmtExtendedInfos* x)
    : KezNativeBlockSubDecoder(stream, music, lists, x ? x->samplesPerBlock : 0), extendedFormat(x) {
    // Only one or two channels are decoded here; more channels mark the decoder unusable.
    if (channels > 2) formatTag = 0;
}

// The header gives two frames and every other byte gives two samples. Mono blockAlign 256 gives 2
// x 249 + 2 = 500 frames, and stereo 512 gives 2 x 498 / 2 + 2 = 500.
int KezNativeSubDecoderMSADPCM::FramesOfBlock(int n) const {
    if (n < 7 * channels) return 0;
    return 2 * (n - 7 * channels) / channels + 2;
}

int KezNativeSubDecoderMSADPCM::DecodeBlock(int16_t* out, SegmentState* slot) {
    const int n = ReadBlock(slot);
    const int ch = channels;
    if (n < 7 * ch || ch > 2) return 0;
    const unsigned char* in = blockBuffer.data();
    // Only the first 256 coefficient pairs are stored, so a predictor index must stay below both
    // that limit and the count.
    const int pairs = std::min<int>(extendedFormat->coefficientCount, 256);
    MsAdpcmState s[2];
    const int16_t* coefficients[2] = {};
    for (int c = 0; c < ch; ++c) {
        // Header fields come grouped by kind, one per channel each: predictor index bytes, then
        // 16-bit deltas, then sample1 values, then sample2 values.
        s[c].predictorIndex = in[c];
        s[c].delta = uint16_t(in[ch + 2 * c] | (in[ch + 2 * c + 1] << 8));
        s[c].sample1 = int16_t(in[3 * ch + 2 * c] | (in[3 * ch + 2 * c + 1] << 8));
        s[c].sample2 = int16_t(in[5 * ch + 2 * c] | (in[5 * ch + 2 * c + 1] << 8));
        if (s[c].predictorIndex >= pairs) {
            DecoderLog("kzn: MS ADPCM predictor index %d beyond %d pairs", s[c].predictorIndex, pairs);
            return 0;
        }
        coefficients[c] = extendedFormat->coefficients + 2 * s[c].predictorIndex;
        // The two header samples become the first two frames, the older sample2 first.
        out[c] = s[c].sample2;
        out[ch + c] = s[c].sample1;
    }
    int16_t* dst = out + 2 * ch;
    // Each byte gives its high nibble first. Mono feeds both nibbles to channel 0; stereo gives
    // the high nibble to channel 0 and the low one to channel 1.
    const int second = ch == 2 ? 1 : 0;
    for (int i = 7 * ch; i < n; ++i) {
        *dst++ = KezMSWavSubDecoderMSADPCM::DecodeSample(&s[0], in[i] >> 4, coefficients[0]);
        *dst++ = KezMSWavSubDecoderMSADPCM::DecodeSample(&s[second], in[i] & 15, coefficients[second]);
    }
    return CutToSegment(FramesOfBlock(n), slot);
}

}  // namespace kez
