/*
 * Drives single emitters through the fixture's animate loop and checks their life cycle: delayed
 * start, burst timing, emission window, pooling, finishing and going inactive, scaling, cloning,
 * affectors, sub-emitters and the vertex block handed to the host. Each test builds an emitter
 * with newEmitter, keys its tracks and calls reset (an emitter that is never reset emits nothing),
 * then steps it, mostly in 33 ms frames. Lifetimes, delays and particle lives count frames of
 * 33.333332 ms, so the asserted millisecond times are the whole 33 ms steps that first cross those
 * boundaries.
 */
#include "tests/effects/EffectsTestSupport.h"

#include "effects/EffectBudget.h"
#include "effects/IAffector.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

namespace {

using pravik::core::vector3d;

class Emitter : public test::EffectsTest {
protected:
    // A sphere burst: radii 10, thickness 0, no speed, 20 a frame for 5 frames after 2,
    // billboards of size 8 living 10 frames, the white texture.
    IEmitter* sphereBurst()
    {
        IEmitter* e = newEmitter();
        e->m_shape = 1;
        for (auto* t : {&e->m_radiusX, &e->m_radiusY, &e->m_radiusZ})
            t->addKeyData({0, 10.f});
        e->m_radialSpeed.addKeyData({0, 0.f});
        e->m_burstCount.addKeyData({0, 20.f});
        e->m_lifetime = 5;
        // Delay and lifetime count frames, so emission runs for 5 frames after a 2-frame delay; at
        // 20 a frame that gives the 100 particles asserted as the peak.
        e->m_startDelay = 2;
        ParticleDesc& d = *e->GetParticleDesc();
        d.m_width.addKeyData({0, 8.f});
        d.m_height.addKeyData({0, 8.f});
        d.m_life = 10;
        // The stored name comes back as "SFX/white.tga", so this call puts the name under SFX/
        // before it resolves the texture.
        d.SetTextureName("white.tga", true);
        return e;
    }

