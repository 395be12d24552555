#pragma once
// The forces that force nodes bind to particle systems: gravity (pushes velocities), wind
// (pushes positions, with random gusts) and the deflector (a bouncing rectangle). Each proxy
// reads its node's parameter block and absolute transformation live on every application; its
// identity is the block, so the node can take its proxies back when it goes. Rows of the
// transformation: X (0), Y (1), Z (2, the force's axis and the deflector's normal), T (3, the
// position). F = 1000 x strength; dt is the system's delta time.

#include "engine/core/CMatrix4.h"
#include "engine/ps/PForce.h"
#include "engine/ps/PModelSupport.h"

#include <algorithm>
#include <cmath>

namespace pravik::os {
int standardRand();
}

namespace pravik::ps {

struct SGravityParameters {
    const core::CMatrix4<float>* Transform = nullptr;
    float Strength = 0.f;
    float Decay = 0.f;
    int Type = 0;  // 0 directional (along Z), else radial (toward T)
};
struct SWindParameters {
    const core::CMatrix4<float>* Transform = nullptr;
    float Strength = 0.f;
    float Decay = 0.f;
    float Turbulence = 0.f;
    float Frequency = 0.f;
    float Scale = 0.f;  // kept and exchanged, read by nothing
    int Type = 0;
};
struct SDeflectorParameters {
    const core::CMatrix4<float>* Transform = nullptr;
    float Bounce = 0.f;
    float Variation = 0.f;
    float Chaos = 0.f;
    float Friction = 0.f;
    float InheritVelocity = 0.f;
    float Width = 0.f;
    float Length = 0.f;
};

namespace force {
using vec3 = core::vector3d<float>;
inline vec3 row(const core::CMatrix4<float>& m, int r) { return {m[4 * r], m[4 * r + 1], m[4 * r + 2]}; }

// Direction of the push on p and its strength after the fall-off.
template <class Parameters>
inline void push(const Parameters& b, const core::CMatrix4<float>& m, const vec3& p, vec3& dir, float& strength)
{
    const vec3 t = row(m, 3);
    float s;
    if (b.Type != 0) {
        const vec3 d = t - p;
        const float dist = d.getLength();
        dir = dist != 0.f ? d / dist : d;
        s = dist;
    } else {
        dir = normalizedOrZero(row(m, 2));
        s = std::abs((p - t).dotProduct(dir));
    }
    strength = 1000.f * b.Strength;
    if (b.Decay > 0.f) strength *= std::exp(-b.Decay * s);
}
}  // namespace force

template <class P>
class PGravity {
public:
    explicit PGravity(const SGravityParameters* parameters) : Parameters(parameters) {}
    void applyGravity(typename PForce<P>::ParticleItt first, typename PForce<P>::ParticleItt last,
                      IParticleContext<P>& context)
    {
        if (!Parameters->Transform) return;
        const float dt = context.DeltaTime;
        for (auto p = first; p != last; ++p) {
            force::vec3 dir;
            float f;
            force::push(*Parameters, *Parameters->Transform, p->Position, dir, f);
            p->Velocity += dir * (dt * f);
        }
    }
    const SGravityParameters* Parameters;
};

template <class P>
class PWind {
public:
    explicit PWind(const SWindParameters* parameters) : Parameters(parameters) {}
    void applyWind(typename PForce<P>::ParticleItt first, typename PForce<P>::ParticleItt last,
                   IParticleContext<P>& context)
    {
        if (!Parameters->Transform) return;
        const float dt = context.DeltaTime;
        const float gust = Parameters->Turbulence * Parameters->Frequency * dt;
        for (auto p = first; p != last; ++p) {
            force::vec3 dir;
            float f;
            force::push(*Parameters, *Parameters->Transform, p->Position, dir, f);
            force::vec3 s = dir * (dt * f);
            if (Parameters->Turbulence > 0.f) {
                s.X += gust * (float(os::standardRand()) / 32767.f);
                s.Y += gust * (float(os::standardRand()) / 32767.f);
                s.Z += gust * (float(os::standardRand()) / 32767.f);
            }
            p->Position += s * dt;
        }
    }
    const SWindParameters* Parameters;
};

// The factor on the tangential velocity after a bounce; friction is clamped to [0, 1].
inline float GetFrictionCoefficient(float friction, float vn, float vt, float time)
{
    friction = std::clamp(friction, 0.f, 1.f);
    if (!(friction == friction) || friction == 0.f) return 1.f;
    if (friction == 1.f) return 0.f;
    if (vn >= 0.07f * vt) return 1.f - friction;
    const float sliding = std::exp(time * std::log(1.f - friction));
    if (vn < 0.035f * vt) return sliding;
    const float w = (vn / vt) / 0.035f - 1.f;
    return (1.f - w) * sliding + w * (1.f - friction);
}

template <class P>
class PDeflector {
public:
    PDeflector(const SDeflectorParameters* parameters)
        : Parameters(parameters), Previous(parameters->Transform ? *parameters->Transform : core::CMatrix4<float>())
    {
    }
    void applyDeflector(typename PForce<P>::ParticleItt first, typename PForce<P>::ParticleItt last,
                        IParticleContext<P>& context)
    {
        if (!Parameters->Transform) return;
        using force::row;
        using force::vec3;
        const core::CMatrix4<float>& m = *Parameters->Transform;
        const float dt = context.DeltaTime;
        const vec3 X = row(m, 0), Y = row(m, 1), T = row(m, 3);
        const vec3 N = normalizedOrZero(row(m, 2));
        const float halfLength = Y.getLength() * Parameters->Length * 0.5f;
        const float halfWidth = X.getLength() * Parameters->Width * 0.5f;
        const float bv = Parameters->Bounce * Parameters->Variation;
        const vec3 Xp = row(Previous, 0), Yp = row(Previous, 1), Tp = row(Previous, 3);
        // A rectangle without width or length deflects nothing.
        if (halfLength != 0.f && halfWidth != 0.f)
            for (auto p = first; p != last; ++p) {
                const float k = dt * p->Velocity.dotProduct(N);
                if (k == 0.f) continue;
                const float t = (T - p->Position).dotProduct(N) / k;
                if (!(t > 0.f && t <= 1.f)) continue;
                const vec3 r = p->Position + p->Velocity * (t * dt) - T;
                const float a = r.dotProduct(Y) / halfLength, b = r.dotProduct(X) / halfWidth;
                if (!(a >= -1.f && a <= 1.f && b >= -1.f && b <= 1.f)) continue;
                PSRandom& rand = context.getPRand();
                const float e = bv != 0.f ? bv * -0.5f + rand.Randf() * bv : 0.f;
                const float vn = -p->Velocity.dotProduct(N);
                const vec3 vt = p->Velocity + N * vn;
                const float vn2 = vn * (Parameters->Bounce + e);
                const float f = GetFrictionCoefficient(Parameters->Friction, vn2, vt.getLength(), (1.f - t) * dt);
                vec3 v = vt * f + N * vn2;
                if (Parameters->Chaos > 0.f) {
                    const float range = Parameters->Chaos * 180.f;
                    v.rotateXYBy(range * -0.5f + rand.Randf() * range);
                    v.rotateYZBy(range * -0.5f + rand.Randf() * range);
                    v.rotateXZBy(range * -0.5f + rand.Randf() * range);
                    if (v.dotProduct(N) < 0.f) v += N * (-2.f * v.dotProduct(N));
                }
                if (Parameters->InheritVelocity > 0.f) {
                    const vec3 before = Tp + Xp * r.dotProduct(X) + Yp * r.dotProduct(Y);
                    v += ((T + r) - before) * Parameters->InheritVelocity;
                }
                p->Position = T + r + N * 0.3f;
                p->Velocity = v;
            }
        Previous = m;
    }
    const SDeflectorParameters* Parameters;
    core::CMatrix4<float> Previous;  // the transformation at the end of the previous application
};

// One force bound to one system: the force part F over particle type P.
template <class P, template <class> class F>
class PForceProxy final : public PForce<P>, public F<P> {
public:
    template <class Parameters>
    PForceProxy(const Parameters* parameters, int priority) : PForce<P>(parameters, priority), F<P>(parameters)
    {
    }
    void apply(typename PForce<P>::ParticleItt first, typename PForce<P>::ParticleItt last,
               IParticleContext<P>& context) override
    {
        if constexpr (std::is_same_v<F<P>, PGravity<P>>) this->applyGravity(first, last, context);
        else if constexpr (std::is_same_v<F<P>, PWind<P>>) this->applyWind(first, last, context);
        else this->applyDeflector(first, last, context);
    }
};

// A key that matches the proxies of one parameter block (for removePForce).
template <class P>
class PForceKey final : public PForce<P> {
public:
    explicit PForceKey(const void* identity) : PForce<P>(identity, 0) {}
    void apply(typename PForce<P>::ParticleItt, typename PForce<P>::ParticleItt, IParticleContext<P>&) override {}
};

}  // namespace pravik::ps
