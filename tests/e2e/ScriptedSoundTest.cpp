// Under a script the WAV capture follows the frames, not the wall clock: two runs of one script
// capture the same bytes, 16 ms of sound a frame, and the menu music plays through its loop point
// without a gap. SDL's device, under the same script, plays those very bytes.

#include "tests/e2e/GameRun.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 32000;
constexpr int kFrames = 2600;  // past the title music's first loop (16 s)

// The longest run of stereo frames below -60 dBFS after the first one above it, in frames.
size_t longestQuietAfterFirstSound(const std::string& wav)
{
    const int quiet = 33;  // 32767 x 10^(-60/20)
    size_t longest = 0, run = 0;
    bool heard = false;
    for (size_t at = 44; at + 3 < wav.size(); at += 4) {
        int16_t l, r;
        std::memcpy(&l, wav.data() + at, 2);
        std::memcpy(&r, wav.data() + at + 2, 2);
        const bool loud = std::abs(int(l)) >= quiet || std::abs(int(r)) >= quiet;
        heard = heard || loud;
        run = loud || !heard ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST(E2EScriptedSound, CapturesRepeatAndFollowTheFrames)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    test::TempDir dirs[2];
    std::future<test::GameRun> runs[2];
    for (int i = 0; i < 2; ++i) {
        fs::copy(fs::path(root) / "app", dirs[i].path() / "app", fs::copy_options::recursive);
        // Only the sound is read: undrawn.
        const std::string env =
            "QUENDRAX_DRAW=off QUENDRAX_AUDIO=wav:" + dirs[i].file("out.wav") + "@" + std::to_string(kRate);
        const std::string script = "205 touch 1 300 512\n206 release 1 300 512\n" + std::to_string(kFrames) + " exit\n";
        runs[i] =
            std::async(std::launch::async, [&, i, env, script] { return test::play(dirs[i].path(), script, env); });
    }
    std::string captures[2];
    for (int i = 0; i < 2; ++i) {
        const test::GameRun r = runs[i].get();
        ASSERT_FALSE(r.signalled) << r.err;
        ASSERT_EQ(r.status, 0) << r.err;
        captures[i] = test::readFile(dirs[i].file("out.wav"));
    }
    ASSERT_GT(captures[0].size(), 44u);
    EXPECT_TRUE(captures[0] == captures[1]) << captures[0].size() << " against " << captures[1].size() << " bytes";

    const size_t frames = (captures[0].size() - 44) / 4;
    EXPECT_GE(frames, size_t(kFrames) * 512);
    EXPECT_LE(frames, size_t(kFrames + 2) * 512);
    EXPECT_LT(longestQuietAfterFirstSound(captures[0]), size_t(kRate / 10));
}

// SDL's disk driver stands for a sound server that pulls as fast as it can: under a script SDL's
// device plays exactly the samples the WAV capture keeps (the title's silence and music, then the
// tap's sound and the menu's music), every one of them in order with no silence put in where it
// pulled ahead of the frames, and all of them although the game ends without closing its sound.
// Silence stands only where SDL plays it itself: a pull or two while the device opens paused,
// and while it closes, for as long as the machine takes to open and close it.
TEST(E2EScriptedSound, SdlDevicePlaysTheSamplesTheCaptureKeeps)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    test::TempDir dirs[2];
    for (auto& dir : dirs)
        fs::copy(fs::path(root) / "app", dir.path() / "app", fs::copy_options::recursive);
    const std::string script = "205 touch 1 300 512\n206 release 1 300 512\n400 exit\n";
    const std::string wav = dirs[0].file("out.wav"), raw = dirs[1].file("out.raw");
    const std::string rate = "@" + std::to_string(kRate);
    std::future<test::GameRun> captured = std::async(std::launch::async, [&] {
        return test::play(dirs[0].path(), script, "QUENDRAX_AUDIO=" + test::quoted("wav:" + wav + rate));
    });
    const test::GameRun played =
        test::play(dirs[1].path(), script,
                   "QUENDRAX_AUDIO=sdl" + rate +
                       " SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=0 SDL_DISKAUDIOFILE=" + test::quoted(raw));
    const test::GameRun r = captured.get();
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(played.signalled) << played.err;
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(played.err.find("sound:"), std::string::npos) << played.err;

    const std::string samples = test::readFile(wav).substr(44), device = test::readFile(raw);
    ASSERT_GE(samples.size(), size_t(380) * 512 * 4);  // some 6 s of stereo at 32 kHz
    ASSERT_NE(samples.find_first_not_of('\0'), std::string::npos) << "the capture is silent";
    // The device pulls 16 ms at a time: the samples start at a pull's start. How many silent
    // pulls stand around them is the wall clock's (a loaded or instrumented run opens and closes
    // the device slowly), so only their content is asked.
    constexpr size_t kPull = 512 * 4;
    size_t at = 0;
    while (at + samples.size() <= device.size() && device.compare(at, samples.size(), samples) != 0)
        at += kPull;
    ASSERT_LE(at + samples.size(), device.size())
        << "the capture's samples are not in the device's " << device.size() << " bytes";
    EXPECT_EQ(device.find_first_not_of('\0'), samples.find_first_not_of('\0') + at) << "only silence before them";
    EXPECT_EQ(device.find_first_not_of('\0', at + samples.size()), std::string::npos) << "only silence after them";
}

}  // namespace
