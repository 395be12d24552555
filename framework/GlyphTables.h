// The glyph index tables of the Chinese, Japanese and Korean glyph sheets: entry i is the code
// point of glyph i + 1 of the sheet, ascending, so a glyph's 1-based index is its position + 1. The small tables list every glyph of the
// small sheet, the big ones the subset in the large sheet. The sheet writers and the string
// table writers take their characters from here.
#pragma once

#include <cstdint>

// Written from the translations (make po-update): each holds every character its language's
// texts use, at least 962, 670 and 674 glyphs (125, 119 and 119 for the big ones); the small ones
// also every character of players' names (framework/PlayerGlyphs.h). Their counts are
// SmallGlyphTable(language).count and BigGlyphTable(language).count.
extern const int32_t charMappingCN[];
extern const int32_t charMappingJP[];
extern const int32_t charMappingKO[];
extern const int32_t charMappingCNBIG[];
extern const int32_t charMappingJPBIG[];
extern const int32_t charMappingKOBIG[];

struct SGlyphTable {
    const int32_t* codePoints;
    int count;
};

// Small and big tables of a language (5 cn, 6 jp, 7 ko); empty for the other languages.
SGlyphTable SmallGlyphTable(int language);
SGlyphTable BigGlyphTable(int language);

// 1-based position of the entry with this code point, or -1.
int BinarySearch(const int32_t* table, int count, int codePoint);
