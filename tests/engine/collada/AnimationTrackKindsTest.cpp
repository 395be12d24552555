/*
 * Tests the animation track kinds chosen for each channel type. Each test builds a small animation
 * through test::Animation with keys every 100 ms, checks which track singleton the type selects,
 * and calls the track's value methods with hand-worked expected numbers: key-based, interpolated,
 * relative, blended, added, identity, apply and retrieve. Separate tests cover the free blending
 * helpers for float arrays and quaternions, axis-angle rotation, byte light colours, emitter
 * parameters, the float, weight and visibility tracks, and an empty key array.
 */
#include "engine/collada/AnimationBlending.h"
#include "engine/collada/AnimationTrackKinds.h"
#include "engine/collada/AnimationTrackLookup.h"
#include "engine/collada/CColladaAnimationTrackFloat.h"
#include "engine/collada/CColladaAnimationTrackVisibility.h"
#include "tests/engine/collada/AnimationFixture.h"
#include "tests/engine/scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace pravik;
using namespace pravik::collada;
using namespace pravik::collada::animation_track;
using core::quaternion;
using core::vector3d;

namespace {

constexpr float kTol = 1e-6f;

// Keys at 0, 100, 200 ... ms; values as given (any element type), one channel of type.
template <class V>
std::unique_ptr<test::Animation> animation(std::uint32_t type, const std::vector<V>& values, std::uint32_t components,
                                           test::AnimationSpec spec = {})
{
    auto a = std::make_unique<test::Animation>();
    // With components 0 there are no keys. Otherwise values that do not fill a whole key add no
    // time: 7 floats with 3 components give keys at 0 and 100 ms only.
    const std::size_t n = components ? values.size() / components : 0;
    std::vector<std::int32_t> times;
    for (std::size_t i = 0; i < n; ++i)
        times.push_back(std::int32_t(i * 100));
    a->keys.add(times);
    a->keys.add(values);
    spec.channels[0].type = type;
    spec.samplers[0].components = components;
    // Only 8-bit unsigned values switch the sampler's value type; other element types leave
    // valueType as the spec has it.
    if (std::is_same_v<V, std::uint8_t>)
        spec.samplers[0].valueType = EKVT_UBYTE;
    EXPECT_TRUE(a->build(spec));
    return a;
}

// Builds a spec with a descriptor whose default value fills the components the channel does not
// animate; arity and mask are passed through unchanged.
test::AnimationSpec withDefault(std::vector<std::uint8_t> value, std::uint32_t arity = 3, std::uint32_t mask = 0)
{
    test::AnimationSpec s;
    s.descriptor = true;
    s.arity = arity;
    s.mask = mask;
    s.defaultValue = std::move(value);
    return s;
}

// Builds a spec for integer keys decoded per component as stored value times scale plus offset, as
// the tests below work out.
test::AnimationSpec quantised(std::uint32_t storage, std::vector<float> scales, std::vector<float> offsets)
{
    test::AnimationSpec s;
    s.quantised = true;
    s.storage = storage;
    s.scales = std::move(scales);
    s.offsets = std::move(offsets);
    return s;
}

void expectVec(const SFloats<3>& v, float x, float y, float z)
{
    EXPECT_NEAR(v.v[0], x, kTol);
    EXPECT_NEAR(v.v[1], y, kTol);
    EXPECT_NEAR(v.v[2], z, kTol);
}
void expectQuat(const quaternion& q, float x, float y, float z, float w, float tol = 2e-6f)
{
    EXPECT_NEAR(q.X, x, tol);
    EXPECT_NEAR(q.Y, y, tol);
    EXPECT_NEAR(q.Z, z, tol);
    EXPECT_NEAR(q.W, w, tol);
}

// Wraps a recording scene node with no parent, named n, so values can be applied to a real node.
struct Node {
    test::RecordingNode node{nullptr, "n", scene::ESNRP_NONE};
};

TEST(AnimationTransformTracks, PositionAndQuantisedKeys)
{
    // Keys (1, 2, 3) at 0 ms and (3, 6, 9) at 100 ms; halfway gives (2, 4, 6).
    auto f = animation<float>(1, {1, 2, 3, 3, 6, 9}, 3);
    ASSERT_EQ(f->view.track, &PositionTrack<float>::getInstance());
    SFloats<3> out;
    f->track()->getKeyBasedValue(f->accessor(), 0, 1, 0.5f, &out);
    expectVec(out, 2, 4, 6);
    f->track()->getKeyBasedValue(f->accessor(), 0, 1, 0.f, &out);
    EXPECT_EQ(out.v[0], 1.f);
    EXPECT_EQ(out.v[2], 3.f);
    // The relative form is key 1 minus key 0: (3, 6, 9) - (1, 2, 3).
    f->track()->getKeyBasedValue(f->accessor(), 0, 1, &out);  // key 1 relative to key 0
    expectVec(out, 2, 4, 6);
    int hint = 0;
    // At 150 ms, past the last key at 100, the last key is held.
    f->track()->getValue(f->accessor(), 150, &out, hint, true);  // past the last key: no extrapolation
    expectVec(out, 3, 6, 9);
    f->track()->getValue(f->accessor(), 50, &out, hint, false);  // interpolation off: the earlier key
    expectVec(out, 1, 2, 3);

    // Each component is stored value times scale plus offset: -32768 * 0.5 = -16384, 0 * 1 = 0,
    // 32767 * 1 + 1 = 32768.
    auto s16 = animation<std::int16_t>(1, {-32768, 0, 32767}, 3, quantised(EKS_S16, {0.5f, 1.f, 1.f}, {0, 0, 1}));
    ASSERT_EQ(s16->view.track, &PositionTrack<short>::getInstance());
    s16->track()->getKeyBasedValue(s16->accessor(), 0, &out);
    expectVec(out, -16384, 0, 32768);
    // -128 * 0.5 + 10 = -54, written to the first component only.
    auto s8 = animation<std::int8_t>(11, {-128}, 1, quantised(EKS_S8, {0.5f}, {10.f}));
    ASSERT_EQ(s8->view.track, &ScaleXTrack<s8key>::getInstance());
    out = {{5, 5, 5}};
    s8->track()->getKeyBasedValue(s8->accessor(), 0, &out);
    expectVec(out, -54, 5, 5);  // no default value: the other components stay
}

TEST(AnimationTransformTracks, ComponentKindsWithAndWithoutDefault)
{
    // The default (10, 20, 30) fills the components this channel does not animate; key 0 sets the
    // middle one to 7.
    auto y = animation<float>(3, {7, 5}, 1, withDefault(test::defaultOf<float>({10, 20, 30})));
    SFloats<3> out = {{0, 0, 0}};
    y->track()->getKeyBasedValue(y->accessor(), 0, &out);
    expectVec(out, 10, 7, 30);
    // The relative form subtracts only the animated component, 7 - 5 = 2, and keeps the default
    // components as they are.
    y->track()->getKeyBasedValue(y->accessor(), 1, 0, &out);  // 7 relative to 5
    expectVec(out, 10, 2, 30);

    // Without a default value an applied component keeps the node's other components.
    auto z = animation<float>(4, {4}, 1);
    Node n;
    n.node.setPosition(vector3d<float>(1, 2, 3));
    // Only the third component is written, so the position goes from (1, 2, 3) to (1, 2, 4).
    z->track()->applyKeyBasedValue(z->accessor(), 0, &n.node, nullptr);
    EXPECT_EQ(n.node.getPosition(), vector3d<float>(1, 2, 4));
}

TEST(AnimationTransformTracks, ApplyMarksTheNodeAndIdentities)
{
    struct Case {
        std::uint32_t type;
        unsigned flag;
    } cases[] = {{1, scene::ESNF_POSITION_CHANGED}, {10, scene::ESNF_SCALE_CHANGED}};
    // In each case, applying a value must set the node's matching change flag, and an empty blend
    // must apply the identity.
    for (const Case& c : cases) {
        auto a = animation<float>(c.type, {1, 2, 3}, 3);
        Node n;
        n.node.getRelativeTransformation();  // clears the change flags
        ASSERT_EQ(n.node.getFlags() & scene::ESNF_LOCAL_CHANGES, 0u);
        int hint = 0;
        a->accessor().applyValue(0, &n.node, hint, true);
        EXPECT_NE(n.node.getFlags() & c.flag, 0u);
        SFloats<3> id = {{9, 9, 9}};
        // This identity is what applyBlendedValue writes below when it is given no values and a
        // count of 0.
        a->track()->getIdentityValue(&id);
        expectVec(id, 0, 0, 0);  // also for scale
        // With no values and a count of 0, the node receives the identity, read back through
        // retrieveValue.
        a->track()->applyBlendedValue(nullptr, nullptr, 0, &n.node, nullptr);
        SFloats<3> now;
        a->track()->retrieveValue(&n.node, &now);
        expectVec(now, 0, 0, 0);
    }
    auto r = animation<float>(5, {0, 0, 0, 1, 0, 0, 1, 0}, 4);  // identity to a half turn about Y
    Node n;
    n.node.getRelativeTransformation();
    // Fraction 1 must yield the second key with no rounding, so the tolerance below is 0.
    r->track()->applyKeyBasedValue(r->accessor(), 0, 1, 1.f, &n.node, nullptr);
    expectQuat(n.node.getRotation(), 0, 0, 1, 0, 0);  // exactly the second key
    EXPECT_NE(n.node.getFlags() & scene::ESNF_ROTATION_CHANGED, 0u);
    quaternion id;
    // A quaternion track's identity is (0, 0, 0, 1).
    r->track()->getIdentityValue(&id);
    expectQuat(id, 0, 0, 0, 1, 0);
}

TEST(AnimationTransformTracks, PerFramePathsMatchAPlainLerp)
{
    // Keys at 0, 100, 200 ms. Cut short, key 2 holds only its first float; the missing components
    // read as 0, on the paths that read a pair of keys in place as on the others.
    const struct {
        const char* why;
        std::vector<float> values;
    } cases[] = {{"whole keys", {1, 2, 3, 3, 6, 9, -5, 0.5f, 5}}, {"last key cut short", {1, 2, 3, 3, 6, 9, -5}}};
    // The cut-short case has 7 floats, so key 2 has only its first component, -5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        test::Animation a;
        a.keys.add(std::vector<std::int32_t>{0, 100, 200});
        a.keys.add(c.values);
        test::AnimationSpec spec;
        spec.samplers[0].components = 3;
        ASSERT_TRUE(a.build(spec));
        // Reference value: an index past the stored floats reads as 0.
        const auto plain = [&](int key, int comp) {
            const std::size_t i = std::size_t(key * 3 + comp);
            return i < c.values.size() ? c.values[i] : 0.f;
        };
        int getHint = 0, applyHint = 0;
        // Times run from before the first key to past the last. k is the key at or before t and f
        // the fraction towards k1; before 0, f clamps to 0, and from 200 ms key 2 is held. At t =
        // 150: k = 1, f = 0.5, so component 0 is 3 + 0.5 * (-5 - 3) = -1, and in the cut-short
        // case component 1 is 6 + 0.5 * (0 - 6) = 3.
        for (int t = -30; t <= 230; t += 7) {
            SCOPED_TRACE(t);
            const int k = t < 100 ? 0 : (t < 200 ? 1 : 2);
            const float f = k == 2 ? 0.f : std::clamp(float(t - k * 100) / 100.f, 0.f, 1.f);
            const int k1 = k == 2 ? 2 : k + 1;
            SFloats<3> hinted, exact;
            // The NaN fill makes any component a path fails to write fail the comparison.
            std::fill_n(hinted.v, 3, std::nanf(""));
            std::fill_n(exact.v, 3, std::nanf(""));
            // The hinted call carries getHint across frames, the next call takes no hint, and
            // applyValue keeps its own hint, so all three paths are checked against the same lerp.
            a.track()->getValue(a.accessor(), t, &hinted, getHint, true);
            a.track()->getValue(a.accessor(), t, &exact, true);
            Node n;
            a.accessor().applyValue(t, &n.node, applyHint, true);
            const vector3d<float> p = n.node.getPosition();
            const float applied[3] = {p.X, p.Y, p.Z};
            for (int comp = 0; comp < 3; ++comp) {
                const float want = plain(k, comp) + f * (plain(k1, comp) - plain(k, comp));
                EXPECT_NEAR(hinted.v[comp], want, 1e-5f);
                EXPECT_NEAR(exact.v[comp], want, 1e-5f);
                EXPECT_NEAR(applied[comp], want, 1e-5f);
            }
        }
    }
}

