#include "base/AtomicFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/TerminalText.h"

namespace base {

namespace {

std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

constexpr char kTemporaryMark[] = ".tmp";

// Where a write to PATH lands: PATH itself, or the end of its chain of symbolic links, each
// relative target taken from its own link's folder (the kernel follows that folder and its ".."
// as it would in the link). The end may not exist yet. Empty, errno set, for a loop.
std::string landingOf(const std::string& path)
{
    std::string at = path;
    for (int hop = 0; hop <= 40; ++hop) {  // Linux's own bound on a chain
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        char target[4096];
        const ssize_t n = ::readlink(at.c_str(), target, sizeof target);
        if (n <= 0 || size_t(n) == sizeof target) {
            if (n >= 0)
                errno = ENAMETOOLONG;
            return {};
        }
        const std::string next(target, size_t(n));
        at = next[0] == '/' ? next : folderOf(at) + "/" + next;
    }
    errno = ELOOP;
    return {};
}

}  // namespace

std::string temporaryPathOf(const std::string& path)
{
    return path + kTemporaryMark + "-" + std::to_string(::getpid());
}

std::string leftoverOf(const std::string& fileName, bool ownToo)
{
    const size_t at = fileName.rfind(kTemporaryMark);
    if (at == std::string::npos || at == 0)
        return {};
    const std::string rest = fileName.substr(at + sizeof kTemporaryMark - 1);
    if (rest.empty())
        return fileName.substr(0, at);
    if (rest.size() < 2 || rest.size() > 10 || rest[0] != '-' ||
        rest.find_first_not_of("0123456789", 1) != std::string::npos)
        return {};
    const long id = std::stol(rest.substr(1));
    if (id <= 0 || (id == long(::getpid()) && !ownToo))
        return {};
    // A process that cannot be asked (another user's) may be writing still.
    if (id != long(::getpid()) && (::kill(pid_t(id), 0) == 0 || errno != ESRCH))
        return {};
    return fileName.substr(0, at);
}

AtomicFile::AtomicFile(std::string path) : m_path(std::move(path)), m_target(m_path)
{
    if (m_path.empty() || m_path.back() == '/') {
        errno = EISDIR;
        m_temporary = temporaryPathOf(m_path);
        fail("cannot write", m_path);
        return;
    }
    // A name that is a symbolic link (a player's dotfiles folder) stays one: the file it leads
    // to is replaced, beside itself.
    m_target = landingOf(m_path);
    if (m_target.empty()) {
        m_target = m_path;
        m_temporary = temporaryPathOf(m_path);
        fail("cannot write", m_path);
        return;
    }
    m_temporary = temporaryPathOf(m_target);
    // The file keeps its permissions (a private one stays private); a new one gets the usual.
    struct stat old {};
    const bool kept = ::stat(m_target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = kept ? old.st_mode & 0777 : 0644;
    // Non-blocking: a FIFO left in the temporary's place answers at once instead of waiting
    // for a reader. A symbolic link there is followed, as any file name is.
    m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    if (m_fd < 0) {
        fail("cannot create", m_temporary);
        return;
    }
    // The umask took its share at the open, and a temporary a killed run left keeps its own
    // mode: set as the file had it. Never on a device found in the temporary's place.
    struct stat made {};
    if (kept && ::fstat(m_fd, &made) == 0 && S_ISREG(made.st_mode) && (made.st_mode & 0777) != mode)
        ::fchmod(m_fd, mode);
}

AtomicFile::~AtomicFile()
{
    if (!m_committed)
        discard();
}

void AtomicFile::discard()
{
    const int saved = errno;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        ::unlink(m_temporary.c_str());
    }
    errno = saved;
}

bool AtomicFile::fail(const char* step, const std::string& file)
{
    if (m_error == 0) {
        m_error = errno != 0 ? errno : EIO;
        m_step = step;
        m_failedFile = file;
    }
    discard();
    return false;
}

bool AtomicFile::write(const void* bytes, size_t size)
{
    if (m_fd < 0)
        return false;
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return fail("cannot write", m_temporary);
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool AtomicFile::commit()
{
    if (m_fd < 0 || m_committed)
        return false;
    if (::fsync(m_fd) != 0)
        return fail("cannot write", m_temporary);
    // The close is where some file systems first tell of a full disk.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        const int saved = errno;
        ::unlink(m_temporary.c_str());
        errno = saved;
        return fail("cannot close", m_temporary);
    }
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        const int saved = errno;
        ::unlink(m_temporary.c_str());
        errno = saved;
        return fail("cannot replace", m_target);
    }
    m_committed = true;
    // The rename itself reaches the disk with the folder's entry.
    if (const int dir = ::open(folderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::string AtomicFile::failure() const
{
    if (m_error == 0)
        return {};
    return std::string(m_step) + " " + terminalText(m_failedFile) + ": " + base::systemReason(m_error);
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, WriteFailure* failure)
{
    AtomicFile file(path);
    if (file.write(bytes) && file.commit())
        return true;
    if (failure) {
        failure->error = file.error();
        failure->line = file.failure();
    }
    return false;
}

}  // namespace base
