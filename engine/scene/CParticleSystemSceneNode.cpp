/*
 * Runs a particle system as a scene node: it holds one emitter and a list of affectors by
 * reference count, advances the particles on each animation step and keeps a bounding box around
 * them. A step takes the time since the previous one and lets the emitter add particles up to
 * MAX_PARTICLES, with start velocities turned by the node's transformation. It then passes the
 * whole list to every affector, drops expired particles and moves the others. Attributes are
 * written as an emitter entry followed by affector entries, then read back in that order and
 * rebuilt through the factory methods at the end. Cloning shares the affectors but rebuilds the
 * emitter.
 */
#include "engine/scene/CParticleSystemSceneNode.h"

#include "engine/io/IAttributes.h"
#include "engine/os/Timer.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/IAnimatedMeshSceneNode.h"
#include "engine/scene/SceneMath.h"

#include <algorithm>
#include <cmath>

namespace pravik::scene {

namespace {

// Euler angles (radians) as the quaternion the scene node takes, normalised unless exactly unit.
core::quaternion fromEuler(const core::vector3d<float>& r)
{
    // Half angles, since each axis's rotation enters the quaternion as the sine and cosine of half
    // its angle; the products are formed in double and narrowed to float.
    const double hx = double(r.X * 0.5f), hy = double(r.Y * 0.5f), hz = double(r.Z * 0.5f);
    const double sx = std::sin(hx), cx = std::cos(hx), sy = std::sin(hy), cy = std::cos(hy), sz = std::sin(hz),
                 cz = std::cos(hz);
    float x = float(sx * cy * cz - cx * sy * sz), y = float(cx * sy * cz + sx * cy * sz),
          z = float(cx * cy * sz - sx * sy * cz), w = float(cx * cy * cz + sx * sy * sz);
    const float sq = x * x + y * y + z * z + w * w;
    // A sum of exactly 1 is returned as is, and a sum of 0 skips a division by zero; any other sum
    // is scaled to unit length.
    if (sq != 1.f && sq != 0.f) {
        const float n = std::sqrt(sq);
        x /= n, y /= n, z /= n, w /= n;
    }
    return {x, y, z, w};
}

}  // namespace

// The leading bool is ignored; the Euler rotation in radians reaches the base as a quaternion.
CParticleSystemSceneNode::CParticleSystemSceneNode(bool, int id, const core::vector3d<float>& position,
                                                   const core::vector3d<float>& rotation,
                                                   const core::vector3d<float>& scale)
    : IParticleSystemSceneNode(id, position, fromEuler(rotation), scale)
{
    // Default particle size; half its larger side pads the bounding box on every step.
    setParticleSize({5.f, 5.f});
}

CParticleSystemSceneNode::~CParticleSystemSceneNode()
{
    // Releases the node's reference to the emitter and then to every affector.
    if (Emitter) Emitter->drop();
    removeAllAffectors();
}

void CParticleSystemSceneNode::setEmitter(IParticleEmitter* emitter)
{
    // Grabbing before dropping keeps the emitter alive when it is set again on the same node;
    // passing null just releases the current one.
    if (emitter) emitter->grab();
    if (Emitter) Emitter->drop();
    Emitter = emitter;
}

void CParticleSystemSceneNode::addAffector(IParticleAffector* affector)
{
    // Null is ignored; the same affector added twice is held twice and runs twice per step.
    if (!affector) return;
    affector->grab();
    Affectors.push_back(affector);
}

void CParticleSystemSceneNode::removeAllAffectors()
{
    for (IParticleAffector* a : Affectors) a->drop();
    Affectors.clear();
}

bool CParticleSystemSceneNode::onRegisterSceneNode()
{
    // Registers only while particles exist and a scene manager is set; the return is always true.
    if (!Particles.empty() && SceneManager)
        SceneManager->registerNodeForRendering(this, Material, reinterpret_cast<void*>(1), ESNRP_AUTOMATIC, nullptr,
                                               kNodeRenderingLayer);
    return true;
}

void CParticleSystemSceneNode::onAnimate(unsigned timeMs)
{
    ISceneNode::onAnimate(timeMs);
    // Particles stand still while the global timer is stopped, and the step uses the timer's time
    // rather than timeMs.
    if (!os::Timer::isStopped()) doParticleSystem(os::Timer::getTime());
}

void CParticleSystemSceneNode::doParticleSystem(std::uint32_t now)
{
    // The first step only records the time; a PreviousStepTime of 0, including a real time of 0,
    // counts as no earlier step.
    if (PreviousStepTime == 0) {
        PreviousStepTime = now;
        return;
    }
    // Unsigned subtraction keeps dt right even if the timer wraps around between steps.
    const std::uint32_t dt = now - PreviousStepTime;
    PreviousStepTime = now;
    const core::CMatrix4<float>& m = AbsoluteTransformation;

    // Emission needs an emitter, a visible node and a nonzero maximum rate; an invisible node
    // still moves and expires the particles it has.
    if (Emitter && (Flags & ESNF_VISIBLE) && Emitter->getMaxParticlesPerSecond() != 0) {
        SParticle* born = nullptr;
        const int n = Emitter->emitt(now, dt, born);
        if (n > 0 && born) {
            const std::size_t c = Particles.size();
            // Caps the list at MAX_PARTICLES: when the free room MAX_PARTICLES - c is no more than
            // n, the list fills to the cap and the remaining births are dropped. Example: if the
            // cap were 100, c = 95 and n = 8 give 100, copying born[0] to born[4].
            const std::size_t total = MAX_PARTICLES - c <= std::size_t(n) ? MAX_PARTICLES : c + std::size_t(n);
            Particles.resize(std::max(total, c));
            for (std::size_t k = c; k < Particles.size(); ++k) {
                SParticle& p = Particles[k];
                p = born[k - c];
                const core::vector3d<float> v = p.startVelocity;
                // Turns the start velocity by the upper 3x3 of the node's transformation, each
                // output axis r summing m[r], m[4 + r] and m[8 + r] times X, Y and Z; translation
                // is left out because a velocity has no position.
                p.startVelocity = {m[0] * v.X + m[4] * v.Y + m[8] * v.Z, m[1] * v.X + m[5] * v.Y + m[9] * v.Z,
                                   m[2] * v.X + m[6] * v.Y + m[10] * v.Z};
                // Global particles take world positions once, at birth, so later moves of the node
                // leave them where they are; local ones stay relative to the node.
                if (ParticlesAreGlobal) m.transformVect(p.position);
            }
        }
    }
    if (Particles.empty()) return;

    // Affectors run over every particle, expired ones included, before the removal pass.
    for (IParticleAffector* a : Affectors) a->affect(now, Particles.data(), std::uint32_t(Particles.size()));

    // The box starts at the node's world translation for global particles and at the local origin
    // otherwise, so that point is always inside it, even when no particle survives.
    BoundingBox.reset(ParticlesAreGlobal ? m.getTranslation() : core::vector3d<float>());
    // One pass keeps the survivors in order (no shift per death).
    std::size_t out = 0;
    for (std::size_t i = 0; i < Particles.size(); ++i) {
        SParticle& p = Particles[i];
        // A particle survives while now <= endTime and is dropped once now passes it.
        if (now > p.endTime) continue;
        // Moves by velocity per millisecond times the step's dt; only survivors move and enter the
        // box.
        p.position += p.velocity * float(dt);
        BoundingBox.addInternalPoint(p.position);
        if (out != i) Particles[out] = p;
        ++out;
    }
    Particles.resize(out);

    // Half the larger particle side pads every face, so a particle drawn at its size near the edge
    // stays inside.
    const float margin = std::max(ParticleSize.Width, ParticleSize.Height) * 0.5f;
    BoundingBox.MinEdge -= core::vector3d<float>(margin);
    BoundingBox.MaxEdge += core::vector3d<float>(margin);

    // For global particles the box built above is in world space; this brings it back into the
    // node's space.
    if (ParticlesAreGlobal) {
        core::CMatrix4<float> inverse;
        // The identity serves as its own inverse; a matrix without an inverse gives an all-zero
        // one, which collapses the box to the origin.
        if (m.getDefinitelyIdentityMatrix()) inverse = m;
        else if (!m.getInverse(inverse))
            for (int i = 0; i < 16; ++i) inverse[unsigned(i)] = 0.f;
        const core::aabbox3d<float> old = BoundingBox;
        // Transforms the box by its corners' extremes: output axis r starts from the translation
        // inverse[12 + r] and, for each input axis k, adds the smaller and the larger of
        // inverse[4k + r] times the box's min and max. Example: a factor of -2 on a span of [1, 3]
        // gives -2 and -6, adding -6 to lo and -2 to hi.
        for (int r = 0; r < 3; ++r) {
            float lo = inverse[unsigned(12 + r)], hi = lo;
            const float mins[3] = {old.MinEdge.X, old.MinEdge.Y, old.MinEdge.Z};
            const float maxs[3] = {old.MaxEdge.X, old.MaxEdge.Y, old.MaxEdge.Z};
            for (int k = 0; k < 3; ++k) {
                const float a = inverse[unsigned(4 * k + r)] * mins[k], b = inverse[unsigned(4 * k + r)] * maxs[k];
                lo += std::min(a, b);
                hi += std::max(a, b);
            }
            (r == 0 ? BoundingBox.MinEdge.X : r == 1 ? BoundingBox.MinEdge.Y : BoundingBox.MinEdge.Z) = lo;
            (r == 0 ? BoundingBox.MaxEdge.X : r == 1 ? BoundingBox.MaxEdge.Y : BoundingBox.MaxEdge.Z) = hi;
        }
    }
}

// Writes the node's own attributes, then the emitter's type (EPET_COUNT when there is none) and,
// for an emitter, its attributes, then each affector's type and attributes; deserializeAttributes
// reads them back in this order.
void CParticleSystemSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    ISceneNode::serializeAttributes(out, options);
    if (!out) return;
    out->addBool("GlobalParticles", ParticlesAreGlobal);
    out->addFloat("ParticleWidth", ParticleSize.Width);
    out->addFloat("ParticleHeight", ParticleSize.Height);
    out->addEnum("Emitter", Emitter ? int(Emitter->getType()) : int(EPET_COUNT), ParticleEmitterTypeNames);
    if (Emitter) Emitter->serializeAttributes(out, options);
    for (IParticleAffector* a : Affectors) {
        out->addEnum("Affector", int(a->getType()), ParticleAffectorTypeNames);
        // Affectors are written without the caller's options.
        a->serializeAttributes(out, nullptr);
    }
    // When bit value 2 is set in the option flags, a closing Affector entry of type EPAT_NONE is
    // added; on reading, that entry is skipped.
    if (options && (options->Flags & 2)) out->addEnum("Affector", int(EPAT_NONE), ParticleAffectorTypeNames);
}

void CParticleSystemSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    ISceneNode::deserializeAttributes(in, options);
    if (!in) return;
    ParticlesAreGlobal = in->getBool("GlobalParticles");
    ParticleSize = core::dimension2d<float>(in->getFloat("ParticleWidth"), in->getFloat("ParticleHeight"));
    // Without an Emitter attribute, the current emitter and affectors are kept.
    if (in->findAttribute("Emitter") == -1) return;

    // The old emitter is released before the type is read, so an unknown type leaves the node
    // without one.
    if (Emitter) Emitter->drop();
    Emitter = nullptr;
    const video::SColor black(0, 0, 0, 255), white(255, 255, 255, 255);
    switch (in->getEnum("Emitter", ParticleEmitterTypeNames)) {
    // Only point and box types are rebuilt; any other type, sphere and mesh included, leaves
    // Emitter null. The node keeps the creation reference itself.
    case EPET_POINT: Emitter = createPointEmitter({0, 0.03f, 0}, 5, 10, black, white, 2000, 4000, 0); break;
    case EPET_BOX:
        Emitter = createBoxEmitter({-10, 0, -10, 5, 30, 10}, {0, 0.03f, 0}, 5, 10, black, white, 2000, 4000, 0);
        break;
    default: break;
    }
    // The affector scan starts one past the index the emitter returns, or at index 1 without an
    // emitter.
    int i = Emitter ? Emitter->deserializeAttributes(0, in, nullptr) + 1 : 1;

    removeAllAffectors();
    const int count = in->getAttributeCount();
    // Reads a run of Affector entries and stops at the first attribute with another name, at the
    // end, or at a negative index.
    while (i >= 0 && i < count) {
        const char* name = in->getAttributeName(i);
        if (!name || std::strcmp(name, "Affector") != 0) break;
        const int type = in->getEnum(i, ParticleAffectorTypeNames);
        ++i;
        IParticleAffector* affector = nullptr;
        switch (type) {
        // Four affector kinds are rebuilt; any other type is skipped, the scan having already
        // moved past its entry.
        case EPAT_FADE_OUT: affector = createFadeOutParticleAffector({0, 0, 0, 0}, 1000); break;
        case EPAT_GRAVITY: affector = createGravityAffector({0, -0.03f, 0}, 1000); break;
        case EPAT_SCALE: affector = createSizeAffector(1.f, 0.f, 1000, 0); break;
        case EPAT_SPIN: affector = createSpinAffector(1000, 0.f); break;
        default: break;
        }
        if (!affector) continue;
        // The affector's own read returns where the scan goes next.
        i = affector->deserializeAttributes(i, in, options);
        addAffector(affector);
        // addAffector took its own reference, so dropping the creation one leaves the node as the
        // holder.
        affector->drop();
    }
}

