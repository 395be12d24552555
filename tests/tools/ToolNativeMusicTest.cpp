// quendrax-tool kzn: a native music container listed record by record, refused with the parse's
// reason, and rendered through a cursor alone, with and without music-state requests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/formats/NativeMusic.h"

namespace {

namespace native = formats::native;
using Frames = std::vector<int16_t>;

// Takes the 16-bit samples that follow a fixed 44-byte WAV header. A file of 44 bytes or fewer
// gives an empty vector.
Frames wavSamples(const std::string& wav)
{
    // Integer division drops an odd trailing byte. For example, 51 bytes give (51 - 44) / 2 = 3
    // samples.
    Frames s(wav.size() > 44 ? (wav.size() - 44) / 2 : 0);
    if (!s.empty())
        std::memcpy(s.data(), wav.data() + 44, s.size() * 2);
    return s;
}

// The stored PCM of each segment of a container the builder wrote (segments back to back).
std::vector<Frames> segmentsOf(const std::string& file, const std::vector<uint32_t>& frames)
{
    uint32_t audio;
    // The 32-bit value at byte 20 is used as the start of the audio block; the listing test shows
    // it as audio=344. It is read in host byte order.
    std::memcpy(&audio, file.data() + 20, 4);
    std::vector<Frames> out;
    size_t at = audio;
    for (uint32_t n : frames) {
        // Each frame holds two interleaved channels, so n frames take 2n samples and 4n bytes.
        Frames f(size_t(n) * 2);
        std::memcpy(f.data(), file.data() + at, f.size() * 2);
        at += f.size() * 2;
        out.push_back(std::move(f));
    }
    return out;
}

// Follows the fixed-point mix: each gain is shifted down by 15, multiplied by its sample and
// shifted again. With gainA = 1 << 30, gainA >> 15 is 32768, and (32768 * a) >> 15 gives a back
// unchanged. The sum is clamped to the 16-bit range.
int mixOf(int a, int gainA, int b, int gainB)
{
    return std::clamp((((gainA >> 15) * a) >> 15) + (((gainB >> 15) * b) >> 15), -32768, 32767);
}

}  // namespace

// Builds a one-segment mono container in memory, writes it with native::write, and compares the
// tool's listing line for line. The expected cues 0,100,800,999 show the given cues bracketed by
// the first frame and the last of the 1000 frames.
TEST(ToolNativeMusic, ListsEveryRecord)
{
    native::Music m;
    m.channels = 1;
    native::Segment s;
    s.samples.assign(1000, 5);
    s.cues = {100, 800};
    m.segments = {s};
    m.playlists = {{0, 2}};
    m.groups = {{0, 1, -1, 1, 4}};
    m.elements = {{0, 0, 0, 0, 1, 0, 3, 2}};
    m.states = {{"only", 0}};
    m.transitions = {{0, 0, 0, 1}};
    native::Rule r;
    r.syncPoint = 6;
    r.fadeOutDuration = 0.5f;
    m.rules = {r};
    test::TempDir dir;
    const std::string file = dir.write("m.kzn", native::write(m));
    const auto out = test::runTool("kzn " + test::quoted(file));
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(
        out.out,
        "format tag=1 channels=1 rate=32000 block=2 bits=16 audio=344\n"
        "segment 0 offset=0 size=2000 frames=1000 cues=0,100,800,999\n"
        "state 0 name=only playlist=0\n"
        "transition from=0 to=0 rule=0 reset=1\n"
        "rule 0 position=0 sync=6 preEntry=0 postExit=0 fadeIn=0 fadeInEnd=0 fadeOut=0.5 fadeOutDelay=0 unused=0\n"
        "playlist 0 interleave=0 loops=2\n"
        "group 0 playlist=0 mode=random history=-1 loops=1 plays=4\n"
        "element 0 playlist=0 index=0 group=0 segment=0 preEntry=1 postExit=0 loops=3 weight=2\n");
}

