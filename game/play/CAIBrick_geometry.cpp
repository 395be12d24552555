// Brick shapes besides the plain rectangle: the cell map and how bricks enter and leave it (ring
// bricks keep only their border, arc bricks share cells, the first claim winning), diagonal
// bricks cut by a slope, arc and circular bricks with their ball sensors and the arc ride.
// Angles in the tests are screen angles of 4096 a turn (y down); arc limits are whole degrees.
// Squared distances are 64-bit: two radii of a few hundred pixels overflow 32 bits.
#include "game/play/CAIBrick.h"

#include <cmath>
#include <iterator>

#include "framework/CAISprite.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"

namespace {

using Map = CDataArray<CDataArray<int16_t>>;

// The map is indexed by column first, then row, and each column carries its own length, so both
// indices are checked against the column actually addressed.
bool inMap(const Map& map, int x, int y) { return x >= 0 && x < map.length && y >= 0 && y < map.data[x].length; }

// Converts whole degrees to 4096-a-turn angles, truncating toward zero: 90 gives 1024, 1 gives 11,
// -90 gives -1024.
int degreesToAngle(int degrees) { return int(int64_t(degrees) * 4096 / 360); }

int64_t square(int64_t v) { return v * v; }

// The arc sprite's rectangle of a frame: its first listed rectangle, else the frame rectangle.
void arcFrameRect(int frame, int32_t* out)
{
    // Cleared first, so a missing sprite, a frame out of range or a short table leaves an empty
    // rectangle.
    out[0] = out[1] = out[2] = out[3] = 0;
    const CAISprite* s = CAIGame::_sprites[CAIBrick::kArcSprite];
    if (!s || frame < 0 || frame >= s->m_frameCount)
        return;
    // With this flag, width and height are read as unsigned 16-bit values; otherwise all four
    // entries are signed.
    const bool wide = (s->m_flags & BS_FM_OFF16) != 0;
    auto take = [&](const std::vector<int16_t>& table, size_t index) {
        // A rectangle needs four consecutive entries, so the last one, index * 4 + 3, must exist.
        if (index * 4 + 3 >= table.size())
            return false;
        const int16_t* v = &table[index * 4];
        out[0] = v[0];
        out[1] = v[1];
        out[2] = wide ? int(uint16_t(v[2])) : v[2];
        out[3] = wide ? int(uint16_t(v[3])) : v[3];
        return true;
    };
    // Frame f has listed rectangles when the start of frame f + 1 is past its own start; only the
    // first of them is used.
    if (size_t(frame) + 1 < s->m_markerStart.size()) {
        const int first = s->m_markerStart[size_t(frame)];
        if (s->m_markerStart[size_t(frame) + 1] > first && take(s->m_markerRects, size_t(first)))
            return;
    }
    take(s->m_frameRects, size_t(frame));
}

}  // namespace

// ---- Cell map

void CAIBrick::FillMapArray(Map& map, int value) const
{
    // Every cell of the rectangle gets `value`, except that a ring skips its interior: a 4x3 ring
    // writes its 10 border cells and leaves the 2 inside ones. Cells outside the map are skipped.
    for (int i = 0; i < m_w; ++i)
        for (int j = 0; j < m_h; ++j) {
            if (IsRingBrick() && i != 0 && i != m_w - 1 && j != 0 && j != m_h - 1)
                continue;
            if (inMap(map, m_x + i, m_y + j))
                map.data[m_x + i].data[m_y + j] = int16_t(value);
        }
}

// Clearing with -1 frees only the cells that still hold this brick's group. Any other value claims
// only free cells, so on a shared cell the first arc written keeps it.
void CAIBrick::FillMapArrayForArc(Map& map, int value) const
{
    for (int i = 0; i < m_w; ++i)
        for (int j = 0; j < m_h; ++j) {
            if (!inMap(map, m_x + i, m_y + j))
                continue;
            int16_t& cell = map.data[m_x + i].data[m_y + j];
            if (value == -1) {
                if (cell == m_groupIndex)
                    cell = -1;
            } else if (cell == -1) {
                cell = int16_t(value);
            }
        }
}

