#pragma once
// A level item loaded through the game's own loader for the inspection commands: FILE (loaded
// as if it were story level 0; a .level file in the text form is compiled first) or PACK:ITEM of pack "16", with the brick tables and templates
// of a data folder (default run/app/native/data). `parsed` runs after the level's pre-scan,
// before its records are read; `show` runs once the level is loaded and is handed the item (-1
// for a FILE). Returns the exit status.

#include <functional>
#include <span>

namespace tool {

int LoadLevelAndShow(const char* command, const char* usage, std::span<char* const> args,
                     const std::function<void(int item)>& show, const std::function<void()>& parsed = {});

}  // namespace tool
