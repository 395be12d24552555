/*
 * Builds native interactive-music files as byte strings. write() encodes each segment into one
 * audio area and notes each segment's offset, size and frame count. It turns the cues and the
 * state, transition, rule, playlist, group and element lists into fixed-size records inside count
 * chunks. It then passes the chunk area and the audio to file(), which computes the audio offset.
 * The helpers also work alone, and encode() picks PCM, IMA ADPCM or MS ADPCM by format tag.
 */
#include "tools/formats/NativeMusic.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "audio/decoders/KezMSWavSubDecoderMSADPCM.h"
#include "tools/formats/Bytes.h"
#include "tools/formats/Wave.h"

namespace formats::native {

namespace {

// These are seven coefficient pairs: msaeChunk writes them cycling, while msAdpcmBlocks predicts
// with pair 0 only, matching the predictor index 0 it stores in each block header.
const int16_t kCoefficients[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};

std::string words(std::initializer_list<int32_t> values)
{
    Bytes b;
    for (int32_t v : values)
        b.u32(uint32_t(v));
    return b.data;
}

std::string f32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return Bytes().u32(bits).data;
}

// The "data" chunk of a RIFF WAVE file.
std::string dataOf(const std::string& riff)
{
    // The walk starts after the 12-byte RIFF header: the tag, the size and the form type.
    size_t p = 12;
    while (p + 8 <= riff.size()) {
        uint32_t size;
        std::memcpy(&size, riff.data() + p + 4, 4);
        if (riff.compare(p, 4, "data") == 0)
            return riff.substr(p + 8, size);
        // Chunks are padded to an even length, so a 5-byte chunk advances p by 8 + 5 + 1 = 14.
        p += 8 + size + (size & 1);
    }
    return {};
}

}  // namespace

std::string file(const std::string& chunks, const std::string& audio)
{
    // The offset adds the tag and header size (8), the 16-byte header, the chunks and 8 spare
    // bytes: 100 bytes of chunks put the audio at 132.
    const uint32_t audioOffset = uint32_t(8 + 16 + chunks.size() + 8);
    Bytes b;
    b.tag("KezN").u32(16).zeros(12).u32(audioOffset).raw(chunks).zeros(8).raw(audio);
    return b.data;
}

std::string chunk(const char* tag, const std::string& payload)
{
    return Bytes().tag(tag).u32(uint32_t(payload.size())).raw(payload).data;
}

std::string countChunk(const char* tag, uint32_t count, const std::vector<std::string>& records, size_t recordSize)
{
    Bytes payload;
    payload.u32(count);
    for (const std::string& r : records) {
        std::string cut = r.substr(0, recordSize);
        cut.resize(recordSize, '\0');
        payload.raw(cut);
    }
    return chunk(tag, payload.data);
}

std::string formatPayload(int tag, unsigned channels, uint32_t rate, unsigned blockAlign, unsigned bits)
{
    return Bytes().s16(tag).u16(channels).u32(rate).u16(blockAlign).u16(bits).data;
}

// Past seven pairs the table repeats: a count of 9 writes pairs 0 to 6, then 0 and 1.
std::string msaeChunk(int samplesPerBlock, int coefficientCount)
{
    Bytes b;
    b.s16(samplesPerBlock).s16(coefficientCount);
    for (int i = 0; i < coefficientCount; ++i)
        b.s16(kCoefficients[i % 7][0]).s16(kCoefficients[i % 7][1]);
    return chunk("Msae", b.data);
}

std::string segmentRecord(uint32_t dataOffset, uint32_t dataSize, uint32_t sampleCount)
{
    return Bytes().u32(dataOffset).u32(dataSize).u32(sampleCount).zeros(12).data;
}
std::string cueRecord(int32_t segment, int32_t position) { return words({0, segment, position}); }
std::string stateRecord(int32_t playlist, const std::string& name)
{
    return Bytes().u32(uint32_t(playlist)).fixed(name.substr(0, 27), 28).data;
}
std::string transitionRecord(const Transition& t) { return words({t.from, t.to, t.rule, t.resetPlaylist}); }
std::string ruleRecord(const Rule& r)
{
    return words({r.positionMode, r.syncPoint, r.playPreEntry, r.playPostExit}) + f32(r.fadeInDuration) +
           f32(r.fadeInEnd) + f32(r.fadeOutDuration) + f32(r.fadeOutDelay) + words({0});
}
std::string playlistRecord(const Playlist& p) { return words({p.interleaveGroups, p.loopCount}); }
std::string groupRecord(const Group& g)
{
    return words({g.playlist, 0, g.selectMode, g.historySize, g.loopCount, g.playCount});
}
std::string elementRecord(const Element& e)
{
    return words(
        {e.playlist, e.elementIndex, e.groupIndex, e.segment, e.playPreEntry, e.playPostExit, e.loopCount, e.weight});
}

// Each channel's 7 header bytes hold 2 frames, and each further byte holds two 4-bit samples: mono
// with 512 bytes gives 2 * 505 + 2 = 1012 frames.
int msAdpcmFramesPerBlock(unsigned channels, unsigned blockAlign)
{
    return int(2 * (blockAlign - 7 * channels) / channels + 2);
}

