/*
 * Assembles particle systems from logging test models and the real emitter and forces models, then
 * checks what the framework does with them. Every model inherits IParticleContext<TestParticle>
 * virtually, so a composed System holds one context: one particle array, one parameter table and
 * one clock that all models share. makeSystem asks PSManager for that composition. The Logged
 * models write "name first..last" into a Journal found through the "Journal" parameter, so a test
 * can read the order and ranges of the per-frame init and apply calls. Other tests pin parameter
 * hashing, the generator's restart, dead-particle removal, axis locks, render-data layout, domain
 * sampling and its draw counts, emitter parameters and force priority.
 */
#include "engine/ps/PEmitterModel.h"
#include "engine/ps/PForcesModel.h"
#include "engine/ps/PSManager.h"
#include "engine/scene/CMeshBuffer.h"
#include "tests/engine/video/DriverTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace pravik;
using namespace pravik::ps;

namespace {

// Only what the framework reads. Position is written by the emitter model. Age and Life decide
// death: an age reaching Life, or a negative age, removes the particle. Id lets a test follow
// particles across a frame.
struct TestParticle {
    core::vector3d<float> Position;
    float Age = 0.f;
    float Life = 1.f;
    int Id = 0;
    float SortKey = 0.f;
};
using Ctx = IParticleContext<TestParticle>;
using Itt = Ctx::ParticleItt;

// What the test models saw, in order: "name first..last" (indices), shared by one system.
struct Journal {
    std::vector<std::string> calls;
};

// Models that log their calls. Generation appends BirthsPerFrame particles (ids counting up);
// life ages by the delta time and starts every newborn at Life.
struct TestGeneration : virtual Ctx {
    // Registration binds each name to the field's address, so setParameter("BirthsPerFrame", 2)
    // writes straight into the member. "Journal" stores a Journal* that the Logged models read
    // back.
    TestGeneration()
    {
        registerPParameter(BirthsPerFrame, "BirthsPerFrame");
        registerPParameter(Journal_, "Journal");
    }
    // init() therefore always starts with an empty array, which FrameOrderAndClock relies on when
    // it counts particles.
    void initGenerationModel() override { Particles.clear(); }
    // Returns an iterator to the first newborn, and the framework runs the init calls over [it,
    // end). With two old particles and two births it returns begin()+2, which the journal shows as
    // "initLife 2..4".
    Itt generateParticles() override
    {
        const std::size_t old = Particles.size();
        for (int i = 0; i < BirthsPerFrame; ++i) {
            TestParticle p;
            p.Id = NextId++;
            Particles.push_back(p);
        }
        return Particles.begin() + std::ptrdiff_t(old);
    }
    int BirthsPerFrame = 1;
    // Not reset by initGenerationModel, so ids keep counting across init() calls.
    int NextId = 1;
    Journal* Journal_ = nullptr;
};

// Which only makes each model's base a distinct type. Without it the composed system would inherit
// the same Logged class several times, and the log call inside each model would no longer be
// unambiguous.
template <int Which>
struct Logged : virtual Ctx {
    void log(const char* what, Itt first, Itt last)
    {
        // The pointer is read from the shared parameter table, where TestGeneration registered it.
        // It stays null until a test sets "Journal", so systems without a journal log nothing.
        Journal* j = *static_cast<Journal**>(getParameter("Journal"));
        if (j)
            j->calls.push_back(std::string(what) + " " + std::to_string(first - Particles.begin()) + ".." +
                               std::to_string(last - Particles.begin()));
    }
};

struct TestSize : Logged<0> {
    void initPSizeModel() override { log("initSizeModel", Particles.begin(), Particles.begin()); }
    void initPSize(Itt f, Itt l) override { log("initSize", f, l); }
    void applyPSize(Itt f, Itt l) override { log("applySize", f, l); }
};
struct TestColor : Logged<1> {
    void initPColorModel() override {}
    void initPColor(Itt f, Itt l) override { log("initColor", f, l); }
    void applyPColor(Itt f, Itt l) override { log("applyColor", f, l); }
    bool hasColorAnimationTrack() override { return false; }
};
struct TestMotion : Logged<2> {
    void initPMotionModel() override {}
    void initPMotion(Itt f, Itt l) override { log("initMotion", f, l); }
    void applyPMotion(Itt f, Itt l) override { log("applyMotion", f, l); }
};
struct TestSpin : Logged<3> {
    void initPSpinModel() override {}
    void initPSpin(Itt f, Itt l) override { log("initSpin", f, l); }
    void applyPSpin(Itt f, Itt l) override { log("applySpin", f, l); }
};
struct TestLife : Logged<4> {
    TestLife() { registerPParameter(Life, "Life"); }
    void initPLifeModel() override {}
    // Stamps the configured Life on newborns only. Older particles keep the Life they were born
    // with.
    void initPLife(Itt f, Itt l) override
    {
        log("initLife", f, l);
        for (Itt p = f; p != l; ++p)
            p->Life = Life;
    }
    // Ages by the context's DeltaTime, the difference between this update's time and the previous
    // one, not the raw argument to update.
    void applyPLife(Itt f, Itt l) override
    {
        log("applyLife", f, l);
        for (Itt p = f; p != l; ++p)
            p->Age += DeltaTime;
    }
    float Life = 10.f;
};
// No vertex streams and a zero buffer size, so update can run the render step without any driver.
struct TestRender : Logged<5> {
    PRenderData* getRenderData(int) override { return &Data; }
    boost::intrusive_ptr<video::CVertexStreams> getRenderVertexStreams() override { return nullptr; }
    unsigned getRenderBufferSizeNeeded() const override { return 0; }
    void setRenderBuffer(void*, unsigned) override {}
    void initPRenderDataModel() override {}
    void initPRenderData(Itt f, Itt l) override { log("initRender", f, l); }
    void applyPRenderData(Itt f, Itt l) override { log("applyRender", f, l); }
    PRenderData Data;
};

using System = IParticleSystem<TestParticle>;

// The template lists the models in one order, but the journal in FrameOrderAndClock shows life,
// colour, size, motion, spin, render. The framework fixes the call order, not this list.
std::unique_ptr<System> makeSystem()
{
    return std::unique_ptr<System>(
        PSManager::getInstance()
            .createParticleSystem<TestParticle, TestGeneration, TestSize, TestColor, PEmitterModel<TestParticle>,
                                  TestMotion, PForcesModel<TestParticle>, TestSpin, TestLife, TestRender>());
}

TEST(ParticleFramework, HashAndParameterTable)
{
    EXPECT_EQ(hashString(""), 0u);
    // Pins the hash of a fixed input, so any change to hashString shows up here.
    EXPECT_EQ(hashString("abc"), 0xFB515711u);
    auto s = makeSystem();
    const char* names[] = {"AnimationDatabase", "EmitterType", "RadiusLength", "Width", "Height", "Life",
                           "BirthsPerFrame"};
    // a != b compares pointers. Each literal has different contents and so is a distinct array,
    // which means only a name paired with itself is skipped.
    for (const char* a : names)
        for (const char* b : names)
            if (a != b) {
                EXPECT_NE(hashString(a), hashString(b)) << a << " " << b;
            }
    s->setParameter("Width", 7.f);
    EXPECT_EQ(*static_cast<float*>(s->getParameter("Width")), 7.f);
    s->setParameter("Nobody", 3.f);  // writes nothing, leaves a null entry
    EXPECT_EQ(s->getParameter("Nobody"), nullptr);
    int dummy = 0;
    s->registerPParameter(dummy, "Width");  // the first registration wins
    s->setParameter("Width", 8.f);
    EXPECT_EQ(*static_cast<float*>(s->getParameter("Width")), 8.f);
    EXPECT_EQ(dummy, 0);
    // The context registers its own AnimationDatabase member, so the table returns that member's
    // address.
    EXPECT_EQ(s->getParameter("AnimationDatabase"), static_cast<void*>(&s->AnimationDatabase));
    // The classic defaults of the context.
    EXPECT_TRUE(s->isAlignUp());
    EXPECT_TRUE(s->isKeepAlignUp());
    EXPECT_FALSE(s->isSpinAxisInLocalSpace());
    EXPECT_EQ(s->getUpVector(), nullptr);
}

TEST(ParticleFramework, RandomSequenceRestartsAtInit)
{
    auto s = makeSystem();
    // The first three draws of a fresh system. init() reseeds the generator, so the second pass
    // must see the same three values.
    const float expect[] = {0.0538032f, 0.1320609f, 0.7092727f};
    for (int pass = 0; pass < 2; ++pass) {
        for (float e : expect)
            EXPECT_NEAR(s->getPRand().Randf(), e, 1e-6f);
        s->init();
    }
}

// update takes an absolute time. The deltas are 0.5 - 0 = 0.5, then 0.75 - 0.5 = 0.25, then 0.75 -
// 0.75 = 0, and 0.25 after 0.75 is a step backwards.
TEST(ParticleFramework, FrameOrderAndClock)
{
    auto s = makeSystem();
    Journal j;
    s->setParameter("Journal", &j);
    s->setParameter("BirthsPerFrame", 2);
    s->init();
    // Drops anything init() logged, such as initSizeModel, so only the frame's calls remain.
    j.calls.clear();
    s->update(0.5f);
    // Every init call for the newborns comes before any apply call, and the apply calls cover the
    // whole array.
    const std::vector<std::string> first = {"initLife 0..2",  "initColor 0..2",   "initSize 0..2",  "initMotion 0..2",
                                            "initSpin 0..2",  "initRender 0..2",  "applyLife 0..2", "applyColor 0..2",
                                            "applySize 0..2", "applyMotion 0..2", "applySpin 0..2", "applyRender 0..2"};
    EXPECT_EQ(j.calls, first);
    EXPECT_EQ(s->DeltaTime, 0.5f);
    j.calls.clear();
    s->update(0.75f);
    EXPECT_EQ(j.calls.front(), "initLife 2..4");  // only the newborn
    // Index 6 is the first apply call, because six init calls for the newborns precede it.
    EXPECT_EQ(j.calls[6], "applyLife 0..4");
    EXPECT_EQ(s->DeltaTime, 0.25f);
    s->update(0.75f);
    EXPECT_EQ(s->DeltaTime, 0.f);

    // Back in time: a reset (no particles, generator at the seed), then the frame from 0.
    const std::size_t before = s->Particles.size();
    // Two births in each of the three updates.
    ASSERT_EQ(before, 6u);
    // Moves the generator off its seed before the backward step.
    s->getPRand().Randf();
    s->update(0.25f);
    EXPECT_EQ(s->Particles.size(), 2u);
    EXPECT_EQ(s->PreviousTime, 0.f);
    EXPECT_EQ(s->DeltaTime, 0.25f);
}

// Trace of the removal: [1,2,3,4,5]. Particle 2, whose age reached its life, takes the last
// particle, giving [1,5,3,4]. Particle 4, with a negative age, is now the last one and is simply
// dropped, leaving [1,5,3]. BirthsPerFrame 0 keeps newborns out of the result.
TEST(ParticleFramework, DeadParticlesAreReplacedFromTheBack)
{
    auto s = makeSystem();
    s->setParameter("BirthsPerFrame", 0);
    s->init();
    for (int id = 1; id <= 5; ++id) {
        TestParticle p;
        p.Id = id;
        p.Life = 10.f;
        p.Age = id == 2 ? 10.f : (id == 4 ? -1.f : 1.f);  // age reaching life, negative age
        s->Particles.push_back(p);
    }
    s->update(0.f);
    std::vector<int> ids;
    for (const TestParticle& p : s->Particles)
        ids.push_back(p.Id);
    EXPECT_EQ(ids, (std::vector<int>{1, 5, 3}));
}

TEST(ParticleFramework, AxisLocksAndRenderDataLayout)
{
    auto s = makeSystem();
    s->lockAxis(0, {0, 3, 4});
    // A zero axis is still marked as locked, and it is stored as zero.
    s->lockAxis(1, {0, 0, 0});
    EXPECT_TRUE(s->AxisLocked[0]);
    EXPECT_TRUE(s->AxisLocked[1]);
    EXPECT_FLOAT_EQ(s->LockedAxes[0].Y, 0.3f);
    EXPECT_FLOAT_EQ(s->LockedAxes[0].Z, 0.4f);
    EXPECT_EQ(s->LockedAxes[1], core::vector3d<float>(0, 0, 0));

    pravik::CEngineServicesScope services;
    auto driver = test::makeNullDriver();
    const unsigned mask = (1u << video::EVA_POSITION) | (1u << video::EVA_NORMAL);
    auto streams = video::CVertexStreams::allocate(mask);
    // A 96-byte vertex buffer holding position and normal streams for four vertices: one quad.
    streams->setupStreams(driver->createBuffer(video::EBT_VERTEX, video::EBU_STATIC, 96, nullptr, false), mask);
    streams->setVertexCount(4);
    boost::intrusive_ptr<scene::CMeshBuffer> mesh(new scene::CMeshBuffer(streams, video::CPrimitiveStream()));
    PRenderData data;
    // The defaults before setRenderDataInfo runs.
    EXPECT_EQ(data.PrimitiveStream.IndexType, video::EIT_NONE);
    EXPECT_EQ(data.PrimitiveStream.PrimitiveType, video::EPT_TRIANGLES);
    data.setRenderDataInfo(mesh.get(), nullptr);
    // BytesPerParticle equals the whole four-vertex buffer, so one particle takes one quad.
    EXPECT_EQ(data.BytesPerParticle, 96u);
    ASSERT_TRUE(data.VertexStreams);
    EXPECT_EQ(data.VertexStreams->getAttributeMask() & mask, mask);
}

// Counts the draws one call makes from a fresh generator.
template <class F>
int drawsOf(F&& f, std::int32_t state = PSRandom::SEED)
{
    // Both generators start from the same state. The reference then steps one Randf at a time
    // until it matches the state the call left behind. This needs every draw to change State. The
    // cap of 1000 ends the loop when the state is never reached, and a call that draws nothing
    // counts 0.
    PSRandom counted, reference;
    counted.State = reference.State = state;
    f(counted);
    int n = 0;
    while (reference.State != counted.State && n < 1000) {
        reference.Randf();
        ++n;
    }
    return n;
}

TEST(ParticleDomains, PointsLieInsideWithTheirDrawCounts)
{
    const vec3 c(1, 2, 3);
    struct Case {
        const char* why;
        std::shared_ptr<PDomain> domain;
        int draws;  // -1: not fixed (rejection sampling)
    } cases[] = {
        {"point", std::make_shared<PDPoint>(c), 0},
        {"line", std::make_shared<PDLine>(c, vec3(4, 6, 3)), 1},
        {"box from corners", std::make_shared<PDBox>(vec3(1, 1, 1), vec3(-1, -1, -1)), 3},
        {"centred box", std::make_shared<PDBox>(4.f, 2.f, 1.f), 3},
        {"cylinder", std::make_shared<PDCylinder>(c, vec3(1, 7, 3), 2.f, 0.5f), 3},
        {"thin cylinder", std::make_shared<PDCylinder>(c, vec3(1, 2, 9), 1.f, 1.f), 3},
        {"cone", std::make_shared<PDCone>(c, vec3(5, 2, 3), 0.f, 2.f), 3},
        {"solid sphere", std::make_shared<PDSphere>(c, 5.f, 2.f), -1},
        {"shell", std::make_shared<PDSphere>(c, 3.f, 3.f), -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        // A fresh generator for each case, so every domain samples from the seed.
        PSRandom rand;
        for (int i = 0; i < 500; ++i) {
            const vec3 p = k.domain->generate(rand);
            // Shells have no volume: their points sit on the radius only to rounding.
            const bool shell =
                k.domain->getType() == EDT_SPHERE ||
                (k.domain->getType() == EDT_CYLINDER && static_cast<const PDCylinder*>(k.domain.get())->ThinShell);
            // Shell points are only checked against their radii below, because rounding can put
            // them just outside within().
            EXPECT_TRUE(shell || k.domain->within(p)) << p.X << " " << p.Y << " " << p.Z;
            // The thin cylinder runs from z 3 to z 9 along (1,2): each point is 1 from that axis
            // in x and y, and its z lies between the ends.
            if (k.domain->getType() == EDT_CYLINDER && shell) {
                EXPECT_NEAR(vec3(p.X - c.X, p.Y - c.Y, 0).getLength(), 1.f, 1e-5f);
                EXPECT_TRUE(p.Z >= c.Z && p.Z <= 9.f);
            }
            if (k.domain->getType() == EDT_SPHERE) {
                const auto* s = static_cast<const PDSphere*>(k.domain.get());
                const float d = (p - s->Centre).getLength();
                EXPECT_GE(d, s->RadiusIn - 1e-4f);
                EXPECT_LE(d, s->RadiusOut + 1e-4f);
            }
        }
        if (k.draws >= 0) {
            EXPECT_EQ(drawsOf([&](PSRandom& r) { k.domain->generate(r); }), k.draws);
        }
        // A copy keeps the type and the size.
        std::unique_ptr<PDomain> clone(k.domain->copy());
        EXPECT_EQ(clone->getType(), k.domain->getType());
        EXPECT_EQ(clone->size(), k.domain->size());
    }
    // A shell makes three draws a try and no radius draw; a solid sphere four when the first try holds.
    PDSphere shell(c, 3.f, 3.f), solid(c, 0.f, 3.f);
    PSRandom probe;
    std::int32_t accepted = 0, rejected = 0;  // states whose first try is accepted, or not
    // Searches consecutive states for one whose first rejection try lands inside the radius-0.5
    // ball and one whose first try misses. The conditional expression picks which of the two
    // variables receives the state.
    while (!accepted || !rejected) {
        const std::int32_t state = probe.State;
        const float u1 = probe.Randf() - 0.5f, u2 = probe.Randf() - 0.5f, u3 = probe.Randf() - 0.5f;
        (u1 * u1 + u2 * u2 + u3 * u3 <= 0.25f ? accepted : rejected) = state;
        // Restores the state and steps once, so the next candidate is the next state of the
        // sequence, not the state after three draws.
        probe.State = state;
        probe.Randf();
    }
    EXPECT_EQ(drawsOf([&](PSRandom& r) { shell.generate(r); }, accepted), 3);
    EXPECT_EQ(drawsOf([&](PSRandom& r) { solid.generate(r); }, accepted), 4);
    // A missed first try costs at least a second try of three draws, plus the radius draw.
    EXPECT_GE(drawsOf([&](PSRandom& r) { solid.generate(r); }, rejected), 7);

    // Corners given in either order are sorted per component into Min and Max.
    PDBox box(vec3(1, 1, 1), vec3(-1, -1, -1));
    EXPECT_EQ(box.Min, vec3(-1, -1, -1));
    EXPECT_EQ(box.Max, vec3(1, 1, 1));
    EXPECT_EQ(box.size(), 6.f);
    // Radii given in either order are stored with RadiusIn not above RadiusOut.
    PDSphere a(c, 2.f, 5.f), b(c, 5.f, 2.f);
    EXPECT_EQ(a.RadiusOut, b.RadiusOut);
    EXPECT_EQ(a.RadiusIn, b.RadiusIn);

    // A zero density factor still gives a finite point and a finite factor.
    PDBlob blob(c, 0.f);
    PSRandom r;
    const vec3 p = blob.generate(r);
    EXPECT_TRUE(std::isfinite(p.X) && std::isfinite(blob.DensityFactor));
}

TEST(ParticleDomains, TransformPlacesAnew)
{
    core::CMatrix4<float> m;
    m.setTranslation({10, 0, 0});
    // The box spans 2 on each axis. The transform centres it on the translation (10,0,0), giving
    // Min (9,-1,-1) and Max (11,1,1), and a second transform gives the same box.
    PDBox box(vec3(2, 2, 2), vec3(4, 4, 4));
    box.transform(m);
    box.transform(m);  // not compounded
    EXPECT_EQ(box.Min, vec3(9, -1, -1));
    EXPECT_EQ(box.Max, vec3(11, 1, 1));
    PDPoint point(vec3(1, 1, 1));
    point.transform(m);
    point.transform(m);  // a point does accumulate
    EXPECT_EQ(point.Point, vec3(21, 1, 1));
    // The sphere's own centre (5,5,5) is replaced by the translation, not added to it.
    PDSphere sphere(vec3(5, 5, 5), 1.f, 0.f);
    sphere.transform(m);
    EXPECT_EQ(sphere.Centre, vec3(10, 0, 0));
    PDCone cone(vec3(0, 0, 0), vec3(0, 1, 0), 0.f, 1.f);
    cone.transform(m);
    EXPECT_EQ(cone.Apex, vec3(0, 0, 0));
    // Length 10 and radius 1. After the 90 degree turn about z it spans x from -5 to 5, so x 4.5
    // is inside and x 5.5 is outside.
    PDCylinder cyl(10.f, 1.f);
    core::CMatrix4<float> turn;
    turn.setRotationDegrees({0, 0, 90});
    cyl.transform(turn);  // now along -x, still centred on the origin
    EXPECT_NEAR(cyl.Axis.X, -10.f, 1e-4f);
    EXPECT_TRUE(cyl.within(vec3(4.5f, 0.5f, 0)));
    EXPECT_FALSE(cyl.within(vec3(5.5f, 0, 0)));
    // A zero-length line keeps a zero direction and still contains its one point.
    PDLine degenerate(vec3(1, 1, 1), vec3(1, 1, 1));
    EXPECT_EQ(degenerate.Direction, vec3(0, 0, 0));
    EXPECT_TRUE(degenerate.within(vec3(1, 1, 1)));
}

TEST(ParticleEmitterModel, DomainsFromParameters)
{
    struct Case {
        const char* why;
        // Type 0 is a box with half extents width/2, height/2 and radius/2, so 4, 2, 1 gives 2, 1,
        // 0.5. Type 1 is a sphere of the radius. Type 2 is a cylinder along y of the given height
        // and radius. Any other type leaves the unit default box.
        int type;
        float width, height, radius;
        std::function<bool(const vec3&)> inside;
    } cases[] = {
        {"box", 0, 4, 2, 1,
         [](const vec3& p) { return std::fabs(p.X) <= 2 && std::fabs(p.Y) <= 1 && std::fabs(p.Z) <= 0.5f; }},
        {"sphere", 1, 0, 0, 3, [](const vec3& p) { return p.getLength() <= 3.0001f; }},
        {"cylinder", 2, 0, 10, 1,
         [](const vec3& p) { return std::fabs(p.Y) <= 5 && p.X * p.X + p.Z * p.Z <= 1.0001f; }},
        {"unknown type keeps the default box", 7, 9, 9, 9,
         [](const vec3& p) { return std::fabs(p.X) <= 1 && std::fabs(p.Y) <= 1 && std::fabs(p.Z) <= 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto s = makeSystem();
        s->setParameter("EmitterType", c.type);
        s->setParameter("Width", c.width);
        s->setParameter("Height", c.height);
        s->setParameter("RadiusLength", c.radius);
        s->setParameter("BirthsPerFrame", 50);
        s->init();
        s->update(0.1f);
        ASSERT_EQ(s->Particles.size(), 50u);
        for (const TestParticle& p : s->Particles)
            EXPECT_TRUE(c.inside(p.Position)) << p.Position.X << " " << p.Position.Y << " " << p.Position.Z;
    }
    // The world matrix places later batches; particles already born stay.
    auto s = makeSystem();
    core::CMatrix4<float> world;
    s->setWorldMatrixPtr(&world);
    s->update(0.1f);  // never initialised: the default box
    const vec3 firstBorn = s->Particles[0].Position;
    EXPECT_LE(std::fabs(firstBorn.X), 1.f);
    world.setTranslation({100, 0, 0});
    s->update(0.2f);
    EXPECT_EQ(s->Particles[0].Position, firstBorn);
    EXPECT_NEAR(s->Particles[1].Position.X, 100.f, 1.f);
}

// Logs its priority when applied and counts its own destruction, so a test sees both the run order
// and which forces the system deleted.
struct OrderForce : PForce<TestParticle> {
    OrderForce(const void* id, int priority, std::vector<int>* log, int* deleted)
        : PForce(id, priority), Log(log), Deleted(deleted)
    {
    }
    ~OrderForce() override { ++*Deleted; }
    void apply(Itt, Itt, Ctx&) override { Log->push_back(Priority); }
    std::vector<int>* Log;
    int* Deleted;
};

// addPForce returns the new count of forces, and the forces then run in ascending priority: 0, 2,
// 5.
TEST(ParticleForcesModel, PriorityOrderAndRemoval)
{
    std::vector<int> order;
    int deleted = 0;
    // The elements serve only as distinct addresses used as force ids.
    const int ids[4] = {};
    {
        auto s = makeSystem();
        EXPECT_EQ(s->addPForce(new OrderForce(&ids[0], 5, &order, &deleted)), 1);
        EXPECT_EQ(s->addPForce(new OrderForce(&ids[1], 0, &order, &deleted)), 2);
        EXPECT_EQ(s->addPForce(new OrderForce(&ids[2], 2, &order, &deleted)), 3);
        s->update(0.1f);
        EXPECT_EQ(order, (std::vector<int>{0, 2, 5}));

        OrderForce probe(&ids[1], 99, &order, &deleted);  // identity only
        // Removal matches the id, not the object, so the stored priority-0 force is the one
        // deleted. The array is then [2, 5].
        s->removePForce(&probe);
        EXPECT_EQ(deleted, 1);
        s->removePForce(2);  // past the end: nothing
        EXPECT_EQ(deleted, 1);
        s->removePForce(0);  // the first of the (sorted) array: priority 2
        EXPECT_EQ(deleted, 2);
        order.clear();
        s->update(0.2f);
        EXPECT_EQ(order, (std::vector<int>{5}));
    }
    EXPECT_EQ(deleted, 4);  // the last stored force and the probe
}

}  // namespace
