// Static meshes from geometry records, their nodes and what hostile mesh records build.

#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CMesh.h"
#include "engine/collada/CMeshSceneNode.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/scene/CMeshBuffer.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "tests/engine/collada/SceneFileTestSupport.h"
#include "tools/formats/BresWriter.h"

#include <cstddef>
#include <cstring>

namespace pravik::collada {
namespace {

using namespace formats::bres;

// Copies the floats' in-memory bytes into a string, four bytes per value, as raw vertex or
// parameter data for the writer.
std::string floats(std::initializer_list<float> values)
{
    std::string out(values.size() * 4, '\0');
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}

// A quad of four vertices (position float3), one or more buffers over it.
SGeometrySpec quad(const std::string& id, unsigned buffers = 1)
{
    // The stride of 12 holds one three-component position per vertex. The single attribute entry
    // is offset 0, value type 6 and three components. Two triangles, 0-1-2 and 0-2-3, cover the
    // quad, so the highest index is 3, the last vertex.
    SGeometrySpec g;
    g.id = id;
    g.stride = 12;
    g.vertexCount = 4;
    g.attributes = {{0, 6, 3}};
    g.vertices = floats({-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0});
    // Every buffer gets the same six indices over the same four vertices.
    for (unsigned b = 0; b < buffers; ++b) {
        SMeshBufferSpec s;
        s.highestIndex = 3;
        s.indices = {0, 1, 2, 0, 2, 3};
        g.buffers.push_back(s);
    }
    return g;
}

// Effects: 0 opaque, 1 blending; materials 0 and 1 on them.
void addTwoMaterials(Writer& w)
{
    SPassSpec opaque, blend;
    // Bit 19 of wordB is what puts the "Blend" effect's buffers into the transparent pass in
    // BuffersRegisterInThePassTheirMaterialAsks.
    blend.wordB |= 1u << 19;
    // Each effect has one technique, "Default", with one pass and no parameters. Their order fixes
    // effect numbers 0 and 1.
    addEffects(w, {{"Opaque", {{"Default", {opaque}}}, {}}, {"Blend", {{"Default", {blend}}}, {}}});
    SMaterialSpec a, b;
    a.id = "A";
    a.effect = 0;
    a.effectUrl = "#Opaque";
    b.id = "B";
    b.effect = 1;
    b.effectUrl = "#Blend";
    addMaterials(w, {a, b});
}

// Records what meshes register and in which pass.
class RecordingSceneManager : public scene::CSceneManager {
public:
    using CSceneManager::CSceneManager;
    // Logs only the DAE mesh nodes: the renderer name (empty when the material is null), the pass
    // and the data pointer as an integer. It then forwards to the base class, so registration goes
    // on as usual.
    bool registerNodeForRendering(scene::ISceneNode* node, const boost::intrusive_ptr<video::CMaterial>& material,
                                  void* data, scene::E_SCENE_NODE_RENDER_PASS pass,
                                  const core::vector3d<float>* position, int layer) override
    {
        if (node->getType() == ESNT_DAE_MESH)
            passes.push_back({material ? material->getMaterialRenderer()->getName() : "", int(pass), uintptr_t(data)});
        return CSceneManager::registerNodeForRendering(node, material, data, pass, position, layer);
    }
    struct SEntry {
        std::string renderer;
        int pass;
        uintptr_t data;
        // The defaulted equality lets whole vectors of entries be compared in one EXPECT_EQ.
        bool operator==(const SEntry&) const = default;
    };
    std::vector<SEntry> passes;
};

class SceneFileMeshTest : public test::SceneFileFixture {};

TEST_F(SceneFileMeshTest, MeshesOfOneGeometryShareBuffersNotMaterials)
{
    Writer w;
    addGeometries(w, {quad("Quad", 2)});
    CColladaDatabase db(write("quad.bdae", w.finish()).c_str());
    // Building the same geometry twice gives two mesh objects. The checks below show that they
    // share the mesh buffers.
    auto first = db.constructGeometry(driver.get(), "Quad");
    auto second = db.constructGeometry(driver.get(), "Quad");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getType(), ECMT_STATIC);
    EXPECT_STREQ(first->getUID(), "Quad");
    ASSERT_EQ(first->getMeshBufferCount(), 2u);
    for (unsigned i = 0; i < 2; ++i)
        EXPECT_EQ(first->getMeshBuffer(i), second->getMeshBuffer(i));
    // The two buffers of one record stay distinct objects, even though their contents are
    // identical.
    EXPECT_NE(first->getMeshBuffer(0), first->getMeshBuffer(1));
    // Both buffers of one record draw from one driver vertex buffer.
    EXPECT_EQ(first->getMeshBuffer(0)->VertexStreams->begin()->buffer,
              first->getMeshBuffer(1)->VertexStreams->begin()->buffer);
    auto buffer = first->getMeshBuffer(0);
    // The count is the six indices. VertexEnd is highestIndex + 1 = 4. The index width is 16 bits
    // because 3 is below 65536.
    EXPECT_EQ(buffer->PrimitiveStream.Count, 6u);
    EXPECT_EQ(buffer->PrimitiveStream.VertexEnd, 4u);
    EXPECT_EQ(buffer->PrimitiveStream.IndexType, video::EIT_16BIT);
    EXPECT_EQ(buffer->PrimitiveStream.PrimitiveType, video::EPT_TRIANGLES);
    EXPECT_EQ(buffer->VertexStreams->getVertexCount(), 4u);
    // Without scale and offset the position entry is the identity and not in force.
    EXPECT_EQ(buffer->VertexStreams->getFlags(), 3u);
    EXPECT_EQ(buffer->VertexStreams->getScaleAndOffsets()[0].scale, core::vector3d<float>(1, 1, 1));
    EXPECT_EQ(buffer->VertexStreams->getScaleAndOffsets()[0].offset, core::vector3d<float>(0, 0, 0));
    auto material =
        video::CMaterial::allocate(driver->getMaterialRendererManager()->createPinkWireFrameMaterialRenderer("m"));
    // Material slots belong to each mesh object, so setting slot 0 on the first leaves the
    // second's slot null.
    first->setMaterial(0, material, nullptr);
    EXPECT_EQ(first->getMaterial(0), material);
    EXPECT_EQ(second->getMaterial(0), nullptr);
    // There are only two buffers, so slot 7 does not exist and getMaterial(7) returns null.
    first->setMaterial(7, material, nullptr);  // ignored
    EXPECT_EQ(first->getMaterial(7), nullptr);
    // The clone shares buffer 1 with its source but carries an empty UID.
    auto copy = first->clone();
    EXPECT_EQ(copy->getMeshBuffer(1), first->getMeshBuffer(1));
    EXPECT_STREQ(static_cast<IMesh*>(copy.get())->getUID(), "");
}

// Position, normal and texture coordinates interleaved in 32-byte vertices; position and
// texture coordinates carry scale and offset, the normal carries none.
TEST_F(SceneFileMeshTest, InterleavedRecordsGiveEveryStreamAndItsDequantisation)
{
    Writer w;
    SGeometrySpec g = quad("Box");
    g.stride = 32;
    g.vertices.assign(size_t(32) * g.vertexCount, '\0');
    // Each entry is offset, value type, components and an optional scale xyz and offset xyz. The
    // position is scaled by 2 and offset by (1, 0, 0), and the texture coordinate is scaled by
    // (0.5, 0.25, 1) and offset by (0, 0.5, 0). The normal at 12 has no table entry.
    g.attributes = {{0, 6, 3, {2, 2, 2, 1, 0, 0}}, {12, 6, 3}, {24, 1, 2, {0.5f, 0.25f, 1, 0, 0.5f, 0}}};
    // These numbers pick attribute entries by index: the normal is entry 1 and texture set 0 is
    // entry 2. The position stays on entry 0.
    g.buffers[0].normal = 1;
    g.buffers[0].texCoords[0] = 2;
    addGeometries(w, {g});
    CColladaDatabase db(write("box.bdae", w.finish()).c_str());
    auto mesh = db.constructGeometry(driver.get(), "Box");
    ASSERT_TRUE(mesh);
    const auto& set = *mesh->getMeshBuffer(0)->VertexStreams;
    const unsigned mask = (1u << video::EVA_POSITION) | (1u << video::EVA_TEXCOORD0) | (1u << video::EVA_NORMAL);
    EXPECT_EQ(set.getAttributeMask(), mask);
    EXPECT_EQ(set.getTexCoordSetCount(), 1u);
    EXPECT_EQ(set.getVertexCount(), 4u);
    // One buffer with client data (1 | 2); entries 0 and 1 of the table in force (4 << 0 | 4 << 1).
    EXPECT_EQ(set.getFlags(), 3u | 4u | 8u);
    ASSERT_EQ(set.getStreamCount(), 3u);
    const struct {
        unsigned attribute, offset, valueType, components;
    } kStreams[] = {{video::EVA_POSITION, 0, 6, 3}, {video::EVA_TEXCOORD0, 24, 1, 2}, {video::EVA_NORMAL, 12, 6, 3}};
    const video::SVertexStream* s = set.begin();
    for (const auto& e : kStreams) {
        SCOPED_TRACE(e.attribute);
        EXPECT_EQ(s->attribute, e.attribute);
        EXPECT_EQ(s->offset, e.offset);
        EXPECT_EQ(s->valueType, e.valueType);
        EXPECT_EQ(s->componentCount, e.components);
        EXPECT_EQ(s->stride, 32u);
        // All three streams read one interleaved driver buffer.
        EXPECT_EQ(s->buffer, set.begin()->buffer);
        ++s;
    }
    ASSERT_TRUE(set.begin()->buffer);
    // 32 bytes times 4 vertices gives 128 bytes, the whole vertex array.
    EXPECT_EQ(set.begin()->buffer->getSize(), 32u * 4u);
    const auto* table = set.getScaleAndOffsets();
    // Table entry 0 belongs to the position and entry 1 to the texture coordinate. The normal
    // takes no entry.
    const float kTable[2][6] = {{2, 2, 2, 1, 0, 0}, {0.5f, 0.25f, 1, 0, 0.5f, 0}};
    for (int entry = 0; entry < 2; ++entry) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(table[entry].scale, core::vector3d<float>(kTable[entry][0], kTable[entry][1], kTable[entry][2]));
        EXPECT_EQ(table[entry].offset, core::vector3d<float>(kTable[entry][3], kTable[entry][4], kTable[entry][5]));
    }
}

