// The game's brick types: row r of the brick type table is tile r of a level's map. The data
// builder writes its tables from here; the level compiler reads sizes and breakability here.
#pragma once

#include <utility>
#include <vector>

namespace bricktypes {

// Tiles (= type rows) by name.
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
    kTiles = 174,  // frames of the tile sprite; past the markers the paint-only edge pieces
};

// Materials a type can have (rows of the material table).
enum Material : int {
    kMaterialPlain = 0,
    kMaterialStrong = 1,
    kMaterialArc = 4,
    kMaterialMetal = 8,
    kMaterialIron = 10,
    kMaterialHeavy = 12,  // the heavy load and the star
    kMaterialPuck = 13,
    kMaterialSpacer = 14,
    kMaterialRegenerating = 15,
    kMaterialPaintOnly = 16,
    kMaterialFreeze = 17,
    kMaterialStalactite = 18,
};

struct BrickType {
    int material = kMaterialPlain;
    int property = 0;
    int w = 1, h = 1;  // cells; 0 = closed by a marker tile
};

const std::vector<BrickType>& Types();  // kTypes rows

// A ball can break a brick of the tile: it counts towards a win (iron too: it breaks at the first
// hit on a side it is open on).
bool Breakable(int tile);
// The cells a brick of the tile takes from its top-left one: w, h (1 x 1 for any other tile).
std::pair<int, int> Cells(int tile);

}  // namespace bricktypes
