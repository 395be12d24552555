#pragma once
// The shop's look: GUI sprite 25 (category pictures, an icon per upgrade, the buy list's tiles,
// gauge and price box, the equipment cards and panel, the super add-ons that are also the slot
// machine's symbols, the machine and the equip buttons), the touch sprite's bomb button and the
// buy list's layout layers 3, 5 and 6.

#include "SpriteMaker.h"

#include "tools/formats/LayoutLayerWriter.h"

#include <vector>

namespace qdata {

// Frames of GUI sprite 25 that the shop's own layers name.
enum ShopFrame {
    kShopTile = 17,
    kShopTileInfo = 18,
    kShopTileSelected = 19,
    kShopArrow = 20,
    kShopPriceBox = 21,
    kShopGridPanel = 22,
    kShopInfoPanel = 23,
    kShopBar = 30,
    kShopGauge = 44,
};
constexpr int kShopFrames = 95;  // then the category pictures in each language: kShopFrames + 3 * language + entry

void makeShopSprite(SpriteMaker& m);
// The bomb button's pictures appended to the touch sprite: {ready, not usable, pressed ready,
// pressed not usable, going off, empty}.
std::vector<int> addBombFrames(SpriteMaker& m);
// Layer 3 (the shared buy list and category 3's rows), 5 and 6 (the other categories' rows).
std::vector<formats::layers::Element> shopLayer(int layer);
bool isShopLayer(int layer);

}  // namespace qdata
