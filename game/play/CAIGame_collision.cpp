// The collision pass: a ball's movement of the frame is replayed from its previous position in
// steps of at most one cell, every layer tested after each step through nine sensor points; the
// first touching step is bisected back to the contact, and the contact is resolved in a fixed
// order into one result code (-1 nothing, 0-569 a brick, 570 racket, 571 border, 572 puck,
// 573 shield, 575 enemy, 576 physical object). The scratch state is shared: one ball at a time.
#include "game/controller/CAIGame.h"

#include "game/play/CAIBrick.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kCell = 6144;
constexpr int kQuadrantBits[4] = {8, 4, 2, 1};
const uint8_t* const kQuadrantOrder[4] = {CAIGame::__temp_order_1000, CAIGame::__temp_order_0100,
                                          CAIGame::__temp_order_0010, CAIGame::__temp_order_0001};

// The previous static and moving id vectors: scratch of this pass alone.
int32_t s_staticPrevIds[4] = {-1, -1, -1, -1};
int32_t s_movingIds[4] = {-1, -1, -1, -1};
int32_t s_movingPrevIds[4] = {-1, -1, -1, -1};

// ---- What the pass asks of a brick group.
CAIBrick* group(int i) { return CAIGame::GroupAt(i); }
bool liveBrick(int i) { return group(i) && !group(i)->IsBrickDestroyed(); }
bool arcOrCircular(int i) { return group(i) && (group(i)->IsArcBrick() || group(i)->IsCircularBrick()); }
bool metalBrick(int i) { return group(i) && group(i)->isMetalBrick(); }
bool freezeBrick(int i) { return group(i) && group(i)->IsFreezeBrick(); }
void hitBrick(int i, CAIBall* ball)
{
    if (group(i))
        CAIGame::HitBrick(i, ball, -1, 0, 0);
}

int cellBrick(int cellX, int cellY, const CDataArray<CDataArray<int16_t>>& map)
{
    const int b = CAIGame::getBrick(cellX, cellY, map);
    return b < 0 ? -1 : b;
}

void fill4(int32_t* v, int value) { std::fill(v, v + 4, value); }
void copy4(const int32_t* from, int32_t* to) { std::copy(from, from + 4, to); }

void buildSensorPoints(const CAIBall* ball)
{
    const int x = ball->GetBallPosX(), y = ball->GetBallPosY(), r = ball->m_radius, d = ball->GetBallSize();
    const int cols[3] = {x - r + 256, x, x - r + d};
    const int rows[3] = {y - r + 256, y, y - r + d};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            CAIGame::__temp_brick_x[j * 3 + i] = cols[i];
            CAIGame::__temp_brick_y[j * 3 + i] = rows[j];
        }
    auto pull = [](int corner, int a, int b) {
        CAIGame::__temp_brick_x[corner] = (CAIGame::__temp_brick_x[a] >> 1) + (CAIGame::__temp_brick_x[b] >> 1);
        CAIGame::__temp_brick_y[corner] = (CAIGame::__temp_brick_y[a] >> 1) + (CAIGame::__temp_brick_y[b] >> 1);
    };
    pull(0, 3, 1);
    pull(2, 1, 5);
    pull(6, 3, 7);
    pull(8, 5, 7);
}

// The enabled racket slots, gathered once per pass: nothing the stepping does enables or removes
// a racket, and both racket layers would otherwise walk all 20 slots at every step.
int s_racketSlots[20];
int s_racketSlotCount = 0;
bool s_inPass = false;

void gatherRackets()
{
    s_racketSlotCount = 0;
    for (int n = 0; n < 20; ++n)
        if (const CAIRacket* r = CAIGame::_rackets[n]; r && r->IsEnabled())
            s_racketSlots[s_racketSlotCount++] = n;
}

struct SPassScope {
    SPassScope()
    {
        gatherRackets();
        s_inPass = true;
    }
    ~SPassScope() { s_inPass = false; }
};

