// Morphing meshes built from morph controllers: the blend of each method, weights written
// through the root, buffers of their own refreshed per animation step, dropped targets.

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CMeshSceneNode.h"
#include "engine/collada/CMorphingMesh.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/video/material/CVertexStreams.h"
#include "engine/video/material/EVertexAttribute.h"
#include "tests/engine/collada/SceneFileTestSupport.h"
#include "tools/formats/BresWriter.h"

#include <array>
#include <cstring>

namespace pravik::collada {
namespace {

using namespace formats::bres;
using Vec = std::array<float, 3>;

// A quad whose vertex v sits at scale * (v + 1, 0, 0) with normal (0, 0, scale).
SGeometrySpec quad(const std::string& id, float scale, unsigned vertices = 4)
{
    // Each vertex is six floats: a position at offset 0 and a normal at 12, 24 bytes in all.
    SGeometrySpec g;
    g.id = id;
    g.stride = 24;
    g.vertexCount = vertices;
    g.attributes = {{0, 6, 3}, {12, 6, 3}};
    for (unsigned v = 0; v < vertices; ++v) {
        const float f[6] = {scale * float(v + 1), 0, 0, 0, 0, scale};
        g.vertices.append(reinterpret_cast<const char*>(f), sizeof f);
    }
    SMeshBufferSpec s;
    s.normal = 1;
    s.highestIndex = vertices - 1;
    // Fewer than four vertices gives a single triangle; this is how the short target is made.
    s.indices = vertices < 4 ? std::vector<uint32_t>{0, 1, 2} : std::vector<uint32_t>{0, 1, 2, 0, 2, 3};
    g.buffers.push_back(s);
    return g;
}

std::string morphScene(uint32_t method, float weight, unsigned targetVertices = 4)
{
    Writer w;
    // The base has scale 1 and the target scale 10, so vertex 0 has x 1 in the base and 10 in the
    // target, and its normal z is the same.
    addGeometries(w, {quad("Base", 1), quad("Target", 10, targetVertices)});
    SMorphSpec m;
    m.id = "Flower";
    m.base = "Base";
    m.method = method;
    // The target list refers to the second geometry by its place, 1.
    m.targets = {1};
    m.weights = {weight};
    addControllers(w, {}, {m});
    const auto nodes = addVisualScene(w, "Scene", {{"Stem", {}}});
    addControllerInstance(w, nodes[0], "Flower", {});
    return w.finish();
}

class MorphingMeshTest : public test::SceneFileFixture {
protected:
    CMorphingMesh* build(const std::string& bytes)
    {
        // Each build writes a new file name, and the first one is "morph1.bdae", which a later
        // test looks for in the log.
        db = CColladaDatabase(write("morph" + std::to_string(++files) + ".bdae", bytes).c_str());
        root = db.constructScene(driver.get());
        // Yields null unless Stem's first child is a mesh node whose mesh is a morphing mesh.
        scene::ISceneNode* stem = root ? root->getSceneNodeFromUID("Stem") : nullptr;
        if (!stem || stem->getChildren().empty() || stem->getChildren().front()->getType() != ESNT_DAE_MESH)
            return nullptr;
        auto* node = static_cast<CMeshSceneNode*>(stem->getChildren().front());
        return node->getColladaMesh()->getType() == ECMT_MORPHING
                   ? static_cast<CMorphingMesh*>(node->getColladaMesh().get())
                   : nullptr;
    }
    void TearDown() override
    {
        if (root)
            root->drop();
        test::SceneFileFixture::TearDown();
    }
    // Vertex 0's position x and normal z of the output.
    static std::pair<float, float> first(const CMorphingMesh& mesh)
    {
        const auto& streams = *mesh.getMeshBuffer(0)->VertexStreams;
        // Takes the first stream as the position.
        const video::SVertexStream* p = streams.begin();
        const video::SVertexStream* n = const_cast<video::CVertexStreams&>(streams).getStream(video::EVA_NORMAL);
        // Either stream without a buffer yields (−1, −1), which no expected value matches.
        if (!p->buffer || !n->buffer)
            return {-1, -1};
        // The normal is read through the position buffer's mapping at the normal's offset, relying
        // on the interleaved 24-byte layout.
        const auto* base = static_cast<const unsigned char*>(p->buffer->map(video::EBRMA_CLIENT_READ));
        float x, z;
        std::memcpy(&x, base + int32_t(p->offset), 4);
        std::memcpy(&z, base + int32_t(n->offset) + 8, 4);
        p->buffer->unmap();
        return {x, z};
    }

