// Under a script the WAV capture follows the frames, not the wall clock: two runs of one script
// capture the same bytes, 16 ms of sound a frame, and the menu music plays through its loop point
// without a gap.

#include "tests/e2e/GameRun.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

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
        const std::string env = "QUENDRAX_AUDIO=wav:" + dirs[i].file("out.wav") + "@" + std::to_string(kRate);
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

}  // namespace
