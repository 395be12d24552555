#pragma once
// Pack "16"'s levels: the 91 story levels, the secret levels, the random, pong and endless
// pools, and the templates of movable structures and mini maps, written in the level text form.

#include "DataFolder.h"

#include <string>

namespace qdata {

void addLevels(DataFolder& folder);

// The text form of story level n (0-90) or secret level n (91-104).
std::string levelText(int level);

}  // namespace qdata
