// The super shot's aim: while the absorber holds the ball, the racket moves to the place from
// which the bounce sends the ball most nearly along the line to a target (a brick, an enemy or a
// target point in front of it).
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "framework/FixedPointMath.h"
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/CAIEnemy.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIRacket.h"

namespace {

constexpr int kCrossingGap = 3328;  // 13 px in front of the face

struct SRect {
    int x, y, w, h;
};

// The part of the camera view in front of the face.
SRect SuperShotRect(const CAIRacket& r)
{
    const int cx = CAIGame::s_cameraX, cy = CAIGame::s_cameraY;
    const int W = CAIGame::ViewWidthUnits(), H = (Screen_Height() - Display_Border_Top()) * 256;
    const int rx = r.GetRacketPosX(), ry = r.GetRacketPosY();
    switch (r.GetRacketOrientation()) {
    case CAIRacket::ORIENTATION_BOTTOM: return {cx, cy, W, ry - cy};
    case CAIRacket::ORIENTATION_TOP: return {cx, ry, W, cy + H - ry};
    case CAIRacket::ORIENTATION_RIGHT: return {cx, cy, rx - cx, H};
    default: return {rx, cy, cx + W - rx, H};
    }
}

// The enabled, living enemy whose collision box overlaps the rectangle and whose centre lies
// closest to the face along the racket's axis; the first found wins ties.
CAIEnemy* ClosestEnemyInRect(const CAIRacket& r, const SRect& q, bool alongX)
{
    CAIEnemy* best = nullptr;
    int64_t bestDistance = 0;
    for (int i = 0; i < CAIGame::s_enemyCount && i < 20; ++i) {
        CAIEnemy* e = CAIGame::s_enemyInstance[i];
        if (!e || !e->IsEnabled() || e->IsAlreadyDying())
            continue;
        const int64_t left = int64_t(e->m_x) + e->m_boxX, top = int64_t(e->m_y) + e->m_boxY;
        if (left + e->m_boxW <= q.x || q.x + int64_t(q.w) <= left || top + e->m_boxH <= q.y ||
            q.y + int64_t(q.h) <= top)
            continue;
        const int64_t centre = alongX ? left + e->m_boxW / 2 : top + e->m_boxH / 2;
        const int64_t d = std::llabs(centre - (alongX ? r.GetRacketPosX() : r.GetRacketPosY()));
        if (!best || d < bestDistance)
            best = e, bestDistance = d;
    }
    return best;
}

bool BrickTarget(CAIRacket& r, const SRect& q, int& x, int& y)
{
    const int o = r.GetRacketOrientation();
    const CAIBrick* b = CAIRacket::IsHorizontal(o) ? CAIGame::GetClosestXBrickLeftInRect(&r, q.x, q.y, q.w, q.h)
                                                   : CAIGame::GetClosestYBrickLeftInRect(&r, q.x, q.y, q.w, q.h);
    if (!b)
        return false;
    switch (o) {
    case CAIRacket::ORIENTATION_BOTTOM: x = b->GetBrickCenterX(), y = b->GetBrickBottom(); break;
    case CAIRacket::ORIENTATION_TOP: x = b->GetBrickCenterX(), y = b->GetBrickTop(); break;
    case CAIRacket::ORIENTATION_RIGHT: x = b->GetBrickRight(), y = b->GetBrickCenterY(); break;
    default: x = b->GetBrickLeft(), y = b->GetBrickCenterY(); break;
    }
    return true;
}

bool EnemyTarget(const CAIRacket& r, const SRect& q, int& x, int& y)
{
    const int o = r.GetRacketOrientation();
    const CAIEnemy* e = ClosestEnemyInRect(r, q, r.IsHorizontal());
    if (!e)
        return false;
    const int left = e->m_x + e->m_boxX, top = e->m_y + e->m_boxY;
    x = left + e->m_boxW / 2, y = top + e->m_boxH / 2;
    if (o == CAIRacket::ORIENTATION_TOP)
        y = top;
    else if (o == CAIRacket::ORIENTATION_LEFT)
        x = left;
    return true;
}

bool PointTarget(const SRect& q, int& x, int& y)
{
    const int i = CAIGame::GetTargetInRect(q.x, q.y, q.w, q.h);
    if (i < 0)
        return false;
    x = CAIGame::GetTargetPointPosX(i), y = CAIGame::GetTargetPointPosY(i);
    return true;
}

// The point to aim at, by the order of preference of the target kinds; false without one.
bool DesiredTarget(CAIRacket& r, int& x, int& y)
{
    x = y = -1;
    const SRect q = SuperShotRect(r);
    const bool boss = CAIGame::s_isBossLevel;
    if (boss && CAIGame::IsEnemyAvailableForSuperShot())
        return EnemyTarget(r, q, x, y);
    if (CAIGame::IsBrickAvailableForSuperShot())
        return BrickTarget(r, q, x, y);
    if (!boss && CAIGame::IsEnemyAvailableForSuperShot())
        return EnemyTarget(r, q, x, y);
    if (CAIGame::IsTargetAvailableForSuperShot()) {
        const int oldX = x, oldY = y;
        if (PointTarget(q, x, y))
            return true;
        x = oldX, y = oldY;
    }
    return false;
}

}  // namespace

