// The ball's other ways of moving: the response to arc bricks (with the glue ride along an arc),
// force waves and bullets, the absorber's pull towards its racket, aiming at targets and bricks,
// following a level path, and the probe that breaks a brick a ball slides along.
#include "game/play/CAIBall.h"

#include "framework/CGame.h"
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"
#include "game/play/LevelEffects.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Fixed-point size of one map cell: the probe divides a level position by it to get the cell
// column and row that getBrick takes.
constexpr int kCell = 6144;

// Screen angle (y down) of a vector, and a whole-degree screen angle in 4096 units.
int screenAngle(int x, int y) { return CAIGame::atan2(x, y); }
// The product is taken in 64 bits before the division, which truncates toward zero: 90 degrees
// gives 90*4096/360 = 1024 (a quarter turn) and 270 gives 3072.
int degreesToAngle(int degrees) { return int(int64_t(degrees) * 4096 / 360); }

// The level's point paths: a path is a first node and a node count; nodes are {x, y, -1}.
int pathLength(int path)
{
    // An index outside the table gives length 0, so UpdateFollowingPath goes straight to its
    // free-movement branch and ends the ride.
    return path >= 0 && path < int(std::size(CAIGame::s_pathLength)) ? CAIGame::s_pathLength[path] : 0;
}
int pathStart(int path)
{
    return path >= 0 && path < int(std::size(CAIGame::s_pathIndex)) ? CAIGame::s_pathIndex[path] : 0;
}
bool pathNode(int node, int& x, int& y)
{
    // An out-of-range node returns false and leaves x and y untouched, so callers keep whatever
    // they set before.
    if (node < 0 || node >= int(std::size(CAIGame::s_pathNode)))
        return false;
    x = CAIGame::s_pathNode[node][0];
    y = CAIGame::s_pathNode[node][1];
    return true;
}

// The first super-shot target strictly inside the view whose direction from (x, y) lies strictly
// within angle +- halfRange; -1 when none.
int targetInRange(int x, int y, int angle, int halfRange)
{
    // With no target table there is nothing to aim at.
    if (!CAIGame::s_target)
        return -1;
    // The view excludes both side borders and is scaled by 256 to level units; 64 bits keep the
    // camera sums from overflowing.
    const int64_t viewW = int64_t(Screen_Width() - 2 * Display_Border_Left()) * 256;
    const int64_t viewH = int64_t(Level_Display_Height()) * 256;
    for (int i = 0; i < CAIGame::s_targetCount; ++i) {
        // Each target takes three ints; only the first two, its x and y, are read here.
        const int tx = CAIGame::s_target[i * 3], ty = CAIGame::s_target[i * 3 + 1];
        if (!(CAIGame::s_cameraX < tx && tx < CAIGame::s_cameraX + viewW && CAIGame::s_cameraY < ty &&
              ty < CAIGame::s_cameraY + viewH))
            continue;
        // The first match in table order wins, not the nearest target.
        if (CAIGame::isAngleInInterval(screenAngle(tx - x, ty - y), angle - halfRange, angle + halfRange))
            return i;
    }
    return -1;
}

// Clearing this shared pointer ends the arc ride; UpdateFollowingPath checks it after each brick
// test to decide whether the ride was blocked.
void endArcRide() { CAIGame::s_pLatestFollowPathBrick_Ref = nullptr; }

}  // namespace

// ---- Arc bricks