ISceneNode* CParticleSystemSceneNode::clone() const
{
    // Rotation is passed as zero; cloneMembers is called afterwards to take the base node's
    // members from the original.
    auto* copy = new CParticleSystemSceneNode(false, ID, Position, {0, 0, 0}, Scale);
    copy->cloneMembers(this);
    if (Material) copy->Material = Material->clone();
    // Affectors are shared with the original, each gaining one more reference, not copied.
    for (IParticleAffector* a : Affectors) copy->addAffector(a);
    copy->ParticleSize = ParticleSize;
    // With the original's step time, the clone's first step computes a real dt instead of only
    // recording the time.
    copy->PreviousStepTime = PreviousStepTime;
    copy->ParticlesAreGlobal = ParticlesAreGlobal;
    // The emitter is rebuilt from its getters, so the clone gets its own emitter with no time
    // gathered.
    IParticleEmitter* e = Emitter;
    IParticleEmitter* made = nullptr;
    if (e) {
        const auto dir = e->getDirection();
        const auto mn = e->getMinParticlesPerSecond(), mx = e->getMaxParticlesPerSecond();
        const auto c0 = e->getMinStartColor(), c1 = e->getMaxStartColor();
        const auto l0 = e->getMinLifeTime(), l1 = e->getMaxLifeTime();
        const int angle = e->getMaxAngleDegrees();
        switch (e->getType()) {
        case EPET_POINT: made = copy->createPointEmitter(dir, mn, mx, c0, c1, l0, l1, angle); break;
        case EPET_BOX:
            made = copy->createBoxEmitter(static_cast<IParticleBoxEmitter*>(e)->getBox(), dir, mn, mx, c0, c1, l0, l1,
                                          angle);
            break;
        case EPET_SPHERE: {
            auto* s = static_cast<IParticleSphereEmitter*>(e);
            made = copy->createSphereEmitter(s->getCenter(), s->getRadius(), dir, mn, mx, c0, c1, l0, l1, angle);
            break;
        }
        case EPET_CYLINDER: {
            auto* s = static_cast<IParticleCylinderEmitter*>(e);
            made = copy->createCylinderEmitter(s->getCenter(), s->getRadius(), s->getNormal(), s->getLength(),
                                               s->getOutlineOnly(), dir, mn, mx, c0, c1, l0, l1, angle);
            break;
        }
        case EPET_RING: {
            auto* s = static_cast<IParticleRingEmitter*>(e);
            made = copy->createRingEmitter(s->getCenter(), s->getRadius(), s->getRingThickness(), dir, mn, mx, c0, c1,
                                           l0, l1, angle);
            break;
        }
        case EPET_MESH: {
            // The mesh getters used here are outside the interface, so EPET_MESH and
            // EPET_ANIMATED_MESH must come only from these concrete classes.
            auto* s = static_cast<CParticleMeshEmitter*>(e);
            made =
                copy->createMeshEmitter(s->getMesh(), s->getUseNormalDirection(), dir, s->getNormalDirectionModifier(),
                                        s->getMBNumber(), s->getEveryMeshVertex(), mn, mx, c0, c1, l0, l1, angle);
            break;
        }
        case EPET_ANIMATED_MESH: {
            auto* s = static_cast<CParticleAnimatedMeshSceneNodeEmitter*>(e);
            // The emitter does not hold its node: the copy shares the original's, as the original does.
            made = copy->createAnimatedMeshSceneNodeEmitter(s->getAnimatedMeshSceneNode(), s->getUseNormalDirection(),
                                                            dir, s->getNormalDirectionModifier(), s->getMBNumber(),
                                                            s->getEveryMeshVertex(), mn, mx, c0, c1, l0, l1, angle);
            break;
        }
        // An unlisted type leaves the copy without an emitter.
        default: break;
        }
    }
    if (made) {
        // setEmitter grabs, so dropping the creation reference leaves the copy the sole holder.
        copy->setEmitter(made);
        made->drop();
    }
    return copy;
}