// The record's attribute numbers, edited in the loaded image: texture coordinates, tangents
// and binormals count up to their first absent number; the others stand alone. Every stream
// reads the float its number names (offset 4 × number).
TEST_F(SceneFileMeshTest, AttributeNumbersGiveTheirStreams)
{
    using namespace video;
    struct Case {
        const char* why;
        // -1 marks an absent number. In the second case the texture coordinates read 2, -1, 5, -1,
        // so the run stops after one set and 5 is ignored. The binormals read 7, 1, -1, 4, which
        // gives two sets. The tangents start with -1, so none count. In the third case a texture
        // number 0 in the second slot is ignored because the first slot is absent.
        int8_t numbers[18];  // position, normal, colours, texture coordinates, binormals, tangents, skin
        std::vector<std::pair<unsigned, unsigned>> streams;  // (attribute, number) in attribute order
        unsigned texCoords;
    } cases[] = {
        {"every number",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
         {{EVA_POSITION, 0},
          {EVA_TEXCOORD0, 4},
          {EVA_TEXCOORD0 + 1, 5},
          {EVA_TEXCOORD0 + 2, 6},
          {EVA_TEXCOORD0 + 3, 7},
          {EVA_NORMAL, 1},
          {EVA_COLOR0, 2},
          {EVA_COLOR1, 3},
          {EVA_TANGENT0, 12},
          {EVA_TANGENT0 + 1, 13},
          {EVA_TANGENT0 + 2, 14},
          {EVA_TANGENT0 + 3, 15},
          {EVA_BINORMAL0, 8},
          {EVA_BINORMAL0 + 1, 9},
          {EVA_BINORMAL0 + 2, 10},
          {EVA_BINORMAL0 + 3, 11},
          {EVA_SKIN_WEIGHTS, 16},
          {EVA_SKIN_INDICES, 17}},
         4},
        {"runs stop at a gap",
         {3, -1, -1, 9, 2, -1, 5, -1, 7, 1, -1, 4, -1, 6, -1, -1, -1, 0},
         {{EVA_POSITION, 3},
          {EVA_TEXCOORD0, 2},
          {EVA_COLOR1, 9},
          {EVA_BINORMAL0, 7},
          {EVA_BINORMAL0 + 1, 1},
          {EVA_SKIN_INDICES, 0}},
         1},
        {"no position",
         {-1, 2, -1, -1, -1, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 5, -1},
         {{EVA_NORMAL, 2}, {EVA_SKIN_WEIGHTS, 5}},
         0},
    };
    Writer w;
    SGeometrySpec g = quad("Wide");
    // 72 bytes is 18 floats. Entry k sits at offset 4k with value type 6 and one component, so a
    // number n names the stream at offset 4n.
    g.stride = 72;
    g.vertices.assign(size_t(72) * g.vertexCount, '\0');
    g.attributes.clear();
    for (uint32_t k = 0; k < 18; ++k)
        g.attributes.push_back({4 * k, 6, 1});
    addGeometries(w, {g});
    const std::string path = write("wide.bdae", w.finish());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The database is reopened for each case, but it loads the same file image, which is
        // edited below.
        CColladaDatabase db(path.c_str());
        CResFile* file = db.getResFile();
        ASSERT_TRUE(file);
        SMesh* mesh = file->get(db.getGeometry(0)->mesh);
        ASSERT_TRUE(mesh);
        SMeshBuffer* record = file->getFile().at(mesh->buffers, 0);
        ASSERT_TRUE(record);
        // Writes the 18 numbers over the record's attribute-number fields, which start at position
        // and run in the order of the comment on numbers.
        std::memcpy(&record->position, c.numbers, sizeof c.numbers);
        // Without clearing the cache, constructGeometry would hand back the buffer built for the
        // previous case instead of reading the edited numbers.
        file->meshBufferCache().clear();  // the loaded file is shared by every case
        auto built = db.constructGeometry(driver.get(), 0);
        ASSERT_TRUE(built);
        const auto& set = *built->getMeshBuffer(0)->VertexStreams;
        unsigned mask = 0;
        for (const auto& [attribute, number] : c.streams)
            mask |= 1u << attribute;
        EXPECT_EQ(set.getAttributeMask(), mask);
        EXPECT_EQ(set.getTexCoordSetCount(), c.texCoords);
        ASSERT_EQ(set.getStreamCount(), c.streams.size());
        const SVertexStream* s = set.begin();
        for (const auto& [attribute, number] : c.streams) {
            EXPECT_EQ(s->attribute, attribute);
            EXPECT_EQ(s->offset, 4 * number) << "attribute " << attribute;
            ++s;
        }
    }
}

