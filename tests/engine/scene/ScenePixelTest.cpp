// The scene drawn for real through the GL ES driver on llvmpipe into a 64 x 64 pbuffer.
#include <gtest/gtest.h>

#include "engine/EngineServices.h"
#include "engine/os/Timer.h"
#include "engine/scene/CBatchSceneNode.h"
#include "engine/scene/CBillboardSceneNode.h"
#include "engine/scene/CCameraSceneNode.h"
#include "engine/scene/CGeometryCreator.h"
#include "engine/scene/CMeshSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/CTerrainSceneNode.h"
#include "engine/video/gl/CFixedGLShaderManager.h"
#include "engine/video/gl/COpenGLESDriver.h"
#include "engine/video/gl/GLDispatch.h"
#include "engine/video/material/CMaterialRendererManager.h"
#include "tests/engine/scene/TerrainTestSupport.h"
#include "tests/engine/video/DriverTestSupport.h"
#include "tests/engine/video/GLTestContext.h"

#include <numbers>
#include <vector>

namespace pravik::scene {
namespace {

// The pbuffer size; every pixel position and span below assumes 64.
constexpr int kSize = 64;

struct SPixels {
    // RGBA bytes as glReadPixels returns them, bottom row first.
    std::vector<unsigned char> rgba = std::vector<unsigned char>(kSize * kSize * 4);
    // Row 0 is the top of the image.
    const unsigned char* at(int x, int y) const { return &rgba[size_t(((kSize - 1 - y) * kSize + x) * 4)]; }
    // Any nonzero colour channel counts and alpha is ignored, so the opaque black clear colour is
    // never lit.
    bool lit(int x, int y) const
    {
        const unsigned char* p = at(x, y);
        return p[0] + p[1] + p[2] > 0;
    }
    // The box of lit pixels: left, top, right, bottom (inclusive); -1s when nothing is lit.
    std::vector<int> litBox() const
    {
        // Starts inside out, so the first lit pixel sets all four sides.
        std::vector<int> box{kSize, kSize, -1, -1};
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (lit(x, y)) {
                    box[0] = std::min(box[0], x);
                    box[1] = std::min(box[1], y);
                    box[2] = std::max(box[2], x);
                    box[3] = std::max(box[3], y);
                }
        // A right edge still at -1 means no pixel was lit.
        if (box[2] < 0)
            box = {-1, -1, -1, -1};
        return box;
    }
};

// Members build the services, buffer heap and GL context before SetUp makes the driver at the
// context's size and the manager over it. TearDown drops the manager before the driver.
class ScenePixelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a working context nothing can be drawn, so SetUp stops the test here.
        ASSERT_TRUE(m_context.ok());
        m_driver = video::createOpenGLES1Driver(nullptr, {kSize, kSize});
        ASSERT_NE(m_driver, nullptr);
        m_manager = new CSceneManager(m_driver, nullptr);
    }
    void TearDown() override
    {
        if (m_manager)
            m_manager->drop();
        if (m_driver)
            m_driver->drop();
    }

    // Unlit and untextured: each vertex shows its own colour.
    boost::intrusive_ptr<video::CMaterial> vertexColoured()
    {
        video::SFixedGLShaderVertexState vs;
        vs.setShadeModel(video::ESM_SMOOTH);
        video::SFixedGLShaderFragmentState fs;
        auto* shaders = static_cast<video::CFixedGLShaderManager*>(m_driver->getShaderManager());
        boost::intrusive_ptr<video::IShader> shader = shaders->createShader("vertex colours", vs, fs);
        video::CMaterialRendererManager& renderers = *m_driver->getMaterialRendererManager();
        renderers.beginMaterialRenderer("vertex colours", true);
        renderers.beginTechnique("Technique #1", true);
        renderers.addRenderPass(boost::intrusive_ptr<const video::IShader>(shader),
                                video::detail::renderpass::SRenderState());
        renderers.endTechnique(true, 0);
        return renderers.getMaterialInstance(renderers.endMaterialRenderer());
    }
    // Places the camera on +Z looking at the origin. A 90 degree view gives tan 45 = 1, so at
    // depth d the view spans 2d units across 64 pixels.
    CCameraSceneNode* addCamera(float distance)
    {
        auto* camera = static_cast<CCameraSceneNode*>(m_manager->addSceneNode("camera"));
        camera->setPosition(core::vector3d<float>(0, 0, distance));
        camera->setTarget({0, 0, 0});
        camera->setFOV(std::numbers::pi_v<float> / 2);
        return camera;
    }
    SPixels frame()
    {
        m_driver->setClearColor(video::SColor(0, 0, 0, 255));
        m_driver->clearBuffers(3);
        // Advances the scene 16 ms before drawing.
        m_manager->update(16);
        ++os::Timer::TickCount;                                       // a new frame for the batch code
        m_driver->setOption(pravik::video::EVDO_MERGE_DRAWS, false);  // each draw straight to GL, not merged
        m_driver->setSubmitDraws(true);                               // the engine's own geometry on screen
        m_manager->drawAll();
        SPixels pixels;
        // Reads the whole buffer bottom row first, as SPixels::at expects.
        video::g_gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba.data());
        return pixels;
    }

    CEngineServicesScope m_services;  // shaders find their batch bakers through it
    ::test::ProcessBufferHeap m_heap;
    // Built after the services and heap, before SetUp makes the driver that uses it.
    test::GLTestContext m_context{kSize, kSize};
    video::COpenGLESDriver* m_driver = nullptr;
    CSceneManager* m_manager = nullptr;
};

