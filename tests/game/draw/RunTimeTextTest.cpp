// Text made while playing (paths, players' titles and notes) drawn with the right glyphs in the
// glyph-sheet languages, breaking its lines where it asks to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CStringManager.h"
#include "framework/CZyFont.h"
#include "framework/GlyphTables.h"
#include "framework/PlayerGlyphs.h"
#include "game/draw/GameText.h"
#include "tests/game/GameTestSupport.h"
#include "tools/formats/GlyphSheet.h"

namespace run_time_text {

constexpr int EN = 0, DE = 2, CN = 5, JP = 6, KO = 7;

int glyphOf(int language, wchar_t c)
{
    const SGlyphTable t = SmallGlyphTable(language);
    return BinarySearch(t.codePoints, t.count, int(c));
}

// What each character of `text` should come out as: its glyph, the replacement mark's where the
// sheet lacks it.
std::wstring glyphsOf(int language, const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text) {
        const int g = glyphOf(language, c);
        out.push_back(wchar_t(g > 0 ? g : glyphOf(language, L'\uFFFD')));
    }
    return out;
}

class RunTimeText : public ::testing::Test {
protected:
    void language(int l) { g_pStringManager->SetLanguage(l); }
    void TearDown() override { g_pStringManager->SetLanguage(EN); }
    test::GameFixture f;
};

// Players' names are drawn in every language: printable ASCII and Latin-1, Latin Extended-A, the
// common symbols and the replacement mark are in each glyph table.
TEST_F(RunTimeText, EveryPlayersCharacterHasAGlyphInTheGlyphSheetLanguages)
{
    std::vector<char32_t> wanted;
    for (char32_t c = 0x20; c < 0x7F; ++c)
        wanted.push_back(c);
    for (char32_t c = 0xA0; c < 0x180; ++c)
        wanted.push_back(c);
    for (char32_t c : {U'\u2605', U'\u2606', U'\u266A', U'\u2665', U'\u2192', U'\u20AC', U'\u2122', U'\u201C',
                       U'\u2014', U'\u2026', U'\uFFFD'})
        wanted.push_back(c);
    for (char32_t c : player_glyphs::Extras())
        wanted.push_back(c);
    for (int l : {CN, JP, KO})
        for (char32_t c : wanted) {
            SCOPED_TRACE(std::to_string(l) + " " + std::to_string(int(c)));
            EXPECT_GT(glyphOf(l, wchar_t(c)), 0);
        }
    EXPECT_GE(int(player_glyphs::Extras().size()), 0x80 + 30);
}

TEST_F(RunTimeText, PathsAndTitlesBecomeTheirGlyphsInJapanese)
{
    language(JP);
    const struct {
        const wchar_t* text;
        std::wstring want;
    } rows[] = {
        {L"/root/.local/share/quendrax/levels/", glyphsOf(JP, L"/root/.local/share/quendrax/levels/")},
        {L"Kim's \"Big\" Wall #2 (50%)", glyphsOf(JP, L"Kim's \"Big\" Wall #2 (50%)")},
        {L"Caf\u00e9 cr\u00e8me \u2605 \u0150",
         glyphsOf(JP, L"Caf\u00e9 cr\u00e8me \u2605 \u0150")},               // a player's letters
        {L"a\U0001F600b\u0E01c", glyphsOf(JP, L"a\uFFFDb\uFFFDc")},          // characters no font has: the mark
        {L"a^1b|c\\d\te", glyphsOf(JP, L"a\uFFFD1b\uFFFDc\uFFFDd\uFFFDe")},  // markup from a file is shown, not obeyed
        {L"\u30c6\u30b9\u30c8", glyphsOf(JP, L"\u30c6\u30b9\u30c8")},        // the sheet's own kana
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        const std::wstring got = game_text::Drawable(row.text);
        EXPECT_EQ(got, row.want);
    }
    // The path's letters are the sheet's own: glyph - 1 is the code point's place in the table.
    const std::wstring path = game_text::Drawable(L"/levels");
    for (size_t i = 0; i < path.size(); ++i)
        EXPECT_EQ(charMappingJP[path[i] - 1], int(L"/levels"[i]));
}

TEST_F(RunTimeText, LatinLanguagesKeepThePlayersCharactersAndMarkTheRest)
{
    language(DE);
    EXPECT_EQ(game_text::Drawable(L"Gr\u00fcne H\u00fcgel \u0150\u017e \u2605\u266a\n~/x"),
              L"Gr\u00fcne H\u00fcgel \u0150\u017e \u2605\u266a\n~/x");
    EXPECT_EQ(game_text::Drawable(L"\u30c6x\u0080|^"), L"\uFFFDx\uFFFD\uFFFD\uFFFD");
    // Bytes of a file: UTF-8 decoded, a broken sequence one mark.
    EXPECT_EQ(game_text::DrawableUtf8("Caf\xC3\xA9 \xE2\x98\x85 \xE2\x98x"), L"Caf\u00e9 \u2605 \uFFFDx");
}

// A sheet with every glyph 8 wide, its ASCII characters where the data builder puts them.
template <class Font>
void loadJapaneseSheet(Font& font)
{
    const SGlyphTable t = SmallGlyphTable(JP);
    formats::glyphs::Metrics m;
    m.cellW = 16;
    m.cellH = 20;
    for (int i = 0; i < t.count; ++i) {
        m.glyphs.push_back({0, 8});
        if (t.codePoints[i] > ' ' && t.codePoints[i] < 128)
            m.chars[size_t(t.codePoints[i])] = int8_t(std::min(i, 127));
    }
    const auto bin = formats::glyphs::WriteBin(m);
    ASSERT_TRUE(font.LoadMetrics(bin.data(), bin.size(), CZyFont::FONT_SMALL));
    font.m_pipe[0] = m.chars[size_t('|')] + 1;
    font.m_backslash[0] = m.chars[size_t('\\')] + 1;
    font.m_letterN[0] = m.chars[size_t('n')] + 1;
}

TEST_F(RunTimeText, ALineBreakInMadeTextBreaksTheJapaneseLine)
{
    language(JP);
    CZyFontJP font;
    loadJapaneseSheet(font);
    // The custom levels page's hint: two texts of the tables and the folder, a line each.
    const std::wstring hint = glyphsOf(JP, L"\u30c6\u30b9\u30c8") + game_text::Drawable(L"\n") +
                              game_text::Drawable(L"/root/.local/share/quendrax/levels/") +
                              game_text::Drawable(L"\nKim's level");
    EXPECT_EQ(font.InitPage(hint.c_str(), 1000), 3);
    // Each line as wide as its text: the break's two units take no room.
    const std::wstring oneLine = glyphsOf(JP, L"\u30c6\u30b9\u30c8/root/.local/share/quendrax/levels/Kim's level");
    EXPECT_EQ(font.GetStringWidth(hint.c_str()), font.GetStringWidth(oneLine.c_str()));
    EXPECT_GT(font.GetStringWidth(oneLine.c_str()), 40 * 8);
}

}  // namespace run_time_text
