// The shipped bitmap fonts draw every Latin-1 capital as its face draws it: each glyph painted
// the way the game paints it (its module at the pen plus its record's x offset) against the
// face's own rendering at the pen. A cell cut to the advance dropped what a glyph has left of
// the pen or past its advance: a J without its hook read as a small j, a T lost an arm.

#include "Fonts.h"

#include "engine/video/image/CImageLoaderPng.h"
#include "framework/CAISprite.h"
#include "framework/PackTables.h"
#include "tests/engine/io/ArchiveBuilders.h"
#include "tests/support/TempDir.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/formats/TextRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace video = pravik::video;

// Coverage on a strip of the line's height, the pen at kPen.
constexpr int kPen = 8;
struct Strip {
    int w, h;
    std::vector<int> a;
    Strip(int width, int height) : w(width), h(height), a(size_t(width * height), 0) {}
    void put(int x, int y, int alpha)
    {
        if (x >= 0 && x < w && y >= 0 && y < h)
            a[size_t(y * w + x)] = alpha;
    }
    // Pixels whose coverage differs clearly from the other strip's.
    int differing(const Strip& o) const
    {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            n += std::abs(a[i] - o.a[i]) > 24;
        return n;
    }
};

TEST(ShippedFonts, EveryLatin1CapitalDrawsAsItsFaceDrawsIt)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    const fs::path data = fs::path(root) / "app/native/data/2";
    std::vector<int> capitals;
    for (int c = 'A'; c <= 'Z'; ++c)
        capitals.push_back(c);
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7)  // the multiplication sign
            capitals.push_back(c);

    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(PACK_FONT_2_NAME[row]);
        const std::string bytes = test::readFile((data / (std::string(PACK_FONT_2_NAME[row]) + ".bsprite")).string());
        CAISprite font;
        ASSERT_TRUE(font.Load(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        const std::string png = test::readFile((data / (std::string(TEXTURE_FONT_2_NAME[row]) + ".png")).string());
        auto file = test::adopt(test::memoryFile(png, "font.png"));
        const video::CImagePtr sheet = video::CImageLoaderPng().loadImage(file.get());
        ASSERT_TRUE(sheet);
        const qdata::FontFace face = qdata::kFontFaces[row];
        const formats::Typeface type(formats::dejaVuSans(face.bold));
        ASSERT_TRUE(type.ok());
        const int height = font.m_moduleH[0];

        auto drawn = [&](int code) {
            const CAISprite::SFModule fm = font.FModule(code);
            Strip s(80, height);
            const int m = fm.index;
            for (int y = 0; y < font.m_moduleH[size_t(m)]; ++y)
                for (int x = 0; x < font.m_moduleW[size_t(m)]; ++x)
                    s.put(
                        kPen + fm.x + x, y,
                        sheet
                            ->getPixel(unsigned(font.m_moduleX[size_t(m)] + x), unsigned(font.m_moduleY[size_t(m)] + y))
                            .getAlpha());
            return s;
        };
        auto own = [&](int code, int top) {
            const formats::Glyph g = type.glyph(uint32_t(code), face.size);
            Strip s(80, height);
            for (int y = 0; y < g.image.height(); ++y)
                for (int x = 0; x < g.image.width(); ++x)
                    s.put(kPen + g.left + x, top - g.top + y, g.image.at(x, y).a);
            return s;
        };
        // The baseline, from H: the face's H at the height the font's H stands at.
        int baseline = -1;
        for (int top = 0; top < height && baseline < 0; ++top)
            if (drawn('H').differing(own('H', top)) == 0)
                baseline = top;
        ASSERT_GE(baseline, 0) << "no baseline where the font's H is the face's";
        for (int c : capitals) {
            SCOPED_TRACE(c);
            EXPECT_EQ(drawn(c).differing(own(c, baseline)), 0);
        }
    }
}

}  // namespace