int testRackets(const CAIBall* ball)
{
    int sensor = 0;
    for (int k = 0; k < s_racketSlotCount; ++k) {
        const int n = s_racketSlots[k];
        const CAIRacket* r = CAIGame::_rackets[n];
        if (ball->m_racketSideMask & (1 << n))
            continue;
        if (r->GetRacketType() == 0) {
            const int dx = ball->GetDx(), dy = ball->GetDy();
            const bool towards[4] = {dy >= 0, dy <= 0, dx >= 0, dx <= 0};
            if (!towards[r->GetRacketOrientation() & 3])
                continue;
        }
        if (ball->IsBallCollidingRacket(r))
            sensor |= 1 << n;
    }
    return sensor;
}

void testPucks(const CAIBall* ball)
{
    CAIGame::m_pucksNrHitted = 0;
    int first = 0;
    if (ball->IsPuck()) {
        const int own = std::clamp(ball->m_puckIndex, -1, 9);
        for (int j = 0; j <= own; ++j)
            CAIGame::m_pucksCollisionVector[j] = 0;
        const int by = ball->m_puckStruckBy;
        if (by >= 0 && by < 10 && by != own) {
            CAIGame::m_pucksCollisionVector[by] = 1;
            ++CAIGame::m_pucksNrHitted;
        }
        first = own + 1;   // the lower pucks met this one in their own pass
    }
    for (int j = first; j < CAIGame::_nbPuckBalls; ++j) {
        const CAIBall* p = CAIGame::_puckBalls[j];
        CAIGame::m_pucksCollisionVector[j] = 0;
        if (!p || p == ball)
            continue;
        const bool boxes = std::min(ball->GetBallRight(), p->GetBallRight()) >=
                               std::max(ball->GetBallLeft(), p->GetBallLeft()) &&
                           std::min(ball->GetBallBottom(), p->GetBallBottom()) >=
                               std::max(ball->GetBallTop(), p->GetBallTop());
        const int64_t rr = int64_t(ball->m_radius) + p->m_radius;
        const int64_t dx = int64_t(ball->GetBallPosX()) - p->GetBallPosX();
        const int64_t dy = int64_t(ball->GetBallPosY()) - p->GetBallPosY();
        if (boxes && rr * rr >= dx * dx + dy * dy) {
            CAIGame::m_pucksCollisionVector[j] = 1;
            ++CAIGame::m_pucksNrHitted;
        }
    }
}

int testShields(const CAIBall* ball)
{
    int sensor = 0;
    for (int k = 0; k < s_racketSlotCount; ++k)
        sensor |= ball->checkShieldCollision(s_racketSlots[k]);
    return sensor;
}

void move(CAIBall* ball, int dx, int dy)
{
    ball->m_x += dx;
    ball->m_y += dy;
}

}  // namespace

// ---- Layer tests

void CAIGame::ResetSystemCollisionData()
{
    _currentAllCollisionsSensor = _prevAllCollisionsSensor = 0;
    m_staticLayerSensor = m_phisicalsSensor = m_phisicalsPrevSensor = m_movingBricksSensor = 0;
    m_arcBricksSensor = m_arcBricksPrevSensor = m_arcBricksPrioritySensor = 0;
    m_pucksNrHitted = m_pucksPrevNrHitted = 0;
    m_enemySensor = m_enemyPrevSensor = 0;
    m_borderSensor = m_borderPrevSensor = m_racketsSensor = m_racketsPrevSensor = 0;
    m_shieldsSensor = m_shieldsPrevSensor = 0;
    for (int32_t* v : {prevBrickId, m_StaticLayerBrickIdVector, s_staticPrevIds, m_phisicalIdVector,
                       m_phisicalPrevIdVector, s_movingIds, s_movingPrevIds, m_arcBricksIdVector,
                       m_arcBricksPrevIdVector, m_arcBricksIdPriorityVector, m_enemyIdVector, m_enemyPrevIdVector})
        fill4(v, -1);
    std::fill(std::begin(m_pucksCollisionVector), std::end(m_pucksCollisionVector), 0);
    std::fill(std::begin(m_pucksPrevCollisionVector), std::end(m_pucksPrevCollisionVector), 0);
}

