/*
 * Maps each level file's path under levels/ to its item in pack "16", then compiles each supplied
 * file into that item. addLevels looks up the path, compiles the text, writes the bytes and erases
 * the map entry. An unknown name, a failed compile or any entry left at the end throws
 * std::runtime_error.
 */
#include "Levels.h"

#include "LevelFiles.h"

#include "game/level/LevelText.h"
#include "game/level/Story.h"
#include "tools/formats/PackFolderWriter.h"

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace qdata {

namespace {

using story::kLevelsPerLocation, story::kLocations;
constexpr int kStructureTemplates = 19;  // items 111 + t
constexpr int kMiniMapTemplates = 32;    // items 134 + t

std::string twoDigits(int v)
{
    char s[8];
    // Pads to two digits: 7 gives "07", while 123 stays "123".
    std::snprintf(s, sizeof s, "%02d", v);
    return s;
}

}  // namespace

std::map<std::string, int> levelFileItems()
{
    std::map<std::string, int> items;
    for (int l = 0; l < kLocations; ++l) {
        for (int k = 1; k <= kLevelsPerLocation; ++k)
            items["story/" + std::to_string(l) + "-" + twoDigits(k) + ".level"] = 2 + l * kLevelsPerLocation + k - 1;
        // Two secret items per location from 93: location 0 takes 93 and 94, location 1 takes 95
        // and 96.
        items["secret/" + std::to_string(l) + "-S1.level"] = 93 + 2 * l;
        items["secret/" + std::to_string(l) + "-S2.level"] = 94 + 2 * l;
    }
    items["modes/random-pieces.level"] = 130;
    items["modes/pong.level"] = 131;
    items["modes/pong-middle.level"] = 132;
    items["modes/endless.level"] = 133;
    for (int t = 0; t < kStructureTemplates; ++t)
        items["templates/structure-" + twoDigits(t) + ".level"] = 111 + t;
    for (int t = 0; t < kMiniMapTemplates; ++t)
        items["templates/minimap-" + twoDigits(t) + ".level"] = 134 + t;
    return items;
}

void addLevels(DataFolder& folder, const LevelFile* files, size_t count)
{
    std::map<std::string, int> wanted = levelFileItems();
    for (size_t i = 0; i < count; ++i) {
        const std::string path = files[i].path;
        const auto it = wanted.find(path);
        if (it == wanted.end())
            throw std::runtime_error("levels/" + path + ": no level item has this name");
        // A story or secret level passes the checks a player's level passes.
        const bool playable = path.rfind("story/", 0) == 0 || path.rfind("secret/", 0) == 0;
        leveltext::Error error;
        const std::vector<uint8_t> bytes = leveltext::Compile(files[i].text, "levels/" + path, &error, playable);
        // An empty result is how a failed compile is detected; `error` then holds the message.
        if (bytes.empty())
            throw std::runtime_error(error.Text());
        folder.put(formats::packs::ItemPath("16", it->second), std::string(bytes.begin(), bytes.end()));
        // Erasing the entry makes a second file with the same path miss the lookup and throw as an
        // unknown name.
        wanted.erase(it);
    }
    // Only the first leftover path in the map's sorted order is named.
    if (!wanted.empty())
        throw std::runtime_error("levels/" + wanted.begin()->first + ": missing");
}

void addLevels(DataFolder& folder) { addLevels(folder, kLevelFiles, kLevelFileCount); }

}  // namespace qdata
