// Fonts: byte 0 chooses the reader. Even: glyph-sheet metrics (".bin") of a Chinese, Japanese or
// Korean font, then every glyph's width and a page of the glyphs broken into lines, drawn as a
// string and as a page (every quad summed). Odd: the bitmap font's XML description, then every
// glyph area it lists and the text measured over the characters it maps, and drawn.

#include "fuzz/FuzzTarget.h"
#include "fuzz/support/FuzzReaders.h"

#include "engine/IDevice.h"
#include "engine/gui/CGUIFont.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/io/CMemoryReadFile.h"
#include "engine/io/IXMLReader.h"
#include "framework/CZyFont.h"
#include "framework/ISpriteTarget.h"
#include "framework/ViDuz.h"
#include "tests/framework/SizedTexture.h"
#include "tools/formats/BitmapFontXml.h"
#include "tools/formats/GlyphSheet.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace pravik;

struct SummingTarget : ISpriteTarget {
    void SetTexture(video::ITexture*) override {}
    void SetAlphaBlend(bool) override {}
    void Blt(EQuadKind kind, const M3DXVertex_XYZDT quad[4]) override {
        sum += fuzz::sum(quad, 4 * sizeof *quad) + kind;
    }
    void DrawGradientRect(int x, int y, int w, int h, uint32_t c1, uint32_t c2, int kind) override {
        sum += uint32_t(x + y + w + h + kind) + c1 + c2;
    }
    void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override { sum += uint32_t(r + g + b + a); }
    void DrawLine(int x0, int y0, int x1, int y1) override { sum += uint32_t(x0 + y0 + x1 + y1); }
    void GetClip(int clip[4]) override { clip[0] = 0, clip[1] = 0, clip[2] = 599, clip[3] = 1023; }
    uint32_t sum = 0;
};

void glyphFont(const uint8_t* data, size_t size, int kind) {
    std::unique_ptr<CZyFont> font;
    if (kind == 0) font = std::make_unique<CZyFontCS>();
    else if (kind == 1) font = std::make_unique<CZyFontJP>();
    else font = std::make_unique<CZyFontKO>();
    for (int style = 0; style < 2; ++style) {
        if (!font->LoadMetrics(data, size, CZyFont::FontStyle(style))) return;
        const CZyFont::SStyle& s = font->m_styles[style];
        if (s.glyphs.size() != s.count) std::abort();
        font->SetStyle(style);
        std::wstring text;
        for (int g = 0; g <= s.count + 1; ++g) {
            font->GetCharWidth(wchar_t(g));
            text += wchar_t(g % 3 == 2 ? 1 : g + 1);  // blanks give the page places to break
        }
        font->GetStringWidth(text.c_str());
        const int lines = font->InitPage(text.c_str(), 40);
        if (lines < 1 || lines > CZyFont::MAX_PAGE_LINES) std::abort();
        for (int line = 0; line < lines; ++line)
            if (font->LineEnd(line) > int(text.size())) std::abort();
        // What was measured is drawn: a picture of 256 x 256 for the glyph cells.
        font->m_styles[style].texture = test::SizedTexture::make(256, 256);
        SummingTarget target;
        ViDuz::SetClip(0, 0, 600, 1024);
        SetSpriteTarget(&target);
        font->DrawString(text.c_str(), 300, 500, 3, 255);
        font->DrawString("A|b\\n c", 20, 40, 0);
        font->DrawPage(text.c_str(), 300, 100, 3, 200);
        SetSpriteTarget(nullptr);
        fuzz::sum(&target.sum, sizeof target.sum);
    }
}

void bitmapFont(const uint8_t* data, size_t size) {
    if (size > INT32_MAX) return;
    io::IReadFile* file = io::createMemoryReadFile(const_cast<uint8_t*>(data), int32_t(size), "fuzz.xml", false);
    io::IXMLReader* reader = io::createIXMLReader(file);
    file->drop();
    if (!reader) return;
    // An environment of its own: the pictures an earlier input's font asked for are not cached.
    const boost::intrusive_ptr<IDevice> device = fuzz::nullDevice();
    const boost::intrusive_ptr<gui::CGUIFont> font(new gui::CGUIFont(device->getGUIEnvironment(), "fuzz"), false);
    font->load(reader);
    reader->drop();
    std::wstring text;
    for (const auto& [c, area] : font->getCharacterMap()) {
        if (area < 0 || size_t(area) >= font->getAreas().size()) std::abort();
        if (c != 0 && text.size() < 256) text += c;
    }
    for (const gui::CGUIFont::SFontArea& a : font->getAreas()) fuzz::sum(&a, sizeof a);
    const auto d = font->getDimension(text.c_str());
    font->getCharacterFromPos(text.c_str(), d.Width / 2);
    font->draw(text.c_str(), core::rect<int>(10, 10, 10 + d.Width, 10 + d.Height), video::SColor(255, 255, 255, 255),
               true, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    if (data[0] & 1) bitmapFont(data + 1, size - 1);
    else glyphFont(data + 1, size - 1, (data[0] >> 1) % 3);
    return 0;
}

std::vector<std::string> fuzz::seeds() {
    formats::glyphs::Metrics m;
    m.cellW = 12, m.cellH = 14;
    m.glyphs = {{0, 6}, {1, 10}, {-1, 12}, {2, 4}};
    m.chars[uint8_t('|')] = 3, m.chars[uint8_t('\\')] = 2, m.chars[uint8_t('n')] = 1, m.chars[uint8_t(' ')] = -1;
    const std::vector<uint8_t> bin = formats::glyphs::WriteBin(m);
    const std::string xml = formats::fontxml::write(
        {{"font0.png"}, {"font1.png", "1"}},
        {{L"A", "0", "1", "0", "0,0,5,7"}, {L"b", "1", "0", "0", "6,0,9,7"}, {L"\u00e9", "0", "0", "1", "0,0,4,8"}});
    std::vector<std::string> all;
    for (char kind : {0, 2, 4}) all.push_back(kind + std::string(bin.begin(), bin.end()));
    all.push_back('\1' + xml);
    return all;
}
