// Skinned meshes built from skin controllers: their proxies, the software output in the two
// buffer modes, switching skinning off, the node's transformation and refused controllers.

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/collada/CSkinnedMesh.h"
#include "engine/collada/SColladaRecords.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/video/material/CVertexStreams.h"
#include "engine/video/material/EVertexAttribute.h"
#include "tests/engine/collada/SceneFileTestSupport.h"
#include "tests/engine/collada/SkinTestScenes.h"
#include "tools/formats/BresWriter.h"

#include <cstddef>
#include <array>
#include <cstring>

namespace pravik::collada {
namespace {

using namespace formats::bres;
using namespace test::skin;
using Vec = std::array<float, 3>;

class SkinnedMeshTest : public test::SceneFileFixture {
protected:
    // Returns the skin node under "Body", taken as Body's first child when its type is the skin
    // type, or null otherwise, including for a null root.
    CSkinnedMeshSceneNode* skinNode(CRootSceneNode* root)
    {
        scene::ISceneNode* body = root ? root->getSceneNodeFromUID("Body") : nullptr;
        if (!body || body->getChildren().empty())
            return nullptr;
        scene::ISceneNode* node = body->getChildren().front();
        return node->getType() == ESNT_DAE_SKIN ? static_cast<CSkinnedMeshSceneNode*>(node) : nullptr;
    }
    static std::vector<Vec> positions(const scene::CMeshBuffer& buffer)
    {
        // Reads positions through a client-read mapping of the position stream, offset to its
        // first element. A stride of 0 counts as tightly packed 12-byte positions. Without a
        // stream or a buffer the result is empty.
        const video::SVertexStream* s = buffer.VertexStreams->getStream(video::EVA_POSITION);
        std::vector<Vec> out;
        if (!s || !s->buffer)
            return out;
        const auto* base =
            static_cast<const unsigned char*>(s->buffer->map(video::EBRMA_CLIENT_READ)) + int32_t(s->offset);
        for (unsigned v = 0; v < buffer.VertexStreams->getVertexCount(); ++v) {
            Vec p;
            std::memcpy(p.data(), base + v * (s->stride ? s->stride : 12), 12);
            out.push_back(p);
        }
        // The mapping is released before returning, so the buffer can be prepared again
        // afterwards.
        s->buffer->unmap();
        return out;
    }
};

TEST_F(SkinnedMeshTest, SkinsIntoAFrameBufferOrAPersistentOne)
{
    CColladaDatabase db(write("skin.bdae", skinScene(stripSkin())).c_str());
    CRootSceneNode* root = db.constructScene(driver.get());
    CSkinnedMeshSceneNode* node = skinNode(root);
    ASSERT_NE(node, nullptr);
    auto* mesh = static_cast<CSkinnedMesh*>(node->getColladaMesh().get());
    ASSERT_EQ(mesh->getType(), ECMT_SKINNED);
    EXPECT_STREQ(mesh->getUID(), "StripSkin");
    // Skinned meshes return null from clone.
    EXPECT_EQ(mesh->clone(), nullptr);
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    auto proxy = mesh->getMeshBuffer(0);
    ASSERT_TRUE(proxy);
    // The skinned mesh hands out its own proxy buffer, not the source mesh's buffer.
    EXPECT_NE(proxy, mesh->getSourceMesh()->getMeshBuffer(0));
    EXPECT_EQ(proxy->PrimitiveStream.Count, 6u);

    // Vertex 0 follows j0 at the origin and stays at (1, 0, 0). Vertex 1 follows j1, lifted by 5.
    // Vertex 2 gives 0.7 × (3, 0, 0) + 0.3 × (3, 5, 0) = (3, 1.5, 0). Vertex 3's first weight is
    // 0, so it lands at the origin.
    const std::vector<Vec> skinned = {{1, 0, 0}, {2, 5, 0}, {3, 1.5f, 0}, {0, 0, 0}};
    auto expectSkinned = [&](const char* what) {
        const auto got = positions(*proxy);
        ASSERT_EQ(got.size(), skinned.size()) << what;
        for (size_t v = 0; v < got.size(); ++v)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(got[v][c], skinned[v][c], 1e-5f) << what << " vertex " << v;
    };
    // Shared buffers (the default): nothing kept while registering, a frame buffer at drawing.
    EXPECT_EQ(mesh->getPreparedMask(), 0u);
    EXPECT_EQ(mesh->onPrepareBufferForRendering(EPBS_REGISTER, driver.get(), 0), unsigned(video::EDAR_NOT_NEEDED));
    // Only at the render stage does a shared process buffer receive the skinned positions.
    ASSERT_EQ(mesh->onPrepareBufferForRendering(EPBS_RENDER, driver.get(), 0) & EPR_PROCESS_BUFFER,
              unsigned(EPR_PROCESS_BUFFER));
    expectSkinned("frame buffer");
    // The frame buffer is given back before switching to own buffers.
    mesh->releaseProcessBuffer(driver.get(), 0);

    // Own buffers: bound to the proxy, skinned while registering.
    mesh->init(driver.get(), false);
    EXPECT_EQ(mesh->getPreparedMask(), 1u);
    EXPECT_EQ(mesh->onPrepareBufferForRendering(EPBS_REGISTER, driver.get(), 0), unsigned(video::EDAR_SUCCESS));
    expectSkinned("bound buffer");
    // The joints span the box: J0 at the origin, J1 at y = 5.
    const auto& box = mesh->getBoundingBox();
    EXPECT_EQ(box.MinEdge, core::vector3d<float>(0, 0, 0));
    EXPECT_EQ(box.MaxEdge, core::vector3d<float>(0, 5, 0));
    EXPECT_EQ(node->getAbsoluteTransformation(), core::CMatrix4<float>());
    // Index 7 is past the single buffer, so no buffer is reported.
    EXPECT_EQ(mesh->onPrepareBufferForRendering(EPBS_REGISTER, driver.get(), 7), unsigned(EPR_NO_BUFFER));
    root->drop();
}

TEST_F(SkinnedMeshTest, SwitchedOffDrawsTheBindPosePlacedByTheBindShape)
{
    SSkinSpec skin = stripSkin();
    // Element 12 is the x translation, the same slot the translation helpers fill.
    skin.bindShape[12] = 10;  // the bind pose moved by 10 in x
    CColladaDatabase db(write("off.bdae", skinScene(skin)).c_str());
    CRootSceneNode* root = db.constructScene(driver.get());
    CSkinnedMeshSceneNode* node = skinNode(root);
    ASSERT_NE(node, nullptr);
    auto* mesh = static_cast<CSkinnedMesh*>(node->getColladaMesh().get());
    node->setIsSkinningEnabled(false);
    EXPECT_FALSE(mesh->isSkinningEnabled());
    const auto source = positions(*mesh->getSourceMesh()->getMeshBuffer(0));
    // With skinning off the proxy shows the source positions unchanged.
    EXPECT_EQ(positions(*mesh->getMeshBuffer(0)), source);
    EXPECT_EQ(mesh->onPrepareBufferForRendering(EPBS_RENDER, driver.get(), 0), unsigned(EPR_NOTHING_TO_DO));
    // With skinning off, the bind shape's translation moves onto the node's transformation.
    EXPECT_EQ(node->getAbsoluteTransformation().getTranslation(), core::vector3d<float>(10, 0, 0));
    // Back on: the process buffer supplies the positions again.
    node->setIsSkinningEnabled(true);
    // Skinning back on: the proxy's position stream has no buffer of its own again, and the node's
    // transformation returns to identity.
    EXPECT_FALSE(mesh->getMeshBuffer(0)->VertexStreams->getStream(video::EVA_POSITION)->buffer);
    EXPECT_EQ(node->getAbsoluteTransformation(), core::CMatrix4<float>());
    root->drop();
}

TEST_F(SkinnedMeshTest, RefusedControllersBuildNoMeshAndSayWhy)
{
    struct Case {
        const char* name;
        void (*edit)(SSkinSpec&);
        const char* reason;
    };
    const Case cases[] = {
        {"index past the joints", [](SSkinSpec& s) { s.skinData[1 * 12 + 0] = 2; }, "a joint index past the joints"},
        {"five influences", [](SSkinSpec& s) { s.influences = 5; }, "more than 4 influences"},
        {"no source", [](SSkinSpec& s) { s.source.clear(); }, "no source"},
        {"source names nothing", [](SSkinSpec& s) { s.source = "Nothing"; }, "the source names no mesh"},
        {"a joint count past the file", [](SSkinSpec& s) { s.jointCount = 0x40000000; },
         "inverse bind matrices do not fit"},
        {"a few joints past the ids", [](SSkinSpec& s) { s.jointCount = 3000; }, "do not fit"},
        {"deforms itself", [](SSkinSpec& s) { s.source = "StripSkin"; }, "ring"},
    };
    for (const Case& c : cases) {
        SSkinSpec skin = stripSkin();
        c.edit(skin);
        // Each case writes its own file, named by its index, so the log can be checked for that
        // name.
        const std::string path = write("bad" + std::to_string(&c - cases) + ".bdae", skinScene(skin));
        CColladaDatabase db(path.c_str());
        // The logger is cleared so a reason logged by an earlier case cannot satisfy this one.
        log.logger().clear();
        CRootSceneNode* root = db.constructScene(driver.get());
        // A refused controller still leaves the scene built, just without the skin node.
        ASSERT_NE(root, nullptr) << c.name;
        EXPECT_EQ(skinNode(root), nullptr) << c.name;
        EXPECT_TRUE(log.logger().contains(c.reason)) << c.name << ": ";
        EXPECT_TRUE(log.logger().contains("bad" + std::to_string(&c - cases) + ".bdae")) << c.name;
        root->drop();
    }
}

}  // namespace
}  // namespace pravik::collada
