#pragma once
// The layout layers of the screens shown over a level: the pause menu and in-level options
// (24), the level-complete tally (29, 30 on a boss level), the location-complete screen (31) and
// the confirm box (32). Positions are in the 640-pixel logical width.

#include "tools/formats/LayoutLayerWriter.h"

#include <vector>

namespace qdata {

// The soft keys' layer 7 gets the pause button (element 2) that level play registers.
void placePauseButton(std::vector<formats::layers::Element>& softKeys);
std::vector<formats::layers::Element> pauseMenuLayer();
std::vector<formats::layers::Element> levelCompleteLayer(bool boss);
std::vector<formats::layers::Element> locationCompleteLayer();
std::vector<formats::layers::Element> confirmLayer();

}  // namespace qdata
