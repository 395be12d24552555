// The native container's parse: cue lists, skipped and oversized chunks, record sizes, and the
// files it refuses (each with its reason) instead of trusting a count, an index or a range.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

#include "tests/audio/decoders/NativeMusicSupport.h"

namespace {

using namespace test;
using formats::Bytes;

// A mono 16-bit PCM format at 32000 Hz with a 2-byte block. The arguments follow the order tag,
// channels, rate, block, bits.
std::string pcmFormat() { return native::chunk("Afmt", native::formatPayload(1, 1, 32000, 2, 16)); }

// One mono PCM segment of `frames` frames at audio offset 0, with the given explicit cues.
std::string oneSegment(uint32_t frames, std::vector<int32_t> cues, const std::string& extra = "")
{
    std::vector<std::string> cueRecords;
    for (int32_t c : cues)
        cueRecords.push_back(native::cueRecord(0, c));
    // The segment record says 2 bytes per frame for its data length, which matches the mono 16-bit
    // format and the zeroed audio passed below. The Segm records are 24 bytes long.
    std::string chunks =
        pcmFormat() + native::countChunk("Segm", 1, {native::segmentRecord(0, frames * 2, frames)}, 24);
    // A Cues chunk, with 12-byte records, is written only when cues are given, so the implicit
    // entries can be tested on their own.
    if (!cueRecords.empty())
        chunks += native::countChunk("Cues", uint32_t(cueRecords.size()), cueRecords, 12);
    return native::file(chunks + extra, std::string(frames * 2, '\0'));
}

std::unique_ptr<kez::NativeMusicData> parse(const std::string& bytes, std::string& reason, bool& ok)
{
    // The stream lives only for this call; tests use just the returned data, ok and reason.
    StreamFixture s = StreamFixture::memory(bytes);
    auto d = std::make_unique<kez::NativeMusicData>();
    ok = kez::ParseNativeMusic(s.cursor(), *d, reason);
    return d;
}

}  // namespace

TEST(NativeMusicParse, CueListsGetTheirImplicitEntries)
{
    struct Case {
        std::vector<int32_t> cues;
        std::vector<int32_t> list;
    } cases[] = {
        {{}, {0, 0, 999, 999}},
        {{100}, {0, 100, 999, 999}},
        {{100, 800}, {0, 100, 800, 999}},
        {{100, 800, 900}, {0, 100, 800, 900, 999}},
    };
    for (const Case& c : cases) {
        std::string reason;
        bool ok = false;
        const auto dp = parse(oneSegment(1000, c.cues), reason, ok);
        const auto& d = *dp;
        ASSERT_TRUE(ok) << reason;
        ASSERT_EQ(d.cueLists.size(), 1u);
        EXPECT_EQ(d.cueLists[0], c.list);
    }
}

TEST(NativeMusicParse, ChunkWalkFollowsEachTagsOwnAdvance)
{
    // One segment of 10 mono 16-bit frames, or 20 bytes, matching the 20 zero bytes of audio used
    // below.
    const std::string segm = native::countChunk("Segm", 1, {native::segmentRecord(0, 20, 10)}, 24);
    // A 16-byte "Afmt": the format from its first 12 bytes, the next chunk 24 bytes on.
    const std::string afmt16 = native::chunk("Afmt", native::formatPayload(1, 2, 22050, 4, 16) + "XXXX");
    // "Msae" whose length disagrees with 4 + 4K: the next chunk at p + 12 + 4K all the same.
    std::string msae = native::msaeChunk(500, 2);
    Bytes lying;
    lying.raw(msae);
    // Overwrites the 32-bit length that follows the 4-byte tag with 100.
    lying.patch32(4, 100);
    // An unknown tag between known ones is skipped by its length.
    const std::string other = native::chunk("Xtra", std::string(13, 'x'));
    // All three layouts must parse to the same one segment and 16-bit format.
    for (const std::string& chunks : {afmt16 + segm, pcmFormat() + lying.data + segm, pcmFormat() + other + segm}) {
        std::string reason;
        bool ok = false;
        const auto dp = parse(native::file(chunks, std::string(20, '\0')), reason, ok);
        const auto& d = *dp;
        ASSERT_TRUE(ok) << reason;
        EXPECT_EQ(d.segments.size(), 1u);
        EXPECT_EQ(d.chunks.format.bitsPerSample, 16);
    }
    std::string reason;
    bool ok = false;
    const auto dp = parse(native::file(afmt16 + segm, std::string(20, '\0')), reason, ok);
    const auto& d = *dp;
    // The stereo 22050 Hz format is taken from the first 12 bytes, even with the trailing "XXXX".
    EXPECT_EQ(d.chunks.format.channels, 2);
    EXPECT_EQ(d.chunks.format.sampleRate, 22050u);
    const auto mp = parse(native::file(pcmFormat() + lying.data + segm, std::string(20, '\0')), reason, ok);
    const auto& m = *mp;
    ASSERT_TRUE(m.extendedFormat);
    // The parsed data keeps the patched length of 100, although the walk did not use it to find
    // the next chunk.
    EXPECT_EQ(m.extendedFormat->chunkLength, 100);
    EXPECT_EQ(m.extendedFormat->coefficientCount, 2);
    EXPECT_EQ(m.extendedFormat->coefficients[2], 512);
}

