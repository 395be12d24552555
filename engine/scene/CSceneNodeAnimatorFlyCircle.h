#pragma once
// Moves its node round a circle about an axis: centre + radius x (cos t U + sin t V), t the
// time since the start in milliseconds times the speed in radians per millisecond.

#include "engine/core/vector3d.h"
#include "engine/scene/ISceneNodeAnimator.h"

namespace pravik::scene {

class CSceneNodeAnimatorFlyCircle : public ISceneNodeAnimator {
public:
    // A zero direction stays zero here (the node then sits on the centre); attributes replace it.
    CSceneNodeAnimatorFlyCircle(unsigned startTime, const core::vector3d<float>& center, float radius, float speed,
                                const core::vector3d<float>& direction);

    void animateNode(ISceneNode* node, unsigned timeMs) override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
    ISceneNodeAnimator* createClone() const override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_FLY_CIRCLE; }

private:
    void init();  // normalises the axis and derives the plane's two axes

    core::vector3d<float> Center;
    core::vector3d<float> Direction;
    core::vector3d<float> VecU;
    core::vector3d<float> VecV;
    float Radius;
    float Speed;
    unsigned StartTime;
};

}  // namespace pravik::scene
