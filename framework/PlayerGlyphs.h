// The characters a player's own text (set and level names, purposes, authors) may hold and every
// language's fonts draw: printable Latin-1, Latin Extended-A and a few common symbols, and the
// replacement mark drawn for any character a font lacks. The bitmap fonts hold Latin-1 as
// records 0..255 and the extras after them in this order; the glyph sheets of Chinese, Japanese
// and Korean hold them all among their own characters.
#pragma once

#include <span>

namespace player_glyphs {

// Drawn for a character no font has: a visible mark, never a '?' that reads as the text's own.
inline constexpr char32_t kReplacement = 0xFFFD;

// The characters past Latin-1, ascending; the replacement is the last.
std::span<const char32_t> Extras();

// 0-based position of a character among the extras, or -1.
int ExtraIndex(char32_t c);

// Whether every language's fonts draw the character (the replacement included).
bool Drawn(char32_t c);

}  // namespace player_glyphs