void CAIBall::CollideArcBrick(int sensor, const int* bricks, bool rebound, bool hit)
{
    // Each listed brick is hit when hit is set, and the last valid one becomes the arc used for
    // the rebound.
    int arc = -1;
    for (int i = 0; i < 4 && bricks; ++i)
        if (bricks[i] >= 0) {
            if (hit)
                CAIGame::HitBrick(bricks[i], this, -1, 0, 0);
            arc = bricks[i];
        }
    if (!rebound)
        return;
    CAIBrick* brick = CAIGame::GroupAt(arc);
    if (!brick)
        return;
    const int cx = brick->m_arcCenterX, cy = brick->m_arcCenterY;
    // Mirrors the arc centre through the ball (2*m - c) and collides with a still circle there; a
    // ball at (10, 0) with centre (0, 0) bounces off a circle at (20, 0), as from the inner face.
    const auto innerFace = [&] { collideWithMovingCircle(2 * m_x - cx, 2 * m_y - cy, 0, 0, nullptr); };
    // Bit 0x10 with a hit lets a non-puck ball ride the arc instead of bouncing, bit 0x40 picks
    // the direction, and the ride runs one cell inside the ball's edge.
    if (!IsPuck() && hit && (sensor & 0x10)) {
        const int direction = (sensor & 0x40) ? 1 : -1;
        // On success the ball switches to the path state on its own path and skips every bounce
        // below.
        if (brick->BuildArcPath(this, brick->m_arcRadius - m_radius - kCell, direction)) {
            m_state = STATE_PATH;
            SetPath(m_ownPath);
            return;
        }
        innerFace();  // refused: whatever else the sensor says
        return;
    }
    // Places a still circle 256 units from the ball in the direction edgeDegrees + 90 and bounces
    // off it, so the ball leaves a flat end of the arc.
    const auto offEdge = [&](int edgeDegrees) {
        const int a = degreesToAngle(edgeDegrees + 90);
        const int px = m_x + ((256 * CAIGame::getCos(a)) >> 12);
        // Since 1024 is a quarter turn, the cosine of a - 1024 is the sine of a; the shift by 12
        // removes the table's scale.
        const int py = m_y + ((256 * CAIGame::getCos(a - 1024)) >> 12);
        collideWithMovingCircle(px, py, 0, 0, nullptr);
    };
    // Only the lowest of bits 1, 2, 4 and 8 is handled: inner face, outer face (a circle at the
    // arc centre), start edge, end edge.
    if (sensor & 1)
        innerFace();
    else if (sensor & 2)
        collideWithMovingCircle(cx, cy, 0, 0, nullptr);
    else if (sensor & 4)
        offEdge(brick->m_arcStart);
    else if (sensor & 8)
        offEdge(brick->m_arcEnd + 180);  // the end edge faces the other way
}

// ---- Force waves and bullets (a bullet's size: parameters 3 and 4, its orientation 14)

bool CAIBall::IsBallCollidingBullet(const CAIObject* bullet) const
{
    if (!bullet)
        return false;
    // The bullet's box is centred on its x and hangs down from its y by its height; the
    // comparisons are inclusive, so touching counts.
    const int64_t w = bullet->GetParameter(3), h = bullet->GetParameter(4);
    const int64_t left = bullet->m_x - w / 2, right = bullet->m_x + w / 2;
    const int64_t top = bullet->m_y, bottom = bullet->m_y + h;
    return GetBallRight() >= left && GetBallLeft() <= right && GetBallBottom() >= top && GetBallTop() <= bottom;
}

int CAIBall::collideForceWave(const CAIObject* wave)
{
    // While another collision is still recorded the wave has no effect and 0 is returned.
    if (!wave || m_lastCollision != -1)
        return 0;
    const int width = wave->GetParameter(3);
    // A wave of no width pushes straight out.
    const int t = width > 0 ? int(int64_t(m_x - wave->m_x) * m_speed * 2 / width * 5 / 4) : 0;
    // Orientations 0 to 3 push up, down, left and right, keeping the size of the main component;
    // any other orientation leaves the velocity as it is but still returns 1.
    switch (wave->GetParameter(14)) {
    case 0: m_dy = -std::abs(m_dy), m_dx = t; break;
    case 1: m_dy = std::abs(m_dy), m_dx = t; break;
    case 2: m_dx = -std::abs(m_dx), m_dy = t; break;
    case 3: m_dx = std::abs(m_dx), m_dy = t; break;
    default: break;
    }
    computeSpeed(0);
    ResetDeadLockSystem();
    PlayLevelEffect(12, m_x, wave->m_y);
    return 1;
}

// ---- The absorber's pull

