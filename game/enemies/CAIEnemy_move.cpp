// Enemy movement and geometry: moving and the movement test, turning toward points, paths and
// targets, the four collision shapes (0 box, 1 circle, 2 box head with a trail, 3 circle head
// with a trail), the ball bounce, and the trail of nodes laid along the recorded way.
// Squared distances are taken in 64 bits: radii of bosses add up past what 32 bits hold.
#include "game/enemies/CAIEnemy.h"

#include "framework/FixedPointMath.h"
#include "framework/ViDuzPlayer.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIRacket.h"

#include <algorithm>
#include <tuple>
#include <cstdlib>

namespace {

// Level units per map cell, used to turn a rectangle into the range of cells it covers.
constexpr int kCell = CAIBrick::kCell;

// The ends are included, so boxes that only touch count: a box at 0 with width 10 meets one that
// starts at 10.
bool overlap(int64_t ax, int64_t ay, int64_t aw, int64_t ah, int64_t bx, int64_t by, int64_t bw, int64_t bh)
{
    return ax <= bx + bw && bx <= ax + aw && ay <= by + bh && by <= ay + ah;
}

}  // namespace

// ---- Moving

int CAIEnemy::Move(int speed, int dx, int dy)
{
    // The direction is scaled by whole pixels of speed (speed >> 8) and by the frame's share of
    // 33.3 ms. With dx 256, speed 512 and 33 ms this gives 512 * 33 / 33.33, about 506. The trail
    // records before the test, so a caller that restores positions on a collision also undoes the
    // recording.
    const float ft = float(CAIGame::_timeElapsed);
    m_x += int(float(int64_t(dx) * (speed >> 8)) * ft / 33.333332f);
    m_y += int(float(int64_t(dy) * (speed >> 8)) * ft / 33.333332f);
    Update_Trail();
    return CheckCollisionOnMove();
}

void CAIEnemy::SetDirection(int angle)
{
    // Angles run 4096 to the turn, so subtracting 1024 (a quarter turn) turns the cosine into the
    // sine for the y part.
    m_dirX = CAIGame::getCos(angle) >> 4;
    m_dirY = CAIGame::getCos(angle - 1024) >> 4;
}

// A whole degree from 0 to 359, turned into a direction 256 long.
void CAIEnemy::SetRandomDirection()
{
    const int a = Math_DegreeToFixedPointAngle(CAIGame::Random(360));
    m_dirX = Math_FixedPoint_Multiply(256, Math_Cos(a));
    m_dirY = Math_FixedPoint_Multiply(256, Math_Sin(a));
}

void CAIEnemy::RotateDirection(int delta)
{
    // Counter-clockwise on the screen is a smaller angle with y growing downward.
    SetDirection(CAIGame::normAngle(CAIGame::atan2(m_dirX, m_dirY) - delta));
}

namespace {

// Turns by at most step angle units along the signed difference and snaps to the target once it is
// within step. A step of zero or less leaves the direction unchanged.
void turnToward(CAIEnemy& e, int x, int y, int step)
{
    if (step <= 0)
        return;
    const int target = CAIGame::atan2(x - e.m_x, y - e.m_y);
    const int current = CAIGame::atan2(e.m_dirX, e.m_dirY);
    const int diff = CAIGame::normAngle(target - current);
    if (std::abs(diff) <= step)
        e.SetDirection(target);
    else
        e.SetDirection(CAIGame::normAngle(current + (diff > 0 ? step : -step)));
}

}  // namespace

void CAIEnemy::RotateSpeedDirToPoint(int x, int y, int turnRate)
{
    // turnRate is in degrees per second and is cut to whole degrees first: 240 at 33 ms gives 7
    // degrees, then 7 * 4096 / 360 = 79 units.
    turnToward(*this, x, y, (turnRate * CAIGame::_timeElapsed / 1000) * 4096 / 360);
}

void CAIEnemy::RotateSpeedDirToPoint2(int x, int y, int turnRate)
{
    // The same turn without cutting to whole degrees: 240 * 33 * 4096 / 360000 gives 90 units.
    turnToward(*this, x, y, int(int64_t(turnRate) * (CAIGame::_timeElapsed * 4096) / 360000));
}

int CAIEnemy::MoveToPoint(int x, int y, int speed, int turnRate)
{
    RotateSpeedDirToPoint(x, y, turnRate);
    return Move(speed);
}

