// The one codec every text reader and writer goes through: what it takes, what it refuses, and
// that what it writes reads back.
#include "base/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using base::utf8::Append;
using base::utf8::Next;
using base::utf8::Size;

// Next decodes only the first sequence of its input and reports how many bytes it took. A length
// of 0 means refused, and in that case the code is not checked.
TEST(Utf8, NextReadsOneWellFormedSequence)
{
    // The cases sit on each length's first and last code point and on each refusal. For example,
    // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9 with a length of 2. C0 AF would decode to 0x2F, which
    // fits in one byte, so that overlong form is refused.
    const struct {
        std::string bytes;
        char32_t code;
        size_t length;  // 0: refused
        const char* what;
    } cases[] = {
        {"", 0, 0, "nothing"},
        {"A!", 'A', 1, "ASCII, the rest left"},
        {std::string(1, '\0'), 0, 1, "a zero byte is a character"},
        {"\xC2\x80", 0x80, 2, "the first two-byte"},
        {"\xDF\xBF", 0x7FF, 2, "the last two-byte"},
        {"\xE0\xA0\x80", 0x800, 3, "the first three-byte"},
        {"\xED\x9F\xBF", 0xD7FF, 3, "just below the surrogates"},
        {"\xEE\x80\x80", 0xE000, 3, "just above the surrogates"},
        {"\xEF\xBF\xBF", 0xFFFF, 3, "the last three-byte"},
        {"\xF0\x90\x80\x80", 0x10000, 4, "the first four-byte"},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, "the last code point"},
        {"\xC3\xA9x", 0xE9, 2, "a sequence with more after it"},
        {"\xC0\xAF", 0, 0, "overlong '/' in two bytes"},
        {"\xC1\xBF", 0, 0, "overlong DEL in two bytes"},
        {"\xE0\x80\xAF", 0, 0, "overlong '/' in three bytes"},
        {"\xE0\x9F\xBF", 0, 0, "overlong U+07FF in three bytes"},
        {"\xF0\x8F\xBF\xBF", 0, 0, "overlong U+FFFF in four bytes"},
        {"\xED\xA0\x80", 0, 0, "the first surrogate"},
        {"\xED\xBF\xBF", 0, 0, "the last surrogate"},
        {"\xF4\x90\x80\x80", 0, 0, "past U+10FFFF"},
        {"\xF5\x80\x80\x80", 0, 0, "a lead past F4"},
        {"\xF8\x88\x80\x80\x80", 0, 0, "a five-byte lead"},
        {"\xFF", 0, 0, "FF"},
        {"\x80", 0, 0, "a stray continuation"},
        {"\xC3", 0, 0, "two-byte cut short"},
        {"\xE2\x82", 0, 0, "three-byte cut short"},
        {"\xF0\x9F\x98", 0, 0, "four-byte cut short"},
        {"\xC3(", 0, 0, "a lead followed by no continuation"},
        {"\xE2\x28\xA1", 0, 0, "a three-byte broken in the middle"},
        {"\xF0\x9F\x98\x28", 0, 0, "a four-byte broken at its end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Empty input is refused with a length of 0. A lone zero byte, built with std::string(1,
        // '\0') so it is not dropped, is a character of length 1.
        const base::utf8::Char got = Next(c.bytes);
        EXPECT_EQ(got.length, c.length);
        if (c.length > 0) {
            EXPECT_EQ(got.code, c.code);
        }
    }
}

// Each code is appended after an existing "x", which proves Append adds bytes rather than
// replacing them. substr(1) then decodes only the new bytes.
TEST(Utf8, AppendWritesWhatNextReadsBack)
{
    for (const char32_t code : {0x0u, 0x41u, 0x7Fu, 0x80u, 0xE9u, 0x7FFu, 0x800u, 0x20ACu, 0xD7FFu, 0xE000u, 0xFFFDu,
                                0xFFFFu, 0x10000u, 0x1F642u, 0x10FFFFu}) {
        SCOPED_TRACE(unsigned(code));
        std::string bytes = "x";
        ASSERT_TRUE(Append(bytes, code));
        // Size must match the bytes Append actually wrote: 0x20AC takes 3, 0x1F642 takes 4.
        EXPECT_EQ(bytes.size(), 1 + Size(code));
        const base::utf8::Char back = Next(std::string_view(bytes).substr(1));
        EXPECT_EQ(back.code, code);
        EXPECT_EQ(back.length, Size(code));
    }
}

// Surrogates and values above 0x10FFFF get no encoding. Append returns false without touching the
// string, and Size returns 0, the same value Next uses for refusal.
TEST(Utf8, NoBytesForWhatIsNoCodePoint)
{
    for (const char32_t code : {0xD800u, 0xDBFFu, 0xDC00u, 0xDFFFu, 0x110000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(unsigned(code));
        std::string bytes = "kept";
        EXPECT_FALSE(Append(bytes, code));
        EXPECT_EQ(bytes, "kept");
        EXPECT_EQ(Size(code), 0u);
    }
}

}  // namespace
