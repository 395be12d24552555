#include "framework/LineBreak.h"

#include "framework/CStringManager.h"
#include "framework/GameInterface.h"
#include "framework/GlyphTables.h"

#include <algorithm>
#include <string_view>

namespace line_break {

bool NoLineStart(char32_t c)
{
    static constexpr std::u32string_view kClosing =
        U"、。，．！？：；）」』】〕〉》…ー～・ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ!),.:;?%";
    return kClosing.find(c) != std::u32string_view::npos;
}

bool NoLineEnd(char32_t c)
{
    static constexpr std::u32string_view kOpening = U"（「『【〔〈《(";
    return kOpening.find(c) != std::u32string_view::npos;
}

bool IsCjk(char32_t c) { return c >= 0x2E80; }

Script ScriptOf(int language)
{
    return language == 5 || language == 6 ? Script::Cjk : language == 7 ? Script::Korean : Script::Spaced;
}

namespace {

bool isBlank(char32_t c) { return c == U' ' || c == 0x3000; }
bool isDigit(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= 0xFF10 && c <= 0xFF19); }

// Words that stand before the number they count ("第 3", "全 12").
bool countsBefore(char32_t c)
{
    static constexpr std::u32string_view kPrefixes = U"第全共約约每";
    return kPrefixes.find(c) != std::u32string_view::npos;
}

// chars[at] is one of the first three Chinese or Japanese characters after a number, blanks
// between them or not: the word that counts it ("1 文字目", "12 行目", "3개").
bool countsNumber(const std::u32string& chars, size_t at)
{
    if (!IsCjk(chars[at]) || countsBefore(chars[at]))
        return false;
    size_t q = at;
    int run = 0;
    while (q > 0 && IsCjk(chars[q - 1]) && !isBlank(chars[q - 1]) && !countsBefore(chars[q - 1])) {
        if (++run >= 3)
            return false;
        --q;
    }
    while (q > 0 && isBlank(chars[q - 1]))
        --q;
    return q > 0 && isDigit(chars[q - 1]);
}

}  // namespace

bool MayBreakBefore(const std::u32string& chars, size_t at, Script script)
{
    if (at == 0 || at >= chars.size())
        return false;
    const char32_t b = chars[at];
    if (isBlank(b) || b == U'\n')
        return false;
    size_t p = at;
    while (p > 0 && isBlank(chars[p - 1]))
        --p;
    if (p == 0)
        return false;
    const char32_t a = chars[p - 1];
    // A number and the word that counts it read as one, with a blank between them or not.
    if (countsNumber(chars, at) || (countsBefore(a) && isDigit(b)))
        return false;
    if (p < at || a == U'/')
        return true;
    return script == Script::Cjk && (IsCjk(a) || IsCjk(b)) && !NoLineStart(b) && !NoLineEnd(a);
}

std::vector<Range> Wrap(const std::u32string& chars, int room, const std::function<int(size_t, size_t)>& width,
                        Script script)
{
    const size_t n = chars.size();
    auto trimmed = [&](size_t from, size_t to) {
        while (to > from && isBlank(chars[to - 1]))
            --to;
        return to;
    };
    std::vector<Range> lines;
    size_t start = 0;
    while (true) {
        while (start < n && isBlank(chars[start]))
            ++start;
        size_t end = n, next = n, lastBreak = 0;
        for (size_t k = start; k < n; ++k) {
            if (chars[k] == U'\n') {
                end = k, next = k + 1;
                break;
            }
            if (k > start && MayBreakBefore(chars, k, script))
                lastBreak = k;
            if (width(start, trimmed(start, k + 1)) <= room)
                continue;
            // chars[k] does not fit: back to the last break, else the word is cut before it, or
            // before the closing mark or after the opening one it keeps to.
            end = lastBreak;
            if (end <= start) {
                end = std::max(k, start + 1);
                while (end > start + 1 && (NoLineStart(chars[end]) || NoLineEnd(chars[end - 1])))
                    --end;
            }
            next = end;
            break;
        }
        lines.push_back({start, trimmed(start, end)});
        if (next >= n)
            break;
        start = next;
    }
    return lines;
}

std::vector<std::wstring> WrapDrawn(const std::wstring& text, int room,
                                    const std::function<int(const std::wstring&)>& width)
{
    const CStringManager* m = CStringManager::Instance();
    const int language = m ? m->GetLanguage() : 0;
    const bool glyphs = m && m->IsWCharLanguage() && !GameInterface().UseWestDigits();
    const SGlyphTable table = glyphs ? SmallGlyphTable(language) : SGlyphTable{nullptr, 0};
    auto charOf = [&](wchar_t u) -> char32_t {
        if (!table.codePoints)
            return char32_t(u);
        return u >= 1 && int(u) <= table.count ? char32_t(table.codePoints[u - 1]) : U'?';
    };
    // The characters, each with the units it is drawn with. A break mark stays with the character
    // after it: it takes no room, and each line stays a piece of the text as it was made.
    std::u32string chars;
    std::vector<std::wstring> units;
    std::wstring marks;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = charOf(text[i]);
        if (table.codePoints && c == U'|') {
            marks += text[i];
            continue;
        }
        const size_t n = table.codePoints && c == U'\\' && i + 1 < text.size() && charOf(text[i + 1]) == U'n' ? 2 : 1;
        chars.push_back(n == 2 ? U'\n' : c);
        units.push_back(marks + text.substr(i, n));
        marks.clear();
        i += n - 1;
    }
    if (!units.empty())
        units.back() += marks;
    auto drawn = [&](size_t from, size_t to) {
        std::wstring line;
        for (size_t k = from; k < to; ++k)
            line += units[k];
        return line;
    };
    std::vector<std::wstring> lines;
    for (const Range& r : Wrap(
             chars, room, [&](size_t from, size_t to) { return width(drawn(from, to)); }, ScriptOf(language)))
        lines.push_back(drawn(r.from, r.to));
    return lines;
}

std::wstring CutDrawn(std::wstring text, int room, const std::function<int(const std::wstring&)>& width,
                      const std::wstring& mark)
{
    if (width(text) <= room)
        return text;
    while (!text.empty() && width(text + mark) > room)
        text.pop_back();
    while (!text.empty() && text.back() == L' ')
        text.pop_back();  // the mark follows the last word
    return text + mark;
}

}  // namespace line_break
