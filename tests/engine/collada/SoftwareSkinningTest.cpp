/*
 * Drives the software skinning technique directly, without a scene file. SkinRig builds joint
 * nodes under one scope node, with inverse binds, a bind shape and per-vertex skin records, and
 * exposes them as an SSkinView. Each test builds a technique over a view and a cache, then calls
 * attach on the scope so joints are found by scope ID, before skinning or computing a box. The
 * tests check weighted blending, the order of the matrix product, recomputation driven by the
 * cache's dirty bits, the bounding box over joints, and checkSkinView's refusals.
 */
#include "engine/collada/CColladaSkinTechnique.h"
#include "engine/scene/CEmptySceneNode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using pravik::collada::SSkinCache;
using pravik::collada::SSkinStreams;
using pravik::collada::SSkinView;
using pravik::collada::detail::CColladaSoftwareSkinTechnique;
using Matrix = pravik::core::CMatrix4<float>;
using Vec = std::array<float, 3>;

class JointNode : public pravik::scene::CEmptySceneNode {
public:
    explicit JointNode(std::string scope) : m_scope(std::move(scope)) {}
    // The technique finds joints by this scope ID.
    const char* getScopeID() const override { return m_scope.c_str(); }

private:
    std::string m_scope;
};

Matrix translation(float x, float y, float z)
{
    Matrix m;
    // Column-major layout: the translation sits in elements 12 to 14.
    m[12] = x, m[13] = y, m[14] = z;
    return m;
}

// A quarter turn about Z: x goes to y.
Matrix quarterTurnZ(float tx = 0, float ty = 0, float tz = 0)
{
    Matrix m = translation(tx, ty, tz);
    // Column 0 becomes (0, 1) and column 1 becomes (-1, 0). x goes to y and y goes to -x.
    m[0] = 0, m[1] = 1, m[4] = -1, m[5] = 0;
    return m;
}

Matrix scale(float s)
{
    Matrix m;
    m[0] = m[5] = m[10] = s;
    return m;
}

struct SVertexSkin {
    std::array<unsigned char, 4> joints;
    std::vector<float> weights;  // N of them
};

// A skin over joints "j0".."jn" below one scope node, with identity bind matrices unless given.
struct SkinRig {
    explicit SkinRig(unsigned jointCount, unsigned influences) : n(influences)
    {
        for (unsigned i = 0; i < jointCount; ++i) {
            names.push_back("j" + std::to_string(i));
            auto* joint = new JointNode(names.back());
            // The scope holds the reference after drop. The raw pointers in joints stay valid
            // until the scope is dropped in the destructor.
            scope->addChild(joint);
            joint->drop();
            joints.push_back(joint);
        }
        inverseBinds.resize(size_t(jointCount) * 16);
        for (unsigned i = 0; i < jointCount; ++i)
            setInverseBind(i, Matrix());
        std::memcpy(bindShape, Matrix().pointer(), sizeof bindShape);
    }
    ~SkinRig() { scope->drop(); }

    void setInverseBind(unsigned i, const Matrix& m) { std::memcpy(&inverseBinds[16 * i], m.pointer(), 64); }
    // Appends one vertex. Its skin record is 4 joint bytes followed by n weights of 4 bytes each,
    // (n + 1) × 4 bytes in all. Missing weights stay 0 and weights beyond n are dropped.
    void add(const Vec& p, const Vec& normal, const SVertexSkin& s)
    {
        positions.insert(positions.end(), p.begin(), p.end());
        normals.insert(normals.end(), normal.begin(), normal.end());
        const size_t at = data.size();
        data.resize(at + (n + 1) * 4, 0);
        std::memcpy(&data[at], s.joints.data(), 4);
        if (!s.weights.empty())  // an empty vector's data() may be null, which memcpy may not take
            std::memcpy(&data[at + 4], s.weights.data(), 4 * std::min<size_t>(n, s.weights.size()));
    }
    // The view points into the rig's arrays and name strings. The rig must outlive the view and
    // the technique, and names must be edited before the view is made.
    SSkinView view()
    {
        SSkinView v;
        v.bindShape = bindShape;
        v.inverseBindMatrices = inverseBinds;
        for (const std::string& name : names)
            v.jointIds.push_back(name.c_str());
        // Empty unless a test adds six floats (two corners) per joint.
        v.jointBoxes = boxes;
        v.skinData = data.data();
        v.vertexCount = unsigned(positions.size() / 3);
        v.influences = n;
        v.source = "mesh";
        return v;
    }
    // Skins every vertex; positions and normals out.
    std::pair<std::vector<float>, std::vector<float>> skin(CColladaSoftwareSkinTechnique& technique)
    {
        // Outputs start at -99 so a vertex that was never written would fail the checks.
        std::vector<float> outP(positions.size(), -99.f), outN(normals.size(), -99.f);
        SSkinStreams s;
        s.positions = reinterpret_cast<const unsigned char*>(positions.data());
        s.normals = reinterpret_cast<const unsigned char*>(normals.data());
        s.outPositions = reinterpret_cast<unsigned char*>(outP.data());
        s.outNormals = reinterpret_cast<unsigned char*>(outN.data());
        s.endVertex = unsigned(positions.size() / 3);
        technique.skin(s);
        return {outP, outN};
    }

