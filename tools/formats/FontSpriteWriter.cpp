/*
 * Renders a bitmap font in three steps. GlyphCells draws each Latin-1 code, then each extra, into
 * a cell of the shared line height. Render packs those cells left to right in rows on a texture
 * texW wide, with a one-pixel gap, and records each cell as a module. FontSprite then builds one
 * frame whose record c points at module c and is shifted by that cell's x offset. Last, the cells
 * are copied into the texture at their module positions.
 */
#include "tools/formats/FontSpriteWriter.h"

#include "tools/formats/TextRaster.h"

#include <algorithm>

namespace formats::fontsprites {

std::vector<GlyphCell> GlyphCells(const Typeface& face, int pixelSize, int spacing, int& lineHeight,
                                  const std::vector<uint32_t>& extras)
{
    // A sample string is measured only to get the tallest ascent and deepest descent. The +2
    // leaves a pixel above and below, since ink is placed one row under the cell top.
    const TextExtent line = face.measure("\xC3\x80\xC3\x89gjpqy|", pixelSize);
    lineHeight = line.ascent + line.descent + 2;
    std::vector<GlyphCell> cells;
    for (size_t c = 0; c < 256 + extras.size(); ++c) {
        // For example, c = 10 or c = 140 draws the space, c = 200 draws code 200, and c = 257
        // draws extras[1].
        const uint32_t code = c >= 256                          ? extras[c - 256]
                              : c < 32 || (c >= 127 && c < 160) ? uint32_t(' ')
                                                                : uint32_t(c);
        const Glyph g = face.glyph(code, pixelSize);
        // A glyph's ink may start left of the pen and end past its advance (T, Y, J): the cell
        // takes it all, or the font draws a clipped letter (a J missing its hook reads as a j).
        const int ink = g.image.width() > 0 ? g.left + g.image.width() : 0;
        // For example, with left = -2, an image 10 wide, advance 7 and spacing 1: ink = 8, left =
        // -2 and right = max(6, 8) = 8, so the cell is 10 wide. A glyph with no ink still gets at
        // least one column.
        const int left = std::min(0, g.left), right = std::max(g.advance - spacing, ink);
        GlyphCell cell{Canvas(std::max(1, right - left), lineHeight), left};
        for (int y = 0; y < g.image.height(); ++y)
            for (int x = 0; x < g.image.width(); ++x)
                cell.image.set(x + g.left - left, y + line.ascent + 1 - g.top, g.image.at(x, y));
        cells.push_back(std::move(cell));
    }
    return cells;
}

sprites::Sprite FontSprite(const std::vector<sprites::Module>& modules, int lineHeight, int spacing,
                           const std::vector<int>& offsets)
{
    sprites::Sprite s;
    s.modules = modules;
    std::vector<sprites::FModule> fms;
    // At least 256 records are written. Record 0 always takes the spacing as its x, whatever
    // offsets[0] holds.
    for (size_t c = 0; c < std::max<size_t>(256, modules.size()); ++c) {
        sprites::FModule fm;
        fm.index = int(c);
        fm.x = c == 0 ? spacing : c < offsets.size() ? offsets[c] : 0;
        fms.push_back(fm);
    }
    s.addFrame(fms);
    s.frames[0].rect[2] = int16_t(lineHeight);
    s.frames[0].rect[3] = int16_t(lineHeight);
    return s;
}

Font Render(const Typeface& face, int pixelSize, int spacing, int texW, const std::vector<uint32_t>& extras)
{
    int lineHeight = 0;
    const std::vector<GlyphCell> cells = GlyphCells(face, pixelSize, spacing, lineHeight, extras);
    std::vector<sprites::Module> modules;
    std::vector<int> offsets;
    int x = 0, y = 0;
    for (const GlyphCell& c : cells) {
        // Wrap to a new row when the cell would pass the right edge. Rows are lineHeight + 1
        // apart.
        if (x + c.image.width() > texW) {
            x = 0;
            y += lineHeight + 1;
        }
        sprites::Module m;
        m.x = x, m.y = y, m.w = c.image.width(), m.h = c.image.height();
        modules.push_back(m);
        offsets.push_back(c.x);
        x += c.image.width() + 1;
    }
    // The height is the smallest power of two that holds the last row. For example, y = 34 and
    // lineHeight = 16 need 50 rows, giving 64.
    int texH = 1;
    while (texH < y + lineHeight)
        texH *= 2;
    Font font{FontSprite(modules, lineHeight, spacing, offsets), Canvas(texW, texH)};
    for (size_t i = 0; i < cells.size(); ++i)
        font.image.copy(cells[i].image, modules[i].x, modules[i].y);
    return font;
}

}  // namespace formats::fontsprites
