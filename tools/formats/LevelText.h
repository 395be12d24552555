// The level item's text form: a level (or a brick template, whose layout is a level's without
// layers) in a few readable lines, compiled into the item's bytes and printed back from them.
//
//   # a comment
//   size W H                 map width and height in cells (templates: T R)
//   cells N                  only for maps of more different tiles than there are characters:
//                            each map cell (and legend name) takes N characters, 2 or 3
//   legend C TILE            character C stands for stored tile TILE; '.' is always -1 (empty)
//   map                      then H lines of W characters
//   layer w h                a tile layer, then h lines of w hex bytes; a text without one (and a
//                            map of at least one cell) gets one of the map's size, every cell ff
//   layers 0                 no tile layer at all (templates)
//   rec CODE id= x= y= f7= f9= ...   one object record a line, in stream order; missing fields 0
//   rec 106 id= p=1,3        a script record: its values
//   rec 1 v=                 the one-value record
//
// Field values may be negative (stored as 16-bit two's complement); b6= sets the unused byte 6.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace formats::level {

// The item's bytes, or empty with *error set ("line N: reason").
std::vector<uint8_t> Compile(const std::string& text, std::string* error = nullptr);

// The text form of an item; false with *error set when the map or a layer runs past the item's
// end. Records after a code without a size are not printed: a comment says how many bytes remain.
bool Print(const uint8_t* bytes, size_t size, std::string& out, std::string* error = nullptr);

}  // namespace formats::level
