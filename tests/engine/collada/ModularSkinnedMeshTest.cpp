// Modular skinned meshes: a figure of a "Head" and a "Body" category, two modules each, every
// module a skin over the joints of the strip scene. CPU-skinned modules with equal materials
// share one buffer; a module skinned by its shader keeps its own; selections round-trip
// through the node's attributes; refused records build nothing and say why.

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CModularSkinnedMesh.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/io/CAttributes.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CVertexStreams.h"
#include "tests/engine/collada/SceneFileTestSupport.h"
#include "tests/engine/collada/SkinTestScenes.h"

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace pravik::collada {
namespace {

using namespace test::skin;
using Vec = std::array<float, 3>;

// `count` vertices (a triangle or a quad) at x0, x0 + 1, ...; all follow joint `joint`.
SGeometrySpec piece(const std::string& id, unsigned count, float x0)
{
    // Each vertex is 24 bytes: a position at offset 0 and a normal at 12, matching the two
    // attributes. Vertex v sits at (x0 + v, v % 2, 0) with normal (0, 0, 1).
    SGeometrySpec g;
    g.id = id;
    g.stride = 24;
    g.vertexCount = count;
    g.attributes = {{0, 6, 3}, {12, 6, 3}};
    for (unsigned v = 0; v < count; ++v)
        g.vertices += floats({x0 + float(v), float(v % 2), 0, 0, 0, 1});
    SMeshBufferSpec s;
    s.normal = 1;
    // With a highest index of count − 1, each vertex can be referenced.
    s.highestIndex = count - 1;
    // A count of 4 gives two triangles; any other count gives the single triangle 0, 1, 2.
    s.indices = count == 4 ? std::vector<uint32_t>{0, 1, 2, 0, 2, 3} : std::vector<uint32_t>{0, 1, 2};
    g.buffers.push_back(s);
    return g;
}

SSkinSpec pieceSkin(const std::string& id, const std::string& source, unsigned count, uint8_t joint)
{
    // Starts from the strip scene's skin, so joints and bind data come from there; only the
    // weights are replaced.
    SSkinSpec s = stripSkin();
    s.id = id;
    s.source = source;
    s.influences = 1;
    // One single-influence entry per vertex, weight 1 on `joint`; `count` must match the
    // geometry's vertex count.
    s.skinData.clear();
    for (unsigned v = 0; v < count; ++v)
        s.skinData += vertexSkin({joint, 0, 0, 0}, {1});
    return s;
}

// HeadA: a quad at x = 0 on j1 (lifted 5); HeadB: a triangle at x = 10 on j1; BodyA: a
// triangle at x = 20 on j0; BodyB: a quad at x = 30 on j0.
std::string figureScene(std::vector<SCategorySpec> categories = {}, uint32_t hidden = 0,
                        std::function<void(Writer&, uint32_t)> edit = nullptr)
{
    // By default, Head starts on HeadA and Body starts on BodyA, each with two modules to choose
    // from.
    if (categories.empty())
        categories = {{"Head", "HeadA", {{"HeadA", {}}, {"HeadB", {}}}},
                      {"Body", "BodyA", {{"BodyA", {}}, {"BodyB", {}}}}};
    Writer w;
    addGeometries(w, {piece("GHeadA", 4, 0), piece("GHeadB", 3, 10), piece("GBodyA", 3, 20), piece("GBodyB", 4, 30)});
    // Each controller is named after its module and skins the geometry of the same suffix.
    addSkinControllers(w, {pieceSkin("HeadA", "GHeadA", 4, 1), pieceSkin("HeadB", "GHeadB", 3, 1),
                           pieceSkin("BodyA", "GBodyA", 3, 0), pieceSkin("BodyB", "GBodyB", 4, 0)});
    const auto nodes = addVisualScene(w, "Scene", {{"J0", {}}, {"J1", {}}, {"Figure", {}}});
    // The scope IDs "j0" and "j1" are how the skins find their joints.
    w.str(nodes[0] + offsetof(SNode, scopeId), "j0");
    w.str(nodes[1] + offsetof(SNode, scopeId), "j1");
    // Offset 4 is the second float of the position, so J1 is lifted 5 on y. That lift is what
    // moves head vertices up in the skinning test.
    w.f32(nodes[1] + offsetof(SNode, position) + 4, 5);
    const uint32_t record = addModularSkinInstance(w, nodes[2], categories, hidden);
    // Lets a test patch the instance record after it is written and before the file is finished.
    if (edit)
        edit(w, record);
    return w.finish();
}

// A module of `count` vertices along x whose one triangle joins vertex 0 to the last two, so a
// module past 65536 vertices stores 32-bit indices.
SGeometrySpec widePiece(const std::string& id, unsigned count)
{
    // Reuses piece() for stride, attributes and buffer layout, then replaces the vertices.
    SGeometrySpec g = piece(id, 3, 0);
    g.vertexCount = count;
    g.vertices.clear();
    for (unsigned v = 0; v < count; ++v)
        g.vertices += floats({float(v), float(v % 2), 0, 0, 0, 1});
    g.buffers[0].highestIndex = count - 1;
    // The indices 0, count − 2 and count − 1 are the first and last two vertices; with 3 vertices
    // this is 0, 1, 2. A count below 2 would wrap the unsigned subtraction.
    g.buffers[0].indices = {0, count - 2, count - 1};
    return g;
}

// A head and a body of so many vertices each, both skinned on the CPU with equal materials.
std::string sizedFigure(unsigned head, unsigned body)
{
    Writer w;
    addGeometries(w, {widePiece("GHead", head), widePiece("GBody", body)});
    addSkinControllers(w, {pieceSkin("Head1", "GHead", head, 1), pieceSkin("Body1", "GBody", body, 0)});
    const auto nodes = addVisualScene(w, "Scene", {{"J0", {}}, {"J1", {}}, {"Figure", {}}});
    w.str(nodes[0] + offsetof(SNode, scopeId), "j0");
    w.str(nodes[1] + offsetof(SNode, scopeId), "j1");
    // One module per category, each the category's default, so both are selected from the start.
    addModularSkinInstance(w, nodes[2], {{"Head", "Head1", {{"Head1", {}}}}, {"Body", "Body1", {{"Body1", {}}}}}, 0);
    return w.finish();
}

class ModularSkinnedMeshTest : public test::SceneFileFixture {
protected:
    bool build(const std::string& bytes)
    {
        // The previous root is dropped before `db` is replaced, and the pointers are cleared, so a
        // failed build leaves nothing stale.
        if (root)
            root->drop();
        root = nullptr;
        node = nullptr;
        mesh = nullptr;
        // Each build writes a new file name through the counter, so a later scene never overwrites
        // a file an earlier database was read from.
        db = std::make_unique<CColladaDatabase>(write("figure" + std::to_string(++m_files) + ".bdae", bytes).c_str());
        root = db->constructScene(driver.get());
        if (!root)
            return false;
        scene::ISceneNode* figure = root->getSceneNodeFromUID("Figure");
        if (!figure || figure->getChildren().empty())
            return false;
        node = static_cast<CModularSkinnedMeshSceneNode*>(figure->getChildren().front());
        // The figure's first child must be a modular skin node; any other type means the record
        // was not built.
        if (node->getType() != ESNT_DAE_MODULAR_SKIN)
            return false;
        mesh = node->getModularMesh();
        return mesh != nullptr;
    }
    void TearDown() override
    {
        // The root is dropped before its database is reset.
        if (root)
            root->drop();
        db.reset();
        SceneFileFixture::TearDown();
    }
    static std::vector<Vec> positions(const scene::CMeshBuffer& buffer)
    {
        // Finds the position stream. The result is empty when there is none or it has no buffer,
        // which is how a module proxy without its own buffer shows.
        const auto* s = buffer.VertexStreams->getStream(video::EVA_POSITION, buffer.VertexStreams->begin(),
                                                        buffer.VertexStreams->end());
        std::vector<Vec> out;
        if (s == buffer.VertexStreams->end() || !s->buffer)
            return out;
        const auto* base =
            static_cast<const unsigned char*>(s->buffer->map(video::EBRMA_CLIENT_READ)) + int32_t(s->offset);
        for (unsigned v = 0; v < buffer.VertexStreams->getVertexCount(); ++v) {
            Vec p;
            // Reads three floats per vertex, stepping by the stream's stride from its offset.
            std::memcpy(p.data(), base + v * s->stride, 12);
            out.push_back(p);
        }
        s->buffer->unmap();
        return out;
    }
    // Reads indices as 16-bit, so it only suits buffers of EIT_16BIT. It maps the buffer only when
    // there are indices, which keeps an empty stream from mapping.
    static std::vector<uint16_t> indices(const scene::CMeshBuffer& buffer)
    {
        const auto& p = buffer.PrimitiveStream;
        std::vector<uint16_t> out(p.Count);
        if (p.Count)
            std::memcpy(out.data(),
                        static_cast<const char*>(p.IndexBuffer->map(video::EBRMA_CLIENT_READ)) + p.IndexOffset,
                        2 * p.Count);
        if (p.Count)
            p.IndexBuffer->unmap();
        return out;
    }

    std::unique_ptr<CColladaDatabase> db;
    CRootSceneNode* root = nullptr;
    CModularSkinnedMeshSceneNode* node = nullptr;
    CModularSkinnedMesh* mesh = nullptr;

private:
    // Gives each build its own file name.
    int m_files = 0;
};

TEST_F(ModularSkinnedMeshTest, SoftwareModulesWithEqualMaterialsShareOneBuffer)
{
    ASSERT_TRUE(build(figureScene()));
    EXPECT_EQ(mesh->getType(), ECMT_MODULAR_SKINNED);
    // A modular mesh gives no clone.
    EXPECT_EQ(mesh->clone(), nullptr);
    // Both modules are CPU-skinned with equal materials, so they merge into a single buffer that
    // lists modules 0 and 1.
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    EXPECT_TRUE(mesh->isMergedBuffer(0));
    EXPECT_EQ(mesh->getBufferModules(0), (std::vector<unsigned>{0, 1}));
    EXPECT_TRUE(mesh->needOutputBuffer());
    auto merged = mesh->getMeshBuffer(0);
    ASSERT_TRUE(merged);
    // 7 = the head quad's 4 vertices + the body triangle's 3.
    EXPECT_EQ(merged->VertexStreams->getVertexCount(), 7u);
    EXPECT_EQ(merged->PrimitiveStream.IndexType, video::EIT_16BIT);
    // The body's triangle follows the head's four vertices.
    EXPECT_EQ(indices(*merged), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6}));

    // Drawing skins both modules into their slices of one process buffer.
    ASSERT_NE(mesh->onPrepareBufferForRendering(EPBS_RENDER, driver.get(), 0) & EPR_PROCESS_BUFFER, 0u);
    EXPECT_EQ(mesh->getPreparedMask() & 1u, 1u);
    // The head follows J1, lifted 5 on y. The body follows J0 and stays where its geometry put it.
    const std::vector<Vec> want = {{0, 5, 0}, {1, 6, 0}, {2, 5, 0}, {3, 6, 0}, {20, 0, 0}, {21, 1, 0}, {22, 0, 0}};
    const auto got = positions(*merged);
    ASSERT_EQ(got.size(), want.size());
    for (size_t v = 0; v < want.size(); ++v)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[v][c], want[v][c], 1e-5f) << "vertex " << v;
    mesh->releaseProcessBuffer(driver.get(), 0);
    EXPECT_EQ(mesh->getPreparedMask(), 0u);
    // The modules' own proxies are left as they were.
    EXPECT_FALSE(mesh->getModule(0)->getMeshBuffer(0)->VertexStreams->getStream(video::EVA_POSITION)->buffer);

    // The box spans both modules' boxes (their joints): y from 0 to 5.
    const auto& box = mesh->getBoundingBox();
    EXPECT_EQ(box.MinEdge.Y, 0.0f);
    EXPECT_EQ(box.MaxEdge.Y, 5.0f);
}

