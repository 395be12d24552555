#pragma once
// The in-level HUD bar and the dead zones' water: GUI sprite 26 (the bar, its badges, add-on
// squares, hearts and empty sockets, as layer 23 places them), pack "9" row 46 (wave pieces of
// one width, a long wave 693 px wide, the racket touch-zone looks) and layer 23 itself.

#include "SpriteMaker.h"

#include "tools/formats/LayoutLayerWriter.h"

#include <vector>

namespace qdata {

// Frames of GUI sprite 26, as layer 23 names them.
enum HudFrame { kHudBar, kHudBadge, kHudPanel, kHudAddon, kHudHeart, kHudSocket, kHudEdge, kHudFrames };
constexpr int kWavePieceWidth = 96, kLongWaveWidth = 693;

void makeHudBar(SpriteMaker& m);
void makeDeadArea(SpriteMaker& m);
std::vector<formats::layers::Element> hudLayer();

}  // namespace qdata
