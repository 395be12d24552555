#pragma once
// The standard particle scene node's particle: position and velocity (units per millisecond),
// birth and death times (ms of the engine clock), current and start colour, start velocity,
// and what the size and spin affectors keep per particle.

#include "engine/core/vector3d.h"
#include "engine/video/SColor.h"

#include <cstdint>

namespace pravik::scene {

struct SParticle {
    core::vector3d<float> position;
    core::vector3d<float> velocity;
    std::uint32_t startTime = 0;
    std::uint32_t endTime = 0;
    video::SColor color;
    video::SColor startColor;
    core::vector3d<float> startVelocity;
    float size = 0.f;
    float sizeVariation = 0.f;  // percent
    float spinAngle = 0.f;      // radians
    float spinVariation = 0.f;  // percent
};

}  // namespace pravik::scene
