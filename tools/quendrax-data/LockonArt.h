#pragma once
// The Lockon, pack "9" row 66: a round violet body with a window on its beating heart, eyes of
// separate whites and pupils painted at its markers (26 and 27 the eyes, 28 the heart), spin poses,
// and frame 22 the disc its collision circle is taken from (the body inside its studs).

#include "SpriteMaker.h"

namespace qdata {

void makeLockon(SpriteMaker& m);

}  // namespace qdata
