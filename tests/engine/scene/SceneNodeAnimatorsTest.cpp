// The standard animators: where they put their node over time, what they save and read back,
// and how the default factory names and builds them.

#include <gtest/gtest.h>

#include "engine/io/CAttributes.h"
#include "engine/io/SAttributeReadWriteOptions.h"
#include "engine/scene/CDefaultSceneNodeFactory.h"
#include "engine/scene/CSceneNodeAnimatorCollisionResponse.h"
#include "engine/scene/CEmptySceneNode.h"
#include "engine/scene/CSceneNodeAnimatorDelete.h"
#include "engine/scene/CSceneNodeAnimatorFlyCircle.h"
#include "engine/scene/CSceneNodeAnimatorFlyStraight.h"
#include "engine/scene/CSceneNodeAnimatorFollowSpline.h"
#include "engine/scene/CSceneNodeAnimatorRotation.h"
#include "engine/scene/CSceneNodeAnimatorTexture.h"
#include "engine/video/ETexture.h"
#include "engine/video/ITexture.h"
#include "tests/engine/scene/SceneTestSupport.h"

#include <boost/intrusive_ptr.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace pravik::scene {
namespace {

using V = core::vector3d<float>;

// Builds on the shared fixture with one empty node per test. The node is made after the base SetUp
// and dropped before the base TearDown, so it lives entirely inside the manager's lifetime.
class SceneNodeAnimatorsTest : public test::SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // Not attached to any parent: the fixture holds its only reference until TearDown.
        node = new CEmptySceneNode(-1);
    }
    void TearDown() override
    {
        // Released before the base class drops the manager, the reverse of SetUp's order.
        node->drop();
        SceneFixture::TearDown();
    }
    // Runs one animation step at time t and reports where it left the node. The node carries over
    // between calls in a test, so a step that does not move it returns the previous position.
    V at(ISceneNodeAnimator& a, unsigned t)
    {
        a.animateNode(node, t);
        return node->getPosition();
    }
    boost::intrusive_ptr<io::CAttributes> attributes()
    {
        // The false adopts the new object's initial reference rather than adding one, so the
        // attributes are freed with the last pointer.
        return boost::intrusive_ptr<io::CAttributes>(new io::CAttributes(driver.get()), false);
    }
    // Makes n textures of 4 x 4 named "t0", "t1" and so on.
    std::vector<CSceneNodeAnimatorTexture::TexturePtr> textures(int n)
    {
        std::vector<CSceneNodeAnimatorTexture::TexturePtr> out;
        video::STextureDesc desc;
        desc.width = desc.height = 4;
        for (int i = 0; i < n; ++i)
            out.push_back(driver->createTexture(("t" + std::to_string(i)).c_str(), desc));
        return out;
    }

    ISceneNode* node = nullptr;
};

void expectNear(const V& got, const V& want, float tolerance = 1e-3f)
{
    EXPECT_NEAR(got.X, want.X, tolerance);
    EXPECT_NEAR(got.Y, want.Y, tolerance);
    EXPECT_NEAR(got.Z, want.Z, tolerance);
}

TEST_F(SceneNodeAnimatorsTest, FlyCircleStartsOppositeXAndTurnsTowardMinusZ)
{
    // Starts at 1000 ms, centre (1,2,3), radius 10, 0.001 radians per ms about the y axis.
    CSceneNodeAnimatorFlyCircle circle(1000, {1, 2, 3}, 10.f, 0.001f, {0, 1, 0});
    // A quarter turn at 0.001 radians per ms takes pi/2 / 0.001, about 1570.8 ms.
    const float quarter = 3.14159265f / 2 / 0.001f;
    // At its start time the node sits one radius toward minus X of the centre: (-9,2,3).
    expectNear(at(circle, 1000), {1 - 10, 2, 3});
    // A quarter turn later it is one radius toward minus Z: (1,2,-7). The 0.02 tolerance covers
    // rounding 1570.8 ms to 1571.
    expectNear(at(circle, 1000 + unsigned(quarter + 0.5f)), {1, 2, 3 - 10}, 0.02f);

    // Built with no axis it stays on its centre; read from attributes it orbits about y.
    CSceneNodeAnimatorFlyCircle still(0, {5, 5, 5}, 10.f, 0.001f, {0, 0, 0});
    expectNear(at(still, 700), {5, 5, 5});
    auto stored = attributes();
    still.serializeAttributes(stored.get());
    still.deserializeAttributes(stored.get());
    // With the y axis from the round trip, start time 0 puts it one radius toward minus X, like
    // the first circle.
    expectNear(at(still, 0), {5 - 10, 5, 5});
}

