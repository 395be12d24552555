/*
 * Tests CAISprite's binary sprite loader against files built by the format writer. It covers every
 * section and record form, image-module field widths chosen by flags, skipped shape payloads,
 * refusal of truncated or inconsistent files, and folder choice by resolution mode. It also covers
 * loading from a pack folder with its image list, and glyph fonts. The last tests use a gated
 * image loader to show two behaviours: a load leaves a still-decoding picture pending until a
 * paint or MakeDecodedTextures makes it, and it waits for the picture instead when
 * WaitForDecodes(true) is set.
 */
#include "engine/EngineServices.h"
#include "engine/io/CMemoryReadFile.h"
#include "engine/video/image/CImageLoaderPng.h"
#include "engine/video/image/IImageLoader.h"
#include "engine/video/CNullDriver.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/ITexture.h"
#include "framework/CAISprite.h"
#include "framework/CZyFont.h"
#include "tools/formats/GlyphSheet.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "tests/engine/video/ImageTestSupport.h"
#include "tests/framework/DataDir.h"
#include "tools/formats/PackFolderWriter.h"
#include "tools/formats/PngWriter.h"
#include "tools/formats/SpriteWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace fs = formats::sprites;

namespace {

// A sprite with every section: image, rect, gradient, line and marker modules, a nested frame,
// marker rects, both rect tables and an animation.
fs::Sprite fullSprite()
{
    fs::Sprite s;
    // These flags are ORed onto the writer's defaults rather than replacing them, so every default
    // section stays and two more are switched on.
    s.flags |= 0x2000 | 0x8000;
    s.addImageModule(0, 10, 20, 30, 40);
    fs::Module rect;
    rect.type = 0xFE;
    rect.colour = 0x80402010;
    rect.w = 5;
    rect.h = 6;
    fs::Module grad;
    grad.type = 0xF7;
    grad.colour = 1;
    grad.colour2 = 2;
    grad.direction = 3;
    grad.w = 7;
    grad.h = 8;
    fs::Module line;
    line.type = 0xF8;
    line.colour = 0xFF00FF00;
    line.w = 9;
    line.h = 10;
    fs::Module marker;
    marker.type = 0xFD;
    marker.w = 1;
    marker.h = 1;
    // The four shape modules follow the image module, so they load at indices 1 to 4, as the
    // checks in the first test expect: type 0xFE as MODULE_RECT, 0xF7 as MODULE_GRADIENT, 0xF8 as
    // MODULE_LINE and 0xFD as MODULE_MARKER.
    s.modules.insert(s.modules.end(), {rect, grad, line, marker});
    s.addFrame({{0, 1, 2, 0}, {4, -3, 7, 0}});
    // Flags 0x10 make a frame-module's index a frame number, so frame 1 nests frame 0. The refusal
    // cases edit exactly this record to make a frame nest itself or one past the table.
    s.addFrame({{0, 5, 5, 0x10}, {1, 0, 0, 1}});
    // Frame 0 owns the one marker rect of four values. The loader then builds m_markerStart as {0,
    // 1, 1}: frame 0 starts at 0, frame 1 at 1, and the end is 1.
    s.frames[0].markers = 1;
    s.markerRects = {1, 2, 3, 4};
    // Fields are frame, time, dx, dy and flags, as the checks read them back: AFrame(0).dy is -1,
    // AFrame(1).time is 3, and the flag of animation frame 1 is 4.
    s.addAnim({{0, 2, 1, -1, 0}, {1, 3, 0, 0, 4}});
    return s;
}

// Loads a byte buffer into a fresh sprite under the name "test", which is the prefix every refusal
// log line must carry. The ok pointer may be null when the caller does not want the result.
struct Parsed {
    CAISprite sprite;
    explicit Parsed(const std::vector<uint8_t>& bytes, bool* ok)
    {
        const bool r = sprite.Load(bytes.data(), bytes.size(), "test");
        if (ok)
            *ok = r;
    }
};

// True when every count the loader fills is zero, which is the state a refused load must leave
// behind.
bool empty(const CAISprite& s)
{
    return s.m_moduleCount == 0 && s.m_frameCount == 0 && s.m_fmoduleCount == 0 && s.m_aframeCount == 0 &&
           s.m_animCount == 0;
}

}  // namespace

