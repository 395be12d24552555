#pragma once
// framework/GlyphTables.cpp, written from the translations: the small tables hold every character
// of their language's texts, the big ones every character of the texts drawn in the large fonts;
// both keep their sizes, the room left filled with the glyphs the tables held before.

#include <string>
#include <vector>

namespace qdata {

struct GlyphTableSource {
    std::string source;               // the whole .cpp text
    std::vector<std::string> faults;  // a table too small for its language's characters
};

GlyphTableSource glyphTableSource();

// The text ids drawn in the large fonts (4, 5 and 8): titles, panel headings, the OK button.
const std::vector<int>& largeFontIds();

}  // namespace qdata
