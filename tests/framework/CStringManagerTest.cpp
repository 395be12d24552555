#include "framework/CStringManager.h"
#include "framework/GlyphTables.h"
#include "tests/framework/DataDir.h"
#include "tests/framework/GameStub.h"
#include "tools/formats/LangWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lang = formats::lang;

namespace {

std::u32string text(const wchar_t* s) { return std::u32string(s, s + std::wcslen(s)); }

// A small table whose string n is "s<n>".
std::vector<std::u32string> numbered()
{
    std::vector<std::u32string> v;
    for (int i = 0; i < SMALL_STRING_COUNT; ++i) {
        const std::string s = "s" + std::to_string(i);
        v.emplace_back(s.begin(), s.end());
    }
    return v;
}

}  // namespace

TEST(CStringManager, IdsAndTheirTables)
{
    test::DataDir data;
    test::GameStub game;
    data.put(SMALL_FONT_STRING_FILES[0], lang::Write(numbered(), 0));
    CStringManager m;
    m.LoadString(0);
    const struct {
        int id;
        std::u32string expect;
    } kIds[] = {
        {0, U"s0"},       {202, U"s202"}, {2049, U"s202"}, {1213, U"s1213"}, {3060, U"s1213"},
        {1499, U"s1499"}, {1500, U""},    {2048, U""},     {3061, U""},      {-1, U""},
    };
    for (const auto& c : kIds) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(m.GetString(c.id), nullptr);
        EXPECT_EQ(text(m.GetString(c.id)), c.expect);
    }
    // A language whose file is missing answers empty texts.
    m.SetLanguage(3);
    m.LoadString(3);
    EXPECT_EQ(text(m.GetString(5)), U"");
}

TEST(CStringManager, DecodesUtf8AndPadsToFour)
{
    const std::vector<std::string> strings = {"", "abc", "abcd", "\xC3\xA9", "\xE2\x80\xA6!", "x"};
    const std::vector<uint8_t> file = lang::WriteBytes(strings);
    EXPECT_EQ(file.size(), 4u + 4 + 4 + 8 + 4 + 8 + 4);  // 0-, 3- and 4-byte strings take 4, 4 and 8
    wchar_t* table[6] = {};
    CStringManager::DecodeTable(file.data(), file.size(), table, 6, 0);
    const std::u32string expect[] = {U"", U"abc", U"abcd", U"\u00E9", U"\u2026!", U"x"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(table[i], nullptr);
        EXPECT_EQ(text(table[i]), expect[i]);
        delete[] table[i];
    }
}

TEST(CStringManager, BrokenUtf8IsDroppedAndCounted)
{
    const struct {
        const char* bytes;
        std::u32string text;
        int malformed;
    } kCases[] = {
        {"a\xC3\xA9\xE2\x80\xA6", U"a\u00E9\u2026", 0},
        {"a\x80"
         "b",
         U"ab", 1},  // a stray continuation
        {"\xC0\xAF"
         "c",
         U"c", 2},  // an overlong '/': neither byte is text
        {"\xED\xA0\x80"
         "d",
         U"d", 3},  // a surrogate
        {"\xF0\x9F\x98\x80"
         "e",
         U"e", 1},               // past U+FFFF: one character the game cannot hold
        {"f\xE2\x80", U"f", 2},  // cut by the terminator
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.bytes);
        const std::vector<uint8_t> file = lang::WriteBytes({c.bytes});
        wchar_t* table[1] = {};
        EXPECT_EQ(CStringManager::DecodeTable(file.data(), file.size(), table, 1, 0), c.malformed);
        ASSERT_NE(table[0], nullptr);
        EXPECT_EQ(text(table[0]), c.text);
        delete[] table[0];
    }
}

TEST(CStringManager, CutTablesLoadWithoutOverreading)
{
    // A lead byte whose sequence the terminator or the file cuts ends its string there.
    const std::vector<uint8_t> full = lang::WriteBytes({"ab", "\xE2\x80", "\xC3", "zz\xE2\x80\xA6"});
    for (size_t n = 4; n <= full.size(); ++n) {
        SCOPED_TRACE(n);
        // Copied into a block of exactly n bytes, so a read past it is caught by the sanitizers.
        std::vector<uint8_t> cut(full.begin(), full.begin() + n);
        wchar_t* table[4] = {};
        CStringManager::DecodeTable(cut.data(), cut.size(), table, 4, 0);
        if (table[1]) {
            EXPECT_EQ(text(table[1]), U"");
        }
        if (table[2]) {
            EXPECT_EQ(text(table[2]), U"");
        }
        if (table[3]) {
            const std::u32string t = text(table[3]);
            EXPECT_TRUE(t == U"zz\u2026" || t == U"zz" || t == U"z" || t.empty()) << n;
        }
        for (wchar_t* s : table)
            delete[] s;
    }
    // The whole file: every string, the cut ones empty.
    wchar_t* table[4] = {};
    CStringManager::DecodeTable(full.data(), full.size(), table, 4, 0);
    EXPECT_EQ(text(table[0]), U"ab");
    EXPECT_EQ(text(table[3]), U"zz\u2026");
    for (wchar_t* s : table)
        delete[] s;
}

