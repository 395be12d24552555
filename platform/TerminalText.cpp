/*
 * Escapes text for the terminal byte by byte. Printable ASCII is copied and the backslash is
 * doubled. A byte of 0x80 or above is copied together with its continuation bytes only when
 * printableSequence accepts a whole UTF-8 sequence starting there. Any other byte becomes \xHH on
 * its own, and the scan resumes at the next byte.
 */
#include "platform/TerminalText.h"

namespace platform {

namespace {

// Length of the well-formed UTF-8 sequence at s[i] that is not a C1 control, 0 when there is none.
size_t printableSequence(std::string_view s, size_t i)
{
    // A read past the end gives 0, which fails every range check, so a sequence cut short by the
    // end of the text is rejected.
    const auto at = [&](size_t k) { return i + k < s.size() ? (unsigned char)s[i + k] : 0u; };
    const unsigned c = at(0);
    // Second-byte bounds start as the continuation range; some lead bytes narrow them below.
    unsigned low = 0x80, high = 0xBF;
    size_t length = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        if (c == 0xC2)
            low = 0xA0;  // U+0080..U+009F are controls too
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;  // no overlong forms
        if (c == 0xED)
            high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        // After F0 the second byte must be 0x90 or more, ruling out overlong forms; after F4 it
        // must be at most 0x8F, keeping code points at or below U+10FFFF.
        if (c == 0xF0)
            low = 0x90;
        if (c == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (at(1) < low || at(1) > high)
        return 0;
    for (size_t k = 2; k < length; ++k)
        if (at(k) < 0x80 || at(k) > 0xBF)
            return 0;
    return length;
}

}  // namespace

std::string terminalText(std::string_view text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = (unsigned char)text[i];
        if (c == '\\') {
            out += "\\\\";
            ++i;
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
            ++i;
        } else if (const size_t n = c >= 0x80 ? printableSequence(text, i) : 0; n > 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            ++i;
        }
    }
    return out;
}

}  // namespace platform