void CAIEnemy::GoToTarget()
{
    // Once the squared distance falls to 6400 or below, further calls do nothing until
    // m_targetReached is cleared.
    if (m_targetReached)
        return;
    MoveToPoint(m_targetX, m_targetY, m_speed, m_turnRate);
    if (Math_FixedPoint_NormPow(m_targetX - m_x, m_targetY - m_y) <= 6400)
        m_targetReached = 1;
}

void CAIEnemy::ChooseRandomPath()
{
    m_path = CAIGame::GetRandomPath();
    m_pathNode = 0;
}

// A path is chosen when none is set. The result is true only on the frame the node is reached, and
// the cursor then moves to the next node. A negative node returns false without moving.
bool CAIEnemy::FollowPath(int reach)
{
    if (m_path == -1 || m_pathNode == -1)
        ChooseRandomPath();
    const int node = CAIGame::GetNodeFromPath(m_path, m_pathNode);
    if (node < 0)
        return false;
    MoveToPoint(CAIGame::GetNodeX(node), CAIGame::GetNodeY(node), m_speed, m_turnRate);
    if (CAIGame::DistToNodePow(node, m_x, m_y) > reach)
        return false;
    m_pathNode = CAIGame::GetNextNode(m_path, m_pathNode, 1);
    return true;
}

// The trail is copied too, so RestorePositions also undoes the positions the trail recorded since
// then.
void CAIEnemy::BackupPositions()
{
    m_savedX = m_x;
    m_savedY = m_y;
    if (!m_trail.ring.empty())
        m_savedTrail = m_trail;
}

void CAIEnemy::RestorePositions()
{
    m_x = m_savedX;
    m_y = m_savedY;
    if (!m_trail.ring.empty())
        m_trail = m_savedTrail;
}

// An index outside the placed nodes, such as -1 for the head, gives the enemy's own position.
int CAIEnemy::GetNodePositionX(int i) const
{
    return i >= 0 && i < m_trail.nodeCount ? m_trail.nodes[size_t(2 * i)] : m_x;
}

int CAIEnemy::GetNodePositionY(int i) const
{
    return i >= 0 && i < m_trail.nodeCount ? m_trail.nodes[size_t(2 * i + 1)] : m_y;
}

// ---- The movement test

int CAIEnemy::CheckCollisionOnMove()
{
    // The result and the met ball are cleared on each call, so they describe only this move.
    m_ballMet = nullptr;
    m_collided = 0;
    if (m_collideMode & COLLIDE_AREA) {
        // The box must lie wholly inside the area; any side out sets the bit. The sums are taken
        // in 64 bits so large coordinates plus box offsets cannot overflow.
        const int64_t left = int64_t(m_x) + m_boxX, top = int64_t(m_y) + m_boxY;
        if (top < m_areaY || left < m_areaX || left + m_boxW > int64_t(m_areaX) + m_areaW ||
            top + m_boxH > int64_t(m_areaY) + m_areaH)
            m_collided |= COLLIDE_AREA;
    }
    if ((m_collideMode & COLLIDE_STATIC_BRICKS) && IsCollidingStaticBricks())
        m_collided |= COLLIDE_STATIC_BRICKS;
    if ((m_collideMode & COLLIDE_MOVING_BRICKS) && IsCollidingMovingBricks())
        m_collided |= COLLIDE_MOVING_BRICKS;
    if (m_collideMode & COLLIDE_BALLS) {
        m_ballMet = IsOverBall();
        if (m_ballMet)
            m_collided |= COLLIDE_BALLS;
    }
    return m_collided;
}

bool CAIEnemy::IsCollidingStaticBricks() const
{
    return AreStaticBricksInRectForEnemy(m_x + m_boxX, m_y + m_boxY, m_boxW, m_boxH);
}

bool CAIEnemy::AreStaticBricksInRectForEnemy(int x, int y, int w, int h) const
{
    const auto& map = CAIGame::_map_groups;
    if (map.length <= 0 || !map.data || map.data[0].length <= 0)
        return false;
    // Cells are indexed by column first; a rectangle partly outside the map is cut to the edge
    // cells, and both end cells are included.
    auto clampTo = [](int64_t v, int n) { return int(std::clamp<int64_t>(v, 0, n - 1)); };
    const int cols = map.length, rows = map.data[0].length;
    const int x0 = clampTo(x / kCell, cols), x1 = clampTo((int64_t(x) + w) / kCell, cols);
    const int y0 = clampTo(y / kCell, rows), y1 = clampTo((int64_t(y) + h) / kCell, rows);
    for (int cy = y0; cy <= y1; ++cy)
        for (int cx = x0; cx <= x1; ++cx) {
            const CAIBrick* b = CAIGame::GroupAt(CAIGame::getBrick(cx, cy));
            if (!b)
                continue;
            // One-way bricks let an enemy through in their open direction.
            switch (CAIBrick::TemplateValue(b->m_templateIndex, CAIBrick::TEMPLATE_TYPE)) {
            // Type 4 blocks only moving down, 5 only moving up, 27 only moving right and 28 only
            // moving left; a direction of zero passes all four.
            case 4:
                if (m_dirY <= 0)
                    continue;
                break;
            case 5:
                if (m_dirY >= 0)
                    continue;
                break;
            case 27:
                if (m_dirX <= 0)
                    continue;
                break;
            case 28:
                if (m_dirX >= 0)
                    continue;
                break;
            default: break;
            }
            return true;
        }
    return false;
}

