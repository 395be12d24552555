#pragma once
// Moves its node through a closed ring of points on a Hermite spline, speed points a second.
// Points are stored as "Point" followed by one character whose code is the point's number
// (1-255); with the editor flag a zero point is written last and trailing zeros read back are
// dropped.

#include "engine/core/vector3d.h"
#include "engine/scene/ISceneNodeAnimator.h"

#include <vector>

namespace pravik::scene {

class CSceneNodeAnimatorFollowSpline : public ISceneNodeAnimator {
public:
    CSceneNodeAnimatorFollowSpline(unsigned startTime, const std::vector<core::vector3d<float>>& points,
                                   float speed = 1.f, float tightness = 0.5f);

    void animateNode(ISceneNode* node, unsigned timeMs) override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
    ISceneNodeAnimator* createClone() const override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_FOLLOW_SPLINE; }

    const std::vector<core::vector3d<float>>& getPoints() const { return Points; }

private:
    std::vector<core::vector3d<float>> Points;
    float Speed;
    float Tightness;
    unsigned StartTime;
};

}  // namespace pravik::scene
