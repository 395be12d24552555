// The text-fit probe: with QUENDRAX_TEXTFIT set and the run trace open, the text painters report
// each text that does not fit its place, once a screen, as the trace line
// "FRAME textfit KIND STATE LEFT RIGHT LIMIT TEXT":
//   off   - a line drawn past the screen's left or right side at rest (twice at one place: texts
//           sliding in pass the sides on their way; LIMIT: the screen's width);
//   wide  - a wrapped line wider than its page (a word longer than the page, LIMIT: the width);
//   cut   - a page with more lines than it shows (LEFT: lines shown, RIGHT: lines it has);
//   glyph - a large-font Chinese, Japanese or Korean text ended early at a glyph the large sheet
//           lacks (LEFT: units shown, RIGHT: units it has), or a character made glyph that the
//           language's sheet lacks;
//   foreign - a Chinese, Japanese or Korean text drawn with units that are not the language's
//           glyph indices: characters put in as they are (a number, a blank, a key's name), which
//           the sheet shows as other glyphs. Found as Latin glyphs that neither read as a number
//           nor stand so in a text of the string table or one made glyphs at run time.
//   overlap - two texts at rest drawn over each other (LEFT, RIGHT: the first's sides; TEXT:
//           both, split by " / ");
//   edge  - a text at rest that touches a side of the screen (within 2 pixels);
//   covered - a text at rest over a picture at rest that texts keep clear of (an icon, a slot, a
//           level's button; LEFT, RIGHT: the text's sides; TEXT: the text and the picture, split
//           by " / ");
//   tight - a text at rest within a picture that holds its label, nearer than 8 pixels to its left
//           or right side (LEFT, RIGHT: the text's sides; LIMIT: the picture's width; TEXT: the text
//           and the picture);
//   squeezed - a label made so small to fit its button that it no longer reads (LIMIT: the room).
//   sign  - a signboard's caption, drawn or pre-drawn, wider than its brick's face (RIGHT: its
//           width; LIMIT: the face's).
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

// A text's box as drawn this frame (from, to as for Report). A box drawn at the same place the
// frame before is at rest; those of a frame are compared once the next begins. Texts drawn
// turned (signs) are not given.
void Placed(int left, int top, int right, int bottom, const wchar_t* text, int from, int to, bool glyphs);

// A picture that no text may cover (an icon, an add-on slot, a level's button), as drawn this
// frame; named `what`. Judged with the texts: at rest when drawn at the same place the frame
// before. `labelled`: texts wholly within it are its own label.
void Pictured(int left, int top, int right, int bottom, const char* what, bool labelled = false);

// A glyph-index text of `language` that is rightly made: a string table's, or one converted at
// run time. Kept while the probe is on.
void NoteText(int language, const wchar_t* units);
// `units`, about to be drawn in glyph language `language`: reports "foreign" as above.
void CheckGlyphs(int language, const wchar_t* units);

}  // namespace text_fit
