// quendrax-tool script: a level item's events and actions as the game loads them, where each
// run ends, and items it cannot read answered with one line.

#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

#include <gtest/gtest.h>

namespace {

TEST(ToolScript, EventsActionsAndTheEndOfEachRun)
{
    test::TempDir dir;
    // Each rec 100 opens an event, and the rec 1xx lines after it become its actions in file
    // order: 110 p=2 gives n 2 and 109 p=1 gives m 1, so event 0 has two.
    const std::string text = dir.write("level.txt",
                                       "size 1 1\nlegend A 7\nmap\nA\n"
                                       "rec 100 id=5\n"
                                       "rec 110 p=2\n"
                                       "rec 109 p=1\n"
                                       "rec 35 x=12 y=12 f11=1 f17=1 f19=1\n"
                                       "rec 100 id=1\n"
                                       "rec 111 p=1500\n"
                                       "rec 106 p=1,-9\n");
    const std::string item = dir.file("level.bin");
    // The text form must first be built into a binary item by the level command; script reads only
    // that item.
    ASSERT_EQ(test::runTool("level --write " + test::quoted(text) + " " + test::quoted(item)).status, 0);
    auto r = test::runTool("script " + test::quoted(item));
    EXPECT_EQ(r.status, 0) << r.err;
    // rec 35 sits between the two events but appears in neither action list; it shows up only as
    // where the first run ends.
    EXPECT_EQ(r.out,
              "event 0 id 5 actions 2\n"
              "  n 2\n"
              "  m 1\n"
              "event 1 id 1 actions 2\n"
              "  o 1500\n"
              "  j 1 -9\n"
              "run 10-35 ends at record code 35\n"
              "run 56-83 ends at the end of the item\n");
}

TEST(ToolScript, RefusesWithOneLine)
{
    test::TempDir dir;
    // A seven-byte item that the script reader must refuse.
    const std::string cut = dir.write("cut.bin", std::string("\x04\x04\x00\x00\x00\xff\xff", 7));
    for (const std::string& args :
         {"script " + test::quoted(cut), "script " + test::quoted(dir.file("missing.bin")), std::string("script")}) {
        SCOPED_TRACE(args);
        auto r = test::runTool(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("script: ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

}  // namespace
