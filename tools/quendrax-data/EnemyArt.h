#pragma once
// The small enemies' bodies, pack "9": the Anger (row 60: frame 1 the body, whose rectangle is
// its collision box) and the Eater (row 61: frame 0 the body; its mouth frames carry a marker
// where the held ball sits).

#include "SpriteMaker.h"

namespace qdata {

void makeAnger(SpriteMaker& m);
void makeEater(SpriteMaker& m);

}  // namespace qdata
