// Native music as heard: fades, switches at cue points, loops and tails, clamping, and the
// cursor's snapshots, rewinds and dry runs, on segments whose samples name their frames.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "audio/decoders/KezNativeSubDecoderADPCM.h"
#include "tests/audio/decoders/NativeMusicSupport.h"

namespace {

using namespace test;

// Gain of a slot at full level: a sample scaled as ((gain >> 15) * s) >> 15 comes out unchanged,
// since (1 << 30) >> 15 is 32768.
constexpr int kFull = 1 << 30;

// Two states "a" and "b", each a playlist of one looping element; rule 0 from a to b.
native::Music twoStates(native::Segment a, native::Segment b, native::Rule rule, int channels = 1,
                        native::Element bElement = {0, 0, 0, 1, 0, 0, -1, 1})
{
    native::Music m;
    m.channels = unsigned(channels);
    m.segments = {std::move(a), std::move(b)};
    addPlaylist(m, {{0, 0, 0, 0, 0, 0, -1, 1}});
    // Segment 1 is set whatever the caller passed, so callers vary only the other fields of b's
    // element.
    bElement.segment = 1;
    addPlaylist(m, {bElement});
    // State a plays playlist 0 and b playlist 1; the cursor finds them by name.
    m.states = {{"a", 0}, {"b", 1}};
    m.rules = {rule};
    m.transitions = {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 1}, {1, 1, -1, 0}};
    return m;
}

std::vector<int16_t> subDecode(kez::KezNativeSubDecoder& sub, int frames, int channels = 1)
{
    std::vector<int16_t> out(size_t(frames) * channels);
    // Decode counts bytes, two per sample, and returns the bytes written; the vector is cut to
    // that, so a short result means fewer frames were produced.
    const int n = sub.Decode(out.data(), int(out.size()) * 2);
    out.resize(size_t(n) / 2);
    return out;
}

void expectSameSlots(const kez::SegmentState& a, const kez::SegmentState& b)
{
    // Fields are compared one at a time so a failure names the field that differs.
    EXPECT_EQ(a.segment, b.segment);
    EXPECT_EQ(a.life, b.life);
    EXPECT_EQ(a.bytePosition, b.bytePosition);
    EXPECT_EQ(a.samplePosition, b.samplePosition);
    EXPECT_EQ(a.loopStart, b.loopStart);
    EXPECT_EQ(a.endSample, b.endSample);
    EXPECT_EQ(a.loopsLeft, b.loopsLeft);
    EXPECT_EQ(a.playState, b.playState);
    EXPECT_EQ(a.fadeDelay, b.fadeDelay);
    EXPECT_EQ(a.fadeRemaining, b.fadeRemaining);
    EXPECT_EQ(a.fadeStep, b.fadeStep);
    EXPECT_EQ(a.gain, b.gain);
}

}  // namespace

TEST(NativeSubDecoder, FadeOutRampsFromFullScale)
{
    native::Rule rule;
    rule.fadeOutDuration = 0.5f;
    NativeFixture f(native::write(twoStates(segmentOf(64000, 1, [](int) { return 10000; }),
                                            segmentOf(64000, 1, [](int) { return 1000; }), rule)));
    ASSERT_TRUE(f.sub());
    kez::KezNativeSubDecoder& sub = *f.sub();
    sub.SetState(0);
    subDecode(sub, 1000);
    sub.SetState(1);
    // Slot 2 holds the segment being left; it starts its fade at full gain.
    const kez::SegmentState& old = sub.Slot(2);
    EXPECT_EQ(old.fadeLength, 16000);
    // 16000 frames for 0.5 s; the step is (1 << 30) / 16000 = 67108.86 cut to 67108, so after
    // 16000 steps a gain of 13824 is left rather than zero.
    EXPECT_EQ(old.fadeStep, -67108);
    EXPECT_EQ(old.gain, kFull);
    const std::vector<int16_t> out = subDecode(sub, 16100);
    ASSERT_EQ(out.size(), 16100u);
    int firstWrong = -1;
    for (int i = 0; i < 16100 && firstWrong < 0; ++i) {
        // Gain expected after i frames, held once the 16000-frame fade is over.
        const int g = kFull - 67108 * std::min(i, 16000);
        // b plays at 1000 throughout; a adds 10000 scaled by the gain, e.g. 11000 in all at i = 0,
        // and nothing once its slot is gone at frame 16000.
        const int expected = 1000 + (i < 16000 ? ((g >> 15) * 10000) >> 15 : 0);
        if (out[size_t(i)] != expected)
            firstWrong = i;
    }
    EXPECT_EQ(firstWrong, -1);
    // Only b is left once the fade ends.
    EXPECT_EQ(sub.ActiveSegments(), 1);
}

