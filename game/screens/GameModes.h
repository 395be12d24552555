// The game modes' carousel: a diagonal stack of eight mode panels, the chosen one at the front
// (slot 7, bottom left). Slot s at rest shows item (selected + s - 7) mod 8; item k is menu
// position 7 - k. Only slots at 60 % or more are drawn.
#pragma once

namespace game_modes {

constexpr int kItems = 8;
constexpr int kFront = 7;

struct SPanel {
    int x = 0, y = 0;  // logical, before the offsets
    int scale = 0;     // per cent
    int alpha = 0;     // 0-255
    bool drawn = false;
};

// Slot `slot` of a step in direction `dir` (+1 the selection rose, -1 it fell, 0 at rest) after
// `subStep` of `frames` painted frames.
SPanel Panel(int slot, int dir, int subStep, int frames);

// The entries of the menu, by menu position.
extern const int kEntries[kItems];
// The mode each gallery page unlocks.
extern const int kGalleryModes[7];

}  // namespace game_modes
