#include "framework/DataFileReport.h"
#include "base/TerminalText.h"

#include <cstdio>
#include <set>

namespace {
std::set<std::string>& reported()
{
    static std::set<std::string> names;
    return names;
}
}  // namespace

void ReportDataFile(const std::string& name, const std::string& why)
{
    if (reported().insert(name).second) {
        // Both may hold names taken from the data's own bytes.
        std::fprintf(stderr, "quendrax: %s: %s\n", base::terminalText(name).c_str(), base::terminalText(why).c_str());
        std::fflush(stderr);
    }
}

void ForgetReportedDataFiles() { reported().clear(); }
