#pragma once
// The engine's progress lines (files opened, paths resolved, the display's configuration) are for
// whoever debugs a run: they reach standard output only under the debug-log switch
// (platform/DebugLog.h: QUENDRAX_DEBUG_LOG or --verbose).

namespace pravik::os {

bool debugOutputEnabled();                                                        // read once, on first use
void debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));  // whole lines, flushed

}  // namespace pravik::os
