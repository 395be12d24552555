/*
 * Tests the TrueType font using the DejaVu Sans face read from the system font directory. It
 * checks advances, dimensions and hit-testing at size 20, the texture made for each glyph, UTF-8
 * decoding, the border pass, and how the GUI environment caches and releases faces and fonts. The
 * fixture reads the face's bytes once per test. memoryFile wraps those bytes in memory files that
 * the fixture keeps alive, and font asks the environment for a font of a given size over such a
 * file. Expected widths are mostly taken from the font's own glyphs rather than written as
 * numbers.
 */
#include "tests/engine/gui/GuiTestSupport.h"

#include "engine/gui/CGUITTFont.h"
#include "engine/io/CReadFile.h"
#include "engine/video/ITexture.h"
#include "tests/support/TempDir.h"

namespace test::gui {
namespace {

// AdvancesAndSizes asserts that the bytes read from here are not empty, so an absent font package
// shows up as that one message.
const char* const DejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TrueTypeTest : public GuiTest {
protected:
    // Each test gets its own copy of the face's bytes before any font is made from them.
    TrueTypeTest() : bytes(readFile(DejaVu)) {}
    // The face's bytes as a file held in memory under the given name; dropped by the test.
    io::IReadFile* memoryFile(const char* name)
    {
        // The memory file is built over bytes, a member, so the data it is given lives as long as
        // the fixture.
        io::IReadFile* f = io::createMemoryReadFile(bytes.data(), int32_t(bytes.size()), name, false);
        // Constructing the intrusive_ptr with false adopts the reference that createMemoryReadFile
        // returned without adding one. The file is therefore dropped when files is destroyed.
        files.emplace_back(f, false);
        return f;
    }
    CGUITTFont* font(unsigned size)
    {
        // Each call makes a new memory file under the same name, so asking twice for one size can
        // return the font already cached for that name. The cast assumes the environment hands
        // back a CGUITTFont.
        auto* f = static_cast<CGUITTFont*>(env->getTTFont(memoryFile("dejavu.ttf"), size));
        // This uses EXPECT rather than ASSERT because a fatal assertion cannot return from a
        // non-void helper. Callers check the pointer themselves.
        EXPECT_NE(f, nullptr);
        return f;
    }
    // Declared before files, so it is destroyed after them.
    std::string bytes;
    std::vector<boost::intrusive_ptr<io::IReadFile>> files;
};

TEST_F(TrueTypeTest, AdvancesAndSizes)
{
    ASSERT_FALSE(bytes.empty()) << "fonts-dejavu-core is missing";
    CGUITTFont* f = font(20);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getType(), EGFT_CUSTOM);
    const struct {
        unsigned code;
        int advance;
    } fallbacks[] = {{L' ', 10}, {9, 0}, {0x4E00, 20}};
    for (const auto& c : fallbacks) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(f->getAdvance(c.code), c.advance);
    }
    const unsigned a = f->getGlyphByChar(L'a');
    ASSERT_NE(a, 0u);
    const CGUITTGlyph* glyph = f->getGlyph(a);
    ASSERT_TRUE(glyph->cached);
    // The advance is the glyph bitmap's width plus its left bearing.
    EXPECT_EQ(f->getAdvance(L'a'), glyph->width + glyph->left);
    // The height is always the font size, even for an empty or null string. The width is the sum
    // of the advances, and the narrow overload measures the same as the wide one.
    EXPECT_EQ(f->getDimension(L""), core::dimension2d<int>(0, 20));
    EXPECT_EQ(f->getDimension(L"ab"), core::dimension2d<int>(f->getAdvance(L'a') + f->getAdvance(L'b'), 20));
    EXPECT_EQ(f->getDimension("ab"), f->getDimension(L"ab"));
    EXPECT_EQ(f->getDimension(static_cast<const wchar_t*>(nullptr)), core::dimension2d<int>(0, 20));

    f->setTracking(-3);
    // Negative tracking is held at 0.
    EXPECT_EQ(f->getTracking(), 0);
    f->setTracking(2);
    // Tracking adds to every advance, the space's too: 10 + 2 = 12. Once setSpaceWidth(4) is set,
    // the space advances exactly 4 and no tracking is added.
    EXPECT_EQ(f->getAdvance(L'a'), glyph->width + glyph->left + 2);
    EXPECT_EQ(f->getAdvance(L' '), 12);
    f->setSpaceWidth(4);
    EXPECT_EQ(f->getAdvance(L' '), 4);
    // Both are reset so that the hit tests below use the plain advances.
    f->setTracking(0);
    f->setSpaceWidth(0);

