/*
 * Google Test cases that check particle behaviour through emitters built by the shared effects
 * fixture. Most cases set key tracks on an emitter or its particle definition, call reset, advance
 * time with animate and then inspect particle state, vertex records or the draw blocks the host
 * received. Other cases call init on a ParticleBillboard directly to sample the random spread of
 * life and size. The last two compare the emitter's batched pass with each particle's own update
 * and with the block handed to the host.
 */
#include "tests/effects/EffectsTestSupport.h"

#include "effects/IAffector.h"
#include "effects/ParticleKinds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

using pravik::core::vector3d;
using test::pos;

// Fixture that adds a helper for a stationary point emitter on top of the shared effects fixture.
class Particle : public test::EffectsTest {
protected:
    // A point emitter at rest: every particle sits on the offset.
    IEmitter* still(const vector3d<float>& at, int kind = 0)
    {
        IEmitter* e = newEmitter();
        // Zero radial speed gives emitted particles no outward velocity, so each one stays where
        // the offset tracks put it.
        e->m_radialSpeed.addKeyData({0, 0.f});
        e->m_offsetX.addKeyData({0, at.X});
        e->m_offsetY.addKeyData({0, at.Y});
        e->m_offsetZ.addKeyData({0, at.Z});
        e->m_lifetime = 1;
        // The kind picks which particle class the definition creates, so the other-kinds tests
        // reuse this helper.
        e->GetParticleDesc()->SetParticleType(kind);
        e->GetParticleDesc()->SetTextureName("white.tga", true);
        return e;
    }
};

TEST_F(Particle, LifeFromVariation)
{
    IEmitter* e = newEmitter();
    ParticleDesc& d = *e->GetParticleDesc();
    const struct {
        int variation;
        int lo;
        int hi;
    } cases[] = {{20, 3333, 4000}, {-20, 2666, 3333}, {0, 3333, 3333}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variation);
        d.m_lifeVariation = c.variation;
        ParticleBillboard p(e);
        // The bounds start past any possible life, so the first sample replaces both of them.
        int lo = 1 << 30, hi = -1;
        // Four hundred draws are expected to reach both ends of each range exactly.
        for (int i = 0; i < 400; ++i) {
            p.init(d);
            lo = std::min(lo, p.m_life);
            hi = std::max(hi, p.m_life);
        }
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
    }
}

TEST_F(Particle, FreshDefinitionDefaults)
{
    IEmitter* e = newEmitter();
    ParticleDesc& d = *e->GetParticleDesc();
    // A fresh definition is expected to use blend type 1, make billboards, live 3333 ms, be one
    // unit square and have fully white, opaque corners.
    EXPECT_EQ(d.GetBlendType(), 1);
    IParticle* p = d.GetParticle();
    ASSERT_NE(dynamic_cast<ParticleBillboard*>(p), nullptr);
    p->init(d);
    EXPECT_EQ(p->m_life, 3333);
    EXPECT_EQ(p->m_width, 1.f);
    EXPECT_EQ(p->m_height, 1.f);
    for (int i = 0; i < 4; ++i) {
        const M3DXVertex_XYZDT& v = p->getVertex(i);
        // The AND of the four channels equals 255 only when every channel is 255.
        EXPECT_EQ(v.r & v.g & v.b & v.a, 255);
    }
    // GetParticle hands back a new particle that the caller deletes.
    delete p;
    d.m_particleType = 7;
    // A kind with no particle class gives no particle.
    EXPECT_EQ(d.GetParticle(), nullptr);
}

