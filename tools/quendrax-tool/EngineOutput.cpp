/*
 * Provides the logger that keeps only the engine's first error, a guard that points standard
 * output at /dev/null, and a null-driver device factory. FirstEngineError sets itself as
 * Printer::Logger when constructed and clears that pointer when destroyed. QuietStdout saves file
 * descriptor 1 and restores it on destruction.
 */
#include "EngineOutput.h"

#include "engine/os/Printer.h"

#include <unistd.h>

#include <cstdio>

namespace tool {

FirstEngineError::FirstEngineError(pravik::ELOG_LEVEL least) : ILogger(1), m_least(least)
{
    pravik::os::Printer::Logger = this;
}

FirstEngineError::~FirstEngineError() { pravik::os::Printer::Logger = nullptr; }

void FirstEngineError::vlogf(pravik::ELOG_LEVEL level, const char* format, va_list args)
{
    char text[512];
    // A message longer than 511 bytes is cut short.
    std::vsnprintf(text, sizeof text, format, args);
    keep(text, nullptr, level);
}

void FirstEngineError::keep(const char* text, const char* hint, pravik::ELOG_LEVEL level)
{
    // Once m_text holds an error, later reports are ignored, so the first one wins.
    if (level < m_least || !text || !m_text.empty())
        return;
    m_text = text;
    while (!m_text.empty() && m_text.back() == '\n')
        m_text.pop_back();
    if (hint && *hint)
        m_text += std::string(": ") + hint;
}

QuietStdout::QuietStdout()
{
    // Flushing first sends already buffered output to the real standard output before the
    // redirect.
    std::fflush(stdout);
    m_saved = dup(STDOUT_FILENO);
    if (FILE* null = std::fopen("/dev/null", "w")) {
        dup2(fileno(null), STDOUT_FILENO);
        std::fclose(null);
    }
}

QuietStdout::~QuietStdout()
{
    std::fflush(stdout);
    if (m_saved >= 0) {
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
    }
}

boost::intrusive_ptr<pravik::IDevice> createNullDevice()
{
    pravik::SCreationParameters parameters;
    parameters.DriverType = pravik::video::EDT_NULL;
    // false makes the pointer adopt the reference that createDeviceEx returns instead of adding
    // another.
    return boost::intrusive_ptr<pravik::IDevice>(pravik::createDeviceEx(parameters), false);
}

}  // namespace tool
