#pragma once
// What the particle models share: the hard limit on live particles, conversions that stay
// defined for any float a file can hold, and the reading of an animation track (a resolved
// record of the scene file) at a time through the system's animation data.

#include "engine/collada/SAnimationAccessor.h"
#include "engine/core/CMatrix4.h"
#include "engine/core/vector3d.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pravik::ps {

// No system holds more particles than this, whatever its parameters ask: 16-bit indices address
// 16,384 quads, and a file's counts must not decide how much memory is taken.
constexpr std::size_t PARTICLE_LIMIT = 65536;
constexpr float PS_PI = 3.14159265358979f;

// Truncation toward zero, clamped into int range; NaN gives 0.
inline int truncInt(float v)
{
    if (!(v == v)) return 0;
    if (v >= 2147483520.f) return 2147483647;
    if (v <= -2147483648.f) return -2147483647 - 1;
    return int(v);
}

// A track parameter: the resolved animation record, or null.
using PTrack = const collada::SAnimationView*;

// Reads track at time (ms) into out when the bound track's value has size bytes (or, with
// colour, 3 or 4 bytes); false and out untouched otherwise.
inline bool readTrack(PTrack track, const void* database, collada::SKeySearchCache& cache, int time, int& hint,
                      bool interpolate, void* out, int size, bool colour = false)
{
    if (!track || !track->track) return false;
    const int n = track->track->getValueSize();
    if (colour ? (n != 3 && n != 4) : n != size) return false;
    alignas(16) unsigned char buffer[64];
    if (n > int(sizeof buffer)) return false;
    std::memcpy(buffer, out, std::size_t(n));
    collada::SAnimationAccessor a(track, static_cast<const collada::SAnimationData*>(database), &cache);
    a.getValue(time, buffer, hint, interpolate);
    std::memcpy(out, buffer, std::size_t(n));
    return true;
}

// The track's length in ms (sampler 0), 0 without one.
inline int trackLength(PTrack track, const void* database, collada::SKeySearchCache& cache)
{
    if (!track) return 0;
    collada::SAnimationAccessor a(track, static_cast<const collada::SAnimationData*>(database), &cache);
    return a.hasKeys() ? a.getLength(0) : 0;
}

// A track read over a particle's life (f = age / life): key hint f*1000/33.333332, time
// length*f, interpolated.
inline bool readOverLife(PTrack track, const void* database, collada::SKeySearchCache& cache, float age, float life,
                         void* out, int size)
{
    const float f = life != 0.f ? age / life : 0.f;
    int hint = truncInt(f * 1000.f / 33.333332f);
    const int time = truncInt(float(trackLength(track, database, cache)) * f);
    return readTrack(track, database, cache, time, hint, true, out, size);
}

// Texture matrix (a..f) from a texture-transform value {offset u, offset v, rotation in
// degrees, scale u, scale v}.
inline void textureMatrix(const float v[5], float m[6])
{
    const float r = v[2] / 180.f * PS_PI;
    const float c = std::cos(r), s = std::sin(r);
    m[0] = v[3] * c;
    m[1] = -v[3] * s;
    m[2] = v[0];
    m[3] = v[4] * s;
    m[4] = v[4] * c;
    m[5] = v[1];
}

inline core::vector3d<float> rotate3x3(const core::CMatrix4<float>& m, const core::vector3d<float>& v)
{
    return {v.X * m[0] + v.Y * m[4] + v.Z * m[8], v.X * m[1] + v.Y * m[5] + v.Z * m[9],
            v.X * m[2] + v.Y * m[6] + v.Z * m[10]};
}

inline core::vector3d<float> normalizedOrZero(core::vector3d<float> v)
{
    const float sq = v.X * v.X + v.Y * v.Y + v.Z * v.Z;
    if (sq != 0.f) {
        const float l = std::sqrt(sq);
        v = core::vector3d<float>(v.X / l, v.Y / l, v.Z / l);
    }
    return v;
}

// Direction D turned by three random angles of up to +-A/2 degrees (xy, then yz, then xz).
inline core::vector3d<float> turnRandomly(core::vector3d<float> d, float a1, float a2, float a3)
{
    const float r1 = a1 * PS_PI / 180.f, r2 = a2 * PS_PI / 180.f, r3 = a3 * PS_PI / 180.f;
    const float x1 = d.X * std::cos(r1) - d.Y * std::sin(r1);
    const float y1 = d.X * std::sin(r1) + d.Y * std::cos(r1);
    const float y2 = y1 * std::cos(r2) - d.Z * std::sin(r2);
    const float z2 = y1 * std::sin(r2) + d.Z * std::cos(r2);
    const float x3 = x1 * std::cos(r3) - z2 * std::sin(r3);
    const float z3 = x1 * std::sin(r3) + z2 * std::cos(r3);
    return {x3, y2, z3};
}

}  // namespace pravik::ps
