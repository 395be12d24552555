// Saving a player's level without ever losing the last good copy: written beside it, flushed to
// the disk, and only then given its name (base/AtomicFile.h). A failure at any step leaves
// the old file as it was and no stray file behind.
#pragma once

#include <string>

namespace editor {

// False with *error set to one line naming the file and the failed step.
bool SaveFileSafely(const std::string& path, const std::string& bytes, std::string* error);

// The file at `path` kept as BackupPath(path) (the one backup before it replaced), ready for the
// save that replaces it; true too when there is no file to keep. False with *error naming the
// file and the cause.
bool KeepBackup(const std::string& path, std::string* error);
std::string BackupPath(const std::string& path);  // NAME.level -> NAME.level.bak

// A level file's bytes, at most the largest level text and a byte more (so that a larger one is
// refused as such); false when it cannot be read, `exists` false when there is nothing there.
bool ReadLevelFile(const std::string& path, std::string& text, bool& exists);

// The level file as the editor last read or wrote it; unknown for a new level.
struct SDiskCopy {
    std::string bytes;
    bool known = false;
};
enum class ESaveLevel { Saved, ChangedOnDisk, Failed };
// `text` saved at `path`, the file it replaces kept as the backup. A file there that is not as
// `copy` holds (another program changed it, or a new level's name was taken meanwhile) is left
// alone, ChangedOnDisk, unless `replaceChanged` (the player was asked and saved again); its bytes
// are then kept under a name of their own (KeepNamedCopy, "changed"), *changedCopy, which no
// later save overwrites. Saved: `copy` holds the new bytes; Failed: *error names the file and the
// cause.
ESaveLevel SaveLevelFile(const std::string& path, const std::string& text, SDiskCopy& copy, bool replaceChanged,
                         std::string* error, std::string* changedCopy = nullptr);

// The last version of the level at `path` the game can play, kept as GoodPath(path) when a save
// is to replace it with one it cannot: true when such a copy is there afterwards (the file now,
// or an older one kept before). A file the game cannot play leaves the copy as it was.
bool KeepLastGood(const std::string& path, std::string* error);
std::string GoodPath(const std::string& path);  // NAME.level -> NAME.level.good

// `bytes` written beside `path` under a name no file has yet (NAME.level.TAG, NAME.level.TAG-2,
// ...): its name, or "" with *error set.
std::string KeepNamedCopy(const std::string& path, const std::string& bytes, const std::string& tag,
                          std::string* error);

// The files that saves killed before their end left in `folder` (NAME.saving-PID and a level's
// NAME.level.tmp-PID of a process that is gone) removed; how many.
int RemoveLeftovers(const std::string& folder);

}  // namespace editor
