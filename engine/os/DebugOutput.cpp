#include "engine/os/DebugOutput.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace pravik::os {

bool debugOutputEnabled()
{
    static const bool enabled = [] {
        const char* value = std::getenv("QUENDRAX_DEBUG_LOG");
        return value && *value && *value != '0';
    }();
    return enabled;
}

void debugPrintf(const char* format, ...)
{
    if (!debugOutputEnabled()) return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

}  // namespace pravik::os
