/*
 * Checks the sample effects at three levels: their tables parse with the lifetimes and child
 * counts each kind expects; the effect manager loads every one into its slots without printing a
 * load failure; and played effects stay within half the effect budget and within a size limit on
 * screen. The fixture's writeAll puts the sample files in the test folder first, because the
 * manager and EffectImpl::LoadEffect read them by path. The table check parses the bytes in memory
 * and needs no files. The frame clock `now`, `dir`, `host` and `sceneManager` come from the
 * inherited EffectsTest.
 */
#include "tests/effects/EffectsTestSupport.h"

#include "effects/EffectImpl.h"
#include "game/SpecialFX/CSpecialFXManager.h"
#include "game/SpecialFX/EffectTable.h"
#include "tools/formats/SampleEffects.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using formats::effects::ESampleKind;

class SampleEffects : public test::EffectsTest {
protected:
    void writeAll()
    {
        // Paths are written as given, relative to the fixture's folder, so loaders that look up
        // names like "SFX/x.beff" find them there.
        for (const auto& [path, bytes] : formats::effects::sampleEffectFiles())
            dir.write(path, bytes);
    }
};

TEST_F(SampleEffects, EveryTableFileIsPlausible)
{
    const auto files = formats::effects::sampleEffectFiles();
    std::set<std::string> effects;
    // Only .beff and .eff entries are effect tables; texture files in the same set are skipped
    // here.
    for (const auto& [path, bytes] : files)
        if (path.ends_with(".beff") || path.ends_with(".eff")) {
            SCOPED_TRACE(path);
            effects.insert(path);
            beff::SFile f;
            std::string error;
            ASSERT_TRUE(beff::parse(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), f, error))
                << error;
            ASSERT_FALSE(f.entries.empty());
            const ESampleKind kind = formats::effects::sampleKindOf(path);
            for (const auto& entry : f.entries) {
                // The test treats block word 4 of each entry's emitter as its lifetime: Tail
                // entries must hold -1 with particle kind 5, and finite kinds (Burst, Sparks,
                // Fireworks) must be positive. Glow has no lifetime rule.
                const int lifetime = entry.emitter->block[4];
                if (kind == ESampleKind::Tail) {
                    EXPECT_EQ(lifetime, -1);
                    EXPECT_EQ(entry.emitter->particle.kind, 5);
                } else if (kind == ESampleKind::Burst || kind == ESampleKind::Sparks ||
                           kind == ESampleKind::Fireworks) {
                    EXPECT_GT(lifetime, 0);
                }
                if (kind == ESampleKind::Fireworks) {
                    EXPECT_EQ(entry.emitter->children.size(), 1u);
                }
            }
        }
    // The set removes duplicate paths, so this counts distinct effect files. Because a set count
    // is 0 or 1, the next loop checks that every name in g_chEffectFileName is present.
    EXPECT_EQ(effects.size(), 125u);
    for (const char* name : g_chEffectFileName)
        EXPECT_EQ(effects.count(name), 1u) << name;
    // Every texture the samples name must be shipped as one of the generated files.
    for (const std::string& texture : formats::effects::sampleTextureNames())
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const auto& f) { return f.first == texture; }));
    EXPECT_EQ(formats::effects::sampleKindOf("SFX/brickgreen_explode_normal.beff"), ESampleKind::Burst);
    EXPECT_EQ(formats::effects::sampleKindOf("SFX/brick_spark_normal.beff"), ESampleKind::Sparks);
    EXPECT_EQ(formats::effects::sampleKindOf("SFX/pad_tail_normal.beff"), ESampleKind::Tail);
    // A name containing both "explode" and "tail" comes out Burst, not Tail.
    EXPECT_EQ(formats::effects::sampleKindOf("SFX/boss2_explode_tail.beff"), ESampleKind::Burst);
    EXPECT_EQ(formats::effects::sampleKindOf("SFX/bonus_effect.beff"), ESampleKind::Glow);
    EXPECT_EQ(formats::effects::sampleKindOf("SFX/bigstart_fireworks.beff"), ESampleKind::Fireworks);
}

