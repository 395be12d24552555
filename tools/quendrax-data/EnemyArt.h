#pragma once
// The small enemies' bodies, pack "9": the Anger (row 60: frame 1 the body, whose rectangle is
// its collision box) and the Eater (row 61: frame 0 the body; its mouth frames carry a marker
// where the held ball sits).

#include "SpriteMaker.h"

namespace qdata {

void makeAnger(SpriteMaker& m);
void makeEater(SpriteMaker& m);

// The two as they play, for the pictures that show them elsewhere: the Anger in its rage (56 x 48),
// the Eater with its mouth open (60 x 52).
Canvas angerPicture();
Canvas eaterPicture();

}  // namespace qdata
