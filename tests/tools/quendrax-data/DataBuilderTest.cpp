// The sample-data builder as a program: two runs give byte-identical folders, and every file the
// game opens is there and opens through the engine's own readers (images through the image
// loaders, the sound archive through the audio engine's archive reader and each member through
// its decoder, the music through the module decoder).

#include "audio/CZipReader.h"
#include "audio/FileSystemInterface.h"
#include "audio/decoders/DecoderMPC8.h"
#include "audio/decoders/DecoderMSWav.h"
#include "audio/decoders/DecoderMod.h"
#include "engine/video/image/CImageLoaderPng.h"
#include "engine/video/image/CImageLoaderTGA.h"
#include "effects/BeffFile.h"
#include "engine/res/File.h"
#include "framework/CZyFont.h"
#include "framework/CAISprite.h"
#include "game/SpecialFX/EffectTable.h"
#include "framework/CStringManager.h"
#include "framework/GlyphTables.h"
#include "framework/PackTables.h"
#include "framework/PlayerGlyphs.h"
#include "framework/SoundTable.h"
#include "tools/formats/SampleEffects.h"
#include "tools/formats/SpriteWriter.h"
#include "base/ChildProcess.h"
#include "tests/audio/decoders/DecoderTestSupport.h"
#include "tests/engine/io/ArchiveBuilders.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/formats/LangWriter.h"
#include "Translations.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The data folder's files by relative path.
std::map<std::string, std::string> filesBelow(const fs::path& root)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(root, ec))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = test::readFile(entry.path().string());
    return files;
}

class DataBuilder : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_root = test::sampleDataRoot(&s_output);
        s_files = new std::map<std::string, std::string>;
        if (!s_root.empty())
            *s_files = filesBelow(fs::path(s_root) / "app/native/data");
    }
    static void TearDownTestSuite() { delete s_files; }
    const std::string& file(const std::string& path)
    {
        static const std::string none;
        const auto it = s_files->find(path);
        return it == s_files->end() ? none : it->second;
    }
    std::string path(const std::string& relative) const
    {
        return (fs::path(s_root) / "app/native/data" / relative).string();
    }

    static std::string s_root;
    static std::map<std::string, std::string>* s_files;
    static std::string s_output;
};

std::string DataBuilder::s_root;
std::map<std::string, std::string>* DataBuilder::s_files = nullptr;
std::string DataBuilder::s_output;

TEST_F(DataBuilder, TwoRunsGiveTheSameBytes)
{
    ASSERT_FALSE(s_files->empty()) << s_output;
    test::TempDir again;
    std::string output;
    ASSERT_EQ(test::runDataBuilder(again.path().string(), &output), 0) << output;
    const std::map<std::string, std::string> second = filesBelow(again.path() / "app/native/data");
    ASSERT_EQ(second.size(), s_files->size());
    for (const auto& [name, bytes] : *s_files) {
        const auto it = second.find(name);
        ASSERT_NE(it, second.end()) << name;
        EXPECT_TRUE(it->second == bytes) << name << " differs between runs";
    }
}

TEST(DataBuilderProgram, RefusesAMissingDirectoryArgument)
{
    base::ChildSpec spec;
    spec.program = QUENDRAX_DATA;
    spec.wallSeconds = test::runGuardSeconds();
    const base::ChildResult r = base::runChild(spec);
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_FALSE(r.signalled);
    EXPECT_NE(r.status, 0);
}