TEST_F(SampleEffects, PoolLoadsThemAll)
{
    writeAll();
    CSpecialFXManager manager(nullptr);
    // Load reports failures on stdout, so the output is captured and searched for "Effect not
    // loaded".
    testing::internal::CaptureStdout();
    manager.Load();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Effect not loaded"), std::string::npos);
    // This counts filled slots, not files, which is why it differs from the 125 files above.
    EXPECT_EQ(manager.GetLoadedSlotCount(), 394);
    // GetSlot returns null for an empty slot, and such slots are skipped.
    for (int s = 0; s < SFX_EFFECT_SLOT_COUNT; ++s)
        if (EffectImpl* e = manager.GetSlot(s)) {
            EXPECT_FALSE(e->IsVisible());
            EXPECT_FLOAT_EQ(e->GetUniformScale(), 1.f);
            EXPECT_FALSE(e->GetEmitters().empty()) << s;
            for (IEmitter* em : e->GetEmitters())
                EXPECT_TRUE(em->GetParticleDesc()->GetTexture()) << e->GetName();
        }

    // Bursts finish, tails do not; both show particles when played.
    EffectImpl* burst = manager.GetEffect(9);
    EffectImpl* tail = manager.GetEffect(35);
    // 120 steps of 33 ms cover about 3.96 s. At frame 5, after 198 ms, both effects must already
    // show particles.
    for (int frame = 0; frame < 120; ++frame) {
        now += 33;
        for (IEmitter* e : burst->GetEmitters())
            e->onAnimate(now);
        for (IEmitter* e : tail->GetEmitters())
            e->onAnimate(now);
        if (frame == 5) {
            EXPECT_GT(burst->GetEmitters().back()->GetAliveParticles(), 0);
            EXPECT_GT(tail->GetEmitters()[0]->GetAliveParticles(), 0);
        }
    }
    EXPECT_TRUE(burst->IsFinished());
    EXPECT_FALSE(tail->IsFinished());
}

// Every shipped effect, played through its life and some, stays well inside the budget that cuts
// a hostile file: half of each bound at most.
TEST_F(SampleEffects, NoneComesNearTheEffectBudget)
{
    writeAll();
    // Only .beff files are played here; .eff tables are not loaded this way.
    for (const auto& [path, bytes] : formats::effects::sampleEffectFiles()) {
        if (!path.ends_with(".beff"))
            continue;
        SCOPED_TRACE(path);
        EffectImpl effect;
        ASSERT_EQ(effect.LoadEffect(path.c_str()), 1);
        // Attaching to the root lets the root's onAnimate drive every emitter of the effect.
        effect.AttachToNode(sceneManager->getRootSceneNode());
        effect.ResetAll();
        effect.SetVisible(true);
        int emitters = 0, pooled = 0;
        // 90 steps of 33 ms cover about 2.97 s. The peaks are kept across frames because emitter
        // and pool counts fall again as particles die.
        for (int frame = 0; frame < 90; ++frame) {
            now += 33;
            sceneManager->getRootSceneNode()->onAnimate(now);
            emitters = std::max(emitters, EffectBudgetOf(&effect)->GetEmitters());
            pooled = std::max(pooled, EffectBudgetOf(&effect)->GetPooled());
        }
        EXPECT_FALSE(EffectBudgetOf(&effect)->IsCut());
        EXPECT_LE(emitters, EffectBudget::kMaxEmitters / 2);
        EXPECT_LE(pooled, EffectBudget::kMaxPooled / 2);
        EXPECT_LE(EffectBudgetOf(&effect)->GetPeakBirths(), EffectBudget::kMaxBirthsPerFrame / 2);
    }
}

// Played at the scale the game gives them, explosions keep to a boss hit's size on the 600-px
// screen: the farthest quad corner from the effect's centre over its whole life.
TEST_F(SampleEffects, EnlargedInPlayAnExplosionStaysABossHitsSize)
{
    writeAll();
    CSpecialFXManager manager(nullptr);
    const struct {
        int type;
        float scale;
        float reach;
    } cases[] = {
        {9, 1.f, 100.f},  {63, 3.f, 130.f}, {64, 5.f, 130.f}, {65, 5.f, 130.f},
        {66, 3.f, 130.f}, {31, 4.f, 130.f}, {13, 4.f, 130.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EffectImpl* effect = manager.GetEffect(SFX_EFFECT_TYPE(c.type));
        ASSERT_TRUE(effect);
        effect->SetScale(pravik::core::vector3d<float>(c.scale, c.scale, c.scale));
        // Clearing the host's recorded quads means only this effect's frames are measured.
        host.blocks.clear();
        now += 3000;  // as after a long rest in the pool: the first step is one frame's
        for (int frame = 0; frame < 60; ++frame) {
            now += 16;
            for (IEmitter* e : effect->GetEmitters()) {
                e->onAnimate(now);
                // render records the emitter's quads in host.blocks, which the reach loop below
                // reads.
                e->render(nullptr);
            }
        }
        // Reach is the largest |x| or |y| of any vertex, measured from the origin where the effect
        // sits.
        float reach = 0.f;
        for (const test::QuadBlock& b : host.blocks)
            for (const M3DXVertex_XYZDT& v : b.vertices)
                reach = std::max({reach, std::fabs(v.x), std::fabs(v.y)});
        // The lower bound, for example 130/8 = 16.25, makes sure the effect actually drew
        // something.
        EXPECT_GT(reach, c.reach / 8.f) << "it shows";
        EXPECT_LT(reach, c.reach);
    }
}

}  // namespace
