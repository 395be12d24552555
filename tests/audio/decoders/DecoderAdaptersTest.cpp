/*
 * Compares the engine's Vorbis, Musepack and tracker-module decoder adapters with outside
 * references: files made by sox, oggenc and mpcenc, decoded by oggdec and mpcdec, and libmodplug
 * called directly. Each test opens the bytes through a StreamFixture and a DecoderFixture built
 * from a decoder factory. It reads the cursor's track parameters, decodes to the end and compares
 * with the reference. Tests whose tools are missing are skipped. Further checks rewind, loop,
 * count bytes read, feed damaged or junk input, and confirm libmodplug's global settings survive
 * each load.
 */
#include <gtest/gtest.h>

#include <libmodplug/modplug.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/KezMemory.h"
#include "audio/decoders/DecoderMPC8.h"
#include "audio/decoders/DecoderMod.h"
#include "audio/decoders/DecoderStbVorbis.h"
#include "tests/audio/decoders/DecoderTestSupport.h"
#include "tools/formats/TrackerModule.h"
#include "tests/support/TempDir.h"

namespace {

using test::DecoderFixture;
using test::StreamFixture;

// A 1.5 s stereo sweep made by sox, encoded by `encode`, decoded by `reference` into a raw file.
struct Encoded {
    // Path of the encoded file, empty when any step of encodeWith failed.
    std::string file;
    // Interleaved 16-bit samples from the reference decoder, empty when no reference command was
    // given.
    std::vector<int16_t> reference;
};

// Runs sox, then the encoder, then optionally the reference decoder, and returns an empty Encoded
// as soon as one command fails, so callers only test for emptiness.
Encoded encodeWith(const test::TempDir& dir, const std::string& ext,
                   std::string (*encode)(const std::string& wav, const std::string& out),
                   std::string (*reference)(const std::string& in, const std::string& raw))
{
    const std::string wav = dir.file("src.wav");
    const std::string file = dir.file("sound." + ext);
    const std::string raw = dir.file("ref.raw");
    if (!test::run("sox -n -r 44100 -c 2 -b 16 " + wav + " synth 1.5 sine 200-1200 sine 700 gain -4"))
        return {};
    if (!test::run(encode(wav, file)))
        return {};
    if (reference && !test::run(reference(file, raw)))
        return {};
    return {file, reference ? test::readRawS16(raw) : std::vector<int16_t>{}};
}

std::string oggenc(const std::string& wav, const std::string& out) { return "oggenc -Q -o " + out + " " + wav; }
std::string oggdec(const std::string& in, const std::string& raw) { return "oggdec -Q -R -o " + raw + " " + in; }
std::string mpcenc(const std::string& wav, const std::string& out) { return "mpcenc --silent " + wav + " " + out; }
std::string mpcdec(const std::string& in, const std::string& raw) { return "mpcdec -r " + in + " " + raw; }

// Both sounds from their first clearly audible sample: the decoders differ in leading silence.
void expectCloseAfterSilence(const std::vector<int16_t>& decoded, const std::vector<int16_t>& reference, int tolerance)
{
    // Masking off the lowest bit rounds the first sample above 200 down to an even index, so both
    // sides start on a left-channel sample of a stereo frame.
    const size_t a = test::firstAbove(decoded, 200) & ~size_t(1);
    const size_t b = test::firstAbove(reference, 200) & ~size_t(1);
    ASSERT_LT(a, decoded.size());
    ASSERT_LT(b, reference.size());
    const size_t n = std::min(decoded.size() - a, reference.size() - b);
    // At least 90% of the reference must overlap, so a decoder that stops early cannot pass on a
    // short comparison.
    EXPECT_GT(n, reference.size() * 9 / 10);
    int worst = 0;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const int d = std::abs(int(decoded[a + i]) - int(reference[b + i]));
        worst = std::max(worst, d);
        sum += double(d) * d;
    }
    EXPECT_LE(worst, tolerance);
    // Besides the worst sample, the root mean square difference must stay at or below 2, so many
    // small errors cannot pass either.
    EXPECT_LE(std::sqrt(sum / double(n)), 2.0);
}

