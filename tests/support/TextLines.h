#pragma once
// A program's output or a file's text as its lines.

#include <string>
#include <vector>

namespace test {

// The lines of `text`, without their line breaks; a last line without one still counts, an
// empty text has none.
std::vector<std::string> lines(const std::string& text);

}  // namespace test
