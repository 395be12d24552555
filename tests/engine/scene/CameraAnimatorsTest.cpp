// Camera animators driven by posted mouse and key events: the orbit and first-person viewers.

#include <gtest/gtest.h>

#include "engine/SEvent.h"
#include "engine/gui/ICursorControl.h"
#include "engine/scene/CCameraSceneNode.h"
#include "engine/scene/CSceneNodeAnimatorCameraFPS.h"
#include "engine/scene/CSceneNodeAnimatorCameraMaya.h"
#include "tests/engine/scene/SceneTestSupport.h"

#include <cmath>

namespace pravik::scene {
namespace {

// A cursor that is wherever the test puts it, in relative coordinates.
class TestCursor : public gui::ICursorControl {
public:
    // Only the float setters store into at; the int overloads do nothing and getPosition always
    // gives (0, 0), so the animators see this cursor only through getRelativePosition and the
    // float setters, which the first-person turn test reads back after recentring.
    void setVisible(bool) override {}
    bool isVisible() const override { return true; }
    void setPosition(const core::position2d<float>& p) override { at = p; }
    void setPosition(float x, float y) override { at = {x, y}; }
    void setPosition(const core::position2d<int>&) override {}
    void setPosition(int, int) override {}
    core::position2d<int> getPosition() override { return {0, 0}; }
    core::position2d<float> getRelativePosition() override { return at; }
    void setReferenceRect(core::rect<int>*) override {}
    // Starts in the middle, where the first-person animator finds no offset and so makes no turn.
    core::position2d<float> at{0.5f, 0.5f};
};

// Value-initialised, so the mouse coordinates and every field but the type and kind stay zero
// unless a test sets them, as the windowed move event further down does.
SEvent mouse(EMOUSE_INPUT_EVENT kind)
{
    SEvent e{};
    e.EventType = EET_MOUSE_INPUT_EVENT;
    e.MouseInput.Event = kind;
    return e;
}

// Each test gets the factory's camera aimed at (1, 2, 3); the orbit tests measure positions from
// that target.
class CameraAnimatorsTest : public test::SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        camera = static_cast<CCameraSceneNode*>(manager->addSceneNode("camera"));
        camera->setTarget({1, 2, 3});
    }
    // The cursor comes from new in the member initialiser below, and this drop releases that
    // reference; the test body, with every local animator, has already ended when TearDown runs.
    void TearDown() override
    {
        cursor->drop();
        SceneFixture::TearDown();
    }
    // The position is stored before the move event is posted, so it is in place when the animator
    // handles the move; the event must be taken.
    void move(CSceneNodeAnimatorCameraMaya& orbit, float x, float y)
    {
        cursor->at = {x, y};
        EXPECT_TRUE(orbit.onEvent(mouse(EMIE_MOUSE_MOVED)));
    }

    TestCursor* cursor = new TestCursor;
    CCameraSceneNode* camera = nullptr;
};

// Componentwise to within 1e-3, enough for positions that pass through sine and cosine.
void expectNear(const core::vector3d<float>& got, const core::vector3d<float>& want)
{
    EXPECT_NEAR(got.X, want.X, 1e-3f);
    EXPECT_NEAR(got.Y, want.Y, 1e-3f);
    EXPECT_NEAR(got.Z, want.Z, 1e-3f);
}

