/*
 * Renders UTF-8 text with FreeType. Each Typeface holds a FreeType library instance through a
 * shared pointer and releases its face in the destructor body, before that member is destroyed.
 * glyph renders one code point as white pixels whose alpha is coverage. measure, draw and
 * drawCentred decode text with nextCodePoint and sum glyph metrics.
 */
#include "tools/formats/TextRaster.h"
#include "base/Utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace formats {

std::string dejaVuSans(bool bold)
{
    return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

std::string cjkFont() { return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"; }

struct Typeface::Library {
    FT_Library library = nullptr;
    // A failed init leaves library null, which the constructor checks before opening a face.
    Library() { FT_Init_FreeType(&library); }
    ~Library() { FT_Done_FreeType(library); }
};

Typeface::Typeface(const std::string& path) : m_library(std::make_shared<Library>())
{
    FT_Face face = nullptr;
    // On failure m_face stays null, so ok is false and glyph returns an empty Glyph.
    if (m_library->library && FT_New_Face(m_library->library, path.c_str(), 0, &face) == 0)
        m_face = face;
    else
        std::fprintf(stderr, "font: cannot open %s\n", path.c_str());
}

Typeface::~Typeface()
{
    if (m_face)
        FT_Done_Face(static_cast<FT_Face>(m_face));
}

bool Typeface::hasGlyph(uint32_t codepoint) const
{
    return m_face && FT_Get_Char_Index(static_cast<FT_Face>(m_face), codepoint) != 0;
}

Glyph Typeface::glyph(uint32_t codepoint, int pixelSize) const
{
    Glyph g;
    if (!m_face)
        return g;
    FT_Face face = static_cast<FT_Face>(m_face);
    // Sizes below one become one; the size is set on each call because every call shares one face.
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(pixelSize, 1)));
    if (FT_Load_Char(face, codepoint, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
        return g;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // Advance is 26.6 fixed point; adding 32 rounds to the nearest pixel, e.g. 614 (about 9.6 px)
    // gives 10.
    g.advance = int((slot->advance.x + 32) >> 6);
    g.image = Canvas(int(bm.width), int(bm.rows));
    for (unsigned y = 0; y < bm.rows; ++y)
        for (unsigned x = 0; x < bm.width; ++x) {
            // Rows are pitch bytes apart, which may exceed the width.
            const uint8_t a = bm.buffer[size_t(y) * size_t(std::abs(bm.pitch)) + x];
            g.image.set(int(x), int(y), Rgba(255, 255, 255, a));
        }
    return g;
}

uint32_t nextCodePoint(std::string_view s, size_t& at)
{
    const base::utf8::Char c = base::utf8::Next(s.substr(std::min(at, s.size())));
    if (c.length > 0) {
        at += c.length;
        return c.code;
    }
    // One mark for a broken sequence: its first byte and the continuation bytes after it.
    ++at;
    // Continuation bytes start with bits 10, so a whole broken sequence yields a single U+FFFD.
    while (at < s.size() && (uint8_t(s[at]) & 0xC0) == 0x80)
        ++at;
    return 0xFFFD;
}

TextExtent Typeface::measure(std::string_view utf8, int pixelSize) const
{
    TextExtent e;
    for (size_t at = 0; at < utf8.size();) {
        const Glyph g = glyph(nextCodePoint(utf8, at), pixelSize);
        e.width += g.advance;
        e.ascent = std::max(e.ascent, g.top);
        // The part of the image below the baseline; a glyph wholly above it gives a negative
        // value, which max ignores.
        e.descent = std::max(e.descent, g.image.height() - g.top);
    }
    return e;
}

int Typeface::draw(Canvas& canvas, std::string_view utf8, float x, float baseline, int pixelSize, Rgba color) const
{
    float pen = x;
    for (size_t at = 0; at < utf8.size();) {
        const Glyph g = glyph(nextCodePoint(utf8, at), pixelSize);
        const int gx = int(std::lround(pen)) + g.left, gy = int(std::lround(baseline)) - g.top;
        for (int j = 0; j < g.image.height(); ++j)
            for (int i = 0; i < g.image.width(); ++i)
                canvas.blend(gx + i, gy + j, color, g.image.at(i, j).a / 255.0f);
        pen += float(g.advance);
    }
    return int(std::lround(pen - x));
}

void Typeface::drawCentred(Canvas& canvas, std::string_view utf8, float cx, float cy, int pixelSize, Rgba color,
                           int maxWidth) const
{
    TextExtent e = measure(utf8, pixelSize);
    // Scales the size by the width ratio, then steps one lower if still too wide, never below 6;
    // e.g. 40 px measuring 300 wide with limit 200 becomes 26.
    while (maxWidth > 0 && e.width > maxWidth && pixelSize > 6) {
        pixelSize = std::max(6, pixelSize * maxWidth / std::max(e.width, 1));
        e = measure(utf8, pixelSize);
        if (e.width > maxWidth)
            --pixelSize;
    }
    e = measure(utf8, pixelSize);
    // Centres the band from ascent to descent vertically on cy.
    const float baseline = cy + float(e.ascent - e.descent) / 2;
    draw(canvas, utf8, cx - float(e.width) / 2, baseline, pixelSize, color);
}

}  // namespace formats
