#pragma once
// The layout layers of the win: layer 26 (the goal star's target, the explosion area) and
// layer 27 (one dialog box a host).

#include "tools/formats/LayoutLayerWriter.h"

#include <vector>

namespace qdata {

std::vector<formats::layers::Element> winAnimationLayer();
std::vector<formats::layers::Element> hostDialogLayer();

}  // namespace qdata
