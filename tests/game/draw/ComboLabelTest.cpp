// The combo counter's word, in every language drawn with the bitmap fonts, through the shipped
// font and string tables: its glyphs stand in reading order from the label's place, side by
// side. Laid out the wrong way, each glyph sat a glyph's width off its place, and a word of
// unlike widths read garbled ("colpo" as "cd po").
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/CAISprite.h"
#include "framework/CStringManager.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/draw/PluralText.h"
#include "tests/framework/RecordingTarget.h"
#include "tests/framework/SizedTexture.h"
#include "tests/game/GameTestSupport.h"
#include "tests/tools/quendrax-data/SampleData.h"

namespace {

namespace fs = std::filesystem;

std::string fileBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ComboLabel, GlyphsStandInReadingOrderInEveryLanguage)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    const fs::path data = fs::path(root) / "app/native/data";
    ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
    ViDuz::SetClip(0, 0, 600, 1024);
    // The string tables read through the render device's file system, from a copy of the shipped ones.
    test::GameDevice device;
    ASSERT_TRUE(device.ok());
    fs::copy(data / "EN", device.dir.path() / "app/native/data/EN");
    test::GameFixture f;
    test::RecordingTarget rec;
    CStringManager* strings = CAIGame::GetStringManager();
    ASSERT_NE(strings, nullptr);

    // The HUD's font as the game loads it: the workhorse, font 5 of the font pack.
    const std::string bytes = fileBytes(data / "2/font05.bsprite");
    CAISprite font;
    ASSERT_TRUE(font.Load(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    font.LoadCharacterMap();
    font.m_textures = {test::SizedTexture::make(256, 512)};
    font.SetFontSpriteID(7);
    CAIGame::s_gameFonts[4] = CAIGame::_sprites[7] = &font;
    CAIGame::s_stateCurrent = STATE_INGAME;

    const struct {
        int language;
        const char* name;
    } kLanguages[] = {{0, "en"}, {1, "fr"}, {2, "de"}, {3, "it"}, {4, "es"}, {8, "pt_BR"}};
    for (const auto& l : kLanguages) {
        strings->LoadString(l.language);
        strings->SetLanguage(l.language);
        CAIGame::s_gameLanguage = l.language;
        for (int combo : {1, 2, 5, 12, 21}) {
            SCOPED_TRACE(std::string(l.name) + " " + std::to_string(combo));
            const std::wstring word = game_text::Plural(1006, unsigned(combo));
            ASSERT_FALSE(word.empty());
            CAIGame::s_nCombCountKeep = combo;
            CAIGame::s_nCombAlpha = 255;
            rec.quads.clear();
            CAIGame::PaintForCombSystem();
            std::vector<test::RecordingTarget::Quad> glyphs;
            for (const auto& q : rec.quads)
                if (q.kind != EQK_COLOURED)
                    glyphs.push_back(q);
            ASSERT_EQ(glyphs.size(),
                      size_t(std::count_if(word.begin(), word.end(), [](wchar_t c) { return c != L' '; })));
            const int x = int(Screen_Width() * (l.language == 4 ? 0.5 : 0.6)) + (combo >= 10 ? 25 : 20);
            // The first glyph at the label's left (a glyph's own bearing aside), each next one
            // right of the one before and overlapping it by no more than a bearing.
            EXPECT_NEAR(glyphs.front().left(), float(x), 3.f);
            for (size_t i = 1; i < glyphs.size(); ++i) {
                EXPECT_GT(glyphs[i].left(), glyphs[i - 1].left()) << i;
                EXPECT_LE(glyphs[i - 1].right() - glyphs[i].left(), 2.f) << "glyph " << i << " overlaps the one before";
            }
        }
    }
    CAIGame::s_gameFonts[4] = CAIGame::_sprites[7] = nullptr;
    CAIGame::s_gameLanguage = 0;
    strings->SetLanguage(0);
}

}  // namespace