TEST_F(ModularSkinnedMeshTest, MergesStopWhere16BitIndicesEndAndALargeModuleKeeps32Bits)
{
    const struct {
        const char* why;
        unsigned head, body;
        std::vector<unsigned> buffers;  // vertices a buffer
    } kCases[] = {
        {"both fit in 16 bits", 30000, 35536, {65536}},
        {"one vertex too many", 30000, 35537, {30000, 35537}},
        {"a module alone past 16 bits", 70000, 3, {70000, 3}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(build(sizedFigure(c.head, c.body)));
        ASSERT_EQ(mesh->getMeshBufferCount(), c.buffers.size());
        for (unsigned b = 0; b < c.buffers.size(); ++b) {
            const auto buffer = mesh->getMeshBuffer(b);
            ASSERT_TRUE(buffer && buffer->VertexStreams);
            EXPECT_EQ(buffer->VertexStreams->getVertexCount(), c.buffers[b]);
            const auto& p = buffer->PrimitiveStream;
            // Index width follows the vertex count of the buffer itself, not of the whole figure.
            const bool wide = c.buffers[b] > 65536;
            EXPECT_EQ(p.IndexType, wide ? video::EIT_32BIT : video::EIT_16BIT);
            // Each module's triangle joins its first vertex to its last two, offset by where
            // the module's vertices start in the buffer.
            std::vector<uint32_t> got(p.Count);
            const auto* at = static_cast<const char*>(p.IndexBuffer->map(video::EBRMA_CLIENT_READ)) + p.IndexOffset;
            for (unsigned k = 0; k < p.Count; ++k) {
                if (wide)
                    std::memcpy(&got[k], at + 4 * k, 4);
                else {
                    uint16_t v;
                    std::memcpy(&v, at + 2 * k, 2);
                    got[k] = v;
                }
            }
            p.IndexBuffer->unmap();
            std::vector<uint32_t> want;
            unsigned base = 0;
            for (unsigned count :
                 c.buffers.size() == 1 ? std::vector<unsigned>{c.head, c.body} : std::vector<unsigned>{c.buffers[b]}) {
                for (uint32_t i : {0u, count - 2, count - 1})
                    want.push_back(base + i);
                base += count;
            }
            EXPECT_EQ(got, want);
        }
    }
}

TEST_F(ModularSkinnedMeshTest, AModuleSkinnedByItsShaderKeepsItsOwnBuffer)
{
    ASSERT_TRUE(build(figureScene()));
    auto shader =
        test::addTestShader(*driver, "bones", {{"Bones", video::ESPT_BONE_MATRICES, video::ESPVT_FLOAT4X4, 0xff, 4}},
                            {video::EVA_POSITION, video::EVA_SKIN_WEIGHTS, video::EVA_SKIN_INDICES});
    auto renderer = driver->getMaterialRendererManager()->get(test::buildRenderer(*driver, "bones", shader));
    ASSERT_TRUE(renderer);
    auto material = video::CMaterial::allocate(renderer);
    // A material whose renderer takes bone matrices makes module 1 skinned by its shader;
    // updateBuffer(true) then rebuilds the buffers.
    mesh->getModule(1)->setMaterial(0, material, nullptr);
    mesh->updateBuffer(true);
    ASSERT_EQ(mesh->getMeshBufferCount(), 2u);
    EXPECT_TRUE(mesh->isMergedBuffer(0));
    EXPECT_FALSE(mesh->isMergedBuffer(1));
    // The module's own buffer is used directly, not a copy in a merged buffer.
    EXPECT_EQ(mesh->getMeshBuffer(1), mesh->getModule(1)->getMeshBuffer(0));
    EXPECT_EQ(mesh->getMaterial(1), material);
    // Its joints reach the material when it is drawn.
    EXPECT_EQ(mesh->onPrepareBufferForRendering(EPBS_RENDER, driver.get(), 1), unsigned(EPR_NOTHING_TO_DO));
    core::CMatrix4<float> bone;
    ASSERT_TRUE(material->getParameter(renderer->getParameterID("Bones"), 1, bone));
    // Element 1 of "Bones" carries J1's lift of 5 on y.
    EXPECT_EQ(bone.getTranslation(), core::vector3d<float>(0, 5, 0));
}

TEST_F(ModularSkinnedMeshTest, SelectingModules)
{
    ASSERT_TRUE(build(figureScene()));
    EXPECT_EQ(mesh->getCategoryCount(), 2u);
    EXPECT_STREQ(mesh->getCategoryName(1), "Body");
    // Out-of-range indices give null rather than failing.
    EXPECT_EQ(mesh->getCategoryName(2), nullptr);
    EXPECT_EQ(mesh->getCategoryModuleCount(0), 2u);
    // Module names carry a leading '#'.
    EXPECT_STREQ(mesh->getModuleName(0, 1), "#HeadB");
    EXPECT_EQ(mesh->getModuleName(0, 2), nullptr);
    EXPECT_EQ(mesh->getCategoryId("Body"), 1);
    EXPECT_EQ(mesh->getCategoryId("body"), -1);  // exact names
    EXPECT_EQ(mesh->getModuleId("#BodyB"), 1);
    EXPECT_STREQ(mesh->getCurrentModuleName(0), "#HeadA");

    // The current module again: nothing is rebuilt.
    const auto before = mesh->getMeshBuffer(0);
    // Selecting the module already current succeeds without a rebuild, so buffer 0 keeps the same
    // pointer.
    EXPECT_TRUE(mesh->setCategoryModule(0, 0, true));
    EXPECT_EQ(mesh->getMeshBuffer(0), before);

    // Ids and names from elsewhere change nothing.
    const struct {
        const char* why;
        bool (*select)(CModularSkinnedMesh&);
    } refused[] = {
        {"unknown category", [](CModularSkinnedMesh& m) { return m.setCategoryModule("Legs", "#HeadB", true); }},
        {"another category's module",
         [](CModularSkinnedMesh& m) { return m.setCategoryModule("Head", "#BodyB", true); }},
        {"category -1", [](CModularSkinnedMesh& m) { return m.setCategoryModule(-1, 0, true); }},
        {"module past the list", [](CModularSkinnedMesh& m) { return m.setCategoryModule(0, 2, true); }},
        {"category past the list", [](CModularSkinnedMesh& m) { return m.setCategoryModule(7, 0, true); }},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.why);
        // Each refusal must return false and leave both the selection and the buffer untouched.
        EXPECT_FALSE(r.select(*mesh));
        EXPECT_EQ(mesh->getCurrentModuleId(0), 0);
        EXPECT_EQ(mesh->getMeshBuffer(0), before);
    }

    EXPECT_TRUE(node->setCategoryModule("Head", "#HeadB"));
    EXPECT_EQ(mesh->getCurrentModuleId(0), 1);
    // 6 = HeadB's triangle (3) + BodyA's triangle (3).
    EXPECT_EQ(mesh->getMeshBuffer(0)->VertexStreams->getVertexCount(), 6u);  // 3 + 3
    // −1 empties the Body category, so only module 0 stays in the buffer.
    EXPECT_TRUE(node->setCategoryModule(1, -1));
    EXPECT_EQ(mesh->getCurrentModuleName(1), nullptr);
    EXPECT_EQ(mesh->getBufferModules(0), std::vector<unsigned>{0});

    // More modules: empty ones, no rebuild; fewer with update: rebuilt without the dropped.
    node->setCategoryModule(1, 0);
    const auto two = mesh->getMeshBuffer(0);
    // Growing the module count adds empty slots (ID −1) and keeps the current buffer.
    mesh->setModuleCount(3, true);
    EXPECT_EQ(mesh->getMeshBuffer(0), two);
    EXPECT_EQ(mesh->getCurrentModuleId(2), -1);
    // Shrinking to one with update rebuilds the buffer without the body.
    mesh->setModuleCount(1, true);
    EXPECT_NE(mesh->getMeshBuffer(0), two);
    EXPECT_EQ(mesh->getBufferModules(0), std::vector<unsigned>{0});
}

