// Saving a player's level without ever losing the last good copy: written beside it, flushed to
// the disk, and only then given its name (base/AtomicFile.h). A failure at any step leaves
// the old file as it was and no stray file behind.
#pragma once

#include <string>
#include <utility>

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

// The level file as the editor last read or wrote it (unknown for a new level), and what the
// player was last told of at a Save: another program's version found there (kept beside it), or
// that the file was gone. The next Save replaces that, and only that: a change made after it is
// kept and told of in turn.
struct SDiskCopy {
    SDiskCopy() = default;
    SDiskCopy(std::string read, bool isKnown) : bytes(std::move(read)), known(isKnown) {}
    std::string bytes;
    bool known = false;
    bool told = false;
    bool toldExists = false;
    std::string toldBytes;
};
enum class ESaveLevel {
    Saved,
    ChangedOnDisk,  // another program's version kept as *changedCopy; the next Save replaces it
    Removed,        // the file is gone; the next Save writes it anew
    Folder,         // a folder has its name: nothing is saved in its place
    NoFile,         // something else that is no file (a FIFO, a device) has its name: the same
    Failed,         // *error names the file and the cause
};
// `text` saved at `path`, the file it replaces kept as the backup. A file there that is not as
// `copy` holds (another program changed or removed it, or a new level's name was taken
// meanwhile) is left alone and told of first, its bytes kept under a name of their own
// (KeepNamedCopy, "changed") that no later save takes. Saved: `copy` holds the new bytes.
ESaveLevel SaveLevelFile(const std::string& path, const std::string& text, SDiskCopy& copy, std::string* error,
                         std::string* changedCopy = nullptr);

// The last version of the level at `path` the game can play, kept as GoodPath(path) when a save
// is to replace it with one it cannot: true when such a copy is there afterwards (the file now,
// or an older one kept before). A file the game cannot play leaves the copy as it was.
bool KeepLastGood(const std::string& path, std::string* error);
std::string GoodPath(const std::string& path);  // NAME.level -> NAME.level.good

// The file at `path` copied whole beside it under a name no file has yet (NAME.level.TAG,
// NAME.level.TAG-2, ...): its name, or "" with *error set.
std::string KeepNamedCopy(const std::string& path, const std::string& tag, std::string* error);

// Where the editor keeps a level's changes not saved when the game ends by a signal or loses its
// window: beside the level (NAME.level.recovered), or, for a level never saved, as
// new-level.recovered in its set's folder. No save takes these names and no set lists them.
std::string RecoveryPath(const std::string& folder, const std::string& file);
// The text kept at `path` whole or not at all, its folder made when missing. A link there is
// removed first, never followed: it could lead to the level itself. False with *error set.
bool KeepRecovery(const std::string& path, const std::string& text, std::string* error);

// The files that saves killed before their end left in `folder` (NAME.saving-PID, and a level's
// or a recovery copy's NAME.tmp-PID, of a process that is gone) removed; how many.
int RemoveLeftovers(const std::string& folder);

}  // namespace editor
