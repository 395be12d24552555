/*
 * Evaluates the float and morph-weight tracks. Each key is one float in output 0 of the accessor,
 * and a value between two keys is a linear mix. Every result leaves as 4 raw bytes through memcpy.
 * CFloatEx computes values and copies a finished one into its target; CWeightEx also writes
 * key-based and blended results straight into the target float.
 */
#include "engine/collada/CColladaAnimationTrackFloat.h"
#include "engine/collada/SAnimationAccessor.h"

#include <cstring>

namespace pravik::collada::animation_track {

namespace {

// Value of key k, read as a float from output 0 of the accessor.
float K(const SAnimationAccessor& a, int k) { return a.getOutput(0).at<float>(std::uint32_t(k)); }
// Linear mix from key k0 toward key k1: with key values 2 and 6 and f = 0.25 the result is 2 +
// 0.25 * 4 = 3.
float lerpKeys(const SAnimationAccessor& a, int k0, int k1, float f)
{
    const float v0 = K(a, k0);
    return v0 + f * (K(a, k1) - v0);
}
// Weighted sum over count packed floats; a count of 0 gives 0, and a single value is still scaled,
// so value 4 at weight 0.5 gives 2.
float sum(const void* values, const float* weights, int count)
{
    const float* v = static_cast<const float*>(values);
    float out = 0.f;
    for (int i = 0; i < count; ++i) out = out + v[i] * weights[i];
    return out;
}
// Copies the 4 bytes of v, so out needs no float alignment.
void put(void* out, float v) { std::memcpy(out, &v, 4); }

}  // namespace

const CFloatEx CFloatEx::s_Instance;
const CWeightEx CWeightEx::s_Instance;

void CFloatEx::getIdentityValue(void* out) const { put(out, 0.f); }
void CFloatEx::getBlendedValue(void* values, float* weights, int count, void* out) const
{
    put(out, sum(values, weights, count));
}
void CFloatEx::getAddedValue(void* values, float* weights, int count, void* out) const
{
    put(out, sum(values, weights, count));
}
void CFloatEx::getKeyBasedValue(const Accessor& a, int key0, int key1, float f, void* out) const
{
    put(out, lerpKeys(a, key0, key1, f));
}
// Relative form: the interpolated value minus the reference key, so keys 1 (reference), 2 and 6
// with f = 0.25 give 3 - 1 = 2.
void CFloatEx::getKeyBasedValue(const Accessor& a, int refKey, int key0, int key1, float f, void* out) const
{
    put(out, lerpKeys(a, key0, key1, f) - K(a, refKey));
}
void CFloatEx::getKeyBasedValue(const Accessor& a, int key, void* out) const { put(out, K(a, key)); }
void CFloatEx::getKeyBasedValue(const Accessor& a, int refKey, int key, void* out) const
{
    put(out, K(a, key) - K(a, refKey));
}
void CFloatEx::applyValue(void* value, void* target, CApplicatorInfo*) const { std::memcpy(target, value, 4); }

// Writes the weighted sum straight into the target float, the same number
// CFloatEx::getBlendedValue hands back.
void CWeightEx::applyBlendedValue(void* values, float* weights, int count, void* target, CApplicatorInfo*) const
{
    put(target, sum(values, weights, count));
}
void CWeightEx::applyAddedValue(void* values, float* weights, int count, void* target, CApplicatorInfo*) const
{
    put(target, sum(values, weights, count));
}
void CWeightEx::getKeyBasedValue(const Accessor& a, int, int key0, int key1, float f, void* out) const
{
    put(out, lerpKeys(a, key0, key1, f));
}
void CWeightEx::getKeyBasedValue(const Accessor& a, int, int key, void* out) const { put(out, K(a, key)); }
void CWeightEx::applyKeyBasedValue(const Accessor& a, int key0, int key1, float f, void* target, CApplicatorInfo*) const
{
    put(target, lerpKeys(a, key0, key1, f));
}
void CWeightEx::applyKeyBasedValue(const Accessor& a, int key, void* target, CApplicatorInfo*) const
{
    put(target, K(a, key));
}
// Unlike the reference get forms of CWeightEx, this apply form writes the difference from the
// reference key into the target.
void CWeightEx::applyKeyBasedValue(const Accessor& a, int refKey, int key, void* target) const
{
    put(target, K(a, key) - K(a, refKey));
}

}  // namespace pravik::collada::animation_track