TEST(NativeMusicParse, OnlyAFormatIsAnEmptyMusic)
{
    std::string reason;
    bool ok = false;
    // A file with only a format chunk and no audio is accepted, with nothing in it to play.
    const auto dp = parse(native::file(pcmFormat(), ""), reason, ok);
    const auto& d = *dp;
    ASSERT_TRUE(ok) << reason;
    EXPECT_TRUE(d.segments.empty());
    EXPECT_TRUE(d.statePlaylists.empty());
    EXPECT_EQ(d.playlists.GetNbPlaylists(), 0);
}

TEST(NativeMusicParse, StatesShortRecordsAndLaterNames)
{
    // Two states named alike: the name selects the later one. Records of 8 bytes cut names to
    // 4 characters; 40-byte records keep 27 and the walk advances by the whole record.
    std::string segm = native::countChunk("Segm", 1, {native::segmentRecord(0, 20, 10)}, 24);
    std::string plst = native::countChunk("Plst", 2, {native::playlistRecord({}), native::playlistRecord({})}, 8);
    const std::string longName(40, 'n');
    std::string stat = native::countChunk(
        "Stat", 3, {native::stateRecord(0, "calm"), native::stateRecord(1, "calm"), Bytes().u32(1).raw(longName).data},
        40);
    std::string reason;
    bool ok = false;
    auto d = parse(native::file(pcmFormat() + segm + plst + stat, std::string(20, '\0')), reason, ok);
    ASSERT_TRUE(ok) << reason;
    // Two states share the name "calm", so the map holds the later index, 1.
    EXPECT_EQ(d->stateNames.at("calm"), 1);
    EXPECT_EQ(d->stateNames.at(std::string(27, 'n')), 2);

    // 4-byte transition records keep the fields after the from-state: rule -1, flag 0.
    std::string trsn = native::countChunk("Trsn", 2, {Bytes().u32(0).data, Bytes().u32(1).data}, 4);
    d = parse(native::file(pcmFormat() + segm + plst + stat + trsn, std::string(20, '\0')), reason, ok);
    ASSERT_TRUE(ok) << reason;
    // There is one transition list per state, three in all; state 1's list holds the one record
    // that names it.
    ASSERT_EQ(d->transitions.size(), 3u);
    ASSERT_EQ(d->transitions[1].size(), 1u);
    EXPECT_EQ(d->transitions[1][0].ruleIndex, -1);
}

TEST(NativeMusicParse, CountZeroAddsNothing)
{
    // The count is 0 although a record follows it, so the record is ignored and the list equals
    // the one with no cues.
    const std::string empty = native::countChunk("Cues", 0, {native::cueRecord(0, 5)}, 12);
    std::string reason;
    bool ok = false;
    const auto dp = parse(oneSegment(1000, {}, empty), reason, ok);
    const auto& d = *dp;
    ASSERT_TRUE(ok) << reason;
    EXPECT_EQ(d.cueLists[0], (std::vector<int32_t>{0, 0, 999, 999}));
}

