/*
 * Formats a message into a 256-byte buffer, where vsnprintf truncates longer text, and prints it
 * as one prefixed line on stderr.
 */
#include "audio/decoders/DecoderLog.h"

#include <cstdarg>
#include <cstdio>

namespace kez {

void DecoderLog(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fprintf(stderr, "quendrax: kez: %s\n", line);
}

}  // namespace kez
