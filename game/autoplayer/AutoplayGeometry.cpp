/*
 * Predicts where a ball crosses the racket's line and which brick a path hits first, in
 * fixed-point units of 1/256 pixel. WayTo turns a ball and a racket into a Way: the position along
 * the line, the distance toward it, both speeds, the side walls and the far wall. Predict and
 * PredictFirstBounce work from that Way, folding positions between the walls to account for
 * bounces.
 */
#include "game/autoplayer/AutoplayGeometry.h"

#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIRacket.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace autoplay {

int64_t Fold(int64_t x, int64_t lo, int64_t hi)
{
    const int64_t span = hi - lo;
    if (span <= 0)
        return lo;
    // Reflection between walls repeats every 2 * span: with lo 0 and hi 10, 13 becomes 7 and -4
    // becomes 4.
    int64_t m = (x - lo) % (2 * span);
    if (m < 0)
        m += 2 * span;
    return m <= span ? lo + m : hi - (m - span);
}

Landing Predict(const Way& w)
{
    Landing out;
    int64_t distance = w.toward;
    if (w.vToward == 0)
        return out;
    if (w.vToward < 0) {
        // Going away: back off the far wall, if there is one beyond the ball.
        if (w.far <= 0 || w.toward > w.far)
            return out;
        // To the far wall and back: the distance beyond the ball to the wall, plus the wall's full
        // distance from the line.
        distance = (w.far - w.toward) + w.far;
    } else if (w.toward < 0) {
        return out;  // already past the line
    }
    // Steps at the ball's speed; toward 1000 at 50 a step gives 20 steps, moving the along
    // position by 20 times vAlong.
    const double steps = double(distance) / double(std::llabs(w.vToward));
    out.reaches = true;
    out.steps = steps;
    out.along = Fold(w.along + int64_t(std::llround(steps * double(w.vAlong))), w.lo, w.hi);
    return out;
}

Landing PredictFirstBounce(const Way& w)
{
    Landing out = Predict(w);
    if (!out.reaches)
        return out;
    int bounces = w.vToward < 0 ? 1 : 0;
    const int64_t span = w.hi - w.lo;
    const int64_t u = w.along + int64_t(std::llround(out.steps * double(w.vAlong))) - w.lo;
    // Counts side-wall bounces from the unfolded offset, at most 2: with span 1000, 1500 gives 1,
    // 2500 gives 2 and -10 gives 1.
    if (span > 0 && u > span)
        bounces += int(std::min<int64_t>((u - 1) / span, 2));
    else if (span > 0 && u < 0)
        bounces += int(std::min<int64_t>((-u - 1) / span + 1, 2));
    // Only paths with at most one bounce, far wall included, count as reaching.
    if (bounces > 1)
        out.reaches = false;
    return out;
}

// Moves at most 'most' per call: 100 toward 250 with most 60 gives 160.
int HandStep(int from, int to, int most) { return from + std::clamp(to - from, -most, most); }

bool Aimable(const CAIBrick* b)
{
    return b && b->IsDestroyNeededFlag() && !b->IsIronBrick() && !b->IsDestroyed() && !b->IsBrickDestroyed() &&
           !(b->IsBinaryBrick() && !b->m_binaryOn) && !(b->IsMovableBrick() && !b->IsMovableStructureActive()) &&
           b->IsInScreen();
}

bool Standing(const CAIBrick* b)
{
    return b && !b->IsDestroyed() && !b->IsBrickDestroyed() && !(b->IsBinaryBrick() && !b->m_binaryOn);
}

