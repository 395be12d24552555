#pragma once
// The classic particle: position and velocity (units per second), colour and texture matrix
// from the material's tracks, its own animation window, age and life (seconds), size and spin.
// A particle is dead when its age is not below its life, or is negative.

#include "engine/core/vector3d.h"
#include "engine/video/SColor.h"

namespace pravik::ps {

struct SParticle {
    core::vector3d<float> Position;
    core::vector3d<float> Velocity;
    video::SColor Color{255, 255, 255, 255};
    float TextureMatrix[6] = {1.f, 0.f, 0.f, 0.f, 1.f, 0.f};  // u' = a u + b v + c, v' = d u + e v + f
    float AnimOffset = 0.f;
    float AnimLength = 0.f;
    float Age = 0.f;
    float Life = 0.f;
    float Size = 0.f;
    float BaseSize = 0.f;
    float SpinTime = 0.f;   // seconds per turn
    float SpinAngle = 0.f;  // radians
    core::vector3d<float> SpinAxis;
    float SortKey = 0.f;
};

}  // namespace pravik::ps