TEST(CAISpriteFormat, ReadsEveryFlagAndVersion)
{
    // The whole result of a file with every section.
    CAISprite s;
    const auto bytes = fs::Write(fullSprite());
    ASSERT_TRUE(s.Load(bytes.data(), bytes.size()));
    EXPECT_EQ(s.m_moduleCount, 5);
    EXPECT_EQ(s.m_moduleX[0], 10);
    EXPECT_EQ(s.m_moduleY[0], 20);
    EXPECT_EQ(s.m_moduleW[0], 30);
    EXPECT_EQ(s.m_moduleH[0], 40);
    EXPECT_EQ(s.m_moduleKind[1], MODULE_RECT);
    EXPECT_EQ(s.m_moduleColor[1], 0x80402010u);
    EXPECT_EQ(s.m_moduleW[1], 5);
    EXPECT_EQ(s.m_moduleH[1], 6);
    EXPECT_EQ(s.m_moduleKind[2], MODULE_GRADIENT);
    EXPECT_EQ(s.m_moduleColor2[2], 2u);
    EXPECT_EQ(s.m_moduleDirection[2], 3);
    EXPECT_EQ(s.m_moduleKind[3], MODULE_LINE);
    EXPECT_EQ(s.m_moduleH[3], 10);
    EXPECT_EQ(s.m_moduleKind[4], MODULE_MARKER);
    EXPECT_EQ(s.m_frameCount, 2);
    // The writer's default record form is the 6-byte one, the same as the first row of the size
    // table below.
    EXPECT_EQ(s.m_fmoduleSize, 6);
    EXPECT_EQ(s.GetFModuleOffX(0, 1), -3);
    EXPECT_EQ(s.GetFModuleFlags(1, 0), 0x10);
    EXPECT_EQ(s.m_markerRects, (std::vector<int16_t>{1, 2, 3, 4}));
    EXPECT_EQ(s.m_markerStart, (std::vector<uint16_t>{0, 1, 1}));
    // Two frames with four values each give eight entries in each rect table.
    EXPECT_EQ(s.m_frameRects.size(), 8u);
    EXPECT_EQ(s.m_frameRects2.size(), 8u);
    EXPECT_EQ(s.m_animCount, 1);
    EXPECT_EQ(s.AFrame(0).dy, -1);
    EXPECT_EQ(s.AFrame(1).time, 3);
    EXPECT_EQ(s.GetAFrameFlag(0, 1), 4);

    // Record sizes by version, flag 0x400 and extension bit 0.
    const struct {
        const char* why;
        int16_t version;
        uint32_t clear;
        uint32_t ext;
        int size;
    } kSizes[] = {
        {"v3 6-byte", 0x03DF, 0, 0, 6},
        {"v3 4-byte", 0x03DF, 0x400, 0, 4},
        {"v4 with extension", 0x04DF, 0, 1, 12},
        {"v4 without extension", 0x04DF, 0, 0, 6},
        {"v4 extension, 4-byte base", 0x04DF, 0x400, 1, 10},
        {"v5 ignores extension words", 0x05DF, 0, 1, 6},
    };
    for (const auto& c : kSizes) {
        SCOPED_TRACE(c.why);
        fs::Sprite f;
        f.version = c.version;
        // Clearing 0x400 shrinks the base record from 6 to 4 bytes, and ext bit 0 adds 6 more in
        // version 4 only. So 6 + 6 gives 12, 4 + 6 gives 10, and version 5 stays at 6.
        f.flags &= ~c.clear;
        f.ext = c.ext;
        f.addImageModule(0, 0, 0, 4, 4);
        // Seven values: index, x, y, flags, then the extension's extra, scaleX and scaleY, which
        // are written only where the record form has room for them.
        f.addFrame({{0, 3, 4, 1, 7, 50, 200}});
        bool ok = false;
        Parsed pr(fs::Write(f), &ok);
        CAISprite& r = pr.sprite;
        ASSERT_TRUE(ok);
        EXPECT_EQ(r.m_fmoduleSize, c.size);
        const CAISprite::SFModule fm = r.FModule(0);
        EXPECT_EQ(fm.x, 3);
        EXPECT_EQ(fm.y, 4);
        EXPECT_EQ(fm.flags, 1);
        // Records under 10 bytes carry no extension, so extra must read 0 and both scales must
        // fall back to 100.
        EXPECT_EQ(fm.extra, c.size >= 10 ? 7 : 0);
        EXPECT_EQ(fm.scaleX, c.size >= 10 ? 50 : 100);
        EXPECT_EQ(fm.scaleY, c.size >= 10 ? 200 : 100);
    }
}

