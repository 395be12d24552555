// Files kept with the tests: the fuzzing finds under tests/fixtures/fuzz-findings/, the packed
// ones (".xz") unpacked in memory.
#pragma once

#include <string>

namespace test {

// The bytes of tests/fixtures/fuzz-findings/NAME, unpacked when NAME ends in ".xz"; "" when the
// file is missing or does not unpack.
std::string findingBytes(const std::string& name);

}  // namespace test
