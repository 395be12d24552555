// What the level editor (state 53) shares with the rest of the game: its keys, the loading that
// leads into it, and its layout (the end-to-end tests tap and step through it).
#pragma once

#include <string>

namespace level_editor {

bool Key(int sym, bool down);  // true when the editor took the key
bool Opening();                // the loading under way leads into the editor
std::string DefaultFolder();   // where a new level is saved: the player's own set

// The layout, in screen pixels of the 600 x 1024 picture.
struct SRect {
    int x, y, w, h;
    bool Has(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};
enum EButton {
    kPaint,
    kErase,
    kFill,
    kPick,
    kUndo,
    kRedo,  // the first row
    kSave,
    kPlay,
    kPlaytest,
    kLocation,
    kClock,
    kMusic,  // the second row
    kGroup,
    kBack,
    kButtons
};
constexpr int kPaletteSlots = 8;  // entries of one group shown at once
SRect ButtonRect(int button);
SRect PaletteRect(int slot);

}  // namespace level_editor