    const int aw = f->getAdvance(L'a');
    // x = 0 falls in 'a', aw + 1 lies past 'a' and so falls in 'b', and 1000 lies beyond the
    // string, which gives -1.
    EXPECT_EQ(f->getCharacterFromPos(L"ab", 0), 0);
    EXPECT_EQ(f->getCharacterFromPos(L"ab", aw + 1), 1);
    EXPECT_EQ(f->getCharacterFromPos(L"ab", 1000), -1);
    // getHeight gives the bitmap height of the glyphs, not the line height, so a tab and an empty
    // string measure 0.
    EXPECT_EQ(f->getHeight(L"a"), glyph->height);
    EXPECT_EQ(f->getHeight(L"\t"), 0);
    EXPECT_EQ(f->getHeight(L""), 0);
}

TEST_F(TrueTypeTest, GlyphTexturesAreSquarePowersOfTwoStrictlyAboveTheBitmap)
{
    CGUITTFont* f = font(20);
    for (wchar_t c : std::wstring(L"aWg|.")) {
        SCOPED_TRACE(int(c));
        const CGUITTGlyph* g = f->getGlyph(f->getGlyphByChar(c));
        ASSERT_NE(g, nullptr);
        // This finds the smallest power of two strictly above the larger side. A 12 px bitmap gets
        // 16, and a 16 px one gets 32.
        unsigned side = 1;
        while (int(side) <= std::max(g->width, g->height))
            side <<= 1;
        EXPECT_EQ(g->textureWidth, side);
        EXPECT_EQ(g->textureHeight, side);
        ASSERT_TRUE(g->texture);
        EXPECT_EQ(unsigned(g->texture->getWidth()), side);
        EXPECT_EQ(g->texture->getPixelFormat(), video::EPF_A8R8G8B8);
    }
}

