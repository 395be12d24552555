/*
 * Emits particles for all emitter shapes through one class template, CParticleEmitterBase<I>,
 * instantiated here for seven emitter interfaces. emitt accumulates elapsed time and picks a rate
 * between the minimum and maximum on each call. Once more than one interval has passed, it makes a
 * batch whose positions come from the shape's position() and whose direction, lifetime and colour
 * come from startValues. writeCommon and readCommon handle the shared settings, and readCommon
 * clamps them into usable ranges; the box also stores its half extent. Randomness comes from
 * os::Randomizer through draw() and the remainder helpers.
 */
#include "engine/scene/CParticleEmitters.h"

#include "engine/io/IAttributes.h"
#include "engine/os/Randomizer.h"

#include <algorithm>
#include <cmath>

namespace pravik::scene {

// One name per emitter type up to EPET_COUNT, ending in nullptr.
const char* const ParticleEmitterTypeNames[EPET_COUNT + 1] = {"Point", "AnimatedMesh", "Box",    "Cylinder",
                                                              "Mesh",  "Ring",         "Sphere", nullptr};

namespace {

// The node never holds more particles than this: no batch needs to be larger.
constexpr std::uint32_t kBatchLimit = 16250;

// Taken as unsigned, so the % uses below never yield a negative value.
std::uint32_t draw() { return std::uint32_t(os::Randomizer::rand()); }

}  // namespace

// fmod(x, y) for x >= 0, exact as fmodf is: with a quotient below 2^40 the product q |y| fits
// the 64-bit mantissa of long double, so the remainder is computed without rounding and far
// faster than the library's bit-by-bit reduction of a large x.
float remainderOf(float x, float y)
{
    const long double ay = std::fabs(static_cast<long double>(y));
    const long double q = std::trunc(static_cast<long double>(x) / ay);
    // A quotient of 2^40 or more, or a NaN or infinity from a zero or non-finite input, goes to
    // std::fmod.
    if (!(q < 0x1p40L)) return std::fmod(x, y);
    long double r = static_cast<long double>(x) - q * ay;
    // trunc of the long-double quotient can be off by one; these steps bring r back into [0, |y|).
    // Example: x 10 and y 3 give q 3 and r 1.
    if (r < 0) r += ay;
    else if (r >= ay) r -= ay;
    return static_cast<float>(r);
}

namespace {

// fmod(draw, divisor), or 0 for a zero divisor (a shape of zero size emits at its centre).
float remainderDraw(float divisor)
{
    const float d = float(draw());
    // A zero, infinite or NaN divisor gives 0. Example: divisor 2.5 and a draw of 7 give 2.
    return divisor != 0.f && std::isfinite(divisor) ? remainderOf(d, divisor) : 0.f;
}
// Callers pass a size times 1000, so the result lies in [0, size) in steps of 0.001: radius 2
// gives draw % 2000 times 0.001.
float scaledDraw(float divisor) { return remainderDraw(divisor) * 0.001f; }

}  // namespace

template <class I>
int CParticleEmitterBase<I>::emitt(std::uint32_t now, std::uint32_t elapsed, SParticle*& output)
{
    TimeSinceEmission += elapsed;
    float rate = float(MinParticlesPerSecond);
    if (MaxParticlesPerSecond != MinParticlesPerSecond)
        rate += float(draw() % (MaxParticlesPerSecond - MinParticlesPerSecond));
    // Milliseconds between particles: 50 per second gives 20 ms.
    const float interval = 1000.f / rate;
    // Nothing is emitted until more than one interval has built up, and the accumulated time is
    // kept.
    if (!(float(TimeSinceEmission) > interval)) return 0;
    // When onePerCall() holds, a single fresh particle is set up by startValues alone, without
    // position(), and returned from OutputParticle.
    if (onePerCall()) {
        TimeSinceEmission = 0;
        OutputParticle = SParticle();
        startValues(OutputParticle, now);
        output = &OutputParticle;
        return 1;
    }
    OutputParticles.clear();
    // Rounds to nearest: 70 ms at 20 ms each gives 3.5 + 0.5, so 4 particles; 65 ms gives 3.
    const float wanted = float(TimeSinceEmission) / interval + 0.5f;
    // With readCommon's limit of 200 per second the cap is 400; kBatchLimit bounds it otherwise.
    const std::uint64_t cap = std::min<std::uint64_t>(2ull * MaxParticlesPerSecond, kBatchLimit);
    const std::uint32_t count = wanted >= float(cap) ? std::uint32_t(cap) : std::uint32_t(wanted);
    // Any fraction of an interval left over is dropped, not carried to the next call.
    TimeSinceEmission = 0;
    beginBatch();
    OutputParticles.resize(count);
    for (SParticle& p : OutputParticles) {
        p.position = position();
        startValues(p, now);
    }
    // The pointer refers to OutputParticles, which the next emitt clears, so it stays valid only
    // until then; an empty batch gives nullptr.
    output = OutputParticles.empty() ? nullptr : OutputParticles.data();
    return int(OutputParticles.size());
}

template <class I>
void CParticleEmitterBase<I>::startValues(SParticle& p, std::uint32_t now)
{
    p.startTime = now;
    p.velocity = Direction;
    // With MaxAngleDegrees 0, every particle moves along Direction exactly.
    if (MaxAngleDegrees != 0) {
        // long long keeps 2 * m from overflowing. Each angle is a whole degree in [-m, m): m 30
        // gives -30 to 29.
        const long long m = MaxAngleDegrees, range = 2 * m;
        auto angle = [&] { return double((long long)draw() % range - m); };
        const double a1 = angle(), a2 = angle(), a3 = angle();
        // Velocities turn about the origin, the ring's about its centre.
        const core::vector3d<float> centre = rotationCentre();
        p.velocity.rotateXYBy(a1, centre);
        p.velocity.rotateYZBy(a2, centre);
        p.velocity.rotateXZBy(a3, centre);
    }
    // Lifetime lies in [MinLifeTime, MaxLifeTime): 1000 and 2000 give an end 1000 to 1999 ms after
    // now.
    if (MaxLifeTime == MinLifeTime) p.endTime = now + MaxLifeTime;
    else p.endTime = now + MinLifeTime + draw() % (MaxLifeTime - MinLifeTime);
    // The blend factor is draw % 100 / 100, in steps of 0.01 from 0 to 0.99.
    p.color = MinStartColor.getInterpolated(MaxStartColor, float(draw() % 100) / 100.f);
    // Start colour and velocity are kept so the fade-out and gravity affectors can blend from
    // them.
    p.startColor = p.color;
    p.startVelocity = p.velocity;
}

template <class I>
void CParticleEmitterBase<I>::writeCommon(io::IAttributes* out) const
{
    out->addVector3d("Direction", Direction);
    out->addInt("MinParticlesPerSecond", int(MinParticlesPerSecond));
    out->addInt("MaxParticlesPerSecond", int(MaxParticlesPerSecond));
    out->addColor("MinStartColor", MinStartColor);
    out->addColor("MaxStartColor", MaxStartColor);
    out->addInt("MinLifeTime", int(MinLifeTime));
    out->addInt("MaxLifeTime", int(MaxLifeTime));
    out->addInt("MaxAngleDegrees", MaxAngleDegrees);
}

template <class I>
int CParticleEmitterBase<I>::readCommon(io::IAttributes* in)
{
    Direction = in->getVector3d("Direction");
    // A zero direction is replaced by a small upward one, (0, 0.01, 0).
    if (Direction.getLength() == 0.f) Direction = core::vector3d<float>(0.f, 0.01f, 0.f);
    MinParticlesPerSecond = std::uint32_t(in->getInt("MinParticlesPerSecond"));
    MaxParticlesPerSecond = std::uint32_t(in->getInt("MaxParticlesPerSecond"));
    // Rates end up in [1, 200] with Min at most Max: Min 300 and Max 250 become 200 and 200.
    if (MinParticlesPerSecond == 0) MinParticlesPerSecond = 1;
    if (MaxParticlesPerSecond == 0) MaxParticlesPerSecond = 1;
    if (MaxParticlesPerSecond > 200) MaxParticlesPerSecond = 200;
    if (MinParticlesPerSecond > MaxParticlesPerSecond) MinParticlesPerSecond = MaxParticlesPerSecond;
    MinStartColor = in->getColor("MinStartColor");
    MaxStartColor = in->getColor("MaxStartColor");
    MinLifeTime = std::uint32_t(in->getInt("MinLifeTime"));
    MaxLifeTime = std::uint32_t(in->getInt("MaxLifeTime"));
    MaxAngleDegrees = in->getInt("MaxAngleDegrees");
    // Keeps MaxLifeTime at least MinLifeTime, so startValues never takes a wrapped difference.
    if (MaxLifeTime < MinLifeTime) MaxLifeTime = MinLifeTime;
    // Returns the position of MaxAngleDegrees as findAttribute reports it, wherever it lies in the
    // list.
    return in->findAttribute("MaxAngleDegrees");
}

// The template's members are defined in this file, so each interface used with it is instantiated
// here.
template class CParticleEmitterBase<IParticleEmitter>;
template class CParticleEmitterBase<IParticleBoxEmitter>;
template class CParticleEmitterBase<IParticleSphereEmitter>;
template class CParticleEmitterBase<IParticleCylinderEmitter>;
template class CParticleEmitterBase<IParticleRingEmitter>;
template class CParticleEmitterBase<IParticleMeshEmitter>;
template class CParticleEmitterBase<IParticleAnimatedMeshSceneNodeEmitter>;

// ---- Point

CParticlePointEmitter::CParticlePointEmitter(const core::vector3d<float>& direction, std::uint32_t minRate,
                                             std::uint32_t maxRate, video::SColor minColour, video::SColor maxColour,
                                             std::uint32_t minLife, std::uint32_t maxLife, int maxAngle)
    : CParticleEmitterBase(direction, minRate, maxRate, minColour, maxColour, minLife, maxLife, maxAngle)
{
}

void CParticlePointEmitter::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    if (out) writeCommon(out);
}

