// `enemies FILE|PACK:ITEM [--data DIR]`: loads a level through the game's own loader and prints
// its enemies, one a line (slot, kind, editor id, position and area in pixels, life, initial
// life, state, shape, collide mode, collision box in pixels), then the sprite-request mask and
// how many slots the level filled.

#include <cstdio>

#include "LevelLoad.h"
#include "Tool.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/CAIEnemy.h"

namespace {

constexpr const char* kUsage = "usage: enemies FILE|PACK:ITEM [--data DIR]";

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

int enemies(std::span<char* const> args)
{
    CAIGame::InitEnemyInstanceArray();
    CAIEnemy::ResetEnemyDataRequests();
    // The kinds' sprites give the collision boxes, as the loading step gives them to the game.
    const int status = tool::LoadLevelAndShow(
        "enemies", kUsage, args, [](int) { printEnemies(); }, [] { CAIEnemy::LoadEnemySprites(true); });
    CAIGame::ClearEnemies();
    CAIEnemy::ReleaseEnemySprites();
    return status;
}

const tool::ToolCommand enemiesCommand("enemies", "FILE|PACK:ITEM [--data DIR]   a level's enemies through the game's loader",
                                       enemies);

}  // namespace
