/*
 * Both entry points share readRegular, which opens without blocking, refuses anything but a
 * regular file and reads into a buffer capped at the limit plus one byte. The whole-file mode
 * rejects a file that is too large, or that grows past the limit while it is read; the start mode
 * keeps just the first bytes.
 */
#include "base/SmallFile.h"

#include "base/TerminalText.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {

namespace {

// Sorts errno into a kind, where an empty reason marks a file that is not regular; it returns
// false so callers can return it directly.
bool fail(ReadFailure* failure, int error, std::string reason)
{
    if (failure) {
        failure->kind = error == ENOENT  ? ReadFailure::Missing
                        : error == EFBIG ? ReadFailure::TooLarge
                        : reason.empty() ? ReadFailure::NotRegular
                                         : ReadFailure::Unreadable;
        if (reason.empty())
            reason = "is not a regular file";
        failure->error = error;
        failure->reason = std::move(reason);
    }
    return false;
}

bool readRegular(const std::string& path, size_t limit, bool whole, std::string& out, ReadFailure* failure)
{
    out.clear();
    limit = std::min(limit, size_t(1) << 30);  // small files: the + 1 below never wraps
    // O_NONBLOCK: opening a FIFO for reading waits for a writer otherwise.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        return fail(failure, error, base::systemReason(error));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(failure, error, base::systemReason(error));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(failure, S_ISDIR(st.st_mode) ? EISDIR : EINVAL, {});
    }
    const std::string tooLarge = "is larger than " + std::to_string(limit) + " bytes";
    // Only the whole-file read rejects a file by its size before reading it; readFileStart reads
    // any size.
    if (whole && (st.st_size < 0 || uintmax_t(st.st_size) > limit)) {
        ::close(fd);
        return fail(failure, EFBIG, tooLarge);
    }
    // One byte past the limit tells a file that grew while it was read.
    out.resize(st.st_size >= 0 && size_t(st.st_size) + 1 <= limit ? size_t(st.st_size) + 1 : limit + 1);
    size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            if (out.size() > limit)
                break;
            // A file that grew past its size from fstat doubles the buffer plus 64, never beyond
            // limit + 1.
            out.resize(std::min(limit + 1, out.size() * 2 + 64));
        }
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            out.clear();
            return fail(failure, error, base::systemReason(error));
        }
        if (n == 0)
            break;
        got += size_t(n);
    }
    ::close(fd);
    // For readFileStart, the byte read past `most` is dropped rather than failing.
    if (got > limit && !whole)
        got = limit;
    // Only a whole read can get here, with a file that grew past the limit while it was read.
    if (got > limit) {
        out.clear();
        return fail(failure, EFBIG, tooLarge);
    }
    out.resize(got);
    return true;
}

}  // namespace

bool readSmallFile(const std::string& path, size_t limit, std::string& out, ReadFailure* failure)
{
    return readRegular(path, limit, true, out, failure);
}

bool readFileStart(const std::string& path, size_t most, std::string& out, ReadFailure* failure)
{
    return readRegular(path, most, false, out, failure);
}

}  // namespace base