TEST(NativeSubDecoder, SyncAtTheExitCueLinesUpTheUpbeat)
{
    // The +1 keeps a nonzero and b starts at 200, so each output sample shows which segments
    // sounded and at which of their frames.
    auto a = [](int f) { return f % 97 + 1; };
    auto b = [](int f) { return 200 + f % 89; };
    native::Rule rule;
    rule.syncPoint = 6;
    rule.playPreEntry = 1;
    NativeFixture f(native::write(
        twoStates(segmentOf(2000, 1, a, {0, 1000}), segmentOf(2000, 1, b, {300}), rule, 1, {0, 0, 0, 1, 1, 0, -1, 1})));
    ASSERT_TRUE(f.sub());
    kez::KezNativeSubDecoder& sub = *f.sub();
    sub.SetState(0);
    subDecode(sub, 640);
    sub.SetState(1);
    const std::vector<int16_t> out = subDecode(sub, 512);  // frames 640..1151 of the old segment
    ASSERT_EQ(out.size(), 512u);
    for (int k = 0; k < 512; ++k) {
        // a plays up to its exit cue at frame 1000 (k = 360); b starts at k = 60 from its frame 0,
        // so b's entry cue at frame 300 lands on k = 360 and its first 300 frames play over the
        // end of a.
        const int expected = (k <= 360 ? a(640 + k) : 0) + (k >= 60 ? b(k - 60) : 0);
        ASSERT_EQ(out[size_t(k)], expected) << k;
    }
    EXPECT_EQ(sub.Slot(1).segment, 1);
    // 512 output frames minus the 60 before b began.
    EXPECT_EQ(sub.Slot(1).samplePosition, 452);
    // The old segment stopped at its exit cue.
    EXPECT_EQ(sub.ActiveSegments(), 1);
}

TEST(NativeSubDecoder, LoopsThenTheTailBesideTheNextElement)
{
    native::Music m;
    m.channels = 1;
    m.segments = {segmentOf(1000, 1, [](int f) { return f + 1; }, {100, 800}),
                  segmentOf(1000, 1, [](int f) { return 2000 + f; })};
    // The first element loops between segment 0's cues 100 and 800; the second plays segment 1
    // once.
    addPlaylist(m, {{0, 0, 0, 0, 1, 1, 3, 1}, {0, 0, 0, 1, 0, 0, 1, 1}});
    m.states = {{"s", 0}};
    NativeFixture f(native::write(m));
    ASSERT_TRUE(f.sub());
    kez::KezNativeSubDecoder& sub = *f.sub();
    sub.SetState(0);
    std::vector<int16_t> expected;
    for (int f0 = 0; f0 <= 800; ++f0)
        expected.push_back(int16_t(f0 + 1));
    for (int pass = 0; pass < 2; ++pass)
        for (int f0 = 100; f0 <= 800; ++f0)
            expected.push_back(int16_t(f0 + 1));
    // Frames 0..800 once, then two more passes over 100..800: 801 + 2 × 701 = 2203 frames, ending
    // at the loop-end cue.
    EXPECT_EQ(subDecode(sub, 2203), expected);
    const std::vector<int16_t> out = subDecode(sub, 300);
    ASSERT_EQ(out.size(), 300u);
    for (int k = 0; k < 300; ++k)
        ASSERT_EQ(out[size_t(k)], 2000 + k + (k < 199 ? 802 + k : 0)) << k;
}

TEST(NativeSubDecoder, MixedSamplesAreClamped)
{
    for (const int v : {20000, -20000}) {
        native::Rule rule;
        rule.fadeOutDuration = 1;
        rule.fadeOutDelay = 1;  // the old segment stays at full level for a second
        NativeFixture f(native::write(
            twoStates(segmentOf(64000, 1, [v](int) { return v; }), segmentOf(64000, 1, [v](int) { return v; }), rule)));
        kez::KezNativeSubDecoder& sub = *f.sub();
        sub.SetState(0);
        subDecode(sub, 100);
        sub.SetState(1);
        const std::vector<int16_t> out = subDecode(sub, 100);
        ASSERT_EQ(out.size(), 100u);
        // Both segments at full level sum to ±40000, past the 16-bit range, so the mix clamps to
        // the limit.
        EXPECT_EQ(out[50], v > 0 ? 32767 : -32768);
    }
}