TEST_F(SceneFileMeshTest, HighestIndexChoosesTheIndexWidth)
{
    // 65535 is the highest value that fits the 16-bit width, and 65536 forces 32 bits.
    for (uint32_t highest : {65535u, 65536u}) {
        SCOPED_TRACE(highest);
        Writer w;
        SGeometrySpec g = quad("Big");
        // There are highest + 1 vertices, so index highest is in range and only the width changes
        // between the two cases.
        g.vertexCount = highest + 1;
        g.vertices.assign(size_t(12) * g.vertexCount, '\0');
        g.buffers[0].highestIndex = highest;
        g.buffers[0].indices = {0, highest, 1};
        addGeometries(w, {g});
        CColladaDatabase db(write("big" + std::to_string(highest) + ".bdae", w.finish()).c_str());
        auto mesh = db.constructGeometry(driver.get(), "Big");
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->getMeshBuffer(0)->PrimitiveStream.IndexType,
                  highest < 65536 ? video::EIT_16BIT : video::EIT_32BIT);
        EXPECT_EQ(mesh->getMeshBuffer(0)->PrimitiveStream.VertexEnd, highest + 1);
    }
}

// Without indices the range from the first vertex to the highest index is drawn: it must lie
// in the vertices, unless it is empty.
TEST_F(SceneFileMeshTest, UnindexedRangeIsCheckedAgainstTheVertices)
{
    struct Case {
        uint32_t first, highest;
        bool builds;
    };
    // In {0, 3}, vertices 0 to 3 lie within the four vertices, so it builds. In {0, 4}, vertex 4
    // is past the end. In {5, 4}, the first vertex is above the highest, so the range is empty and
    // builds. In {4, 4}, the one vertex 4 is past the end, so it fails.
    const Case cases[] = {{0, 3, true}, {0, 4, false}, {5, 4, true}, {4, 4, false}};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.highest);
        Writer w;
        SGeometrySpec g = quad("U");
        g.buffers[0].indices.clear();
        g.buffers[0].firstVertex = c.first;
        g.buffers[0].highestIndex = c.highest;
        addGeometries(w, {g});
        CColladaDatabase db(write("unindexed" + std::to_string(i++) + ".bdae", w.finish()).c_str());
        EXPECT_EQ(bool(db.constructGeometry(driver.get(), "U")), c.builds);
    }
}

