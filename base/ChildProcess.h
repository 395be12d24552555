#pragma once
// Runs another program (the game itself, headless) as a child and reads the lines it writes on
// its descriptor 3 while it runs: the playtest, the editor's verdict and the tests (every run of
// the game and of the tools) all start a program this way.
//
// The child is started with posix_spawn from an argument list and an environment made before it
// starts, so nothing runs between fork and exec in a process that has threads. It gets its own
// process group, which is killed whole when the reader stops, the cancel flag is raised or the
// wall-clock cap passes.

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace base {

struct ChildSpec {
    std::string program;             // a path; not searched for on PATH
    std::vector<std::string> args;   // after the program's own name
    std::vector<std::string> env;    // "NAME=value", over this process's environment; the last of a name wins
    std::vector<std::string> unset;  // names taken out of it
    bool inherit = true;             // false: the child's environment is `env` alone
    std::string folder;              // the child's working folder ("" keeps this one)
    std::string outFile, errFile;    // its standard output and error ("" for /dev/null; one file when equal)
    bool lines = false;              // descriptor 3 is a pipe whose lines reach the reader
    double wallSeconds = 0;          // the cap on its whole run; 0 for none
    // Told the child's process id once it runs, before any line is read (to send it a signal).
    std::function<void(int pid)> started;
};

struct ChildResult {
    bool started = false;
    bool stopped = false;    // ended by the reader, the cancel flag or the cap, not by itself
    bool timedOut = false;   // the cap passed
    bool signalled = false;  // died of a signal (SIGKILL from a stop included)
    int status = -1;         // its exit status when it exited
    int signal = 0;
    long peakKb = 0;    // the largest resident size of its process tree
    std::string error;  // why it could not be started
};

// The reader takes each line (without its newline) and returns false to stop the child.
using LineReader = std::function<bool(const std::string& line)>;

ChildResult runChild(const ChildSpec& spec, const LineReader& reader = {}, const std::atomic<bool>* cancel = nullptr);

// The folder for temporary files: $TMPDIR when it names one, else /tmp.
std::string temporaryFolder();

}  // namespace base
