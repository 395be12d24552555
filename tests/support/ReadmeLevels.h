#pragma once
// The whole levels a page shows in its fenced `level` blocks, as a player copies them.

#include <string>
#include <vector>

namespace test {

// Each block's text in the order of the page; false when a block has no end (those before it
// are kept).
bool readmeLevels(const std::string& page, std::vector<std::string>& levels);

}  // namespace test
