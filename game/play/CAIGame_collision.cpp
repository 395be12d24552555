// The collision pass: a ball's movement of the frame is replayed from its previous position in
// steps of at most one cell, every layer tested after each step through nine sensor points; the
// first touching step is bisected back to the contact, and the contact is resolved in a fixed
// order into one result: a brick's index or a CollisionResult. The scratch state is shared: one
// ball at a time.
#include "game/controller/CAIGame.h"

#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"
#include "game/play/CollisionLayers.h"
#include "game/play/MapCells.h"
#include "game/play/LevelEffects.h"

#include <algorithm>
#include <cstdlib>

namespace collision {
// Each callback is checked before use: without touchesBall or pointInside the enemy layer reports
// nothing, a missing isEnabled counts as enabled, and missing reboundsBall or doBallCollision adds
// no rebound or bounce.
SEnemyBallContact g_enemies;
}

namespace {

// Positions are divided by this to get map cells. computeCollisions sizes its replay steps by it
// too, so no step is as long as one cell.
constexpr int kCell = 6144;
// One sensor bit per quadrant slot, OR'ed into the layer sensors; quadrant 0 sets 8 and quadrant 3
// sets 1.
constexpr int kQuadrantBits[4] = {8, 4, 2, 1};
// For each quadrant, the three sensor point indices tried in order; the first that hits decides
// the quadrant.
const uint8_t* const kQuadrantOrder[4] = {CAIGame::__temp_order_1000, CAIGame::__temp_order_0100,
                                          CAIGame::__temp_order_0010, CAIGame::__temp_order_0001};

// The previous static and moving id vectors: scratch of this pass alone.
int32_t s_staticPrevIds[4] = {-1, -1, -1, -1};
// They hold the static and moving brick ids from the last touching test; SetSystemBrickCollideData
// merges them into prevBrickId.
int32_t s_movingPrevIds[4] = {-1, -1, -1, -1};

// ---- What the pass asks of a brick group.
CAIBrick* group(int i) { return CAIGame::GroupAt(i); }
// An index with no group reads as neither metal nor freeze.
bool metalBrick(int i) { return group(i) && group(i)->isMetalBrick(); }
bool freezeBrick(int i) { return group(i) && group(i)->IsFreezeBrick(); }
// HitBrick is called only when the group exists.
void hitBrick(int i, CAIBall* ball)
{
    if (group(i))
        CAIGame::HitBrick(i, ball, -1, 0, 0);
}

void fill4(int32_t* v, int value) { std::fill(v, v + 4, value); }
void copy4(const int32_t* from, int32_t* to) { std::copy(from, from + 4, to); }

// Fills __temp_brick_x/y with a 3x3 grid: points 0-2 on the top row, 3-5 on the centre row (4 is
// the centre), 6-8 on the bottom row. With x = 10240, r = 1024 and d = 2048, left = 9472 and right
// = 11264, so inLeft = 4736 + 5120 = 9856 and inRight = 5120 + 5632 = 10752.
void buildSensorPoints(const CAIBall* ball)
{
    const int x = ball->GetBallPosX(), y = ball->GetBallPosY(), r = ball->m_radius, d = ball->GetBallSize();
    const int left = x - r + 256, right = x - r + d, top = y - r + 256, bottom = y - r + d;
    // Corners pulled in to the midpoint of their two neighbouring edge points.
    const int inLeft = (left >> 1) + (x >> 1), inRight = (x >> 1) + (right >> 1);
    const int inTop = (y >> 1) + (top >> 1), inBottom = (y >> 1) + (bottom >> 1);
    int32_t* px = CAIGame::__temp_brick_x;
    int32_t* py = CAIGame::__temp_brick_y;
    px[0] = inLeft, px[1] = x, px[2] = inRight, px[3] = left, px[4] = x, px[5] = right;
    px[6] = inLeft, px[7] = x, px[8] = inRight;
    py[0] = inTop, py[1] = top, py[2] = inTop, py[3] = y, py[4] = y, py[5] = y;
    py[6] = inBottom, py[7] = bottom, py[8] = inBottom;
}

// The enabled racket slots, gathered once per pass: nothing the stepping does enables or removes
// a racket, and both racket layers would otherwise walk all 20 slots at every step.
int s_racketSlots[20];
int s_racketSlotCount = 0;
// Set only while a computeCollisions pass runs. Outside a pass, GetSystemCollisions gathers the
// rackets again on each call.
bool s_inPass = false;

void gatherRackets()
{
    s_racketSlotCount = 0;
    for (int n = 0; n < 20; ++n)
        if (const CAIRacket* r = CAIGame::_rackets[n]; r && r->IsEnabled())
            s_racketSlots[s_racketSlotCount++] = n;
}

// Gathers the rackets once on entry, and the destructor clears the flag on every return path of
// the pass.
struct SPassScope {
    SPassScope()
    {
        gatherRackets();
        s_inPass = true;
    }
    ~SPassScope() { s_inPass = false; }
};

// Sets bit n for each touched racket slot n and skips slots already set in the ball's
// m_racketSideMask. A type 0 racket counts only if the ball moves towards it for its orientation:
// 0 needs dy >= 0, 1 dy <= 0, 2 dx >= 0 and 3 dx <= 0. A zero component counts as moving both
// ways.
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

// Marks each overlapping puck with 1 and counts it. An overlap needs both the bounding boxes to
// meet and the centre distance to be at most the sum of the radii, tested in 64 bits. For example,
// radii 1024 + 1024 give 4194304 squared, and dx = dy = 1500 gives 4500000, so that puck is not
// hit.
void testPucks(const CAIBall* ball)
{
    CAIGame::m_pucksNrHitted = 0;
    int first = 0;
    if (ball->IsPuck()) {
        // The clamp keeps a bad own index inside the ten vector slots; -1 clears nothing.
        const int own = std::clamp(ball->m_puckIndex, -1, 9);
        for (int j = 0; j <= own; ++j)
            CAIGame::m_pucksCollisionVector[j] = 0;
        const int by = ball->m_puckStruckBy;
        // The puck that last struck this one is counted as hit without testing its position.
        if (by >= 0 && by < 10 && by != own) {
            CAIGame::m_pucksCollisionVector[by] = 1;
            ++CAIGame::m_pucksNrHitted;
        }
        first = own + 1;  // the lower pucks met this one in their own pass
    }
    for (int j = first; j < CAIGame::_nbPuckBalls; ++j) {
        const CAIBall* p = CAIGame::_puckBalls[j];
        CAIGame::m_pucksCollisionVector[j] = 0;
        if (!p || p == ball)
            continue;
        const bool boxes =
            std::min(ball->GetBallRight(), p->GetBallRight()) >= std::max(ball->GetBallLeft(), p->GetBallLeft()) &&
            std::min(ball->GetBallBottom(), p->GetBallBottom()) >= std::max(ball->GetBallTop(), p->GetBallTop());
        const int64_t rr = int64_t(ball->m_radius) + p->m_radius;
        const int64_t dx = int64_t(ball->GetBallPosX()) - p->GetBallPosX();
        const int64_t dy = int64_t(ball->GetBallPosY()) - p->GetBallPosY();
        if (boxes && rr * rr >= dx * dx + dy * dy) {
            CAIGame::m_pucksCollisionVector[j] = 1;
            ++CAIGame::m_pucksNrHitted;
        }
    }
}

// Slots are tried in gathered order, so the lowest enabled slot wins.
int testShields(const CAIBall* ball)
{
    // The first shield met: its code carries its racket's slot, which two codes or'ed would mix.
    for (int k = 0; k < s_racketSlotCount; ++k)
        if (const int code = ball->checkShieldCollision(s_racketSlots[k]))
            return code;
    return 0;
}

// Only the position moves; the previous position stays, so the pass can replay from it.
void move(CAIBall* ball, int dx, int dy)
{
    ball->m_x += dx;
    ball->m_y += dy;
}

// A probe (apply 0) only asks where the ball would go: what the pass marks on the ball and the
// arc-ride counter are put back on every way out. Position, velocity and speed are the caller's.
struct SProbeScope {
    CAIBall* ball;
    int lastBrick, lastPuckBrick, heat, collisionSide, flash, counter;
    uint8_t captured, edge;
    uint8_t contact[CAIBall::kMaxRackets];

