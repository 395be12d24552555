#pragma once
// The layout layers of the front end's extras and settings: the gallery (1), achievements (4),
// game modes (17), help (20), high scores (21), about (22), the cheat menu (33) and the page
// indicator with its arrows (35). Text areas take design x and screen y, graphics design x and
// the y their screen paints them at.

#include "tools/formats/LayoutLayerWriter.h"

#include <vector>

namespace qdata {

// The elements of one of those layers; empty for any other.
std::vector<formats::layers::Element> frontEndLayer(int layer);
bool isFrontEndLayer(int layer);

// Frames the builder adds to the touch sprite for these screens.
constexpr int kTouchCursorBar = 74;    // 560 x 66, origin at its left middle
constexpr int kTouchPagerArrows = 75;  // two 94 x 66 arrows 242 apart, origin top-left

// The cream label in the lower half of GUI 32's bottom panel (frame 67, 108 high, painted from
// its top): a text area as tall as twice the label's middle, from the panel's top, centres its
// line on it.
constexpr int kBottomLabelTop = 52, kBottomLabelHeight = 48;
constexpr int kBottomLabelArea = 2 * kBottomLabelTop + kBottomLabelHeight;
// The loading tip's taller label (GUI 32's animation 27, 552 wide from logic x 44): up to three
// lines of a tip, a margin from its sides.
constexpr int kTipLabelTop = 12, kTipLabelHeight = 88, kTipMargin = 22;

}  // namespace qdata