TEST_F(CameraAnimatorsTest, OrbitStartsAtTheTargetPlusSeventyAlongX)
{
    CSceneNodeAnimatorCameraMaya orbit(cursor);
    // The first frame binds the camera and sets it 70 units from the target along +x: (1, 2, 3)
    // gives (71, 2, 3).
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
    // Each case drags the middle button by offsets[i] from x = 0.25 at zoom speed kCases[i].speed,
    // and the traced results are 70 − speed × offset: 70 − 280 × 0.25 = 0 is committed, 70 − 200 ×
    // 0.5 = −30 is not so the zoom stays 70, and 70 − 40 × 0.5 = 50 is committed.
    const struct {
        float speed;
        float committed;
    } kCases[] = {{280.f, 0.f}, {200.f, 70.f}, {40.f, 50.f}};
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
        // While the button is held, a result of 0 or −30 shows as a distance of 0.1 from the
        // target; the third case's held distance is not checked.
        if (i < 2) {
            EXPECT_NEAR(held, 0.1f, 1e-4f);
        }
        // Release, then one more frame, commits the zoom that getCurrentZoom reports.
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
    // The press is only recorded by onEvent; this frame, before the cursor moves, fixes the drag's
    // starting point.
    orbit.animateNode(camera, 16);
    move(orbit, 0.5f + 0.06f, 0.5f);  // -1500 x -0.06: 90 degrees round y
    orbit.animateNode(camera, 32);
    // From (71, 2, 3) the camera swings a quarter turn round the target's vertical axis and keeps
    // its 70 units of distance.
    expectNear(camera->getPosition(), {1, 2, 3 + 70});
    orbit.onEvent(mouse(EMIE_LMOUSE_LEFT_UP));
    // After release the next frame leaves the camera where the drag put it.
    orbit.animateNode(camera, 48);
    expectNear(camera->getPosition(), {1, 2, 3 + 70});

    SEvent key{};
    key.EventType = EET_KEY_INPUT_EVENT;
    // onEvent returns false for a key event and for the wheel.
    EXPECT_FALSE(orbit.onEvent(key));
    EXPECT_FALSE(orbit.onEvent(mouse(EMIE_MOUSE_WHEEL)));
    // Through the camera, as the scene manager hands events on.
    camera->addAnimator(&orbit);
    EXPECT_TRUE(manager->postEventFromUser(mouse(EMIE_RMOUSE_PRESSED_DOWN)));
    // Index 2 is the one the right-button press sets.
    EXPECT_TRUE(orbit.isMouseKeyDown(2));
    camera->removeAnimators();
}

TEST_F(CameraAnimatorsTest, FactoryMakesAnActiveOrbitCamera)
{
    ISceneNode* node = manager->addSceneNode("cameraMaya", manager->getRootSceneNode());
    ASSERT_NE(node, nullptr);
    // The factory's orbit camera becomes the active camera and carries one orbit animator whose
    // only reference is the node's.
    EXPECT_EQ(manager->getActiveCamera(), node);
    ASSERT_EQ(node->getAnimators().size(), 1u);
    EXPECT_EQ(node->getAnimators()[0]->getType(), ESNAT_CAMERA_MAYA);
    EXPECT_EQ(node->getAnimators()[0]->getReferenceCount(), 1);
    // Made without a node, the animator comes back with one reference, which the caller drops.
    ISceneNodeAnimator* alone = manager->createSceneNodeAnimator("cameraMaya", nullptr);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->getReferenceCount(), 1);
    alone->drop();
}

SEvent key(int code, bool down)
{
    SEvent e{};
    e.EventType = EET_KEY_INPUT_EVENT;
    e.KeyInput.Key = code;
    e.KeyInput.PressedDown = down;
    return e;
}

TEST_F(CameraAnimatorsTest, FirstPersonFirstFrameNeitherMovesNorTurns)
{
    CSceneNodeAnimatorCameraFPS fps(cursor);
    camera->setPosition({0, 0, 0});
    camera->setTarget({0, 0, 500});
    // An off-centre cursor and a held forward key on the very first frame neither turn nor move
    // the camera; only the target is reset 100 units along the old direction.
    cursor->at = {0.7f, 0.2f};
    EXPECT_TRUE(fps.onEvent(key(0x26, true)));
    fps.animateNode(camera, 1000);
    expectNear(camera->getPosition(), {0, 0, 0});
    expectNear(camera->getTarget(), {0, 0, 100});  // the same direction, 100 ahead
}

