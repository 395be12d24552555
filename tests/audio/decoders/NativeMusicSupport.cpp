/*
 * Helpers for building and decoding native music in tests: addPlaylist appends a one-group
 * sequential playlist, NativeFixture owns a decoder and its one cursor over an in-memory stream,
 * and decodeFrames pulls frames through a cursor in chunks.
 */
#include "tests/audio/decoders/NativeMusicSupport.h"

#include <algorithm>

#include "audio/KezMemory.h"

namespace test {

int addPlaylist(native::Music& music, std::vector<native::Element> elements, int loopCount)
{
    const int index = int(music.playlists.size());
    music.playlists.push_back({0, loopCount});
    // Group index 0 given to each element below is this playlist's own first group, the one just
    // pushed.
    music.groups.push_back({index, 0, 0, 1, -1});
    const int group = 0;
    int position = 0;
    for (native::Element e : elements) {
        e.playlist = index;
        e.elementIndex = position++;
        e.groupIndex = group;
        music.elements.push_back(e);
    }
    return index;
}

NativeFixture::NativeFixture(const std::string& bytes) : stream(StreamFixture::memory(bytes))
{
    decoder = static_cast<kez::DecoderNative*>(kez::DecoderNativeFactory(nullptr));
    cursor = static_cast<kez::DecoderNativeCursor*>(decoder->CreateNewCursor(stream.cursor()));
}

NativeFixture::~NativeFixture()
{
    // The cursor is handed back to the decoder that created it before the decoder itself is
    // deleted.
    decoder->DestroyCursor(cursor);
    kez::KezDelete(decoder);
}

std::vector<int16_t> decodeFrames(kez::DecoderCursorInterface& cursor, int frames, int chunk)
{
    const int channels = std::max(1, cursor.GetTrackParams().channels);
    std::vector<int16_t> out;
    std::vector<int16_t> buffer(size_t(chunk) * channels);
    while (frames > 0) {
        const int want = std::min(frames, chunk);
        // Decode counts bytes: a stereo chunk of 512 frames asks for 2048; n bytes are n/2 samples
        // and n/(2·channels) frames, and a zero or negative return ends the loop early.
        const int n = cursor.Decode(buffer.data(), want * channels * 2);
        if (n <= 0)
            break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + n / 2);
        frames -= n / (2 * channels);
    }
    return out;
}

}  // namespace test
