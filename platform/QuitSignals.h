#pragma once
// SIGINT (Ctrl+C), SIGTERM (kill, timeout, a session's end) and SIGHUP (a terminal closed) ask the
// program to end as its own quit does. The handler only notes the signal; the event services
// turn it into the navigator's exit at the next turn of the pump (so a game with no window, or
// one whose loop never asks SDL for events, ends all the same), and a tool's long run takes it
// as its cancel flag. Once the quit has written what it writes, the process ends by that same
// signal, so that its parent (a shell, `timeout`) sees why it ended.

#include <atomic>

namespace platform {

// Before any thread starts and before SDL starts (which then installs no handlers of its own).
void catchQuitSignals();

int quitSignal();                      // the first of them received; 0 for none
const std::atomic<bool>& quitAsked();  // true once one came (a cancel flag for long runs)
bool takeQuitRequest();                // true once for each signal received (the event services)

// Ends the process at once, after flushing standard output and error: by the quit signal when
// one came (the status the shell shows is then 128 + its number), else with `status`.
[[noreturn]] void endProcess(int status);

// Tests: as if `signal` had come (0 forgets it), without sending one.
void setQuitSignalForTest(int signal);

}  // namespace platform
