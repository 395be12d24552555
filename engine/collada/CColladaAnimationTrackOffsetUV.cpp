/*
 * Animates a texture transform of five floats. evaluate starts from the animation's default value,
 * or from identity when there is none, then overwrites each component that has its own channel,
 * using that channel's own key search. The result is either copied out as 20 bytes or turned into
 * a matrix by buildMatrix. store then puts that matrix into the material parameter that the
 * applicator info names. Blending sums the five components by weight before any matrix is built.
 */
#include "engine/collada/CColladaAnimationTrackOffsetUV.h"
#include "engine/collada/SAnimationAccessor.h"
#include "engine/video/material/CMaterial.h"

#include <cmath>
#include <cstring>

namespace pravik::collada::animation_track {

namespace {

// Channel types 105 to 109 map in order to offset U, offset V, rotation, scale U and scale V,
// stored as out[type - 105].
constexpr std::uint32_t FIRST_CHANNEL_TYPE = 105, LAST_CHANNEL_TYPE = 109;

// Fills out from the default value and every channel's keys at time; refTime (when given)
// makes each animated component relative to its key at that time.
void evaluate(const SAnimationAccessor& a, int time, const int* refTime, float* out, bool interpolate)
{
    static const float identity[5] = {0.f, 0.f, 0.f, 1.f, 1.f};
    if (const void* d = a.getDefaultValue(20)) std::memcpy(out, d, 20);
    else std::memcpy(out, identity, 20);
    // Without keys, the default or identity value stands as the whole result.
    if (!a.hasKeys()) return;
    for (std::uint32_t i = 0; i < a.getChannelsCount(); ++i) {
        const std::uint32_t type = a.getType(i);
        if (type < FIRST_CHANNEL_TYPE || type > LAST_CHANNEL_TYPE) continue;
        const SKeyArray values = a.getOutput(i);
        int k = 0;
        float f = 0.f;
        // Each channel decides for itself whether it interpolates.
        const bool between = a.findKeyFrameNo(i, time, k, f) && interpolate;
        const float v0 = values.at<float>(std::uint32_t(k));
        // Key k + 1 is read only when the search reported a position between keys and
        // interpolation is on; otherwise the value holds at key k.
        float v = between ? v0 + f * (values.at<float>(std::uint32_t(k + 1)) - v0) : v0;
        if (refTime) {
            int kr = 0;
            // Relative mode subtracts the value of the key found at refTime, taken without
            // interpolation.
            a.findKeyFrameNo(i, *refTime, kr);
            v -= values.at<float>(std::uint32_t(kr));
        }
        out[type - FIRST_CHANNEL_TYPE] = v;
    }
}

void weightedSum(const void* values, const float* weights, int count, float* out)
{
    float sum[5] = {0.f, 0.f, 0.f, 0.f, 0.f};
    const unsigned char* bytes = static_cast<const unsigned char*>(values);
    for (int i = 0; i < count; ++i) {
        float v[5];
        std::memcpy(v, bytes + 20 * i, 20);
        for (int j = 0; j < 5; ++j) sum[j] += weights[i] * v[j];
    }
    out[0] = sum[0];
    out[1] = sum[1];
    out[2] = sum[2];
    // Scales come out as 1 plus their weighted sum: scale U values 0.5 and 0.5 at weights 0.5 each
    // give 1 + 0.5 = 1.5.
    out[3] = 1.f + sum[3];
    out[4] = 1.f + sum[4];
}

void store(const float value[5], void* target, CApplicatorInfo* info)
{
    const auto* m = static_cast<const CMaterialApplicatorInfo*>(info);
    // Without applicator info the parameter id is 0xFFFF; the matrix always goes to index 0 of
    // that parameter.
    const unsigned short id = m ? static_cast<unsigned short>(m->ParameterID) : 0xFFFF;
    static_cast<video::CMaterial*>(target)->setParameter(id, 0, CTextureTransformEx::buildMatrix(value));
}

}  // namespace

const CTextureTransformEx CTextureTransformEx::s_Instance;

core::CMatrix4<float> CTextureTransformEx::buildMatrix(const float value[5])
{
    // Degrees to radians, so 90 becomes about 1.5708.
    const float r = value[2] / 180.f * 3.141596f;
    const float c = std::cos(r), s = std::sin(r);
    const float su = value[3], sv = value[4];
    core::CMatrix4<float> m(core::EM4CONST_NOTHING);
    float* e = m.pointer();
    for (int i = 0; i < 16; ++i) e[i] = 0.f;
    e[0] = su * c;
    e[1] = sv * s;
    e[4] = -su * s;
    e[5] = sv * c;
    // The translation keeps (0.5, 0.5) fixed. At 90 degrees, with scales 1 and no offset, e8 is
    // about 1 and e9 about 0. Then u' = e0*u + e4*v + e8 gives about -0.5 + 1 = 0.5, and v' gives
    // 0.5. The value {0, 0, 0, 1, 1} gives the identity.
    e[8] = value[0] + su * (0.5f - 0.5f * c + 0.5f * s);
    e[9] = value[1] + sv * (0.5f - 0.5f * s - 0.5f * c);
    e[10] = 1.f;
    e[15] = 1.f;
    // The matrix was made without initialisation, so it is marked as not known to be identity.
    m.setDefinitelyIdentityMatrix(false);
    return m;
}

void CTextureTransformEx::getIdentityValue(void* out) const
{
    static const float identity[5] = {0.f, 0.f, 0.f, 1.f, 1.f};
    std::memcpy(out, identity, 20);
}

void CTextureTransformEx::getBlendedValue(void* values, float* weights, int count, void* out) const
{
    float v[5];
    weightedSum(values, weights, count, v);
    std::memcpy(out, v, 20);
}

void CTextureTransformEx::getAddedValue(void* values, float* weights, int count, void* out) const
{
    getBlendedValue(values, weights, count, out);
}

void CTextureTransformEx::applyBlendedValue(void* values, float* weights, int count, void* target,
                                            CApplicatorInfo* info) const
{
    float v[5];
    weightedSum(values, weights, count, v);
    store(v, target, info);
}

void CTextureTransformEx::applyAddedValue(void* values, float* weights, int count, void* target,
                                          CApplicatorInfo* info) const
{
    applyBlendedValue(values, weights, count, target, info);
}

// The key hint is neither read nor updated; every channel searches its own keys.
void CTextureTransformEx::getValue(const Accessor& a, int time, void* out, int&, bool interpolate) const
{
    float v[5];
    evaluate(a, time, nullptr, v, interpolate);
    std::memcpy(out, v, 20);
}

void CTextureTransformEx::applyValue(const Accessor& a, int time, void* target, CApplicatorInfo* info, int&,
                                     bool interpolate) const
{
    float v[5];
    evaluate(a, time, nullptr, v, interpolate);
    store(v, target, info);
}

// Like the first getValue, but each animated component is relative to its key at refTime;
// components without a channel keep the default.
void CTextureTransformEx::getValue(const Accessor& a, int refTime, int time, void* out, int&, bool interpolate) const
{
    float v[5];
    evaluate(a, time, &refTime, v, interpolate);
    std::memcpy(out, v, 20);
}

void CTextureTransformEx::applyValue(void* value, void* target, CApplicatorInfo* info) const
{
    float v[5];
    std::memcpy(v, value, 20);
    store(v, target, info);
}

}  // namespace pravik::collada::animation_track
