// quendrax-tool enemies --check on the Snake's levels: the sample data's boss level has all it
// needs; a level with the Snake but some of its ways and no turbo lists each lack and fails.

#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

namespace {

test::ToolResult check(const std::string& what, const std::string& root)
{
    return test::runTool("enemies " + what + " --check --data " + test::quoted(root + "/app/native/data"));
}

TEST(ToolEnemiesCheck, TheSnakesLevelHasItsWaysAndTurbosOrListsWhatLacks)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    const test::ToolResult whole = check("16:27", root);  // location 1's boss, level 25
    EXPECT_EQ(whole.status, 0) << whole.out << whole.err;
    EXPECT_NE(whole.out.find(" kind 1 "), std::string::npos) << whole.out;
    EXPECT_EQ(whole.out.find("lacks"), std::string::npos) << whole.out;

    // The Snake with paths 30-32 only (33 of a single node) and no turbo.
    test::TempDir dir;
    std::string text = "size 25 40\nlegend P 0\nmap\n";
    for (int row = 0; row < 40; ++row)
        text += std::string(25, '.') + "\n";
    text +=
        "rec 35 id=1 x=300 y=900 f9=520 f11=1 f13=0 f17=1 f19=1\n"
        "rec 48 id=20 x=300 y=300 f7=1 f9=1 f11=-280 f13=-200 f15=560 f17=500 f19=4 f21=120\n";
    for (int path = 30; path < 33; ++path)
        text += "rec 49 id=" + std::to_string(path) + " x=100 y=100\nrec 51 x=200 y=200\n";
    const std::string item = dir.file("level.bin");
    ASSERT_EQ(
        test::runTool("level --write " + test::quoted(dir.write("level.txt", text)) + " " + test::quoted(item)).status,
        0);
    const test::ToolResult cut = check(test::quoted(item), root);
    EXPECT_EQ(cut.status, 1) << cut.out << cut.err;
    const char* const kLacks[] = {"lacks kind 1: path 33 of two nodes or more (the attack loop)\n",
                                  "lacks kind 1: path 34 of two nodes or more (the way to the mouth)\n",
                                  "lacks kind 1: path 35 of two nodes or more (the entry)\n",
                                  "lacks kind 1: a turbo (the Snake's mouth opens them)\n"};
    for (const char* lack : kLacks)
        EXPECT_NE(cut.out.find(lack), std::string::npos) << lack << cut.out;
    EXPECT_EQ(cut.out.find("lacks kind 1: path 30"), std::string::npos) << cut.out;
    EXPECT_EQ(cut.out.find("lacks kind 1: path 32"), std::string::npos) << cut.out;

    // Without --check the same level lists its enemies and succeeds.
    const test::ToolResult plain =
        test::runTool("enemies " + test::quoted(item) + " --data " + test::quoted(root + "/app/native/data"));
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out.find("lacks"), std::string::npos);
}

}  // namespace
