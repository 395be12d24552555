/*
 * Runs the tool binary as a child process with word-split arguments, extra environment and a
 * working folder. Its standard output and error go to files in a temporary folder, which are read
 * back into a ToolResult.
 */
#include "tests/tools/ToolRun.h"

#include "base/ChildProcess.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace test {

std::string quoted(const std::string& path)
{
    std::string q = "'";
    for (char c : path)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

ToolResult runTool(const std::string& args, const std::string& env, const std::string& folder)
{
    TempDir dir;
    base::ChildSpec spec;
    spec.program = QUENDRAX_TOOL;
    spec.args = words(args);
    spec.env = words(env);
    spec.folder = folder;
    spec.outFile = dir.file("out");
    spec.errFile = dir.file("err");
    spec.wallSeconds = runGuardSeconds();
    const base::ChildResult child = base::runChild(spec);
    ToolResult r;
    // status keeps -1 unless the child started and ended by itself; a signal or hitting the
    // runGuardSeconds cap both leave -1.
    if (child.started && !child.signalled && !child.timedOut)
        r.status = child.status;
    r.out = readFile(spec.outFile);
    // When the child could not start, the runner's error comes first on its own line, ahead of
    // anything in the error file.
    r.err = (child.started ? "" : child.error + "\n") + readFile(spec.errFile);
    return r;
}

}  // namespace test
