/*
 * Checks where each emission shape places particles and which way it sends them by building a
 * one-shot burst emitter, emitting it directly and inspecting every particle's start position and
 * velocity. The fixture's burst sets the shape, a burst count keyed at time 0, a one-frame
 * lifetime and a particle life of 1000. fire then resets the emitter, zeroes its clock and calls
 * emitByType once per requested particle. Each test keys the emitter's tracks between burst and
 * fire, so the emission reads the values at time 0.
 */
#include "tests/effects/EffectsTestSupport.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using pravik::core::vector3d;

class Shapes : public test::EffectsTest {
protected:
    // Builds an emitter of the given shape whose burst count at time 0 is count, with a lifetime
    // of 1 and a particle life of 1000.
    IEmitter* burst(int shape, int count)
    {
        IEmitter* e = newEmitter();
        e->m_shape = shape;
        e->m_burstCount.addKeyData({0, float(count)});
        e->m_lifetime = 1;
        e->GetParticleDesc()->m_life = 1000;
        return e;
    }
    // Emits one burst and returns the particles' start positions and velocities.
    void fire(IEmitter* e)
    {
        // The reset comes before m_elapsed is zeroed, so emission starts from time 0 and reads
        // every track's time-0 value.
        e->reset();
        e->m_elapsed = 0;
        // The first call sits outside the loop, so a count of 10 makes one call here and nine in
        // the loop, and a count below 1 still emits once.
        e->emitByType();
        for (int i = 1; i < int(e->m_burstCount.getFirstValue()); ++i)
            e->emitByType();
    }
};

// With zero radial speed, every point particle must sit exactly on the keyed offset (4, 0, -2) and
// have zero velocity; the Y offset is not keyed and is expected at 0.
TEST_F(Shapes, PointAtRestSitsOnTheOffset)
{
    IEmitter* e = burst(0, 10);
    e->m_radialSpeed.addKeyData({0, 0.f});
    e->m_offsetX.addKeyData({0, 4.f});
    e->m_offsetZ.addKeyData({0, -2.f});
    fire(e);
    ASSERT_EQ(e->GetParticles().size(), 10u);
    for (const IParticle* p : e->GetParticles()) {
        EXPECT_EQ(p->m_position, vector3d<float>(4.f, 0.f, -2.f));
        EXPECT_EQ(p->m_velocity, vector3d<float>());
    }
}

TEST_F(Shapes, SphereShell)
{
    // Each case pairs a shell thickness with the radius bounds it must give for radii of 10. A
    // thickness of 20 gives 8 to 10 and -20 gives 10 to 12, so the thickness is a percentage of
    // the radius, taken inward when positive and outward when negative.
    const struct {
        int thickness;
        float lo, hi;
    } cases[] = {{0, 10.f, 10.f}, {20, 8.f, 10.f}, {-20, 10.f, 12.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thickness);
        IEmitter* e = burst(1, 300);
        for (auto* t : {&e->m_radiusX, &e->m_radiusY, &e->m_radiusZ})
            t->addKeyData({0, 10.f});
        e->m_shellThickness.addKeyData({0, c.thickness});
        e->m_radialSpeed.addKeyData({0, 5.f});
        fire(e);
        // lo starts far above any radius and hi at 0, so the first particle sets both.
        float lo = 1e9f, hi = 0.f;
        for (const IParticle* p : e->GetParticles()) {
            const float r = p->m_position.getLength();
            lo = std::min(lo, r);
            hi = std::max(hi, r);
            EXPECT_NEAR(p->m_velocity.getLength(), 5.f, 1e-4f);  // outward at the radial speed
            // A positive dot product with the position means the velocity points away from the
            // centre, not merely has the right length.
            EXPECT_GT(p->m_velocity.dotProduct(p->m_position), 0.f);
        }
        EXPECT_GE(lo, c.lo - 1e-4f);
        EXPECT_LE(hi, c.hi + 1e-4f);
        // Only a nonzero thickness must spread the radii: 300 particles over a 2-unit shell should
        // span more than half a unit.
        if (c.thickness != 0) {
            EXPECT_GT(hi - lo, 0.5f);
        }
    }
}

