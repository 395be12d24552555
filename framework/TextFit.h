// The text-fit probe: with QUENDRAX_TEXTFIT set and the run trace open, the text painters report
// each text that does not fit its place, once a screen, as the trace line
// "FRAME textfit KIND STATE LEFT RIGHT LIMIT TEXT":
//   off   - a line drawn past the screen's left or right side at rest (twice at one place: texts
//           sliding in pass the sides on their way; LIMIT: the screen's width);
//   wide  - a wrapped line wider than its page (a word longer than the page, LIMIT: the width);
//   cut   - a page with more lines than it shows (LEFT: lines shown, RIGHT: lines it has);
//   glyph - a large-font Chinese, Japanese or Korean text ended early at a glyph the large sheet
//           lacks (LEFT: units shown, RIGHT: units it has).
// TEXT is the text's first 40 characters in UTF-8.
#pragma once

#include <cstdint>

namespace text_fit {

bool On();
// The language whose glyph indices the glyph fonts draw (5-7), set as its font is loaded.
void SetGlyphLanguage(int language);
// `text` from `from` to `to` (exclusive, -1 its end); `glyphs`: the units are glyph indices of the
// glyph language's small sheet, else characters.
void Report(const char* kind, int left, int right, int limit, const wchar_t* text, int from, int to, bool glyphs);

}  // namespace text_fit
