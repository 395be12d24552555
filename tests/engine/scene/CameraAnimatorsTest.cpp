// Camera animators driven by posted mouse events: the orbit viewer.

#include <gtest/gtest.h>

#include "engine/SEvent.h"
#include "engine/gui/ICursorControl.h"
#include "engine/scene/CCameraSceneNode.h"
#include "engine/scene/CSceneNodeAnimatorCameraMaya.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace pravik::scene {
namespace {

// A cursor that is wherever the test puts it, in relative coordinates.
class TestCursor : public gui::ICursorControl {
public:
    void setVisible(bool) override {}
    bool isVisible() const override { return true; }
    void setPosition(const core::position2d<float>& p) override { at = p; }
    void setPosition(float x, float y) override { at = {x, y}; }
    void setPosition(const core::position2d<int>&) override {}
    void setPosition(int, int) override {}
    core::position2d<int> getPosition() override { return {0, 0}; }
    core::position2d<float> getRelativePosition() override { return at; }
    void setReferenceRect(core::rect<int>*) override {}
    core::position2d<float> at{0.5f, 0.5f};
};

SEvent mouse(EMOUSE_INPUT_EVENT kind)
{
    SEvent e{};
    e.EventType = EET_MOUSE_INPUT_EVENT;
    e.MouseInput.Event = kind;
    return e;
}

class CameraAnimatorsTest : public test::SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        camera = static_cast<CCameraSceneNode*>(manager->addSceneNode("camera"));
        camera->setTarget({1, 2, 3});
    }
    void TearDown() override
    {
        cursor->drop();
        SceneFixture::TearDown();
    }
    void move(CSceneNodeAnimatorCameraMaya& orbit, float x, float y)
    {
        cursor->at = {x, y};
        EXPECT_TRUE(orbit.onEvent(mouse(EMIE_MOUSE_MOVED)));
    }

    TestCursor* cursor = new TestCursor;
    CCameraSceneNode* camera = nullptr;
};

void expectNear(const core::vector3d<float>& got, const core::vector3d<float>& want)
{
    EXPECT_NEAR(got.X, want.X, 1e-3f);
    EXPECT_NEAR(got.Y, want.Y, 1e-3f);
    EXPECT_NEAR(got.Z, want.Z, 1e-3f);
}

TEST_F(CameraAnimatorsTest, OrbitStartsAtTheTargetPlusSeventyAlongX)
{
    CSceneNodeAnimatorCameraMaya orbit(cursor);
    orbit.animateNode(camera, 0);
    expectNear(camera->getPosition(), {71, 2, 3});
    expectNear(camera->getTarget(), {1, 2, 3});
    expectNear(camera->getUpVector(), {0, 1, 0});
    // A target set from outside is not taken while the same camera stays attached.
    camera->setTarget({50, 50, 50});
    orbit.animateNode(camera, 16);
    expectNear(camera->getTarget(), {1, 2, 3});
}

TEST_F(CameraAnimatorsTest, ZoomClampsWhileHeldAndCommitsOnlyNonNegativeResults)
{
    const struct { float speed; float committed; } kCases[] = {{280.f, 0.f}, {200.f, 70.f}, {40.f, 50.f}};
    const float offsets[] = {0.25f, 0.5f, 0.5f};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CSceneNodeAnimatorCameraMaya orbit(cursor, -1500.f, kCases[i].speed, 1500.f);
        move(orbit, 0.25f, 0.5f);
        EXPECT_TRUE(orbit.onEvent(mouse(EMIE_MMOUSE_PRESSED_DOWN)));
        orbit.animateNode(camera, 0);  // the drag starts here
        move(orbit, 0.25f + offsets[i], 0.5f);
        orbit.animateNode(camera, 16);
        const float held = (camera->getPosition() - camera->getTarget()).getLength();
        if (i < 2) EXPECT_NEAR(held, 0.1f, 1e-4f);
        EXPECT_TRUE(orbit.onEvent(mouse(EMIE_MMOUSE_LEFT_UP)));
        orbit.animateNode(camera, 32);
        EXPECT_NEAR(orbit.getCurrentZoom(), kCases[i].committed, 1e-3f);
    }
}

TEST_F(CameraAnimatorsTest, LeftDragOrbitsAndOnlyMouseEventsAreTaken)
{
    CSceneNodeAnimatorCameraMaya orbit(cursor);
    orbit.animateNode(camera, 0);
    orbit.onEvent(mouse(EMIE_LMOUSE_PRESSED_DOWN));
    orbit.animateNode(camera, 16);
    move(orbit, 0.5f + 0.06f, 0.5f);  // -1500 x -0.06: 90 degrees round y
    orbit.animateNode(camera, 32);
    expectNear(camera->getPosition(), {1, 2, 3 + 70});
    orbit.onEvent(mouse(EMIE_LMOUSE_LEFT_UP));
    orbit.animateNode(camera, 48);
    expectNear(camera->getPosition(), {1, 2, 3 + 70});

    SEvent key{};
    key.EventType = EET_KEY_INPUT_EVENT;
    EXPECT_FALSE(orbit.onEvent(key));
    EXPECT_FALSE(orbit.onEvent(mouse(EMIE_MOUSE_WHEEL)));
    // Through the camera, as the scene manager hands events on.
    camera->addAnimator(&orbit);
    EXPECT_TRUE(manager->postEventFromUser(mouse(EMIE_RMOUSE_PRESSED_DOWN)));
    EXPECT_TRUE(orbit.isMouseKeyDown(2));
    camera->removeAnimators();
}

TEST_F(CameraAnimatorsTest, FactoryMakesAnActiveOrbitCamera)
{
    ISceneNode* node = manager->addSceneNode("cameraMaya", manager->getRootSceneNode());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(manager->getActiveCamera(), node);
    ASSERT_EQ(node->getAnimators().size(), 1u);
    EXPECT_EQ(node->getAnimators()[0]->getType(), ESNAT_CAMERA_MAYA);
    EXPECT_EQ(node->getAnimators()[0]->getReferenceCount(), 1);
    ISceneNodeAnimator* alone = manager->createSceneNodeAnimator("cameraMaya", nullptr);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->getReferenceCount(), 1);
    alone->drop();
}

}  // namespace
}  // namespace pravik::scene
