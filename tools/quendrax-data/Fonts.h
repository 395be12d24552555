#pragma once
// The game's six bitmap fonts (pack "2"): Latin-1 glyphs drawn white with FreeType so the game's
// palettes tint them; frame 0 holds one frame-module per code 0..255, record 0 being the space,
// then one per extra character of framework/PlayerGlyphs.h in its order.

#include "Atlas.h"
#include "DataFolder.h"
#include "Sprites.h"

namespace qdata {

// Each font's face by pack row (bomb count, item names, titles, signboard captions, the
// workhorse, level panel): DejaVu Sans or its bold at a pixel size.
struct FontFace {
    int size;
    bool bold;
};
inline constexpr FontFace kFontFaces[6] = {{20, true}, {22, false}, {34, true}, {20, true}, {20, false}, {22, false}};

std::vector<SpriteEntry> addFonts(DataFolder& folder);

}  // namespace qdata