TEST(CAISpriteFormat, ImageModuleFieldsByFlag)
{
    // Each row's flags replace the whole flag word. The 8-bit row writes 44 and 254 because 300
    // and -2 do not fit a byte. Without the index byte, the image must read 0 although 3 was
    // written.
    const struct {
        const char* why;
        uint32_t flags;
        int image, x, y;
    } kCases[] = {
        {"index byte, 16-bit x y", 0x1 | 0x4 | 0x20 | 0x10, 3, 300, -2},
        {"16-bit wins over 8-bit", 0x1 | 0x4 | 0x20 | 0x2 | 0x10, 3, 300, -2},
        {"8-bit x y", 0x1 | 0x4 | 0x2 | 0x10, 3, 44, 254},
        {"no x y", 0x1 | 0x4 | 0x10, 3, 0, 0},
        {"no index byte", 0x1 | 0x20 | 0x10, 0, 300, -2},
        {"small w h", 0x1 | 0x4 | 0x20, 3, 300, -2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        fs::Sprite f;
        f.flags = c.flags;
        fs::Module m;
        m.image = 3;
        m.x = c.x;
        m.y = c.y;
        m.w = 200;
        m.h = 100;
        // Two equal modules check that the field widths chosen by the flags keep the second record
        // aligned after the first.
        f.modules = {m, m};
        bool ok = false;
        Parsed ps(fs::Write(f), &ok);
        CAISprite& s = ps.sprite;
        ASSERT_TRUE(ok);
        ASSERT_EQ(s.m_moduleCount, 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(s.m_moduleImage[i], c.image);
            EXPECT_EQ(s.m_moduleX[i], c.x);
            EXPECT_EQ(s.m_moduleY[i], c.y);
            EXPECT_EQ(s.m_moduleW[i], 200);
            EXPECT_EQ(s.m_moduleH[i], 100);
        }
    }
}

TEST(CAISpriteFormat, ShapePayloadsSkippedWithoutBigModules)
{
    fs::Sprite f;
    // This flag word leaves out the flag the test name calls big modules, so the loader must step
    // over each shape's payload instead of keeping it.
    f.flags = 0x1 | 0x4 | 0x20;
    for (uint8_t type : {0xFF, 0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9, 0xF8, 0xF7, 0x42}) {
        fs::Module m;
        m.type = type;
        m.colour = 0x11223344;
        m.w = 5;
        m.h = 6;
        f.modules.push_back(m);
    }
    f.addImageModule(2, 7, 8, 9, 10);  // still found after every skipped payload
    bool ok = false;
    Parsed ps(fs::Write(f), &ok);
    CAISprite& s = ps.sprite;
    ASSERT_TRUE(ok);
    // The expected kind for types 0xFF down to 0xF7 in turn, then 0 for the unknown type 0x42 and
    // 0 for the image module at the end.
    const int kinds[] = {1, 2, 5, 3, 4, 6, 7, 8, 9, 0, 0};
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.m_moduleKind[i], kinds[i]);
        const bool arc = i == 5 || i == 6;  // arcs keep their payload either way
        EXPECT_EQ(s.m_moduleColor[i], arc ? 0x11223344u : 0u);
        if (i < 10) {
            // Only the ten shapes must read zero width; the last module keeps its image size.
            EXPECT_EQ(s.m_moduleW[i], 0);
        }
    }
    EXPECT_EQ(s.m_moduleImage[10], 2);
    EXPECT_EQ(s.m_moduleH[10], 10);
}