TEST(AnimationBlending, VectorAndQuaternionCases)
{
    // Two 3-component values: all ones and all threes.
    const float ones[] = {1, 1, 1, 3, 3, 3};
    struct VCase {
        std::vector<float> weights;
        float expect;
    } vcases[] = {{{0.3f}, 1.f}, {{0.5f, 0.5f}, 2.f}, {{1.f, 1.f}, 4.f}};
    // A single value comes back as it is, whatever its weight. Two values give the weighted sum
    // without normalising, so weights 1 and 1 give 1 + 3 = 4.
    for (const VCase& c : vcases) {
        float out[3];
        blendFloats(ones, c.weights.data(), int(c.weights.size()), 3, out);
        EXPECT_FLOAT_EQ(out[1], c.expect);
    }

    const quaternion id, quarterZ(0, 0, 0.7071068f, 0.7071068f);
    // Halfway from the identity to a quarter turn about Z is an eighth turn: Z = sin(pi/8) =
    // 0.3826834, W = cos(pi/8) = 0.9238795.
    expectQuat(slerpOf(id, quarterZ, 0.5f), 0, 0, 0.3826834f, 0.9238795f);
    expectQuat(slerpOf(quarterZ, quarterZ, 0.3f), 0, 0, 0.7071068f, 0.7071068f);
    const quaternion q2[] = {id, quarterZ};
    struct QCase {
        const char* why;
        float w0, w1;
        quaternion expect;
    } qcases[] = {
        {"leading weight 1 ends the blend", 1.f, 1.f, id},
        {"halves", 0.5f, 0.5f, slerpOf(id, quarterZ, 0.5f)},
        {"unnormalised equal weights", 2.f, 2.f, slerpOf(id, quarterZ, 0.5f)},
        {"zero weights give the identity", 0.f, 0.f, id},
        {"a running weight of zero skips the value", 0.5f, -0.5f, id},
    };
    // The expected midpoints come from slerpOf itself, so equal weights, normalised or not, must
    // match slerp at 0.5.
    for (const QCase& c : qcases) {
        SCOPED_TRACE(c.why);
        const float w[] = {c.w0, c.w1};
        const quaternion r = blendQuaternions(q2, w, 2);
        expectQuat(r, c.expect.X, c.expect.Y, c.expect.Z, c.expect.W);
    }
    const float zero = 0.f;
    // A lone value with weight 0 gives the identity.
    expectQuat(blendQuaternions(&quarterZ, &zero, 1), 0, 0, 0, 1, 0);

    // Addition: weight 1 gives q back (even with a negative W), -1 its inverse.
    const quaternion negW(0, 0.7071068f, 0, -0.7071068f);
    const float plus = 1.f, minus = -1.f;
    // Weight 1 returns q unchanged, with no sign flip for its negative W.
    const quaternion added = addQuaternions(&negW, &plus, 1);
    expectQuat(added, negW.X, negW.Y, negW.Z, negW.W);
    // Weight -1 gives the inverse: the vector part is negated and W is kept.
    expectQuat(addQuaternions(&quarterZ, &minus, 1), 0, 0, -0.7071068f, 0.7071068f);
    // relative(Q, R) added onto R gives Q.
    const quaternion q = slerpOf(id, quarterZ, 0.3f);
    // relative and compose round-trip: q taken relative to quarterZ, then composed back onto
    // quarterZ, returns q.
    expectQuat(compose(relative(q, quarterZ), quarterZ), q.X, q.Y, q.Z, q.W);
}

