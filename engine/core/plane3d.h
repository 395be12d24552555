// Plane of the points p with Normal·p + D = 0.
#pragma once

#include "engine/core/vector3d.h"

namespace pravik::core {

// Result of classifyPointRelation: FRONT on the side the normal points to, BACK on the other,
// PLANAR within the tolerance.
enum EIntersectionRelation3D { ISREL3D_FRONT = 0, ISREL3D_BACK, ISREL3D_PLANAR };

template <typename T>
class plane3d {
public:
    // Defaults describe the plane y = 0 with an upward normal.
    vector3d<T> Normal{0, 1, 0};
    T D{};

    constexpr plane3d() = default;
    constexpr plane3d(const vector3d<T>& normal, T d) : Normal(normal), D(d) {}
    // The normal is stored as given, not normalised.
    plane3d(const vector3d<T>& point, const vector3d<T>& normal) { setPlane(point, normal); }
    plane3d(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c) { setPlane(a, b, c); }

    constexpr bool operator==(const plane3d& o) const { return Normal == o.Normal && D == o.D; }

    void setPlane(const vector3d<T>& point, const vector3d<T>& normal)
    {
        Normal = normal;
        // D is chosen so that the point satisfies Normal·point + D = 0, e.g. point (0,2,0) with
        // normal (0,1,0) gives D = -2.
        D = -point.dotProduct(normal);
    }
    void setPlane(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c)
    {
        // The winding order a, b, c decides which way the normal points; collinear points give a
        // zero normal, which normalize leaves zero.
        Normal = (b - a).crossProduct(c - a);
        Normal.normalize();
        D = -a.dotProduct(Normal);
    }

    // Signed value; it equals the true distance only when Normal has unit length, as after the
    // three-point setPlane.
    constexpr T getDistanceTo(const vector3d<T>& p) const { return p.dotProduct(Normal) + D; }

    EIntersectionRelation3D classifyPointRelation(const vector3d<T>& p, T tolerance = T(0)) const
    {
        const T d = getDistanceTo(p);
        if (d < -tolerance) return ISREL3D_BACK;
        if (d > tolerance) return ISREL3D_FRONT;
        return ISREL3D_PLANAR;
    }

    // False when the line runs parallel to the plane.
    bool getIntersectionWithLine(const vector3d<T>& linePoint, const vector3d<T>& lineVector, vector3d<T>& out) const
    {
        const T t2 = Normal.dotProduct(lineVector);
        // Exact zero test: a nearly parallel line still intersects, far away.
        if (t2 == T(0)) return false;
        // t solves Normal·(linePoint + t·lineVector) + D = 0; it is not limited to a segment and
        // may be negative.
        const T t = -(Normal.dotProduct(linePoint) + D) / t2;
        out = linePoint + lineVector * t;
        return true;
    }
};

using plane3df = plane3d<float>;

}  // namespace pravik::core
