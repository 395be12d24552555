// What the settings screens add to the hubs' brick screens: a caption and a marker that follow
// the setting each brick changes, and brick actions that keep the screen.
#pragma once

namespace brick_screens {

struct SBrickLook {
    int text = 0;      // caption text id
    int text2 = 0;     // second text, "%s %s" after the first; 0 none
    int special = -1;  // sprite 110's caption frame for Chinese, Japanese and Korean; -1 the text
    int marker = -1;   // menu-brick frame drawn over the brick; -1 none
};

// The caption and marker of `brick` on a settings screen in `language`.
void SettingsLook(int state, int brick, int language, SBrickLook& look);
// A settings brick's action: true when it keeps the screen, false when the brick leaves as a hub's.
bool SettingsAct(int state, int brick);

// The records hub's way back: the main menu when its Online corner opened it, else the
// information hub it belongs to (0).
void SetRecordsBack(int state);

}  // namespace brick_screens