// Scans a one-cell margin around the rectangle. Each arc group found there that is not destroyed
// is filled again, so it reclaims the shared cells this brick has just freed.
void CAIBrick::RebuildArcNeighbours(Map& map) const
{
    for (int x = m_x - 1; x <= m_x + m_w; ++x)
        for (int y = m_y - 1; y <= m_y + m_h; ++y) {
            if (!inMap(map, x, y))
                continue;
            const int other = map.data[x].data[y];
            if (other < 0 || other == m_groupIndex)
                continue;
            const CAIBrick* b = CAIGame::GroupAt(other);
            if (b && !b->m_destroyed && b->IsArcBrick())
                b->FillMapArrayForArc(map, other);
        }
}

// An arc first frees its own cells and then lets its neighbours take them back; the order matters,
// since a neighbour can only claim free cells. Other bricks clear every cell holding their group
// anywhere in the map.
void CAIBrick::DeleteGroupFromMap() const
{
    Map& map = CAIGame::_map_groups;
    if (IsArcBrick()) {
        FillMapArrayForArc(map, -1);
        RebuildArcNeighbours(map);
        return;
    }
    if (m_groupIndex < 0)
        return;
    for (int x = 0; x < map.length; ++x)
        for (int y = 0; y < map.data[x].length; ++y)
            if (map.data[x].data[y] == m_groupIndex)
                map.data[x].data[y] = -1;
}

// ---- Diagonal bricks

void CAIBrick::InitializeTriangleSlope()
{
    // The slope runs corner to corner, as y per x in 1/256 units, and the intercept is y at x = 0.
    // For example, property 6 on a 2x1 brick at cell (2,1) gives slope (6144 * 256) / 12288 = 128
    // and intercept 6144 - 6144 = 0. Other properties leave both at 0.
    m_slope = m_intercept = 0;
    const int64_t x0 = GetBrickLeft(), y0 = GetBrickTop();
    const int64_t x1 = x0 + int64_t(m_w) * kCell, y1 = y0 + int64_t(m_h) * kCell;
    int64_t sx, sy, ex, ey;
    switch (GetBrickProperty()) {
    case 6:
    case 23: sx = x0, sy = y0, ex = x1, ey = y1; break;
    case 7:
    case 24: sx = x1, sy = y0, ex = x0, ey = y1; break;
    case 8:
    case 25: sx = x1, sy = y1, ex = x0, ey = y0; break;
    case 9:
    case 26: sx = x0, sy = y1, ex = x1, ey = y0; break;
    default: return;
    }
    if (ex == sx)
        return;  // a brick without width has no slope
    const int64_t slope = (ey - sy) * 256 / (ex - sx);
    m_slope = int32_t(slope);
    m_intercept = int32_t(sy - slope * sx / 256);
}

// Properties 6, 7, 23 and 24 hit on or above the line (smaller y); 8, 9, 25 and 26 hit on or below
// it. With the example above, the point (18432, 3072) has a line y of 9216, so it is a hit.
bool CAIBrick::CheckIfTriangularHit(int, int x, int y) const
{
    const int64_t lineY = m_intercept + ((int64_t(m_slope) * x) >> 8);
    switch (GetBrickProperty()) {
    case 6:
    case 7:
    case 23:
    case 24: return lineY >= y;
    case 8:
    case 9:
    case 25:
    case 26: return y >= lineY;
    default: return false;
    }
}

// ---- Arc and circular bricks