// Each factory returns a new emitter carrying one reference for the caller; the node holds nothing
// until setEmitter is called.
IParticleEmitter* CParticleSystemSceneNode::createPointEmitter(const core::vector3d<float>& direction,
                                                               std::uint32_t minRate, std::uint32_t maxRate,
                                                               const video::SColor& minColour,
                                                               const video::SColor& maxColour, std::uint32_t minLife,
                                                               std::uint32_t maxLife, int maxAngle)
{
    return new CParticlePointEmitter(direction, minRate, maxRate, minColour, maxColour, minLife, maxLife, maxAngle);
}

IParticleBoxEmitter* CParticleSystemSceneNode::createBoxEmitter(const core::aabbox3d<float>& box,
                                                                const core::vector3d<float>& direction,
                                                                std::uint32_t minRate, std::uint32_t maxRate,
                                                                const video::SColor& minColour,
                                                                const video::SColor& maxColour, std::uint32_t minLife,
                                                                std::uint32_t maxLife, int maxAngle)
{
    return new CParticleBoxEmitter(box, direction, minRate, maxRate, minColour, maxColour, minLife, maxLife, maxAngle);
}

IParticleSphereEmitter* CParticleSystemSceneNode::createSphereEmitter(
    const core::vector3d<float>& centre, float radius, const core::vector3d<float>& direction, std::uint32_t minRate,
    std::uint32_t maxRate, const video::SColor& minColour, const video::SColor& maxColour, std::uint32_t minLife,
    std::uint32_t maxLife, int maxAngle)
{
    return new CParticleSphereEmitter(centre, radius, direction, minRate, maxRate, minColour, maxColour, minLife,
                                      maxLife, maxAngle);
}

