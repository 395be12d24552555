// Where a line of text may end, for every language the game speaks: Latin languages and Korean
// at blanks; Chinese and Japanese also between any two characters where one is a Chinese
// character or kana, except before closing punctuation and small kana or after an opening
// bracket. Everywhere a number stays with the Chinese or Japanese word it counts ("1 文字目",
// "第 3"), and a path may end a line after a '/'. The string tables' break marks are made by the
// same rules, and texts put together at run time are wrapped by them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace line_break {

bool NoLineStart(char32_t c);  // closing punctuation and small kana
bool NoLineEnd(char32_t c);    // opening brackets
bool IsCjk(char32_t c);        // a Chinese character, kana, hangul or their punctuation

enum class Script { Spaced, Korean, Cjk };
Script ScriptOf(int language);  // 5 Chinese and 6 Japanese: Cjk; 7 Korean; the rest Spaced

// A line may end before chars[at] (0 < at < size); blanks before it end the line with it.
bool MayBreakBefore(const std::u32string& chars, size_t at, Script script);

// [from, to) ranges of `chars` a line each, each as wide as `width(from, to)` says and no wider
// than `room` where a break allows it; a word wider than the room is cut where it must be. Blanks
// around a break are dropped, '\n' forces one. Never empty: an empty text is one empty line.
struct Range {
    size_t from, to;
};
std::vector<Range> Wrap(const std::u32string& chars, int room, const std::function<int(size_t, size_t)>& width,
                        Script script);

// `text` as the current language draws it (glyph indices in Chinese, Japanese and Korean, with
// their break marks and two-unit line breaks) wrapped to `room`, measured by `width` on the
// drawn units of a line; each line as drawn, a piece of `text` (its break marks kept: they take no
// room).
std::vector<std::wstring> WrapDrawn(const std::wstring& text, int room,
                                    const std::function<int(const std::wstring&)>& width);

// `text` as drawn (WrapDrawn's units), whole when `width` says it fits `room`, else cut short
// with `mark` (a drawn ellipsis) after it so that both fit.
std::wstring CutDrawn(std::wstring text, int room, const std::function<int(const std::wstring&)>& width,
                      const std::wstring& mark);

}  // namespace line_break