// Single textures named by the game's code, opened through the engine's image loaders.
TEST_F(DataBuilder, TexturesOpenThroughTheImageLoaders)
{
    using namespace pravik;
    const std::vector<std::string> paths = {"SFX/BallShine_SmallBall.tga",
                                            "SFX/BallShine_CannonBall.tga",
                                            "SFX/BallShine_FrostBall.tga",
                                            "SFX/BallShine_FireBall.tga",
                                            "SFX/BallShine_CrazyBall.tga",
                                            "SFX/BallShine_BigBall.tga",
                                            "SFX/touch_point.tga",
                                            "SFX/lockline.tga",
                                            "SFX/sunlight.tga",
                                            "SFX/background.tga",
                                            "SFX/background_lightL.tga",
                                            "SFX/background_lightR.tga",
                                            "11_P/bg_BP_boy11.tga",
                                            "15_P/loading_en.tga",
                                            "15_P/loading_fr.tga",
                                            "15_P/loading_de.tga",
                                            "15_P/loading_it.tga",
                                            "15_P/loading_sp.tga",
                                            "15_P/loading_sr.tga",
                                            "15_P/loading_jp.tga",
                                            "15_P/loading_kr.tga",
                                            "15_P/loading_br.tga",
                                            "15_P/loading_brick_big.png"};
    video::CImageLoaderPng png;
    video::CImageLoaderTGA tga;
    for (const std::string& p : paths) {
        SCOPED_TRACE(p);
        const std::string& bytes = file(p);
        ASSERT_FALSE(bytes.empty());
        auto f = test::adopt(test::memoryFile(bytes, p.c_str()));
        const video::IImageLoader& loader = p.ends_with(".png") ? static_cast<const video::IImageLoader&>(png) : tga;
        video::CImagePtr image = loader.loadImage(f.get());
        ASSERT_TRUE(image);
        const auto size = image->getDimension();
        EXPECT_GT(size.Width, 0);
        // Something is drawn: not every pixel is transparent.
        bool drawn = false;
        for (int y = 0; y < size.Height && !drawn; ++y)
            for (int x = 0; x < size.Width && !drawn; ++x)
                drawn = image->getPixel(unsigned(x), unsigned(y)).getAlpha() > 0;
        EXPECT_TRUE(drawn);
    }
}

TEST_F(DataBuilder, ConfigurationHasItsTwentyNineLines)
{
    const std::string& config = file("AndroidDevConfig.bin");
    EXPECT_EQ(std::count(config.begin(), config.end(), '\n'), 29);
}

// Peak of a whole decoded sound, and its frame count.
int decodedPeak(kez::DecoderFactory factory, const std::string& bytes, int* frames)
{
    test::StreamFixture source = test::StreamFixture::memory(bytes);
    test::DecoderFixture decoder(factory, source);
    if (!decoder.cursor)
        return -1;
    const int channels = std::max(1, decoder.cursor->GetTrackParams().channels);
    const std::vector<int16_t> pcm = test::decodeAll(*decoder.cursor, 4096, 32u << 20);
    *frames = int(pcm.size()) / channels;
    int peak = 0;
    for (int16_t v : pcm)
        peak = std::max(peak, std::abs(int(v)));
    return peak;
}

