// Enemies and bosses in play: the controller's table of 20, adding (level records and support
// enemies), the frame's update (optionally from the lowest enemy up), the bosses' own update,
// the level script's calls by editor id, the ways the level damages enemies, and the enemies'
// answers to the collision pass.
#include "framework/FixedPointMath.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/CAIEnemy.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/CollisionLayers.h"

#include <algorithm>

namespace {

// Clamping keeps every loop inside the table even when s_enemyCount is negative or beyond
// kEnemySlots.
int enemyCount() { return std::clamp(CAIGame::s_enemyCount, 0, CAIGame::kEnemySlots); }

// Slots outside the live range answer null, so every callback below tolerates a bad slot from the
// collision pass.
CAIEnemy* at(int slot) { return slot >= 0 && slot < enemyCount() ? CAIGame::s_enemyInstance[slot] : nullptr; }

void installContacts()
{
    // The collision pass reaches enemies only through these callbacks, by slot number; installing
    // them again assigns the same functions.
    collision::SEnemyBallContact& c = collision::g_enemies;
    c.touchesBall = [](int slot, const CAIBall* ball) {
        CAIEnemy* e = at(slot);
        if (!e || !e->IsEnabled() || !e->HasCollisionWithBall())
            return false;
        // Most enemies are far from the ball: a box and a circle both need the square to meet.
        if (e->m_shape < 2) {
            // The sums are 64-bit so position plus box offset and ball coordinate plus radius
            // cannot overflow int.
            const int64_t l = int64_t(e->m_x) + e->m_boxX, t = int64_t(e->m_y) + e->m_boxY, r = ball->m_radius;
            // The ball counts as a square of side 2r. Example: box left 1000 and width 500 against
            // ball x 2000, radius 100 gives 1900 > 1500, rejected before the exact test.
            if (l > ball->m_x + r || ball->m_x - r > l + e->m_boxW || t > ball->m_y + r ||
                ball->m_y - r > t + e->m_boxH)
                return false;
        }
        // Shapes 2 and above, and boxes that meet the square, go to the enemy's exact test.
        return e->IsCollidingBall(ball);
    };
    c.pointInside = [](int slot, int x, int y) {
        const CAIEnemy* e = at(slot);
        return e && e->IsCollidingPoint(x, y);
    };
    c.isEnabled = [](int slot) {
        const CAIEnemy* e = at(slot);
        return e && e->IsEnabled();
    };
    c.reboundsBall = [](int slot, CAIBall* ball) {
        CAIEnemy* e = at(slot);
        return e && e->IsReboundingBall(ball);
    };
    c.hittedByBall = [](int slot, CAIBall* ball, int sensor) {
        if (CAIEnemy* e = at(slot))
            e->HittedByBall(ball, sensor);
    };
    c.doBallCollision = [](int slot, CAIBall* ball) {
        if (CAIEnemy* e = at(slot))
            e->DoBallCollision(ball);
    };
}

}  // namespace

// ---- The table

void CAIGame::InitEnemyInstanceArray()
{
    // The contacts are also installed by AddEnemy, so they exist whichever of the two runs first.
    installContacts();
    s_enemyCount = 0;
    s_updateEnemiesInYOrder = false;
}

void CAIGame::ClearEnemies()
{
    for (int i = 0; i < enemyCount(); ++i) {
        delete s_enemyInstance[i];
        s_enemyInstance[i] = nullptr;
    }
    if (s_cinematicEnemy)
        s_cinematicEnemy = nullptr;
}

int CAIGame::AddEnemy(int editorId, int kind, int x, int y, int speed, int life, int areaX, int areaY, int areaW,
                      int areaH, int startActive)
{
    installContacts();
    // A negative count is reset before it becomes a slot number.
    if (s_enemyCount < 0)
        s_enemyCount = 0;
    // A full table refuses the enemy with -1.
    if (s_enemyCount >= kEnemySlots)
        return -1;
    const int slot = s_enemyCount++;
    // The slot can still hold an earlier enemy, which is freed before the new one takes it.
    delete s_enemyInstance[slot];
    s_enemyInstance[slot] = nullptr;
    s_enemyInstance[slot] =
        new CAIEnemy(editorId, slot, kind, x, y, speed, life, areaX, areaY, areaW, areaH, startActive == 1);
    return slot;
}

void CAIGame::SetEnemySpecificData(int slot, const int* values)
{
    if (CAIEnemy* e = at(slot))
        e->SetSpecificData(values);
}

void CAIGame::RequestEnemyData(int kind) { CAIEnemy::RequestEnemyData(kind); }

CAIEnemy* CAIGame::GetEnemy(int i) { return at(i); }

CAIEnemy* CAIGame::GetEnemyByOmbrelId(int editorId)
{
    // The first enemy with the editor id wins; later duplicates are never found.
    for (int i = 0; i < enemyCount(); ++i)
        if (CAIEnemy* e = s_enemyInstance[i]; e && e->GetEditorId() == editorId)
            return e;
    return nullptr;
}

void CAIGame::EnableDisableEnemyByOmbrelId(unsigned char on, int editorId)
{
    CAIEnemy* e = GetEnemyByOmbrelId(editorId);
    if (!e)
        return;
    if (on)
        e->Enable();
    else
        e->Disable();
}

int CAIGame::GetEnemiesLeft()
{
    int n = 0;
    for (int i = 0; i < enemyCount(); ++i)
        if (const CAIEnemy* e = s_enemyInstance[i]; e && !e->IsAlreadyDying())
            ++n;
    return n;
}

// ---- The frame

