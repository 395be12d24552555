// Allocation accounting for PeakAllocation. Under AddressSanitizer its allocator hooks see every
// allocation; otherwise the global operator new and delete are replaced by counting ones here.
#include "tests/support/PeakAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// Both GCC's macro and clang's feature test select the sanitizer hooks below.
#define QX_ALLOC_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QX_ALLOC_ASAN 1
#endif
#endif

namespace {

// Bytes held now by all threads, and the most held since the last PeakAllocation opened; the
// thread-local count only ever grows.
std::atomic<std::size_t> g_held{0};
std::atomic<std::size_t> g_peak{0};
thread_local std::size_t t_count = 0;

void added(std::size_t n)
{
    ++t_count;
    const std::size_t now = g_held.fetch_add(n, std::memory_order_relaxed) + n;
    std::size_t peak = g_peak.load(std::memory_order_relaxed);
    // On failure compare_exchange_weak reloads peak, so the loop ends once this value is stored or
    // another thread has stored a higher one: held 100 plus 50 makes now 150, which replaces a
    // peak of 120.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {}
}

// Freeing lowers only the bytes held: the peak and the count stay.
void removed(std::size_t n) { g_held.fetch_sub(n, std::memory_order_relaxed); }

}  // namespace

#ifdef QX_ALLOC_ASAN
// The sanitizer runtime's allocator interface (GCC ships no header for it).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                              void (*onFree)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}

namespace {
// These hooks see malloc as well as operator new.
void onMalloc(const volatile void*, std::size_t size) { added(size); }
void onFree(const volatile void* p)
{
    if (p)
        removed(__sanitizer_get_allocated_size(p));
}
// The hooks are installed while this constant is initialised, before main runs.
const int g_installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
}  // namespace
#else
#include <malloc.h>

namespace {
void* counted(std::size_t size)
{
    // A zero-byte request still takes one byte, so every new answers a distinct pointer; a failed
    // malloc throws as operator new must.
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    // The usable size is counted, not the requested one, so that uncounted subtracts exactly what
    // was added: a 10-byte new may count 24.
    added(malloc_usable_size(p));
    return p;
}
void uncounted(void* p) noexcept
{
    if (p) {
        removed(malloc_usable_size(p));
        std::free(p);
    }
}
}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
// The nothrow form answers null on failure and counts only a block it got.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    void* p = std::malloc(size ? size : 1);
    if (p)
        added(malloc_usable_size(p));
    return p;
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
// Every form of delete, sized or not, goes through uncounted; a passed size is ignored.
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { uncounted(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { uncounted(p); }
#endif

namespace test {

std::size_t heldBytes() { return g_held.load(std::memory_order_relaxed); }
// Only the calling thread's allocations: the counter is thread-local.
std::size_t allocationCount() { return t_count; }

// Opening a scope restarts the shared peak at the bytes held now, so a second scope opened
// meanwhile restarts it for the first as well.
PeakAllocation::PeakAllocation() : m_base(heldBytes()) { g_peak.store(m_base, std::memory_order_relaxed); }

std::size_t PeakAllocation::bytes() const
{
    const std::size_t peak = g_peak.load(std::memory_order_relaxed);
    // A peak below this scope's base, left by a later scope that opened with fewer bytes held,
    // answers 0.
    return peak > m_base ? peak - m_base : 0;
}

}  // namespace test
