// The hardware skinning techniques on the null driver, with null shaders that read the skin
// streams and declare bone parameters: which technique a material's shaders choose, what each
// uploads, and that the uploads, evaluated here over the proxy's skin streams, put the
// vertices where software skinning does.

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CAnimationStreamingManager.h"
#include "engine/collada/CColladaHardwareSkinTechniques.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/collada/CSkinnedMesh.h"
#include "engine/EngineServices.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/ITexture.h"
#include "engine/video/image/EPixelFormat.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CVertexStreams.h"
#include "tests/engine/collada/SceneFileTestSupport.h"
#include "tests/engine/collada/SkinTestScenes.h"
#include "tools/quendrax-data/SkinningShowcase.h"

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace pravik::collada {
namespace {

using namespace test::skin;
using namespace video;
using detail::CColladaHardwareQuatSkinTechnique;
using detail::CColladaHardwareSkinTechnique;
using detail::CColladaHardwareTextureSkinTechnique;
using Matrix = core::CMatrix4<float>;
using Vec = std::array<float, 3>;

const std::vector<unsigned short> kSkinInputs = {EVA_POSITION, EVA_NORMAL, EVA_SKIN_WEIGHTS, EVA_SKIN_INDICES};

// Parameters a skinning shader may declare (stage 0).
test::ParameterSpec boneMatrices(unsigned count = 8)
{
    // Declares `count` 4x4 float matrices named Bones. The tests read element j back through
    // getParameter(id, j, matrix) and use it as joint j's skin matrix.
    return {"Bones", ESPT_BONE_MATRICES, ESPVT_FLOAT4X4, 0xff, count};
}
test::ParameterSpec quaternions(unsigned char subId, unsigned count = 8)
{
    // A sub-id of 0 names the array BoneReal and any other sub-id names it BoneDual. The choice
    // cases show that dual-quaternion is picked only when both sub-ids are declared: one array, or
    // two arrays with the same sub-id, stays software.
    return {subId ? "BoneDual" : "BoneReal", ESPT_BONE_QUATERNIONS, ESPVT_FLOAT4, subId, count};
}
// A sampler alone does not select bone-texture; the choice cases show it also needs
// BoneTextureParams.
test::ParameterSpec boneTexture() { return {"BoneTexture", ESPT_BONE_TEXTURE, ESPVT_SAMPLER2D, 0}; }
// A single float that the tests read back as the inverse of the bone texture's width, e.g. 1/8 for
// a two-joint skin.
test::ParameterSpec boneTextureParams() { return {"BoneTextureParams", ESPT_BONE_TEXTURE_PARAMS, ESPVT_FLOAT}; }
// A float4 with one 1 per influence, as weightMask(n) gives. Declaring it without any bone
// parameter still leaves the mesh on software.
test::ParameterSpec weightMaskParameter() { return {"WeightMask", ESPT_WEIGHT_MASK, ESPVT_FLOAT4}; }

// Each test starts from the strip skin scene, built on the null driver, with `node` and `mesh`
// pointing at the skinned mesh under "Body".
class HardwareSkinningTest : public test::SceneFileFixture {
protected:
    void SetUp() override
    {
        SceneFileFixture::SetUp();
        // The database holds the scene file the fixture has just written. It is kept for the whole
        // test and reset only after the scene is dropped.
        db = std::make_unique<CColladaDatabase>(write("skin.bdae", skinScene(stripSkin())).c_str());
        root = db->constructScene(driver.get());
        ASSERT_NE(root, nullptr);
        scene::ISceneNode* body = root->getSceneNodeFromUID("Body");
        ASSERT_TRUE(body && !body->getChildren().empty());
        // The static_cast is checked only by the type assertion that follows it.
        node = static_cast<CSkinnedMeshSceneNode*>(body->getChildren().front());
        ASSERT_EQ(node->getType(), ESNT_DAE_SKIN);
        mesh = static_cast<CSkinnedMesh*>(node->getColladaMesh().get());
    }
    void TearDown() override
    {
        // Root can be null when an assertion in SetUp stopped it early, hence the check. The scene
        // is dropped before the database it came from is reset.
        if (root)
            root->drop();
        db.reset();
        SceneFileFixture::TearDown();
    }

    // A material over a one-pass renderer whose shader reads `inputs` and declares `parameters`.
    boost::intrusive_ptr<CMaterial> material(const std::vector<test::ParameterSpec>& parameters,
                                             const std::vector<unsigned short>& inputs = kSkinInputs)
    {
        // The counter gives every call a fresh name, so materials made in one test never share a
        // shader or renderer name.
        const std::string name = "skinning" + std::to_string(++m_made);
        auto shader = test::addTestShader(*driver, name.c_str(), parameters, inputs);
        auto renderer = driver->getMaterialRendererManager()->get(test::buildRenderer(*driver, name.c_str(), shader));
        // A null material goes on to techniqueFor, which the choice test shows yields "software".
        return renderer ? CMaterial::allocate(renderer) : nullptr;
    }
    std::string techniqueFor(const boost::intrusive_ptr<CMaterial>& m)
    {
        // updateTechnique makes the choice at once, so the name read back reflects this material
        // rather than the one chosen at the next prepare.
        mesh->setMaterial(0, m, nullptr);
        mesh->updateTechnique(0);
        return mesh->getTechniqueName(0);
    }
    // J1 turned a quarter about z and moved; every node's transformation brought up to date.
    void bendJoint()
    {
        scene::ISceneNode* j1 = root->getSceneNodeFromUID("J1");
        ASSERT_NE(j1, nullptr);
        // With w = cos 45° and z = sin 45°, the quaternion (0, 0, h, h) is the quarter turn about
        // z.
        const float h = std::numbers::sqrt2_v<float> / 2;
        j1->setRotation(core::quaternion(0, 0, h, h));
        j1->setPosition(1, 5, 0.5f);
        // Absolute transforms are brought up to date before the mesh animates, so the mesh sees
        // J1's new pose.
        root->updateAbsolutePosition(true);
        mesh->onAnimate(0);
    }
    std::vector<Vec> softwarePositions()
    {
        // No material means the software technique. Prepare must then report EPR_PROCESS_BUFFER,
        // with the CPU-skinned positions in the mesh buffer, which are read before the process
        // buffer is released.
        mesh->setMaterial(0, nullptr, nullptr);
        EXPECT_NE(mesh->onPrepareBufferForRendering(EPBS_RENDER, driver.get(), 0) & EPR_PROCESS_BUFFER, 0u);
        std::vector<Vec> out = positions(*mesh->getMeshBuffer(0), EVA_POSITION);
        mesh->releaseProcessBuffer(driver.get(), 0);
        return out;
    }
    static std::vector<Vec> positions(const scene::CMeshBuffer& buffer, unsigned attribute)
    {
        // getStream returns end() when the buffer has no stream for the attribute; the result is
        // then empty.
        const SVertexStream* s =
            buffer.VertexStreams->getStream(attribute, buffer.VertexStreams->begin(), buffer.VertexStreams->end());
        std::vector<Vec> out;
        if (s == buffer.VertexStreams->end() || !s->buffer)
            return out;
        // Positions are three floats. A stride of 0 is read as tightly packed 12-byte vertices,
        // and the offset is added once to the mapped base.
        const auto* base = static_cast<const unsigned char*>(s->buffer->map(EBRMA_CLIENT_READ)) + int32_t(s->offset);
        for (unsigned v = 0; v < buffer.VertexStreams->getVertexCount(); ++v) {
            Vec p;
            std::memcpy(p.data(), base + v * (s->stride ? s->stride : 12), 12);
            out.push_back(p);
        }
        s->buffer->unmap();
        return out;
    }
    // Four joint indices per vertex, and as many weights as the weight stream has components.
    struct SInfluences {
        std::array<unsigned char, 4> joints{};
        std::vector<float> weights;
    };
    // What a vertex shader reads from the proxy's two skin streams.
    static std::vector<SInfluences> skinStreams(const scene::CMeshBuffer& proxy)
    {
        const CVertexStreams& streams = *proxy.VertexStreams;
        const SVertexStream* indices = streams.getStream(EVA_SKIN_INDICES, streams.begin(), streams.end());
        const SVertexStream* weights = streams.getStream(EVA_SKIN_WEIGHTS, streams.begin(), streams.end());
        std::vector<SInfluences> out;
        if (indices == streams.end() || weights == streams.end() || !indices->buffer || !weights->buffer)
            return out;
        // The copies below rely on these formats: four unsigned bytes of indices and float weights
        // per vertex.
        EXPECT_EQ(indices->valueType, EVAVT_UBYTE);
        EXPECT_EQ(indices->componentCount, 4);
        EXPECT_EQ(weights->valueType, EVAVT_FLOAT);
        const auto* ib = static_cast<const unsigned char*>(indices->buffer->map(EBRMA_CLIENT_READ));
        const auto* wb = static_cast<const unsigned char*>(weights->buffer->map(EBRMA_CLIENT_READ));
        for (unsigned v = 0; v < streams.getVertexCount(); ++v) {
            SInfluences s;
            std::memcpy(s.joints.data(), ib + indices->offset + v * indices->stride, 4);
            // For the strip scene the weight stream has two components, matching its weight mask
            // (1, 1, 0, 0).
            s.weights.resize(weights->componentCount);
            std::memcpy(s.weights.data(), wb + weights->offset + v * weights->stride, 4 * s.weights.size());
            out.push_back(s);
        }
        indices->buffer->unmap();
        weights->buffer->unmap();
        return out;
    }
    // Sum of w_k * (p by matrix j_k) over the influences the weight mask lets through.
    template <class Transform>
    static std::vector<Vec> blend(const std::vector<Vec>& source, const std::vector<SInfluences>& skin,
                                  const core::vector4d<float>& mask, Transform transform)
    {
        std::vector<Vec> out;
        // The loop stops at the first zero in the mask, or after the vertex's last weight,
        // whichever comes first. With mask (1, 1, 0, 0) and two weights it sums influences 0 and
        // 1; with an all-zero mask every vertex lands at the origin. Weights are summed as given,
        // not renormalised.
        const float m[4] = {mask.X, mask.Y, mask.Z, mask.W};
        for (size_t v = 0; v < source.size(); ++v) {
            Vec p{0, 0, 0};
            for (size_t k = 0; k < skin[v].weights.size() && m[k] != 0; ++k) {
                // `transform` maps a source position by joint j_k's upload: a matrix, bone-texture
                // rows or a dual quaternion.
                const Vec q = transform(skin[v].joints[k], source[v]);
                for (int c = 0; c < 3; ++c)
                    p[c] += skin[v].weights[k] * q[c];
            }
            out.push_back(p);
        }
        return out;
    }
    static void expectNear(const std::vector<Vec>& got, const std::vector<Vec>& want, float tolerance,
                           std::initializer_list<size_t> vertices)
    {
        for (size_t v : vertices) {
            // A failed ASSERT returns from this helper only; the calling test goes on.
            ASSERT_LT(v, got.size());
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(got[v][c], want[v][c], tolerance) << "vertex " << v << " axis " << c;
        }
    }

    // Set in SetUp. Root is released through drop() in TearDown; node and mesh are borrowed from
    // the scene.
    std::unique_ptr<CColladaDatabase> db;
    CRootSceneNode* root = nullptr;
    CSkinnedMeshSceneNode* node = nullptr;
    CSkinnedMesh* mesh = nullptr;

private:
    // Counts materials made, for unique shader names.
    int m_made = 0;
};

TEST_F(HardwareSkinningTest, ShadersChooseTheTechnique)
{
    using P = std::vector<test::ParameterSpec>;
    // Each case pairs the shader's bone parameters and vertex inputs with the technique name
    // expected. The order cases show a priority: with everything declared the texture wins, and
    // matrices win over quaternions even when the quaternions are declared first.
    const struct {
        const char* why;
        P parameters;
        std::vector<unsigned short> inputs;
        const char* technique;
    } cases[] = {
        {"bone matrices", P{boneMatrices()}, kSkinInputs, "matrix-palette"},
        {"two quaternion arrays", P{quaternions(0), quaternions(1)}, kSkinInputs, "dual-quaternion"},
        {"one quaternion array", P{quaternions(0)}, kSkinInputs, "software"},
        {"two quaternion arrays, one sub-id", P{quaternions(0), quaternions(0)}, kSkinInputs, "software"},
        {"bone texture and its parameters", P{boneTexture(), boneTextureParams()}, kSkinInputs, "bone-texture"},
        {"bone texture alone", P{boneTexture()}, kSkinInputs, "software"},
        {"all of them: the texture first",
         P{boneMatrices(), quaternions(0), quaternions(1), boneTexture(), boneTextureParams()}, kSkinInputs,
         "bone-texture"},
        {"matrices and quaternions: matrices first", P{quaternions(0), quaternions(1), boneMatrices()}, kSkinInputs,
         "matrix-palette"},
        {"skin indices alone", P{boneMatrices()}, {EVA_POSITION, EVA_SKIN_INDICES}, "software"},
        {"skin weights alone", P{boneMatrices()}, {EVA_POSITION, EVA_SKIN_WEIGHTS}, "software"},
        {"no bone parameter", P{weightMaskParameter()}, kSkinInputs, "software"},
    };
    // Each case builds a new material, so no choice depends on the previous case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(techniqueFor(material(c.parameters, c.inputs)), c.technique);
    }
    // A mesh with no material falls back to software.
    EXPECT_EQ(techniqueFor(nullptr), "software");
}

TEST_F(HardwareSkinningTest, ATechniqueSwitchOrANewMaterialChoosesAndInitialisesAgain)
{
    // Technique 0 reads the skin, technique 1 does not.
    auto skinShader = test::addTestShader(*driver, "skinned", {boneMatrices()}, kSkinInputs);
    // The plain shader reads neither skin stream, so technique 1 cannot skin in hardware.
    auto plainShader = test::addTestShader(*driver, "plain", {}, {EVA_POSITION, EVA_NORMAL});
    CMaterialRendererManager& m = *driver->getMaterialRendererManager();
    ASSERT_TRUE(m.beginMaterialRenderer("two techniques", true));
    for (const auto& shader : {skinShader, plainShader}) {
        m.beginTechnique(shader == skinShader ? "gpu" : "cpu", true);
        video::detail::renderpass::SRenderState state;
        // Both passes get the same render state, so the two techniques differ only in their
        // shader.
        state.word0 = 0x18FF0001u;
        state.word1 = 0x00180007u;
        m.addRenderPass(boost::intrusive_ptr<const IShader>(shader), state);
        m.endTechnique(true, 0);
    }
    // endMaterialRenderer returns an id that get turns into the renderer.
    auto renderer = m.get(m.endMaterialRenderer());
    ASSERT_TRUE(renderer);
    auto both = CMaterial::allocate(renderer);

    mesh->setMaterial(0, both, nullptr);
    // No updateTechnique is called here: prepare makes the choice itself. Matrix-palette needs no
    // process buffer, so the result is exactly EPR_NOTHING_TO_DO.
    EXPECT_EQ(mesh->onPrepareBufferForRendering(EPBS_RENDER, driver.get(), 0), unsigned(EPR_NOTHING_TO_DO));
    EXPECT_STREQ(mesh->getTechniqueName(0), "matrix-palette");
    // Drawn from the source positions; the shader places them.
    EXPECT_TRUE(mesh->getMeshBuffer(0)->VertexStreams->getStream(EVA_POSITION)->buffer);

    // Changing the material's base technique is picked up by the next prepare without
    // updateTechnique. The plain shader sends the mesh back to software, which does need a process
    // buffer.
    both->setBaseTechnique(1);
    EXPECT_NE(mesh->onPrepareBufferForRendering(EPBS_RENDER, driver.get(), 0) & EPR_PROCESS_BUFFER, 0u);
    EXPECT_STREQ(mesh->getTechniqueName(0), "software");
    // The process buffer is released before the technique is switched back.
    mesh->releaseProcessBuffer(driver.get(), 0);

    both->setBaseTechnique(0);
    mesh->updateTechnique(0);
    EXPECT_STREQ(mesh->getTechniqueName(0), "matrix-palette");
    EXPECT_TRUE(mesh->getMeshBuffer(0)->VertexStreams->getStream(EVA_POSITION)->buffer);

    // The same material set again is chosen and initialised again: the proxy is re-made from the source.
    mesh->getMeshBuffer(0)->VertexStreams->getStream(EVA_POSITION)->blank();
    mesh->setMaterial(0, both, nullptr);
    mesh->updateTechnique(0);
    EXPECT_TRUE(mesh->getMeshBuffer(0)->VertexStreams->getStream(EVA_POSITION)->buffer);
}

TEST_F(HardwareSkinningTest, SkinDataBecomesStaticOnceAHardwareTechniqueIsChosen)
{
    // The skin data buffer already exists while the mesh is on software skinning, with client-only
    // usage.
    const auto& skinData = mesh->getSkin().dataBuffer();
    ASSERT_TRUE(skinData);  // made for the software proxy already
    EXPECT_EQ(skinData->getUsage(), EBU_CLIENT_ONLY);
    EXPECT_EQ(techniqueFor(material({boneMatrices()})), "matrix-palette");
    // Choosing matrix-palette switches the same buffer to static usage, since a shader now reads
    // it.
    EXPECT_EQ(skinData->getUsage(), EBU_STATIC);
    EXPECT_EQ(skinData->getSize(), 4u * 12u);  // four vertices of (2 + 1) * 4 bytes
}

TEST_F(HardwareSkinningTest, WeightMaskFollowsTheInfluences)
{
    const struct {
        unsigned n;
        core::vector4d<float> mask;
    } cases[] = {{0, {0, 0, 0, 0}}, {1, {1, 0, 0, 0}}, {2, {1, 1, 0, 0}}, {4, {1, 1, 1, 1}}};
    for (const auto& c : cases)
        EXPECT_EQ(CColladaHardwareSkinTechnique::weightMask(c.n), c.mask) << c.n;

    auto m = material({boneMatrices(), weightMaskParameter()});
    techniqueFor(m);
    // skin(0) writes the technique's uploads, including the mask, into the material; the mask is
    // read only after it.
    mesh->skin(0);
    core::vector4d<float> mask;
    ASSERT_TRUE(m->getParameter(m->getMaterialRenderer()->getParameterID("WeightMask"), 0, mask));
    EXPECT_EQ(mask, core::vector4d<float>(1, 1, 0, 0));  // the strip's N = 2
}

TEST(HardwareSkinningFigures, BoneTextureWidth)
{
    const struct {
        unsigned joints;
        bool npot;
        unsigned width;
    } cases[] = {{40, false, 256}, {40, true, 160}, {1, false, 4}, {3, false, 16}, {0, false, 1}, {64, false, 256}};
    for (const auto& c : cases)
        EXPECT_EQ(CColladaHardwareTextureSkinTechnique::textureWidth(c.joints, c.npot), c.width)
            << c.joints << " joints, npot " << c.npot;
}

// A skin of `joints` identity joints in plain memory, enough for the bone texture.
struct SPlainSkin {
    // Setting entries 0, 5, 10 and 15 of each 16-float block makes every inverse bind an identity
    // matrix.
    explicit SPlainSkin(unsigned joints) : inverseBinds(size_t(joints) * 16, 0.f)
    {
        for (unsigned j = 0; j < joints; ++j) {
            for (int k : {0, 5, 10, 15})
                inverseBinds[16 * j + k] = 1;
            names.push_back("j" + std::to_string(j));
        }
        // The names are all in place before any c_str() is taken, since growing the vector can
        // move its strings.
        for (const std::string& n : names)
            view.jointIds.push_back(n.c_str());
        // The view points into this object's own members, so it stays valid only while the object
        // is neither copied nor moved.
        view.bindShape = bindShape;
        view.inverseBindMatrices = inverseBinds;
        view.influences = 2;
        view.source = "none";
    }
    float bindShape[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<float> inverseBinds;
    std::vector<std::string> names;
    SSkinView view;
    // The technique writes the bone texture and the dirty bits into this cache.
    SSkinCache cache;
};

TEST(HardwareSkinningBoneTexture, WidthFollowsTheDriverAndANarrowSharedTextureIsReplaced)
{
    CEngineServicesScope services;
    ::test::ProcessBufferHeap heap;
    auto makeDriver = [](bool npot) {
        auto driver = ::test::makeNullDriver();
        driver->setFeature(EVDF_TEXTURE_NSQUARE, true);  // one row of texels
        driver->setFeature(EVDF_TEXTURE_NPOT, npot);
        return driver;
    };
    // Init is given an empty buffer and no source, then prepareCache builds and fills the texture
    // into the skin's cache, which is returned.
    auto prepare = [](video::IVideoDriver* driver, SPlainSkin& skin, CColladaHardwareTextureSkinTechnique& technique) {
        SSkinBuffer buffer;
        technique.init(buffer, nullptr, driver, true);  // keeps the driver; no source to proxy
        technique.prepareCache();
        return skin.cache.boneTexture;
    };
    for (const bool npot : {false, true}) {
        SCOPED_TRACE(npot ? "non-power-of-two" : "powers of two");
        auto driver = makeDriver(npot);
        SPlainSkin skin(40);
        CColladaHardwareTextureSkinTechnique technique(&skin.view, &skin.cache);
        const auto texture = prepare(driver.get(), skin, technique);
        ASSERT_TRUE(texture);
        // Forty joints need 160 texels: exactly 160 with npot, and 256 rounded up without it. The
        // inverse width is compared exactly.
        EXPECT_EQ(texture->getWidth(), npot ? 160 : 256);
        EXPECT_EQ(technique.getInverseTextureWidth(), npot ? 1.0f / 160 : 1.0f / 256);
        // Texels of joint 39 hold an identity skin matrix: rows (1,0,0,0), (0,1,0,0), (0,0,1,0).
        const auto* texels = static_cast<const float*>(texture->map(EBMA_CLIENT_READ_WRITE));
        ASSERT_NE(texels, nullptr);
        // Joint j starts at texel 4j and each texel holds 4 floats, so joint 39 begins at float 16
        // * 39. Its first three texels are its rows; with npot they end exactly at the row's last
        // texel, 159.
        const float* joint = texels + 4 * 4 * 39;
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(joint[4 * k + c], k == c ? 1.f : 0.f) << k << "," << c;
        texture->unmap();
        // Writing the texels clears the ESD_BONE_TEXTURE dirty bit.
        EXPECT_EQ(skin.cache.dirty & ESD_BONE_TEXTURE, 0u);
    }

    // Skins share the registered "TextureSkin"; one too narrow for a larger skin is not written past.
    auto driver = makeDriver(false);
    SPlainSkin small(2), large(40);
    CColladaHardwareTextureSkinTechnique a(&small.view, &small.cache), b(&large.view, &large.cache);
    const auto narrow = prepare(driver.get(), small, a);
    ASSERT_TRUE(narrow);
    // Two joints need 8 texels, already a power of two.
    EXPECT_EQ(narrow->getWidth(), 8);
    const auto wide = prepare(driver.get(), large, b);
    ASSERT_TRUE(wide);
    // Forty joints cannot fit in 8 texels, so the large skin gets a new 256-wide texture instead
    // of the shared one.
    EXPECT_NE(wide, narrow);
    EXPECT_EQ(wide->getWidth(), 256);
    EXPECT_EQ(small.cache.boneTexture, narrow);  // the small skin keeps its own
    SPlainSkin other(1);
    CColladaHardwareTextureSkinTechnique c(&other.view, &other.cache);
    // One joint needs only 4 texels, which the 8-wide texture holds, so it is handed out again.
    EXPECT_EQ(prepare(driver.get(), other, c), narrow);  // wide enough: shared
}

TEST(HardwareSkinningFigures, DualQuaternionOfASkinMatrix)
{
    const float h = std::sqrt(0.5f);
    Matrix s;
    // In row-vector layout, rows (0, 1) and (-1, 0) send x to y: a quarter turn about z. The
    // expected real part has -h in z, the conjugate convention the dual-quaternion evaluation
    // below relies on.
    s[0] = 0, s[1] = 1, s[4] = -1, s[5] = 0, s[10] = 1;
    auto q = CColladaHardwareQuatSkinTechnique::fromMatrix(s);
    const float real[4] = {0, 0, -h, h};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(q.real[k], real[k], 1e-6f) << k;
        EXPECT_EQ(q.dual[k], 0.0f) << k;
    }
    // Translation only: the dual part is half the translation.
    Matrix t;
    // With no rotation, a translation of (2, 4, 6) gives the dual part (1, 2, 3, 0).
    t.setTranslation({2, 4, 6});
    q = CColladaHardwareQuatSkinTechnique::fromMatrix(t);
    const float dual[4] = {1, 2, 3, 0};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(q.dual[k], dual[k], 1e-6f) << k;
    // Each branch of the trace method gives a unit quaternion that rotates as the matrix does.
    for (const core::vector3d<float> axisAngle :
         {core::vector3d<float>(3.0f, 0, 0), core::vector3d<float>(0, 3.0f, 0), core::vector3d<float>(0, 0, 3.0f)}) {
        Matrix r;
        // A 3-radian turn makes the trace 1 + 2cos 3, about -0.98, so a diagonal branch is taken
        // rather than the trace branch. The half angle is 1.5, so |w| must be cos 1.5, about
        // 0.0707.
        r.setRotationRadians(axisAngle);
        q = CColladaHardwareQuatSkinTechnique::fromMatrix(r);
        const float length =
            std::sqrt(q.real[0] * q.real[0] + q.real[1] * q.real[1] + q.real[2] * q.real[2] + q.real[3] * q.real[3]);
        EXPECT_NEAR(length, 1.0f, 1e-5f);
        EXPECT_NEAR(std::abs(q.real[3]), std::cos(1.5f), 1e-4f);
    }
}

TEST_F(HardwareSkinningTest, MatrixPaletteUploadsWhatSoftwareSkinningApplies)
{
    bendJoint();
    const std::vector<Vec> software = softwarePositions();
    auto m = material({boneMatrices(), weightMaskParameter()});
    ASSERT_EQ(techniqueFor(m), "matrix-palette");
    // The palette technique needs no process buffer, so prepare has nothing to do.
    EXPECT_EQ(mesh->onPrepareBufferForRendering(EPBS_RENDER, driver.get(), 0), unsigned(EPR_NOTHING_TO_DO));
    const auto proxy = mesh->getMeshBuffer(0);
    const unsigned short bones = m->getMaterialRenderer()->getParameterID("Bones");
    core::vector4d<float> mask;
    m->getParameter(m->getMaterialRenderer()->getParameterID("WeightMask"), 0, mask);
    // Bones element j is taken as joint j's skin matrix and applied to the proxy's source
    // positions, as a vertex shader would apply it.
    const auto got = blend(positions(*proxy, EVA_POSITION), skinStreams(*proxy), mask, [&](unsigned j, const Vec& p) {
        Matrix s;
        EXPECT_TRUE(m->getParameter(bones, j, s));
        core::vector3d<float> v(p[0], p[1], p[2]);
        s.transformVect(v);
        return Vec{v.X, v.Y, v.Z};
    });
    // Vertex 3's first weight is 0: software puts it at the origin, a shader sums on.
    expectNear(got, software, 1e-4f, {0, 1, 2});
}

TEST_F(HardwareSkinningTest, BoneTexelsGiveWhatSoftwareSkinningApplies)
{
    bendJoint();
    const std::vector<Vec> software = softwarePositions();
    // The feature is set before the material exists, so the bone texture is built as one row.
    driver->setFeature(EVDF_TEXTURE_NSQUARE, true);  // one row of texels
    auto m = material({boneTexture(), boneTextureParams(), weightMaskParameter()});
    ASSERT_EQ(techniqueFor(m), "bone-texture");
    mesh->onPrepareBufferForRendering(EPBS_RENDER, driver.get(), 0);
    const CMaterialRenderer& r = *m->getMaterialRenderer();
    boost::intrusive_ptr<ITexture> texture;
    ASSERT_TRUE(m->getParameter(r.getParameterID("BoneTexture"), 0, texture));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getName(), core::stringc("TextureSkin"));
    EXPECT_EQ(texture->getPixelFormat(), EPF_RGBA32F);
    EXPECT_EQ(texture->getWidth(), 8);  // two joints, power of two
    EXPECT_EQ(texture->getHeight(), 1);
    EXPECT_EQ(texture->getMinFilter(), ETFT_NEAREST);
    EXPECT_EQ(texture->getMagFilter(), ETFT_NEAREST);
    float inverseWidth = 0;
    ASSERT_TRUE(m->getParameter(r.getParameterID("BoneTextureParams"), 0, inverseWidth));
    EXPECT_EQ(inverseWidth, 1.0f / 8);
    core::vector4d<float> mask;
    m->getParameter(r.getParameterID("WeightMask"), 0, mask);

    // The texture holds 8 RGBA32F texels, copied here as 32 floats.
    std::vector<float> texels(4 * 8);
    std::memcpy(texels.data(), texture->map(EBMA_CLIENT_READ_WRITE), texels.size() * 4);
    texture->unmap();
    const auto proxy = mesh->getMeshBuffer(0);
    const auto got = blend(positions(*proxy, EVA_POSITION), skinStreams(*proxy), mask, [&](unsigned j, const Vec& p) {
        Vec out;
        for (int k = 0; k < 3; ++k) {
            // Texel 4j + k holds row k of joint j's 3x4 transform; its fourth float is the
            // translation along axis k.
            const float* t = &texels[4 * (4 * j + k)];
            out[k] = t[0] * p[0] + t[1] * p[1] + t[2] * p[2] + t[3];
        }
        return out;
    });
    expectNear(got, software, 1e-4f, {0, 1, 2});
}

