/*
 * Builds the sample data once per builder binary and shares it between test processes.
 * sampleDataRoot names a folder under test-data after the builder's modification time in
 * nanoseconds and holds an exclusive file lock while it works. Under that lock it either reuses a
 * folder that has the "complete" mark, or runs the builder into "building", removes every other
 * folder, renames "building" into place and writes the mark.
 */
#include "tests/tools/quendrax-data/SampleData.h"

#include "base/ChildProcess.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace test {

int runDataBuilder(const std::string& dir, std::string* output)
{
    TempDir said;
    base::ChildSpec spec;
    spec.program = QUENDRAX_DATA;
    spec.args = {dir};
    // Standard output and error share one file, which is what the caller gets back as output.
    spec.outFile = spec.errFile = said.file("said.txt");
    spec.wallSeconds = runGuardSeconds();
    const base::ChildResult child = base::runChild(spec);
    if (output)
        *output = readFile(spec.outFile) + (child.started ? "" : child.error + "\n");
    // A start failure, a signal or the wall-time guard all give -1, so 0 means the builder exited
    // with status 0 by itself.
    return child.started && !child.signalled && !child.timedOut ? child.status : -1;
}

std::string sampleDataRoot(std::string* why)
{
    namespace fs = std::filesystem;
    struct stat info {};
    if (stat(QUENDRAX_DATA, &info) != 0) {
        if (why)
            *why = "no builder at " + std::string(QUENDRAX_DATA);
        return "";
    }
    const fs::path base = fs::path(QUENDRAX_DATA).parent_path().parent_path() / "test-data";
    // For example, an mtime of 5 s and 7 ns gives the folder "5000000007"; a rebuilt builder gets
    // a new folder.
    const fs::path root = base / std::to_string(info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec);
    std::error_code ec;
    fs::create_directories(base, ec);
    const int lock = open((base / "lock").c_str(), O_CREAT | O_RDWR, 0644);
    // If the lock file cannot be opened, the code goes on without the lock.
    if (lock >= 0)
        flock(lock, LOCK_EX);
    std::string result;
    // The mark is written only after the rename, so a folder without it is built again.
    if (fs::exists(root / "complete")) {
        result = root.string();
    } else {
        fs::remove_all(base / "building", ec);
        std::string output;
        if (runDataBuilder((base / "building").string(), &output) == 0) {
            // Older builds of the data go; only the current one is kept.
            for (const auto& entry : fs::directory_iterator(base, ec))
                if (entry.is_directory() && entry.path().filename() != "building")
                    fs::remove_all(entry.path(), ec);
            fs::rename(base / "building", root, ec);
            FILE* mark = std::fopen((root / "complete").c_str(), "w");
            if (mark)
                std::fclose(mark);
            result = root.string();
        } else if (why) {
            *why = output;
        }
    }
    if (lock >= 0) {
        flock(lock, LOCK_UN);
        close(lock);
    }
    return result;
}

}  // namespace test
