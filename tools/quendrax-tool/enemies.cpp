// `enemies FILE|PACK:ITEM [--data DIR] [--check]`: loads a level through the game's own loader and
// prints its enemies, one a line (slot, kind, editor id, position and area in pixels, life,
// initial life, state, shape, collide mode, collision box in pixels), then the sprite-request mask
// and how many slots the level filled. `--check` then lists what the level lacks for its bosses'
// fights, one a line ("lacks kind K: ..."), and exits 1 when anything lacks.

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "LevelLoad.h"
#include "Tool.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/CAIEnemy.h"
#include "game/play/CAIObject.h"
#include "game/level/LevelText.h"

namespace {

constexpr const char* kUsage = "usage: enemies FILE|PACK:ITEM [--data DIR] [--check]";

// The Snake crawls the level's paths 30-35 and turns the turbos on when its mouth opens.
std::vector<std::string> snakeLacks()
{
    std::vector<std::string> lacks;
    static const char* const kWays[] = {"the first loop of the second stage",
                                        "the second loop of the second stage",
                                        "the main loop",
                                        "the attack loop",
                                        "the way to the mouth",
                                        "the entry"};
    for (int path = 30; path <= 35; ++path)
        if (CAIGame::GetPathLength(path) < 2)
            lacks.push_back("path " + std::to_string(path) + " of two nodes or more (" + kWays[path - 30] + ")");
    bool turbo = false;
    for (int i = 0; i < CAIGame::s_ballModifierCount && i < 100; ++i)
        turbo |= CAIGame::s_ballModifierInstance[i] && CAIGame::s_ballModifierInstance[i]->GetBallModifierType() == 0;
    if (!turbo)
        lacks.push_back("a turbo (the Snake's mouth opens them)");
    return lacks;
}

// The Gel brothers split at 220 over their arena, fly their paths 30-32 between two target
// points and bring three rackets.
std::vector<std::string> brothersLacks(const CAIEnemy& boss)
{
    std::vector<std::string> lacks;
    auto need = [&lacks](bool present, const std::string& what) {
        if (!present)
            lacks.push_back(what);
    };
    // A life at or below the split never shows the brothers.
    need(boss.GetInitialLife() > 220, "a life above 220");
    const CAIObject* arena = CAIGame::GetMovableStructure(0);
    need(arena && arena->GetMovableStructureType() == CAIObject::ST_MINI_MAP,
         "structure 0 of type " + std::to_string(CAIObject::ST_MINI_MAP) + " (the arena)");
    for (int path = 30; path <= 32; ++path)
        need(CAIGame::GetPathLength(path) >= 2, "path " + std::to_string(path));
    need(CAIGame::s_targetCount >= 2, "2 target points");
    for (int slot = 0; slot < 3; ++slot)
        need(CAIGame::GetRacketById(slot) != nullptr, "a racket in slot " + std::to_string(slot));
    return lacks;
}

// The enemy records of level item `item` of pack "16" (2 for a file), as its text form reads
// them: records that found no slot in the enemy table count too.
int enemyRecords(int item)
{
    ViDuz::Pack_Open("16");
    CDataArray<unsigned char> bytes;
    leveltext::Document doc;
    const bool read =
        ViDuz::Pack_ReadData(item < 0 ? 2 : item, bytes) && leveltext::Read(bytes.data, size_t(bytes.length), doc);
    ViDuz::Pack_Close();
    return read ? int(std::count_if(doc.records.begin(), doc.records.end(),
                                    [](const leveltext::Record& r) { return r.code == 48; }))
                : 0;
}

// The Thrower throws the bricks of structure 0 inside its Kamikazes and aims the first three of
// structure 1; its Kamikazes take every slot another enemy would.
std::vector<std::string> throwerLacks(int records)
{
    std::vector<std::string> lacks;
    const CAIObject* thrown = CAIGame::GetMovableStructure(0);
    const CAIObject* attack = CAIGame::GetMovableStructure(1);
    if (!thrown || thrown->m_brickList.length < 1)
        lacks.push_back("structure 0 with bricks (thrown in its Kamikazes)");
    if (!attack || attack->m_brickList.length < 3)
        lacks.push_back("structure 1 with three attack bricks or more (" +
                        std::to_string(attack ? attack->m_brickList.length : 0) + ")");
    if (records > 1)
        lacks.push_back("no other enemy record (" + std::to_string(records - 1) + " more)");
    return lacks;
}

void printEnemies()
{
    for (int i = 0; i < CAIGame::s_enemyCount && i < 20; ++i) {
        const CAIEnemy* e = CAIGame::s_enemyInstance[i];
        if (!e)
            continue;
        std::printf(
            "enemy %d kind %d id %d x %d y %d life %d initial %d area %d %d %d %d state %d shape %d "
            "collide %d box %d %d %d %d\n",
            i, e->GetKind(), e->GetEditorId(), e->m_x / 256, e->m_y / 256, e->GetLife(), e->GetInitialLife(),
            e->m_areaX / 256, e->m_areaY / 256, e->m_areaW / 256, e->m_areaH / 256, e->GetEnemyState(), e->GetShape(),
            e->GetCollideMode(), e->m_boxX / 256, e->m_boxY / 256, e->m_boxW / 256, e->m_boxH / 256);
    }
    std::printf("requests 0x%x\nslots %d\n", unsigned(CAIEnemy::s_enemyDataRequests), CAIGame::s_enemyCount);
}

// What the level lacks for each boss it holds, one a line; the number of lines.
int printLacks(int item)
{
    int lacking = 0;
    for (int i = 0; i < CAIGame::s_enemyCount && i < 20; ++i) {
        const CAIEnemy* e = CAIGame::s_enemyInstance[i];
        std::vector<std::string> lacks;
        if (e && e->GetKind() == CAIEnemy::KIND_VAMPIRE)
            lacks = CAIEnemy::LevelLacks_Vampire();
        if (e && e->GetKind() == CAIEnemy::KIND_ESCAPING)
            lacks = CAIEnemy::LevelLacks_Escaping();
        if (e && e->GetKind() == CAIEnemy::KIND_SNAKE)
            lacks = snakeLacks();
        if (e && e->GetKind() == CAIEnemy::KIND_GEL_JOINED)
            lacks = brothersLacks(*e);
        if (e && e->GetKind() == CAIEnemy::KIND_THROWER)
            lacks = throwerLacks(enemyRecords(item));
        for (const std::string& lack : lacks)
            std::printf("lacks kind %d: %s\n", e->GetKind(), lack.c_str());
        lacking += int(lacks.size());
    }
    return lacking;
}

int enemies(std::span<char* const> args)
{
    std::vector<char*> rest;
    bool check = false;
    for (char* a : args) {
        if (std::string_view(a) == "--check")
            check = true;
        else
            rest.push_back(a);
    }
    CAIGame::InitEnemyInstanceArray();
    CAIEnemy::ResetEnemyDataRequests();
    int lacking = 0;
    // The kinds' sprites give the collision boxes, as the loading step gives them to the game.
    const int status = tool::LoadLevelAndShow(
        "enemies", kUsage, rest,
        [&](int item) {
            printEnemies();
            if (check)
                lacking = printLacks(item);
        },
        [] {
            CAIEnemy::LoadEnemySprites(true);
            // As the level's loading step: the balls' own paths first, so the level's are numbered
            // as the game numbers them.
            CAIGame::CreateBalls();
        });
    CAIGame::ClearBalls();
    CAIGame::ClearPath();
    CAIGame::ClearEnemies();
    CAIEnemy::ReleaseEnemySprites();
    return status != 0 ? status : lacking > 0 ? 1 : 0;
}

const tool::ToolCommand enemiesCommand(
    "enemies", "FILE|PACK:ITEM [--data DIR] [--check]   a level's enemies through the game's loader", enemies);

}  // namespace