IParticleRingEmitter* CParticleSystemSceneNode::createRingEmitter(
    const core::vector3d<float>& centre, float radius, float thickness, const core::vector3d<float>& direction,
    std::uint32_t minRate, std::uint32_t maxRate, const video::SColor& minColour, const video::SColor& maxColour,
    std::uint32_t minLife, std::uint32_t maxLife, int maxAngle)
{
    return new CParticleRingEmitter(centre, radius, thickness, direction, minRate, maxRate, minColour, maxColour,
                                    minLife, maxLife, maxAngle);
}

IParticleCylinderEmitter* CParticleSystemSceneNode::createCylinderEmitter(
    const core::vector3d<float>& centre, float radius, const core::vector3d<float>& normal, float length,
    bool outlineOnly, const core::vector3d<float>& direction, std::uint32_t minRate, std::uint32_t maxRate,
    const video::SColor& minColour, const video::SColor& maxColour, std::uint32_t minLife, std::uint32_t maxLife,
    int maxAngle)
{
    return new CParticleCylinderEmitter(centre, radius, normal, length, outlineOnly, direction, minRate, maxRate,
                                        minColour, maxColour, minLife, maxLife, maxAngle);
}

IParticleMeshEmitter* CParticleSystemSceneNode::createMeshEmitter(
    const boost::intrusive_ptr<const IMesh>& mesh, bool useNormalDirection, const core::vector3d<float>& direction,
    float normalModifier, int mbNumber, bool everyMeshVertex, std::uint32_t minRate, std::uint32_t maxRate,
    const video::SColor& minColour, const video::SColor& maxColour, std::uint32_t minLife, std::uint32_t maxLife,
    int maxAngle)
{
    return new CParticleMeshEmitter(mesh, useNormalDirection, direction, normalModifier, mbNumber, everyMeshVertex,
                                    minRate, maxRate, minColour, maxColour, minLife, maxLife, maxAngle);
}

