#pragma once
// Native interactive-music containers ("kzn") as the audio engine reads them: "KezN", a 16-byte
// header whose last word is the audio data offset, tagged chunks (format, MS ADPCM coefficients,
// segments, cues, states, transitions, rules, playlists, groups, elements), 8 spare bytes, then
// each segment's audio: 16-bit PCM, IMA ADPCM (the WAVE writer's encoder) or MS ADPCM.
// write() composes a whole file; the pieces below it let fixtures state any chunk, record size
// or count, valid or not.

#include <cstdint>
#include <string>
#include <vector>

namespace formats::native {

struct Segment {
    std::vector<int16_t> samples;  // interleaved frames
    std::vector<int32_t> cues;     // explicit cues: entry, exit, custom...
};
struct State {
    std::string name;
    int32_t playlist = 0;
};
struct Transition {
    int32_t from = 0, to = 0, rule = -1, resetPlaylist = 0;
};
struct Rule {
    int32_t positionMode = 0, syncPoint = 0, playPreEntry = 0, playPostExit = 0;
    float fadeInDuration = 0, fadeInEnd = 0, fadeOutDuration = 0, fadeOutDelay = 0;
};
struct Playlist {
    int32_t interleaveGroups = 0, loopCount = 1;
};
struct Group {
    int32_t playlist = 0, selectMode = 0, historySize = 0, loopCount = 1, playCount = -1;
};
struct Element {
    int32_t playlist = 0, elementIndex = 0, groupIndex = 0, segment = 0;
    int32_t playPreEntry = 0, playPostExit = 0, loopCount = 1, weight = 1;
};

struct Music {
    int formatTag = 1;  // 1 PCM, 0x11 IMA ADPCM, 2 MS ADPCM
    unsigned channels = 2;
    uint32_t rate = 32000;
    unsigned blockAlign = 0;  // ADPCM block bytes; 0: 512 x channels (PCM: always 2 x channels)
    std::vector<Segment> segments;
    std::vector<State> states;
    std::vector<Transition> transitions;  // in file order: by from-state, then to-state
    std::vector<Rule> rules;
    std::vector<Playlist> playlists;
    std::vector<Group> groups;
    std::vector<Element> elements;
};

std::string write(const Music& music);

// --- pieces ---
// The whole file around a chunk area and the audio data.
std::string file(const std::string& chunks, const std::string& audio);
std::string chunk(const char* tag, const std::string& payload);
// A count chunk: `count` as stated, then each record cut or padded with zeros to recordSize.
std::string countChunk(const char* tag, uint32_t count, const std::vector<std::string>& records, size_t recordSize);

std::string formatPayload(int tag, unsigned channels, uint32_t rate, unsigned blockAlign, unsigned bits);
std::string msaeChunk(int samplesPerBlock, int coefficientCount);  // the standard seven pairs first
std::string segmentRecord(uint32_t dataOffset, uint32_t dataSize, uint32_t sampleCount);
std::string cueRecord(int32_t segment, int32_t position);
std::string stateRecord(int32_t playlist, const std::string& name);
std::string transitionRecord(const Transition& t);
std::string ruleRecord(const Rule& r);
std::string playlistRecord(const Playlist& p);
std::string groupRecord(const Group& g);
std::string elementRecord(const Element& e);

// Audio data of one segment in the format's blocks.
std::string encode(const std::vector<int16_t>& samples, int formatTag, unsigned channels, unsigned blockAlign);
int msAdpcmFramesPerBlock(unsigned channels, unsigned blockAlign);
// Interleaved samples as MS ADPCM blocks (the standard coefficients; the last block padded with
// silence).
std::string msAdpcmBlocks(const std::vector<int16_t>& samples, unsigned channels, unsigned blockAlign);

}  // namespace formats::native
