// The level pack's levels: byte 0 chooses the reader. 0: a story level (pre-scan, then the
// load: map, groups, layers, records); 1: the pong pools; 2: the endless block buffer; 3: the
// random piece pool; 4: the text form, compiled, printed and compiled again; 5: any item
// printed; 6: the level played as the game plays it (byte 1 chooses the game mode): the
// loading's level steps, then 200 frames of the in-level update with the ball served. A small
// brick catalogue is loaded first, so the map's tiles make real groups. Each level of 0-3 is
// also drawn: tile maps read from the item's bytes, the painting tile map made again, and one
// frozen level frame painted into a target that sums what it is handed. The seeds include every
// level item of the sample data, played.

#include "fuzz/FuzzTarget.h"
#include "fuzz/support/SummingTarget.h"
#include "fuzz/support/FuzzReaders.h"

#include "framework/CPad.h"
#include "framework/ISpriteTarget.h"
#include "framework/ViDuz.h"
#include "framework/ViDuzPlayer.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/CAIEnemy.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIScripting.h"
#include "tools/formats/GlobalTablesWriter.h"
#include "game/level/LevelText.h"
#include "tools/formats/PackFolderWriter.h"
#include "tools/quendrax-data/DataFolder.h"
#include "tools/quendrax-data/Levels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <cstring>