bool CAIEnemy::IsCollidingMovingBricks() const
{
    return CAIGame::AreMovingBricksInRect(m_x + m_boxX, m_y + m_boxY, m_boxW, m_boxH);
}

CAIBall* CAIEnemy::IsOverBall() const
{
    // At most 32 balls are scanned. Only free or disappearing balls count. IsCollidingBall writes
    // m_touchedNode, hence the const_cast.
    const int n = std::clamp(CAIGame::_nb_ball, 0, 32);
    for (int i = 0; i < n; ++i) {
        CAIBall* b = CAIGame::_ball[i];
        if (b && (b->m_state == CAIBall::STATE_FREE || b->m_state == CAIBall::STATE_DISAPPEARING) &&
            const_cast<CAIEnemy*>(this)->IsCollidingBall(b))
            return b;
    }
    return nullptr;
}

// ---- Shapes

bool CAIEnemy::IsCollidingBall(const CAIBall* ball)
{
    return ball && IsCollidingCircle(ball->m_x, ball->m_y, ball->m_radius);
}

bool CAIEnemy::IsCollidingPoint(int x, int y) const
{
    // Strict inequalities here, unlike overlap: a point on the box's edge is outside.
    auto inBox = [&] {
        const int64_t l = int64_t(m_x) + m_boxX, t = int64_t(m_y) + m_boxY;
        return x > l && x < l + m_boxW && y > t && y < t + m_boxH;
    };
    auto inCircle = [&] {
        // The circle's radius is half the box width, around the enemy's position.
        const int64_t r = m_boxW / 2;
        return (r * r) >> 8 >= Math_FixedPoint_NormPow(x - m_x, y - m_y);
    };
    // Shapes 2 and 3 also take a point inside any trail node's square; an unknown shape never
    // hits.
    switch (m_shape) {
    case 0: return inBox();
    case 1: return inCircle();
    case 2: return inBox() || PointInTrailNode(x, y);
    case 3: return inCircle() || PointInTrailNode(x, y);
    default: return false;
    }
}

bool CAIEnemy::IsCollidingRect(int x, int y, int w, int h)
{
    // It is reset first, so a hit on the head leaves -1 for the hit handlers, and so does a miss.
    // A head box hit returns before the trail is looked at.
    m_touchedNode = -1;
    if (overlap(int64_t(m_x) + m_boxX, int64_t(m_y) + m_boxY, m_boxW, m_boxH, x, y, w, h))
        return true;
    if (m_shape == 2 || m_shape == 3) {
        m_touchedNode = CollideTrail(x, y, w, h, m_shape == 3);
        return m_touchedNode >= 0;
    }
    return false;
}

bool CAIEnemy::IsCollidingCircle(int x, int y, int radius)
{
    m_touchedNode = -1;
    const int64_t r = radius;
    // The bounding square is tested first; circle shapes then need the centres within the summed
    // radii. With r 10 px and a 40 px wide box, that is 30 px. The products are 64-bit.
    const bool square =
        overlap(int64_t(m_x) + m_boxX, int64_t(m_y) + m_boxY, m_boxW, m_boxH, x - r, y - r, 2 * r, 2 * r);
    bool head = square;
    if (m_shape == 1 || m_shape == 3) {
        const int64_t sum = r + m_boxW / 2, dx = int64_t(x) - m_x, dy = int64_t(y) - m_y;
        head = square && sum * sum >= dx * dx + dy * dy;
    }
    if (head)
        return true;
    if (m_shape == 2 || m_shape == 3) {
        m_touchedNode = CollideTrail(int(x - r), int(y - r), int(2 * r), int(2 * r), m_shape == 3);
        return m_touchedNode >= 0;
    }
    return false;
}

