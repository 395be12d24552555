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

namespace {

// The regular file at `from` copied whole to `to` (base/AtomicFile.h), a piece at a time.
bool copyFile(const std::string& from, const std::string& to, std::string* error)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat st {};
    if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = in < 0 ? errno : S_ISREG(st.st_mode) ? errno : EINVAL;
        if (in >= 0)
            ::close(in);
        if (error)
            *error = from + ": cannot read it to keep a copy: " + base::systemReason(e);
        return false;
    }
    base::AtomicFile out(to);
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(in, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0 && !out.write(buffer, size_t(n)))
            break;
    const int e = errno;
    ::close(in);
    if (n < 0) {
        if (error)
            *error = from + ": cannot read it to keep a copy: " + base::systemReason(e);
        return false;
    }
    if (!out.commit()) {
        if (error)
            *error = out.failure();
        return false;
    }
    return true;
}

}  // namespace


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
    if (!made)
        return copyFile(path, backup, error);  // a file system without hard links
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

std::string KeepNamedCopy(const std::string& path, const std::string& tag, std::string* error)
{
    for (int n = 1; n < 1000; ++n) {
        const std::string name = path + "." + tag + (n > 1 ? "-" + std::to_string(n) : "");
        struct stat st {};
        if (::lstat(name.c_str(), &st) == 0 || errno != ENOENT)
            continue;
        return copyFile(path, name, error) ? name : "";
    }
    if (error)
        *error = path + ": no free name for a copy";
    return "";
}

ESaveLevel SaveLevelFile(const std::string& path, const std::string& text, SDiskCopy& copy, std::string* error,
                         std::string* changedCopy)
{
    std::string onDisk;
    base::ReadFailure failure;
    const bool readable = base::readFileStart(path, leveltext::kMaxTextBytes + 1, onDisk, &failure);
    const bool exists = readable || failure.kind != base::ReadFailure::Missing;
    if (exists && !readable) {
        // Nothing is saved over what cannot be kept first.
        if (failure.kind == base::ReadFailure::NotRegular)
            return failure.error == EISDIR ? ESaveLevel::Folder : ESaveLevel::NoFile;
        if (error)
            *error = path + ": cannot read it: " + failure.reason;
        return ESaveLevel::Failed;
    }
    const bool asLeft = copy.known ? exists && onDisk == copy.bytes : !exists;
    const bool toldOf = copy.told && copy.toldExists == exists && (!exists || onDisk == copy.toldBytes);
    if (!asLeft && !toldOf) {
        // Each version another program left there stays beside the level for as long as the
        // player wants it, and the player hears of each.
        if (exists) {
            const std::string kept = KeepNamedCopy(path, "changed", error);
            if (kept.empty())
                return ESaveLevel::Failed;
            if (changedCopy)
                *changedCopy = kept;
        }
        copy.told = true;
        copy.toldExists = exists;
        copy.toldBytes = onDisk;
        return exists ? ESaveLevel::ChangedOnDisk : ESaveLevel::Removed;
    }
    const bool same = exists && onDisk == text;
    if ((!same && !KeepBackup(path, error)) || !SaveFileSafely(path, text, error))
        return ESaveLevel::Failed;
    copy = {text, true};
    return ESaveLevel::Saved;
}

std::string RecoveryPath(const std::string& folder, const std::string& file)
{
    return folder + "/" + (file.empty() ? "new-level" : file) + ".recovered";
}

bool KeepRecovery(const std::string& path, const std::string& text, std::string* error)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(path.c_str()) != 0) {
        if (error)
            *error = path + ": cannot remove the link there: " + base::systemReason(errno);
        return false;
    }
    return SaveFileSafely(path, text, error);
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
        if (const std::string written = base::leftoverOf(name, true);
            written.ends_with(".level") || written.ends_with(".recovered")) {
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
