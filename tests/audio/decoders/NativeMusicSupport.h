#pragma once
// Fixtures of the native-music tests: containers from the writer, a decoder and cursor over them,
// and segments whose samples tell which frame of which segment they are.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/decoders/DecoderNative.h"
#include "tests/audio/decoders/DecoderTestSupport.h"
#include "tools/formats/NativeMusic.h"

namespace test {

namespace native = formats::native;

// A mono or stereo segment of `frames` frames; sample = value(frame) on every channel.
template <class Value>
native::Segment segmentOf(int frames, unsigned channels, Value value, std::vector<int32_t> cues = {})
{
    native::Segment s;
    s.samples.reserve(size_t(frames) * channels);
    for (int f = 0; f < frames; ++f)
        for (unsigned c = 0; c < channels; ++c)
            s.samples.push_back(int16_t(value(f)));
    s.cues = std::move(cues);
    return s;
}

// A playlist of one sequential group holding the given elements (their playlist, index and group
// filled in), appended to `music`; its index.
int addPlaylist(native::Music& music, std::vector<native::Element> elements, int loopCount = 1);

// The file parsed by a native decoder with one cursor.
struct NativeFixture {
    explicit NativeFixture(const std::string& bytes);
    ~NativeFixture();
    NativeFixture(const NativeFixture&) = delete;
    NativeFixture& operator=(const NativeFixture&) = delete;

    StreamFixture stream;
    kez::DecoderNative* decoder = nullptr;
    kez::DecoderNativeCursor* cursor = nullptr;
    kez::KezNativeSubDecoder* sub() const { return cursor ? cursor->SubDecoder() : nullptr; }
};

// `frames` frames from the cursor in calls of `chunk` frames (interleaved samples).
std::vector<int16_t> decodeFrames(kez::DecoderCursorInterface& cursor, int frames, int chunk = 512);

}  // namespace test