    // When this is not a probe, ball stays null and both constructor and destructor do nothing.
    explicit SProbeScope(CAIBall* b, bool probe) : ball(probe ? b : nullptr)
    {
        if (!ball)
            return;
        lastBrick = ball->m_lastBrick, lastPuckBrick = ball->m_lastPuckBrick, heat = ball->m_heat;
        collisionSide = ball->m_collisionSide, flash = ball->m_bounceFlashTime;
        captured = ball->m_forceFieldCaptured, edge = ball->m_forceFieldEdge;
        counter = CAIGame::s_nLatestFollowPathBrickCounter;
        std::copy(std::begin(ball->m_racketContact), std::end(ball->m_racketContact), contact);
    }
    ~SProbeScope()
    {
        if (!ball)
            return;
        ball->m_lastBrick = lastBrick, ball->m_lastPuckBrick = lastPuckBrick, ball->m_heat = heat;
        ball->m_collisionSide = collisionSide, ball->m_bounceFlashTime = flash;
        ball->m_forceFieldCaptured = captured, ball->m_forceFieldEdge = edge;
        CAIGame::s_nLatestFollowPathBrickCounter = counter;
        std::copy(std::begin(contact), std::end(contact), ball->m_racketContact);
    }
    SProbeScope(const SProbeScope&) = delete;
    SProbeScope& operator=(const SProbeScope&) = delete;
};

}  // namespace

// ---- Layer tests