TEST(CStringManager, WideTablesAndGlyphIndices)
{
    test::DataDir data;
    test::GameStub game;
    std::vector<std::u32string> strings(SMALL_STRING_COUNT, U"");
    strings[7] = U"A\u6E38\u620F";  // "A" and two ideographs
    data.put(SMALL_FONT_STRING_FILES[5], lang::Write(strings, 5));
    data.put(BIG_FONT_STRING_FILES[5], lang::Write(std::vector<std::u32string>(BIG_STRING_COUNT, U"1"), 5));
    CStringManager m;
    m.SetLanguage(5);
    m.LoadString(5);
    const wchar_t* s = m.GetString(7);
    ASSERT_EQ(std::wcslen(s), 3u);
    EXPECT_EQ(s[0], BinarySearch(charMappingCN, SmallGlyphTable(5).count, 'A'));
    EXPECT_EQ(charMappingCN[s[1] - 1], 0x6E38);
    EXPECT_EQ(charMappingCN[s[2] - 1], 0x620F);

    wchar_t plain[] = L"AB";
    m.ChangeWCharToIndex(plain, 0, 2);
    EXPECT_EQ(plain[0], BinarySearch(charMappingCN, SmallGlyphTable(5).count, 'A'));
    EXPECT_EQ(m.GetIndexFromWChar(L' '), 1);
    game.westDigits = true;
    EXPECT_EQ(m.GetIndexFromWChar(L' '), -1);
    game.westDigits = false;

    // Large style: a glyph the large sheet lacks ends the text there.
    int lacking = -1;  // the first glyph of the small sheet that the large one lacks
    for (int i = 0; i < SmallGlyphTable(5).count && lacking < 0; ++i)
        if (BinarySearch(charMappingCNBIG, BigGlyphTable(5).count, charMappingCN[i]) < 0)
            lacking = i + 1;
    ASSERT_GT(lacking, 0);
    const wchar_t src[] = {wchar_t(BinarySearch(charMappingCN, SmallGlyphTable(5).count, '0')), wchar_t(lacking),
                           wchar_t(BinarySearch(charMappingCN, SmallGlyphTable(5).count, '1')), 0};
    wchar_t dst[128] = {};
    m.MappingSmallFontToLarge(src, dst);
    EXPECT_EQ(dst[0], BinarySearch(charMappingCNBIG, BigGlyphTable(5).count, '0'));
    EXPECT_EQ(dst[1], 0);
}

// The tables are written from the translations: each starts with the blank, '!' and '#' (the
// straight double quote is never a glyph), keeps at least its first size, ascends, and every
// glyph of a large sheet is one of its language's small sheet.
TEST(GlyphTables, SizesBoundsAndOrder)
{
    const struct {
        const char* name;
        SGlyphTable t;
        int least;
        int c1, c2, c3;
        SGlyphTable small;
    } kTables[] = {
        {"CN", SmallGlyphTable(5), 962, 0x20, 0x21, 0x22, {nullptr, 0}},
        {"JP", SmallGlyphTable(6), 670, 0x20, 0x21, 0x22, {nullptr, 0}},
        {"KO", SmallGlyphTable(7), 674, 0x20, 0x21, 0x22, {nullptr, 0}},
        {"CNBIG", BigGlyphTable(5), 125, 0x20, 0x21, 0x24, SmallGlyphTable(5)},
        {"JPBIG", BigGlyphTable(6), 119, 0x20, 0x21, 0x24, SmallGlyphTable(6)},
        {"KOBIG", BigGlyphTable(7), 119, 0x20, 0x21, 0x24, SmallGlyphTable(7)},
    };
    EXPECT_EQ(SmallGlyphTable(0).count, 0);
    EXPECT_EQ(BigGlyphTable(8).codePoints, nullptr);
    for (const auto& c : kTables) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.t.count, c.least);
        EXPECT_EQ(c.t.codePoints[0], c.c1);
        EXPECT_EQ(c.t.codePoints[1], c.c2);
        EXPECT_EQ(c.t.codePoints[2], c.c3);
        if (!c.small.codePoints) {  // the small sheets draw any printable ASCII a player's text holds
            for (int a = 0x20; a < 0x7F; ++a)
                EXPECT_GT(BinarySearch(c.t.codePoints, c.t.count, a), 0) << a;
        }
        for (int i = 0; i < c.t.count; ++i) {
            if (i) {
                ASSERT_LT(c.t.codePoints[i - 1], c.t.codePoints[i]);
            }
            if (c.small.codePoints) {
                ASSERT_GT(BinarySearch(c.small.codePoints, c.small.count, c.t.codePoints[i]), 0) << i;
            }
        }
    }
}
