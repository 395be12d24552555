#include "program/DataCheck.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Files every data folder the builder makes holds and the boot reads first.
constexpr const char* kMarkers[] = {"1/COS.ARRAY", "2/FONTTABLEARRAY.ARRAY", "6/ATANTABLEARRAY.ARRAY"};

constexpr const char* kHowTo = "quendrax: make data with 'quendrax-data DIR' and start with 'quendrax --data DIR'";

bool isFolder(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool isPlainFile(const fs::path& p)
{
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

}  // namespace

std::string dataBesideProgram(const std::string& exe)
{
    if (exe.empty())
        return "";
    return (fs::path(exe).parent_path().parent_path() / "share/quendrax/app/native/data/").lexically_normal().string();
}

DataCheck checkData(const std::string& data, bool named, const std::string& beside)
{
    DataCheck c;
    if (!isFolder(data)) {
        if (named)
            c.lines = {"quendrax: no folder " + data, kHowTo};
        else if (beside.empty() || beside == data)
            c.lines = {"quendrax: no game data in " + data, kHowTo};
        else
            c.lines = {"quendrax: no game data in " + data + " nor " + beside, kHowTo};
        return c;
    }
    std::string missing;
    int found = 0;
    for (const char* marker : kMarkers) {
        if (isPlainFile(fs::path(data) / marker))
            ++found;
        else
            missing += std::string(missing.empty() ? "" : ", ") + marker;
    }
    if (found == 0) {
        c.lines = {"quendrax: " + data + " is not game data (no " + kMarkers[0] + ")", kHowTo};
        return c;
    }
    if (!missing.empty()) {
        c.lines = {"quendrax: the game data in " + data + " is damaged: " + missing + " missing",
                   "quendrax: make it again with 'quendrax-data DIR'"};
        return c;
    }
    c.ok = true;
    return c;
}
