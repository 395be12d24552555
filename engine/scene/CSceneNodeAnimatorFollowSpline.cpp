/*
 * Each frame turns the elapsed time into a point index and a fraction, takes that point, the one
 * before it and the two after it round the ring, and blends them with the cubic Hermite basis.
 * Animating changes no state; deserializing replaces the speed, the tightness and all points.
 */
#include "engine/scene/CSceneNodeAnimatorFollowSpline.h"

#include "engine/io/IAttributes.h"
#include "engine/io/SAttributeReadWriteOptions.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/NumberedItems.h"

#include <cmath>
#include <algorithm>
#include <cstdint>

namespace pravik::scene {

CSceneNodeAnimatorFollowSpline::CSceneNodeAnimatorFollowSpline(unsigned startTime,
                                                               const std::vector<core::vector3d<float>>& points,
                                                               float speed, float tightness)
    : Points(points), Speed(speed), Tightness(tightness), StartTime(startTime)
{
}

void CSceneNodeAnimatorFollowSpline::animateNode(ISceneNode* node, unsigned timeMs)
{
    if (!node || Points.empty()) return;
    const int n = int(Points.size());
    if (n == 1) {
        node->setPosition(Points[0]);
        return;
    }
    // Speed counts points a second: with 4 points, speed 1 and 5250 ms elapsed, dt is 5.25, so the
    // node is a quarter of the way along segment 1, from point 1 to point 2.
    const float dt = float(timeMs - StartTime) * Speed * 0.001f;
    const float whole = std::floor(dt);
    const float u = dt - whole;
    // Out-of-range floors wrap as the 32-bit conversion does, never indexing outside the ring.
    const double clamped = whole < -2147483648.0 ? -2147483648.0 : whole > 2147483647.0 ? 2147483647.0 : double(whole);
    const int i = int(std::uint32_t(std::int32_t(clamped)) % std::uint32_t(n));
    // One add or subtract is enough because the offsets -1 to +2 stay within one ring length
    // whenever there are at least two points.
    auto wrap = [n](int k) { return k < 0 ? k + n : k >= n ? k - n : k; };
    const core::vector3d<float>& p0 = Points[size_t(wrap(i - 1))];
    const core::vector3d<float>& p1 = Points[size_t(i)];
    const core::vector3d<float>& p2 = Points[size_t(wrap(i + 1))];
    const core::vector3d<float>& p3 = Points[size_t(wrap(i + 2))];
    // Tangents are the neighbours' chord times the tightness; the blend gives p1 at u 0 and p2 at
    // u 1, so consecutive segments meet.
    const core::vector3d<float> t1 = (p2 - p0) * Tightness;
    const core::vector3d<float> t2 = (p3 - p1) * Tightness;
    const float u2 = u * u, u3 = u2 * u;
    const float h1 = 2 * u3 - 3 * u2 + 1;
    const float h2 = 3 * u2 - 2 * u3;
    const float h3 = u3 - 2 * u2 + u;
    const float h4 = u3 - u2;
    node->setPosition(p1 * h1 + p2 * h2 + t1 * h3 + t2 * h4);
}

void CSceneNodeAnimatorFollowSpline::serializeAttributes(io::IAttributes* out,
                                                         io::SAttributeReadWriteOptions* options) const
{
    if (!out) return;
    out->addFloat("Speed", Speed);
    out->addFloat("Tightness", Tightness);
    const bool editor = options && (options->Flags & kEditorFlag);
    // The editor gets one extra zero point as a blank slot; the count never exceeds the
    // numbered-name limit.
    const size_t count = std::min(Points.size() + (editor ? 1 : 0), size_t(kMaxNumberedItems));
    for (size_t k = 0; k < count; ++k)
        out->addVector3d(numberedName("Point", k + 1).c_str(), k < Points.size() ? Points[k] : core::vector3d<float>());
}

void CSceneNodeAnimatorFollowSpline::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in) return;
    Speed = in->getFloat("Speed");
    Tightness = in->getFloat("Tightness");
    Points.clear();
    for (unsigned k = 1; k <= kMaxNumberedItems; ++k) {
        const std::string name = numberedName("Point", k);
        // Reading stops at the first missing number, so a gap drops every later point.
        if (!in->existsAttribute(name.c_str())) break;
        Points.push_back(in->getVector3d(name.c_str()));
    }
    // Up to two trailing zero points are removed, each only while at least three points remain, so
    // at least two are kept.
    if (options && (options->Flags & kEditorFlag))
        for (int pass = 0; pass < 2; ++pass)
            if (Points.size() >= 3 && Points.back() == core::vector3d<float>()) Points.pop_back();
}

ISceneNodeAnimator* CSceneNodeAnimatorFollowSpline::createClone() const
{
    return new CSceneNodeAnimatorFollowSpline(StartTime, Points, Speed, Tightness);
}

}  // namespace pravik::scene