TEST_F(CameraAnimatorsTest, FirstPersonCursorOffsetTurnsOnceAndRecentres)
{
    // With rotate speed 100, a cursor 0.1 right of the middle turns by 100 × 0.1 = 10 degrees,
    // towards negative yaw.
    CSceneNodeAnimatorCameraFPS fps(cursor, 100.f);
    camera->setPosition({0, 0, 0});
    camera->setTarget({0, 0, 100});
    fps.animateNode(camera, 0);
    fps.animateNode(camera, 16);  // the cursor stays in the middle: no turn
    expectNear(camera->getTarget(), {0, 0, 100});
    cursor->at = {0.6f, 0.5f};
    EXPECT_TRUE(fps.onEvent(mouse(EMIE_MOUSE_MOVED)));
    fps.animateNode(camera, 32);
    const float yaw = -10.f * 0.017453292f;
    expectNear(camera->getTarget(), {100 * std::sin(yaw), 0, 100 * std::cos(yaw)});
    // The turn puts the cursor back in the middle through a float setter, so the next frame finds
    // no offset.
    EXPECT_EQ(cursor->at.X, 0.5f);
    fps.animateNode(camera, 48);  // recentred: no further turn
    expectNear(camera->getTarget(), {100 * std::sin(yaw), 0, 100 * std::cos(yaw)});
}

TEST_F(CameraAnimatorsTest, FirstPersonPitchLimitAndJoystickWithoutCursor)
{
    const struct {
        float in, out;
    } limits[] = {{100, 88}, {200, 272}, {300, 300}, {-5, -5}, {50, 50}, {360.5f, 360.5f}};
    // Traced from the table: 100 becomes 88 and 200 becomes 272, while 300, −5, 50 and 360.5 come
    // back unchanged.
    for (const auto& l : limits)
        EXPECT_EQ(CSceneNodeAnimatorCameraFPS::limitPitch(l.in), l.out) << l.in;
    // No cursor control and no mouse event: the position (0, 0) turns yaw +50 and pitch -50 a frame.
    CSceneNodeAnimatorCameraFPS fps(nullptr, 100.f);
    camera->setPosition({0, 0, 0});
    camera->setTarget({0, 0, 100});
    fps.animateNode(camera, 0);
    // (0, 0) is 0.5 left of and above the middle, so each axis turns by 0.5 × 100 = 50 degrees.
    const float p = -50.f * 0.017453292f, y = 50.f * 0.017453292f;
    // The expected target lies 100 units out along the direction of pitch p and yaw y.
    expectNear(camera->getTarget(),
               {100 * std::cos(p) * std::sin(y), -100 * std::sin(p), 100 * std::cos(p) * std::cos(y)});
    // A move event without a cursor maps a 640 x 480 window onto 0..1: the middle stops the turn.
    SEvent middle = mouse(EMIE_MOUSE_MOVED);
    middle.MouseInput.X = 320;
    middle.MouseInput.Y = 240;
    // 320 of 640 and 240 of 480 are both 0.5, the middle.
    EXPECT_TRUE(fps.onEvent(middle));
    const core::vector3d<float> before = camera->getTarget();
    fps.animateNode(camera, 16);
    expectNear(camera->getTarget(), before);
}

TEST_F(CameraAnimatorsTest, FirstPersonKeysMoveWithOrWithoutHeight)
{
    for (const bool level : {true, false}) {
        // The last argument makes forward movement stay level (true) or follow the camera's pitch
        // (false); a move speed of 500 is kept as 0.5 a millisecond.
        CSceneNodeAnimatorCameraFPS fps(cursor, 100.f, 500.f, 0.f, nullptr, 0, level);
        camera->setPosition({0, 100, 0});
        camera->setTarget({0, 0, 100});  // 45 degrees down
        camera->updateAbsolutePosition();
        // The first frame only binds, as the first-person test above shows, so the next frame's
        // step counts 100 ms from time 0.
        fps.animateNode(camera, 0);
        fps.onEvent(key(0x26, true));
        fps.animateNode(camera, 100);  // 0.5 units a millisecond
        camera->updateAbsolutePosition();
        // Level: the whole 0.5 × 100 = 50 units go along +z; otherwise they follow the 45 degree
        // look, 50 × √0.5 down and 50 × √0.5 forward.
        if (level) {
            expectNear(camera->getPosition(), {0, 100, 50});
        } else {
            expectNear(camera->getPosition(), {0, 100 - 50 * std::sqrt(0.5f), 50 * std::sqrt(0.5f)});
        }
        fps.onEvent(key(0x26, false));
        fps.onEvent(key(0x25, true));  // strafe left: towards +x when looking along +z
        const core::vector3d<float> at = camera->getPosition();
        // Ten milliseconds at 0.5 a millisecond strafe 5 units along x.
        fps.animateNode(camera, 110);
        EXPECT_NEAR(camera->getPosition().X - at.X, 5.f, 1e-3f);
    }
}

