/*
 * Tests the text conversions between narrow and wide strings. Plain widening sign-extends each
 * byte, and narrowing keeps the low byte, so every narrow text survives a round trip. The UTF-8
 * decoder turns well-formed sequences into code points. It widens every byte of a cut, overlong,
 * surrogate or out-of-range sequence one at a time in the same sign-extending way, and the encoder
 * writes such values back as their original bytes. The last test checks that getStrings returns
 * the table an enumeration supplies through its own getStringsInternal.
 */
#include "engine/core/StringConversion.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pravik::core;

TEST(StringConversion, WideningSignExtendsEachByte)
{
    const struct {
        const char* why;
        const char* in;
        std::vector<std::uint32_t> out;
    } kCases[] = {
        {"null", nullptr, {}},
        {"empty", "", {}},
        {"ascii and a high byte",
         "A\xe9"
         "B",
         {0x41, 0xFFFFFFE9u, 0x42}},
        {"the ends of the byte range", "\x7f\x80\xff", {0x7f, 0xFFFFFF80u, 0xFFFFFFFFu}},
        {"no multi-byte decoding", "\xc3\xa9", {0xFFFFFFC3u, 0xFFFFFFA9u}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        const stringw w = stringc2stringw(c.in);
        ASSERT_EQ(w.size(), c.out.size());
        for (std::size_t i = 0; i < w.size(); ++i)
            EXPECT_EQ(std::uint32_t(w[i]), c.out[i]);
        // Narrowing keeps the low 8 bits, so every narrow text survives the round trip.
        EXPECT_EQ(stringw2stringc(w), stringc(c.in ? c.in : ""));
    }
}

TEST(StringConversion, NarrowingKeepsTheLowByte)
{
    // 0x141 narrows to 0x41, which is 'A'; 0xFFFFFFE9 narrows to 0xE9.
    const wchar_t text[] = {0x141, 0x41, wchar_t(0xFFFFFFE9u), 0};
    EXPECT_EQ(stringw2stringc(text), stringc("AA\xe9"));
    EXPECT_EQ(string2stringc(text), stringc("AA\xe9"));
    EXPECT_EQ(stringw2stringc(static_cast<const wchar_t*>(nullptr)), stringc());
}

TEST(StringConversion, Utf8DecodesWellFormedSequencesAndWidensTheRest)
{
    const struct {
        const char* why;
        const char* in;
        std::vector<std::uint32_t> out;
    } kCases[] = {
        {"ASCII", "Az", {0x41, 0x7A}},
        {"two, three and four bytes", "\xce\xa9\xe2\x82\xac\xf0\x9f\x98\x80", {0x3A9, 0x20AC, 0x1F600}},
        {"Latin-1 stays byte by byte", "caf\xe9", {0x63, 0x61, 0x66, 0xFFFFFFE9u}},
        {"a cut sequence", "\xe2\x82", {0xFFFFFFE2u, 0xFFFFFF82u}},
        {"overlong", "\xc0\xaf", {0xFFFFFFC0u, 0xFFFFFFAFu}},
        {"a surrogate", "\xed\xa0\x80", {0xFFFFFFEDu, 0xFFFFFFA0u, 0xFFFFFF80u}},
        {"past the last code point", "\xf4\x90\x80\x80", {0xFFFFFFF4u, 0xFFFFFF90u, 0xFFFFFF80u, 0xFFFFFF80u}},
        {"null", nullptr, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        // For example, 0xCE 0xA9 keeps 01110 from the lead byte and 101001 from the next one,
        // which gives 0x3A9.
        const stringw w = utf82stringw(c.in);
        ASSERT_EQ(w.size(), c.out.size());
        for (std::size_t i = 0; i < w.size(); ++i)
            EXPECT_EQ(std::uint32_t(w[i]), c.out[i]);
        // Whatever came in goes back out as the same bytes.
        EXPECT_EQ(stringw2utf8(w.c_str()), stringc(c.in ? c.in : ""));
    }
}

namespace probe {
enum E_PROBE { EP_A, EP_B };
const char* const kProbeNames[] = {"A", "B", nullptr};
// Declared in the enumeration's namespace before the header is included, taking a pointer to the
// enumeration as its only parameter.
inline const char* const* getStringsInternal(E_PROBE*) { return kProbeNames; }
}  // namespace probe

#include "engine/core/getStrings.h"

TEST(GetStrings, FindsTheEnumerationsOwnTable)
{
    // The same pointer is expected, not a copy of the table.
    EXPECT_EQ(pravik::core::getStrings<probe::E_PROBE>(), probe::kProbeNames);
}