TEST_F(SceneNodeAnimatorsTest, FlyStraightTravelsOnceOrLoopsAndAZeroTimeSitsOnTheEnd)
{
    // Every case flies from the origin to (100,0,0), starting at 100 ms. Here time is the travel
    // duration and at is the moment asked about.
    const struct {
        const char* why;
        unsigned time;
        bool loop;
        unsigned at;
        V want;
    } kCases[] = {
        {"start", 1000, false, 100, {0, 0, 0}},
        {"last millisecond", 1000, false, 100 + 999, {99.9f, 0, 0}},
        {"arrived", 1000, false, 100 + 1000, {100, 0, 0}},
        {"stays", 1000, false, 100 + 50000, {100, 0, 0}},
        {"loop halfway", 1000, true, 100 + 500, {50, 0, 0}},
        {"loop jumps back", 1000, true, 100 + 1000, {0, 0, 0}},
        {"zero time", 0, false, 100, {100, 0, 0}},
        {"zero time looping", 0, true, 5000, {100, 0, 0}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        // Built fresh per case so no state carries over. For example, 999 ms of a 1000 ms flight
        // is 99.9 units along.
        CSceneNodeAnimatorFlyStraight fly({0, 0, 0}, {100, 0, 0}, c.time, c.loop, 100);
        const V p = at(fly, c.at);
        expectNear(p, c.want, 0.01f);
        // Checked apart from the distance, so a non-finite position from a zero travel time is
        // reported as such.
        EXPECT_TRUE(std::isfinite(p.X));
    }
}

TEST_F(SceneNodeAnimatorsTest, FollowSplinePassesItsPointsOnceASecondRoundTheRing)
{
    const V a{0, 0, 0}, b{10, 5, 10};
    // At speed 1 it reaches one point every 1000 ms and wraps after the last: 0 ms is a, 1000 ms
    // is b, 2000 ms is a again.
    CSceneNodeAnimatorFollowSpline ring(0, {a, b}, 1.f, 0.5f);
    expectNear(at(ring, 0), a);
    expectNear(at(ring, 1000), b);
    expectNear(at(ring, 2000), a);
    // Between control points the node is strictly between them on X, not snapped to either one.
    const V mid = at(ring, 500);
    EXPECT_GT(mid.X, 0.f);
    EXPECT_LT(mid.X, 10.f);

    // A single point holds the node on it at any time.
    CSceneNodeAnimatorFollowSpline one(0, {b}, 1.f, 0.5f);
    expectNear(at(one, 1234), b);
    node->setPosition({7, 7, 7});
    // An empty list leaves the node where the test put it.
    CSceneNodeAnimatorFollowSpline none(0, {}, 1.f, 0.5f);
    expectNear(at(none, 1234), {7, 7, 7});
}

TEST_F(SceneNodeAnimatorsTest, SplinePointsSaveWithTheEditorsZeroAndReadBackWithoutIt)
{
    const std::vector<V> points{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    CSceneNodeAnimatorFollowSpline spline(0, points, 2.f, 0.25f);
    io::SAttributeReadWriteOptions editor;
    editor.Flags = 2;
    auto stored = attributes();
    // With these options three points are written as four numbered entries.
    spline.serializeAttributes(stored.get(), &editor);
    for (unsigned k = 1; k <= 4; ++k)
        EXPECT_TRUE(stored->existsAttribute((std::string("Point") + char(k)).c_str())) << k;
    EXPECT_FALSE(stored->existsAttribute((std::string("Point") + char(5)).c_str()));
    EXPECT_FALSE(stored->existsAttribute("Point3"));  // the number is a character code, not a digit

    CSceneNodeAnimatorFollowSpline back(0, {}, 0.f, 0.f);
    // Reading with the same options drops the extra entry and restores the three points exactly.
    back.deserializeAttributes(stored.get(), &editor);
    EXPECT_EQ(back.getPoints(), points);
    CSceneNodeAnimatorFollowSpline plain(0, {}, 0.f, 0.f);
    // Without the options, all four stored entries come back as points.
    plain.deserializeAttributes(stored.get());
    EXPECT_EQ(plain.getPoints().size(), 4u);
}

TEST_F(SceneNodeAnimatorsTest, RotationAddsItsStepsUnnormalisedAndOnlyOncePerTime)
{
    CSceneNodeAnimatorRotation spin(0, core::quaternion(0.1f, 0, 0, 0));
    spin.animateNode(node, 20);
    // From identity (0,0,0,1), 20 ms adds two steps of 0.1 on X and leaves W at 1. The steps are
    // added, not multiplied in, and nothing normalises the result.
    EXPECT_EQ(node->getRotation(), core::quaternion(0.2f, 0, 0, 1));
    // A second call at the same time adds nothing.
    spin.animateNode(node, 20);
    EXPECT_EQ(node->getRotation(), core::quaternion(0.2f, 0, 0, 1));
    spin.animateNode(node, 30);
    // Ten more milliseconds add exactly one more step.
    EXPECT_FLOAT_EQ(node->getRotation().X, 0.3f);
}

TEST_F(SceneNodeAnimatorsTest, FlipBookFramesAndAStoreOfMoreTexturesKeepTheEndTime)
{
    // Four frames of 250 ms, no loop, start 0. The frame is t/250, held at the last frame: 750 ms
    // gives 3, and 99999 ms still gives 3.
    CSceneNodeAnimatorTexture book(textures(4), 250, false, 0);
    const struct {
        unsigned t;
        size_t frame;
    } kFrames[] = {{0, 0}, {249, 0}, {250, 1}, {750, 3}, {999, 3}, {1000, 3}, {99999, 3}};
    for (const auto& f : kFrames)
        EXPECT_EQ(book.frameAt(f.t), f.frame) << f.t;

    auto stored = attributes();
    CSceneNodeAnimatorTexture eight(textures(8), 250, false, 0);
    eight.serializeAttributes(stored.get());
    // The end time worked out for four frames, 1000 ms, survives reading eight. At 999 ms the
    // frame is 999/250 = 3, but from 1000 ms the last of the eight, frame 7, shows.
    book.deserializeAttributes(stored.get());
    ASSERT_EQ(book.getTextures().size(), 8u);
    EXPECT_EQ(book.frameAt(999), 3u);
    EXPECT_EQ(book.frameAt(1000), 7u);

    // A zero time per frame shows the last entry instead of dividing by it.
    CSceneNodeAnimatorTexture zero(textures(3), 0, true, 0);
    // Even when looping, every time maps to index 2.
    EXPECT_EQ(zero.frameAt(0), 2u);
    EXPECT_EQ(zero.frameAt(12345), 2u);
}

TEST_F(SceneNodeAnimatorsTest, NumberedListsStopAt255Items)
{
    std::vector<V> many(300, V{1, 1, 1});
    CSceneNodeAnimatorFollowSpline spline(0, many, 1.f, 0.5f);
    auto stored = attributes();
    spline.serializeAttributes(stored.get());
    // Two other attributes plus 255 numbered points; the other 45 points are not written.
    EXPECT_EQ(stored->getAttributeCount(), 2 + 255);
    // 256 does not fit in the name's byte and becomes 0. Reading stops at 255, so this entry is
    // ignored.
    stored->addVector3d((std::string("Point") + char(0)).c_str(), V{});  // what item 256 would be called
    spline.deserializeAttributes(stored.get());
    EXPECT_EQ(spline.getPoints().size(), 255u);
}

TEST_F(SceneNodeAnimatorsTest, DeletionQueuesAfterItsTimeUnlessEditing)
{
    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing);
        // The manager parameter the deletion animator checks; each pass runs once with it off and
        // once with it on.
        manager->getParameters().setAttribute("VUV_Editor", editing);
        ISceneNode* doomed = manager->addSceneNode("empty", manager->getRootSceneNode());
        ASSERT_NE(doomed, nullptr);
        CSceneNodeAnimatorDelete deletion(manager, 100);
        // At exactly the deletion time nothing is queued yet.
        deletion.animateNode(doomed, 100);
        manager->clearDeletionList();
        ASSERT_EQ(manager->getRootSceneNode()->getChildren().size(), 1u);
        // One millisecond later the node is queued, and clearDeletionList removes it unless
        // editing.
        deletion.animateNode(doomed, 101);
        manager->clearDeletionList();
        EXPECT_EQ(manager->getRootSceneNode()->getChildren().size(), editing ? 1u : 0u);
        // Clears what the editing pass kept, so the next pass starts with an empty root.
        manager->getRootSceneNode()->removeAll();
    }
}

