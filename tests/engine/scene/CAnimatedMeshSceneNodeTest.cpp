// The frame-animated mesh node: loop bounds, the frame over time, the end callback, attributes.

#include <gtest/gtest.h>

#include "engine/io/CAttributes.h"
#include "engine/os/Timer.h"
#include "engine/scene/CAnimatedMeshSceneNode.h"
#include "engine/scene/CMesh.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace pravik::scene {
namespace {

boost::intrusive_ptr<SAnimatedMesh> framesMesh(int frames)
{
    boost::intrusive_ptr<SAnimatedMesh> mesh(new SAnimatedMesh());
    for (int i = 0; i < frames; ++i)
        mesh->Meshes.push_back(boost::intrusive_ptr<IMesh>(new CMesh()));
    return mesh;
}

struct CountingEnd : IAnimationEndCallBack {
    void OnAnimationEnd(IAnimatedMeshSceneNode*) override { ++calls; }
    int calls = 0;
};

class CAnimatedMeshSceneNodeTest : public test::SceneFixture {};

TEST_F(CAnimatedMeshSceneNodeTest, FrameLoopsAreOrderedAndClampedToTheMesh)
{
    // The boolean false makes the pointer take over the reference that new already holds, so the
    // node is released when the pointer goes away. A ten-frame mesh gives frames 0 to 9, and the
    // defaults cover all of them.
    boost::intrusive_ptr<CAnimatedMeshSceneNode> node(new CAnimatedMeshSceneNode(framesMesh(10)), false);
    EXPECT_EQ(node->getStartFrame(), 0);
    EXPECT_EQ(node->getEndFrame(), 9);
    const struct {
        int begin, end, start, last;
    } kLoops[] = {{7, 3, 3, 7}, {-5, 20, 0, 9}, {12, 15, 9, 9}};
    for (const auto& l : kLoops) {
        SCOPED_TRACE(l.begin);
        EXPECT_TRUE(node->setFrameLoop(l.begin, l.end));
        EXPECT_EQ(node->getStartFrame(), l.start);
        EXPECT_EQ(node->getEndFrame(), l.last);
        // Each accepted loop also resets the current frame to its new start.
        EXPECT_EQ(node->getFrameNr(), float(l.start));
    }
}

TEST_F(CAnimatedMeshSceneNodeTest, FrameFollowsTheTimeLoopingOrOnce)
{
    const struct {
        const char* why;
        float rate;
        bool looping;
        unsigned elapsed;
        float frame;
    } kCases[] = {
        {"looping", 0.025f, true, 500, 2.5f},
        {"backwards", -0.025f, true, 100, 7.5f},
        {"once, at the end", 0.025f, false, 400, 10.f},
        {"once, past the end", 0.025f, false, 5000, 10.f},
        {"rate 0", 0.f, true, 700, 0.f},
        {"loop under a millisecond", 100.f, true, 12345, 0.f},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        boost::intrusive_ptr<CAnimatedMeshSceneNode> node(new CAnimatedMeshSceneNode(framesMesh(11)), false);
        node->setAnimationSpeed(c.rate * 1000);
        node->setLoopMode(c.looping);
        node->setFrameLoop(0, 10);
        // Times are taken from the running timer so the elapsed time is measured from the moment
        // the loop was set.
        const unsigned begin = os::Timer::getTime();
        EXPECT_NEAR(node->frameAt(begin + c.elapsed), c.frame, 1e-4f);
    }
}

TEST_F(CAnimatedMeshSceneNodeTest, EndCallbackHearsEveryStepPastTheEnd)
{
    boost::intrusive_ptr<CAnimatedMeshSceneNode> node(new CAnimatedMeshSceneNode(framesMesh(11)), false);
    auto* end = new CountingEnd;
    node->setAnimationEndCallback(end);
    node->setLoopMode(false);
    node->setFrameLoop(0, 10);
    const unsigned begin = os::Timer::getTime();
    // At 400 ms the frame reaches the end, but the callback has not fired yet.
    node->onAnimate(begin + 400);
    EXPECT_EQ(node->getFrameNr(), 10.f);
    EXPECT_EQ(end->calls, 0);
    // Each step after the end frame fires the callback again, so two steps count two calls.
    node->onAnimate(begin + 401);
    node->onAnimate(begin + 402);
    EXPECT_EQ(end->calls, 2);
    node->setAnimationEndCallback(nullptr);
    // Clearing the callback drops the node's hold on it, which leaves only the reference from new.
    // That reference is then dropped by hand.
    EXPECT_EQ(end->getReferenceCount(), 1);
    end->drop();
}

TEST_F(CAnimatedMeshSceneNodeTest, WithoutAMeshItHasAnEmptyBoxAndTheFactoryMakesOne)
{
    ISceneNode* node = manager->addSceneNode("animatedMesh", manager->getRootSceneNode());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getType(), ESNT_ANIMATED_MESH);
    // With no mesh, the node reports a zero box and no materials, and asking for material 0 gives
    // null. Updating and drawing such a node must also go through.
    EXPECT_TRUE(node->getBoundingBox() == core::aabbox3d<float>(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(node->getMaterialCount(), 0u);
    EXPECT_EQ(node->getMaterial(0), nullptr);
    manager->update(16);
    manager->drawAll();
    auto* animated = static_cast<CAnimatedMeshSceneNode*>(node);
    animated->setMesh(nullptr);
    EXPECT_EQ(animated->getMesh(), nullptr);

    // The rate is written as stored, so it reads back unchanged.
    animated->setAnimationSpeed(25);
    animated->setLoopMode(false);
    boost::intrusive_ptr<io::CAttributes> stored(new io::CAttributes(driver.get()), false);
    animated->serializeAttributes(stored.get());
    // The node set at 25 frames per second stores 25 / 1000 = 0.025.
    EXPECT_FLOAT_EQ(stored->getFloat("FramesPerSecond"), 0.025f);
    EXPECT_FALSE(stored->getBool("Looping"));
    boost::intrusive_ptr<CAnimatedMeshSceneNode> copy(new CAnimatedMeshSceneNode(nullptr), false);
    copy->deserializeAttributes(stored.get());
    // A node without a mesh, loaded from the stored attributes, stays at frame 0 at time 0.
    EXPECT_FLOAT_EQ(copy->frameAt(0), 0.f);
    boost::intrusive_ptr<ISceneNode> cloned(animated->clone(), false);
    EXPECT_EQ(cloned->getType(), ESNT_ANIMATED_MESH);
}

}  // namespace
}  // namespace pravik::scene
