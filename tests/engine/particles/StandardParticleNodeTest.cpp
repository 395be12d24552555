// The scene graph's standard particle node with its shape emitters, mesh emitters and
// affectors, driven through an explicit clock.

#include "engine/io/CAttributes.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CMemoryReadFile.h"
#include "engine/io/CMemoryWriteFile.h"
#include "engine/os/Randomizer.h"
#include "engine/scene/CAnimatedMeshSceneNode.h"
#include "engine/scene/CMesh.h"
#include "engine/scene/CParticleSystemSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "tests/engine/scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace pravik::scene {
namespace {

using vec3 = core::vector3d<float>;
// Exercises the scene graph's standard particle code piece by piece. Emitters are called directly
// through emitted(), which passes the current time and the elapsed time and keeps only the count.
// Affectors are applied to hand-built particles. The node tests build a null driver, a file system
// and a scene manager in a fixture, then drive doParticleSystem with explicit times, where the
// first call only starts the clock. os::Randomizer::reset() makes random draws repeat from test to
// test. The last test compares remainderOf with std::fmod. kBlack and kWhite serve as the minimum
// and maximum start colours.
const video::SColor kWhite(255, 255, 255, 255), kBlack(0, 0, 0, 255);

// The emitter fills out with its particles, but only the count is returned.
int emitted(IParticleEmitter& e, std::uint32_t now, std::uint32_t elapsed)
{
    SParticle* out = nullptr;
    return e.emitt(now, elapsed, out);
}

// At 10 per second the interval is 100 ms. Emission first happens at i = 7 (112 ms), since 96 ms
// is not past the interval. The next emission needs a further interval counted from that step, so
// it comes at i = 14 (224 ms) and not at i = 13 (208 ms).
TEST(StandardParticleEmitters, EmissionTimingAndBatchCaps)
{
    CParticleBoxEmitter box({-1, -1, -1, 1, 1, 1}, {0, 1, 0}, 10, 10, kBlack, kWhite, 1000, 1000, 0);
    std::vector<int> calls;
    for (int i = 1; i <= 14; ++i)
        if (emitted(box, std::uint32_t(16 * i), 16) > 0)
            calls.push_back(i);
    EXPECT_EQ(calls, (std::vector<int>{7, 14}));

    CParticleBoxEmitter burst({-1, -1, -1, 1, 1, 1}, {0, 1, 0}, 10, 10, kBlack, kWhite, 1000, 1000, 0);
    EXPECT_EQ(emitted(burst, 1000, 1000), 10);
    // A 5000 ms gap at 10 per second would be 50 particles, but the box emits 20 in that batch.
    EXPECT_EQ(emitted(burst, 6000, 5000), 20);
    CParticlePointEmitter point({0, 1, 0}, 10, 10, kBlack, kWhite, 1000, 1000, 0);
    // The point emitter gives one particle per call, however long the gap.
    EXPECT_EQ(emitted(point, 5000, 5000), 1);

    CParticlePointEmitter exact({0, 1, 0}, 10, 10, kBlack, kWhite, 1000, 1000, 0);
    EXPECT_EQ(emitted(exact, 100, 100), 0);  // exactly one interval: not yet
    EXPECT_EQ(emitted(exact, 101, 1), 1);
    // A rate of 0 never emits.
    CParticlePointEmitter never({0, 1, 0}, 0, 0, kBlack, kWhite, 1000, 1000, 0);
    EXPECT_EQ(emitted(never, 100000, 100000), 0);
}

TEST(StandardParticleEmitters, RatesAreDrawnBelowTheMaximum)
{
    os::Randomizer::reset();
    int emissions201 = 0;
    for (int i = 0; i < 200; ++i) {
        // Rate 10 would emit after 101 ms; the drawn rate is one of 5..9.
        CParticlePointEmitter slow({0, 1, 0}, 5, 10, kBlack, kWhite, 1000, 1000, 0);
        EXPECT_EQ(emitted(slow, 101, 101), 0);
        CParticlePointEmitter fast({0, 1, 0}, 5, 10, kBlack, kWhite, 1000, 1000, 0);
        emissions201 += emitted(fast, 201, 201);
    }
    EXPECT_EQ(emissions201, 200);  // even rate 5 emits after 201 ms
}

TEST(StandardParticleEmitters, StartValuesAndShapes)
{
    os::Randomizer::reset();
    // The box is flat in z, with z from 4 to 4. 50 ms at 100 per second gives 5 particles, each
    // ending at 50 + 300 = 350 ms. With a 0 degree angle, every velocity equals the direction.
    CParticleBoxEmitter box({2, 3, 4, 6, 5, 4}, {0, 0.5f, 0}, 100, 100, kBlack, kWhite, 300, 300, 0);
    SParticle* out = nullptr;
    const int n = box.emitt(50, 50, out);
    ASSERT_EQ(n, 5);
    for (int i = 0; i < n; ++i) {
        EXPECT_GE(out[i].position.X, 2.f);
        EXPECT_LT(out[i].position.X, 6.f);
        EXPECT_EQ(out[i].position.Z, 4.f);  // a flat box emits on its plane
        EXPECT_EQ(out[i].velocity, vec3(0, 0.5f, 0));
        EXPECT_EQ(out[i].endTime, 350u);
        EXPECT_EQ(out[i].startColor, out[i].color);
    }

    CParticleSphereEmitter dot({1, 2, 3}, 0.f, {0, 0, 0}, 100, 100, kBlack, kWhite, 10, 10, 0);
    const int m = dot.emitt(50, 50, out);
    ASSERT_GT(m, 0);
    EXPECT_EQ(out[0].position, vec3(1, 2, 3));  // zero radius: the centre, never NaN

    // The ring turns velocities about its centre: each stays as far from (10, 0, 0) as the
    // direction is, and so most leave the unit length the other emitters keep.
    CParticleRingEmitter ring({10, 0, 0}, 2.f, 1.f, {0, 1, 0}, 100, 100, kBlack, kWhite, 10, 10, 90);
    const int r = ring.emitt(50, 50, out);
    ASSERT_GT(r, 0);
    int offUnit = 0;
    for (int i = 0; i < r; ++i) {
        // |(0, 1, 0) - (10, 0, 0)| = sqrt(100 + 1), which is the distance every turned velocity
        // keeps from the centre.
        EXPECT_NEAR((out[i].velocity - vec3(10, 0, 0)).getLength(), std::sqrt(101.f), 1e-3f);
        offUnit += std::fabs(out[i].velocity.getLength() - 1.f) > 0.01f;
    }
    EXPECT_GT(offUnit, 0);
    CParticleSphereEmitter sphere({10, 0, 0}, 1.f, {0, 1, 0}, 100, 100, kBlack, kWhite, 10, 10, 90);
    const int s = sphere.emitt(50, 50, out);
    ASSERT_GT(s, 0);
    for (int i = 0; i < s; ++i)
        EXPECT_NEAR(out[i].velocity.getLength(), 1.f, 1e-5f);  // about the origin
}

// The values read are adjusted: an extent of 2 is kept and the 0 and -3 extents become 1, giving a
// box about the origin. A zero direction becomes (0, 0.01, 0), and a maximum lifetime below the
// minimum is raised to the minimum. The read still returns -1.
TEST(StandardParticleEmitters, BoxAttributesNormaliseWhatTheyRead)
{
    io::CAttributes in(nullptr);
    in.addVector3d("Box", {2, 0, -3});
    in.addVector3d("Direction", {0, 0, 0});
    in.addInt("MinParticlesPerSecond", 300);
    in.addInt("MaxParticlesPerSecond", 500);
    in.addInt("MinLifeTime", 300);
    in.addInt("MaxLifeTime", 100);
    CParticleBoxEmitter box({0, 0, 0, 4, 2, 2}, {}, 1, 1, kBlack, kWhite, 0, 0, 0);
    EXPECT_EQ(box.deserializeAttributes(0, &in, nullptr), -1);  // no "MaxAngleDegrees"
    EXPECT_EQ(box.getBox(), core::aabbox3d<float>(-2, -1, -1, 2, 1, 1));
    EXPECT_EQ(box.getDirection(), vec3(0, 0.01f, 0));
    EXPECT_EQ(box.getMinParticlesPerSecond(), 200u);
    EXPECT_EQ(box.getMaxParticlesPerSecond(), 200u);
    EXPECT_EQ(box.getMinLifeTime(), 300u);
    EXPECT_EQ(box.getMaxLifeTime(), 300u);

    io::CAttributes out(nullptr);
    CParticleBoxEmitter written({0, 0, 0, 4, 2, 2}, {1, 0, 0}, 1, 2, kBlack, kWhite, 5, 6, 7);
    written.serializeAttributes(&out);
    // The box from 0 to (4, 2, 2) is written as its half extents, (2, 1, 1).
    EXPECT_EQ(out.getVector3d("Box"), vec3(2, 1, 1));
}

// The mesh emitter records each buffer's vertex count, 4 + 0 + 10 = 14 in total, but emits
// nothing. Clearing its mesh sets the total back to 0.
TEST(StandardParticleEmitters, MeshEmittersCountVerticesAndEmitNothing)
{
    auto buffer = [](unsigned vertices) {
        boost::intrusive_ptr<CMeshBuffer> b(new CMeshBuffer());
        b->VertexStreams = video::CVertexStreams::allocate(1u);
        b->VertexStreams->setVertexCount(vertices);
        return b;
    };
    boost::intrusive_ptr<CMesh> mesh(new CMesh());
    for (unsigned n : {4u, 0u, 10u})
        mesh->addMeshBuffer(buffer(n));
    CParticleMeshEmitter e(mesh, true, {0, 1, 0}, 1.f, 0, true, 10, 10, kBlack, kWhite, 100, 100, 0);
    EXPECT_EQ(e.getBufferCount(), 3u);
    EXPECT_EQ(e.getBufferVertexCounts(), (std::vector<int>{4, 0, 10}));
    EXPECT_EQ(e.getVertexTotal(), 14u);
    EXPECT_EQ(e.getType(), EPET_MESH);
    EXPECT_EQ(emitted(e, 5000, 5000), 0);
    EXPECT_EQ(e.getUseNormalDirection(), e.isUsingNormalDirection());
    e.setMesh(nullptr);
    EXPECT_EQ(e.getVertexTotal(), 0u);
    CParticleAnimatedMeshSceneNodeEmitter none(nullptr, false, {0, 1, 0}, 1.f, 0, false, 1, 1, kBlack, kWhite, 1, 1, 0);
    EXPECT_EQ(none.getBufferCount(), 0u);
    EXPECT_EQ(none.getType(), EPET_ANIMATED_MESH);
}

TEST(StandardParticleAffectors, FadeGravitySizeSpinAndRotation)
{
    SParticle p;
    p.startColor = video::SColor(200, 100, 0, 255);
    p.color = p.startColor;
    p.startTime = 0;
    p.endTime = 1500;
    CParticleFadeOutAffector fade({0, 0, 0, 0}, 1000);
    fade.affect(0, &p, 1);
    EXPECT_EQ(p.color, p.startColor);  // 1500 ms left: untouched
    fade.affect(1000, &p, 1);
    // At 1000 ms, 500 ms are left of the 1000 ms fade, so each channel is halved: alpha 255
    // becomes 127.
    EXPECT_EQ(p.color, video::SColor(100, 50, 0, 127));
    fade.affect(1600, &p, 1);  // already past its end: unchanged
    EXPECT_EQ(p.color, video::SColor(100, 50, 0, 127));

    SParticle g;
    g.startVelocity = {0, 1, 0};
    CParticleGravityAffector gravity({0, -1, 0}, 1000);
    const struct {
        std::uint32_t now;
        float y;
    } ages[] = {{0, -1.f}, {500, 0.f}, {1000, 1.f}, {3000, 1.f}};
    for (const auto& a : ages) {
        gravity.affect(a.now, &g, 1);
        EXPECT_NEAR(g.velocity.Y, a.y, 1e-6f);
    }
    CParticleGravityAffector lost({0, -1, 0}, 0);  // no time: the start velocity
    lost.affect(0, &g, 1);
    EXPECT_EQ(g.velocity, g.startVelocity);

    SParticle s;
    s.endTime = 100000;
    CParticleSizeAffector size(10.f, 0.f, 100, 0);
    size.affect(50, &s, 1);
    // Growth to 10 over 100 ms: at 50 ms, 50 / 100 * 10 = 5, and past 100 ms the size stays at 10.
    EXPECT_FLOAT_EQ(s.size, 5.f);
    size.affect(150, &s, 1);
    EXPECT_FLOAT_EQ(s.size, 10.f);
    CParticleSizeAffector tiny(10.f, 0.005f, 0, 0);  // variation below 0.01: none, no division by zero
    tiny.affect(0, &s, 1);
    EXPECT_EQ(s.sizeVariation, 0.f);

    CParticleSpinAffector spin(1000, 0.f);
    spin.affect(250, &s, 1);
    // With a 1000 ms turn, 250 ms is a quarter turn, 2π / 4 = π / 2, and at 1000 ms the angle
    // wraps back to 0.
    EXPECT_NEAR(s.spinAngle, 3.14159265f / 2, 1e-5f);
    spin.affect(1000, &s, 1);
    EXPECT_NEAR(s.spinAngle, 0.f, 1e-6f);

    SParticle r;
    r.position = {1, 0, 0};
    CParticleRotationAffector rotate({0, 0, 90}, {0, 0, 0});
    rotate.affect(1000, &r, 1);  // the first call only starts the clock
    EXPECT_EQ(r.position, vec3(1, 0, 0));
    // After 1000 ms at 90 degrees per second about z, (1, 0, 0) turns to (0, 1, 0).
    rotate.affect(2000, &r, 1);
    EXPECT_NEAR(r.position.X, 0.f, 1e-5f);
    EXPECT_NEAR(r.position.Y, 1.f, 1e-5f);
}

class StandardParticleNodeTest : public ::testing::Test {
protected:
    // A fresh null driver, file system and scene manager for each test. The manager is dropped in
    // TearDown.
    void SetUp() override
    {
        driver = ::test::makeNullDriver();
        fileSystem = new io::CFileSystem();
        manager = new CSceneManager(driver.get(), fileSystem);
    }
    void TearDown() override { manager->drop(); }

