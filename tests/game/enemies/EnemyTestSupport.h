#pragma once
// What the enemy tests share: the brick tests' small level (map, trace, balls) with an empty
// enemy table, and body sprites shaped like the sample data's: a 40 x 32 px body centred on the
// enemy (frame 0 and frame 1, frame 0 with a marker 10 px below the centre), each animation one
// 33 ms frame played once.

#include "game/enemies/CAIEnemy.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIRacket.h"
#include "tests/game/play/BrickTestSupport.h"

#include <algorithm>

namespace test {

inline CAISprite* enemyBodySprite(int anims)
{
    formats::sprites::Sprite f;
    const int body = f.addImageModule(0, 0, 0, 40, 32);
    formats::sprites::Module marker;
    marker.type = 0xFD;
    f.modules.push_back(marker);
    const int mark = int(f.modules.size()) - 1;
    const int mouth = f.addFrame({{body, -20, -16, 0}, {mark, 0, 10, 0}});
    f.addFrame({{body, -20, -16, 0}});
    for (int i = 0; i < anims; ++i)
        f.addAnim({{mouth, 1}});
    return loadSprite(f);
}

class EnemyLevel : public BrickLevel {
protected:
    void SetUp() override
    {
        BrickLevel::SetUp();
        level(25, 40);
        CAIGame::InitEnemyInstanceArray();
        CAIGame::s_isBossLevel = false;
        CAIGame::_nb_ball = 0;
        CAIGame::s_protagonistBall = nullptr;
        CAIGame::s_triggerCount = 0;
        putSprite(77, enemyBodySprite(6));
        putSprite(78, enemyBodySprite(8));
    }
    void TearDown() override
    {
        CAIGame::ClearEnemies();
        CAIGame::s_enemyCount = 0;
        CAIGame::s_isInCinematic = false;
        CAIGame::SetKillingRackets(false);  // a racket killed in one test stays dead in the next
        CAIGame::s_updateEnemiesInYOrder = false;
        for (CAIObject*& t : CAIGame::s_triggerInstance) {
            delete t;
            t = nullptr;
        }
        CAIGame::s_triggerCount = 0;
        BrickLevel::TearDown();
    }

    // An enemy of the table, area the whole level; active unless told.
    CAIEnemy* add(int kind, int x, int y, int life = 10, bool active = true, int speed = 0)
    {
        const int slot = CAIGame::AddEnemy(-1, kind, x, y, speed, life, 0, 0, 600 * 256, 960 * 256, active ? 1 : 0);
        return CAIGame::GetEnemy(slot);
    }
    // A free ball counted in the controller's table.
    CAIBall* freeBall(int x, int y, int dx, int dy, int n = 0)
    {
        CAIBall* b = ball(x, y, 0, n);
        b->SetVelocity(dx, dy);
        b->SetBallState(CAIBall::STATE_FREE);
        CAIGame::_nb_ball = std::max(CAIGame::_nb_ball, n + 1);
        return b;
    }
    // Frames of the enemy alone, 33 ms each.
    static void run(CAIEnemy* e, int frames)
    {
        for (int i = 0; i < frames; ++i)
            e->Update();
    }
};

}  // namespace test
