// The level as the scripted player reads it: a ball's way to a racket's line, the bricks on a
// straight way, and level points on the screen.
// Positions are in 1/256 pixel of the level unless a name says screen.
#pragma once

#include <cstdint>

class CAIBall;
class CAIBrick;
class CAIRacket;

namespace autoplay {

// A point on [lo, hi] after its way `x` past lo was folded back and forth between the two ends,
// as a ball between two walls.
int64_t Fold(int64_t x, int64_t lo, int64_t hi);

// A ball's way to a racket's line, in the racket's own frame: `along` on the racket's axis, which
// the walls at lo and hi (the limits of the ball's centre) bound; `toward` the distance to the
// line, shrinking by vToward a step while the ball comes closer. A ball going away comes back
// off the far wall `far` beyond the line, when there is one (far > 0).
struct Way {
    int64_t along = 0, vAlong = 0;
    int64_t toward = 0, vToward = 0;
    int64_t lo = 0, hi = 0;
    int64_t far = 0;
};

struct Landing {
    bool reaches = false;
    int64_t along = 0;  // where the ball's centre crosses the line
    double steps = 0;   // how many of its steps it takes to get there
};

// Where and when the ball meets the line, its bounces off the side walls (and off the far wall)
// included; nothing else is in its way.
Landing Predict(const Way& way);

// What a person foresees of the same way: the landing when no more than one bounce (off a side
// wall or the far wall) comes before it; beyond that the way is not foreseen (reaches false).
Landing PredictFirstBounce(const Way& way);

// One frame of a hand's move from `from` towards `to`, no more than `most` long.
int HandStep(int from, int to, int most);

// A brick worth aiming at: standing (a structure's broken bricks keep their slot), breakable by
// a plain ball and on screen.
bool Aimable(const CAIBrick* b);

// A brick a ball cannot pass through.
bool Standing(const CAIBrick* b);

// The first standing brick a ball meets on a straight way from (x, y) along (dx, dy), off the
// side walls at lo and hi and the ceiling at top (the limits of its centre), within `length`: a
// brick is met where one of the ball's collision points (its centre, the ends of its two axes
// and the corners pulled in halfway) enters it. Null when none is met.
const CAIBrick* FirstBrickOnWay(int64_t x, int64_t y, int64_t dx, int64_t dy, int radius, int64_t lo, int64_t hi,
                                int64_t top, int64_t length);

// The level's right wall: its width, or the view's when the level is narrower.
int LevelRight();

// The ball's way to the racket's line, in the racket's frame.
Way WayTo(const CAIBall& b, const CAIRacket& r);

// The screen point for a level point.
int ScreenX(int x);
int ScreenY(int y);

}  // namespace autoplay
