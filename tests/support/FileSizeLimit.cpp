/*
 * Forks so that the size limit and the ignored SIGXFSZ apply only to the child; the test process
 * keeps its own limits and signal handling and only waits for the status.
 */
#include "tests/support/FileSizeLimit.h"

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

int withFileSizeLimit(size_t limit, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are both LIMIT, so BODY cannot raise its own cap again.
        const rlimit r{rlim_t(limit), rlim_t(limit)};
        if (::setrlimit(RLIMIT_FSIZE, &r) != 0)
            ::_exit(125);
        ::_exit(body() & 0xff);
    }
    int status = 0;
    // A wait cut short by a signal is retried; any other failure answers -1.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test
