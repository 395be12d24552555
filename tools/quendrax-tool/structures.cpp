// `structures FILE|PACK:ITEM [--data DIR]`: loads a level through the game's own loader, with the
// brick tables and templates of the data folder (default run/app/native/data), and prints its
// movable structures and ball modifiers, one a line. Item 133 (the endless mode's buffer) prints
// its rows instead. A FILE is loaded as if it were level 0.

#include <unistd.h>

#include <cstdio>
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
#include "tools/formats/LevelText.h"
#include "tools/formats/PackFolderWriter.h"

namespace {

constexpr const char* kUsage = "usage: structures FILE|PACK:ITEM [--data DIR]";

bool readFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

const char* kTypeNames[9] = {"chain", "wave", "wheel", "block-rows", "linked-wheel",
                             "aspirator", "thrower", "brick-ball", "mini-map"};
const char* kModifierNames[4] = {"turbo", "mini-turbo", "change-ball", "vortex-cannon"};

void printStructures()
{
    for (int i = 0; i < CAIGame::GetMovableStructureCount(); ++i) {
        CAIObject* s = CAIGame::GetMovableStructure(i);
        if (!s)
            continue;
        s->CalculateMovableStructureLimits();
        const int type = s->GetMovableStructureType();
        std::printf("structure %d %s id %d x %d y %d capacity %d bricks", i,
                    type >= 0 && type < 9 ? kTypeNames[type] : "?", s->GetMovableStructureOmbrelId(),
                    s->GetMovableStructurePosX() / 256, s->GetMovableStructurePosY() / 256, s->GetMaxNumberOfBricks());
        for (int e = 0; e < s->m_brickList.length; ++e)
            std::printf(" %d", s->m_brickList.data[e]);
        std::printf(" area %d %d %d %d\n", s->GetStructureAreaLeft(), s->GetStructureAreaTop(),
                    s->GetStructureAreaRight(), s->GetStructureAreaBottom());
    }
    for (int i = 0; i < CAIGame::s_ballModifierCount && i < CAIGame::kMaxBallModifiers; ++i) {
        const CAIObject* m = CAIGame::s_ballModifierInstance[i];
        if (!m)
            continue;
        const int type = m->GetBallModifierType();
        std::printf("modifier %d %s id %d x %d y %d", i, type >= 0 && type < 4 ? kModifierNames[type] : "?",
                    m->GetBallModifierOmbrelID(), m->GetPositionX() / 256, m->GetPositionY() / 256);
        if (m->GetBallModifierRadius() > 0)
            std::printf(" radius %d", m->GetBallModifierRadius() / 256);
        else
            std::printf(" size %d %d", m->GetBallModifierSizeX() / 256, m->GetBallModifierSizeY() / 256);
        std::printf(" direction %d uses %d\n", m->GetBallModifierDirection(), m->GetBallModifierOriginalRepeatTimes());
    }
}

void printBuffer()
{
    const int w = CAIGame::m_blockMasterBufferWidth, h = CAIGame::m_blockMasterBufferHeight;
    for (int r = 0; r < h; ++r) {
        std::printf("row %d", r);
        for (int x = 0; x < w && 2 * (r * w + x) + 1 < CAIGame::m_blockMasterBuffer.length; ++x) {
            const uint8_t* cell = CAIGame::m_blockMasterBuffer.data + 2 * (r * w + x);
            std::printf(" %d", int(int16_t(cell[0] | cell[1] << 8)));
        }
        std::printf("\n");
    }
}

int structures(std::span<char* const> args)
{
    std::string data = "run/app/native/data", name;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string a = args[i];
        if (a == "--data" && i + 1 < args.size())
            data = args[++i];
        else if (name.empty() && a.rfind("--", 0) != 0)
            name = a;
        else
            return tool::fail("structures", kUsage);
    }
    if (name.empty())
        return tool::fail("structures", kUsage);
    // PACK:ITEM of pack "16" is read from the data folder; anything else is a file.
    int item = -1;
    std::string bytes;
    const size_t colon = name.find(':');
    if (colon != std::string::npos && name.find('/') == std::string::npos) {
        const std::string pack = name.substr(0, colon), row = name.substr(colon + 1);
        if (pack != "16" || row.empty() || row.size() > 3 || row.find_first_not_of("0123456789") != std::string::npos)
            return tool::fail("structures", name + " names no level of pack 16");
        item = std::stoi(row);
        if (item < 2 || (item > 133))
            return tool::fail("structures", name + " names no level of pack 16");
        if (!readFile(data + "/" + formats::packs::ItemPath("16", item), bytes))
            return tool::fail("structures", "cannot open " + name + " in " + data);
    } else if (!readFile(name, bytes)) {
        return tool::fail("structures", "cannot open " + name);
    }
    std::string text, error;
    if (!formats::level::Print(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), text, &error))
        return tool::fail("structures", name + ": " + error);

    // A file stands in for level 0: a folder of its own, searched before the data folder.
    const std::filesystem::path overlay =
        std::filesystem::temp_directory_path() / ("quendrax-structures-" + std::to_string(::getpid()));
    if (item < 0 && !formats::packs::WriteItem(overlay.string(), "16", 2, std::vector<uint8_t>(bytes.begin(), bytes.end())))
        return tool::fail("structures", "cannot write a copy of " + name);
    boost::intrusive_ptr<pravik::io::CFileSystem> fs(new pravik::io::CFileSystem());
    if (item < 0)
        fs->addFolderFileArchive(overlay.string().c_str(), false, false);
    fs->addFolderFileArchive(data.c_str(), false, false);
    int status = 0;
    {
        CScopedResourceContext scope(SResourceContext{fs.get(), nullptr});
        CAIGame::LoadAndInitMathData();
        ViDuz::Pack_Open("16");
        CAIGame::LoadGlobals();
        CAIGame::LoadMasksAndTemplate();
        ViDuz::Pack_Close();
        if (CAIGame::_group_masks.length == 0 || CAIGame::_bricks_stats.length == 0) {
            status = tool::fail("structures", "no brick masks or brick types in " + data);
        } else {
            CAIGame::_game_mode = item == 133 ? 2 : 9;
            const int level = item < 0 ? 0 : item - 2;
            CAIGame::LevelParse(level);
            CAIGame::InitTargetDataArray();
            CAIGame::InitBallModifiers();
            CAIGame::LoadLevel(level);
            if (item == 133)
                printBuffer();
            else
                printStructures();
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(overlay, ignored);
    return status;
}

const tool::ToolCommand structuresCommand(
    "structures", "FILE|PACK:ITEM [--data DIR]   a level's movable structures and ball modifiers, or item 133's rows",
    structures);

}  // namespace
