// The program as a process: headless on a script, its trace and its end.

#include "base/ChildProcess.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct SRun {
    int status = -1;
    std::string trace, out;
};

// The shell's run needs no game data, but the program starts only on a folder that looks like
// some: the first tables, empty (the game then finds nothing, as the shell's trace wants), and
// the builder's list of them.
SRun runGame(const test::TempDir& dir, const std::string& script, const std::string& name)
{
    std::string manifest;
    for (const char* table : {"1/COS.ARRAY", "2/FONTTABLEARRAY.ARRAY", "6/ATANTABLEARRAY.ARRAY"}) {
        const std::filesystem::path file = dir.path() / "app/native/data" / table;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "";
        manifest += std::string(table) + "\n";
    }
    std::ofstream(dir.path() / "app/native/data/manifest.txt") << manifest;
    const std::string scriptPath = dir.write(name + ".script", script);
    const std::string trace = dir.file(name + ".trace"), out = dir.file(name + ".out");
    base::ChildSpec spec;
    spec.program = QUENDRAX_GAME;
    spec.env = {"QUENDRAX_VIDEO=headless", "QUENDRAX_AUDIO=null", "QUENDRAX_DEBUG_LOG=1",
                "QUENDRAX_SCRIPT=" + scriptPath, "QUENDRAX_TRACE=" + trace};
    spec.folder = dir.path().string();
    spec.outFile = spec.errFile = out;
    spec.wallSeconds = test::runGuardSeconds();
    SRun run;
    const base::ChildResult child = base::runChild(spec);
    run.status = child.started && !child.signalled && !child.timedOut ? child.status : -1;
    run.trace = test::readFile(trace);
    run.out = test::readFile(out);
    return run;
}

}  // namespace

TEST(Program, ScriptedRunTracesTheShellAndRepeats)
{
    test::TempDir dir;
    const std::string script = "1 touch 3 599 1023\n2 move 3 300 512\n2 release 3 300 512\n3 pause\n6 resume\n9 exit\n";
    const SRun first = runGame(dir, script, "a");
    EXPECT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(first.trace,
              "1 pointer pressed 598 1021\n"
              "2 pointer dragged 300 512\n"
              "2 pointer released 300 512\n"
              "3 pause\n3 idle\n4 idle\n5 idle\n"
              "6 resume\n"
              "9 exit\n");
    EXPECT_NE(first.out.find("Shutting down Screen"), std::string::npos);
    const SRun second = runGame(dir, script, "b");
    EXPECT_EQ(second.trace, first.trace);
}

TEST(Program, AScriptWithoutExitEndsAFrameAfterItsLastLine)
{
    test::TempDir dir;
    const SRun run = runGame(dir, "2 touch 0 0 0\n", "c");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.trace, "2 pointer pressed 0 0\n3 exit\n");
}
