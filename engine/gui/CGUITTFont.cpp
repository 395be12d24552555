/*
 * Renders TrueType text through FreeType. One CGUITTLibrary is shared and reference-counted by
 * every CGUITTFace, and a face wraps one FT_Face loaded from a path or from a file kept in memory.
 * CGUITTFont attaches a face and sizes two glyph tables, plain and bordered, with one slot per
 * glyph index. Glyphs are rasterised into their own textures the first time getGlyphByValue meets
 * them. Wide or UTF-8 text is turned into code points and then measured, hit-tested or drawn from
 * per-glyph advances, with the border pass drawn first.
 */
#include "engine/gui/CGUITTFont.h"

#include "engine/io/IReadFile.h"
#include "engine/video/C2DDriver.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/image/CImage.h"
#include "base/Utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace pravik::gui {

// --- library and faces -----------------------------------------------------------------------

CGUITTLibrary* CGUITTFace::library = nullptr;

namespace {
// Each face gets its own serial, which goes into its glyph texture names, so glyphs of different
// faces never share a name.
unsigned s_nextFaceSerial = 1;
}

// The count starts at 0, and each face that finds a working library grabs it.
CGUITTLibrary::CGUITTLibrary() : IReferenceCounted(0) { ok = FT_Init_FreeType(&library) == 0; }

CGUITTLibrary::~CGUITTLibrary()
{
    if (ok) FT_Done_FreeType(library);
}

CGUITTFace::CGUITTFace() : serial(s_nextFaceSerial++)
{
    // The first face creates the library. If FreeType fails to start, the library is deleted, and
    // load then refuses on this face.
    if (!library) {
        library = new CGUITTLibrary();
        if (!library->ok) {
            delete library;
            library = nullptr;
            return;
        }
    }
    library->grab();
}

CGUITTFace::~CGUITTFace()
{
    if (face) FT_Done_Face(face);
    if (m_file) m_file->drop();
    // When drop returns true, the static pointer is cleared so that a later face creates a fresh
    // library.
    if (library && library->drop()) library = nullptr;
}

bool CGUITTFace::load(const char* path)
{
    // A face loads only once; a second load on the same object fails.
    if (!library || !path || face) return false;
    return FT_New_Face(library->library, path, 0, &face) == 0;
}

bool CGUITTFace::load(io::IReadFile* file)
{
    if (!library || !file || face) return false;
    const void* bytes = file->getBuffer(nullptr);
    if (!bytes || file->getSize() <= 0) return false;
    if (FT_New_Memory_Face(library->library, static_cast<const FT_Byte*>(bytes), FT_Long(file->getSize()), 0, &face) !=
        0) {
        face = nullptr;
        return false;
    }
    // FreeType reads the bytes on demand: keep them.
    m_file = file;
    m_file->grab();
    return true;
}

// --- glyphs ----------------------------------------------------------------------------------

namespace {

// Returns the smallest power of two strictly above n: 15 gives 16, 16 gives 32 and 0 gives 1.
unsigned powerAbove(int n)
{
    unsigned p = 1;
    while (int(p) <= n) p <<= 1;
    return p;
}

}  // namespace

