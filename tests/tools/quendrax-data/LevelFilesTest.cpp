// The data builder's levels folder: a file it cannot place or compile stops the build with a
// line naming the file, rather than shipping data with a level missing.

#include "tools/quendrax-data/DataFolder.h"
#include "tools/quendrax-data/Levels.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Every file the builder wants, each the smallest level that compiles.
std::vector<std::string> everyPath()
{
    std::vector<std::string> paths;
    for (const auto& [path, item] : qdata::levelFileItems())
        paths.push_back(path);
    return paths;
}

std::string failure(const std::vector<qdata::LevelFile>& files)
{
    qdata::DataFolder folder;
    try {
        qdata::addLevels(folder, files.data(), files.size());
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(LevelFiles, EveryItemHasItsOwnFileAndPlace)
{
    const auto items = qdata::levelFileItems();
    std::map<int, std::string> byItem;
    for (const auto& [path, item] : items)
        EXPECT_TRUE(byItem.emplace(item, path).second) << path << " and " << byItem[item] << " share item " << item;
    EXPECT_EQ(items.at("story/0-01.level"), 2);
    EXPECT_EQ(items.at("story/6-13.level"), 92);
    EXPECT_EQ(items.at("secret/0-S1.level"), 93);
    EXPECT_EQ(items.at("secret/6-S2.level"), 106);
    EXPECT_EQ(items.at("modes/random-pieces.level"), 130);
    EXPECT_EQ(items.at("modes/endless.level"), 133);
    EXPECT_EQ(items.at("templates/structure-18.level"), 129);
    EXPECT_EQ(items.at("templates/minimap-00.level"), 134);
    EXPECT_EQ(items.at("templates/minimap-31.level"), 165);
}

TEST(LevelFiles, ABadFolderStopsTheBuildNamingTheFile)
{
    // (a story level needs a racket the first ball starts on and a win zone a ball reaches)
    const std::string good =
        "# a level\nsize 2 1\nlegend A 0\nmap\nAA\nsingle-racket x=24 y=20 start=1 protagonist=1 enabled=1\n"
        "win-zone x=100 y=100 width=48 height=48 enabled=1\n";
    const std::vector<std::string> paths = everyPath();
    std::vector<qdata::LevelFile> whole;
    for (const std::string& path : paths)
        whole.push_back({path.c_str(), good.c_str()});
    EXPECT_EQ(failure(whole), "");

    struct Case {
        const char* what;
        std::vector<qdata::LevelFile> files;
        std::string expected;
    };
    std::vector<qdata::LevelFile> missing(whole.begin() + 1, whole.end());
    std::vector<qdata::LevelFile> stranger = whole;
    stranger.push_back({"story/0-14.level", good.c_str()});
    std::vector<qdata::LevelFile> broken = whole;
    broken[5].text = "size 2 1\nmap\nA\n";
    const Case cases[] = {
        {"a file missing", missing, "levels/" + paths[0] + ": missing"},
        {"a name no item has", stranger, "levels/story/0-14.level: no level item has this name"},
        {"a text that does not compile", broken, "levels/" + paths[5] + ":3:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string why = failure(c.files);
        EXPECT_EQ(why.substr(0, c.expected.size()), c.expected) << why;
    }
}

}  // namespace
