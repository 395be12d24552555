// Saving a player's level without ever losing the last good copy: written beside it, flushed to
// the disk, and only then given its name (platform/AtomicFile.h). A failure at any step leaves
// the old file as it was and no stray file behind.
#pragma once

#include <string>

namespace editor {

// False with *error set to one line naming the file and the failed step.
bool SaveFileSafely(const std::string& path, const std::string& bytes, std::string* error);

}  // namespace editor
