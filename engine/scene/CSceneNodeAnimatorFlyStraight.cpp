/*
 * Precomputes the unit direction and the speed from the end points and the travel time, then
 * places the node each frame from the time since the start alone; deserializing recomputes both
 * and keeps the start time.
 */
#include "engine/scene/CSceneNodeAnimatorFlyStraight.h"

#include "engine/io/IAttributes.h"
#include "engine/scene/ISceneNode.h"

#include <cmath>

namespace pravik::scene {

CSceneNodeAnimatorFlyStraight::CSceneNodeAnimatorFlyStraight(const core::vector3d<float>& startPoint,
                                                             const core::vector3d<float>& endPoint, unsigned timeForWay,
                                                             bool loop, unsigned startTime)
    : Start(startPoint), End(endPoint), StartTime(startTime), TimeForWay(timeForWay), Loop(loop)
{
    recalculateImidiateValues();
}

void CSceneNodeAnimatorFlyStraight::recalculateImidiateValues()
{
    Vector = End - Start;
    WayLength = float(std::sqrt(double(Vector.getLengthSQ())));
    Vector.normalize();
    // Example: start (0, 0, 0), end (100, 0, 0) and 1000 ms give length 100 and a factor of 0.1
    // units per millisecond.
    TimeFactor = TimeForWay ? WayLength / float(TimeForWay) : 0.f;
}

void CSceneNodeAnimatorFlyStraight::animateNode(ISceneNode* node, unsigned timeMs)
{
    if (!node) return;
    // Looping wraps the elapsed time with fmod, so at 1500 ms the example node is at 50 units;
    // without looping it stays on the end from 1000 ms.
    const unsigned elapsed = timeMs - StartTime;
    // A zero travel time has no way to travel: the node is already there.
    if (TimeForWay != 0 && (Loop || elapsed < TimeForWay))
        node->setPosition(Start + Vector * (TimeFactor * std::fmod(float(elapsed), float(TimeForWay))));
    else node->setPosition(End);
}

void CSceneNodeAnimatorFlyStraight::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
    if (!out) return;
    out->addVector3d("Start", Start);
    out->addVector3d("End", End);
    // The travel time is written as an int and cast back to unsigned on reading.
    out->addInt("TimeForWay", int(TimeForWay));
    out->addBool("Loop", Loop);
}

void CSceneNodeAnimatorFlyStraight::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
    if (!in) return;
    Start = in->getVector3d("Start");
    End = in->getVector3d("End");
    TimeForWay = unsigned(in->getInt("TimeForWay"));
    Loop = in->getBool("Loop");
    recalculateImidiateValues();
}

ISceneNodeAnimator* CSceneNodeAnimatorFlyStraight::createClone() const
{
    return new CSceneNodeAnimatorFlyStraight(Start, End, TimeForWay, Loop, StartTime);
}

}  // namespace pravik::scene
