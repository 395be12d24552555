// The ball's trail replaced by an effect file whose child emitters ask for bursts of 2^31
// particles: the first story level, played by the scripted player, still runs to its end. The
// effect is cut by its budget and named once, and the game's resident memory stays within a
// fifth over the same level with the shipped trail. Each run's own work per frame (the main
// thread's CPU time, from the trace's "work" line) is printed beside the other's: a figure to
// read, not to assert, since a loaded machine takes longer over the same work.

#include "tests/e2e/LevelRun.h"
#include "tests/e2e/Playthrough.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

// The trace's last "work ..." line without its frame number, empty without one.
std::string tracedWork(const std::string& trace)
{
    const size_t at = trace.rfind(" work frames ");
    return at == std::string::npos ? "" : trace.substr(at + 1, trace.find('\n', at) - at - 1);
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
    setenv("QUENDRAX_TRACE_WORK", "30", 1);
    setenv("QUENDRAX_DRAW", "off", 1);  // only the trace and the terminal are read: both go undrawn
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
    unsetenv("QUENDRAX_TRACE_WORK");
    unsetenv("QUENDRAX_DRAW");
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
        named += line.rfind(std::string("quendrax: ") + kTrail + ": cut: ", 0) == 0;
    EXPECT_EQ(named, 1) << p.err;

    const std::string usualWork = tracedWork(usual.trace), hostileWork = tracedWork(p.trace);
    EXPECT_FALSE(hostileWork.empty()) << p.trace.substr(p.trace.size() > 2000 ? p.trace.size() - 2000 : 0);
    std::printf("shipped trail: %s\nhostile trail: %s\n", usualWork.c_str(), hostileWork.c_str());
    const std::string* traces[] = {&usual.trace, &p.trace};
    for (const std::string* trace : traces) {
        std::istringstream frames(*trace);
        for (std::string l; std::getline(frames, l);)
            if (l.find(" work slow ") != std::string::npos || l.find(" state ") != std::string::npos)
                std::printf("%s: %s\n", trace == &p.trace ? "hostile" : "shipped", l.c_str());
    }

    const long usualKb = peakTracedKb(usual.trace), hostileKb = peakTracedKb(p.trace);
    ASSERT_GT(usualKb, 0);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_LE(hostileKb, usualKb * 6 / 5) << "shipped trail " << usualKb << " KB";
#endif
}

}  // namespace
