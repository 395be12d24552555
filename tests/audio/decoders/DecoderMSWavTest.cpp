/*
 * Checks the MS WAVE decoder against sox, which encodes a tone as PCM, IMA ADPCM and MS ADPCM and
 * decodes it back to a 16-bit reference. Hand-built RIFF files cover what sox does not write: data
 * split over two chunks with padded and unknown chunks between, malformed headers, damaged ADPCM
 * blocks and randomly changed header bytes. Each test builds a StreamFixture over the bytes, opens
 * a DecoderFixture on it, and then uses the cursor's GetTrackParams, Decode, Seek, SetLoop and
 * HasData. Tests that need sox skip themselves when it is not installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/decoders/DecoderMSWav.h"
#include "tests/audio/decoders/DecoderTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using test::Bytes;
using test::DecoderFixture;
using test::StreamFixture;

// sox makes the sound and its own decoding of it; both land in `dir`.
struct SoxSound {
    // Path of the encoded file; both fields are empty when any sox step fails.
    std::string wav;
    std::vector<int16_t> reference;  // what sox decodes from `wav`, 16-bit interleaved
};

// Runs three sox steps in order: synthesise a 16-bit source, re-encode it with `encoding`, then
// decode the result to raw little-endian signed 16-bit, so the reference carries the encoder's own
// losses.
SoxSound makeWithSox(const test::TempDir& dir, const std::string& name, int channels, const std::string& encoding)
{
    const std::string source = dir.file(name + "-src.wav");
    const std::string wav = dir.file(name + ".wav");
    const std::string raw = dir.file(name + ".raw");
    // 0.4 s at 22050 Hz gives 8820 frames, the count the ADPCM tests expect; stereo adds a second
    // tone so the two channels differ.
    const std::string synth = channels == 1 ? "synth 0.4 sine 300-900" : "synth 0.4 sine 300-900 sine 500";
    // A failed step returns an empty SoxSound, and callers assert that the reference is not empty
    // before using it.
    if (!test::run("sox -n -r 22050 -c " + std::to_string(channels) + " -b 16 " + source + " " + synth + " gain -2"))
        return {};
    if (!test::run("sox " + source + " " + encoding + " " + wav))
        return {};
    if (!test::run("sox " + wav + " -t raw -e signed -b 16 -L " + raw))
        return {};
    return {wav, test::readRawS16(raw)};
}

// The samples of a PCM WAVE as written by sox (44-byte header, one data chunk).
std::string pcmPayload(const std::string& wavBytes) { return wavBytes.substr(44); }

// RIFF/WAVE with an 18-byte "fmt ", the data split into two chunks, an odd-sized chunk (so a pad
// byte) between them, and a trailing unknown chunk.
std::string twoDataChunks(unsigned channels, const std::string& samples, size_t splitFrame)
{
    // 16-bit PCM only: 2 bytes per sample, so 4 bytes per stereo frame.
    const unsigned blockAlign = channels * 2;
    Bytes body;
    body.tag("WAVE");
    // The two zero bytes make the 18-byte form of "fmt ", whose extra field is the extension size,
    // here zero.
    body.chunk("fmt ", test::fmtPayload(1, channels, 22050, blockAlign, 16) + std::string(2, '\0'));
    // The split is in frames: with split 3001 and stereo the first chunk takes 3001 * 4 = 12004
    // bytes and the second the rest.
    body.chunk("data", samples.substr(0, splitFrame * blockAlign));
    body.chunk("junk", "odd", true);
    body.chunk("data", samples.substr(splitFrame * blockAlign));
    body.chunk("LIST", "xy");
    // The RIFF size counts everything after the size field, including the "WAVE" tag held in
    // `body`.
    return Bytes().tag("RIFF").u32(uint32_t(body.data.size())).raw(body.data).data;
}

bool soxMissing() { return !test::haveTool("sox"); }

TEST(DecoderMSWav, PcmAcrossTwoDataChunksMatchesSox)
{
    if (soxMissing())
        GTEST_SKIP() << "sox is not installed";
    test::TempDir dir;
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const SoxSound sox = makeWithSox(dir, "pcm" + std::to_string(channels), channels, "-e signed -b 16");
        ASSERT_FALSE(sox.reference.empty());
        // With the 0.4 s sweep this is 8820 frames for either channel count.
        const size_t frames = sox.reference.size() / size_t(channels);
        const size_t split = 3001;  // odd, and not on a decode-block border
        const std::string file = twoDataChunks(unsigned(channels), pcmPayload(test::readFile(sox.wav)), split);

        StreamFixture source = StreamFixture::memory(file);
        DecoderFixture wav(kez::DecoderMSWavFactory, source);
        ASSERT_NE(wav.cursor, nullptr);
        const kez::TrackParams& params = wav.cursor->GetTrackParams();
        EXPECT_EQ(params.channels, channels);
        EXPECT_EQ(params.sampleRate, 22050);
        EXPECT_EQ(params.bitsPerSample, 16);
        EXPECT_EQ(size_t(params.numSamples), frames);
        // Decoding in calls of 1000 that do not line up with the chunk border must still give
        // exactly sox's samples.
        EXPECT_EQ(test::maxDifference(test::decodeAll(*wav.cursor, 1000), sox.reference), 0);

        // A seek into the second chunk, then a call that runs to the end.
        const unsigned target = unsigned(split + 777);
        ASSERT_EQ(wav.cursor->Seek(target), 0);
        const std::vector<int16_t> tail = test::decodeAll(*wav.cursor, 1 << 20);
        // The reference is interleaved, so frame `target` starts at sample target * channels.
        const std::vector<int16_t> expected(sox.reference.begin() + target * size_t(channels), sox.reference.end());
        EXPECT_EQ(tail, expected);

        // A seek before the border: one call reads across it, each chunk by its own size.
        ASSERT_EQ(wav.cursor->Seek(unsigned(split - 5)), 0);
        // Ten frames: five before the border and five after it.
        std::vector<int16_t> across(size_t(10 * channels));
        // Decode takes and returns a byte count, here 10 frames times 2 bytes times the channel
        // count.
        ASSERT_EQ(wav.cursor->Decode(across.data(), 20 * channels), 20 * channels);
        EXPECT_EQ(across, std::vector<int16_t>(sox.reference.begin() + (split - 5) * size_t(channels),
                                               sox.reference.begin() + (split + 5) * size_t(channels)));

        // A seek to exactly the last frame is accepted for PCM and leaves nothing to read; one
        // past it is refused.
        EXPECT_EQ(wav.cursor->Seek(unsigned(frames)), 0);
        EXPECT_FALSE(wav.cursor->HasData());
        EXPECT_EQ(wav.cursor->Seek(unsigned(frames + 1)), -1);
    }
}

TEST(DecoderMSWav, AdpcmMatchesSoxWithinOneStep)
{
    if (soxMissing())
        GTEST_SKIP() << "sox is not installed";
    test::TempDir dir;
    const struct {
        const char* name;
        int channels;
        const char* encoding;
    } cases[] = {{"ima-mono", 1, "-e ima-adpcm"},
                 {"ima-stereo", 2, "-e ima-adpcm"},
                 {"ms-mono", 1, "-e ms-adpcm"},
                 {"ms-stereo", 2, "-e ms-adpcm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SoxSound sox = makeWithSox(dir, c.name, c.channels, c.encoding);
        ASSERT_FALSE(sox.reference.empty());
        test::StreamFixture source = test::StreamFixture::file(sox.wav);
        DecoderFixture wav(kez::DecoderMSWavFactory, source);
        const kez::TrackParams& params = wav.cursor->GetTrackParams();
        ASSERT_EQ(params.channels, c.channels);
        EXPECT_EQ(params.bitsPerSample, 16);
        // Comparing with sox's 8820 frames shows the decoder stops at the fact count rather than
        // at the end of the padded block.
        EXPECT_EQ(params.numSamples, 8820);  // the "fact" count: sox pads the last block beyond it
        // 999 * 4 bytes per call is an odd call size that does not line up with the ADPCM blocks.
        const std::vector<int16_t> decoded = test::decodeAll(*wav.cursor, 999 * 4);
        // Output stops at the fact count, so the samples sox decodes from the padding after it are
        // cut from the reference.
        ASSERT_EQ(decoded.size(), size_t(8820 * c.channels));
        const std::vector<int16_t> reference(sox.reference.begin(), sox.reference.begin() + 8820 * c.channels);
        // A difference of one step is allowed between this decoder and sox's ADPCM decoding.
        EXPECT_LE(test::maxDifference(decoded, reference), 1);

        // Into the middle of a block, and the end refused.
        ASSERT_EQ(wav.cursor->Seek(4321), 0);
        const std::vector<int16_t> tail = test::decodeAll(*wav.cursor, 1 << 16);
        // Frame 4321 starts at sample 4321 * channels of the trimmed reference.
        const std::vector<int16_t> expected(reference.begin() + 4321 * c.channels, reference.end());
        EXPECT_LE(test::maxDifference(tail, expected), 1);
        EXPECT_EQ(tail.size(), expected.size());
        // Unlike the PCM test, a seek to the frame count itself is refused for these ADPCM files.
        EXPECT_EQ(wav.cursor->Seek(8820), -1);
    }
}

TEST(DecoderMSWav, LoopingAdpcmContinuesFromTheStartInTheSameCall)
{
    if (soxMissing())
        GTEST_SKIP() << "sox is not installed";
    test::TempDir dir;
    const SoxSound sox = makeWithSox(dir, "loop", 1, "-e ima-adpcm");
    StreamFixture source = StreamFixture::file(sox.wav);
    DecoderFixture wav(kez::DecoderMSWavFactory, source);
    wav.cursor->SetLoop(true);
    // 8800 is 20 frames before the 8820-frame end, so the call below must wrap.
    ASSERT_EQ(wav.cursor->Seek(8800), 0);
    std::vector<int16_t> out(60);
    // 120 bytes are 60 mono samples: the last 20 of the sound, then 40 from its start.
    ASSERT_EQ(wav.cursor->Decode(out.data(), 120), 120);
    // The samples after the wrap are compared with the first 40 of sox's reference, within one
    // step.
    EXPECT_LE(test::maxDifference(std::vector<int16_t>(out.begin() + 20, out.end()),
                                  std::vector<int16_t>(sox.reference.begin(), sox.reference.begin() + 40)),
              1);
    // A looping cursor still has data after wrapping.
    EXPECT_TRUE(wav.cursor->HasData());
}

TEST(DecoderMSWav, SecondCursorReusesTheParsedHeaderAndKeepsItsOwnChunk)
{
    Bytes pcm;
    // Sample i holds i * 300, so each decoded value shows which frame it came from.
    for (int i = 0; i < 100; ++i)
        pcm.u16(unsigned(i * 300));
    const std::string samples = pcm.data;
    // Mono with the split at frame 30: the first data chunk holds frames 0 to 29.
    const std::string file = twoDataChunks(1, samples, 30);
    StreamFixture source = StreamFixture::memory(file);
    DecoderFixture wav(kez::DecoderMSWavFactory, source);
    ASSERT_EQ(wav.cursor->GetTrackParams().numSamples, 100);
    kez::StreamCursorInterface* second = source.newCursor();
    // The new cursor comes from the same decoder over a second stream cursor, and reports the same
    // sample count without its own parsing.
    kez::DecoderCursorInterface* other = wav.decoder->CreateNewCursor(second);
    EXPECT_EQ(other->GetTrackParams().numSamples, 100);

    // Interleave the two cursors across the chunk border.
    ASSERT_EQ(wav.cursor->Seek(25), 0);
    int16_t a[10], b[10];
    // The other cursor reads frames 0 to 9, then the main cursor reads 25 to 34 across the border,
    // then the other reads 10 to 19; each must keep its own position and current chunk.
    ASSERT_EQ(other->Decode(b, 20), 20);
    ASSERT_EQ(wav.cursor->Decode(a, 20), 20);
    ASSERT_EQ(other->Decode(b, 20), 20);
    for (int i = 0; i < 10; ++i) {
        // Values are compared as uint16_t because the samples were written as unsigned 16-bit
        // words.
        EXPECT_EQ(uint16_t(a[i]), uint16_t((25 + i) * 300));
        // `b` holds only the second read, frames 10 to 19.
        EXPECT_EQ(uint16_t(b[i]), uint16_t((10 + i) * 300));
    }
    // The decoder cursor is destroyed before the stream cursor it reads from.
    wav.decoder->DestroyCursor(other);
    source.stream()->DestroyCursor(second);
}

// Files that must be refused cleanly: every case ends with zero track parameters and no hang.
TEST(DecoderMSWav, RefusesMalformedFiles)
{
    // A valid 16-bit mono PCM "fmt " payload, changed field by field in the cases below.
    const std::string fmt16 = test::fmtPayload(1, 1, 8000, 2, 16);
    const std::string data = std::string(64, '\x11');
    auto riff = [](const std::string& body) {
        // The size adds 4 for the "WAVE" tag written after it.
        return Bytes().tag("RIFF").u32(uint32_t(body.size() + 4)).tag("WAVE").raw(body).data;
    };
    // IMA mono "fmt " with an extension of size 2 holding 505 samples per block; the fact chunk is
    // left out of its case.
    std::string ima = test::fmtPayload(0x11, 1, 8000, 256, 4) + Bytes().u16(2).u16(505).data;
    // MS ADPCM extension that promises seven coefficient pairs but stops after the count.
    std::string msExt = Bytes().u16(32).u16(500).u16(7).data;  // 7 pairs promised, none there
    // Both the extension size and the pair count are 0xffff, far more than the 2000 bytes that
    // follow.
    std::string msHuge = Bytes().u16(0xffff).u16(500).u16(0xffff).data + std::string(2000, '\0');
    const struct {
        const char* why;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"not RIFF", Bytes().chunk("RIFX", "WAVE").data},
        {"not WAVE", Bytes().tag("RIFF").u32(4).tag("AVI ").data},
        {"no data chunk", riff(Bytes().chunk("fmt ", fmt16).data)},
        {"no fmt chunk", riff(Bytes().chunk("data", data).data)},
        {"short fmt", riff(Bytes().chunk("fmt ", fmt16.substr(0, 12)).chunk("data", data).data)},
        {"size that loops back",
         riff(Bytes().chunk("fmt ", fmt16).tag("junk").u32(0xfffffff8).chunk("data", data).data)},
        {"size past the end", riff(Bytes().chunk("fmt ", fmt16).tag("junk").u32(0x7fffffff).data)},
        {"unknown tag", riff(Bytes().chunk("fmt ", test::fmtPayload(3, 1, 8000, 4, 32)).chunk("data", data).data)},
        {"block align 0", riff(Bytes().chunk("fmt ", test::fmtPayload(1, 1, 8000, 0, 16)).chunk("data", data).data)},
        {"zero channels", riff(Bytes().chunk("fmt ", test::fmtPayload(1, 0, 8000, 2, 16)).chunk("data", data).data)},
        {"12-bit PCM", riff(Bytes().chunk("fmt ", test::fmtPayload(1, 1, 8000, 2, 12)).chunk("data", data).data)},
        {"IMA without fact", riff(Bytes().chunk("fmt ", ima).chunk("data", data).data)},
        {"IMA with 9 channels", riff(Bytes()
                                         .chunk("fmt ", test::fmtPayload(0x11, 9, 8000, 256, 4))
                                         .chunk("fact", Bytes().u32(10).data)
                                         .chunk("data", data)
                                         .data)},
        {"MS ADPCM short extension", riff(Bytes()
                                              .chunk("fmt ", test::fmtPayload(2, 1, 8000, 256, 4) + msExt)
                                              .chunk("fact", Bytes().u32(10).data)
                                              .chunk("data", data)
                                              .data)},
        {"MS ADPCM huge extension", riff(Bytes()
                                             .chunk("fmt ", test::fmtPayload(2, 1, 8000, 256, 4) + msHuge)
                                             .chunk("fact", Bytes().u32(10).data)
                                             .chunk("data", data)
                                             .data)},
        {"MS ADPCM without extension", riff(Bytes()
                                                .chunk("fmt ", test::fmtPayload(2, 1, 8000, 256, 4))
                                                .chunk("fact", Bytes().u32(10).data)
                                                .chunk("data", data)
                                                .data)},
    };
    // Every case must yield a cursor that reports nothing, refuses even Seek(0), and decodes zero
    // bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        StreamFixture source = StreamFixture::memory(c.file);
        DecoderFixture wav(kez::DecoderMSWavFactory, source);
        ASSERT_NE(wav.cursor, nullptr);
        EXPECT_EQ(wav.cursor->GetTrackParams().channels, 0);
        EXPECT_EQ(wav.cursor->GetTrackParams().numSamples, 0);
        EXPECT_FALSE(wav.cursor->HasData());
        EXPECT_EQ(wav.cursor->Seek(0), -1);
        char out[64];
        // Asking for 64 bytes from a refused file must return 0, not block or read stale data.
        EXPECT_EQ(wav.cursor->Decode(out, 64), 0);
    }
}

// Damaged ADPCM blocks end the sound instead of reading outside the tables.
TEST(DecoderMSWav, DamagedAdpcmBlocksEndTheSound)
{
    auto riff = [](const std::string& body) {
        return Bytes().tag("RIFF").u32(uint32_t(body.size() + 4)).tag("WAVE").raw(body).data;
    };
    // IMA mono, block align 36: header with step index 200.
    std::string imaBlock = Bytes().u16(0).u8(200).u8(0).data + std::string(32, '\x77');
    // Block align 36 is 4 header bytes plus 32 data bytes, so 1 + 32 * 2 = 65 samples per block,
    // which the fact chunk matches.
    std::string ima = riff(Bytes()
                               .chunk("fmt ", test::fmtPayload(0x11, 1, 8000, 36, 4) + Bytes().u16(2).u16(65).data)
                               .chunk("fact", Bytes().u32(65).data)
                               .chunk("data", imaBlock)
                               .data);
    // MS ADPCM mono, block align 16: predictor index 9 of 7 pairs.
    std::string ext = Bytes().u16(32).u16(20).u16(7).data;
    // Negative coefficients are masked to 16 bits so they are written as two's complement words.
    const int pairs[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
    for (const auto& p : pairs)
        ext += Bytes().u16(unsigned(p[0]) & 0xffff).u16(unsigned(p[1]) & 0xffff).data;
    // Mono MS block: predictor index 9, delta 16, two starting samples of 0, then 9 bytes of
    // nibbles; 1 + 2 + 2 + 2 + 9 = 16 bytes, and 2 + 9 * 2 = 20 samples, the fact count.
    std::string msBlock = Bytes().u8(9).u16(16).u16(0).u16(0).data + std::string(9, '\x12');
    std::string ms = riff(Bytes()
                              .chunk("fmt ", test::fmtPayload(2, 1, 8000, 16, 4) + ext)
                              .chunk("fact", Bytes().u32(20).data)
                              .chunk("data", msBlock)
                              .data);
    for (const std::string* file : {&ima, &ms}) {
        StreamFixture source = StreamFixture::memory(*file);
        DecoderFixture wav(kez::DecoderMSWavFactory, source);
        // The header itself is valid, so the track parameters report one channel even though the
        // block is bad.
        ASSERT_EQ(wav.cursor->GetTrackParams().channels, 1);
        wav.cursor->SetLoop(true);  // not even a loop may spin on it
        char out[256];
        // The damaged block ends decoding with zero bytes.
        EXPECT_EQ(wav.cursor->Decode(out, 256), 0);
    }
}

// Bytes of the headers changed at random: whatever the walk and the sub-decoders make of them,
// decoding ends within the data there is, and nothing reads outside its buffers.
TEST(DecoderMSWav, SurvivesDamagedHeaders)
{
    auto riff = [](const std::string& body) {
        return Bytes().tag("RIFF").u32(uint32_t(body.size() + 4)).tag("WAVE").raw(body).data;
    };
    std::string msExt = Bytes().u16(32).u16(500).u16(7).data;
    const int pairs[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
    for (const auto& p : pairs)
        msExt += Bytes().u16(unsigned(p[0]) & 0xffff).u16(unsigned(p[1]) & 0xffff).data;
    std::string noise;
    // A fixed seed keeps the sequence the same on every run; it is shared by the noise and by the
    // mutations below.
    uint32_t seed = 12345;
    auto next = [&seed] {
        // A linear congruential step; the shift drops its weaker low bits.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < 1100; ++i)
        noise.push_back(char(next()));
    // PCM stereo split into chunks of 301 and 400 bytes, neither a whole number of frames; IMA
    // stereo; and MS mono with its seven coefficient pairs.
    const std::string files[] = {
        riff(Bytes()
                 .chunk("fmt ", test::fmtPayload(1, 2, 8000, 4, 16))
                 .chunk("data", noise.substr(0, 301))
                 .chunk("data", noise.substr(301, 400))
                 .data),
        riff(Bytes()
                 .chunk("fmt ", test::fmtPayload(0x11, 2, 8000, 512, 4) + Bytes().u16(2).u16(1017).data)
                 .chunk("fact", Bytes().u32(2000).data)
                 .chunk("data", noise.substr(0, 1100))
                 .data),
        riff(Bytes()
                 .chunk("fmt ", test::fmtPayload(2, 1, 8000, 256, 4) + msExt)
                 .chunk("fact", Bytes().u32(2000).data)
                 .chunk("data", noise.substr(0, 1000))
                 .data),
    };
    for (const std::string& original : files) {
        for (int round = 0; round < 400; ++round) {
            std::string file = original;
            // Changes stay within the first 96 bytes, where the headers are, and within the file
            // if it is shorter.
            const size_t headerBytes = std::min<size_t>(file.size(), 96);
            // Each round changes one to four bytes of a fresh copy of the file.
            for (int k = 0, n = 1 + int(next() % 4); k < n; ++k)
                file[next() % headerBytes] = char(next());
            StreamFixture source = StreamFixture::memory(file);
            DecoderFixture wav(kez::DecoderMSWavFactory, source);
            const kez::TrackParams params = wav.cursor->GetTrackParams();
            // Output is capped at 1 << 22 bytes; staying below the cap shows decoding came to an
            // end by itself.
            std::string out = test::decodeAllBytes(*wav.cursor, 1000, 1u << 22);
            ASSERT_LT(out.size(), 1u << 22);
            // Only a file with channels gets a seek, to half its reported sample count.
            if (params.channels > 0)
                wav.cursor->Seek(unsigned(params.numSamples) / 2);
            wav.cursor->SetLoop(true);
            char block[4096];
            wav.cursor->Decode(block, sizeof block);
            // The results of the seek, the looping decode and HasData are not checked; the calls
            // only have to return.
            wav.cursor->HasData();
        }
    }
}

}  // namespace