TEST_F(HardwareSkinningTest, DualQuaternionsAgreeWhereTheyCan)
{
    bendJoint();
    const std::vector<Vec> software = softwarePositions();
    auto m = material({quaternions(0), quaternions(1), weightMaskParameter()});
    ASSERT_EQ(techniqueFor(m), "dual-quaternion");
    // Prepare writes the BoneReal and BoneDual arrays read below.
    mesh->onPrepareBufferForRendering(EPBS_RENDER, driver.get(), 0);
    const CMaterialRenderer& r = *m->getMaterialRenderer();
    core::vector4d<float> mask;
    m->getParameter(r.getParameterID("WeightMask"), 0, mask);
    // A vertex shader's dual-quaternion skinning for single influences. The real part is the
    // conjugate of the rotation as the row-vector matrices apply it: v' = conj(r) v r, then
    // the translation 2 * dual * conj(r).
    const auto got = blend(positions(*mesh->getMeshBuffer(0), EVA_POSITION), skinStreams(*mesh->getMeshBuffer(0)), mask,
                           [&](unsigned j, const Vec& p) {
                               core::vector4d<float> a, d;
                               EXPECT_TRUE(m->getParameter(r.getParameterID("BoneReal"), j, a));
                               EXPECT_TRUE(m->getParameter(r.getParameterID("BoneDual"), j, d));
                               const core::quaternion q(a.X, a.Y, a.Z, a.W), dq(d.X, d.Y, d.Z, d.W);
                               // Only the vector part is negated; for the unit quaternion a this
                               // is also its inverse.
                               const core::quaternion conj(-a.X, -a.Y, -a.Z, a.W);
                               const core::quaternion t = dq * conj;
                               const core::quaternion v = conj * core::quaternion(p[0], p[1], p[2], 0) * q;
                               return Vec{v.X + 2 * t.X, v.Y + 2 * t.Y, v.Z + 2 * t.Z};
                           });
    // Vertices 0 and 1 follow one joint each.
    expectNear(got, software, 1e-4f, {0, 1});
}