TEST_F(Shapes, DiscWithFixedDirections)
{
    // For shape 2, radiusY is read as the number of fixed directions (4 here), while radiusX and
    // radiusZ of 3 give the distance.
    IEmitter* e = burst(2, 8);
    e->m_radiusY.addKeyData({0, 4.f});
    e->m_radiusY.addKeyData({5, 9.f});  // later keys do not change the count
    e->m_radiusX.addKeyData({0, 3.f});
    e->m_radiusZ.addKeyData({0, 3.f});
    e->m_radialSpeed.addKeyData({0, 0.f});
    fire(e);
    const vector3d<float> expected[4] = {{3, 0, 0}, {0, 0, 3}, {-3, 0, 0}, {0, 0, -3}};
    for (const IParticle* p : e->GetParticles()) {
        // The serial picks the expected direction modulo 4; serial 5, for example, must sit at
        // expected[1], (0, 0, 3).
        EXPECT_TRUE(p->m_position.equals(expected[p->m_serial % 4], 1e-5f)) << p->m_serial;
        EXPECT_EQ(p->m_position.Y, 0.f);
    }
}

TEST_F(Shapes, FlatDiscLiesInTheXZPlane)
{
    // No radius is keyed, yet every particle must lie at distance 1 in the XZ plane.
    IEmitter* e = burst(3, 50);
    fire(e);
    for (const IParticle* p : e->GetParticles()) {
        EXPECT_EQ(p->m_position.Y, 0.f);
        EXPECT_NEAR(p->m_position.getLength(), 1.f, 1e-5f);
    }
}

TEST_F(Shapes, CameraFacingDiscLiesInTheViewPlane)
{
    IEmitter* e = burst(2, 50);
    e->m_faceCamera = true;
    // updateAbsolutePosition is called after setPosition so that the emission sees the node at (5,
    // 0, 0), the centre the positions are measured from.
    e->setPosition(vector3d<float>(5.f, 0.f, 0.f));
    e->updateAbsolutePosition();
    fire(e);
    for (const IParticle* p : e->GetParticles()) {
        EXPECT_NEAR(p->m_position.Z, 0.f, 1e-5f);  // the camera looks along -z
        EXPECT_NEAR((p->m_position - vector3d<float>(5.f, 0.f, 0.f)).getLength(), 1.f, 1e-5f);
    }
}

TEST_F(Shapes, TargetModeDiscEmitsNothing)
{
    // Shape 2 in target mode must create no particle at all and must leave m_lastParticle null.
    IEmitter* e = burst(2, 5);
    e->m_targetMode = true;
    fire(e);
    EXPECT_TRUE(e->GetParticles().empty());
    EXPECT_EQ(e->m_lastParticle, nullptr);
}

TEST_F(Shapes, SpeedVariationInWholePercents)
{
    const struct {
        int variation;
        float lo, hi;
    } cases[] = {{50, 1.f, 1.5f}, {-50, 0.5f, 1.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variation);
        IEmitter* e = burst(0, 400);
        e->m_radialSpeedVariation = c.variation;
        e->m_radialSpeed.addKeyData({0, 100.f});
        fire(e);
        std::set<int> steps;
        for (const IParticle* p : e->GetParticles()) {
            const float s = p->m_velocity.getLength() / 100.f;
            EXPECT_GE(s, c.lo - 1e-5f);
            EXPECT_LE(s, c.hi + 1e-5f);
            // Each speed factor is rounded to whole percents. More than 30 distinct values, but at
            // most 51 (0 to 50 inclusive), means the variation is drawn in whole-percent steps.
            steps.insert(int(std::lround(s * 100.f)));
        }
        EXPECT_GT(steps.size(), 30u);
        EXPECT_LE(steps.size(), 51u);
    }
}