// Returns the first node hit, or -1. For a circle the tested square is the ball's bounding square:
// half its width serves as the radius, and w is used for both sides.
int CAIEnemy::CollideTrail(int x, int y, int w, int h, bool asCircle) const
{
    for (int i = 0; i < m_trail.nodeCount; ++i) {
        const int64_t s = m_trail.sizes[size_t(i)];
        const int64_t cx = m_trail.nodes[size_t(2 * i)], cy = m_trail.nodes[size_t(2 * i + 1)];
        const int64_t nl = cx - s / 2, nt = cy - s / 2;
        if (!asCircle) {
            if (overlap(nl, nt, s, s, x, y, w, h))
                return i;
            continue;
        }
        const int64_t g = w / 2, mx = int64_t(x) + w / 2, my = int64_t(y) + h / 2;
        if (!overlap(nl, nt, s, s, x, my - g, w, 2 * g))
            continue;
        const int64_t reach = g + s / 2, dx = mx - cx, dy = my - cy;
        if (reach * reach >= dx * dx + dy * dy)
            return i;
    }
    return -1;
}

bool CAIEnemy::PointInTrailNode(int x, int y) const
{
    for (int i = 0; i < m_trail.nodeCount; ++i) {
        const int64_t s = m_trail.sizes[size_t(i)];
        const int64_t l = m_trail.nodes[size_t(2 * i)] - s / 2, t = m_trail.nodes[size_t(2 * i + 1)] - s / 2;
        if (x > l && x < l + s && y > t && y < t + s)
            return true;
    }
    return false;
}

bool CAIEnemy::IsAreaCollidingRect(int x, int y, int w, int h) const
{
    return overlap(m_areaX, m_areaY, m_areaW, m_areaH, x, y, w, h);
}

bool CAIEnemy::IsCollidingWithRacket(int i)
{
    // Only slots 0 to 19 are looked up; any other index, or an empty slot, is no hit.
    const CAIRacket* r = i >= 0 && i < 20 ? CAIGame::_rackets[i] : nullptr;
    if (!r)
        return false;
    return IsCollidingRect(r->GetRacketLeft(), r->GetRacketTop(), r->GetRacketRight() - r->GetRacketLeft(),
                           r->GetRacketBottom() - r->GetRacketTop());
}

// The first enabled racket hit, or -1.
int CAIEnemy::CollideWithRackets()
{
    for (int i = 0; i < 20; ++i)
        if (CAIGame::_rackets[i] && CAIGame::_rackets[i]->IsEnabled() && IsCollidingWithRacket(i))
            return i;
    return -1;
}

bool CAIEnemy::KillCenterRacket()
{
    // Only racket 0 is tested; when it is hit it explodes, is disabled and goes back to its start,
    // and the protagonist pointer is cleared.
    CAIRacket* r = CAIGame::_rackets[0];
    if (!r || !IsCollidingWithRacket(0))
        return false;
    r->AddExplodeFX();
    r->Disable();
    CAIGame::s_protagonistRacket = nullptr;
    r->RestoreInitialPosition();
    return true;
}

bool CAIEnemy::IsInCamera() const
{
    if (CAIGame::IsInCamera(m_x + m_boxX, m_y + m_boxY, m_boxW, m_boxH))
        return true;
    // For a snake, any trail node on screen also counts.
    if (m_kind != KIND_SNAKE)
        return false;
    for (int i = 0; i < m_trail.nodeCount; ++i) {
        const int s = m_trail.sizes[size_t(i)];
        if (CAIGame::IsInCamera(GetNodePositionX(i) - s / 2, GetNodePositionY(i) - s / 2, s, s))
            return true;
    }
    return false;
}

// Shapes 0 and 2 bounce through the sensor test and keep the ball's incoming velocity in the
// scratch; shape 2 keeps it only when a trail node was touched. Shape 3 bounces off the touched
// node's centre, or off the head when the index is -1, since the node lookups fall back to the
// enemy's position.
void CAIEnemy::DoBallCollision(CAIBall* ball)
{
    if (!ball)
        return;
    auto copyVelocity = [&] { m_collisionScratch[0] = ball->m_dx, m_collisionScratch[1] = ball->m_dy; };
    switch (m_shape) {
    case 0:
        copyVelocity();
        ball->collide(CAIGame::m_enemyPrevSensor, -1);
        break;
    case 1:
        // A circle standing still: the moving-circle bounce with no velocity of its own.
        ball->collideWithMovingCircle(m_x, m_y, 0, 0, m_collisionScratch);
        break;
    case 2:
        if (m_touchedNode >= 0)
            copyVelocity();
        ball->collide(CAIGame::m_enemyPrevSensor, -1);
        break;
    case 3:
        ball->collideWithMovingCircle(GetNodePositionX(m_touchedNode), GetNodePositionY(m_touchedNode), 0, 0,
                                      m_collisionScratch);
        break;
    default: break;
    }
}