int CParticlePointEmitter::deserializeAttributes(int, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    return in ? readCommon(in) : -1;
}

// ---- Box: "Box" holds half the extent; it reads back as a box centred on the origin.

CParticleBoxEmitter::CParticleBoxEmitter(const core::aabbox3d<float>& box, const core::vector3d<float>& direction,
                                         std::uint32_t minRate, std::uint32_t maxRate, video::SColor minColour,
                                         video::SColor maxColour, std::uint32_t minLife, std::uint32_t maxLife,
                                         int maxAngle)
    : CParticleEmitterBase(direction, minRate, maxRate, minColour, maxColour, minLife, maxLife, maxAngle), Box(box)
{
}

core::vector3d<float> CParticleBoxEmitter::position()
{
    // Each axis gets fmod(draw, m_extent) from MinEdge, so it lies in [0, m_extent); a zero extent
    // keeps that axis at MinEdge.
    const float x = remainderDraw(m_extent.X), y = remainderDraw(m_extent.Y), z = remainderDraw(m_extent.Z);
    return Box.MinEdge + core::vector3d<float>(x, y, z);
}

void CParticleBoxEmitter::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    if (!out) return;
    // Stores half the size and drops where the box sat.
    out->addVector3d("Box", (Box.MaxEdge - Box.MinEdge) * 0.5f);
    writeCommon(out);
}

