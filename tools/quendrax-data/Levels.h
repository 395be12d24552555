#pragma once
// Pack "16"'s levels: the story and secret levels, the random, pong and endless pools, and the
// templates of movable structures and mini maps, each a file of the levels folder in the level
// text form, compiled into its item.

#include "DataFolder.h"
#include "LevelFiles.h"

#include <map>
#include <string>

namespace qdata {

// The levels folder's files compiled into their items. Throws std::runtime_error naming the file
// when one is missing, has a name no item goes by, or does not compile.
void addLevels(DataFolder& folder);
void addLevels(DataFolder& folder, const LevelFile* files, size_t count);

// Every level file's path under levels/ and the item of pack "16" it is compiled into.
std::map<std::string, int> levelFileItems();

}  // namespace qdata
