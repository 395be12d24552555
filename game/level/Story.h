// The story's levels: seven locations of 13 levels each, numbered location by location from 0.
#pragma once

namespace story {

constexpr int kLocations = 7;
constexpr int kLevelsPerLocation = 13;
constexpr int kLevels = kLocations * kLevelsPerLocation;

constexpr int FirstLevel(int location) { return location * kLevelsPerLocation; }

// The background set a location's scene is drawn from: Frost Peaks draws its own from set 0.
constexpr int SceneSet(int location) { return location == 3 ? 0 : location; }

}  // namespace story
