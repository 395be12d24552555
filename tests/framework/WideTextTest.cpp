/*
 * Checks WSPRINTFW's directives (zero-filled %d, wide strings through %s and %w, dropped unknown
 * directives) and its glyph mode, then the droid_ wide-string helpers. Glyph mode runs while an
 * IWideFormatGlyphs is registered through SetWideFormatGlyphs. That registration is global, so the
 * glyph test clears it again at its end.
 */
#include "framework/WideFormat.h"
#include "framework/WideString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(WideFormat, Directives)
{
    wchar_t out[64];
    // Each case formats one int into out. In "zeros before minus", -5 under %04d gives "00-5": the
    // minus counts toward the width, and the zeros go in front of it.
    const struct {
        const char* what;
        const wchar_t* format;
        int value;
        const wchar_t* expected;
    } kCases[] = {
        {"zero fill", L"%03d", 7, L"007"},
        {"wider number", L"%03d", 1234, L"1234"},
        {"zeros before minus", L"%04d", -5, L"00-5"},
        {"plain", L"n=%d!", -12, L"n=-12!"},
        {"unknown directive dropped", L"A%xB", 0, L"AB"},
        {"zero without width dropped", L"A%0xB", 0, L"AB"},
        {"trailing percent", L"A%", 0, L"A"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // out holds 64 units, far more than any case here needs.
        WSPRINTFW(out, c.format, c.value);
        EXPECT_EQ(std::wstring(out), c.expected);
    }
    // %s and %w both take wide strings here, and both are copied as they are.
    WSPRINTFW(out, L"[%s|%w|%d]", L"ab", L"cd", 3);
    EXPECT_EQ(std::wstring(out), L"[ab|cd|3]");
}

namespace {
// Glyph index of a character: its code + 1000, so converted text stands out.
struct SGlyphs : IWideFormatGlyphs {
    bool IsWCharLanguage() override { return true; }
    // Both conversions add 1000, so the test can check exactly which characters the formatter
    // converted.
    wchar_t GetIndexFromWChar(wchar_t c) override { return c + 1000; }
    wchar_t ChangeWCharToIndex(wchar_t c) override { return c + 1000; }
    // The formatter reads this flag and may switch it with SetIsChangeWCharToIndex. The test
    // checks that it ends the call as it began.
    bool IsChangeWCharToIndex() override { return change; }
    // Counts font resets. One formatted call in glyph mode is expected to cause exactly one.
    void ResetFontID() override { ++resets; }
    void SetIsChangeWCharToIndex(bool on) override { change = on; }
    bool change = false;
    int resets = 0;
};
}  // namespace

TEST(WideFormat, IndexedLanguagesTakeDirectivesAsGlyphsAndConvertWhatTheyAdd)
{
    SGlyphs g;
    // Glyph mode lasts until the nullptr registration at the end of the test.
    SetWideFormatGlyphs(&g);
    // A format of the string table: glyphs, with glyph directives; a raw '%' in it is a glyph.
    const wchar_t format[] = {L'A',        1000 + L'%', 1000 + L'0', 1000 + L'2', 1000 + L'd', 1000 + L'%',
                              1000 + L's', 1000 + L'%', 1000 + L'w', L'%',        L'd',        0};
    // Already glyph indices. %s copies them unchanged, while %w converts the L"xy" it inserts.
    const wchar_t glyphText[] = {5, 6, 0};
    wchar_t out[32];
    g.change = true;
    // In the result, the glyph-coded %02d gives the glyphs of '0' and '7', and the trailing raw
    // L'%' L'd' stay two plain characters.
    WSPRINTFW(out, format, 7, glyphText, L"xy");
    const wchar_t expected[] = {L'A', 1000 + L'0', 1000 + L'7', 5, 6, 1000 + L'x', 1000 + L'y', L'%', L'd', 0};
    EXPECT_EQ(std::wstring(out), std::wstring(expected));  // its own glyphs kept as they are
    EXPECT_TRUE(g.change);                                 // and is on again after
    EXPECT_EQ(g.resets, 1);

    // A format with no glyph-coded directive: its plain character comes out converted.
    WSPRINTFW(out, L"B");
    EXPECT_EQ(out[0], 1000 + L'B');
    SetWideFormatGlyphs(nullptr);
}

TEST(WideString, CopiesAndWidening)
{
    wchar_t w[16];
    droid_wcscpy(w, L"ab");
    droid_wcscat(w, L"cd");
    EXPECT_EQ(std::wstring(w), L"abcd");
    EXPECT_EQ(droid_wcslen(w), 4);
    // A null destination returns null.
    EXPECT_EQ(droid_wcscpy(nullptr, L"x"), nullptr);

    char n[8];
    std::memset(n, 'Z', sizeof n);
    // Asked for 4 units, it writes exactly the 4 characters and no terminator.
    EXPECT_EQ(droid_wcstombs(n, L"abcd", 4), 4);
    EXPECT_EQ(n[4], 'Z');  // exactly n units: no terminator
    EXPECT_EQ(droid_wcstombs(n, L"ab", 4), 2);
    EXPECT_STREQ(n, "ab");

    wchar_t wide[8];
    // A byte above 0x7F widens as a signed char, as the next line checks.
    EXPECT_EQ(droid_mbstowcs(wide, "\xE9x", 8), 2);
    EXPECT_EQ(wide[0], -23);  // sign-extended
    EXPECT_EQ(wide[2], 0);
    // A limit of 0 writes nothing.
    EXPECT_EQ(droid_mbstowcs(wide, "abc", 0), 0);

    wchar_t f[16];
    // The buffer size of 6 cuts "42-long" to five characters plus a terminator, and the return is
    // the number written.
    EXPECT_EQ(droid_swprintf(f, 6, "%d-%s", 42, "long"), 5);  // the scratch holds 5 bytes and a 0
    EXPECT_EQ(std::wstring(f), L"42-lo");
}