void CAIGame::ResetSystemCollisionData()
{
    // Clears every sensor and id vector, including this file's previous-id scratch, so the pass
    // never reads results left over from an earlier ball.
    _currentAllCollisionsSensor = _prevAllCollisionsSensor = 0;
    m_staticLayerSensor = m_phisicalsSensor = m_phisicalsPrevSensor = m_movingBricksSensor = 0;
    m_arcBricksSensor = m_arcBricksPrevSensor = m_arcBricksPrioritySensor = 0;
    m_pucksNrHitted = m_pucksPrevNrHitted = 0;
    m_enemySensor = m_enemyPrevSensor = 0;
    m_borderSensor = m_borderPrevSensor = m_racketsSensor = m_racketsPrevSensor = 0;
    m_shieldsSensor = m_shieldsPrevSensor = 0;
    for (int32_t* v : {prevBrickId, m_StaticLayerBrickIdVector, s_staticPrevIds, m_phisicalIdVector,
                       m_phisicalPrevIdVector, m_movingBricksIdVector, s_movingPrevIds, m_arcBricksIdVector,
                       m_arcBricksPrevIdVector, m_arcBricksIdPriorityVector, m_enemyIdVector, m_enemyPrevIdVector})
        fill4(v, -1);
    std::fill(std::begin(m_pucksCollisionVector), std::end(m_pucksCollisionVector), 0);
    std::fill(std::begin(m_pucksPrevCollisionVector), std::end(m_pucksPrevCollisionVector), 0);
}

namespace {

// The first sensor point (in point order) whose cell holds a live arc or circular brick, as
// the last static-layer test over the level's map found it; -1 none. Valid only for that ball at
// that position: it lets the arc layer skip its own look-ups.
int s_arcPoint = -1;
const CAIBall* s_arcPointBall = nullptr;
// s_arcPointBall is set only when the static layer scanned _map_groups.
// TestBallArcBricksCollisions reuses s_arcPoint only for that ball at that exact position.
int s_arcPointX = 0, s_arcPointY = 0;

// The static layer, or only its wall bricks (material 8, 9 or 12, not in a structure).
int staticLayer(CAIBall* ball, const CDataArray<CDataArray<int16_t>>& map, unsigned char apply, bool wallsOnly)
{
    CAIGame::m_staticLayerSensor = 0;
    fill4(CAIGame::m_StaticLayerBrickIdVector, -1);
    buildSensorPoints(ball);
    // Whether a brick counts depends on the brick and the ball alone, not on the point, so
    // neighbouring points in one cell or one group ask once. The centre point is never read.
    int lastBrick = -1, lastResult = -1;
    int32_t* ids = CAIGame::__temp_brick_id;
    s_arcPoint = -1;
    s_arcPointBall = &map == &CAIGame::_map_groups ? ball : nullptr;
    s_arcPointX = ball->m_x, s_arcPointY = ball->m_y;
    for (int p = 0; p < 9; ++p) {
        ids[p] = -1;
        if (p == 4)
            continue;
        // Points are turned into cell coordinates; a value outside the group table counts as an
        // empty cell.
        const int b = MapCell(map, CAIGame::__temp_brick_x[p] / kCell, CAIGame::__temp_brick_y[p] / kCell);
        if (b < 0 || b >= int(std::size(CAIGame::_groups)))
            continue;
        // Only repeats at consecutive points are cached: a brick met again after another brick is
        // asked again, and a gate may then set its pass bit again when apply is set.
        if (b != lastBrick) {
            const CAIBrick* brick = CAIGame::_groups[b];
            lastBrick = b;
            lastResult = -1;
            if (brick && !brick->IsBrickDestroyed()) {
                // Gates (4, 5, 27, 28) and diagonals (6-9, 23-26) decide; arcs (30) and circles
                // (31) belong to the arc layer; every other brick is a plain contact.
                const int property = brick->GetBrickProperty();
                // The arc point is recorded even when wallsOnly excludes everything else.
                if ((property == 30 || property == 31) && s_arcPoint < 0)
                    s_arcPoint = p;
                const bool special = (property >= 4 && property <= 9) || (property >= 23 && property <= 28);
                const int material = brick->GetMaterial();
                const bool wall = !brick->IsMovableBrick() && (material == 8 || material == 9 || material == 12);
                if (property != 30 && property != 31 && (!wallsOnly || wall) &&
                    (!special || CAIGame::SpecialBrickCollided(ball, b, apply)))
                    lastResult = b;
            }
        }
        ids[p] = lastResult;
    }
    // Each quadrant takes the first of its three points that holds an accepted brick, storing that
    // brick's id and setting its bit.
    for (int q = 0; q < 4; ++q)
        for (int k = 0; k < 3; ++k) {
            const int b = ids[kQuadrantOrder[q][k]];
            if (b >= 0) {
                CAIGame::m_StaticLayerBrickIdVector[q] = b;
                CAIGame::m_staticLayerSensor |= kQuadrantBits[q];
                break;
            }
        }
    return CAIGame::m_staticLayerSensor;
}

// Per quadrant, the first of its three points for which `inside` holds records `id`; a later
// object overwrites an earlier one. Returns the quadrant bits set.
template <class Inside>
int markQuadrants(int32_t* slots, int id, Inside inside)
{
    int bits = 0;
    for (int q = 0; q < 4; ++q)
        for (int k = 0; k < 3; ++k) {
            const int p = kQuadrantOrder[q][k];
            if (inside(CAIGame::__temp_brick_x[p], CAIGame::__temp_brick_y[p])) {
                slots[q] = id;
                bits |= kQuadrantBits[q];
                break;
            }
        }
    return bits;
}

// ---- Physical objects (kind 9): parameters 0-3 the box, 4 the type; the heavy load (21) is solid.
bool physicalCollidable(const CAIObject* o)
{
    return o && o->GetKind() == CAIObject::KIND_PHYSICAL && o->GetParameter(4) == 21;
}
bool physicalHasBall(const CAIObject* o, const CAIBall* ball)
{
    // In 64 bits, so adding width or height to the corner cannot overflow; the box edges count as
    // inside.
    const int64_t l = o->GetParameter(0), t = o->GetParameter(1);
    const int64_t r = l + o->GetParameter(2), b = t + o->GetParameter(3);
    return ball->GetBallRight() >= l && ball->GetBallLeft() <= r && ball->GetBallBottom() >= t &&
           ball->GetBallTop() <= b;
}
bool physicalHasPoint(const CAIObject* o, int x, int y)
{
    const int64_t l = o->GetParameter(0), t = o->GetParameter(1);
    return x >= l && x <= l + o->GetParameter(2) && y >= t && y <= t + o->GetParameter(3);
}

// ---- Movable structures (kind 10): parameter 0 the type (5 aspirator), 10-13 the area in whole
// pixels, 16 activated; their bricks in the brick list.
bool structureHasBall(const CAIObject* s, const CAIBall* ball)
{
    // Compared in whole pixels with edges inclusive, and only for activated structures that still
    // list bricks.
    if (!s || s->GetKind() != CAIObject::KIND_MOVABLE || !s->GetParameter(16) || s->m_brickList.length <= 0)
        return false;
    const int x = ball->GetBallLeft() >> 8, y = ball->GetBallTop() >> 8, size = ball->GetBallSize() >> 8;
    return x <= s->GetParameter(12) && x + size >= s->GetParameter(10) && y <= s->GetParameter(13) &&
           y + size >= s->GetParameter(11);
}
template <class Visit>
void forEachStructureWithBall(const CAIBall* ball, Visit visit)
{
    // Bounded by both the count and the array length.
    const int n = std::min(CAIGame::_num_movables, CAIGame::_movables_instance.length);
    for (int i = 0; i < n; ++i)
        if (const CAIObject* s = CAIGame::_movables_instance.data[i]; structureHasBall(s, ball))
            visit(*s);
}

}  // namespace

