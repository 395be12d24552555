/*
 * Declares a template base that holds every shape emitter's common settings over the given emitter
 * interface, and five final emitters that differ only in where a new particle starts. The base
 * answers the interface's getters and setters straight from its fields. It leaves the shape to
 * four protected hooks, position, rotationCentre, beginBatch and onePerCall, whose defaults fit a
 * point at the origin. The box alone overrides beginBatch, to cache its extent. The ring alone
 * overrides rotationCentre, and the point alone overrides onePerCall. The sphere, cylinder and
 * ring keep their own centre and sizes and override position.
 */
#pragma once
// The standard node's shape emitters: point, box, sphere, cylinder and ring. Every call adds the
// elapsed time and draws a rate in [min, max); once more time than one interval (1000 / rate
// ms) has gathered, the point emitter emits one particle and the others round(time / interval)
// (at most twice the maximum rate), and the gathered time restarts from 0. Each particle draws,
// in this order, its shape's numbers, three angles (when the maximum angle is not 0), its life
// (when the two life times differ) and its colour, all from the engine's Randomizer. A shape of
// zero size emits at its centre.

#include "engine/scene/IParticleEmitter.h"

#include <vector>

namespace pravik::scene {

// Precondition x >= 0; for a positive y the result then lies in [0, y).
float remainderOf(float x, float y);  // fmodf(x, y) for x >= 0, exactly

// The settings and emission that every emitter shares, over the emitter's interface I.
template <class I>
class CParticleEmitterBase : public I {
public:
    // Stores every setting as given, in the interface's argument order, and starts with no time
    // gathered; min and max are not reordered, so callers must pass them in order.
    CParticleEmitterBase(const core::vector3d<float>& direction, std::uint32_t minRate, std::uint32_t maxRate,
                         video::SColor minColour, video::SColor maxColour, std::uint32_t minLife, std::uint32_t maxLife,
                         int maxAngle)
        : Direction(direction), MinParticlesPerSecond(minRate), MaxParticlesPerSecond(maxRate),
          MinStartColor(minColour), MaxStartColor(maxColour), MinLifeTime(minLife), MaxLifeTime(maxLife),
          MaxAngleDegrees(maxAngle)
    {
    }

    // Returns how many particles it produced and sets output to them. Example: with rates 5 and
    // 10, a draw of 8 gives an interval of 125 ms; 300 ms gathered gives round(2.4) = 2 particles,
    // at most 20 in one call, and the gathered time goes back to 0.
    int emitt(std::uint32_t now, std::uint32_t elapsed, SParticle*& output) override;
    void setDirection(const core::vector3d<float>& d) override { Direction = d; }
    // Takes effect from the next emission; a maximum of 0 makes the particle system node skip
    // emitting altogether.
    void setMinParticlesPerSecond(std::uint32_t r) override { MinParticlesPerSecond = r; }
    void setMaxParticlesPerSecond(std::uint32_t r) override { MaxParticlesPerSecond = r; }
    void setMinStartColor(const video::SColor& c) override { MinStartColor = c; }
    void setMaxStartColor(const video::SColor& c) override { MaxStartColor = c; }
    const core::vector3d<float>& getDirection() const override { return Direction; }
    std::uint32_t getMinParticlesPerSecond() const override { return MinParticlesPerSecond; }
    std::uint32_t getMaxParticlesPerSecond() const override { return MaxParticlesPerSecond; }
    const video::SColor& getMinStartColor() const override { return MinStartColor; }
    const video::SColor& getMaxStartColor() const override { return MaxStartColor; }
    std::uint32_t getMinLifeTime() const override { return MinLifeTime; }
    std::uint32_t getMaxLifeTime() const override { return MaxLifeTime; }
    int getMaxAngleDegrees() const override { return MaxAngleDegrees; }
    // Not part of the interface: the milliseconds gathered towards the next emission.
    std::uint32_t getTimeSinceEmission() const { return TimeSinceEmission; }

protected:
    // The shape's start position (its draws come first); the point emitter's is the origin.
    virtual core::vector3d<float> position() { return {}; }
    // The ring alone returns its centre here; every other shape keeps the origin.
    virtual core::vector3d<float> rotationCentre() const { return {}; }
    // Lets a shape rebuild state it derives from its settings; the box refreshes m_extent here, so
    // a setBox reaches the extent only once this has run.
    virtual void beginBatch() {}
    // True caps a call at one particle, whatever round(time / interval) gives; only the point
    // emitter returns true.
    virtual bool onePerCall() const { return false; }
    // Writes the common start values of one particle born at now.
    void startValues(SParticle& p, std::uint32_t now);
    // Attribute helpers of the point and box emitters.
    void writeCommon(io::IAttributes* out) const;
    int readCommon(io::IAttributes* in);

