/*
 * Drives a camera as a first-person viewer. onEvent records the cursor position and whether each
 * mapped action is held. Each animateNode call reads yaw and pitch from the camera's current
 * target and turns them by the cursor's offset from the middle. It then moves the position by the
 * held actions, scaled by the milliseconds since the last call, and sets the target 100 units
 * ahead. The first call only records the time and cursor, so its elapsed time is zero.
 */
#include "engine/scene/CSceneNodeAnimatorCameraFPS.h"

#include "engine/SEvent.h"
#include "engine/gui/ICursorControl.h"
#include "engine/scene/ICameraSceneNode.h"

#include <cmath>

namespace pravik::scene {

namespace {

constexpr double kToDegrees = 57.29577951308232;
constexpr float kToRadians = 0.017453292f;

core::vector3d<float> normalized(core::vector3d<float> v)
{
    if (v.getLengthSQ() != 0) v.normalize();
    return v;
}

// Adds or subtracts 360 once, which is enough here: yaw from atan2 lies in -180 to 180 and pitch
// in -90 to 90, so -30 becomes 330.
float wrap(double degrees)
{
    if (degrees < 0) degrees += 360.0;
    else if (degrees >= 360.0) degrees -= 360.0;
    return float(degrees);
}

}  // namespace

// MoveSpeed is kept per millisecond: 500 becomes 0.5, so a 16 ms frame moves 8 units.
CSceneNodeAnimatorCameraFPS::CSceneNodeAnimatorCameraFPS(gui::ICursorControl* cursor, float rotateSpeed,
                                                         float moveSpeed, float jumpSpeed, const SKeyMap* keyMap,
                                                         unsigned keyMapSize, bool noVerticalMovement)
    : CursorControl(cursor), MoveSpeed(moveSpeed / 1000.f), RotateSpeed(rotateSpeed), JumpSpeed(jumpSpeed),
      NoVerticalMovement(noVerticalMovement)
{
    if (CursorControl) CursorControl->grab();
    // The raw array is also copied so createClone can rebuild from it. A null or empty map leaves
    // that copy empty, which gives a clone the defaults too.
    if (keyMap && keyMapSize) {
        ConstructionKeyMap.assign(keyMap, keyMap + keyMapSize);
        setKeyMap(keyMap, keyMapSize);
    } else {
        KeyMap = {{EKA_MOVE_FORWARD, 0x26},
                  {EKA_MOVE_BACKWARD, 0x28},
                  {EKA_STRAFE_LEFT, 0x25},
                  {EKA_STRAFE_RIGHT, 0x27},
                  {EKA_JUMP_UP, 0x4A}};
    }
}

CSceneNodeAnimatorCameraFPS::~CSceneNodeAnimatorCameraFPS()
{
    if (CursorControl) CursorControl->drop();
}

void CSceneNodeAnimatorCameraFPS::setKeyMap(const SKeyMap* map, unsigned count)
{
    // Clearing first means a null map leaves no bindings. Actions outside 0 to EKA_COUNT-1 are
    // dropped because they index CursorKeys.
    KeyMap.clear();
    if (!map) return;
    for (unsigned i = 0; i < count; ++i)
        if (map[i].Action >= 0 && map[i].Action < EKA_COUNT) KeyMap.push_back(map[i]);
}

void CSceneNodeAnimatorCameraFPS::allKeysUp()
{
    for (bool& key : CursorKeys) key = false;
}

bool CSceneNodeAnimatorCameraFPS::onEvent(const SEvent& event)
{
    // Without a cursor control the position is the event's pixel divided by 640 and 480: X 480
    // gives 0.75.
    if (event.EventType == EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == EMIE_MOUSE_MOVED) {
        if (CursorControl) CursorPos = CursorControl->getRelativePosition();
        else
            CursorPos = core::position2d<float>(float(event.MouseInput.X - 320) / 640.f + 0.5f,
                                                float(event.MouseInput.Y - 240) / 480.f + 0.5f);
        return true;
    }
    if (event.EventType == EET_KEY_INPUT_EVENT) {
        // Presses and releases both set the state. The first entry with a matching key code wins,
        // and unmapped keys return false so other receivers still get them.
        for (const SKeyMap& entry : KeyMap)
            if (entry.KeyCode == event.KeyInput.Key) {
                CursorKeys[entry.Action] = event.KeyInput.PressedDown;
                return true;
            }
    }
    return false;
}

// Pitch runs 0 to 360, with values near 360 looking up. With maxAngle 88, 100 becomes 88, 200
// becomes 272 and 350 stays.
float CSceneNodeAnimatorCameraFPS::limitPitch(float pitch, float maxAngle)
{
    if (pitch > 2 * maxAngle && pitch < 360.f - maxAngle) return 360.f - maxAngle;
    if (pitch > maxAngle && pitch < 360.f - maxAngle) return maxAngle;
    return pitch;
}

void CSceneNodeAnimatorCameraFPS::animateNode(ISceneNode* node, unsigned timeMs)
{
    if (!node || node->getType() != ESNT_CAMERA) return;
    auto* camera = static_cast<ICameraSceneNode*>(node);
    if (FirstUpdate) {
        if (CursorControl) CenterCursor = CursorPos = CursorControl->getRelativePosition();
        LastAnimationTime = timeMs;
        FirstUpdate = false;
    }
    // Unsigned subtraction survives timer wraparound: last 4294967290 and now 5 give 11 ms.
    const float elapsed = float(unsigned(timeMs - LastAnimationTime));
    LastAnimationTime = timeMs;

    core::vector3d<float> pos = camera->getPosition();
    // Read from the camera each call, so a target set elsewhere is respected. Pitch is 0 when
    // level and grows as the view tips down.
    const core::vector3d<float> view = camera->getTarget() - camera->getAbsolutePosition();
    float yaw = wrap(std::atan2(double(view.X), double(view.Z)) * kToDegrees);
    float pitch = wrap(
        std::atan2(std::sqrt(double(view.X) * view.X + double(view.Z) * view.Z), double(view.Y)) * kToDegrees - 90.0);
    // Offsets from 0.5 are scaled by RotateSpeed: cursor X 0.6 with speed 100 takes 10 degrees off
    // yaw.
    auto turn = [&] {
        pitch = limitPitch(pitch - RotateSpeed * (0.5f - CursorPos.Y), MaxVerticalAngle);
        yaw += (0.5f - CursorPos.X) * RotateSpeed;
    };
    if (CursorControl) {
        // Turns only when the cursor has left the centre, then recentres it, so each movement
        // turns once rather than every frame.
        if (CursorPos.X != CenterCursor.X || CursorPos.Y != CenterCursor.Y) {
            turn();
            CursorControl->setPosition(0.5f, 0.5f);
            CenterCursor = CursorPos = CursorControl->getRelativePosition();
        }
    } else {
        turn();
        CenterCursor = CursorPos;
    }

    const float p = pitch * kToRadians, y = yaw * kToRadians;
    const core::vector3d<float> look(100.f * std::cos(p) * std::sin(y), -100.f * std::sin(p),
                                     100.f * std::cos(p) * std::cos(y));
    // With vertical movement off, forward and back follow the yaw alone, so the height stays.
    const core::vector3d<float> move =
        NoVerticalMovement ? normalized(core::vector3d<float>(std::sin(y), 0, std::cos(y))) : normalized(look);
    if (CursorKeys[EKA_MOVE_FORWARD]) pos += (move * elapsed) * MoveSpeed;
    if (CursorKeys[EKA_MOVE_BACKWARD]) pos -= (move * elapsed) * MoveSpeed;
    core::vector3d<float> side = camera->getUpVector().crossProduct(look);
    if (NoVerticalMovement) side.Y = 0;
    side = normalized(side);
    if (CursorKeys[EKA_STRAFE_LEFT]) pos += (side * elapsed) * MoveSpeed;
    if (CursorKeys[EKA_STRAFE_RIGHT]) pos -= (side * elapsed) * MoveSpeed;
    // JumpSpeed, unlike MoveSpeed, is applied per millisecond exactly as given.
    if (CursorKeys[EKA_JUMP_UP]) pos += (camera->getUpVector() * elapsed) * JumpSpeed;
    camera->setPosition(pos);
    camera->setTarget(pos + look);
}

// MoveSpeed goes back to per-second units for the constructor, which grabs the shared cursor
// control again. The clone gets the construction key map, not later setKeyMap changes.
ISceneNodeAnimator* CSceneNodeAnimatorCameraFPS::createClone() const
{
    return new CSceneNodeAnimatorCameraFPS(CursorControl, RotateSpeed, MoveSpeed * 1000.f, JumpSpeed,
                                           ConstructionKeyMap.data(), unsigned(ConstructionKeyMap.size()),
                                           NoVerticalMovement);
}

}  // namespace pravik::scene
