// Software skinning of 5,000 vertices, N = 4, under 30 moving joints: the technique's skin
// (skin matrices rebuilt, then the blend over strided streams) against a plain matrix-palette
// loop over dense arrays with the same stop rule (influences end at the first zero weight).

#include <benchmark/benchmark.h>

#include "engine/collada/CColladaSkinTechnique.h"
#include "engine/scene/CEmptySceneNode.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace pravik;
using namespace pravik::collada;

namespace {

// Each vertex's packed skin record is (kInfluences + 1) * 4 = 20 bytes: 4 joint-index bytes, then
// 4 float weights.
constexpr unsigned kVertices = 5000, kJoints = 30, kInfluences = 4;

// A scene node whose getScopeID reports the text it was built with; each joint is built from
// names[i], so its ID has the same text as view.jointIds[i].
class Joint : public scene::CEmptySceneNode {
public:
    explicit Joint(std::string scope) : m_scope(std::move(scope)) {}
    const char* getScopeID() const override { return m_scope.c_str(); }

private:
    std::string m_scope;
};

// Built once and shared, so both benchmarks skin the same vertices with the same weights, joints
// and inverse binds: packed for the technique, dense for the plain loop.
struct SRig {
    scene::CEmptySceneNode* scope = new scene::CEmptySceneNode();
    std::vector<Joint*> joints;
    std::vector<std::string> names;
    std::vector<float> inverseBinds, positions, normals, outPositions, outNormals;
    // An identity bind shape, so bind-pose positions go straight to the joint palette.
    float bindShape[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<unsigned char> skinData;
    // Dense copies for the plain loop.
    std::vector<unsigned char> indices;
    std::vector<float> weights;
    // jointIds and skinData hold pointers into names and skinData, so neither may change after
    // construction.
    SSkinView view;

    SRig()
    {
        // A fixed seed gives the same rig on every run.
        std::mt19937 rng(3);
        // Weights come from [0.05, 1), so none is zero: the zero-weight stop never fires and every
        // vertex blends all four influences.
        std::uniform_real_distribution<float> d(-1.f, 1.f), w(0.05f, 1.f);
        std::uniform_int_distribution<int> j(0, kJoints - 1);
        for (unsigned i = 0; i < kJoints; ++i) {
            names.push_back("j" + std::to_string(i));
            joints.push_back(new Joint(names.back()));
            scope->addChild(joints.back());
            // Drops the constructor's reference; the raw pointer in joints stays usable through
            // the reference the scope took in addChild.
            joints.back()->drop();
            core::CMatrix4<float> m;
            // Each inverse bind is a pure translation with components in [-1, 1).
            m.setTranslation({d(rng), d(rng), d(rng)});
            inverseBinds.insert(inverseBinds.end(), m.pointer(), m.pointer() + 16);
        }
        for (unsigned v = 0; v < kVertices; ++v) {
            for (int c = 0; c < 3; ++c)
                positions.push_back(d(rng)), normals.push_back(d(rng));
            unsigned char idx[4];
            float wt[4];
            for (unsigned k = 0; k < kInfluences; ++k)
                idx[k] = (unsigned char)j(rng), wt[k] = w(rng);
            // Vertex v's record starts at byte 20 * v, so vertex 2 starts at byte 40, its weights
            // at byte 44.
            const size_t at = skinData.size();
            skinData.resize(at + (kInfluences + 1) * 4);
            std::memcpy(&skinData[at], idx, 4);
            std::memcpy(&skinData[at + 4], wt, 16);
            indices.insert(indices.end(), idx, idx + 4);
            weights.insert(weights.end(), wt, wt + 4);
        }
        outPositions.resize(positions.size());
        outNormals.resize(normals.size());
        view.bindShape = bindShape;
        view.inverseBindMatrices = inverseBinds;
        for (const std::string& n : names)
            view.jointIds.push_back(n.c_str());
        view.skinData = skinData.data();
        view.vertexCount = kVertices;
        view.influences = kInfluences;
        view.source = "bench";
    }
    // Rotations depend on the frame, so each iteration hands the skinner new matrices; for frame
    // 1, joint 2 turns by (0.03, 0.04, 0) radians and sits at x = 0.2.
    void move(int frame)
    {
        for (unsigned i = 0; i < kJoints; ++i) {
            core::CMatrix4<float> m;
            m.setRotationRadians({0.01f * float(frame + int(i)), 0.02f * float(i), 0});
            m.setTranslation({0.1f * float(i), 0, 0});
            joints[i]->setAbsoluteTransformation(m);
        }
    }
};

// A function-local static is built on the first call, outside any timed loop.
SRig& rig()
{
    static SRig r;
    return r;
}

void BM_SkinningSoftwareTechnique(benchmark::State& state)
{
    SRig& r = rig();
    SSkinCache cache;
    detail::CColladaSoftwareSkinTechnique technique(&r.view, &cache);
    // attach is given the node that holds the joints before any skin call.
    technique.attach(r.scope);
    SSkinStreams s;
    s.positions = reinterpret_cast<const unsigned char*>(r.positions.data());
    s.normals = reinterpret_cast<const unsigned char*>(r.normals.data());
    s.outPositions = reinterpret_cast<unsigned char*>(r.outPositions.data());
    s.outNormals = reinterpret_cast<unsigned char*>(r.outNormals.data());
    s.endVertex = kVertices;
    int frame = 0;
    for (auto _ : state) {
        r.move(++frame);
        // Flags the matrices as animated each frame, so skin rebuilds the skin matrices rather
        // than reusing the cached ones.
        cache.dirty |= ESD_ANIMATED;
        technique.skin(s);
        benchmark::DoNotOptimize(r.outPositions.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

// The reference: joint matrices multiplied by their inverse binds, then a dense blend.
void BM_SkinningPlainPalette(benchmark::State& state)
{
    SRig& r = rig();
    std::vector<core::CMatrix4<float>> palette(kJoints);
    int frame = 0;
    for (auto _ : state) {
        r.move(++frame);
        for (unsigned i = 0; i < kJoints; ++i) {
            // Left uninitialised because the memcpy below overwrites all 16 floats.
            core::CMatrix4<float> inverseBind(core::EM4CONST_NOTHING);
            std::memcpy(inverseBind.pointer(), &r.inverseBinds[16 * i], 64);
            // Joint transform times inverse bind: the inverse bind acts on the vertex first.
            palette[i] = r.joints[i]->getAbsoluteTransformation() * inverseBind;
        }
        for (unsigned v = 0; v < kVertices; ++v) {
            const float* p = &r.positions[3 * v];
            const float* n = &r.normals[3 * v];
            float op[3] = {0, 0, 0}, on[3] = {0, 0, 0};
            for (unsigned k = 0; k < kInfluences; ++k) {
                const float w = r.weights[4 * v + k];
                if (w == 0.0f)
                    break;
                // Translation sits in elements 12 to 14, so output component c is p·(m[c], m[4+c],
                // m[8+c]) + m[12+c].
                const float* m = palette[r.indices[4 * v + k]].pointer();
                for (int c = 0; c < 3; ++c) {
                    op[c] += w * (p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c]);
                    // Normals take the rotation part only, with no translation, and are not
                    // renormalised.
                    on[c] += w * (n[0] * m[c] + n[1] * m[4 + c] + n[2] * m[8 + c]);
                }
            }
            // 12 bytes are the vertex's three floats.
            std::memcpy(&r.outPositions[3 * v], op, 12);
            std::memcpy(&r.outNormals[3 * v], on, 12);
        }
        benchmark::DoNotOptimize(r.outPositions.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

BENCHMARK(BM_SkinningSoftwareTechnique)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkinningPlainPalette)->Unit(benchmark::kMicrosecond);

}  // namespace
