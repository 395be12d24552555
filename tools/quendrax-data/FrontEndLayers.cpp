#include "FrontEndLayers.h"

#include "Art.h"
#include "LayoutElements.h"

namespace qdata {

namespace {

using formats::layers::Element;
using formats::layers::SetValue;

constexpr int16_t kGUIMenu = 32, kGUIIcons = 33, kTouch = 11;  // 11 names the touch sprite
constexpr int16_t kTitleFont = 2, kTextFont = 4, kNameFont = 1;
constexpr int16_t kGUIRing = 80;  // a yellow ring of 96 x 96, painted from its top left

constexpr layout::Builder kFrontEndLayout{18};

Element graphic(int16_t id, int16_t x, int16_t y, int16_t slot, int16_t frame, bool visible = true)
{
    return kFrontEndLayout.graphic(id, x, y, slot, frame, visible);
}

// h-align 0 left, 1 centre, 2 right; wrapped texts are pages.
Element text(int16_t id, int16_t x, int16_t y, int16_t w, int16_t h, int16_t font, int16_t halign, bool wrapped = false)
{
    return kFrontEndLayout.text(id, x, y, w, h,
                                {.font = font, .halign = halign, .middle = !wrapped, .wrapped = wrapped});
}

Element rect(int16_t id, int16_t x, int16_t y, int16_t w, int16_t h, int16_t alpha, bool visible,
             Rgba colour = Rgba(10, 20, 40))
{
    return kFrontEndLayout.rect(id, x, y, w, h, alpha, colour, visible);
}

// Fills the layer up to `count` elements with hidden placeholders.
std::vector<Element> blank(int count)
{
    std::vector<Element> out;
    for (int e = 0; e < count; ++e)
        out.push_back(graphic(int16_t(e), 0, 0, kGUIMenu, 0, false));
    return out;
}

std::vector<Element> gallery()
{
    std::vector<Element> out = blank(10);
    // Cream labels under the prices, which are written in sea blue beside each plate's right
    // edge, their foot at 390 + 155 x row.
    for (int row = 0; row < 4; ++row)
        out[size_t(6 + row)] =
            rect(int16_t(6 + row), 179, int16_t(360 + 155 * row), 210, 36, 255, true, palette::kCream);
    out[2] = rect(2, 0, 115, 640, 70, 0, false);        // the band behind title and money: y, height
    out[4] = text(4, 330, 152, 270, 50, kTextFont, 2);  // money, clear of the screen's right edge
    out[5] = text(5, 20, 30, 600, 70, kTitleFont, 1);   // "Gallery"
    return out;
}

// A page of ten achievements as a case of two rows of five: the picked one ringed, its points
// under it, its name and description on a panel below. (The icons and rings are painted 32
// lower than their places, the texts where they stand.)
std::vector<Element> achievements()
{
    std::vector<Element> out = blank(49);
    out[0] = graphic(0, 0, 0, kGUIMenu, 22);
    out[1] = rect(1, 0, 90, 640, 64, 0, false);      // the band behind the total
    out[2] = rect(2, 20, 488, 600, 190, 150, true);  // the panel behind name and description (painted 32 lower)
    out[5] = text(5, 20, 20, 600, 70, kTitleFont, 1);
    out[6] = text(6, 20, 122, 600, 64, kTextFont, 1);
    out[7] = text(7, 30, 538, 580, 40, kNameFont, 1);
    out[8] = text(8, 40, 590, 560, 110, kTextFont, 1, true);
    for (int r = 0; r < 10; ++r) {
        const int16_t x = int16_t(80 + 120 * (r % 5)), y = int16_t(r < 5 ? 200 : 340);
        out[size_t(19 + r)] = graphic(int16_t(19 + r), int16_t(x - 48), int16_t(y - 48), kGUIMenu, kGUIRing, false);
        out[size_t(29 + r)] = graphic(int16_t(29 + r), x, y, kGUIIcons, int16_t(r));
        // The lock at the icon's upper right: the figure written at its foot stays in sight.
        out[size_t(39 + r)] = graphic(int16_t(39 + r), int16_t(x + 22), int16_t(y - 22), kGUIMenu, 60);
        out[size_t(9 + r)] = text(int16_t(9 + r), int16_t(x - 60), int16_t(y + 32 + 52), 120, 36, kTextFont, 1);
    }
    return out;
}

std::vector<Element> gameModes()
{
    std::vector<Element> out = blank(44);
    // The description stands on the label of the panel painted from its top.
    out[43] = text(43, 50, 790, 540, kBottomLabelArea, kTextFont, 1, true);
    SetValue(out[43], 10, 1);
    return out;
}

std::vector<Element> titled(int count, int titleElement)
{
    std::vector<Element> out = blank(count);
    out[size_t(titleElement)] = text(int16_t(titleElement), 20, 120, 600, 70, kTitleFont, 1);
    return out;
}

std::vector<Element> cheats()
{
    std::vector<Element> out = blank(20);
    out[0] = rect(0, 20, 240, 600, 420, 220, true);
    out[1] = text(1, 40, 600, 560, 50, kTextFont, 1);
    for (int r = 0; r < 3; ++r) {
        const int16_t y = int16_t(290 + 90 * r);
        out[size_t(2 + r)] = text(int16_t(2 + r), 60, y, 360, 70, kNameFont, 0);
        out[size_t(9 + r)] = text(int16_t(9 + r), 420, y, 160, 70, kNameFont, 2);
    }
    out[16] = graphic(16, 280, 250, kTouch, 8, false);
    out[17] = graphic(17, 280, 610, kTouch, 10, false);
    out[18] = graphic(18, 40, 325, kTouch, kTouchCursorBar);
    return out;
}

// The indicator between the two arrows at the help's height; the other screens move element 3.
std::vector<Element> pager()
{
    std::vector<Element> out = blank(4);
    out[0] = text(0, 259, 886, 148, 66, kTextFont, 1);
    out[1] = text(1, 40, 372, 560, 300, kTextFont, 1, true);
    out[3] = graphic(3, 165, 886, kTouch, kTouchPagerArrows);
    return out;
}

}  // namespace

bool isFrontEndLayer(int layer)
{
    switch (layer) {
    case 1:
    case 4:
    case 17:
    case 20:
    case 21:
    case 22:
    case 33:
    case 35: return true;
    default: return false;
    }
}

std::vector<Element> frontEndLayer(int layer)
{
    switch (layer) {
    case 1: return gallery();
    case 4: return achievements();
    case 17: return gameModes();
    case 20: return titled(6, 5);
    case 21: return titled(4, 3);
    case 22: return blank(1);
    case 33: return cheats();
    case 35: return pager();
    default: return {};
    }
}

}  // namespace qdata
