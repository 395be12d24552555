/*
 * Compiles every language's texts into the game's string files. For each language it prints the
 * compiler's problems to stderr and throws on its first fault, then turns the texts into
 * code-point strings. Each character is checked against the language's small and large glyph
 * tables, and any missing one aborts the run with its text id. Next the small-font string file is
 * written. Wide-character languages also get a big-font file, in which the first titles are stored
 * as glyph indices of the big sheet.
 */
#include "Strings.h"

#include "GlyphTableSource.h"
#include "Translations.h"

#include "framework/CStringManager.h"
#include "framework/GlyphTables.h"
#include "tools/formats/LangWriter.h"

#include <cstdio>
#include <stdexcept>

namespace qdata {

namespace {

// DataFolder::put takes a std::string, so the encoder's byte vector is copied into one byte for
// byte.
void put(DataFolder& folder, const char* path, const std::vector<uint8_t>& bytes)
{
    folder.put(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

void addStrings(DataFolder& folder)
{
    for (int language = 0; language < LANGUAGE_COUNT; ++language) {
        const LanguageTexts texts = languageTexts(language);
        for (const std::string& p : texts.problems)
            std::fprintf(stderr, "quendrax-data: %s\n", p.c_str());
        // Problems are only warnings, but a single fault stops the whole build before any file of
        // this language is written.
        if (!texts.faults.empty())
            throw std::runtime_error(texts.faults.front());
        std::vector<std::u32string> strings;
        for (const std::string& t : texts.texts)
            strings.push_back(tableText(t, language));
        const SGlyphTable small = SmallGlyphTable(language), large = BigGlyphTable(language);
        // A negative result from BinarySearch over the table's code points counts as a glyph the
        // table lacks.
        auto lacks = [](const SGlyphTable& t, char32_t c) { return BinarySearch(t.codePoints, t.count, int(c)) < 0; };
        auto fail = [language](size_t id, char32_t c, const char* table) {
            char buf[200];
            std::snprintf(buf, sizeof buf,
                          "language %d, text %zu: U+%04X is not in the %s glyph table (make po-update "
                          "rewrites framework/GlyphTables.cpp)",
                          language, id, unsigned(c), table);
            throw std::runtime_error(buf);
        };
        // A language whose small table has no code points skips this check entirely. The quote
        // mark is never checked in either table.
        for (size_t id = 0; small.codePoints && id < strings.size(); ++id)
            for (char32_t c : strings[id])
                if (c != U'"' && lacks(small, c))
                    fail(id, c, "small");
        // Only the ids listed by largeFontIds are drawn with the large font, so only those texts
        // must fit the large table.
        for (int id : largeFontIds())
            for (char32_t c : strings[size_t(id)])
                if (large.codePoints && c != U'"' && lacks(large, c))
                    fail(size_t(id), c, "large");
        // Characters the game builds at run time belong to no text, so they are reported under id
        // 0.
        for (char32_t c : runtimeCharacters())
            if (small.codePoints && lacks(small, c))
                fail(0, c, "small");
        for (char32_t c : runtimeLargeCharacters())
            if (large.codePoints && lacks(large, c))
                fail(0, c, "large");
        put(folder, SMALL_FONT_STRING_FILES[language], formats::lang::Write(strings, language));
        // Languages without wide characters need only the small-font file.
        if (!CStringManager::IsWCharLanguage(language))
            continue;
        // The big-font table: loaded, never looked up; the first titles, as glyphs of the big sheet
        // (a character the big sheet lacks is left out).
        const SGlyphTable big = BigGlyphTable(language);
        std::vector<std::vector<uint16_t>> units;
        // Only ids 0 to BIG_STRING_COUNT - 1 go into the big-font table, each id as its own list
        // of glyph indices.
        for (int id = 0; id < BIG_STRING_COUNT; ++id) {
            std::vector<uint16_t> glyphs;
            for (char32_t c : strings[size_t(id)]) {
                const int index = BinarySearch(big.codePoints, big.count, int(c));
                if (index > 0)
                    glyphs.push_back(uint16_t(index));
            }
            units.push_back(glyphs);
        }
        put(folder, BIG_FONT_STRING_FILES[language], formats::lang::WriteUnits(units));
    }
}

}  // namespace qdata
