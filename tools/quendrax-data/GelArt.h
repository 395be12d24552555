#pragma once
// The Gel's sprite, pack "9" row 62: a green jelly behind a bone mask of three parts. Body frames
// carry the markers 67 (five tentacle roots, right to left), 68 and 69 (eyes) and 70 (the mask);
// frame 189 gives the mask's offset, frame 209 is the body whose rectangle is the collision box;
// frames 535/536, 541/542 and 538/539 are the light and heavy cracks of the left, centre and
// right parts, 544 a ball seen inside. Animations: body 3, 76 and 56-65 (stretched and not, by
// tentacles torn), tentacles 1, 2, 73, 74, 75, 79, eyes 46-55, mask 4-45, 66-72, 82, 83.

#include "SpriteMaker.h"

namespace qdata {

void makeGel(SpriteMaker& m);

}  // namespace qdata
