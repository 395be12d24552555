// The render device on a headless 600x1024 GL ES context: a frame drawn through it and read
// back, its game materials, and files found through the archives it mounts.

#include "framework/AppPlaybook.h"
#include "framework/CNDSFile.h"
#include "framework/CVuvDevice.h"
#include "framework/GameInterface.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"

#include "engine/io/CWriteFile.h"
#include "engine/io/CZipWriter.h"
#include "engine/scene/CBillboardSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/gl/CFixedGLShaderManager.h"
#include "engine/video/gl/CGLCallRecorder.h"
#include "engine/video/material/CMaterialRendererManager.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/video/material/CMaterialRenderer.h"
#include "engine/video/material/SRenderPass.h"
#include "tests/framework/FrameworkGLSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

using pravik::video::ITexture;

namespace {

// StateCurrent picks the frame's clear colour: screen 12 clears to 42,7,42 and screen 26 to black,
// as the first test reads back.
struct SState : IGameInterface {
    int state = 12;
    int StateCurrent() override { return state; }
};

// The device's file system changes the working directory: each test puts it back.
class CVuvDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_context.ok());
        ASSERT_TRUE(getcwd(m_oldDir, sizeof m_oldDir));
        ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
        const std::filesystem::path data = m_dir.path() / "app/native/data";
        std::filesystem::create_directories(data);
        writeArchive((data / "res.bar").string(), "only_in_res.bin", std::string("\x34\x12\xff\xff", 4));
        // The device finds its data through g_appPath, which ends in a slash and is set before the
        // device is built.
        std::snprintf(g_appPath, sizeof g_appPath, "%s/", data.string().c_str());
        SetGameInterface(&m_state);
        // The game interface goes in before the device is built, and TearDown deletes the device
        // before taking the interface out.
        m_device = new CVuvDevice(600, 1024);
        ASSERT_TRUE(m_device->IsValid());
    }
    void TearDown() override
    {
        delete m_device;
        SetGameInterface(nullptr);
        // Emptying the path keeps a later test from finding this test's temporary directory.
        g_appPath[0] = 0;
        EXPECT_EQ(chdir(m_oldDir), 0);
    }
    static void writeArchive(const std::string& path, const char* member, const std::string& bytes)
    {
        pravik::io::IWriteFile* file = pravik::io::createWriteFile(path.c_str(), false);
        ASSERT_NE(file, nullptr);
        {
            // The writer lives in its own block, so it is closed and destroyed before drop
            // releases the file it writes to.
            pravik::io::CZipWriter zip(file);
            zip.addNewFile(member, bytes.data(), uint32_t(bytes.size()));
            ASSERT_TRUE(zip.close());
        }
        file->drop();
    }
    // A 2x2 RGBA texture with red and green on the first row and blue and yellow on the second.
    // Nearest filtering keeps each texel on exactly one pixel when drawn at 1:1.
    boost::intrusive_ptr<ITexture> fourColours()
    {
        pravik::video::STextureDesc desc;
        desc.format = pravik::video::EPF_R8G8B8A8;
        desc.width = 2;
        desc.height = 2;
        auto t = m_device->getVideoDriver()->createTexture("four", desc);
        const unsigned char texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
        std::memcpy(t->map(pravik::video::EBMA_CLIENT_WRITE), texels, sizeof texels);
        t->unmap();
        t->setMagFilter(pravik::video::ETFT_NEAREST);
        t->setMinFilter(pravik::video::ETFT_NEAREST);
        return t;
    }

    // Members construct in declaration order and destroy in reverse, so the GL context exists
    // before SetUp runs and still exists after TearDown deletes the device.
    test::ProcessBufferHeap m_heap;
    test::GLTestContext m_context{600, 1024};
    test::TempDir m_dir;
    char m_oldDir[1024] = {};
    SState m_state;
    CVuvDevice* m_device = nullptr;
};

}  // namespace

