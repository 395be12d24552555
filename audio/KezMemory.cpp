/*
 * Sends every KezAlloc overload to one malloc-backed routine that counts each call in a relaxed
 * atomic counter, whatever the hint or debug arguments. KezFree releases with free. The extern "C"
 * wrappers expose the same pair under plain symbols.
 */
#include "audio/KezMemory.h"

#include <atomic>
#include <cstdlib>

namespace kez {

namespace {
std::atomic<unsigned long> g_allocations{0};
}

void* KezAlloc(unsigned int size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // A size of 0 is raised to 1. The counter rises even when malloc then returns null.
    return std::malloc(size ? size : 1);
}
unsigned long KezAllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
void* KezAlloc(unsigned int size, KezMemHint) { return KezAlloc(size); }
void* KezAlloc(unsigned int size, const char*, const char*, int) { return KezAlloc(size); }
void* KezAlloc(unsigned int size, KezMemHint, const char*, const char*, int) { return KezAlloc(size); }
void KezFree(void* memory) { std::free(memory); }

}  // namespace kez

extern "C" void* KezAlloc_c(unsigned int size) { return kez::KezAlloc(size); }
extern "C" void KezFree_c(void* memory) { kez::KezFree(memory); }
