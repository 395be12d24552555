// The most heap bytes held at once while a scope is open, above what was held when it opened:
// what a reader spends on one input. Counts every allocation of the process (operator new and,
// under AddressSanitizer, malloc too); other threads' allocations count while the scope is open.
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

}  // namespace test
