// The sample data's interactive music played through the engine by `quendrax-tool play` into a
// 32000 Hz capture, with "action" requested at 3 s and "ending" at 4.5 s of the music heard:
// the capture repeats run for run, holds the intro and "calm" exactly up to the switch, and the
// music ends with "ending" before 12 s.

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

Frames wavSamples(const std::string& wav) {
    Frames s(wav.size() > 44 ? (wav.size() - 44) / 2 : 0);
    if (!s.empty()) std::memcpy(s.data(), wav.data() + 44, s.size() * 2);
    return s;
}

// The segments of the container, as stored.
std::vector<Frames> segmentsOf(const std::string& file) {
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

}  // namespace

TEST(InteractiveMusic, StatesSwitchOnTheAudioClock)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    const std::string kzn = root + "/app/native/data/3/Music/m_interactive.kzn";
    const std::vector<Frames> seg = segmentsOf(test::readFile(kzn));
    ASSERT_EQ(seg.size(), 4u);
    const Frames &intro = seg[0], &calm = seg[1];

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
    auto at = [&](long frame, int c) { return frame * 2 + c < long(heard.size()) ? int(heard[size_t(frame * 2 + c)]) : 0; };

    // Where the music starts: the capture's first non-zero sample against the intro's.
    const long firstHeard = long(std::find_if(heard.begin(), heard.end(), [](int16_t v) { return v != 0; }) - heard.begin()) / 2;
    const long firstIntro = long(std::find_if(intro.begin(), intro.end(), [](int16_t v) { return v != 0; }) - intro.begin()) / 2;
    const long start = firstHeard - firstIntro;
    ASSERT_GE(start, 0);

    // The intro, then "calm", exactly, up to the switch F.
    auto calmStream = [&](long f, int c) { return f < 64000 ? intro[size_t(f * 2 + c)] : calm[size_t((f - 64000) % 128000 * 2 + c)]; };
    long switchFrame = -1;
    for (long f = 0; f < 8 * 32000 && switchFrame < 0; ++f)
        for (int c = 0; c < 2; ++c)
            if (at(start + f, c) != calmStream(f, c)) switchFrame = f;
    // At 3 s, late by at most what the output had queued but could not give back (the mixer
    // keeps three of its blocks) and one engine update.
    EXPECT_GE(switchFrame, 96000);
    EXPECT_LT(switchFrame, 96000 + 8000);

    // The music ends after the tail, before 12 s.
    // "ending" plays from action's exit cue (4 s of action from the switch at the latest) to its
    // last frame, 88000 frames after its entry cue.
    const long last = long(heard.size()) / 2 - 1 - long(std::find_if(heard.rbegin(), heard.rend(), [](int16_t v) { return v != 0; }) - heard.rbegin()) / 2;
    EXPECT_GT(last - start, switchFrame + 80000);
    EXPECT_LT(last - start, 12 * 32000);
}