TEST_F(CVuvDeviceTest, AFrameOfRectangleAndImageReadsBack)
{
    auto image = fourColours();
    m_device->BeginScene();
    m_device->BeginScene2D();
    ViDuz::SetColor(0xFF0000u);
    // FillRect takes x, y, width and height: it covers x 100..299 and y 100..199, as the reads at
    // 299,199 and 300,150 show.
    ViDuz::FillRect(100, 100, 200, 100);
    // The image's top-left texel lands on 400,600, so the four texels fill 400..401 by 600..601
    // and pixel 402 is background again.
    ViDuz::Draw2DImage(image.get(), 400, 600);
    m_device->EndScene2D();
    m_device->EndScene();
    test::expectColour(50, 50, 42, 7, 42);
    test::expectColour(599, 1023, 42, 7, 42);
    test::expectColour(100, 100, 255, 0, 0);
    test::expectColour(299, 199, 255, 0, 0);
    test::expectColour(300, 150, 42, 7, 42);
    test::expectColour(400, 600, 255, 0, 0);
    test::expectColour(401, 600, 0, 255, 0);
    test::expectColour(400, 601, 0, 0, 255);
    test::expectColour(401, 601, 255, 255, 0);
    test::expectColour(402, 600, 42, 7, 42);

    m_state.state = 26;  // any other screen clears to black
    // BeginScene alone clears, so the read-back sees the new clear colour without any draw.
    m_device->BeginScene();
    test::expectColour(50, 50, 0, 0, 0);
}

TEST_F(CVuvDeviceTest, GameMaterialsCarryTheirPassStates)
{
    // Each game material number, with the render-state words and renderer name its single pass
    // must carry.
    const struct {
        int number;
        unsigned word0, word1;
        const char* renderer;
    } kCases[] = {{17, 0x18FF0014u, 0x10007u, "MaterialRenderer Texture Additive #1"},
                  {18, 0x18FF0054u, 0x10007u, "MaterialRenderer Texture Blend No Depth #1"},
                  {19, 0x18FF0054u, 0x7u, "MaterialRenderer Texture Solid No Depth #1"},
                  {20, 0x18FF0054u, 0x10007u, "MaterialRenderer Texture Font No Depth #1"}};
    std::vector<boost::intrusive_ptr<pravik::video::CMaterial>> held;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.number);
        auto material = m_device->CreateMaterial(c.number);
        ASSERT_TRUE(material);
        const auto& renderer = material->getMaterialRenderer();
        EXPECT_STREQ(renderer->getName(), c.renderer);
        ASSERT_EQ(renderer->getPassCount(), 1u);
        EXPECT_EQ(renderer->getPasses()[0].renderState.word0, c.word0);
        EXPECT_EQ(renderer->getPasses()[0].renderState.word1, c.word1);
        EXPECT_GE(m_device->GetMaterialRenderID(c.number), 0);
        held.push_back(material);
    }
    // Numbers outside 17..20 make no game material, and GetMaterial refuses -1 and 21.
    EXPECT_FALSE(m_device->CreateMaterial(16));
    EXPECT_FALSE(m_device->CreateMaterial(21));
    EXPECT_FALSE(m_device->GetMaterial(-1, false));
    EXPECT_FALSE(m_device->GetMaterial(21, false));
    // Number 5 comes back as its own render id, while -3 and 21 give -1.
    EXPECT_EQ(m_device->GetMaterialRenderID(5), 5);
    EXPECT_EQ(m_device->GetMaterialRenderID(-3), -1);
    EXPECT_EQ(m_device->GetMaterialRenderID(21), -1);

    int ids[4];
    for (int i = 0; i < 4; ++i)
        ids[i] = m_device->GetMaterialRenderID(17 + i);
    m_device->InitializeMaterialRender();  // the renderers are held: their ids stay
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_device->GetMaterialRenderID(17 + i), ids[i]);
    // Device material 1 shares material 17's renderer, and material 0 shares material 18's.
    EXPECT_EQ(m_device->getMaterial(1)->getMaterialRenderer(), held[0]->getMaterialRenderer());
    EXPECT_EQ(m_device->getMaterial(0)->getMaterialRenderer(), held[1]->getMaterialRenderer());
}

TEST_F(CVuvDeviceTest, FilesOnlyInsideTheResourceArchiveOpen)
{
    CNDSFile file;
    // The file exists only inside res.bar, so this open can succeed only through the archive the
    // device mounted.
    ASSERT_TRUE(file.Open("only_in_res.bin"));
    EXPECT_EQ(file.GetFileSize(), 4);
    // Plain reads are little-endian: bytes 34 12 give 0x1234, and ff ff read as signed gives -1.
    EXPECT_EQ(file.ReadUnsignedShort(), 0x1234);
    EXPECT_EQ(file.ReadShort(), -1);
    file.Seek(0, 0);
    // The Reverse reads are big-endian: the same two bytes give 0x3412.
    EXPECT_EQ(file.ReadUShortReverse(), 0x3412);
    EXPECT_EQ(file.ReadUnsignedShort(), 65535);
    file.Seek(2, 4);  // four bytes back from the end
    // From offset 0, the four bytes 34 12 ff ff read big-endian give this int.
    EXPECT_EQ(file.ReadIntReverse(), int(0x3412FFFFu));
    EXPECT_EQ(file.ReadInt(), 0);  // past the end: the missing bytes read as 0
    // Origin 2 with offset 0 is the end itself, where a byte reads as 0.
    file.Seek(2, 0);
    EXPECT_EQ(file.ReadUnsignedByte(), 0);
    file.Close();
    EXPECT_FALSE(file.Open("nowhere.bin"));
    EXPECT_EQ(file.ReadInt(), 0);
}

