// A child run as the playtest and the whole-game tests run the game: its lines on descriptor 3,
// its own environment and folder, nothing of ours leaked to it, and stopped whole when asked.

#include "base/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

base::ChildSpec shell(const std::string& script)
{
    base::ChildSpec spec;
    spec.program = "/bin/sh";
    spec.args = {"-c", script};
    spec.lines = true;
    return spec;
}

std::vector<std::string> linesOf(const base::ChildSpec& spec, base::ChildResult* result = nullptr)
{
    std::vector<std::string> lines;
    const base::ChildResult r = base::runChild(spec, [&](const std::string& line) {
        lines.push_back(line);
        return true;
    });
    if (result)
        *result = r;
    return lines;
}

}  // namespace

TEST(ChildProcess, TheChildHasItsOwnEnvironmentFolderAndOutputs)
{
    test::TempDir dir;
    setenv("QUENDRAX_CHILD_KEPT", "kept", 1);
    setenv("QUENDRAX_CHILD_REPLACED", "ours", 1);
    setenv("QUENDRAX_CHILD_UNSET", "ours", 1);
    base::ChildSpec spec = shell(
        "echo \"$QUENDRAX_CHILD_KEPT $QUENDRAX_CHILD_REPLACED ${QUENDRAX_CHILD_UNSET-none}\" >&3; pwd >&3; "
        "printf 'no newline' >&3; echo to-out; echo to-err >&2; exit 7");
    spec.env = {"QUENDRAX_CHILD_REPLACED=theirs"};
    spec.unset = {"QUENDRAX_CHILD_UNSET"};
    spec.folder = dir.path().string();
    spec.outFile = dir.file("out.txt");
    spec.errFile = dir.file("err.txt");
    base::ChildResult r;
    const std::vector<std::string> lines = linesOf(spec, &r);
    unsetenv("QUENDRAX_CHILD_KEPT");
    unsetenv("QUENDRAX_CHILD_REPLACED");
    unsetenv("QUENDRAX_CHILD_UNSET");

    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.status, 7);
    EXPECT_FALSE(r.stopped);
    EXPECT_FALSE(r.signalled);
    // A last line without its newline is not a line: the trace writes whole lines.
    EXPECT_EQ(lines, (std::vector<std::string>{"kept theirs none", dir.path().string()}));
    EXPECT_EQ(test::readFile(spec.outFile), "to-out\n");
    EXPECT_EQ(test::readFile(spec.errFile), "to-err\n");
}

// The tests' runs: a name given twice (a default, then the test's own) hands on only the later,
// as the C library's getenv takes the first; an environment of the child's own (as `env -i`);
// both outputs in one file, neither overwriting the other.
TEST(ChildProcess, TheLastOfANameAnEnvironmentOfItsOwnAndOneFileForBoth)
{
    test::TempDir dir;
    setenv("QUENDRAX_CHILD_KEPT", "kept", 1);
    base::ChildSpec spec;
    spec.program = "/usr/bin/env";  // prints the environment as it was handed over
    spec.env = {"QUENDRAX_CHILD_TWICE=first", "QUENDRAX_CHILD_TWICE=second"};
    spec.outFile = dir.file("env.txt");
    ASSERT_TRUE(base::runChild(spec).started);
    const std::string inherited = test::readFile(spec.outFile);
    EXPECT_NE(inherited.find("QUENDRAX_CHILD_KEPT=kept\n"), std::string::npos);
    EXPECT_NE(inherited.find("QUENDRAX_CHILD_TWICE=second\n"), std::string::npos) << inherited;
    EXPECT_EQ(inherited.find("QUENDRAX_CHILD_TWICE=first"), std::string::npos) << inherited;

    spec.inherit = false;
    ASSERT_TRUE(base::runChild(spec).started);
    EXPECT_EQ(test::readFile(spec.outFile), "QUENDRAX_CHILD_TWICE=second\n");
    unsetenv("QUENDRAX_CHILD_KEPT");

    spec = shell("echo out; echo err >&2; echo out again");
    spec.outFile = spec.errFile = dir.file("both.txt");
    ASSERT_TRUE(base::runChild(spec).started);
    EXPECT_EQ(test::readFile(spec.outFile), "out\nerr\nout again\n");
}