TEST(DecoderStbVorbis, MatchesOggdecAndRewinds)
{
    if (!test::haveTool("oggenc") || !test::haveTool("oggdec") || !test::haveTool("sox"))
        GTEST_SKIP() << "vorbis-tools or sox is not installed";
    test::TempDir dir;
    const Encoded ogg = encodeWith(dir, "ogg", oggenc, oggdec);
    ASSERT_FALSE(ogg.reference.empty());
    StreamFixture source = StreamFixture::file(ogg.file);
    DecoderFixture vorbis(kez::DecoderStbVorbisFactory, source);
    EXPECT_EQ(vorbis.decoder->GetType(), 2);
    const kez::TrackParams& params = vorbis.cursor->GetTrackParams();
    EXPECT_EQ(params.channels, 2);
    EXPECT_EQ(params.sampleRate, 44100);
    EXPECT_EQ(params.bitsPerSample, 16);
    // 66150 frames is 1.5 s at 44100 Hz, the length sox synthesised.
    EXPECT_EQ(params.numSamples, 66150);
    const std::vector<int16_t> decoded = test::decodeAll(*vorbis.cursor, 4000);
    EXPECT_EQ(decoded.size(), ogg.reference.size());
    expectCloseAfterSilence(decoded, ogg.reference, 8);
    EXPECT_FALSE(vorbis.cursor->HasData());

    // Only a rewind to the start is accepted; Seek(1) gives -1.
    EXPECT_EQ(vorbis.cursor->Seek(1), -1);
    ASSERT_EQ(vorbis.cursor->Seek(0), 0);
    std::vector<int16_t> again(2000);
    // 4000 bytes are 2000 samples, 1000 stereo frames, which must equal the start of the first
    // decode.
    ASSERT_EQ(vorbis.cursor->Decode(again.data(), 4000), 4000);
    EXPECT_EQ(again, std::vector<int16_t>(decoded.begin(), decoded.begin() + 2000));
}

// A cursor over another that counts the bytes handed out.
class CountingCursor : public kez::StreamCursorInterface {
public:
    // Passes the inner cursor's stream to the base class; every call is forwarded, and only Read
    // adds to the count.
    explicit CountingCursor(kez::StreamCursorInterface* inner)
        : StreamCursorInterface(inner->GetStream()), m_inner(inner)
    {
    }
    int Seek(int offset, int origin) override { return m_inner->Seek(offset, origin); }
    // Reports seekable whatever the inner cursor says.
    bool IsSeekable() override { return true; }
    int Tell() override { return m_inner->Tell(); }
    int Read(unsigned char* buffer, int count) override
    {
        const int n = m_inner->Read(buffer, count);
        // A negative result from the inner Read is returned as it is but not subtracted from the
        // count.
        bytes += std::max(n, 0);
        return n;
    }
    bool EndOfStream() override { return m_inner->EndOfStream(); }
    long long bytes = 0;

private:
    kez::StreamCursorInterface* m_inner;
};

