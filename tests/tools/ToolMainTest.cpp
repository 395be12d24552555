/*
 * Runs the tool as a child process through runTool and checks its command-line front end. Help
 * exits with 0 and names the program, an unknown command exits with status 2 and is named in the
 * error, and the set of command names that help prints must equal the set in the README's tool
 * table.
 */
#include "tests/tools/ToolRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

TEST(ToolMain, HelpListsCommandsAndUnknownCommandFails)
{
    const auto help = test::runTool("help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: quendrax-tool"), std::string::npos);

    const auto bad = test::runTool("no-such-command");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("unknown command 'no-such-command'"), std::string::npos);
}

// The README's command table is what a new maintainer reads first: it must name exactly the
// commands the program offers.
TEST(ToolMain, ReadmeListsTheSameCommandsAsHelp)
{
    std::set<std::string> fromHelp;
    std::istringstream help(test::runTool("help").out);
    for (std::string line; std::getline(help, line);)
        if (line.rfind("  ", 0) == 0)
            fromHelp.insert(line.substr(2, line.find(' ', 2) - 2));

    std::ifstream readme(std::string(QUENDRAX_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(readme) << "README.md not found";
    std::set<std::string> fromReadme;
    bool inSection = false;
    const std::regex row(R"(^\| `([a-z-]+)` \|)");
    for (std::string line; std::getline(readme, line);) {
        // Any "## " heading ends the current section, so only table rows under the exact heading
        // "## quendrax-tool" are collected.
        if (line.rfind("## ", 0) == 0)
            inSection = line == "## quendrax-tool";
        std::smatch m;
        if (inSection && std::regex_search(line, m, row))
            fromReadme.insert(m[1]);
    }
    EXPECT_FALSE(fromHelp.empty());
    EXPECT_EQ(fromReadme, fromHelp);
}
