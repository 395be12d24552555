#pragma once
// The sample data's app folder copied where a whole-game test runs the game.

#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace test {

// The sample data's app folder copied into `dir`. Fails the calling test (check
// HasFatalFailure, or call it in ASSERT_NO_FATAL_FAILURE) when the data cannot be built.
inline void copySampleApp(const std::filesystem::path& dir)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    std::filesystem::copy(std::filesystem::path(root) / "app", dir / "app", std::filesystem::copy_options::recursive);
}

}  // namespace test
