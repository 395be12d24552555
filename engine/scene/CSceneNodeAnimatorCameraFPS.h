#pragma once
// Steers a camera as a first-person viewer: the cursor's offset from the middle turns the view
// (pitch held within 88 degrees of level), held keys move it forward and back, sideways and up
// along its up vector. Without a cursor control the last mouse position acts as a joystick,
// turning the view once a frame by its offset from the middle. The key map is copied, so the
// caller's array may go once the animator is built.

#include "engine/core/position2d.h"
#include "engine/scene/ISceneNodeAnimator.h"

#include <vector>

namespace pravik {
struct SKeyMap {
    int Action = 0;
    int KeyCode = 0;
};
}  // namespace pravik

namespace pravik::gui {
class ICursorControl;
}

namespace pravik::scene {

enum EKEY_ACTION { EKA_MOVE_FORWARD = 0, EKA_MOVE_BACKWARD, EKA_STRAFE_LEFT, EKA_STRAFE_RIGHT, EKA_JUMP_UP, EKA_COUNT };

class ISceneNodeAnimatorCameraFPS : public ISceneNodeAnimator {
public:
    virtual float getMoveSpeed() const = 0;
    virtual void setMoveSpeed(float speed) = 0;
    virtual float getRotateSpeed() const = 0;
    virtual void setRotateSpeed(float speed) = 0;
    virtual void setKeyMap(const SKeyMap* map, unsigned count) = 0;
    virtual void setVerticalMovement(bool allow) = 0;
};

class CSceneNodeAnimatorCameraFPS : public ISceneNodeAnimatorCameraFPS {
public:
    // moveSpeed in units a second; the cursor control is counted and may be null. A null or
    // empty key map gives the arrows and "J".
    CSceneNodeAnimatorCameraFPS(gui::ICursorControl* cursor, float rotateSpeed = 100.f, float moveSpeed = 500.f,
                                float jumpSpeed = 0.f, const SKeyMap* keyMap = nullptr, unsigned keyMapSize = 0,
                                bool noVerticalMovement = false);
    ~CSceneNodeAnimatorCameraFPS() override;

    void animateNode(ISceneNode* node, unsigned timeMs) override;
    ISceneNodeAnimator* createClone() const override;
    bool isEventReceiverEnabled() const override { return true; }
    bool onEvent(const SEvent& event) override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_CAMERA_FPS; }

    float getMoveSpeed() const override { return MoveSpeed; }  // units a millisecond
    void setMoveSpeed(float speed) override { MoveSpeed = speed; }
    float getRotateSpeed() const override { return RotateSpeed; }
    void setRotateSpeed(float speed) override { RotateSpeed = speed; }
    void setKeyMap(const SKeyMap* map, unsigned count) override;  // entries with actions outside 0-4 skipped
    void setVerticalMovement(bool allow) override { NoVerticalMovement = !allow; }

    void allKeysUp();
    bool isKeyDown(unsigned action) const { return action < EKA_COUNT && CursorKeys[action]; }
    const std::vector<SKeyMap>& getKeyMap() const { return KeyMap; }
    // The pitch a turn arrives at, held within maxAngle of level.
    static float limitPitch(float pitch, float maxAngle = 88.f);

private:
    gui::ICursorControl* CursorControl;
    float MaxVerticalAngle = 88.f;
    float MoveSpeed;
    float RotateSpeed;
    float JumpSpeed;
    unsigned LastAnimationTime = 0;
    std::vector<SKeyMap> KeyMap;
    core::position2d<float> CenterCursor{0, 0};
    core::position2d<float> CursorPos{0, 0};
    bool CursorKeys[EKA_COUNT] = {false, false, false, false, false};
    bool FirstUpdate = true;
    bool NoVerticalMovement;
    std::vector<SKeyMap> ConstructionKeyMap;  // what a clone is built with
};

}  // namespace pravik::scene
