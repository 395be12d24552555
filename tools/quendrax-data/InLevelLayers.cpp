#include "InLevelLayers.h"

#include "LayoutElements.h"

namespace qdata {

namespace {

using formats::layers::Element;
using formats::layers::SetValue;

constexpr int16_t kTouchSlot = 11;  // a graphic naming slot 11 means the touch sprite
constexpr int16_t kMenuFont = 4;    // font sprite 7

constexpr layout::Builder kInLevelLayout{13};

// A graphic only its screen paints.
Element hidden(int16_t id, int16_t x, int16_t y, int16_t slot, int16_t frame)
{
    return kInLevelLayout.graphic(id, x, y, slot, frame, false);
}

// A text area: halign 0 left, 1 centre, 2 right; centred vertically.
Element text(int16_t id, int16_t x, int16_t y, int16_t w, int16_t h, int16_t halign, int16_t palette = 0)
{
    return kInLevelLayout.text(id, x, y, w, h, {.font = kMenuFont, .palette = palette, .halign = halign});
}

// A filled rectangle drawn with the layer's visible elements.
Element rect(int16_t id, int16_t x, int16_t y, int16_t w, int16_t h, int16_t alpha, int16_t r, int16_t g, int16_t b)
{
    return kInLevelLayout.rect(id, x, y, w, h, alpha, formats::Rgba(uint8_t(r), uint8_t(g), uint8_t(b)), true);
}

// A rectangle out of the painters' way, keeping a number the screens do not read.
Element spare(int16_t id) { return kInLevelLayout.blank(4, id, 0, 0); }

}  // namespace

void placePauseButton(std::vector<Element>& softKeys)
{
    if (softKeys.size() > 2)
        softKeys[2] = hidden(2, 576, 0, kTouchSlot, 6);  // its size is the button's; the top right
}

std::vector<Element> pauseMenuLayer()
{
    // Eleven rows 80 px apart; a list of n entries takes rows (11 - n) / 2 onwards, so buttons
    // 4 + row and texts 26 + row of the rows in use (6-11 and 28-33) exist.
    constexpr int16_t kTop = 96, kRow = 80, kX = 120, kW = 400, kH = 64;
    std::vector<Element> out;
    // The panel holds every row a list may take (rows 1-9, the in-level options' longest), with a
    // margin above the first, and hides the level behind it: no row stands over the level or on
    // the panel's edge.
    out.push_back(rect(0, 80, 152, 480, 744, 255, 20, 24, 60));
    out.push_back(rect(1, 80, 152, 480, 6, 255, 250, 214, 90));
    out.push_back(rect(2, 80, 890, 480, 6, 255, 250, 214, 90));
    out.push_back(spare(3));
    for (int16_t row = 0; row < 11; ++row) {
        Element button = hidden(int16_t(4 + row), kX, int16_t(kTop + row * kRow), kTouchSlot, 22);
        // Slides in from the left, each row a little later.
        SetValue(button, 14, int16_t(row * 4));
        SetValue(button, 15, -600);
        SetValue(button, 17, 40);
        out.push_back(button);
    }
    while (out.size() < 26)
        out.push_back(spare(int16_t(out.size())));
    for (int16_t row = 0; row < 9; ++row)
        out.push_back(text(int16_t(26 + row), kX, int16_t(kTop + row * kRow), kW, kH, 1, 10));
    return out;
}

std::vector<Element> levelCompleteLayer(bool boss)
{
    // Lines 48 px apart under the high-score panel; the row decorations 9 onwards stand behind
    // them, one a line, the perfect line's first. The total under the last line stays above the
    // top button (254 px from the bottom of the 1024-px screen).
    const int lines = boss ? 4 : 6;
    const int16_t firstLine = boss ? 13 : 15, counter = boss ? 21 : 27;
    constexpr int16_t kTop = 380, kRow = 48;
    std::vector<Element> out;
    out.push_back(rect(0, 0, 0, 640, 90, 160, 79, 25, 69));
    out.push_back(spare(1));
    out.push_back(spare(2));
    out.push_back(text(3, 20, 40, 600, 60, 1));
    out.push_back(text(4, 20, 200, 600, 50, 1));
    for (int16_t e = 5; e < 9; ++e)
        out.push_back(spare(e));
    for (int i = 0; i < lines; ++i)
        out.push_back(rect(int16_t(9 + i), 24, int16_t(kTop + i * kRow + 2), 592, kRow - 4, 90, 255, 255, 255));
    while (out.size() < size_t(firstLine))
        out.push_back(spare(int16_t(out.size())));
    for (int i = 0; i < lines; ++i) {
        const int16_t y = int16_t(kTop + i * kRow);
        out.push_back(text(int16_t(firstLine + 2 * i), 40, y, 330, kRow, 0, 8));
        out.push_back(text(int16_t(firstLine + 2 * i + 1), 370, y, 230, kRow, 2));
    }
    out.push_back(text(counter, 40, int16_t(kTop + lines * kRow), 560, 60, 1, 2));
    return out;
}

std::vector<Element> locationCompleteLayer()
{
    std::vector<Element> out;
    out.push_back(rect(0, 0, 180, 640, 560, 200, 79, 25, 69));
    out.push_back(text(1, 20, 240, 600, 80, 1));
    out.push_back(text(2, 20, 340, 600, 80, 1));
    out.push_back(hidden(3, 320, 520, 38, 1));
    return out;
}

constexpr int16_t kQuestionMargin = 28;

std::vector<Element> confirmLayer()
{
    std::vector<Element> out;
    for (int16_t e = 0; e < 9; ++e)
        out.push_back(spare(e));
    out.push_back(hidden(9, 120, 600, kTouchSlot, 50));
    out.push_back(hidden(10, 340, 600, kTouchSlot, 50));
    out.push_back(spare(11));
    out.push_back(spare(12));
    out.push_back(text(13, 120, 600, 180, 72, 1, 10));
    out.push_back(text(14, 340, 600, 180, 72, 1, 10));
    // The question wraps inside the 500-wide box behind it (menu frame 3, x 70-570) with a margin
    // on each side, so its lines never touch the box's edges.
    out.push_back(text(15, 70 + kQuestionMargin, 470, 500 - 2 * kQuestionMargin, 60, 1));
    return out;
}

}  // namespace qdata
