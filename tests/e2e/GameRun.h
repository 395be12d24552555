#pragma once
// One headless run of the whole program on a data folder, driven by an input script and traced.

#include "base/ChildProcess.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace test {

struct GameRun {
    bool signalled = false;
    int status = -1;
    long peakKb = 0;  // the largest resident size of the run
    std::string out, err, trace;
};

// Games side by side: `env`, else one a core.
inline int jobsFrom(const char* env)
{
    const char* asked = std::getenv(env);
    const int n = asked ? std::atoi(asked) : 0;
    return std::max(1, n > 0 ? n : int(std::thread::hardware_concurrency()));
}

// Runs the game with `dir` as its working directory. Every path handed over is absolute: the
// program may move its working directory into the data folder. `env` ("NAME=value ...") is set
// for the run alone, over the headless video and silent audio it otherwise gets, and over
// drawing only the frames the script shoots (the pixels a test reads are those); `args` (quoted
// as the shell wants them: test::words) go to the game. The run is capped by runGuardSeconds.
inline GameRun play(const std::filesystem::path& dir, const std::string& script, const std::string& env = "",
                    const std::string& args = "")
{
    std::ofstream(dir / "script.txt") << script;
    base::ChildSpec spec;
    spec.program = QUENDRAX_GAME;
    spec.args = words(args);
    spec.env = {"QUENDRAX_VIDEO=headless", "QUENDRAX_AUDIO=null"};
    if (!std::getenv("QUENDRAX_DRAW"))
        spec.env.push_back("QUENDRAX_DRAW=shots");
    for (const std::string& entry : words(env))
        spec.env.push_back(entry);
    spec.env.push_back("QUENDRAX_SCRIPT=" + (dir / "script.txt").string());
    spec.env.push_back("QUENDRAX_TRACE=" + (dir / "trace.txt").string());
    spec.unset = {"LC_ALL", "LC_MESSAGES"};
    spec.folder = dir.string();
    spec.outFile = (dir / "out.txt").string();
    spec.errFile = (dir / "err.txt").string();
    spec.wallSeconds = runGuardSeconds();
    const base::ChildResult child = base::runChild(spec);
    GameRun r;
    r.signalled = !child.started || child.signalled || child.timedOut;
    r.status = child.status;
    r.peakKb = child.peakKb;
    r.out = readFile(spec.outFile);
    r.err = (child.started ? "" : child.error + "\n") + readFile(spec.errFile);
    r.trace = readFile((dir / "trace.txt").string());
    return r;
}

}  // namespace test
