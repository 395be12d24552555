/*
 * Builds terrains from in-memory height images and checks how the grid is made and used. The tests
 * cover pixel-to-height mapping, texture coordinates and normals, smoothing, refused maps, height
 * queries, LOD thresholds and selection, and per-patch index lists that close seams against
 * coarser neighbours. The fixture helper adds each terrain to the scene, leaves the tree as its
 * owner, and loads the pixels. LODs are set either directly or through selectLODs, which takes a
 * camera position, a target and a box bounding the visible region. generateIndices then writes the
 * frame's index buffer from the current LODs.
 */
#include <gtest/gtest.h>

#include "engine/io/CAttributes.h"
#include "engine/io/CMemoryReadFile.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/CTerrainSceneNode.h"
#include "engine/video/material/EVertexAttribute.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/engine/scene/TerrainTestSupport.h"

#include <cmath>
#include <set>
#include <vector>

namespace {

using namespace pravik;
using scene::CTerrainSceneNode;

// Bits of the vertex attribute mask passed to the terrain, one per requested attribute.
constexpr unsigned kTex0 = 1u << video::EVA_TEXCOORD0;
constexpr unsigned kNormal = 1u << video::EVA_NORMAL;

class TerrainTest : public test::SceneFixture {
protected:
    // A terrain in the scene with the height map loaded (checked).
    CTerrainSceneNode* terrain(const std::vector<video::SColor>& pixels, int width, int height, unsigned mask = 4,
                               scene::E_TERRAIN_PATCH_SIZE patch = scene::ETPS_17, int smooth = 0,
                               core::vector3d<float> position = {0, 0, 0}, core::vector3d<float> scale = {1, 1, 1})
    {
        // Mask, patch size, position and scale come from the arguments; the node has no grid until
        // the height map below is loaded.
        auto* t = new CTerrainSceneNode(nullptr, -1, mask, 17, patch, position, {}, scale);
        manager->getRootSceneNode()->addChild(t);
        t->drop();
        EXPECT_TRUE(test::loadHeightMap(*t, pixels, width, height, smooth));
        return t;
    }
    CTerrainSceneNode* flat(int size, scene::E_TERRAIN_PATCH_SIZE patch = scene::ETPS_17)
    {
        // Every pixel is black, so every height is 0.
        return terrain(std::vector<video::SColor>(size_t(size) * size_t(size), video::SColor(0, 0, 0, 255)), size, size,
                       4, patch);
    }
};

TEST_F(TerrainTest, GridSizesPatchesAndIndexRoom)
{
    const struct {
        int size;
        int lods;
        int patches;
        unsigned indices;
        video::E_INDEX_TYPE type;
    } cases[] = {
        {129, 4, 8, 98304, video::EIT_16BIT},
        {257, 4, 16, 16 * 16 * 6 * 256, video::EIT_32BIT},
        {20, 4, 1, 6 * 256, video::EIT_16BIT},  // grid lines past the last whole patch are not covered
    };
    // 129 gives (129 - 1) / 16 = 8 patches per side, each 16 × 16 quads of 6 indices at LOD 0, so
    // 8 × 8 × 1536 = 98304. 257 has 66049 vertices, more than 16 bits can number, and uses 32-bit
    // indices.
    for (const auto& c : cases) {
        CTerrainSceneNode* t = flat(c.size);
        const auto& data = t->getTerrainData();
        EXPECT_EQ(data.MaxLOD, c.lods) << c.size;
        EXPECT_EQ(data.PatchCount, c.patches) << c.size;
        const auto buffer = t->getRenderBuffer();
        EXPECT_EQ(buffer->VertexStreams->getVertexCount(), unsigned(c.size * c.size));
        EXPECT_EQ(buffer->PrimitiveStream.IndexType, c.type) << c.size;
        // The buffer is sized in bytes: index count times the size of one index.
        EXPECT_EQ(buffer->PrimitiveStream.IndexBuffer->getSize(),
                  c.indices * video::CPrimitiveStream::getIndexSize(c.type));
        EXPECT_EQ(t->getMaterialCount(), 1u);
        t->remove();
    }
}

TEST_F(TerrainTest, HeightsSampleTheImageTurnedAndWeighted)
{
    // Row r samples image column S - 1 - r, column c image row c.
    std::vector<video::SColor> pixels(9, video::SColor(0, 0, 0, 255));
    pixels[0 * 3 + 2] = video::SColor(255, 0, 0, 255);      // image (x 2, y 0): vertex (0, 0)
    pixels[2 * 3 + 0] = video::SColor(255, 255, 255, 255);  // image (x 0, y 2): vertex (2, 2)
    pixels[1 * 3 + 1] = video::SColor(0, 100, 0, 255);      // centre
    CTerrainSceneNode* t = terrain(pixels, 3, 3, 1 | kTex0 | kNormal);
    const test::TerrainGrid grid(*t);
    // Heights weight red 0.3, green 0.59 and blue 0.11: red 255 gives 76.5, green 100 gives 59,
    // and white gives 255.
    EXPECT_FLOAT_EQ(grid.position(0, 0).Y, 76.5f);
    EXPECT_FLOAT_EQ(grid.position(2, 2).Y, 255.f);
    EXPECT_FLOAT_EQ(grid.position(1, 1).Y, 59.f);
    // At scale 1, a vertex's X is its row and its Z is its column.
    EXPECT_EQ(grid.position(2, 1).X, 2.f);
    EXPECT_EQ(grid.position(2, 1).Z, 1.f);
    // Texture coordinates run from (1, 0) at vertex (0, 0) to (0, 1) at vertex (2, 2).
    EXPECT_FLOAT_EQ(grid.tex(0, 0).X, 1.f);
    EXPECT_FLOAT_EQ(grid.tex(0, 0).Y, 0.f);
    EXPECT_FLOAT_EQ(grid.tex(2, 2).X, 0.f);
    EXPECT_FLOAT_EQ(grid.tex(2, 2).Y, 1.f);
}

TEST_F(TerrainTest, FlatMapHasUpNormalsEverywhereAndSmoothingAveragesInPlace)
{
    CTerrainSceneNode* up = terrain(std::vector<video::SColor>(16, video::SColor(9, 9, 9, 255)), 4, 4, 1 | kNormal);
    const test::TerrainGrid normals(*up);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_FLOAT_EQ(normals.normal(r, c).Y, 1.f) << r << "," << c;
            EXPECT_FLOAT_EQ(normals.normal(r, c).X, 0.f);
        }
    // One pass on a 4 x 4 grid with a white spike at vertex (1, 1): (1, 1) averages its black
    // neighbours, then (1, 2) already sees the smoothed (1, 1).
    std::vector<video::SColor> pixels(16, video::SColor(0, 0, 0, 255));
    pixels[1 * 4 + 2] = video::SColor(255, 255, 255, 255);  // image (x 2, y 1) is vertex (1, 1)
    pixels[2 * 4 + 2] = video::SColor(255, 255, 255, 255);  // vertex (1, 2)
    CTerrainSceneNode* smooth = terrain(pixels, 4, 4, 1, scene::ETPS_17, 1);
    const test::TerrainGrid grid(*smooth);
    // (1, 1) takes the mean of its four neighbours 0, 0, 0 and 255, which is 63.75. (1, 2) then
    // averages 0, 0, 0 and that new 63.75, giving 255 / 16.
    EXPECT_FLOAT_EQ(grid.position(1, 1).Y, 255.f / 4);
    EXPECT_FLOAT_EQ(grid.position(1, 2).Y, 255.f / 16);
    EXPECT_FLOAT_EQ(grid.position(0, 1).Y, 0.f);  // the border keeps its heights
}