int CAIBall::ApplyAbsorberTransformation(const CAIRacket* racket, int strength)
{
    if (!racket || m_lastCollision != -1)
        return 0;
    // A strength below 1 would divide by zero: it pulls as the weakest absorber.
    const int k = std::max(1, (strength * 400) >> 8);
    // The turn per call grows with elapsed time and shrinks as k grows: 16 elapsed with k = 400
    // gives 2880/400 = 7, then 7*4096/360 = 79.
    const int t = int(int64_t(CAIGame::_timeElapsed) * 180 / k * 4096 / 360);
    const int rx = racket->GetRacketCenterX(), ry = racket->GetRacketCenterY();
    const int velocity = screenAngle(m_dx, m_dy);
    // dev is the angle between the racket-to-ball direction and the heading; it nears 2048 as the
    // ball heads straight at the racket.
    const int dev = CAIGame::normAngle(screenAngle(m_x - rx, m_y - ry) - velocity);
    // Until the heading is within t of straight at the racket it is turned by t; once that close
    // it is snapped to point at the racket.
    if (std::abs(dev) < 2048 - t) {
        // The turn side is chosen once, in the racket's frame through kFrame, and kept in
        // m_absorberDirection while it stays nonzero.
        if (m_absorberDirection == 0) {
            static constexpr int kFrame[4] = {0, 2048, 1024, -1024};
            const int turn = kFrame[racket->GetRacketOrientation() & 3];
            const int v = CAIGame::normAngle(screenAngle(rx - m_x, ry - m_y) + turn);
            const int b = CAIGame::normAngle(velocity + turn);
            m_absorberDirection = std::abs(b) <= 1024 ? -1 : 1;
            if ((b > 1024 && b < v) || (v < b && 0 < b && b < 1024))
                m_absorberDirection = -m_absorberDirection;
        }
        RotateBallDirection(t * m_absorberDirection);
    } else {
        m_absorberAimed = 1;
        const int64_t ex = int64_t(m_x) - rx, ey = int64_t(m_y) - ry;
        // The length is kept at least 1, so a ball at the racket centre does not divide by zero;
        // the new velocity has length near 256.
        const int64_t length = std::max(1, Length(int(ex), int(ey)));
        m_dx = int(-ex * 256 / length);
        m_dy = int(-ey * 256 / length);
    }
    computeSpeed(0);
    return 1;
}

void CAIBall::ExecuteExplosion(int damage)
{
    // The visual effect needs a running game, but the explosion itself is always added.
    if (CGame* game = CGame::GetGame())
        game->PlayEffectAtLogicPos(65, m_x, m_y, 3.0f);
    CAIGame::AddExplosion(m_x, m_y, damage);
}

// ---- Aiming

int CAIBall::GetBrickTargetAngle(int cone) const
{
    // The cone is centred on the ball's heading; a negative result means nothing was found, which
    // GetTargetAngle and AlignToTarget test with >= 0.
    const CAIBrick* b = CAIGame::GetBrickInRange(m_x, m_y, screenAngle(m_dx, m_dy), cone);
    return b ? screenAngle(b->GetBrickCenterX() - m_x, b->GetBrickCenterY() - m_y) : -1;
}

int CAIBall::GetTargetTargetAngle(int cone) const
{
    const int t = targetInRange(m_x, m_y, screenAngle(m_dx, m_dy), cone);
    return t < 0 ? -1 : screenAngle(CAIGame::s_target[t * 3] - m_x, CAIGame::s_target[t * 3 + 1] - m_y);
}

int CAIBall::GetTargetAngle(int cone) const
{
    const int a = GetTargetTargetAngle(cone);
    // Targets take precedence; bricks are searched only when no target lies in the cone.
    return a >= 0 ? a : GetBrickTargetAngle(cone);
}

void CAIBall::AlignToTarget(int cone)
{
    const int a = GetTargetAngle(cone);
    if (a >= 0)
        SetBallSpeedAngle(a);
}

// ---- Path following