    CEngineServicesScope services;
    ::test::ProcessBufferHeap heap;
    boost::intrusive_ptr<video::CNullDriver> driver;
    boost::intrusive_ptr<io::IFileSystem> fileSystem;
    CSceneManager* manager = nullptr;
};

TEST_F(StandardParticleNodeTest, StepsEmitAffectAgeAndCap)
{
    auto* node = static_cast<CParticleSystemSceneNode*>(manager->addSceneNode("particleSystem"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getType(), ESNT_PARTICLE_SYSTEM);
    EXPECT_EQ(node->getEmitter(), nullptr);
    // One particle per call, moving 0.01 units per ms and living 1000 ms.
    IParticleEmitter* e = node->createPointEmitter({0, 0.01f, 0}, 100, 100, kBlack, kWhite, 1000, 1000, 0);
    node->setEmitter(e);
    e->drop();
    node->doParticleSystem(1000);  // starts the clock only
    EXPECT_EQ(node->getNumberOfParticles(), 0u);
    // 100 ms after the clock started, the point emitter adds one particle, which moves 0.01 * 100
    // = 1 unit.
    node->doParticleSystem(1100);
    ASSERT_EQ(node->getNumberOfParticles(), 1u);
    EXPECT_NEAR(node->getParticles()[0].position.Y, 1.f, 1e-5f);  // moved by velocity x elapsed
    node->doParticleSystem(2100);                                 // ends at 2100: survives this step
    node->doParticleSystem(2101);
    EXPECT_EQ(node->getNumberOfParticles(), 1u);  // the first died, the second was born
    EXPECT_EQ(node->getParticles()[0].startTime, 2100u);

    auto* full = static_cast<CParticleSystemSceneNode*>(manager->addSceneNode("particleSystem"));
    IParticleEmitter* many =
        full->createBoxEmitter({0, 0, 0, 1, 1, 1}, {}, 400, 400, kBlack, kWhite, 100000, 100000, 0);
    full->setEmitter(many);
    many->drop();
    std::uint32_t t = 1;
    full->doParticleSystem(t);
    // Each 1000 ms step emits 400 particles at 400 per second, and none die within the 100000 ms
    // life, so 40 steps reach 16000.
    while (full->getNumberOfParticles() < 16000)
        full->doParticleSystem(t += 1000);  // 400 a step
    const std::uint32_t before = full->getNumberOfParticles();
    full->doParticleSystem(t += 1000);
    EXPECT_EQ(before, 16000u);
    // The next batch of 400 is cut to 250, so the node stops at 16250.
    EXPECT_EQ(full->getNumberOfParticles(), 16250u);

    full->setVisible(false);  // invisible: keeps ageing, emits nothing
    full->doParticleSystem(t + 1);
    EXPECT_EQ(full->getNumberOfParticles(), 16250u);
}

TEST_F(StandardParticleNodeTest, CopyShareTheAnimatedMeshNodeOfItsEmitter)
{
    boost::intrusive_ptr<CAnimatedMeshSceneNode> source(new CAnimatedMeshSceneNode(nullptr), false);
    auto* node = static_cast<CParticleSystemSceneNode*>(manager->addSceneNode("particleSystem"));
    ASSERT_NE(node, nullptr);
    IParticleEmitter* e = node->createAnimatedMeshSceneNodeEmitter(source.get(), false, {0, 1, 0}, 1.f, 0, false, 1, 1,
                                                                   kBlack, kWhite, 1, 1, 0);
    node->setEmitter(e);
    e->drop();
    // The reference count taken before clone shows that the copy adds no reference to the animated
    // mesh node.
    const int before = source->getReferenceCount();
    ISceneNode* copy = node->clone();
    ASSERT_NE(copy, nullptr);
    auto* emitter = static_cast<CParticleSystemSceneNode*>(copy)->getEmitter();
    ASSERT_NE(emitter, nullptr);
    ASSERT_EQ(emitter->getType(), EPET_ANIMATED_MESH);
    // The copy names the same node and makes none that nothing would free.
    EXPECT_EQ(static_cast<IParticleAnimatedMeshSceneNodeEmitter*>(emitter)->getAnimatedMeshSceneNode(), source.get());
    EXPECT_EQ(source->getReferenceCount(), before);
    copy->drop();
}

TEST_F(StandardParticleNodeTest, SceneFileKeepsBoxEmitterAndReadableAffectors)
{
    auto* node = static_cast<CParticleSystemSceneNode*>(manager->addSceneNode("particleSystem"));
    node->setName("sparks");
    IParticleEmitter* e = node->createBoxEmitter({-2, -1, -1, 2, 1, 1}, {0, 0.02f, 0}, 20, 40,
                                                 video::SColor(255, 200, 0, 255), kWhite, 500, 900, 15);
    node->setEmitter(e);
    e->drop();
    IParticleAffector* affectors[] = {
        node->createFadeOutParticleAffector({0, 0, 0, 0}, 700), node->createGravityAffector({0, -0.05f, 0}, 800),
        node->createSizeAffector(3.f, 0.5f, 100, 200), node->createSpinAffector(1500, 0.25f)};
    for (IParticleAffector* a : affectors) {
        node->addAffector(a);
        a->drop();
    }
    // The whole scene is saved to memory and loaded into a second manager. The loaded node's
    // attributes are then compared one by one, by name and as strings, with the original's.
    auto* file = new io::CMemoryWriteFile();
    ASSERT_TRUE(manager->saveScene(file));
    std::vector<uint8_t> saved(file->getBuffer(), file->getBuffer() + file->getBufferSize());
    file->drop();

    CSceneManager* other = new CSceneManager(driver.get(), fileSystem);
    auto* data = static_cast<uint8_t*>(std::malloc(saved.size()));
    // The saved bytes are copied into malloc'd memory, which is handed to the read file with its
    // last argument set to true.
    std::memcpy(data, saved.data(), saved.size());
    auto* in = new io::CMemoryReadFile(data, int32_t(saved.size()), "scene.xml", true);
    ASSERT_TRUE(other->loadScene(in));
    in->drop();
    auto* loaded = static_cast<CParticleSystemSceneNode*>(other->getSceneNodeFromName("sparks"));
    ASSERT_NE(loaded, nullptr);
    io::CAttributes a(nullptr), b(nullptr);
    node->serializeAttributes(&a);
    loaded->serializeAttributes(&b);
    ASSERT_EQ(a.getAttributeCount(), b.getAttributeCount());
    for (int i = 0; i < a.getAttributeCount(); ++i) {
        SCOPED_TRACE(a.getAttributeName(i));
        EXPECT_STREQ(a.getAttributeName(i), b.getAttributeName(i));
        EXPECT_EQ(a.getString(i), b.getString(i));
    }
    EXPECT_EQ(loaded->getAffectors().size(), 4u);
    other->drop();
}

TEST_F(StandardParticleNodeTest, UnreadableEmittersAndAffectorsAreSkipped)
{
    auto* node = static_cast<CParticleSystemSceneNode*>(manager->addSceneNode("particleSystem"));
    io::CAttributes in(nullptr);
    in.addEnum("Emitter", "Sphere", ParticleEmitterTypeNames);
    in.addEnum("Affector", "Rotate", ParticleAffectorTypeNames);
    in.addEnum("Affector", "Spin", ParticleAffectorTypeNames);
    in.addFloat("SpinTime", 250.f);
    node->deserializeAttributes(&in);
    // A "Sphere" emitter given none of its attributes is not created.
    EXPECT_EQ(node->getEmitter(), nullptr);
    ASSERT_EQ(node->getAffectors().size(), 1u);  // "Rotate" skipped, "Spin" read
    EXPECT_EQ(node->getAffectors().front()->getType(), EPAT_SPIN);
    EXPECT_EQ(static_cast<CParticleSpinAffector*>(node->getAffectors().front())->getSpinTime(), 250.f);
}

}  // namespace
}  // namespace pravik::scene

namespace pravik::scene {
namespace {
// The emitters' shape remainder agrees with the library's fmodf on every kind of pair.
TEST(StandardParticleEmitters, ShapeRemainderMatchesFmod)
{
    std::uint32_t seed = 7;
    // A linear congruential generator with a fixed seed gives the same dividends on every run.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    const float divisors[] = {2.f, 0.5f, 3.3f, 1e-3f, 1e-7f, 1000.f * 2.7f, 123456.f, 2147483520.f, -4.f, 0.1f};
    for (float y : divisors)
        for (int i = 0; i < 2000; ++i) {
            // The right shift keeps each dividend between 0 and 2^31 - 1 before it becomes a
            // float. The divisors range from tiny to huge and include a negative one.
            const float x = float(next() >> 1);
            // The comparison is exact equality, not a tolerance, for all 20000 pairs.
            ASSERT_EQ(remainderOf(x, y), std::fmod(x, y)) << x << " " << y;
        }
}
}  // namespace
}  // namespace pravik::scene