TEST(DecoderStbVorbis, ASmallStreamIsReadOnceForLayoutPlayAndRewind)
{
    if (!test::haveTool("oggenc") || !test::haveTool("sox"))
        GTEST_SKIP() << "vorbis-tools or sox is not installed";
    test::TempDir dir;
    const Encoded ogg = encodeWith(dir, "ogg", oggenc, nullptr);
    ASSERT_FALSE(ogg.file.empty());
    const long long size = (long long)test::readFile(ogg.file).size();
    const int limit = kez::DecoderStbVorbis::s_copyLimit;
    std::vector<int16_t> played[2];
    for (int fromStream = 0; fromStream < 2; ++fromStream) {
        SCOPED_TRACE(fromStream ? "over the limit: from the stream" : "copied");
        // s_copyLimit is static: one byte under the file's size sends the decoder to the stream,
        // and the original value is put back after the loop for later tests.
        kez::DecoderStbVorbis::s_copyLimit = fromStream ? int(size) - 1 : limit;
        StreamFixture source = StreamFixture::file(ogg.file);
        CountingCursor counting(source.cursor());
        kez::DecoderInterface* decoder = kez::DecoderStbVorbisFactory(nullptr);
        kez::DecoderCursorInterface* cursor = decoder->CreateNewCursor(&counting);
        played[fromStream] = test::decodeAll(*cursor, 4000);
        ASSERT_EQ(cursor->Seek(0), 0);
        std::vector<int16_t> again(2000);
        EXPECT_EQ(cursor->Decode(again.data(), 4000), 4000);
        EXPECT_EQ(again, std::vector<int16_t>(played[fromStream].begin(), played[fromStream].begin() + 2000));
        // Copied, the file is read exactly once in total, however the cursor is used afterwards.
        if (fromStream)
            EXPECT_GT(counting.bytes, 2 * size);  // layout, play, then the rewind's headers
        else
            EXPECT_EQ(counting.bytes, size);
        decoder->DestroyCursor(cursor);
        // This decoder came straight from the factory, not from a DecoderFixture, so the test
        // destroys its cursor and then the decoder.
        kez::KezDelete(decoder);
    }
    kez::DecoderStbVorbis::s_copyLimit = limit;
    // 66150 stereo frames give 132300 samples, and both paths must decode the same ones.
    EXPECT_EQ(played[0].size(), 66150u * 2);
    EXPECT_EQ(played[0], played[1]);
}

TEST(DecoderMPC8, MatchesMpcdecLoopsAndRewinds)
{
    if (!test::haveTool("mpcenc") || !test::haveTool("mpcdec") || !test::haveTool("sox"))
        GTEST_SKIP() << "musepack-tools or sox is not installed";
    test::TempDir dir;
    const Encoded mpc = encodeWith(dir, "mpc", mpcenc, mpcdec);
    ASSERT_FALSE(mpc.reference.empty());
    StreamFixture source = StreamFixture::file(mpc.file);
    DecoderFixture musepack(kez::DecoderMPC8Factory, source);
    EXPECT_EQ(musepack.decoder->GetType(), 3);
    const kez::TrackParams& params = musepack.cursor->GetTrackParams();
    ASSERT_EQ(params.channels, 2);
    EXPECT_EQ(params.sampleRate, 44100);
    EXPECT_GE(params.numSamples, 66150);  // the stream's count keeps its leading silence
    const std::vector<int16_t> decoded = test::decodeAll(*musepack.cursor, 3000);
    // The decoder delivers exactly the declared frame count, two samples per frame.
    EXPECT_EQ(decoded.size(), size_t(params.numSamples) * 2);
    expectCloseAfterSilence(decoded, mpc.reference, 2);
    EXPECT_FALSE(musepack.cursor->HasData());

    // Looping: the end inside one call continues from the start.
    EXPECT_EQ(musepack.cursor->Seek(1), -1);
    ASSERT_EQ(musepack.cursor->Seek(0), 0);
    musepack.cursor->SetLoop(true);
    const size_t total = decoded.size();
    // With loop on, head takes all but the last 100 samples; the next 300 then hold those 100
    // followed by the song's first 200, all from one call.
    std::vector<int16_t> head(total - 100);
    ASSERT_EQ(musepack.cursor->Decode(head.data(), int(head.size() * 2)), int(head.size() * 2));
    std::vector<int16_t> wrap(300);
    ASSERT_EQ(musepack.cursor->Decode(wrap.data(), 600), 600);
    EXPECT_EQ(std::vector<int16_t>(wrap.begin(), wrap.begin() + 100),
              std::vector<int16_t>(decoded.end() - 100, decoded.end()));
    EXPECT_EQ(std::vector<int16_t>(wrap.begin() + 100, wrap.end()),
              std::vector<int16_t>(decoded.begin(), decoded.begin() + 200));

    // The rate override replaces the stream's own.
    kez::DecoderMPC8Params override{32000};
    StreamFixture again = StreamFixture::file(mpc.file);
    // With a parameter record given, the cursor reports 32000 Hz instead of the file's 44100.
    DecoderFixture overridden(kez::DecoderMPC8Factory, again, &override);
    EXPECT_EQ(overridden.cursor->GetTrackParams().sampleRate, 32000);
}

