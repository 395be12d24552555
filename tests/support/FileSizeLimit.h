#pragma once
// A full disk on demand: BODY runs in a child process whose files cannot grow past LIMIT bytes
// (RLIMIT_FSIZE, with SIGXFSZ ignored so that the write fails with EFBIG instead of killing
// it). Answers BODY's result, or -1 when the child did not end normally.

#include <cstddef>
#include <functional>

namespace test {

int withFileSizeLimit(size_t limit, const std::function<int()>& body);

}  // namespace test