    std::vector<SParticle> OutputParticles;
    SParticle OutputParticle;
    core::vector3d<float> Direction;
    std::uint32_t MinParticlesPerSecond, MaxParticlesPerSecond;
    video::SColor MinStartColor, MaxStartColor;
    std::uint32_t MinLifeTime, MaxLifeTime;
    std::uint32_t TimeSinceEmission = 0;
    int MaxAngleDegrees;
};

// Keeps the default position, so every particle starts at the origin.
class CParticlePointEmitter final : public CParticleEmitterBase<IParticleEmitter> {
public:
    CParticlePointEmitter(const core::vector3d<float>& direction, std::uint32_t minRate, std::uint32_t maxRate,
                          video::SColor minColour, video::SColor maxColour, std::uint32_t minLife,
                          std::uint32_t maxLife, int maxAngle);
    // Only the point and box emitters declare attribute I/O here, and these two are the only kinds
    // the node's deserializeAttributes rebuilds.
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    using IParticleEmitter::deserializeAttributes;
    // The node takes the returned index plus one as the place where its affector entries begin.
    int deserializeAttributes(int startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions* options) override;

protected:
    bool onePerCall() const override { return true; }
};

class CParticleBoxEmitter final : public CParticleEmitterBase<IParticleBoxEmitter> {
public:
    CParticleBoxEmitter(const core::aabbox3d<float>& box, const core::vector3d<float>& direction, std::uint32_t minRate,
                        std::uint32_t maxRate, video::SColor minColour, video::SColor maxColour, std::uint32_t minLife,
                        std::uint32_t maxLife, int maxAngle);
    // Changes Box only; m_extent still holds the old size until beginBatch runs again.
    void setBox(const core::aabbox3d<float>& box) override { Box = box; }
    const core::aabbox3d<float>& getBox() const override { return Box; }
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    using IParticleEmitter::deserializeAttributes;
    int deserializeAttributes(int startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions* options) override;

protected:
    void beginBatch() override { m_extent = Box.MaxEdge - Box.MinEdge; }
    core::vector3d<float> position() override;

private:
    core::aabbox3d<float> Box;
    // MaxEdge - MinEdge, so a box whose edges are swapped on an axis gives a negative extent
    // there.
    core::vector3d<float> m_extent;
};

class CParticleSphereEmitter final : public CParticleEmitterBase<IParticleSphereEmitter> {
public:
    CParticleSphereEmitter(const core::vector3d<float>& center, float radius, const core::vector3d<float>& direction,
                           std::uint32_t minRate, std::uint32_t maxRate, const video::SColor& minColour,
                           const video::SColor& maxColour, std::uint32_t minLife, std::uint32_t maxLife, int maxAngle);
    void setCenter(const core::vector3d<float>& c) override { Center = c; }
    void setRadius(float r) override { Radius = r; }
    const core::vector3d<float>& getCenter() const override { return Center; }
    float getRadius() const override { return Radius; }

protected:
    core::vector3d<float> position() override;

private:
    core::vector3d<float> Center;
    float Radius;
};

class CParticleCylinderEmitter final : public CParticleEmitterBase<IParticleCylinderEmitter> {
public:
    CParticleCylinderEmitter(const core::vector3d<float>& center, float radius, const core::vector3d<float>& normal,
                             float length, bool outlineOnly, const core::vector3d<float>& direction,
                             std::uint32_t minRate, std::uint32_t maxRate, const video::SColor& minColour,
                             const video::SColor& maxColour, std::uint32_t minLife, std::uint32_t maxLife,
                             int maxAngle);
    void setCenter(const core::vector3d<float>& c) override { Center = c; }
    // Stored as given, without normalising.
    void setNormal(const core::vector3d<float>& n) override { Normal = n; }
    void setRadius(float r) override { Radius = r; }
    void setLength(float l) override { Length = l; }
    void setOutlineOnly(bool o) override { OutlineOnly = o; }
    const core::vector3d<float>& getCenter() const override { return Center; }
    const core::vector3d<float>& getNormal() const override { return Normal; }
    float getRadius() const override { return Radius; }
    float getLength() const override { return Length; }
    bool getOutlineOnly() const override { return OutlineOnly; }

protected:
    core::vector3d<float> position() override;

private:
    core::vector3d<float> Center;
    core::vector3d<float> Normal;
    float Radius, Length;
    bool OutlineOnly;
};

class CParticleRingEmitter final : public CParticleEmitterBase<IParticleRingEmitter> {
public:
    CParticleRingEmitter(const core::vector3d<float>& center, float radius, float ringThickness,
                         const core::vector3d<float>& direction, std::uint32_t minRate, std::uint32_t maxRate,
                         const video::SColor& minColour, const video::SColor& maxColour, std::uint32_t minLife,
                         std::uint32_t maxLife, int maxAngle);
    void setCenter(const core::vector3d<float>& c) override { Center = c; }
    void setRadius(float r) override { Radius = r; }
    void setRingThickness(float t) override { RingThickness = t; }
    const core::vector3d<float>& getCenter() const override { return Center; }
    float getRadius() const override { return Radius; }
    float getRingThickness() const override { return RingThickness; }

protected:
    core::vector3d<float> position() override;
    core::vector3d<float> rotationCentre() const override { return Center; }

private:
    core::vector3d<float> Center;
    float Radius, RingThickness;
};

}  // namespace pravik::scene