// Every sound of the table: effects from the archive through the audio engine's archive reader
// and their decoder, music from the folder the game copies it from; all of them audible.
TEST_F(DataBuilder, EverySoundOfTheTableDecodesAudibly)
{
    const std::string archive = file("3.bar");
    ASSERT_FALSE(archive.empty());
    std::map<std::string, std::pair<int, int>> members;  // lower-case name -> offset, size
    {
        kez::CZipReader reader(path("3.bar").c_str(), true, false);
        ASSERT_TRUE(reader.isValid());
        for (const auto& [name, entry] : reader.Members()) {
            int offset = 0, size = 0;
            ASSERT_TRUE(reader.getFileInfo(name.c_str(), offset, size)) << name;
            members[name] = {offset, size};
        }
    }
    kez::FileSystemInterface::DestroyInstance();
    auto member = [&](std::string name) -> std::string {
        for (char& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        const auto it = members.find(name);
        if (it == members.end() || size_t(it->second.first) + size_t(it->second.second) > archive.size())
            return "";
        return archive.substr(size_t(it->second.first), size_t(it->second.second));
    };
    int checked = 0;
    for (int id = 0; id < SOUND_COUNT; ++id) {
        const std::string name = SOUND_FILE_NAMES[id];
        if (name.empty())
            continue;
        SCOPED_TRACE(testing::Message() << "sound " << id << " " << name);
        int frames = 0, peak = -1;
        if (name.ends_with(".it")) {
            EXPECT_TRUE(member(name) == file(name));
            peak = decodedPeak(kez::DecoderModFactory, file(name), &frames);
            EXPECT_GT(frames, 32000 * 2);  // a tune, not a blip
        } else if (name.ends_with(".wav")) {
            peak = decodedPeak(kez::DecoderMSWavFactory, member(name), &frames);
            EXPECT_GT(frames, 22050 / 50);
        } else {
            peak = decodedPeak(kez::DecoderMPC8Factory, member(name + ".mpc"), &frames);
            EXPECT_GT(frames, 44100 / 50);
        }
        EXPECT_GT(peak, 3000);
        ++checked;
    }
    EXPECT_EQ(checked, 166);
}

// Every sprite of the pack tables parses through the game's sprite reader, its images exist,
// and it holds at least the frames, animations and modules the game's code indexes.
TEST_F(DataBuilder, EverySpriteParsesAndHoldsWhatTheGameIndexes)
{
    struct Min {
        const char* pack;
        int row, frames, anims, modules;
    };
    const Min minima[] = {
        {"2", 0, 1, 0, 256},     {"2", 5, 1, 0, 256},    {"4", 0, 1, 0, 1},     {"8", 0, 308, 0, 1},
        {"9", 0, 1, 30, 1},      {"9", 10, 174, 0, 1},   {"9", 11, 80, 0, 1},   {"9", 12, 174, 0, 1},
        {"9", 13, 40, 0, 1},     {"9", 16, 1, 3, 1},     {"9", 25, 1, 7, 1},    {"9", 29, 12, 0, 1},
        {"9", 30, 182, 24, 1},   {"9", 31, 4, 2, 1},     {"9", 33, 1, 7, 1},    {"9", 35, 12, 0, 1},
        {"9", 36, 1, 14, 1},     {"9", 38, 6, 0, 1},     {"9", 42, 6, 0, 1},    {"9", 43, 24, 12, 1},
        {"9", 44, 1, 24, 1},     {"9", 45, 2, 0, 1},     {"9", 46, 1, 18, 1},   {"9", 47, 1, 4, 1},
        {"9", 51, 1, 5, 1},      {"9", 53, 1, 5, 1},     {"9", 54, 10, 0, 1},   {"9", 56, 50, 0, 1},
        {"9", 57, 37, 0, 1},     {"9", 58, 1, 2, 1},     {"9", 60, 1, 6, 1},    {"9", 61, 1, 8, 1},
        {"9", 62, 545, 84, 71},  {"9", 63, 59, 21, 48},  {"9", 64, 65, 16, 23}, {"9", 65, 8, 0, 1},
        {"9", 66, 23, 15, 29},   {"9", 67, 1, 42, 1},    {"9", 70, 86, 20, 77}, {"9", 73, 1, 10, 1},
        {"9", 82, 1, 21, 1},     {"11", 0, 1, 27, 1},    {"15", 2, 5, 0, 1},    {"15", 14, 8, 0, 1},
        {"15", 24, 4, 0, 1},     {"15", 25, 95, 0, 1},   {"15", 29, 74, 15, 1}, {"15", 30, 1, 28, 1},
        {"15", 31, 118, 30, 53}, {"15", 32, 80, 27, 50}, {"15", 33, 30, 0, 1},  {"15", 34, 1, 0, 2},
        {"15", 35, 84, 0, 1},    {"15", 36, 9, 0, 1},    {"15", 37, 20, 0, 1},  {"15", 38, 1, 4, 3},
    };
    std::map<std::pair<std::string, int>, Min> wanted;
    for (const Min& m : minima)
        wanted[{m.pack, m.row}] = m;
    int parsed = 0;
    for (const SPackTable& table : PACK_TABLES) {
        if (!table.textures)
            continue;
        const std::string folder = formats::sprites::ModeFolder(table.folder);
        for (int row = 0; row < table.count; ++row) {
            // Empty rows name nothing; the font pack's last row is a typed array, not a sprite.
            if (!*table.names[row] || std::string(table.names[row]).ends_with(".ARRAY"))
                continue;
            const std::string name = folder + "/" + table.names[row] + ".bsprite";
            SCOPED_TRACE(name);
            const std::string& bytes = file(name);
            ASSERT_FALSE(bytes.empty());
            CAISprite sprite;
            ASSERT_TRUE(sprite.Load(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), name.c_str()));
            ++parsed;
            std::string images = table.textures[row];
            for (size_t start = 0; start < images.size();) {
                const size_t end = std::min(images.find(';', start), images.size());
                std::string image = images.substr(start, end - start);
                start = end + 1;
                // The brick sheet is read as its location's variant.
                if (image == "bricks_all") {
                    for (int act = 1; act <= 7; ++act)
                        EXPECT_FALSE(file(folder + "/bricks_all_act" + std::to_string(act) + ".png").empty()) << act;
                    continue;
                }
                EXPECT_FALSE(file(folder + "/" + image + ".png").empty()) << image;
            }
            const auto it = wanted.find({table.folder, row});
            if (it == wanted.end())
                continue;
            EXPECT_GE(sprite.m_frameCount, it->second.frames);
            EXPECT_GE(sprite.m_animCount, it->second.anims);
            EXPECT_GE(sprite.m_moduleCount, it->second.modules);
        }
    }
    EXPECT_GT(parsed, 100);
}

