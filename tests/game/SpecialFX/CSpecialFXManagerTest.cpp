/*
 * Tests CSpecialFXManager's pool. EffectTable gives each effect type an inclusive range of slots.
 * GetEffect loads a slot the first time it is asked for, steps the type's cursor on through its
 * range and back to the start, and restarts a finished instance in its own slot. Load fills every
 * preloaded type's slots and hides them, Clear empties the pool, and CreateEffect gives an
 * instance outside it. Every effect file is written into the test folder from effectBytes, so any
 * slot can load.
 */
#include "tests/effects/EffectsTestSupport.h"

#include "effects/EffectImpl.h"
#include "game/SpecialFX/CSpecialFXManager.h"
#include "game/SpecialFX/EffectTable.h"
#include "tests/support/DebugLogOn.h"
#include "tools/formats/BeffWriter.h"

#include <set>

namespace {

// A one-emitter effect file that never ends (the pool then sees every instance busy), or ends
// after one frame.
std::string effectBytes(bool endless)
{
    // A 12-byte header, built with an explicit length because it holds zero bytes.
    std::string s("beff\3\0\0\0\1\0\0\0", 12);
    // Appends v as four bytes, low byte first.
    auto w = [&s](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s.push_back(char(v >> (8 * i)));
    };
    w(0);  // emitter
    w(0);  // node id
    w(0);  // children
    // The endless and ending files differ only in one word here and one in the list below.
    for (std::uint32_t v : {0u, 0u, 2u, 0u, endless ? 0xFFFFFFFFu : 1u, 0u, 0u, 0u, 0u, 0u, 0u, 0u})
        w(v);
    for (int i = 0; i < 15; ++i)
        w(0), w(0);
    for (std::uint32_t v :
         {0u, endless ? 100u : 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 1u, 0u, 0u, 0u, 0u})
        w(v);
    w(0);  // texture
    for (int i = 0; i < 11; ++i)
        w(0), w(0);
    w(0);  // affectors
    return s;
}

class Manager : public test::EffectsTest {
protected:
    // Every name in the table gets the same bytes.
    void writeAll(bool endless)
    {
        for (const char* name : g_chEffectFileName)
            dir.write(name, effectBytes(endless));
    }
    CSpecialFXManager manager{nullptr};
};

TEST_F(Manager, TableRanges)
{
    int slots = 0;
    std::set<int> owned;
    // Each type's range must be ordered, and no slot may belong to two types.
    for (int t = 0; t < SFX_EFFECT_TYPE_COUNT; ++t) {
        const int b = GetEffectBeginIdx(t), e = GetEffectEndIdx(t);
        ASSERT_LE(b, e);
        for (int s = b; s <= e; ++s)
            EXPECT_TRUE(owned.insert(s).second) << "slot " << s << " shared by type " << t;
        if (IsEffectPreloaded(t))
            slots += e - b + 1;
    }
    // The preloaded types hold 394 slots, the count Load reaches in LoadedSlotCount.
    EXPECT_EQ(slots, 394);
    // Slots 135 to 138 belong to no type.
    EXPECT_EQ(owned.count(135) + owned.count(136) + owned.count(137) + owned.count(138), 0u);
    EXPECT_EQ(owned.size(), 436u);
    // Types outside the table give -1 for both ends.
    for (int t : {-1, 126}) {
        EXPECT_EQ(GetEffectBeginIdx(t), -1);
        EXPECT_EQ(GetEffectEndIdx(t), -1);
    }
    EXPECT_STREQ(g_chEffectFileName[102], "SFX/combo_0_disappear.eff");
    EXPECT_STREQ(g_chEffectFileName[39], "SFX/bigstart_fireworks.beff");
    EXPECT_EQ(GetEffectBeginIdx(38), 179);
    EXPECT_EQ(GetEffectEndIdx(73), 320);
}

TEST_F(Manager, FirstRequestLoadsItsSlot)
{
    writeAll(true);
    std::string out;
    {
        // Without the debug log, the first load prints nothing.
        testing::internal::CaptureStdout();
        manager.GetEffect(12);
        out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "") << "a debug line without the debug log";
    }
    // Emptying the pool makes the next request load again, this time with the log on.
    manager.Clear();
    EffectImpl* e = nullptr;
    {
        test::DebugLogOn debug;
        testing::internal::CaptureStdout();
        e = manager.GetEffect(12);
        out = testing::internal::GetCapturedStdout();
    }
    // The log line ends in a bare '\n'.
    EXPECT_NE(out.find("----Load Effect 12\n"), std::string::npos) << out;
    EXPECT_EQ(out.find('\r'), std::string::npos) << out;
    ASSERT_NE(e, nullptr);
    // Type 12's range starts at 27, so the first request fills slot 27 and the cursor moves to 28.
    EXPECT_EQ(manager.GetSlot(27), e);
    EXPECT_EQ(manager.GetCursor(12), 28);
    EXPECT_TRUE(e->IsVisible());
    EXPECT_TRUE(e->GetEmitters()[0]->m_active);
    EXPECT_STREQ(e->GetName(), "SFX/brick_spark_normal.beff");
    // The effect's node hangs from the scene's root.
    EXPECT_EQ(e->GetNodes()[0]->getParent(), sceneManager->getRootSceneNode());
    EXPECT_EQ(manager.GetEffect(-1), nullptr);
    EXPECT_EQ(manager.GetEffect(126), nullptr);
}

