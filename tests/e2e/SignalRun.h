#pragma once
// A run of the game (or a tool) that is sent a signal once it is under way: the game's trace is
// read from a pipe as it is written, the signal goes to the process the moment a line holds the
// word awaited, and the time from there to the process's end is measured and printed.

#include "base/ChildProcess.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace test {

// A quit asked by a signal ends within two seconds on a quiet machine (the figure each test
// prints). Beside seven other drawn games a frame alone can take half a second, so the bound
// asserted leaves room for that, and still fails a signal that is ignored or a quit that hangs.
constexpr double kQuitSeconds = 10.0;

struct SignalledRun {
    base::ChildResult child;
    bool sent = false;   // the awaited line came and the signal went
    double seconds = 0;  // from the signal to the end
    std::string trace;   // every line read
};

// `spec` runs with its trace on descriptor 3 (QUENDRAX_TRACE=/dev/fd/3). `ready` decides, from a
// line and the process id, when to send `signal`.
inline SignalledRun runAndSignal(base::ChildSpec spec, int signal,
                                 const std::function<bool(const std::string& line, int pid)>& ready)
{
    SignalledRun r;
    int pid = -1;
    spec.lines = true;
    spec.started = [&](int started) { pid = started; };
    std::chrono::steady_clock::time_point sentAt;
    // A process that ignores the signal is stopped a while after it, not at the run's cap.
    std::atomic<bool> cancel{false};
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread bound;
    r.child = base::runChild(
        spec,
        [&](const std::string& line) {
            r.trace += line + "\n";
            if (!r.sent && pid > 0 && ready(line, pid)) {
                r.sent = true;
                sentAt = std::chrono::steady_clock::now();
                kill(pid, signal);
                bound = std::thread([&] {
                    std::unique_lock<std::mutex> hold(lock);
                    if (!ended.wait_for(hold, std::chrono::seconds(30), [&] { return done; }))
                        cancel = true;
                });
            }
            return true;
        },
        &cancel);
    if (r.sent)
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sentAt).count();
    {
        std::lock_guard<std::mutex> hold(lock);
        done = true;
    }
    ended.notify_all();
    if (bound.joinable())
        bound.join();
    return r;
}

// The signal sent at the first line holding `word`.
inline SignalledRun runAndSignal(const base::ChildSpec& spec, int signal, const std::string& word)
{
    return runAndSignal(spec, signal,
                        [word](const std::string& line, int) { return line.find(word) != std::string::npos; });
}

// The trace's last line; the quit writes "FRAME exit" as its last.
inline std::string lastLine(const std::string& text)
{
    const size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos)
        return "";
    const size_t start = text.rfind('\n', end);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    return text.substr(from, end + 1 - from);
}

// Ended by `signal` itself, after its own quit: neither stopped by the runner nor cut by its cap.
inline bool endedBy(const base::ChildResult& r, int signal)
{
    return r.started && !r.stopped && !r.timedOut && r.signalled && r.signal == signal;
}

}  // namespace test
