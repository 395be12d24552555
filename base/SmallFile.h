#pragma once
// Reading a player's small file (settings, key bindings, pad mappings, levels, sets, scores)
// whole, never blocking: opened non-blocking, taken only when it is a regular file no larger
// than the caller's limit, read in one pass that stops at the limit. A FIFO, a device or a
// folder under the name answers at once with a failure, as does a file that grows past the
// limit while it is read; the memory spent is bounded by the limit, never by the file.

#include <cstddef>
#include <string>

namespace base {

struct ReadFailure {
    enum Kind { Missing, NotRegular, TooLarge, Unreadable } kind = Unreadable;
    int error = 0;       // errno; EISDIR or EINVAL when not a regular file, EFBIG when too large
    std::string reason;  // "is not a regular file", "is larger than 4096 bytes", strerror
};

bool readSmallFile(const std::string& path, size_t limit, std::string& out, ReadFailure* failure = nullptr);
// The same for the first `most` bytes of a regular file of any size.
bool readFileStart(const std::string& path, size_t most, std::string& out, ReadFailure* failure = nullptr);

}  // namespace base