// Markers the game reads by module index sit in the frames that carry them.
TEST_F(DataBuilder, MarkersAreWhereTheGameLooks)
{
    const struct {
        std::string path;
        int frame, module;
    } cases[] = {
        {"15_P/Bricks_Menu.bsprite", 0, 50},
        {"15_P/Bricks_Menu.bsprite", 0, 51},
        {"15_P/Bricks_Menu.bsprite", 0, 52},
        {"15_P/menu_title.bsprite", 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " module " + std::to_string(c.module));
        const std::string& bytes = file(c.path);
        CAISprite sprite;
        ASSERT_TRUE(sprite.Load(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
        EXPECT_EQ(sprite.GetNumFrameMarkers(c.frame, c.module), 1);
    }
}

// The menu's signboard: in every frame of its entering and leaving animations no two bricks
// overlap, and each entering animation ends with every brick at rest inside the window.
TEST_F(DataBuilder, SignboardBricksStayApartAndInsideTheWindow)
{
    const std::string& bytes = file("15_P/Bricks_Menu.bsprite");
    CAISprite sprite;
    ASSERT_TRUE(sprite.Load(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    struct Rect {
        int x0, y0, x1, y1;
    };
    // The bricks of a frame in window pixels (the design area sits at (-20, 32)).
    auto bricks = [&](int frame) {
        std::vector<Rect> out;
        for (int i = 0; i < sprite.FrameFModuleCount(frame); ++i) {
            const CAISprite::SFModule fm = sprite.FModule(sprite.FrameFirstFModule(frame) + i);
            const int w = sprite.m_moduleW[size_t(fm.index)], h = sprite.m_moduleH[size_t(fm.index)];
            if (w >= 200)
                out.push_back({fm.x - 20, fm.y + 32, fm.x - 20 + w, fm.y + 32 + h});
        }
        return out;
    };
    for (const int anim : {0, 19, 1, 2, 3, 20, 27, 28, 29}) {
        SCOPED_TRACE("animation " + std::to_string(anim));
        const int count = sprite.AnimAFrameCount(anim);
        ASSERT_GT(count, 0);
        for (int f = 0; f < count; ++f) {
            const std::vector<Rect> r = bricks(sprite.AFrame(sprite.AnimFirstAFrame(anim) + f).frame);
            for (size_t a = 0; a < r.size(); ++a)
                for (size_t b = a + 1; b < r.size(); ++b)
                    EXPECT_TRUE(r[a].x1 <= r[b].x0 || r[b].x1 <= r[a].x0 || r[a].y1 <= r[b].y0 || r[b].y1 <= r[a].y0)
                        << "frame " << f << ": bricks " << a << " and " << b;
            if (f == count - 1 && (anim == 0 || anim == 19)) {
                ASSERT_EQ(r.size(), anim == 0 ? 3u : 2u);
                for (const Rect& b : r)
                    EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= 600 && b.y1 <= 1024)
                        << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1;
            }
        }
    }
}

// The nine string tables decode through the game's reader with a text for every id the menus
// show, each language its translation, Chinese, Japanese and Korean as glyphs of their sheets.
TEST_F(DataBuilder, StringTablesGiveEveryLanguageItsTexts)
{
    const int shown[] = {1, 206, 207, 230, 235, 236, 240, 253, 311, 319, 321, 387, 910, 952, 953, 954, 1010, 1040};
    for (int language = 0; language < LANGUAGE_COUNT; ++language) {
        SCOPED_TRACE(LANGUAGE_CODES[language]);
        const std::string& bytes = file(SMALL_FONT_STRING_FILES[language]);
        ASSERT_FALSE(bytes.empty());
        std::vector<wchar_t*> table(SMALL_STRING_COUNT, nullptr);
        CStringManager::DecodeTable(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), table.data(),
                                    SMALL_STRING_COUNT, language);
        std::wstring play;
        for (const wchar_t* p = table[952]; p && *p; ++p) {
            if (CStringManager::IsWCharLanguage(language)) {
                // Glyph index -> code point through the language's table.
                const SGlyphTable glyphs = SmallGlyphTable(language);
                ASSERT_GE(*p, 1);
                ASSERT_LE(*p, glyphs.count);
                play += wchar_t(glyphs.codePoints[*p - 1]);
            } else {
                play += *p;
            }
        }
        // The builder's text of the language (English where no translation is shipped), read back.
        const std::string expected = qdata::languageTexts(language).texts[952];
        EXPECT_EQ(formats::lang::Utf8(std::u32string(play.begin(), play.end())),
                  formats::lang::Utf8(qdata::tableText(expected, language)));
        if (language >= 5 && language <= 7) {
            static const char* const kPlay[3] = {"\u5F00\u59CB", "\u30D7\u30EC\u30A4", "\uD50C\uB808\uC774"};
            EXPECT_EQ(expected, kPlay[language - 5]);  // a text in the language's own script
        }
        for (int id : shown)
            EXPECT_TRUE(table[size_t(id)] && *table[size_t(id)]) << "id " << id;
        EXPECT_TRUE(table[SMALL_STRING_COUNT - 1] != nullptr);  // the table runs to its last id
        for (wchar_t* p : table)
            delete[] p;
        if (CStringManager::IsWCharLanguage(language)) {
            EXPECT_FALSE(file(BIG_FONT_STRING_FILES[language]).empty());
        }
    }
}

// Every file of the game's effect table parses through the effect reader, and every texture its
// emitters name is in the data.
TEST_F(DataBuilder, EveryEffectOfTheTableParsesAndHasItsTextures)
{
    for (int type = 0; type < SFX_EFFECT_TYPE_COUNT; ++type) {
        const std::string name = g_chEffectFileName[type];
        SCOPED_TRACE(name);
        const std::string& bytes = file(name);
        ASSERT_FALSE(bytes.empty());
        beff::SFile effect;
        std::string error;
        EXPECT_TRUE(beff::parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), effect, error)) << error;
        EXPECT_FALSE(effect.entries.empty());
    }
    for (const std::string& texture : formats::effects::sampleTextureNames())
        EXPECT_FALSE(file(texture).empty()) << texture;
}