void CAIBrick::InitArcBrick(int radius, int startAngle, int endAngle, int frame)
{
    // On entry m_x and m_y are the centre cell. The centre is taken before the cell rectangle from
    // the frame overwrites them, so calling this twice would start from the rectangle instead. For
    // example, centre cell 5 with rect x -48 and width 48 gives x = 72 / 24 = 3 and w = 119 / 24 -
    // 3 + 1 = 2. The switch then replaces the size, and for some frames the offset, for the listed
    // frames.
    m_arcCenterX = m_x * kCell;
    m_arcCenterY = m_y * kCell;
    m_arcRadius = radius * kCell;
    m_arcStart = startAngle;
    m_arcEnd = endAngle;
    m_arcFrame = frame;
    arcFrameRect(frame, m_arcRect);
    m_hasArcRect = 1;
    const int cx = m_x * 24, cy = m_y * 24;
    int x = (cx + m_arcRect[0]) / 24, y = (cy + m_arcRect[1]) / 24;
    int w = (cx + m_arcRect[0] + m_arcRect[2] - 1) / 24 - x + 1;
    int h = (cy + m_arcRect[1] + m_arcRect[3] - 1) / 24 - y + 1;
    switch (frame) {
    case 0:
    case 7:
    case 8:
    case 23: w = 2, h = 3; break;
    case 1:
    case 2:
    case 11:
    case 12: w = 3, h = 2; break;
    case 3:
    case 4:
    case 15:
    case 16: w = 2, h = 3, x += 1; break;
    case 5:
    case 6:
    case 19:
    case 20: w = 3, h = 2, y += 1; break;
    case 9:
    case 10:
    case 13:
    case 14:
    case 17:
    case 18:
    case 21:
    case 22: w = 3, h = 3; break;
    case 24: w = 2; break;
    case 27:
    case 28: h = 2; break;
    case 31:
    case 32: w = 2, h = 4, x += 1; break;
    case 35:
    case 36: h = 2, y += 1; break;
    case 39: w = 2, h = 4; break;
    case 72: y -= 1; break;
    default: break;
    }
    m_x = x;
    m_y = y;
    m_w = w;
    m_h = h;
}

void CAIBrick::InitCircularBrick()
{
    // Radius 5888 is 23 px. The centre lies on the middle cell boundary when width and height are
    // even.
    m_arcCenterX = (m_x + m_w / 2) * kCell;
    m_arcCenterY = (m_y + m_h / 2) * kCell;
    m_arcRadius = 5888;
    m_arcStart = 0;
    m_arcEnd = 360;
    m_arcRect[0] = -(m_w * 24) / 2;
    m_arcRect[1] = -(m_h * 24) / 2;
    m_arcRect[2] = m_w * 24;
    m_arcRect[3] = m_h * 24;
    m_hasArcRect = 1;
}

namespace {

// Squared distance of the ball's centre from the arc centre, in 1/256 px units.
int64_t centreDistance2(const CAIBrick& b, const CAIBall& ball)
{
    return square(int64_t(ball.m_x) - b.m_arcCenterX) + square(int64_t(ball.m_y) - b.m_arcCenterY);
}

int angleFromCentre(const CAIBrick& b, const CAIBall& ball)
{
    return CAIGame::atan2(ball.m_x - b.m_arcCenterX, ball.m_y - b.m_arcCenterY);
}

// Whether the ball's centre lies within one ball radius of the edge line at `degrees`.
bool nearEdge(const CAIBrick& b, const CAIBall& ball, int degrees)
{
    // The edge is the line through the arc centre in direction `degrees`. Its direction is taken
    // from cos and from cos a quarter turn back, both shifted down by 4.
    const int a = degreesToAngle(degrees);
    const int64_t d2 = CAIGame::Math_FP_PointLineDistancePow(ball.m_x, ball.m_y, b.m_arcCenterX, b.m_arcCenterY,
                                                             CAIGame::getCos(a) >> 4, CAIGame::getCos(a - 1024) >> 4);
    return d2 <= square(ball.m_radius);
}

// A plain inclusive range with no wrap past zero, so it matches only when start <= end.
bool angleInArc(const CAIBrick& b, int a)
{
    return a >= degreesToAngle(b.m_arcStart) && a <= degreesToAngle(b.m_arcEnd);
}

}  // namespace