    unsigned n;
    JointNode* scope = new JointNode("scope");
    std::vector<JointNode*> joints;
    std::vector<std::string> names;
    std::vector<float> inverseBinds;
    std::vector<float> boxes;
    float bindShape[16];
    std::vector<unsigned char> data;
    std::vector<float> positions, normals;
};

void expectNear(const float* got, const Vec& want, const char* what)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got[c], want[c], 1e-6f) << what << " component " << c;
}

TEST(SoftwareSkinning, BlendsEachVertexByItsWeightedJoints)
{
    struct Case {
        const char* name;
        unsigned n;
        SVertexSkin skin;
        Vec position, normal;
    };
    // Joint 0 stays, joint 1 is a quarter turn about Z lifted by 2 in z.
    const Case cases[] = {
        {"0.7 and 0.3", 2, {{0, 1, 0, 0}, {0.7f, 0.3f}}, {0.7f, 0.3f, 0.6f}, {0.7f, 0.3f, 0}},
        {"third zero weight ends it", 3, {{0, 1, 1, 0}, {0.7f, 0.3f, 0}}, {0.7f, 0.3f, 0.6f}, {0.7f, 0.3f, 0}},
        {"first weight zero: origin", 2, {{1, 1, 0, 0}, {0, 1}}, {0, 0, 0}, {0, 0, 0}},
        {"no influences at all", 0, {{1, 0, 0, 0}, {}}, {0, 0, 0}, {0, 0, 0}},
        {"one joint only", 4, {{1, 0, 0, 0}, {1, 0, 0, 0}}, {0, 1, 2}, {0, 1, 0}},
        {"weights need not sum to 1", 1, {{1, 0, 0, 0}, {2}}, {0, 2, 4}, {0, 2, 0}},
    };
    for (const Case& c : cases) {
        SkinRig rig(2, c.n);
        // Joint 1 maps (1, 0, 0) to (0, 1, 2). A normal ignores the translation, so (1, 0, 0)
        // becomes (0, 1, 0). For example, 0.7 × (1, 0, 0) + 0.3 × (0, 1, 2) = (0.7, 0.3, 0.6).
        rig.joints[1]->setAbsoluteTransformation(quarterTurnZ(0, 0, 2));
        rig.add({1, 0, 0}, {1, 0, 0}, c.skin);
        SSkinView view = rig.view();
        SSkinCache cache;
        CColladaSoftwareSkinTechnique technique(&view, &cache);
        // Resolves each joint ID to a node below the scope. Skinning needs this first.
        technique.attach(rig.scope);
        auto [p, n] = rig.skin(technique);
        expectNear(p.data(), c.position, c.name);
        expectNear(n.data(), c.normal, c.name);
    }
}

TEST(SoftwareSkinning, SkinMatrixIsBindShapeThenInverseBindThenJoint)
{
    struct Case {
        const char* name;
        bool jointFound;
        Vec want;
    };
    // Bind shape doubles, inverse bind moves back by 1 in x, the joint turns a quarter about Z;
    // any other order lands elsewhere. A joint not below the scope counts as identity.
    for (const Case& c : {Case{"found", true, {0, 1, 0}}, Case{"missing", false, {1, 0, 0}}}) {
        SkinRig rig(1, 1);
        // Traced: the bind shape doubles (1, 0, 0) to (2, 0, 0), the inverse bind moves it back to
        // (1, 0, 0), and the quarter turn gives (0, 1, 0).
        std::memcpy(rig.bindShape, scale(2).pointer(), 64);
        rig.setInverseBind(0, translation(-1, 0, 0));
        rig.joints[0]->setAbsoluteTransformation(quarterTurnZ());
        if (!c.jointFound)
            rig.names[0] = "elsewhere";
        rig.add({1, 0, 0}, {0, 0, 1}, {{0, 0, 0, 0}, {1}});
        SSkinView view = rig.view();
        SSkinCache cache;
        CColladaSoftwareSkinTechnique technique(&view, &cache);
        technique.attach(rig.scope);
        expectNear(rig.skin(technique).first.data(), c.want, c.name);
    }
}