TEST(DecoderMPC8, FloatToSixteenBits)
{
    // The cases fit scaling by 32768, cutting toward zero and clamping: -0.00002 gives -0.66 and
    // so 0, and 32766.5/32768 gives 32766. ±0.99999 gives ±32767.67 and so ±32767, NaN gives 0,
    // and the infinities clamp.
    const struct {
        float in;
        int16_t out;
    } cases[] = {{1.0f, 32767},     {-1.0f, -32768},     {0.5f, 16384},       {-0.00002f, 0},
                 {2.0f, 32767},     {-3.0f, -32768},     {0.99999f, 32767},   {NAN, 0},
                 {INFINITY, 32767}, {-INFINITY, -32768}, {-0.99999f, -32767}, {32766.5f / 32768.0f, 32766}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(kez::DecoderMPC8Cursor::ToS16(c.in), c.out);
    }
    // The run form gives the same, in its vector part and its tail (23 = 2 x 8 + 7).
    std::vector<float> in;
    std::vector<int16_t> want;
    // The 23 inputs cycle through the 12 cases, so each case appears at least once.
    for (int i = 0; i < 23; ++i) {
        in.push_back(cases[i % std::size(cases)].in);
        want.push_back(cases[i % std::size(cases)].out);
    }
    // Filled with 1 first, so any entry the run form failed to write would differ from want.
    std::vector<int16_t> out(in.size(), 1);
    kez::DecoderMPC8Cursor::ToS16(in.data(), out.data(), int(in.size()));
    EXPECT_EQ(out, want);
}

TEST(DecoderMPC8, StreamCutShortEndsTheSound)
{
    if (!test::haveTool("mpcenc") || !test::haveTool("sox"))
        GTEST_SKIP() << "musepack-tools or sox is not installed";
    test::TempDir dir;
    const Encoded mpc = encodeWith(dir, "mpc", mpcenc, nullptr);
    std::string damaged = test::readFile(mpc.file);
    ASSERT_GT(damaged.size(), 4000u);
    // The audio packets of the second half are gone; header, seek table and end packet stay.
    std::fill(damaged.begin() + long(damaged.size() / 2), damaged.end() - 200, '\0');
    StreamFixture source = StreamFixture::memory(damaged);
    DecoderFixture musepack(kez::DecoderMPC8Factory, source);
    ASSERT_EQ(musepack.cursor->GetTrackParams().channels, 2);
    const std::vector<int16_t> decoded = test::decodeAll(*musepack.cursor, 4096);
    // The sound ends early, with fewer samples than the header declares, and the cursor then
    // reports no data rather than failing.
    EXPECT_LT(decoded.size(), size_t(musepack.cursor->GetTrackParams().numSamples) * 2);
    EXPECT_FALSE(musepack.cursor->HasData());
}

TEST(DecoderAdapters, StreamsTheLibrariesCannotOpenGiveEmptyCursors)
{
    // 3000 copies of one byte value, which none of the three libraries opens.
    const std::string junk(3000, '\x5a');
    const struct {
        const char* why;
        kez::DecoderFactory factory;
    } cases[] = {{"vorbis", kez::DecoderStbVorbisFactory},
                 {"musepack", kez::DecoderMPC8Factory},
                 {"module", kez::DecoderModFactory}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        StreamFixture source = StreamFixture::memory(junk);
        DecoderFixture fixture(c.factory, source);
        // Every factory still returns a cursor that reports zero channels and no data, refuses
        // Seek(0) and decodes nothing.
        ASSERT_NE(fixture.cursor, nullptr);
        EXPECT_EQ(fixture.cursor->GetTrackParams().channels, 0);
        EXPECT_FALSE(fixture.cursor->HasData());
        EXPECT_EQ(fixture.cursor->Seek(0), -1);
        char out[64];
        EXPECT_EQ(fixture.cursor->Decode(out, 64), 0);
    }
}