TEST(ToolNativeMusic, RefusesABadFileWithTheReason)
{
    test::TempDir dir;
    native::Music m;
    m.segments = {{Frames(200, 1), {}}};
    m.playlists = {{0, 1}};
    m.groups = {{0, 0, 0, 1, -1}};
    // Every other record is valid, so the parse fails only on this element's segment reference.
    m.elements = {{0, 0, 0, 3, 0, 0, 1, 1}};  // a segment that does not exist
    struct Case {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"KezX" + std::string(30, '\0'), "not a KezN file"},
        {native::write(m), "element of segment 3 outside the segments"},
    };
    for (const Case& c : cases) {
        const std::string file = dir.write("bad.kzn", c.bytes);
        // Both commands must refuse each file. The reason is checked only as a substring, so a
        // prefix added by the tool does not matter.
        for (const std::string& command : {"kzn " + test::quoted(file), "play " + test::quoted(file)}) {
            const auto r = test::runTool(command, "QUENDRAX_AUDIO=null");
            EXPECT_NE(r.status, 0) << command;
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << command << ": " << r.err;
        }
    }
}

TEST(ToolNativeMusic, RendersTheSampleMusicThroughACursor)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    const std::string kzn = root + "/app/native/data/3/Music/m_interactive.kzn";
    // At the 32000 frames per second implied by the comments' seconds, these are 2 s of intro, 4 s
    // each of calm and action, and 3 s of ending.
    const std::vector<Frames> seg = segmentsOf(test::readFile(kzn), {64000, 128000, 128000, 96000});
    const Frames &intro = seg[0], &calm = seg[1], &action = seg[2], &ending = seg[3];
    test::TempDir dir;

    // Ten seconds of "calm": the intro, then its loop twice, sample for sample.
    const std::string plain = dir.file("plain.wav");
    auto r = test::runTool("kzn " + test::quoted(kzn) + " --render " + test::quoted(plain) + " --seconds 10");
    ASSERT_EQ(r.status, 0) << r.err;
    // Ten seconds is 320000 frames, which is the 64000 intro frames plus calm's 128000 twice.
    Frames expected = intro;
    expected.insert(expected.end(), calm.begin(), calm.end());
    expected.insert(expected.end(), calm.begin(), calm.end());
    EXPECT_TRUE(wavSamples(test::readFile(plain)) == expected);

    // "action" at 3 s: the half-second cross-fade keeping the position; "ending" requested at
    // 4.5 s starts with its upbeat so that its frame 8000 meets action's exit cue, frame 127999.
    const std::string moved = dir.file("moved.wav");
    r = test::runTool("kzn " + test::quoted(kzn) + " --render " + test::quoted(moved) +
                      " --seconds 12 --state action@96000 --state ending@144000");
    ASSERT_EQ(r.status, 0) << r.err;
    const Frames heard = wavSamples(test::readFile(moved));
    // Action enters at output frame 96000, which is 32000 frames into calm. Keeping that position,
    // action reaches its exit cue 127999 - 32000 = 95999 frames later, at output frame 191999.
    const long exitCue = 96000 + (127999 - 32000);         // action keeps calm's position 32000
    // Ending starts at exitCue - 8000 so that its frame 8000 falls on the cue. Its 96000 frames
    // then end 88000 frames after the cue. Each frame holds two samples.
    ASSERT_EQ(heard.size(), size_t(exitCue + 88000) * 2);  // the music ends after the tail
    long wrong = -1;
    // The loop stops at the first frame where any sample differs, and that frame is kept in wrong.
    for (long f = 0; f < long(heard.size()) / 2 && wrong < 0; ++f)
        for (int c = 0; c < 2; ++c) {
            int v;
            if (f < 64000)
                v = intro[size_t(f * 2 + c)];
            else if (f < 96000)
                v = calm[size_t((f - 64000) * 2 + c)];
            else if (f < 96000 + 16000) {
                const int i = int(f - 96000);
                v = mixOf(calm[size_t((f - 64000) * 2 + c)], (1 << 30) - 67108 * i, action[size_t((f - 64000) * 2 + c)],
                          67108 * i);
            } else {
                // After the fade, action plays at full gain and goes silent past its frame 127999.
                // Ending joins when e reaches 0. The two are summed without gain and clamped.
                const long a = f - 64000, e = f - exitCue + 8000;
                v = std::clamp(
                    (a <= 127999 ? int(action[size_t(a * 2 + c)]) : 0) + (e >= 0 ? int(ending[size_t(e * 2 + c)]) : 0),
                    -32768, 32767);
            }
            if (heard[size_t(f * 2 + c)] != v)
                wrong = f;
        }
    EXPECT_EQ(wrong, -1);
}