// The sample data's showcase arm (four joints, two influences a vertex) bent by its own
// animation: at 0, 500 and 1500 ms the matrix palette and the bone texels, evaluated over the
// proxy's skin streams, put every vertex where software skinning does, within 1e-4 of the
// arm's length; dual quaternions agree on the vertices that follow one joint.
class ShowcaseArmSkinning : public HardwareSkinningTest {
protected:
    // Only the base fixture's SetUp runs, so the strip database is never made and `db` stays null;
    // TearDown's reset then does nothing to it.
    void SetUp() override
    {
        test::SceneFileFixture::SetUp();
        qdata::DataFolder folder;
        qdata::addSkinningShowcase(folder);
        const std::string* bytes = folder.get("Showcase/skinning.bdae");
        ASSERT_NE(bytes, nullptr);
        // Built with its animator, as a scene file is loaded.
        root = CColladaDatabase::constructScene(driver.get(), write("skinning.bdae", *bytes).c_str(), nullptr);
        ASSERT_NE(root, nullptr);
        scene::ISceneNode* holder = root->getSceneNodeFromUID("ArmHolder");
        ASSERT_TRUE(holder && !holder->getChildren().empty());
        node = static_cast<CSkinnedMeshSceneNode*>(holder->getChildren().front());
        ASSERT_EQ(node->getType(), ESNT_DAE_SKIN);
        mesh = static_cast<CSkinnedMesh*>(node->getColladaMesh().get());
    }
    void at(unsigned ms)
    {
        // Same order as bendJoint: the animator poses the joints, the absolute transforms follow,
        // and then the mesh animates.
        root->onAnimate(ms);
        root->updateAbsolutePosition(true);
        mesh->onAnimate(ms);
    }
    static void expectAll(const std::vector<Vec>& got, const std::vector<Vec>& want, const std::vector<size_t>& which)
    {
        // Scaling the tolerance by the arm's length keeps the 1e-4 agreement relative to the size
        // of the model.
        constexpr float kTolerance = 1e-4f * qdata::SkinningLayout::kArmLength;
        ASSERT_EQ(got.size(), want.size());
        for (size_t v : which)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(got[v][c], want[v][c], kTolerance) << "vertex " << v << " axis " << c;
    }
    CAnimationStreamingManager streaming;  // the animation's key data comes through it
};

