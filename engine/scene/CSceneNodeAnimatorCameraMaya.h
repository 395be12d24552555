#pragma once
// Drives a camera as an orbit viewer: dragging with the left button orbits round the target,
// with the right button slides the target in the view plane, with the middle button (or left
// and right together) zooms. Mouse events arrive through the camera; each frame applies them.
// Angles are degrees; the zoom starts at 70 and the angles at 0 whatever the camera's place.

#include "engine/core/position2d.h"
#include "engine/core/vector3d.h"
#include "engine/scene/ISceneNodeAnimator.h"

namespace pravik::gui {
class ICursorControl;
}

namespace pravik::scene {

class ICameraSceneNode;

class ISceneNodeAnimatorCameraMaya : public ISceneNodeAnimator {
public:
    virtual float getMoveSpeed() const = 0;
    virtual void setMoveSpeed(float speed) = 0;
    virtual float getRotateSpeed() const = 0;
    virtual void setRotateSpeed(float speed) = 0;
    virtual float getZoomSpeed() const = 0;
    virtual void setZoomSpeed(float speed) = 0;
};

class CSceneNodeAnimatorCameraMaya : public ISceneNodeAnimatorCameraMaya {
public:
    // The cursor control is counted; it may be null (the mouse then stays in the middle).
    CSceneNodeAnimatorCameraMaya(gui::ICursorControl* cursor, float rotateSpeed = -1500.f, float zoomSpeed = 200.f,
                                 float translationSpeed = 1500.f);
    ~CSceneNodeAnimatorCameraMaya() override;

    void animateNode(ISceneNode* node, unsigned timeMs) override;
    ISceneNodeAnimator* createClone() const override;
    bool isEventReceiverEnabled() const override { return true; }
    bool onEvent(const SEvent& event) override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_CAMERA_MAYA; }

    float getMoveSpeed() const override { return TranslateSpeed; }
    void setMoveSpeed(float speed) override { TranslateSpeed = speed; }
    float getRotateSpeed() const override { return RotateSpeed; }
    void setRotateSpeed(float speed) override { RotateSpeed = speed; }
    float getZoomSpeed() const override { return ZoomSpeed; }
    void setZoomSpeed(float speed) override { ZoomSpeed = speed; }

    bool isMouseKeyDown(unsigned key) const { return key < 3 && MouseKeys[key]; }
    bool allKeysUp() const { return !MouseKeys[0] && !MouseKeys[1] && !MouseKeys[2]; }
    void updateAnimationState();  // angles and zoom from the stored position and target
    float getCurrentZoom() const { return CurrentZoom; }
    // Degrees of the pair's direction, the way the orbit measures it.
    static double angleOfPair(float x, float y);

private:
    bool MouseKeys[3] = {false, false, false};  // left, middle, right
    gui::ICursorControl* CursorControl;
    core::vector3d<float> Pos;
    bool Zooming = false, Rotating = false, Translating = false;
    float ZoomSpeed, RotateSpeed, TranslateSpeed;
    core::position2d<float> RotateStart, ZoomStart, TranslateStart;
    float CurrentZoom = 70.f;
    float RotX = 0, RotY = 0;  // horizontal and vertical angles
    core::vector3d<float> Target, OldTarget;
    const ICameraSceneNode* OldCamera = nullptr;  // identity only
    core::position2d<float> MousePos{0.5f, 0.5f};
};

}  // namespace pravik::scene
