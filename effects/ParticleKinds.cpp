/*
 * Orients the quad of each particle kind on every update. Each update first runs the base
 * IParticle step, then builds a side vector from the width and an up vector from the height, each
 * scaled by its track at the particle's age, and places the vertices from them. The camera-facing
 * kinds first refresh the emitter's cached camera basis through refreshCameraBasis, and they keep
 * their old vertices while no camera is active. Billboards collect what one emitter's particles
 * share into an SBillboardPass and turn their basis by the spin about the view direction.
 */
#include "effects/ParticleKinds.h"

#include "effects/IEmitter.h"
#include "effects/ParticleDesc.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/ICameraSceneNode.h"

#include <cmath>

using pravik::core::vector3d;

namespace {

// Takes its argument by value, so the caller's vector is not normalised in place.
vector3d<float> unit(vector3d<float> v) { return v.normalize(); }

// A side vector that is zero falls back to (d.y, d.x, d.z).
vector3d<float> sideOf(const vector3d<float>& a, const vector3d<float>& d)
{
    vector3d<float> side = a.crossProduct(d);
    // The cross product is zero when a is parallel to d. For example, a = (0,1,0) and d = (0,2,0)
    // fall back to (2,0,0), which normalises to (1,0,0).
    if (side.getLengthSQ() == 0.f)
        side.set(d.Y, d.X, d.Z);
    return side.normalize();
}

}  // namespace

bool refreshCameraBasisNow(IEmitter& e, bool withRight)
{
    pravik::scene::CSceneManager* smgr = e.getSceneManager();
    pravik::scene::ICameraSceneNode* camera = smgr ? smgr->getActiveCamera() : nullptr;
    // Returns before touching the emitter, so the stale flag stays set and the next particle tries
    // again.
    if (!camera)
        return false;
    vector3d<float> V = unit(camera->getTarget() - camera->getAbsolutePosition());
    vector3d<float> u = camera->getUpVector();
    // For an oriented emitter in local space that does not face the camera, view and up are
    // re-expressed in the emitter's axes. Each value is dotted with a normalised 3-float group of
    // the absolute matrix, so the emitter's scale does not stretch them.
    if (e.m_localSpace && !e.m_faceCamera && e.m_orient) {
        const float* M = e.getAbsoluteTransformation().M;
        const vector3d<float> ax = unit({M[0], M[1], M[2]});
        const vector3d<float> ay = unit({M[4], M[5], M[6]});
        const vector3d<float> az = unit({M[8], M[9], M[10]});
        V = {V.dotProduct(ax), V.dotProduct(ay), V.dotProduct(az)};
        u = {u.dotProduct(ax), u.dotProduct(ay), u.dotProduct(az)};
    }
    e.m_viewDir = V;
    if (withRight) {
        vector3d<float> r = V.crossProduct(u);
        // The right vector is zero when the camera looks along its own up vector, so the same
        // component-swap fallback as sideOf is used.
        if (r.getLengthSQ() == 0.f)
            r.set(u.Y, u.X, u.Z);
        e.m_halfRight = unit(r) * 0.5f;
        // Up is rebuilt from view × right, which keeps it perpendicular even when the camera's up
        // is not. Both vectors have length 0.5, so multiplying by a width gives half of it.
        e.m_halfUp = unit(V.crossProduct(e.m_halfRight)) * 0.5f;
    }
    // Particles updated later in the same pass see the flag cleared and reuse this basis.
    e.m_cameraStale = false;
    return true;
}

void freeAxes(float ax, float ay, float az, vector3d<float>& xAxis, vector3d<float>& zAxis)
{
    const float cx = std::cos(ax), sx = std::sin(ax);
    const float cy = std::cos(ay), sy = std::sin(ay);
    const float cz = std::cos(az), sz = std::sin(az);
    // The X and Z columns of Rz·Ry·Rx. With all angles 0, this gives x = (1,0,0) and z = (0,0,1).
    xAxis.set(cy * cz, cy * sz, -sy);
    zAxis.set(cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy);
}

namespace {
// Anchor 0 centres the quad on P, 1 starts it at P, any other ends it at P.
void anchorFactors(int anchor, float& from, float& to)
{
    // Anchor 1 gives factors 0 and 2. With R a half-width, the quad then runs from P to P + 2R,
    // which is one full width starting at P.
    from = anchor == 0 ? -1.f : anchor == 1 ? 0.f : -2.f;
    to = anchor == 0 ? 1.f : anchor == 1 ? 2.f : 0.f;
}
}  // namespace

