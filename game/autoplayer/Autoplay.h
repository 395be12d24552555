// The scripted player of "test autoplay on": it reads the screen as a player would and answers
// with one finger on the touch pad, never with the racket's own fields. In play it keeps the
// racket under the ball that reaches the racket's line first, serves a held ball with a tap and
// taps again to fire an add-on; on the screens around a level it taps its way on (the loading's
// last step, the host's picture, the start panel, the tally's "Next Level").
// Positions are in 1/256 pixel of the level unless a name says screen.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class CAIBrick;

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

// The first standing brick a ball meets on a straight way from (x, y) along (dx, dy), off the
// side walls at lo and hi and the ceiling at top (the limits of its centre), within `length`: a
// brick is met where one of the ball's collision points (its centre, the ends of its two axes
// and the corners pulled in halfway) enters it. Null when none is met.
const CAIBrick* FirstBrickOnWay(int64_t x, int64_t y, int64_t dx, int64_t dy, int radius, int64_t lo, int64_t hi,
                                int64_t top, int64_t length);

// The test line's words after "autoplay": "on", "off", or "casual [SEED]" (the playtest player:
// a person's reaction time, hand speed and aim; SEED a number, 1 when left out); false otherwise.
bool Command(const std::vector<std::string_view>& words);
bool IsOn();
void Frame();       // once a frame, after the game's update: the finger's next move
void LevelLoads();  // a level is about to be built
void PlayStarts();  // a level's play begins (not a return from the pause menu)
void Reset();       // off, finger forgotten

}  // namespace autoplay