TEST_F(TerrainTest, RefusedHeightMapsKeepThePreviousTerrain)
{
    CTerrainSceneNode* t = flat(5);
    EXPECT_FALSE(t->loadHeightMap(nullptr));
    const struct {
        int width, height;
    } refused[] = {{1, 1}, {1, 40}, {64, 1}};  // a 1-wide grid; far bigger than its image
    for (const auto& r : refused) {
        EXPECT_FALSE(
            test::loadHeightMap(*t, std::vector<video::SColor>(size_t(r.width * r.height)), r.width, r.height, 0))
            << r.width << "x" << r.height;
        EXPECT_EQ(t->getTerrainData().Size, 5);
    }
    std::vector<char> junk(64, 'x');
    // With false, the file does not free the bytes; they stay owned by the vector.
    io::CMemoryReadFile file(junk.data(), int32_t(junk.size()), "junk.tga", false);
    EXPECT_FALSE(t->loadHeightMap(&file));
    // The 5 × 5 grid of 25 vertices survives every refusal.
    EXPECT_EQ(t->getRenderBuffer()->VertexStreams->getVertexCount(), 25u);
    // A terrain that belongs to no scene has no decoder.
    CTerrainSceneNode loose(nullptr);
    EXPECT_FALSE(test::loadHeightMap(loose, std::vector<video::SColor>(9), 3, 3, 0));
}

