#pragma once
// The Snake's pictures, pack "9": row 67 its head and parts (parts 0-2 by type, 3-5 hurt; the
// head in 16 directions with the mouth shut from 6 and open from 22; 39 the mouth opening, 40
// the intro's eating, 41 carrying the star; frame 0 a part, whose width spaces the trail, and
// frame 4 the head, whose rectangle is its collision box), row 69 the tail's three ornaments
// and row 71 the fires that burn through its parts.

#include "SpriteMaker.h"

namespace qdata {

void makeSnake(SpriteMaker& m);
void makeSnakeOrnaments(SpriteMaker& m);
void makeSnakeFire(SpriteMaker& m);

}  // namespace qdata
