/*
 * Exercises the scene node animator that loading a bres scene puts on its root node. Each test
 * writes a scene file, loads it with CColladaDatabase::constructScene and finds the animator with
 * animatorOf. It then drives the animator through the scene manager's update or the root's
 * onAnimate, and reads node positions, bindings, the current block and fired events. The tests
 * cover playback with streamed and resident segments, clip choice, step interpolation,
 * compatibility queries, rebinding, binding to morph and particle targets, and corrupted streamed
 * key data.
 */
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/collada/CSceneNodeAnimator.h"
#include "tests/engine/collada/SceneFileTestSupport.h"
#include "engine/io/CAttributes.h"
#include "tools/formats/BresAnimation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

using namespace pravik;
using namespace pravik::collada;
namespace bres = formats::bres;

namespace {

// Node "node1" moving along x: 0 at 0 ms, 5 at 500, 10 at 1000 (clip "idle" in two streamed
// segments), 30 at 3000 (clip "move", one resident segment). Events at 0, 500 (two names), 1000.
std::string animatedScene(bool streamed)
{
    bres::Writer w;
    bres::addVisualScene(w, "Scene01", {{"node1", {}}});
    // Each key stores three floats (x, 1, 2), so Y and Z stay fixed and only X follows the keys
    // given to the segment.
    auto seg = [](std::vector<std::int32_t> times, std::vector<float> xs) {
        std::vector<float> values;
        for (float x : xs)
            values.insert(values.end(), {x, 1.f, 2.f});
        return bres::keyData({bres::keyArray(times), bres::keyArray(values)});
    };
    bres::SAnimationsSpec spec;
    // A single animation record for node1, so the animator has exactly one target.
    spec.animations = {{"node1", 1}};
    // Clip ranges in milliseconds: "idle" covers 0 to 1000 and "move" covers 1000 to 3000.
    spec.clips = {{"idle", 0, 1000}, {"move", 1000, 3000}};
    spec.start = 0;
    spec.end = 3000;
    // The two idle segments are streamed or resident as the caller asks. The move segment is
    // always resident.
    spec.segments = {{0, 500, seg({0, 500}, {0, 5}), streamed},
                     {500, 1000, seg({500, 1000}, {5, 10}), streamed},
                     {1000, 3000, seg({1000, 3000}, {10, 30}), false}};
    // The event at 500 carries two names, so two callbacks fire at one time.
    spec.events = {{0, {"begin"}}, {500, {"half", "step"}}, {1000, {"end"}}};
    return bres::finishAnimated(w, spec);
}

class SceneAnimator : public test::SceneFileFixture {
protected:
    // Returns the first animator on the root that is a CSceneNodeAnimator, or null when the root
    // has none.
    CSceneNodeAnimator* animatorOf(CRootSceneNode* root)
    {
        for (scene::ISceneNodeAnimator* a : root->getAnimators())
            if (auto* s = dynamic_cast<CSceneNodeAnimator*>(a))
                return s;
        return nullptr;
    }
    // Event callback with a plain function signature. self is the vector handed to
    // setEventsCallback, and each event appends its name and elapsed time to it.
    static void count(const STriggeredEvent& e, void* self)
    {
        static_cast<std::vector<std::pair<std::string, int>>*>(self)->emplace_back(e.name, e.elapsed);
    }
    // Its registry is checked to stay at two entries or fewer during playback and to be empty once
    // the scene is removed.
    CAnimationStreamingManager streaming;
};

TEST_F(SceneAnimator, PlaysTheIdleClipThroughTheSceneManager)
{
    // Key time of each event name, used to compute the elapsed time an event should report.
    const std::map<std::string, int> keyTime = {{"begin", 0}, {"half", 500}, {"step", 500}, {"end", 1000}};
    // The same checks run once with streamed idle segments and once with resident ones.
    for (bool streamed : {true, false}) {
        SCOPED_TRACE(streamed ? "streamed" : "resident");
        const std::string path = write(streamed ? "anim.bdae" : "resident.bdae", animatedScene(streamed));
        CRootSceneNode* root = CColladaDatabase::constructScene(driver.get(), path.c_str(), nullptr);
        ASSERT_NE(root, nullptr) << manager->getLastError();
        // After addChild the scene manager's root holds its own reference, so dropping ours keeps
        // the node alive until removeAll below.
        sceneManager->getRootSceneNode()->addChild(root);
        root->drop();  // the scene holds it
        CSceneNodeAnimator* animator = animatorOf(root);
        ASSERT_NE(animator, nullptr);
        scene::ISceneNode* node = root->getSceneNodeFromUID("node1");
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(animator->getTargetCount(), 1);
        EXPECT_EQ(animator->getBinding(0).target, node);
        std::vector<std::pair<std::string, int>> events;
        animator->setEventsCallback(&SceneAnimator::count, &events);

        int wraps = 0;
        std::size_t seen = 0;
        // 120 frames of 16 ms make 1920 ms. That is almost two runs of the 1000 ms idle clip, so
        // the time wraps exactly once, around frame 62 (63 × 16 = 1008).
        for (int frame = 0; frame < 120; ++frame) {
            // The time, the current block and that block's next link are taken before the update,
            // so a block change can be checked against the block that was prepared.
            const int before = animator->getTimelineCtrl()->getCurrentTime();
            CAnimationBlock* prepared = animator->getCurrentBlock() ? animator->getCurrentBlock()->getNext() : nullptr;
            CAnimationBlock* previous = animator->getCurrentBlock();
            sceneManager->update(16.f);
            const int t = animator->getTimelineCtrl()->getCurrentTime();
            if (t < before)
                ++wraps;
            // Keys run linearly from 0 at 0 ms to 10 at 1000 ms, so X is t / 100. For example, t =
            // 250 gives 2.5.
            EXPECT_NEAR(node->getPosition().X, float(t) / 100.f, 1e-4f) << "frame " << frame;
            EXPECT_EQ(node->getPosition().Y, 1.f);
            EXPECT_LE(streaming.getRegistry().size(), 2u);
            ASSERT_TRUE(animator->getCurrentBlock());
            EXPECT_TRUE(animator->getCurrentBlock()->covers(t));
            EXPECT_NE(animator->getCurrentBlock()->getNext(), nullptr);  // the next one is prepared
            // When the block changes, the new block must be the one linked as next before the
            // update, not one found by a fresh search.
            if (previous && animator->getCurrentBlock() != previous) {
                EXPECT_EQ(animator->getCurrentBlock(), prepared) << "frame " << frame;  // found through the links
            }
            // Elapsed: how long before this frame's time the key lies, across the wrap too.
            for (; seen < events.size(); ++seen) {
                const int key = keyTime.at(events[seen].first);
                // After the wrap t is taken modulo 1000. With t = 8, "end" (key 1000) gives 8 +
                // 1000 - 1000 = 8, and "begin" (key 0) also gives 8.
                EXPECT_EQ(events[seen].second, t >= key ? t - key : t + 1000 - key) << events[seen].first;
            }
        }
        EXPECT_EQ(wraps, 1);
        std::map<std::string, int> fired;
        for (const auto& e : events)
            ++fired[e.first];
        // In 1920 ms, begin fires at 0 and after the wrap, half and step fire at 500 and 1500, and
        // end fires only at the single wrap.
        EXPECT_EQ(fired["begin"], 2);
        EXPECT_EQ(fired["half"], 2);
        EXPECT_EQ(fired["step"], 2);
        EXPECT_EQ(fired["end"], 1);
        for (std::size_t i = 0; i + 1 < events.size(); ++i)
            if (events[i].first == "end") {
                EXPECT_EQ(events[i + 1].first, "begin");  // the wrap fires the end, then the start
            }
        // Removing the scene releases every streamed block, which leaves the streaming registry
        // empty.
        sceneManager->getRootSceneNode()->removeAll();
        EXPECT_TRUE(streaming.getRegistry().empty());
    }
}

TEST_F(SceneAnimator, ClipsBindingAndAttributes)
{
    const std::string path = write("anim.bdae", animatedScene(false));
    CRootSceneNode* root = CColladaDatabase::constructScene(driver.get(), path.c_str(), nullptr);
    ASSERT_NE(root, nullptr) << manager->getLastError();
    CSceneNodeAnimator* animator = animatorOf(root);
    ASSERT_NE(animator, nullptr);
    // A freshly built animator starts on clip 0, "idle".
    EXPECT_EQ(animator->getTimelineCtrl()->getCurrentClipIndex(), 0);
    // The name matches "move" regardless of case and returns its index.
    EXPECT_EQ(animator->setAnimationClip("MOVE"), 1);
    // The first call sets the start. 1000 ms later the move clip is at 2000, halfway from 10 at
    // 1000 to 30 at 3000, which gives 20.
    root->onAnimate(0);
    root->onAnimate(1000);
    EXPECT_NEAR(root->getSceneNodeFromUID("node1")->getPosition().X, 20.f, 1e-4f);

    // Step mode applies the key at or before the time.
    animator->setInterpolationMode(CSceneNodeAnimator::EIM_STEP);
    // The latest key at or before this time is the one at 1000, so X holds at 10 instead of being
    // interpolated.
    root->onAnimate(1500);
    EXPECT_NEAR(root->getSceneNodeFromUID("node1")->getPosition().X, 10.f, 1e-4f);

    // A value computed into a caller buffer leaves the node alone.
    std::vector<float> buffer(std::size_t(animator->getTargetsSize()) / 4, -1.f);
    EXPECT_EQ(animator->getTargetsSize(), 12);
    // Still in step mode, so this time also takes the key at 1000.
    animator->computeAnimationValues(1600, buffer.data());
    EXPECT_NEAR(buffer[0], 10.f, 1e-4f);

    // Compatibility: position X on the same target matches the position binding; scale does not.
    SChannelView x{"node1", 2, 0}, s{"node1", 10, 0}, other{"node2", 1, 0};
    EXPECT_EQ(animator->hasCompatibleTarget(x), 0);
    EXPECT_EQ(animator->hasCompatibleTarget(s), -1);
    EXPECT_EQ(animator->hasCompatibleTarget(other), -1);
    // The compatibility table is indexed by one channel type and tested with another.
    // emitterParameterName gives a channel type's particle parameter name, or null where it has
    // none.
    const auto* table = pravik::collada::detail::compatibilityTable();
    EXPECT_TRUE(table[9].test(5));
    EXPECT_FALSE(table[9].test(10));
    EXPECT_TRUE(table[105].test(109));
    EXPECT_STREQ(pravik::collada::detail::emitterParameterName(59), "SizeScale");
    EXPECT_EQ(pravik::collada::detail::emitterParameterName(26), nullptr);

    // Bound once: a second onBind with the same node does not rebind.
    animator->setTarget(0, nullptr, nullptr);
    animator->onBind(root);
    EXPECT_EQ(animator->getBinding(0).target, nullptr);
    // Unbinding forgets the bound node, so the next onBind resolves the targets again.
    animator->onUnbindAll();
    EXPECT_EQ(animator->getBoundNode(), nullptr);
    animator->onBind(root);
    EXPECT_NE(animator->getBinding(0).target, nullptr);

    io::CAttributes attributes(nullptr);
    // The serialized times are in seconds: the 3000 ms end becomes 3.
    animator->serializeAttributes(&attributes);
    EXPECT_FLOAT_EQ(attributes.getFloat("End"), 3.f);
    EXPECT_FLOAT_EQ(attributes.getFloat("Length"), 3.f);
    // This root was never added to the scene manager, so this drop is the only release.
    root->drop();
}

// Targets a scene's root registers for the animation to find.
struct SMorphMesh : IMorphTargetWeights {
    // Index 0 is the base weight, 1 and 2 are the morph targets. Any other index returns null.
    float weights[3] = {1.f, 0.f, 0.f};  // the base, then two targets
    const char* getUID() const override { return "morphA"; }
    float* getTargetWeight(int t) override { return t >= 0 && t < 3 ? &weights[t] : nullptr; }
};
// Answers only "BirthRate" and "SizeScale". It reports an over-life curve only for the size scale,
// and only when built with curve set.
struct SParticles : IParticleSystemParameters {
    const char* uid;
    bool sizeCurve;
    float birthRate = 0.f, sizeScale[3] = {};
    SParticles(const char* id, bool curve) : uid(id), sizeCurve(curve) {}
    const char* getUID() const override { return uid; }
    void* getParticleSystemParameter(const char* name) override
    {
        return std::strcmp(name, "BirthRate") == 0   ? static_cast<void*>(&birthRate)
               : std::strcmp(name, "SizeScale") == 0 ? static_cast<void*>(sizeScale)
                                                     : nullptr;
    }
    bool hasOverLifeCurve(E_SCALE scale) const override { return sizeCurve && scale == ES_SIZE; }
};

TEST_F(SceneAnimator, BindsEachChannelTypeToItsTarget)
{
    bres::Writer w;
    bres::addVisualScene(w, "Scene01", {{"node1", {}}, {"Dummy01", {}}});
    // Thirteen records of assorted channel types on node1, Dummy01, two morph UIDs, two particle
    // UIDs in mixed case, and an unknown target "none".
    const std::vector<bres::SAnimationSpec> records = {{"Dummy01", 1},
                                                       {"node1", 6, 1, 4, 0, 6, 1},
                                                       {"node1", 7, 1, 4, 0, 6, 1},
                                                       {"node1", 8, 1, 4, 0, 6, 1},
                                                       {"node1", 9, 1, 4, 0, 6, 1},
                                                       {"node1", 2, 1, 4, 0, 6, 1},
                                                       {"morphA", 14, 1, 4, 0, 6, 1, 1, 1},
                                                       {"morphA", 14, 1, 4, 0, 6, 1, 1, 5},
                                                       {"morphB", 14, 1, 4, 0, 6, 1},
                                                       {"SPARKS", 28, 1, 4, 0, 6, 1},
                                                       {"sparks", 59},
                                                       {"flare", 59},
                                                       {"none", 28, 1, 4, 0, 6, 1}};
    bres::SAnimationsSpec spec;
    spec.animations = records;
    spec.end = 100;
    // One segment with a single key at 0 whose values begin 1, 2, 3, 4. Every bound channel reads
    // from it.
    spec.segments = {{0, 100,
                      bres::keyData({bres::keyArray(std::vector<std::int32_t>{0}),
                                     bres::keyArray(std::vector<float>{1.f, 2.f, 3.f, 4.f})})}};
    const std::string path = write("bind.bdae", bres::finishAnimated(w, spec));
    CRootSceneNode* root = CColladaDatabase::constructScene(driver.get(), path.c_str(), nullptr);
    ASSERT_NE(root, nullptr) << manager->getLastError();
    CSceneNodeAnimator* animator = animatorOf(root);
    ASSERT_NE(animator, nullptr);
    ASSERT_EQ(animator->getTargetCount(), int(records.size()));

    SMorphMesh morph;
    SParticles sparks("Sparks", true), flare("flare", false);
    root->addMorphingMesh(&morph);
    root->addParticleSystem(&sparks);
    root->addParticleSystem(&flare);
    float kept[3] = {};
    // Storage for record 10 that a bind must keep, because the particle system it names has a size
    // curve.
    animator->setTarget(10, kept, nullptr);  // the curve-driven scale keeps this
    animator->forceBind();
    scene::ISceneNode* node = root->getSceneNodeFromUID("node1");
    // Expected target per record, in record order. Particle UIDs match regardless of case:
    // "SPARKS" reaches the system registered as "Sparks". A morph record with an out-of-range
    // target number, or naming an unregistered mesh, stays null.
    const void* expected[] = {nullptr, nullptr,           nullptr, nullptr, node,
                              node,    &morph.weights[2], nullptr, nullptr, &sparks.birthRate,
                              kept,    flare.sizeScale,   nullptr};
    for (int i = 0; i < animator->getTargetCount(); ++i)
        EXPECT_EQ(animator->getBinding(i).target, expected[i]) << "record " << i << " type " << records[i].channelType;

    // Applying writes the bound storage: the morph weight and the birth rate take key 0's value.
    root->onAnimate(0);
    EXPECT_EQ(morph.weights[2], 1.f);
    EXPECT_EQ(sparks.birthRate, 1.f);
    EXPECT_EQ(morph.weights[1], 0.f);

    // Morph channels are compatible by target and morph target number, whatever their type.
    EXPECT_EQ(animator->hasCompatibleTarget(SChannelView{"morphA", 14, 5}), 7);
    EXPECT_EQ(animator->hasCompatibleTarget(SChannelView{"morphA", 14, 2}), -1);
    // The registrations are removed before the root is dropped.
    root->removeMorphingMesh(&morph);
    root->removeParticleSystem(&sparks);
    root->removeParticleSystem(&flare);
    root->drop();
}

TEST_F(SceneAnimator, HostileStreamedSegmentsApplyNothing)
{
    std::string file = animatedScene(true);
    // Break the streamed key data at the end of the file: a descriptor count past its segment.
    const std::size_t trailingStart = file.size() - 2 * bres::keyData({bres::keyArray(std::vector<std::int32_t>{0, 0}),
                                                                       bres::keyArray(std::vector<float>(6, 0.f))})
                                                            .size();
    file[trailingStart] = char(0x7F);
    const std::string path = write("broken.bdae", file);
    CRootSceneNode* root = CColladaDatabase::constructScene(driver.get(), path.c_str(), nullptr);
    ASSERT_NE(root, nullptr) << manager->getLastError();
    scene::ISceneNode* node = root->getSceneNodeFromUID("node1");
    // A known position. If it survives two animation steps, the broken segment applied nothing.
    node->setPosition(core::vector3d<float>(7, 7, 7));
    root->onAnimate(0);
    root->onAnimate(100);
    EXPECT_EQ(node->getPosition(), core::vector3d<float>(7, 7, 7));
    root->drop();
}

}  // namespace