SBillboardPass::SBillboardPass(const IEmitter& e)
    : desc(*e.GetParticleDesc()), halfRight(e.m_halfRight), halfUp(e.m_halfUp), viewDir(e.m_viewDir)
{
    anchorFactors(desc.m_anchorX, left, right);
    anchorFactors(desc.m_anchorY, low, high);
    // Colour counts as changing over life when red or alpha has more than one key.
    colourOverLife = desc.m_red.getKeyCount() > 1 || desc.m_alpha.getKeyCount() > 1;
    constWidthScale = desc.m_widthScale.getKeyCount() == 1;
    constHeightScale = desc.m_heightScale.getKeyCount() == 1;
    constSpin = desc.m_spinZ.getKeyCount() == 1;
    widthScale = desc.m_widthScale.getFirstValue();
    heightScale = desc.m_heightScale.getFirstValue();
    spin = desc.m_spinZ.getFirstValue();
    plain = constWidthScale && constHeightScale && constSpin && !colourOverLife;
    // The fourth lane is 0, so multiplying by W leaves it 0.
    auto lanes = [](const vector3d<float>& v) { return Lanes{v.X, v.Y, v.Z, 0.f}; };
    rightLeft = lanes(halfRight * left);
    rightRight = lanes(halfRight * right);
    upLow = lanes(halfUp * low);
    upHigh = lanes(halfUp * high);
}

void ParticleBillboard::update(unsigned ms)
{
    IParticle::update(ms);
    // Without an active camera, the corners stay where the last update put them.
    if (!refreshCameraBasis(*m_emitter, true))
        return;
    vector3d<float> left, right, low, high;
    orient(SBillboardPass(*m_emitter), left, right, low, high);
    placeCorners(left, right, low, high);
}

void ParticleBillboard::end(const SBillboardPass& pass)
{
    // kOwnQuad marks the quad as living in the particle's own vertices, not in the emitter's draw
    // block.
    m_idle = true;
    vector3d<float> left, right, low, high;
    orient(pass, left, right, low, high);
    writeQuad(m_vertices, left, right, low, high);
    m_quad = kOwnQuad;
}

void ParticleBillboard::writeTurned(const SBillboardPass& pass, M3DXVertex_XYZDT* out) const
{
    vector3d<float> left, right, low, high;
    corners(pass, left, right, low, high);
    writeQuad(out, left, right, low, high);
}

void ParticleFree::update(unsigned ms)
{
    IParticle::update(ms);
    const ParticleDesc& d = *m_emitter->GetParticleDesc();
    // Each angle advances by its spin track at the current age before the axes are built from all
    // three angles.
    advanceAngle(m_angleX, d.m_spinX.getDataAtTime(m_age), m_spinFactorX);
    advanceAngle(m_angleY, d.m_spinY.getDataAtTime(m_age), m_spinFactorY);
    advanceAngle(m_angleZ, d.m_spinZ.getDataAtTime(m_age), m_spinFactorZ);
    vector3d<float> xAxis, zAxis;
    freeAxes(m_angleX, m_angleY, m_angleZ, xAxis, zAxis);
    // Width 4 with a scale of 1.5 gives a half extent of 3 along xAxis.
    placeVertices(xAxis * (m_width * 0.5f * d.m_widthScale.getDataAtTime(m_age)),
                  zAxis * (m_height * 0.5f * d.m_heightScale.getDataAtTime(m_age)));
}

void ParticleDirectionalFree::update(unsigned ms)
{
    IParticle::update(ms);
    const ParticleDesc& d = *m_emitter->GetParticleDesc();
    advanceAngle(m_angleZ, d.m_spinZ.getDataAtTime(m_age), m_spinFactorZ);
    const vector3d<float> D = unit(m_velocity);
    vector3d<float> ref(0.f, 1.f, 0.f);
    // The reference is world up, rolled about the velocity direction by the spin.
    if (m_angleZ != 0.f)
        ref = turnAbout(ref, D, m_angleZ);
    const vector3d<float> side = sideOf(ref, D);
    placeVertices(side * (m_width * 0.5f * d.m_widthScale.getDataAtTime(m_age)),
                  -D * (m_height * 0.5f * d.m_heightScale.getDataAtTime(m_age)));
}

void ParticleDirectional::update(unsigned ms)
{
    IParticle::update(ms);
    IEmitter& e = *m_emitter;
    if (!refreshCameraBasis(e, false))
        return;
    const ParticleDesc& d = *e.GetParticleDesc();
    const vector3d<float> D = unit(m_velocity);
    // The side is perpendicular to both the view and the velocity, so the spark lies across the
    // screen along its motion.
    const vector3d<float> side = sideOf(e.m_viewDir, D);
    vector3d<float> R = side * (m_width * 0.5f * d.m_widthScale.getDataAtTime(m_age));
    vector3d<float> U = -D * (m_height * 0.5f * d.m_heightScale.getDataAtTime(m_age));
    // The spin is applied after the extents are built, turning both of them about the view
    // direction.
    advanceAngle(m_angleZ, d.m_spinZ.getDataAtTime(m_age), m_spinFactorZ);
    if (m_angleZ != 0.f) {
        R = turnAbout(R, e.m_viewDir, m_angleZ);
        U = turnAbout(U, e.m_viewDir, m_angleZ);
    }
    placeVertices(R, U);
}
