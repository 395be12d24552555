// tools/stress-walkthrough.sh with this test program standing in for the game, before its tests:
// with QUENDRAX_STRESS_STAND_IN=die it starts a second thread, named, that waits in a function of
// its own, then dies of SIGSEGV in another, so the script's account of a dead run must show both
// threads' frames; with QUENDRAX_STRESS_STAND_IN=quit it ends well at once, never reaching
// Location Complete.
#include "base/ChildProcess.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::atomic<bool> g_waiting{false};

[[gnu::noinline]] void standInSecondThreadWaits()
{
    g_waiting = true;
    for (;;)
        pause();
}

[[gnu::noinline]] void standInGameDiesHere()
{
    std::signal(SIGSEGV, SIG_DFL);
    std::raise(SIGSEGV);
}

[[maybe_unused]] const bool kStandIn = [] {
    const char* mode = std::getenv("QUENDRAX_STRESS_STAND_IN");
    if (mode && std::strcmp(mode, "quit") == 0)
        std::_Exit(0);
    if (mode && std::strcmp(mode, "die") == 0) {
        std::thread second([] {
            pthread_setname_np(pthread_self(), "stand-in-second");
            standInSecondThreadWaits();
        });
        second.detach();
        while (!g_waiting)
            std::this_thread::yield();
        standInGameDiesHere();
    }
    return false;
}();

struct StressRun {
    int status = -1;
    std::string out;
};

// One run of the script through the child runner, its work folder under `tmp`; env holds
// NAME=value words, the stand-in's mode among them.
StressRun stress(const fs::path& tmp, const std::string& data, const std::string& mode,
                 const std::vector<std::string>& env = {})
{
    const std::string build = fs::path(QUENDRAX_DATA).parent_path().parent_path().string();
    base::ChildSpec spec;
    spec.program = "/bin/sh";
    spec.args = {test::sourceDir() + "/tools/stress-walkthrough.sh", build, "1", "1"};
    spec.env = {"TMPDIR=" + tmp.string(), "STRESS_PROGRAM=" + fs::read_symlink("/proc/self/exe").string(),
                "STRESS_DATA=" + data, "STRESS_ENV=QUENDRAX_STRESS_STAND_IN=" + mode};
    spec.env.insert(spec.env.end(), env.begin(), env.end());
    spec.outFile = spec.errFile = (tmp / "out.txt").string();
    spec.wallSeconds = test::runGuardSeconds();
    const base::ChildResult child = base::runChild(spec);
    StressRun r;
    if (child.started && !child.signalled && !child.timedOut)
        r.status = child.status;
    r.out = test::readFile(spec.outFile) + (child.started ? "" : child.error);
    return r;
}

// The folder the script says it kept, which must hold the dead run's folder.
fs::path keptRun(const std::string& out)
{
    std::smatch m;
    if (!std::regex_search(out, m, std::regex("the dead runs' folders are kept in (\\S+)")))
        return {};
    return fs::path(m[1].str()) / "run-1";
}

}  // namespace

TEST(StressWalkthrough, ADeadRunUnderGdbShowsEveryThreadsBacktraceAndKeepsItsFolder)
{
    const std::string data = test::sampleDataRoot();
    ASSERT_FALSE(data.empty());
    test::TempDir tmp;
    const StressRun r = stress(tmp.path(), data, "die", {"STRESS_GDB=1", "STRESS_LP_THREADS=3"});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("run 1: status 139"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 runs, 1 at a time, 1 died, 0 hung"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("stress: settings: LP_NUM_THREADS=3"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("standInGameDiesHere"), std::string::npos) << r.out;
    // Only the backtraces of every thread show the second: the dying thread's does not.
    EXPECT_TRUE(
        std::regex_search(r.out, std::regex("\"stand-in-second\"\\):\n(#[^\n]*\n)*?#[^\n]*standInSecondThreadWaits")))
        << r.out;
    const fs::path kept = keptRun(r.out);
    ASSERT_FALSE(kept.empty()) << r.out;
    EXPECT_TRUE(fs::exists(kept / "gdb.txt"));
    EXPECT_TRUE(fs::exists(kept / "script.txt"));
    EXPECT_FALSE(fs::exists(kept.parent_path() / "base")) << "the data goes, the dead run stays";
}

// Without gdb in between the kernel writes the core in the game's working folder, when its core
// pattern is a plain file name and the core limit may be raised; it is read from there.
TEST(StressWalkthrough, ADeadRunsCoreIsKeptAndRead)
{
    const std::string pattern = test::readFile("/proc/sys/kernel/core_pattern");
    rlimit limit{};
    if (pattern.rfind("core", 0) != 0 || pattern.find_first_of("|/") != std::string::npos ||
        getrlimit(RLIMIT_CORE, &limit) != 0 || limit.rlim_max == 0)
        GTEST_SKIP() << "no core file here: core pattern '" << pattern << "', core limit " << limit.rlim_max;
    const std::string data = test::sampleDataRoot();
    ASSERT_FALSE(data.empty());
    test::TempDir tmp;
    const StressRun r = stress(tmp.path(), data, "die");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("run 1: status 139"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("backtraces from "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("standInGameDiesHere"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("standInSecondThreadWaits"), std::string::npos) << r.out;
    const fs::path kept = keptRun(r.out);
    ASSERT_FALSE(kept.empty()) << r.out;
    bool core = false;
    for (const auto& entry : fs::directory_iterator(kept))
        core = core || entry.path().filename().string().rfind("core", 0) == 0;
    EXPECT_TRUE(core) << "the core beside the run's files";
}

// A run that ends well without ever reaching Location Complete did not do what it was run for.
TEST(StressWalkthrough, ARunThatNeverReachesLocationCompleteFailsAndKeepsItsFolder)
{
    const std::string data = test::sampleDataRoot();
    ASSERT_FALSE(data.empty());
    test::TempDir tmp;
    const StressRun r = stress(tmp.path(), data, "quit");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("run 1: never reached Location Complete"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 runs, 1 at a time, 0 died, 0 hung, 1 never reached Location Complete"), std::string::npos)
        << r.out;
    const fs::path kept = keptRun(r.out);
    ASSERT_FALSE(kept.empty()) << r.out;
    EXPECT_TRUE(fs::exists(kept / "script.txt"));
}
