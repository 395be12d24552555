// The classic and new particle models: births, sizes over life, sprite cells, spin aligned to
// motion, and the render data's sort keys and box.

#include "engine/ps/PSystems.h"
#include "tests/engine/video/DriverTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace pravik;
using namespace pravik::ps;
using vec3 = core::vector3d<float>;

namespace {

using Classic = std::unique_ptr<IParticleSystem<SParticle>>;
using New = std::unique_ptr<IParticleSystem<PNPSParticle>>;

Classic classic() { return Classic(createClassicSystem<PSBillboardBakers>()); }
New fresh() { return New(createNewSystem<PSBillboardBakers>()); }

// Forwards a name and a value of any type to setParameter.
template <class S>
void set(S& s, const char* name, auto value)
{
    s->setParameter(name, value);
}

TEST(ClassicParticleModels, BirthRateAccumulatesFractionsAndRespectsTheMaximum)
{
    auto s = classic();
    set(s, "BirthRate", 10.f);
    set(s, "MaxParticles", 0);
    set(s, "Life", 100.f);
    s->init();
    std::vector<std::size_t> born;
    std::size_t before = 0;
    for (int i = 1; i <= 4; ++i) {
        // update takes a running time, so each step adds 0.05 s, or half a birth at 10 per second.
        // The fractions carry over and give births 0, 1, 0, 1.
        s->update(0.05f * float(i));
        born.push_back(s->Particles.size() - before);
        before = s->Particles.size();
    }
    EXPECT_EQ(born, (std::vector<std::size_t>{0, 1, 0, 1}));

    auto capped = classic();
    set(capped, "BirthRate", 1000.f);
    set(capped, "MaxParticles", 5);
    set(capped, "Life", 0.1f);
    capped->init();
    // With life 0.1 s and a cap of 5, the count must never exceed 5 at any step and must end full.
    for (int i = 1; i <= 20; ++i) {
        capped->update(0.016f * float(i));
        ASSERT_LE(capped->Particles.size(), 5u);
    }
    EXPECT_EQ(capped->Particles.size(), 5u);
}

TEST(ClassicParticleModels, LoweringTheMaximumDropsTheSurplusBeforeBirths)
{
    auto s = classic();
    set(s, "BirthRate", 1000.f);
    set(s, "MaxParticles", 8);
    set(s, "Life", 10.f);
    s->init();
    s->update(0.1f);
    ASSERT_EQ(s->Particles.size(), 8u);
    set(s, "MaxParticles", 3);
    // The next update first trims the 8 particles down to the new cap of 3.
    s->update(0.2f);
    EXPECT_EQ(s->Particles.size(), 3u);
}

TEST(ClassicParticleModels, GrowthAndFadeScaleTheBaseSize)
{
    auto s = classic();
    set(s, "SizeGrowthTime", 1.f);
    set(s, "SizeFadeTime", 1.f);
    set(s, "TargetSize", 2.f);
    s->init();
    SParticle p;
    p.BaseSize = 2.f;
    p.Life = 1.5f;
    const struct {
        float age, factor;
    } cases[] = {{0.25f, 0.25f}, {0.9f, 0.6f}, {0.5f, 0.5f}, {1.2f, 0.3f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        s->Particles.assign(1, p);
        s->Particles[0].Age = c.age;
        s->applyPSize(s->Particles.begin(), s->Particles.end());
        EXPECT_NEAR(s->Particles[0].Size, 2.f * c.factor, 1e-5f);
    }
}

TEST(ClassicParticleModels, DirectionWithoutVariationGivesExactVelocities)
{
    auto s = classic();
    set(s, "BirthRate", 100.f);
    set(s, "MaxParticles", 0);
    set(s, "Life", 10.f);
    set(s, "Speed", 3.f);
    s->setParameter("Direction", vec3(0.f, 1.f, 0.f));
    s->init();
    s->update(0.1f);
    ASSERT_FALSE(s->Particles.empty());
    for (const SParticle& p : s->Particles) {
        // Speed 3 times the unit direction (0, 1, 0) must come out exactly, with no random spread.
        EXPECT_EQ(p.Velocity, vec3(0.f, 3.f, 0.f));
        EXPECT_EQ(p.Color, video::SColor(255, 255, 255, 255));  // no colour track: no draw, white
    }
}

TEST(NewParticleModels, CellsAreHandedOutInOrderAndFlipSwapsU)
{
    auto s = fresh();
    set(s, "TextureSubDiviseH", 4);
    set(s, "TextureSubDiviseV", 2);
    s->init();
    s->Particles.resize(9);
    s->initPColor(s->Particles.begin(), s->Particles.end());
    // Particle i gets cell i mod 8, read left to right and then top to bottom. For example, i = 5
    // is column 1, row 1, so its rect is (0.25, 0.5, 0.5, 1); particle 8 wraps back to cell 0.
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const int n = i % 8;
        const float* r = s->Particles[std::size_t(i)].TexRect;
        EXPECT_FLOAT_EQ(r[0], float(n % 4) / 4);
        EXPECT_FLOAT_EQ(r[1], float(n / 4) / 2);
        EXPECT_FLOAT_EQ(r[2], float(n % 4 + 1) / 4);
        EXPECT_FLOAT_EQ(r[3], float(n / 4 + 1) / 2);
    }

    auto flipped = fresh();
    set(flipped, "FlipU", 1);
    flipped->init();
    flipped->Particles.resize(1);
    flipped->initPColor(flipped->Particles.begin(), flipped->Particles.end());
    const float* r = flipped->Particles[0].TexRect;
    // FlipU swaps the two u values, giving 1, 0 instead of 0, 1.
    EXPECT_EQ(std::vector<float>(r, r + 4), (std::vector<float>{1.f, 0.f, 0.f, 1.f}));

    auto zero = fresh();  // a zero count from a file is one cell, not a division by zero
    set(zero, "TextureSubDiviseH", 0);
    set(zero, "TextureSubDiviseV", 2);
    zero->init();
    zero->Particles.resize(3);
    zero->initPColor(zero->Particles.begin(), zero->Particles.end());
    // A horizontal count of 0 acts as one column, so particle 1 falls in row 1 of 2 and gets v0 =
    // 0.5.
    EXPECT_FLOAT_EQ(zero->Particles[1].TexRect[1], 0.5f);
}

TEST(NewParticleModels, SpinKeptAlignedToMotionFollowsTheScreenDirection)
{
    auto s = fresh();
    set(s, "SpinKeepAlignedToMotion", 1);
    s->init();
    const struct {
        vec3 velocity;
        float offset;
    } cases[] = {
        {{0, 1, 0}, 0.f}, {{1, 0, 0}, 3.14159265f / 2}, {{-1, 0, 0}, -3.14159265f / 2}, {{0, 0, 0}, 3.14159265f / 2}};
    for (const auto& c : cases) {
        PNPSParticle p;
        p.Velocity = c.velocity;
        p.StartAngle = 0.25f;
        s->Particles.assign(1, p);
        s->applyPSpin(s->Particles.begin(), s->Particles.end());
        EXPECT_NEAR(s->Particles[0].SpinAngle, 0.25f + c.offset, 1e-5f);
    }
}

TEST(NewParticleModels, SizesPivotAndStableDeaths)
{
    auto s = fresh();
    s->setParameter("TargetSize", vec3(1, 2, 3));
    s->setParameter("SizeScale", vec3(2, 2, 2));
    s->setParameter("SpinPivotPoint", vec3(1, 1, 1));
    s->init();
    s->Particles.resize(1);
    s->initPSize(s->Particles.begin(), s->Particles.end());
    // Size is TargetSize times SizeScale per axis: (1 × 2, 2 × 2, 3 × 2).
    EXPECT_EQ(s->Particles[0].Size, vec3(2, 4, 6));
    s->Particles[0].BaseSize.Z = 0.f;  // a flat particle: pivot 0 on that axis, never NaN
    s->applyPSpin(s->Particles.begin(), s->Particles.end());
    EXPECT_EQ(s->Particles[0].Pivot, vec3(2, 2, 0));

    s->Particles.resize(5);
    for (int i = 0; i < 5; ++i) {
        s->Particles[std::size_t(i)].Life = (i == 1 || i == 3) ? 0.f : 10.f;
        s->Particles[std::size_t(i)].MotionRandom = float(i);
    }
    // Particles 1 and 3 have life 0 and are removed. The survivors keep their order, so
    // MotionRandom 2 and 4 end up at indices 1 and 2.
    s->applyPLife(s->Particles.begin(), s->Particles.end());
    ASSERT_EQ(s->Particles.size(), 3u);
    EXPECT_EQ(s->Particles[1].MotionRandom, 2.f);
    EXPECT_EQ(s->Particles[2].MotionRandom, 4.f);
}

TEST(NewParticleModels, MaximumVariesFromItsBaseAndNeverGoesNegative)
{
    auto s = fresh();
    set(s, "MaxParticles", 10);
    set(s, "MaxParticlesVariation", 100);
    std::vector<int> seen;
    for (int i = 0; i < 20; ++i) {
        // Each init redraws the maximum from the base 10 with variation 100. The value is clamped
        // at 0 and stays at or below 110.
        s->init();
        const int m = *static_cast<int*>(s->getParameter("MaxParticles"));
        EXPECT_GE(m, 0);
        EXPECT_LE(m, 110);
        seen.push_back(m);
    }
    set(s, "MaxParticlesVariation", 0);
    s->init();
    EXPECT_EQ(*static_cast<int*>(s->getParameter("MaxParticles")), 10);  // back at the base, not a random walk
}

TEST(ParticleRenderData, SortKeysBoxAndOrder)
{
    auto s = classic();
    s->init();
    // The view matrix is changed in place through the pointer getParameter returns.
    core::CMatrix4<float>& view = *static_cast<core::CMatrix4<float>*>(s->getParameter("ViewMatrix"));
    view[12] = 0.f;
    for (float x : {1.f, 5.f, 3.f}) {
        SParticle p;
        p.Position = {x, 0, 0};
        p.Size = 2.f;
        s->Particles.push_back(p);
    }
    // Sorting is descending by key, so x = 1, 5, 3 becomes 5, 3, 1. The key 25 for x = 5 is 5
    // squared. The box spans x from 1 − 1 to 5 + 1, and y and z by ±1, each using half of size 2.
    s->applyPRenderData(s->Particles.begin(), s->Particles.end());
    EXPECT_EQ(s->Particles[0].Position.X, 5.f);
    EXPECT_EQ(s->Particles[2].Position.X, 1.f);
    EXPECT_EQ(s->Particles[0].SortKey, 25.f);
    const auto& box = *static_cast<core::aabbox3d<float>*>(s->getParameter("BBox"));
    EXPECT_EQ(box, core::aabbox3d<float>(0, -1, -1, 6, 1, 1));
}

// Render streams over a buffer for count particles of a four-vertex template.
struct BakeFixture {
    test::ProcessBufferHeap heap;
    boost::intrusive_ptr<video::CNullDriver> driver = test::makeNullDriver();
    boost::intrusive_ptr<scene::CMeshBuffer> quad{new scene::CMeshBuffer()};
    boost::intrusive_ptr<video::IBuffer> out;

