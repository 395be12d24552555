// Gravity, wind and deflector forces acting on particles through their proxies.

#include "engine/ps/PForces.h"
#include "engine/ps/PSystems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace pravik;
using namespace pravik::ps;
using vec3 = core::vector3d<float>;

namespace {

// The fixture holds a classic system with generic bakers and a transform whose element 12 the
// tests use as the node's x.
struct ForceFixture : ::testing::Test {
    std::unique_ptr<IParticleSystem<SParticle>> system{createClassicSystem<PSGenericBakers>()};
    core::CMatrix4<float> transform;

    // Each particle gets life 10. The returned reference is the vector's back element and stays
    // valid only until the next push_back.
    SParticle& particle(vec3 position, vec3 velocity = {})
    {
        SParticle p;
        p.Position = position;
        p.Velocity = velocity;
        p.Life = 10.f;
        system->Particles.push_back(p);
        return system->Particles.back();
    }
    // Sets the step's DeltaTime, then runs one force proxy over all particles. The proxy holds the
    // parameters by address, so they must outlive the call.
    template <template <class> class F, class Parameters>
    void apply(const Parameters& parameters, float dt)
    {
        system->DeltaTime = dt;
        PForceProxy<SParticle, F> proxy(&parameters, 0);
        proxy.apply(system->Particles.begin(), system->Particles.end(), *system);
    }
};

void expectNear(const vec3& got, const vec3& want, float tolerance = 1e-4f)
{
    EXPECT_NEAR(got.X, want.X, tolerance);
    EXPECT_NEAR(got.Y, want.Y, tolerance);
    EXPECT_NEAR(got.Z, want.Z, tolerance);
}

TEST_F(ForceFixture, GravityPushesVelocitiesRadiallyOrAlongTheAxis)
{
    transform[12] = 10.f;  // the node at (10, 0, 0)
    // Particle 0 is 10 units from the node and particle 1 is 5 units away, yet both get speed 10
    // (1000 × 0.01): the radial push is a unit direction times a constant.
    SGravityParameters radial{&transform, 1.f, 0.f, 1};
    particle({0, 0, 0});
    particle({10, 5, 0});
    particle({10, 0, 0});  // at the node: no push
    apply<PGravity>(radial, 0.01f);
    expectNear(system->Particles[0].Velocity, {10, 0, 0});  // 1000 x dt toward the node, whatever the distance
    expectNear(system->Particles[1].Velocity, {0, -10, 0});
    expectNear(system->Particles[2].Velocity, {0, 0, 0});

    system->Particles.clear();
    // The expected z speed is 0.001 × 1000 × 2 × exp(−1), about 0.736; the exponent equals 0.5
    // times the particle's distance 2.
    SGravityParameters directional{&transform, 2.f, 0.5f, 0};
    particle({3, 4, 2});  // 2 units from the node's plane along z
    apply<PGravity>(directional, 0.001f);
    expectNear(system->Particles[0].Velocity, {0, 0, 0.001f * 1000.f * 2.f * std::exp(-1.f)}, 1e-5f);
}

TEST_F(ForceFixture, WindMovesPositionsByDtSquaredAndGustsOnlyAdd)
{
    SWindParameters calm{&transform, 1.f, 0.f, 0.f, 0.f, 0.f, 0};
    particle({0, 0, 0}, {1, 2, 3});
    apply<PWind>(calm, 0.1f);
    // Calm wind moves the position, not the velocity: z gains 0.1 × 0.1 × 1000 = 10.
    expectNear(system->Particles[0].Position, {0, 0, 0.1f * 0.1f * 1000.f});
    EXPECT_EQ(system->Particles[0].Velocity, vec3(1, 2, 3));

    SWindParameters gusty{&transform, 0.f, 0.f, 5.f, 2.f, 0.f, 0};
    for (int i = 0; i < 50; ++i)
        particle({0, 0, 0});
    // Erasing the calm-wind particle leaves 50 fresh ones at the origin. Each coordinate must then
    // lie in [0, 5 × 2 × 0.01 = 0.1], so gusts never subtract.
    system->Particles.erase(system->Particles.begin());
    apply<PWind>(gusty, 0.1f);
    for (const SParticle& p : system->Particles) {
        for (float c : {p.Position.X, p.Position.Y, p.Position.Z}) {
            EXPECT_GE(c, 0.f);
            EXPECT_LE(c, 5.f * 2.f * 0.1f * 0.1f + 1e-6f);
        }
    }
}

// A deflector at the origin facing +z, 2 x 2 units.
struct DeflectorFixture : ForceFixture {
    SDeflectorParameters deflector{&transform, 1.f, 0.f, 0.f, 0.f, 0.f, 2.f, 2.f};
};

TEST_F(DeflectorFixture, HitsOnlyWhereThePathMeetsTheRectangle)
{
    const struct {
        const char* why;
        vec3 position, velocity;
        bool deflected;
    } cases[] = {
        {"path ends on the plane (t = 1)", {0, 0, 1}, {0, 0, -10}, true},
        {"starts on the plane (t = 0)", {0, 0, 0}, {0, 0, -10}, false},
        {"beside the rectangle", {3, 0, 1}, {0, 0, -10}, false},
        {"moving parallel", {0, 0, 1}, {5, 0, 0}, false},
        {"short of the plane", {0, 0, 2}, {0, 0, -10}, false},
    };
    // Clearing first makes index 0 always the current case's particle.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        system->Particles.clear();
        particle(c.position, c.velocity);
        apply<PDeflector>(deflector, 0.1f);
        const SParticle& p = system->Particles[0];
        if (c.deflected) {
            // A hit reverses the normal speed from −10 to 10, and the particle is placed 0.3 in
            // front of the plane.
            expectNear(p.Velocity, {0, 0, 10});
            expectNear(p.Position, {c.position.X, c.position.Y, 0.3f});
        } else {
            EXPECT_EQ(p.Velocity, c.velocity);
            EXPECT_EQ(p.Position, c.position);
        }
    }
}