const CAIBrick* FirstBrickOnWay(int64_t x, int64_t y, int64_t dx, int64_t dy, int radius, int64_t lo, int64_t hi,
                                int64_t top, int64_t length)
{
    const double norm = std::hypot(double(dx), double(dy));
    if (norm < 1 || hi <= lo || length <= 0)
        return nullptr;
    const CAIBrick* bricks[kMaxGroups];
    int n = 0;
    // Standing bricks are collected once, not at each step.
    for (int i = 0; i < kMaxGroups; ++i)
        if (const CAIBrick* b = CAIGame::GroupAt(i); Standing(b))
            bricks[n++] = b;
    const int64_t r = radius, h = radius / 2;
    // Sample points: the centre, four at the radius, and four diagonals at half the radius each
    // way.
    const int64_t points[9][2] = {{0, 0}, {-r, 0}, {r, 0}, {0, -r}, {0, r}, {-h, -h}, {h, -h}, {-h, h}, {h, h}};
    const int64_t bottom = int64_t(CAIGame::_nLevelHeight) * CAIBrick::kCell;
    constexpr double kStep = 512;  // 2 px: finer than a brick's corner
    double px = double(x), py = double(y), vx = double(dx) / norm * kStep, vy = double(dy) / norm * kStep;
    // Marches in 2-pixel steps until length is walked or the point falls below the level's bottom.
    for (int64_t walked = 0; walked <= length && py <= bottom; walked += int64_t(kStep)) {
        const int64_t cx = std::llround(px), cy = std::llround(py);
        for (int k = 0; k < n; ++k) {
            const CAIBrick* b = bricks[k];
            const int64_t left = b->GetBrickLeft(), right = b->GetBrickRight();
            const int64_t upper = b->GetBrickTop(), lower = b->GetBrickBottom();
            // A cheap box test comes before the nine sample points.
            if (cx + r <= left || cx - r >= right || cy + r <= upper || cy - r >= lower)
                continue;
            for (const auto& o : points)
                if (cx + o[0] > left && cx + o[0] < right && cy + o[1] > upper && cy + o[1] < lower)
                    return b;
        }
        px += vx, py += vy;
        // Mirrors the point and flips the velocity at the side walls and the top.
        if (px < lo)
            px = 2.0 * lo - px, vx = -vx;
        else if (px > hi)
            px = 2.0 * hi - px, vx = -vx;
        if (py < top)
            py = 2.0 * top - py, vy = -vy;
    }
    return nullptr;
}

int LevelRight()
{
    const int64_t visible = int64_t(Screen_Width() - 2 * Display_Border_Left()) * 256;
    // The wider of the level and the visible screen, in fixed units.
    return int(std::max(int64_t(CAIGame::_nLevelWidth) * CAIBrick::kCell, visible));
}

Way WayTo(const CAIBall& b, const CAIRacket& r)
{
    Way w;
    const int radius = b.m_radius;
    const int top = CAIGame::BallCeiling();
    const int bottom = CAIGame::_nLevelHeight * CAIBrick::kCell;
    switch (r.GetRacketOrientation()) {
    case CAIRacket::ORIENTATION_BOTTOM:  // at the bottom, facing up
        w.along = b.GetBallPosX(), w.vAlong = b.GetDx();
        // Positive while the ball is above the line where its edge meets the racket top; far is
        // that line's distance below the ceiling.
        w.toward = int64_t(r.GetRacketTop() - radius) - b.GetBallPosY(), w.vToward = b.GetDy();
        w.lo = radius, w.hi = LevelRight() - radius;
        w.far = int64_t(r.GetRacketTop() - radius) - (top + radius);
        break;
    case CAIRacket::ORIENTATION_TOP:  // at the top, facing down
        w.along = b.GetBallPosX(), w.vAlong = b.GetDx();
        // Signs are flipped so toward and vToward mean the same for every side.
        w.toward = b.GetBallPosY() - int64_t(r.GetRacketBottom() + radius), w.vToward = -int64_t(b.GetDy());
        w.lo = radius, w.hi = LevelRight() - radius;
        break;
    case CAIRacket::ORIENTATION_RIGHT:  // on the right, facing left
        w.along = b.GetBallPosY(), w.vAlong = b.GetDy();
        w.toward = int64_t(r.GetRacketLeft() - radius) - b.GetBallPosX(), w.vToward = b.GetDx();
        w.lo = top + radius, w.hi = bottom - radius;
        w.far = int64_t(r.GetRacketLeft() - radius) - radius;
        break;
    default:  // on the left, facing right
        w.along = b.GetBallPosY(), w.vAlong = b.GetDy();
        w.toward = b.GetBallPosX() - int64_t(r.GetRacketRight() + radius), w.vToward = -int64_t(b.GetDx());
        w.lo = top + radius, w.hi = bottom - radius;
        w.far = int64_t(LevelRight() - radius) - (r.GetRacketRight() + radius);
        break;
    }
    return w;
}

// Converts fixed units to screen pixels: x 25600 with camera and border 0 gives 100.
int ScreenX(int x) { return (x - CAIGame::s_cameraX) / 256 + Display_Border_Left(); }
int ScreenY(int y) { return (y - CAIGame::s_cameraY) / 256 + Display_Border_Top(); }

}  // namespace autoplay
