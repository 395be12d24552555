// `enemies FILE|PACK:ITEM [--data DIR]`: loads a level through the game's own loader and prints
// its enemies, one a line (slot, kind, editor id, position and area in pixels, life, initial
// life, state, shape, collide mode, collision box in pixels), then the sprite-request mask and
// how many slots the level filled; with --check, what a boss level lacks for its kind.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "LevelLoad.h"
#include "Tool.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/CAIEnemy.h"

namespace {

constexpr const char* kUsage = "usage: enemies FILE|PACK:ITEM [--data DIR] [--check]";

void printEnemies()
{
    for (int i = 0; i < CAIGame::s_enemyCount && i < 20; ++i) {
        const CAIEnemy* e = CAIGame::s_enemyInstance[i];
        if (!e)
            continue;
        std::printf("enemy %d kind %d id %d x %d y %d life %d initial %d area %d %d %d %d state %d shape %d "
                    "collide %d box %d %d %d %d\n",
                    i, e->GetKind(), e->GetEditorId(), e->m_x / 256, e->m_y / 256, e->GetLife(), e->GetInitialLife(),
                    e->m_areaX / 256, e->m_areaY / 256, e->m_areaW / 256, e->m_areaH / 256, e->GetEnemyState(),
                    e->GetShape(), e->GetCollideMode(), e->m_boxX / 256, e->m_boxY / 256, e->m_boxW / 256,
                    e->m_boxH / 256);
    }
    std::printf("requests 0x%x\nslots %d\n", unsigned(CAIEnemy::s_enemyDataRequests), CAIGame::s_enemyCount);
}

// What the level lacks for each boss it holds, one a line; the number of lines.
int printLacks()
{
    int lacking = 0;
    for (int i = 0; i < CAIGame::s_enemyCount && i < 20; ++i) {
        const CAIEnemy* e = CAIGame::s_enemyInstance[i];
        std::vector<std::string> lacks;
        if (e && e->GetKind() == CAIEnemy::KIND_VAMPIRE)
            lacks = CAIEnemy::LevelLacks_Vampire();
        if (e && e->GetKind() == CAIEnemy::KIND_ESCAPING)
            lacks = CAIEnemy::LevelLacks_Escaping();
        for (const std::string& lack : lacks)
            std::printf("lacks kind %d: %s\n", e->GetKind(), lack.c_str());
        lacking += int(lacks.size());
    }
    return lacking;
}

int enemies(std::span<char* const> args)
{
    CAIGame::InitEnemyInstanceArray();
    CAIEnemy::ResetEnemyDataRequests();
    // "--check" also lists what a boss level lacks for its kind, and fails when anything does.
    std::vector<char*> rest;
    bool check = false;
    for (char* a : args)
        if (std::string_view(a) == "--check")
            check = true;
        else
            rest.push_back(a);
    int lacking = 0;
    // The kinds' sprites give the collision boxes, as the loading step gives them to the game.
    const int status = tool::LoadLevelAndShow(
        "enemies", kUsage, rest,
        [&](int) {
            printEnemies();
            if (check)
                lacking = printLacks();
        },
        [] { CAIEnemy::LoadEnemySprites(true); });
    CAIGame::ClearEnemies();
    CAIEnemy::ReleaseEnemySprites();
    return status != 0 ? status : lacking > 0 ? 1 : 0;
}

const tool::ToolCommand enemiesCommand("enemies", "FILE|PACK:ITEM [--data DIR] [--check]   a level's enemies through the game's loader",
                                       enemies);

}  // namespace
