// The game controller in the whole program: a headless, traced run on the sample data records
// the machine's first state at the controller's first frame.

#include "tests/e2e/GameRun.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

TEST(E2EGame, TraceShowsTheFirstStateAtTheControllersFirstFrame)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    test::TempDir dir;
    fs::create_directory_symlink(fs::path(root) / "app", dir.path() / "app");
    const test::GameRun run = test::play(dir.path(), "10 exit\n");
    ASSERT_FALSE(run.signalled) << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string& trace = run.trace;
    // Exactly one first entry, "N state -1 1", and no frame of the controller before it.
    std::istringstream lines(trace);
    int entries = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        long frame = -1;
        std::string kind, from, to;
        words >> frame >> kind >> from >> to;
        if (kind == "state" && from == "-1") {
            EXPECT_EQ(to, "1") << line;
            EXPECT_GE(frame, 0);
            EXPECT_LE(frame, 10);
            ++entries;
        }
    }
    EXPECT_EQ(entries, 1) << trace;
}

}  // namespace