TEST_F(DataBuilder, SceneFileAndGlyphSheetsOpenThroughTheirReaders)
{
    std::string image = file("DefaultEffects.bdae");
    ASSERT_FALSE(image.empty());
    pravik::res::File scene;
    EXPECT_FALSE(scene.Init(image.data(), uint32_t(image.size()))) << scene.error();
    EXPECT_TRUE(scene.isValid());

    for (const char* language : {"cn", "jp", "ko"})
        for (const char* size : {"small", "large"}) {
            const std::string name = std::string("unicode_text_res/font_") + language + "_" + size;
            SCOPED_TRACE(name);
            const std::string& metrics = file(name + ".bin");
            EXPECT_FALSE(file(name + ".png").empty());
            CZyFontCS font;
            const auto style = std::string(size) == "small" ? CZyFont::FONT_SMALL : CZyFont::FONT_LARGE;
            EXPECT_TRUE(font.LoadMetrics(reinterpret_cast<const uint8_t*>(metrics.data()), metrics.size(), style));
        }
}

// Every language draws players' names: the six bitmap fonts hold a record with ink for each
// character past Latin-1 the players' glyphs list (letters, symbols, the replacement mark), and
// the glyph sheets a glyph for each entry of their tables, those characters among them.
TEST_F(DataBuilder, EveryFontHoldsThePlayersCharacters)
{
    const std::span<const char32_t> extras = player_glyphs::Extras();
    for (int row = 0; row < 6; ++row) {
        const std::string name = formats::sprites::ModeFolder(PACK_FONT) + "/" + PACK_FONT_2_NAME[row] + ".bsprite";
        SCOPED_TRACE(name);
        const std::string& bytes = file(name);
        CAISprite font;
        ASSERT_TRUE(font.Load(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), name.c_str()));
        ASSERT_EQ(font.FrameFModuleCount(0), 256 + int(extras.size()));
        for (size_t i = 0; i < extras.size(); ++i) {
            const CAISprite::SFModule fm = font.FModule(256 + int(i));
            ASSERT_LT(fm.index, font.m_moduleCount);
            EXPECT_GT(font.m_moduleW[size_t(fm.index)], 2) << std::hex << uint32_t(extras[i]);
        }
    }
    for (const auto& [language, file_] : {std::pair{5, "cn"}, std::pair{6, "jp"}, std::pair{7, "ko"}}) {
        const std::string& metrics = file(std::string("unicode_text_res/font_") + file_ + "_small.bin");
        ASSERT_GE(metrics.size(), 4u);
        EXPECT_EQ(uint8_t(metrics[0]) | uint8_t(metrics[1]) << 8, SmallGlyphTable(language).count) << file_;
    }
}

}  // namespace

