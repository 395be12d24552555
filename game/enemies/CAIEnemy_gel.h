// The Gel's own states, shared by its logic and paint files.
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

}  // namespace gel
