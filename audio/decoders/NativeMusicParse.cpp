// Parsing of the native interactive-music container (layout in NativeMusic.h). The chunk area is
// read whole (it lies inside the file, so memory follows the file's bytes); counts, record sizes,
// indices and data ranges are checked before anything is kept.

#include <algorithm>
#include <climits>
#include <map>
#include <cstring>
#include <string>
#include <vector>

#include "audio/StreamInterface.h"
#include "audio/decoders/NativeMusic.h"

namespace kez {

namespace {

// Reads a little-endian 32-bit value byte by byte, independent of host byte order.
uint32_t u32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t s32(const unsigned char* p) { return int32_t(u32(p)); }
int16_t s16(const unsigned char* p) { return int16_t(p[0] | p[1] << 8); }
uint16_t u16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
// Reinterprets the little-endian bits as a float through memcpy rather than through a pointer
// cast.
float f32(const unsigned char* p) {
    const uint32_t bits = u32(p);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

// Carries one parse. Run reads the header and the chunk area, Walk decodes the chunks into `d`,
// and Check validates cross-references and completes the cue lists.
class Parser {
public:
    Parser(NativeMusicData& data, std::string& reason) : d(data), why(reason) {}

    bool Run(StreamCursorInterface* stream);

private:
    // Returning false lets checks read as `return Fail(...)`, and lets record callbacks write
    // `IsValid() || Fail(...)`.
    bool Fail(const std::string& text) {
        why = text;
        return false;
    }
    bool Walk();
    bool CountChunk(size_t p, uint32_t n, const char* tag, uint32_t& count, uint32_t& recordSize, size_t& next);
    bool Check(int64_t fileSize);

    NativeMusicData& d;
    std::string& why;
    std::vector<unsigned char> area;
    // Record which chunks have been seen, so chunks that refer to others can require their order.
    bool haveSegments = false, haveStates = false, havePlaylists = false, haveFormat = false;
    std::map<std::pair<int, int>, int64_t> groupWeights;  // random groups: the sum a draw divides by
};

bool Parser::Run(StreamCursorInterface* stream) {
    if (!stream) return Fail("no stream");
    // Seeks to 0 only when the cursor is not already there.
    if (stream->Tell() != 0 && stream->Seek(0, 0) != 0) return Fail("cannot seek to the start");
    // Without an underlying stream the size is 0, and the header check below then rejects the
    // file.
    const int64_t fileSize = stream->GetStream() ? stream->GetStream()->Size() : 0;
    unsigned char head[8];
    if (stream->Read(head, 8) != 8 || std::memcmp(head, "KezN", 4) != 0) return Fail("not a KezN file");
    std::memcpy(d.chunks.magic, head, 4);
    d.chunks.headerLength = u32(head + 4);
    const uint32_t h = d.chunks.headerLength;
    if (h < 16) return Fail("header of " + std::to_string(h) + " bytes, under 16");
    if (int64_t(h) + 8 > fileSize) return Fail("header runs past the end of the file");
    if (stream->Read(d.chunks.header, 16) != 16) return Fail("header cut short");
    // Header bytes beyond the first 16 are skipped.
    if (h > 16 && stream->Seek(int(8 + h), 0) != 0) return Fail("header runs past the end of the file");
    d.chunks.audioDataOffset = u32(d.chunks.header + 12);
    // The chunk area runs from 8 + H up to A - 8. With H = 16 and A = 1000 it starts at byte 24
    // and holds 968 bytes.
    const int64_t size = int64_t(d.chunks.audioDataOffset) - h - 16;
    if (size < 0) return Fail("audio data offset before the end of the header");
    if (8 + int64_t(h) + size > fileSize) return Fail("chunk area runs past the end of the file");
    area.resize(size_t(size));
    // The whole area is read at once, so Walk works on memory only.
    if (size > 0 && stream->Read(area.data(), int(size)) != int(size)) return Fail("chunk area cut short");
    if (!Walk()) return false;
    return Check(fileSize);
}

// A count chunk starts with its 4-byte tag, its length and its 32-bit count, 12 bytes in all.
bool Parser::CountChunk(size_t p, uint32_t n, const char* tag, uint32_t& count, uint32_t& recordSize, size_t& next) {
    if (p + 12 > area.size()) return Fail(std::string(tag) + " count past the end of the chunks");
    count = u32(&area[p + 8]);
    // An empty count chunk is stepped over by its declared length.
    if (count == 0) {
        recordSize = 0;
        next = p + 8 + size_t(n);
        return true;
    }
    // n < 4 is tested first because n - 4 is unsigned. Records take (n - 4) / count bytes, so n =
    // 100 with count 3 gives 32-byte records ending at p + 108.
    if (n < 4 || (n - 4) / count < 4) return Fail(std::string(tag) + " records under 4 bytes");
    recordSize = (n - 4) / count;
    const uint64_t end = uint64_t(p) + 12 + uint64_t(count) * recordSize;
    // The end is computed in 64 bits, so a large count cannot wrap past the check.
    if (end > area.size()) return Fail(std::string(tag) + " records past the end of the chunks");
    next = size_t(end);
    return true;
}

bool Parser::Walk() {
    const size_t s = area.size();
    size_t p = 0;
    while (p < s) {
        if (p + 8 > s) return Fail("chunk header past the end of the chunks");
        const unsigned char* c = &area[p];
        const uint32_t n = u32(c + 4);
        char tag[5] = {char(c[0]), char(c[1]), char(c[2]), char(c[3]), 0};
        const std::string t(tag, 4);
        uint32_t m = 0, r = 0;
        size_t next = 0;
        // Short records keep the trailing fields of the record before them (or the defaults);
        // `scratch` holds the record as the engine sees it.
        auto records = [&](size_t memSize, const std::vector<unsigned char>& defaults, bool inherit, auto&& use) {
            std::vector<unsigned char> scratch = defaults;
            scratch.resize(memSize);
            for (uint32_t i = 0; i < m; ++i) {
                if (!inherit) scratch = defaults, scratch.resize(memSize);
                // At most memSize bytes are copied, so the extra bytes of longer records are
                // ignored.
                std::memcpy(scratch.data(), &area[p + 12 + size_t(i) * r], std::min<size_t>(r, memSize));
                if (!use(i, scratch.data())) return false;
            }
            return true;
        };
        // Builds default record bytes from 32-bit words, little-endian: le({0, -1}) gives four
        // 0x00 bytes followed by four 0xFF.
        auto le = [](std::initializer_list<int32_t> words) {
            std::vector<unsigned char> b;
            for (int32_t w : words)
                for (int k = 0; k < 4; ++k) b.push_back((unsigned char)(uint32_t(w) >> (8 * k)));
            return b;
        };

        if (t == "Afmt") {
            // At most 12 bytes of format are used; a shorter Afmt leaves its missing fields at 0.
            const size_t used = std::min<uint32_t>(n, 12);
            if (p + 8 + used > s) return Fail("Afmt past the end of the chunks");
            unsigned char f[12] = {};
            std::memcpy(f, c + 8, used);
            std::memcpy(d.chunks.formatChunkTag, c, 4);
            d.chunks.formatChunkLength = n;
            d.chunks.format.formatTag = s16(f);
            d.chunks.format.channels = u16(f + 2);
            d.chunks.format.sampleRate = u32(f + 4);
            d.chunks.format.blockAlign = u16(f + 8);
            // The output width is set to 16 whatever the chunk holds.
            d.chunks.format.bitsPerSample = 16;
            haveFormat = true;
            next = p + 8 + size_t(n);
        } else if (t == "Msae") {
            if (p + 12 > s) return Fail("Msae past the end of the chunks");
            // Msae holds samplesPerBlock at byte 8, the coefficient count at byte 10, and 4-byte
            // coefficient pairs from byte 12.
            const int k = s16(c + 10);
            if (k < 0) return Fail("Msae with a negative coefficient count");
            // Only 256 pairs fit in FmtExtendedInfos. The count is kept as read, and the area
            // check covers only the kept pairs.
            const int kept = std::min(k, 256);
            if (p + 12 + size_t(4 * kept) > s) return Fail("Msae coefficients past the end of the chunks");
            d.extendedFormat = std::make_unique<FmtExtendedInfos>();
            d.extendedFormat->chunkLength = int16_t(n);
            d.extendedFormat->samplesPerBlock = s16(c + 8);
            d.extendedFormat->coefficientCount = int16_t(k);
            for (int i = 0; i < 2 * kept; ++i) d.extendedFormat->coefficients[i] = s16(c + 12 + 2 * i);
            // The next chunk follows the declared pairs rather than the chunk length, so 3 pairs
            // put it at p + 24.
            next = p + 12 + size_t(4 * k);
        } else if (t == "Segm" || t == "Cues" || t == "Stat" || t == "Trsn" || t == "Rule" || t == "Plst" ||
                   t == "Grps" || t == "Grpe") {
            if (!CountChunk(p, n, tag, m, r, next)) return false;
            bool ok = true;
            if (t == "Segm") {
                d.segments.assign(m, AudioSegment{});
                // Every segment's cue list starts with an implicit cue at frame 0.
                d.cueLists.assign(m, std::vector<int32_t>{0});
                haveSegments = true;
                // Only the first 12 bytes of a record are read: data offset, data size and frame
                // count. Bytes a short record lacks stay 0.
                ok = records(24, {}, false, [&](uint32_t i, const unsigned char* rec) {
                    d.segments[i] = {u32(rec), u32(rec + 4), u32(rec + 8)};
                    return true;
                });
            } else if (t == "Cues") {
                if (!haveSegments) return Fail("Cues before Segm");
                // The defaults set the segment to -1, so a first record of only 4 bytes fails.
                // Later short records reuse the previous record's segment bytes.
                ok = records(12, le({0, -1, 0}), true, [&](uint32_t, const unsigned char* rec) {
                    const int32_t seg = s32(rec + 4);
                    if (seg < 0 || seg >= int(d.segments.size()))
                        return Fail("cue of segment " + std::to_string(seg) + " outside the segments");
                    d.cueLists[size_t(seg)].push_back(s32(rec + 8));
                    return true;
                });
            } else if (t == "Stat") {
                d.statePlaylists.assign(m, -1);
                d.stateNameList.assign(m, std::string());
                d.stateNames.clear();
                haveStates = true;
                // The name is up to 27 bytes from offset 4, cut at the first zero. A record
                // shorter than 32 bytes keeps the tail of the previous record's name bytes.
                ok = records(32, le({-1}), true, [&](uint32_t i, const unsigned char* rec) {
                    d.statePlaylists[i] = s32(rec);
                    const char* name = reinterpret_cast<const char*>(rec + 4);
                    const std::string text(name, strnlen(name, 27));
                    d.stateNameList[i] = text;
                    d.stateNames[text] = int(i);  // a later state of the same name wins
                    return true;
                });
            } else if (t == "Trsn") {
                if (!haveStates) return Fail("Trsn before Stat");
                // Each state gets one list. Records are appended to their from-state's list in
                // file order, taking the rule index at offset 8 and the reset value at offset 12.
                d.transitions.assign(d.statePlaylists.size(), {});
                ok = records(16, le({0, 0, -1, 0}), true, [&](uint32_t, const unsigned char* rec) {
                    const int32_t from = s32(rec);
                    if (from < 0 || from >= int(d.transitions.size()))
                        return Fail("transition from state " + std::to_string(from) + " outside the states");
                    d.transitions[size_t(from)].push_back({s32(rec + 8), s32(rec + 12)});
                    return true;
                });
            } else if (t == "Rule") {
                d.rules.assign(m, TransitionRule{});
                ok = records(36, {}, false, [&](uint32_t i, const unsigned char* rec) {
                    TransitionRule& x = d.rules[i];
                    x.positionMode = s32(rec);
                    x.syncPoint = s32(rec + 4);
                    x.playPreEntry = s32(rec + 8);
                    x.playPostExit = s32(rec + 12);
                    x.fadeInDuration = f32(rec + 16);
                    x.fadeInEnd = f32(rec + 20);
                    x.fadeOutDuration = f32(rec + 24);
                    x.fadeOutDelay = f32(rec + 28);
                    x.unused = u32(rec + 32);
                    return true;
                });
            } else if (t == "Plst") {
                // A Plst chunk restarts the playlists, every recorded info and the group weight
                // sums.
                d.playlists.Init(int(m));
                groupWeights.clear();
                d.playlistInfos.clear();
                d.groupInfos.clear();
                d.elementInfos.clear();
                havePlaylists = true;
                // A record under 8 bytes takes its second word from the previous record, or 1 for
                // the first record.
                ok = records(8, le({0, 1}), true, [&](uint32_t i, const unsigned char* rec) {
                    d.playlistInfos.push_back({s32(rec), s32(rec + 4)});
                    d.playlists.AddPlaylist(int(i), d.playlistInfos.back());
                    return d.playlists.IsValid() || Fail("playlist " + std::to_string(i) + " unusable");
                });
            } else if (t == "Grps") {
                if (!havePlaylists) return Fail("Grps before Plst");
                ok = records(24, {}, false, [&](uint32_t, const unsigned char* rec) {
                    const GroupInfos g{s32(rec),      s32(rec + 4),  s32(rec + 8),
                                       s32(rec + 12), s32(rec + 16), s32(rec + 20)};
                    if (!d.playlists.Playlist(g.playlist))
                        return Fail("group of playlist " + std::to_string(g.playlist) + " outside the playlists");
                    // A random group, one whose selectMode is not 0, may not have a history size
                    // below -1.
                    if (g.selectMode != 0 && g.historySize < -1)
                        return Fail("random group with history size " + std::to_string(g.historySize));
                    d.groupInfos.push_back(g);
                    d.playlists.AddGroup(g);
                    return d.playlists.IsValid() || Fail("group unusable");
                });
            } else {  // Grpe
                if (!havePlaylists) return Fail("Grpe before Plst");
                ok = records(32, {}, false, [&](uint32_t, const unsigned char* rec) {
                    const PlaylistElementInfos e{s32(rec),      s32(rec + 4),  s32(rec + 8),  s32(rec + 12),
                                                 s32(rec + 16), s32(rec + 20), s32(rec + 24), s32(rec + 28)};
                    NativePlaylist* pl = d.playlists.Playlist(e.playlist);
                    if (!pl)
                        return Fail("element of playlist " + std::to_string(e.playlist) + " outside the playlists");
                    // Elements must come in order within their playlist, so the third element of a
                    // playlist must carry index 2.
                    if (e.elementIndex != pl->ElementCount())
                        return Fail("element index " + std::to_string(e.elementIndex) + " is not its position " +
                                    std::to_string(pl->ElementCount()));
                    if (e.groupIndex < 0 || e.groupIndex >= pl->GroupCount())
                        return Fail("element of group " + std::to_string(e.groupIndex) +
                                    " outside its playlist's groups");
                    if (pl->Group(e.groupIndex).GetSelectMode() != 0) {
                        if (e.weight <= 0)
                            return Fail("element weight " + std::to_string(e.weight) + " in a random group");
                        // Weights of a random group are summed per playlist and group across
                        // records. Two elements of weight 2000000000 pass 2^31 - 1 and fail.
                        int64_t& total = groupWeights[{e.playlist, e.groupIndex}];
                        total += e.weight;
                        if (total > INT32_MAX) return Fail("random group weights above 2^31 - 1");
                    }
                    d.elementInfos.push_back(e);
                    d.playlists.AddPlaylistElement(e);
                    return d.playlists.IsValid() || Fail("element unusable");
                });
            }
            if (!ok) return false;
        } else {
            const uint64_t end = uint64_t(p) + 8 + n;
            // Unknown chunks are skipped by their length. One ending at or past the area's end
            // stops the walk, which still counts as success.
            if (end >= s) break;  // a skipped chunk running past the end only ends the walk
            next = size_t(end);
        }
        // Stops the loop on any step that would not move forward.
        if (next <= p) return Fail("chunk walk does not advance");
        p = next;
    }
    return true;
}

bool Parser::Check(int64_t fileSize) {
    const NativeFormat& f = d.chunks.format;
    // Without an Afmt chunk the format checks are skipped.
    if (haveFormat) {
        // PCM frames are 2 bytes per channel, so stereo needs blockAlign 4.
        if (f.formatTag == 1 && (f.channels < 1 || f.blockAlign != 2 * f.channels))
            return Fail("PCM block of " + std::to_string(f.blockAlign) + " bytes for " + std::to_string(f.channels) +
                        " channels");
        // IMA needs at most 8 channels and a block larger than its header of 4 bytes per channel.
        if (f.formatTag == 0x11 && (f.channels < 1 || f.channels > 8 || f.blockAlign <= 4 * f.channels))
            return Fail("IMA ADPCM with " + std::to_string(f.channels) + " channels and blocks of " +
                        std::to_string(f.blockAlign));
        if (f.formatTag == 2) {
            if (f.channels < 1 || f.channels > 2 || f.blockAlign <= 7 * f.channels)
                return Fail("MS ADPCM with " + std::to_string(f.channels) + " channels and blocks of " +
                            std::to_string(f.blockAlign));
            const FmtExtendedInfos* x = d.extendedFormat.get();
            if (!x || x->coefficientCount < 1) return Fail("MS ADPCM without coefficients");
            // samplesPerBlock may not exceed the frames a block gives; mono blocks of 256 bytes
            // allow up to 500.
            if (x->samplesPerBlock < 1 || x->samplesPerBlock > 2 * (f.blockAlign - 7 * f.channels) / f.channels + 2)
                return Fail("MS ADPCM with " + std::to_string(x->samplesPerBlock) + " samples per block");
        }
        // Format tags other than these three pass without a sample-rate check.
        if ((f.formatTag == 1 || f.formatTag == 2 || f.formatTag == 0x11) &&
            (f.sampleRate < 1 || f.sampleRate > 1000000))
            return Fail("sample rate " + std::to_string(f.sampleRate));
    }
    for (size_t i = 0; i < d.segments.size(); ++i) {
        const AudioSegment& seg = d.segments[i];
        // A segment needs 1 to INT32_MAX / 2 frames. Its data must also lie inside the file and
        // fit in a signed 32-bit size.
        if (seg.sampleCount == 0 || seg.sampleCount > uint32_t(INT32_MAX / 2))
            return Fail("segment " + std::to_string(i) + " of " + std::to_string(seg.sampleCount) + " frames");
        if (uint64_t(d.chunks.audioDataOffset) + seg.dataOffset + seg.dataSize > uint64_t(fileSize) ||
            seg.dataSize > uint32_t(INT32_MAX))
            return Fail("segment " + std::to_string(i) + " data outside the file");
        // Every cue, the implicit 0 included, must be a frame of its segment.
        for (int32_t c : d.cueLists[i])
            if (c < 0 || uint32_t(c) >= seg.sampleCount)
                return Fail("cue " + std::to_string(c) + " outside segment " + std::to_string(i));
    }
    const int playlists = d.playlists.GetNbPlaylists();
    // Each state must name a playlist that exists.
    for (size_t i = 0; i < d.statePlaylists.size(); ++i)
        if (d.statePlaylists[i] < 0 || d.statePlaylists[i] >= playlists || !d.playlists.Playlist(d.statePlaylists[i]))
            return Fail("state " + std::to_string(i) + " names playlist " + std::to_string(d.statePlaylists[i]) +
                        " outside the playlists");
    for (const auto& list : d.transitions)
        for (const TransitionParams& t : list)
            if (t.ruleIndex < -1 || t.ruleIndex >= int(d.rules.size()))
                return Fail("transition rule " + std::to_string(t.ruleIndex) + " outside the rules");
    for (int p = 0; p < playlists; ++p) {
        const NativePlaylist* pl = d.playlists.Playlist(p);
        if (!pl) return Fail("playlist " + std::to_string(p) + " missing");
        // Every element of every playlist must point at a parsed segment.
        for (int e = 0; e < pl->ElementCount(); ++e) {
            const int32_t seg = pl->Element(e).segment;
            if (seg < 0 || seg >= int(d.segments.size()))
                return Fail("element of segment " + std::to_string(seg) + " outside the segments");
        }
    }
    // Implicit cues: [0, entry, exit, custom..., last], at least four entries.
    for (size_t i = 0; i < d.segments.size(); ++i) {
        std::vector<int32_t>& cues = d.cueLists[i];
        const int32_t last = int32_t(d.segments[i].sampleCount) - 1;
        // Completes each cue list for a segment of 1000 frames. {0} becomes {0, 0, 999, 999}, {0,
        // 250} becomes {0, 250, 999, 999}, and {0, 250, 700, 400} gets 999 appended.
        if (cues.size() == 1) cues.insert(cues.end(), {0, last, last});
        else if (cues.size() == 2) cues.insert(cues.end(), {last, last});
        else cues.push_back(last);
    }
    return true;
}

}  // namespace

// Each call uses a fresh Parser. On failure `data` may still hold part of what was parsed.
bool ParseNativeMusic(StreamCursorInterface* stream, NativeMusicData& data, std::string& reason) {
    return Parser(data, reason).Run(stream);
}

}  // namespace kez