TEST_F(ModularSkinnedMeshTest, SelectionsRoundTripThroughAttributes)
{
    ASSERT_TRUE(build(figureScene()));
    node->setCategoryModule("Body", "#BodyB");
    node->setCategoryModule(0, -1);
    io::CAttributes saved(nullptr);
    // Each reported category is saved as an enum named after it, holding the selected module's
    // name or the not-used literal.
    node->serializeAttributes(&saved);
    EXPECT_STREQ(saved.getEnum("Head"), "not used (-1)");
    EXPECT_STREQ(saved.getEnum("Body"), "#BodyB");
    io::StringCArray literals;
    saved.getAttributeEnumerationLiteralsOfEnumeration("Body", literals);
    // Three literals: the category's two modules, then "not used (-1)" last.
    ASSERT_EQ(literals.size(), 3u);
    EXPECT_EQ(literals[2], core::stringc("not used (-1)"));

    node->setCategoryModule(0, 0);
    node->setCategoryModule(1, 0);
    // Deserialising after changing both selections brings back the saved ones: Head unused, Body
    // on its second module.
    node->deserializeAttributes(&saved);
    EXPECT_EQ(mesh->getCurrentModuleId(0), -1);
    EXPECT_EQ(mesh->getCurrentModuleId(1), 1);
}