TEST(CAISpriteFormat, NoFramesSkipsBothRectTables)
{
    fs::Sprite f;
    // 0x2000 is set and 0x1000 is cleared. With no frames, the file must still load and leave the
    // rect table empty.
    f.flags |= 0x2000;
    f.flags &= ~0x1000u;
    f.addImageModule(0, 0, 0, 1, 1);
    auto bytes = fs::Write(f);
    bool ok = false;
    Parsed ps(bytes, &ok);
    CAISprite& s = ps.sprite;
    EXPECT_TRUE(ok);
    EXPECT_EQ(s.m_frameCount, 0);
    EXPECT_TRUE(s.m_frameRects.empty());
}

TEST(CAISpriteFormat, RefusedFilesStayEmpty)
{
    const auto full = fs::Write(fullSprite());
    // Every truncation of a file with every section.
    for (size_t n = 0; n < full.size(); ++n) {
        SCOPED_TRACE(n);
        bool ok = true;
        // Every prefix shorter than the whole file, including the empty buffer at n = 0, must be
        // refused and must leave the sprite empty.
        Parsed ps(std::vector<uint8_t>(full.begin(), full.begin() + n), &ok);
        CAISprite& s = ps.sprite;
        EXPECT_FALSE(ok);
        EXPECT_TRUE(empty(s));
    }

    // Builds the full sprite, applies one edit and writes it, so each case differs from a valid
    // file in a single field.
    auto broken = [](auto edit) {
        fs::Sprite s = fullSprite();
        edit(s);
        return fs::Write(s);
    };
    const struct {
        const char* why;
        std::vector<uint8_t> bytes;
    } kCases[] = {
        {"unknown version", broken([](fs::Sprite& s) { s.version = 0x06DF; })},
        {"module index past the table", broken([](fs::Sprite& s) { s.fmodules[0].index = 5; })},
        {"module index bits 8-9", broken([](fs::Sprite& s) { s.fmodules[0].index = 0x100; })},
        {"nested frame past the table", broken([](fs::Sprite& s) { s.fmodules[2].index = 2; })},
        {"frame runs past the frame-modules", broken([](fs::Sprite& s) { s.frames[1].count = 3; })},
        {"frame starts past the frame-modules", broken([](fs::Sprite& s) { s.frames[0].first = 4; })},
        {"animation frame names no frame", broken([](fs::Sprite& s) { s.aframes[1].frame = 2; })},
        {"animation runs past its frames", broken([](fs::Sprite& s) { s.anims[0].count = 3; })},
        {"a frame nests itself", broken([](fs::Sprite& s) { s.fmodules[2].index = 1; })},
        {"two frames nest each other", broken([](fs::Sprite& s) {
             // Frame 0's first record now nests frame 1, which already nests frame 0, closing a
             // cycle of two frames.
             s.fmodules[0] = {1, 0, 0, 0x10};
         })},
        {"counts past the end", broken([](fs::Sprite& s) {
             // The file is shrunk so that the module count patched below points far past its end.
             s.aframes.resize(1);
             s.anims.clear();
             s.flags &= ~0x10000u;
         })},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> bytes = c.bytes;
        // Only this case is patched after writing; the others load their written bytes as they
        // are.
        if (std::string(c.why) == "counts past the end") {
            bytes[6] = 0xFF;  // module count 0x??FF: far more modules than the file holds
            bytes[7] = 0x7F;
        }
        bool ok = true;
        // The capture collects what the load logs. Each refusal must log exactly one line.
        test::LogCapture log;
        Parsed ps(bytes, &ok);
        CAISprite& s = ps.sprite;
        ASSERT_EQ(log.entries().size(), 1u);
        // rfind with a start position of 0 can only match at the start, so this checks that the
        // line begins with "test: ".
        EXPECT_EQ(log.first().rfind("test: ", 0), 0u) << log.first();
        EXPECT_FALSE(ok);
        EXPECT_TRUE(empty(s));
    }
}