bool CGUITTGlyph::cache(unsigned index, CGUITTFace* face, video::IVideoDriver* driver, bool embolden, const char* name)
{
    if (!face || !face->face || !driver || !driver->getTextureManager()) return false;
    FT_Face f = face->face;
    // The face may be shared by several fonts, so its pixel size is set again before each glyph is
    // loaded.
    FT_Set_Pixel_Sizes(f, 0, size);
    // Hinting and embedded bitmaps are off, so only outlines are accepted, rendered as 8-bit grey
    // coverage.
    if (FT_Load_Glyph(f, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = f->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    if (embolden) {
        FT_GlyphSlot_Own_Bitmap(slot);
        // FreeType takes the strength in 26.6 units, where 64 stands for one pixel.
        FT_Bitmap_Embolden(CGUITTFace::library->library, &slot->bitmap, FT_Pos(borderStrength), FT_Pos(borderStrength));
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    top = slot->bitmap_top;
    left = slot->bitmap_left;
    width = int(bitmap.width);
    height = int(bitmap.rows);
    textureWidth = powerAbove(width);
    textureHeight = powerAbove(height);
    // Textures are square: a 10x18 glyph gives 16 and 32, so it gets a 32x32 texture with the
    // glyph in the top-left corner.
    textureWidth = textureHeight = std::max(textureWidth, textureHeight);

    video::CImagePtr image =
        new video::CImage(video::EPF_A8R8G8B8, core::dimension2d<int>(int(textureWidth), int(textureHeight)));
    auto* pixels = static_cast<unsigned char*>(image->getData());
    if (!pixels) return false;
    // Cleared first so that the unused part of the texture stays fully transparent.
    std::memset(pixels, 0, image->getImageDataSizeInBytes());
    const bool grey = driver->getDriverType() == 128;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
        unsigned char* out = pixels + size_t(y) * image->getPitch();
        for (int x = 0; x < width; ++x) {
            const unsigned char v = row[x];
            // Coverage becomes alpha, and zero-coverage pixels stay transparent. The colour
            // channels are white, or equal to the coverage when grey is set, and the text colour
            // is passed in when the texture is drawn.
            if (!v) continue;
            // A8R8G8B8 keeps alpha in the first byte.
            out[4 * x] = v;
            out[4 * x + 1] = out[4 * x + 2] = out[4 * x + 3] = grey ? v : 255;
        }
    }
    // The glyph is marked cached only if the texture manager returns a texture, so a failed glyph
    // is tried again on every lookup.
    texture = driver->getTextureManager()->addTexture(name, image, true);
    cached = texture != nullptr;
    return cached;
}

void CGUITTGlyph::free(video::IVideoDriver* driver)
{
    cached = false;
    if (texture && driver && driver->getTextureManager()) {
        video::ITexture* t = texture.get();
        texture.reset();
        driver->getTextureManager()->removeTexture(t);
    }
    texture.reset();
}

// --- font ------------------------------------------------------------------------------------

CGUITTFont::CGUITTFont(video::IVideoDriver* driver) : m_driver(driver)
{
    if (m_driver) m_driver->grab();
}

CGUITTFont::~CGUITTFont()
{
    clearGlyphs();
    if (m_face) m_face->drop();
    if (m_driver) m_driver->drop();
}

bool CGUITTFont::attach(CGUITTFace* face, unsigned size, unsigned borderStrength, video::SColor borderColor)
{
    if (!face || !m_driver) return false;
    face->grab();
    if (m_face) m_face->drop();
    m_face = face;
    clearGlyphs();
    // Slot i - 1 holds glyph index i, because FreeType's index 0 is the missing glyph. A face
    // without an FT_Face gives empty tables, and drawCodes then draws nothing.
    const size_t count = face->face ? size_t(face->face->num_glyphs) : 0;
    m_glyphs.resize(count);
    m_borderGlyphs.resize(count);
    for (CGUITTGlyph& g : m_glyphs) g.size = size;
    for (CGUITTGlyph& g : m_borderGlyphs) {
        g.size = size;
        g.borderStrength = borderStrength;
        g.borderColor = borderColor;
    }
    return true;
}

void CGUITTFont::clearGlyphs()
{
    for (CGUITTGlyph& g : m_glyphs) g.free(m_driver);
    for (CGUITTGlyph& g : m_borderGlyphs) g.free(m_driver);
    m_glyphs.clear();
    m_borderGlyphs.clear();
}

void CGUITTFont::setBorder(unsigned thickness, video::SColor color)
{
    if (!m_face || m_borderGlyphs.empty()) return;
    // Strength scales with pixel size: thickness 2 at size 16 gives 32.
    const unsigned strength = thickness * m_borderGlyphs[0].size;
    for (CGUITTGlyph& g : m_borderGlyphs) {
        g.borderStrength = strength;
        g.borderColor = color;
    }
}

std::string CGUITTFont::glyphName(unsigned index, bool border) const
{
    char name[96];
    // Names such as TTFontGlyph65_face1_size16_plain0 encode glyph index, face, size and border
    // strength, so each combination gets its own texture.
    std::snprintf(name, sizeof name, "TTFontGlyph%u_face%u_size%u%s%u", index, m_face ? m_face->serial : 0, getSize(),
                  border ? "_border" : "_plain", border ? m_borderGlyphs[index - 1].borderStrength : 0u);
    return name;
}

unsigned CGUITTFont::getGlyphByValue(unsigned code) const
{
    if (!m_face || !m_face->face) return 0;
    const unsigned index = FT_Get_Char_Index(m_face->face, FT_ULong(code));
    // Characters the face lacks map to index 0 and are returned as 0, which callers treat as
    // having no glyph.
    if (index == 0 || index > m_glyphs.size()) return 0;
    CGUITTGlyph& g = m_glyphs[index - 1];
    // Rendering is lazy: the plain glyph is made on first lookup, and the bordered one only when a
    // border strength is set.
    if (!g.cached) g.cache(index, m_face, m_driver, false, glyphName(index, false).c_str());
    CGUITTGlyph& b = m_borderGlyphs[index - 1];
    if (b.borderStrength && !b.cached) b.cache(index, m_face, m_driver, true, glyphName(index, true).c_str());
    return index;
}

const CGUITTGlyph* CGUITTFont::getGlyph(unsigned index, bool border) const
{
    if (index == 0 || index > m_glyphs.size()) return nullptr;
    return border ? &m_borderGlyphs[index - 1] : &m_glyphs[index - 1];
}

int CGUITTFont::getAdvance(unsigned code) const
{
    const unsigned index = getGlyphByValue(code);
    if (index) {
        const CGUITTGlyph& g = m_glyphs[index - 1];
        if (g.width + g.left > 0) return g.width + g.left + m_tracking;
    }
    // A glyph without ink, or a missing one, falls back. Control codes take no space. Codes below
    // U+2000 take the space width, or half the size plus tracking. Higher codes take the full size
    // plus tracking. E.g. size 16, tracking 1 and no space width give a space of 9 pixels.
    if (code < 32) return 0;
    if (code < 0x2000) return m_spaceWidth >= 1 ? m_spaceWidth : m_tracking + int(getSize()) / 2;
    return m_tracking + int(getSize());
}

std::vector<unsigned> decodeUTF8(const char* text)
{
    std::vector<unsigned> codes;
    const std::string_view bytes = text ? std::string_view(text) : std::string_view();
    for (size_t i = 0; i < bytes.size();) {
        const base::utf8::Char c = base::utf8::Next(bytes.substr(i));
        if (c.length > 0) {
            codes.push_back(unsigned(c.code));
            i += c.length;
            continue;
        }
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // Expected sequence length from the lead byte: F0-F4 means four bytes, E0-EF three, other
        // bytes from C2 up two, and anything else one.
        const size_t need = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xC2 ? 2 : 1;
        const std::string_view rest = bytes.substr(i + 1);
        const bool continuations = std::all_of(rest.begin(), rest.end(), [](char b) { return (b & 0xC0) == 0x80; });
        // A valid lead byte followed by too few bytes, all of them continuation bytes, means the
        // text was cut mid-character, so decoding stops: "A" followed by E2 82 gives just {65}.
        if (lead >= 0xC2 && lead <= 0xF4 && rest.size() + 1 < need && continuations)
            return codes;  // cut short: the text ends here
        // Any other rejected byte becomes code 0, which takes no space unless the face maps it,
        // and decoding continues at the next byte.
        codes.push_back(0);
        ++i;
    }
    return codes;
}

namespace {

std::vector<unsigned> codesOf(const wchar_t* text)
{
    std::vector<unsigned> codes;
    for (const wchar_t* p = text; p && *p; ++p) codes.push_back(unsigned(*p));
    return codes;
}

}  // namespace

core::dimension2d<int> CGUITTFont::measure(const std::vector<unsigned>& codes) const
{
    int w = 0;
    // Width is the sum of advances; height is always the pixel size, not the tallest glyph.
    for (unsigned c : codes) w += getAdvance(c);
    return {w, int(getSize())};
}

core::dimension2d<int> CGUITTFont::getDimension(const wchar_t* text) const { return measure(codesOf(text)); }
core::dimension2d<int> CGUITTFont::getDimension(const char* text) const { return measure(decodeUTF8(text)); }

int CGUITTFont::hit(const std::vector<unsigned>& codes, int x) const
{
    int sum = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        sum += getAdvance(codes[i]);
        // Returns the first character whose running advance reaches x: advances 8, 8, 8 with x =
        // 10 give 1, and an x past the end gives -1.
        if (sum >= x) return int(i);
    }
    return -1;
}

int CGUITTFont::getCharacterFromPos(const wchar_t* text, int pixelX) const { return hit(codesOf(text), pixelX); }
int CGUITTFont::getCharacterFromPos(const char* text, int pixelX) const { return hit(decodeUTF8(text), pixelX); }

int CGUITTFont::height(const std::vector<unsigned>& codes) const
{
    int h = 0;
    for (unsigned c : codes) {
        const unsigned index = getGlyphByValue(c);
        // A missing character counts as a full size tall, and a control code as zero.
        const int ch = index ? m_glyphs[index - 1].height : (c < 32 ? 0 : int(getSize()));
        h = std::max(h, ch);
    }
    return h;
}

int CGUITTFont::getHeight(const char* text) const { return height(decodeUTF8(text)); }
int CGUITTFont::getHeight(const wchar_t* text) const { return height(codesOf(text)); }

void CGUITTFont::drawGlyph(const CGUITTGlyph& glyph, core::position2d<int> at, const core::rect<int>* clip,
                           video::SColor color)
{
    // Without transparency, the alpha of the colour is forced to opaque.
    if (!m_transparency) color.a = 255;
    if (!glyph.texture) return;
    // The bitmap top is measured up from the baseline, so placing it at Y + size - top puts the
    // baseline one size below the pen.
    const core::position2d<int> dest(at.X + glyph.left, at.Y + int(glyph.size) - glyph.top);
    const core::rect<int> source(0, 0, int(glyph.textureWidth) - 1, int(glyph.textureHeight) - 1);
    video::C2DDriver::draw2DImage(m_driver, glyph.texture, dest, source, clip, color, true);
}

void CGUITTFont::drawCodes(const std::vector<unsigned>& codes, const core::rect<int>& position, video::SColor color,
                           bool hcenter, bool vcenter, const core::rect<int>* clip)
{
    // With no driver or no glyph table, nothing is drawn; this also keeps the m_borderGlyphs[0]
    // lookup below in range.
    if (!m_driver || m_glyphs.empty()) return;
    const core::dimension2d<int> dim = measure(codes);
    core::position2d<int> start = position.UpperLeftCorner;
    if (hcenter) start.X += (position.getWidth() - dim.Width) / 2;
    if (vcenter) start.Y += (position.getHeight() - dim.Height) / 2;

    // The border pass runs first, so plain glyphs are drawn over their outlines. The first slot's
    // strength stands for all slots, since attach and setBorder set every slot together.
    if (m_borderGlyphs[0].borderStrength) {
        core::position2d<int> pen = start;
        for (unsigned c : codes) {
            if (const unsigned i = getGlyphByValue(c)) {
                const CGUITTGlyph& b = m_borderGlyphs[i - 1];
                const CGUITTGlyph& g = m_glyphs[i - 1];
                // The bordered bitmap is larger, so it is shifted back by half the difference to
                // centre it on the plain glyph: a 20-wide border over a 16-wide glyph moves 2
                // pixels left.
                const core::position2d<int> at(pen.X - ((b.width - g.width) >> 1),
                                               pen.Y - ((b.height - g.height) >> 1));
                drawGlyph(b, at, clip, b.borderColor);
            }
            // Both passes step by the plain advance, so border and text stay aligned.
            pen.X += getAdvance(c);
        }
    }
    core::position2d<int> pen = start;
    for (unsigned c : codes) {
        if (const unsigned i = getGlyphByValue(c)) drawGlyph(m_glyphs[i - 1], pen, clip, color);
        pen.X += getAdvance(c);
    }
}

void CGUITTFont::draw(const wchar_t* text, const core::rect<int>& position, video::SColor color, bool hcenter,
                      bool vcenter, const core::rect<int>* clip)
{
    drawCodes(codesOf(text), position, color, hcenter, vcenter, clip);
}

void CGUITTFont::draw(const char* text, const core::rect<int>& position, video::SColor color, bool hcenter,
                      bool vcenter, const core::rect<int>* clip)
{
    drawCodes(decodeUTF8(text), position, color, hcenter, vcenter, clip);
}

void CGUITTFont::drawInTexture(const wchar_t* text, const boost::intrusive_ptr<video::ITexture>& target,
                               core::rect<int> position, video::SColor color, bool hcenter, bool vcenter)
{
    if (!m_driver || !target) return;
    boost::intrusive_ptr<video::IRenderTarget> rt = m_driver->createRenderTarget(target, 0);
    if (!rt) return;
    m_driver->pushRenderTarget(rt);
    m_driver->beginScene2D();
    if (!m_driver->queryFeature(video::EVDF_RENDER_BUFFER)) {
        // Without render-buffer support, the target is cleared and its own texture is drawn back
        // as the background, so earlier content stays under the new text.
        m_driver->clearBuffers(1);
        video::C2DDriver::draw2DImage(m_driver, target, core::position2d<int>(0, 0));
    }
    drawCodes(codesOf(text), position, color, hcenter, vcenter, nullptr);
    m_driver->endScene2D();
    m_driver->popRenderTarget();
}

void CGUITTFont::drawInTexture(const char* text, const boost::intrusive_ptr<video::ITexture>& target,
                               core::rect<int> position, video::SColor color, bool hcenter, bool vcenter)
{
    std::vector<unsigned> codes = decodeUTF8(text);
    // Each decoded code point is widened into one wchar_t and drawn through the wide version.
    std::wstring wide(codes.begin(), codes.end());
    drawInTexture(wide.c_str(), target, position, color, hcenter, vcenter);
}

}  // namespace pravik::gui
