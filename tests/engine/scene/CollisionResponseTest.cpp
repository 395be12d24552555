// The collision response animator over triangle selectors made from meshes and terrains.

#include <gtest/gtest.h>

#include "engine/io/CAttributes.h"
#include "engine/os/Timer.h"
#include "engine/scene/CCameraSceneNode.h"
#include "engine/scene/CGeometryCreator.h"
#include "engine/scene/CMeshSceneNode.h"
#include "engine/scene/CSceneNodeAnimatorCollisionResponse.h"
#include "engine/scene/CTerrainSceneNode.h"
#include "engine/scene/CTriangleSelector.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/engine/scene/TerrainTestSupport.h"

namespace pravik::scene {
namespace {

using V = core::vector3d<float>;

class CollisionResponseTest : public test::SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        os::Timer::setTime(0);  // the binding takes the engine clock, the frames the scene's
    }
    // A 200 x 200 square at height y, as two triangles facing up.
    boost::intrusive_ptr<CTriangleSelector> floorAt(float y)
    {
        // false adopts the reference from new, so the selector lives as long as a returned pointer
        // does.
        boost::intrusive_ptr<CTriangleSelector> floor(new CTriangleSelector(), false);
        // The two triangles share the diagonal from (−100, y, −100) to (100, y, 100) and together
        // cover x and z from −100 to 100.
        floor->addTriangle({{-100, y, -100}, {100, y, 100}, {-100, y, 100}});
        floor->addTriangle({{-100, y, -100}, {100, y, -100}, {100, y, 100}});
        return floor;
    }
    test::RenderLog log;
};

TEST_F(CollisionResponseTest, BindsFirstAndDoesNothingWithoutAWorld)
{
    test::RecordingNode ball(&log, "ball", ESNRP_NONE), other(&log, "other", ESNRP_NONE);
    ball.setPosition({0, 50, 0});
    auto floor = floorAt(0);
    // Default gravity is (0, −0.1, 0); ball is the node named at construction, and another node is
    // animated below.
    CSceneNodeAnimatorCollisionResponse response(manager, floor.get(), &ball, {5, 5, 5});
    EXPECT_EQ(response.getGravity(), V(0, -0.1f, 0));
    other.setPosition({0, 50, 0});
    response.animateNode(&other, 16);  // binds only
    EXPECT_EQ(other.getPosition(), V(0, 50, 0));
    // Animating a different node rebinds the animator to it; that frame moves nothing, and the
    // next applies gravity.
    EXPECT_EQ(response.getNode(), &other);
    response.animateNode(&other, 32);
    EXPECT_LT(other.getPosition().Y, 50.f);  // now it falls

    // With no world the animator leaves its node where it is.
    CSceneNodeAnimatorCollisionResponse idle(manager, nullptr, &ball);
    ball.setPosition({3, 4, 5});
    idle.animateNode(&ball, 16);
    EXPECT_EQ(ball.getPosition(), V(3, 4, 5));
}

TEST_F(CollisionResponseTest, FallingGravityGrowsWithTheTimeFallen)
{
    test::RecordingNode ball(&log, "ball", ESNRP_NONE);
    // Far above the floor, so every frame here is free fall.
    ball.setPosition({0, 100000, 0});
    auto floor = floorAt(0);
    CSceneNodeAnimatorCollisionResponse response(manager, floor.get(), &ball, {5, 5, 5});
    response.animateNode(&ball, 16);  // gravity x 1, then falling from 16
    EXPECT_NEAR(ball.getPosition().Y, 100000 - 0.1f, 0.02f);
    EXPECT_TRUE(response.isFalling());
    for (unsigned t = 32; t <= 192; t += 16)
        response.animateNode(&ball, t);
    response.animateNode(&ball, 200);
    const float before = ball.getPosition().Y;
    response.animateNode(&ball, 216);  // (216 - 16) x 16 = 3200
    // Each frame drops by gravity × time fallen × frame length: 0.1 × 200 × 16 = 320 units, within
    // 0.05.
    EXPECT_NEAR(before - ball.getPosition().Y, 0.1f * 3200, 0.05f);
    // Removing the world ends the fall.
    response.setWorld(nullptr);
    EXPECT_FALSE(response.isFalling());
}

