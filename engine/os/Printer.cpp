/*
 * Routes every log call through sink(), which answers null on a thread that called
 * silenceThisThread and otherwise answers the installed Logger, so a call is dropped in either
 * case. The level accessors read Logger directly and ignore the silence flag.
 */
#include "engine/os/Printer.h"

#include <cstdio>

#include "engine/ILogger.h"

namespace pravik::os {

ILogger* Printer::Logger = nullptr;

namespace {
// Per-thread flag: silencing one worker leaves the main thread's logging intact.
thread_local bool t_silent = false;

ILogger* sink() { return t_silent ? nullptr : Printer::Logger; }
}  // namespace

void Printer::silenceThisThread() { t_silent = true; }

void Printer::log(const char* text, ELOG_LEVEL level)
{
    if (ILogger* l = sink()) l->log(text, level);
}

void Printer::log(const char* text, const char* hint, ELOG_LEVEL level)
{
    if (ILogger* l = sink()) l->log(text, hint, level);
}

void Printer::log(const wchar_t* text, ELOG_LEVEL level)
{
    if (ILogger* l = sink()) l->log(text, level);
}

void Printer::logf(const char* format, ...)
{
    ILogger* l = sink();
    if (!l) return;
    va_list args;
    va_start(args, format);
    l->vlogf(ELL_INFORMATION, format, args);
    va_end(args);
}

void Printer::logf(ELOG_LEVEL level, const char* format, ...)
{
    ILogger* l = sink();
    if (!l) return;
    va_list args;
    va_start(args, format);
    l->vlogf(level, format, args);
    va_end(args);
}

void Printer::setLogLevel(ELOG_LEVEL level)
{
    if (Logger) Logger->setLogLevel(level);
}

ELOG_LEVEL Printer::getLogLevel() { return Logger ? Logger->getLogLevel() : ELL_NONE; }

void Printer::print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vprint(format, args);
    va_end(args);
}

void Printer::vprint(const char* format, va_list args)
{
    // Formatted into scratch and released again: there is no console to show it on.
    char buffer[4000];
    // A limit of 3998 leaves at most 3997 characters. Clamping n, also when vsnprintf reports a
    // failed or longer result, keeps the line feed and terminator at index 3998 at most.
    int n = std::vsnprintf(buffer, 3998, format, args);
    if (n < 0) n = 0;
    if (n > 3997) n = 3997;
    buffer[n] = '\n';
    buffer[n + 1] = '\0';
}

}  // namespace pravik::os