TEST_F(SceneNodeAnimatorsTest, FactoryBuildsEveryStandardNameAndAddsItToTheTarget)
{
    // Listed in enum order, so name i must give type i.
    const char* const kNames[] = {"flyCircle", "flyStraight", "followSpline", "rotation", "texture", "deletion"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(kNames[i]);
        ISceneNodeAnimator* a = manager->createSceneNodeAnimator(kNames[i], node);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->getType(), E_SCENE_NODE_ANIMATOR_TYPE(i));
        // One reference is the caller's and one is the target node's.
        EXPECT_EQ(a->getReferenceCount(), 2);
        ISceneNodeAnimator* copy = a->createClone();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getType(), a->getType());
        copy->drop();
        a->drop();
    }
    // All six stay attached to the node after the caller's references are dropped.
    EXPECT_EQ(node->getAnimators().size(), 6u);
    // An unknown name gives null and attaches nothing.
    EXPECT_EQ(manager->createSceneNodeAnimator("fly", node), nullptr);
    CDefaultSceneNodeAnimatorFactory factory(manager, nullptr);
    EXPECT_EQ(factory.getTypeFromName("fly"), ESNAT_OTHER);
    // Index 9 is past the creatable list; only indices up to 8 have names.
    EXPECT_EQ(factory.getCreateableSceneNodeAnimatorType(9), ESNAT_OTHER);
    EXPECT_STREQ(factory.getCreateableSceneNodeAnimatorTypeName(8u), "cameraMaya");
    EXPECT_EQ(factory.getCreateableSceneNodeAnimatorTypeName(9u), nullptr);
}

TEST_F(SceneNodeAnimatorsTest, FactoryCollisionResponseMovesItsTarget)
{
    CDefaultSceneNodeAnimatorFactory factory(manager, nullptr);
    ISceneNodeAnimator* a = factory.createSceneNodeAnimator(ESNAT_COLLISION_RESPONSE, node);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->getType(), ESNAT_COLLISION_RESPONSE);
    // Made directly by the factory with node as its target; the cast rests on the type check
    // above.
    EXPECT_EQ(static_cast<CSceneNodeAnimatorCollisionResponse*>(a)->getNode(), node);
    a->drop();
}

}  // namespace
}  // namespace pravik::scene
