/*
 * Implements the weighted blend and additive layering helpers for component arrays and
 * quaternions. The array helpers read values value-major, so component c of value i sits at
 * values[i * n + c], and write n results to out. The quaternion helpers are built from one
 * product, compose, with slerpOf wrapping the library's in-place slerp. blendQuaternions folds the
 * values into a running slerp, and addQuaternions stacks partial rotations onto an accumulator.
 */
#include "engine/collada/AnimationBlending.h"

namespace pravik::collada::animation_track {

void blendFloats(const float* values, const float* weights, int count, int n, float* out)
{
    // A single value is copied whatever its weight, so one value with weight 0.5 comes out whole,
    // not halved.
    if (count == 1) {
        for (int c = 0; c < n; ++c) out[c] = values[c];
        return;
    }
    for (int c = 0; c < n; ++c) out[c] = 0.f;
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < n; ++c) out[c] += weights[i] * values[i * n + c];
}

void blendBytes(const unsigned char* values, const float* weights, int count, int n, unsigned char* out)
{
    if (count == 1) {
        for (int c = 0; c < n; ++c) out[c] = values[c];
        return;
    }
    // Each component is summed in float and converted once. Weights 0.7 and 0.7 on bytes 200 and
    // 200 sum to 280, which saturates to 255 rather than wrapping.
    for (int c = 0; c < n; ++c) {
        float sum = 0.f;
        for (int i = 0; i < count; ++i) sum += weights[i] * float(values[i * n + c]);
        out[c] = saturateByte(sum);
    }
}

core::quaternion conjugate(const core::quaternion& q) { return {-q.X, -q.Y, -q.Z, q.W}; }

core::quaternion compose(const core::quaternion& s, const core::quaternion& a)
{
    // This is the Hamilton product s * a, with vector part X, Y, Z and scalar W, built in the same
    // X, Y, Z, W order that conjugate uses.
    return {s.W * a.X + s.X * a.W + s.Y * a.Z - s.Z * a.Y, s.W * a.Y + s.Y * a.W + s.Z * a.X - s.X * a.Z,
            s.W * a.Z + s.Z * a.W + s.X * a.Y - s.Y * a.X, s.W * a.W - s.X * a.X - s.Y * a.Y - s.Z * a.Z};
}

core::quaternion relative(const core::quaternion& q, const core::quaternion& r) { return compose(q, conjugate(r)); }

core::quaternion slerpOf(const core::quaternion& q1, const core::quaternion& q2, float t)
{
    core::quaternion r;
    r.slerp(q1, q2, t);
    return r;
}

core::quaternion blendQuaternions(const core::quaternion* values, const float* weights, int count)
{
    // Leading zero weights are skipped so that the first contributing value starts the chain. An
    // empty or all-zero input returns a default-constructed quaternion.
    int i = 0;
    while (i < count && weights[i] == 0.f) ++i;
    if (i >= count) return {};
    core::quaternion r = values[i];
    float a = weights[i];
    // An exact first weight of 1 returns that value and ignores all later ones.
    if (a == 1.f) return r;
    for (int j = i + 1; j < count; ++j) {
        if (weights[j] == 0.f) continue;
        const float next = a + weights[j];
        if (next == 0.f) continue;
        a = next;
        // Each step moves toward the new value by its share of the weight seen so far. With
        // weights 1/3, 1/3 and 1/3, t is 0.5 and then 1/3, so each value ends with an equal share.
        r = slerpOf(r, values[j], weights[j] / a);
    }
    return r;
}

core::quaternion addQuaternions(const core::quaternion* values, const float* weights, int count)
{
    core::quaternion acc;
    for (int i = 0; i < count; ++i) {
        const float w = weights[i];
        if (w == 0.f) continue;
        // A negative weight turns by the conjugate instead, so -0.5 gives half of the inverse
        // rotation. Each partial is composed on the left of the accumulator, which starts
        // default-constructed.
        const core::quaternion s = w > 0.f ? slerpOf({}, values[i], w) : slerpOf({}, conjugate(values[i]), -w);
        acc = compose(s, acc);
    }
    return acc;
}

}  // namespace pravik::collada::animation_track
