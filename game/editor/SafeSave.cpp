#include "game/editor/SafeSave.h"

#include "game/level/LevelText.h"
#include "base/AtomicFile.h"
#include "base/SmallFile.h"
#include "base/TerminalText.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace editor {

bool SaveFileSafely(const std::string& path, const std::string& bytes, std::string* error)
{
    base::WriteFailure failure;
    if (base::writeFileAtomically(path, bytes, &failure))
        return true;
    if (error)
        *error = failure.line;
    return false;
}

std::string BackupPath(const std::string& path) { return path + ".bak"; }

bool KeepBackup(const std::string& path, std::string* error)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;  // nothing to keep
    // A symbolic link to a level (the player's own folder elsewhere) is saved through; one that
    // leads nowhere, or to no file, is refused as such a name is.
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0)
        st.st_mode = S_IFLNK;
    if (!S_ISREG(st.st_mode)) {
        if (error)
            *error = path + ": is no file";
        return false;
    }
    // A second name for the file as it is (the one a link leads to): the save that follows gives
    // it a new file, and the backup takes the old one's place in one rename.
    const std::string backup = BackupPath(path), temp = backup + ".saving-" + std::to_string(::getpid());
    ::unlink(temp.c_str());
    bool made = ::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0;
    if (!made) {
        // A file system without hard links: a copy.
        const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        std::string bytes;
        char buffer[65536];
        ssize_t n = 0;
        while (in >= 0 && ((n = ::read(in, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)))
            if (n > 0)
                bytes.append(buffer, size_t(n));
        const int e = errno;
        if (in >= 0)
            ::close(in);
        if (in < 0 || n < 0) {
            if (error)
                *error = path + ": cannot read it to keep a copy: " + base::systemReason(in < 0 ? errno : e);
            return false;
        }
        return SaveFileSafely(backup, bytes, error);
    }
    if (::rename(temp.c_str(), backup.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        if (error)
            *error = backup + ": cannot keep the copy: " + base::systemReason(e);
        return false;
    }
    return true;
}

bool ReadLevelFile(const std::string& path, std::string& text, bool& exists)
{
    // A FIFO reads as none.
    base::ReadFailure failure;
    const bool read = base::readFileStart(path, leveltext::kMaxTextBytes + 1, text, &failure);
    exists = read || failure.kind != base::ReadFailure::Missing;
    return read;
}

std::string GoodPath(const std::string& path) { return path + ".good"; }

bool KeepLastGood(const std::string& path, std::string* error)
{
    std::string text;
    bool exists = false;
    if (ReadLevelFile(path, text, exists) && !leveltext::Compile(text, path, nullptr, true).empty()) {
        std::string now;
        bool there = false;
        if (ReadLevelFile(GoodPath(path), now, there) && now == text)
            return true;
        return SaveFileSafely(GoodPath(path), text, error);
    }
    struct stat st {};
    return ::stat(GoodPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string KeepNamedCopy(const std::string& path, const std::string& bytes, const std::string& tag, std::string* error)
{
    for (int n = 1; n < 1000; ++n) {
        const std::string name = path + "." + tag + (n > 1 ? "-" + std::to_string(n) : "");
        struct stat st {};
        if (::lstat(name.c_str(), &st) == 0 || errno != ENOENT)
            continue;
        return SaveFileSafely(name, bytes, error) ? name : "";
    }
    if (error)
        *error = path + ": no free name for a copy";
    return "";
}

ESaveLevel SaveLevelFile(const std::string& path, const std::string& text, SDiskCopy& copy, bool replaceChanged,
                         std::string* error, std::string* changedCopy)
{
    std::string onDisk;
    bool exists = false;
    const bool readable = ReadLevelFile(path, onDisk, exists);
    if (exists && (!readable || !copy.known || onDisk != copy.bytes) && !replaceChanged) {
        // The other program's version stays beside the level for as long as the player wants it.
        if (readable && changedCopy)
            *changedCopy = KeepNamedCopy(path, onDisk, "changed", error);
        return ESaveLevel::ChangedOnDisk;
    }
    const bool same = exists && readable && onDisk == text;
    if ((!same && !KeepBackup(path, error)) || !SaveFileSafely(path, text, error))
        return ESaveLevel::Failed;
    copy = {text, true};
    return ESaveLevel::Saved;
}

int RemoveLeftovers(const std::string& folder)
{
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        // A level's temporary (base/AtomicFile.h) whose writer is gone; this process saves
        // none now.
        if (const std::string written = base::leftoverOf(name, true); written.ends_with(".level")) {
            if (it->is_regular_file(kind) && fs::remove(it->path(), kind))
                ++removed;
            continue;
        }
        const size_t at = name.rfind(".saving-");
        if (at == std::string::npos || at == 0)
            continue;
        const std::string pid = name.substr(at + 8);
        if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const long id = std::stol(pid);
        // A save under way in another living process is left alone; this one saves nothing now.
        if (id != ::getpid() && (id <= 0 || ::kill(pid_t(id), 0) == 0 || errno != ESRCH))
            continue;
        if (it->is_regular_file(kind) && fs::remove(it->path(), kind))
            ++removed;
    }
    return removed;
}

}  // namespace editor
