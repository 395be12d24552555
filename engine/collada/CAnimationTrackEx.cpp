/*
 * Implements the time-based value operations of the animation track base by passing each one to
 * forKeysAt with two callbacks. One callback hands keys k and k + 1 and fraction f to a virtual
 * key-based form; the other reads key k alone. The overloads differ only in three ways: whether a
 * key hint is passed, whether a reference time turns the key forms into their relative versions,
 * and whether a weight is forwarded. retrieveValue copies the target's bytes straight into out.
 */
#include "engine/collada/IAnimationTrackEx.h"
#include "engine/collada/SAnimationAccessor.h"

#include <cstring>

namespace pravik::collada {

// Every time-based operation runs forKeysAt; the reference forms search the reference key after
// the current one, unhinted and without a fraction. The weighted forms end in weighted key
// operations, which no kind provides.

namespace {
// Finds the key index for refTime through findKeyFrameNo. k starts at 0 and the call's return
// value is ignored, so the result is whatever the call leaves in k, or key 0 if it writes nothing.
int referenceKey(const SAnimationAccessor& a, int refTime)
{
    int k = 0;
    a.findKeyFrameNo(0, refTime, k);
    return k;
}
}  // namespace

// Passes nullptr where the hinted overloads pass the address of keyHint.
void CAnimationTrackEx::getValue(const Accessor& a, int time, void* out, bool interpolate) const
{
    forKeysAt(
        a, time, nullptr, interpolate, [&](int k, float f) { getKeyBasedValue(a, k, k + 1, f, out); },
        [&](int k) { getKeyBasedValue(a, k, out); });
}

void CAnimationTrackEx::applyValue(const Accessor& a, int time, void* target, CApplicatorInfo* info,
                                   bool interpolate) const
{
    forKeysAt(
        a, time, nullptr, interpolate, [&](int k, float f) { applyKeyBasedValue(a, k, k + 1, f, target, info); },
        [&](int k) { applyKeyBasedValue(a, k, target, info); });
}

void CAnimationTrackEx::getValue(const Accessor& a, int time, void* out, int& keyHint, bool interpolate) const
{
    forKeysAt(
        a, time, &keyHint, interpolate, [&](int k, float f) { getKeyBasedValue(a, k, k + 1, f, out); },
        [&](int k) { getKeyBasedValue(a, k, out); });
}

void CAnimationTrackEx::applyValue(const Accessor& a, int time, void* target, CApplicatorInfo* info, int& keyHint,
                                   bool interpolate) const
{
    forKeysAt(
        a, time, &keyHint, interpolate, [&](int k, float f) { applyKeyBasedValue(a, k, k + 1, f, target, info); },
        [&](int k) { applyKeyBasedValue(a, k, target, info); });
}

// The reference key is looked up inside each callback, once per call. Each result is the relative
// form of key k, or of keys k and k + 1, against that reference key.
void CAnimationTrackEx::getValue(const Accessor& a, int refTime, int time, void* out, int& keyHint,
                                 bool interpolate) const
{
    forKeysAt(
        a, time, &keyHint, interpolate,
        [&](int k, float f) { getKeyBasedValue(a, referenceKey(a, refTime), k, k + 1, f, out); },
        [&](int k) { getKeyBasedValue(a, referenceKey(a, refTime), k, out); });
}

// The CApplicatorInfo argument is dropped, because the relative apply forms take no info.
void CAnimationTrackEx::applyValue(const Accessor& a, int refTime, int time, void* target, CApplicatorInfo*,
                                   int& keyHint, bool interpolate) const
{
    forKeysAt(
        a, time, &keyHint, interpolate,
        [&](int k, float f) { applyKeyBasedValue(a, referenceKey(a, refTime), k, k + 1, f, target); },
        [&](int k) { applyKeyBasedValue(a, referenceKey(a, refTime), k, target); });
}

// The weight goes unchanged to each weighted key form; hint and interpolation handling match the
// unweighted overloads.
void CAnimationTrackEx::getValue(const Accessor& a, int time, void* out, float weight, bool interpolate) const
{
    forKeysAt(
        a, time, nullptr, interpolate, [&](int k, float f) { getKeyBasedValue(a, k, k + 1, f, out, weight); },
        [&](int k) { getKeyBasedValue(a, k, out, weight); });
}

void CAnimationTrackEx::getValue(const Accessor& a, int time, void* out, int& keyHint, float weight,
                                 bool interpolate) const
{
    forKeysAt(
        a, time, &keyHint, interpolate, [&](int k, float f) { getKeyBasedValue(a, k, k + 1, f, out, weight); },
        [&](int k) { getKeyBasedValue(a, k, out, weight); });
}

void CAnimationTrackEx::applyValue(const Accessor& a, int time, void* target, CApplicatorInfo* info, float weight,
                                   bool interpolate) const
{
    forKeysAt(
        a, time, nullptr, interpolate,
        [&](int k, float f) { applyKeyBasedValue(a, k, k + 1, f, target, info, weight); },
        [&](int k) { applyKeyBasedValue(a, k, target, info, weight); });
}

void CAnimationTrackEx::applyValue(const Accessor& a, int time, void* target, CApplicatorInfo* info, int& keyHint,
                                   float weight, bool interpolate) const
{
    forKeysAt(
        a, time, &keyHint, interpolate,
        [&](int k, float f) { applyKeyBasedValue(a, k, k + 1, f, target, info, weight); },
        [&](int k) { applyKeyBasedValue(a, k, target, info, weight); });
}

// Treats target as a plain buffer of getValueSize bytes. CVirtualEx overrides this with its
// applicator's retrieve.
void CAnimationTrackEx::retrieveValue(void* target, void* out) const
{
    std::memcpy(out, target, std::size_t(getValueSize()));
}

}  // namespace pravik::collada
