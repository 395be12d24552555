// The particle scene files of the data folder: "Showcase/particles.bdae" (a classic fountain of
// cubes bouncing on a deflector under radial gravity; a new-system spray of a 4 x 2 sprite
// sheet blown by a turbulent wind), "Showcase/particles.xml" (standard particle nodes with point
// and box emitters and four affectors, for `quendrax-tool render`) and "SFX/menu_sparkle.bdae"
// (the main menu's sparkles: stars and twinkles in a light wind), with the sheet's texture.
#pragma once

#include "DataFolder.h"

namespace qdata {

void addParticleShowcase(DataFolder& folder);

}  // namespace qdata
