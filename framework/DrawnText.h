// Text the code puts together at run time (numbers, signs, blanks, key names, file and player
// texts) turned into what the current language draws, as its string table stores its own texts:
// the characters themselves in the Latin languages, 1-based glyph indices of the language's small
// sheet in Chinese, Japanese and Korean. Every text drawn that does not come whole from the string
// table goes through here, or through WSPRINTFW, which converts what it adds the same way.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace drawn_text {

// One character; a character the sheet lacks becomes its replacement mark (U+FFFD, and the
// text-fit probe says so).
// A line break stays one: in the glyph languages the backslash and n their fonts break at.
wchar_t Unit(wchar_t c);

// Characters (code points) into out[size], always terminated; returns the units written.
size_t FromChars(std::wstring_view chars, wchar_t* out, size_t size);
std::wstring FromChars(std::wstring_view chars);

// UTF-8 (bad sequences read as U+FFFD) into out[size], always terminated; returns the units written.
size_t FromUtf8(std::string_view utf8, wchar_t* out, size_t size);
std::wstring FromUtf8(std::string_view utf8);

// Drawn units back into UTF-8 as the player reads them (for the trace): the glyph languages'
// break marks left out, their backslash and n a line break.
std::string ToUtf8(std::wstring_view units);

}  // namespace drawn_text
