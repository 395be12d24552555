/*
 * Formats wide strings from a small set of directives, through the glyph mapper given to
 * SetWideFormatGlyphs or, when none is set, a default whose methods leave characters as they are.
 * Whether directives are matched as characters or as glyph indices is decided per call, by whether
 * the format contains the glyph for '%'. After each call the mapper's font ID is reset and index
 * changing is turned back on, so a caller's switch lasts one call.
 */
#include "framework/WideFormat.h"

#include "framework/FixedPointMath.h"

#include <cstdarg>

namespace {

IWideFormatGlyphs s_plain;
IWideFormatGlyphs* s_glyphs = nullptr;

IWideFormatGlyphs& glyphs() { return s_glyphs ? *s_glyphs : s_plain; }

}  // namespace

void SetWideFormatGlyphs(IWideFormatGlyphs* g) { s_glyphs = g; }

void WSPRINTFW(wchar_t* dst, const wchar_t* format, ...)
{
    IWideFormatGlyphs& g = glyphs();
    const bool indexed = g.IsWCharLanguage();
    // In an indexed language a format from the string table is glyphs, directives too: its text is
    // copied as it is and only its glyph directives count (a glyph whose index is a directive's
    // code, as 'D' is '%' in Japanese, is text). A format written in the code is characters.
    bool glyphFormat = false;
    if (indexed && g.GetIndexFromWChar(L'%') != L'%')
        for (const wchar_t* p = format; p && *p && !glyphFormat; ++p)
            glyphFormat = *p == g.GetIndexFromWChar(L'%');
    // In a glyph format each wanted character is compared through its glyph index.
    auto is = [&](wchar_t c, wchar_t wanted) { return c == (glyphFormat ? g.GetIndexFromWChar(wanted) : wanted); };
    // Gives 1 to 9 for a width digit; '0' and anything else give 0, so "%00d" has no width.
    auto digit = [&](wchar_t c) {
        for (wchar_t d = L'1'; d <= L'9'; ++d)
            if (is(c, d))
                return int(d - L'0');
        return 0;
    };
    int n = 0;
    auto append = [&](wchar_t c) { dst[n++] = c; };
    // Zeros are padded on the left of MyItoa's text, before any minus sign; in an indexed language
    // each added character becomes its glyph index.
    auto appendNumber = [&](int value, int width) {
        wchar_t text[16];
        MyItoa(text, value);
        int len = 0;
        while (text[len])
            ++len;
        for (int i = len; i < width; ++i)
            append(indexed ? g.ChangeWCharToIndex(L'0') : L'0');
        for (int i = 0; i < len; ++i)
            append(indexed ? g.ChangeWCharToIndex(text[i]) : text[i]);
    };

    va_list args;
    va_start(args, format);
    for (const wchar_t* p = format; *p;) {
        if (!is(*p, L'%')) {
            // Literal text is changed only when the format is characters and the mapper asks for
            // it; glyph formats are copied as they are.
            const bool change = indexed && !glyphFormat && g.IsChangeWCharToIndex();
            append(change ? g.ChangeWCharToIndex(*p) : *p);
            ++p;
            continue;
        }
        ++p;  // past '%'
        if (!*p)
            break;
        if (is(*p, L's') || is(*p, L'w')) {
            const bool wide = is(*p, L'w') && !is(*p, L's');
            const wchar_t* s = va_arg(args, const wchar_t*);
            if (s) {
                if (indexed && wide) {
                    // %w in an indexed language converts at most 31 units of the string; %s copies
                    // the string unchanged.
                    for (int i = 0; i < 31 && s[i]; ++i)
                        append(g.ChangeWCharToIndex(s[i]));
                } else {
                    while (*s)
                        append(*s++);
                }
            }
            ++p;
        } else if (is(*p, L'd')) {
            appendNumber(va_arg(args, int), 0);
            ++p;
        } else if (is(*p, L'0')) {
            ++p;
            // A '0' not followed by a width digit drops that next character too, with no argument
            // used, so "%0x" disappears entirely.
            const int width = *p ? digit(*p) : 0;
            if (!width) {
                if (*p)
                    ++p;
                continue;
            }
            ++p;
            if (*p && is(*p, L'd')) {
                appendNumber(va_arg(args, int), width);
                ++p;
            } else if (*p) {
                ++p;
            }
        } else {
            ++p;
        }
    }
    va_end(args);
    // No size is known for dst; the result is terminated after its last character.
    dst[n] = 0;
    g.ResetFontID();
    g.SetIsChangeWCharToIndex(true);
}
