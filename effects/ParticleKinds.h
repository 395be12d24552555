// The four quad particle kinds: they differ only in how the quad is oriented.
//   0 ParticleBillboard        faces the camera, spins about the view axis
//   1 ParticleFree             oriented by three spinning angles
//   2 ParticleDirectionalFree  stretched back along the velocity, rolled about it
//   3 ParticleDirectional      stretched along the velocity while facing the camera (a spark)
// The camera-facing kinds share the camera basis cached in their emitter, computed by the first
// particle updated after the emitter marked it stale. Spins are radians per update.
#pragma once

#include "effects/IEmitter.h"
#include "effects/IParticle.h"
#include "effects/ParticleDesc.h"

// What the billboards of one emitter share in a pass: the camera basis, the anchors as factors
// on R and U, and the values of the definition's tracks that hold one key.
struct SBillboardPass {
    explicit SBillboardPass(const IEmitter& emitter);  // after the camera basis is refreshed

    const ParticleDesc& desc;
    pravik::core::vector3d<float> halfRight, halfUp, viewDir;
    float left, right, low, high;  // vertex 0 and 2 at P + left R, 1 and 3 at P + right R; likewise U
    bool colourOverLife;
    bool constWidthScale, constHeightScale, constSpin;
    float widthScale, heightScale, spin;
    // With one-key scales and spin and a colour that stays: the basis times the anchor factors.
    // The factors are 0, 1, 2 or their negatives, so scaling first gives the same floats.
    bool plain;
    Lanes rightLeft, rightRight, upLow, upHigh;
};

class ParticleBillboard : public IParticle {
public:
    using IParticle::IParticle;
    void update(unsigned ms) override;
    // update() for an emitter without target mode and sub-emitters, whose basis is known. A
    // survivor writes its whole quad to out, which becomes quad number quad of the emitter's draw
    // block, and answers true; a particle that ends keeps its last quad in its own records.
    // Plain: the pass is plain (SBillboardPass::plain).
    template <bool Plain>
    bool step(unsigned ms, const SBillboardPass& pass, M3DXVertex_XYZDT* out, int quad);

private:
    // Turns by the spin and gives the corners: left/right times R from P, low/high times U.
    void orient(const SBillboardPass& pass, pravik::core::vector3d<float>& left, pravik::core::vector3d<float>& right,
                pravik::core::vector3d<float>& low, pravik::core::vector3d<float>& high);
    // The last turn of a particle that ends, into its own records; out of line, as it is rare.
    [[gnu::noinline]] void end(const SBillboardPass& pass);
    // The quad of a turned particle at the present angle.
    [[gnu::noinline]] void writeTurned(const SBillboardPass& pass, M3DXVertex_XYZDT* out) const;
    // The corners at the present angle.
    void corners(const SBillboardPass& pass, pravik::core::vector3d<float>& left, pravik::core::vector3d<float>& right,
                 pravik::core::vector3d<float>& low, pravik::core::vector3d<float>& high) const;
};

class ParticleFree : public IParticle {
public:
    using IParticle::IParticle;
    void update(unsigned ms) override;
};

class ParticleDirectionalFree : public IParticle {
public:
    using IParticle::IParticle;
    void update(unsigned ms) override;
};

class ParticleDirectional : public IParticle {
public:
    using IParticle::IParticle;
    void update(unsigned ms) override;
};

// Inline: the emitter's pass runs these for every billboard.
template <bool Plain>
[[gnu::always_inline]] inline bool ParticleBillboard::step(unsigned ms, const SBillboardPass& pass,
                                                           M3DXVertex_XYZDT* out, int quad)
{
    // The base step without target mode and sub-emitters.
    if (m_age > m_life) [[unlikely]] {
        end(pass);
        return false;
    }
    m_age += int(ms);
    m_position += (m_velocity * 0.001f) * float(ms);
    if constexpr (Plain) {
        const float W = m_width * pass.widthScale, H = m_height * pass.heightScale;
        advanceAngle(m_angleZ, pass.spin, m_spinFactorZ);
        if (m_angleZ == 0.f) [[likely]] {
            const Lanes P = {m_position.X, m_position.Y, m_position.Z, 0.f};
            const Lanes left = P + pass.rightLeft * W, right = P + pass.rightRight * W;
            const Lanes low = pass.upLow * H, high = pass.upHigh * H;
            writeQuad(out, left + low, right + low, left + high, right + high);
        } else {
            writeTurned(pass, out);
        }
    } else {
        if (pass.colourOverLife) {
            // The own records catch up when the quad comes home.
            const ParticleDesc& d = pass.desc;
            m_colour[0] = std::uint8_t(d.m_red.getDataAtTime(m_age));
            m_colour[1] = std::uint8_t(d.m_green.getDataAtTime(m_age));
            m_colour[2] = std::uint8_t(d.m_blue.getDataAtTime(m_age));
            m_colour[3] = std::uint8_t(d.m_alpha.getDataAtTime(m_age));
        }
        pravik::core::vector3d<float> left, right, low, high;
        orient(pass, left, right, low, high);
        writeQuad(out, left, right, low, high);
    }
    m_quad = std::uint16_t(quad);
    return true;
}

[[gnu::always_inline]] inline void ParticleBillboard::orient(const SBillboardPass& pass,
                                                             pravik::core::vector3d<float>& left,
                                                             pravik::core::vector3d<float>& right,
                                                             pravik::core::vector3d<float>& low,
                                                             pravik::core::vector3d<float>& high)
{
    advanceAngle(m_angleZ, pass.constSpin ? pass.spin : pass.desc.m_spinZ.getDataAtTime(m_age), m_spinFactorZ);
    corners(pass, left, right, low, high);
}

[[gnu::always_inline]] inline void ParticleBillboard::corners(const SBillboardPass& pass,
                                                              pravik::core::vector3d<float>& left,
                                                              pravik::core::vector3d<float>& right,
                                                              pravik::core::vector3d<float>& low,
                                                              pravik::core::vector3d<float>& high) const
{
    const ParticleDesc& d = pass.desc;
    const float W = m_width * (pass.constWidthScale ? pass.widthScale : d.m_widthScale.getDataAtTime(m_age));
    const float H = m_height * (pass.constHeightScale ? pass.heightScale : d.m_heightScale.getDataAtTime(m_age));
    pravik::core::vector3d<float> R = pass.halfRight * W;
    pravik::core::vector3d<float> U = pass.halfUp * H;
    if (m_angleZ != 0.f) {
        R = turnAbout(R, pass.viewDir, m_angleZ);
        U = turnAbout(U, pass.viewDir, m_angleZ);
    }
    const pravik::core::vector3d<float> P = m_position;
    left = P + R * pass.left, right = P + R * pass.right;
    low = U * pass.low, high = U * pass.high;
}

// Refreshes the emitter's camera basis when stale: the view direction, and with withRight the
// half right and half up vectors. False without an active camera (the basis is kept).
bool refreshCameraBasisNow(IEmitter& emitter, bool withRight);
inline bool refreshCameraBasis(IEmitter& emitter, bool withRight)
{
    return !emitter.m_cameraStale || refreshCameraBasisNow(emitter, withRight);
}

// The X and Z axes of the rotation from three angles (radians).
void freeAxes(float ax, float ay, float az, pravik::core::vector3d<float>& xAxis, pravik::core::vector3d<float>& zAxis);