int CAIGame::TestBrickCollisions(CAIBall* ball, CDataArray<CDataArray<int16_t>>& map, unsigned char apply)
{
    return staticLayer(ball, map, apply, false);
}

int CAIGame::TestBrickWallCollisions(CAIBall* ball, CDataArray<CDataArray<int16_t>>& map, unsigned char apply)
{
    return staticLayer(ball, map, apply, true);
}

// The count is clamped to the instance array, and sensor points are built only if at least one
// object exists. The stored id is the instance index.
int CAIGame::TestBallPhisicalsCollisions(CAIBall* ball)
{
    m_phisicalsSensor = 0;
    fill4(m_phisicalIdVector, -1);
    const int n = std::clamp(_nrPhisical, 0, int(std::size(_phisical_instances)));
    if (n > 0)
        buildSensorPoints(ball);
    for (int i = 0; i < n; ++i) {
        const CAIObject* o = _phisical_instances[i];
        if (!physicalCollidable(o) || !physicalHasBall(o, ball))
            continue;
        m_phisicalsSensor |=
            markQuadrants(m_phisicalIdVector, i, [o](int x, int y) { return physicalHasPoint(o, x, y); });
    }
    return m_phisicalsSensor;
}

// Sensor points are built lazily for the first structure that meets the ball. Arc and circular
// bricks are left to the arc layer, an aspirator's bricks count only once aspirated, and the id
// stored is the group index.
int CAIGame::TestBallMovingBricksCollisions(CAIBall* ball, unsigned char apply)
{
    m_movingBricksSensor = 0;
    fill4(m_movingBricksIdVector, -1);
    bool points = false;
    forEachStructureWithBall(ball, [&](const CAIObject& s) {
        if (!points)
            buildSensorPoints(ball), points = true;
        const bool aspirator = s.GetParameter(0) == 5;
        for (int k = 0; k < s.m_brickList.length; ++k) {
            const int index = s.m_brickList.data[k];
            CAIBrick* b = GroupAt(index);
            if (!b || b->IsBrickDestroyed() || b->IsArcBrick() || b->IsCircularBrick() ||
                !b->IsBallCollisionEnabled() || (aspirator && b->GetAspiratedBrickState() == 0) ||
                !b->IsBallCollidingBrick(ball))
                continue;
            // Acceptance depends on the brick and the ball, not on the point: asked once.
            int accepted = -1;
            m_movingBricksSensor |= markQuadrants(m_movingBricksIdVector, index, [&](int x, int y) {
                if (!b->IsPointCollideBrick(x, y))
                    return false;
                if (accepted < 0)
                    accepted = SpecialBrickCollided(ball, index, apply) ? 1 : 0;
                return accepted == 1;
            });
        }
    });
    return m_movingBricksSensor;
}

