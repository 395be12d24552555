/*
 * Derives, once in init, two unit axes spanning the plane normal to the direction, then places the
 * node each frame purely from the elapsed time, keeping no state between frames.
 */
#include "engine/scene/CSceneNodeAnimatorFlyCircle.h"

#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneNode.h"

#include <cmath>

namespace pravik::scene {

CSceneNodeAnimatorFlyCircle::CSceneNodeAnimatorFlyCircle(unsigned startTime, const core::vector3d<float>& center,
                                                         float radius, float speed,
                                                         const core::vector3d<float>& direction)
    : Center(center), Direction(direction), Radius(radius), Speed(speed), StartTime(startTime)
{
    init();
}

void CSceneNodeAnimatorFlyCircle::init()
{
    Direction.normalize();
    // Crossing with X when the direction has a Y part, else with Y, never crosses parallel vectors
    // for a nonzero direction: for (0, 1, 0) V is (0, 0, -1) and U is (-1, 0, 0), a circle in the
    // XZ plane starting at the centre minus the radius on X.
    VecV = Direction.Y != 0 ? Direction.crossProduct({50, 0, 0}) : Direction.crossProduct({0, 50, 0});
    VecV.normalize();
    VecU = Direction.crossProduct(VecV);
    VecU.normalize();
}

void CSceneNodeAnimatorFlyCircle::animateNode(ISceneNode* node, unsigned timeMs)
{
    if (!node) return;
    const float t = float(timeMs - StartTime) * Speed;
    node->setPosition(Center + (VecU * std::cos(t) + VecV * std::sin(t)) * Radius);
}

void CSceneNodeAnimatorFlyCircle::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    if (!out) return;
    out->addVector3d("Center", Center);
    out->addFloat("Radius", Radius);
    out->addFloat("Speed", Speed);
    out->addVector3d("Direction", Direction);
}

void CSceneNodeAnimatorFlyCircle::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    if (!in) return;
    Center = in->getVector3d("Center");
    Radius = in->getFloat("Radius");
    Speed = in->getFloat("Speed");
    Direction = in->getVector3d("Direction");
    // Read attributes carry no start time, so t counts from time 0; a zero direction becomes up
    // before the axes are rebuilt.
    StartTime = 0;
    if (Direction.equals({0, 0, 0}, 1e-6f)) Direction.set(0, 1, 0);
    init();
}

ISceneNodeAnimator* CSceneNodeAnimatorFlyCircle::createClone() const
{
    return new CSceneNodeAnimatorFlyCircle(StartTime, Center, Radius, Speed, Direction);
}

}  // namespace pravik::scene
