// What the Lockon's two files and its tests share: the numbers of its own states, the entries of
// its specific data, and the geometry of its key holes and rays.
#pragma once

#include <cstdint>

namespace lockon {

enum State {
    STATE_INTRO = 21,
    STATE_RAGE = 22,
    STATE_OUTRO = 23,
    STATE_HOLES_CHANGED = 24,
    STATE_SPIT = 25,
    STATE_SPIN_SPIT = 26,
    STATE_MALUS = 27,
    STATE_ATTACK_SPIN = 28,
    STATE_ATTACK = 29,
    STATE_RETURN = 30,
    STATE_THROW = 31,
    STATE_REBUILD = 32,
    STATE_WHEEL_HIT = 33,
};

// Specific data: angles in 1/256 degree, angular speeds per second, lengths 1/256 px, times ms.
enum Entry {
    KEYHOLE_SLOT = 0,   // 0-4: the key holes' trigger slots
    KEYHOLE_TIMER = 6,  // 6-10: until the key hole is enabled again
    ANGLE = 12,         // of key hole 0 and ray 0
    FILLED = 13,        // filled key holes seen last
    SPIT_HOLE = 15,
    ROTATION = 16,
    SPIN_ACCEL = 17,
    LAST_NODE = 18,  // of the attack path
    FOLLOWING = 19,  // 0 while a node's action runs
    SWEEP = 20,
    ATTACK_DONE = 21,
    BASE_ROTATION = 22,
    RAY = 23,  // ray length
    THROW_TIMER = 24,
    RESPAWN_TIMER = 25,
    IDLE_TIMER = 26,
    SPIT_TIMER = 27,
    THROWN = 28,  // bit i: wheel brick i thrown or gone
    HOLES_OPEN = 29,
    WHEEL_TARGET = 30,  // the wheel's angular speed to ease toward
    INTRO_PHASE = 31,
    INTRO_TIMER = 32,
    INTRO_WAVE = 33,
    INTRO_BITS = 34,  // bit i flying, 10 + i shaking, 20 + i attracted
    RESPAWN_NEEDED = 35,
    SLEEP = 36,
    BRICKS_LEFT = 37,
    EYE_WHITE_0 = 39,
    EYE_WHITE_1 = 40,
    EYE_PUPIL = 41,
    PUPIL = 42,  // the pupil module
    SPARK_TIMER = 43,
    RAIN_TIMER = 44,
    WHEEL_HIT = 45,
    ENTRIES = 46,
};

int DegreesTo4096(int degrees);
void UnitVector(int degrees, int& ux, int& uy);  // 4096 = 1.0, y down
// Whether segments AB and CD share a point (ends included); the point when asked.
bool SegmentsMeet(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy, int64_t dx, int64_t dy,
                  int64_t* px, int64_t* py);

}  // namespace lockon