// libmodplug called directly at the engine's settings, from a quiet mixer as the decoder starts
// each song: the reference for the module decoder.
std::string renderDirectly(const std::string& module)
{
    // Resets libmodplug's shared mixer so the reference starts from the same quiet state as each
    // decoder song; the settings checked next are those the decoder renders with.
    kez::ResetModPlugMixer();
    ModPlug_Settings settings;
    ModPlug_GetSettings(&settings);
    EXPECT_EQ(settings.mChannels, 2);
    EXPECT_EQ(settings.mBits, 16);
    EXPECT_EQ(settings.mFrequency, 32000);
    EXPECT_EQ(settings.mResamplingMode, MODPLUG_RESAMPLE_LINEAR);
    ModPlugFile* file = ModPlug_Load(module.data(), int(module.size()));
    // An empty result when libmodplug cannot load the module; the caller's size assertion then
    // fails.
    if (!file)
        return {};
    ModPlug_SetMasterVolume(file, 256);
    std::string out;
    char block[4096];
    // Reads until ModPlug_Read returns zero or less, keeping only the bytes it reports.
    for (int n; (n = ModPlug_Read(file, block, sizeof block)) > 0;)
        out.append(block, size_t(n));
    ModPlug_Unload(file);
    return out;
}

TEST(DecoderMod, RendersLikeLibmodplugAt32000Hz)
{
    const std::string module = formats::tracker::tinyProTrackerModule();
    test::TempDir dir;
    StreamFixture source = StreamFixture::file(dir.write("m_title.it", module));
    DecoderFixture mod(kez::DecoderModFactory, source);
    EXPECT_EQ(mod.decoder->GetType(), 100);
    // Without a parameter record, GetParam gives null.
    EXPECT_EQ(mod.decoder->GetParam(), nullptr);
    const kez::TrackParams& params = mod.cursor->GetTrackParams();
    EXPECT_EQ(params.channels, 2);
    EXPECT_EQ(params.bitsPerSample, 16);
    EXPECT_EQ(params.sampleRate, 32000);
    EXPECT_GT(params.numSamples, 32000);

    const std::string reference = renderDirectly(module);
    const std::string decoded = test::decodeAllBytes(*mod.cursor, 4096);
    ASSERT_GT(reference.size(), 100000u);
    ASSERT_EQ(decoded.size(), reference.size());
    EXPECT_TRUE(decoded == reference);
    EXPECT_FALSE(mod.cursor->HasData());

    // A second cursor over the file stream loads from the decoder's copy of the bytes.
    unsigned char* cached = static_cast<kez::DecoderMod*>(mod.decoder)->GetData();
    ASSERT_NE(cached, nullptr);
    kez::StreamCursorInterface* second = source.newCursor();
    // The stream has nothing left at its end, so a matching numSamples and an unchanged GetData
    // pointer show the cursor was built from the decoder's existing copy.
    ASSERT_EQ(second->Seek(int(module.size()), 0), 0);  // nothing left to read there
    kez::DecoderCursorInterface* other = mod.decoder->CreateNewCursor(second);
    EXPECT_EQ(other->GetTrackParams().numSamples, params.numSamples);
    EXPECT_EQ(static_cast<kez::DecoderMod*>(mod.decoder)->GetData(), cached);
    mod.decoder->DestroyCursor(other);
    source.stream()->DestroyCursor(second);

    // Seek by frames, looping back to the start at the end, and the settings left as they were.
    ASSERT_EQ(mod.cursor->Seek(0), 0);
    mod.cursor->SetLoop(true);
    // With looping on, decoding runs 20000 bytes past the song's length and still has data.
    EXPECT_GE(test::decodeAllBytes(*mod.cursor, 5000, decoded.size() + 20000).size(), decoded.size() + 20000);
    EXPECT_TRUE(mod.cursor->HasData());
    ModPlug_Settings settings;
    ModPlug_GetSettings(&settings);
    EXPECT_EQ(settings.mFrequency, 32000);
    EXPECT_EQ(settings.mResamplingMode, MODPLUG_RESAMPLE_LINEAR);
}

