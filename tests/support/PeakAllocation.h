// The most heap bytes held at once while a scope is open, above what was held when it opened:
// what a reader spends on one input; and the count of allocations made, for paths that must make
// none. Sees every allocation of the process (operator new and, under AddressSanitizer, malloc
// too); the peak counts other threads' allocations while the scope is open, the count does not.
#pragma once

#include <cstddef>

namespace test {

class PeakAllocation {
public:
    PeakAllocation();
    std::size_t bytes() const;  // peak held since construction, less the bytes held then

private:
    std::size_t m_base;
};

std::size_t heldBytes();  // heap bytes held now
// Allocations made so far by the calling thread: a frame's own, whatever the sound engine's
// threads do meanwhile on a loaded machine.
std::size_t allocationCount();

}  // namespace test