namespace {

void loadCatalogue() {
    namespace g = formats::globals;
    std::vector<g::Record> records;
    for (int16_t r = 0; r < 147; ++r) {
        const int16_t property = r == 10 ? 31 : r == 11 ? 11 : r >= 123 ? 30 : 0;
        const int16_t material = r == 12 ? 13 : r == 13 ? 12 : 0;
        const int16_t size = r % 4;  // 0: closed by markers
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
            if (g < -1 || g >= kMaxGroups || (g >= 0 && !CAIGame::_groups[g])) std::abort();
        }
    for (const CAIBrick* brick : CAIGame::_groups)
        if (brick) fuzz::sum(brick, sizeof *brick);
    for (const CAIRacket* racket : CAIGame::_rackets)
        if (racket) fuzz::sum(&racket->m_limitLeft, 4 * sizeof(int32_t));
    if (CAIGame::s_target) fuzz::sum(CAIGame::s_target, 3 * sizeof(int32_t) * size_t(CAIGame::s_targetCount));
    for (const CAIObject* trigger : CAIGame::s_triggerInstance)
        if (trigger) fuzz::sum(trigger->m_params.data, sizeof(int) * size_t(trigger->m_params.length));
    fuzz::sum(CAIGame::m_blockMasterBuffer.data, size_t(CAIGame::m_blockMasterBuffer.length));
    // Every structure's list names existing groups or nothing; its cell map is whole.
    for (int i = 0; i < CAIGame::GetMovableStructureCount(); ++i) {
        const CAIObject* s = CAIGame::GetMovableStructure(i);
        if (!s) continue;
        fuzz::sum(s->m_params.data, sizeof(int) * size_t(s->m_params.length));
        for (int e = 0; e < s->m_brickList.length; ++e) {
            const int g = s->m_brickList.data[e];
            if (g >= 0 && g < kMaxGroups && CAIGame::_groups[g]) fuzz::sum(CAIGame::_groups[g], sizeof(CAIBrick));
        }
        useMap(s->m_cellMap);
    }
    for (int i = 0; i < CAIGame::s_ballModifierCount; ++i)
        if (const CAIObject* m = CAIGame::s_ballModifierInstance[i])
            fuzz::sum(m->m_params.data, sizeof(int) * size_t(m->m_params.length));
    fuzz::sum(CAIScripting::m_INT_objActions.data, size_t(CAIScripting::m_INT_objActions.length));
    fuzz::sum(CAIGame::s_deadZone, sizeof CAIGame::s_deadZone);
    if (CAIGame::s_deadZoneCount > 12 || CAIGame::s_cameraLimitCount > 10 || CAIGame::s_pathCount > 50 ||
        CAIGame::s_cameraPathNodeCount > 20 || CAIGame::s_triggerCount > 40)
        std::abort();
}

// Every structure kicked at its first brick, then frames of the structures and modifiers.
void playStructures() {
    CAIGame::SetBallLaunched(true);
    for (int i = 0; i < CAIGame::GetMovableStructureCount(); ++i)
        if (CAIObject* s = CAIGame::GetMovableStructure(i)) {
            s->ActivateStructure();
            for (int e = 0; e < s->m_brickList.length; ++e)
                if (s->ListedGroup(e)) {
                    s->HandleImpactToMovableStructure(1024 * e, s->m_brickList.data[e]);
                    break;
                }
        }
    for (int frame = 0; frame < 30; ++frame) {
        CAIGame::PreUpdateBallModifiers();
        CAIGame::UpdateBallModifiers();
        CAIGame::UpdateMovableStructures();
        CAIGame::ClipMovableStructures();
        CAIGame::UpdateMovableStructuresBricks();
        CAIGame::UndoMovableStructuresMovement();
        CAIGame::PaintMovableStructures();
    }
    CAIGame::SetBallLaunched(false);
}

// 60 frames of every enemy and boss with the balls in play, every enemy hit and painted.
void playEnemies() {
    CAIGame::_timeElapsed = 33;
    const bool bossLevel = CAIGame::s_isBossLevel;
    CAIGame::s_isBossLevel = true;
    CAIGame::s_updateEnemiesInYOrder = CAIGame::s_enemyCount % 2 == 1;
    fuzz::SummingTarget target;
    SetSpriteTarget(&target);
    for (int frame = 0; frame < 60; ++frame) {
        for (int i = 0; i < CAIGame::s_enemyCount; ++i)
            if (CAIEnemy* e = CAIGame::GetEnemy(i)) {
                if (frame == 1) e->Enable();
                if (frame % 7 == 3) e->Hit(e->GetPositionX(), e->GetPositionY(), 15, frame % 5);
            }
        CAIGame::UpdateEnemies();
        CAIGame::UpdateBosses();
        CAIGame::ExplodeEnemiesInRect(0, 0, 300 * 256, 300 * 256);
        CAIGame::PaintEnemies();
        CAIGame::PaintBoss();
        CAIGame::PaintBossInterface();
    }
    SetSpriteTarget(nullptr);
    if (CAIGame::s_enemyCount < 0 || CAIGame::s_enemyCount > 20) std::abort();
    for (int i = 0; i < CAIGame::s_enemyCount; ++i)
        if (const CAIEnemy* e = CAIGame::GetEnemy(i)) {
            if (e->GetLife() < 0 || e->GetInitialLife() < 1) std::abort();
            const int32_t values[4] = {e->GetPositionX(), e->GetPositionY(), e->GetEnemyState(), e->GetLife()};
            fuzz::sum(values, sizeof values);
        }
    fuzz::sum(&target.sum, sizeof target.sum);
    CAIGame::s_isBossLevel = bossLevel;
}

// Every group hit with force, then 60 frames of the brick passes over what is left.
void playBricks() {
    CAIGame::_timeElapsed = 33;
    CAIGame::UpdateCameraClippingZone();
    for (int i = 0; i < kMaxGroups; ++i) CAIGame::HitBrick(i, nullptr, -1, 2, 1);
    for (int frame = 0; frame < 60; ++frame) {
        CAIGame::ClipObjects();
        CAIGame::UpdateAllBricks();
        CAIGame::CleanBricks();
        CAIGame::SetNumberOfBricks(0);
        CAIGame::CheckLevelComplete();
    }
    useLevel();
}

// 30 balls served from the bottom middle at angles drawn from the level's own bytes, 120 frames
// of the ball pass over whatever the level holds; every ball's place and speed is then read.
// The math tables the loading reads from pack "1", made here: a quarter wave and the slopes.
void mathTables(bool on) {
    static std::vector<int16_t> cosines;
    static std::vector<uint8_t> arctangents;
    if (cosines.empty()) {
        for (int i = 0; i <= 1024; ++i) cosines.push_back(int16_t(std::lround(4096 * std::cos(i * 2 * M_PI / 4096))));
        for (int i = 0; i <= 512; ++i)
            arctangents.push_back(uint8_t(std::min(255L, std::lround(std::atan(i / 512.0) * 1024 / M_PI))));
    }
    CAIGame::m_cosinusArray = on ? cosines.data() : nullptr;
    CAIGame::s_atanTable = on ? arctangents.data() : nullptr;
}

void playBalls(const uint8_t* data, size_t size) {
    mathTables(true);
    CAIGame::_life = 1000;  // the lost balls cost lives, never the game
    CAIGame::m_levelInitBallSpeed = 3584;
    CAIGame::m_maximumBallSpeed = 5120;
    CAIGame::CreateBalls();
    CAIGame::_nb_ball = 0;
    uint32_t seed = 2166136261u;
    for (size_t i = 0; i < size; ++i) seed = (seed ^ data[i]) * 16777619u;
    const int x = CAIGame::LevelWidthUnits() / 2, y = CAIGame::LevelHeightUnits() - 40 * 256;
    for (int i = 0; i < 30; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double a = double(seed >> 8 & 4095) * 2 * M_PI / 4096;
        CAIBall* b = CAIGame::GetBall(x, y, int(3584 * std::cos(a)), -int(3584 * std::sin(a)), 0);
        if (!b) break;
        b->SetBallState(CAIBall::STATE_FREE);
        b->SetSpeed(3584);
        CAIGame::_ball[CAIGame::_nb_ball++] = b;
    }
    CAIGame::SetBallLaunched(true);
    for (int frame = 0; frame < 120; ++frame) {
        CAIGame::_timeElapsed = 33;
        CAIGame::PreUpdateBalls();
        CAIGame::UpdateBalls();
        CAIGame::UpdatePucks();
    }
    if (CAIGame::_nb_ball < 0 || CAIGame::_nb_ball > 30) std::abort();
    for (int i = 0; i < CAIGame::_nb_ball; ++i) {
        const CAIBall* b = CAIGame::_ball[i];
        if (!b) std::abort();
        const int32_t values[5] = {b->GetBallPosX(), b->GetBallPosY(), b->GetDx(), b->GetDy(), b->GetSpeed()};
        fuzz::sum(values, sizeof values);
    }
    CAIGame::SetBallLaunched(false);
    CAIGame::ClearBalls();
    mathTables(false);
}

void paintLevel(const uint8_t* data, size_t size) {
    CAIGame::Background_InitData();
    const int layers = size > 0 ? data[0] % 6 : 0;
    const bool wide = size > 1 && (data[1] & 1);
    const int end = CAIGame::ReadBgTileMaps(data, int(size), 1, layers, true, wide);
    if (end < 0 || end > std::max(int(size), 1) || CAIGame::m_circularBufferLayerCount > 4) std::abort();
    for (int l = 0; l < CAIGame::m_circularBufferLayerCount; ++l)
        fuzz::sum(ViDuzPlayer::s_TilesetLayerData.data[l].data[0].data,
                  size_t(ViDuzPlayer::s_TilesetLayerData.data[l].data[0].length));
    CAIGame::CreatePaintingTileMap(CAIGame::_map, CAIGame::_map_tiles, 0);
    useMap(CAIGame::_map_tiles);
    fuzz::SummingTarget target;
    SetSpriteTarget(&target);
    CAIGame::s_cameraX = size > 2 ? int(data[2]) * 1024 - 65536 : 0;
    CAIGame::Background_Update();
    CAIGame::UpdateCameraClippingZone();
    CAIGame::PaintIngameFreeze();
    SetSpriteTarget(nullptr);
    fuzz::sum(&target.sum, sizeof target.sum);
    CAIGame::s_cameraX = 0;
}

// What the level made goes with it, as when the game leaves a level: the next input starts clean.
void leaveLevel() {
    CAIGame::SetBallLaunched(false);
    CAIGame::ClearLevelSpecificData();
    CAIGame::ClearBalls();
}

void load(int mode, const int* items, int count, const uint8_t* data, size_t size) {
    for (int i = 0; i < count; ++i) fuzz::openPackItem("16", items[i], data, size);
    ViDuz::Pack_Close();
    CAIGame::_game_mode = uint8_t(mode);
    CAIGame::s_extraRacketCount = 0;
    CAIGame::s_triggerCount = 0;
    CAIGame::s_targetCount = 0;
    CAIScripting::InitElementsCounter();
    CAIGame::ClearEnemies();
    CAIGame::InitEnemyInstanceArray();
    CAIEnemy::ResetEnemyDataRequests();
    CAIGame::LevelParse(0);
    CAIGame::InitTargetDataArray();
    CAIGame::InitBallModifiers();
    CAIGame::InitPath();
    CAIGame::InitCameraLimits();
    CAIGame::InitCameraPath();
    CAIScripting::INT_CreateDataStructures(CAIScripting::s_elementsCounter);
    CAIGame::InitTriggers();
    std::memset(CAIGame::s_deadZone, 0, sizeof CAIGame::s_deadZone);
    CAIGame::s_deadZoneCount = 0;
    CAIGame::LoadLevel(0);
    if (mode == 2) {
        CAIGame::InitEndlessBlockMasterLevelData();
        for (int row = 0; row < 4; ++row) CAIGame::AddNewBlockMasterRow(0);
    }
    useLevel();
    playBalls(data, size);
    playEnemies();
    playStructures();
    playBricks();
    paintLevel(data, size);
    leaveLevel();
}

// The modes byte 1 of a played input chooses from, and the items each reads the level from.
struct PlayedMode {
    int mode;
    std::vector<int> items;
};
const PlayedMode kPlayed[] = {
    {9, {2, 111, 112, 134}},   // story: the level, and every structure and mini map it may name first
    {10, {2, 111, 112, 134}},  // a story level replayed
    {7, {2, 111, 112, 134}},
    {0, {131, 132}},  // pong
    {5, {131, 132}},  // endless pong
    {2, {133}},       // endless blocks
    {1, {130}},       // the random modes
    {3, {130}},
    {4, {130}},
    {6, {130}},
    {8, {130}},
};

// The level as the game plays it: the loading's level steps (52 to 54) over the item, the ball
// served, then 200 frames of the in-level update (rackets, balls, items, bullets, enemies,
// triggers, the event script and the mode's rules) and the level's teardown.
CAIGame* s_controller = nullptr;  // the controller of the whole run

// Gone before the statics made ahead of it, so its touch layers are freed while the array naming
// them still lives; what the last level left goes as the game frees it at exit.
void partWithTheController() {
    CAIGame::ReleaseStaticData();
    delete s_controller;
}

CAIGame& game() {
    static CPad pad;
    if (!s_controller) {
        CAIGame::SetKeyPad(&pad);
        s_controller = new CAIGame();
        std::atexit(partWithTheController);
    }
    return *s_controller;
}

void play(const uint8_t* data, size_t size) {
    if (size < 1) return;
    CAIGame& controller = game();
    const PlayedMode& m = kPlayed[data[0] % std::size(kPlayed)];
    for (int item : m.items) fuzz::openPackItem("16", item, data + 1, size - 1);
    ViDuz::Pack_Close();
    mathTables(true);
    CAIGame::_game_mode = uint8_t(m.mode);
    CAIGame::_current_level = 0;
    CAIGame::_currentPlace = 0;
    CAIGame::_story = true;
    CAIGame::_life = 3;
    CAIGame::s_stateCurrent = STATE_INGAME;
    CAIScripting::InitElementsCounter();
    CAIEnemy::ResetEnemyDataRequests();
    CAIGame::LevelParse(0);
    for (int step = 52; step <= 54; ++step) CAIGame::InitLevelStep(step);
    CAIGame::SetBallLaunched(true);
    for (int frame = 0; frame < 200; ++frame) {
        CAIGame::_timeElapsed = 33;
        CAIGame::_timeElapsedWithoutBulletTime = 33;
        controller.StateInGameUpdate();
    }
    if (CAIGame::_nb_ball < 0 || CAIGame::_nb_ball > 30 || CAIGame::s_enemyCount < 0 || CAIGame::s_enemyCount > 20)
        std::abort();
    for (int i = 0; i < CAIGame::_nb_ball; ++i)
        if (const CAIBall* b = CAIGame::_ball[i]) {
            const int32_t values[3] = {b->GetBallPosX(), b->GetBallPosY(), b->GetSpeed()};
            fuzz::sum(values, sizeof values);
        }
    useLevel();
    leaveLevel();
    mathTables(false);
}

void text(const uint8_t* data, size_t size) {
    std::string error, printed;
    const std::vector<uint8_t> bytes = leveltext::Compile(std::string(fuzz::bytes(data, size)), &error);
    if (bytes.empty()) return;
    if (!leveltext::Print(bytes.data(), bytes.size(), printed, &error)) std::abort();
    if (leveltext::Compile(printed, &error) != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = (fuzz::quiet(), loadCatalogue(), game(), true);
    (void)once;
    if (size < 1) return 0;
    const uint8_t* rest = data + 1;
    const size_t n = size - 1;
    // The input is also every structure and mini-map template the story level may name first.
    static const int kStory[] = {2, 111, 112, 134}, kPong[] = {131, 132}, kBlock[] = {133}, kRandom[] = {130};
    switch (data[0] % 7) {
    case 0: load(9, kStory, 4, rest, n); break;
    case 1: load(0, kPong, 2, rest, n); break;
    case 2: load(2, kBlock, 1, rest, n); break;
    case 3: load(1, kRandom, 1, rest, n); break;
    case 4: text(rest, n); break;
    case 5: {
        std::string printed;
        if (leveltext::Print(rest, n, printed)) fuzz::sum(printed.data(), printed.size());
        break;
    }
    default: play(rest, n); break;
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
    const std::vector<uint8_t> bytes = leveltext::Compile(level, &error);
    if (bytes.empty()) std::abort();
    const std::string item(bytes.begin(), bytes.end());
    std::vector<std::string> all;
    for (char selector = 0; selector < 6; ++selector) all.push_back(selector + (selector == 4 ? level : item));
    all.push_back('\0' + item.substr(0, item.size() - 5));  // a record cut
    all.push_back(std::string("\0\xff\xff\0\0\0", 6));      // a map past the end
    // Structures and modifiers: chains of capacity 0, 1 and 3, a wave, wheels, a mini map, regions,
    // turbos (one with no direction), a change-ball box, cannons, 101 modifiers, a full table.
    std::string structures =
        "size 6 3\nlegend A 1\nlegend B 2\nmap\nAAAA..\nB.AA..\n......\n"
        "rec 22 id=1 x=30 y=10 f7=0 f9=4 f13=0 f15=0\nrec 22 id=2 x=30 y=10 f7=0 f9=4 f15=1 f17=16\n"
        "rec 22 id=3 x=30 y=10 f7=0 f9=4 f15=3 f17=16 f19=-2\nrec 22 id=4 x=60 y=60 f7=1 f15=4 f17=8\n"
        "rec 22 id=5 x=60 y=60 f7=2 f9=90 f15=6 f19=40\n"
        "rec 22 id=6 x=60 y=60 f7=4 f11=5 f15=6 f17=30 f19=40 f21=20 f23=50\n"
        "rec 22 id=7 x=60 y=60 f7=9\nrec 3 id=8 x=100 y=20 f7=0\n"
        "rec 52 id=9 x=0 y=0 f7=96 f9=48 f11=20 f13=2 f15=300\nrec 54 id=10 x=0 y=24 f7=144 f9=24\n"
        "rec 46 id=11 x=10 y=10 f7=40 f9=40 f11=3 f15=1\nrec 47 id=12 x=90 y=90 f7=1\n"
        "rec 45 id=13 x=10 y=10 f7=12 f9=1\n";
    for (int i = 0; i < 101; ++i)
        structures +=
            "rec 45 id=14 x=40 y=40 f7=" + std::to_string(i % 12) + " f9=1 f11=" + std::to_string(i % 2) + "\n";
    for (int i = 0; i < 16; ++i) structures += "rec 22 id=20 x=60 y=60 f7=0 f9=2 f15=2\n";
    const std::vector<uint8_t> built = leveltext::Compile(structures, &error);
    if (built.empty()) std::abort();
    all.push_back('\0' + std::string(built.begin(), built.end()));
    all.push_back('\0' + std::string(built.begin(), built.begin() + long(built.size() / 2)));  // cut in a record
    all.push_back(std::string(1, '\4') + structures);
    // Endless buffers: rows of a small level with the mode's data, and a buffer with no rows.
    const std::vector<uint8_t> endless =
        leveltext::Compile("size 4 2\nlegend A 1\nmap\nAA.A\n.AAA\nrec 32 f7=3 f9=100 f11=50 f13=400 f15=5\n", &error);
    const std::vector<uint8_t> flat = leveltext::Compile("size 25 0\nmap\nrec 32 f7=6 f9=1\n", &error);
    if (endless.empty() || flat.empty()) std::abort();
    // Enemies: every kind 0-255 (20 a level), life 0, negative and empty areas, Anger values cut.
    for (int first = 0; first < 256; first += 20) {
        std::string enemies = "size 6 3\nlegend A 1\nmap\nAA....\n......\n......\n";
        for (int kind = first; kind < first + 20 && kind < 256; ++kind)
            enemies += "rec 48 id=" + std::to_string(kind) + " x=" + std::to_string(20 + kind % 100) +
                       " y=40 f7=" + std::to_string(kind % 2) + " f9=" + std::to_string(kind) +
                       " f11=" + std::to_string(-kind) + " f13=-30 f15=" + std::to_string(kind % 3 == 0 ? 0 : 200) +
                       " f17=100 f19=" + std::to_string(kind % 5) + " f21=" + std::to_string(kind % 4 == 0 ? 0 : 30) +
                       " f23=-10000 f25=-3 f27=32767 f29=-4 f31=-2\n";
        const std::vector<uint8_t> compiled = leveltext::Compile(enemies, &error);
        if (compiled.empty()) std::abort();
        all.push_back('\0' + std::string(compiled.begin(), compiled.end()));
    }
    {
        const std::vector<uint8_t> anger =
            leveltext::Compile("size 2 2\nmap\n..\n..\nrec 48 f7=1 f9=0 f21=5\n", &error);
        if (anger.empty()) std::abort();
        all.push_back('\0' + std::string(anger.begin(), anger.end() - 6));  // the Anger's values cut
    }
    {
        // The Vampire's boss level: its mirrored mini maps, the structure after the glass, dead
        // zone 0 and the script that switches the maps on; whole, cut short, and without structures.
        std::string vampire =
            "size 8 6\nlegend A 1\nmap\nAAAA....\n........\n........\n........\n........\n"
            "........\nrec 35 id=1 x=100 y=100 f11=1 f17=1 f19=1\n"
            "rec 48 id=20 x=100 y=40 f7=1 f9=13 f11=-90 f13=-30 f15=180 f17=90 f19=2 f21=120\n";
        const std::string maps =
            "rec 3 id=21 x=20 y=60 f7=0\nrec 3 id=22 x=100 y=60 f7=1\nrec 3 id=23 x=20 y=120 f7=0\n"
            "rec 3 id=24 x=100 y=120 f7=1\nrec 3 id=25 x=60 y=120 f7=2\n";
        const std::string rest =
            "rec 39 id=7 x=0 y=130 f7=200 f9=20\nrec 84 id=26 f7=5\nrec 100 id=5 p=\n"
            "rec 108 p=1,21\nrec 108 p=1,22\nrec 108 p=1,23\nrec 108 p=1,24\n";
        const std::vector<uint8_t> whole = leveltext::Compile(vampire + maps + rest, &error);
        const std::vector<uint8_t> bare = leveltext::Compile(vampire + rest, &error);
        if (whole.empty() || bare.empty()) std::abort();
        all.push_back('\0' + std::string(whole.begin(), whole.end()));
        all.push_back('\0' + std::string(whole.begin(), whole.begin() + long(whole.size() * 3 / 4)));
        all.push_back('\0' + std::string(bare.begin(), bare.end()));
    }
    {
        // The Lockon's boss level: its wheel, the wheel's copy and the loose bricks, attack paths
        // 30-32 and two target points; then cut, without its structures and without its paths.
        std::string head =
            "size 8 6\nlegend A 1\nlegend B 2\nmap\nABABABAB\n........\n........\n........\n"
            "........\n........\nrec 35 id=1 x=100 y=130 f11=1 f13=1 f17=1 f19=1\n"
            "rec 48 id=20 x=100 y=60 f7=1 f9=9 f11=-80 f13=-40 f15=160 f17=100 f19=2 f21=120\n";
        std::string structures, paths = "rec 53 x=40 y=60\nrec 53 x=160 y=60\n";
        for (int k = 0; k < 2; ++k)
            structures += "rec 22 id=" + std::to_string(21 + k) + " x=100 y=60 f7=2 f9=1 f13=0 f15=8 f19=40\n";
        structures += "rec 22 id=23 x=20 y=110 f7=1 f9=1 f13=0 f15=12\n";  // more than ten loose bricks
        for (int p = 0; p < 3; ++p) {
            paths += "rec 49 id=" + std::to_string(30 + p) + " x=20 y=" + std::to_string(20 + 10 * p) + "\n";
            for (int k = 0; k < 11; ++k)
                paths += "rec 50 x=" + std::to_string(20 + 15 * k) + " y=" + std::to_string(30 + (k % 2) * 20) + "\n";
            paths += "rec 51 x=180 y=40\n";
        }
        for (const std::string& text : {head + structures + paths, head + paths, head + structures}) {
            const std::vector<uint8_t> lockon = leveltext::Compile(text, &error);
            if (lockon.empty()) std::abort();
            all.push_back('\0' + std::string(lockon.begin(), lockon.end()));
            all.push_back('\0' + std::string(lockon.begin(), lockon.begin() + long(lockon.size() * 2 / 3)));
        }
    }
    {
        // The Escaping's climb: three mini maps, path 30, a dead zone and the boss; whole, cut
        // short in its records, and without its structures or its path.
        std::string climb =
            "size 6 6\nlegend A 1\nmap\nAA....\n......\n......\n......\n......\n......\n"
            "rec 35 id=1 x=300 y=760 f11=1 f13=1 f17=1 f19=1\nrec 39 id=7 x=0 y=140 f7=600 f9=20\n";
        const std::string boss = "rec 48 id=20 x=300 y=100 f7=1 f9=5 f11=-280 f13=-200 f15=560 f17=500 f19=2 f21=120\n";
        const std::string path = "rec 49 id=30 x=210 y=130\nrec 50 x=390 y=80\nrec 51 x=210 y=10\n";
        const std::string maps = "rec 3 id=21 x=0 y=0 f7=26\nrec 3 id=22 x=0 y=48 f7=27\nrec 3 id=23 x=0 y=96 f7=26\n";
        for (const std::string& variant : {climb + boss + path + maps, climb + boss + path, climb + boss + maps}) {
            const std::vector<uint8_t> compiled = leveltext::Compile(variant, &error);
            if (compiled.empty()) std::abort();
            all.push_back('\0' + std::string(compiled.begin(), compiled.end()));
            all.push_back('\0' + std::string(compiled.begin(), compiled.end() - long(compiled.size() / 3)));
        }
    }
    {
        // The Snake's level: the boss on its six ways, whole, cut short and with its last ways gone.
        std::string snake = "size 25 34\nlegend A 1\nmap\n" + std::string(25, 'A') + "\n";
        for (int row = 1; row < 34; ++row) snake += std::string(25, '.') + "\n";
        snake +=
            "rec 35 id=1 x=300 y=768 f11=1 f13=1 f17=1 f19=1\n"
            "rec 48 id=20 x=300 y=300 f7=1 f9=1 f11=-280 f13=-200 f15=560 f17=500 f19=4 f21=120\n"
            "rec 45 id=4 x=120 y=500 f7=1 f9=0\n";
        std::string ways;
        for (int path = 0; path < 6; ++path) {
            ways += "rec 49 id=" + std::to_string(30 + path) + " x=300 y=" + std::to_string(200 + 40 * path) + "\n";
            for (int k = 1; k < 11; ++k)
                ways += "rec 50 x=" + std::to_string(60 + 45 * k) +
                        " y=" + std::to_string(150 + 40 * path + k % 3 * 30) + "\n";
            ways += "rec 51 x=540 y=" + std::to_string(200 + 40 * path) + "\n";
        }
        const std::vector<uint8_t> whole = leveltext::Compile(snake + ways, &error);
        const std::vector<uint8_t> fewer = leveltext::Compile(snake + ways.substr(0, ways.size() / 3), &error);
        if (whole.empty() || fewer.empty()) std::abort();
        all.push_back('\0' + std::string(whole.begin(), whole.end()));
        all.push_back('\0' + std::string(whole.begin(), whole.begin() + long(whole.size() * 2 / 3)));  // cut short
        all.push_back('\0' + std::string(fewer.begin(), fewer.end()));
    }
    all.push_back('\2' + std::string(endless.begin(), endless.end()));
    all.push_back('\2' + std::string(flat.begin(), flat.end()));
    // The Gel brothers' boss level: whole, cut short, without its arena and without its paths.
    {
        std::string head = "size 25 34\nmap\n";
        for (int row = 0; row < 34; ++row) head += std::string(25, '.') + "\n";
        head +=
            "rec 35 id=1 x=300 y=420 f11=1 f13=1 f17=1 f19=1\nrec 35 id=2 x=300 y=768 f13=1 f17=1 f19=1\n"
            "rec 35 id=3 x=300 y=40 f13=1 f15=1 f17=1 f19=1\n"
            "rec 48 id=20 x=300 y=300 f7=1 f9=6 f11=-280 f13=-200 f15=560 f17=500 f19=2 f21=240\n";
        std::string paths;
        for (int path = 30; path < 33; ++path) {
            paths += "rec 49 id=" + std::to_string(path) + " x=380 y=228\n";
            for (int k = 1; k < 10; ++k)
                paths += "rec 50 x=" + std::to_string(120 + 40 * k) + " y=" + std::to_string(228 + 40 * (k % 4)) + "\n";
            paths += "rec 51 x=480 y=420\n";
        }
        const std::string targets = "rec 53 x=300 y=600\nrec 53 x=300 y=240\n",
                          arena = "rec 3 id=21 x=264 y=216 f7=0\n";
        for (const std::string& text :
             {head + paths + targets + arena, head + targets + arena, head + paths + targets}) {
            const std::vector<uint8_t> brothers = leveltext::Compile(text, &error);
            if (brothers.empty()) std::abort();
            all.push_back('\0' + std::string(brothers.begin(), brothers.end()));
        }
        const std::vector<uint8_t> whole = leveltext::Compile(head + paths + targets + arena, &error);
        for (size_t cut : {whole.size() / 2, whole.size() - 40, whole.size() - 3})
            all.push_back('\0' + std::string(whole.begin(), whole.begin() + long(cut)));
    }
    // Every level item of the sample data, played in the mode that reads it (the templates as
    // story levels, which is how a story level reads them).
    qdata::DataFolder data;
    qdata::addLevels(data);
    for (const auto& [path, bytes] : data.files()) {
        int item = -1;
        for (int row = 0; row < 256 && item < 0; ++row)
            if (formats::packs::ItemPath("16", row) == path) item = row;
        const char mode = item == 130 ? 6 : item == 131 || item == 132 ? 3 : item == 133 ? 5 : 0;
        all.push_back(std::string("\6") + mode + bytes);
    }
    return all;
}
