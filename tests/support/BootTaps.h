#pragma once
// The taps that take a game started on the sample data past its title screens to the main menu:
// the splash's prompt at frame 205, then the main menu's at 260. Most whole-game scripts start so.

namespace test {

inline constexpr const char* kBoot =
    "205 touch 1 300 512\n206 release 1 300 512\n260 touch 1 300 512\n261 release 1 300 512\n";

}  // namespace test
