#include "framework/DataFileReport.h"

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
        std::fprintf(stderr, "%s: %s\n", name.c_str(), why.c_str());
        std::fflush(stderr);
    }
}

void ForgetReportedDataFiles() { reported().clear(); }
