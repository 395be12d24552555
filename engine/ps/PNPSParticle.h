#pragma once
// The new-system particle: three-component sizes, a sprite-sheet cell, an alignment direction,
// a spin speed in degrees per second with a pivot, and random-motion amplitude.

#include "engine/core/vector3d.h"
#include "engine/video/SColor.h"

namespace pravik::ps {

struct PNPSParticle {
    core::vector3d<float> Position;
    core::vector3d<float> Velocity;
    core::vector3d<float> AlignDirection;
    video::SColor Color{255, 255, 255, 255};
    float TextureMatrix[6] = {1.f, 0.f, 0.f, 0.f, 1.f, 0.f};
    float TexRect[4] = {0.f, 0.f, 1.f, 1.f};  // u from, v from, u to, v to
    float AnimOffset = 0.f;
    float AnimLength = 0.f;
    float Age = 0.f;
    float Life = 0.f;
    core::vector3d<float> Size;
    core::vector3d<float> BaseSize;
    float SpinSpeed = 0.f;  // degrees per second
    float SpinAngle = 0.f;  // radians
    core::vector3d<float> SpinAxis;
    float StartAngle = 0.f;
    float BaseSpinSpeed = 0.f;
    core::vector3d<float> Pivot;
    float MotionRandom = 0.f;
    float SortKey = 0.f;
};

}  // namespace pravik::ps
