// The one UTF-8 codec: every reader of typed, saved or shipped text decodes through Next, and
// every writer encodes through Append. Only well-formed UTF-8 is taken; what a caller does with
// the other bytes (a '?', a widened byte, nothing) is its own rule.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base::utf8 {

// The code point `text` starts with and its length in bytes. Length 0 where the bytes there are
// no well-formed sequence: a stray or cut-short one, an overlong form, a surrogate, or a value
// past U+10FFFF (and for an empty text).
struct Char {
    char32_t code = 0;
    size_t length = 0;
};
Char Next(std::string_view text);

// The bytes of a code point; 0 for a surrogate or a value past U+10FFFF, which have none.
size_t Size(char32_t code);
// Appends the code point's bytes; false, appending nothing, where Size is 0.
bool Append(std::string& out, char32_t code);

}  // namespace base::utf8
