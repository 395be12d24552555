#include "BrickCatalogue.h"

#include "BigBricks.h"
#include "game/level/BrickTypes.h"
#include "tools/formats/PackFolderWriter.h"

#include <utility>

namespace qdata::bricks {

using namespace bricktypes;

namespace {

constexpr int kMaterials = 19;
// Strength of each material: one normal hit takes 15.
constexpr int16_t kStrength[kMaterials] = {15, 30, 45, 15, 15, 15, 15, 15, 30000, 30000,
                                           60, 90, 0,  15, 0,  15, 0,  15, 15};

// A type's keys: colour r mod 16, shape r / 16 (0-9). The row of colour 3 is the damaged look
// of the others of its shape: the block's is a row of its own past the types, so the tall
// brick, whose number would give it those keys, takes shape 11, which no other type has.
std::pair<int, int> keys(int r)
{
    if (r == kTall)
        return {3, 11};
    if (r == bigbricks::kDamagedBlock)
        return {3, kBlock / 16};
    return {r % 16, r / 16};
}

}  // namespace

// Markers take shapes 14 and 15, the paint-only edge tiles shape 13, which no type has; the
// tile past them is the anchor of the block's damaged look.
uint8_t Mask(int tile)
{
    if (tile == kRowEnd)
        return formats::globals::MaskByte(0, 14);
    if (tile == kColumnEnd)
        return formats::globals::MaskByte(0, 15);
    if (tile == bigbricks::kDamagedFrame) {
        const auto [colour, shape] = keys(bigbricks::kDamagedBlock);
        return formats::globals::MaskByte(colour, shape);
    }
    if (tile > kColumnEnd)
        return formats::globals::MaskByte(tile - kColumnEnd, 13);
    const auto [colour, shape] = keys(tile);
    return formats::globals::MaskByte(colour, shape);
}

std::vector<formats::globals::Record> Records()
{
    std::vector<formats::globals::Record> out;
    const std::vector<BrickType>& types = Types();
    for (int r = 0; r <= bigbricks::kDamagedBlock; ++r) {
        // The damaged block keeps the tall brick's values (plain: the next hit breaks it), as when
        // the tall brick's row was its damaged look.
        const bool damaged = r == bigbricks::kDamagedBlock;
        BrickType b = types[size_t(damaged ? kTall : r)];
        if (damaged)
            b.w = 3, b.h = 2;
        // Look and hit animations name sprite 39 + entry: 2 neon (slot 41), 4 portal (43), 8 bonus (47).
        const int16_t look = r == kBonus || r == kCircle ? 8 : r == kExplosive ? 2 : r == kRegenerating ? 4 : -1;
        const int16_t hit = r >= kStrong && r < kStrong + 16 ? 2 : -1;
        const auto [colour, shape] = keys(r);
        out.push_back({2,
                       {int16_t(r), int16_t(colour), int16_t(shape), int16_t(b.material), 0, int16_t(b.property),
                        int16_t(b.w), int16_t(b.h), look, 0, 0, 0, hit, 0, 0, 0, int16_t((damaged ? kTall : r) % 10)}});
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
    for (int t = 0; t <= bigbricks::kDamagedFrame; ++t)
        masks.push_back(Mask(t));
    folder.put(formats::packs::ItemPath("16", 0), std::string(masks.begin(), masks.end()));
    // One 3 x 3 block a type, 16 blocks a band: the type's tile at the block's top-left (its
    // anchor), the eight edge pieces around it; a brick of more than one cell has its own pieces,
    // one of one cell none (the game lays some keys' bricks as two cells, the second from the
    // piece under the anchor).
    constexpr int kPerBand = 16;
    const std::vector<BrickType>& types = Types();
    const int blocks = bigbricks::kDamagedBlock + 1;
    const int bands = (blocks + kPerBand - 1) / kPerBand;
    std::vector<std::vector<int16_t>> columns(size_t(3 * kPerBand), std::vector<int16_t>(size_t(3 * bands), -1));
    for (int r = 0; r < blocks; ++r) {
        const int bx = 3 * (r % kPerBand), by = 3 * (r / kPerBand);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                const bool oneCell = r < kTypes && types[size_t(r)].w == 1 && types[size_t(r)].h == 1;
                int frame = i == 0 && j == 0 ? r : oneCell ? -1 : kColumnEnd + 1 + (3 * j + i - 1);
                bigbricks::Part(r, i, j, frame);
                columns[size_t(bx + i)][size_t(by + j)] = int16_t(frame);
            }
    }
    const std::vector<uint8_t> templates = formats::globals::Templates(columns);
    folder.put(formats::packs::ItemPath("16", 110), std::string(templates.begin(), templates.end()));
}

}  // namespace qdata::bricks
