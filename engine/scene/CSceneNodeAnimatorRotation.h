#pragma once
// Turns its node: each step adds (milliseconds since the last step / 10) x the rotation to the
// node's quaternion, component by component and without normalising.

#include "engine/core/quaternion.h"
#include "engine/scene/ISceneNodeAnimator.h"

namespace pravik::scene {

class CSceneNodeAnimatorRotation : public ISceneNodeAnimator {
public:
    CSceneNodeAnimatorRotation(unsigned startTime, const core::quaternion& rotation);

    void animateNode(ISceneNode* node, unsigned timeMs) override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
    ISceneNodeAnimator* createClone() const override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_ROTATION; }

private:
    core::quaternion Rotation;  // per 10 ms
    unsigned LastTime;
};

}  // namespace pravik::scene
