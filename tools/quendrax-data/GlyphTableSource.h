#pragma once
// framework/GlyphTables.cpp, written from the translations: the small tables hold every character
// of their language's texts, the big ones every character of the texts drawn in the large fonts;
// each keeps its size while its language needs no more (962, 670, 674; 125, 119, 119), the room
// left filled with the glyphs the table held before, and grows when the language needs more.

#include <string>
#include <vector>

namespace qdata {

struct GlyphTableSource {
    std::string source;               // the whole .cpp text
    std::vector<std::string> faults;  // a language whose texts cannot be read
};

GlyphTableSource glyphTableSource();

// What the game puts into texts at run time besides the string tables' texts, which every glyph
// table holds: in the small sheets printable ASCII (numbers, signs, blanks, key names) and the
// characters of players' file names and titles every font draws (framework/PlayerGlyphs.h:
// Latin-1, Latin Extended-A, common symbols and the replacement mark), and in the large ones
// what numbers and scores take.
const std::u32string& runtimeCharacters();
const std::u32string& runtimeLargeCharacters();

// The text ids drawn in the large fonts (4, 5 and 8): titles, panel headings, the OK button.
const std::vector<int>& largeFontIds();

}  // namespace qdata