TEST_F(ShowcaseArmSkinning, SoftwareAndHardwareAgreeAsTheArmBends)
{
    // One-row bone textures, so `row` below can be read as a single line of texels.
    driver->setFeature(EVDF_TEXTURE_NSQUARE, true);
    // The three materials are made once and swapped onto the mesh at each time step.
    auto palette = material({boneMatrices(), weightMaskParameter()});
    auto texels = material({boneTexture(), boneTextureParams(), weightMaskParameter()});
    auto quats = material({quaternions(0), quaternions(1), weightMaskParameter()});
    std::vector<Vec> rest;
    for (unsigned ms : {0u, 500u, 1500u}) {
        SCOPED_TRACE(ms);
        at(ms);
        const std::vector<Vec> software = softwarePositions();
        ASSERT_FALSE(software.empty());
        // The 0 ms pose is kept, so later poses can be shown to differ from it.
        if (ms == 0)
            rest = software;
        else
            EXPECT_NE(software, rest);  // bent on the way up and on the way back

        ASSERT_EQ(techniqueFor(palette), "matrix-palette");
        mesh->onPrepareBufferForRendering(EPBS_RENDER, driver.get(), 0);
        const auto proxy = mesh->getMeshBuffer(0);
        const auto skin = skinStreams(*proxy);
        const auto source = positions(*proxy, EVA_POSITION);
        std::vector<size_t> all(source.size()), single;
        for (size_t v = 0; v < all.size(); ++v) {
            all[v] = v;
            // Vertices with no second weight, or a zero one, follow a single joint; only these are
            // checked for dual quaternions.
            if (skin[v].weights.size() < 2 || skin[v].weights[1] == 0)
                single.push_back(v);
        }
        const CMaterialRenderer& pr = *palette->getMaterialRenderer();
        core::vector4d<float> mask;
        palette->getParameter(pr.getParameterID("WeightMask"), 0, mask);
        expectAll(blend(source, skin, mask,
                        [&](unsigned j, const Vec& p) {
                            Matrix s;
                            EXPECT_TRUE(palette->getParameter(pr.getParameterID("Bones"), j, s));
                            core::vector3d<float> v(p[0], p[1], p[2]);
                            s.transformVect(v);
                            return Vec{v.X, v.Y, v.Z};
                        }),
                  software, all);

        ASSERT_EQ(techniqueFor(texels), "bone-texture");
        mesh->onPrepareBufferForRendering(EPBS_RENDER, driver.get(), 0);
        const CMaterialRenderer& tr = *texels->getMaterialRenderer();
        boost::intrusive_ptr<ITexture> texture;
        ASSERT_TRUE(texels->getParameter(tr.getParameterID("BoneTexture"), 0, texture));
        ASSERT_TRUE(texture);
        // Four floats per texel across the texture's width.
        std::vector<float> row(size_t(4) * unsigned(texture->getWidth()));
        std::memcpy(row.data(), texture->map(EBMA_CLIENT_READ_WRITE), row.size() * 4);
        texture->unmap();
        texels->getParameter(tr.getParameterID("WeightMask"), 0, mask);
        expectAll(blend(source, skin, mask,
                        [&](unsigned j, const Vec& p) {
                            Vec out;
                            for (int k = 0; k < 3; ++k) {
                                const float* t = &row[4 * (4 * j + k)];
                                out[k] = t[0] * p[0] + t[1] * p[1] + t[2] * p[2] + t[3];
                            }
                            return out;
                        }),
                  software, all);

        // The dual-quaternion evaluation is checked on the `single` vertices only.
        ASSERT_EQ(techniqueFor(quats), "dual-quaternion");
        mesh->onPrepareBufferForRendering(EPBS_RENDER, driver.get(), 0);
        const CMaterialRenderer& qr = *quats->getMaterialRenderer();
        quats->getParameter(qr.getParameterID("WeightMask"), 0, mask);
        expectAll(blend(source, skin, mask,
                        [&](unsigned j, const Vec& p) {
                            core::vector4d<float> a, d;
                            EXPECT_TRUE(quats->getParameter(qr.getParameterID("BoneReal"), j, a));
                            EXPECT_TRUE(quats->getParameter(qr.getParameterID("BoneDual"), j, d));
                            const core::quaternion q(a.X, a.Y, a.Z, a.W), dq(d.X, d.Y, d.Z, d.W);
                            const core::quaternion conj(-a.X, -a.Y, -a.Z, a.W);
                            const core::quaternion t = dq * conj;
                            const core::quaternion v = conj * core::quaternion(p[0], p[1], p[2], 0) * q;
                            return Vec{v.X + 2 * t.X, v.Y + 2 * t.Y, v.Z + 2 * t.Z};
                        }),
                  software, single);
        // Each time step ends with the mesh back on no material and the software technique.
        mesh->setMaterial(0, nullptr, nullptr);
        mesh->updateTechnique(0);
    }
}

}  // namespace
}  // namespace pravik::collada
