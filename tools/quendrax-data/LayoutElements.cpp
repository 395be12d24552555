/*
 * Builder makes layout elements that all carry the same number of values. blank sets the kind, id
 * and position and zero-fills the values. graphic (kind 1), text (kind 2) and rect (kind 4) each
 * start from blank and set their values from number 5 on with SetValue.
 */
#include "LayoutElements.h"

namespace qdata::layout {

using formats::layers::SetValue;

Element Builder::blank(int16_t kind, int16_t id, int16_t x, int16_t y) const
{
    Element e;
    e.kind = kind, e.id = id, e.x = x, e.y = y;
    // The size comes from the builder, so Builder{13} gives every element 13 zeroed values before
    // its kind writes any.
    e.values.assign(size_t(m_values), 0);
    return e;
}

Element Builder::graphic(int16_t id, int16_t x, int16_t y, int16_t slot, int16_t frame, bool visible) const
{
    Element e = blank(1, id, x, y);
    SetValue(e, 5, slot);
    SetValue(e, 6, frame);
    SetValue(e, 7, -1);
    SetValue(e, 10, visible ? 1 : 0);
    return e;
}

Element Builder::text(int16_t id, int16_t x, int16_t y, int16_t w, int16_t h, const Text& look) const
{
    Element e = blank(2, id, x, y);
    SetValue(e, 5, w);
    SetValue(e, 6, h);
    SetValue(e, 7, look.font);
    SetValue(e, 8, look.palette);
    SetValue(e, 9, look.halign);
    SetValue(e, 10, look.middle ? 1 : 0);
    // Wrapping is stored as 2, not 1; 0 means unwrapped.
    SetValue(e, 12, look.wrapped ? 2 : 0);
    return e;
}

Element Builder::rect(int16_t id, int16_t x, int16_t y, int16_t w, int16_t h, int16_t alpha, formats::Rgba colour,
                      bool visible) const
{
    Element e = blank(4, id, x, y);
    SetValue(e, 5, w);
    SetValue(e, 6, h);
    SetValue(e, 7, alpha);
    SetValue(e, 8, colour.r);
    SetValue(e, 9, colour.g);
    SetValue(e, 10, colour.b);
    SetValue(e, 11, visible ? 1 : 0);
    return e;
}

}  // namespace qdata::layout
