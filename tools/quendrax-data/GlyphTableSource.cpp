#include "GlyphTableSource.h"

#include "Translations.h"

#include "framework/GlyphTables.h"
#include "framework/PlayerGlyphs.h"

#include <cstdio>
#include <set>

namespace qdata {

namespace {

std::string table(const char* name, const std::vector<char32_t>& codes)
{
    std::string out = "const int32_t " + std::string(name) + "[" + std::to_string(codes.size()) + "] = {";
    for (size_t i = 0; i < codes.size(); ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%04X,", unsigned(codes[i]));
        out += (i % 14 == 0 ? "\n    " : " ") + std::string(buf);
    }
    return out + "\n};\n\n";
}

// `needed` and, up to `size`, the old table's other glyphs from its start that `allowed` holds (all
// when it is empty). A table grows past `size` when its language needs more.
std::vector<char32_t> fill(const std::set<char32_t>& needed, const SGlyphTable& old, int size,
                           const std::set<char32_t>& allowed)
{
    std::set<char32_t> out = needed;
    for (int i = 0; i < old.count && int(out.size()) < size; ++i) {
        const char32_t c = char32_t(old.codePoints[i]);
        if (allowed.empty() || allowed.count(c))
            out.insert(c);
    }
    return {out.begin(), out.end()};
}

}  // namespace

const std::vector<int>& largeFontIds()
{
    static const std::vector<int> ids = [] {
        // The OK button, the level panels' and end screens' titles, the screens' titles, the shop's
        // categories and the achievements' names.
        // The Custom levels page's title too.
        std::vector<int> v = {1,   45,  230, 235, 236, 240, 319, 386, 387, 520, 521, 522, 747, 793, 820,  821,
                              823, 833, 845, 910, 911, 912, 918, 919, 953, 954, 955, 956, 972, 996, 1132, 1134};
        for (int id = 311; id <= 317; ++id)
            v.push_back(id);
        for (int id = 762; id <= 768; ++id)
            v.push_back(id);
        for (int id = 1010; id <= 1039; ++id)
            v.push_back(id);
        return v;
    }();
    return ids;
}

const std::u32string& runtimeCharacters()
{
    static const std::u32string chars = [] {
        std::u32string s;
        for (char32_t c = 0x20; c < 0x7F; ++c)
            s.push_back(c);
        for (char32_t c = 0xA0; c <= 0xFF; ++c)
            s.push_back(c);
        for (char32_t c : player_glyphs::Extras())
            s.push_back(c);
        return s;
    }();
    return chars;
}

const std::u32string& runtimeLargeCharacters()
{
    static const std::u32string chars = U" 0123456789,.:!?-+%$/x";
    return chars;
}

GlyphTableSource glyphTableSource()
{
    GlyphTableSource out;
    std::string body =
        "// Written by make po-update from the translations (po/): do not edit.\n"
        "// The tables are laid out by their writer, whatever their sizes.\n"
        "// clang-format off\n"
        "#include \"framework/GlyphTables.h\"\n\n#include <iterator>\n\n";
    static const char* const kSmall[3] = {"charMappingCN", "charMappingJP", "charMappingKO"};
    static const char* const kBig[3] = {"charMappingCNBIG", "charMappingJPBIG", "charMappingKOBIG"};
    // The tables' sizes while their languages need no more.
    static const int kSmallSizes[3] = {962, 670, 674}, kBigSizes[3] = {125, 119, 119};
    std::string bigs;
    for (int k = 0; k < 3; ++k) {
        const int language = 5 + k;
        const LanguageTexts texts = languageTexts(language);
        out.faults.insert(out.faults.end(), texts.faults.begin(), texts.faults.end());
        std::set<char32_t> small(runtimeCharacters().begin(), runtimeCharacters().end());
        for (char32_t c : charactersOf(texts.texts, language))
            small.insert(c);
        const SGlyphTable oldSmall = SmallGlyphTable(language), oldBig = BigGlyphTable(language);
        const std::vector<char32_t> smallTable = fill(small, oldSmall, kSmallSizes[k], {});
        body += table(kSmall[k], smallTable);
        // The large fonts: digits and the signs numbers take, and every character of their texts.
        std::set<char32_t> big;
        for (char32_t c : runtimeLargeCharacters())
            big.insert(c);
        std::vector<std::string> titles;
        for (int id : largeFontIds())
            titles.push_back(texts.texts[size_t(id)]);
        for (char32_t c : charactersOf(titles, language))
            big.insert(c);
        // Every glyph of the large sheet is one of the small sheet too.
        bigs += table(kBig[k], fill(big, oldBig, kBigSizes[k], {smallTable.begin(), smallTable.end()}));
    }
    body += bigs;
    body += R"(SGlyphTable SmallGlyphTable(int language)
{
    switch (language) {
    case 5: return {charMappingCN, int(std::size(charMappingCN))};
    case 6: return {charMappingJP, int(std::size(charMappingJP))};
    case 7: return {charMappingKO, int(std::size(charMappingKO))};
    default: return {nullptr, 0};
    }
}

SGlyphTable BigGlyphTable(int language)
{
    switch (language) {
    case 5: return {charMappingCNBIG, int(std::size(charMappingCNBIG))};
    case 6: return {charMappingJPBIG, int(std::size(charMappingJPBIG))};
    case 7: return {charMappingKOBIG, int(std::size(charMappingKOBIG))};
    default: return {nullptr, 0};
    }
}

int BinarySearch(const int32_t* table, int count, int codePoint)
{
    int lo = 0, hi = count - 1;
    while (table && lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (table[mid] == codePoint)
            return mid + 1;
        if (table[mid] < codePoint)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}
)";
    out.source = body;
    return out;
}

}  // namespace qdata
