/*
 * Maps platform thread ids to engine thread objects in one registry, made on first use, and every
 * lookup, insert and erase holds its mutex. get() tries find() first and adopts the caller only
 * when it has no entry. The new object replaces the registry's main thread object, the old one is
 * deleted, and then the new entry is added.
 */
#include "engine/thread/this_thread.h"

#include <map>
#include <mutex>

#include "engine/thread/CThread.h"

namespace pravik::thread::this_thread {

namespace {

// The registry is meant to change on one thread at a time; the lock makes a mistake harmless.
struct SRegistry {
    std::mutex mutex;
    std::map<ThreadId, IThread*> threadMap;
    CThread<0>* mainThread = nullptr;
};

SRegistry& registry()
{
    static SRegistry r;
    return r;
}

}  // namespace

IThread* find(const ThreadId& id)
{
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.threadMap.find(id);
    return it == r.threadMap.end() ? nullptr : it->second;
}

IThread* get()
{
    const ThreadId self = pthread_self();
    if (IThread* found = find(self)) return found;
    auto* adopted = new CThread<0>(nullptr);
    adopted->adopt(self);
    CThread<0>* previous = nullptr;
    {
        auto& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        // The swap happens under the lock, but the deletion waits until the lock is released,
        // because removing the old object's entry needs the same mutex.
        previous = r.mainThread;
        r.mainThread = adopted;
    }
    delete previous;  // removes its own entry
    add(self, adopted);
    return adopted;
}

void add(const ThreadId& id, IThread* thread)
{
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.threadMap[id] = thread;
}

void remove(const ThreadId& id)
{
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.threadMap.erase(id);
}

void sleep(unsigned) {}
void yield() {}

}  // namespace pravik::thread::this_thread