TEST(CAISpriteFolders, ByResolutionMode)
{
    // Each row gives a resolution mode, the pack folder and the image list, with the folder name
    // and the half and down values ChooseFolder must produce. One folder can map differently by
    // image name: in mode 3, "15" gives "15" for "Bricks_Menu" but "15_S" for "map_icons".
    const struct {
        int mode;
        const char* folder;
        const char* images;
        const char* F;
        int half, down;
    } kCases[] = {
        {2, "9", "balls", "9_P", 0, 0},
        {2, "15", "x", "15_P", 0, 0},
        {2, "2", "font01", "2", 0, 0},
        {2, "10", "x", "10", 0, 0},
        {0, "9", "x", "9_S", 1, 0},
        {0, "7", "x", "7", 1, 1},
        {3, "8", "x", "8", 1, 1},
        {3, "15", "Bricks_Menu", "15", 1, 1},
        {3, "15", "map_icons", "15_S", 1, 0},
        {3, "11", "x", "11_S", 1, 0},
        {3, "9", "x", "9", 0, 0},
        {4, "9", "x", "9", 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.folder + " " + c.images);
        char F[64];
        // Both outputs start at -1, so a row of zeros shows they were written and not left
        // untouched.
        int half = -1, down = -1;
        // The buffer size is passed along, so the chosen name has to fit 64 bytes with its
        // terminator.
        CAISprite::ChooseFolder(c.mode, c.images, c.folder, F, sizeof F, &half, &down);
        EXPECT_STREQ(F, c.F);
        EXPECT_EQ(half, c.half);
        EXPECT_EQ(down, c.down);
    }
}

namespace {

struct SpriteFiles : ::testing::Test {
    // Makes a null driver whose texture manager reads the test data folder, turns mipmaps off, and
    // installs a resource context holding both, so sprite loads here find their files and can make
    // textures.
    SpriteFiles()
    {
        driver = pravik::video::createNullDriver(nullptr);
        driver->drop();  // the intrusive pointer holds it
        driver->getTextureManager()->setFileSystem(data.fs.get());
        driver->setOption(pravik::video::EVDO_MIPMAPS, false);  // the game makes its textures without mip levels
        scope = std::make_unique<CScopedResourceContext>(SResourceContext{data.fs.get(), driver.get()});
    }
    pravik::CEngineServicesScope services;  // outlives the driver
    test::DataDir data;
    boost::intrusive_ptr<pravik::video::CNullDriver> driver;
    // Declared last, so it is destroyed first, while the file system and the driver it points at
    // still exist.
    std::unique_ptr<CScopedResourceContext> scope;
};

}  // namespace

