/*
 * Declares the affector interface and six concrete affectors. IParticleAffector holds the shared
 * Enabled flag and two entry points: affect, which changes particles in place, and a positional
 * deserializeAttributes that returns the next index so a caller can go on reading after it. Each
 * concrete class keeps its parameters as plain fields with matching getters and setters. getType
 * returns the enum value that indexes ParticleAffectorTypeNames. Constructors replace a zero
 * fade-out time with 1 ms and a zero spin time with 1000 ms.
 */
#pragma once
// The standard node's affectors, called once a step with the node's clock (ms) and all its
// particles: attraction to a point, fade-out to a colour, gravity, rotation about a pivot,
// size and spin. Attraction and rotation measure their own step from the previous call (the
// first call only records the time, and the clock runs while disabled); the others work from
// each particle's own times. Fade-out, gravity, size and spin read and write their attributes
// by position (each stops at the first attribute that does not carry its next name).

#include "engine/io/IAttributeExchangingObject.h"
#include "engine/scene/SParticle.h"

namespace pravik::scene {

// Values index ParticleAffectorTypeNames; EPAT_COUNT is the number of types and the slot of the
// nullptr that ends that array.
enum E_PARTICLE_AFFECTOR_TYPE {
    EPAT_NONE = 0,
    EPAT_ATTRACT,
    EPAT_FADE_OUT,
    EPAT_GRAVITY,
    EPAT_ROTATE,
    EPAT_SCALE,
    EPAT_SPIN,
    EPAT_COUNT
};

extern const char* const ParticleAffectorTypeNames[EPAT_COUNT + 1];

// Inherits IAttributeExchangingObject virtually, so a class reaching it by more than one path
// holds a single base.
class IParticleAffector : public virtual io::IAttributeExchangingObject {
public:
    using io::IAttributeExchangingObject::deserializeAttributes;
    // now is the node's clock in ms; particles points at count entries, which are changed in
    // place.
    virtual void affect(std::uint32_t now, SParticle* particles, std::uint32_t count) = 0;
    // Disabled affectors return early from affect, but attraction and rotation still advance their
    // own clock.
    virtual void setEnabled(bool enabled) { Enabled = enabled; }
    virtual bool getEnabled() const { return Enabled; }
    // Reads the affector's attributes from startIndex on; the index of the first not read.
    virtual int deserializeAttributes(int startIndex, io::IAttributes*, io::SAttributeReadWriteOptions*)
    {
        (void)startIndex;
        // The base version reads nothing and returns 0 whatever startIndex is; attraction and
        // rotation use it as is.
        return 0;
    }
    virtual E_PARTICLE_AFFECTOR_TYPE getType() const = 0;

protected:
    bool Enabled = true;
};

// Moves each particle Speed units per second along the unit line to Point, or away from it when
// Attract is false, on the enabled axes only.
class CParticleAttractionAffector final : public IParticleAffector {
public:
    CParticleAttractionAffector(const core::vector3d<float>& point, float speed, bool attract, bool affectX,
                                bool affectY, bool affectZ)
        : Point(point), Speed(speed), AffectX(affectX), AffectY(affectY), AffectZ(affectZ), Attract(attract)
    {
    }
    void affect(std::uint32_t now, SParticle* particles, std::uint32_t count) override;
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_ATTRACT; }
    void setPoint(const core::vector3d<float>& p) { Point = p; }
    void setAttract(bool a) { Attract = a; }
    void setAffectX(bool a) { AffectX = a; }
    void setAffectY(bool a) { AffectY = a; }
    void setAffectZ(bool a) { AffectZ = a; }
    const core::vector3d<float>& getPoint() const { return Point; }
    bool getAttract() const { return Attract; }
    bool getAffectX() const { return AffectX; }
    bool getAffectY() const { return AffectY; }
    bool getAffectZ() const { return AffectZ; }
    void setSpeed(float s) { Speed = s; }
    float getSpeed() const { return Speed; }

private:
    core::vector3d<float> Point;
    float Speed;
    bool AffectX, AffectY, AffectZ, Attract;
    // 0 means no previous call; the first affect sets it.
    std::uint32_t LastTime = 0;
};

// Blends each particle's colour from startColor to TargetColor over its last FadeOutTime ms.
class CParticleFadeOutAffector final : public IParticleAffector {
public:
    // A zero fadeOutTime becomes 1 ms, which keeps the divisor in affect non-zero.
    CParticleFadeOutAffector(const video::SColor& target, std::uint32_t fadeOutTime)
        : TargetColor(target), FadeOutTime(fadeOutTime ? float(fadeOutTime) : 1.f)
    {
    }
    void affect(std::uint32_t now, SParticle* particles, std::uint32_t count) override;
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_FADE_OUT; }
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    using IParticleAffector::deserializeAttributes;
    int deserializeAttributes(int startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions* options) override;
    void setTargetColor(const video::SColor& c) { TargetColor = c; }
    void setFadeOutTime(float t) { FadeOutTime = t; }
    const video::SColor& getTargetColor() const { return TargetColor; }
    float getFadeOutTime() const { return FadeOutTime; }

