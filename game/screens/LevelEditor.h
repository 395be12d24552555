// What the level editor (state 53) shares with the rest of the game: its keys, the loading that
// leads into it, and its layout (the end-to-end tests tap and step through it).
#pragma once

#include <string>

namespace level_editor {

bool Key(int sym, bool down);  // true when the editor took the key
bool Opening();                // the loading under way leads into the editor
std::string DefaultFolder();   // where a new level is saved: the player's own set
void AwaitPlaytest();          // until the playtest under way has its verdict (scripts only)
// The player's close of the window: with changes not saved, the question Escape asks, whose Yes
// then ends the game (true: the close waits for the answer). A close that arrives while the
// editor loads keeps the changes as the recovery copy, as a signal does.
bool AskBeforeClose();
// At an exit nobody can be asked about (a quit signal, the window lost): changes not saved kept
// as the level's recovery copy (editor::RecoveryPath), offered when it is next opened.
void KeepRecoveryCopy();
// The open level's file changed as another program would (scripts only): "changed" (a comment
// line added), "removed", or "folder" (removed, a folder made in its place).
void ChangeOutside(const std::string& how);

// The layout, in screen pixels of the 600 x 1024 picture.
struct SRect {
    int x, y, w, h;
    constexpr bool Has(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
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
    kMusic,    // the second row
    kPurpose,  // the level's purpose line, typed in, under them
    kGroup,
    kBack,
    kButtons
};
constexpr int kPaletteSlots = 8;  // entries of one group shown at once

// Two rows of six at the top, the line naming the brick under them, then the purpose line over
// the width; the group and the back button (the bottom-right corner, as every menu's) at the
// bottom, the group's entries between them.
constexpr SRect ButtonRect(int button)
{
    if (button < kSave)
        return {4 + button * 99, 4, 94, 36};
    // The location's name takes room from the clock's few digits, so that it stays legible;
    // each button keeps the one of the first row above it.
    constexpr int kSecondRow[][2] = {{4, 88}, {97, 88}, {190, 86}, {281, 134}, {420, 54}, {479, 117}};
    if (button < kPurpose)
        return {kSecondRow[button - kSave][0], 44, kSecondRow[button - kSave][1], 36};
    if (button == kPurpose)
        return {4, 103, 592, 25};
    if (button == kGroup)
        return {4, 966, 88, 54};
    return {506, 966, 90, 54};
}
constexpr SRect PaletteRect(int slot) { return {98 + slot * 51, 966, 48, 54}; }
// The question asked before leaving with changes not saved: its panel, Yes and No (for the
// recovery copy's question: keep it, throw it away).
constexpr SRect kQuestionPanel{60, 380, 480, 230}, kYesButton{90, 530, 190, 56}, kNoButton{320, 530, 190, 56};
// A message too long for the line under the buttons, on a panel of `lines` lines over the field.
constexpr SRect NoticeRect(int lines) { return {8, 134, 584, 20 + 27 * (lines < 1 ? 1 : lines > 24 ? 24 : lines)}; }

// The Custom levels page's "New level" and "Edit" (logic pixels, in the band the page keeps free).
constexpr SRect kNewLevelButton{40, 792, 250, 54}, kEditButton{310, 792, 250, 54};
bool PageButtons();  // registers them, once a frame; true when one opened the editor
void PaintPageButtons();

}  // namespace level_editor
