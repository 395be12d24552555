// A skinned quad drawn for real through the GL ES driver: its one joint moved 10 units right,
// the quad is drawn there; with skinning off the bind pose is drawn where the source lies.

#include "engine/IDevice.h"
#include "engine/SCreationParameters.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CResFileManager.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/collada/CSkinnedMesh.h"
#include "engine/collada/SColladaRecords.h"
#include "engine/scene/CCameraSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/gl/COpenGLESDriver.h"
#include "engine/video/gl/GLDispatch.h"
#include "engine/video/gl/SFixedGLShaderState.h"
#include "engine/video/material/EShaderParameterType.h"
#include "tests/engine/video/DriverTestSupport.h"
#include "tests/engine/video/GLTestContext.h"
#include "tests/support/TempDir.h"
#include "tools/formats/BresWriter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <numbers>

namespace pravik::collada {
namespace {

using namespace formats::bres;
// Width and height in pixels of both the GL context and the device window.
constexpr int kSize = 64;

// Packs floats as their raw bytes in native order, as the writer's vertex and skin data expect.
std::string floats(std::initializer_list<float> values)
{
    std::string out(values.size() * 4, '\0');
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}

// Uncompressed 32-bit TGA of 2 x 2 white texels.
std::string whiteTga()
{
    // 18-byte TGA header: image type 2 (uncompressed true colour), width and height 2, 32 bits per
    // pixel, 8 alpha bits.
    std::string b(18, '\0');
    b[2] = 2, b[12] = 2, b[14] = 2, b[16] = 32, b[17] = 8;
    for (int i = 0; i < 4; ++i)
        b += {char(255), char(255), char(255), char(255)};
    return b;
}

std::string skinnedQuadScene()
{
    Writer w;
    video::SFixedGLShaderFragmentState fs;
    // One texture unit in replace mode, so each drawn pixel takes the texel's colour, white,
    // regardless of lighting.
    fs.setActiveUnitCount(1);
    fs.texEnv[0].setEnvMode(video::ETEM_REPLACE);
    SPassSpec pass;
    pass.fragmentState.assign(reinterpret_cast<const char*>(&fs), sizeof fs);
    pass.binds = {SBindSpec{video::ESPT_TEXTURE, false, 0, 0, 0, ""}};
    SParamSpec texture;
    texture.name = "Texture";
    texture.type = EPT_SAMPLER2D;
    texture.parameterType = video::ESPT_TEXTURE;
    texture.images = {0};
    addEffects(w, {{"Unlit Textured", {{"Default", {pass}}}, {texture}}});
    addImages(w, {{"White", "white.tga", 0}});
    addMaterials(w, {{"White Material", 0, "#Unlit Textured", "", {texture}}});
    SGeometrySpec g;
    g.id = "Quad";
    g.stride = 20;
    g.vertexCount = 4;
    // Interleaved 20-byte vertices: position at offset 0 as three floats, texture coordinate at
    // offset 12 as two floats.
    g.attributes = {{0, 6, 3}, {12, 6, 2}};
    // A 10 × 10 quad centred on the origin.
    g.vertices = floats({-5, -5, 0, 0, 0, 5, -5, 0, 1, 0, 5, 5, 0, 1, 1, -5, 5, 0, 0, 1});
    SMeshBufferSpec b;
    b.texCoords[0] = 1;
    b.highestIndex = 3;
    b.indices = {0, 1, 2, 0, 2, 3};
    g.buffers = {b};
    addGeometries(w, {g});
    SSkinSpec skin;
    skin.id = "QuadSkin", skin.source = "Quad", skin.joints = {"j0"};
    skin.inverseBinds = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    // Each vertex is four joint-index bytes, all 0, then a single weight of 1, so every vertex
    // follows j0 fully.
    for (int v = 0; v < 4; ++v)
        skin.skinData += std::string("\0\0\0\0", 4) + floats({1});
    addSkinControllers(w, {skin});
    const auto nodes = addVisualScene(w, "Scene", {{"Joint", {}}, {"Holder", {}}});
    w.str(nodes[0] + offsetof(SNode, scopeId), "j0");
    // The joint sits 10 units right while the inverse bind is identity, so skinning moves the quad
    // by +10 in x.
    w.f32(nodes[0] + offsetof(SNode, position), 10);
    addControllerInstance(w, nodes[1], "QuadSkin", {0});
    return w.finish();
}

TEST(SkinnedMeshPixels, TheQuadFollowsItsJointAndOffDrawsTheBindPose)
{
    ::test::ProcessBufferHeap heap;
    test::GLTestContext context{kSize, kSize};
    ASSERT_TRUE(context.ok());
    ::test::TempDir dir;
    dir.write("white.tga", whiteTga());
    const std::string path = dir.write("skin.bdae", skinnedQuadScene());

    SCreationParameters parameters;
    parameters.DriverType = video::EDT_OGLES1;
    parameters.WindowSize = {kSize, kSize};
    // The device is adopted without an extra reference.
    const boost::intrusive_ptr<IDevice> device(createDeviceEx(parameters), false);
    ASSERT_TRUE(device);
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::CSceneManager* scene = device->getSceneManager();
    // The GL ES driver is needed for setSubmitDraws.
    auto* gl = dynamic_cast<video::COpenGLESDriver*>(driver);
    ASSERT_TRUE(gl && scene);
    CRootSceneNode* root = CColladaDatabase::constructScene(driver, path.c_str(), nullptr);
    ASSERT_NE(root, nullptr);
    scene->getRootSceneNode()->addChild(root);
    root->drop();
    scene::ISceneNode* holder = root->getSceneNodeFromUID("Holder");
    ASSERT_TRUE(holder && !holder->getChildren().empty());
    ASSERT_EQ(holder->getChildren().front()->getType(), ESNT_DAE_SKIN);
    // The skin node is the Holder's first child, checked by type just above.
    auto* node = static_cast<CSkinnedMeshSceneNode*>(holder->getChildren().front());
    auto* camera = static_cast<scene::CCameraSceneNode*>(scene->addSceneNode("camera"));
    camera->setPosition({0, 0, 20});
    camera->setTarget({0, 0, 0});
    // A 90 degree field of view from 20 units away sees 40 units across, which is the scale used
    // to pick pixels.
    camera->setFOV(std::numbers::pi_v<float> / 2);

    // 40 units across 64 pixels: x = 10 is pixel 48, x = 0 pixel 32. GL rows from the bottom.
    auto draw = [&] {
        driver->setClearColor(video::SColor(0, 0, 0, 255));
        driver->clearBuffers(3);
        scene->update(16);
        driver->setOption(0x100, false);
        // Turns on real GL submission so glReadPixels sees the drawn quad.
        gl->setSubmitDraws(true);
        scene->drawAll();
        std::vector<unsigned char> rgba(kSize * kSize * 4);
        video::g_gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    auto lit = [](const std::vector<unsigned char>& rgba, int x, int y) {
        // Tests the red byte of pixel (x, y). Row y counts from the bottom, as glReadPixels
        // returns it.
        return rgba[size_t((y * kSize + x) * 4)] > 128;
    };
    const auto skinned = draw();
    // Skinned, the quad covers x 5 to 15, which is pixels 40 to 56. Pixel 48 is inside; pixels 30
    // and 4 (x = -1.25 and -17.5) are outside.
    EXPECT_TRUE(lit(skinned, 48, 32));
    EXPECT_FALSE(lit(skinned, 30, 32));
    EXPECT_FALSE(lit(skinned, 4, 32));

    node->setIsSkinningEnabled(false);
    const auto bindPose = draw();
    // The bind pose covers x -5 to 5, which is pixels 24 to 40. Pixel 30 is lit and pixel 48 is
    // not.
    EXPECT_TRUE(lit(bindPose, 30, 32));
    EXPECT_FALSE(lit(bindPose, 48, 32));
    EXPECT_EQ(video::g_gl.glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
}  // namespace pravik::collada
