// Effect files that once hung the boot, took gigabytes or reached undefined behaviour: each is
// read through the library as the game reads it, and played. Also the memory rule of the reader:
// whatever a file's counts say, parsing it holds at most a fixed multiple of its bytes.

#include "tests/effects/EffectsTestSupport.h"

#include "effects/BeffFile.h"
#include "effects/EffectImpl.h"
#include "effects/ParticleKinds.h"
#include "tests/support/Fixtures.h"
#include "tests/support/PeakAllocation.h"
#include "tools/formats/BeffWriter.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using formats::effects::minimalEffect;
using formats::effects::writeBeff;

constexpr std::size_t kBytesPerFileByte = 8;    // the reader's memory rule: at most this, plus
constexpr std::size_t kFixedBytes = 64 * 1024;  // a fixed amount, whatever the counts say

std::string words(std::initializer_list<std::uint32_t> ws)
{
    std::string s;
    for (std::uint32_t w : ws)
        for (int i = 0; i < 4; ++i)
            s.push_back(char(w >> (8 * i)));
    return s;
}

std::string sceneEntries(std::uint32_t declared, std::uint32_t written, const char* path = "")
{
    std::string s = "BEFF" + words({3, declared});
    const std::uint32_t n = std::uint32_t(std::strlen(path));
    for (std::uint32_t i = 0; i < written; ++i)
        s += words({1, n ? n + 1 : 0}) + (n ? std::string(path, n + 1) : std::string());
    return s;
}

std::string manyEmitters(int n)
{
    beff::SFile f = minimalEffect();
    while (int(f.entries.size()) < n)
        f.entries.push_back(f.entries[0]);
    return writeBeff(f);
}

std::string manyKeys(int n)
{
    beff::SFile f = minimalEffect();
    for (int i = 0; i < n; ++i)
        f.entries[0].emitter->direction.keys.push_back({i, beff::Vec3(0, 1, 0)});
    return writeBeff(f);
}

TEST(BeffMemoryRule, PeakFollowsTheFileNotItsCounts)
{
    const struct {
        const char* why;
        std::string bytes;
        std::uint32_t declared;  // entries the header claims
        bool parses;
    } cases[] = {
        {"2,000,000 empty scene entries", test::findingBytes("beff-2M-entries.beff.xz"), 2000000, true},
        {"2,000,000 declared, cut at 8 MB", test::findingBytes("beff-2M-entries-cut.beff.xz"), 2000000, false},
        {"20,000 scene entries naming one file", sceneEntries(20000, 20000, "SFX/a.bdae"), 20000, true},
        {"count of 2^31 - 1 over one entry", sceneEntries(0x7fffffff, 1), 0x7fffffff, false},
        {"one more entry than the bytes hold", sceneEntries(1001, 1000), 1001, false},
        {"2,000 emitters", manyEmitters(2000), 2000, true},
        {"one track of 100,000 keys", manyKeys(100000), 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_FALSE(c.bytes.empty());
        beff::SFile f;
        std::string error;
        bool parsed;
        std::size_t peak;
        {
            test::PeakAllocation measure;
            parsed = beff::parse(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), f, error);
            peak = measure.bytes();
        }
        std::printf("%-40s input %9zu bytes, declared %10u entries, peak %10zu bytes\n", c.why, c.bytes.size(),
                    c.declared, peak);
        EXPECT_EQ(parsed, c.parses) << error;
        EXPECT_LE(peak, kBytesPerFileByte * c.bytes.size() + kFixedBytes);
        if (parsed) {
            EXPECT_EQ(f.entries.size(), c.declared);
        } else {
            EXPECT_TRUE(f.entries.empty());
        }
    }
}

class HostileEffect : public test::EffectsTest {
protected:
    std::string load(const std::string& finding, const char* as, int expected)
    {
        dir.write(as, test::findingBytes(finding));
        effect = std::make_unique<EffectImpl>();
        testing::internal::CaptureStderr();
        EXPECT_EQ(effect->LoadEffect(as), expected);
        return testing::internal::GetCapturedStderr();
    }
    void play(int frames)
    {
        effect->AttachToNode(sceneManager->getRootSceneNode());
        effect->ResetAll();
        effect->SetVisible(true);
        for (int i = 0; i < frames; ++i) {
            now += 16;
            for (pravik::scene::ISceneNode* n : effect->GetNodes())
                n->onAnimate(now);
            for (IEmitter* e : effect->GetEmitters())
                e->render(nullptr);
        }
    }
    std::unique_ptr<EffectImpl> effect;
};

