// A kept file is replaced whole or not at all: whatever stops the write (a full disk, a size
// limit, something in the temporary's place), the old file stays, nothing is left beside it and
// the one line names the file and the reason. And a path never reaches the terminal raw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "base/AtomicFile.h"
#include "base/TerminalText.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

size_t entries(const fs::path& dir)
{
    return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(AtomicFile, ReplacesTheFileWholeAndLeavesNothingBeside)
{
    test::TempDir dir;
    const std::string f = dir.file("keys.cfg");
    // A temporary left longer by a killed run of the same process id must not bleed into the
    // next file.
    dir.write(fs::path(base::temporaryPathOf(f)).filename().string(),
              "left behind by a run that was killed, longer than any content\n");
    for (const std::string& bytes :
         {std::string("first\n"), std::string("second, longer\n"), std::string(), std::string("\0\xff\n", 3)}) {
        base::WriteFailure failure;
        ASSERT_TRUE(base::writeFileAtomically(f, bytes, &failure)) << failure.line;
        EXPECT_EQ(test::readFile(f), bytes);
        EXPECT_EQ(entries(dir.path()), 1u);
    }
}

TEST(AtomicFile, WrittenPieceByPieceTheNameAppearsOnlyAtTheCommit)
{
    test::TempDir dir;
    const std::string f = dir.write("scores.txt", "old\n");
    {
        base::AtomicFile file(f);
        ASSERT_TRUE(file.write("new "));
        ASSERT_TRUE(file.write("bytes\n"));
        EXPECT_EQ(test::readFile(f), "old\n");
        ASSERT_TRUE(file.commit());
        EXPECT_FALSE(file.failed());
    }
    EXPECT_EQ(test::readFile(f), "new bytes\n");
    {
        base::AtomicFile abandoned(f);  // never committed: as if nothing was asked
        ASSERT_TRUE(abandoned.write("half"));
    }
    EXPECT_EQ(test::readFile(f), "new bytes\n");
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(AtomicFile, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    test::TempDir dir;
    const std::string f = dir.write("window.cfg", "good\n");
    const std::string tmp = base::temporaryPathOf(f);
    fs::create_directories(dir.path() / "taken" / "inside");  // a folder that is not empty is never replaced
    const struct {
        const char* why;
        std::string target;
        std::function<void()> block;
        int error;
        std::string named;  // the file the line must name
    } cases[] = {
        // /dev/full answers every write with ENOSPC, as a full disk does.
        {"full disk", f, [&] { fs::create_symlink("/dev/full", tmp); }, ENOSPC, tmp},
        {"a folder in the way", f, [&] { fs::create_directory(tmp); }, EISDIR, tmp},
        // A FIFO without a reader answers at once: a write never waits for one.
        {"a FIFO in the way", f, [&] { ::mkfifo(tmp.c_str(), 0644); }, ENXIO, tmp},
        {"a folder that is missing", dir.file("missing/window.cfg"), [] {}, ENOENT,
         base::temporaryPathOf(dir.file("missing/window.cfg"))},
        {"a name that is a folder", dir.file("taken"), [] {}, 0, dir.file("taken")},
        {"no name", dir.path().string() + "/", [] {}, EISDIR, dir.path().string() + "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        c.block();
        base::WriteFailure failure;
        EXPECT_FALSE(base::writeFileAtomically(c.target, "bad\n", &failure));
        if (c.error != 0) {
            EXPECT_EQ(failure.error, c.error) << failure.line;
        }
        EXPECT_NE(failure.error, 0);
        EXPECT_NE(failure.line.find(c.named), std::string::npos) << failure.line;
        EXPECT_EQ(failure.line.find('\n'), std::string::npos) << failure.line;
        EXPECT_EQ(test::readFile(f), "good\n");
        std::error_code ec;
        if (!fs::is_directory(tmp, ec) || fs::is_empty(tmp, ec))
            fs::remove(tmp, ec);
        EXPECT_EQ(entries(dir.path()), 2u) << "nothing left beside it";
    }
    EXPECT_TRUE(fs::is_directory(dir.path() / "taken" / "inside"));
}

// A player's settings linked from a dotfiles folder keep their links: the file at the end of
// the chain (however its targets are written) takes the bytes and keeps its mode, nothing is left
// in either folder, and a link that leads to no file it could replace is refused, left as it was.
TEST(AtomicFile, ANameThatIsASymbolicLinkStaysOneAndItsFileTakesTheBytes)
{
    const mode_t umask = ::umask(022);
    struct Case {
        const char* why;
        // Makes home/keys.cfg and what it leads to in `dir`; returns the file that must take the
        // bytes, empty when the write is refused.
        std::function<fs::path(const fs::path& dir)> make;
        mode_t mode;  // the written file's
        int error;    // of a refusal
    };
    const auto file = [](const fs::path& at, mode_t mode) {
        fs::create_directories(at.parent_path());
        std::ofstream(at) << "old\n";
        fs::permissions(at, fs::perms(mode));
        return at;
    };
    const Case cases[] = {
        {"a new file", [](const fs::path& d) { return d / "home/keys.cfg"; }, 0644, 0},
        {"a plain file", [&](const fs::path& d) { return file(d / "home/keys.cfg", 0644); }, 0644, 0},
        {"a private file", [&](const fs::path& d) { return file(d / "home/keys.cfg", 0600); }, 0600, 0},
        {"a file its group reads", [&](const fs::path& d) { return file(d / "home/keys.cfg", 0640); }, 0640, 0},
        {"a relative link",
         [&](const fs::path& d) {
             fs::create_symlink("../dotfiles/keys.cfg", d / "home/keys.cfg");
             return file(d / "dotfiles/keys.cfg", 0600);
         },
         0600, 0},
        {"an absolute link",
         [&](const fs::path& d) {
             fs::create_symlink(d / "dotfiles/keys.cfg", d / "home/keys.cfg");
             return file(d / "dotfiles/keys.cfg", 0640);
         },
         0640, 0},
        {"a chain of links, each relative to its own folder",
         [&](const fs::path& d) {
             fs::create_directories(d / "dotfiles/deep");
             fs::create_symlink("../dotfiles/quendrax", d / "home/keys.cfg");
             fs::create_symlink("deep/keys.cfg", d / "dotfiles/quendrax");
             fs::create_symlink(d / "store/keys.cfg", d / "dotfiles/deep/keys.cfg");
             return file(d / "store/keys.cfg", 0600);
         },
         0600, 0},
        {"a link to no file yet, in a folder that exists",
         [](const fs::path& d) {
             fs::create_directories(d / "dotfiles");
             fs::create_symlink("../dotfiles/keys.cfg", d / "home/keys.cfg");
             return d / "dotfiles/keys.cfg";
         },
         0644, 0},
        {"a link into a folder that is missing",
         [](const fs::path& d) {
             fs::create_symlink("../dotfiles/keys.cfg", d / "home/keys.cfg");
             return fs::path();
         },
         0, ENOENT},
        {"a link to a folder",
         [](const fs::path& d) {
             fs::create_directories(d / "dotfiles/keys.cfg/inside");
             fs::create_symlink("../dotfiles/keys.cfg", d / "home/keys.cfg");
             return fs::path();
         },
         0, 0},
        {"a loop of links",
         [](const fs::path& d) {
             fs::create_symlink("other.cfg", d / "home/keys.cfg");
             fs::create_symlink("keys.cfg", d / "home/other.cfg");
             return fs::path();
         },
         0, ELOOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        test::TempDir dir;
        fs::create_directories(dir.path() / "home");
        const fs::path name = dir.path() / "home/keys.cfg";
        const fs::path target = c.make(dir.path());
        const bool link = fs::is_symlink(name);
        const fs::path leads = link ? fs::read_symlink(name) : fs::path();
        std::vector<fs::path> before;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            before.push_back(e.path());
        base::WriteFailure failure;
        const bool written = base::writeFileAtomically(name.string(), "new\n", &failure);
        EXPECT_EQ(written, !target.empty()) << failure.line;
        if (link) {
            EXPECT_TRUE(fs::is_symlink(name)) << "the link stays";
            EXPECT_EQ(fs::read_symlink(name), leads);
        }
        std::vector<fs::path> after;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            after.push_back(e.path());
        if (!target.empty() && std::find(before.begin(), before.end(), target) == before.end())
            before.push_back(target);
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        if (target.empty()) {
            EXPECT_NE(failure.line.find("keys.cfg"), std::string::npos) << failure.line;
            if (c.error != 0) {
                EXPECT_EQ(failure.error, c.error) << failure.line;
            }
            EXPECT_EQ(after, before) << "nothing made, nothing left";
            continue;
        }
        EXPECT_EQ(test::readFile(name.string()), "new\n");
        EXPECT_EQ(test::readFile(target.string()), "new\n");
        struct stat st {};
        ASSERT_EQ(::lstat(target.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, c.mode) << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(after, before) << "no temporary left in either folder";
    }
    ::umask(umask);
}

// Two games saving the same file at once each write a temporary of their own: every look at the
// file finds one game's bytes whole, and every save of both succeeds.
TEST(AtomicFile, TwoProcessesSavingOneFileNeverMixTheirBytes)
{
    test::TempDir dir;
    const std::string f = dir.file("keys.cfg");
    const size_t size = 256 * 1024;
    const std::string bytes[2] = {std::string(size, 'a'), std::string(size, 'b')};
    ASSERT_TRUE(base::writeFileAtomically(f, bytes[0]));
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            int failed = 0;
            for (int i = 0; i < 60; ++i)
                failed += base::writeFileAtomically(f, bytes[c]) ? 0 : 1;
            ::_exit(failed == 0 ? 0 : 1);
        }
    }
    int mixed = 0, looks = 0;
    for (int running = 2; running > 0;) {
        const std::string seen = test::readFile(f);
        ++looks;
        if (seen != bytes[0] && seen != bytes[1])
            ++mixed;
        running = 0;
        for (pid_t& child : children) {
            int status = 0;
            if (child > 0 && ::waitpid(child, &status, WNOHANG) == child) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
                child = 0;
            }
            running += child > 0;
        }
    }
    EXPECT_EQ(mixed, 0) << "of " << looks << " looks";
    EXPECT_EQ(entries(dir.path()), 1u) << "no temporary left";
}

// What a kill left is known by its process being gone; a running game's temporary is its save
// under way, and a player's look-alike is none.
TEST(AtomicFile, ALeftoverIsATemporaryOfAProcessThatIsGone)
{
    const std::string own = std::to_string(::getpid()), parent = std::to_string(::getppid());
    const struct {
        std::string name;
        bool ownToo;
        std::string leftoverOf;
    } cases[] = {
        {"keys.cfg.tmp-999999999", false, "keys.cfg"},
        {"keys.cfg.tmp", false, "keys.cfg"},  // older runs' fixed name
        {"wzt5.sav.tmp-" + parent, false, ""},
        {"wzt5.sav.tmp-" + own, false, ""},
        {"wzt5.sav.tmp-" + own, true, "wzt5.sav"},
        {"wzt5.sav.tmp-", true, ""},
        {"wzt5.sav.tmp-12x", true, ""},
        {"wzt5.sav.tmp-0", true, ""},
        {"wzt5.sav.tmp-99999999999", true, ""},
        {"notes.tmpl", true, ""},
        {".tmp-999999999", true, ""},
        {"keys.cfg", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base::leftoverOf(c.name, c.ownToo), c.leftoverOf) << c.name << (c.ownToo ? " (own too)" : "");
}

TEST(AtomicFile, AFileSizeLimitKeepsTheOldFile)
{
    test::TempDir dir;
    const std::string f = dir.write("scores.txt", "1200 /x/a.level\n");
    const std::string bytes(100, 'x');
    const int error = test::withFileSizeLimit(8, [&] {
        base::WriteFailure failure;
        return base::writeFileAtomically(f, bytes, &failure) ? 0 : failure.error;
    });
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(test::readFile(f), "1200 /x/a.level\n");
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(TerminalText, ControlCharactersAndBrokenBytesAreEscaped)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"/home/ana/.config/quendrax/keys.cfg", "/home/ana/.config/quendrax/keys.cfg"},
        {"a b/ü/雪/😀", "a b/ü/雪/😀"},
        {"\x1b[2Jgone", "\\x1b[2Jgone"},
        {"two\nlines\r", "two\\x0alines\\x0d"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7f", "del\\x7f"},
        {"back\\slash", "back\\\\slash"},
        {"c1 \xc2\x9b"
         "31m",
         "c1 \\xc2\\x9b31m"},  // CSI in its UTF-8 form
        {"raw \x9b"
         "31m",
         "raw \\x9b31m"},                               // and as a lone byte
        {"cut \xe9\x9b", "cut \\xe9\\x9b"},             // a sequence cut short
        {"long \xc0\xaf", "long \\xc0\\xaf"},           // an overlong '/'
        {"half \xed\xa0\x80", "half \\xed\\xa0\\x80"},  // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},   // past U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(base::terminalText(c.in), c.out) << c.out;
}

TEST(AtomicFile, TheFailureLineShowsThePathEscaped)
{
    test::TempDir dir;
    const std::string f = dir.file("missing/\x1b[31mred\n.cfg");
    base::WriteFailure failure;
    ASSERT_FALSE(base::writeFileAtomically(f, "x", &failure));
    EXPECT_EQ(failure.line.find('\x1b'), std::string::npos) << failure.line;
    EXPECT_EQ(failure.line.find('\n'), std::string::npos) << failure.line;
    EXPECT_NE(failure.line.find("\\x1b[31mred\\x0a.cfg.tmp"), std::string::npos) << failure.line;
}

}  // namespace
