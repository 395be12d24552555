// `enemies FILE|PACK:ITEM [--data DIR] [--check]`: loads a level through the game's own loader and
// prints its enemies, one a line (slot, kind, editor id, position and area in pixels, life,
// initial life, state, shape, collide mode, collision box in pixels), then the sprite-request mask
// and how many slots the level filled. With --check it then lists, one a line, what the level
// lacks for each of its bosses, and exits 1 when anything does.

#include <cstdio>
#include <string>
#include <vector>

#include "LevelLoad.h"
#include "Tool.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/CAIEnemy.h"
#include "game/play/CAIObject.h"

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

// What a boss of kind `kind` needs of its level and does not find, one line each.
std::vector<std::string> lacks(const CAIEnemy& boss)
{
    std::vector<std::string> out;
    auto need = [&out](bool present, const std::string& what) {
        if (!present)
            out.push_back(what);
    };
    // Level paths are numbered after the balls' own 30 (which carry no editor id), whether or
    // not a ball has opened its own yet.
    int levelPaths = 0;
    for (int p = 0; CAIGame::IsValidPath(p); ++p)
        levelPaths += CAIGame::GetPathOmbrelId(p) != -1;
    auto paths = [&need, levelPaths](int first, int last) {
        for (int p = first; p <= last; ++p)
            need(p - 30 < levelPaths, "path " + std::to_string(p));
    };
    switch (boss.GetKind()) {
    case CAIEnemy::KIND_GEL_JOINED: {
        // The split comes at 220: a life at or below it never shows the brothers.
        need(boss.GetInitialLife() > 220, "a life above 220");
        const CAIObject* arena = CAIGame::GetMovableStructure(0);
        need(arena && arena->GetMovableStructureType() == CAIObject::ST_MINI_MAP,
             "structure 0 of type " + std::to_string(CAIObject::ST_MINI_MAP) + " (the arena)");
        paths(30, 32);
        need(CAIGame::s_targetCount >= 2, "2 target points");
        for (int slot = 0; slot < 3; ++slot)
            need(CAIGame::GetRacketById(slot) != nullptr, "a racket in slot " + std::to_string(slot));
        break;
    }
    default: break;
    }
    return out;
}

int checkBosses()
{
    int missing = 0;
    for (int i = 0; i < CAIGame::s_enemyCount && i < 20; ++i) {
        const CAIEnemy* e = CAIGame::s_enemyInstance[i];
        if (!e || !e->IsBoss())
            continue;
        for (const std::string& what : lacks(*e)) {
            std::printf("boss %d kind %d lacks %s\n", i, e->GetKind(), what.c_str());
            ++missing;
        }
    }
    std::printf("check %s\n", missing ? "failed" : "ok");
    return missing ? 1 : 0;
}

int enemies(std::span<char* const> args)
{
    std::vector<char*> rest;
    bool check = false;
    for (char* a : args) {
        if (std::string(a) == "--check")
            check = true;
        else
            rest.push_back(a);
    }
    CAIGame::InitEnemyInstanceArray();
    CAIEnemy::ResetEnemyDataRequests();
    int checked = 0;
    // The kinds' sprites give the collision boxes, as the loading step gives them to the game.
    int status = tool::LoadLevelAndShow(
        "enemies", kUsage, rest,
        [check, &checked](int) {
            printEnemies();
            if (check)
                checked = checkBosses();
        },
        [] { CAIEnemy::LoadEnemySprites(true); });
    if (status == 0)
        status = checked;
    CAIGame::ClearEnemies();
    CAIEnemy::ReleaseEnemySprites();
    return status;
}

const tool::ToolCommand enemiesCommand("enemies", "FILE|PACK:ITEM [--data DIR] [--check]   a level's enemies through the game's loader",
                                       enemies);

}  // namespace