int CAIGame::TestBrickCollisions(CAIBall* ball, CDataArray<CDataArray<int16_t>>& map, unsigned char apply)
{
    m_staticLayerSensor = 0;
    fill4(m_StaticLayerBrickIdVector, -1);
    buildSensorPoints(ball);
    // The map's usable extent once, not per point (a map may be smaller than the level claims).
    const int width = std::min(_nLevelWidth, map.length);
    // Whether a brick counts depends on the brick and the ball alone, not on the point, so
    // neighbouring points in one cell or one group ask once. The centre point is never read.
    int lastBrick = -1, lastResult = -1;
    for (int p = 0; p < 9; ++p) {
        __temp_brick_id[p] = -1;
        if (p == 4)
            continue;
        const int cx = __temp_brick_x[p] / kCell, cy = __temp_brick_y[p] / kCell;
        if (cx < 0 || cy < 0 || cx >= width || cy >= _nLevelHeight)
            continue;
        const CDataArray<int16_t>& column = map.data[cx];
        if (cy >= column.length)
            continue;
        const int b = column.data[cy];
        if (b < 0 || b >= int(std::size(_groups)))
            continue;
        if (b != lastBrick) {
            const CAIBrick* brick = _groups[b];
            lastBrick = b;
            lastResult = -1;
            if (brick && !brick->IsBrickDestroyed()) {
                // Gates (4, 5, 27, 28) and diagonals (6-9, 23-26) decide; arcs (30) and circles
                // (31) belong to the arc layer; every other brick is a plain contact.
                const int property = brick->GetBrickProperty();
                const bool special = (property >= 4 && property <= 9) || (property >= 23 && property <= 28);
                if (property != 30 && property != 31 && (!special || SpecialBrickCollided(ball, b, apply)))
                    lastResult = b;
            }
        }
        __temp_brick_id[p] = lastResult;
    }
    for (int q = 0; q < 4; ++q)
        for (int k = 0; k < 3; ++k) {
            const int b = __temp_brick_id[kQuadrantOrder[q][k]];
            if (b >= 0) {
                m_StaticLayerBrickIdVector[q] = b;
                m_staticLayerSensor |= kQuadrantBits[q];
                break;
            }
        }
    return m_staticLayerSensor;
}

bool CAIGame::SpecialBrickCollided(CAIBall* ball, int brick, unsigned char apply)
{
    const CAIBrick* b = GroupAt(brick);
    if (!b)
        return false;
    if (b->IsDiagonalBrick())
        return CollideDiagonalBricks(ball, brick);
    if (b->IsGateBrick())
        return CollideGateBricks(ball, brick, apply);
    return true;
}

bool CAIGame::CollideGateBricks(CAIBall* ball, int brick, unsigned char apply)
{
    CAIBrick* b = GroupAt(brick);
    const int index = GetBallIndex(ball);
    if (!b || index < 0 || index > 31)
        return true;
    const int dx = ball->GetDx(), dy = ball->GetDy();
    bool pass = false;
    switch (b->GetBrickProperty()) {
    case 4: pass = dy <= 0; break;
    case 5: pass = dy >= 0; break;
    case 27: pass = dx <= 0; break;
    case 28: pass = dx >= 0; break;
    default: break;
    }
    const uint32_t bit = uint32_t(1) << index;
    if (!pass && !(b->m_gatePassMask & bit))
        return true;
    if (apply)
        b->m_gatePassMask |= bit;
    return false;
}

bool CAIGame::CollideDiagonalBricks(CAIBall* ball, int brick)
{
    const CAIBrick* b = GroupAt(brick);
    if (!b)
        return false;
    const int x = ball->GetBallPosX(), y = ball->GetBallPosY();
    if (!b->CheckIfTriangularHit(0, x, y))
        return true;   // the centre is on the solid side
    const int64_t L = b->GetBrickLeft(), T = b->GetBrickTop(), W = b->GetBrickWidth(), H = b->GetBrickHeight();
    int64_t ax = L, ay = T, bx = L + W, by = T + H;
    switch (b->GetBrickProperty()) {
    case 7: case 24: ax = L + W, ay = T, bx = L, by = T + H; break;
    case 8: case 25: ax = L + W, ay = T + H, bx = L, by = T; break;
    case 9: case 26: ax = L, ay = T + H, bx = L + W, by = T; break;
    default: break;
    }
    // The distance from the centre to the line, squared, against the radius squared: exact in
    // 128 bits.
    const int64_t dx = bx - ax, dy = by - ay;
    const __int128 cross = __int128(dx) * (y - ay) - __int128(dy) * (x - ax);
    const __int128 length = __int128(dx) * dx + __int128(dy) * dy;
    const __int128 r = ball->m_radius;
    return length == 0 || cross * cross < r * r * length;
}

