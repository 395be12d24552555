// The Snake's own states, shared by its logic and paint files.
#pragma once

namespace snake {

enum State {
    STATE_SECOND = 21,
    STATE_OPENING = 22,
    STATE_BALL_INSIDE = 23,
    STATE_FIRE_INSIDE = 24,
    STATE_RACKET_KILLED = 25,
    STATE_INTRO = 26,
    STATE_EXPLODING = 27,
    STATE_STAR = 28,
    STATE_SUFFERING = 29
};

}  // namespace snake