// The world map's and the level selection's layers, read back by the tool's layer listing, and
// the level buttons' animations of GUI 32, each a look of its own.
TEST_F(DataBuilder, TheMapAndLevelLayersHoldWhatTheirScreensRead)
{
    ASSERT_FALSE(s_root.empty()) << s_output;
    auto rows = [](const std::string& file) {
        const test::ToolResult r = test::runTool("layers " + test::quoted(file));
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::vector<int>> out;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream in(line);
            std::vector<int> v;
            for (int x; in >> x;)
                v.push_back(x);
            out.push_back(v);
        }
        return out;
    };
    const std::string layers = s_root + "/app/native/data/14/GUIlevel";
    const auto map = rows(layers + "12.layers");  // layer 11
    ASSERT_EQ(map.size(), 87u);
    EXPECT_EQ(map[86][1], 2) << "the description is a text area";
    const auto levels = rows(layers + "29.layers");  // layer 28
    ASSERT_EQ(levels.size(), 122u);
    // Columns: element, kind, id, x, y, n, then values 5 onward.
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(levels[size_t(4 + i)][1], 1) << i;
        EXPECT_EQ(levels[size_t(4 + i)][6], 32) << i;  // GUI 32's button
        EXPECT_EQ(levels[size_t(37 + i)][1], 2) << i;  // label boxes are text areas
    }
    for (int l = 0; l < 7; ++l)
        EXPECT_EQ(levels[size_t(115 + l)][6], 14) << l;  // the location's picture
    for (int t : {49, 50, 51, 52, 53, 69})
        EXPECT_EQ(levels[size_t(t)][1], 2) << t;

    CAISprite gui;
    const std::string& bytes =
        file(formats::sprites::ModeFolder("15") + "/" + FindPackTable("15")->names[32] + ".bsprite");
    ASSERT_TRUE(gui.Load(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "gui 32"));
    std::set<int> looks;
    for (int anim : {8, 9, 11, 12, 14, 16, 19, 20, 21}) {
        ASSERT_GT(gui.AnimAFrameCount(anim), 0) << anim;
        looks.insert(gui.AFrame(gui.AnimFirstAFrame(anim)).frame);
    }
    EXPECT_EQ(looks.size(), 9u);
}

// The shop's layers and pictures: the buy list's layers at their sizes with the rows' tiles of
// GUI 25, its frames drawn for their roles (each role its own look), and the bomb button's
// animations of the touch sprite.
TEST_F(DataBuilder, TheShopLayersAndPicturesHoldWhatTheirScreensRead)
{
    ASSERT_FALSE(s_root.empty()) << s_output;
    const std::string layers = s_root + "/app/native/data/14/GUIlevel";
    const struct {
        int layer;
        size_t elements;
        int firstRow;
    } sizes[] = {{3, 52, 16}, {5, 30, 0}, {6, 18, 0}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.layer);
        const test::ToolResult r =
            test::runTool("layers " + test::quoted(layers + std::to_string(s.layer + 1) + ".layers"));
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::vector<int>> rows;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream in(line);
            std::vector<int> v;
            for (int x; in >> x;)
                v.push_back(x);
            rows.push_back(v);
        }
        ASSERT_EQ(rows.size(), s.elements);
        // Columns: element, kind, id, x, y, n, then values 5 onward: the first row's tile is GUI 25's.
        EXPECT_EQ(rows[size_t(s.firstRow)][1], 1);
        EXPECT_EQ(rows[size_t(s.firstRow)][6], 25);
    }

    auto load = [this](CAISprite& sprite, int item) {
        const std::string& bytes =
            file(formats::sprites::ModeFolder("15") + "/" + FindPackTable("15")->names[item] + ".bsprite");
        return sprite.Load(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "gui");
    };
    CAISprite shop;
    ASSERT_TRUE(load(shop, 25));
    ASSERT_GE(shop.m_frameCount, 95);
    std::set<std::pair<int, int>> sizesSeen;
    int distinct = 0;
    for (int f : {0, 3, 17, 21, 44, 68, 72, 76, 77, 78, 79, 80}) {
        int r[4];
        shop.GetFrameRect(r, f, 0, 0, 0);
        distinct += sizesSeen.insert({r[2] - r[0], r[3] - r[1]}).second;
    }
    EXPECT_GE(distinct, 9) << "the roles are drawn at their own sizes";

    CAISprite touch;
    ASSERT_TRUE(load(touch, 29));
    std::set<int> bomb;
    for (int anim : {4, 9, 11, 12, 13, 14}) {
        ASSERT_GT(touch.AnimAFrameCount(anim), 0) << anim;
        bomb.insert(touch.AFrame(touch.AnimFirstAFrame(anim)).frame);
    }
    EXPECT_EQ(bomb.size(), 6u) << "each bomb state its own picture";
}

