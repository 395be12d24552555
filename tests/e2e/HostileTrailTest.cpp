// The ball's trail replaced by an effect file whose child emitters ask for bursts of 2^31
// particles: the first story level, played by the scripted player, still runs to its end. The
// effect is cut by its budget and named once, and the game's resident memory stays within a
// fifth over the same level with the shipped trail. (The frame's time is measured in bench/.)

#include "tests/e2e/LevelRun.h"
#include "tests/e2e/Playthrough.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr const char* kTrail = "SFX/normalball_tail_normal.beff";

// The largest of the trace's "FRAME memory KB" lines, 0 without one.
long peakTracedKb(const std::string& trace)
{
    std::istringstream lines(trace);
    std::string line;
    long peak = 0;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        int frame = 0;
        std::string what;
        long kb = 0;
        if (in >> frame >> what >> kb && what == "memory")
            peak = std::max(peak, kb);
    }
    return peak;
}

// The first story level played with the data folder's app/ as it is in `dir`.
test::Playthrough playFirstStoryLevel(const fs::path& dir)
{
    return test::playLevels(dir, test::playthroughScript(9, 0, 0, 1), 1);
}

TEST(HostileTrail, TheFirstStoryLevelPlaysToItsEndWithinItsMemory)
{
    test::TempDir shipped, hostile;
    test::copySampleApp(shipped.path());
    test::copySampleApp(hostile.path());
    if (HasFatalFailure())
        return;
    test::writePlaythroughSave(shipped.path());
    test::writePlaythroughSave(hostile.path());
    setenv("QUENDRAX_TRACE_MEMORY", "30", 1);  // both runs' children take it
    const fs::path trail = hostile.path() / "app/native/data" / kTrail;
    ASSERT_TRUE(fs::exists(trail));
    const std::string bytes = test::findingBytes("effect-child-burst-pool-scan.beff");
    ASSERT_FALSE(bytes.empty());
    std::ofstream(trail, std::ios::binary | std::ios::trunc) << bytes;

    // The two runs side by side: each is some minutes of play.
    test::Playthrough usual;
    std::thread beside([&] { usual = playFirstStoryLevel(shipped.path()); });
    const test::Playthrough p = playFirstStoryLevel(hostile.path());
    beside.join();
    unsetenv("QUENDRAX_TRACE_MEMORY");
    ASSERT_EQ(usual.levels.size(), 1u) << usual.err;
    ASSERT_EQ(usual.levels[0].outcome, "won") << usual.err;
    EXPECT_EQ(usual.err.find(kTrail), std::string::npos) << usual.err;

    ASSERT_EQ(p.levels.size(), 1u) << p.err;
    EXPECT_EQ(p.levels[0].outcome, "won") << p.err;
    // Named once, by its path, when its budget cuts it.
    std::istringstream lines(p.err);
    std::string line;
    int named = 0;
    while (std::getline(lines, line))
        named += line.rfind(std::string(kTrail) + ": cut: ", 0) == 0;
    EXPECT_EQ(named, 1) << p.err;

    const long usualKb = peakTracedKb(usual.trace), hostileKb = peakTracedKb(p.trace);
    ASSERT_GT(usualKb, 0);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_LE(hostileKb, usualKb * 6 / 5) << "shipped trail " << usualKb << " KB";
#endif
}

}  // namespace