TEST_F(TerrainTest, HeightQueriesInterpolateTheTwoTrianglesOfACell)
{
    std::vector<video::SColor> pixels(9, video::SColor(0, 0, 0, 255));
    pixels[0 * 3 + 1] = video::SColor(100, 100, 100, 255);  // vertex (1, 0): 100
    pixels[1 * 3 + 2] = video::SColor(200, 200, 200, 255);  // vertex (0, 1): 200
    // Position (10, 5, 20) and scale (2, 3, 4) give world x = 10 + 2 × row, z = 20 + 4 × column,
    // and height = 5 + 3 × pixel value.
    CTerrainSceneNode* t = terrain(pixels, 3, 3, 1, scene::ETPS_17, 0, {10, 5, 20}, {2, 3, 4});
    const struct {
        float x, z, height;
    } cases[] = {
        {10, 20, 5},               // vertex (0, 0)
        {12, 20, 5 + 100 * 3},     // vertex (1, 0)
        {10, 24, 5 + 200 * 3},     // vertex (0, 1)
        {11, 22, 5},               // the diagonal joins (0, 0) and (1, 1)
        {10.5f, 23, 5 + 100 * 3},  // fx <= fz: the (0, 1) triangle
        {11.5f, 21, 5 + 50 * 3},   // fx > fz: the (1, 0) triangle
        {14, 20, -999999.9f},      // last row
        {10, 28, -999999.9f},      // last column
        {9.9f, 20, -999999.9f},
        {1e30f, 20, -999999.9f},
    };
    // fx and fz are the fractions across the cell. At (10.5, 23), fx = 0.25 and fz = 0.75 pick the
    // triangle (0, 0), (0, 1), (1, 1): 200 × 0.75 - 200 × 0.25 = 100, so the height is 5 + 300. At
    // (11.5, 21), 100 × 0.75 - 100 × 0.25 = 50. Points on the last row or column, or off the grid,
    // get -999999.9.
    for (const auto& c : cases)
        EXPECT_NEAR(t->getHeight(c.x, c.z), c.height, 0.05f) << c.x << "," << c.z;
}

