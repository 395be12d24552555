#pragma once
// The Thrower's sprite, pack "9" row 64: a hovering pot. Frame 0 is its body (the rectangle is
// its collision box); every body frame carries a marker 22 where the crack frames 60 (none) to
// 64 (most) are painted; animations 0 appear, 1 hurt, 2 beaten (looped), 3 throw, 4 after the
// throw, 5 a Kamikaze let out, 10 hovering (looped), 11-15 the Kamikazes' brick bursts.

#include "SpriteMaker.h"

namespace qdata {

void makeThrower(SpriteMaker& m);

}  // namespace qdata
