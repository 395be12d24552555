// `kzn FILE_OR_ARCHIVE[:MEMBER] [--render OUT.wav --seconds S [--state NAME@FRAME]...]`: a native
// interactive-music container as the audio engine parses it, one record a line (format, segments
// with their cue lists, states, transitions, rules, playlists, groups, elements); with --render,
// S seconds decoded through one cursor alone (no mixer, no output device) into a WAVE file, each
// --state request posted before the output frame FRAME is decoded.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Tool.h"
#include "audio/FileSystemInterface.h"
#include "audio/StreamCFile.h"
#include "audio/decoders/DecoderNative.h"
#include "tools/formats/Wave.h"

namespace {

// Used both as the command name and as the prefix of every failure message.
constexpr const char* kName = "kzn";

// A `--state NAME@FRAME` request: the state name is posted once rendering reaches output frame
// `frame`.
struct Request {
    long frame;
    std::string state;
};

// Prints one record kind after another. `cueLists` and `stateNameList` are indexed alongside
// `segments` and `statePlaylists`, so each pair must be the same length. Transitions are printed
// as one line per (from, to) cell of the table.
void list(const kez::NativeMusicData& m)
{
    const kez::NativeFormat& f = m.chunks.format;
    std::printf("format tag=%d channels=%u rate=%u block=%u bits=%u audio=%u\n", f.formatTag, f.channels, f.sampleRate,
                f.blockAlign, f.bitsPerSample, m.chunks.audioDataOffset);
    for (size_t i = 0; i < m.segments.size(); ++i) {
        const kez::AudioSegment& s = m.segments[i];
        std::string cues;
        for (int32_t c : m.cueLists[i])
            cues += (cues.empty() ? "" : ",") + std::to_string(c);
        std::printf("segment %zu offset=%u size=%u frames=%u cues=%s\n", i, s.dataOffset, s.dataSize, s.sampleCount,
                    cues.c_str());
    }
    for (size_t i = 0; i < m.statePlaylists.size(); ++i)
        std::printf("state %zu name=%s playlist=%d\n", i, m.stateNameList[i].c_str(), m.statePlaylists[i]);
    for (size_t from = 0; from < m.transitions.size(); ++from)
        for (size_t to = 0; to < m.transitions[from].size(); ++to)
            std::printf("transition from=%zu to=%zu rule=%d reset=%d\n", from, to, m.transitions[from][to].ruleIndex,
                        m.transitions[from][to].resetPlaylist);
    for (size_t i = 0; i < m.rules.size(); ++i) {
        const kez::TransitionRule& r = m.rules[i];
        std::printf(
            "rule %zu position=%d sync=%d preEntry=%d postExit=%d fadeIn=%g fadeInEnd=%g fadeOut=%g fadeOutDelay=%g "
            "unused=%u\n",
            i, r.positionMode, r.syncPoint, r.playPreEntry, r.playPostExit, double(r.fadeInDuration),
            double(r.fadeInEnd), double(r.fadeOutDuration), double(r.fadeOutDelay), r.unused);
    }
    for (size_t i = 0; i < m.playlistInfos.size(); ++i)
        std::printf("playlist %zu interleave=%d loops=%d\n", i, m.playlistInfos[i].interleaveGroups,
                    m.playlistInfos[i].loopCount);
    for (size_t i = 0; i < m.groupInfos.size(); ++i) {
        const kez::GroupInfos& g = m.groupInfos[i];
        // A select mode of 0 prints as sequential; any other value prints as random.
        std::printf("group %zu playlist=%d mode=%s history=%d loops=%d plays=%d\n", i, g.playlist,
                    g.selectMode == 0 ? "sequential" : "random", g.historySize, g.loopCount, g.playCount);
    }
    for (size_t i = 0; i < m.elementInfos.size(); ++i) {
        const kez::PlaylistElementInfos& e = m.elementInfos[i];
        std::printf("element %zu playlist=%d index=%d group=%d segment=%d preEntry=%d postExit=%d loops=%d weight=%d\n",
                    i, e.playlist, e.elementIndex, e.groupIndex, e.segment, e.playPreEntry, e.playPostExit, e.loopCount,
                    e.weight);
    }
}

// Takes the requests by value because it sorts them. It opens its own stream cursor and decoder
// cursor, separate from the cursor used to parse, and destroys both on every exit path.
int render(kez::DecoderNative& decoder, kez::StreamCFile& stream, const std::string& out, double seconds,
           std::vector<Request> requests)
{
    kez::StreamCursorInterface* streamCursor = stream.CreateNewCursor();
    if (streamCursor)
        streamCursor->Init();
    auto* cursor = static_cast<kez::DecoderNativeCursor*>(decoder.CreateNewCursor(streamCursor));
    const kez::TrackParams params = cursor ? cursor->GetTrackParams() : kez::TrackParams{};
    int status = 0;
    if (params.channels <= 0) {
        status = tool::fail(kName, "the container's format is not played");
    } else {
        // The stable sort keeps the command-line order among requests for the same frame, so they
        // are posted in the order given.
        std::stable_sort(requests.begin(), requests.end(),
                         [](const Request& a, const Request& b) { return a.frame < b.frame; });
        // For example, 10 s at 44100 Hz gives 441000 frames.
        const long total = long(seconds * params.sampleRate);
        // The cap is 2^28 int16 samples (512 MiB). For example, 3600 s at 48000 Hz in stereo is
        // 345,600,000 samples and is refused, while 3600 s at 44100 Hz in mono (158,760,000) fits.
        if (double(total) * params.channels > double(1 << 28)) {
            decoder.DestroyCursor(cursor);
            stream.DestroyCursor(streamCursor);
            return tool::fail(kName, "a render of that many samples does not fit in memory");
        }
        std::vector<int16_t> samples;
        std::vector<int16_t> buffer(size_t(512) * size_t(params.channels));
        size_t next = 0;
        long frame = 0;
        // Stops at `total` frames, when the cursor has no more data, or when a decode returns
        // nothing. Whatever was decoded is still written, and the printed frame count is the
        // number actually rendered.
        while (frame < total && cursor->HasData()) {
            // Posts every request due at or before the current frame before the next decode.
            while (next < requests.size() && requests[next].frame <= frame)
                cursor->SetInteractiveMusicState(requests[next++].state.c_str());
            // A chunk is at most 512 frames and stops at the next request's frame, so that state
            // is posted exactly before that frame. For example, at frame 1000 with a request at
            // 1200, `want` is 200.
            long want = std::min<long>(512, total - frame);
            if (next < requests.size())
                want = std::min(want, requests[next].frame - frame);
            // Decode is asked for bytes (frames × channels × 2) and returns bytes. For example,
            // 512 stereo frames are 2048 bytes, which is 1024 samples and 512 frames.
            const int n = cursor->Decode(buffer.data(), int(want) * params.channels * 2);
            if (n <= 0)
                break;
            samples.insert(samples.end(), buffer.begin(), buffer.begin() + n / 2);
            frame += n / (2 * params.channels);
        }
        const std::string wav = formats::wave::pcm16(samples, unsigned(params.channels), uint32_t(params.sampleRate));
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file.write(wav.data(), std::streamsize(wav.size()));
        // The stream state checked after the write covers both a failed open and a failed write.
        if (!file)
            status = tool::fail(kName, "cannot write " + out);
        else
            std::printf("rendered %ld frames to %s\n", frame, out.c_str());
    }
    decoder.DestroyCursor(cursor);
    stream.DestroyCursor(streamCursor);
    return status;
}

int kzn(std::span<char* const> args)
{
    const char* usage = "usage: kzn FILE_OR_ARCHIVE[:MEMBER] [--render OUT.wav --seconds S [--state NAME@FRAME]...]";
    if (args.empty())
        return tool::fail(kName, usage);
    std::string target = args[0], out;
    double seconds = -1;
    std::vector<Request> requests;
    for (size_t i = 1; i < args.size(); ++i) {
        // An option given last, with no value after it, falls through to "unknown argument".
        const bool hasValue = i + 1 < args.size();
        if (!std::strcmp(args[i], "--render") && hasValue) {
            out = args[++i];
        } else if (!std::strcmp(args[i], "--seconds") && hasValue) {
            char* end = nullptr;
            seconds = std::strtod(args[++i], &end);
            // The `end` check rejects trailing text, and `!(seconds >= 0)` also rejects NaN.
            if (!end || *end || !(seconds >= 0) || seconds > 3600)
                return tool::fail(kName, "--seconds wants 0 to 3600 seconds");
        } else if (!std::strcmp(args[i], "--state") && hasValue) {
            const std::string text = args[++i];
            // Splits at the last '@', so a name may itself contain '@'. For example,
            // "boss@fight@4800" posts "boss@fight" at frame 4800. A leading '@' (empty name) is
            // refused.
            const size_t at = text.rfind('@');
            char* end = nullptr;
            const long frame = at == std::string::npos ? -1 : std::strtol(text.c_str() + at + 1, &end, 10);
            if (at == std::string::npos || at == 0 || !end || *end || frame < 0)
                return tool::fail(kName, "--state wants NAME@FRAME");
            requests.push_back({frame, text.substr(0, at)});
        } else {
            return tool::fail(kName, std::string("unknown argument ") + args[i]);
        }
    }
    // `--render` and `--seconds` must be given together, and `--state` is accepted only with them.
    if (out.empty() != (seconds < 0) || (out.empty() && !requests.empty()))
        return tool::fail(kName, usage);

    std::string archive, path;
    std::error_code ec;
    // With ARCHIVE:MEMBER, `path` is the member inside the archive; otherwise the target itself
    // must be a regular file.
    if (!tool::splitArchiveMember(target, archive, path)) {
        path = target;
        if (!std::filesystem::is_regular_file(target, ec))
            return tool::fail(kName, target + ": no such file");
    }
    int status = 0;
    {
        // The archive is set on the file-system singleton before the stream opens `path`, so the
        // member is read from it.
        if (!archive.empty() &&
            kez::FileSystemInterface::GetInstance()->SetArchive(archive.c_str(), true, false, true) != 0) {
            kez::FileSystemInterface::DestroyInstance();
            return tool::fail(kName, archive + " is not a sound archive");
        }
        kez::StreamCFile stream(path.c_str());
        stream.Init();
        kez::StreamCursorInterface* cursor = stream.CreateNewCursor();
        if (cursor)
            cursor->Init();
        kez::DecoderNative decoder;
        if (!cursor) {
            status = tool::fail(kName, target + ": cannot be read");
        } else if (!decoder.Parse(cursor)) {
            status = tool::fail(kName, target + ": " + decoder.ParseError());
        } else if (out.empty()) {
            list(*decoder.Music());
        } else {
            status = render(decoder, stream, out, seconds, requests);
        }
        // Only the parse cursor is destroyed here; render creates and destroys its own.
        stream.DestroyCursor(cursor);
    }
    kez::FileSystemInterface::DestroyInstance();
    return status;
}

const tool::ToolCommand kKzn(kName, "FILE_OR_ARCHIVE[:MEMBER] [--render OUT.wav --seconds S [--state NAME@FRAME]...]",
                             kzn);

}  // namespace
