#pragma once
// The brick catalogue: every brick type of the game in one table (row r of the brick types is
// tile r, whose mask byte names it), the materials, the tile masks and the brick templates.
// The level builder and the global tables take their bricks from here.

#include "DataFolder.h"
#include "tools/formats/GlobalTablesWriter.h"

#include <vector>

namespace qdata::bricks {

struct BrickType {
    int material = 0;
    int property = 0;
    int w = 1, h = 1;  // cells; 0 = closed by a marker tile
};

// Tiles (= type rows) the levels use by name.
enum Tile : int {
    kPlain = 0,    // 0-15 plain, one hit (colour 3 is the damaged look)
    kStrong = 16,  // 16-31 two hits: damaged after the first
    kExplosive = 32,
    kGiftBox = 33,
    kGate = 34,      // 34-37 gates
    kDiagonal = 38,  // 38-45 diagonals
    kRing = 46,
    kBinary = 47,
    kBonus = 48,
    kCircle = 49,
    kPuck = 50,
    kPaintOnly = 51,
    kHeavyLoad = 52,
    kStar = 53,
    kMetal = 54,
    kIron = 55,
    kOneSideIron = 56,  // 56-59
    kRegenerating = 60,
    kFreeze = 61,
    kStalactite = 62,
    kSpacer = 63,
    kVariable = 64,    // closed by markers
    kWide = 65,        // 2 x 1
    kBlock = 66,       // 3 x 2
    kTall = 67,        // 1 x 2
    kArc = 123,        // 123-146: quarter arcs, radius 3, 5, 8
    kMiniTurbo = 148,  // 148-151
    kTypes = 152,
    kRowEnd = 152,  // marker tiles
    kColumnEnd = 153,
    kTiles = 174,  // frames of the tile sprite
};

const std::vector<BrickType>& Types();
uint8_t Mask(int tile);                           // the mask byte of tile t
std::vector<formats::globals::Record> Records();  // brick types (2) and materials (13)
void addBrickCatalogue(DataFolder& folder);       // pack "16" items 0 and 110

}  // namespace qdata::bricks
