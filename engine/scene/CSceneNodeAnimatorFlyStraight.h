#pragma once
// Moves its node from a start point to an end point in a travel time, once (then it stays on
// the end) or looping (it jumps back to the start every travel time).

#include "engine/core/vector3d.h"
#include "engine/scene/ISceneNodeAnimator.h"

namespace pravik::scene {

class CSceneNodeAnimatorFlyStraight : public ISceneNodeAnimator {
public:
    CSceneNodeAnimatorFlyStraight(const core::vector3d<float>& startPoint, const core::vector3d<float>& endPoint,
                                  unsigned timeForWay, bool loop, unsigned startTime);

    void animateNode(ISceneNode* node, unsigned timeMs) override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
    ISceneNodeAnimator* createClone() const override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_FLY_STRAIGHT; }

private:
    void recalculateImidiateValues();

    core::vector3d<float> Start;
    core::vector3d<float> End;
    core::vector3d<float> Vector;  // unit direction from start to end
    float WayLength = 0;
    float TimeFactor = 0;  // way length per millisecond
    unsigned StartTime;
    unsigned TimeForWay;  // 0: the node sits on the end point
    bool Loop;
};

}  // namespace pravik::scene
