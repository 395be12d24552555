// The level pack's levels: byte 0 chooses the reader. 0: a story level (pre-scan, then the
// load: map, groups, layers, records); 1: the pong pools; 2: the endless block buffer; 3: the
// random piece pool; 4: the text form, compiled, printed and compiled again; 5: any item
// printed. A small brick catalogue is loaded first, so the map's tiles make real groups.

#include "fuzz/FuzzTarget.h"
#include "fuzz/support/FuzzReaders.h"

#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIScripting.h"
#include "tools/formats/GlobalTablesWriter.h"
#include "tools/formats/LevelText.h"

#include <cstdlib>
#include <cstring>

namespace {

void loadCatalogue() {
    namespace g = formats::globals;
    std::vector<g::Record> records;
    for (int16_t r = 0; r < 147; ++r) {
        const int16_t property = r == 10 ? 31 : r == 11 ? 11 : r >= 123 ? 30 : 0;
        const int16_t material = r == 12 ? 13 : r == 13 ? 12 : 0;
        const int16_t size = r % 4;   // 0: closed by markers
        records.push_back({2, {r, int16_t(r % 16), int16_t(r / 16), material, 0, property, size, size, -1}});
    }
    for (int16_t m = 0; m < 19; ++m) records.push_back({13, {m, 15, 0, 1, 15}});
    records.push_back({6, std::vector<int16_t>(21, 0)});
    std::vector<uint8_t> masks;
    for (int t = 0; t < 147; ++t) masks.push_back(g::MaskByte(t % 16, t / 16));
    masks.push_back(g::MaskByte(0, 14));
    masks.push_back(g::MaskByte(0, 15));
    const std::vector<uint8_t> tables = g::Write(records), templates = g::Templates({{1, 2}, {3, -1}});
    fuzz::openPackItem("16", 0, masks.data(), masks.size());
    fuzz::openPackItem("16", 110, templates.data(), templates.size());
    fuzz::openPackItem("16", 1, tables.data(), tables.size());
    CAIGame::LoadGlobals();
    CAIGame::LoadMasksAndTemplate();
    ViDuz::Pack_Close();
}

template <typename T>
void useMap(const CDataArray<CDataArray<T>>& map) {
    if (map.length < 0 || (map.length > 0 && !map.data)) std::abort();
    for (int x = 0; x < map.length; ++x) fuzz::sum(map.data[x].data, sizeof(T) * size_t(map.data[x].length));
}

void useLevel() {
    useMap(CAIGame::_map);
    useMap(CAIGame::_map_groups);
    useMap(CAIGame::_map_glow_bricks);
    useMap(CAIGame::_map_tiles);
    // Every cell's group exists.
    for (int x = 0; x < CAIGame::_map_groups.length; ++x)
        for (int y = 0; y < CAIGame::_map_groups.data[x].length; ++y) {
            const int g = CAIGame::_map_groups.data[x].data[y];
            if (g < -1 || g >= CAIGame::kMaxGroups || (g >= 0 && !CAIGame::_groups[g])) std::abort();
        }
    for (const CAIBrick* brick : CAIGame::_groups)
        if (brick) fuzz::sum(brick, sizeof *brick);
    for (const CAIRacket* racket : CAIGame::_rackets)
        if (racket) fuzz::sum(&racket->m_limitLeft, 4 * sizeof(int32_t));
    if (CAIGame::s_target) fuzz::sum(CAIGame::s_target, 3 * sizeof(int32_t) * size_t(CAIGame::s_targetCount));
    for (const CAIObject* trigger : CAIGame::s_triggerInstance)
        if (trigger) fuzz::sum(trigger->m_params.data, sizeof(int) * size_t(trigger->m_params.length));
    fuzz::sum(CAIGame::m_blockMasterBuffer.data, size_t(CAIGame::m_blockMasterBuffer.length));
    fuzz::sum(CAIScripting::m_INT_objActions.data, size_t(CAIScripting::m_INT_objActions.length));
    fuzz::sum(CAIGame::s_deadZone, sizeof CAIGame::s_deadZone);
    if (CAIGame::s_deadZoneCount > 12 || CAIGame::s_cameraLimitCount > 10 || CAIGame::s_pathCount > 50 ||
        CAIGame::s_cameraPathNodeCount > 20 || CAIGame::s_triggerCount > 40)
        std::abort();
}

// Every group hit with force, then 60 frames of the brick passes over what is left.
void playBricks() {
    CAIGame::_timeElapsed = 33;
    CAIGame::UpdateCameraClippingZone();
    for (int i = 0; i < CAIGame::kMaxGroups; ++i) CAIGame::HitBrick(i, nullptr, -1, 2, 1);
    for (int frame = 0; frame < 60; ++frame) {
        CAIGame::ClipObjects();
        CAIGame::UpdateAllBricks();
        CAIGame::CleanBricks();
        CAIGame::SetNumberOfBricks(0);
        CAIGame::CheckLevelComplete();
    }
    useLevel();
}

void load(int mode, const int* items, int count, const uint8_t* data, size_t size) {
    for (int i = 0; i < count; ++i) fuzz::openPackItem("16", items[i], data, size);
    ViDuz::Pack_Close();
    CAIGame::_game_mode = uint8_t(mode);
    CAIGame::s_extraRacketCount = 0;
    CAIGame::s_triggerCount = 0;
    CAIGame::s_targetCount = 0;
    CAIScripting::InitElementsCounter();
    CAIGame::LevelParse(0);
    CAIGame::InitTargetDataArray();
    CAIGame::InitPath();
    CAIGame::InitCameraLimits();
    CAIGame::InitCameraPath();
    CAIScripting::INT_CreateDataStructures(CAIScripting::s_elementsCounter);
    CAIGame::InitTriggers();
    std::memset(CAIGame::s_deadZone, 0, sizeof CAIGame::s_deadZone);
    CAIGame::s_deadZoneCount = 0;
    CAIGame::LoadLevel(0);
    useLevel();
    playBricks();
}

void text(const uint8_t* data, size_t size) {
    std::string error, printed;
    const std::vector<uint8_t> bytes = formats::level::Compile(std::string(fuzz::bytes(data, size)), &error);
    if (bytes.empty()) return;
    if (!formats::level::Print(bytes.data(), bytes.size(), printed, &error)) std::abort();
    if (formats::level::Compile(printed, &error) != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = (fuzz::quiet(), loadCatalogue(), true);
    (void)once;
    if (size < 1) return 0;
    const uint8_t* rest = data + 1;
    const size_t n = size - 1;
    static const int kStory[] = {2}, kPong[] = {131, 132}, kBlock[] = {133}, kRandom[] = {130};
    switch (data[0] % 6) {
    case 0: load(9, kStory, 1, rest, n); break;
    case 1: load(0, kPong, 2, rest, n); break;
    case 2: load(2, kBlock, 1, rest, n); break;
    case 3: load(1, kRandom, 1, rest, n); break;
    case 4: text(rest, n); break;
    default: {
        std::string printed;
        if (formats::level::Print(rest, n, printed)) fuzz::sum(printed.data(), printed.size());
        break;
    }
    }
    ViDuz::Pack_Close();
    return 0;
}

std::vector<std::string> fuzz::seeds() {
    const std::string level =
        "size 6 4\nlegend A 1\nlegend B 2\nlegend C 10\nlegend D 11\nlegend E 12\nlegend F 124\nlegend e 147\n"
        "legend c 148\nmap\nAB..e.\nC..D..\nE.F...\nc.....\nlayer 2 1\n0102\n"
        "rec 35 id=1 x=60 y=80 f11=1 f17=1 f19=1\nrec 53 x=5 y=5\nrec 20 x=12 y=12 f7=3\nrec 21 x=30 y=12 f7=2\n"
        "rec 48 f9=0 f23=1\nrec 48 f9=2\nrec 40 id=1 f7=100 f9=100\nrec 81 id=2 f7=1 f13=1\nrec 83 f7=1 f9=48 f11=48\n"
        "rec 85 id=3 f7=1\nrec 100 id=1 p=\nrec 106 p=1,1\nrec 32 f7=3\nrec 33 f7=1\n";
    std::string error;
    const std::vector<uint8_t> bytes = formats::level::Compile(level, &error);
    if (bytes.empty()) std::abort();
    const std::string item(bytes.begin(), bytes.end());
    std::vector<std::string> all;
    for (char selector = 0; selector < 6; ++selector)
        all.push_back(selector + (selector == 4 ? level : item));
    all.push_back('\0' + item.substr(0, item.size() - 5));   // a record cut
    all.push_back(std::string("\0\xff\xff\0\0\0", 6));       // a map past the end
    return all;
}