TEST_F(Shapes, SpreadNeverTiltsBeyondItsAngle)
{
    IEmitter* e = burst(0, 300);
    e->m_radialSpeed.addKeyData({0, 0.f});
    e->m_directedSpeed.addKeyData({0, 1.f});
    // A spread of 90 with only directed speed: every velocity must stay within 90 degrees of +Y,
    // and more than 100 of the 300 must tilt past 1 degree.
    e->m_spreadAngle.addKeyData({0, 90});
    fire(e);
    int tilted = 0;
    for (const IParticle* p : e->GetParticles()) {
        const vector3d<float> d = vector3d<float>(p->m_velocity).normalize();
        // The clamp keeps a normalized Y that rounds just past 1 from making acos return NaN, and
        // 57.29578 converts radians to degrees.
        const float angle = std::acos(std::clamp(d.Y, -1.f, 1.f)) * 57.29578f;
        EXPECT_LE(angle, 90.01f);
        tilted += angle > 1.f;
    }
    EXPECT_GT(tilted, 100);

    // A sphere whose direction points straight out of the spawn point is not tilted at all.
    IEmitter* s = burst(1, 1);
    s->m_radialSpeed.addKeyData({0, 0.f});
    // With the X and Z radii at 0, the sphere's only spawn points lie on the Y axis. The one
    // particle's outward direction is therefore vertical, and the 60 degree spread must leave it
    // so.
    s->m_radiusX.addKeyData({0, 0.f});
    s->m_radiusZ.addKeyData({0, 0.f});
    s->m_directedSpeed.addKeyData({0, 1.f});
    s->m_spreadAngle.addKeyData({0, 60});
    fire(s);
    const IParticle& q = *s->GetParticles()[0];
    EXPECT_NEAR(std::fabs(q.m_velocity.Y), 1.f, 1e-5f);
}

TEST_F(Shapes, WorldPlacementUnderARotatedNode)
{
    // A quarter turn of the node about z turns the direction +x.
    for (int shape : {0, 1}) {
        SCOPED_TRACE(shape);
        IEmitter* e = burst(shape, 1);
        // With m_orient off, the two shapes differ: shape 0 still rotates its start velocity by
        // the node, and shape 1 keeps the untransformed direction.
        e->m_orient = false;
        e->m_radialSpeed.addKeyData({0, 0.f});
        // All radii are 0 and the radial speed is 0, so the particle starts exactly at the node's
        // position (0, 0, 7) and moves only by the directed speed along +x.
        e->m_radiusX.addKeyData({0, 0.f});
        e->m_radiusY.addKeyData({0, 0.f});
        e->m_radiusZ.addKeyData({0, 0.f});
        e->m_direction.addKeyData({0, vector3d<float>(1.f, 0.f, 0.f)});
        e->m_directedSpeed.addKeyData({0, 1.f});
        // A quarter turn (pi/2 rad) about z; the assertion below confirms that the absolute
        // transform maps +x onto the Y axis before the velocities are compared.
        e->setRotation(pravik::core::quaternion(0.f, 0.f, 1.5707964f));
        e->setPosition(vector3d<float>(0.f, 0.f, 7.f));
        e->updateAbsolutePosition();
        fire(e);
        const IParticle& p = *e->GetParticles()[0];
        EXPECT_TRUE(p.m_position.equals({0.f, 0.f, 7.f}, 1e-5f));
        vector3d<float> turned(1.f, 0.f, 0.f);
        e->getAbsoluteTransformation().rotateVect(turned);
        ASSERT_NEAR(std::fabs(turned.Y), 1.f, 1e-5f);
        if (shape == 0)  // points always turn their start velocity
            EXPECT_TRUE(p.m_velocity.equals(turned, 1e-5f));
        else  // spheres only with m_orient
            EXPECT_TRUE(p.m_velocity.equals({1.f, 0.f, 0.f}, 1e-5f));
    }
}

}  // namespace
