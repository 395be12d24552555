#pragma once
// The Gel brothers, pack "9" row 70: the joined jelly with its floating bricks, the two brothers,
// their eye parts (frames 44-46) and the marker frames 84 (the joined form) and 85 (a brother).

#include "SpriteMaker.h"

namespace qdata {

void makeGelBrothers(SpriteMaker& m);

}  // namespace qdata