// A pixel box test first, then a band around the radius. For radius 3 cells (18432) and ball
// radius 1024, the centre must lie between 11264 and 19456, which is 44 to 76 px. Last comes the
// angle, or closeness to either end line.
bool CAIBrick::IsBallCollidingArcBrick(const CAIBall* ball) const
{
    if (!ball)
        return false;
    const int bx = (ball->m_x - ball->m_radius) / 256, by = (ball->m_y - ball->m_radius) / 256;
    const int bs = ball->m_size / 256;
    const int ax = m_arcCenterX / 256 + m_arcRect[0], ay = m_arcCenterY / 256 + m_arcRect[1];
    if (bx > ax + m_arcRect[2] || bx + bs < ax || by > ay + m_arcRect[3] || by + bs < ay)
        return false;
    const int64_t d2 = centreDistance2(*this, *ball);
    if (d2 > square(int64_t(m_arcRadius) + ball->m_radius))
        return false;
    if (d2 < square(int64_t(m_arcRadius) - ball->m_radius - kCell))
        return false;
    if (angleInArc(*this, angleFromCentre(*this, *ball)))
        return true;
    return nearEdge(*this, *ball, m_arcStart) || nearEdge(*this, *ball, m_arcEnd);
}

// Returns 1 when the centre is more than 12 px (3072) inside the radius, and 2 otherwise.
int CAIBrick::ArcInsideOutsideCollision(const CAIBall* ball) const
{
    return centreDistance2(*this, *ball) < square(int64_t(m_arcRadius) - 3072) ? 1 : 2;
}

// t is the negated cross product of the ball's offset from the centre and its velocity, so its
// sign gives the direction the ball turns about the centre. 0x10 is always set; 0x40 is added when
// t is negative.
int CAIBrick::GetGlueBallSensor(const CAIBall* ball) const
{
    const int64_t t =
        (int64_t(ball->m_y) - m_arcCenterY) * ball->m_dx + (int64_t(m_arcCenterX) - ball->m_x) * ball->m_dy;
    return t < 0 ? 0x10 | 0x40 : 0x10;
}

bool CAIBrick::SpecialConditionVerified(const CAIBall* ball) const
{
    if (centreDistance2(*this, *ball) >= square(int64_t(m_arcRadius) - 3072))
        return false;
    const int a = angleFromCentre(*this, *ball);
    const int v = CAIGame::atan2(ball->m_dx, ball->m_dy);
    const int d = CAIGame::normAngle(a - v + 1024);
    const int degrees = (d < 0 ? -d : d) * 360 / 4096;
    if (degrees >= 45 && degrees <= 135)
        return false;
    const int q = (m_arcEnd - m_arcStart) / 4;
    const bool backwards = GetGlueBallSensor(ball) & 0x40;
    const int from = backwards ? m_arcStart - 90 : m_arcStart + q;
    const int to = backwards ? m_arcEnd - q : m_arcEnd + 90;
    return CAIGame::isAngleInInterval(a, degreesToAngle(from), degreesToAngle(to));
}

// The ball's heading must lie strictly between edge + 20 and edge + 160 degrees; for edge 90, that
// is 110 to 250.
bool CAIBrick::ArcAngleValidCollision(int edge, const CAIBall* ball) const
{
    const int v = CAIGame::atan2(ball->m_dx, ball->m_dy);
    return CAIGame::isAngleInInterval(v, degreesToAngle(edge + 20), degreesToAngle(edge - 20 + 180));
}

// The start edge is tested before the end edge. The end edge is compared 180 degrees turned. A
// near-edge ball whose heading fails falls back to 1 or 2, and a ball near neither edge gives 0.
int CAIBrick::BuildBallCollidingArcBrickSensor(const CAIBall* ball) const
{
    if (angleInArc(*this, angleFromCentre(*this, *ball)))
        return ArcInsideOutsideCollision(ball);
    int candidate, edge;
    if (nearEdge(*this, *ball, m_arcStart))
        candidate = 4, edge = m_arcStart;
    else if (nearEdge(*this, *ball, m_arcEnd))
        candidate = 8, edge = m_arcEnd + 180;
    else
        return 0;
    return ArcAngleValidCollision(edge, ball) ? candidate : ArcInsideOutsideCollision(ball);
}