bool CAIGame::CollisionHappened()
{
    return _currentAllCollisionsSensor != 0 || m_staticLayerSensor != 0 || m_racketsSensor != 0 ||
           m_pucksNrHitted > 0;
}

void CAIGame::GetSystemCollisions(CAIBall* ball, unsigned char apply)
{
    _currentAllCollisionsSensor = 0;
    m_borderSensor = m_shieldsSensor = 0;
    m_pucksNrHitted = 0;
    if (!s_inPass)
        gatherRackets();
    m_racketsSensor = testRackets(ball);
    if (m_racketsSensor) {
        m_racketsPrevSensor = m_racketsSensor;
        return;
    }
    _currentAllCollisionsSensor |= TestBrickCollisions(ball, _map_groups, apply);
    testPucks(ball);
    m_borderSensor = ball->checkBorderCollision();
    _currentAllCollisionsSensor |= m_borderSensor;
    m_shieldsSensor = testShields(ball);
    _currentAllCollisionsSensor |= m_shieldsSensor;
    if (!CollisionHappened())
        return;
    _prevAllCollisionsSensor = _currentAllCollisionsSensor;
    copy4(m_StaticLayerBrickIdVector, s_staticPrevIds);
    copy4(m_phisicalIdVector, m_phisicalPrevIdVector);
    copy4(s_movingIds, s_movingPrevIds);
    copy4(m_arcBricksIdVector, m_arcBricksPrevIdVector);
    copy4(m_enemyIdVector, m_enemyPrevIdVector);
    m_pucksPrevNrHitted = m_pucksNrHitted;
    std::copy(m_pucksCollisionVector, m_pucksCollisionVector + std::clamp(_nbPuckBalls, 0, 10),
              m_pucksPrevCollisionVector);
    m_enemyPrevSensor = m_enemySensor;
    m_borderPrevSensor = m_borderSensor;
    m_racketsPrevSensor = 0;
    m_shieldsPrevSensor = m_shieldsSensor;
    m_arcBricksPrevSensor = m_arcBricksSensor;
    m_phisicalsPrevSensor = m_phisicalsSensor;
}

void CAIGame::SetSystemBrickCollideData(CAIBall* ball)
{
    for (int q = 0; q < 4; ++q)
        prevBrickId[q] = s_movingPrevIds[q] >= 0 ? s_movingPrevIds[q] : s_staticPrevIds[q];
    ball->m_collisionSide = _prevAllCollisionsSensor;
}

bool CAIGame::IsCollisionReboundingBall(CAIBall* ball)
{
    if (!(ball->GetPowerUp() & 0x109) && !ball->IsFreezerBallUnstopable())
        return true;
    if (m_borderSensor || m_racketsSensor || m_shieldsSensor || m_pucksNrHitted > 0)
        return true;
    SetSystemBrickCollideData(ball);
    for (int q = 0; q < 4; ++q) {
        const int b = prevBrickId[q];
        if (b < 0)
            continue;
        if ((ball->IsFreezerBallUnstopable() && freezeBrick(b)) || metalBrick(b))
            return true;
    }
    return false;
}

// ---- The pass