TEST_F(SpriteFiles, LoadsFromThePackRowWithItsImages)
{
    fs::Sprite f;
    f.addImageModule(0, 0, 0, 4, 4);
    f.addFrame({{0, 0, 0, 0}});
    const uint32_t colours[4] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF};
    const auto png = formats::images::PngRGBA(16, 16, formats::images::QuadrantsRGBA(16, 16, colours));
    // Pack "9" row 1 "ball_trail" reads from "9_P" in mode 2.
    ASSERT_TRUE(fs::WriteFolder(data.root(), "9", "ball_trail", f, {{"ball_trail", png}}));
    // With pack "9" open, the constructor below can resolve row 1 from it. Pack_Close at the end
    // of the test closes it again.
    ViDuz::Pack_Open("9");
    {
        // The block ends this sprite's life before the image-list cases load from the same folder.
        CAISprite s(1, "9");
        EXPECT_EQ(s.m_frameCount, 1);
        ASSERT_EQ(s.m_imageCount, 1);
        ASSERT_TRUE(s.m_textures[0]);
        EXPECT_EQ(s.m_textures[0]->getWidth(), 16);
        EXPECT_EQ(s.m_textures[0]->getHeight(), 16);
        // Its vertex storage: position, texture coordinate and colour interleaved, 24 bytes.
        ASSERT_TRUE(s.m_vertices.streams);
        ASSERT_TRUE(s.m_vertices.buffer);
        EXPECT_EQ(s.m_vertices.stride, 24);
        const struct {
            unsigned attribute, offset, components;
        } kStreams[] = {{pravik::video::EVA_POSITION, 0, 3},
                        {pravik::video::EVA_TEXCOORD0, 12, 2},
                        {pravik::video::EVA_COLOR0, 20, 4}};
        for (const auto& k : kStreams) {
            const pravik::video::SVertexStream* v = s.m_vertices.streams->getStream(k.attribute);
            ASSERT_NE(v, s.m_vertices.streams->end()) << k.attribute;
            EXPECT_EQ(v->buffer, s.m_vertices.buffer);
            EXPECT_EQ(v->offset, k.offset);
            EXPECT_EQ(v->componentCount, k.components);
            EXPECT_EQ(v->stride, 24);
        }
    }
    // Image lists: every ';' adds a slot; names that find no file stay empty; the extensions
    // are tried in their order (".png" before ".bmp" before ".tga").
    ASSERT_TRUE(formats::packs::WriteFile(data.root(), "9_P/second.bmp", png));
    ASSERT_TRUE(formats::packs::WriteFile(data.root(), "9_P/second.tga", {1, 2, 3}));
    ASSERT_TRUE(formats::packs::WriteFile(data.root(), "9_P/ball_trail.tga", {1, 2, 3}));
    // An empty list still has one slot. A trailing ';' adds an empty slot, so
    // "ball_trail;missing;" gives three slots with one texture.
    const struct {
        const char* images;
        int count;
        int found;
    } kLists[] = {{"ball_trail", 1, 1},
                  {"ball_trail;missing;", 3, 1},
                  {"", 1, 0},
                  {";ball_trail", 2, 1},
                  {"second;ball_trail", 2, 2}};
    for (const auto& c : kLists) {
        SCOPED_TRACE(c.images);
        CAISprite s;
        s.LoadSprite("ball_trail", c.images, "9");
        EXPECT_EQ(s.m_imageCount, c.count);
        int found = 0;
        for (const auto& t : s.m_textures)
            found += t != nullptr;
        EXPECT_EQ(found, c.found);
    }
    // Without its sprite file the load leaves every count zero, even though an image of the named
    // list exists.
    CAISprite missing;
    missing.LoadSprite("nothing", "ball_trail", "9");
    EXPECT_TRUE(empty(missing));
    ViDuz::Pack_Close();
}

