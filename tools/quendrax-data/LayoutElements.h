#pragma once
// The elements of the UI layout layers, as every layer's builder writes them. An element carries
// `values` values from value 5 on, zero but for what its kind sets; value 10 tells the layer's
// painter to draw it (a hidden element is painted by its screen, by number).

#include "tools/formats/Canvas.h"
#include "tools/formats/LayoutLayerWriter.h"

#include <cstdint>

namespace qdata::layout {

using formats::layers::Element;

// A text area's look: font sprite, palette (-1 its own colours), horizontal alignment (0 left,
// 1 centre, 2 right), centred down or from the top, and wrapped into pages.
struct Text {
    int16_t font = 0;
    int16_t palette = -1;
    int16_t halign = 0;
    bool middle = true;
    bool wrapped = false;
};

class Builder {
public:
    explicit constexpr Builder(int values) : m_values(values) {}

    // Every value zero, the element hidden.
    Element blank(int16_t kind, int16_t id, int16_t x, int16_t y) const;
    // A sprite frame, no animation.
    Element graphic(int16_t id, int16_t x, int16_t y, int16_t slot, int16_t frame, bool visible) const;
    Element text(int16_t id, int16_t x, int16_t y, int16_t w, int16_t h, const Text& look) const;
    // A filled rectangle; its colour takes value 10, its visibility value 11.
    Element rect(int16_t id, int16_t x, int16_t y, int16_t w, int16_t h, int16_t alpha, formats::Rgba colour,
                 bool visible) const;

private:
    int m_values;
};

}  // namespace qdata::layout