TEST_F(CollisionResponseTest, ComesToRestOnTheFloorAndOnATerrain)
{
    test::RecordingNode ball(&log, "ball", ESNRP_NONE);
    ball.setPosition({10, 40, 10});
    auto floor = floorAt(2);
    // A gentle pull: a fall of a few units a frame at most, well under the radius.
    CSceneNodeAnimatorCollisionResponse response(manager, floor.get(), &ball, {5, 5, 5}, {0, -1, 0});
    for (unsigned t = 16; t <= 3000; t += 16)
        response.animateNode(&ball, t);
    // At rest the ellipsoid's centre is one radius, 5, above the floor at 2.
    EXPECT_NEAR(ball.getPosition().Y, 2 + 5, 1.f);
    EXPECT_FALSE(response.isFalling());

    // A tilted terrain (heights rise along the grid rows) as the world.
    auto* terrain = new CTerrainSceneNode(nullptr, -1, 4, 17, ETPS_17, {0, 0, 0}, {}, {4, 0.5f, 4});
    manager->getRootSceneNode()->addChild(terrain);
    // The root's child list now holds the terrain, so the local reference is dropped.
    terrain->drop();
    std::vector<video::SColor> pixels(17 * 17);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 17; ++x)
            pixels[size_t(y * 17 + x)] = video::SColor(0, (unsigned char)(x * 2), 0, 255);
    ASSERT_TRUE(test::loadHeightMap(*terrain, pixels, 17, 17, 0));
    boost::intrusive_ptr<CTriangleSelector> ground(new CTriangleSelector(terrain), false);
    // 17 × 17 samples give 16 × 16 cells of two triangles each.
    EXPECT_EQ(ground->getTriangleCount(), 16 * 16 * 2);
    test::RecordingNode rock(&log, "rock", ESNRP_NONE);
    rock.setPosition({30, 30, 30});
    CSceneNodeAnimatorCollisionResponse onTerrain(manager, ground.get(), &rock, {3, 3, 3}, {0, -1, 0});
    for (unsigned t = 16; t <= 4000; t += 16)
        onTerrain.animateNode(&rock, t);
    const V at = rock.getPosition();
    // The rock settles one radius, 3, above the terrain height under its final x and z.
    EXPECT_NEAR(at.Y, terrain->getHeight(at.X, at.Z) + 3, 1.f);
}

TEST_F(CollisionResponseTest, CameraTargetFollowsTheCorrection)
{
    auto* camera = static_cast<CCameraSceneNode*>(manager->addSceneNode("camera"));
    camera->setPosition({0, 10, 0});
    camera->setTarget({0, 10, 100});
    auto floor = floorAt(0);
    // Zero gravity, so only the floor's correction moves the camera.
    CSceneNodeAnimatorCollisionResponse response(manager, floor.get(), camera, {1, 1, 1}, {0, 0, 0});
    camera->setPosition({0, -10, 0});  // pushed through the floor: held above it
    response.animateNode(camera, 16);
    const float corrected = camera->getPosition().Y;
    EXPECT_GT(corrected, 0.f);
    // The target moves by the same vertical shift as the position: 10 plus corrected − (−10).
    EXPECT_NEAR(camera->getTarget().Y, 10 + (corrected - (-10)), 1e-3f);
    // Not moved, no gravity: nothing changes.
    const V target = camera->getTarget();
    response.animateNode(camera, 32);
    EXPECT_EQ(camera->getTarget(), target);
}

