/*
 * Provides the engine's allocation hooks for the test binary. Every call updates the one shared
 * record under a single mutex and then forwards to malloc or free, so tests can read what size,
 * hint, tag and source position reached the hooks last.
 */
#include "tests/engine/core/TestAllocationHooks.h"

#include <cstdlib>
#include <mutex>

#include "engine/memory/AllocationHooks.h"

namespace {

std::mutex g_hookLock;  // decode workers allocate too: their records must not tear the test's

}  // namespace

namespace test {

SHookRecord& hookRecord()
{
    // A function-local static, so the record exists however early the first hook runs.
    static SHookRecord record;
    return record;
}

}  // namespace test

void* PravikAlloc(std::size_t size, pravik::memory::E_MEMORY_HINT hint)
{
    const std::lock_guard<std::mutex> hold(g_hookLock);
    auto& r = test::hookRecord();
    r.lastSize = size;
    if (size > r.largestSize)
        r.largestSize = size;
    r.lastHint = hint;
    ++r.allocations;
    return std::malloc(size);
}

void* PravikAlloc(std::size_t size, pravik::memory::E_MEMORY_HINT hint, int tag, const char* file, int line)
{
    const std::lock_guard<std::mutex> hold(g_hookLock);
    auto& r = test::hookRecord();
    r.lastSize = size;
    if (size > r.largestSize)
        r.largestSize = size;
    r.lastHint = hint;
    r.lastTag = tag;
    r.lastFile = file;
    r.lastLine = line;
    ++r.allocations;
    // Unlike the short form, a zero-size request returns null here instead of reaching malloc.
    return size > 0 ? std::malloc(size) : nullptr;
}

void PravikFree(void* p)
{
    const std::lock_guard<std::mutex> hold(g_hookLock);
    auto& r = test::hookRecord();
    // Records the pointer, null included, before freeing it.
    r.lastFreed = p;
    ++r.frees;
    std::free(p);
}