int CParticleBoxEmitter::deserializeAttributes(int, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    if (!in) return -1;
    core::vector3d<float> h = in->getVector3d("Box");
    // A non-positive or NaN half size becomes 1.
    if (!(h.X > 0.f)) h.X = 1.f;
    if (!(h.Y > 0.f)) h.Y = 1.f;
    if (!(h.Z > 0.f)) h.Z = 1.f;
    // Rebuilt around the origin: half size 2 gives a box from -2 to 2 on that axis.
    Box = core::aabbox3d<float>(-h, h);
    return readCommon(in);
}

// ---- Sphere: a distance below the radius on all three axes, turned by three whole-degree angles.

CParticleSphereEmitter::CParticleSphereEmitter(const core::vector3d<float>& center, float radius,
                                               const core::vector3d<float>& direction, std::uint32_t minRate,
                                               std::uint32_t maxRate, const video::SColor& minColour,
                                               const video::SColor& maxColour, std::uint32_t minLife,
                                               std::uint32_t maxLife, int maxAngle)
    : CParticleEmitterBase(direction, minRate, maxRate, minColour, maxColour, minLife, maxLife, maxAngle),
      Center(center), Radius(radius)
{
}

core::vector3d<float> CParticleSphereEmitter::position()
{
    // d lies in [0, Radius) in 0.001 steps. The offset (d, d, d) is d times sqrt 3 from the
    // centre, and the turns below keep that distance.
    const float d = scaledDraw(Radius * 1000.f);
    core::vector3d<float> p = Center + core::vector3d<float>(d, d, d);
    p.rotateXYBy(double(draw() % 360), Center);
    p.rotateYZBy(double(draw() % 360), Center);
    p.rotateXZBy(double(draw() % 360), Center);
    return p;
}