std::string msAdpcmBlocks(const std::vector<int16_t>& samples, unsigned channels, unsigned blockAlign)
{
    assert(channels >= 1 && channels <= 2 && blockAlign > 7 * channels);
    const size_t frames = samples.size() / channels;
    const size_t perBlock = size_t(msAdpcmFramesPerBlock(channels, blockAlign));
    // Frames past the end read as 0, which pads the last block with silence.
    auto sample = [&](size_t frame, unsigned c) -> int { return frame < frames ? samples[frame * channels + c] : 0; };
    Bytes out;
    for (size_t first = 0; first < frames; first += perBlock) {
        // Each block restarts: predictor 0, the first two frames stored whole, and a starting step
        // of a quarter of the jump from the second to the third frame, at least 16 (100 then 300
        // gives 50).
        kez::MsAdpcmState states[2];
        for (unsigned c = 0; c < channels; ++c) {
            states[c].predictorIndex = 0;
            states[c].sample2 = int16_t(sample(first, c));
            states[c].sample1 = int16_t(sample(first + 1, c));
            states[c].delta = uint16_t(std::max(16, std::abs(sample(first + 2, c) - sample(first + 1, c)) / 4));
        }
        // Header fields are grouped by field with the channels side by side: all predictor bytes,
        // then the deltas, then the second frame, then the first.
        for (unsigned c = 0; c < channels; ++c)
            out.u8(0);
        for (unsigned c = 0; c < channels; ++c)
            out.u16(states[c].delta);
        for (unsigned c = 0; c < channels; ++c)
            out.s16(states[c].sample1);
        for (unsigned c = 0; c < channels; ++c)
            out.s16(states[c].sample2);
        // Nibbles in decoding order (high then low of each byte, channels alternating), each the
        // one whose decoded value lands closest: the encoder tracks the decoder exactly.
        std::vector<unsigned> nibbles;
        for (size_t f = first + 2; f < first + perBlock; ++f)
            for (unsigned c = 0; c < channels; ++c) {
                unsigned best = 0;
                int bestError = 1 << 30;
                // Every nibble is tried on a copy of the state; on equal error the lower nibble is
                // kept.
                for (unsigned n = 0; n < 16; ++n) {
                    kez::MsAdpcmState trial = states[c];
                    const int v = kez::KezMSWavSubDecoderMSADPCM::DecodeSample(&trial, n, kCoefficients[0]);
                    const int error = std::abs(v - sample(f, c));
                    if (error < bestError) {
                        bestError = error;
                        best = n;
                    }
                }
                // Decoding the chosen nibble on the real state keeps it equal to what a decoder
                // will hold for the next frame.
                kez::KezMSWavSubDecoderMSADPCM::DecodeSample(&states[c], best, kCoefficients[0]);
                nibbles.push_back(best);
            }
        // The nibble count is always even: mono gives 2 * (blockAlign - 7), and stereo gives twice
        // the frame count.
        for (size_t i = 0; i + 1 < nibbles.size(); i += 2)
            out.u8((nibbles[i] << 4) | nibbles[i + 1]);
    }
    return out.data;
}

std::string encode(const std::vector<int16_t>& samples, int formatTag, unsigned channels, unsigned blockAlign)
{
    // Only the data chunk of the WAVE writer's output is kept, so the rate passed to it does not
    // reach the file.
    if (formatTag == 0x11)
        return dataOf(wave::imaAdpcm(samples, channels, 32000, blockAlign));
    if (formatTag == 2)
        return msAdpcmBlocks(samples, channels, blockAlign);
    Bytes b;
    for (int16_t s : samples)
        b.s16(s);
    return b.data;
}

std::string write(const Music& m)
{
    // PCM blocks are one frame; ADPCM uses blockAlign, or 512 bytes per channel when it is 0 (1024
    // for stereo).
    const unsigned block = m.formatTag == 1 ? 2 * m.channels : m.blockAlign ? m.blockAlign : 512 * m.channels;
    std::string chunks =
        chunk("Afmt", formatPayload(m.formatTag, m.channels, m.rate, block, m.formatTag == 1 ? 16 : 4));
    if (m.formatTag == 2)
        chunks += msaeChunk(msAdpcmFramesPerBlock(m.channels, block), 7);
    std::string audio;
    std::vector<std::string> segments, cues;
    for (size_t i = 0; i < m.segments.size(); ++i) {
        const Segment& s = m.segments[i];
        const std::string data = encode(s.samples, m.formatTag, m.channels, block);
        // Offsets are counted from the start of the audio area, and the count is in frames: 2000
        // stereo samples give 1000.
        segments.push_back(
            segmentRecord(uint32_t(audio.size()), uint32_t(data.size()), uint32_t(s.samples.size() / m.channels)));
        audio += data;
        for (int32_t c : s.cues)
            cues.push_back(cueRecord(int32_t(i), c));
    }
    auto all = [](const auto& list, auto record) {
        std::vector<std::string> out;
        for (const auto& x : list)
            out.push_back(record(x));
        return out;
    };
    // Empty lists get no chunk; the chunks that are present follow in this fixed order, each
    // record cut or padded to its size.
    if (!segments.empty())
        chunks += countChunk("Segm", uint32_t(segments.size()), segments, 24);
    if (!cues.empty())
        chunks += countChunk("Cues", uint32_t(cues.size()), cues, 12);
    if (!m.states.empty())
        chunks += countChunk("Stat", uint32_t(m.states.size()),
                             all(m.states, [](const State& s) { return stateRecord(s.playlist, s.name); }), 32);
    if (!m.transitions.empty())
        chunks += countChunk("Trsn", uint32_t(m.transitions.size()), all(m.transitions, transitionRecord), 16);
    if (!m.rules.empty())
        chunks += countChunk("Rule", uint32_t(m.rules.size()), all(m.rules, ruleRecord), 36);
    if (!m.playlists.empty())
        chunks += countChunk("Plst", uint32_t(m.playlists.size()), all(m.playlists, playlistRecord), 8);
    if (!m.groups.empty())
        chunks += countChunk("Grps", uint32_t(m.groups.size()), all(m.groups, groupRecord), 24);
    if (!m.elements.empty())
        chunks += countChunk("Grpe", uint32_t(m.elements.size()), all(m.elements, elementRecord), 32);
    return file(chunks, audio);
}

}  // namespace formats::native
