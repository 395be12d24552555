// The run trace: with QUENDRAX_TRACE=PATH, one line per event of the game's flow, each starting
// with the frame number (platform::Clock::frames()), so a scripted run can be compared line by
// line. Lines in use: "FRAME state OLD NEW", "FRAME load TYPE STEP", "FRAME sound ID",
// "FRAME music ID", "FRAME save", and the shell's "FRAME pause", "FRAME resume", "FRAME idle",
// "FRAME pointer pressed|dragged|released X Y", "FRAME exit".
// Level play adds "FRAME event ID start|end" (a script event), "FRAME camera LIMIT" (the
// current camera limit changed; -1 is the whole level) and "FRAME cache BLITS" when a
// brick-layer cache build completes. With QUENDRAX_TRACE_MEMORY=N, "FRAME memory KB" (the
// resident memory) every N frames; with QUENDRAX_TRACE_WORK=N, "FRAME work frames N median MS
// p99 MS worst MS over N" every N frames and at the exit (the main thread's CPU time per frame
// so far, ZyGame.cpp). "FRAME focus X Y W H frame X Y W H" where the keys' focus moves (W 0: none),
// with the rectangle its frame is drawn in; "FRAME label NAME X Y W H" where a label or badge a
// focus frame must leave in sight is drawn, when it moves; "FRAME prompt STATE ID" where a screen's
// "tap to continue" is drawn in the string table's wording ID; "FRAME keys ID TEXT" where a prompt
// or tip for the keys or the pad is filled with the keys bound now, when what it says changes.
// Each line is flushed as written, so a process that ends abruptly keeps its trace.
// Main thread only.
#pragma once

#include <string>

// printf-style text after the frame number; does nothing when no trace is open.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool TraceEnabled();

// Tests: write to path (empty closes the trace); the environment is not read again.
void TraceOpen(const std::string& path);
