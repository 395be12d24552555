/*
 * Converts run-time text into the units the current language draws. glyphs() picks the language's
 * small glyph table, or none. unit() maps each code point through that table to its 1-based glyph
 * index by binary search, and substitutes a replacement when the glyph is missing. FromChars fills
 * a bounded buffer and FromUtf8 decodes before it. ToUtf8 runs the mapping backwards.
 */
#include "framework/DrawnText.h"

#include "framework/CStringManager.h"
#include "framework/GameInterface.h"
#include "framework/GlyphTables.h"
#include "framework/PlayerGlyphs.h"
#include "framework/TextFit.h"
#include "base/Utf8.h"

namespace drawn_text {

namespace {

// The glyph table units are looked up in, or none while characters are drawn as they are (a
// Latin language, or the west digits' Latin font).
SGlyphTable glyphs()
{
    const CStringManager* m = CStringManager::Instance();
    if (!m || !m->IsWCharLanguage() || GameInterface().UseWestDigits())
        return {nullptr, 0};
    return SmallGlyphTable(m->GetLanguage());
}

wchar_t unit(const SGlyphTable& t, wchar_t c)
{
    // No table means characters pass through as they are, and 0 stays 0 so a terminator is never
    // mapped.
    if (!t.codePoints || c == 0)
        return c;
    const int index = BinarySearch(t.codePoints, t.count, int(c));
    // BinarySearch gives a 1-based position or -1, so only a positive result is a glyph.
    if (index > 0)
        return wchar_t(index);
    const wchar_t one[2] = {c, 0};
    text_fit::Report("glyph", 0, 1, 0, one, 0, -1, false);
    const int mark = BinarySearch(t.codePoints, t.count, int(player_glyphs::kReplacement));
    // If the sheet lacks even the replacement mark, a space is drawn instead.
    return mark > 0 ? wchar_t(mark) : L' ';
}

}  // namespace

wchar_t Unit(wchar_t c) { return unit(glyphs(), c); }

size_t FromChars(std::wstring_view chars, wchar_t* out, size_t size)
{
    if (!out || size == 0)
        return 0;
    const SGlyphTable t = glyphs();
    size_t n = 0;
    // Stops at the first NUL in the view, and n + 1 < size always leaves room for the terminator.
    for (size_t i = 0; i < chars.size() && chars[i] && n + 1 < size; ++i) {
        if (chars[i] == L'\n' && t.codePoints) {
            // A newline needs two units plus the terminator, so it is dropped whole rather than
            // split. For example, with size 4 and n 2 the loop breaks and out[2] becomes 0.
            if (n + 2 >= size)
                break;
            out[n++] = unit(t, L'\\');
            out[n++] = unit(t, L'n');
            continue;
        }
        out[n++] = unit(t, chars[i]);
    }
    out[n] = 0;
    if (t.codePoints && text_fit::On())
        text_fit::NoteText(CStringManager::Instance()->GetLanguage(), out);
    return n;
}

std::wstring FromChars(std::wstring_view chars)
{
    // In the worst case every character is a newline taking two units, plus the terminator. For
    // example, "a\nb" gets 7 slots and is then resized to the 4 units written.
    std::wstring out(2 * chars.size() + 1, L'\0');
    out.resize(FromChars(chars, out.data(), out.size()));
    return out;
}

namespace {

std::wstring decode(std::string_view s)
{
    std::wstring out;
    for (size_t i = 0; i < s.size();) {
        const base::utf8::Char c = base::utf8::Next(s.substr(i));
        out.push_back(c.length > 0 ? wchar_t(c.code) : wchar_t(player_glyphs::kReplacement));
        // A bad sequence advances one byte, so decoding picks up again at the next byte.
        i += c.length > 0 ? c.length : 1;
    }
    return out;
}

}  // namespace

size_t FromUtf8(std::string_view utf8, wchar_t* out, size_t size) { return FromChars(decode(utf8), out, size); }

std::wstring FromUtf8(std::string_view utf8) { return FromChars(decode(utf8)); }

std::string ToUtf8(std::wstring_view units)
{
    const SGlyphTable t = glyphs();
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = char32_t(units[i]);
        if (t.codePoints)
            c = c >= 1 && int(c) <= t.count ? char32_t(t.codePoints[c - 1]) : player_glyphs::kReplacement;
        if (t.codePoints && c == U'|')
            continue;
        // A backslash followed by the unit for 'n' is the glyph languages' line break, and it
        // becomes one newline.
        if (t.codePoints && c == U'\\' && i + 1 < units.size() && unit(t, L'n') == units[i + 1]) {
            out.push_back('\n');
            ++i;
            continue;
        }
        if (!base::utf8::Append(out, c))
            out.push_back('?');
    }
    return out;
}

}  // namespace drawn_text