// ---- Trail

void CAIEnemy::Init_Trail(int nodes, int size)
{
    // Room for 50 positions per node, stored as x,y pairs: 9 nodes give 450 positions and 900
    // ints. Sizes are in 1/256 px. The saved copy is reset too, so a later restore cannot bring
    // back an old trail.
    STrail t;
    t.maxNodes = std::max(0, nodes);
    t.capacity = 50 * t.maxNodes;
    t.ring.assign(size_t(2 * t.capacity), 0);
    t.nodes.assign(size_t(2 * t.maxNodes), 0);
    t.sizes.assign(size_t(t.maxNodes), size * 256);
    m_trail = t;
    m_savedTrail = t;
}

int CAIEnemy::GetTrailNodeSize(int i) const { return i >= 0 && i < m_trail.maxNodes ? m_trail.sizes[size_t(i)] : 0; }

// Time adds up until it passes 25 ms, then one position is written and the clock restarts, so at
// most one position is kept per frame. The ring wraps and the recorded count stops at capacity.
void CAIEnemy::Update_Trail()
{
    STrail& t = m_trail;
    t.recordTime += CAIGame::_timeElapsed;
    if (t.ring.empty() || t.capacity <= 0 || t.recordTime <= 25)
        return;
    t.recordTime = 0;
    t.ring[size_t(t.writeIndex)] = m_x;
    t.ring[size_t(t.writeIndex + 1)] = m_y;
    t.lastX = m_x;
    t.lastY = m_y;
    t.writeIndex = (t.writeIndex + 2) % int(t.ring.size());
    t.recorded = std::min(t.recorded + 1, t.capacity);
    ComputeNodesPosition();
}

// The nodes are laid along the recorded way, measured back from the newest position. The first
// node sits half its size plus half of entry 13 behind; in the Snake that entry holds the head box
// width. If the recorded way runs out, fewer nodes are placed, and the rest fall back to the
// enemy's position.
void CAIEnemy::ComputeNodesPosition()
{
    STrail& t = m_trail;
    t.nodeCount = 0;
    if (t.recorded < 2 || t.maxNodes <= 0)
        return;
    const int len = int(t.ring.size());
    // The walk goes back from the newest position one pair a step, wrapping once at the start.
    int at = ((t.writeIndex - 2) % len + len) % len;
    auto back = [&] {
        at = at >= 2 ? at - 2 : len - 2;
        return std::pair<int, int>(t.ring[size_t(at)], t.ring[size_t(at + 1)]);
    };
    auto intact = [&](int node) {
        return node < int(m_nodeBodies.size()) && m_nodeBodies[size_t(node)] &&
               m_nodeBodies[size_t(node)]->GetAnim() <= 2;
    };
    int64_t wanted = t.sizes[0] / 2 + GetSpecificData(13) / 2;
    int64_t walked = 0;
    int ax = t.ring[size_t(at)], ay = t.ring[size_t(at + 1)];
    auto [bx, by] = back();
    for (int k = 1; k < t.recorded && t.nodeCount < t.maxNodes;) {
        const int64_t length = Math_FixedPoint_Norm(bx - ax, by - ay);
        // A zero-length step (the enemy stood still) is skipped without a division.
        if (length <= 0 || walked + length < wanted) {
            walked += std::max<int64_t>(length, 0);
            ax = bx, ay = by;
            if (++k < t.recorded)
                std::tie(bx, by) = back();
            continue;
        }
        const int64_t part = wanted - walked;
        // Interpolates part / length of the way from A to B.
        const int nx = int(ax + (bx - ax) * part / length), ny = int(ay + (by - ay) * part / length);
        const int n = t.nodeCount++;
        t.nodes[size_t(2 * n)] = nx;
        t.nodes[size_t(2 * n + 1)] = ny;
        if (t.nodeCount >= t.maxNodes)
            break;
        // The walk goes on from the node just placed, along the same segment.
        wanted = t.sizes[size_t(n)] / 2 + t.sizes[size_t(n + 1)] / 2 - (intact(n + 1) ? 1280 : 0);
        walked = 0;
        ax = nx, ay = ny;
    }
}
