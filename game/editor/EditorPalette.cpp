#include "game/editor/EditorPalette.h"

#include <iterator>

namespace editor {

namespace {

constexpr int kItemNames = 272;  // + item id

// Plain tiles by colour (colour 3 is the damaged look, so green is tile 13); strong bricks take
// two hits; metal is never broken and iron breaks at the first hit. The big bricks go from the
// smallest up.
constexpr SPaletteEntry kPalette[] = {
    {EGroup::Plain, false, 0, 418},
    {EGroup::Plain, false, 1, 419},
    {EGroup::Plain, false, 2, 420},
    {EGroup::Plain, false, 13, 421},
    {EGroup::Plain, false, 5, 422},
    {EGroup::Plain, false, 6, 423},
    {EGroup::Plain, false, 7, 424},
    {EGroup::Strong, false, 16, 425},
    {EGroup::Strong, false, 21, 426},
    {EGroup::Metal, false, 55, 427},
    {EGroup::Metal, false, 54, 428},
    {EGroup::Special, false, 32, 429},
    {EGroup::Special, false, 61, 430},
    {EGroup::Special, false, 60, 431},
    {EGroup::Special, false, 48, 432},
    {EGroup::Big, false, 65, 1434},  // wide
    {EGroup::Big, false, 67, 1435},  // tall
    {EGroup::Big, false, 66, 1436},  // block
    {EGroup::Big, false, 49, 1437},  // circle
    {EGroup::Big, false, 46, 1438},  // ring
    {EGroup::Items, true, 6, kItemNames + 6},
    {EGroup::Items, true, 4, kItemNames + 4},
    {EGroup::Items, true, 1, kItemNames + 1},
    {EGroup::Items, true, 3, kItemNames + 3},
    {EGroup::Items, true, 9, kItemNames + 9},
    {EGroup::Items, true, 22, kItemNames + 22},
    {EGroup::Items, true, 32, kItemNames + 32},
    {EGroup::Items, true, 5, kItemNames + 5},
};

}  // namespace

const SPaletteEntry* Palette(size_t& count)
{
    count = std::size(kPalette);
    return kPalette;
}

int GroupNameText(EGroup g)
{
    switch (g) {
    case EGroup::Plain: return 433;
    case EGroup::Strong: return 434;
    case EGroup::Metal: return 435;
    case EGroup::Special: return 436;
    case EGroup::Big: return 1433;
    case EGroup::Items: return 437;
    }
    return 433;
}

int PaletteIndexOf(bool item, int value)
{
    for (size_t i = 0; i < std::size(kPalette); ++i)
        if (kPalette[i].item == item && kPalette[i].value == value)
            return int(i);
    return -1;
}

}  // namespace editor