TEST_F(SpriteFiles, GlyphFontsLoadTheirSheetsAndMetrics)
{
    ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
    formats::glyphs::Metrics m;
    m.cellW = 20;
    m.cellH = 24;
    // Thirty glyph entries of {0, 10}. The chars table maps '|', '\\' and 'n' to 20, 21 and 22.
    m.glyphs.assign(30, {0, 10});
    m.chars[uint8_t('|')] = 20;
    m.chars[uint8_t('\\')] = 21;
    m.chars[uint8_t('n')] = 22;
    const uint32_t colours[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    const auto png = formats::images::PngRGBA(64, 64, formats::images::QuadrantsRGBA(64, 64, colours));
    // The Japanese large sheet is not written, so its style must come up empty in the checks
    // below.
    for (const char* name : {"font_cn_small", "font_cn_large", "font_jp_small"}) {
        data.put(std::string("unicode_text_res/") + name + ".png", png);
        data.put(std::string("unicode_text_res/") + name + ".bin", formats::glyphs::WriteBin(m));
    }
    CZyFontCS cs;
    cs.Init();
    for (const auto& s : cs.m_styles) {
        ASSERT_TRUE(s.texture);
        EXPECT_EQ(s.texture->getWidth(), 64);
        EXPECT_EQ(s.count, 30);
        EXPECT_EQ(s.cellH, 24);
        EXPECT_EQ(s.cellH2, 23);  // lowered by one
    }
    EXPECT_EQ(cs.Glyph(0), 21);
    EXPECT_EQ(cs.Glyph(1), 22);
    EXPECT_EQ(cs.Glyph(2), 23);
    // Font vertices use the same 24-byte stride as sprite vertices.
    EXPECT_EQ(cs.m_vertices.stride, 24);
    // Japanese: its large sheet is missing, so that style has no picture and no metrics.
    CZyFontJP jp;
    jp.Init();
    EXPECT_TRUE(jp.m_styles[0].texture);
    EXPECT_EQ(jp.m_styles[0].cellH2, 24);
    EXPECT_FALSE(jp.m_styles[1].texture);
    EXPECT_EQ(jp.m_styles[1].count, 0);
    jp.SetStyle(1);
    // Once style 1 is selected with nothing loaded, a width reads 0.
    EXPECT_EQ(jp.GetCharWidth(2), 0);
}

namespace {

// Claims files that start with "GATE" and decodes the PNG after those four bytes, but only once
// the test opens the gate: a decode ahead that is still running for as long as the test likes.
class GateLoader : public pravik::video::IImageLoader {
public:
    // Never claims a file by its extension, so only the four-byte head decides.
    bool isALoadableFileExtension(const char*) const override { return false; }
    bool isALoadableFileFormat(pravik::io::IReadFile* file) const override
    {
        char head[4] = {};
        // A file shorter than four bytes fails on the read count before the zeroed head is
        // compared.
        return file->read(head, 4) == 4 && std::memcmp(head, "GATE", 4) == 0;
    }
    boost::intrusive_ptr<pravik::video::CImage> loadImage(pravik::io::IReadFile* file) const override
    {
        // Blocks whatever thread is decoding until open() is called. The shared future lets every
        // call wait on the same gate.
        opened.wait();
        // The size includes the four-byte head, so a file of four bytes or fewer gives zero or
        // less and returns null.
        const int32_t size = file->getSize() - 4;
        // std::max keeps the vector size from wrapping when size is negative.
        std::vector<char> png(size_t(std::max(size, 0)));
        if (size <= 0 || !file->seek(4) || file->read(png.data(), uint32_t(size)) != size)
            return nullptr;
        // The PNG loader reads from png, a local that outlives the memory file within this call.
        pravik::io::CMemoryReadFile memory(png.data(), size, "gated.png", false);
        return pravik::video::CImageLoaderPng().loadImage(&memory);
    }
    // Call once only: setting a std::promise's value a second time throws.
    void open() { gate.set_value(); }

private:
    std::promise<void> gate;
    // Built from gate, so gate must stay declared before it, since members are initialised in
    // declaration order.
    std::shared_future<void> opened = gate.get_future().share();
};

// Folder 9's one-frame sprite, its 8x8 picture marked for the gate.
bool writeGatedSprite(const std::string& root)
{
    fs::Sprite f;
    f.addImageModule(0, 0, 0, 4, 4);
    f.addFrame({{0, 0, 0, 0}});
    const uint32_t colours[4] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF};
    auto gated = formats::images::PngRGBA(8, 8, formats::images::QuadrantsRGBA(8, 8, colours));
    // The GATE head makes the file one that GateLoader claims, while it keeps the .png name that
    // decodeAhead is given.
    gated.insert(gated.begin(), {'G', 'A', 'T', 'E'});
    return fs::WriteFolder(root, "9", "ball_trail", f, {{"ball_trail", gated}});
}

}  // namespace

