#pragma once
// A fuzz target is one reader of outside bytes: fuzz/targets/NAME.cpp defines the entry point
// libFuzzer calls with each input, and the seeds it starts from, made by the project's writers.
// The entry point uses the whole result (every pixel, sample, member), so a reader that claims
// more than it holds is caught by the sanitizers. The same file builds two ways: with
// libFuzzer under clang (`make fuzz`), or into the one replay program that `make test` runs over
// each target's seeds and over tests/fixtures/fuzz-findings/ (there the build renames the two
// entry points after the target, so every target links into the same program).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

std::vector<std::string> seeds();  // each target's starting inputs

// Touches every byte so that a block shorter than claimed is read past its end.
uint32_t sum(const void* data, size_t size);

// Silences the engine's log and the audio engine's decoder messages for the process.
void quiet();

// A target whose input's counts scale what its reader may allocate declares, at namespace scope,
// `const fuzz::LongestInput longest(65536);`: libFuzzer then makes inputs up to that length from
// the start (left alone, it creeps up from the seeds' lengths and stays near 1-4 KB), unless the
// command line says otherwise.
struct LongestInput {
    explicit LongestInput(size_t bytes);
};
size_t longestInput();  // 0 when the target declared none

// The input as a string, and the pieces targets split it into.
inline std::string_view bytes(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace fuzz
