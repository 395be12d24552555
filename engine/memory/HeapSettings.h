#pragma once
// The process's heap settings, made once at start-up by every program (the game, its tools, the
// tests and benchmarks), before any thread exists, so all of them allocate alike.

#include <malloc.h>

#include <cstddef>
#include <mutex>

namespace pravik::memory {

// The largest block a picture decoded ahead asks for; blocks up to it stay in the heap.
constexpr size_t kLargestDecodeAheadBlock = size_t(24) << 20;

// One heap for every thread: what a worker's decode frees is taken again by the main thread and
// the next decode instead of fresh pages. Blocks up to a decoded picture's size come from the
// heap and stay in it, so the next decode reuses pages already touched. Idempotent; header-only
// so that programs below the engine (the platform tests) take it too.
inline void applyProcessHeapSettings()
{
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_ARENA_MAX, 1);
        mallopt(M_MMAP_THRESHOLD, int(kLargestDecodeAheadBlock + (size_t(1) << 20)));
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
    });
}

}  // namespace pravik::memory