TEST_F(DeflectorFixture, BounceFrictionAndPlacement)
{
    deflector.Bounce = 0.3f;
    particle({0, 0, -0.5f}, {0, 0, 10});  // from behind: still put 0.3 in front
    apply<PDeflector>(deflector, 0.1f);
    // With Bounce 0.3, the normal speed 10 comes back as −3.
    expectNear(system->Particles[0].Velocity, {0, 0, -3});
    expectNear(system->Particles[0].Position, {0, 0, 0.3f});

    const struct {
        float friction, tangential;
    } cases[] = {{0.f, 4.f}, {1.f, 0.f}, {0.5f, 2.f}, {-3.f, 4.f}, {7.f, 0.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.friction);
        system->Particles.clear();
        deflector.Bounce = 1.f;
        deflector.Friction = c.friction;   // clamped to [0, 1]
        particle({0, 0, 1}, {4, 0, -10});  // a steep hit: vn 10 >= 0.07 x vt 4
        apply<PDeflector>(deflector, 0.1f);
        EXPECT_NEAR(system->Particles[0].Velocity.X, c.tangential, 1e-4f);
        EXPECT_TRUE(std::isfinite(system->Particles[0].Velocity.X));
    }
    EXPECT_FLOAT_EQ(GetFrictionCoefficient(0.5f, 1.f, 0.f, 2.f), 0.5f);
    // With the other arguments equal, a negative second argument gives half the coefficient.
    EXPECT_FLOAT_EQ(GetFrictionCoefficient(0.5f, -1.f, 0.f, 2.f), 0.25f);
}

TEST_F(DeflectorFixture, ZeroSizedRectangleDeflectsNothingAndDrawsNothing)
{
    deflector.Width = 0.f;
    deflector.Variation = 1.f;
    particle({0, 0, 1}, {0, 0, -10});
    // The random state is recorded so the test can show that a zero-width rectangle draws no
    // random number, even with Variation 1.
    const std::int32_t state = system->Rand.State;
    apply<PDeflector>(deflector, 0.1f);
    EXPECT_EQ(system->Particles[0].Velocity, vec3(0, 0, -10));
    EXPECT_EQ(system->Rand.State, state);
}

}  // namespace
