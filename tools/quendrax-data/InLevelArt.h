#pragma once
// Pictures of the level-complete screen in GUI sprite 32: the tally's background (plain and for
// a boss level) and the high-score panel with its star places.

#include "SpriteMaker.h"

namespace qdata {

struct SLevelCompleteArt {
    int background = -1;  // modules
    int bossBand = -1;
    int scorePanel = -1;
};

SLevelCompleteArt makeLevelCompleteArt(SpriteMaker& m);

}  // namespace qdata
