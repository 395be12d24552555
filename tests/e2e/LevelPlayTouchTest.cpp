// The racket's touch path outside a level: the touch pad hands every finger to the racket drag,
// so a finger dragged over an empty part of the main menu must leave the run exactly as it was:
// the same states, loads, sounds and saves on the same frames as the run without it (the
// touch pad's echo of the fingers aside).

#include "tests/e2e/GameRun.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The trace without the touch pad's own echo of the fingers.
std::string withoutPointer(const std::string& trace)
{
    std::istringstream lines(trace);
    std::string out;
    for (std::string line; std::getline(lines, line);)
        if (line.find(" pointer ") == std::string::npos)
            out += line + "\n";
    return out;
}

TEST(E2ELevelPlayTouch, AFingerDraggedOverTheEmptyMenuChangesNothing)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    // Through the logo and the splash to the settled menu.
    const std::string boot = test::kBoot;
    // Across the sky between the title and the bricks, both ways, then lifted.
    std::ostringstream drag;
    drag << "330 touch 2 40 440\n";
    for (int i = 1; i <= 26; ++i)
        drag << 330 + i << " move 2 " << 40 + 20 * i << " " << 440 + (i % 3) * 10 << "\n";
    for (int i = 1; i <= 13; ++i)
        drag << 356 + i << " move 2 " << 560 - 40 * i << " 450\n";
    drag << "370 release 2 40 450\n";

    test::TempDir plain, dragged;
    fs::copy(fs::path(root) / "app", plain.path() / "app", fs::copy_options::recursive);
    fs::copy(fs::path(root) / "app", dragged.path() / "app", fs::copy_options::recursive);
    const test::GameRun a = test::play(plain.path(), boot + "400 exit\n");
    const test::GameRun b = test::play(dragged.path(), boot + drag.str() + "400 exit\n");
    ASSERT_FALSE(a.signalled) << a.err;
    ASSERT_FALSE(b.signalled) << b.err;
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(b.status, 0) << b.err;
    ASSERT_NE(a.trace.find("state 5 26"), std::string::npos) << a.trace;
    EXPECT_NE(b.trace.find("pointer dragged"), std::string::npos) << "the drag reached the touch pad";
    EXPECT_EQ(withoutPointer(b.trace), withoutPointer(a.trace));
}

}  // namespace