TEST_F(CollisionResponseTest, AttributesAndClone)
{
    // No world and no node: this response is used only for its attributes.
    CSceneNodeAnimatorCollisionResponse response(manager, nullptr, nullptr);
    boost::intrusive_ptr<io::CAttributes> stored(new io::CAttributes(driver.get()), false);
    response.serializeAttributes(stored.get());
    EXPECT_EQ(stored->getVector3d("Gravity"), V(0, -0.1f, 0));
    // With no radius given, the radius is (30, 60, 30) and AnimateCameraTarget is true.
    EXPECT_EQ(stored->getVector3d("Radius"), V(30, 60, 30));
    EXPECT_TRUE(stored->getBool("AnimateCameraTarget"));
    response.setGravity({0, -100, 0});
    EXPECT_EQ(response.getGravity(), V(0, -100, 0));
    stored->setAttribute("Radius", V(1, 2, 3));
    stored->setAttribute("AnimateCameraTarget", false);
    // Gravity is read back from the store as well, so the (0, −100, 0) just set gives way to the
    // stored (0, −0.1, 0).
    response.deserializeAttributes(stored.get());
    EXPECT_EQ(response.getEllipsoidRadius(), V(1, 2, 3));
    EXPECT_EQ(response.getGravity(), V(0, -0.1f, 0));
    EXPECT_FALSE(response.getAnimateCameraTarget());
    boost::intrusive_ptr<ISceneNodeAnimator> clone(response.createClone(), false);
    // The clone carries the gravity read from the attributes.
    EXPECT_EQ(static_cast<CSceneNodeAnimatorCollisionResponse*>(clone.get())->getGravity(), V(0, -0.1f, 0));
    ISceneNodeAnimator* made = manager->createSceneNodeAnimator("collisionResponse", nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getType(), ESNAT_COLLISION_RESPONSE);
    made->drop();
}

TEST_F(CollisionResponseTest, MeshSelectorTakesWorldTrianglesAndSkipsBadIndices)
{
    auto cube = createCubeMesh(1, driver.get(), 2.f);
    ASSERT_NE(cube, nullptr);
    CMeshSceneNode node(cube, -1, {10, 0, 0});
    // The absolute transform must be up to date before the selector reads it.
    node.updateAbsolutePosition();
    // Given a node, the selector keeps the mesh's triangles moved by the node's absolute
    // transform, so every corner lies within about 1 of x = 10.
    CTriangleSelector selector(cube.get(), &node);
    EXPECT_EQ(selector.getTriangleCount(), 12);
    for (const auto& t : selector.getAllTriangles()) {
        EXPECT_NEAR(t.pointA.X, 10, 1.01f);
        EXPECT_NEAR(t.pointB.X, 10, 1.01f);
    }
    std::vector<core::triangle3d<float>> out(12);
    int written = -1;
    selector.getTriangles(out.data(), 12, written, core::aabbox3d<float>(-2, -2, -2, 2, 2, 2), nullptr);
    EXPECT_EQ(written, 0);  // the box round the mesh's own origin misses the moved cube
    core::CMatrix4<float> back;
    back.setTranslation({-10, 0, 0});
    // The box round x = 10 selects all twelve, and back then moves them to around x = 0.
    selector.getTriangles(out.data(), 12, written, core::aabbox3d<float>(8, -2, -2, 12, 2, 2), &back);
    EXPECT_EQ(written, 12);  // chosen where they are, then moved
    EXPECT_NEAR(out[0].pointA.X, 0, 1.01f);
    // The count argument caps the output: even a box round everything writes only 1.
    selector.getTriangles(out.data(), 1, written, core::aabbox3d<float>(-100, -100, -100, 100, 100, 100), nullptr);
    EXPECT_EQ(written, 1);
    // An index past the vertices drops its triangle.
    auto buffer = cube->getMeshBuffer(0);
    auto* indices = static_cast<unsigned short*>(buffer->PrimitiveStream.IndexBuffer->getData());
    // The index is written into the mesh's own buffer, so the selector built next meets 60000,
    // beyond the cube's vertices, and keeps 11 of 12 triangles.
    indices[0] = 60000;
    EXPECT_EQ(CTriangleSelector(cube.get(), nullptr).getTriangleCount(), 11);
}

}  // namespace
}  // namespace pravik::scene