TEST(NativeCursor, RequestsSnapshotsAndRewindLimits)
{
    native::Rule rule;
    rule.fadeOutDuration = 0.25f;
    NativeFixture f(native::write(twoStates(segmentOf(64000, 2, [](int x) { return x % 1000; }),
                                            segmentOf(64000, 2, [](int x) { return 5000 + x % 700; }), rule, 2)));
    kez::DecoderNativeCursor& c = *f.cursor;
    EXPECT_EQ(c.SnapshotInterval(), 128000);
    EXPECT_EQ(c.Seek(5), 0);
    decodeFrames(c, 40000, 1024);
    EXPECT_GT(c.GetRewindLimit(), 0);
    // Two requests before a Decode: the first posted is applied first.
    c.SetInteractiveMusicState("b");
    c.SetInteractiveMusicState("a");
    c.SetInteractiveMusicState("missing");
    decodeFrames(c, 1024, 1024);
    EXPECT_EQ(c.SubDecoder()->Slot(1).segment, 1);
    // The change to b leaves nothing to rewind to.
    EXPECT_EQ(c.GetRewindLimit(), 0);
    decodeFrames(c, 1024, 1024);
    // The next Decode applies the second request, a.
    EXPECT_EQ(c.SubDecoder()->Slot(1).segment, 0);
    // The limit stays 0 until the next snapshot, about a second of output later.
    int frames = 0;
    while (c.GetRewindLimit() == 0 && frames < 64000) {
        decodeFrames(c, 1024, 1024);
        frames += 1024;
    }
    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, 32768);
    // Rewinding by more than is held does nothing.
    const kez::SegmentState before = c.SubDecoder()->Slot(1);
    // 1 << 30 is far beyond the limit just reported.
    c.Rewind(1 << 30);
    expectSameSlots(before, c.SubDecoder()->Slot(1));
}

TEST(NativeCursor, RewindThenDecodeRepeatsTheSameOutput)
{
    // Each format tag is written and decoded: tag 1 with no block alignment, the others in
    // 1024-byte blocks.
    for (const int tag : {1, 0x11, 2}) {
        SCOPED_TRACE(tag);
        native::Rule rule;
        rule.fadeOutDuration = 0.5f;
        rule.fadeInDuration = 0.25f;
        rule.fadeInEnd = 0.25f;
        native::Music m =
            twoStates(segmentOf(20000, 2, [](int x) { return int(8000 * std::sin(x * 0.01)); }, {5000, 15000}),
                      segmentOf(30000, 2, [](int x) { return int(6000 * std::sin(x * 0.023)); }), rule, 2);
        m.formatTag = tag;
        m.blockAlign = tag == 1 ? 0 : 1024;
        NativeFixture f(native::write(m));
        kez::DecoderNativeCursor& c = *f.cursor;
        ASSERT_EQ(c.GetTrackParams().channels, 2);
        // 50000 frames is more than the 20000-frame segment a, so a wraps around twice before the
        // change.
        std::vector<int16_t> heard = decodeFrames(c, 50000, 1000);
        c.SetInteractiveMusicState("b");
        std::vector<int16_t> more = decodeFrames(c, 40000, 1000);  // a snapshot after the change
        heard.insert(heard.end(), more.begin(), more.end());
        const int limit = c.GetRewindLimit();
        ASSERT_GT(limit, 0);
        // Rewind counts bytes, four per stereo frame: rounding down to a multiple of 4 keeps whole
        // frames, e.g. a limit of 50001 gives 44000 bytes, 11000 frames and 22000 samples.
        const int back = std::min(limit, 44000) & ~3;
        c.Rewind(back);
        const std::vector<int16_t> again = decodeFrames(c, back / 4, 1000);
        // The last back / 2 samples heard are the ones the rewind should replay.
        const std::vector<int16_t> tail(heard.end() - back / 2, heard.end());
        EXPECT_EQ(again, tail);
    }
}

