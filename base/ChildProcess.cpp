/*
 * Runs a program with posix_spawn and waits for it, optionally reading the lines it writes to
 * descriptor 3. runChild builds argv and an environment from the ChildSpec, points the standard
 * streams at /dev/null or the given files, and starts the child in a new process group with a
 * cleared signal mask. It then loops: it polls the line pipe, or polls for exit every 20 ms once
 * the pipe has closed, until the child exits, the wall-clock cap passes, the cancel flag is set or
 * the reader refuses a line. Either way the whole group is killed and the child reaped, and the
 * result holds the exit status, the signal and peak memory. temporaryFolder takes TMPDIR only when
 * it is an absolute path to an existing folder.
 */
#include "base/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace base {

namespace {

// An entry without '=' counts as its own whole name.
std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

bool named(const std::string& entry, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        if (nameOf(entry) == name)
            return true;
    return false;
}

std::vector<std::string> environmentFor(const ChildSpec& spec)
{
    // Names the spec unsets or sets are dropped from the inherited environment, so a value given
    // in the spec replaces the inherited one rather than duplicating it.
    std::vector<std::string> names = spec.unset;
    for (const std::string& entry : spec.env)
        names.push_back(nameOf(entry));
    std::vector<std::string> out;
    for (char** e = environ; spec.inherit && e && *e; ++e)
        if (!named(*e, names))
            out.push_back(*e);
    // The C library's getenv takes the first of a name: only the last given is handed on.
    for (size_t i = 0; i < spec.env.size(); ++i) {
        // Only the last entry of each name is kept, in its own position. For example, env {A=1,
        // B=2, A=3} hands on B=2 then A=3.
        bool later = false;
        for (size_t j = i + 1; j < spec.env.size(); ++j)
            later = later || nameOf(spec.env[j]) == nameOf(spec.env[i]);
        if (!later)
            out.push_back(spec.env[i]);
    }
    return out;
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    // The pointers stay valid only while the strings are unchanged, which is why argv and envp are
    // built after both vectors are final.
    std::vector<char*> out;
    for (std::string& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Descriptors above the three standard ones and the trace's 3, so that handing the pipe to 3
// never meets a descriptor already there.
int above3(int fd)
{
    if (fd < 0 || fd > 3)
        return fd;
    // Takes the lowest free descriptor at or above 10 and closes the original. If fcntl fails, -1
    // comes back and the original is still closed.
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close(fd);
    return moved;
}

}  // namespace

std::string temporaryFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    struct stat st {};
    if (tmp && *tmp == '/' && stat(tmp, &st) == 0 && S_ISDIR(st.st_mode))
        return tmp;
    return "/tmp";
}

ChildResult runChild(const ChildSpec& spec, const LineReader& reader, const std::atomic<bool>* cancel)
{
    ChildResult result;
    std::vector<std::string> argStrings{spec.program};
    argStrings.insert(argStrings.end(), spec.args.begin(), spec.args.end());
    std::vector<std::string> envStrings = environmentFor(spec);
    std::vector<char*> argv = pointers(argStrings), envp = pointers(envStrings);

    int fds[2] = {-1, -1};
    if (spec.lines) {
        // Both ends are close-on-exec, so only the copy dup2'd onto 3 reaches the child.
        if (pipe2(fds, O_CLOEXEC) != 0) {
            result.error = std::string("no pipe: ") + std::strerror(errno);
            return result;
        }
        fds[0] = above3(fds[0]);
        fds[1] = above3(fds[1]);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int flags = O_WRONLY | O_CREAT | O_TRUNC;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, spec.outFile.empty() ? "/dev/null" : spec.outFile.c_str(), flags,
                                     0644);
    if (!spec.errFile.empty() && spec.errFile == spec.outFile)
        posix_spawn_file_actions_adddup2(&actions, 1, 2);  // one offset, so neither overwrites the other
    else
        posix_spawn_file_actions_addopen(&actions, 2, spec.errFile.empty() ? "/dev/null" : spec.errFile.c_str(), flags,
                                         0644);
    if (spec.lines)
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    // Nothing else of this process reaches the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, spec.lines ? 4 : 3);
    if (!spec.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, spec.folder.c_str());

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // These signals start with default handling in the child, whatever this process set for them.
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGXFSZ})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Process group 0 makes the child the leader of a new group, so kill(-pid) later reaches its
    // descendants too.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int failed = posix_spawn(&pid, spec.program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent's write end is closed at once, so that read sees end of file once every holder of
    // descriptor 3 has closed it.
    if (spec.lines)
        close(fds[1]);
    if (failed) {
        if (spec.lines)
            close(fds[0]);
        result.error = spec.program + ": " + std::strerror(failed);
        return result;
    }
    result.started = true;
    if (spec.started)
        spec.started(int(pid));

    using Clock = std::chrono::steady_clock;
    // A wallSeconds of zero or less means no cap: overdue is then never true.
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                             spec.wallSeconds > 0 ? spec.wallSeconds : 0));
    const auto overdue = [&] { return spec.wallSeconds > 0 && Clock::now() >= deadline; };
    const auto cancelled = [&] { return cancel && cancel->load(); };
    int status = 0;
    bool exited = false;
    rusage usage{};
    std::string pending;
    bool open = spec.lines;
    while (!result.stopped) {
        if (cancelled() || overdue()) {
            // timedOut is set only when the cap stopped the child; a cancel takes precedence when
            // both hold.
            result.timedOut = !cancelled();
            result.stopped = true;
            break;
        }
        if (!open) {
            // Waiting for the child alone, a short sleep at a time so the cap and the cancel are seen.
            const pid_t done = wait4(pid, &status, WNOHANG, &usage);
            if (done == pid) {
                exited = true;
                break;
            }
            usleep(20000);
            continue;
        }
        pollfd p{fds[0], POLLIN, 0};
        // Timeouts and poll errors simply go around the loop again, so the cap and the cancel are
        // checked every 20 ms.
        if (poll(&p, 1, 20) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // End of file and read errors both end line reading.
        if (n <= 0) {
            open = false;  // the child closed its end: wait for it to exit
            continue;
        }
        pending.append(buffer, size_t(n));
        // A line is handed on only once its newline arrives; the rest waits in pending for the
        // next read.
        for (size_t eol; !result.stopped && (eol = pending.find('\n')) != std::string::npos;) {
            // A reader that returns false stops the child; with no reader, the output is read and
            // dropped.
            if (reader && !reader(pending.substr(0, eol)))
                result.stopped = true;
            pending.erase(0, eol + 1);
        }
    }
    // The child's own children go with it, whichever way it ended.
    kill(-pid, SIGKILL);
    if (spec.lines)
        close(fds[0]);
    // When the child was stopped rather than seen to exit, it is reaped here with a blocking wait,
    // retried on EINTR, which also fills status and usage.
    if (!exited)
        while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {}
    result.peakKb = usage.ru_maxrss;
    result.signalled = WIFSIGNALED(status);
    result.signal = result.signalled ? WTERMSIG(status) : 0;
    // A child ended by a signal gets status -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace base
