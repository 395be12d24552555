#pragma once
// The Escaping, pack "9" row 63: an ice creature (frame 0 its collision circle) whose body frames
// carry the eye markers 42 and 43 and the crack markers 44-47, its eyes as animations 7-10, 13,
// 14, 19 and 20 (pairs left, right), its four starlight zones 15-18, and the crack as frame 58.

#include "SpriteMaker.h"

namespace qdata {

void makeEscaping(SpriteMaker& m);

}  // namespace qdata