private:
    video::SColor TargetColor;
    // In ms; compared with the float time a particle has left.
    float FadeOutTime;
};

// Rewrites velocity from startVelocity each step, blending toward Gravity by how much of
// TimeForceLost remains.
class CParticleGravityAffector final : public IParticleAffector {
public:
    // A timeForceLost of 0 leaves every particle at its start velocity.
    CParticleGravityAffector(const core::vector3d<float>& gravity, std::uint32_t timeForceLost)
        : TimeForceLost(float(timeForceLost)), Gravity(gravity)
    {
    }
    void affect(std::uint32_t now, SParticle* particles, std::uint32_t count) override;
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_GRAVITY; }
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    using IParticleAffector::deserializeAttributes;
    int deserializeAttributes(int startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions* options) override;
    void setTimeForceLost(float t) { TimeForceLost = t; }
    void setGravity(const core::vector3d<float>& g) { Gravity = g; }
    float getTimeForceLost() const { return TimeForceLost; }
    const core::vector3d<float>& getGravity() const { return Gravity; }

private:
    float TimeForceLost;
    core::vector3d<float> Gravity;
};

// Turns each position about PivotPoint by Speed times the seconds since the previous call, one
// plane per axis.
class CParticleRotationAffector final : public IParticleAffector {
public:
    CParticleRotationAffector(const core::vector3d<float>& speed, const core::vector3d<float>& pivot)
        : PivotPoint(pivot), Speed(speed)
    {
    }
    void affect(std::uint32_t now, SParticle* particles, std::uint32_t count) override;
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_ROTATE; }
    void setPivotPoint(const core::vector3d<float>& p) { PivotPoint = p; }
    void setSpeed(const core::vector3d<float>& s) { Speed = s; }
    const core::vector3d<float>& getPivotPoint() const { return PivotPoint; }
    const core::vector3d<float>& getSpeed() const { return Speed; }

private:
    core::vector3d<float> PivotPoint;
    core::vector3d<float> Speed;  // degrees per second about X, Y and Z
    // 0 means no previous call, as in the attraction affector.
    std::uint32_t LastTime = 0;
};

// Sets size from TargetSize less a per-particle random percentage, scaled down while growing after
// birth and while fading before the end.
class CParticleSizeAffector final : public IParticleAffector {
public:
    // A growTime or fadeTime of 0 turns that phase off.
    CParticleSizeAffector(float targetSize, float variation, std::uint32_t growTime, std::uint32_t fadeTime)
        : TargetSize(targetSize), Variation(variation), GrowForTime(float(growTime)), FadeForTime(float(fadeTime))
    {
    }
    void affect(std::uint32_t now, SParticle* particles, std::uint32_t count) override;
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_SCALE; }
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    using IParticleAffector::deserializeAttributes;
    int deserializeAttributes(int startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions* options) override;
    void setTargetSize(float s) { TargetSize = s; }
    void setVariation(float v) { Variation = v; }
    void setGrowForTime(float t) { GrowForTime = t; }
    void setFadeForTime(float t) { FadeForTime = t; }
    float getTargetSize() const { return TargetSize; }
    float getVariation() const { return Variation; }
    float getGrowForTime() const { return GrowForTime; }
    float getFadeForTime() const { return FadeForTime; }

private:
    // Variation is a percentage, drawn below it in 0.01 steps per particle; GrowForTime and
    // FadeForTime are in ms.
    float TargetSize, Variation, GrowForTime, FadeForTime;
};

// Sets each particle's spinAngle from its age: one full turn per SpinTime ms, less a per-particle
// percentage.
class CParticleSpinAffector final : public IParticleAffector {
public:
    // A zero spinTime becomes 1000 ms.
    CParticleSpinAffector(std::uint32_t spinTime, float variation)
        : SpinTime(spinTime ? spinTime : 1000), Variation(variation)
    {
    }
    void affect(std::uint32_t now, SParticle* particles, std::uint32_t count) override;
    E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_SPIN; }
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    using IParticleAffector::deserializeAttributes;
    int deserializeAttributes(int startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions* options) override;
    void setSpinTime(float t);
    void setVariation(float v) { Variation = v; }
    float getSpinTime() const { return float(SpinTime); }
    float getVariation() const { return Variation; }

private:
    // Whole ms per turn; 0 leaves every angle at 0.
    std::uint32_t SpinTime;
    float Variation;
};

}  // namespace pravik::scene