TEST(NativeMusicParse, RefusesWhatItCannotTrust)
{
    const std::string audio(2000, '\0');
    const std::string segm = native::countChunk("Segm", 1, {native::segmentRecord(0, 2000, 1000)}, 24);
    const std::string plst = native::countChunk("Plst", 1, {native::playlistRecord({})}, 8);
    const std::string grps = native::countChunk("Grps", 1, {native::groupRecord({0, 1, 0, 1, -1})}, 24);
    const std::string stat = native::countChunk("Stat", 1, {native::stateRecord(0, "a")}, 32);
    auto element = [](native::Element e) { return native::countChunk("Grpe", 1, {native::elementRecord(e)}, 32); };
    auto with = [&](const std::string& chunks) { return native::file(pcmFormat() + chunks, audio); };
    struct Case {
        const char* what;
        std::string file;
        const char* reason;
    } cases[] = {
        {"not KezN", "KezX" + std::string(40, '\0'), "not a KezN file"},
        {"short file", "KezN", "not a KezN file"},
        {"records under 4 bytes", with(native::countChunk("Segm", 3, {""}, 3)), "Segm records under 4 bytes"},
        {"count 2^32 - 1", with(native::countChunk("Segm", std::numeric_limits<uint32_t>::max(), {""}, 24)),
         "Segm records under 4 bytes"},
        {"records past the end",
         with(native::countChunk("Segm", 1, {native::segmentRecord(0, 2000, 1000)}, 24).substr(0, 20)),
         "Segm records past the end of the chunks"},
        {"cues first", with(native::countChunk("Cues", 1, {native::cueRecord(0, 1)}, 12) + segm), "Cues before Segm"},
        {"cue segment", with(segm + native::countChunk("Cues", 1, {native::cueRecord(1, 1)}, 12)),
         "cue of segment 1 outside the segments"},
        {"cue position", with(segm + native::countChunk("Cues", 1, {native::cueRecord(0, 1000)}, 12)),
         "cue 1000 outside segment 0"},
        {"no frames", with(native::countChunk("Segm", 1, {native::segmentRecord(0, 0, 0)}, 24)),
         "segment 0 of 0 frames"},
        {"data outside", with(native::countChunk("Segm", 1, {native::segmentRecord(1, 2000, 1000)}, 24)),
         "segment 0 data outside the file"},
        {"state playlist", with(plst + native::countChunk("Stat", 1, {native::stateRecord(1, "a")}, 32)),
         "state 0 names playlist 1 outside the playlists"},
        {"transition state",
         with(stat + plst + native::countChunk("Trsn", 1, {native::transitionRecord({1, 0, -1, 0})}, 16)),
         "transition from state 1 outside the states"},
        {"transition rule",
         with(stat + plst + native::countChunk("Trsn", 1, {native::transitionRecord({0, 0, 0, 0})}, 16)),
         "transition rule 0 outside the rules"},
        {"group playlist", with(plst + native::countChunk("Grps", 1, {native::groupRecord({1, 0, 0, 1, -1})}, 24)),
         "group of playlist 1 outside the playlists"},
        {"element position", with(segm + plst + grps + element({0, 1, 0, 0, 0, 0, 1, 1})),
         "element index 1 is not its position 0"},
        {"element group", with(segm + plst + grps + element({0, 0, 1, 0, 0, 0, 1, 1})),
         "element of group 1 outside its playlist's groups"},
        {"element segment", with(segm + plst + grps + element({0, 0, 0, 2, 0, 0, 1, 1})),
         "element of segment 2 outside the segments"},
        {"weight 0", with(segm + plst + grps + element({0, 0, 0, 0, 0, 0, 1, 0})),
         "element weight 0 in a random group"},
        {"weights overflow",
         with(segm + plst + grps +
              native::countChunk("Grpe", 2,
                                 {native::elementRecord({0, 0, 0, 0, 0, 0, 1, 0x7fffffff}),
                                  native::elementRecord({0, 1, 0, 0, 0, 0, 1, 1})},
                                 32)),
         "random group weights above 2^31 - 1"},
        {"Msae K < 0", with(native::msaeChunk(10, 0).substr(0, 8) + Bytes().s16(10).s16(-1).data),
         "Msae with a negative coefficient count"},
        {"PCM block", native::file(native::chunk("Afmt", native::formatPayload(1, 2, 32000, 2, 16)), ""),
         "PCM block of 2 bytes for 2 channels"},
        {"MS ADPCM stereo+",
         native::file(native::chunk("Afmt", native::formatPayload(2, 3, 32000, 1024, 4)) + native::msaeChunk(500, 7),
                      ""),
         "MS ADPCM with 3 channels and blocks of 1024"},
        {"audio offset", native::file("", "").substr(0, 20) + Bytes().u32(8).data,
         "audio data offset before the end of the header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string reason;
        // ok starts out true, so the check shows that a failed parse sets it to false.
        bool ok = true;
        parse(c.file, reason, ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(reason, c.reason);
    }
}

TEST(NativeMusicParse, CursorsReportTheFormatTheyServe)
{
    // 4 bits stored for IMA ADPCM: the output is 16 bits. Tag 3 parses but plays nothing.
    struct Case {
        int tag;
        unsigned block;
        int channels;
        int bits;
    } cases[] = {{0x11, 1024, 2, 16}, {3, 4, 0, 0}};
    for (const Case& c : cases) {
        NativeFixture f(native::file(native::chunk("Afmt", native::formatPayload(c.tag, 2, 32000, c.block, 4)), ""));
        ASSERT_TRUE(f.cursor);
        const kez::TrackParams& p = f.cursor->GetTrackParams();
        EXPECT_EQ(p.channels, c.channels);
        EXPECT_EQ(p.bitsPerSample, c.bits);
        EXPECT_EQ(p.sampleRate, c.channels ? 32000 : 0);
        EXPECT_EQ(p.numSamples, 0);
    }
    // A failed parse leaves the decoder needing one: the next cursor parses again.
    NativeFixture bad("KezN");
    EXPECT_EQ(bad.cursor->GetTrackParams().channels, 0);
    EXPECT_TRUE(bad.decoder->NeedsParse());
    EXPECT_EQ(bad.decoder->ParseError(), "not a KezN file");
}

TEST(NativeMusicParse, CutFilesAreRefusedWholeFilesPlay)
{
    // Tag 1 is PCM, 0x11 is IMA ADPCM and 2 is MS ADPCM, as the refusal reasons above name them.
    for (const int tag : {1, 0x11, 2}) {
        SCOPED_TRACE(tag);
        native::Music m;
        m.formatTag = tag;
        m.channels = 2;
        // The block align is left at 0 for PCM and set to 256 for both ADPCM tags.
        m.blockAlign = tag == 1 ? 0 : 256;
        m.segments = {segmentOf(900, 2, [](int f) { return f * 7 % 3000; }, {100, 700}),
                      segmentOf(700, 2, [](int f) { return -f; })};
        addPlaylist(m, {{0, 0, 0, 0, 1, 1, 2, 1}, {0, 0, 0, 1, 0, 0, -1, 1}});
        addPlaylist(m, {{0, 0, 0, 1, 0, 0, -1, 1}});
        m.states = {{"a", 0}, {"b", 1}};
        native::Rule r;
        r.syncPoint = 6;
        r.fadeOutDuration = 0.01f;
        m.rules = {r};
        m.transitions = {{0, 0, -1, 0}, {0, 1, 0, 1}, {1, 0, 0, 1}, {1, 1, -1, 0}};
        const std::string file = native::write(m);
        uint32_t audio;
        // The audio data offset is the 32-bit field at byte 20 of the written file.
        std::memcpy(&audio, file.data() + 20, 4);
        int played = 0;
        // Every cut inside the header and chunks, some inside the audio, and the whole file.
        std::vector<size_t> lengths;
        // The cut length steps one byte at a time up to the audio offset and then 241 bytes at a
        // time. With an offset of 300, that gives 0…299, then 300, 541, 782 and so on.
        for (size_t n = 0; n < file.size(); n += n < audio ? 1 : 241)
            lengths.push_back(n);
        lengths.push_back(file.size());
        for (const size_t length : lengths) {
            NativeFixture f(file.substr(0, length));
            ASSERT_TRUE(f.cursor);
            // A cursor with 0 channels means the file was refused, so nothing is played.
            if (f.cursor->GetTrackParams().channels == 0)
                continue;
            ++played;
            std::vector<int16_t> out(1024);
            for (int call = 0; call < 12 && f.cursor->HasData(); ++call) {
                if (call == 3)
                    f.cursor->SetInteractiveMusicState("b");
                // 2048 bytes is the 1024 samples that out can hold, which is the upper bound
                // checked next.
                const int n = f.cursor->Decode(out.data(), 2048);
                ASSERT_GE(n, 0);
                ASSERT_LE(n, 2048);
                if (call == 6)
                    f.cursor->Rewind(f.cursor->GetRewindLimit() / 2 & ~3);
            }
        }
        EXPECT_EQ(played, 1);  // every cut is refused (its data would lie outside the file)
    }
}