TEST(AnimationRotationAngleTracks, AxisAngleCases)
{
    const float pi = 3.14159265f;
    struct Case {
        const char* why;
        std::vector<float> axis;
        std::vector<float> keys;
        float fraction;
        quaternion expect;
    } cases[] = {
        {"quarter turn about X", {1, 0, 0}, {pi / 2}, 0.f, {0.70710677f, 0, 0, 0.70710677f}},
        {"axis used as stored", {0, 2, 0}, {pi / 2}, 0.f, {0, 1.4142135f, 0, 0.70710677f}},
        {"angles interpolate: 0 to 2pi halfway is a half turn", {0, 0, 1}, {0, 2 * pi}, 0.5f, {0, 0, 1, 0}},
    };
    // The stored axis multiplies sin(angle / 2) without normalising, so axis (0, 2, 0) at pi/2
    // gives Y = 2 * sin(pi/4) = 1.4142135. Interpolation is on the angle: halfway from 0 to 2pi is
    // pi, giving (0, 0, sin(pi/2), cos(pi/2)) = (0, 0, 1, 0).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The descriptor's default value supplies the axis.
        auto a = animation<float>(9, c.keys, 1, withDefault(test::bytesOf(c.axis)));
        ASSERT_EQ(a->view.track, &RotationAngleTrack<float>::getInstance());
        quaternion out;
        if (c.keys.size() == 1)
            a->track()->getKeyBasedValue(a->accessor(), 0, &out);
        else
            a->track()->getKeyBasedValue(a->accessor(), 0, 1, c.fraction, &out);
        expectQuat(out, c.expect.X, c.expect.Y, c.expect.Z, c.expect.W);
    }
    // -128 * 0.01 = -1.28 radians, so the half angle is -0.64.
    auto s8 = animation<std::int8_t>(6, {-128}, 1, quantised(EKS_S8, {0.01f}, {0.f}));
    ASSERT_EQ(s8->view.track, &RotationAngleTrack<s8key>::getInstance());
    quaternion out;
    s8->track()->getKeyBasedValue(s8->accessor(), 0, &out);
    expectQuat(out, 0, 0, 0, std::cos(-0.64f));  // no axis: (0, 0, 0, cos(a / 2))
}