TEST_F(CVuvDeviceTest, TheSceneCameraAndTheBatcherCameraMoveTogether)
{
    pravik::scene::ICameraSceneNode* camera = m_device->GetCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(CVuvDevice::GetSceneManager()->getActiveCamera(), camera);
    EXPECT_FLOAT_EQ(camera->getFOV(), 1.5707964f);
    EXPECT_FLOAT_EQ(camera->getAspectRatio(), 600.f / 1024.f);
    // With a 90-degree field of view and the camera 512 from the plane z 0, the visible height is
    // 2 x 512 x tan 45 = 1024, one world unit per pixel.
    EXPECT_FLOAT_EQ(camera->getPosition().Z, 512.f);
    // UpdateCurCamera moves the scene camera and the batcher's copy together, keeping the distance
    // of 512 and aiming at z 0.
    m_device->UpdateCurCamera({30, -40, 0});
    const CM3DRender& batcher = m_device->GetM3DRender();
    for (const auto& v : {camera->getPosition(), batcher.m_vCameraPos}) {
        EXPECT_FLOAT_EQ(v.X, 30);
        EXPECT_FLOAT_EQ(v.Y, -40);
        EXPECT_FLOAT_EQ(v.Z, 512);
    }
    EXPECT_FLOAT_EQ(camera->getTarget().X, 30);
    EXPECT_FLOAT_EQ(batcher.m_vCameraTarget.Z, 0);
    m_device->SetCurCameraPosition({1, 2, 3});  // the node only
    EXPECT_FLOAT_EQ(batcher.m_vCameraPos.X, 30);
    EXPECT_EQ(ZuduvaGetHost(), m_device);
}

namespace {

// Builds a one-pass material whose fixed-function shader uses smooth shading and the default
// render state, so a node drawn with it shows its vertex colours. The manager calls run in order:
// renderer, technique, pass, end technique, end renderer. The id from the last call names the
// instance returned.
boost::intrusive_ptr<pravik::video::CMaterial> vertexColoured(pravik::video::IVideoDriver* driver)
{
    using namespace pravik::video;
    SFixedGLShaderVertexState vs;
    vs.setShadeModel(ESM_SMOOTH);
    SFixedGLShaderFragmentState fs;
    auto* shaders = static_cast<CFixedGLShaderManager*>(driver->getShaderManager());
    boost::intrusive_ptr<IShader> shader = shaders->createShader("vertex colours", vs, fs);
    CMaterialRendererManager& renderers = *driver->getMaterialRendererManager();
    renderers.beginMaterialRenderer("vertex colours", true);
    renderers.beginTechnique("Technique #1", true);
    renderers.addRenderPass(boost::intrusive_ptr<const IShader>(shader), detail::renderpass::SRenderState());
    renderers.endTechnique(true, 0);
    return renderers.getMaterialInstance(renderers.endMaterialRenderer());
}

}  // namespace

