#pragma once
// Every file the game keeps for the player (save, settings, key bindings, scores, levels, the
// sound cache) is replaced whole or not at all: the bytes go to NAME.tmp-PID beside it, reach
// the disk (fsync, a checked close), take NAME in one rename, and the folder's entry is flushed
// too. A failure at any step removes the temporary and leaves NAME as it was: a full disk or a
// kill never costs the last good copy. The process id keeps two games saving the same file at
// once apart; within a process each file has one writer. The folder must exist; the writer
// never creates one.
// A name that is a symbolic link, or a chain of them, stays one: the file at the chain's end is
// replaced as above, its temporary beside it, and is made where the chain leads nowhere yet (in
// a folder that exists). A replaced file keeps its permissions; a new one is made 0644 (umask).

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

class AtomicFile {
public:
    explicit AtomicFile(std::string path);  // opens NAME.tmp-PID, never blocking on what is there
    ~AtomicFile();                          // when not committed: the temporary removed, NAME untouched
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool write(const void* bytes, size_t size);  // false, and every later step too, once one failed
    bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
    bool commit();  // flush, close, rename, flush the folder; true when NAME holds the new bytes

    bool failed() const { return m_error != 0; }
    int error() const { return m_error; }  // errno of the first failed step, 0 when none failed
    // One line without a newline: the step, the file (printable) and the reason.
    std::string failure() const;
    const std::string& temporaryPath() const { return m_temporary; }

private:
    bool fail(const char* step, const std::string& file);
    void discard();

    std::string m_path;
    std::string m_target;  // m_path, or where its symbolic links lead
    std::string m_temporary;
    int m_fd = -1;
    bool m_committed = false;
    int m_error = 0;
    const char* m_step = "";
    std::string m_failedFile;
};

// The whole file at once. On failure, *failure (when given) holds the errno and the line.
struct WriteFailure {
    int error = 0;
    std::string line;
};
bool writeFileAtomically(const std::string& path, std::string_view bytes, WriteFailure* failure = nullptr);

// PATH's temporary in this process.
std::string temporaryPathOf(const std::string& path);
// NAME when FILE_NAME is a temporary NAME.tmp-PID whose process is gone (or NAME.tmp, as older
// runs named theirs): what a kill left. Empty for anything else, and for a temporary of a game
// still running, whose save is under way. This process's own count as gone when OWN_TOO.
std::string leftoverOf(const std::string& fileName, bool ownToo = false);

}  // namespace base