TEST_F(Particle, TextureCorners)
{
    IEmitter* e = newEmitter();
    ParticleDesc& d = *e->GetParticleDesc();
    using UV = std::pair<float, float>;
    const struct {
        int rotation;
        bool flipU;
        bool flipV;
        UV v[4];
    } cases[] = {
        {0, false, false, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}}, {1, false, false, {{0, 1}, {0, 0}, {1, 1}, {1, 0}}},
        {2, false, false, {{1, 1}, {0, 1}, {1, 0}, {0, 0}}}, {9, false, false, {{1, 0}, {1, 1}, {0, 0}, {0, 1}}},
        {1, true, false, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},  {0, false, true, {{0, 1}, {1, 1}, {0, 0}, {1, 0}}},
        {0, true, true, {{1, 1}, {0, 1}, {1, 0}, {0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << c.flipU << c.flipV);
        d.m_uvRotation = c.rotation;
        d.m_flipU = c.flipU;
        d.m_flipV = c.flipV;
        ParticleBillboard p(e);
        p.init(d);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(UV(p.getVertex(i).u, p.getVertex(i).v), c.v[i]) << "vertex " << i;
    }
}

TEST_F(Particle, BillboardFacesTheCameraWithAnchors)
{
    const vector3d<float> P(3.f, -2.f, 5.f);
    const struct {
        int ax, ay;
        int vertexOnP;
        vector3d<float> v0;
    } cases[] = {
        {0, 0, -1, P + vector3d<float>(-0.5f, 0.5f, 0.f)},
        {1, 1, 0, P},
        {2, 2, 3, P + vector3d<float>(-1.f, 1.f, 0.f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ax << c.ay);
        IEmitter* e = still(P);
        e->GetParticleDesc()->m_anchorX = c.ax;
        e->GetParticleDesc()->m_anchorY = c.ay;
        // reset is called after the anchors change, so the single particle is emitted with the new
        // anchors.
        e->reset();
        animate(e, 1, 33);
        ASSERT_EQ(e->GetParticles().size(), 1u);
        const IParticle& p = *e->GetParticles()[0];
        EXPECT_TRUE(pos(p.getVertex(0)).equals(c.v0, 1e-5f));
        if (c.vertexOnP >= 0) {
            EXPECT_TRUE(pos(p.getVertex(c.vertexOnP)).equals(P, 1e-5f));
        }
        // The quad lies in the view plane: right along +x, vertex 2 below vertex 0 on screen.
        EXPECT_NEAR(p.getVertex(1).x - p.getVertex(0).x, c.ax == 0 ? 1.f : 1.f, 1e-5f);
        // Vertex 2 lies one unit below vertex 0, which matches a unit-high quad.
        EXPECT_NEAR(p.getVertex(2).y - p.getVertex(0).y, -1.f, 1e-5f);
        // Every case keeps the quad at the particle's depth.
        EXPECT_EQ(p.getVertex(0).z, P.Z);
    }
    // The test expects three blocks in all across the three cases, one from each case's update.
    EXPECT_EQ(host.blocks.size(), 3u);
}

TEST_F(Particle, SpinIsPerUpdate)
{
    // Three updates with a spin of 0.1 are expected to give an angle of 0.3 whether each step is
    // 10 ms or 40 ms, so spin is applied per update and not scaled by time.
    for (unsigned step : {10u, 40u}) {
        IEmitter* e = still({0, 0, 0});
        e->GetParticleDesc()->m_spinZ.addKeyData({0, 0.1f});
        e->reset();
        animate(e, 3, step);
        EXPECT_NEAR(e->GetParticles()[0]->m_angleZ, 0.3f, 1e-6f);
    }
}

TEST_F(Particle, ExpiryComesBeforeTheStep)
{
    IEmitter* e = newEmitter();
    e->GetParticleDesc()->m_life = 10;  // 333 ms
    e->m_radialSpeed.addKeyData({0, 0.f});
    e->m_directedSpeed.addKeyData({0, 1000.f});  // one unit a millisecond along +y
    e->m_lifetime = 1;
    e->reset();
    animate(e, 1, 40, false);  // emitted, then moved in the same update
    IParticle& p = *e->GetParticles()[0];
    // A life value of 10 becomes 333 ms.
    ASSERT_EQ(p.m_life, 333);
    EXPECT_EQ(p.m_age, 40);
    EXPECT_FLOAT_EQ(p.m_position.Y, 40.f);
    // Expiry uses the age at the start of an update: every start age from 40 to 320 is below 333,
    // so the particle keeps moving and reaches age 360.
    animate(e, 8, 40, false);  // the updates starting at ages 40 .. 320 still move it
    EXPECT_EQ(p.m_age, 360);
    EXPECT_FALSE(p.m_idle);
    const float y = p.m_position.Y;
    // This update starts at age 360, which is past 333, so the particle goes idle before it can
    // step and its y stays put.
    animate(e, 1, 40, false);
    EXPECT_TRUE(p.m_idle);
    EXPECT_EQ(p.m_position.Y, y);
}

TEST_F(Particle, SizeVariation)
{
    IEmitter* e = newEmitter();
    ParticleDesc& d = *e->GetParticleDesc();
    // A variation of 50 on a size of 10 is expected to keep each dimension between 5 and 10.
    d.m_sizeVariation = 50;
    d.m_width.addKeyData({0, 10.f});
    d.m_height.addKeyData({0, 10.f});
    ParticleBillboard p(e);
    bool differed = false;
    // The same particle is re-initialised 200 times in each mode. Uniform mode must give equal
    // width and height every time; the other mode must give unequal sides at least once.
    for (bool uniform : {true, false}) {
        d.m_uniformSize = uniform;
        for (int i = 0; i < 200; ++i) {
            p.init(d);
            EXPECT_GE(p.m_width, 5.f);
            EXPECT_LE(p.m_width, 10.f);
            if (uniform)
                EXPECT_EQ(p.m_width, p.m_height);
            else
                differed |= p.m_width != p.m_height;
        }
    }
    EXPECT_TRUE(differed);
}

TEST_F(Particle, ColourOverLife)
{
    IEmitter* e = still({0, 0, 0});
    ParticleDesc& d = *e->GetParticleDesc();
    // An alpha key of 0 at 30 makes alpha fall over the life, and a green key at time 0 sets green
    // from the start.
    d.m_alpha.addKeyData({30, 0});
    d.m_green.addKeyData({0, 7});
    e->GetParticleDesc()->m_life = 100;
    e->reset();
    animate(e, 1, 33, false);
    IParticle& p = *e->GetParticles()[0];
    EXPECT_EQ(p.getVertex(0).g, 7);
    // One update of 33 ms plus 14 more gives 15 * 33, an age of 495. The expected alpha is 255 -
    // 126 = 129, within one.
    animate(e, 14, 33, false);  // age 495 of 999
    EXPECT_NEAR(p.getVertex(3).a, 255 - 255 * 495 / 999, 1);
    animate(e, 20, 33, false);
    EXPECT_EQ(p.getVertex(0).a, 0);
    // Red has no key of its own, so it stays at the default of 255.
    EXPECT_EQ(p.getVertex(0).r, 255);
}

TEST_F(Particle, SerialWraps)
{
    IEmitter* e = newEmitter();
    // The emitter hands out its current serial to the next particle it initialises and then
    // advances the serial.
    e->m_particleSerial = 268435455;
    ParticleBillboard a(e), b(e);
    a.init(*e->GetParticleDesc());
    b.init(*e->GetParticleDesc());
    EXPECT_EQ(a.m_serial, 268435455);
    // The second particle takes the serial after the starting value, and it wraps to zero.
    EXPECT_EQ(b.m_serial, 0);
}

TEST_F(Particle, OtherKindsGeometry)
{
    // Free: all angles 0 -> the X-Z plane. Directional kinds at rest collapse to a point.
    IEmitter* free = still({1, 2, 3}, 1);
    free->reset();
    animate(free, 1, 33);
    const IParticle& f = *free->GetParticles()[0];
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.getVertex(i).y, 2.f);
    // The free quad lies flat around (1, 2, 3), so vertex 0 is offset by -0.5 in both x and z.
    EXPECT_TRUE(pos(f.getVertex(0)).equals({0.5f, 2.f, 2.5f}, 1e-6f));

    // Kinds 2 and 3 take their shape from velocity, so with no velocity all four corners fall on
    // the particle's position.
    for (int kind : {2, 3}) {
        IEmitter* d = still({1, 2, 3}, kind);
        d->reset();
        animate(d, 1, 33);
        const IParticle& p = *d->GetParticles()[0];
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(pos(p.getVertex(i)).equals({1, 2, 3}, 1e-6f));
    }

    // A spark moving along +y seen from +z: its height runs back along -y, its width along x.
    IEmitter* spark = still({0, 0, 0}, 3);
    spark->m_directedSpeed.addKeyData({0, 10.f});
    spark->GetParticleDesc()->m_height.addKeyData({0, 4.f});
    spark->reset();
    animate(spark, 1, 33);
    const IParticle& s = *spark->GetParticles()[0];
    const vector3d<float> P = s.m_position;
    // The spark is one unit wide across x; the absolute value allows either winding.
    EXPECT_NEAR(std::fabs(s.getVertex(1).x - s.getVertex(0).x), 1.f, 1e-5f);
    EXPECT_NEAR(s.getVertex(2).y - P.Y, -2.f, 1e-5f);
    // A height of 4 puts the leading corners 2 above the position and the trailing corners 2 below
    // it.
    EXPECT_NEAR(s.getVertex(0).y - P.Y, 2.f, 1e-5f);
}

TEST_F(Particle, WithoutCameraQuadsKeepTheirCorners)
{
    IEmitter* e = still({0, 0, 0});
    e->m_directedSpeed.addKeyData({0, 100.f});
    e->reset();
    animate(e, 1, 33);
    const IParticle& p = *e->GetParticles()[0];
    const M3DXVertex_XYZDT before = p.getVertex(0);
    // With no active camera the particle keeps moving, but its quad corners are not rebuilt.
    sceneManager->setActiveCamera(nullptr);
    const float y = p.m_position.Y;
    animate(e, 1, 33);
    EXPECT_EQ(p.getVertex(0).y, before.y);
    EXPECT_GT(p.m_position.Y, y);
}

TEST_F(Particle, DefinitionAssignmentMergesTracks)
{
    IEmitter* e = newEmitter();
    ParticleDesc& src = *e->GetParticleDesc();
    // Adding a key at time 0 takes the place of the default key, so the source track ends up with
    // exactly two keys.
    src.m_red.addKeyData({0, 10});
    src.m_red.addKeyData({5, 200});
    src.m_life = 42;
    src.SetTextureName("white.tga", true);
    IEmitter* f = newEmitter();
    ParticleDesc& dst = *f->GetParticleDesc();
    dst = src;
    ASSERT_EQ(dst.m_red.getKeyCount(), 2);
    EXPECT_EQ(dst.m_red.getKey(0).m_value, 10);
    EXPECT_EQ(dst.m_red.getKey(1).m_value, 200);
    EXPECT_EQ(dst.m_life, 42);
    // Texture names are stored with an "SFX/" prefix, and the texture itself is copied along with
    // the name.
    EXPECT_STREQ(dst.GetTextureName(), "SFX/white.tga");
    EXPECT_EQ(dst.GetTexture(), white);

    IEmitter* g = newEmitter();
    ParticleDesc only(g);
    only.m_red.addKeyData({5, 200});
    ParticleDesc& fresh = *g->GetParticleDesc();
    // The source defines only a key at time 5, so the copy still has 255 at time 0 and holds two
    // keys in all.
    fresh = only;
    ASSERT_EQ(fresh.m_red.getKeyCount(), 2);
    EXPECT_EQ(fresh.m_red.getKey(0).m_value, 255);
}

TEST_F(Particle, DefinitionTextureAndKind)
{
    IEmitter* e = newEmitter();
    ParticleDesc& d = *e->GetParticleDesc();
    d.SetTextureName("white.tga", true);
    // A file that cannot be loaded changes the stored name, but the texture that is already loaded
    // stays in place.
    d.SetTextureName("missing.tga", true);  // the name changes, the texture stays
    EXPECT_STREQ(d.GetTextureName(), "SFX/missing.tga");
    EXPECT_EQ(d.GetTexture(), white);

    e->m_burstCount.addKeyData({0, 3.f});
    e->reset();
    animate(e, 1, 33, false);
    ASSERT_EQ(e->GetParticles().size(), 3u);
    // Setting the kind the definition already has keeps the existing particles.
    d.SetParticleType(0);
    EXPECT_EQ(e->GetParticles().size(), 3u);
    // Switching to another kind empties the pool, since existing particles belong to the old
    // class.
    d.SetParticleType(1);
    EXPECT_TRUE(e->GetParticles().empty());

    // Destroying a definition unregisters its texture even while others hold it.
    auto* manager = driver->getTextureManager();
    {
        ParticleDesc other(e);
        other.SetTextureName("white.tga", true);
    }
    EXPECT_EQ(manager->getRegistry().getId("SFX/white.tga"), pravik::video::CTextureManager::Registry::InvalidId);
}

// The emitter's pass steps plain billboards with what they share read once and writes each quad
// straight into its draw block; a particle's own update is the plain version of that step.
TEST_F(Particle, PassStepMatchesTheParticlesOwnUpdate)
{
    // Each case sets one way the batched pass could differ from the plain update: anchor, spin, UV
    // mapping, alpha over life or a width-scale track.
    const struct {
        const char* why;
        int anchor;
        float spin;
        bool colourOverLife;
        bool scaleTrack;
        int uv;
    } cases[] = {
        {"centred, still", 0, 0.f, false, false, 0},         {"anchored low", 1, 0.f, false, false, 1},
        {"anchored high, flipped", 2, 0.f, false, false, 7}, {"spinning", 0, 0.25f, false, false, 2},
        {"colour over life", 1, 0.f, true, false, 0},        {"width over life", 2, 0.1f, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        IEmitter* e = newEmitter();
        // Three particles per update over five updates, with gravity and acceleration affectors
        // and an offset emitter position, give the pass real work to do.
        e->m_burstCount.addKeyData({0, 3.f});
        e->m_radialSpeed.addKeyData({0, 40.f});
        ParticleDesc& d = *e->GetParticleDesc();
        d.SetTextureName("white.tga", true);
        // A short life with 60 variation makes sure some particles end during the update being
        // compared.
        d.m_life = 3;
        d.m_lifeVariation = 60;  // some end during the frame compared
        d.m_anchorX = d.m_anchorY = c.anchor;
        d.m_width.addKeyData({0, 3.f});
        d.m_height.addKeyData({0, 5.f});
        d.m_spinZ.addKeyData({0, c.spin});
        d.m_uvRotation = c.uv & 3;
        d.m_flipU = (c.uv & 4) != 0;
        if (c.colourOverLife)
            d.m_alpha.addKeyData({60, 10});
        if (c.scaleTrack)
            d.m_widthScale.addKeyData({90, 3.f});
        auto* g = static_cast<AffectorGravity*>(e->AddAffector(0));
        g->m_strength.addKeyData({0, 2.f});
        g->m_direction.addKeyData({0, {0.f, -1.f, 0.f}});
        static_cast<AffectorAcc*>(e->AddAffector(1))->m_factor.addKeyData({0, 0.9f});
        e->setPosition({5.f, -3.f, 2.f});
        e->reset();
        animate(e, 5, 33);

        // Twins of the live particles, stepped by their own update.
        std::vector<std::unique_ptr<ParticleBillboard>> twins;
        std::vector<const IParticle*> live;
        for (const IParticle* p : e->GetParticles()) {
            if (p->m_idle)
                continue;
            // init sets up the twin's own quad state for the definition, and then every piece of
            // changing state, including the current vertices, is copied from the live particle.
            auto q = std::make_unique<ParticleBillboard>(e);
            q->init(d);
            q->m_age = p->m_age, q->m_life = p->m_life;
            q->m_position = p->m_position, q->m_velocity = p->m_velocity;
            q->m_angleZ = p->m_angleZ, q->m_spinFactorZ = p->m_spinFactorZ;
            q->m_width = p->m_width, q->m_height = p->m_height;
            std::memcpy(q->m_colour, p->m_colour, sizeof q->m_colour);
            for (int i = 0; i < 4; ++i)
                q->m_vertices[i] = p->getVertex(i);
            live.push_back(p);
            twins.push_back(std::move(q));
        }
        ASSERT_GE(live.size(), 6u);
        host.blocks.clear();
        e->onAnimate(now += 33);  // births take idle slots: the twins' particles stay put
        e->render(nullptr);
        int ended = 0;
        for (size_t k = 0; k < live.size(); ++k) {
            IParticle& q = *twins[k];
            // The twin is stepped as the plain path does it: its own update first, then each
            // affector in the emitter's order.
            q.update(33);
            for (IAffector* a : e->GetAffectors())
                a->affect(&q);
            const IParticle& p = *live[k];
            ASSERT_EQ(p.m_idle, q.m_idle);
            ended += p.m_idle ? 1 : 0;
            EXPECT_EQ(p.m_velocity, q.m_velocity);
            EXPECT_EQ(p.m_angleZ, q.m_angleZ);
            for (int i = 0; i < 4; ++i) {
                const M3DXVertex_XYZDT a = p.getVertex(i), b = q.getVertex(i);
                // Vertices are compared byte for byte, so even the smallest float difference
                // between the two paths shows up.
                EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "particle " << k << " vertex " << i;
            }
        }
        // At least one particle must end in this update, so the case covers expiry as well.
        EXPECT_GT(ended, 0);
        // The local box takes in every particle the pass stepped, those that ended too.
        pravik::core::aabbox3d<float> box(-0.4f, -0.4f, -0.4f, 0.4f, 0.4f, 0.4f);
        const vector3d<float> origin = e->getAbsolutePosition();
        for (const IParticle* p : e->GetParticles())
            if (!p->m_idle || std::find(live.begin(), live.end(), p) != live.end())
                box.addInternalPoint(p->m_position - origin);
        EXPECT_EQ(e->getBoundingBox().MinEdge, box.MinEdge);
        EXPECT_EQ(e->getBoundingBox().MaxEdge, box.MaxEdge);
        // The block handed over holds every live quad, newest pool slot first.
        ASSERT_EQ(host.blocks.size(), 1u);
        const std::vector<M3DXVertex_XYZDT>& block = host.blocks[0].vertices;
        size_t at = 0;
        const auto& pool = e->GetParticles();
        // The pool is walked from its last slot down to its first, skipping idle slots, to match
        // the order of quads in the block.
        for (size_t i = pool.size(); i-- > 0;) {
            if (pool[i]->m_idle)
                continue;
            // Each live particle must still have four records left in the block.
            ASSERT_LT(at + 3, block.size());
            for (int v = 0; v < 4; ++v, ++at)
                EXPECT_EQ(std::memcmp(&block[at], &pool[i]->getVertex(v), sizeof block[at]), 0);
        }
        // The block must hold nothing beyond the live quads.
        EXPECT_EQ(at, block.size());
    }
}

// A birth outside a pass makes the emitter gather its block again: the quads the pass left there
// come home first, so nothing is lost or read back from a rewritten block.
TEST_F(Particle, QuadsSurviveABirthOutsideThePass)
{
    IEmitter* e = newEmitter();
    e->m_burstCount.addKeyData({0, 2.f});
    e->m_radialSpeed.addKeyData({0, 40.f});
    e->GetParticleDesc()->SetTextureName("white.tga", true);
    e->reset();
    animate(e, 6, 33);
    std::vector<std::pair<const IParticle*, std::vector<M3DXVertex_XYZDT>>> before;
    for (const IParticle* p : e->GetParticles())
        if (!p->m_idle)
            before.push_back({p, {p->getVertex(0), p->getVertex(1), p->getVertex(2), p->getVertex(3)}});
    // Two particles per update over six updates give twelve live particles.
    ASSERT_EQ(before.size(), 12u);
    // A particle emitted outside a pass forces the next render to gather the block again.
    const IParticle* born = e->emit();
    ASSERT_NE(born, nullptr);
    host.blocks.clear();
    e->render(nullptr);
    ASSERT_EQ(host.blocks.size(), 1u);
    const std::vector<M3DXVertex_XYZDT>& block = host.blocks[0].vertices;
    // The block holds one quad for each earlier particle plus one quad for the new particle.
    ASSERT_EQ(block.size(), 4 * (before.size() + 1));
    // Newest pool slot first: the new particle took the next slot.
    for (size_t k = 0; k < before.size(); ++k) {
        // The new particle's quad comes first at records 0 to 3, so the k-th newest earlier
        // particle starts at record 4 * (k + 1).
        const auto& [p, quad] = before[before.size() - 1 - k];
        for (int v = 0; v < 4; ++v) {
            // Each particle's own vertices must still match what was saved before the birth, and
            // so must its copy in the new block.
            EXPECT_EQ(std::memcmp(&p->getVertex(v), &quad[size_t(v)], sizeof quad[0]), 0);
            EXPECT_EQ(std::memcmp(&block[4 * (k + 1) + size_t(v)], &quad[size_t(v)], sizeof quad[0]), 0);
        }
    }
}

}  // namespace