void CAIRacket::CalculateSuperShot(CAIBall* ball)
{
    if (!ball)
        return;
    int aimX = 0, aimY = 0;
    if (!DesiredTarget(*this, aimX, aimY))
        return;
    const bool horizontal = IsHorizontal();
    // Where the ball's straight path crosses the line 13 px in front of the face.
    const int gap =
        m_orientation == ORIENTATION_BOTTOM || m_orientation == ORIENTATION_RIGHT ? -kCrossingGap : kCrossingGap;
    int crossX = 0, crossY = 0;
    if (horizontal) {
        if (ball->m_dy == 0)
            return;
        crossY = m_y + gap;
        const int t = Math_FixedPoint_Divide(crossY - ball->m_y, ball->m_dy);
        crossX = ball->m_x + Math_FixedPoint_Multiply(t, ball->m_dx);
    } else {
        if (ball->m_dx == 0)
            return;
        crossX = m_x + gap;
        const int t = Math_FixedPoint_Divide(crossX - ball->m_x, ball->m_dx);
        crossY = ball->m_y + Math_FixedPoint_Multiply(t, ball->m_dy);
    }

    // The racket offset whose bounce points the ball most nearly along the line to the target.
    const int half = GetRacketWidth2();
    const int64_t width = std::max(1, GetRacketWidthSHL());
    const int across = horizontal ? -ball->m_dy : -ball->m_dx;
    const int toX = aimX - crossX, toY = aimY - crossY;
    int unitX = 0, unitY = 0, best = 0;
    int64_t bestScore = -1;
    for (int i = 1 - half; i <= half - 1; ++i) {
        const int64_t k = -int64_t(i) * 256;
        const int along = int(k * (2 * int64_t(ball->m_speed)) / width * 5 / 4);
        const int vx = horizontal ? along : across, vy = horizontal ? across : along;
        if (vx != 0 || vy != 0) {
            if (const int norm = Math_FixedPoint_Norm(vx, vy); norm != 0)
                unitX = Math_FixedPoint_Divide(vx, norm), unitY = Math_FixedPoint_Divide(vy, norm);
        }
        const int64_t score = std::llabs(Math_FixedPoint_DotProduct_t(unitX, unitY, toX, toY));
        if (score > bestScore)
            bestScore = score, best = i;
    }

    CAIGame::m_superShotCalculated = true;
    if (horizontal)
        SetAutomaticMovement(crossX + best * 256, m_y);
    else
        SetAutomaticMovement(m_x, crossY + best * 256);
}
