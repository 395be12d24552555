// The native interactive-music decoder: byte 0 chooses the size of each Decode call and when
// music states are requested and output is taken back; the rest is the container. Parsing,
// decoding with requests, the dry run and rewinds all run on it.

#include "fuzz/FuzzTarget.h"

#include "audio/KezMemory.h"
#include "audio/StreamMemoryBuffer.h"
#include "audio/decoders/DecoderNative.h"
#include "tools/formats/Bytes.h"
#include "tools/formats/NativeMusic.h"

#include <cmath>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no control byte, and the limit keeps size - 1 within int.
    if (size < 1 || size > INT32_MAX) return 0;
    const int block = 64 << (data[0] & 7);  // 64 .. 8192 bytes a call
    // Bits 3 to 5 give the request interval 1 to 8. For example, byte 0x1a gives blocks of 256
    // bytes and a request every 4 calls, while 0x09 gives 128 and 2.
    const int every = 1 + ((data[0] >> 3) & 7);
    kez::StreamMemoryBufferParams params;
    // The stream reads the fuzzer's own bytes after the control byte; the cast only fits the
    // parameter type.
    params.data = reinterpret_cast<char*>(const_cast<uint8_t*>(data + 1));
    params.size = int(size - 1);
    kez::StreamInterface* stream = kez::StreamMemoryBufferFactory(&params);
    kez::StreamCursorInterface* streamCursor = stream->CreateNewCursor();
    auto* decoder = static_cast<kez::DecoderNative*>(kez::DecoderNativeFactory(nullptr));
    auto* cursor = static_cast<kez::DecoderNativeCursor*>(decoder->CreateNewCursor(streamCursor));
    // A null cursor or zero channels means no decoding; the teardown below still runs.
    if (cursor && cursor->GetTrackParams().channels > 0) {
        std::vector<std::string> names;
        for (const std::string& n : decoder->Music()->stateNameList) names.push_back(n);
        std::vector<char> out(static_cast<size_t>(block));
        for (int call = 0; call < 96 && cursor->HasData(); ++call) {
            // Every every-th call requests the next name in turn. With every = 4 and two names,
            // calls 0, 4 and 8 request names 0, 1 and 0.
            if (!names.empty() && call % every == 0)
                cursor->SetInteractiveMusicState(names[size_t(call / every) % names.size()].c_str());
            const int n = cursor->Decode(out.data(), block);
            // A decode may return between 0 and block bytes; anything outside that aborts before
            // the buffer is summed.
            if (n < 0 || n > block) std::abort();
            fuzz::sum(out.data(), size_t(n));
            // Rewinds happen on calls 1, 7, 13, and so on when every = 4.
            if (call % (every + 2) == 1) {
                const int limit = cursor->GetRewindLimit();
                // Half the limit, rounded down to a multiple of 4: a limit of 1030 gives 515 - 3 =
                // 512.
                cursor->Rewind(limit / 2 - (limit / 2) % 4);
            }
        }
        // After the loop, one decode from the start checks that Reset brings the cursor back to a
        // usable state.
        cursor->Reset();
        const int n = cursor->Decode(out.data(), block);
        if (n < 0 || n > block) std::abort();
        fuzz::sum(out.data(), size_t(n));
    }
    // The decoder's cursor is destroyed before the decoder, and the stream's cursor before the
    // stream.
    if (cursor) decoder->DestroyCursor(cursor);
    kez::KezDelete(decoder);
    stream->DestroyCursor(streamCursor);
    kez::KezDelete(stream);
    return 0;
}

namespace {

namespace native = formats::native;

// Three segments of 600, 800 and 1000 frames of a sine wave whose rate grows with the segment. Tag
// 2 gets one channel and the others two; tag 1 gets block alignment 0 and the others 256.
native::Music music(int tag) {
    native::Music m;
    m.formatTag = tag;
    m.channels = tag == 2 ? 1 : 2;
    m.blockAlign = tag == 1 ? 0 : 256;
    for (int s = 0; s < 3; ++s) {
        native::Segment seg;
        for (int f = 0; f < 600 + 200 * s; ++f)
            for (unsigned c = 0; c < m.channels; ++c)
                seg.samples.push_back(int16_t(8000 * std::sin(f * (0.02 + 0.01 * s))));
        // Only the last segment has cues, at 100 and 500.
        if (s == 2) seg.cues = {100, 500};
        m.segments.push_back(seg);
    }
    m.playlists = {{0, -1}, {1, 2}};
    m.groups = {{0, 0, 0, 1, -1}, {1, 1, 1, 2, -1}, {1, 0, 0, 1, 3}};
    m.elements = {
        {0, 0, 0, 0, 0, 0, 2, 1}, {1, 0, 0, 1, 1, 1, 1, 3}, {1, 1, 0, 2, 0, 0, -1, 1}, {1, 2, 1, 2, 1, 0, 1, 1}};
    m.states = {{"calm", 0}, {"action", 1}};
    native::Rule keep;
    keep.positionMode = 1;
    keep.fadeInDuration = keep.fadeInEnd = keep.fadeOutDuration = 0.01f;
    native::Rule sync;
    sync.syncPoint = 6;
    sync.playPreEntry = sync.playPostExit = 1;
    sync.fadeOutDuration = 0.005f;
    m.rules = {keep, sync};
    m.transitions = {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 1, 1}, {1, 1, -1, 0}};
    return m;
}

// The file with the 32-bit word at `offset` replaced.
std::string patched(std::string file, size_t offset, uint32_t value) {
    formats::Bytes b{std::move(file)};
    // Offsets whose word would run past the end leave the file unchanged.
    if (offset + 4 <= b.size()) b.patch32(offset, value);
    return b.data;
}

}  // namespace

std::vector<std::string> fuzz::seeds() {
    std::vector<std::string> out;
    for (const int tag : {1, 0x11, 2}) {
        const std::string file = native::write(music(tag));
        // The control byte is the tag itself: tag 1 gives blocks of 128 with a request every call,
        // and 0x11 gives 128 every 3 calls.
        out.push_back(std::string(1, char(tag)) + file);
        out.push_back('\x09' + file.substr(0, file.size() * 2 / 3));  // truncated in the audio
        out.push_back('\x1a' + file.substr(0, 200));                  // truncated in the chunks
    }
    const std::string pcm = native::write(music(1));
    // The offsets of four chunk tags in the PCM file, which the patched seeds below are built
    // from.
    const size_t segm = pcm.find("Segm"), grpe = pcm.find("Grpe"), stat = pcm.find("Stat"), trsn = pcm.find("Trsn");
    out.push_back('\x02' + patched(pcm, segm + 8, 0));             // a count of 0
    out.push_back('\x02' + patched(pcm, segm + 8, 0xffffffffu));   // a count of 2^32 - 1
    out.push_back('\x02' + patched(pcm, stat + 4, 12));            // short state records
    out.push_back('\x02' + patched(pcm, trsn + 20, 7));            // a rule outside the rules
    out.push_back('\x02' + patched(pcm, grpe + 12 + 32 + 28, 0));  // weight 0 in a random group
    out.push_back('\x02' + patched(pcm, grpe + 12 + 12, 9));       // a segment outside the segments
    return out;
}