    CColladaDatabase db;
    CRootSceneNode* root = nullptr;
    int files = 0;
};

TEST_F(MorphingMeshTest, BlendsBaseAndTargetsByMethod)
{
    struct Case {
        const char* name;
        uint32_t method;
        float weight;
        float x;  // base 1, target 10
    } cases[] = {
        {"normalised 0.25", 0, 0.25f, 0.75f + 2.5f},
        {"relative 0.25", 1, 0.25f, 1 + 2.5f},
        {"normalised 1: the base skipped", 0, 1, 10},
        {"weight 0: the base alone", 0, 0, 1},
    };
    for (const Case& c : cases) {
        CMorphingMesh* mesh = build(morphScene(c.method, c.weight));
        ASSERT_NE(mesh, nullptr) << c.name;
        // Two targets: the base and the one morph target.
        EXPECT_EQ(mesh->getTargetCount(), 2u);
        ASSERT_EQ(mesh->onPrepareBufferForRendering(EPBS_RENDER, driver.get(), 0) & EPR_PROCESS_BUFFER,
                  unsigned(EPR_PROCESS_BUFFER));
        const auto [x, z] = first(*mesh);
        EXPECT_FLOAT_EQ(x, c.x) << c.name;
        EXPECT_FLOAT_EQ(z, c.x) << c.name << " (normals blend the same, not renormalised)";
        mesh->releaseProcessBuffer(driver.get(), 0);
        // The root is dropped per case, since the next build replaces the database it came from.
        root->drop();
        root = nullptr;
    }
}

TEST_F(MorphingMeshTest, AnimationWeightsReachBuffersOfTheirOwnAtTheNextStep)
{
    CMorphingMesh* mesh = build(morphScene(1, 0));
    ASSERT_NE(mesh, nullptr);
    // The root finds the weights by the controller's ID, and they are the mesh itself.
    IMorphTargetWeights* weights = root->getMorphingMesh("Flower");
    ASSERT_EQ(weights, static_cast<IMorphTargetWeights*>(mesh));
    ASSERT_NE(weights->getTargetWeight(1), nullptr);
    // Index 2 is past the two targets, so no weight pointer is given.
    EXPECT_EQ(weights->getTargetWeight(2), nullptr);
    // Initialising prepares buffer 0 up front, so the mesh keeps its own output buffer.
    mesh->init(driver.get(), false);
    EXPECT_EQ(mesh->getPreparedMask(), 1u);
    mesh->onPrepareBufferForRendering(EPBS_REGISTER, driver.get(), 0);
    EXPECT_FLOAT_EQ(first(*mesh).first, 1);
    *weights->getTargetWeight(1) = 0.5f;
    mesh->onPrepareBufferForRendering(EPBS_REGISTER, driver.get(), 0);
    EXPECT_FLOAT_EQ(first(*mesh).first, 1) << "unchanged until animated";
    // After an animation step, relative weight 0.5 gives 1 + 0.5·10 = 6.
    mesh->onAnimate(16);
    mesh->onPrepareBufferForRendering(EPBS_REGISTER, driver.get(), 0);
    EXPECT_FLOAT_EQ(first(*mesh).first, 6);
}

TEST_F(MorphingMeshTest, ATargetShorterThanTheBaseIsDropped)
{
    CMorphingMesh* mesh = build(morphScene(1, 0.25f, 3));
    ASSERT_NE(mesh, nullptr);
    // Three vertices against a base of four drops the target, and the log names the file it came
    // from.
    EXPECT_TRUE(log.logger().contains("Morph target 0 dropped in"));
    EXPECT_TRUE(log.logger().contains("morph1.bdae"));
    EXPECT_EQ(mesh->getTargetCount(), 2u);  // the weight keeps its place
    mesh->onPrepareBufferForRendering(EPBS_RENDER, driver.get(), 0);
    // With the target dropped, the output stays at the base's x of 1 despite the weight of 0.25.
    EXPECT_FLOAT_EQ(first(*mesh).first, 1);
    mesh->releaseProcessBuffer(driver.get(), 0);
}

}  // namespace
}  // namespace pravik::collada