// A looping song loops inside the library: no read comes back short at the loop point (a short
// read makes the stream play out its buffers before the start comes round, a gap one hears), and
// the loop can be switched off again mid-song.
TEST(DecoderMod, LoopingSongNeverReadsShortAtItsLoopPoint)
{
    const std::string module = formats::tracker::tinyProTrackerModule();
    StreamFixture source = StreamFixture::memory(module);
    DecoderFixture mod(kez::DecoderModFactory, source);
    // Four bytes per frame: two channels of 16 bits.
    const size_t songBytes = size_t(mod.cursor->GetTrackParams().numSamples) * 4;
    ASSERT_GT(songBytes, 0u);
    mod.cursor->SetLoop(true);
    std::vector<char> block(4096);
    size_t total = 0;
    // Two and a half songs of 4096-byte reads put at least two loop points inside reads, and each
    // read must come back full.
    while (total < songBytes * 5 / 2) {
        const int n = mod.cursor->Decode(block.data(), int(block.size()));
        ASSERT_EQ(n, int(block.size())) << "after " << total << " of a " << songBytes << "-byte song";
        total += size_t(n);
    }
    EXPECT_TRUE(mod.cursor->HasData());
    mod.cursor->SetLoop(false);
    // Once looping is switched off mid-song, less than a whole song remains and the cursor ends.
    EXPECT_LT(test::decodeAllBytes(*mod.cursor, 4096).size(), songBytes);
    EXPECT_FALSE(mod.cursor->HasData());
}

// libmodplug's filters are one set for every song it mixes: a song stopped mid-note (the music
// changing with the screen) must not leave its last samples in the next song's first ones.
TEST(DecoderMod, ASongStoppedMidNoteLeavesTheNextOneAlone)
{
    const std::string module = formats::tracker::tinyProTrackerModule();
    StreamFixture source = StreamFixture::memory(module);
    DecoderFixture mod(kez::DecoderModFactory, source);
    const std::vector<int16_t> whole = test::decodeAll(*mod.cursor);
    ASSERT_GT(whole.size(), 32000u);

    kez::StreamCursorInterface* stream = source.newCursor();
    kez::DecoderCursorInterface* stopped = mod.decoder->CreateNewCursor(stream);
    const std::vector<int16_t> part = test::decodeAll(*stopped, 4096, whole.size());  // half the song's bytes
    ASSERT_LT(part.size(), whole.size());
    // The last two samples of the cut decode sum above 1000, so the song was cut while a note
    // sounded.
    ASSERT_GT(std::abs(int(part.back())) + std::abs(int(part[part.size() - 2])), 1000) << "not stopped mid-note";
    mod.decoder->DestroyCursor(stopped);
    source.stream()->DestroyCursor(stream);

    stream = source.newCursor();
    kez::DecoderCursorInterface* next = mod.decoder->CreateNewCursor(stream);
    const std::vector<int16_t> again = test::decodeAll(*next);
    mod.decoder->DestroyCursor(next);
    source.stream()->DestroyCursor(stream);
    ASSERT_EQ(again.size(), whole.size());
    // The next song from the same decoder must equal the first full decode with no difference at
    // all.
    EXPECT_EQ(test::maxDifference(again, whole), 0);
}

TEST(DecoderMod, ParameterRecordRendersAtItsOwnRate)
{
    const std::string module = formats::tracker::tinyProTrackerModule();
    StreamFixture source = StreamFixture::memory(module);
    kez::DecoderModParams params{22050, 1, 16, 0};
    DecoderFixture mod(kez::DecoderModFactory, source, &params);
    // GetParam returns the address of the decoder's own Params() record.
    EXPECT_EQ(mod.decoder->GetParam(), &static_cast<kez::DecoderMod*>(mod.decoder)->Params());
    EXPECT_EQ(mod.cursor->GetTrackParams().channels, 1);
    EXPECT_EQ(mod.cursor->GetTrackParams().sampleRate, 22050);
    ModPlug_Settings settings;
    ModPlug_GetSettings(&settings);
    EXPECT_EQ(settings.mFrequency, 32000);  // restored after the load
    EXPECT_EQ(settings.mChannels, 2);
}

}  // namespace
