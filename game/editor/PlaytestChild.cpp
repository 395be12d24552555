// One playtest seed in a child game: the same program on the level file, headless, undrawn and
// silent, driven by a script that hands the racket to the casual player, in a folder of its own
// whose data is the parent's (linked) and whose save is its own. The child's trace is read as it
// grows; the child is stopped once the level has ended, or after the level's longest clock.
#include "game/editor/PlaytestVerdict.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace editor {

namespace {

constexpr int kFrameMs = 16;
constexpr int kStartFrame = 200;                   // the boot's loadings are over
constexpr int kLastFrame = 20 * 60000 / kFrameMs;  // twenty minutes of play: the clock is out long before
constexpr int kPollMs = 50;

std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

SSeedRun ReadRunTrace(const std::string& trace)
{
    SSeedRun r;
    std::istringstream in(trace);
    long long levelFrame = -1, lastTime = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream w(line);
        long long frame = 0;
        std::string what;
        if (!(w >> frame >> what))
            continue;
        if (what == "level") {
            levelFrame = frame;
            r = SSeedRun{};
        } else if (levelFrame < 0) {
            continue;
        } else if (what == "time") {
            w >> lastTime;
        } else if (what == "ball") {
            std::string lost;
            if (w >> lost && lost == "lost")
                ++r.ballsLost;
        } else if (what == "end") {
            std::string how;
            w >> how;
            r.finished = how == "won" || how == "lost";
            r.won = how == "won";
            r.msPlayed = int(std::min<long long>((frame - levelFrame) * kFrameMs, 1 << 30));
            r.msLeft = int(std::max<long long>(0, std::min<long long>(lastTime, 1 << 30)));
            break;
        }
    }
    return r;
}

SSeedRun RunSeedInChild(const std::string& program, const std::string& levelPath, int seed,
                        const std::atomic<bool>& cancel)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    char folderTemplate[] = "/tmp/quendrax-playtest-XXXXXX";
    const char* made = ::mkdtemp(folderTemplate);
    if (!made)
        return {};
    const fs::path folder = made;
    fs::create_directory_symlink(fs::absolute("app", ec), folder / "app", ec);
    const std::string script = (folder / "script.txt").string(), trace = (folder / "trace.txt").string();
    {
        std::ofstream s(script);
        s << kStartFrame << " test autoplay casual " << seed << "\n" << kLastFrame << " exit\n";
    }
    const std::string absoluteLevel = fs::absolute(levelPath, ec).string();
    // Everything the child needs is made before the fork: a threaded parent may only make
    // async-signal-safe calls in it.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        const std::string key = v.substr(0, v.find('='));
        if (key != "QUENDRAX_VIDEO" && key != "QUENDRAX_AUDIO" && key != "QUENDRAX_DRAW" && key != "QUENDRAX_SCRIPT" &&
            key != "QUENDRAX_TRACE" && key != "LP_NUM_THREADS" && key != "QUENDRAX_TRACE_WORK" &&
            key != "QUENDRAX_TRACE_MEMORY")
            env.push_back(v);
    }
    env.insert(env.end(), {"QUENDRAX_VIDEO=headless", "QUENDRAX_AUDIO=null", "QUENDRAX_DRAW=off",
                           "QUENDRAX_SCRIPT=" + script, "QUENDRAX_TRACE=" + trace, "LP_NUM_THREADS=1"});
    std::vector<char*> envp;
    for (std::string& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string programCopy = program, play = "--play", level = absoluteLevel;
    char* argv[] = {programCopy.data(), play.data(), level.data(), nullptr};
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.c_str()) != 0 || devNull < 0)
            ::_exit(127);
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    if (devNull >= 0)
        ::close(devNull);
    SSeedRun r;
    if (child > 0) {
        for (;;) {
            int status = 0;
            const pid_t done = ::waitpid(child, &status, WNOHANG);
            r = ReadRunTrace(readAll(trace));
            if (done == child)
                break;
            if (r.finished || cancel) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                break;
            }
            ::usleep(kPollMs * 1000);
        }
    }
    if (cancel)
        r = {};
    fs::remove_all(folder, ec);
    return r;
}

}  // namespace editor
