// quendrax-tool level: a level item printed in the text form, the text compiled back, and
// items the loader would refuse answered with one line.

#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "game/level/LevelText.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const char kLevel[] = "size 3 2\nlegend A 7\nmap\nA.A\n.A.\nrec 35 x=36 y=40 f11=1 f17=1 f19=1\n";

TEST(ToolLevel, PrintsAThreeLineLevelWhole)
{
    test::TempDir dir;
    const std::string text = dir.write("level.txt", kLevel);
    const std::string item = dir.file("level.bin");
    auto w = test::runTool("level --write " + test::quoted(text) + " " + test::quoted(item));
    ASSERT_EQ(w.status, 0) << w.err;
    auto r = test::runTool("level " + test::quoted(item));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "size 3 2\n"
              "legend A plain-pink\n"
              "map\n"
              "A.A\n"
              ".A.\n"
              "single-racket id=0 x=36 y=40 unused=0 range=0 start=1 size=0 orientation=0 protagonist=1 enabled=1\n");
    // What it prints compiles to the same bytes.
    const std::string again = dir.write("again.txt", r.out);
    ASSERT_EQ(test::runTool("level --write " + test::quoted(again) + " " + test::quoted(dir.file("again.bin"))).status,
              0);
    EXPECT_EQ(test::readFile(dir.file("again.bin")), test::readFile(item));
}

TEST(ToolLevel, RefusesWithOneLine)
{
    test::TempDir dir;
    const std::string bad = dir.write("bad.txt", "size 2 1\nmap\nA.\n");
    const std::string cut = dir.write("cut.bin", std::string("\x04\x04\x00\x00\x00\xff\xff", 7));
    for (const std::string& args : {"level --write " + test::quoted(bad) + " " + test::quoted(dir.file("o.bin")),
                                    "level " + test::quoted(cut), "level " + test::quoted(dir.file("missing.bin")),
                                    std::string("level 16:999 --data ") + test::quoted(dir.path().string())}) {
        SCOPED_TRACE(args);
        auto r = test::runTool(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("level: ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

}  // namespace

namespace {

// The games of a playtest run in folders of their own: a data folder and a level named from where the
// tool is run are still found (a relative one was once looked for in each game's own folder). Without
// --data, run from a folder holding the data (as run/ does), the data is found there, as the game
// finds it.
TEST(ToolLevel, APlaytestFindsWhatItIsGivenFromWhereItIsRun)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    const std::string level = test::sourceDir() + "/levels/story/0-01.level";
    for (const char* data : {" --data app/native/data", ""}) {
        SCOPED_TRACE(*data ? data : "no --data");
        const auto r = test::runTool("playtest " + test::quoted(level) + " --seeds 1" + data, "", root);
        EXPECT_EQ(r.out.find("not played"), std::string::npos) << r.out << r.err;
        EXPECT_NE(r.out.find("seed 1: "), std::string::npos) << r.out << r.err;
    }
}

TEST(ToolLevel, GroupsComeFromTheDataFoldersBrickTables)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    test::TempDir dir;
    // A plain brick and the 3 x 2 block of the sample catalogue (type 66, its look at block 2 of band 4).
    const std::string text = dir.write("level.txt", "size 5 2\nlegend A 0\nlegend B 66\nmap\nAB...\n.....\n");
    const std::string item = dir.file("level.bin");
    ASSERT_EQ(test::runTool("level --write " + test::quoted(text) + " " + test::quoted(item)).status, 0);
    auto r =
        test::runTool("level " + test::quoted(item) + " --groups --data " + test::quoted(root + "/app/native/data"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "0 box 0 0 1 1 type 0 material 0 property 0 template 0 0 strength 15 needed 1\n"
              "1 box 1 0 3 2 type 66 material 1 property 0 template 6 12 strength 30 needed 1\n");
    auto none = test::runTool("level " + test::quoted(item) + " --groups --data " + test::quoted(dir.path().string()));
    EXPECT_EQ(none.status, 1);
}

}  // namespace

namespace {

// A level to play checked, converted and refused by the tool as the game refuses it: the file,
// the line, the column and what was expected, on one line.
TEST(ToolLevel, ChecksConvertsAndRefusesLevelFilesByFileLineAndColumn)
{
    test::TempDir dir;
    const std::string good =
        dir.write("good.level",
                  "# a good one\nsize 3 1\nlegend A 13\nmap\nA.A\n"
                  "rec 35 id=1 x=36 y=20 f11=1 f17=1 f19=1  # the racket\nrec 40 id=2 x=200 y=200 f7=48 f9=48 f11=1\n");
    const std::string bad =
        dir.write("bad.level", "size 3 1\nlegend A plain-green\nmap\nA.A\nsingle-racket id=1 x=36 y=20 strat=1\n");
    auto checked = test::runTool("level --check " + test::quoted(good));
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(checked.out, good + ": ok\n");
    const std::string refusal = "level: " + bad + ":5:30: single-racket has no field strat: did you mean start?\n";
    // A file the game would refuse for its size, refused as the game words it.
    const std::string huge = dir.write("huge.level", std::string(10 * 1024 * 1024, '#'));
    auto large = test::runTool("level --check " + test::quoted(huge));
    EXPECT_EQ(large.status, 1);
    EXPECT_EQ(large.err, "level: " + huge + ": is larger than 256 KB\n");
    for (const std::string command : {"level --check ", "level --convert ", "playtest "}) {
        SCOPED_TRACE(command);
        auto r = test::runTool(command + test::quoted(bad));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, command == std::string("playtest ") ? "playtest" + refusal.substr(5) : refusal);
    }
    // The older form rewritten by name, its comments kept where they were, its bytes the same.
    ASSERT_EQ(test::runTool("level --write " + test::quoted(good) + " " + test::quoted(dir.file("a.bin"))).status, 0);
    ASSERT_EQ(test::runTool("level --convert " + test::quoted(good)).status, 0);
    EXPECT_EQ(test::readFile(good),
              "# a good one\nsize 3 1\nlegend A plain-green\nmap\nA.A\n"
              "single-racket id=1 x=36 y=20 unused=0 range=0 start=1 size=0 orientation=0 "
              "protagonist=1 enabled=1  # the racket\nwin-zone id=2 x=200 y=200 width=48 height=48 enabled=1\n");
    ASSERT_EQ(test::runTool("level --write " + test::quoted(good) + " " + test::quoted(dir.file("b.bin"))).status, 0);
    EXPECT_EQ(test::readFile(dir.file("a.bin")), test::readFile(dir.file("b.bin")));
}

// What is no regular file is refused as the game refuses it, at once: a FIFO named like a level,
// with no one writing to it, was once waited on for ever.
TEST(ToolLevel, AFifoIsNoFileAndIsNotWaitedOn)
{
    test::TempDir dir;
    const std::string fifo = dir.file("x.level");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string command : {"level --check ", "level --convert ", "level ", "playtest "}) {
        SCOPED_TRACE(command);
        // The timeout only stops a tool that would block; one that answers never meets it.
        const auto r = test::runTool(command + test::quoted(fifo), "timeout 60");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, command.substr(0, command.find(' ')) + ": " + fifo + ": is no file\n");
    }
    const auto w =
        test::runTool("level --write " + test::quoted(fifo) + " " + test::quoted(dir.file("o.bin")), "timeout 60");
    EXPECT_EQ(w.status, 1);
    EXPECT_EQ(w.err, "level: " + fifo + ": is no file\n");
}

}  // namespace