// ORs the glue bits 0x10 and 0x40 with the side result 1, 2, 4 or 8.
int CAIBrick::BuildBallCollidingArcBrickSpecialSensor(const CAIBall* ball) const
{
    if (!ball)
        return 0;
    return (SpecialConditionVerified(ball) ? GetGlueBallSensor(ball) : 0) | BuildBallCollidingArcBrickSensor(ball);
}

// h is a fifth of the span in 1/256 degrees. For arc 0..90 with direction 1, h = 4608 and b = 90
// degrees, so p1 is at 72 and q at 108 degrees. p2 is p1 moved 1280 units (5 px) toward q, or
// stays on p1 when the two coincide. The ride is refused when p2's cell holds a brick that is not
// an arc.
int CAIBrick::BuildArcPath(CAIBall* ball, int r, int direction)
{
    if (!ball)
        return 0;
    const int h = direction * ((m_arcEnd - m_arcStart) * 256 / 5);
    const int b = (direction == 1 ? m_arcEnd : m_arcStart) * 256;
    auto point = [&](int degrees256, int64_t& x, int64_t& y) {
        const int a = degreesToAngle(degrees256 >> 8);
        x = m_arcCenterX + ((int64_t(r) * CAIGame::getCos(a)) >> 12);
        y = m_arcCenterY + ((int64_t(r) * CAIGame::getCos(a - 1024)) >> 12);
    };
    int64_t p1x, p1y, qx, qy;
    point(b - h, p1x, p1y);
    point(b + h, qx, qy);
    const double len = std::sqrt(double(square(qx - p1x) + square(qy - p1y)));
    int64_t p2x = p1x, p2y = p1y;
    if (len > 0) {
        p2x += int64_t(double(qx - p1x) * 1280 / len);
        p2y += int64_t(double(qy - p1y) * 1280 / len);
    }
    const int exit = CAIGame::getBrick(int(p2x / kCell), int(p2y / kCell));
    const CAIBrick* exitBrick = exit >= 0 ? CAIGame::GroupAt(exit) : nullptr;
    if (exitBrick && !exitBrick->IsArcBrick())
        return 0;
    CAIGame::SetPathNode(ball->m_ownPath, 0, int(p1x), int(p1y));
    CAIGame::SetPathNode(ball->m_ownPath, 1, int(p2x), int(p2y));
    CAIGame::s_pLatestFollowPathBrick = this;
    CAIGame::s_pLatestFollowPathBrick_Ref = m_groupIndex >= 0 && m_groupIndex < int(std::size(CAIGame::_groups))
                                                ? &CAIGame::_groups[m_groupIndex]
                                                : nullptr;
    CAIGame::s_nLatestFollowPathBrickCounter = 3;
    return 1;
}

// ---- Fixed-point helpers of the controller

int64_t CAIGame::Math_FP_PointLineDistancePow(int px, int py, int lx, int ly, int ux, int uy)
{
    // Projects the point onto the line through (lx, ly) with direction (ux, uy), stores the foot
    // and returns the squared distance to it. With a zero direction the foot from the previous
    // call is used.
    const int64_t k = int64_t(ux) * ux + int64_t(uy) * uy;
    if (k != 0) {
        const int64_t along = int64_t(ux) * px + int64_t(uy) * py;
        const int64_t across = int64_t(uy) * lx - int64_t(ux) * ly;
        m_tmp_vectRes_x = int32_t((ux * along + uy * across) / k);
        m_tmp_vectRes_y = int32_t((uy * along - ux * across) / k);
    }
    return square(int64_t(px) - m_tmp_vectRes_x) + square(int64_t(py) - m_tmp_vectRes_y);
}

// Both ends are exclusive. When from >= to after normalising, the interval wraps past zero. from
// == to accepts every angle but that one.
bool CAIGame::isAngleInInterval(int a, int from, int to)
{
    a = normAngle(a);
    from = normAngle(from);
    to = normAngle(to);
    if (from < to)
        return from < a && a < to;
    return from < a || a < to;
}