TEST_F(TerrainTest, DistanceThresholdsAndLODSelection)
{
    CTerrainSceneNode* t = flat(33);
    // Squared distances. The first threshold above a patch's squared distance gives its LOD, and a
    // distance above all four gets the coarsest LOD, 3.
    EXPECT_EQ(t->getTerrainData().LODDistanceThreshold, (std::vector<double>{289, 1156, 4624, 7225}));
    const core::aabbox3d<float> everywhere(-1e9f, -1e9f, -1e9f, 1e9f, 1e9f, 1e9f);
    // Patch (0, 0) spans grid 0..16 with its centre at (8, 0, 8); a camera straight above it.
    const struct {
        float squaredHeight;
        int lod;
    } cases[] = {{200, 0}, {2000, 1}, {5000, 2}, {8000, 3}};
    // The camera sits at (8, h, 8), straight above patch (0, 0)'s centre, so its squared distance
    // is the squared height. For example, 2000 lies between 1156 and 4624 and gives LOD 1.
    for (const auto& c : cases) {
        t->setPosition({0, 0, 0});  // forces a new selection
        const float h = std::sqrt(c.squaredHeight);
        t->selectLODs({8, h, 8}, {8, 0, 9}, 1.f, everywhere);
        std::vector<int> lods;
        EXPECT_EQ(t->getCurrentLODOfPatches(lods), 4);
        EXPECT_EQ(lods[0], c.lod) << c.squaredHeight;
    }
    // Scaling x by 2 and z by 3 multiplies each threshold by 2 × 3 = 6; y does not count.
    t->setScale({2, 1, 3});
    EXPECT_EQ(t->getTerrainData().LODDistanceThreshold, (std::vector<double>{289 * 6, 1156 * 6, 4624 * 6, 7225 * 6}));
    // A negative LOD is refused. After this call, setScale no longer recomputes the thresholds, as
    // the check after the next setScale shows.
    EXPECT_FALSE(t->overrideLODDistance(-1, 100.0));
    t->setScale({1, 1, 1});
    EXPECT_EQ(t->getTerrainData().LODDistanceThreshold[0], 289 * 6);  // no longer recomputed
    // The distance 10 for LOD 1 is stored squared, as 100.
    EXPECT_TRUE(t->overrideLODDistance(1, 10.0));
    EXPECT_EQ(t->getTerrainData().LODDistanceThreshold[1], 100.0);
}

TEST_F(TerrainTest, SmallCameraMovesKeepTheLODs)
{
    CTerrainSceneNode* t = flat(33);
    const core::aabbox3d<float> everywhere(-1e9f, -1e9f, -1e9f, 1e9f, 1e9f, 1e9f);
    t->selectLODs({8, 10, 8}, {8, 0, 100}, 1.f, everywhere);
    // All four patches are forced to LOD 3, so any reselection shows up as a change.
    t->setCurrentLODOfPatches(3);
    // 9.9 along x with the target turned about 0.5 degrees: kept.
    t->selectLODs({17.9f, 10, 8}, {17.9f + 0.8f, 0, 100}, 1.f, everywhere);
    std::vector<int> lods;
    t->getCurrentLODOfPatches(lods);
    EXPECT_EQ(lods, (std::vector<int>{3, 3, 3, 3}));
    // A move of 10 along x, from 8 to 18, makes the LODs chosen anew.
    t->selectLODs({18, 10, 8}, {18, 0, 100}, 1.f, everywhere);
    t->getCurrentLODOfPatches(lods);
    EXPECT_NE(lods, (std::vector<int>{3, 3, 3, 3}));
}

TEST_F(TerrainTest, IndicesCloseSeamsToCoarserNeighbours)
{
    CTerrainSceneNode* t = flat(33);
    t->setCurrentLODOfPatches(std::vector<int>{0, 2, 0, 0});  // patch (0, 1) is the next column of (0, 0)
    std::vector<unsigned> indices;
    // Each index is row × 33 + column of the whole grid; patch (0, 0) at LOD 0 covers rows and
    // columns 0 to 16.
    EXPECT_EQ(t->getIndicesForPatch(indices, 0, 0, -1), 16 * 16 * 6);
    std::set<unsigned> sharedRows, innerRows;
    for (int i = 0; i < 16 * 16 * 6; ++i) {
        const unsigned row = indices[size_t(i)] / 33, column = indices[size_t(i)] % 33;
        if (column == 16)
            sharedRows.insert(row);
        if (column == 15)
            innerRows.insert(row);
    }
    EXPECT_EQ(sharedRows, (std::set<unsigned>{0, 4, 8, 12, 16}));  // 1-3 became 0, 5-7 became 4, ...
    // Column 15 is inside the patch and keeps all 17 rows.
    EXPECT_EQ(innerRows.size(), 17u);
    // The coarser side is not snapped; a patch set to LOD -1 triggers nothing.
    t->setCurrentLODOfPatches(std::vector<int>{-1, 0, 0, 0});
    EXPECT_EQ(t->getIndicesForPatch(indices, 0, 1, -1), 16 * 16 * 6);
    sharedRows.clear();
    for (unsigned index : indices)
        if (index % 33 == 16)
            sharedRows.insert(index / 33);
    EXPECT_EQ(sharedRows.size(), 17u);
    // The frame's index buffer holds every drawn patch's list, seams closed the same way.
    t->setCurrentLODOfPatches(std::vector<int>{0, 2, 1, -1});
    t->generateIndices();
    std::vector<unsigned> expected;
    for (int patch = 0; patch < 4; ++patch) {
        const int n = t->getIndicesForPatch(indices, patch / 2, patch % 2, -1);
        if (n > 0)
            expected.insert(expected.end(), indices.begin(), indices.begin() + n);
    }
    const auto* written =
        static_cast<const unsigned short*>(t->getRenderBuffer()->PrimitiveStream.IndexBuffer->getData());
    ASSERT_EQ(t->getIndexCount(), expected.size());
    EXPECT_EQ(std::vector<unsigned>(written, written + expected.size()), expected);
}

