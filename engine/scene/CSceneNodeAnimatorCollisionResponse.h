#pragma once
// Keeps a node out of a world's triangles and lets it fall: each frame the movement the node
// made since the last one is replayed as an ellipsoid sliding on the world (the scene
// manager's collision manager does the sliding), with gravity that grows while it falls. A
// camera's target follows the correction, so its view direction holds. The first frame on a
// node other than the bound one only binds to it; without a world it does nothing more.

#include "engine/core/vector3d.h"
#include "engine/scene/ISceneNodeAnimator.h"

namespace pravik::scene {

class CSceneManager;
class ITriangleSelector;

class ISceneNodeAnimatorCollisionResponse : public ISceneNodeAnimator {
public:
    virtual bool isFalling() const = 0;
    virtual void setEllipsoidRadius(const core::vector3d<float>& radius) = 0;
    virtual core::vector3d<float> getEllipsoidRadius() const = 0;
    virtual void setGravity(const core::vector3d<float>& gravity) = 0;
    virtual core::vector3d<float> getGravity() const = 0;
    virtual void setEllipsoidTranslation(const core::vector3d<float>& translation) = 0;
    virtual core::vector3d<float> getEllipsoidTranslation() const = 0;
    virtual void setWorld(ITriangleSelector* world) = 0;
    virtual ITriangleSelector* getWorld() const = 0;
    virtual void setSlidingSpeed(float speed) = 0;
    virtual float getSlidingSpeed() const = 0;
};

class CSceneNodeAnimatorCollisionResponse : public ISceneNodeAnimatorCollisionResponse {
public:
    // Stores a thousandth of gravity (units a millisecond squared); the world is counted.
    CSceneNodeAnimatorCollisionResponse(CSceneManager* manager, ITriangleSelector* world, ISceneNode* node,
                                        const core::vector3d<float>& ellipsoidRadius = {30, 60, 30},
                                        const core::vector3d<float>& gravity = {0, -100, 0},
                                        const core::vector3d<float>& ellipsoidTranslation = {0, 0, 0},
                                        float slidingSpeed = 0.0005f);
    ~CSceneNodeAnimatorCollisionResponse() override;

    void animateNode(ISceneNode* node, unsigned timeMs) override;
    ISceneNodeAnimator* createClone() const override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_COLLISION_RESPONSE; }

    bool isFalling() const override { return Falling; }
    void setEllipsoidRadius(const core::vector3d<float>& radius) override { Radius = radius; }
    core::vector3d<float> getEllipsoidRadius() const override { return Radius; }
    void setGravity(const core::vector3d<float>& gravity) override { Gravity = gravity; }
    core::vector3d<float> getGravity() const override { return Gravity; }
    void setEllipsoidTranslation(const core::vector3d<float>& translation) override { Translation = translation; }
    core::vector3d<float> getEllipsoidTranslation() const override { return Translation; }
    void setWorld(ITriangleSelector* world) override;
    ITriangleSelector* getWorld() const override { return World; }
    void setSlidingSpeed(float speed) override { SlidingSpeed = speed; }
    float getSlidingSpeed() const override { return SlidingSpeed; }

    void setNode(ISceneNode* node);
    ISceneNode* getNode() const { return Object; }
    bool getAnimateCameraTarget() const { return AnimateCameraTarget; }

private:
    core::vector3d<float> LastPosition{0, 0, 0};
    core::vector3d<float> Radius;
    core::vector3d<float> Gravity;
    core::vector3d<float> Translation;
    ITriangleSelector* World = nullptr;
    ISceneNode* Object = nullptr;
    CSceneManager* SceneManager;
    unsigned LastTime = 0;
    unsigned FallStartTime = 0;
    float SlidingSpeed;
    bool Falling = false;
    bool IsCamera = false;
    bool AnimateCameraTarget = true;
};

}  // namespace pravik::scene
