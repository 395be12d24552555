#pragma once
// The brick catalogue: the game's brick types (row r of the brick types is tile r, whose mask
// byte names it), the materials, the tile masks and the brick templates, as the global tables
// and pack "16" hold them.

#include "DataFolder.h"
#include "tools/formats/GlobalTablesWriter.h"

#include <vector>

namespace qdata::bricks {

uint8_t Mask(int tile);                           // the mask byte of tile t
std::vector<formats::globals::Record> Records();  // brick types (2) and materials (13)
void addBrickCatalogue(DataFolder& folder);       // pack "16" items 0 and 110

}  // namespace qdata::bricks
