/*
 * Runs the per-step update of each affector and, for fade-out, gravity, size and spin, writes and
 * reads their settings. Each affect call walks the particle array once. Attraction and rotation
 * move position by the time since their previous call. Fade-out rewrites colour from startColor,
 * gravity rewrites velocity from startVelocity, and size and spin recompute size and angle from
 * the particle's age. Deserialization goes through readInOrder, so attributes must come in the
 * order serializeAttributes writes them.
 */
#include "engine/scene/CParticleAffectors.h"

#include "engine/io/IAttributes.h"
#include "engine/os/Randomizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace pravik::scene {

// Indexed by E_PARTICLE_AFFECTOR_TYPE, so the order must follow the enum; EPAT_SCALE reads as
// "Size", and the nullptr in the EPAT_COUNT slot ends the list.
const char* const ParticleAffectorTypeNames[EPAT_COUNT + 1] = {"None",   "Attract", "FadeOut", "Gravity",
                                                               "Rotate", "Size",    "Spin",    nullptr};

namespace {

// Takes the attributes from start on while each carries the next of names; take(k, index) for
// the k-th name found. The index of the first attribute not taken.
template <class F>
int readInOrder(io::IAttributes* in, int start, std::initializer_list<const char*> names, F take)
{
    int i = start, k = 0;
    for (const char* name : names) {
        const char* at = in ? in->getAttributeName(i) : nullptr;
        // A null in or a null name stops at once. The scan also stops at the first mismatch, so a
        // later name is not read even if it appears further on: with start 3 and attributes
        // "TargetColor", "Other", only index 3 is taken and 4 is returned.
        if (!at || std::strcmp(at, name) != 0) break;
        take(k++, i++);
    }
    return i;
}

// A random percentage in [0, variation) in steps of 0.01; none below 0.01 (no zero divisor).
float percentage(float variation)
{
    // Non-positive and NaN variations give 0.
    if (!(variation > 0.f)) return 0.f;
    const float steps = variation * 100.f;
    const std::int64_t n = steps >= 2147483647.f ? 2147483647 : std::int64_t(steps);
    // The step count is capped at 2^31-1 before conversion. Example: variation 0.5 gives 50 steps
    // and a result among 0, 0.01 ... 0.49; variation 0.009 gives 0 steps and so 0.
    return n > 0 ? float(std::int64_t(os::Randomizer::rand()) % n) / 100.f : 0.f;
}

}  // namespace

void CParticleAttractionAffector::affect(std::uint32_t now, SParticle* particles, std::uint32_t count)
{
    // A clock value of 0 is read as "no previous call", so a call at time 0 also only records the
    // time.
    if (LastTime == 0) {
        LastTime = now;
        return;
    }
    // Step length in seconds; the unsigned difference stays right across a clock wrap. Example:
    // LastTime 1000 and now 1016 give 0.016.
    const float dt = float(now - LastTime) / 1000.f;
    // Updated before the Enabled check, so a re-enabled affector measures from its last call.
    LastTime = now;
    if (!Enabled || count == 0) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        SParticle& p = particles[i];
        core::vector3d<float> d = Point - p.position;
        // A particle exactly on Point has a zero direction and is not moved.
        if (d.getLengthSQ() != 0.f) d.normalize();
        // Moves Speed units per second: Speed 10 and dt 0.016 move 0.16 units.
        d *= dt * Speed;
        if (!Attract) d = -d;
        if (AffectX) p.position.X += d.X;
        if (AffectY) p.position.Y += d.Y;
        if (AffectZ) p.position.Z += d.Z;
    }
}

void CParticleFadeOutAffector::affect(std::uint32_t now, SParticle* particles, std::uint32_t count)
{
    if (!Enabled || count == 0) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        SParticle& p = particles[i];
        const float left = float(p.endTime - now);
        // Only particles with less than FadeOutTime ms left are changed; the others keep their
        // colour.
        if (!(left < FadeOutTime)) continue;
        // g runs from 0 to 1 as the end nears: FadeOutTime 1000 and 250 ms left give g 0.75.
        const float g = 1.f - std::clamp(left / FadeOutTime, 0.f, 1.f);
        auto mix = [g](std::uint8_t start, std::uint8_t target) {
            // Blends from startColor, not the current colour, so repeated steps do not compound:
            // start 200, target 0 and g 0.75 give 50.
            const float c = float(start) + g * (float(target) - float(start));
            return std::uint8_t(std::clamp(c, 0.f, 255.f));
        };
        p.color = video::SColor(mix(p.startColor.r, TargetColor.r), mix(p.startColor.g, TargetColor.g),
                                mix(p.startColor.b, TargetColor.b), mix(p.startColor.a, TargetColor.a));
    }
}

void CParticleFadeOutAffector::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    if (!out) return;
    // deserializeAttributes reads these by position, so this order must match its name list.
    out->addColor("TargetColor", TargetColor);
    out->addFloat("FadeOutTime", FadeOutTime);
}

int CParticleFadeOutAffector::deserializeAttributes(int start, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    return readInOrder(in, start, {"TargetColor", "FadeOutTime"}, [&](int k, int i) {
        if (k == 0) TargetColor = in->getColor(i);
        else FadeOutTime = in->getFloat(i);
    });
}

