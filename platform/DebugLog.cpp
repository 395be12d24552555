/*
 * Decides once whether debug lines print, from the environment unless setDebugLog decides first,
 * and writes each message while enabled to stdout as whole non-empty lines, carriage returns
 * removed, flushed after every call.
 */
#include "platform/DebugLog.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

// -1: not yet read from the environment.
std::atomic<int> g_enabled{-1};

}  // namespace

bool debugLogEnabled()
{
    int on = g_enabled.load(std::memory_order_relaxed);
    if (on < 0) {
        const char* value = std::getenv("QUENDRAX_DEBUG_LOG");
        // Any non-empty value but exactly "0" turns logging on, so "00" or "no" count as on.
        on = value && *value && !(value[0] == '0' && value[1] == 0) ? 1 : 0;
        int unread = -1;
        // When setDebugLog or another thread stored first, the exchange fails and loads that
        // stored value into unread, which then wins.
        if (!g_enabled.compare_exchange_strong(unread, on))
            on = unread;
    }
    return on == 1;
}

// Called before first use, this keeps the environment from ever being read.
void setDebugLog(bool on) { g_enabled.store(on ? 1 : 0); }

void debugLogV(const char* format, va_list args)
{
    if (!debugLogEnabled())
        return;
    char small[512];
    va_list again;
    va_copy(again, args);
    // vsnprintf returns the full length wanted, so a longer message is formatted again from the
    // copy, since args is spent.
    const int n = std::vsnprintf(small, sizeof small, format, args);
    std::string text;
    if (n >= int(sizeof small)) {
        text.resize(size_t(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(size_t(n));
    } else if (n > 0) {
        // A zero or negative result leaves text empty and nothing is written.
        text.assign(small, size_t(n));
    }
    va_end(again);
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // For "\nscore 3\r\n" the empty first piece is skipped and "score 3" is written with one
        // '\n'.
        std::string line = text.substr(start, end - start);
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        if (!line.empty())
            out += line + '\n';
        start = end + 1;
    }
    if (out.empty())
        return;
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

void debugLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    debugLogV(format, args);
    va_end(args);
}

}  // namespace platform
