#include "engine/core/StringConversion.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

namespace pravik::core {

namespace {

stringw widen(const char* text, std::size_t length)
{
    stringw out;
    out.resize(length);
    for (std::size_t i = 0; i < length; ++i) out[i] = wchar_t(static_cast<signed char>(text[i]));
    return out;
}

stringc narrow(const wchar_t* text, std::size_t length)
{
    stringc out;
    out.resize(length);
    for (std::size_t i = 0; i < length; ++i)
        out[i] = char(static_cast<unsigned char>(static_cast<std::uint32_t>(text[i]) & 0xffu));
    return out;
}

}  // namespace

stringw stringc2stringw(const char* text) { return text ? widen(text, std::strlen(text)) : stringw(); }

stringw stringc2stringw(const stringc& text) { return widen(text.data(), text.size()); }

stringc stringw2stringc(const wchar_t* text) { return text ? narrow(text, std::wcslen(text)) : stringc(); }

stringc stringw2stringc(const stringw& text) { return narrow(text.data(), text.size()); }

stringc string2stringc(const wchar_t* text) { return stringw2stringc(text); }

}  // namespace pravik::core

namespace pravik::core {

stringc stringw2utf8(const wchar_t* text)
{
    stringc out;
    for (const wchar_t* p = text; p && *p; ++p) {
        const auto c = static_cast<std::uint32_t>(*p);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000 && (c < 0xD800 || c > 0xDFFF)) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else if (c >= 0x10000 && c < 0x110000) {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(c & 0xFF);
        }
    }
    return out;
}

stringw utf82stringw(const char* text)
{
    stringw out;
    if (!text) return out;
    const std::size_t size = std::strlen(text);
    for (std::size_t i = 0; i < size;) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int extra = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
        std::uint32_t c = b & (0x3Fu >> extra);
        bool ok = b < 0x80 || extra > 0;
        if (extra > 0 && size - i > std::size_t(extra)) {
            for (int k = 1; k <= extra; ++k) {
                const auto n = static_cast<unsigned char>(text[i + std::size_t(k)]);
                if ((n & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                c = (c << 6) | (n & 0x3F);
            }
            // Overlong forms, surrogates and values past the last code point are not UTF-8.
            if (ok && ((extra == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
                       (extra == 3 && (c < 0x10000 || c > 0x10FFFF))))
                ok = false;
        } else if (extra > 0) {
            ok = false;
        }
        if (ok && extra > 0) {
            out += wchar_t(c);
            i += std::size_t(extra) + 1;
        } else {
            out += wchar_t(static_cast<signed char>(text[i]));
            ++i;
        }
    }
    return out;
}

}  // namespace pravik::core
