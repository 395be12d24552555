#pragma once
// The Vampire boss, pack "9": row 73 the winged figure (ten animations, frame 0 the body whose
// rectangle is its collision box) and row 74 the mirror's glass (frame 0, its origin at the
// top-left corner, as wide as the screen and as tall as the lower half of the play area).

#include "SpriteMaker.h"

namespace qdata {

void makeVampire(SpriteMaker& m);
void makeVampireGlass(SpriteMaker& m);

}  // namespace qdata
