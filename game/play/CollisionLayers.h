// What the collision pass asks of the enemy in a slot of CAIGame::s_enemyInstance. The enemies
// fill these in when they are built; while an entry is null the enemy layer finds nothing and
// tells nobody.
#pragma once

class CAIBall;

namespace collision {

struct SEnemyBallContact {
    // Enabled, colliding with balls, and its shape touches the ball.
    bool (*touchesBall)(int slot, const CAIBall* ball) = nullptr;
    bool (*pointInside)(int slot, int x, int y) = nullptr;
    bool (*isEnabled)(int slot) = nullptr;
    bool (*reboundsBall)(int slot, CAIBall* ball) = nullptr;
    void (*hittedByBall)(int slot, CAIBall* ball, int sensor) = nullptr;
    void (*doBallCollision)(int slot, CAIBall* ball) = nullptr;
};

extern SEnemyBallContact g_enemies;

}  // namespace collision
