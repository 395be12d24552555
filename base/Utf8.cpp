/*
 * Next reads the lead byte for how many continuation bytes follow, gathers 6 bits from each, and
 * then asks Size whether the value really needs that many bytes, which rejects overlong forms,
 * surrogates and values past U+10FFFF. Append writes the sequence in reverse: the lead marker,
 * then 6-bit groups.
 */
#include "base/Utf8.h"

namespace base::utf8 {

namespace {

bool codePoint(char32_t code) { return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF); }

}  // namespace

Char Next(std::string_view text)
{
    if (text.empty())
        return {};
    const auto b = static_cast<unsigned char>(text[0]);
    if (b < 0x80)
        return {b, 1};
    // C0, C1 and F5 up only ever start an overlong form or a value past U+10FFFF.
    const size_t extra = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
    if (extra == 0 || text.size() <= extra)
        return {};
    // The mask keeps 5, 4 or 3 payload bits of the lead byte. For E2 82 AC: 2, then 0x82, then
    // 0x20AC, whose Size is 3.
    char32_t code = b & (0x3Fu >> extra);
    for (size_t k = 1; k <= extra; ++k) {
        const auto n = static_cast<unsigned char>(text[k]);
        if ((n & 0xC0) != 0x80)
            return {};
        code = code << 6 | (n & 0x3Fu);
    }
    // E0 80 80 decodes to 0, whose Size is 1, not 3.
    if (Size(code) != extra + 1)
        return {};  // overlong, a surrogate, or past the last code point
    return {code, extra + 1};
}

size_t Size(char32_t code)
{
    if (!codePoint(code))
        return 0;
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

bool Append(std::string& out, char32_t code)
{
    const size_t size = Size(code);
    if (size == 0)
        return false;
    if (size == 1) {
        out.push_back(char(code));
        return true;
    }
    static constexpr unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    // For 0x20AC: E0 | 0x2 gives E2, then 0x82 and 0xAC.
    out.push_back(char(kLead[size] | code >> (6 * (size - 1))));
    for (size_t k = size - 1; k-- > 0;)
        out.push_back(char(0x80 | (code >> (6 * k) & 0x3F)));
    return true;
}

}  // namespace base::utf8