TEST_F(Manager, LoadFillsThePoolHidden)
{
    writeAll(true);
    testing::internal::CaptureStdout();
    manager.Load();
    testing::internal::GetCapturedStdout();
    // The 394 preloaded slots counted in TableRanges.
    EXPECT_EQ(manager.GetLoadedSlotCount(), 394);
    for (int s = 0; s < SFX_EFFECT_SLOT_COUNT; ++s)
        if (EffectImpl* e = manager.GetSlot(s)) {
            // Preloaded instances are hidden and at scale 1.
            EXPECT_FALSE(e->IsVisible());
            EXPECT_FLOAT_EQ(e->GetUniformScale(), 1.f);
        }
    for (int t = 0; t < SFX_EFFECT_TYPE_COUNT; ++t)
        EXPECT_EQ(manager.GetCursor(t), GetEffectBeginIdx(t));

    // Five quick requests of a 4-slot type: its slots in order, then the first again.
    std::vector<EffectImpl*> got;
    for (int i = 0; i < 5; ++i)
        got.push_back(manager.GetEffect(9));
    // Type 9 owns slots 15 to 18. The fifth request wraps back to 15, busy or not, because the
    // endless effect never finishes.
    EXPECT_EQ(got, (std::vector<EffectImpl*>{manager.GetSlot(15), manager.GetSlot(16), manager.GetSlot(17),
                                             manager.GetSlot(18), manager.GetSlot(15)}));
    EXPECT_STREQ(manager.GetEffect(39)->GetName(), "SFX/bigstart_fireworks.beff");

    manager.Clear();
    // Clear empties every slot, and a later request loads again.
    EXPECT_EQ(manager.GetLoadedSlotCount(), 0);
    testing::internal::CaptureStdout();
    manager.GetEffect(9);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(manager.GetSlot(15), nullptr);
}

TEST_F(Manager, FinishedInstancesAreReusedInPlace)
{
    writeAll(false);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 4; ++i)
        manager.GetEffect(9);
    testing::internal::GetCapturedStdout();
    // Four requests of four slots bring the cursor back round to 15.
    EXPECT_EQ(manager.GetCursor(9), 15);
    EffectImpl* first = manager.GetSlot(15);
    // Three 33 ms frames end the effect, which lasts one frame.
    animate(first->GetEmitters()[0], 3, 33, false);
    ASSERT_TRUE(first->IsFinished());
    // The finished instance is handed out again and restarted.
    EXPECT_EQ(manager.GetEffect(9), first);
    EXPECT_EQ(manager.GetCursor(9), 15);  // a finished instance keeps the cursor on its slot
    EXPECT_FALSE(first->IsFinished());
}

TEST_F(Manager, MissingFiles)
{
    test::DebugLogOn debug;
    testing::internal::CaptureStdout();
    // No files exist, and the log names the failed load.
    EffectImpl* e = manager.GetEffect(3);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Effect not loaded 9"), std::string::npos) << out;
    ASSERT_NE(e, nullptr);  // an empty instance, finished, showing nothing
    EXPECT_TRUE(e->IsFinished());
    EXPECT_TRUE(e->GetNodes().empty());
    // CreateEffect returns null for a file that is missing, and no slot is added for it.
    EXPECT_EQ(manager.CreateEffect(3), nullptr);
    EXPECT_EQ(manager.GetLoadedSlotCount(), 1);

    dir.write(g_chEffectFileName[4], effectBytes(true));
    // CreateEffect makes a visible, running instance that the caller owns. It takes no pool slot,
    // so the count stays 1.
    std::unique_ptr<EffectImpl> own(manager.CreateEffect(4));
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->IsVisible());
    EXPECT_TRUE(own->GetEmitters()[0]->m_active);
    EXPECT_EQ(manager.GetLoadedSlotCount(), 1);
}

// The preload hands every instance out and hides it: no scene is built until the game plays one.
TEST_F(Manager, PreloadBuildsNoSceneTheFirstRequestDoes)
{
    writeAll(true);
    beff::SFile file = formats::effects::minimalEffect();
    beff::SEntry scene;
    scene.kind = 1;
    scene.scenePath = "SFX/words.bdae";
    file.entries.push_back(scene);
    // The effect file of type 125 gains a scene entry, which shows when that scene is asked for.
    dir.write("SFX/words_tail.beff", formats::effects::writeBeff(file));
    ASSERT_TRUE(IsEffectPreloaded(125));
    testing::internal::CaptureStdout();
    manager.Load();
    // Load asks the host for no scene.
    EXPECT_TRUE(host.scenesAsked.empty());
    manager.GetEffect(125);
    testing::internal::GetCapturedStdout();
    // The first GetEffect of type 125 asks for that scene exactly once.
    EXPECT_EQ(host.scenesAsked, std::vector<std::string>{"SFX/words.bdae"});
}

}  // namespace
