// The story's levels: seven locations of 13 levels each, numbered location by location from 0.
#pragma once

namespace story {

constexpr int kLocations = 7;
constexpr int kLevelsPerLocation = 13;
constexpr int kLevels = kLocations * kLevelsPerLocation;

constexpr int FirstLevel(int location) { return location * kLevelsPerLocation; }
constexpr int BossLevel(int location) { return FirstLevel(location) + kLevelsPerLocation - 1; }

// The background set a location's scene is drawn from: Frost Peaks draws its own from set 0.
constexpr int SceneSet(int location) { return location == 3 ? 0 : location; }

}  // namespace story
