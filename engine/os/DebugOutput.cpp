/*
 * Forwards engine debug lines to the platform log, checking the switch before va_start so that
 * disabled runs skip all formatting.
 */
#include "engine/os/DebugOutput.h"

#include "platform/DebugLog.h"

#include <cstdarg>
#include <cstdio>

namespace pravik::os {

bool debugOutputEnabled() { return platform::debugLogEnabled(); }

void debugPrintf(const char* format, ...)
{
    if (!debugOutputEnabled()) return;
    va_list args;
    va_start(args, format);
    platform::debugLogV(format, args);
    va_end(args);
}

}  // namespace pravik::os
