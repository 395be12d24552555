/*
 * Builds each generated shape through the geometry creator functions and checks it by reading its
 * mesh buffer back through the vertex and primitive streams. readBack copies positions, normals,
 * colours, the first texture coordinate and 16-bit indices into an SShape, which the count,
 * content and winding checks then inspect. Other tests cover parameters that give no mesh, the
 * two-buffer arrow, the mesh cache's named sphere, and the factory's cube and sphere nodes. All of
 * them run on the driver and scene manager that SceneFixture provides.
 */
#include "engine/scene/CGeometryCreator.h"

#include <gtest/gtest.h>

#include "engine/scene/CMeshCache.h"
#include "engine/scene/IMeshSceneNode.h"
#include "engine/video/material/EVertexAttribute.h"
#include "tests/engine/scene/SceneTestSupport.h"

#include <functional>

namespace pravik::scene {
namespace {

using core::vector3d;
// The one attribute mask passed to every creator call in this file.
constexpr unsigned kMask = 0x60003;

// Holds what readBack copied out of one buffer; normals, colors and u stay empty when the buffer
// has no such stream, and u keeps only the first float of each texture coordinate.
struct SShape {
    unsigned vertices = 0, indices = 0;
    std::vector<vector3d<float>> positions, normals;
    std::vector<video::SColor> colors;
    std::vector<float> u;
    std::vector<unsigned short> index;
};

// Reads a generated mesh buffer back through its streams.
SShape readBack(const CMeshBuffer& b)
{
    SShape s;
    s.vertices = b.VertexStreams->getVertexCount();
    s.indices = b.PrimitiveStream.Count;
    // The const_cast only serves the getStream lookups; nothing is written through it.
    auto* streams = const_cast<video::CVertexStreams*>(b.VertexStreams.get());
    const video::SVertexStream* p = streams->getStream(video::EVA_POSITION);
    const video::SVertexStream* n = streams->getStream(video::EVA_NORMAL);
    const video::SVertexStream* c = streams->getStream(video::EVA_COLOR0);
    const video::SVertexStream* t = streams->getStream(video::EVA_TEXCOORD0);
    // Every stream is addressed from the position stream's buffer data, each with its own offset
    // and stride: vertex i of a stream starts offset + i * stride bytes in.
    const auto* data = static_cast<const unsigned char*>(p->buffer->getData());
    for (unsigned i = 0; i < s.vertices; ++i) {
        s.positions.push_back(*reinterpret_cast<const vector3d<float>*>(data + p->offset + i * p->stride));
        // A missing stream, or one without a buffer, leaves its vector empty instead of being
        // read.
        if (n && n->buffer)
            s.normals.push_back(*reinterpret_cast<const vector3d<float>*>(data + n->offset + i * n->stride));
        if (c && c->buffer)
            s.colors.push_back(*reinterpret_cast<const video::SColor*>(data + c->offset + i * c->stride));
        if (t && t->buffer)
            s.u.push_back(*reinterpret_cast<const float*>(data + t->offset + i * t->stride));
    }
    // Indices are read as 16-bit values, Count of them from the start of the index buffer.
    const auto* idx = static_cast<const unsigned short*>(b.PrimitiveStream.IndexBuffer->getData());
    s.index.assign(idx, idx + s.indices);
    return s;
}

class CGeometryCreatorTest : public test::SceneFixture {};

TEST_F(CGeometryCreatorTest, VertexAndIndexCounts)
{
    video::IVideoDriver* d = driver.get();
    const video::SColor white(255, 255, 255, 255);
    // Sphere counts follow rows * (columns + 1) + 2 vertices and 6 * columns * rows indices: 16 x
    // 16 gives 16 * 17 + 2 = 274 and 6 * 16 * 16 = 1536, and the 0 x 0 figures fit the same rule
    // with 2 and 2, 2 * 3 + 2 = 8 and 24. For 200 x 200, 163 rows give 163 * 201 + 2 = 32765
    // vertices where 164 would give 32966. The closed cylinder adds one vertex and six indices to
    // the open one.
    const struct {
        const char* why;
        std::function<boost::intrusive_ptr<CMesh>()> make;
        unsigned vertices, indices;
    } cases[] = {
        {"sphere 16 x 16", [d] { return createSphereMesh(kMask, d, 5, 16, 16); }, 274, 1536},
        {"sphere 0 x 0", [d] { return createSphereMesh(kMask, d, 5, 0, 0); }, 8, 24},
        {"sphere 200 x 200 gets 163 rows", [d] { return createSphereMesh(kMask, d, 5, 200, 200); }, 163 * 201 + 2,
         6 * 200 * 163},
        {"cube", [d] { return createCubeMesh(kMask, d, 1); }, 24, 36},
        {"plane", [d, white] { return createPlaneMesh(kMask, d, 2, white); }, 4, 6},
        {"cylinder t = 1, open", [d, white] { return createCylinderMesh(kMask, d, 1, 2, 1, white, false, 0); }, 5, 18},
        {"cylinder t = 1, closed", [d, white] { return createCylinderMesh(kMask, d, 1, 2, 1, white, true, 0); }, 6, 24},
        {"cone t = 8", [d, white] { return createConeMesh(kMask, d, 1, 2, 8, white, white, 0); }, 18, 96},
        {"hill plane 3 x 2",
         [d] {
             // A 3 x 2 grid of tiles has a (3 + 1) * (2 + 1) = 12 vertex lattice and six indices
             // per tile, 36 in all.
             return createHillPlaneMesh(kMask, d, {1, 1}, {3, 2}, nullptr, nullptr, 0, {1, 1}, {1, 1});
         },
         12, 36},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        boost::intrusive_ptr<CMesh> mesh = c.make();
        ASSERT_TRUE(mesh);
        // Every shape here must come back as exactly one buffer, the one readBack reads.
        ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
        const SShape s = readBack(*mesh->getMeshBuffer(0));
        EXPECT_EQ(s.vertices, c.vertices);
        EXPECT_EQ(s.indices, c.indices);
        // Each index must name one of the buffer's vertices.
        for (unsigned short i : s.index)
            ASSERT_LT(i, s.vertices);
    }
}

// Each call must return a null mesh: zero tesselation, a closed cylinder of 4 * 16384 + 2 = 65538
// vertices, a hill plane of 256 * 257 = 65792 vertices (both above 65535, the largest 16-bit
// value), a sphere left with no columns, and a cube without a driver.
TEST_F(CGeometryCreatorTest, ShapesThatCannotBeBuiltGiveNoMesh)
{
    const video::SColor white(255, 255, 255, 255);
    EXPECT_FALSE(createConeMesh(kMask, driver.get(), 1, 1, 0, white, white, 0));
    EXPECT_FALSE(createCylinderMesh(kMask, driver.get(), 1, 1, 0, white, true, 0));
    EXPECT_FALSE(createCylinderMesh(kMask, driver.get(), 1, 1, 16384, white, true, 0));  // 65538 vertices
    EXPECT_FALSE(createSphereMesh(kMask, driver.get(), 1, 40000, 40000));                // adjusted to no columns
    EXPECT_FALSE(createHillPlaneMesh(kMask, driver.get(), {1, 1}, {255, 256}, nullptr, nullptr, 0, {1, 1}, {1, 1}));
    EXPECT_FALSE(createCubeMesh(kMask, nullptr, 1));
}

TEST_F(CGeometryCreatorTest, ShapeContents)
{
    // A size-1 cube puts every vertex half a unit out on each axis.
    const SShape cube = readBack(*createCubeMesh(kMask, driver.get(), 1)->getMeshBuffer(0));
    for (const auto& p : cube.positions) {
        EXPECT_EQ(std::fabs(p.X), 0.5f);
        EXPECT_EQ(std::fabs(p.Y), 0.5f);
        EXPECT_EQ(std::fabs(p.Z), 0.5f);
    }
    for (const auto& c : cube.colors)
        EXPECT_EQ(c, video::SColor(255, 255, 255, 255));
    // Each triangle's normal points the way of its winding, out of the cube.
    for (unsigned t = 0; t < 36; t += 3) {
        const vector3d<float> a = cube.positions[cube.index[t]], b = cube.positions[cube.index[t + 1]],
                              c = cube.positions[cube.index[t + 2]];
        // The cross product of the two edges from a follows the winding, so a positive dot with
        // a's stored normal means winding and normal agree.
        EXPECT_GT((b - a).crossProduct(c - a).dotProduct(cube.normals[cube.index[t]]), 0.f);
    }

    // A size-2 plane puts its corners at X of plus or minus 1 on y = 0, each with the up normal
    // and the given colour.
    const SShape plane =
        readBack(*createPlaneMesh(kMask, driver.get(), 2, video::SColor(1, 2, 3, 4))->getMeshBuffer(0));
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(std::fabs(plane.positions[i].X), 1.f);
        EXPECT_EQ(plane.positions[i].Y, 0.f);
        EXPECT_EQ(plane.normals[i], vector3d<float>(0, 1, 0));
        EXPECT_EQ(plane.colors[i], video::SColor(1, 2, 3, 4));
    }

