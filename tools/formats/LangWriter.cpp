/*
 * Writes language string tables: four zero bytes, then each string ended by a zero terminator and
 * padded to a multiple of four bytes. Write picks the form by language. Without a small glyph
 * table, strings are stored as UTF-8 bytes; with one, each code point becomes a 16-bit glyph
 * index.
 */
#include "tools/formats/LangWriter.h"

#include "base/Utf8.h"
#include "framework/GlyphTables.h"

namespace formats::lang {

static void pad(std::vector<uint8_t>& out)
{
    while (out.size() % 4)
        out.push_back(0);
}

std::vector<uint8_t> WriteBytes(const std::vector<std::string>& strings)
{
    // For example, the strings "ab" and "" give 4 + 4 + 4 = 12 bytes: "ab", its terminator and one
    // pad byte, then a terminator and three pad bytes.
    std::vector<uint8_t> out(4, 0);
    for (const std::string& s : strings) {
        out.insert(out.end(), s.begin(), s.end());
        out.push_back(0);
        pad(out);
    }
    return out;
}

std::vector<uint8_t> WriteUnits(const std::vector<std::vector<uint16_t>>& strings)
{
    std::vector<uint8_t> out(4, 0);
    for (const auto& s : strings) {
        for (uint16_t u : s) {
            out.push_back(uint8_t(u));
            out.push_back(uint8_t(u >> 8));
        }
        out.push_back(0);
        out.push_back(0);
        pad(out);
    }
    return out;
}

std::string Utf8(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text)
        if (!base::utf8::Append(out, c))
            out.push_back('?');
    return out;
}

std::vector<uint8_t> Write(const std::vector<std::u32string>& strings, int language)
{
    const SGlyphTable table = SmallGlyphTable(language);
    if (!table.codePoints) {
        std::vector<std::string> bytes;
        for (const auto& s : strings)
            bytes.push_back(Utf8(s));
        return WriteBytes(bytes);
    }
    std::vector<std::vector<uint16_t>> units;
    for (const auto& s : strings) {
        units.emplace_back();
        for (char32_t c : s) {
            // Any search result not above 0 is stored as 1, so a character that is not in the
            // table still gets glyph index 1.
            const int index = BinarySearch(table.codePoints, table.count, int(c));
            units.back().push_back(uint16_t(index > 0 ? index : 1));
        }
    }
    return WriteUnits(units);
}

}  // namespace formats::lang