TEST_F(ScenePixelTest, BillboardFacesTheCameraWithItsShades)
{
    addCamera(20);
    // A 20 x 10 billboard at the origin with red top vertices and blue bottom ones, as the colour
    // checks below read them.
    auto* billboard = new CBillboardSceneNode(m_driver, -1, {0, 0, 0}, {20, 10}, video::SColor(255, 0, 0, 255),
                                              video::SColor(0, 0, 255, 255));
    billboard->setMaterial(vertexColoured());
    m_manager->getRootSceneNode()->addChild(billboard);
    billboard->drop();

    const SPixels pixels = frame();
    // 40 world units across 64 pixels at the billboard's distance: 20 x 10 is 32 x 16 pixels.
    const std::vector<int> box = pixels.litBox();
    // Centred at pixel 32, 32 pixels wide spans 16 to 47, and 16 pixels tall spans 24 to 39.
    ASSERT_NE(box[0], -1);
    EXPECT_NEAR(box[0], 16, 1);
    EXPECT_NEAR(box[2], 47, 1);
    EXPECT_NEAR(box[1], 24, 1);
    EXPECT_NEAR(box[3], 39, 1);
    // Rows 26 and 37 lie two pixels inside the top and bottom edges, where the smooth blend is
    // still mostly one colour.
    const unsigned char* top = pixels.at(32, 26);
    const unsigned char* bottom = pixels.at(32, 37);
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 55);
    EXPECT_GT(bottom[2], 200);
    EXPECT_LT(bottom[0], 55);
    // Corners well outside the billboard stay at the clear colour.
    EXPECT_FALSE(pixels.lit(2, 2));
    EXPECT_FALSE(pixels.lit(61, 61));
    EXPECT_EQ(video::g_gl.glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ScenePixelTest, TerrainFillsTheViewBelowTheHorizonOnly)
{
    // A flat 65 x 65 terrain spread over 640 x 640 units; the camera 5 units above it looks
    // level across it, so the ground fills the lower half and nothing the upper.
    auto* terrain =
        new CTerrainSceneNode(nullptr, -1, 1u << video::EVA_COLOR0, 17, ETPS_17, {-320, 0, 0}, {}, {10, 1, 10});
    m_manager->getRootSceneNode()->addChild(terrain);
    terrain->drop();
    ASSERT_TRUE(
        ::test::loadHeightMap(*terrain, std::vector<video::SColor>(65 * 65, video::SColor(0, 0, 0, 255)), 65, 65, 0));
    auto* camera = addCamera(0);
    // Five units above the ground, looking straight along +Z at the same height, so the horizon
    // falls on the middle row.
    camera->setPosition({0, 5, 1});
    camera->setTarget({0, 5, 100});
    SPixels nothing = frame();
    EXPECT_EQ(nothing.litBox()[0], -1);  // no material: nothing drawn
    terrain->setMaterial(vertexColoured());
    const SPixels pixels = frame();
    int lower = 0, upper = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            (y < kSize / 2 ? upper : lower) += pixels.lit(x, y);
    EXPECT_EQ(upper, 0);
    // More than 90% of the lower half: 64 * 64 / 2 * 9 / 10 = 1843 pixels.
    EXPECT_GT(lower, kSize * kSize / 2 * 9 / 10);
    EXPECT_GT(pixels.at(32, 60)[0], 200);  // white vertices
    EXPECT_GT(terrain->getIndexCount(), 0u);
    EXPECT_EQ(video::g_gl.glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ScenePixelTest, CubeUnderATransformationNodeMovesWithIt)
{
    addCamera(200);
    boost::intrusive_ptr<CMesh> cube = createCubeMesh(0x60003, m_driver, 100);
    ASSERT_TRUE(cube);
    cube->setMaterial(0, vertexColoured(), nullptr);
    // Moving this node carries its child cube with it.
    ISceneNode* carrier = m_manager->addSceneNode("dummyTransformation");
    ASSERT_NE(carrier, nullptr);
    auto* node = new CMeshSceneNode(cube);
    carrier->addChild(node);
    node->drop();

    const SPixels still = frame();
    EXPECT_TRUE(still.lit(32, 32));
    // All four corners stay dark, so the cube does not fill the view.
    for (int corner : {0, kSize - 1}) {
        EXPECT_FALSE(still.lit(corner, corner));
        EXPECT_FALSE(still.lit(corner, kSize - 1 - corner));
    }
    const std::vector<int> before = still.litBox();

    // The front face lies 150 units from the camera, where 300 units span the 64 pixels.
    carrier->setPosition(core::vector3d<float>(50, 0, 0));
    const std::vector<int> after = frame().litBox();
    // 50 units at 300 units per 64 pixels is about 10.7 pixels to the right.
    EXPECT_NEAR(after[2] - before[2], 50.f * 64.f / 300.f, 1.f);
    // Only X moves, so the top and bottom edges keep their rows.
    EXPECT_NEAR(after[1], before[1], 1);
    EXPECT_NEAR(after[3], before[3], 1);
    EXPECT_EQ(video::g_gl.glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ScenePixelTest, CompiledCubesDrawThroughTheirBatchNode)
{
    addCamera(200);
    // One material shared by all three cubes, so compiling can merge them into the single batch
    // checked below.
    const boost::intrusive_ptr<video::CMaterial> material = vertexColoured();
    ISceneNode* group = m_manager->addSceneNode("empty");
    for (float x : {-100.f, 0.f, 100.f}) {
        boost::intrusive_ptr<CMesh> cube = createCubeMesh(0x60003, m_driver, 40);
        cube->setMaterial(0, material, nullptr);
        auto* node = new CMeshSceneNode(cube);
        node->setPosition(core::vector3d<float>(x, 0, 0));
        group->addChild(node);
        node->drop();
    }
    m_manager->update(16);
    CBatchSceneNode* batch = m_manager->compile(group, nullptr, false, nullptr, nullptr, 0u);
    ASSERT_NE(batch, nullptr);
    ASSERT_EQ(batch->getBatchMesh()->getBatchCount(), 1u);
    // The original group leaves the scene so only the batch draws; the root then holds the batch's
    // only remaining reference.
    group->remove();
    m_manager->getRootSceneNode()->addChild(batch);
    batch->drop();

    // The front faces lie 180 units away, where 360 units span the 64 pixels: cubes of 7 pixels
    // centred 18 pixels apart.
    for (int pass = 0; pass < 2; ++pass) {  // the second frame draws from the kept indices
        SCOPED_TRACE(pass);
        const SPixels pixels = frame();
        for (int x : {32 - 18, 32, 32 + 18})
            EXPECT_TRUE(pixels.lit(x, 32)) << x;
        // Midway between neighbouring cubes the row stays dark.
        for (int x : {32 - 9, 32 + 9})
            EXPECT_FALSE(pixels.lit(x, 32)) << x;
        const std::vector<int> box = pixels.litBox();
        // Each cube is 40 * 64 / 360, about 7 pixels, and 100 * 64 / 360, about 18 pixels, apart.
        // The outer edges sit about 4 and 3 pixels beyond the outer centres.
        EXPECT_NEAR(box[0], 32 - 18 - 4, 1);
        EXPECT_NEAR(box[2], 32 + 18 + 3, 1);
        EXPECT_FALSE(pixels.lit(0, 0));
        EXPECT_FALSE(pixels.lit(kSize - 1, kSize - 1));
    }
    EXPECT_EQ(video::g_gl.glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
}  // namespace pravik::scene