TEST(ChildProcess, NoDescriptorOfOursReachesTheChild)
{
    // Not close-on-exec, as a careless library leaves one; high, clear of the shell's own.
    const int opened = open("/dev/null", O_RDONLY);
    ASSERT_GE(opened, 0);
    const int leaked = fcntl(opened, F_DUPFD, 40);
    close(opened);
    ASSERT_GE(leaked, 40);
    const std::vector<std::string> fds = linesOf(shell("for f in /proc/$$/fd/*; do echo ${f##*/} >&3; done"));
    close(leaked);
    // The standard three and the trace; the shell's own look at the folder may add one more.
    ASSERT_GE(fds.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(fds.begin(), fds.begin() + 4), (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(std::find(fds.begin(), fds.end(), std::to_string(leaked)), fds.end());
    EXPECT_LE(fds.size(), 5u);
}

TEST(ChildProcess, StoppedByTheReaderTheCancelOrTheCap)
{
    const std::string endless = "while :; do echo tick >&3; sleep 0.01; done";
    {
        int seen = 0;
        const base::ChildResult r = base::runChild(shell(endless), [&](const std::string&) { return ++seen < 3; });
        EXPECT_EQ(seen, 3);
        EXPECT_TRUE(r.stopped);
        EXPECT_FALSE(r.timedOut);
        EXPECT_TRUE(r.signalled);
        EXPECT_EQ(r.signal, SIGKILL);
    }
    {
        std::atomic<bool> cancel{true};
        const base::ChildResult r = base::runChild(shell(endless), {}, &cancel);
        EXPECT_TRUE(r.stopped);
        EXPECT_FALSE(r.timedOut);
    }
    {
        base::ChildSpec silent = shell("exec sleep 100");
        silent.lines = false;
        silent.wallSeconds = 0.001;  // passed before the child could ever end by itself
        const base::ChildResult r = base::runChild(silent);
        EXPECT_TRUE(r.stopped);
        EXPECT_TRUE(r.timedOut);
        EXPECT_EQ(r.signal, SIGKILL);
    }
}

// The process id comes before any line, and is the child's own: a signal sent to it ends the
// child, which the result tells.
TEST(ChildProcess, TheProcessIdComesFirstAndReachesTheChild)
{
    base::ChildSpec spec = shell("echo $$ >&3; exec sleep 100");
    std::vector<std::string> events;
    spec.started = [&](int pid) { events.push_back("started " + std::to_string(pid)); };
    const base::ChildResult r = base::runChild(spec, [&](const std::string& line) {
        events.push_back("line " + line);
        kill(pid_t(std::atoi(line.c_str())), SIGTERM);
        return true;
    });
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].substr(8), events[1].substr(5)) << "the shell's own $$";
    EXPECT_FALSE(r.stopped);
    EXPECT_TRUE(r.signalled);
    EXPECT_EQ(r.signal, SIGTERM);
}

TEST(ChildProcess, AProgramThatCannotStartSaysWhy)
{
    base::ChildSpec spec;
    spec.program = "/nonexistent/quendrax";
    const base::ChildResult r = base::runChild(spec);
    EXPECT_FALSE(r.started);
    EXPECT_NE(r.error.find("/nonexistent/quendrax"), std::string::npos) << r.error;
}

TEST(ChildProcess, TheTemporaryFolderFollowsTmpdir)
{
    test::TempDir dir;
    const char* saved = std::getenv("TMPDIR");
    const std::string old = saved ? saved : "";
    const struct {
        const char* tmpdir;  // nullptr: unset
        std::string folder;
    } cases[] = {
        {dir.path().c_str(), dir.path().string()}, {nullptr, "/tmp"}, {"", "/tmp"}, {"relative/dir", "/tmp"},
        {"/nonexistent/folder", "/tmp"},
    };
    for (const auto& c : cases) {
        if (c.tmpdir)
            setenv("TMPDIR", c.tmpdir, 1);
        else
            unsetenv("TMPDIR");
        EXPECT_EQ(base::temporaryFolder(), c.folder) << (c.tmpdir ? c.tmpdir : "(unset)");
    }
    if (saved)
        setenv("TMPDIR", old.c_str(), 1);
    else
        unsetenv("TMPDIR");
}
