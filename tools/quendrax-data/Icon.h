#pragma once
// The desktop icon: a ball above a racket under a row of bricks, on the game's night panel,
// drawn at any size (the install puts 48, 128 and 256 pixel copies in the icon theme).

#include <string>

namespace qdata {

std::string iconPng(int size);  // a square PNG of that side

}  // namespace qdata
