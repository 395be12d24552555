#pragma once
// One headless run of the whole program on a data folder, driven by an input script and traced.

#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace test {

struct GameRun {
    bool signalled = false;
    int status = -1;
    long peakKb = 0;  // the largest resident size of the run (its shell and guard included)
    std::string out, err, trace;
};

// Runs the game with `dir` as its working directory. Every path handed over is absolute: the
// program may move its working directory into the data folder. `env` ("NAME=value ...") is set
// for the run alone, over the headless video and silent audio it otherwise gets; `args` (quoted
// as the shell wants them) go to the game. The timeout only
// ends a hung run: a loaded machine may take minutes over a long script, and a sanitizer build
// several times that, so its make target multiplies the guard by QUENDRAX_TIMEOUT_SCALE.
inline std::string runGuardSeconds()
{
    const char* scale = std::getenv("QUENDRAX_TIMEOUT_SCALE");
    const long factor = scale ? std::strtol(scale, nullptr, 10) : 1;
    return std::to_string(900 * std::clamp(factor, 1L, 20L));
}

// For a run under `env -i`: the sanitizers' settings this test was given ("NAME=value ..."), so that
// a sanitizer build's game keeps its suppressions and its preloaded driver; empty in other builds.
inline std::string sanitizerEnv()
{
    std::string kept;
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS", "LD_PRELOAD"})
        if (const char* value = std::getenv(name))
            kept += std::string(" ") + name + "=" + quoted(value);
    return kept;
}

// Games side by side: `env`, else one a core.
inline int jobsFrom(const char* env)
{
    const char* asked = std::getenv(env);
    const int n = asked ? std::atoi(asked) : 0;
    return std::max(1, n > 0 ? n : int(std::thread::hardware_concurrency()));
}

inline GameRun play(const std::filesystem::path& dir, const std::string& script, const std::string& env = "",
                    const std::string& args = "")
{
    std::ofstream(dir / "script.txt") << script;
    const std::string command = "cd " + quoted(dir.string()) +
                                " && exec env -u LC_ALL -u LC_MESSAGES QUENDRAX_VIDEO=headless QUENDRAX_AUDIO=null " +
                                env + " QUENDRAX_SCRIPT=" + quoted((dir / "script.txt").string()) +
                                " QUENDRAX_TRACE=" + quoted((dir / "trace.txt").string()) + " timeout " +
                                runGuardSeconds() + " " + quoted(QUENDRAX_GAME) + " " + args + " >out.txt 2>err.txt";
    // wait4 rather than system(): the run's own peak, not the largest of every child so far.
    GameRun r;
    int raw = -1;
    const pid_t pid = fork();
    if (pid == 0) {
        // A test stopped from outside (ctest's timeout) takes its game with it: the guard, which the
        // shell becomes, hands the signal on.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    rusage usage{};
    if (pid > 0 && wait4(pid, &raw, 0, &usage) == pid)
        r.peakKb = usage.ru_maxrss;
    else
        raw = -1;
    r.signalled = raw == -1 || WIFSIGNALED(raw) || (WIFEXITED(raw) && WEXITSTATUS(raw) >= 124);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile((dir / "out.txt").string());
    r.err = readFile((dir / "err.txt").string());
    r.trace = readFile((dir / "trace.txt").string());
    return r;
}

}  // namespace test