TEST_F(ModularSkinnedMeshTest, HiddenCategoriesAreSelectedButNotReported)
{
    // Hidden count 1 leaves the second category out of the reported ones, though it is still
    // selected and drawn.
    ASSERT_TRUE(build(figureScene({{"Head", "HeadA", {{"HeadA", {}}}}, {"Extra", "BodyB", {{"BodyB", {}}}}}, 1)));
    EXPECT_EQ(mesh->getCategoryCount(), 1u);
    EXPECT_EQ(mesh->getCategoryName(1), nullptr);
    EXPECT_EQ(mesh->getCurrentModuleId(1), 0);
    // 8 = HeadA's quad (4) + BodyB's quad (4).
    EXPECT_EQ(mesh->getMeshBuffer(0)->VertexStreams->getVertexCount(), 8u);
    // A default that names no module leaves the category empty.
    ASSERT_TRUE(build(figureScene({{"Head", "Nobody", {{"HeadA", {}}}}})));
    EXPECT_EQ(mesh->getCurrentModuleId(0), -1);
    EXPECT_EQ(mesh->getMeshBufferCount(), 0u);
}

TEST_F(ModularSkinnedMeshTest, RefusedRecordsBuildNothingAndSayWhy)
{
    const struct {
        const char* why;
        // The offset is relative to the start of the instance record, as returned by
        // addModularSkinInstance.
        uint32_t field;  // offset in the instance record
        uint32_t value;
        const char* reason;
    } cases[] = {
        {"negative category count", 0x00, 0xffffffffu, "category counts out of range"},
        {"categories past the file", 0x00, 0x10000000u, "categories do not fit"},
        {"negative further count", 0x08, 0x80000000u, "category counts out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string bytes =
            figureScene({}, 0, [&c](Writer& w, uint32_t record) { w.u32(record + c.field, c.value); });
        // The log is cleared per case, so an earlier case's message cannot satisfy this one.
        log.logger().clear();
        EXPECT_FALSE(build(bytes));
        EXPECT_TRUE(log.logger().contains(c.reason));
    }
}

}  // namespace
}  // namespace pravik::collada