int CAIBall::UpdateFollowingPath()
{
    // m_pathNode indexes the node being approached; the call returns 1 while the path goes on and
    // 0 on the frame it ends.
    const int length = pathLength(m_pathIndex);
    bool done = false;
    int tx = 0, ty = 0;
    // A node outside the path or the node table sends the ball to the free-movement branch, which
    // also ends the ride.
    if (m_pathNode >= 0 && m_pathNode < length && pathNode(pathStart(m_pathIndex) + m_pathNode, tx, ty)) {
        int speed = Length(m_dx, m_dy);
        // Turned towards the node, its length kept; bit 0 of the angle is dropped for the tables.
        const int angle = tx == m_x ? (ty > m_y ? 1024 : 3072) : (screenAngle(tx - m_x, ty - m_y) & ~1);
        m_dx = int((int64_t(speed) * CAIGame::getCos(angle)) >> 12);
        m_dy = int((int64_t(speed) * CAIGame::getCos(angle - 1024)) >> 12);
        // The position is saved so that a blocked step can be undone.
        const int fromX = m_x, fromY = m_y;
        ApplySpeedLimitedToPoint(tx, ty);
        CAIGame::TestBrickWallCollisions(this, CAIGame::_map_groups, 0);
        // A brick collision that sets the ride pointer while the static layer sensor is set undoes
        // the step and moves m_pathNode past the end, so the next call moves freely.
        if (CAIGame::s_pLatestFollowPathBrick_Ref && CAIGame::m_staticLayerSensor) {
            m_x = fromX, m_y = fromY;
            m_pathNode = length;
            endArcRide();
            done = true;
        } else {
            // On a level path, unlike the ball's own arc path, the ball still hits what it touches
            // but keeps following the path.
            if (m_pathIndex != m_ownPath)
                CollideAndDoNotRebound();
            // Within 512 units on both axes counts as reaching the node, and the ball snaps onto
            // it.
            if (std::abs(m_x - tx) < 512 && std::abs(m_y - ty) < 512) {
                // At node 1 the speed is recomputed, so the remaining nodes and the exit use the
                // speed computeSpeed gives.
                if (m_pathNode == 1) {
                    computeSpeed(0);
                    speed = Length(m_dx, m_dy);
                }
                ++m_pathNode;
                m_x = tx, m_y = ty;
                // After the last node the velocity follows the last segment at the same speed; a
                // one-node path or two equal last nodes keep the current heading.
                if (m_pathNode >= length) {
                    int px = 0, py = 0;
                    if (length > 1 && pathNode(pathStart(m_pathIndex) + length - 2, px, py) && (px != tx || py != ty)) {
                        const int a = screenAngle(tx - px, ty - py);
                        m_dx = int((int64_t(speed) * CAIGame::getCos(a)) >> 12);
                        m_dy = int((int64_t(speed) * CAIGame::getCos(a - 1024)) >> 12);
                    }
                    endArcRide();
                    done = true;
                }
            }
        }
    } else {
        // FrameScale turns the velocity into this frame's step.
        m_x += CAIGame::FrameScale(m_dx);
        m_y += CAIGame::FrameScale(m_dy);
        endArcRide();
        done = true;
    }
    // Turbo and area changes are updated on every call, whichever branch ran.
    UpdateTurbo();
    UpdateChangeBallArea();
    return done ? 0 : 1;
}

// ---- The axis-aligned probe

void CAIBall::CheckAxisAlignSpeedCollision()
{
    // found keeps the first brick a probe reaches; later probes do nothing once one is found.
    int found = -1;
    auto probe = [&](int x, int y) {
        if (found < 0)
            found = CAIGame::getBrick(x / kCell, y / kCell);
    };
    // Probes sit 256 units beyond the ball's edge.
    const int reach = m_radius + 256;
    // A near-vertical ball (|dx| <= 15) probes left and right, a near-horizontal one above and
    // below; a ball slow on both axes probes only sideways, and a diagonal ball probes nothing.
    if (std::abs(m_dx) <= 15) {
        probe(m_x + reach, m_y);
        probe(m_x - reach, m_y);
    } else if (std::abs(m_dy) <= 15) {
        probe(m_x, m_y + reach);
        probe(m_x, m_y - reach);
    }
    // A brick is hit only on the first frame it is found, so sliding along it does not hit it
    // every frame; destroyed and arc bricks are never hit here.
    if (found >= 0 && found != m_axisProbeBrick) {
        const CAIBrick* b = CAIGame::GroupAt(found);
        if (b && !b->IsBrickDestroyed() && !b->IsArcBrick())
            CAIGame::HitBrick(found, this, -1, 0, 0);
    }
    // Becomes -1 when nothing is found, so the same brick can be hit again after the ball leaves
    // it.
    m_axisProbeBrick = found;
}