void CAIGame::UpdateEnemies()
{
    const int n = enemyCount();
    // Bosses are skipped in both orders; UpdateBosses updates them, and only on boss levels.
    if (!s_updateEnemiesInYOrder) {
        for (int i = 0; i < n; ++i)
            if (CAIEnemy* e = s_enemyInstance[i]; e && !e->IsBoss())
                e->Update();
        return;
    }
    // Lowest on screen first; among equal heights the later slot.
    for (int i = 0; i < kEnemySlots; ++i)
        s_enemySortAux[i] = i < n && s_enemyInstance[i] ? s_enemyInstance[i]->GetPositionY() : INT32_MAX;
    int sorted[kEnemySlots];
    Math_QuickSortIndices(s_enemySortAux, sorted, kEnemySlots);
    for (int k = 0; k < kEnemySlots; ++k)
        s_enemyUpdateOrder[k] = sorted[kEnemySlots - 1 - k];
    for (int k = 0; k < kEnemySlots; ++k)
        if (CAIEnemy* e = at(s_enemyUpdateOrder[k]); e && !e->IsBoss())
            e->Update();
}

void CAIGame::UpdateBosses()
{
    if (!s_isBossLevel)
        return;
    for (int i = 0; i < enemyCount(); ++i)
        if (CAIEnemy* e = s_enemyInstance[i]; e && e->IsBoss()) {
            // The common update runs before the boss-specific one each frame.
            e->Update();
            e->UpdateBoss();
        }
}

void CAIGame::InitBossesLevel()
{
    for (int i = 0; i < enemyCount(); ++i)
        if (CAIEnemy* e = s_enemyInstance[i]; e && e->IsBoss())
            e->InitLevel();
}

void CAIGame::ClipEnemies()
{
    for (int i = 0; i < enemyCount(); ++i)
        if (CAIEnemy* e = s_enemyInstance[i])
            e->m_clipped = !e->IsInCamera();
}

// Example: progression 3 gives a boss ball speed increment of 15.
void CAIGame::UpdateBossSpeedIncrement(int progression) { m_bossBallSpeedInc = 5 * progression; }

void CAIGame::SetCinematicEnemy(CAIEnemy* enemy) { s_cinematicEnemy = enemy; }

int CAIGame::KillAllEnemies()
{
    for (int i = 0; i < enemyCount(); ++i) {
        CAIEnemy* e = s_enemyInstance[i];
        // Only enabled enemies whose box lies in the camera limit qualify.
        if (!e || !e->IsEnabled() ||
            !RectInCurrentCameraLimit(e->m_x + e->m_boxX, e->m_y + e->m_boxY, e->m_boxW, e->m_boxH))
            continue;
        if (!e->IsAlreadyDying())
            e->SetEnemyState(CAIEnemy::STATE_DYING);
        // The loop ends at the first qualifying enemy, so a call marks at most one; it answers 1
        // even when that enemy was already dying, and 0 when none qualified.
        return 1;
    }
    return 0;
}

// ---- Queries of the triggers and the super shot

bool CAIGame::AreEnemiesAreaInRect(int x, int y, int w, int h)
{
    for (int i = 0; i < enemyCount(); ++i)
        if (const CAIEnemy* e = s_enemyInstance[i];
            e && e->IsEnabled() && !e->IsAlreadyDying() && !e->IsBoss() && e->IsAreaCollidingRect(x, y, w, h))
            return true;
    return false;
}

bool CAIGame::IsEnemyInCamera()
{
    for (int i = 0; i < enemyCount(); ++i)
        if (const CAIEnemy* e = s_enemyInstance[i];
            e && e->IsEnabled() && !e->IsAlreadyDying() &&
            RectInCurrentCameraLimit(e->m_x + e->m_boxX, e->m_y + e->m_boxY, e->m_boxW, e->m_boxH))
            return true;
    return false;
}

// ---- Damage

void CAIGame::HitEnemies(int x, int y, int power, int kind)
{
    for (int i = 0; i < enemyCount(); ++i)
        if (CAIEnemy* e = s_enemyInstance[i]; e && e->IsEnabled() && e->IsCollidingPoint(x, y))
            e->Hit(x, y, power, kind);
}

void CAIGame::ExplodeEnemiesInRect(int x, int y, int w, int h)
{
    for (int i = 0; i < enemyCount(); ++i)
        if (CAIEnemy* e = s_enemyInstance[i]; e && e->IsEnabled() && e->IsCollidingRect(x, y, w, h))
            e->Hit(x + w / 2, y + h / 2, 35, CAIEnemy::HIT_EXPLOSION);
}

void CAIGame::CheckEnemiesCollision(CAIBrick* brick)
{
    if (!brick)
        return;
    for (int i = 0; i < enemyCount(); ++i) {
        CAIEnemy* e = s_enemyInstance[i];
        if (!e || !e->IsEnabled() || e->IsAlreadyDying() ||
            !e->IsCollidingRect(brick->GetBrickLeft(), brick->GetBrickTop(), brick->GetBrickWidth(),
                                brick->GetBrickHeight()))
            continue;
        // The hit lands at the brick's centre with the brick's own power.
        e->Hit(brick->GetBrickCenterX(), brick->GetBrickTop() + brick->GetBrickHeight() / 2, brick->GetPower(),
               CAIEnemy::HIT_MOVING_BRICK);
        // The brick's group is hit once for each enemy it overlaps, so two overlapped enemies hit
        // it twice.
        HitBrick(brick->m_groupIndex, nullptr, 35, 2, 0);
    }
}