IParticleAnimatedMeshSceneNodeEmitter* CParticleSystemSceneNode::createAnimatedMeshSceneNodeEmitter(
    IAnimatedMeshSceneNode* node, bool useNormalDirection, const core::vector3d<float>& direction, float normalModifier,
    int mbNumber, bool everyMeshVertex, std::uint32_t minRate, std::uint32_t maxRate, const video::SColor& minColour,
    const video::SColor& maxColour, std::uint32_t minLife, std::uint32_t maxLife, int maxAngle)
{
    return new CParticleAnimatedMeshSceneNodeEmitter(node, useNormalDirection, direction, normalModifier, mbNumber,
                                                     everyMeshVertex, minRate, maxRate, minColour, maxColour, minLife,
                                                     maxLife, maxAngle);
}

// Each affector factory returns a new affector with one reference for the caller, which
// deserializeAttributes drops after addAffector.
IParticleAffector* CParticleSystemSceneNode::createAttractionAffector(const core::vector3d<float>& point, float speed,
                                                                      bool attract, bool affectX, bool affectY,
                                                                      bool affectZ)
{
    return new CParticleAttractionAffector(point, speed, attract, affectX, affectY, affectZ);
}
IParticleAffector* CParticleSystemSceneNode::createFadeOutParticleAffector(const video::SColor& target,
                                                                           std::uint32_t fadeOutTime)
{
    return new CParticleFadeOutAffector(target, fadeOutTime);
}
IParticleAffector* CParticleSystemSceneNode::createGravityAffector(const core::vector3d<float>& gravity,
                                                                   std::uint32_t timeForceLost)
{
    return new CParticleGravityAffector(gravity, timeForceLost);
}
IParticleAffector* CParticleSystemSceneNode::createRotationAffector(const core::vector3d<float>& speed,
                                                                    const core::vector3d<float>& pivot)
{
    return new CParticleRotationAffector(speed, pivot);
}
IParticleAffector* CParticleSystemSceneNode::createSizeAffector(float targetSize, float variation,
                                                                std::uint32_t growTime, std::uint32_t fadeTime)
{
    return new CParticleSizeAffector(targetSize, variation, growTime, fadeTime);
}
IParticleAffector* CParticleSystemSceneNode::createSpinAffector(std::uint32_t spinTime, float variation)
{
    return new CParticleSpinAffector(spinTime, variation);
}

}  // namespace pravik::scene
