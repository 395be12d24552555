/*
 * Builds the brick type table once, on first use, and answers breakability and cell size from it.
 * build starts every row as a plain 1 x 1 type with property 0, then overwrites the material, the
 * property or the whole row of each named tile range. Types keeps the result in a function-local
 * static, so every later call shares the same rows. Breakable and Cells read those rows and treat
 * any tile outside 0..kTypes-1 as unbreakable and 1 x 1.
 */
#include "game/level/BrickTypes.h"

namespace bricktypes {

namespace {

std::vector<BrickType> build()
{
    std::vector<BrickType> t(kTypes);
    for (int c = 0; c < 16; ++c)
        t[size_t(kStrong + c)].material = c == 3 ? kMaterialPlain : kMaterialStrong;
    t[kExplosive].property = 2;
    t[kGiftBox].property = 3;
    const int gates[] = {4, 5, 27, 28};
    for (int i = 0; i < 4; ++i)
        t[size_t(kGate + i)].property = gates[i];
    const int diagonals[] = {6, 7, 8, 9, 23, 24, 25, 26};
    for (int i = 0; i < 8; ++i)
        t[size_t(kDiagonal + i)].property = diagonals[i];
    // Whole-row assignments give material, property, w and h in that order.
    t[kRing] = {kMaterialPlain, 11, 3, 3};
    t[kBinary].property = 19;
    t[kBonus].property = 20;
    t[kCircle] = {kMaterialPlain, 31, 2, 2};
    t[kPuck] = {kMaterialPuck, 22, 1, 1};
    t[kPaintOnly].material = kMaterialPaintOnly;
    t[kHeavyLoad] = {kMaterialHeavy, 21, 2, 2};
    t[kStar] = {kMaterialHeavy, 29, 1, 1};
    t[kMetal].material = kMaterialMetal;
    t[kIron].material = kMaterialIron;
    for (int i = 0; i < 4; ++i)
        t[size_t(kOneSideIron + i)] = {kMaterialIron, 15 + i, 1, 1};
    t[kRegenerating].material = kMaterialRegenerating;
    t[kFreeze].material = kMaterialFreeze;
    t[kStalactite].material = kMaterialStalactite;
    t[kSpacer].material = kMaterialSpacer;
    t[kVariable] = {kMaterialPlain, 0, 0, 0};
    t[kWide] = {kMaterialPlain, 0, 2, 1};
    t[kBlock] = {kMaterialStrong, 0, 3, 2};
    t[kTall] = {kMaterialPlain, 0, 1, 2};
    // All 24 arc rows share one material and property 30 with 0 x 0 cells, so Cells answers 1 x 1
    // for them.
    for (int r = kArc; r < kArc + 24; ++r)
        t[size_t(r)] = {kMaterialArc, 30, 0, 0};
    for (int r = kMiniTurbo; r < kMiniTurbo + 4; ++r)
        t[size_t(r)] = {kMaterialPlain, 32, 1, 1};
    return t;
}

}  // namespace

const std::vector<BrickType>& Types()
{
    static const std::vector<BrickType> types = build();
    return types;
}

bool Breakable(int tile)
{
    if (tile < 0 || tile >= kTypes)
        return false;
    switch (Types()[size_t(tile)].material) {
    case kMaterialMetal:
    case kMaterialSpacer:
    case kMaterialPaintOnly: return false;
    default: return true;
    }
}

std::pair<int, int> Cells(int tile)
{
    if (tile < 0 || tile >= kTypes)
        return {1, 1};
    const BrickType& t = Types()[size_t(tile)];
    // A size with either side 0, such as kVariable's 0 x 0 or an arc's, falls back to 1 x 1.
    return t.w > 0 && t.h > 0 ? std::pair{t.w, t.h} : std::pair{1, 1};
}

}  // namespace bricktypes
