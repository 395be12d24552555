#pragma once
// The racket add-ons' look: a pictogram and a colour for each add-on item (magnet 11, melter
// 14, jet pack 20, force wave 33, explosive ball 35, aspirator 36, absorber 37), shared by the
// item icons, the HUD queue and the racket's pieces.

#include "tools/quendrax-data/Art.h"

namespace qdata {

bool isAddonItem(int id);
Rgba addonColour(int id);
// The add-on's pictogram in the square (x, y, size).
void drawAddonMark(Canvas& c, float x, float y, float size, int id, Rgba ink);

}  // namespace qdata
