// The level item's text form for the tools and tests: the game's level layer reads, checks and
// prints it (game/level/LevelText.h describes the form); these take and give plain strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace formats::level {

// The item's bytes, or empty with *error set ("line N, column C: reason"). The form's checks
// only: a level the game is to play is compiled with leveltext::Compile(..., playable).
std::vector<uint8_t> Compile(const std::string& text, std::string* error = nullptr);

// The named text form of an item; false with *error set when the map or a layer runs past the
// item's end. Records after a code without a size are not printed: a comment says how many
// bytes remain.
bool Print(const uint8_t* bytes, size_t size, std::string& out, std::string* error = nullptr);

}  // namespace formats::level