// Indices are checked in blocks and a tail: one index past the highest is caught wherever it
// lies, and indices equal to the highest pass, in both widths.
TEST_F(SceneFileMeshTest, EveryIndexIsCheckedAgainstTheHighest)
{
    struct Case {
        uint32_t highest, count;
        int above;  // the position of the one index past the highest, or -1
    };
    // With 40 indices the bad one sits at position 0, 13, 31 or 39: start, middle and end. Counts
    // 7 and 8 put it last. Highest 65534 keeps the bad value 65535 within 16 bits. Highest 65536
    // checks the 32-bit width at positions 2, 7 and 10 of 11.
    const Case cases[] = {
        {3, 40, -1}, {3, 40, 0},      {3, 40, 13},     {3, 40, 31},    {3, 40, 39},    {3, 7, 6},
        {3, 8, 7},   {65534, 17, 16}, {65536, 11, -1}, {65536, 11, 2}, {65536, 11, 7}, {65536, 11, 10},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.highest << " " << c.count << " " << c.above);
        Writer w;
        SGeometrySpec g = quad("Q");
        // With highest + 1 vertices and every index equal to highest, the index check is the only
        // one that can fail.
        g.vertexCount = c.highest + 1;
        g.vertices.assign(size_t(12) * g.vertexCount, '\0');
        g.buffers[0].highestIndex = c.highest;
        g.buffers[0].indices.assign(c.count, c.highest);
        if (c.above >= 0)
            g.buffers[0].indices[size_t(c.above)] = c.highest + 1;
        addGeometries(w, {g});
        CColladaDatabase db(write("indices" + std::to_string(i++) + ".bdae", w.finish()).c_str());
        EXPECT_EQ(bool(db.constructGeometry(driver.get(), "Q")), c.above < 0);
    }
}