// The game's frame: the scene (small draws merged), the particles, then the 2D pass on top.
TEST_F(CVuvDeviceTest, SceneGeometryShowsUnderTheTwoDimensionalPass)
{
    pravik::video::IVideoDriver* driver = m_device->getVideoDriver();
    pravik::scene::CSceneManager* scene = CVuvDevice::GetSceneManager();
    // Even with merging on, the scene, the particles and the 2D pass must still leave at least
    // three draw calls, as checked below.
    driver->setOption(pravik::video::EVDO_MERGE_DRAWS, true);
    // A 100x100 billboard at the origin: at one unit per pixel it covers x 250..349 around the
    // screen centre 300,512.
    auto* billboard =
        new pravik::scene::CBillboardSceneNode(driver, -1, {0, 0, 0}, {100, 100}, pravik::video::SColor(255, 0, 0, 255),
                                               pravik::video::SColor(255, 0, 0, 255));
    billboard->setMaterial(vertexColoured(driver));
    scene->getRootSceneNode()->addChild(billboard);
    // The root now holds the node, so this reference is released.
    billboard->drop();

    auto white = fourColours();
    // All-white texels make the particle take its colour from its vertices alone.
    const unsigned char texels[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    std::memcpy(white->map(pravik::video::EBMA_CLIENT_WRITE), texels, sizeof texels);
    white->unmap();
    // A blue particle over the right half of the billboard: the particles come after the scene.
    M3DXVertex_XYZDT particle[4] = {{20, -20, 0, 0, 0, 255, 255, 0, 0},
                                    {60, -20, 0, 0, 0, 255, 255, 1, 0},
                                    {20, 20, 0, 0, 0, 255, 255, 0, 1},
                                    {60, 20, 0, 0, 0, 255, 255, 1, 1}};
    // Two frames are drawn: the second must match the first despite whatever state the first left
    // behind.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        // A fresh recorder each frame counts only that frame's GL calls.
        pravik::video::CGLCallRecorder recorder;
        m_device->BeginScene();
        scene->update(16, false);
        scene->drawAll(nullptr);
        CM3DRender& batcher = m_device->GetM3DRender();
        batcher.SetTexture(white);
        batcher.m_nBlendMode = 0;
        ASSERT_EQ(batcher.Blt(particle, 1), 0);
        // Flushing before BeginScene2D puts the particle under the 2D pass.
        batcher.Flsh3DRender();
        m_device->BeginScene2D();
        ViDuz::SetColor(0x00FF00u);
        ViDuz::FillRect(0, 0, 10, 10);
        m_device->EndScene2D();
        m_device->EndScene();
        EXPECT_GE(recorder.count("glDrawElements") + recorder.count("glDrawArrays"), 3u);
        test::expectColour(300, 512, 255, 0, 0);
        // The particle's x 20..60 covers pixels 320..360, so pixel 340 is blue while pixel 300
        // stays red from the billboard.
        test::expectColour(340, 512, 0, 0, 255);
        test::expectColour(5, 5, 0, 255, 0);
        // Below both quads and outside the green square, only the clear colour is left.
        test::expectColour(300, 700, 42, 7, 42);
    }
}

// Materials 0-16 are the engine's built-in types (5 is a reserved slot): the device asks the
// renderer manager, which builds them through the builder the scene-file materials register.
TEST_F(CVuvDeviceTest, BuiltInMaterialsComeFromTheRegisteredBuilder)
{
    using namespace pravik::video;
    EXPECT_FALSE(m_device->GetMaterial(6, false));  // nothing registered: no renderer
    static int s_builds;
    s_builds = 0;  // the lambda cannot capture; a repeated run starts over
    CMaterialRendererManager::setBuiltInBuilder([](CMaterialRendererManager& m) {
        ++s_builds;
        auto* shaders = static_cast<CFixedGLShaderManager*>(m.getVideoDriver()->getShaderManager());
        boost::intrusive_ptr<IShader> shader =
            shaders->createShader("built-in test", SFixedGLShaderVertexState(), SFixedGLShaderFragmentState());
        // The builder makes a one-pass renderer and binds it to built-in type 6 through its id.
        m.beginMaterialRenderer("built-in six", true);
        m.beginTechnique("Technique #1", true);
        m.addRenderPass(boost::intrusive_ptr<const IShader>(shader), detail::renderpass::SRenderState());
        m.endTechnique(true, 0);
        const unsigned short id = m.endMaterialRenderer();
        m.setBuiltInId(E_MATERIAL_TYPE(6), id);
    });
    auto six = m_device->GetMaterial(6, false);
    // The second request must find the renderer by its id rather than build it again.
    auto again = m_device->GetMaterial(6, false);
    // The builder is removed before any ASSERT can end the test, so no later test inherits it.
    CMaterialRendererManager::setBuiltInBuilder(nullptr);
    ASSERT_TRUE(six);
    EXPECT_STREQ(six->getMaterialRenderer()->getName(), "built-in six");
    EXPECT_EQ(again->getMaterialRenderer(), six->getMaterialRenderer());
    EXPECT_EQ(s_builds, 1);  // built once, then found by its id
    // Like 5, built-in 6 is its own render id.
    EXPECT_EQ(m_device->GetMaterialRenderID(6), 6);
}