TEST(AnimationLightColorTrack, ByteArithmeticAndTheLight)
{
    // Byte keys (10, 20, 30), (21, 41, 61) and (20, 1, 0) at 0, 100 and 200 ms.
    auto a = animation<std::uint8_t>(16, {10, 20, 30, 21, 41, 61, 20, 1, 0}, 3);
    ASSERT_EQ(a->view.track, &LightColorTrack::getInstance());
    SBytes<3> out;
    // Halfway results truncate: 10 + 5.5 = 15.5 gives 15, 30.5 gives 30, and 45.5 gives 45.
    a->track()->getKeyBasedValue(a->accessor(), 0, 1, 0.5f, &out);
    EXPECT_EQ(out.v[0], 15);
    EXPECT_EQ(out.v[1], 30);
    EXPECT_EQ(out.v[2], 45);

    const std::uint8_t pair[] = {200, 0, 100, 100, 40, 20};
    struct Case {
        const char* why;
        float w0, w1;
        int count;
        std::uint8_t r, g, b;
    } cases[] = {
        {"weighted blend", 0.25f, 0.75f, 2, 125, 30, 40},
        {"one value is copied", 0.1f, 0.f, 1, 200, 0, 100},
        {"sums saturate", 1.f, 1.f, 2, 255, 40, 120},
    };
    // Weighted: 200 * 0.25 + 100 * 0.75 = 125, 40 * 0.75 = 30, 100 * 0.25 + 20 * 0.75 = 40. A
    // count of 1 copies the first value whatever its weight. Weights 1 and 1 sum to 300, 40 and
    // 120, and 300 saturates to 255.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        float w[] = {c.w0, c.w1};
        a->track()->getBlendedValue(const_cast<std::uint8_t*>(pair), w, c.count, &out);
        EXPECT_EQ(out.v[0], c.r);
        EXPECT_EQ(out.v[1], c.g);
        EXPECT_EQ(out.v[2], c.b);
    }

    // Relative forms wrap: (10, 0, 255) relative to (20, 1, 0).
    auto rel = animation<std::uint8_t>(16, {10, 0, 255, 20, 1, 0}, 3);
    // Key 0 minus key 1 per byte: 10 - 20 = -10 wraps to 246, 0 - 1 wraps to 255, and 255 - 0
    // stays 255.
    rel->track()->getKeyBasedValue(rel->accessor(), 1, 0, &out);
    EXPECT_EQ(out.v[0], 246);
    EXPECT_EQ(out.v[1], 255);
    EXPECT_EQ(out.v[2], 255);

    auto light = video::CLight::allocate();
    light->DiffuseColor = video::SColorf(0, 0, 0, 0.5f);
    std::uint8_t value[] = {255, 128, 0};
    // Each byte is divided by 255, so 128 becomes 0.5019608, and alpha is set to 1 although it was
    // 0.5.
    a->track()->applyValue(value, light.get(), nullptr);
    EXPECT_FLOAT_EQ(light->DiffuseColor.r, 1.f);
    EXPECT_FLOAT_EQ(light->DiffuseColor.g, 0.5019608f);
    EXPECT_FLOAT_EQ(light->DiffuseColor.b, 0.f);
    EXPECT_FLOAT_EQ(light->DiffuseColor.a, 1.f);
    struct RCase {
        float r, g, b;
        std::uint8_t er, eg, eb;
    } rcases[] = {{1.f, 0.5f, 0.2f, 255, 127, 51}, {1.5f, -1.f, 0.f, 255, 0, 0}};
    // Reading back multiplies by 255 and truncates: 0.5 gives 127 and 0.2 gives 51. Values outside
    // 0 to 1 clamp to 0 and 255.
    for (const RCase& c : rcases) {
        light->DiffuseColor = video::SColorf(c.r, c.g, c.b);
        a->track()->retrieveValue(light.get(), &out);
        EXPECT_EQ(out.v[0], c.er);
        EXPECT_EQ(out.v[1], c.eg);
        EXPECT_EQ(out.v[2], c.eb);
    }
}

