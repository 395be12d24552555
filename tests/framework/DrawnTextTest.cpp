// Text made at run time is drawn as the string tables' own: characters in the Latin languages,
// the language's glyph indices in Chinese, Japanese and Korean; a character the sheet lacks
// shows as the replacement mark, a line break as the backslash and n the glyph fonts break at,
// and the west digits' Latin font takes the characters themselves.
#include "framework/DrawnText.h"

#include "framework/CStringManager.h"
#include "framework/GlyphTables.h"
#include "tests/framework/GameStub.h"

#include <gtest/gtest.h>

#include <string>

namespace {

wchar_t glyph(int language, wchar_t c)
{
    return wchar_t(BinarySearch(SmallGlyphTable(language).codePoints, SmallGlyphTable(language).count, int(c)));
}

}  // namespace

TEST(DrawnText, EachLanguageGetsItsOwnUnits)
{
    test::GameStub game;
    CStringManager m;
    // Latin: the characters as they are, whatever their source.
    m.SetLanguage(1);
    EXPECT_EQ(drawn_text::FromUtf8("x1,3 \xC3\x89t\xC3\xA9"), L"x1,3 \u00C9t\u00E9");
    EXPECT_EQ(drawn_text::FromChars(L"a\nb"), L"a\nb");
    for (int language : {5, 6, 7}) {
        SCOPED_TRACE(language);
        m.SetLanguage(language);
        const std::wstring units = drawn_text::FromUtf8("x1.3 Left");
        ASSERT_EQ(units.size(), 9u);
        const std::wstring chars = L"x1.3 Left";
        for (size_t i = 0; i < chars.size(); ++i) {
            EXPECT_GT(units[i], 0);
            EXPECT_EQ(units[i], glyph(language, chars[i])) << i;
            EXPECT_EQ(SmallGlyphTable(language).codePoints[units[i] - 1], int32_t(chars[i])) << i;
        }
        EXPECT_EQ(drawn_text::Unit(L' '), glyph(language, L' '));
        // A character no sheet has and a bad byte are the replacement mark, a glyph of its own;
        // a player's accented letter and star are their own glyphs.
        const wchar_t mark = glyph(language, L'\uFFFD');
        EXPECT_GT(mark, 0);
        EXPECT_NE(mark, glyph(language, L'?'));
        EXPECT_EQ(drawn_text::FromChars(L"\u0E01"), std::wstring(1, mark));
        EXPECT_EQ(drawn_text::FromUtf8("\xFF"), std::wstring(1, mark));
        EXPECT_EQ(drawn_text::FromUtf8("\xC5\x90\xE2\x98\x85"),
                  (std::wstring{glyph(language, L'\u0150'), glyph(language, L'\u2605')}));
        EXPECT_GT(glyph(language, L'\u0150'), 0);
        EXPECT_EQ(drawn_text::FromChars(L"\n"), (std::wstring{glyph(language, L'\\'), glyph(language, L'n')}));
    }
    // The west digits' Latin font draws the characters.
    game.westDigits = true;
    EXPECT_EQ(drawn_text::FromChars(L"12:05"), L"12:05");
}

TEST(DrawnText, BuffersStayWithinTheirSize)
{
    test::GameStub game;
    CStringManager m;
    m.SetLanguage(6);
    wchar_t out[4] = {L'#', L'#', L'#', L'#'};
    EXPECT_EQ(drawn_text::FromUtf8("12345", out, 4), 3u);
    EXPECT_EQ(out[3], 0);
    // A break that would not fit whole is left out rather than halved.
    EXPECT_EQ(drawn_text::FromChars(L"ab\n", out, 4), 2u);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(drawn_text::FromChars(L"ab", out, 0), 0u);
    EXPECT_EQ(drawn_text::FromChars(L"ab", nullptr, 4), 0u);
    // Cut sequences never read past the text.
    EXPECT_EQ(drawn_text::FromUtf8(std::string_view("\xE6\xB8", 2)).size(), 2u);
}
