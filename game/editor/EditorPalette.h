// The editor's palette: the brick kinds a player's level is made of, in four groups, and the
// items a brick can carry, each with the text id of its name. Tiles are the brick catalogue's
// (one cell each); items are the game's item ids, named by the item texts.
#pragma once

#include <cstddef>

namespace editor {

enum class EGroup { Plain, Strong, Metal, Special, Items };

struct SPaletteEntry {
    EGroup group;
    bool item;     // false: a brick tile
    int value;     // tile, or item id
    int nameText;  // string id of its name
};

const SPaletteEntry* Palette(size_t& count);
int GroupNameText(EGroup g);
// The palette index of a tile or item, or -1 when the palette does not hold it.
int PaletteIndexOf(bool item, int value);

}  // namespace editor
