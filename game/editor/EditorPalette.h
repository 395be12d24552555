// The editor's palette: the brick kinds a player's level is made of, in five groups, and the
// items a brick can carry, each with the text id of its name. Tiles are the brick catalogue's
// (the Big group's take more than one cell, laid from their top-left one); items are the game's
// item ids, named by the item texts.
#pragma once

#include <cstddef>

namespace editor {

enum class EGroup { Plain, Strong, Metal, Special, Big, Items };  // Items last: the group button cycles them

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
