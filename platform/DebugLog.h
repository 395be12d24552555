#pragma once
// The one switch for every layer's debug lines (progress, driver notes, the stand-ins' reports):
// QUENDRAX_DEBUG_LOG set to anything but empty or 0, or --verbose. Off, a run prints only where its
// save and data are and real problems.

#include <cstdarg>

namespace platform {

bool debugLogEnabled();     // read once, on first use
void setDebugLog(bool on);  // --verbose; tests
// To stdout, flushed, whole lines: the callers' leading and trailing newlines (the engine's
// lines start with one) and carriage returns are dropped, each line of the text ends in one '\n'.
// Debug lines stay English: they are read with the sources, never by a player.
void debugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void debugLogV(const char* format, va_list args);

}  // namespace platform
