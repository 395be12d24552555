// The story's levels: seven locations of 13 levels each, numbered location by location from 0.
#pragma once

namespace story {

constexpr int kLocations = 7;
constexpr int kLevelsPerLocation = 13;
constexpr int kLevels = kLocations * kLevelsPerLocation;

constexpr int FirstLevel(int location) { return location * kLevelsPerLocation; }
constexpr int BossLevel(int location) { return FirstLevel(location) + kLevelsPerLocation - 1; }

}  // namespace story
