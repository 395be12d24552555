// Texts the editor shows, wrapped to the screen: no line wider than the room, no character lost.
#include "game/editor/TextWrap.h"

#include <gtest/gtest.h>

namespace {

TEST(TextWrap, LinesFitAndKeepEveryCharacter)
{
    const auto width = [](const std::wstring& t) { return int(t.size()) * 10; };  // 10 px a character
    const struct {
        const wchar_t* text;
        std::vector<std::wstring> lines;
    } cases[] = {
        {L"", {L""}},
        {L"short", {L"short"}},
        {L"one two three four", {L"one two", L"three four"}},
        {L"a\nb  c", {L"a", L"b c"}},
        // A path wider than the room, and a script without spaces, broken between characters.
        {L"/home/ann/levels/x.level:3:10: bad", {L"/home/ann/", L"levels/x.l", L"evel:3:10:", L"bad"}},
        {L"\x65e0\x6cd5\x8bfb\x53d6\x8fd9\x4e2a\x5173\x5361\x3002\x8bf7\x4fee\x6539",
         {L"\x65e0\x6cd5\x8bfb\x53d6\x8fd9\x4e2a\x5173\x5361\x3002\x8bf7", L"\x4fee\x6539"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::wstring> lines = editor::WrapText(c.text, 100, width);
        EXPECT_EQ(lines, c.lines) << c.lines.size();
        for (const std::wstring& l : lines)
            EXPECT_LE(width(l), 100);
    }
}

// In a glyph language the text is glyph indices: its blank is the blank's index, and the index
// of a glyph may be the code of a blank or a line break, which breaks nothing there.
TEST(TextWrap, GlyphIndicesBreakAtTheBlanksGlyph)
{
    const auto width = [](const std::wstring& t) { return int(t.size()) * 10; };
    const wchar_t blank = 1, close = L'\n', space = L' ';  // ')' at index 10, some glyph at 32
    const std::wstring text = {'a', close, blank, 'b', space, 'c', blank, 'd', 'e', 'f', 'g', 'h', 'i', close};
    const std::vector<std::wstring> want = {{'a', close, blank, 'b', space, 'c'},
                                            {'d', 'e', 'f', 'g', 'h', 'i', close}};
    EXPECT_EQ(editor::WrapText(text, 70, width, blank, 0), want);
}

}  // namespace
