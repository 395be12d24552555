// The sky box drawn for real through the GL ES driver of a device on llvmpipe: six faces of six
// colours, the built-in material types read from "DefaultEffects.bdae" as the engine itself
// reads them. An orthographic camera shows the face it looks at over the whole target; a
// perspective one sees the face ahead in the middle of the picture.

#include "engine/IDevice.h"
#include "engine/SCreationParameters.h"
#include "engine/scene/CCameraSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/CSkyBoxSceneNode.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/gl/COpenGLESDriver.h"
#include "engine/video/gl/GLDispatch.h"
#include "tests/engine/video/DriverTestSupport.h"
#include "tests/engine/video/GLTestContext.h"
#include "tests/support/TempDir.h"
#include "tools/formats/DefaultEffects.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace pravik::scene {
namespace {

constexpr int kWidth = 48, kHeight = 32;

// Constructor order: top, bottom, left, right, front, back.
constexpr std::array<video::SColor, 6> kColours = {video::SColor(230, 40, 40, 255),  video::SColor(40, 200, 40, 255),
                                                   video::SColor(40, 60, 230, 255),  video::SColor(230, 220, 40, 255),
                                                   video::SColor(40, 220, 220, 255), video::SColor(220, 40, 220, 255)};
enum { kTop, kBottom, kLeft, kRight, kFront, kBack };

// Uncompressed 32-bit TGA of 4 x 4 texels of one colour.
std::string solidTga(const video::SColor& c)
{
    std::string b(18, '\0');
    b[2] = 2, b[12] = 4, b[14] = 4, b[16] = 32, b[17] = 8;
    for (int i = 0; i < 16; ++i)
        b += {char(c.getBlue()), char(c.getGreen()), char(c.getRed()), char(255)};
    return b;
}

class SkyBoxPixelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_context.ok());
        // The device finds the built-in material types in the data folder it works in.
        m_dir.write("DefaultEffects.bdae", formats::bres::defaultEffectsFile());
        SCreationParameters parameters;
        parameters.DriverType = video::EDT_OGLES1;
        parameters.WindowSize = {kWidth, kHeight};
        m_device = boost::intrusive_ptr<IDevice>(createDeviceEx(parameters), false);
        ASSERT_TRUE(m_device);
        const std::string base = m_dir.path().string() + "/";
        io::IFileSystem* files = m_device->getFileSystem().get();
        files->changeWorkingDirectoryTo(base.c_str());
        files->addFolderFileArchive(base.c_str(), true, false);
        driver = m_device->getVideoDriver();
        manager = m_device->getSceneManager();
        ASSERT_TRUE(driver && manager);
        driver->setOption(video::EVDO_MIPMAPS, false);
        std::array<CSkyBoxSceneNode::TexturePtr, 6> faces;
        for (size_t k = 0; k < faces.size(); ++k) {
            const std::string name = "sky" + std::to_string(k) + ".tga";
            m_dir.write(name, solidTga(kColours[k]));
            faces[k] = driver->getTextureManager()->getTexture(name.c_str());
            ASSERT_TRUE(faces[k]);
        }
        sky = new CSkyBoxSceneNode(driver, faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]);
        manager->getRootSceneNode()->addChild(sky);
        sky->drop();
        camera = static_cast<CCameraSceneNode*>(manager->addSceneNode("camera"));
        ASSERT_NE(camera, nullptr);
    }

    void TearDown() override
    {
        m_device.reset();
        std::filesystem::current_path(m_cwd);  // the device went into the folder, which goes next
    }

    // One frame; rows from the top.
    std::vector<video::SColor> draw()
    {
        driver->setClearColor(video::SColor(0, 0, 0, 255));
        driver->clearBuffers(3);
        manager->update(16);
        driver->setOption(video::EVDO_MERGE_DRAWS, false);  // each draw straight to GL
        static_cast<video::COpenGLESDriver*>(driver)->setSubmitDraws(true);
        manager->drawAll();
        std::vector<unsigned char> rgba(size_t(kWidth) * kHeight * 4);
        video::g_gl.glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<video::SColor> out;
        for (int y = kHeight - 1; y >= 0; --y)
            for (int x = 0; x < kWidth; ++x) {
                const unsigned char* p = &rgba[size_t((y * kWidth + x) * 4)];
                out.emplace_back(p[0], p[1], p[2], 255);
            }
        return out;
    }
    static bool near(const video::SColor& a, const video::SColor& b)
    {
        return std::abs(int(a.getRed()) - int(b.getRed())) <= 8 &&
               std::abs(int(a.getGreen()) - int(b.getGreen())) <= 8 &&
               std::abs(int(a.getBlue()) - int(b.getBlue())) <= 8;
    }

    const std::filesystem::path m_cwd = std::filesystem::current_path();
    test::GLTestContext m_context{kWidth, kHeight};
    ::test::ProcessBufferHeap m_heap;
    ::test::TempDir m_dir;
    boost::intrusive_ptr<IDevice> m_device;
    video::IVideoDriver* driver = nullptr;
    CSceneManager* manager = nullptr;
    CSkyBoxSceneNode* sky = nullptr;
    CCameraSceneNode* camera = nullptr;
};

TEST_F(SkyBoxPixelTest, BuiltInMaterialsGiveEveryFaceItsTexture)
{
    for (unsigned face = 0; face < 6; ++face)
        EXPECT_TRUE(sky->getFaceTexture(face)) << face;
}

TEST_F(SkyBoxPixelTest, AnOrthographicCameraShowsTheFaceItLooksAtOverTheWholeTarget)
{
    const struct {
        core::vector3d<float> direction;
        int colour;
    } cases[] = {
        {{1, 0, 0}, kFront},  {{-1, 0, 0}, kBack},   {{0, 0, 1}, kLeft},
        {{0, 0, -1}, kRight}, {{0, 1, 0.01f}, kTop}, {{0, -1, 0.01f}, kBottom},
    };
    camera->setProjectionMatrix(core::buildProjectionMatrixOrtho<float>(-1, 1, -1, 1, 0.1f, 100), true);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction.X << "," << c.direction.Y << "," << c.direction.Z);
        camera->setPosition({0, 0, 0});
        camera->setTarget(c.direction);
        camera->updateAbsolutePosition();
        const auto pixels = draw();
        int matching = 0;
        for (const video::SColor& p : pixels)
            matching += near(p, kColours[size_t(c.colour)]);
        EXPECT_EQ(matching, kWidth * kHeight) << "corner " << int(pixels.front().getRed()) << ","
                                              << int(pixels.front().getGreen()) << "," << int(pixels.front().getBlue());
    }
    EXPECT_EQ(video::g_gl.glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SkyBoxPixelTest, APerspectiveCameraSeesTheFaceAheadAroundIt)
{
    camera->setPosition({5, 3, -2});  // the box follows the camera wherever it stands
    camera->setTarget({5, 3, -3});    // towards the z = -10 face, the front texture
    camera->updateAbsolutePosition();
    const auto pixels = draw();
    const video::SColor middle = pixels[size_t(kHeight / 2 * kWidth + kWidth / 2)];
    EXPECT_TRUE(near(middle, kColours[kFront]))
        << int(middle.getRed()) << "," << int(middle.getGreen()) << "," << int(middle.getBlue());
    int black = 0;
    for (const video::SColor& p : pixels)
        black += p.getRed() + p.getGreen() + p.getBlue() == 0;
    EXPECT_EQ(black, 0);  // faces all round: nothing of the clear colour shows
}

}  // namespace
}  // namespace pravik::scene