// Each rejected byte becomes a 0 code and decoding resumes at the next byte. The overlong C0 AF
// gives two zeros, the surrogate ED A0 80 gives three, and C3 before '(' costs only itself. A
// sequence cut off by the end of the text yields nothing.
TEST_F(TrueTypeTest, UTF8Reading)
{
    const struct {
        const char* text;
        std::vector<unsigned> codes;
    } cases[] = {
        {"ab", {'a', 'b'}},
        {"\xC3\xA9", {0xE9}},
        {"\xE4\xB8\x80", {0x4E00}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\x80x", {0, 'x'}},   // a stray continuation byte
        {"a\xE4\xB8", {'a'}},  // cut short: the text ends
        {"\xF8z", {0, 'z'}},
        {"\xC0\xAF!", {0, 0, '!'}},         // an overlong '/'
        {"\xED\xA0\x80y", {0, 0, 0, 'y'}},  // a surrogate
        {"\xC3(", {0, '('}},                // a lead without its continuation keeps what follows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decodeUTF8(c.text), c.codes);
    }
}

TEST_F(TrueTypeTest, BorderPassDrawsUnderTheGlyphs)
{
    CGUITTFont* f = font(20);
    driver->draws.clear();
    f->draw("ab", {10, 10, 200, 50}, video::SColor(0, 0, 255, 128));
    // With no border there is one draw per glyph, and the alpha of 0 is drawn as 255.
    ASSERT_EQ(driver->draws.size(), 2u);                                   // no border: the glyph pass alone
    EXPECT_EQ(driver->draws[0].colors[0], video::SColor(0, 0, 255, 255));  // alpha forced opaque

    f->setBorder(4, video::SColor(255, 255, 0, 255));  // 4 x 20 in 26.6 units: one pixel
    // getGlyph with true reads the border variant of the glyph. Its strength is the size times the
    // border: 20 x 4 = 80.
    EXPECT_EQ(f->getGlyph(1, true)->borderStrength, 80u);
    driver->draws.clear();
    f->draw("ab", {10, 10, 200, 50}, video::SColor(0, 0, 255, 255));
    // Both border glyphs are drawn first in the border colour, then the two plain glyphs over
    // them.
    ASSERT_EQ(driver->draws.size(), 4u);
    EXPECT_EQ(driver->draws[0].colors[0], video::SColor(255, 255, 0, 255));
    EXPECT_EQ(driver->draws[1].colors[0], video::SColor(255, 255, 0, 255));
    EXPECT_EQ(driver->draws[2].colors[0], video::SColor(0, 0, 255, 255));
    const CGUITTGlyph* plain = f->getGlyph(f->getGlyphByChar(L'a'));
    const CGUITTGlyph* border = f->getGlyph(f->getGlyphByChar(L'a'), true);
    EXPECT_GT(border->width, plain->width);  // emboldened
    EXPECT_NE(border->texture, plain->texture);
    // The glyph's corner is the rectangle's corner plus its left bearing across, and 20 minus its
    // top bearing down. The top bearing is therefore measured up from a baseline 20 px below the
    // rectangle's top.
    EXPECT_EQ(driver->draws[2].dest.UpperLeftCorner, core::position2d<int>(10 + plain->left, 10 + 20 - plain->top));
}

TEST_F(TrueTypeTest, FacesAreSharedBetweenSizesAndRemovedWithTheirLastFont)
{
    IGUITTFont* small = env->getTTFont(memoryFile("a.ttf"), 12);
    // The face cache ignores case, so "A.TTF" at 16 reuses the face of "a.ttf" at 12 while still
    // being a separate font.
    IGUITTFont* big = env->getTTFont(memoryFile("A.TTF"), 16);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_NE(small, big);
    // A repeated name and size returns the cached font.
    EXPECT_EQ(env->getTTFont(memoryFile("a.ttf"), 12), small);
    // Different sizes never share glyph textures.
    const unsigned index = static_cast<CGUITTFont*>(small)->getGlyphByChar(L'x');
    static_cast<CGUITTFont*>(big)->getGlyphByChar(L'x');
    EXPECT_NE(static_cast<CGUITTFont*>(small)->getGlyph(index)->texture,
              static_cast<CGUITTFont*>(big)->getGlyph(index)->texture);

    boost::intrusive_ptr<video::ITexture> kept = static_cast<CGUITTFont*>(big)->getGlyph(index)->texture;
    // Removing the 12 px font leaves the 16 px font on the face, so the face itself cannot be
    // removed yet.
    EXPECT_TRUE(env->removeTTFont("a.ttf", 12));
    EXPECT_FALSE(env->removeTTFontFace("a.ttf"));  // a font of that face remains
    EXPECT_NE(driver->getTextureManager()->getTexture(kept->getName().c_str()), nullptr);  // still registered
    kept.reset();
    // A font that is already removed reports false.
    EXPECT_FALSE(env->removeTTFont("a.ttf", 12));
    // Removing the last font of the face frees the face as well, so the next face removal finds
    // nothing.
    EXPECT_TRUE(env->removeTTFont("A.ttf", 16));  // releases the face as well
    EXPECT_FALSE(env->removeTTFontFace("a.ttf"));
}

TEST_F(TrueTypeTest, FacesLoadFromPathsAndFromMemoryOnly)
{
    // The cache key is lowered, the file itself is opened under its own name.
    EXPECT_NE(env->getTTFont(DejaVu, 20), nullptr);
    // A path that does not exist gives null.
    EXPECT_EQ(env->getTTFont("/no/such/font.ttf", 20), nullptr);

    CGUITTFace face;
    io::IReadFile* disk = io::createReadFile(DejaVu);
    ASSERT_NE(disk, nullptr);
    // A file read from disk offers no buffer, and load refuses such a file. Only a memory file
    // loads.
    EXPECT_EQ(disk->getBuffer(nullptr), nullptr);
    EXPECT_FALSE(face.load(disk));
    disk->drop();
    EXPECT_TRUE(face.load(memoryFile("memory.ttf")));

    CGUITTFont unattached(driver);
    // attach needs both a face and a driver; missing either one makes it return false.
    EXPECT_FALSE(unattached.attach(nullptr, 20, 0, video::SColor()));
    CGUITTFont noDriver(nullptr);
    EXPECT_FALSE(noDriver.attach(&face, 20, 0, video::SColor()));
}

}  // namespace
}  // namespace test::gui
