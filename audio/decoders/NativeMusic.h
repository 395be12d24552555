#pragma once
// The native interactive-music container ("kzn", decoder type 4), all integers little-endian:
//   0 "KezN", 4 header length H (16), 8 the header (its bytes 12..15, file offset 20: the audio
//   data offset A), 8 + H the chunks up to A - 8, 8 bytes not read, A the audio data.
// A chunk is a 4-byte tag, a 32-bit length N and N bytes. Count chunks hold a 32-bit count M and
// M records of (N - 4) / M bytes; a count of 0 adds nothing. Tags: "Afmt" format, "Msae" MS ADPCM
// coefficients, "Segm" segments, "Cues", "Stat" states, "Trsn" transitions, "Rule" transition
// rules, "Plst" playlists, "Grps" groups, "Grpe" group elements; others are skipped.
// Every index, size and offset is checked when the file is parsed, so playing trusts the records.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/decoders/NativePlaylists.h"

namespace kez {

class StreamCursorInterface;

struct NativeFormat {
    int16_t formatTag = 0;  // 1 PCM, 0x11 IMA ADPCM, 2 MS ADPCM
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t blockAlign = 0;     // bytes of one encoded block; for PCM one frame
    uint16_t bitsPerSample = 0;  // 16 after parsing: the width of the output
};

struct NativeChunks {
    char magic[4] = {};
    uint32_t headerLength = 0;
    uint8_t header[16] = {};
    uint32_t audioDataOffset = 0;
    char formatChunkTag[4] = {};
    uint32_t formatChunkLength = 0;
    NativeFormat format;
};

struct AudioSegment {
    uint32_t dataOffset = 0;  // bytes from the audio data offset
    uint32_t dataSize = 0;
    uint32_t sampleCount = 0;  // frames
};

struct TransitionParams {
    int32_t ruleIndex = -1;
    int32_t resetPlaylist = 0;
};

struct TransitionRule {
    int32_t positionMode = 0;
    int32_t syncPoint = 0;
    int32_t playPreEntry = 0;
    int32_t playPostExit = 0;
    float fadeInDuration = 0;
    float fadeInEnd = 0;
    float fadeOutDuration = 0;
    float fadeOutDelay = 0;
    uint32_t unused = 0;
};

struct FmtExtendedInfos {
    int16_t chunkLength = 0;
    int16_t samplesPerBlock = 0;
    int16_t coefficientCount = 0;
    int16_t coefficients[512] = {};  // at most 256 pairs
};

// Byte-wise order, a proper prefix first.
struct StringCompare {
    bool operator()(const std::string& a, const std::string& b) const { return a < b; }
};

// Everything a parse builds; shared read-only by every cursor of one decoder.
struct NativeMusicData {
    NativeChunks chunks;
    std::vector<AudioSegment> segments;
    std::vector<std::vector<int32_t>> cueLists;  // per segment: 0, entry, exit, custom..., last
    std::vector<int32_t> statePlaylists;         // per state
    std::map<std::string, int, StringCompare> stateNames;
    std::vector<std::string> stateNameList;                  // per state, as stored
    std::vector<std::vector<TransitionParams>> transitions;  // [from][to]
    std::vector<TransitionRule> rules;
    std::unique_ptr<FmtExtendedInfos> extendedFormat;  // null without "Msae"
    NativePlaylistsManager playlists;                  // pristine, as parsed
    std::vector<PlaylistInfos> playlistInfos;          // the records as read, for listings
    std::vector<GroupInfos> groupInfos;
    std::vector<PlaylistElementInfos> elementInfos;
};

// Parses a whole container through the stream cursor (from its start). On failure `reason`
// says why in a few words and `data` is to be thrown away.
bool ParseNativeMusic(StreamCursorInterface* stream, NativeMusicData& data, std::string& reason);

}  // namespace kez