    // GetParticles returns the whole pool, idle slots included, so liveness has to be counted from
    // m_idle.
    static int live(const IEmitter& e)
    {
        return int(std::count_if(e.GetParticles().begin(), e.GetParticles().end(),
                                 [](const IParticle* p) { return !p->m_idle; }));
    }
};

TEST_F(Emitter, SphereBurstLifecycle)
{
    IEmitter* e = sphereBurst();
    EXPECT_EQ(std::string(e->GetParticleDesc()->GetTextureName()), "SFX/white.tga");
    ASSERT_EQ(e->GetParticleDesc()->GetTexture(), white);
    e->reset();
    int peak = 0;
    int finishedAt = -1;
    for (int frame = 1; frame <= 30; ++frame) {
        const size_t blocksBefore = host.blocks.size();
        animate(e, 1, 33);
        const int alive = live(*e);
        peak = std::max(peak, alive);
        // The pool never holds more slots than the most particles alive at one time, which means
        // idle slots are reused before new ones are added.
        EXPECT_LE(int(e->GetParticles().size()), peak);
        for (const IParticle* p : e->GetParticles())
            if (!p->m_idle) {
                EXPECT_NEAR(p->m_position.getLength(), 10.f, 1e-4f);
            }
        // The first frame that reports IsFinished is recorded; this emitter goes inactive without
        // ever reporting it, so finishedAt stays -1.
        if (finishedAt < 0 && e->IsFinished())
            finishedAt = e->m_elapsed;
        // Each frame with live particles on a visible emitter must add exactly one block with four
        // vertices per live particle, blend mode 2 and the white texture.
        if (alive > 0 && e->isVisible()) {
            ASSERT_EQ(host.blocks.size(), blocksBefore + 1) << "frame " << frame;
            EXPECT_EQ(host.blocks.back().vertices.size(), size_t(4 * alive));
            EXPECT_EQ(host.blocks.back().blendMode, 2);
            EXPECT_EQ(host.blocks.back().texture, white);
        }
    }
    EXPECT_EQ(peak, 100);
    // The last particles end at emitter time 528; at 561, with nothing left and nothing to
    // emit, the emitter goes inactive before its time reaches 17 frames (5 + 2 + 10).
    EXPECT_EQ(finishedAt, -1);
    EXPECT_FALSE(e->m_active);
    EXPECT_EQ(e->m_elapsed, 561);

    // A reset after the run must keep the pool's size with every slot idle, and ten more frames of
    // a new run must still fit in it.
    const size_t pool = e->GetParticles().size();
    e->setVisible(true);
    e->reset();
    EXPECT_EQ(e->GetParticles().size(), pool);
    EXPECT_EQ(live(*e), 0);
    animate(e, 10, 33);
    EXPECT_EQ(e->GetParticles().size(), pool);
}

TEST_F(Emitter, FinishedAtLifetimePlusDelayTwicePlusParticleLife)
{
    IEmitter* e = sphereBurst();
    e->GetParticleDesc()->m_lifeVariation = 100;  // particles outlive the emitter's 17 frames
    e->reset();
    int finishedAt = -1;
    for (int frame = 1; frame <= 30 && finishedAt < 0; ++frame) {
        animate(e, 1, 33);
        if (e->IsFinished())
            finishedAt = e->m_elapsed;
    }
    // 594 is the first multiple of the 33 ms step at or above 17 x 33.333332 = 566.67 ms, since 17
    // x 33 = 561 falls short.
    EXPECT_EQ(finishedAt, 594);  // the first update whose time reaches 17 x 33.333332 ms
    EXPECT_TRUE(e->isVisible());
    animate(e, 1, 33);
    EXPECT_FALSE(e->isVisible());  // hidden by its next update

    // With newEmitter's defaults, 200 frames of 33 ms pass without IsFinished becoming true.
    IEmitter* endless = newEmitter();
    endless->reset();
    animate(endless, 200, 33, false);
    EXPECT_FALSE(endless->IsFinished());
}

TEST_F(Emitter, NeverResetDoesNothing)
{
    IEmitter* e = sphereBurst();
    // Without reset, five frames create no particle and send no block, although the emitter is
    // already a child of the root node with the 'emit' type code.
    animate(e, 5, 33);
    EXPECT_TRUE(e->GetParticles().empty());
    EXPECT_TRUE(host.blocks.empty());
    EXPECT_EQ(e->getType(), pravik::scene::E_SCENE_NODE_TYPE(pravik::scene::makeNodeTypeCode('e', 'm', 'i', 't')));
    EXPECT_EQ(e->getParent(), sceneManager->getRootSceneNode());
}

TEST_F(Emitter, FrameStepRules)
{
    IEmitter* e = newEmitter();
    e->GetParticleDesc()->SetTextureName("white.tga", true);
    e->m_burstCount.addKeyData({0, 0.f});
    e->reset();
    e->onAnimate(1500);  // first call at 1500 ms: the whole step
    EXPECT_EQ(e->m_elapsed, 1500);
    e->onAnimate(4000);  // more than 2000 ms later: one frame
    // 4000 - 1500 = 2500 ms exceeds 2000 ms, so the step is replaced by one 33 ms frame: 1500 + 33
    // = 1533.
    EXPECT_EQ(e->m_elapsed, 1533);

    IEmitter* f = newEmitter();
    f->m_startDelay = 3;  // 99 ms
    f->reset();
    f->onAnimate(60);
    // The delay clock reaches 60 ms and then 120 ms; the 100 ms delay absorbs the rest, and only
    // the 20 ms past it reach m_elapsed.
    f->onAnimate(120);
    EXPECT_EQ(f->m_elapsed, 20);  // only the overshoot past the delay (3 frames: 100 ms in single precision)
    EXPECT_EQ(f->m_delayElapsed, 120);
}

TEST_F(Emitter, BurstSizes)
{
    const struct {
        float burst;
        int particles;
    } cases[] = {
        // A burst past what one frame of an effect may bear is held there, and the effect cut.
        {2.9f, 2}, {0.5f, 0}, {-3.f, 0}, {std::nanf(""), 0}, {1e30f, EffectBudget::kMaxBirthsPerFrame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.burst);
        IEmitter* e = newEmitter();
        // The burst is truncated toward zero: 2.9 gives 2, while 0.5, -3 and NaN give none.
        e->m_burstCount.addKeyData({0, c.burst});
        e->m_lifetime = 1;
        e->reset();
        animate(e, 1, 33, false);
        EXPECT_EQ(int(e->GetParticles().size()), c.particles);
    }
}

TEST_F(Emitter, IntervalAndLifetimeWindow)
{
    IEmitter* e = newEmitter();
    e->m_emitInterval = 2;  // 66 ms
    e->m_lifetime = 6;      // 199.99 ms
    e->GetParticleDesc()->m_life = 1000;
    e->reset();
    std::vector<int> bursts;
    for (int i = 0; i < 12; ++i) {
        // m_lastEmitTime changes only on a burst, so comparing it across each frame records when
        // bursts happen.
        const int before = e->m_lastEmitTime;
        animate(e, 1, 25, false);
        if (e->m_lastEmitTime != before)
            bursts.push_back(e->m_lastEmitTime);
    }
    // With 25 ms frames, the first burst comes at 25 and each next one at the first frame at least
    // 66.67 ms later (100, then 175); 250 would fall past the 200 ms lifetime.
    EXPECT_EQ(bursts, (std::vector<int>{25, 100, 175}));
}

TEST_F(Emitter, EndWithEmitterAndInactivity)
{
    IEmitter* e = newEmitter();
    e->m_lifetime = 2;
    e->m_endWithEmitter = true;
    e->GetParticleDesc()->m_life = 100;
    e->reset();
    // The default burst adds one particle a frame, so two frames leave two live particles, each
    // with a life of 100 frames.
    animate(e, 2, 33, false);
    EXPECT_EQ(live(*e), 2);
    animate(e, 1, 33, false);  // 99 ms: emission over, particles end at once
    EXPECT_EQ(live(*e), 0);
}

TEST_F(Emitter, InactiveWithoutParticlesOrEmission)
{
    IEmitter* f = newEmitter();
    f->m_lifetime = 1;
    f->GetParticleDesc()->m_life = 1;
    f->reset();
    animate(f, 3, 33, false);  // born at 33, ends in the update starting at age 66
    EXPECT_TRUE(f->m_active);
    animate(f, 1, 33, false);  // nothing left, nothing emitted (and finished: hidden)
    EXPECT_FALSE(f->m_active);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(Emitter, PoolReusesIdleParticlesCyclically)
{
    IEmitter* e = newEmitter();
    e->m_burstCount.addKeyData({0, 30.f});
    e->m_lifetime = 1;
    e->reset();
    animate(e, 1, 33, false);
    ASSERT_EQ(e->GetParticles().size(), 30u);
    // Copies the slot pointers so the test can check that, after reset, the second burst lands in
    // the same 30 objects in the same order.
    const std::vector<IParticle*> before = e->GetParticles();
    e->reset();
    animate(e, 1, 33, false);
    EXPECT_EQ(e->GetParticles(), before);
    EXPECT_EQ(live(*e), 30);
}

// Births follow the cyclic search from the cursor over irregular gaps left by random lives:
// the test walks the pool's idle flags itself and predicts which slots the burst takes.
TEST_F(Emitter, BirthsTakeTheNextIdleSlotFromTheCursor)
{
    IEmitter* e = newEmitter();
    e->m_burstCount.addKeyData({0, 3.f});
    // The burst count is keyed at 3 for time 0 and 1 for time 20. Together with the 200 percent
    // life variation, this leaves free slots scattered through the pool.
    e->m_burstCount.addKeyData({20, 1.f});
    e->GetParticleDesc()->m_life = 2;
    e->GetParticleDesc()->m_lifeVariation = 200;
    e->reset();
    int cursor = 0;
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        std::vector<bool> idle;
        for (const IParticle* p : e->GetParticles())
            idle.push_back(p->m_idle);
        // Births are read at the time the coming 33 ms update reaches, which matches how many the
        // update will create.
        const int births = int(e->m_burstCount.getDataAtTime(e->m_elapsed + 33));
        std::vector<size_t> expected;
        for (int b = 0; b < births; ++b) {
            const int size = int(idle.size());
            int found = -1;
            // The predicted search skips busy slots from the cursor, wrapping to 0, for at most
            // size tries. The cursor stays on the slot it finds, so the next birth checks that
            // slot first, sees it busy and moves on.
            for (int attempt = 0; attempt < size && found < 0; ++attempt) {
                if (cursor >= size)
                    cursor = 0;
                if (idle[size_t(cursor)])
                    found = cursor;
                else
                    ++cursor;
            }
            // If no slot is idle, the pool grows by one slot at its end and the cursor is left
            // where the search stopped.
            if (found < 0) {
                found = size;
                idle.push_back(false);
            }
            idle[size_t(found)] = false;
            expected.push_back(size_t(found));
        }
        animate(e, 1, 33, false);
        std::vector<size_t> born(e->GetParticles().size());
        for (size_t i = 0; i < born.size(); ++i)
            born[i] = i;
        // Slot indices are sorted by serial, which serves as birth order, and the last `births`
        // entries are kept; these are the slots this frame filled, and they must match the
        // predicted ones in order.
        std::sort(born.begin(), born.end(),
                  [e](size_t a, size_t b) { return e->GetParticles()[a]->m_serial < e->GetParticles()[b]->m_serial; });
        born.erase(born.begin(), born.end() - births);
        EXPECT_EQ(born, expected);
    }
}

TEST_F(Emitter, ScaleAndClone)
{
    for (int shape : {1, 2, 3}) {
        SCOPED_TRACE(shape);
        IEmitter* e = newEmitter();
        e->m_shape = shape;
        e->m_radiusY.addKeyData({0, 4.f});
        e->m_offsetX.addKeyData({0, 1.f});
        AffectorGravity* g = static_cast<AffectorGravity*>(e->AddAffector(0));
        g->m_strength.addKeyData({0, 2.f});
        AffectorAcc* a = static_cast<AffectorAcc*>(e->AddAffector(1));
        a->m_factor.addKeyData({0, 0.5f});
        // Scale(2) doubles the radii, offset, radial speed, particle width and gravity strength,
        // but leaves the acceleration factor alone. radiusY doubles only for shape 1, because for
        // shapes 2 and 3 it counts directions; radiusX, radial speed and width, never keyed here,
        // read 2 afterwards.
        e->Scale(2.f);
        EXPECT_EQ(e->m_radiusY.getFirstValue(), shape == 1 ? 8.f : 4.f);  // disc direction counts stay
        EXPECT_EQ(e->m_radiusX.getFirstValue(), 2.f);
        EXPECT_EQ(e->m_offsetX.getFirstValue(), 2.f);
        EXPECT_EQ(e->m_radialSpeed.getFirstValue(), 2.f);
        EXPECT_EQ(e->GetParticleDesc()->m_width.getFirstValue(), 2.f);
        EXPECT_EQ(g->m_strength.getFirstValue(), 4.f);
        EXPECT_EQ(a->m_factor.getFirstValue(), 0.5f);
    }

    IEmitter* e = newEmitter();
    e->setName("spark");
    e->m_orient = false;
    e->m_parentSpace = true;
    e->m_lifetime = 7;
    e->m_burstCount.addKeyData({4, 9.f});
    e->AddAffector(3);
    IEmitter* c = e->Clone();
    emitters.push_back(c);
    // The clone's name gains "_clone", and m_orient and m_parentSpace come back true and false
    // whatever the source held. Lifetime, burst keys and affectors carry over, and the clone
    // starts inactive.
    EXPECT_STREQ(c->getName(), "spark_clone");
    EXPECT_TRUE(c->m_orient);
    EXPECT_FALSE(c->m_parentSpace);
    EXPECT_EQ(c->m_lifetime, 7);
    EXPECT_EQ(c->m_burstCount.getKeyCount(), 2);
    ASSERT_EQ(c->GetAffectors().size(), 1u);
    EXPECT_EQ(c->GetAffectors()[0]->m_type, 3);
    EXPECT_FALSE(c->m_active);
}

TEST_F(Emitter, AffectorList)
{
    IEmitter* e = newEmitter();
    // Ids are handed out from 1 in the order affectors are added, and an unknown type such as 7 is
    // refused with null.
    EXPECT_EQ(e->GetAvailbleId(), 1);
    IAffector* a = e->AddAffector(0);
    IAffector* b = e->AddAffector(2);
    EXPECT_EQ(e->AddAffector(7), nullptr);
    EXPECT_EQ(a->m_id, 1);
    EXPECT_EQ(b->m_id, 2);
    EXPECT_EQ(e->GetAffector(2), b);
    e->RemoveAffector(1);
    EXPECT_EQ(e->GetAffector(1), nullptr);
    // Freeing id 1 does not make it available again: the next id stays 3, past the ids already
    // handed out.
    EXPECT_EQ(e->GetAvailbleId(), 3);
    e->RemoveAffector(b);
    EXPECT_TRUE(e->GetAffectors().empty());
}

TEST_F(Emitter, SubEmittersShowThroughOneClonePerParticle)
{
    IEmitter* parent = newEmitter();
    parent->m_lifetime = 1;
    parent->GetParticleDesc()->m_life = 3;
    IEmitter* child = newEmitter();
    child->GetParticleDesc()->SetTextureName("white.tga", true);
    // addChild makes child a sub-emitter of parent. Each parent particle then shows it through a
    // clone of its own, while child itself stays hidden.
    parent->addChild(child);
    EXPECT_EQ(parent->GetSubEmitterCount(), 1);
    parent->reset();
    animate(parent, 1, 33, false);
    ASSERT_EQ(parent->GetParticles().size(), 1u);
    const IParticle* p = parent->GetParticles()[0];
    ASSERT_EQ(p->GetChildEmitters().size(), 1u);
    IEmitter* clone = p->GetChildEmitters()[0];
    EXPECT_FALSE(child->isVisible());
    EXPECT_TRUE(clone->isVisible());
    EXPECT_TRUE(clone->m_active);
    for (int i = 0; i < 3; ++i) {
        now += 33;
        // The clone is a separate scene node, so the test animates it itself, before the parent,
        // in each frame.
        clone->onAnimate(now);
        parent->onAnimate(now);
    }
    EXPECT_GT(clone->GetAliveParticles(), 0);
    EXPECT_GE(parent->GetAliveParticles(), clone->GetAliveParticles());

    parent->reset();
    animate(parent, 1, 33, false);
    EXPECT_EQ(parent->GetParticles()[0]->GetChildEmitters()[0], clone);  // reused, not piled up
}

// Each frame's pass is checked against a copy of every live particle taken before it and
// advanced the plain way (the particle kind's own update, then each affector); the block the
// host receives must hold the live particles' own quads, newest pool slot first.
TEST_F(Emitter, PassMatchesEachParticlesOwnUpdateAndHandsOverItsQuads)
{
    const struct {
        const char* why;
        int kind;
        std::function<void(IEmitter&)> setUp;
    } cases[] = {
        {"billboards, gravity and drag", 0,
         [](IEmitter& e) {
             auto* g = static_cast<AffectorGravity*>(e.AddAffector(0));
             g->m_strength.addKeyData({0, 2.f});
             g->m_direction.addKeyData({0, {0.f, -1.f, 0.f}});
             static_cast<AffectorAcc*>(e.AddAffector(1))->m_factor.addKeyData({0, 0.98f});
         }},
        {"billboards with anchors, spin, fading and growth", 0,
         [](IEmitter& e) {
             ParticleDesc& d = *e.GetParticleDesc();
             d.m_anchorX = 1;
             d.m_anchorY = 2;
             d.m_spinZ.addKeyData({0, 0.1f});
             // Spin, alpha, width scale and gravity strength are keyed at more than one time, so
             // particles of different ages read different values, and the hand-advanced copies
             // must agree with them.
             d.m_spinZ.addKeyData({6, 0.3f});
             d.m_alpha.addKeyData({5, 0});
             d.m_widthScale.addKeyData({8, 3.f});
             d.m_angleZ = 0.5f;
             d.m_angleVariationZ = 50;
             auto* g = static_cast<AffectorGravity*>(e.AddAffector(0));
             g->m_strength.addKeyData({0, 1.f});
             g->m_strength.addKeyData({4, 5.f});  // read at each particle's age
             g->m_direction.addKeyData({0, {1.f, 1.f, 0.f}});
             static_cast<AffectorVortex*>(e.AddAffector(3))->m_strength.addKeyData({0, 3.f});
         }},
        {"billboards in target mode", 0, [](IEmitter& e) { e.m_targetMode = true; }},
        {"sparks", 3, [](IEmitter& e) { e.AddAffector(2)->m_enabled = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        IEmitter* e = newEmitter();
        e->m_burstCount.addKeyData({0, 3.f});
        e->m_radialSpeed.addKeyData({0, 40.f});
        e->setPosition(vector3d<float>(5.f, -3.f, 1.f));
        ParticleDesc& d = *e->GetParticleDesc();
        d.SetParticleType(c.kind);
        d.m_life = 4;
        d.m_lifeVariation = 50;
        d.m_width.addKeyData({0, 6.f});
        d.SetTextureName("white.tga", true);
        c.setUp(*e);
        e->reset();
        int compared = 0;
        for (int frame = 0; frame < 12; ++frame) {
            SCOPED_TRACE(frame);
            std::vector<std::unique_ptr<IParticle>> plain;
            for (const IParticle* p : e->GetParticles()) {
                // Each pool slot is copied into a fresh particle of the same kind, including its
                // four vertices, so it can be advanced by hand and compared with the pass.
                plain.emplace_back(d.GetParticle());
                IParticle& q = *plain.back();
                q.m_idle = p->m_idle;
                q.m_age = p->m_age;
                q.m_life = p->m_life;
                q.m_position = p->m_position;
                q.m_velocity = p->m_velocity;
                q.m_width = p->m_width;
                q.m_height = p->m_height;
                q.m_angleZ = p->m_angleZ;
                q.m_spinFactorZ = p->m_spinFactorZ;
                for (int i = 0; i < 4; ++i)
                    q.getVertex(i) = p->getVertex(i);
            }
            const size_t blocks = host.blocks.size();
            animate(e, 1, 33);
            const int count = int(std::min(plain.size(), e->GetParticles().size()));
            for (int i = 0; i < count; ++i) {
                const IParticle& p = *e->GetParticles()[size_t(i)];
                IParticle& q = *plain[size_t(i)];
                if (q.m_idle || p.m_age < q.m_age)
                    continue;  // idle before the pass, or born again in it
                // The plain way: the kind's own 33 ms update, then every enabled affector in list
                // order. The pass must match it bit for bit in velocity, angle and vertices.
                q.update(33);
                for (IAffector* a : e->GetAffectors())
                    if (a->m_enabled)
                        a->affect(&q);
                ++compared;
                EXPECT_EQ(p.m_idle, q.m_idle);
                EXPECT_EQ(p.m_age, q.m_age);
                EXPECT_EQ(p.m_velocity, q.m_velocity);
                EXPECT_EQ(p.m_angleZ, q.m_angleZ);
                EXPECT_EQ(0, std::memcmp(&p.getVertex(0), &q.getVertex(0), 4 * sizeof(M3DXVertex_XYZDT)));
            }
            std::vector<M3DXVertex_XYZDT> own;
            // The pool is walked from its last slot down, so the expected block lists the newest
            // slot's quad first.
            for (size_t i = e->GetParticles().size(); i-- > 0;)
                if (!e->GetParticles()[i]->m_idle)
                    own.insert(own.end(), &e->GetParticles()[i]->getVertex(0), &e->GetParticles()[i]->getVertex(0) + 4);
            // A block is sent only when at least one particle is live.
            ASSERT_EQ(host.blocks.size(), blocks + (own.empty() ? 0 : 1));
            if (own.empty())
                continue;
            const std::vector<M3DXVertex_XYZDT>& sent = host.blocks.back().vertices;
            ASSERT_EQ(sent.size(), own.size());
            EXPECT_EQ(0, std::memcmp(sent.data(), own.data(), own.size() * sizeof own[0]));
        }
        // Twelve frames of three births, with lives around 4 frames, must yield more than 40
        // compared particle updates.
        EXPECT_GT(compared, 40);
        e->render(nullptr);  // drawn again without a pass: the same block
        EXPECT_EQ(0,
                  std::memcmp(host.blocks.back().vertices.data(), host.blocks[host.blocks.size() - 2].vertices.data(),
                              host.blocks.back().vertices.size() * sizeof(M3DXVertex_XYZDT)));
        const size_t blocks = host.blocks.size();
        // After endAllParticles nothing is live, and render must send no new block.
        e->endAllParticles();
        e->render(nullptr);
        EXPECT_EQ(host.blocks.size(), blocks);
    }
}

TEST_F(Emitter, RegistersInTheTransparentPassWhenVisible)
{
    IEmitter* e = newEmitter();
    // A visible emitter registers and returns true; once hidden it returns false.
    EXPECT_TRUE(e->onRegisterSceneNode());
    e->setVisible(false);
    EXPECT_FALSE(e->onRegisterSceneNode());
}

}  // namespace