    const SShape flat =
        readBack(*createHillPlaneMesh(kMask, driver.get(), {2, 2}, {2, 2}, nullptr, nullptr, 0, {0, 0}, {1, 1})
                      ->getMeshBuffer(0));
    for (const auto& n : flat.normals)
        EXPECT_EQ(n, vector3d<float>(0, -1, 0));  // the plane rule points down
    // Every vertex stays on y = 0 for these arguments.
    for (const auto& p : flat.positions)
        EXPECT_EQ(p.Y, 0.f);

    const SShape sphere = readBack(*createSphereMesh(kMask, driver.get(), 5, 16, 16)->getMeshBuffer(0));
    // Row 0 holds vertices 0 to 16, 17 for 16 columns, so index 16 is its closing copy with u = 1.
    EXPECT_EQ(sphere.u[16], 1.f);        // the seam copy of row 0
    // Sixteen rows of 17 fill indices 0 to 271, so 16 * 17 = 272 is the first vertex after them,
    // straight up at the radius 5.
    EXPECT_EQ(sphere.u[16 * 17], 0.5f);  // the top pole
    EXPECT_EQ(sphere.positions[16 * 17], vector3d<float>(0, 5, 0));
}

TEST_F(CGeometryCreatorTest, ArrowStandsItsConeOnTheCylinder)
{
    auto arrow = createArrowMesh(kMask, driver.get(), 4, 8, 10, 6, 0.5f, 1, video::SColor(255, 0, 0, 255),
                                 video::SColor(0, 255, 0, 255));
    ASSERT_TRUE(arrow);
    // Cylinder and cone come back as separate buffers, the cone second.
    EXPECT_EQ(arrow->getMeshBufferCount(), 2u);
    // The box spans y = 0 to 10, matching the 10 among the arguments, while the cone base sits at
    // the 6.
    EXPECT_NEAR(arrow->getBoundingBox().MinEdge.Y, 0.f, 1e-6f);
    EXPECT_NEAR(arrow->getBoundingBox().MaxEdge.Y, 10.f, 1e-6f);
    const SShape cone = readBack(*arrow->getMeshBuffer(1));
    EXPECT_EQ(cone.positions.back().Y, 6.f);  // the base centre sits on the cylinder
}

TEST_F(CGeometryCreatorTest, NamedSphereIsBuiltOnce)
{
    auto* cache = static_cast<CMeshCache*>(manager->getMeshCache());
    // The sphere is registered in the cache under the name given.
    auto first = cache->addSphereMesh(kMask, "ball", 5, 8, 8);
    ASSERT_TRUE(first);
    // A second request under the same name returns the first mesh despite other size arguments and
    // adds no entry.
    EXPECT_EQ(cache->addSphereMesh(kMask, "ball", 1, 4, 4), first);
    EXPECT_EQ(cache->getMeshCount(), 1u);
    // Without a name no mesh is made.
    EXPECT_FALSE(cache->addSphereMesh(kMask, nullptr, 5, 8, 8));
}

TEST_F(CGeometryCreatorTest, FactoryCubeAndSphereNodes)
{
    const struct {
        const char* name;
        unsigned vertices;
    } cases[] = {{"cube", 24}, {"sphere", 274}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The factory names give mesh nodes whose vertex counts match createCubeMesh's 24 and the
        // 16 x 16 sphere's 274.
        auto* node = static_cast<IMeshSceneNode*>(manager->addSceneNode(c.name));
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(node->getMesh());
        EXPECT_EQ(node->getMesh()->getMeshBuffer(0)->VertexStreams->getVertexCount(), c.vertices);
        // The factory's meshes carry no material.
        EXPECT_EQ(node->getMaterial(0), nullptr);
    }
    manager->addSceneNode("camera");
    manager->update(16);
    // drawAll then runs with a camera over nodes whose buffers have no material.
    manager->drawAll();  // no material: drawn as nothing, without a crash
}

}  // namespace
}  // namespace pravik::scene
