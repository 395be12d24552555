// Byte-by-byte conversion between engine narrow and wide strings. Widening takes each byte as
// a signed 8-bit value (0x80-0xFF become 0xFFFFFF80-0xFFFFFFFF); narrowing keeps the low 8
// bits, so a narrow text survives a round trip. No multi-byte decoding. Null gives "".
#pragma once

#include "engine/core/pravikString.h"

namespace pravik::core {

stringw stringc2stringw(const char* text);
stringw stringc2stringw(const stringc& text);
stringc stringw2stringc(const wchar_t* text);
stringc stringw2stringc(const stringw& text);
stringc string2stringc(const wchar_t* text);  // the same narrowing as stringw2stringc

// UTF-8 for the clipboard. Encoding writes a character that is no code point (a surrogate, or
// above 0x10FFFF, such as a widened byte) as its low 8 bits; decoding widens every byte that does
// not start a well-formed sequence as stringc2stringw does, so such text survives a round trip.
stringc stringw2utf8(const wchar_t* text);
stringw utf82stringw(const char* text);

}  // namespace pravik::core