TEST(AnimationEmitterTracks, ParametersAndComponents)
{
    // The default (10, 20, 30) fills the two unanimated components of the three-float parameter.
    auto y = animation<float>(53, {7}, 1, withDefault(test::defaultOf<float>({10, 20, 30})));
    ASSERT_EQ(y->view.track, &Emitter3dParamYTrack::getInstance());
    float parameter[3] = {0, 0, 0};
    y->track()->applyKeyBasedValue(y->accessor(), 0, parameter, nullptr);
    EXPECT_EQ(parameter[0], 10.f);
    EXPECT_EQ(parameter[1], 7.f);
    EXPECT_EQ(parameter[2], 30.f);

    auto whole = animation<float>(33, {1, 2, 3, 3, 6, 9}, 3);
    int hint = 0;
    // At 50 ms, halfway between (1, 2, 3) and (3, 6, 9), the parameter becomes (2, 4, 6).
    whole->accessor().applyValue(50, parameter, hint, true);
    EXPECT_EQ(parameter[0], 2.f);
    EXPECT_EQ(parameter[2], 6.f);
}

TEST(AnimationHandWrittenTracks, FloatWeightAndVisibility)
{
    auto f = animation<float>(28, {2, 5}, 1);
    ASSERT_EQ(f->view.track, &CFloatEx::s_Instance);
    float v = 5.f, w = 0.5f, out = 0.f;
    // Unlike blendFloats, this track weights even a single value: 5 * 0.5 = 2.5.
    f->track()->getBlendedValue(&v, &w, 1, &out);
    EXPECT_EQ(out, 2.5f);
    f->track()->getKeyBasedValue(f->accessor(), 0, 1, &out);  // 5 relative to 2
    EXPECT_EQ(out, 3.f);
    float target = 0.f;
    // Interpolated and written: 2 + 0.5 * (5 - 2) = 3.5.
    f->track()->applyKeyBasedValue(f->accessor(), 0, 1, 0.5f, &target, nullptr);
    EXPECT_EQ(target, 3.5f);
    f->track()->applyBlendedValue(&v, &w, 1, &target, nullptr);  // does nothing for a float parameter
    EXPECT_EQ(target, 3.5f);

    auto m = animation<float>(14, {2, 5}, 1);
    ASSERT_EQ(m->view.track, &CWeightEx::s_Instance);
    // The weight track's relative form is the second key itself, 5, not a difference.
    m->track()->getKeyBasedValue(m->accessor(), 0, 1, &out);
    EXPECT_EQ(out, 5.f);
    // Unlike the float track, the weight track writes the blend: 5 * 0.5 = 2.5.
    m->track()->applyBlendedValue(&v, &w, 1, &target, nullptr);
    EXPECT_EQ(target, 2.5f);

    // Values 1, 0, 3, 0.999 and NaN: as keyVisible shows, 1 and 3 show the node while 0, 0.999 and
    // NaN hide it.
    auto vis = animation<float>(20, {1.f, 0.f, 3.f, 0.999f, std::nanf("")}, 1);
    ASSERT_EQ(vis->view.track, &CVisibilityEx::s_Instance);
    Node n;
    const bool keyVisible[] = {true, false, true, false, false};
    for (int k = 0; k < 5; ++k) {
        vis->track()->applyKeyBasedValue(vis->accessor(), k, &n.node, nullptr);
        EXPECT_EQ(n.node.isVisible(), keyVisible[k]) << k;
    }
    n.node.setVisible(false);
    // At fraction 0.9 towards the hiding key 1, the node is still shown because key 0 is used.
    vis->track()->applyKeyBasedValue(vis->accessor(), 0, 1, 0.9f, &n.node, nullptr);  // the first key decides
    EXPECT_TRUE(n.node.isVisible());

    std::int32_t values[] = {1, 0}, result = -1;
    struct VCase {
        float w0, w1;
        bool blend;
        std::int32_t expect;
    } cases[] = {{1.f, 0.f, true, 1}, {0.5f, 0.5f, true, 0}, {1.f, 0.1f, false, 1}, {0.f, 0.f, false, 0}};
    // Blend cases use {1, 0}: weights 1 and 0 give 1, equal halves give 0. Added cases use {0, 1}:
    // weights 1 and 0.1 give 1, and zero weights give 0.
    for (const VCase& c : cases) {
        float ws[] = {c.w0, c.w1};
        if (c.blend) {
            vis->track()->getBlendedValue(values, ws, 2, &result);
        } else {
            std::int32_t swapped[] = {0, 1};
            vis->track()->getAddedValue(swapped, ws, 2, &result);
        }
        EXPECT_EQ(result, c.expect);
    }
    std::uint8_t flag[4] = {7, 7, 7, 7};
    n.node.setVisible(true);
    // retrieveValue writes one byte only; flag[1] keeps its 7.
    vis->track()->retrieveValue(&n.node, flag);
    EXPECT_EQ(flag[0], 1);
    EXPECT_EQ(flag[1], 7);
}

TEST(AnimationTracks, EmptyKeyArraysApplyNothing)
{
    // Three components and no values means no keys, so applying at 100 ms must leave the node's
    // position as it was.
    auto a = animation<float>(1, {}, 3);
    Node n;
    n.node.setPosition(vector3d<float>(4, 5, 6));
    int hint = 0;
    a->accessor().applyValue(100, &n.node, hint, true);
    EXPECT_EQ(n.node.getPosition(), vector3d<float>(4, 5, 6));
}

}  // namespace
