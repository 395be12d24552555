/*
 * Tests the raw decoder, which takes its track parameters from the caller instead of from a header
 * and reads 16-bit stereo frames straight from a stream. It covers the parameters it reports,
 * lending a memory stream's bytes through DecodeRef, wrapping inside one looping call, and seeking
 * to and past the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "audio/decoders/DecoderRaw.h"
#include "tests/audio/decoders/DecoderTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using test::DecoderFixture;
using test::StreamFixture;

// 16-bit stereo, 8 frames: bytes 0..31.
std::string eightFrames()
{
    std::string bytes(32, '\0');
    // Each byte holds its own offset, so any output range shows where it was read from.
    for (int i = 0; i < 32; ++i)
        bytes[size_t(i)] = char(i);
    return bytes;
}

// Fields in order: channels, sample rate, bits per sample, frame count.
kez::TrackParams stereo16(int frames) { return {2, 32000, 16, frames}; }

TEST(DecoderRaw, ReportsItsParametersAndType)
{
    StreamFixture source = StreamFixture::memory(eightFrames());
    kez::TrackParams params = stereo16(8);
    DecoderFixture raw(kez::DecoderRawFactory, source, &params);
    ASSERT_NE(raw.cursor, nullptr);
    // The raw decoder reports type 0.
    EXPECT_EQ(raw.decoder->GetType(), 0);
    // GetParam gives back the decoder's TrackParams, with the frame count passed in.
    const auto* own = static_cast<kez::TrackParams*>(raw.decoder->GetParam());
    EXPECT_EQ(own->numSamples, 8);
    EXPECT_EQ(raw.cursor->GetTrackParams().channels, 2);
    EXPECT_EQ(raw.cursor->GetTrackParams().numSamples, 8);

    // Without parameters the cursor reports zero channels and zero frames.
    DecoderFixture none(kez::DecoderRawFactory, source, nullptr);
    EXPECT_EQ(none.cursor->GetTrackParams().channels, 0);
    EXPECT_EQ(none.cursor->GetTrackParams().numSamples, 0);
}

TEST(DecoderRaw, MemoryStreamLendsItsBytesAndFileStreamCopies)
{
    const std::string bytes = eightFrames();
    StreamFixture memory = StreamFixture::memory(bytes);
    kez::TrackParams params = stereo16(8);
    DecoderFixture raw(kez::DecoderRawFactory, memory, &params);
    ASSERT_TRUE(raw.cursor->AllowBufferReference());
    char mine[32] = {};
    void* where = mine;
    // For a memory stream DecodeRef moves the pointer into the stream's own bytes instead of
    // filling `mine`.
    ASSERT_EQ(raw.cursor->DecodeRef(where, 12), 12);
    EXPECT_NE(where, static_cast<void*>(mine));
    EXPECT_EQ(std::memcmp(where, bytes.data(), 12), 0);

    test::TempDir dir;
    StreamFixture file = StreamFixture::file(dir.write("a.raw", bytes));
    DecoderFixture fromFile(kez::DecoderRawFactory, file, &params);
    // A file stream cannot lend its bytes, so DecodeRef copies into the caller's buffer and leaves
    // the pointer as it was.
    EXPECT_FALSE(fromFile.cursor->AllowBufferReference());
    where = mine;
    ASSERT_EQ(fromFile.cursor->DecodeRef(where, 12), 12);
    EXPECT_EQ(where, static_cast<void*>(mine));
    EXPECT_EQ(std::memcmp(mine, bytes.data(), 12), 0);
}

TEST(DecoderRaw, LoopingCursorWrapsInsideOneCall)
{
    const std::string bytes = eightFrames();
    StreamFixture source = StreamFixture::memory(bytes);
    kez::TrackParams params = stereo16(8);
    DecoderFixture raw(kez::DecoderRawFactory, source, &params);
    raw.cursor->SetLoop(true);
    // Frames are 4 bytes, so frame 6 starts at byte 24.
    ASSERT_EQ(raw.cursor->Seek(6), 0);  // 2 frames before the end
    char out[24];
    // 24 bytes are 6 frames: frames 6 and 7, then frames 0 to 3 after the wrap.
    ASSERT_EQ(raw.cursor->Decode(out, 24), 24);
    EXPECT_EQ(std::string(out, 8), bytes.substr(24, 8));
    EXPECT_EQ(std::string(out + 8, 16), bytes.substr(0, 16));
    EXPECT_TRUE(raw.cursor->HasData());
}

TEST(DecoderRaw, SeekAcceptsTheEndAndRefusesBeyondIt)
{
    StreamFixture source = StreamFixture::memory(eightFrames());
    kez::TrackParams params = stereo16(8);
    DecoderFixture raw(kez::DecoderRawFactory, source, &params);
    ASSERT_EQ(raw.cursor->Seek(2), 0);
    EXPECT_EQ(raw.cursor->Seek(9), -1);
    // The refused seek leaves the stream at byte 8, where the seek to frame 2 put it.
    EXPECT_EQ(source.cursor()->Tell(), 8);  // not moved
    // Frame 8 is the end: accepted, with no data left and zero bytes decoded.
    EXPECT_EQ(raw.cursor->Seek(8), 0);
    EXPECT_FALSE(raw.cursor->HasData());
    char out[4];
    EXPECT_EQ(raw.cursor->Decode(out, 4), 0);
}

}  // namespace
