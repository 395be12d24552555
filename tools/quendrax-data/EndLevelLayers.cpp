#include "EndLevelLayers.h"

#include "LayoutElements.h"

namespace qdata {

namespace {

using formats::layers::Element;

// x in the 640-px logical width: the game adds the (negative) logical width offset. Value 10
// (visible) stays 0: only the win reads these.
constexpr layout::Builder kEndLevelLayout{13};

// A graphic of the touch sheet (GUI 29, loaded in every level) whose frame gives the rectangle.
Element touchFrame(int16_t id, int16_t x, int16_t y, int16_t frame)
{
    return kEndLevelLayout.graphic(id, x, y, 29, frame, false);
}

}  // namespace

std::vector<Element> winAnimationLayer()
{
    std::vector<Element> out;
    for (int16_t e = 0; e < 3; ++e)
        out.push_back(kEndLevelLayout.blank(4, e, 0, 0));
    // The goal star lands on the centre of frame 51 (88 px square, its origin at its centre):
    // x + 44 - 20 = 300, y + 44 = 300 on the 600-px screen.
    out.push_back(touchFrame(3, 276, 256, 51));
    // The explosion area: the width and height of frame 50 (the wide answer button).
    out.push_back(touchFrame(4, 0, 0, 50));
    return out;
}

std::vector<Element> hostDialogLayer()
{
    std::vector<Element> out;
    for (int16_t h = 0; h < 7; ++h) {
        // Text x, box y: a page of six lines of the workhorse font (sprite 7) stands clear of the HUD.
        out.push_back(kEndLevelLayout.text(h, 40, 250, 560, 200, {.font = 7, .palette = 0, .middle = false}));
    }
    return out;
}

}  // namespace qdata
