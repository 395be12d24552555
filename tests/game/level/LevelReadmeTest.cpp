// The levels' README is the players' reference: every whole level it shows compiles as a level
// to play, and every brick kind and item name it lists is one the compiler knows.
#include "game/level/LevelText.h"
#include "tests/support/ReadmeLevels.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace {

std::string readme()
{
    std::ifstream in(std::string(QUENDRAX_SOURCE_DIR) + "/levels/README.md");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LevelReadme, ItsExamplesCompileAsLevelsToPlay)
{
    const std::string text = readme();
    ASSERT_FALSE(text.empty());
    std::vector<std::string> examples;
    EXPECT_TRUE(test::readmeLevels(text, examples)) << "an example without its end";
    for (size_t i = 0; i < examples.size(); ++i) {
        leveltext::Error e;
        EXPECT_FALSE(leveltext::Compile(examples[i], "README example " + std::to_string(i + 1), &e, true).empty())
            << e.Text() << "\n"
            << examples[i];
    }
    EXPECT_GE(examples.size(), 3u);
}

// The names between backquotes in a part of the README: the part from `from` to `to`.
std::vector<std::string> quoted(const std::string& text, const std::string& from, const std::string& to)
{
    const size_t a = text.find(from), b = text.find(to, a);
    std::vector<std::string> out;
    if (a == std::string::npos || b == std::string::npos)
        return out;
    const std::string part = text.substr(a, b - a);
    const std::regex word("`([^`]+)`");
    for (std::sregex_iterator w(part.begin(), part.end(), word), end; w != end; ++w) {
        std::istringstream names((*w)[1].str());
        for (std::string n; names >> n;)
            out.push_back(n);
    }
    return out;
}

TEST(LevelReadme, EveryKindAndItemItNamesIsKnown)
{
    const std::string text = readme();
    // Patterns (`plain-COLOUR`, `hard-diagonal-...`, `tile-N`) and ranges' ends (`4`) aside.
    const std::regex name("[a-z]+(-[a-z0-9]+)*");
    int kinds = 0, items = 0;
    for (const std::string& n : quoted(text, "### Brick kinds", "### Items"))
        if (std::regex_match(n, name) && n.find_first_not_of("0123456789") != std::string::npos) {
            EXPECT_GE(leveltext::TileByName(n), 0) << n;
            ++kinds;
        }
    for (const std::string& n : quoted(text, "names: `", "names the others"))
        if (std::regex_match(n, name) && n != "gift-1") {
            EXPECT_GE(leveltext::ItemByName(n), 0) << n;
            ++items;
        }
    EXPECT_GT(kinds, 30);
    EXPECT_GT(items, 30);
}

}  // namespace
