#include "EndLevelLayers.h"

namespace qdata {

namespace {

using formats::layers::Element;
using formats::layers::SetValue;

// x in the 640-px logical width: the game adds the (negative) logical width offset.
Element hidden(int16_t kind, int16_t id, int16_t x, int16_t y)
{
    Element e;
    e.kind = kind, e.id = id, e.x = x, e.y = y;
    e.values.assign(13, 0);  // value 10 (visible) stays 0: only the win reads these
    return e;
}

// A graphic of the touch sheet (GUI 29, loaded in every level) whose frame gives the rectangle.
Element touchFrame(int16_t id, int16_t x, int16_t y, int16_t frame)
{
    Element e = hidden(1, id, x, y);
    SetValue(e, 5, 29);
    SetValue(e, 6, frame);
    SetValue(e, 7, -1);
    return e;
}

}  // namespace

std::vector<Element> winAnimationLayer()
{
    std::vector<Element> out;
    for (int16_t e = 0; e < 3; ++e)
        out.push_back(hidden(4, e, 0, 0));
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
        Element e = hidden(2, h, 40, 250);  // text x, box y: a page of six lines stands clear of the HUD
        SetValue(e, 5, 560);                // text width
        SetValue(e, 6, 200);                // text height: six lines of the workhorse font
        SetValue(e, 7, 7);                  // font sprite 7
        SetValue(e, 8, 0);                  // its palette
        out.push_back(e);
    }
    return out;
}

}  // namespace qdata