TEST(NativeCursor, DryRunLeavesTheStateOfDecoding)
{
    for (const int tag : {1, 0x11}) {
        SCOPED_TRACE(tag);
        native::Rule rule;
        rule.syncPoint = 4;
        rule.fadeOutDuration = 0.1f;
        native::Music m = twoStates(segmentOf(9000, 1, [](int x) { return x % 300; }, {1000, 8000, 4000}),
                                    segmentOf(7000, 1, [](int x) { return x % 500; }, {500}), rule);
        m.formatTag = tag;
        m.blockAlign = tag == 1 ? 0 : 256;
        NativeFixture f(native::write(m));
        kez::KezNativeSubDecoder& sub = *f.sub();
        sub.SetState(0);
        subDecode(sub, 3000);
        sub.SetState(1);
        subDecode(sub, 333);
        kez::NativeSubDecoderState saved(f.decoder->Music()->playlists), decoded(f.decoder->Music()->playlists),
            emulated(f.decoder->Music()->playlists);
        sub.GetState(&saved);
        // Each length starts from the same saved state, so the runs stay independent; 7001 is one
        // frame past segment b's length.
        for (const int frames : {5000, 7001, 12000}) {
            sub.SetState(&saved);
            std::vector<int16_t> out(static_cast<size_t>(frames));
            const int n = sub.Decode(out.data(), frames * 2);
            sub.GetState(&decoded);
            sub.SetState(&saved);
            // The dry run gets the same byte count and must report what Decode wrote.
            EXPECT_EQ(sub.EmulateDecode(frames * 2), n);
            sub.GetState(&emulated);
            for (const int life : {1, 2, 3}) {
                SCOPED_TRACE(life);
                // Lives 1 to 3 are the current, old and dying slots.
                expectSameSlots(life == 1   ? decoded.current
                                : life == 2 ? decoded.old
                                            : decoded.dying,
                                life == 1   ? emulated.current
                                : life == 2 ? emulated.old
                                            : emulated.dying);
            }
            EXPECT_EQ(decoded.activeSegments, emulated.activeSegments);
            EXPECT_EQ(decoded.hasData, emulated.hasData);
            // Both playlists must have moved alike, down to whether a next element is left.
            for (const int p : {0, 1}) {
                EXPECT_EQ(decoded.playlists.Playlist(p)->GetCurrentPosition(),
                          emulated.playlists.Playlist(p)->GetCurrentPosition());
                EXPECT_EQ(decoded.playlists.PeekAtNextPlaylistElement(p) == nullptr,
                          emulated.playlists.PeekAtNextPlaylistElement(p) == nullptr);
            }
        }
    }
}

TEST(NativeCursor, ARestoredImaSlotRepeatsItsFrames)
{
    native::Music m;
    m.formatTag = 0x11;
    m.channels = 2;
    m.blockAlign = 1024;
    m.segments = {segmentOf(20000, 2, [](int x) { return int(9000 * std::sin(x * 0.03)); })};
    addPlaylist(m, {{0, 0, 0, 0, 0, 0, -1, 1}});
    m.states = {{"s", 0}};
    NativeFixture f(native::write(m));
    auto* ima = dynamic_cast<kez::KezNativeSubDecoderIMAADPCM*>(f.sub());
    ASSERT_TRUE(ima);
    // A 1024-byte stereo IMA ADPCM block: 8 header bytes, then 1016 bytes of 4-bit codes give 2032
    // samples, 1016 per channel, plus the sample held in each header, 1017.
    EXPECT_EQ(ima->SamplesPerBlock(), 1017);
    kez::KezNativeSubDecoder& sub = *f.sub();
    sub.SetState(0);
    subDecode(sub, 1500, 2);  // in the middle of the second block
    kez::NativeSubDecoderState saved(f.decoder->Music()->playlists);
    sub.GetState(&saved);
    const std::vector<int16_t> first = subDecode(sub, 3000, 2);
    subDecode(sub, 777, 2);
    // After decoding past the saved point, restoring it must give the same 3000 frames, including
    // the rest of the half-read block.
    sub.SetState(&saved);
    EXPECT_EQ(subDecode(sub, 3000, 2), first);
}

TEST(NativeSubDecoder, BufferPoolHandsOutThreeBuffers)
{
    native::Music m;
    m.formatTag = 0x11;
    m.channels = 1;
    m.blockAlign = 512;
    // No playlists or states: the music only has to yield an IMA sub-decoder.
    m.segments = {segmentOf(3000, 1, [](int) { return 0; })};
    NativeFixture f(native::write(m));
    auto* ima = dynamic_cast<kez::KezNativeSubDecoderIMAADPCM*>(f.sub());
    ASSERT_TRUE(ima);
    // Mono, 512-byte block: 4 header bytes, 508 bytes of codes give 1016 samples, plus the one in
    // the header.
    EXPECT_EQ(ima->SamplesPerBlock(), 1017);
    EXPECT_EQ(ima->GetDecodingBuffer(), 0);
    EXPECT_EQ(ima->GetDecodingBuffer(), 1);
    EXPECT_EQ(ima->GetDecodingBuffer(), 2);
    EXPECT_EQ(ima->GetDecodingBuffer(), -1);
    ima->ReleaseDecodingBuffer(1);
    // A released index is the next one handed out.
    EXPECT_EQ(ima->GetDecodingBuffer(), 1);
}
