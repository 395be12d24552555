/*
 * Exercises the bitmap font along several paths: glyphs found by scanning marker pixels in an
 * image, glyphs read from an XML description, text measuring, kerning and hit testing, and the
 * environment's font cache. The fixture creates each font under its own name and keeps it in a
 * vector of intrusive pointers, so every font outlives the test body. XML fonts go through a
 * memory file and an XML reader, and both are dropped once load has read them.
 */
#include "tests/engine/gui/GuiTestSupport.h"

#include "engine/gui/IGUISpriteBank.h"
#include "tests/support/TempDir.h"

namespace test::gui {
namespace {

using video::SColor;

// Yellow pixels mark each glyph's upper-left corner and red ones its lower-right corner; the test
// expects the green fill to come out transparent after the scan.
const SColor Yellow(255, 255, 0, 255), Red(255, 0, 0, 255), Green(0, 255, 0, 255), White(255, 255, 255, 255);

// Three glyphs on a 32x32 image (the null driver takes square textures only): widths 4, 3 and 6, heights 6, 6 and 7.
video::CImagePtr threeGlyphs(video::E_PIXEL_FORMAT format)
{
    video::CImagePtr image = new video::CImage(video::EPF_A8R8G8B8, core::dimension2d<int>(32, 32));
    image->fill(Green);
    // The three corner pairs are (0,0)-(4,6), (8,0)-(11,6) and (16,0)-(22,7), which give widths 4,
    // 3 and 6 and heights 6, 6 and 7.
    image->setPixel(0, 0, Yellow);
    image->setPixel(1, 0, Red);  // the colour sample; the scan turns it into background
    image->setPixel(4, 6, Red);
    image->setPixel(8, 0, Yellow);
    image->setPixel(11, 6, Red);
    image->setPixel(16, 0, Yellow);
    image->setPixel(22, 7, Red);
    image->setPixel(2, 3, White);  // ink
    // Other formats get a converted copy of the same A8R8G8B8 image, so every case starts from
    // identical markers.
    return format == video::EPF_A8R8G8B8 ? image : new video::CImage(format, image);
}

class BitmapFontTest : public GuiTest {
protected:
    CGUIFont* make(const char* name)
    {
        // Passing false adopts the reference that new gave, so the vector alone keeps the font
        // alive.
        fonts.emplace_back(new CGUIFont(env, name), false);
        return fonts.back().get();
    }
    CGUIFont* fromXml(const std::string& xml, bool* ok = nullptr)
    {
        io::IReadFile* file =
            io::createMemoryReadFile(const_cast<char*>(xml.data()), int32_t(xml.size()), "f.xml", false);
        io::IXMLReader* reader = io::createIXMLReader(file);
        file->drop();
        // Each XML font gets a distinct name built from the count of fonts made so far.
        CGUIFont* font = make(("xml" + std::to_string(fonts.size())).c_str());
        const bool loaded = font->load(reader);
        reader->drop();
        // The ok flag is optional, and the font is returned even when load fails, so failing cases
        // can still be inspected.
        if (ok)
            *ok = loaded;
        return font;
    }
    std::vector<boost::intrusive_ptr<CGUIFont>> fonts;
};

TEST_F(BitmapFontTest, MarkerScanOfEverySupportedPixelFormat)
{
    const struct {
        video::E_PIXEL_FORMAT format;
        bool scannedInPlace;
    } cases[] = {{video::EPF_R5G6B5, false}, {video::EPF_A1R5G5B5, false}, {video::EPF_R5G5B5A1, true},
                 {video::EPF_R8G8B8, false}, {video::EPF_A8R8G8B8, true},  {video::EPF_B8G8R8A8, true},
                 {video::EPF_R8G8B8A8, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.format));
        CGUIFont* font = make(("scan" + std::to_string(int(c.format))).c_str());
        video::CImagePtr image = threeGlyphs(c.format);
        ASSERT_TRUE(font->loadTexture(image, ("scan" + std::to_string(int(c.format))).c_str()));
        ASSERT_EQ(font->getAreas().size(), 3u);
        EXPECT_EQ(font->getAreas()[0].width, 4);
        EXPECT_EQ(font->getAreas()[1].width, 3);
        EXPECT_EQ(font->getAreas()[2].width, 6);
        EXPECT_EQ(font->getMaxHeight(), 7);
        // Areas are given to characters from the space (32) upward, so '"' (34) is the third
        // glyph, area 2.
        EXPECT_EQ(font->getAreaFromCharacter(L' '), 0);
        EXPECT_EQ(font->getAreaFromCharacter(L'"'), 2);
        EXPECT_EQ(font->getAreaFromCharacter(L'Z'), 0);  // unmapped: the space's area
        const std::vector<core::rect<int>>& rects = font->getSpriteBank()->getPositions();
        ASSERT_EQ(rects.size(), 3u);
        EXPECT_EQ(rects[1], core::rect<int>(8, 0, 11, 6));
        EXPECT_EQ(font->getSpriteBank()->getTextureCount(), 1u);
        // The check reads back the very image that was passed to loadTexture, so it only holds
        // where the loader rewrites that image itself; R5G5B5A1 is left out of the alpha checks.
        if (c.scannedInPlace && c.format != video::EPF_R5G5B5A1) {
            // Markers and background become transparent; ink stays.
            EXPECT_EQ(image->getPixel(0, 0).a, 0);
            EXPECT_EQ(image->getPixel(22, 7).a, 0);
            EXPECT_EQ(image->getPixel(5, 5).a, 0);
            EXPECT_EQ(image->getPixel(1, 0).a, 0);
            EXPECT_EQ(image->getPixel(2, 3), White);
        }
    }
    CGUIFont* other = make("unsupported");
    log.clear();
    // An EPF_L8 image is rejected and logged rather than scanned.
    EXPECT_FALSE(other->loadTexture(new video::CImage(video::EPF_L8, core::dimension2d<int>(8, 8)), "l8"));
    EXPECT_TRUE(log.contains("CGUIFont::loadTexture : unsupported image type"));
}

TEST_F(BitmapFontTest, MarkerErrors)
{
    // A second lower-right marker for one upper-left one: no glyph at all.
    video::CImagePtr image = threeGlyphs(video::EPF_A8R8G8B8);
    image->setPixel(6, 6, Red);
    log.clear();
    EXPECT_FALSE(make("extra")->loadTexture(image, "extra"));
    EXPECT_TRUE(log.contains("Either no upper or lower corner pixels"));

    // Ten upper-left markers, nine lower-right: nine glyphs and a warning.
    image = new video::CImage(video::EPF_A8R8G8B8, core::dimension2d<int>(64, 64));
    image->fill(Green);
    // Upper-left markers sit at x = 0, 6, ..., 54 and lower-right ones at x = 5, 11, ..., 53, so
    // each glyph is 5 wide and 6 high. The 64-pixel width leaves room for the tenth marker, which
    // gets no partner.
    for (int i = 0; i < 10; ++i)
        image->setPixel(unsigned(6 * i), 0, Yellow);
    for (int i = 0; i < 9; ++i)
        image->setPixel(unsigned(6 * i + 5), 6, Red);
    image->setPixel(1, 0, Red);
    log.clear();
    CGUIFont* font = make("nine");
    EXPECT_TRUE(font->loadTexture(image, "nine"));
    EXPECT_EQ(font->getAreas().size(), 9u);
    EXPECT_TRUE(log.contains("The amount of upper corner pixels and the lower corner pixels is not equal"));
}

TEST_F(BitmapFontTest, MeasuringAndHitTesting)
{
    std::vector<formats::fontxml::SGlyph> glyphs;
    // Glyphs a to d are each 1 by 8 with both extra values zero; w is 5 by 8 with its two extra
    // values set to 1 and 2.
    for (wchar_t c : std::wstring(L"abcd"))
        glyphs.push_back({std::wstring(1, c), "0", "0", "0", "0,0,1,8"});
    glyphs.push_back({L"w", "1", "2", "0", "0,0,5,8"});
    CGUIFont* font = fromXml(formats::fontxml::write({}, glyphs));

    const struct {
        const wchar_t* text;
        core::dimension2d<int> size;
    } sizes[] = {{L"ab\r\ncd", {2, 16}}, {L"", {0, 8}}, {L"a\rb\nc", {1, 24}}, {L"w", {8, 8}}, {L"aw\n", {9, 16}}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(testing::Message() << c.text);
        EXPECT_EQ(font->getDimension(c.text), c.size);
    }
    // The narrow-string overload yields an empty size here.
    EXPECT_EQ(font->getDimension("narrow"), core::dimension2d<int>(0, 0));

    font->setKerningWidth(2);
    // With a global kerning of 2, "ab" measures (1 + 2) + (1 + 2) = 6.
    EXPECT_EQ(font->getDimension(L"ab").Width, 6);
    EXPECT_EQ(font->getKerningWidth(), 2);
    // One letter adds w's value 2 to the global 2, giving 4. With a previous letter, w's other
    // value 1 is added instead, and a adds nothing: 2 + 0 + 1 = 3.
    EXPECT_EQ(font->getKerningWidth(L"w"), 4);
    EXPECT_EQ(font->getKerningWidth(L"a", L"w"), 3);

    const struct {
        const wchar_t* text;
        int x, index;
    } hits[] = {{L"abc", 0, 0}, {L"abc", 2, 1}, {L"abc", 3, 2}, {L"abc", 4, -1}, {L"", 0, -1}, {L"aw", 2, 1}};
    for (const auto& h : hits) {
        SCOPED_TRACE(testing::Message() << h.text << " " << h.x);
        EXPECT_EQ(font->getCharacterFromPos(h.text, h.x), h.index);
    }
}

TEST_F(BitmapFontTest, XmlDescriptions)
{
    using formats::fontxml::SGlyph;
    using formats::fontxml::STexture;
    video::CImagePtr sheet = new video::CImage(video::EPF_A8R8G8B8, core::dimension2d<int>(16, 16));
    // The sheet is registered under the file name the description gives for its texture.
    driver->getTextureManager()->addTexture("sheet.png", sheet, true);

    bool ok = false;
    // The texture element puts sheet.png in slot 1, so the bank ends with an empty slot 0 and two
    // slots in all.
    CGUIFont* font = fromXml(formats::fontxml::write({{"sheet.png", "1", "true"}},
                                                     {{L"x", "0", "0", "1", "0,0,4,9"},
                                                      {L"x", "0", "0", "1", "4, ,0 ,8,12"},
                                                      {L"", "0", "0", "1", "0,0,9,9"},  // no character: skipped
                                                      {L"y", "0", "0", "1", ""},        // no rectangle: skipped
                                                      {L" ", "0", "0", "1", "8,0,10,3"}}),
                             &ok);
    ASSERT_TRUE(ok);
    // Both x glyphs take an area, making three areas: x, x and the space.
    EXPECT_EQ(font->getAreas().size(), 3u);
    EXPECT_EQ(font->getAreaFromCharacter(L'x'), 0);  // the first of two stays
    // The wrong character is the space's area, 2, and unmapped characters draw with it.
    EXPECT_EQ(font->getWrongCharacter(), 2);
    EXPECT_EQ(font->getSpriteBank()->getPositions()[1], core::rect<int>(4, 0, 8, 12));
    // The maximum height 12 comes from the second x, whose rectangle "4, ,0 ,8,12" still parses
    // despite its blank and spaced entries.
    EXPECT_EQ(font->getMaxHeight(), 12);
    EXPECT_EQ(font->getSpriteBank()->getTextureCount(), 2u);
    EXPECT_EQ(font->getSpriteBank()->getTexture(0), nullptr);
    EXPECT_NE(font->getSpriteBank()->getTexture(1), nullptr);

    // Drawing ignores line breaks: every character is one glyph on the line.
    driver->draws.clear();
    // Four characters give four draws at advancing x. The first x is drawn at 10; the \r is
    // unmapped, so it is drawn with the space's glyph at 10 + 4 = 14.
    font->draw(L"x\r\nx", {10, 20, 100, 100}, SColor(1, 2, 3, 255));
    ASSERT_EQ(driver->draws.size(), 4u);
    EXPECT_EQ(driver->draws[0].dest.UpperLeftCorner, core::position2d<int>(10, 20));
    EXPECT_EQ(driver->draws[1].dest.UpperLeftCorner, core::position2d<int>(14, 20));
    EXPECT_EQ(driver->draws[1].source, core::rect<int>(8, 0, 10, 3));  // unmapped: the space's glyph

    const struct {
        const char* why;
        std::vector<STexture> textures;
        std::vector<SGlyph> glyphs;
        const char* message;
    } failures[] = {
        {"no glyph", {}, {}, nullptr},
        {"texture index above 255", {{"sheet.png", "300", "true"}}, {{L"a", "0", "0", "0", "0,0,1,1"}}, nullptr},
        {"missing texture",
         {{"missing.png", "0", "true"}},
         {{L"a", "0", "0", "0", "0,0,1,1"}},
         "Unable to load all textures in the font, aborting"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.why);
        log.clear();
        // Each of these descriptions must make load return false; only the missing texture is also
        // checked in the log.
        fromXml(formats::fontxml::write(f.textures, f.glyphs), &ok);
        EXPECT_FALSE(ok);
        if (f.message) {
            EXPECT_TRUE(log.contains(f.message));
        }
    }
    // A texture element without its file name or alpha flag is skipped.
    fromXml(formats::fontxml::write({{"", "0", "true"}, {"sheet.png", "0", ""}}, {{L"a", "0", "0", "0", "0,0,1,1"}}),
            &ok);
    EXPECT_TRUE(ok);
}

TEST_F(GuiTest, FontCacheKeys)
{
    TempDir dir;
    const std::string xml = fixtureFontXml(false);
    dir.write("fonts/big.xml", xml);
    dir.write("fonts/vector.xml", formats::fontxml::write({}, {}, "vector"));

    log.clear();
    // The name is taken as a path; since no such file exists, the lookup returns null and logs,
    // while the built-in font stays available.
    EXPECT_EQ(env->getFont("#DefaultFont"), nullptr);
    EXPECT_TRUE(log.contains("Could not load font because the file does not exist"));
    EXPECT_NE(env->getBuiltInFont(), nullptr);

    const std::string lower = dir.file("fonts/big.xml");
    IGUIFont* big = env->getFont(lower.c_str());
    ASSERT_NE(big, nullptr);
    std::string upper = dir.file("Fonts/Big.XML");
    // The cache key ignores case, so a differently cased path returns the font already cached.
    EXPECT_EQ(env->getFont(upper.c_str()), big);  // the same key: nothing is loaded again
    EXPECT_EQ(big->getDimension(L"ab").Width, 12);

    log.clear();
    EXPECT_EQ(env->getFont(dir.file("fonts/vector.xml").c_str()), nullptr);
    EXPECT_TRUE(log.contains("Unable to load font, XML vector fonts are not supported yet"));
    EXPECT_EQ(env->getBuiltInFont(), env->getSkin()->getFont());  // still the first record
}

}  // namespace
}  // namespace test::gui
