/*
 * Loads one level through the game's own loading code, so that a tool command can inspect it. The
 * level comes either from pack 16 in the data folder or from a file; a .level text file is
 * compiled first. The bytes must print as a level. A file is also written into a temporary overlay
 * folder as item 2 of pack 16, so the game reads it as level 0. The game's loading steps then run
 * in order, `parsed` runs after the paths are reset, `show` runs after loading, the statics are
 * released and the overlay is removed.
 */
#include "LevelLoad.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tool.h"
#include "engine/io/CFileSystem.h"
#include "framework/ResourceContext.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/level/LevelText.h"
#include "tools/formats/PackFolderWriter.h"

namespace tool {

int LoadLevelAndShow(const char* command, const char* usage, std::span<char* const> args,
                     const std::function<void(int item)>& show, const std::function<void()>& parsed)
{
    // Accepts only --data DIR and one name; any other argument fails with the usage text.
    std::string data = "run/app/native/data", name;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string a = args[i];
        if (a == "--data" && i + 1 < args.size())
            data = args[++i];
        else if (name.empty() && a.rfind("--", 0) != 0)
            name = a;
        else
            return fail(command, usage);
    }
    if (name.empty())
        return fail(command, usage);
    // PACK:ITEM of pack "16" is read from the data folder; anything else is a file.
    int item = -1;
    std::string bytes;
    const size_t colon = name.find(':');
    if (colon != std::string::npos && name.find('/') == std::string::npos) {
        const std::string pack = name.substr(0, colon), row = name.substr(colon + 1);
        if (pack != "16" || row.empty() || row.size() > 3 || row.find_first_not_of("0123456789") != std::string::npos)
            return fail(command, name + " names no level of pack 16");
        // A pack item maps to level item - 2: for example, 16:5 loads level 3.
        item = std::stoi(row);
        if (item < 2 || (item > 133))
            return fail(command, name + " names no level of pack 16");
        if (!readFile(data + "/" + formats::packs::ItemPath("16", item), bytes))
            return fail(command, "cannot open " + name + " in " + data);
    } else if (!readFile(name, bytes)) {
        return fail(command, "cannot open " + name);
    }
    std::string text, error;
    // A level in the text form, as players write them, is compiled first.
    if (item < 0 && name.size() > 6 && name.compare(name.size() - 6, 6, ".level") == 0) {
        leveltext::Error why;
        const std::vector<uint8_t> compiled = leveltext::Compile(bytes, name, &why, false);
        if (compiled.empty())
            return fail(command, faultLine(why));
        bytes.assign(compiled.begin(), compiled.end());
    }
    // Print is used here as a check that the bytes form a level; the text it produces is not used.
    if (!leveltext::Print(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), text, &error))
        return fail(command, name + ": " + error);

    // A file stands in for level 0: a folder of its own, searched before the data folder.
    const std::filesystem::path overlay = std::filesystem::temp_directory_path() /
                                          ("quendrax-" + std::string(command) + "-" + std::to_string(::getpid()));
    if (item < 0 &&
        !formats::packs::WriteItem(overlay.string(), "16", 2, std::vector<uint8_t>(bytes.begin(), bytes.end())))
        return fail(command, "cannot write a copy of " + name);
    boost::intrusive_ptr<pravik::io::CFileSystem> fs(new pravik::io::CFileSystem());
    if (item < 0)
        fs->addFolderFileArchive(overlay.string().c_str(), false, false);
    fs->addFolderFileArchive(data.c_str(), false, false);
    int status = 0;
    {
        // The file system stays current until the end of this block, so ReleaseStaticData still
        // runs while it is set.
        CScopedResourceContext scope(SResourceContext{fs.get(), nullptr});
        CAIGame::LoadAndInitMathData();
        ViDuz::Pack_Open("16");
        CAIGame::LoadGlobals();
        CAIGame::LoadMasksAndTemplate();
        ViDuz::Pack_Close();
        if (CAIGame::_group_masks.length == 0 || CAIGame::_bricks_stats.length == 0) {
            status = fail(command, "no brick masks or brick types in " + data);
        } else {
            // Item 133 loads in game mode 2; every other level, including a file, loads in mode 9.
            CAIGame::_game_mode = item == 133 ? 2 : 9;
            const int level = item < 0 ? 0 : item - 2;
            CAIGame::LevelParse(level);
            CAIGame::InitPath();  // as the game's loading does: the level's paths start empty
            if (parsed)
                parsed();
            CAIGame::InitTargetDataArray();
            CAIGame::InitBallModifiers();
            CAIGame::LoadLevel(level);
            show(item);
        }
        CAIGame::ReleaseStaticData();  // the level's objects, held through the statics' tables
    }
    std::error_code ignored;
    // Errors are ignored. For a pack item the overlay was never created, and removing a missing
    // path does no harm.
    std::filesystem::remove_all(overlay, ignored);
    return status;
}

}  // namespace tool