    // Builds a zero-filled four-vertex template with 6 indices in vertex format 0x60003.
    BakeFixture()
    {
        quad->VertexStreams = video::CVertexStreams::allocate(0x60003);
        auto vb = driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT_ONLY, 0, nullptr, false);
        const unsigned stride = quad->VertexStreams->setupStreams(vb, 0x60003);
        vb->reset(4 * stride, new unsigned char[4 * stride](), true);
        quad->VertexStreams->setVertexCount(4);
        quad->PrimitiveStream.Count = 6;
    }
    template <class S>
    void attach(S& s, unsigned count)
    {
        s->setParameter("RenderMesh", quad.get());
        // The render data is taken without baking; the output buffer is then sized for four
        // vertices per particle.
        auto& data = *s->getRenderData(-1);  // nothing to bake yet: only the record
        data.setRenderDataInfo(quad.get(), nullptr);
        out = driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT_ONLY, 0, nullptr, false);
        const unsigned stride = data.VertexStreams->setupStreams(out, 0x60003);
        out->reset(4 * count * stride, new unsigned char[4 * count * stride](), true);
    }
    // Copies the three position floats of one vertex, at the stream's offset plus vertex × stride.
    vec3 position(const video::CVertexStreams& streams, unsigned vertex) const
    {
        const video::SVertexStream* s = streams.getStream(video::EVA_POSITION, streams.begin(), streams.end());
        vec3 v;
        std::memcpy(&v, static_cast<const unsigned char*>(s->buffer->getData()) + s->offset + vertex * s->stride, 12);
        return v;
    }
};