TEST_F(TerrainTest, IndicesOfOnePatchAndTheirFailures)
{
    CTerrainSceneNode* t = flat(17);
    // Filled with 7 to show which entries the call writes.
    std::vector<unsigned> indices(5000, 7);
    // LOD 2 steps by 4, so 4 × 4 quads of 6 indices give 96. In the first quad, i1 = 0, i2 = 4
    // (column 4), i3 = 68 (row 4 × 17) and i4 = 72. The vector is resized to 1734 = 17 × 17 × 6
    // regardless of how many indices are written.
    EXPECT_EQ(t->getIndicesForPatch(indices, 0, 0, 2), 96);
    EXPECT_EQ(indices.size(), 1734u);
    // Winding of the first quad at LOD 2: i3, i1, i4, i4, i1, i2.
    EXPECT_EQ(std::vector<unsigned>(indices.begin(), indices.begin() + 6),
              (std::vector<unsigned>{68, 0, 72, 72, 0, 4}));
    EXPECT_EQ(indices[100], 7u);  // past the written entries: kept
    const struct {
        int row, column, lod, result;
    } cases[] = {{1, 0, 0, -1}, {0, -1, 0, -1}, {0, 0, 4, -1}, {0, 0, -2, -1}};
    // Row 1 and column -1 lie outside the single patch, and LOD 4 is past MaxLOD - 1 = 3, so each
    // gives -1, as does -2.
    for (const auto& c : cases)
        EXPECT_EQ(t->getIndicesForPatch(indices, c.row, c.column, c.lod), c.result);
    t->setLODOfPatch(0, 0, -1);
    // With -1 the call uses the patch's own LOD, and a patch set to -1 gives -2.
    EXPECT_EQ(t->getIndicesForPatch(indices, 0, 0, -1), -2);
    t->setLODOfPatch(0, 0, 1);
    // LOD 3 steps by 8, so 2 × 2 quads × 6 give 24.
    EXPECT_EQ(t->getIndicesForPatch(indices, 0, 0, 3), 24);
    std::vector<int> lods;
    t->getCurrentLODOfPatches(lods);
    EXPECT_EQ(lods, std::vector<int>{1});  // restored after the call
}

TEST_F(TerrainTest, LODSettersRefuseWhatTheyCannotHold)
{
    CTerrainSceneNode* t = flat(33);
    t->setCurrentLODOfPatches(std::vector<int>{1, 1});  // wrong length
    // A single value out of range rejects the whole list.
    t->setCurrentLODOfPatches(std::vector<int>{1, 1, 1, 40});
    // 31 is past the LODs the terrain has.
    t->setCurrentLODOfPatches(31);
    // Row 5 is past the grid of patches and 99 is past the LODs; neither call changes anything.
    t->setLODOfPatch(5, 0, 1);
    t->setLODOfPatch(0, 0, 99);
    std::vector<int> lods;
    t->getCurrentLODOfPatches(lods);
    EXPECT_EQ(lods, (std::vector<int>{0, 0, 0, 0}));
    t->generateIndices();
    // Four patches at LOD 0, 1536 indices each.
    EXPECT_EQ(t->getIndexCount(), 4u * 16 * 16 * 6);
}

