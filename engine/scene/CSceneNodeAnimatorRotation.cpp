/*
 * Keeps only the time of the last applied step, so each frame adds rotation in proportion to the
 * time since then.
 */
#include "engine/scene/CSceneNodeAnimatorRotation.h"

#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneNode.h"

namespace pravik::scene {

CSceneNodeAnimatorRotation::CSceneNodeAnimatorRotation(unsigned startTime, const core::quaternion& rotation)
    : Rotation(rotation), LastTime(startTime)
{
}

void CSceneNodeAnimatorRotation::animateNode(ISceneNode* node, unsigned timeMs)
{
    // An unchanged time is skipped without touching the node; 25 ms later the node gains 2.5 times
    // the rotation.
    if (!node || timeMs == LastTime) return;
    const float f = float(timeMs - LastTime) / 10.f;
    node->setRotation(node->getRotation() + Rotation * f);
    LastTime = timeMs;
}

void CSceneNodeAnimatorRotation::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    if (out) out->addQuaternion("Rotation", Rotation);
}

void CSceneNodeAnimatorRotation::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    if (in) Rotation = in->getQuaternion("Rotation");
}

ISceneNodeAnimator* CSceneNodeAnimatorRotation::createClone() const
{
    // The clone continues from this one's last step time.
    return new CSceneNodeAnimatorRotation(LastTime, Rotation);
}

}  // namespace pravik::scene
