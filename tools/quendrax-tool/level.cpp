// `level FILE|PACK:ITEM [--data DIR]`: a level item (or a brick template) in its text form;
// PACK:ITEM names an item of the data folder (default run/app/native/data).
// `level ... --groups`: the brick groups the game makes of its map, with the brick tables of the
// data folder (box, type row, material, property, template cell, strength, whether the level needs
// it destroyed, arc data). `level --write TEXT OUT`: compiles the text form into an item.
// `level --check FILE...`: compiles each file as a level the game plays (racket, something to
// break, a way to end), one line a file. `level --convert FILE...`: rewrites each file's records
// (and numbered legend kinds) in the named form, every other line as it was, after checking it
// compiles to the same bytes.
// `level ... --png OUT [--camera X,Y] [--cached]`: the level drawn as the level state draws it,
// headless, over the data folder, with the top tile layer's camera at level pixel (X, Y): one
// frame of a moving camera (everything drawn directly), or with --cached the frame after the
// brick-layer cache was built for a still camera.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "EngineOutput.h"
#include "LevelScene.h"
#include "Tool.h"
#include "engine/os/Timer.h"
#include "framework/CPad.h"
#include "framework/Trace.h"
#include "tools/formats/PngWriter.h"

#include <cstdlib>
#include <memory>
#include "engine/io/CFileSystem.h"
#include "framework/ResourceContext.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/editor/SafeSave.h"
#include "game/level/LevelSets.h"
#include "game/level/LevelText.h"
#include "tools/formats/PackFolderWriter.h"

namespace {

// A level text (or item) read as the game reads one, 0; what it refuses (too large, no regular
// file: a FIFO is not waited on) said with the game's words, 1.
int readLevel(const std::string& path, std::string& out)
{
    leveltext::Error e;
    return levelsets::ReadLevelText(path, out, e) ? 0 : tool::fail("level", tool::faultLine(e));
}

// FILE, or PACK:ITEM resolved in the data folder; "" when ITEM is no row of PACK.
std::string itemPath(const std::string& name, const std::string& data)
{
    const size_t colon = name.find(':');
    if (colon == std::string::npos || colon == 0 || name.find('/') != std::string::npos)
        return name;
    const std::string pack = name.substr(0, colon), row = name.substr(colon + 1);
    if (row.empty() || row.find_first_not_of("0123456789") != std::string::npos || row.size() > 6)
        return name;
    const std::string relative = formats::packs::ItemPath(pack.c_str(), std::stoi(row));
    return relative.empty() ? "" : data + "/" + relative;
}

int write(const std::string& textPath, const std::string& outPath)
{
    std::string text, error;
    if (readLevel(textPath, text))
        return 1;
    leveltext::Error e;
    const std::vector<uint8_t> bytes = leveltext::Compile(text, textPath, &e, false);
    if (bytes.empty())
        return tool::fail("level", tool::faultLine(e));
    std::ofstream out(outPath, std::ios::binary);
    if (!out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size())))
        return tool::fail("level", "cannot write " + outPath);
    return 0;
}

int check(std::span<char* const> files)
{
    int status = 0;
    for (const char* file : files) {
        std::string text;
        leveltext::Error e;
        if (readLevel(file, text))
            status = 1;
        else if (leveltext::Compile(text, file, &e, true).empty())
            status = tool::fail("level", tool::faultLine(e));
        else
            std::printf("%s: ok\n", file);
    }
    return status;
}

int convert(std::span<char* const> files)
{
    for (const char* file : files) {
        std::string text;
        if (readLevel(file, text))
            return 1;
        leveltext::Document doc;
        leveltext::Error e;
        if (!leveltext::Parse(text, file, doc, e))
            return tool::fail("level", tool::faultLine(e));
        const std::vector<uint8_t> bytes = leveltext::Build(doc);
        const std::string named = leveltext::Convert(text, doc);
        leveltext::Document check;
        if (!leveltext::Parse(named, file, check, e) || leveltext::Build(check) != bytes)
            return tool::fail("level", std::string(file) + ": the named form does not compile to the same bytes");
        std::string why;
        if (named != text && !editor::SaveFileSafely(file, named, &why))
            return tool::fail("level", why);
    }
    return 0;
}

// A group a line: slot, box (x y w h in cells), type row, material, property, template cell,
// and an arc's radius, angles and frame.
int groups(const std::string& data, const std::string& bytes)
{
    boost::intrusive_ptr<pravik::io::CFileSystem> fs(new pravik::io::CFileSystem());
    fs->addFolderFileArchive(data.c_str(), false, false);
    CScopedResourceContext scope(SResourceContext{fs.get(), nullptr});
    ViDuz::Pack_Open("16");
    CAIGame::LoadGlobals();
    CAIGame::LoadMasksAndTemplate();
    ViDuz::Pack_Close();
    if (CAIGame::_group_masks.length == 0 || CAIGame::_bricks_stats.length == 0)
        return tool::fail("level", "no brick masks or brick types in " + data);
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    const int w = b[0], h = b[1];
    CAIGame::_map.NewArray(w);
    CAIGame::_map_groups.NewArray(w);
    for (int x = 0; x < w; ++x) {
        CAIGame::_map.data[x].NewArray(h);
        CAIGame::_map_groups.data[x].NewArray(h);
        for (int y = 0; y < h; ++y) {
            CAIGame::_map.data[x].data[y] =
                CAIGame::ConvertOmbrelBrickID(int16_t(b[5 + 2 * (y * w + x)] | b[6 + 2 * (y * w + x)] << 8));
            CAIGame::_map_groups.data[x].data[y] = -1;
        }
    }
    CAIGame::_nLevelWidth = w;
    CAIGame::_nLevelHeight = h;
    CAIGame::CreateGroupsMap(CAIGame::_map, CAIGame::_map_groups, 0);
    for (int slot = 0; slot < kMaxGroups; ++slot) {
        const CAIBrick* brick = CAIGame::_groups[slot];
        if (!brick)
            continue;
        std::printf("%d box %d %d %d %d type %d material %d property %d template %d %d strength %d needed %d", slot,
                    brick->m_x, brick->m_y, brick->m_w, brick->m_h, brick->m_templateIndex, brick->GetMaterial(),
                    brick->GetBrickProperty(), brick->m_templateCol, brick->m_templateRow, brick->GetStrength(),
                    int(brick->IsDestroyNeededFlag()));
        if (brick->IsArcBrick())
            std::printf(" arc %d %d %d %d", brick->m_arcRadius, brick->m_arcStart, brick->m_arcEnd, brick->m_arcFrame);
        std::printf("\n");
    }
    return 0;
}