// Pictures that carry words carry each language's own: for every language whose text differs
// from the English, the frame the game paints in that language holds a word picture of its own
// (another place in the atlas, or another size) beside the same body.
TEST_F(DataBuilder, PicturesWithWordsCarryEachLanguagesWords)
{
    auto load = [this](CAISprite& sprite, int item) {
        const std::string& bytes =
            file(formats::sprites::ModeFolder("15") + "/" + FindPackTable("15")->names[item] + ".bsprite");
        return sprite.Load(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "words");
    };
    struct Picture {
        const char* what;
        int item, text;
        int (*frame)(const CAISprite&, int language);  // -1: missing
    };
    // Frames through an animation: its first (the logo's idle one: a frame a float offset).
    static auto animFrame = [](const CAISprite& s, int anim) {
        return s.AnimAFrameCount(anim) > 0 ? s.AFrame(s.AnimFirstAFrame(anim)).frame : -1;
    };
    const Picture pictures[] = {
        {"title line", 2, 46, [](const CAISprite&, int l) { return 5 + l; }},
        {"Green Hills", 14, 311, [](const CAISprite&, int l) { return 8 * l; }},
        {"Night Castle", 14, 317, [](const CAISprite&, int l) { return 8 * l + 6; }},
        {"shop on the map", 14, 319, [](const CAISprite&, int l) { return 8 * l + 7; }},
        {"Add-ons", 25, 48, [](const CAISprite&, int l) { return 95 + 3 * l; }},
        {"System", 25, 50, [](const CAISprite&, int l) { return 95 + 3 * l + 2; }},
        {"logo line", 30, 47, [](const CAISprite& s, int l) { return animFrame(s, 28 + 3 * l + 2); }},
        {"online", 30, 53, [](const CAISprite& s, int l) { return animFrame(s, 55 + l); }},
    };
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.what);
        CAISprite sprite;
        ASSERT_TRUE(load(sprite, p.item));
        // The frame's two image modules, body then word, as atlas rectangles.
        auto pieces = [&](int language) {
            std::vector<std::array<int, 4>> out;
            const int f = p.frame(sprite, language);
            for (int k = 0; k < sprite.FrameFModuleCount(f); ++k) {
                const int m = sprite.FModule(sprite.FrameFirstFModule(f) + k).index;
                out.push_back({sprite.m_moduleX[size_t(m)], sprite.m_moduleY[size_t(m)], sprite.m_moduleW[size_t(m)],
                               sprite.m_moduleH[size_t(m)]});
            }
            return out;
        };
        const auto english = pieces(0);
        ASSERT_EQ(english.size(), 2u);
        int own = 0;
        for (int language = 1; language < 9; ++language) {
            SCOPED_TRACE(language);
            const auto words = pieces(language);
            ASSERT_EQ(words.size(), 2u);
            EXPECT_EQ(words[0], english[0]) << "one body for every language";
            if (qdata::pictureText(language, p.text) != qdata::pictureText(0, p.text)) {
                EXPECT_NE(words[1], english[1]) << qdata::pictureText(language, p.text);
                ++own;
            }
        }
        EXPECT_GE(own, 5) << "most languages have their own word";
    }
}
