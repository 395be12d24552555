// The sample data's interactive music played through the engine by `quendrax-tool play` into a
// 32000 Hz capture, with "action" requested at 3 s and "ending" at 4.5 s of the music heard:
// the capture repeats run for run, holds the intro and "calm" exactly up to the switch, then the
// half-second cross-fade of both, then "ending" whose entry cue meets the exit cue of "action".

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "audio/StreamMemoryBuffer.h"
#include "audio/decoders/NativeMusic.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"

namespace {

using Frames = std::vector<int16_t>;  // stereo, interleaved

Frames wavSamples(const std::string& wav)
{
    Frames s(wav.size() > 44 ? (wav.size() - 44) / 2 : 0);
    if (!s.empty())
        std::memcpy(s.data(), wav.data() + 44, s.size() * 2);
    return s;
}

// The segments of the container, as stored.
std::vector<Frames> segmentsOf(const std::string& file)
{
    kez::StreamMemoryBufferParams p;
    p.data = const_cast<char*>(file.data());
    p.size = int(file.size());
    kez::StreamMemoryBuffer stream(&p);
    kez::StreamCursorInterface* cursor = stream.CreateNewCursor();
    kez::NativeMusicData music;
    std::string reason;
    std::vector<Frames> out;
    if (kez::ParseNativeMusic(cursor, music, reason))
        for (const kez::AudioSegment& s : music.segments) {
            Frames f(s.dataSize / 2);
            std::memcpy(f.data(), file.data() + music.chunks.audioDataOffset + s.dataOffset, f.size() * 2);
            out.push_back(std::move(f));
        }
    stream.DestroyCursor(cursor);
    return out;
}

int mixOf(int a, int gainA, int b, int gainB)
{
    return std::clamp((((gainA >> 15) * a) >> 15) + (((gainB >> 15) * b) >> 15), -32768, 32767);
}

}  // namespace

TEST(InteractiveMusic, StatesSwitchOnTheAudioClock)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    const std::string kzn = root + "/app/native/data/3/Music/m_interactive.kzn";
    const std::vector<Frames> seg = segmentsOf(test::readFile(kzn));
    ASSERT_EQ(seg.size(), 4u);
    const Frames &intro = seg[0], &calm = seg[1], &action = seg[2], &ending = seg[3];

    test::TempDir dir;
    std::string captures[2];
    for (int run = 0; run < 2; ++run) {
        const std::string path = dir.file("capture" + std::to_string(run) + ".wav");
        const auto r = test::runTool("play " + test::quoted(kzn) + " --seconds 12 --state action@3 --state ending@4.5",
                                     "QUENDRAX_AUDIO=" + test::quoted("wav:" + path + "@32000"));
        ASSERT_EQ(r.status, 0) << r.err;
        captures[run] = test::readFile(path);
    }
    EXPECT_EQ(captures[0], captures[1]);  // the same capture on every run
    const Frames heard = wavSamples(captures[0]);
    auto at = [&](long frame, int c) {
        return frame * 2 + c < long(heard.size()) ? int(heard[size_t(frame * 2 + c)]) : 0;
    };

    // Where the music starts: the capture's first non-zero sample against the intro's.
    const long firstHeard =
        long(std::find_if(heard.begin(), heard.end(), [](int16_t v) { return v != 0; }) - heard.begin()) / 2;
    const long firstIntro =
        long(std::find_if(intro.begin(), intro.end(), [](int16_t v) { return v != 0; }) - intro.begin()) / 2;
    const long start = firstHeard - firstIntro;
    ASSERT_GE(start, 0);

    // The intro, then "calm", exactly, up to the switch F.
    auto calmStream = [&](long f, int c) {
        return f < 64000 ? intro[size_t(f * 2 + c)] : calm[size_t((f - 64000) % 128000 * 2 + c)];
    };
    long differs = -1;
    for (long f = 0; f < 8 * 32000 && differs < 0; ++f)
        for (int c = 0; c < 2; ++c)
            if (at(start + f, c) != calmStream(f, c))
                differs = f;
    // The cross-fade: "calm" from full scale down, "action" up from 0, both at calm's position.
    // Its first frames sound like "calm" alone, so F lies a little before the first difference.
    auto fadeHolds = [&](long f0) {
        const long p = f0 - 64000;
        for (long i = 0; i < 16000; ++i)
            for (int c = 0; c < 2; ++c)
                if (at(start + f0 + i, c) != mixOf(calm[size_t((p + i) * 2 + c)], (1 << 30) - 67108 * int(i),
                                                   action[size_t((p + i) * 2 + c)], 67108 * int(i)))
                    return false;
        return true;
    };
    long switchFrame = -1;
    for (long f = std::max(64000L, differs - 300); f <= differs && switchFrame < 0; ++f)
        if (fadeHolds(f))
            switchFrame = f;
    ASSERT_GE(switchFrame, 0) << "no cross-fade near frame " << differs;
    // At 3 s, late by what the output keeps of its queue (three mixing blocks) and one update.
    EXPECT_GE(switchFrame, 96000);
    EXPECT_LT(switchFrame, 96000 + 8000);

    // "action" alone, then "ending" from its frame 0 so that its frame 8000 sounds with action's
    // frame 127999 (the exit cue), then the ending alone to its last frame.
    const long p = switchFrame - 64000;
    const long exitCue = switchFrame + (127999 - p);
    long wrongEnd = -1;
    for (long f = switchFrame + 16000; f < exitCue + 88000 && wrongEnd < 0; ++f)
        for (int c = 0; c < 2; ++c) {
            const long a = f - switchFrame + p;  // action's frame
            const long e = f - exitCue + 8000;   // ending's frame
            const int expected = std::clamp(
                (a <= 127999 ? int(action[size_t(a * 2 + c)]) : 0) + (e >= 0 ? int(ending[size_t(e * 2 + c)]) : 0),
                -32768, 32767);
            if (at(start + f, c) != expected)
                wrongEnd = f;
        }
    EXPECT_EQ(wrongEnd, -1);

    // The music ends after the tail, before 12 s.
    const long last =
        long(heard.size()) / 2 - 1 -
        long(std::find_if(heard.rbegin(), heard.rend(), [](int16_t v) { return v != 0; }) - heard.rbegin()) / 2;
    EXPECT_LE(last - start, exitCue + 87999);
    EXPECT_GT(last - start, exitCue + 80000);
    EXPECT_LT(last - start, 12 * 32000);
}
