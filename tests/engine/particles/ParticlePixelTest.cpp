// Particle systems of a scene file drawn for real through the GL ES driver into a pbuffer: a
// classic fountain shooting up from the origin and a new-system spray of random colours
// drifting right, each drawn only where its particles are.

#include "engine/IDevice.h"
#include "engine/SCreationParameters.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CParticleSystemSceneNode.h"
#include "engine/collada/CPravikNewParticleSystemSceneNode.h"
#include "engine/collada/CRootSceneNode.h"
#include "engine/scene/CCameraSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/gl/COpenGLESDriver.h"
#include "engine/video/gl/GLDispatch.h"
#include "tests/engine/video/DriverTestSupport.h"
#include "tests/engine/video/GLTestContext.h"
#include "tests/support/TempDir.h"
#include "tools/formats/BresParticles.h"

#include <gtest/gtest.h>

#include <numbers>
#include <set>

namespace pravik::collada {
namespace {

using namespace formats::bres;
// Writes a scene file holding one particle emitter, builds a real GL ES device and scene around
// it, advances the scene by a given time, draws once, and reads the 64x64 frame back with
// glReadPixels. The two tests then count the lit pixels on either side of the frame's centre,
// where the emitter's origin lands. The particle nodes' class-wide shared buffers are deleted at
// the end of each draw, so each call to draw starts without them. kSize is both the window size
// and the width and height of the read-back frame.
constexpr int kSize = 64;

// Builds one effect and one material named "Spark". It then builds either a classic emitter aimed
// along +Y, placed as instance kind 9, or a new-system emitter aimed along +X, placed as kind 10,
// under the single node "Holder". The shape value is passed through only to the classic emitter.
std::string sprayScene(bool classic, int shape = 3)
{
    Writer w;
    addEffects(w, {{"Plain", {{"Default", {SPassSpec{}}}}, {}}});
    SMaterialSpec m;
    m.id = "Spark";
    m.effect = 0;
    m.effectUrl = "#Plain";
    addMaterials(w, {m});
    if (classic) {
        SEmitterSpec e;
        e.id = "Fountain";
        e.maxParticles = 200;
        e.birthRate = 100;
        e.life = 3;
        e.speed = 10;
        e.targetSize = 3.f;
        e.directionKind = 1;
        e.direction = {0, 1, 0, 0};
        e.size = {0.5f, 0.5f, 0.5f};
        e.shape = shape;
        addEmitters(w, {e});
    } else {
        SPNPSEmitterSpec e;
        e.id = "Spray";
        e.maxParticles = 200;
        e.birthRate = 100;
        e.life = 3;
        e.speed = 10;
        e.direction = {1, 0, 0};
        e.targetSize = {1.5f, 1.5f, 1.5f};
        e.size = {0.5f, 0.5f, 0.5f};
        addPNPSEmitters(w, {e});
    }
    const auto nodes = addVisualScene(w, "Scene", {{"Holder", {}}});
    // nodes[0] is "Holder", the only node in the visual scene, and the material list {0} picks
    // "Spark".
    addInstances(w, nodes[0], {{classic ? 9u : 10u, classic ? "Fountain" : "Spray", {0}, {}, 0}});
    return w.finish();
}

// glReadPixels fills rows from the bottom of the frame, so at() takes y counted from the bottom.
// For example, pixel (3, 2) starts at byte (2 * 64 + 3) * 4 = 524.
struct Frame {
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int yFromBottom) const { return &rgba[size_t((yFromBottom * kSize + x) * 4)]; }
    // The frame is cleared to black, so a summed red, green and blue above 60 marks a pixel that a
    // particle covered.
    bool lit(int x, int y) const { return at(x, y)[0] + at(x, y)[1] + at(x, y)[2] > 60; }
};

// Returns an empty frame if the device or the scene cannot be built, and both tests assert against
// that.
Frame draw(bool classic, unsigned ms, int shape = 3)
{
    ::test::TempDir dir;
    const std::string path = dir.write("spray.bdae", sprayScene(classic, shape));
    SCreationParameters parameters;
    parameters.DriverType = video::EDT_OGLES1;
    parameters.WindowSize = {kSize, kSize};
    // The false argument adopts the reference that createDeviceEx returns, so no reference is
    // added.
    const boost::intrusive_ptr<IDevice> device(createDeviceEx(parameters), false);
    Frame f;
    if (!device)
        return f;
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::CSceneManager* scene = device->getSceneManager();
    CRootSceneNode* root = CColladaDatabase::constructScene(driver, path.c_str(), nullptr);
    if (!root)
        return f;
    scene->getRootSceneNode()->addChild(root);
    // The scene's root node now holds the new node, so the reference that constructScene returned
    // is dropped.
    root->drop();
    auto* camera = static_cast<scene::CCameraSceneNode*>(scene->addSceneNode("camera"));
    // From 20 units away with a 90 degree field of view, the view spans 20 * tan(45°) = 20 units
    // on each side of the centre. That gives 40 / 64 = 0.625 units per pixel, with the origin at
    // pixel 32.
    camera->setPosition({0, 0, 20});
    camera->setTarget({0, 0, 0});
    camera->setFOV(std::numbers::pi_v<float> / 2);
    // Steps are 16 ms long and start at t = 0 up to ms inclusive. For 1000 ms that is 63 updates,
    // which is 1008 ms of simulation.
    for (unsigned t = 0; t <= ms; t += 16)
        scene->update(16);
    driver->setClearColor(video::SColor(0, 0, 0, 255));
    driver->clearBuffers(3);
    // Draw merging is turned off, and the GL ES driver is set to submit its draws, before drawAll
    // runs and the frame is read back.
    driver->setOption(pravik::video::EVDO_MERGE_DRAWS, false);
    if (auto* gl = dynamic_cast<video::COpenGLESDriver*>(driver))
        gl->setSubmitDraws(true);
    scene->drawAll();
    f.rgba.resize(kSize * kSize * 4);
    video::g_gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
    // Both node classes keep their shared index buffers class-wide, so they are released here
    // after the last use of this device.
    CParticleSystemSceneNode::deleteSharedBuffer();
    CPravikNewParticleSystemSceneNode::deleteSharedBuffer();
    return f;
}

// A classic emitter shoots particles upward from the origin, which lands on pixel row 32. The
// fountain must light more than 20 pixels above the threshold row and none below it, first with
// billboards and then with cubes.
TEST(ParticlePixels, FountainDrawsAboveItsSourceOnly)
{
    ::test::ProcessBufferHeap heap;
    test::GLTestContext context{kSize, kSize};
    ASSERT_TRUE(context.ok());
    for (int shape : {3, 1}) {  // billboards, then cubes (a mesh carrying colours it does not use)
        SCOPED_TRACE(shape);
        const Frame f = draw(true, 1000, shape);
        ASSERT_FALSE(f.rgba.empty());
        int above = 0, below = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (f.lit(x, y))
                    (y >= kSize / 2 - 4 ? above : below)++;  // a cube reaches 1.5 units below
        EXPECT_GT(above, 20);
        EXPECT_EQ(below, 0);
    }
}

// The new-system spray moves along +X. The threshold column 30 leaves 2 pixels, or 1.25 units,
// left of the origin, and nothing may be lit left of that column.
TEST(ParticlePixels, SprayDriftsAlongItsDirection)
{
    ::test::ProcessBufferHeap heap;
    test::GLTestContext context{kSize, kSize};
    ASSERT_TRUE(context.ok());
    const Frame f = draw(false, 1000);
    ASSERT_FALSE(f.rgba.empty());
    int right = 0, left = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (f.lit(x, y))
                (x >= kSize / 2 - 2 ? right : left)++;
    EXPECT_GT(right, 20);
    EXPECT_EQ(left, 0);
}

}  // namespace
}  // namespace pravik::collada
