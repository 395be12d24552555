// The most heap bytes held at once while a scope is open, above what was held when it opened:
// what a reader spends on one input; and the count of allocations made, for paths that must make
// none. Counts every allocation of the process (operator new and, under AddressSanitizer, malloc
// too); other threads' allocations count while the scope is open.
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

std::size_t heldBytes();        // heap bytes held now
std::size_t allocationCount();  // allocations made so far, by every thread

}  // namespace test
