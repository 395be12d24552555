// tools/stress-walkthrough.sh with this test program standing in for the game: started with
// QUENDRAX_STRESS_STAND_IN=1 it dies of SIGSEGV in a function of its own before its tests, so
// the script's account of a dead run must name that function.
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

[[gnu::noinline]] void standInGameDiesHere()
{
    std::signal(SIGSEGV, SIG_DFL);
    std::raise(SIGSEGV);
}

[[maybe_unused]] const bool kStandIn = [] {
    if (std::getenv("QUENDRAX_STRESS_STAND_IN"))
        standInGameDiesHere();
    return false;
}();

struct StressRun {
    int status = -1;
    std::string out;
};

// One run of the script, its work folder under `tmp`.
StressRun stress(const fs::path& tmp, const std::string& data, const std::string& env)
{
    const std::string build = fs::path(QUENDRAX_DATA).parent_path().parent_path().string();
    const std::string out = (tmp / "out.txt").string();
    const std::string command = env + " TMPDIR=" + test::quoted(tmp.string()) +
                                " STRESS_PROGRAM=" + test::quoted(fs::read_symlink("/proc/self/exe").string()) +
                                " STRESS_DATA=" + test::quoted(data) + " STRESS_ENV=QUENDRAX_STRESS_STAND_IN=1 sh " +
                                test::quoted(test::sourceDir() + "/tools/stress-walkthrough.sh") + " " +
                                test::quoted(build) + " 1 1 >" + test::quoted(out) + " 2>&1";
    StressRun r;
    const int raw = std::system(command.c_str());
    if (raw != -1 && WIFEXITED(raw))
        r.status = WEXITSTATUS(raw);
    r.out = test::readFile(out);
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
    const StressRun r = stress(tmp.path(), data, "STRESS_GDB=1");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("run 1: status 139"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 runs, 1 at a time, 1 died"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("-- every thread:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("standInGameDiesHere"), std::string::npos) << r.out;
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
    const StressRun r = stress(tmp.path(), data, "");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("run 1: status 139"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("backtraces from "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("standInGameDiesHere"), std::string::npos) << r.out;
    const fs::path kept = keptRun(r.out);
    ASSERT_FALSE(kept.empty()) << r.out;
    bool core = false;
    for (const auto& entry : fs::directory_iterator(kept))
        core = core || entry.path().filename().string().rfind("core", 0) == 0;
    EXPECT_TRUE(core) << "the core beside the run's files";
}
