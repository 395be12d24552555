#pragma once
// The engine's progress lines (files opened, paths resolved, the display's configuration) are for
// whoever debugs a run: they reach standard output only when QUENDRAX_DEBUG_LOG is set.

namespace pravik::os {

bool debugOutputEnabled();                                                        // read once, on first use
void debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));  // flushed

}  // namespace pravik::os
