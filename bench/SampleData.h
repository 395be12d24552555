#pragma once
// The sample data for the whole-program benchmarks: built once per run, beside the benchmark
// executable's own builder, into a folder of this process. Empty when the builder fails.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/os/StandardRandom.h"
#include "engine/os/Timer.h"
#include "framework/ZyGame.h"
#include "platform/Clock.h"

namespace bench {

// The sample data, built once into a folder of this process's own, which goes when the process
// ends (children end with _Exit and leave it alone); "" when the builder fails.
inline const std::string& sampleData()
{
    namespace fs = std::filesystem;
    struct SFolder {
        fs::path dir;
        std::string sample;
        ~SFolder()
        {
            std::error_code ec;
            if (!dir.empty())
                fs::remove_all(dir, ec);
        }
    };
    static SFolder folder;
    static const bool built = [] {
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0)
            return false;
        self[n] = 0;
        const fs::path builder = fs::path(self).parent_path() / "quendrax-data";
        folder.dir = fs::temp_directory_path() / ("quendrax-bench-boot-" + std::to_string(getpid()));
        fs::remove_all(folder.dir);
        const std::string command =
            "'" + builder.string() + "' '" + (folder.dir / "sample").string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return false;
        folder.sample = (folder.dir / "sample").string();
        return true;
    }();
    (void)built;
    return folder.sample;
}

// In a benchmark's child: the game's set-up for a run in `run` (app/ beside the save folder
// data/): headless, silent, timed by the script's frame clock, never sleeping nor exiting.
// False when the folder cannot be entered.
inline bool EnterRun(const std::filesystem::path& run)
{
    std::ofstream(run / "script.txt") << "100000 exit\n";
    setenv("QUENDRAX_VIDEO", "headless", 1);
    setenv("QUENDRAX_AUDIO", "null", 1);
    setenv("QUENDRAX_SCRIPT", (run / "script.txt").c_str(), 1);
    std::fflush(stdout);
    if (chdir(run.c_str()) != 0 || !std::freopen("/dev/null", "w", stdout))
        return false;
    pravik::os::Timer::setTimeSource([]() -> uint64_t { return platform::Clock::frameTimeMs() * 1000; });
    pravik::os::seedStandardRand(1u);
    ZyGame::SetHooks({[](unsigned) {}, [](int) {}});
    return true;
}

// Whole-program measurements run in a fresh process: the benchmark executable started again
// (exec, not a bare fork, whose copy of the GL driver's worker threads could leave it waiting
// forever), so the game's statics start fresh for each one. A child is a named function of the
// executable, registered with BENCH_CHILD, given its string arguments and a pipe it writes one
// result to before it ends.
using ChildMain = void (*)(const std::vector<std::string>& args, int out);

inline std::map<std::string, ChildMain>& children()
{
    static std::map<std::string, ChildMain> named;
    return named;
}

struct ChildRegistration {
    ChildRegistration(const char* name, ChildMain main) { children()[name] = main; }
};
#define BENCH_CHILD(name, function) \
    static const bench::ChildRegistration benchChild_##function { name, function }

inline constexpr const char* kChildFlag = "--bench-child";

// In the started process: runs child `argv[2]` when the executable was started as one.
inline bool runChildIfAsked(int argc, char** argv)
{
    if (argc < 4 || std::string_view(argv[1]) != kChildFlag)
        return false;
    const auto found = children().find(argv[2]);
    const int out = std::atoi(argv[3]);
    if (found != children().end())
        found->second(std::vector<std::string>(argv + 4, argv + argc), out);
    std::_Exit(0);
}

// Starts child `name` with `args` and reads its result; R() when it writes less or does not
// answer within a bound (then it is ended with a message, so a benchmark run always finishes).
template <class R>
R fromChild(const char* name, const std::vector<std::string>& args)
{
    R r;
    int fds[2];
    if (pipe(fds) != 0)
        return r;
    std::vector<std::string> words = {"quendrax-bench", kChildFlag, name, std::to_string(fds[1])};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        execv("/proc/self/exe", argv.data());
        std::_Exit(127);
    }
    close(fds[1]);
    size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&r);
    constexpr int kChildBoundMs = 300000;
    bool answered = true;
    while (pid > 0 && got < sizeof r) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, kChildBoundMs) <= 0) {
            answered = false;
            break;
        }
        const ssize_t n = read(fds[0], bytes + got, sizeof r - got);
        if (n <= 0)
            break;
        got += size_t(n);
    }
    close(fds[0]);
    if (pid > 0 && !answered) {
        std::fprintf(stderr, "benchmark child %s (%d) gave no answer within %d s: ended\n", name, int(pid),
                     kChildBoundMs / 1000);
        kill(pid, SIGKILL);
    }
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    if (got != sizeof r)
        r = R();
    return r;
}

}  // namespace bench