// Skips the brick the ball last followed while the follow counter runs. A code with bit 0x10
// becomes the priority sensor with this brick as the priority id, and bits 0x10 and 0x40 are then
// removed before merging: 0x53 is stored as priority and merges as 0x03. Once four arcs are
// recorded, later arcs still merge their bits but keep no id.
void CAIGame::TestBallArcBrickCollision(CAIBall* ball, CAIBrick* brick)
{
    if (!brick || (s_nLatestFollowPathBrickCounter != 0 && brick == s_pLatestFollowPathBrick))
        return;
    if (!brick->IsBallCollidingArcBrick(ball))
        return;
    int code = brick->BuildBallCollidingArcBrickSpecialSensor(ball);
    if (code & 0x10) {
        m_arcBricksPrioritySensor = code;
        m_arcBricksIdPriorityVector[0] = brick->m_groupIndex;
        code &= ~0x50;
    }
    m_arcBricksSensor |= code;
    for (int32_t& slot : m_arcBricksIdVector)
        if (slot < 0) {
            slot = brick->m_groupIndex;
            break;
        }
}

namespace {

bool liveArc(const CAIBrick* b) { return b && !b->IsBrickDestroyed() && (b->IsArcBrick() || b->IsCircularBrick()); }

// The arc layer; `firstPoint` is the first point over a live arc when known (-1: none), or -2
// to look for it here.
int arcLayer(CAIBall* ball, int firstPoint)
{
    CAIGame::m_arcBricksSensor = 0;
    fill4(CAIGame::m_arcBricksIdVector, -1);
    // -2 builds the points and finds the first arc cell through getBrick, as the static layer
    // would have.
    if (firstPoint == -2) {
        buildSensorPoints(ball);
        for (int p = 0; p < 9 && firstPoint < 0; ++p)
            if (p != 4 && liveArc(CAIGame::GroupAt(CAIGame::getBrick(CAIGame::__temp_brick_x[p] / kCell,
                                                                     CAIGame::__temp_brick_y[p] / kCell))))
                firstPoint = p;
    }
    if (firstPoint >= 0) {
        const int cx = CAIGame::__temp_brick_x[firstPoint] / kCell, cy = CAIGame::__temp_brick_y[firstPoint] / kCell;
        // The neighbour list reuses the per-point id scratch, which the static layer has already
        // read. It ends at the first negative entry or after nine entries.
        int32_t* list = CAIGame::__temp_brick_id;
        CAIGame::GetArcNeighbours(cx, cy, list);
        for (int k = 0; k < 9 && list[k] >= 0; ++k)
            if (CAIBrick* b = CAIGame::GroupAt(list[k]); liveArc(b))
                CAIGame::TestBallArcBrickCollision(ball, b);
    }
    // Arc bricks carried by structures around the ball are tested as well, whatever the map cells
    // held.
    forEachStructureWithBall(ball, [&](const CAIObject& s) {
        for (int k = 0; k < s.m_brickList.length; ++k)
            if (CAIBrick* b = CAIGame::GroupAt(s.m_brickList.data[k]); liveArc(b))
                CAIGame::TestBallArcBrickCollision(ball, b);
    });
    return CAIGame::m_arcBricksSensor;
}

}  // namespace

int CAIGame::TestBallArcBricksCollisions(CAIBall* ball)
{
    const bool known = ball == s_arcPointBall && ball->m_x == s_arcPointX && ball->m_y == s_arcPointY;
    return arcLayer(ball, known ? s_arcPoint : -2);
}

// The count is clamped to the instance array; empty instance slots and enemies that do not touch
// the ball are skipped before any point test.
int CAIGame::TestBallEnemyCollisions(CAIBall* ball)
{
    m_enemySensor = 0;
    fill4(m_enemyIdVector, -1);
    const collision::SEnemyBallContact& e = collision::g_enemies;
    const int n = std::clamp(s_enemyCount, 0, int(std::size(s_enemyInstance)));
    if (n == 0 || !e.touchesBall || !e.pointInside)
        return 0;
    buildSensorPoints(ball);
    for (int i = 0; i < n; ++i) {
        if (!s_enemyInstance[i] || !e.touchesBall(i, ball))
            continue;
        m_enemySensor |= markQuadrants(m_enemyIdVector, i, [&](int x, int y) { return e.pointInside(i, x, y); });
    }
    return m_enemySensor;
}

