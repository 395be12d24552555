#pragma once
// Things the player must learn in the game, not only on the terminal: progress that cannot be
// kept, a damaged save set aside, a save found in two places. Any layer or thread raises one;
// the game takes them one at a time and shows each over the current screen. Each cause is
// raised once a run: a disk that stays full does not repeat itself at every save.

#include <string>

namespace platform {

enum class Notice {
    SaveDiskFull,        // the save cannot be written: no space left
    SaveUnwritable,      // the save cannot be written: no permission, a read-only folder, ...
    DamagedSaveKept,     // detail: where the damaged save's copy is
    SettingsUnwritable,  // the window settings cannot be written
    SaveConflict,        // detail: where the save with less progress was set aside
    Count
};

// False when the cause was raised before in this run (then nothing changes).
bool raiseNotice(Notice cause, const std::string& detail = {});
// The oldest notice not yet taken; false when none waits.
bool takeNotice(Notice& cause, std::string& detail);
// Everything forgotten, as at start-up (tests).
void resetNotices();

// Where a file's path is shown to the player or on a terminal: printable characters only (any
// other byte becomes '?'), cut to at most `limit` characters with "..." in the middle.
std::string printablePath(const std::string& text, size_t limit);

}  // namespace platform
