#include "platform/QuitSignals.h"

#include <SDL2/SDL.h>
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// Written from the handler: lock-free, so async-signal-safe.
std::atomic<int> g_signal{0};
std::atomic<bool> g_asked{false};
std::atomic<bool> g_pending{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

void noteQuitSignal(int signal)
{
    int none = 0;
    g_signal.compare_exchange_strong(none, signal);
    g_asked.store(true);
    g_pending.store(true);
}

}  // namespace

void catchQuitSignals()
{
    // SDL's handlers would push SDL_QUIT into a queue that a game without a window never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = noteQuitSignal;
    action.sa_flags = SA_RESTART;  // the game's reads and waits go on; the frame loop sees the flag
    sigemptyset(&action.sa_mask);
    for (int s : kQuitSignals)
        sigaddset(&action.sa_mask, s);
    for (int s : kQuitSignals) {
        // One ignored by whoever started us (nohup's SIGHUP) stays ignored.
        struct sigaction was {};
        if (sigaction(s, nullptr, &was) == 0 && was.sa_handler == SIG_IGN)
            continue;
        sigaction(s, &action, nullptr);
    }
}

int quitSignal() { return g_signal.load(); }

const std::atomic<bool>& quitAsked() { return g_asked; }

bool takeQuitRequest() { return g_pending.exchange(false); }

void endProcess(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    if (const int signal = g_signal.load()) {
        std::signal(signal, SIG_DFL);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal);
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        std::raise(signal);
        status = 128 + signal;  // only if the signal did not end us
    }
    std::_Exit(status);
}

void setQuitSignalForTest(int signal)
{
    g_signal.store(signal);
    g_asked.store(signal != 0);
    g_pending.store(signal != 0);
}

}  // namespace platform
