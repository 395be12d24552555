// The Gel's own states and the entries of its specific data, shared by its logic and paint files.
#pragma once

namespace gel {

enum State {
    STATE_INTRO = 21,
    STATE_DROP = 27,
    STATE_DROP_MALUS = 28,
    STATE_DROP_ASPIRATOR = 29,
    STATE_MASK_GONE = 30,
    STATE_TENTACLES = 31,
    STATE_PULLED = 33,
    STATE_STRETCHING = 34,
    STATE_TORN = 35,
    STATE_TRANSFORMED = 36,
    STATE_MASK_STRUCK = 37
};

// Entries of the Gel's specific data.
enum Entry {
    LEFT_LIFE = 0,
    CENTRE_LIFE = 1,
    RIGHT_LIFE = 2,
    BROKEN_PART = 3,
    CHOSEN_PART = 4,
    DAMAGE = 5,
    SHOWN_MASK = 6,
    INITIAL_MASK = 7,
    DROP_DONE = 8,
    SENT_OUT = 9,
    SPAWN_TIMER = 10,
    HOLD_TIMER = 11,
    FLASH = 12,
    MULTICOLOUR = 13,
    BLINK_INDEX = 14,
    BLINK_BIT = 15,
    INTRO_PHASE = 16,
    ASPIRATOR_COOLDOWN = 17,
    CORES = 18,
    TORN = 19,
    BODY_PALETTE = 20,
    EXTRA_SPEED = 21,
    STAR_SPEED = 22,
    STAR_RELEASED = 23,
    INSIDE_X = 24,
    INSIDE_Y = 25,
    INSIDE_W = 26,
    INSIDE_H = 27,
    WAS_INSIDE = 28,
    IS_INSIDE = 29,
    FIRST_TENTACLE = 34,
    TORN_OBJECT = 39,
    PULL_ARMED = 40,
    FRONT = 41,
    ENTRIES = 42,
};

}  // namespace gel
