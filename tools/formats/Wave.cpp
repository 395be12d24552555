/*
 * Builds RIFF WAVE files in memory as byte strings, either plain 16-bit PCM or IMA ADPCM. Both
 * formats go through fmtPayload for the "fmt " fields and through riff for the outer wrapper. The
 * ADPCM encoder runs each nibble through AdpcmDecoder::DecodeNibble, so its per-channel state
 * stays in step with the decoder's. imaFramesPerBlock turns a block size into the frame count that
 * the encoder, the fmt extension and the byte rate all use.
 */
#include "tools/formats/Wave.h"

#include "audio/decoders/AdpcmDecoder.h"
#include "tools/formats/Bytes.h"

#include <cassert>
#include <cstdlib>

namespace formats::wave {

// Fields in order: tag, channels, rate, byte rate (rate x blockAlign), blockAlign and bits,
// 2+2+4+4+2+2 = 16 bytes.
std::string fmtPayload(unsigned tag, unsigned channels, uint32_t rate, unsigned blockAlign, unsigned bits)
{
    Bytes b;
    // This byte rate holds for PCM only; imaAdpcm overwrites it at offset 8.
    b.u16(tag).u16(channels).u32(rate).u32(rate * blockAlign).u16(blockAlign).u16(bits);
    return b.data;
}

// The size field counts only the body, so it excludes the 8 bytes of "RIFF" and the size itself.
std::string riff(const std::string& body) { return Bytes().tag("RIFF").u32(uint32_t(body.size())).raw(body).data; }

std::string pcm16(const std::vector<int16_t>& samples, unsigned channels, uint32_t rate)
{
    Bytes data;
    for (int16_t s : samples)
        data.s16(s);
    Bytes body;
    body.tag("WAVE").chunk("fmt ", fmtPayload(1, channels, rate, 2 * channels, 16)).chunk("data", data.data);
    return riff(body.data);
}

int imaFramesPerBlock(unsigned channels, unsigned blockAlign)
{
    // Each channel's 4-byte block header holds one frame and every data byte holds two more. Mono
    // at 512 gives (512-4)*2/1+1 = 1017; stereo at 512 gives (512-8)*2/2+1 = 505.
    return int((blockAlign - 4 * channels) * 2 / channels + 1);
}

namespace {

// The nibble whose decoded value comes closest to `target`, found by trying all 16: the encoder
// then tracks exactly the state the decoder will have.
unsigned bestNibble(const AdpcmState& state, int target)
{
    unsigned best = 0;
    int bestError = 1 << 30;
    for (unsigned n = 0; n < 16; ++n) {
        // The nibble is tried on a copy, so the caller's state changes only when it decodes the
        // chosen nibble itself.
        AdpcmState trial = state;
        const int error = std::abs(AdpcmDecoder::DecodeNibble(trial, n) - target);
        if (error < bestError) {
            bestError = error;
            best = n;
        }
    }
    return best;
}

int stepIndexFor(int difference)
{
    int index = 0;
    // Returns the first index whose step is at least |difference|, capped at 88. A difference of 0
    // gives index 0.
    while (index < 88 && AdpcmDecoder::cAdpcmStepSizeTable[index] < std::abs(difference))
        ++index;
    return index;
}

}  // namespace

std::string imaAdpcm(const std::vector<int16_t>& samples, unsigned channels, uint32_t rate, unsigned blockAlign)
{
    // The modulo check makes each channel's data a whole number of 4-byte groups. Then perBlock-1
    // is a multiple of 8, so the group loop fills every block exactly.
    assert(channels > 0 && blockAlign > 4 * channels && (blockAlign - 4 * channels) % (4 * channels) == 0);
    // A trailing partial frame is dropped by the integer division.
    const size_t frames = samples.size() / channels;
    const size_t perBlock = size_t(imaFramesPerBlock(channels, blockAlign));
    // Frames past the end read as 0, which pads the last block with silence.
    auto sample = [&](size_t frame, unsigned c) -> int { return frame < frames ? samples[frame * channels + c] : 0; };
    Bytes data;
    std::vector<AdpcmState> states(channels);
    for (size_t first = 0; first < frames; first += perBlock) {
        for (unsigned c = 0; c < channels; ++c) {
            states[c].predictor = int16_t(sample(first, c));
            // The starting step is sized from the first difference in the block. Past the end that
            // difference is measured against 0.
            states[c].stepIndex = uint8_t(stepIndexFor(sample(first + 1, c) - sample(first, c)));
            // Block header per channel: predictor, step index and a zero byte.
            data.s16(states[c].predictor).u8(states[c].stepIndex).u8(0);
        }
        for (size_t group = first + 1; group < first + perBlock; group += 8) {
            for (unsigned c = 0; c < channels; ++c) {
                for (int i = 0; i < 4; ++i) {
                    unsigned byte = 0;
                    for (int half = 0; half < 2; ++half) {
                        // Each byte holds two consecutive frames, the earlier in the low nibble.
                        const unsigned nibble = bestNibble(states[c], sample(group + size_t(2 * i + half), c));
                        // Decoding the chosen nibble into the live state keeps the encoder's
                        // predictor and step index equal to what the decoder will reach.
                        AdpcmDecoder::DecodeNibble(states[c], nibble);
                        byte |= nibble << (4 * half);
                    }
                    data.u8(byte);
                }
            }
        }
    }
    Bytes fmt;
    // Two extra bytes of fmt extension follow the 16-byte payload: the frames per block.
    fmt.raw(fmtPayload(0x11, channels, rate, blockAlign, 4)).u16(2).u16(unsigned(perBlock));
    // The byte rate of an ADPCM stream: whole blocks per second.
    fmt.patch32(8, uint32_t(uint64_t(rate) * blockAlign / perBlock));
    Bytes body;
    // The fact chunk holds the true frame count, since the blocks carry padding.
    body.tag("WAVE").chunk("fmt ", fmt.data).chunk("fact", Bytes().u32(uint32_t(frames)).data).chunk("data", data.data);
    return riff(body.data);
}

}  // namespace formats::wave