// Child emitters whose bursts ask for 2^31 particles, played as the ball's trail: the effect is
// held to its budget of emitters, pooled particles and births a frame, cut and named once; a
// second instance of the file (the next ball's trail) starts cut: no pool slot, no birth, no
// other line.
TEST_F(HostileEffect, ChildBurstsAreHeldToTheEffectsBudget)
{
    const char* trail = "SFX/normalball_tail_normal.beff";
    EXPECT_EQ(load("effect-child-burst-pool-scan.beff", trail, 1), "");
    effect->AttachToNode(sceneManager->getRootSceneNode());
    effect->ResetAll();
    effect->SetVisible(true);
    const EffectBudget& budget = *EffectBudgetOf(effect.get());
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 40; ++frame) {
        now += 16;
        effect->SetPosition({float(frame * 4), float(frame * 6), 0.f});
        sceneManager->getRootSceneNode()->onAnimate(now);  // the clones too, as the game animates them
        EXPECT_LE(budget.GetEmitters(), EffectBudget::kMaxEmitters);
        EXPECT_LE(budget.GetPooled(), EffectBudget::kMaxPooled);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(budget.IsCut());
    EXPECT_LE(budget.GetPeakBirths(), EffectBudget::kMaxBirthsPerFrame);
    EXPECT_EQ(err.rfind("quendrax: " + std::string(trail) + ": cut: its tracks ask for more ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

    EffectImpl again;
    testing::internal::CaptureStderr();
    ASSERT_EQ(again.LoadEffect(trail), 1);
    again.AttachToNode(sceneManager->getRootSceneNode());
    again.ResetAll();
    again.SetVisible(true);
    for (int frame = 0; frame < 10; ++frame) {
        now += 16;
        sceneManager->getRootSceneNode()->onAnimate(now);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(EffectBudgetOf(&again)->IsCut());
    EXPECT_EQ(EffectBudgetOf(&again)->GetPooled(), 0);
    EXPECT_EQ(EffectBudgetOf(&again)->GetPeakBirths(), 0);
}

// Two million scene entries naming no file: the scene is tried once, not two million times.
TEST_F(HostileEffect, ManyEntriesOfOneUnbuiltSceneAskOnce)
{
    const std::string err = load("beff-2M-entries.beff.xz", "SFX/words_tail.beff", 1);
    EXPECT_TRUE(host.scenesAsked.empty());  // nothing is built before the effect plays
    play(1);
    EXPECT_EQ(host.scenesAsked.size(), 1u);
    EXPECT_TRUE(effect->GetNodes().empty());
    EXPECT_TRUE(effect->IsFinished());
    EXPECT_EQ(err, "");
}

// A refused file is named once, with the reason, however many slots load it.
TEST_F(HostileEffect, RefusedFileIsNamedOnce)
{
    std::string err = load("beff-2M-entries-cut.beff.xz", "SFX/words_tail.beff", 0);
    EXPECT_EQ(err.rfind("quendrax: SFX/words_tail.beff: entry count 2000000 exceeds the data", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    testing::internal::CaptureStderr();
    EffectImpl again;
    EXPECT_EQ(again.LoadEffect("SFX/words_tail.beff"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(host.scenesAsked.empty());
}

// An emitter whose shape the library does not know is named at load and emits nothing, however
// large its burst: the burst ends at the first turn that makes no particle.
TEST_F(HostileEffect, UnknownShapeEmitsNothingAndIsNamed)
{
    const std::string err = load("effect-emit-hang.beff", "SFX/hang.beff", 1);
    EXPECT_NE(err.find("SFX/hang.beff: entry 0: emitter shape "), std::string::npos) << err;
    EXPECT_NE(err.find(" is unknown and emits nothing"), std::string::npos) << err;
    play(30);
    ASSERT_FALSE(effect->GetEmitters().empty());
    for (IEmitter* e : effect->GetEmitters())
        EXPECT_EQ(e->GetAliveParticles(), 0);
    EXPECT_TRUE(host.blocks.empty());
}

// A life variation far past any percentage: the birth's life saturates instead of overflowing.
TEST_F(HostileEffect, LifeVariationOutOfRangeSaturates)
{
    load("effect-particle-life-overflow.beff", "SFX/life.beff", 1);
    play(30);
    IEmitter* e = newEmitter();
    ParticleDesc& d = *e->GetParticleDesc();
    const struct {
        int life, variation, expected;
    } cases[] = {
        {1 << 20, INT_MIN, INT_MIN},  // every draw of 0..32767 leaves a factor far below -1
        {1 << 20, 0, int((float(1 << 20) * 33.333332f))},
        {-(1 << 20), 0, int((float(-(1 << 20)) * 33.333332f))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variation);
        d.m_life = c.life;
        d.m_lifeVariation = c.variation;
        ParticleBillboard p(e);
        for (int i = 0; i < 50; ++i) {
            p.init(d);
            EXPECT_EQ(p.m_life, c.expected);
        }
    }
    d.m_life = 1 << 20;
    d.m_lifeVariation = INT_MAX;
    ParticleBillboard p(e);
    for (int i = 0; i < 50; ++i) {
        p.init(d);
        EXPECT_GT(p.m_life, 0);  // up to the saturated int, never wrapped below
    }
}

// Angle and spin variations near int's lowest: each factor is 100 less the drawn percentage,
// which goes past int's range and must not wrap round to a negative factor.
TEST_F(HostileEffect, AngleAndSpinVariationsOutOfRangeStayPositive)
{
    IEmitter* e = newEmitter();
    ParticleDesc& d = *e->GetParticleDesc();
    d.m_angleX = d.m_angleY = d.m_angleZ = 1.f;
    for (int* v : {&d.m_angleVariationX, &d.m_angleVariationY, &d.m_angleVariationZ, &d.m_spinVariationX,
                   &d.m_spinVariationY, &d.m_spinVariationZ})
        *v = INT_MIN + 1;
    // Only draws below 100 (of 0..32767) pass int's range: enough births to meet some of them.
    pravik::os::seedStandardRand(7);
    ParticleBillboard p(e);
    float lowest = 3e7f;
    for (int i = 0; i < 4000; ++i) {
        p.init(d);
        for (float f : {p.m_angleX, p.m_angleY, p.m_angleZ, p.m_spinFactorX, p.m_spinFactorY, p.m_spinFactorZ})
            lowest = std::min(lowest, f);
    }
    EXPECT_GT(lowest, 2e7f);
}

}  // namespace