// A load does not wait for a picture still decoding: the sprite takes its texture at its first
// paint, or when a frame's MakeDecodedTextures finds the decode over (one texture a call), with
// the sampling of every sprite picture.
TEST_F(SpriteFiles, PicturesStillDecodingAreMadeLaterNotWaitedFor)
{
    // Loads must not wait here, so with the gate shut the constructors below return with the
    // picture pending.
    CAISprite::WaitForDecodes(false);
    ASSERT_TRUE(writeGatedSprite(data.root()));
    pravik::video::CTextureManager& manager = *driver->getTextureManager();
    boost::intrusive_ptr<GateLoader> gate = new GateLoader;
    manager.addExternalImageLoader(gate);
    const char* path = "9_P/ball_trail.png";
    ViDuz::Pack_Open("9");

    // The decode runs while this thread goes on, and it stays blocked in GateLoader::loadImage
    // until the gate opens.
    ASSERT_TRUE(manager.decodeAhead(path));
    CAISprite painted(1, "9"), pumped(1, "9");  // a wait here would never end: the gate is shut
    for (CAISprite* s : {&painted, &pumped}) {
        EXPECT_FALSE(s->m_textures[0]);
        EXPECT_EQ(s->m_pendingImages.size(), 1u);
    }
    EXPECT_TRUE(manager.isDecodingAhead(path));
    // The decode is still blocked, so there is nothing to take yet.
    CAISprite::MakeDecodedTextures();
    EXPECT_FALSE(painted.m_textures[0]) << "a frame does not wait either";

    gate->open();
    painted.PaintFrame(0, 0, 0, 0);  // the paint waits: it needs the pixels
    ASSERT_TRUE(painted.m_textures[0]);
    EXPECT_TRUE(painted.m_pendingImages.empty());
    EXPECT_EQ(painted.m_textures[0]->getWidth(), 8);
    // A texture made after the load still gets nearest filtering and clamped wrapping, the
    // sampling set for every sprite picture.
    EXPECT_EQ(painted.m_textures[0]->getMinFilter(), pravik::video::ETFT_NEAREST);
    EXPECT_EQ(painted.m_textures[0]->getMagFilter(), pravik::video::ETFT_NEAREST);
    EXPECT_EQ(painted.m_textures[0]->getWrapS(), pravik::video::ETC_CLAMP);
    EXPECT_EQ(painted.m_textures[0]->getWrapT(), pravik::video::ETC_CLAMP);
    EXPECT_FALSE(manager.isDecodingAhead(path));

    // The decode is over now, so this call hands pumped its pending texture.
    CAISprite::MakeDecodedTextures();
    EXPECT_EQ(pumped.m_textures[0], painted.m_textures[0]) << "the registered texture, decoded once";
    EXPECT_TRUE(pumped.m_pendingImages.empty());
    CAISprite::MakeDecodedTextures();  // nothing left: nothing happens
    ViDuz::Pack_Close();
}

// Where loads wait for their decodes (an input script's runs), the load takes the texture itself:
// what the sprite holds after it does not hang on the decode's pace.
TEST_F(SpriteFiles, ScriptedLoadsWaitForTheirPictures)
{
    ASSERT_TRUE(writeGatedSprite(data.root()));
    pravik::video::CTextureManager& manager = *driver->getTextureManager();
    boost::intrusive_ptr<GateLoader> gate = new GateLoader;
    manager.addExternalImageLoader(gate);
    ViDuz::Pack_Open("9");

    // Set before the decode starts so the constructor waits, and reset at the end so later tests
    // do not wait.
    CAISprite::WaitForDecodes(true);
    ASSERT_TRUE(manager.decodeAhead("9_P/ball_trail.png"));
    std::thread opener([&] { gate->open(); });  // whenever it comes, the load is there first or waits
    {
        CAISprite s(1, "9");
        // The load can only have returned after the opener opened the gate, so this join does not
        // hold up on a blocked thread.
        opener.join();
        ASSERT_TRUE(s.m_textures[0]);
        EXPECT_TRUE(s.m_pendingImages.empty());
        EXPECT_EQ(s.m_textures[0]->getWidth(), 8);
        EXPECT_EQ(s.m_textures[0]->getMinFilter(), pravik::video::ETFT_NEAREST);
    }
    CAISprite::WaitForDecodes(false);
    ViDuz::Pack_Close();
}
