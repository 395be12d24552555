#include "GlyphTableSource.h"

#include "Translations.h"

#include "framework/GlyphTables.h"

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

// `needed` and, up to `size`, the old table's other glyphs from its start; a fault when `needed`
// alone is too many.
std::vector<char32_t> fill(const std::set<char32_t>& needed, const SGlyphTable& old, int size, const char* name,
                           std::vector<std::string>& faults)
{
    std::set<char32_t> out = needed;
    out.erase(U'"');  // the tables never hold the straight double quote
    if (int(out.size()) > size) {
        faults.push_back(std::string(name) + ": the translations use " + std::to_string(out.size()) +
                         " characters, the table holds " + std::to_string(size));
        return {};
    }
    for (int i = 0; i < old.count && int(out.size()) < size; ++i)
        if (old.codePoints[i] != '"')
            out.insert(char32_t(old.codePoints[i]));
    return {out.begin(), out.end()};
}

}  // namespace

const std::vector<int>& largeFontIds()
{
    static const std::vector<int> ids = [] {
        std::vector<int> v = {1, 45, 386, 387, 793, 820, 821, 823, 833, 910, 996, 1132};
        for (int id = 311; id <= 317; ++id)
            v.push_back(id);
        for (int id = 762; id <= 768; ++id)
            v.push_back(id);
        return v;
    }();
    return ids;
}

GlyphTableSource glyphTableSource()
{
    GlyphTableSource out;
    std::string body =
        "// Written by make po-update from the translations (po/): do not edit.\n"
        "#include \"framework/GlyphTables.h\"\n\n";
    static const char* const kSmall[3] = {"charMappingCN", "charMappingJP", "charMappingKO"};
    static const char* const kBig[3] = {"charMappingCNBIG", "charMappingJPBIG", "charMappingKOBIG"};
    std::string bigs;
    for (int k = 0; k < 3; ++k) {
        const int language = 5 + k;
        const LanguageTexts texts = languageTexts(language);
        std::set<char32_t> small;
        for (char32_t c = 0x20; c < 0x7F; ++c)
            small.insert(c);
        for (char32_t c : charactersOf(texts.texts, language))
            small.insert(c);
        const SGlyphTable oldSmall = SmallGlyphTable(language), oldBig = BigGlyphTable(language);
        body += table(kSmall[k], fill(small, oldSmall, oldSmall.count, kSmall[k], out.faults));
        // The large fonts: digits and the signs numbers take, and every character of their texts.
        std::set<char32_t> big;
        for (char32_t c : std::u32string(U" 0123456789,.:!?-+%$/"))
            big.insert(c);
        std::vector<std::string> titles;
        for (int id : largeFontIds())
            titles.push_back(texts.texts[size_t(id)]);
        for (char32_t c : charactersOf(titles, language))
            big.insert(c);
        bigs += table(kBig[k], fill(big, oldBig, oldBig.count, kBig[k], out.faults));
    }
    body += bigs;
    body += R"(SGlyphTable SmallGlyphTable(int language)
{
    switch (language) {
    case 5: return {charMappingCN, 962};
    case 6: return {charMappingJP, 670};
    case 7: return {charMappingKO, 674};
    default: return {nullptr, 0};
    }
}

SGlyphTable BigGlyphTable(int language)
{
    switch (language) {
    case 5: return {charMappingCNBIG, 125};
    case 6: return {charMappingJPBIG, 119};
    case 7: return {charMappingKOBIG, 119};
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
