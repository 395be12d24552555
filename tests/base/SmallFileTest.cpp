// A player's small file is read whole or refused at once: a FIFO, a device or a folder under its
// name never makes the game wait, and a file larger than the limit is never read into memory.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

#include "base/SmallFile.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using base::ReadFailure;

TEST(SmallFile, ReadsRegularFilesWholeAndRefusesEverythingElseAtOnce)
{
    test::TempDir dir;
    const std::string fifo = dir.file("keys.cfg");
    // A FIFO with no writer would block an ordinary open for reading, so this case hangs the test
    // unless readSmallFile turns the path down without waiting for a writer.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The link's target holds the bytes the "a link to a file" case expects, so a symbolic link to
    // a regular file is followed and read.
    fs::create_symlink(dir.write("real.cfg", "left|Left|a|dpleft\n"), dir.file("link.cfg"));
    fs::create_directory(dir.file("folder.cfg"));
    // The limit is inclusive: an 8-byte file under limit 8 is read, while a 9-byte file is refused
    // as TooLarge. The kind is left value-initialised for reads that succeed and is only checked
    // when read is false.
    const struct {
        const char* why;
        std::string path;
        size_t limit;
        bool read;
        std::string bytes;
        ReadFailure::Kind kind;
    } cases[] = {
        {"a small file", dir.write("a.cfg", "1 2 300 500 0\n"), 64, true, "1 2 300 500 0\n", {}},
        {"an empty file", dir.write("empty.cfg", ""), 64, true, "", {}},
        {"exactly the limit", dir.write("eight.cfg", "12345678"), 8, true, "12345678", {}},
        {"a byte past the limit", dir.write("nine.cfg", "123456789"), 8, false, "", ReadFailure::TooLarge},
        {"bytes that are not text",
         dir.write("bin.cfg", std::string("\0\xff\n", 3)),
         8,
         true,
         std::string("\0\xff\n", 3),
         {}},
        {"a link to a file", dir.file("link.cfg"), 64, true, "left|Left|a|dpleft\n", {}},
        {"no file", dir.file("missing.cfg"), 64, false, "", ReadFailure::Missing},
        {"a FIFO without a writer", fifo, 64, false, "", ReadFailure::NotRegular},
        {"a folder", dir.file("folder.cfg"), 64, false, "", ReadFailure::NotRegular},
        {"a device that never ends", "/dev/zero", 64, false, "", ReadFailure::NotRegular},
        {"below a file", dir.file("a.cfg") + "/x", 64, false, "", ReadFailure::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Starting from "stale" shows that a success replaces the output rather than appending to
        // it, and that every refusal leaves it empty.
        std::string out = "stale";
        ReadFailure failure;
        EXPECT_EQ(base::readSmallFile(c.path, c.limit, out, &failure), c.read) << failure.reason;
        EXPECT_EQ(out, c.bytes);
        if (!c.read) {
            EXPECT_EQ(failure.kind, c.kind) << failure.reason;
            EXPECT_FALSE(failure.reason.empty());
            // Every refusal carries a non-zero error, including TooLarge and NotRegular.
            EXPECT_NE(failure.error, 0);
        }
    }
}

// readFileStart truncates instead of refusing: the 3004-byte file yields its first 2000 bytes, and
// the 3-byte file yields all 3.
TEST(SmallFile, TheStartOfAnyRegularFile)
{
    test::TempDir dir;
    const std::string f = dir.write("wzt5.sav.damaged-1", std::string(3000, 'x') + "tail");
    const std::string fifo = dir.file("wzt5.sav.damaged-2");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The same output string is reused, so the FIFO call must clear "abc" to "" on refusal.
    std::string out;
    ASSERT_TRUE(base::readFileStart(f, 2000, out));
    EXPECT_EQ(out, std::string(2000, 'x'));
    ASSERT_TRUE(base::readFileStart(dir.write("short", "abc"), 2000, out));
    EXPECT_EQ(out, "abc");
    ReadFailure failure;
    EXPECT_FALSE(base::readFileStart(fifo, 2000, out, &failure));
    EXPECT_EQ(failure.kind, ReadFailure::NotRegular);
    EXPECT_EQ(out, "");
}

}  // namespace