// ---- Cylinder: a disc in the XZ plane through the centre, lifted along the normal.

CParticleCylinderEmitter::CParticleCylinderEmitter(const core::vector3d<float>& center, float radius,
                                                   const core::vector3d<float>& normal, float length, bool outlineOnly,
                                                   const core::vector3d<float>& direction, std::uint32_t minRate,
                                                   std::uint32_t maxRate, const video::SColor& minColour,
                                                   const video::SColor& maxColour, std::uint32_t minLife,
                                                   std::uint32_t maxLife, int maxAngle)
    : CParticleEmitterBase(direction, minRate, maxRate, minColour, maxColour, minLife, maxLife, maxAngle),
      Center(center), Normal(normal), Radius(radius), Length(length), OutlineOnly(outlineOnly)
{
}

core::vector3d<float> CParticleCylinderEmitter::position()
{
    // Outline-only puts every particle at d = Radius; (d, 0, d) sits d times sqrt 2 from the
    // centre before turning.
    const float d = OutlineOnly ? Radius : scaledDraw(Radius * 1000.f);
    core::vector3d<float> p(Center.X + d, Center.Y, Center.Z + d);
    // One turn in the XZ plane, whatever Normal is.
    p.rotateXZBy(double(draw() % 360), Center);
    const float h = scaledDraw(Length * 1000.f);
    // h in [0, Length) scales Normal as given, so a longer Normal lifts particles further.
    return p + Normal * h;
}

// ---- Ring: a band about the radius in the XZ plane, at angles in steps of 0.1 degree.

CParticleRingEmitter::CParticleRingEmitter(const core::vector3d<float>& center, float radius, float ringThickness,
                                           const core::vector3d<float>& direction, std::uint32_t minRate,
                                           std::uint32_t maxRate, const video::SColor& minColour,
                                           const video::SColor& maxColour, std::uint32_t minLife, std::uint32_t maxLife,
                                           int maxAngle)
    : CParticleEmitterBase(direction, minRate, maxRate, minColour, maxColour, minLife, maxLife, maxAngle),
      Center(center), Radius(radius), RingThickness(ringThickness)
{
}

core::vector3d<float> CParticleRingEmitter::position()
{
    float d = scaledDraw(RingThickness * 0.5f * 1000.f);
    // Even odds of an inward or outward offset, giving a band from Radius - t/2 to Radius + t/2.
    if (draw() % 2 != 0) d = -d;
    const float r = Radius + d;
    core::vector3d<float> p(Center.X + r, Center.Y, Center.Z + r);
    p.rotateXZBy(double(float(draw() % 3600) * 0.1f), Center);
    return p;
}

}  // namespace pravik::scene