TEST(SoftwareSkinning, RecomputesOnlyWhatTheDirtyBitsSay)
{
    SkinRig rig(1, 1);
    rig.add({1, 0, 0}, {1, 0, 0}, {{0, 0, 0, 0}, {1}});
    SSkinView view = rig.view();
    SSkinCache cache;
    CColladaSoftwareSkinTechnique technique(&view, &cache);
    technique.attach(rig.scope);
    expectNear(rig.skin(technique).first.data(), {1, 0, 0}, "bind pose");
    // The first skin computes the matrices and resolves the joint pointers, clearing both dirty
    // bits.
    EXPECT_EQ(cache.dirty & (pravik::collada::ESD_SKIN_MATRICES | pravik::collada::ESD_JOINT_POINTERS), 0u);

    // Moving the joint alone leaves the cached skin matrices in use, so the output stays at the
    // bind pose.
    rig.joints[0]->setAbsoluteTransformation(translation(0, 5, 0));
    expectNear(rig.skin(technique).first.data(), {1, 0, 0}, "cached matrices until an animation step");
    // Marking an animation step makes the next skin read the joint's new transformation.
    cache.dirty |= pravik::collada::ESD_ANIMATED;
    expectNear(rig.skin(technique).first.data(), {1, 5, 0}, "after an animation step");
}

TEST(SoftwareSkinning, BoundingBoxWalksEveryJoint)
{
    struct Case {
        const char* name;
        unsigned joints;
        bool boxes;
        Vec min, max;
    };
    // Joint 0 a quarter turn lifted to z = 1, the last joint at x = 1000, others at the origin.
    // Boxes (0, 0, 0)-(1, 2, 3): their two corners move and are reordered per axis.
    const Case cases[] = {
        {"translations", 3, false, {0, 0, 0}, {1000, 0, 1}},
        {"boxes by two corners", 2, true, {-2, 0, 0}, {1001, 2, 4}},
        {"past 255 joints", 300, false, {0, 0, 0}, {1000, 0, 1}},
    };
    for (const Case& c : cases) {
        SkinRig rig(c.joints, 1);
        // Without boxes, each joint adds its translation: joint 0 adds (0, 0, 1) and the last
        // joint adds (1000, 0, 0).
        rig.joints[0]->setAbsoluteTransformation(quarterTurnZ(0, 0, 1));
        rig.joints.back()->setAbsoluteTransformation(translation(1000, 0, 0));
        if (c.boxes)
            for (unsigned i = 0; i < c.joints; ++i)
                rig.boxes.insert(rig.boxes.end(), {0, 0, 0, 1, 2, 3});
        SSkinView view = rig.view();
        SSkinCache cache;
        CColladaSoftwareSkinTechnique technique(&view, &cache);
        technique.attach(rig.scope);
        const auto box = technique.computeBoundingBox();
        expectNear(&box.MinEdge.X, c.min, c.name);
        expectNear(&box.MaxEdge.X, c.max, c.name);
        // Computing the box clears its dirty bit.
        EXPECT_EQ(cache.dirty & pravik::collada::ESD_BOUNDING_BOX, 0u) << c.name;
    }
}

TEST(SoftwareSkinning, RefusesSkinsThatWouldReadPastTheirArrays)
{
    struct Case {
        const char* name;
        unsigned n;
        SVertexSkin skin;
        bool accepted;
    };
    const Case cases[] = {
        {"indices in range", 2, {{0, 1, 0, 0}, {0.5f, 0.5f}}, true},
        {"index past the joints", 2, {{0, 2, 0, 0}, {0.5f, 0.5f}}, false},
        {"past the joints after the last weight", 2, {{0, 9, 0, 0}, {1, 0}}, true},
        {"more than four influences", 5, {{0, 0, 0, 0}, {1, 0, 0, 0, 0}}, false},
    };
    for (const Case& c : cases) {
        SkinRig rig(2, c.n);
        rig.add({0, 0, 0}, {0, 0, 1}, c.skin);
        const char* why = nullptr;
        EXPECT_EQ(pravik::collada::checkSkinView(rig.view(), why), c.accepted) << c.name;
        // A reason is set exactly when the view is refused.
        EXPECT_EQ(why == nullptr, c.accepted) << c.name;
    }
    SkinRig rig(2, 1);
    SSkinView noSource = rig.view();
    noSource.source = "";
    SSkinView shortBinds = rig.view();
    // Only one 16-float matrix for two joints.
    shortBinds.inverseBindMatrices = shortBinds.inverseBindMatrices.first(16);
    const char* why = nullptr;
    EXPECT_FALSE(pravik::collada::checkSkinView(noSource, why));
    EXPECT_FALSE(pravik::collada::checkSkinView(shortBinds, why));
}

}  // namespace