// The velocity blends from the gravity vector at birth to the start velocity at the time the
// force is lost; with no such time the particle keeps its start velocity.
void CParticleGravityAffector::affect(std::uint32_t now, SParticle* particles, std::uint32_t count)
{
    if (!Enabled || count == 0) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        SParticle& p = particles[i];
        // a is the share of TimeForceLost elapsed since birth, held to [0, 1]; a zero
        // TimeForceLost gives 1.
        const float a = TimeForceLost != 0.f ? std::clamp(float(now - p.startTime) / TimeForceLost, 0.f, 1.f) : 1.f;
        // A NaN a counts as 1. Example: TimeForceLost 1000 and age 250 give a 0.25 and h 0.75, so
        // velocity is start plus 0.75 of the way to Gravity.
        const float h = 1.f - (a == a ? a : 1.f);
        p.velocity = p.startVelocity + (Gravity - p.startVelocity) * h;
    }
}

void CParticleGravityAffector::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    if (!out) return;
    out->addVector3d("Gravity", Gravity);
    out->addFloat("TimeForceLost", TimeForceLost);
}

int CParticleGravityAffector::deserializeAttributes(int start, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    return readInOrder(in, start, {"Gravity", "TimeForceLost"}, [&](int k, int i) {
        if (k == 0) Gravity = in->getVector3d(i);
        else TimeForceLost = in->getFloat(i);
    });
}

void CParticleRotationAffector::affect(std::uint32_t now, SParticle* particles, std::uint32_t count)
{
    // Same first-call and clock rules as the attraction affector.
    if (LastTime == 0) {
        LastTime = now;
        return;
    }
    const float dt = float(now - LastTime) / 1000.f;
    LastTime = now;
    if (!Enabled || count == 0) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        core::vector3d<float>& p = particles[i].position;
        // Each axis speed is degrees per second about PivotPoint: Speed.Y 90 over 0.5 s turns
        // positions 45 degrees in the XZ plane. Only position turns, not velocity.
        if (Speed.X != 0.f) p.rotateYZBy(double(dt * Speed.X), PivotPoint);
        if (Speed.Y != 0.f) p.rotateXZBy(double(dt * Speed.Y), PivotPoint);
        if (Speed.Z != 0.f) p.rotateXYBy(double(dt * Speed.Z), PivotPoint);
    }
}

void CParticleSizeAffector::affect(std::uint32_t now, SParticle* particles, std::uint32_t count)
{
    if (!Enabled || count == 0) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        SParticle& p = particles[i];
        // Variation is drawn only in the step whose time equals the particle's startTime, so each
        // particle keeps one draw for life.
        if (p.startTime == now) p.sizeVariation = percentage(Variation);
        // Shrinks by the drawn percentage: TargetSize 2 and sizeVariation 25 give 1.5.
        const float s = TargetSize + TargetSize * p.sizeVariation / -100.f;
        p.size = s;
        const float age = float(now - p.startTime);
        if (GrowForTime > 0.f && GrowForTime > age) p.size = s * age / GrowForTime;
        const float left = float(p.endTime - now);
        // Applied after growth, so in the final FadeForTime ms shrinking wins: FadeForTime 500
        // with 100 ms left gives s * 0.2.
        if (FadeForTime > 0.f && FadeForTime > left) p.size = s * left / FadeForTime;
    }
}

void CParticleSizeAffector::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    if (!out) return;
    out->addFloat("TargetSize", TargetSize);
    out->addFloat("Variation", Variation);
    out->addFloat("GrowForTime", GrowForTime);
    out->addFloat("FadeForTime", FadeForTime);
}

int CParticleSizeAffector::deserializeAttributes(int start, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    // Indexed by k, in the same order as the name list below.
    float* fields[4] = {&TargetSize, &Variation, &GrowForTime, &FadeForTime};
    return readInOrder(in, start, {"TargetSize", "Variation", "GrowForTime", "FadeForTime"},
                       [&](int k, int i) { *fields[k] = in->getFloat(i); });
}

void CParticleSpinAffector::setSpinTime(float t)
{
    // 4294967040 is the largest float below 2^32. At or above it SpinTime saturates, while
    // negative, zero and NaN give 0; the constructor, by contrast, turns 0 into 1000.
    SpinTime = t >= 4294967040.f ? 0xFFFFFFFFu : t > 0.f ? std::uint32_t(t) : 0u;
}

void CParticleSpinAffector::affect(std::uint32_t now, SParticle* particles, std::uint32_t count)
{
    if (!Enabled || count == 0) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        SParticle& p = particles[i];
        if (p.startTime == now) p.spinVariation = percentage(Variation);
        p.spinAngle = 0.f;
        const float periodF = float(SpinTime) + float(SpinTime) * p.spinVariation / -100.f;
        const std::int64_t period = periodF >= 2147483647.f ? 2147483647 : std::int64_t(periodF);
        if (period > 0) {
            const std::int64_t age = std::int32_t(now - p.startTime);
            // The angle depends only on age, not on earlier steps: SpinTime 1000, no variation and
            // age 250 give a quarter turn, pi/2.
            p.spinAngle = float(age % period) / float(period) * 2.f * 3.14159265f;
        }
    }
}

void CParticleSpinAffector::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    if (!out) return;
    out->addFloat("SpinTime", float(SpinTime));
    out->addFloat("Variation", Variation);
}

int CParticleSpinAffector::deserializeAttributes(int start, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    return readInOrder(in, start, {"SpinTime", "Variation"}, [&](int k, int i) {
        // Goes through setSpinTime so that out-of-range floats are clamped.
        if (k == 0) setSpinTime(in->getFloat(i));
        else Variation = in->getFloat(i);
    });
}

}  // namespace pravik::scene