int CAIGame::computeCollisions(CAIBall* ball, int apply)
{
    if (!ball)
        return -1;
    if (s_nLatestFollowPathBrickCounter > 0)
        --s_nLatestFollowPathBrickCounter;
    const SPassScope scope;
    ball->m_collisionSide = -1;
    ResetSystemCollisionData();
    const int enterX = ball->m_x, enterY = ball->m_y;
    const int mx = ball->m_x - ball->m_prevX, my = ball->m_y - ball->m_prevY;
    if (ball->m_forceFieldCaptured)
        ball->m_lastBrick = ball->m_lastPuckBrick = -1;
    ball->m_x = ball->m_prevX;
    ball->m_y = ball->m_prevY;
    const int n = std::max(std::abs(mx / kCell), std::abs(my / kCell)) + 1;
    const int stepX = mx / n, stepY = my / n;
    int sx = 0, sy = 0;
    bool touched = false;
    for (int k = 0; k < n && !touched; ++k) {
        move(ball, stepX, stepY);
        sx += stepX;
        sy += stepY;
        GetSystemCollisions(ball, uint8_t(apply));
        touched = CollisionHappened();
    }
    if (!touched) {
        if (sx != mx || sy != my) {
            move(ball, mx - sx, my - sy);
            GetSystemCollisions(ball, uint8_t(apply));
            touched = CollisionHappened();
            sx = mx, sy = my;
        }
        if (!touched) {
            ball->m_lastBrick = ball->m_lastPuckBrick = -1;
            return -1;
        }
    }

    const bool rebound = IsCollisionReboundingBall(ball);
    if (rebound) {
        bool last = true;
        while (sx != 0 || sy != 0) {
            sx /= 2;
            sy /= 2;
            move(ball, last ? -sx : sx, last ? -sy : sy);
            GetSystemCollisions(ball, uint8_t(apply));
            last = CollisionHappened();
        }
        if (apply) {
            if (ball->IsTemporaryFireball())
                ball->ResetBallToNormal();
            if (ball->IsSuperJumpBall())
                --ball->m_superJumpBounces;
        }
    }

    // Rackets: the ball's update bounces it.
    if (m_racketsPrevSensor) {
        for (int r = 0; r < 20; ++r)
            if (m_racketsPrevSensor & (1 << r))
                ball->m_racketContact[r] = 1;
        ball->m_lastBrick = -1;
        return 570;
    }
    SetSystemBrickCollideData(ball);
    const bool anyBrick = std::any_of(prevBrickId, prevBrickId + 4, [](int b) { return b >= 0; });

    if (m_pucksPrevNrHitted > 0) {
        bool handled = false;
        for (int i = 0; i < std::clamp(_nbPuckBalls, 0, 10); ++i) {
            if (!m_pucksPrevCollisionVector[i] || !_puckBalls[i])
                continue;
            CAIBall* puck = _puckBalls[i];
            ball->m_forceFieldCaptured = 0;
            if (i == ball->m_puckIndex && ball->IsPuck()) {
                handled = true;
                continue;
            }
            if (puck->m_puckBrick == ball->m_lastPuckBrick)
                continue;
            if (apply) {
                hitBrick(puck->m_puckBrick, ball);
                ball->collidePuck(puck, true);
                puck->m_puckStruckBy = ball->IsPuck() ? ball->m_puckIndex : -1;
            } else {
                ball->collidePuck(puck, false);
            }
            ball->m_lastPuckBrick = puck->m_puckBrick;
            handled = true;
        }
        if (_prevAllCollisionsSensor == 0) {
            if (!handled) {
                ball->m_x = enterX;
                ball->m_y = enterY;
            }
            ball->m_lastBrick = -1;
            return 572;
        }
    }
    if (m_borderPrevSensor > 0 && !anyBrick) {
        ball->CollideBorder(m_borderPrevSensor);
        ball->m_lastBrick = -1;
        return 571;
    }
    if (m_shieldsPrevSensor > 0 && !anyBrick) {
        ball->CollideShield(m_shieldsPrevSensor, apply != 0);
        ball->m_lastBrick = -1;
        SND_PlaySFXSound(111);
        return 573;
    }

    // Bricks, the leading corner first.
    int ids[4];
    copy4(prevBrickId, ids);
    if (ball->IsHotBall() && std::any_of(ids, ids + 4, [](int b) { return b >= 0 && metalBrick(b); }))
        ball->m_heat = 0;
    int result = ball->m_lastBrick;
    switch (ball->getDirection()) {
    case 4: std::swap(ids[0], ids[1]), std::swap(ids[2], ids[3]); break;
    case 2: std::swap(ids[0], ids[2]), std::swap(ids[1], ids[3]); break;
    case 1: std::swap(ids[0], ids[3]), std::swap(ids[1], ids[2]); break;
    default: break;
    }
    if (ids[1] >= 0 && ids[2] >= 0)
        ids[0] = -1;
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 4 && ids[i] >= 0; ++j)
            if (ids[j] == ids[i])
                ids[j] = -1;
    for (const int b : ids)
        if (b >= 0) {
            if (apply)
                hitBrick(b, ball);
            result = b;
        }
    if (!rebound) {
        ball->m_forceFieldCaptured = 0;
        return -1;
    }
    ball->m_lastBrick = result;
    ball->collide(ball->m_collisionSide, result);
    return result;
}