TEST_F(SceneFileMeshTest, BuffersRegisterInThePassTheirMaterialAsks)
{
    // Replaces the fixture's driver, scene manager and resource-file manager, so that the scene is
    // built and registered under the recording manager.
    stop();
    driver = test::makeNullDriver();
    auto* recording = new RecordingSceneManager(driver.get(), fileSystem);
    sceneManager = recording;
    manager = new CResFileManager(fileSystem, driver.get(), sceneManager);
    Writer w;
    addTwoMaterials(w);
    addGeometries(w, {quad("Quad", 2)});
    const auto nodes = addVisualScene(w, "S", {{"Holder", {}}});
    // Binds material 0 to buffer 0 and material 1 to buffer 1 of the instanced quad.
    addGeometryInstance(w, nodes[0], "Quad", {0, 1});
    CRootSceneNode* root =
        CColladaDatabase::constructScene(driver.get(), write("scene.bdae", w.finish()).c_str(), nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getMaterialCount(), 2u);
    scene::ISceneNode* holder = root->getChildren().front();
    ASSERT_EQ(holder->getChildren().size(), 1u);
    auto* meshNode = static_cast<CMeshSceneNode*>(holder->getChildren().front());
    EXPECT_EQ(meshNode->getType(), ESNT_DAE_MESH);
    EXPECT_EQ(meshNode->getMaterialCount(), 2u);
    // Culling is turned off so the node registers regardless of any camera.
    meshNode->setAutomaticCulling(scene::EAC_OFF);
    sceneManager->getRootSceneNode()->addChild(root);
    // addChild holds its own reference, so the one from constructScene is released here.
    root->drop();
    sceneManager->registerSceneNodes(sceneManager->getRootSceneNode());
    using E = RecordingSceneManager::SEntry;
    EXPECT_EQ(recording->passes,
              (std::vector<E>{{"Opaque", scene::ESNRP_SOLID, 1}, {"Blend", scene::ESNRP_TRANSPARENT, 2}}));
    recording->passes.clear();
    meshNode->setNodeHierarchyAsShadowCaster(true);
    sceneManager->registerSceneNodes(sceneManager->getRootSceneNode());
    // As a shadow caster, each of the two buffers registers twice, which gives four entries.
    EXPECT_EQ(recording->passes.size(), 4u);
    // The same material record in one scene is one material.
    EXPECT_EQ(meshNode->getMaterial(0), root->getMaterial(0u));
}

