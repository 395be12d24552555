#pragma once
// A path or a player's word on its way to the terminal: a file name may hold an escape sequence
// or a newline, which printed raw would drive the terminal or forge a line. Control characters,
// bytes that are not UTF-8 and the backslash come out as \xHH (\\ for the backslash); the rest
// stays as it is, so an ordinary path reads unchanged.

#include <string>
#include <string_view>

namespace platform {

std::string terminalText(std::string_view text);

}  // namespace platform