TEST(ParticleRenderData, BillboardBakeWritesHandComputedCorners)
{
    BakeFixture f;
    auto s = classic();
    f.attach(s, 3);
    const struct {
        vec3 at;
        float size;
    } particles[3] = {{{0, 0, 0}, 1.f}, {{5, 1, -2}, 2.f}, {{-3, 4, 1}, 0.5f}};
    for (const auto& p : particles) {
        SParticle q;
        q.Position = p.at;
        q.Size = p.size;
        s->Particles.push_back(q);
    }
    // Identity view: up (0, 1, 0), right half axis (-0.5, 0, 0); corners U sy - R sx, -U sy - R sx, ...
    PRenderData* data = s->getRenderData(3);
    ASSERT_NE(data, nullptr);
    // Three particles give 3 × 6 = 18 indices and 3 × 4 = 12 vertices.
    EXPECT_EQ(data->PrimitiveStream.Count, 18u);
    EXPECT_EQ(data->PrimitiveStream.VertexEnd, 12u);
    for (unsigned i = 0; i < 3; ++i) {
        const float h = particles[i].size / 2;
        // Corners at half size h, in vertex order. For example, particle 1 at (5, 1, −2) with h =
        // 1 has its first corner at (6, 2, −2).
        const vec3 want[4] = {{h, h, 0}, {h, -h, 0}, {-h, -h, 0}, {-h, h, 0}};
        for (unsigned k = 0; k < 4; ++k) {
            SCOPED_TRACE(i * 4 + k);
            const vec3 got = f.position(*data->VertexStreams, i * 4 + k);
            EXPECT_NEAR(got.X, particles[i].at.X + want[k].X, 1e-6f);
            EXPECT_NEAR(got.Y, particles[i].at.Y + want[k].Y, 1e-6f);
            EXPECT_NEAR(got.Z, particles[i].at.Z + want[k].Z, 1e-6f);
        }
    }
}

}  // namespace
