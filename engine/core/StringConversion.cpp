/*
 * Converts between engine narrow and wide strings one character at a time, and between wide
 * strings and UTF-8. widen and narrow take an explicit length, so the overloads for engine strings
 * also convert characters after an embedded NUL. The UTF-8 functions go through base::utf8 and
 * fall back to single bytes where it refuses.
 */
#include "engine/core/StringConversion.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

#include "base/Utf8.h"

namespace pravik::core {

namespace {

stringw widen(const char* text, std::size_t length)
{
    stringw out;
    out.resize(length);
    // Byte 0xE9 goes through signed char as -23 and is stored as that negative value.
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
    std::string out;
    for (const wchar_t* p = text; p && *p; ++p)
        if (!base::utf8::Append(out, char32_t(static_cast<std::uint32_t>(*p))))
            out.push_back(char(static_cast<std::uint32_t>(*p) & 0xFF));
    return stringc(out.c_str(), out.size());
}

stringw utf82stringw(const char* text)
{
    stringw out;
    const std::string_view bytes = text ? std::string_view(text) : std::string_view();
    for (size_t i = 0; i < bytes.size();) {
        const base::utf8::Char c = base::utf8::Next(bytes.substr(i));
        if (c.length > 0) {
            out += wchar_t(c.code);
            i += c.length;
        } else {
            out += wchar_t(static_cast<signed char>(bytes[i]));
            ++i;
        }
    }
    return out;
}

}  // namespace pravik::core