// Area bounds are strict here, so a point on a structure's edge pixel finds nothing. The first
// matching brick in list order is returned.
CAIBrick* CAIGame::GetMovingBrickInPoint(int x, int y)
{
    const int n = std::min(_num_movables, _movables_instance.length);
    for (int i = 0; i < n; ++i) {
        const CAIObject* s = _movables_instance.data[i];
        if (!s || s->GetKind() != CAIObject::KIND_MOVABLE || !s->GetParameter(16))
            continue;
        const int px = x / 256, py = y / 256;
        if (!(s->GetParameter(10) < px && px < s->GetParameter(12) && s->GetParameter(11) < py &&
              py < s->GetParameter(13)))
            continue;
        for (int k = 0; k < s->m_brickList.length; ++k) {
            CAIBrick* b = GroupAt(s->m_brickList.data[k]);
            if (b && !b->IsBrickDestroyed() && b->IsPointCollideBrick(x, y))
                return b;
        }
    }
    return nullptr;
}

// True means the brick counts as a contact. A missing brick does not count, and a brick that is
// neither diagonal nor gate always counts.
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

// Returns true when the gate blocks. It passes while the ball moves the allowed way: 4 needs dy <=
// 0, 5 dy >= 0, 27 dx <= 0 and 28 dx >= 0. Once an applying pass sets the ball's slot bit, the
// gate lets that ball through in any direction. A probe never sets the bit, and a ball outside the
// pool is always blocked.
bool CAIGame::CollideGateBricks(CAIBall* ball, int brick, unsigned char apply)
{
    CAIBrick* b = GroupAt(brick);
    // The pass bit follows the ball's pool slot: its place in `_ball` moves when a ball is lost.
    const int slot = GetBallPoolSlot(ball);
    if (!b || GetBallIndex(ball) < 0 || slot < 0)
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
    const uint32_t bit = uint32_t(1) << slot;
    if (!pass && !(b->m_gatePassMask & bit))
        return true;
    if (apply)
        b->m_gatePassMask |= bit;
    return false;
}

