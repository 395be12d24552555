/*
 * Exercises the scene collision manager: mapping between 3D positions and screen points through a
 * camera, picking scene nodes by ray against bounding boxes, and moving an ellipsoid against
 * triangles from a selector. CListSelector serves a fixed triangle list. The fixture adds a camera
 * over the null driver's screen and empty nodes with ids and positions, updating the scene after
 * each addition before the queries run.
 */
#include "engine/scene/CSceneCollisionManager.h"

#include <gtest/gtest.h>

#include "engine/scene/CCameraSceneNode.h"
#include "engine/scene/CEmptySceneNode.h"
#include "engine/scene/ITriangleSelector.h"
#include "tests/engine/scene/SceneTestSupport.h"

#include <numbers>

namespace pravik::scene {
namespace {

using core::vector3d;

// Hands out a fixed list of triangles, transformed when asked.
class CListSelector : public ITriangleSelector {
public:
    explicit CListSelector(std::vector<core::triangle3d<float>> triangles) : m_triangles(std::move(triangles)) {}
    int getTriangleCount() const override { return int(m_triangles.size()); }
    // The box argument is ignored: triangles are handed out in list order up to capacity, each
    // copied and moved through transform when one is given.
    void getTriangles(core::triangle3d<float>* out, int capacity, int& written, const core::aabbox3d<float>&,
                      const core::CMatrix4<float>* transform) const override
    {
        // written restarts at zero, so it counts only this call's triangles.
        written = 0;
        for (const auto& t : m_triangles) {
            if (written >= capacity)
                break;
            core::triangle3d<float> copy = t;
            if (transform) {
                transform->transformVect(copy.pointA);
                transform->transformVect(copy.pointB);
                transform->transformVect(copy.pointC);
            }
            out[written++] = copy;
        }
    }

private:
    std::vector<core::triangle3d<float>> m_triangles;
};

class CSceneCollisionManagerTest : public test::SceneFixture {
protected:
    ISceneCollisionManager& collisions() { return *manager->getSceneCollisionManager(); }
    // The render device's camera over the null driver's 600 x 1024 screen.
    CCameraSceneNode* addDeviceCamera()
    {
        auto* camera = static_cast<CCameraSceneNode*>(manager->addSceneNode("camera"));
        camera->setPosition(vector3d<float>(0, 0, 512));
        camera->setTarget({0, 0, 0});
        // Looking down -Z from z = 512 with a vertical view angle of pi / 2, the visible
        // half-height at z = 0 is 512 * tan(pi / 4) = 512 and the half-width 512 * 600 / 1024 =
        // 300.
        camera->setFOV(std::numbers::pi_v<float> / 2);
        camera->setAspectRatio(600.f / 1024.f);
        manager->update(0);
        manager->drawAll();
        return camera;
    }
    ISceneNode* addBox(int id, const vector3d<float>& position, ISceneNode* parent = nullptr)
    {
        // An empty node, placed relative to parent when one is given.
        ISceneNode* node = manager->addSceneNode("empty", parent);
        node->setID(id);
        node->setPosition(position);
        manager->update(0);
        return node;
    }
};

TEST_F(CSceneCollisionManagerTest, ScreenPointsAndRaysForTheDeviceCamera)
{
    // Without a camera the projection answers (-1000, -1000).
    EXPECT_EQ(collisions().getScreenCoordinatesFrom3DPosition({0, 0, 0}), core::position2d<int>(-1000, -1000));
    addDeviceCamera();
    // The origin lies on the view axis, so it maps to the screen centre (300, 512).
    EXPECT_EQ(collisions().getScreenCoordinatesFrom3DPosition({0, 0, 0}), core::position2d<int>(300, 512));
    // (300, 512, 0) sits at the half-width and half-height worked out for the camera, so it lands
    // on the top-right corner (600, 0).
    EXPECT_EQ(collisions().getScreenCoordinatesFrom3DPosition({300, 512, 0}), core::position2d<int>(600, 0));
    // z = 600 lies behind the camera at z = 512 and gives (-10000, -10000).
    EXPECT_EQ(collisions().getScreenCoordinatesFrom3DPosition({0, 0, 600}), core::position2d<int>(-10000, -10000));

    for (const core::position2d<int> p : {core::position2d<int>(300, 512), core::position2d<int>(150, 256)}) {
        SCOPED_TRACE(p.X);
        const core::line3d<float> ray = collisions().getRayFromScreenCoordinates(p);
        EXPECT_EQ(ray.start, vector3d<float>(0, 0, 512));
        const core::position2d<int> back = collisions().getScreenCoordinatesFrom3DPosition(ray.end);
        // Each ray, cast from the camera, projects back onto its own screen point within one pixel
        // of rounding.
        EXPECT_NEAR(back.X, p.X, 1);
        EXPECT_NEAR(back.Y, p.Y, 1);
    }
}

TEST_F(CSceneCollisionManagerTest, BoxPickingWithMasksAndDebugObjects)
{
    addDeviceCamera()->setVisible(false);  // its frustum box is no candidate
    ISceneNode* nearBox = addBox(3, {0, 0, 100});
    ISceneNode* farBox = addBox(4, {0, 0, -100});
    // The child's absolute z is 100 - 300 = -200, further along the ray than the far box at -100.
    ISceneNode* child = addBox(8, {0, 0, -300}, nearBox);  // behind the far box
    const core::line3d<float> ray({0, 0, 500}, {0, 0, -500});
    // Mask 0 takes any node; otherwise a node qualifies only when id & mask is non-zero, so 4
    // picks id 4 but not 3 or 8, and 8 picks only id 8, while a skipped node's children are still
    // searched.
    const struct {
        const char* why;
        int mask;
        bool skipDebug;
        bool debugNear;
        ISceneNode* want;
    } cases[] = {
        {"no mask: the nearest", 0, false, false, nearBox},
        {"mask 4: not the id-3 node, its child is searched", 4, false, false, farBox},
        {"mask 8: the child under a skipped parent", 8, false, false, child},
        {"debug object kept", 0, false, true, nearBox},
        {"debug object skipped", 0, true, true, farBox},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The debug flag is set anew for each case, so each case sees only its own setting.
        nearBox->setIsDebugObject(c.debugNear);
        EXPECT_EQ(collisions().getSceneNodeFromRayBB(ray, c.mask, c.skipDebug), c.want);
    }
    nearBox->setIsDebugObject(false);
    nearBox->setVisible(false);  // hides its subtree too
    EXPECT_EQ(collisions().getSceneNodeFromRayBB(ray, 8, false), nullptr);
    // The screen centre's ray runs down the view axis, and with nearBox hidden the far box is the
    // first hit.
    EXPECT_EQ(collisions().getSceneNodeFromScreenCoordinatesBB({300, 512}), farBox);
}

TEST_F(CSceneCollisionManagerTest, EllipsoidUnderGravityRestsOnTheFloor)
{
    // A floor quad at y = 0, wound so that its plane normal faces up.
    const float s = 100;
    auto* floor = new CListSelector({{{-s, 0, -s}, {s, 0, -s}, {s, 0, s}}, {{-s, 0, -s}, {s, 0, s}, {-s, 0, s}}});
    core::triangle3d<float> hit;
    bool falling = true;
    // Starting 10 above the floor with no velocity, gravity carries the ellipsoid down until its Y
    // radius of 2 rests on y = 0.
    const vector3d<float> rest = collisions().getCollisionResultPosition(floor, {0, 10, 0}, {1, 2, 1}, {0, 0, 0}, hit,
                                                                         falling, 0.0005f, {0, -20, 0});
    EXPECT_FALSE(falling);
    EXPECT_NEAR(rest.Y, 2.f, 0.01f);  // the ellipsoid's lower pole touches the floor
    EXPECT_EQ(hit.pointA.Y, 0.f);

    const vector3d<float> fall = collisions().getCollisionResultPosition(floor, {500, 10, 0}, {1, 2, 1}, {0, 0, 0}, hit,
                                                                         falling, 0.0005f, {0, -20, 0});
    EXPECT_TRUE(falling);  // beside the floor
    // At x = 500 no triangle is hit, so the full gravity of -20 moves it from y = 10 to -10.
    EXPECT_FLOAT_EQ(fall.Y, -10.f);
    // A radius with a zero Y component returns the start position unchanged, whatever the
    // velocity.
    EXPECT_EQ(collisions().getCollisionResultPosition(floor, {1, 2, 3}, {1, 0, 1}, {0, -5, 0}, hit, falling, 0.0005f,
                                                      {0, 0, 0}),
              vector3d<float>(1, 2, 3));

    vector3d<float> point;
    // A vertical segment from y = 50 to -50 crosses the floor at y = 0.
    EXPECT_TRUE(collisions().getCollisionPoint({{10, 50, 10}, {10, -50, 10}}, floor, point, hit));
    EXPECT_NEAR(point.Y, 0.f, 1e-4f);
    EXPECT_FALSE(collisions().getCollisionPoint({{10, 50, 10}, {10, -50, 10}}, nullptr, point, hit));
    // No selector, or a segment whose ends coincide, finds no point.
    EXPECT_FALSE(collisions().getCollisionPoint({{10, 5, 10}, {10, 5, 10}}, floor, point, hit));
    floor->drop();

    float root = -1;
    // x * x - x = 0 has roots 0 and 1.
    EXPECT_FALSE(CSceneCollisionManager::getLowestRoot(1, -1, 0, 1, &root));  // roots 0 and 1 are both excluded
    // With c = 0.21 the discriminant is 1 - 0.84 = 0.16, giving roots (1 - 0.4) / 2 = 0.3 and 0.7;
    // the lower one is under the limit 1 and is returned.
    EXPECT_TRUE(CSceneCollisionManager::getLowestRoot(1, -1, 0.21f, 1, &root));
    EXPECT_NEAR(root, 0.3f, 1e-5f);
}

}  // namespace
}  // namespace pravik::scene