// Records a hostile file may hold: none of them builds a mesh or reads past the file.
TEST_F(SceneFileMeshTest, HostileMeshRecordsBuildNothing)
{
    struct Case {
        const char* why;
        void (*edit)(SGeometrySpec&);
    };
    // Each case changes one field of an otherwise buildable quad. The 100000 vertices claim far
    // more than the 48 bytes of vertex data actually written.
    const Case cases[] = {
        {"attribute index 20 of 3", [](SGeometrySpec& g) { g.buffers[0].texCoords[0] = 20; }},
        {"kind 7", [](SGeometrySpec& g) { g.buffers[0].kind = 7; }},
        {"index past the vertices", [](SGeometrySpec& g) { g.buffers[0].highestIndex = 9; }},
        {"unindexed range past the vertices",
         [](SGeometrySpec& g) {
             g.buffers[0].indices.clear();
             g.buffers[0].highestIndex = 9;
         }},
        {"index above the highest", [](SGeometrySpec& g) { g.buffers[0].indices[2] = 3000; }},
        {"first vertex past the highest index", [](SGeometrySpec& g) { g.buffers[0].firstVertex = 1191182336; }},
        {"33 buffers", [](SGeometrySpec& g) { g.buffers.resize(33, g.buffers[0]); }},
        {"attribute wider than the stride", [](SGeometrySpec& g) { g.attributes[0].offset = 8; }},
        {"unknown value type", [](SGeometrySpec& g) { g.attributes[0].valueType = 40; }},
        {"vertex data past the file", [](SGeometrySpec& g) { g.vertexCount = 100000; }},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Writer w;
        SGeometrySpec g = quad("Bad");
        c.edit(g);
        addGeometries(w, {g});
        CColladaDatabase db(write("bad" + std::to_string(i++) + ".bdae", w.finish()).c_str());
        // The file itself still loads. The failure must come from building the mesh alone.
        ASSERT_TRUE(db.isValid());
        EXPECT_FALSE(db.constructGeometry(driver.get(), "Bad"));
    }
    // Binding indices past the material library bind no material; a bind of type 40 is dropped.
    Writer w;
    SPassSpec pass;
    SBindSpec bind;
    // A parameter type of 40 makes this bind the one the effect drops, with the logged "invalid
    // bind symbol".
    bind.parameterType = 40;
    pass.binds = {bind};
    SParamSpec p;
    p.name = "x";
    p.type = EPT_FLOAT;
    p.bytes = floats({1});
    addEffects(w, {{"E", {{"Default", {pass}}}, {p}}});
    addGeometries(w, {quad("Quad")});
    const auto nodes = addVisualScene(w, "S", {{"Holder", {}}});
    // Index 57 points past a material library that holds no materials at all.
    addGeometryInstance(w, nodes[0], "Quad", {57});
    CColladaDatabase db(write("binding.bdae", w.finish()).c_str());
    CRootSceneNode* root = db.constructScene(driver.get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getMaterialCount(), 0u);
    root->drop();
    // The effect still builds, without the dropped bind.
    EXPECT_TRUE(db.constructEffect(driver.get(), "E", nullptr));
    EXPECT_TRUE(log.logger().contains("invalid bind symbol"));
}

}  // namespace
}  // namespace pravik::collada
