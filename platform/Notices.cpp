/*
 * Uses one flag per cause and a first-in, first-out queue of pending notices, both under one
 * mutex. Raising a cause sets its flag and queues it, taking pops the oldest, and reset clears
 * both. Taking a notice leaves its flag set, so a cause stays silent after it has been shown until
 * the next reset.
 */
#include "platform/Notices.h"

#include <deque>
#include <mutex>
#include <utility>

namespace platform {

namespace {

struct Pending {
    Notice cause;
    std::string detail;
};

std::mutex g_lock;
bool g_raised[size_t(Notice::Count)] = {};
std::deque<Pending> g_waiting;

}  // namespace

bool raiseNotice(Notice cause, const std::string& detail)
{
    const size_t index = size_t(cause);
    // An out-of-range cause, Count included, is refused before the lock is taken.
    if (index >= size_t(Notice::Count))
        return false;
    std::lock_guard lock(g_lock);
    if (g_raised[index])
        return false;
    g_raised[index] = true;
    g_waiting.push_back({cause, detail});
    return true;
}

bool takeNotice(Notice& cause, std::string& detail)
{
    std::lock_guard lock(g_lock);
    if (g_waiting.empty())
        return false;
    cause = g_waiting.front().cause;
    detail = std::move(g_waiting.front().detail);
    g_waiting.pop_front();
    return true;
}

void resetNotices()
{
    std::lock_guard lock(g_lock);
    for (bool& raised : g_raised)
        raised = false;
    g_waiting.clear();
}

std::string printablePath(const std::string& text, size_t limit)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        out += (c >= 32 && c < 127) ? c : '?';
    // The minimum of 5 leaves room for "..." plus one character at each end.
    if (limit < 5)
        limit = 5;
    if (out.size() <= limit)
        return out;
    // Roughly a third of the kept characters come from the head and the rest from the tail. For a
    // 20-character path with limit 10: keep=7 and head=2, giving 2 + "..." + 5 = 10 characters.
    const size_t keep = limit - 3, head = keep / 3;
    return out.substr(0, head) + "..." + out.substr(out.size() - (keep - head));
}

}  // namespace platform