TEST_F(CameraAnimatorsTest, FirstPersonKeyMapSpeedsAndClones)
{
    const SKeyMap map[] = {{EKA_MOVE_FORWARD, 'W'}, {7, 'Q'}, {EKA_JUMP_UP, ' '}};
    CSceneNodeAnimatorCameraFPS fps(cursor, 100.f, 500.f, 0.f, map, 3);
    // The entry with action 7 is not kept, so two entries remain and Q is refused below.
    EXPECT_EQ(fps.getKeyMap().size(), 2u);
    EXPECT_FALSE(fps.onEvent(key('Q', true)));
    EXPECT_FALSE(fps.onEvent(key(0x26, true)));  // the arrows are gone
    EXPECT_TRUE(fps.onEvent(key('W', true)));
    EXPECT_TRUE(fps.isKeyDown(EKA_MOVE_FORWARD));
    EXPECT_FALSE(fps.onEvent(mouse(EMIE_MOUSE_WHEEL)));
    fps.allKeysUp();
    EXPECT_FALSE(fps.isKeyDown(EKA_MOVE_FORWARD));
    // The constructor's 500 reads back as 0.5 a millisecond, while setMoveSpeed stores its
    // argument as given.
    EXPECT_EQ(fps.getMoveSpeed(), 0.5f);
    fps.setMoveSpeed(500.f);
    EXPECT_EQ(fps.getMoveSpeed(), 500.f);
    // false adopts the one reference createClone returns, so the clone goes with the pointer.
    boost::intrusive_ptr<ISceneNodeAnimator> clone(fps.createClone(), false);
    auto* copy = static_cast<CSceneNodeAnimatorCameraFPS*>(clone.get());
    EXPECT_EQ(copy->getMoveSpeed(), 500.f);
    EXPECT_EQ(copy->getKeyMap().size(), 2u);  // from the copy kept at construction
    // Only a camera is steered.
    test::RenderLog log;
    test::RecordingNode other(&log, "other", ESNRP_NONE);
    other.setPosition({1, 2, 3});
    // Two frames leave a node that is not a camera where it was.
    fps.animateNode(&other, 0);
    fps.animateNode(&other, 100);
    EXPECT_EQ(other.getPosition(), (core::vector3d<float>{1, 2, 3}));
}

TEST_F(CameraAnimatorsTest, FactoryMakesAnActiveFirstPersonCamera)
{
    ISceneNode* node = manager->addSceneNode("cameraFPS", manager->getRootSceneNode());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(manager->getActiveCamera(), node);
    ASSERT_EQ(node->getAnimators().size(), 1u);
    auto* fps = static_cast<CSceneNodeAnimatorCameraFPS*>(node->getAnimators()[0]);
    EXPECT_EQ(fps->getType(), ESNAT_CAMERA_FPS);
    // The factory's first-person camera is active, with defaults of 0.5 units a millisecond and
    // rotate speed 100.
    EXPECT_EQ(fps->getMoveSpeed(), 0.5f);
    EXPECT_EQ(fps->getRotateSpeed(), 100.f);
}

}  // namespace
}  // namespace pravik::scene
