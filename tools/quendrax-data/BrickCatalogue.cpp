#include "BrickCatalogue.h"

#include "tools/formats/PackFolderWriter.h"

namespace qdata::bricks {

namespace {

constexpr int kMaterials = 19;
// Strength of each material: one normal hit takes 15.
constexpr int16_t kStrength[kMaterials] = {15, 30, 45, 15, 15, 15, 15, 15, 30000, 30000,
                                           60, 90, 0,  15, 0,  15, 0,  15, 15};

std::vector<BrickType> build()
{
    std::vector<BrickType> t(kTypes);
    for (int c = 0; c < 16; ++c)
        t[size_t(kStrong + c)].material = c == 3 ? 0 : 1;
    t[kExplosive].property = 2;
    t[kGiftBox].property = 3;
    const int gates[] = {4, 5, 27, 28};
    for (int i = 0; i < 4; ++i)
        t[size_t(kGate + i)].property = gates[i];
    const int diagonals[] = {6, 7, 8, 9, 23, 24, 25, 26};
    for (int i = 0; i < 8; ++i)
        t[size_t(kDiagonal + i)].property = diagonals[i];
    t[kRing] = {0, 11, 3, 3};
    t[kBinary].property = 19;
    t[kBonus].property = 20;
    t[kCircle] = {0, 31, 2, 2};
    t[kPuck] = {13, 22, 1, 1};
    t[kPaintOnly].material = 16;
    t[kHeavyLoad] = {12, 21, 2, 2};
    t[kStar] = {12, 29, 1, 1};
    t[kMetal].material = 8;
    t[kIron].material = 10;
    for (int i = 0; i < 4; ++i)
        t[size_t(kOneSideIron + i)] = {10, 15 + i, 1, 1};
    t[kRegenerating].material = 15;
    t[kFreeze].material = 17;
    t[kStalactite].material = 18;
    t[kSpacer].material = 14;
    t[kVariable] = {0, 0, 0, 0};
    t[kWide] = {0, 0, 2, 1};
    t[kBlock] = {1, 0, 3, 2};
    t[kTall] = {0, 0, 1, 2};
    for (int r = kArc; r < kArc + 24; ++r)
        t[size_t(r)] = {4, 30, 0, 0};
    for (int r = kMiniTurbo; r < kMiniTurbo + 4; ++r)
        t[size_t(r)] = {0, 32, 1, 1};
    return t;
}

}  // namespace

const std::vector<BrickType>& Types()
{
    static const std::vector<BrickType> types = build();
    return types;
}

// Type r: colour key r mod 16, shape key r / 16 (0-9); markers take shapes 14 and 15, the
// paint-only edge tiles shape 13, which no type has.
uint8_t Mask(int tile)
{
    if (tile == kRowEnd)
        return formats::globals::MaskByte(0, 14);
    if (tile == kColumnEnd)
        return formats::globals::MaskByte(0, 15);
    if (tile > kColumnEnd)
        return formats::globals::MaskByte(tile - kColumnEnd, 13);
    return formats::globals::MaskByte(tile % 16, tile / 16);
}

std::vector<formats::globals::Record> Records()
{
    std::vector<formats::globals::Record> out;
    const std::vector<BrickType>& types = Types();
    for (int r = 0; r < kTypes; ++r) {
        const BrickType& b = types[size_t(r)];
        // Look and hit animations name sprite 39 + entry: 2 neon (slot 41), 4 portal (43), 8 bonus (47).
        const int16_t look = r == kBonus || r == kCircle ? 8 : r == kExplosive ? 2 : r == kRegenerating ? 4 : -1;
        const int16_t hit = r >= kStrong && r < kStrong + 16 ? 2 : -1;
        out.push_back({2,
                       {int16_t(r), int16_t(r % 16), int16_t(r / 16), int16_t(b.material), 0, int16_t(b.property),
                        int16_t(b.w), int16_t(b.h), look, 0, 0, 0, hit, 0, 0, 0, int16_t(r % 10)}});
    }
    // Flag 0: a freezer ball leaves a colour brick at strength 1. Power: what the brick deals when it
    // is pushed into another one.
    for (int m = 0; m < kMaterials; ++m)
        out.push_back(
            {13, {int16_t(m), kStrength[m], 0, int16_t(m <= 7 ? 0 : 1), int16_t(m >= 8 && m <= 11 ? 40 : 15)}});
    return out;
}

void addBrickCatalogue(DataFolder& folder)
{
    std::vector<uint8_t> masks;
    for (int t = 0; t < kTiles; ++t)
        masks.push_back(Mask(t));
    folder.put(formats::packs::ItemPath("16", 0), std::string(masks.begin(), masks.end()));
    // One 3 x 3 block a type, 16 blocks a band: the type's tile at the block's top-left (its
    // anchor), the eight edge pieces around it.
    constexpr int kPerBand = 16;
    const int bands = (kTypes + kPerBand - 1) / kPerBand;
    std::vector<std::vector<int16_t>> columns(size_t(3 * kPerBand), std::vector<int16_t>(size_t(3 * bands), -1));
    for (int r = 0; r < kTypes; ++r) {
        const int bx = 3 * (r % kPerBand), by = 3 * (r / kPerBand);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                columns[size_t(bx + i)][size_t(by + j)] =
                    int16_t(i == 0 && j == 0 ? r : kColumnEnd + 1 + (3 * j + i - 1));
    }
    const std::vector<uint8_t> templates = formats::globals::Templates(columns);
    folder.put(formats::packs::ItemPath("16", 110), std::string(templates.begin(), templates.end()));
}

}  // namespace qdata::bricks