uint64_t g_nowUs = 1000000;
uint64_t now() { return g_nowUs; }

int png(const std::string& data, const std::string& bytes, const std::string& out, int x, int y, bool cached)
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/quendrax-level-XXXXXX";
    if (!mkdtemp(pattern))
        return tool::fail("level", "cannot make a folder for the data");
    const fs::path dir = pattern;
    std::string why;
    int status = 0;
    if (!levelscene::stage(data, std::vector<uint8_t>(bytes.begin(), bytes.end()), dir, why)) {
        status = tool::fail("level", why);
    } else {
        tool::QuietStdout quiet;  // the engine's progress lines
        pravik::os::Timer::setTimeSource(now);
        {
            levelscene::Device device(dir);
            if (!device.ok()) {
                status = tool::fail("level", "no headless GL ES device");
            } else {
                CPad pad;
                CAIGame::SetKeyPad(&pad);
                auto game = std::make_unique<CAIGame>();
                levelscene::loadAndWarm(*game);
                if (CAIGame::m_circularBufferLayerCount == 0)
                    std::fprintf(stderr, "level: the item has no tile layer: its static bricks are not drawn\n");
                levelscene::frame(*game, x, y, cached);
                if (cached)
                    levelscene::frame(*game, x, y, true);
                const std::vector<uint8_t> png = formats::images::PngRGBA(600, 1024, levelscene::read(600, 1024));
                std::ofstream file(out, std::ios::binary);
                if (png.empty() || !file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size())))
                    status = tool::fail("level", "cannot write " + out);
                CAIGame::s_pRenderTargetTexture = nullptr;
                CAIGame::ReleaseStaticData();
                game.reset();
                CAIGame::SetKeyPad(nullptr);
            }
        }
        pravik::os::Timer::setTimeSource(nullptr);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return status;
}

int level(std::span<char* const> args)
{
    std::string data = "run/app/native/data", name, pngOut;
    bool listGroups = false, cached = false;
    int cameraX = 0, cameraY = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string a = args[i];
        if (a == "--write") {
            if (args.size() != 3 || i != 0)
                return tool::fail("level", "usage: level --write TEXT OUT");
            return write(args[1], args[2]);
        }
        if ((a == "--check" || a == "--convert") && i == 0) {
            if (args.size() < 2)
                return tool::fail("level", "usage: level " + a + " FILE...");
            return a == "--check" ? check(args.subspan(1)) : convert(args.subspan(1));
        }
        if (a == "--data" && i + 1 < args.size())
            data = args[++i];
        else if (a == "--groups")
            listGroups = true;
        else if (a == "--png" && i + 1 < args.size())
            pngOut = args[++i];
        else if (a == "--cached")
            cached = true;
        else if (a == "--camera" && i + 1 < args.size() && std::sscanf(args[i + 1], "%d,%d", &cameraX, &cameraY) == 2)
            ++i;
        else if (name.empty() && a.rfind("--", 0) != 0)
            name = a;
        else
            return tool::fail("level",
                              "usage: level FILE|PACK:ITEM [--groups] [--png OUT [--camera X,Y] [--cached]] [--data "
                              "DIR] | level --write TEXT OUT | level --check|--convert FILE...");
    }
    if (name.empty())
        return tool::fail("level",
                          "usage: level FILE|PACK:ITEM [--groups] [--png OUT [--camera X,Y] [--cached]] [--data DIR] | "
                          "level --write TEXT OUT | level --check|--convert FILE...");
    const std::string path = itemPath(name, data);
    if (path.empty())
        return tool::fail("level", name + " names no item");
    std::string bytes, text, error;
    if (readLevel(path, bytes))
        return 1;
    if (!leveltext::Print(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), text, &error))
        return tool::fail("level", path + ": " + error);
    if (listGroups)
        return groups(data, bytes);
    if (!pngOut.empty())
        return png(data, bytes, pngOut, cameraX, cameraY, cached);
    std::fputs(text.c_str(), stdout);
    return 0;
}

const tool::ToolCommand levelCommand(
    "level",
    "FILE|PACK:ITEM [--groups] [--png OUT [--camera X,Y] [--cached]] [--data DIR] | --write TEXT OUT | "
    "--check|--convert "
    "FILE...   a level item as text, its brick groups or drawn; text compiled, checked or rewritten in the named form",
    level);

}  // namespace
