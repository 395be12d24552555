// Bitmap-font sprites: the 256 glyphs of a font drawn white with FreeType (so palettes tint
// them) and the sprite whose frame 0 holds record c for code c, record 0 (the space) carrying
// the spacing as its x offset; module 0 gives the space advance and the line height.
#pragma once

#include "tools/formats/Canvas.h"
#include "tools/formats/SpriteWriter.h"

#include <cstdint>
#include <vector>

namespace formats {
class Typeface;
}

namespace formats::fontsprites {

// A glyph's picture and where its left edge stands from the pen: left of it when the glyph
// reaches back past the pen (a J's hook). The picture holds all of the glyph's ink, and with
// the spacing spans at least its advance.
struct GlyphCell {
    Canvas image;
    int x = 0;
};

// One cell a code 0..255 (codes below 32 and 127..159 draw as the space), then one a character
// of `extras` in its order, each `lineHeight` high, the baseline shared.
std::vector<GlyphCell> GlyphCells(const Typeface& face, int pixelSize, int spacing, int& lineHeight,
                                  const std::vector<uint32_t>& extras = {});

// The font's frame over its modules (module c for code c, at least 256 records), record c at
// cells' x offset `offsets[c]` (0 without one).
sprites::Sprite FontSprite(const std::vector<sprites::Module>& modules, int lineHeight, int spacing,
                           const std::vector<int>& offsets = {});

struct Font {
    sprites::Sprite sprite;
    Canvas image;  // the glyph cells in rows, image 0 of the sprite
};

// A whole font on one image `texW` pixels wide, the `extras` after Latin-1 as GlyphCells puts them.
Font Render(const Typeface& face, int pixelSize, int spacing = 1, int texW = 512,
            const std::vector<uint32_t>& extras = {});

}  // namespace formats::fontsprites