// Picks the diagonal from the property, top-left to bottom-right by default. With the centre on
// the open side, it is a contact only when the centre lies closer to the line than the radius. For
// L = T = 0, W = H = 6144, centre (3072, 4608) and r = 1024: cross = 6144 × 1536 = 9437184, whose
// square (≈8.9e13) exceeds 1048576 × 75497472 (≈7.9e13), so no contact. A zero-length line counts
// as a contact.
bool CAIGame::CollideDiagonalBricks(CAIBall* ball, int brick)
{
    const CAIBrick* b = GroupAt(brick);
    if (!b)
        return false;
    const int x = ball->GetBallPosX(), y = ball->GetBallPosY();
    if (!b->CheckIfTriangularHit(0, x, y))
        return true;  // the centre is on the solid side
    const int64_t L = b->GetBrickLeft(), T = b->GetBrickTop(), W = b->GetBrickWidth(), H = b->GetBrickHeight();
    int64_t ax = L, ay = T, bx = L + W, by = T + H;
    switch (b->GetBrickProperty()) {
    case 7:
    case 24: ax = L + W, ay = T, bx = L, by = T + H; break;
    case 8:
    case 25: ax = L + W, ay = T + H, bx = L, by = T; break;
    case 9:
    case 26: ax = L, ay = T + H, bx = L + W, by = T; break;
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

// The racket and puck results are checked apart from the combined sensor, because neither is OR'ed
// into it.
bool CAIGame::CollisionHappened()
{
    return _currentAllCollisionsSensor != 0 || m_staticLayerSensor != 0 || m_racketsSensor != 0 || m_pucksNrHitted > 0;
}

// Rackets are tested first; a touched racket ends the test with only its previous sensor recorded.
// The static layer must run before the arc layer, which reuses the arc point it found.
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
    _currentAllCollisionsSensor |= TestBallPhisicalsCollisions(ball);
    _currentAllCollisionsSensor |= TestBallMovingBricksCollisions(ball, apply);
    _currentAllCollisionsSensor |= TestBallArcBricksCollisions(ball);
    testPucks(ball);
    _currentAllCollisionsSensor |= TestBallEnemyCollisions(ball);
    m_borderSensor = ball->checkBorderCollision();
    _currentAllCollisionsSensor |= m_borderSensor;
    m_shieldsSensor = testShields(ball);
    _currentAllCollisionsSensor |= m_shieldsSensor;
    if (!CollisionHappened())
        return;
    // The previous values are copied only on a touching test, so after the pass they describe the
    // last position that touched.
    _prevAllCollisionsSensor = _currentAllCollisionsSensor;
    copy4(m_StaticLayerBrickIdVector, s_staticPrevIds);
    copy4(m_phisicalIdVector, m_phisicalPrevIdVector);
    copy4(CAIGame::m_movingBricksIdVector, s_movingPrevIds);
    copy4(m_arcBricksIdVector, m_arcBricksPrevIdVector);
    copy4(m_enemyIdVector, m_enemyPrevIdVector);
    m_pucksPrevNrHitted = m_pucksNrHitted;
    std::copy(m_pucksCollisionVector, m_pucksCollisionVector + std::clamp(_nbPuckBalls, 0, 10),
              m_pucksPrevCollisionVector);
    m_enemyPrevSensor = m_enemySensor;
    m_borderPrevSensor = m_borderSensor;
    // A non-racket contact clears the racket result so that computeCollisions does not report a
    // stale racket.
    m_racketsPrevSensor = 0;
    m_shieldsPrevSensor = m_shieldsSensor;
    m_arcBricksPrevSensor = m_arcBricksSensor;
    m_phisicalsPrevSensor = m_phisicalsSensor;
}

// Per quadrant, a moving brick takes precedence over a static one; the combined sensor becomes the
// ball's collision side.
void CAIGame::SetSystemBrickCollideData(CAIBall* ball)
{
    for (int q = 0; q < 4; ++q)
        prevBrickId[q] = s_movingPrevIds[q] >= 0 ? s_movingPrevIds[q] : s_staticPrevIds[q];
    ball->m_collisionSide = _prevAllCollisionsSensor;
}

// A ball without fire, super jump or temporary fire that is not an unstoppable freezer always
// rebounds. Otherwise it rebounds only off borders, rackets, shields, pucks, metal bricks, freeze
// bricks (as an unstoppable freezer) or enemies whose reboundsBall agrees; anything else it passes
// through.
bool CAIGame::IsCollisionReboundingBall(CAIBall* ball)
{
    if (!(ball->GetPowerUp() & (CAIBall::POWER_FIRE | CAIBall::POWER_SUPER_JUMP | CAIBall::POWER_TEMP_FIRE)) &&
        !ball->IsFreezerBallUnstopable())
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
    const collision::SEnemyBallContact& e = collision::g_enemies;
    for (int q = 0; q < 4; ++q) {
        const int enemy = m_enemyPrevIdVector[q];
        if (enemy >= 0 && e.reboundsBall && e.reboundsBall(enemy, ball))
            return true;
    }
    return false;
}

// ---- The pass

int CAIGame::computeCollisions(CAIBall* ball, int apply)
{
    if (!ball)
        return -1;
    // Declared first so that the restore runs last, after the counter decrement below.
    const SProbeScope probe(ball, apply == 0);
    if (s_nLatestFollowPathBrickCounter > 0)
        --s_nLatestFollowPathBrickCounter;
    const SPassScope scope;
    ball->m_collisionSide = -1;
    ResetSystemCollisionData();
    // The entry position is kept for the puck case, which can put the ball back there.
    const int enterX = ball->m_x, enterY = ball->m_y;
    const int mx = ball->m_x - ball->m_prevX, my = ball->m_y - ball->m_prevY;
    if (ball->m_forceFieldCaptured)
        ball->m_lastBrick = ball->m_lastPuckBrick = -1;
    // The ball goes back to its previous position, and the movement is replayed from there.
    ball->m_x = ball->m_prevX;
    ball->m_y = ball->m_prevY;
    // With mx = 15000 and my = -3000, 15000 / 6144 = 2 gives n = 3, with steps of 5000 and -1000.
    // Each step is shorter than one cell, so no cell is skipped.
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
        // Integer division can leave a remainder: mx = 10001 gives two steps of 5000, and the last
        // unit is moved here.
        if (sx != mx || sy != my) {
            move(ball, mx - sx, my - sy);
            GetSystemCollisions(ball, uint8_t(apply));
            touched = CollisionHappened();
            sx = mx, sy = my;
        }
        // A clean move leaves the ball at its full position and clears both last-brick memos.
        if (!touched) {
            ball->m_lastBrick = ball->m_lastPuckBrick = -1;
            return -1;
        }
    }

    const bool rebound = IsCollisionReboundingBall(ball);
    // Bisects the distance travelled since the previous position: it halves it, moves back while
    // the last test touched and forward while it did not, until the half reaches zero. A ball that
    // does not rebound stays where it first touched.
    if (rebound) {
        bool last = true;
        while (sx != 0 || sy != 0) {
            sx /= 2;
            sy /= 2;
            move(ball, last ? -sx : sx, last ? -sy : sy);
            GetSystemCollisions(ball, uint8_t(apply));
            last = CollisionHappened();
        }
        // Only an applying pass uses up the power or fires the cannon explosion.
        if (apply) {
            if (ball->IsTemporaryFireball())
                ball->ResetBallToNormal();
            if (ball->IsSuperJumpBall())
                --ball->m_superJumpBounces;
            if (ball->IsCannonBall() && !ball->IsRacketBall() && _upgrades_bought[10] > 2) {
                const bool strong = s_protagonistRacket && s_protagonistRacket->m_addonLevel > 1;
                PlayLevelEffect(strong ? 65 : 19, ball->m_x, ball->m_y, strong ? 3.0f : 2.0f);
                AddExplosion(ball->m_x, ball->m_y, 0);
            }
        }
    }

    // Rackets: the ball's update bounces it.
    if (m_racketsPrevSensor) {
        for (int r = 0; r < 20; ++r)
            if (m_racketsPrevSensor & (1 << r))
                ball->m_racketContact[r] = 1;
        ball->m_lastBrick = -1;
        return COLLISION_RACKET;
    }
    // anyBrick decides whether borders, shields, enemies and physicals may claim the result or
    // must fall through to the bricks.
    SetSystemBrickCollideData(ball);
    const bool anyBrick = std::any_of(prevBrickId, prevBrickId + 4, [](int b) { return b >= 0; });

    // For each hit puck: the ball's own puck slot is handled with no reaction, a puck whose brick
    // equals m_lastPuckBrick is skipped so it is not struck twice in a row, and an applying pass
    // hits the puck's brick and records the striker.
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
        // With pucks as the only contact, the pass ends here. If no puck reacted, the ball returns
        // to where it entered; otherwise the other layers are resolved below.
        if (_prevAllCollisionsSensor == 0) {
            if (!handled) {
                ball->m_x = enterX;
                ball->m_y = enterY;
            }
            ball->m_lastBrick = -1;
            return COLLISION_PUCK;
        }
    }
    if (m_borderPrevSensor > 0 && !anyBrick) {
        ball->CollideBorder(m_borderPrevSensor);
        ball->m_lastBrick = -1;
        return COLLISION_BORDER;
    }
    if (m_shieldsPrevSensor > 0 && !anyBrick) {
        ball->CollideShield(m_shieldsPrevSensor, apply != 0);
        ball->m_lastBrick = -1;
        if (apply)  // a probe only asks where the ball would go
            SND_PlaySFXSound(SND_SHIELD_BALL_BOUNCE);
        return COLLISION_SHIELD;
    }

    // Arcs are resolved even when bricks were touched, and the result is whatever CollideArcBrick
    // leaves in m_lastBrick.
    if (m_arcBricksPrevSensor > 0) {
        if (m_arcBricksPrioritySensor)
            ball->CollideArcBrick(m_arcBricksPrioritySensor, m_arcBricksIdPriorityVector, rebound, apply != 0);
        else
            ball->CollideArcBrick(m_arcBricksPrevSensor, m_arcBricksPrevIdVector, rebound, apply != 0);
        return ball->m_lastBrick;
    }
    // Every touched, enabled enemy is told of the hit when applying. Only the last one in slot
    // order bounces the ball, and only when no brick was touched.
    if (m_enemyPrevSensor > 0) {
        const collision::SEnemyBallContact& e = collision::g_enemies;
        int last = -1;
        for (const int enemy : m_enemyPrevIdVector) {
            if (enemy < 0)
                continue;
            last = enemy;
            if (apply && e.hittedByBall && (!e.isEnabled || e.isEnabled(enemy)))
                e.hittedByBall(enemy, ball, m_enemyPrevSensor);
        }
        if (!anyBrick) {
            if (rebound && last >= 0 && e.doBallCollision)
                e.doBallCollision(last, ball);
            ball->m_lastBrick = -1;
            return COLLISION_ENEMY;
        }
    }
    // Physicals are notified when applying; with no brick they also decide the bounce, using the
    // ball's collision side.
    if (m_phisicalsPrevSensor > 0) {
        if (apply)
            for (const int object : m_phisicalPrevIdVector)
                if (object >= 0 && object < int(std::size(_phisical_instances)) && _phisical_instances[object])
                    _phisical_instances[object]->PhisicalHittedByBall(ball);
        if (!anyBrick) {
            if (rebound)
                ball->collide(ball->m_collisionSide, -1);
            ball->m_lastBrick = -1;
            return COLLISION_PHYSICAL;
        }
    }

    // Bricks, the leading corner first.
    int ids[4];
    copy4(prevBrickId, ids);
    // Touching any metal brick cools a hot ball.
    if (ball->IsHotBall() && std::any_of(ids, ids + 4, [](int b) { return b >= 0 && metalBrick(b); }))
        ball->m_heat = 0;
    // Falls back to the previous last brick when no slot keeps an id.
    int result = ball->m_lastBrick;
    // The slots are reordered so that the quadrant whose bit equals the direction (4, 2 or 1)
    // lands in slot 0; any other direction keeps the order.
    switch (ball->getDirection()) {
    case 4: std::swap(ids[0], ids[1]), std::swap(ids[2], ids[3]); break;
    case 2: std::swap(ids[0], ids[2]), std::swap(ids[1], ids[3]); break;
    case 1: std::swap(ids[0], ids[3]), std::swap(ids[1], ids[2]); break;
    default: break;
    }
    // When slots 1 and 2 both hold bricks, slot 0's brick is dropped.
    if (ids[1] >= 0 && ids[2] >= 0)
        ids[0] = -1;
    // Later duplicates are cleared, so a brick in several quadrants is hit once.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 4 && ids[i] >= 0; ++j)
            if (ids[j] == ids[i])
                ids[j] = -1;
    // Every remaining brick is hit when applying; the result is the last one in slot order.
    for (const int b : ids)
        if (b >= 0) {
            if (apply)
                hitBrick(b, ball);
            result = b;
        }
    // A ball that passes through hits the bricks but reports -1 and does not bounce.
    if (!rebound) {
        ball->m_forceFieldCaptured = 0;
        return -1;
    }
    ball->m_lastBrick = result;
    ball->collide(ball->m_collisionSide, result);
    return result;
}