TEST_F(TerrainTest, RegistrationCullsByTheFrustumBoxAndCountsIndices)
{
    CTerrainSceneNode* t = flat(33);
    const unsigned capacity = 4 * 16 * 16 * 6;
    // Covers only part of the first patch, 0 to 10 in x and z, so the other three patches are
    // culled to -1.
    const core::aabbox3d<float> firstPatchOnly(0, -1, 0, 10, 1, 10);
    t->selectLODs({8, 1, 8}, {8, 0, 9}, 1.f, firstPatchOnly);
    std::vector<int> lods;
    t->getCurrentLODOfPatches(lods);
    EXPECT_EQ(lods, (std::vector<int>{0, -1, -1, -1}));
    t->generateIndices();
    EXPECT_EQ(t->getIndexCount(), capacity / 4);
    // The primitive stream counts the same indices as the buffer.
    EXPECT_EQ(t->getRenderBuffer()->PrimitiveStream.Count, capacity / 4);
    t->setCurrentLODOfPatches(3);
    t->generateIndices();
    // Four patches at LOD 3, 24 indices each.
    EXPECT_EQ(t->getIndexCount(), 4u * 24);
    // Through the scene: no camera, no selection; with one, every patch is chosen.
    t->setCurrentLODOfPatches(-1);
    // With no active camera, registration still succeeds but selects nothing.
    EXPECT_TRUE(t->onRegisterSceneNode());
    t->getCurrentLODOfPatches(lods);
    EXPECT_EQ(lods, (std::vector<int>{-1, -1, -1, -1}));
    manager->addSceneNode("camera");
    auto* camera = static_cast<scene::ICameraSceneNode*>(manager->getActiveCamera());
    camera->setPosition({16, 40, -30});
    camera->setTarget({16, 0, 16});
    // Brings the camera's absolute position up to date before the frame uses it.
    camera->updateAbsolutePosition();
    manager->drawAll();
    t->getCurrentLODOfPatches(lods);
    for (int lod : lods)
        EXPECT_GE(lod, 0);
    EXPECT_GT(t->getIndexCount(), 0u);
}

TEST_F(TerrainTest, AttributesAndClone)
{
    CTerrainSceneNode* t = flat(33, scene::ETPS_33);
    EXPECT_EQ(t->getTerrainData().PatchSize, 33);
    boost::intrusive_ptr<io::CAttributes> attributes(new io::CAttributes(driver.get()), false);
    t->serializeAttributes(attributes.get());
    EXPECT_EQ(std::string(attributes->getString("Heightmap").c_str()), "height.tga");
    EXPECT_EQ(attributes->getFloat("TextureScale1"), 1.f);
    // Texture scales of 0 mean 1: nothing is rescaled; a name that does not open changes nothing.
    attributes->setAttribute("Heightmap", "missing.png");
    attributes->setAttribute("TextureScale1", 0.f);
    attributes->setAttribute("TextureScale2", 0.f);
    t->deserializeAttributes(attributes.get());
    // The missing file leaves both the name and the grid as they were.
    EXPECT_EQ(t->getHeightMapFileName(), "height.tga");
    EXPECT_EQ(t->getTerrainData().Size, 33);
    boost::intrusive_ptr<scene::ISceneNode> copy(t->clone(), false);
    auto* terrainCopy = static_cast<CTerrainSceneNode*>(copy.get());
    // The clone comes back with patch size 17 and MaxLOD 4, not the original's patch size of 33.
    EXPECT_EQ(terrainCopy->getTerrainData().PatchSize, 17);
    EXPECT_EQ(terrainCopy->getTerrainData().MaxLOD, 4);
    EXPECT_EQ(terrainCopy->getTerrainData().Size, 0);  // no file system to reopen the map
}

}  // namespace
