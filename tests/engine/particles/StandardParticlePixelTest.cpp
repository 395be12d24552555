// The scene graph's standard particle node drawn for real through the GL ES driver on llvmpipe,
// with the built-in material types read from "DefaultEffects.bdae": camera-facing quads in the
// particles' colours, sized and turned by the size and spin affectors, following the node only
// when its particles are local, and blended so that a clear particle leaves no trace.

#include "engine/IDevice.h"
#include "engine/SCreationParameters.h"
#include "engine/os/Timer.h"
#include "engine/scene/CCameraSceneNode.h"
#include "engine/scene/CParticleSystemSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/gl/COpenGLESDriver.h"
#include "engine/video/gl/GLDispatch.h"
#include "tests/engine/video/DriverTestSupport.h"
#include "tests/engine/video/GLTestContext.h"
#include "tests/support/TempDir.h"
#include "tools/formats/DefaultEffects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace pravik::scene {
namespace {

// 64 x 64 pixels over 40 x 40 units at the origin's depth: 1.6 pixels a unit.
constexpr int kSize = 64;
constexpr float kPixelsPerUnit = kSize / 40.f;

struct Seen {
    int lit = 0, left = kSize, right = -1, top = kSize, bottom = -1;
    int off = 0;  // lit pixels not of the particles' colour
    float centreX() const { return (float(left) + float(right)) / 2; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

struct Case {
    const char* name;
    video::SColor colour;
    bool global;
    float size;    // size affector's target; 0: none
    bool spin;     // an eighth of a turn at the drawing time
    float moveTo;  // the node's x after the particle was born
    float expectX;
    float expectWidth;  // units
};

class StandardParticlePixelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_context.ok());
        m_dir.write("DefaultEffects.bdae", formats::bres::defaultEffectsFile());
        SCreationParameters parameters;
        parameters.DriverType = video::EDT_OGLES1;
        parameters.WindowSize = {kSize, kSize};
        m_device = boost::intrusive_ptr<IDevice>(createDeviceEx(parameters), false);
        ASSERT_TRUE(m_device);
        const std::string base = m_dir.path().string() + "/";
        // Mounted, not entered: the folder goes with the test, the working directory stays.
        m_device->getFileSystem()->addFolderFileArchive(base.c_str(), true, false);
        driver = m_device->getVideoDriver();
        manager = m_device->getSceneManager();
        ASSERT_TRUE(driver && manager);
        auto* camera = static_cast<CCameraSceneNode*>(manager->addSceneNode("camera"));
        ASSERT_NE(camera, nullptr);
        camera->setPosition({0, 0, 20});
        camera->setTarget({0, 0, 0});
        camera->setFOV(std::numbers::pi_v<float> / 2);
        camera->setAspectRatio(1.f);
    }

    // One still particle born at x = -8 at 1100 ms, drawn at 1200 ms.
    Seen draw(const Case& c)
    {
        auto* node = static_cast<CParticleSystemSceneNode*>(manager->addSceneNode("particleSystem"));
        EXPECT_NE(node, nullptr);
        if (!node)
            return {};
        node->setPosition({-8, 0, 0});
        node->updateAbsolutePosition();
        node->setParticlesAreGlobal(c.global);
        node->setParticleSize({4, 4});
        IParticleEmitter* e = node->createPointEmitter({0, 0, 0}, 100, 100, c.colour, c.colour, 5000, 5000, 0);
        node->setEmitter(e);
        e->drop();
        IParticleAffector* affectors[2] = {c.size > 0 ? node->createSizeAffector(c.size, 0, 0, 0) : nullptr,
                                           c.spin ? node->createSpinAffector(800, 0) : nullptr};
        for (IParticleAffector* a : affectors)
            if (a) {
                node->addAffector(a);
                a->drop();
            }
        // Through the engine clock, as a running scene steps its nodes.
        auto step = [this](std::uint32_t now) {
            os::Timer::setTime(now);
            manager->update(100);
        };
        step(1000);
        step(1100);
        node->setEmitter(nullptr);
        step(1200);
        EXPECT_EQ(node->getNumberOfParticles(), 1u);
        node->setPosition({c.moveTo, 0, 0});
        node->updateAbsolutePosition();

        driver->setClearColor(video::SColor(0, 0, 0, 255));
        driver->clearBuffers(3);
        driver->setOption(video::EVDO_MERGE_DRAWS, false);
        static_cast<video::COpenGLESDriver*>(driver)->setSubmitDraws(true);
        manager->drawAll();
        std::vector<unsigned char> rgba(size_t(kSize) * kSize * 4);
        video::g_gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        node->remove();

        Seen s;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const unsigned char* p = &rgba[size_t(((kSize - 1 - y) * kSize + x) * 4)];
                if (p[0] + p[1] + p[2] < 30)
                    continue;
                ++s.lit;
                s.left = std::min(s.left, x), s.right = std::max(s.right, x);
                s.top = std::min(s.top, y), s.bottom = std::max(s.bottom, y);
                const int d = std::abs(p[0] - c.colour.getRed()) + std::abs(p[1] - c.colour.getGreen()) +
                              std::abs(p[2] - c.colour.getBlue());
                s.off += d > 24;
            }
        return s;
    }

    video::test::GLTestContext m_context{kSize, kSize};
    ::test::ProcessBufferHeap m_heap;
    ::test::TempDir m_dir;
    boost::intrusive_ptr<IDevice> m_device;
    video::IVideoDriver* driver = nullptr;
    CSceneManager* manager = nullptr;
};

TEST_F(StandardParticlePixelTest, ParticlesAreQuadsFacingTheCameraInTheirColour)
{
    const video::SColor red(230, 30, 30, 255), green(40, 210, 60, 255);
    const float diagonal = 4 * std::numbers::sqrt2_v<float>;
    const Case cases[] = {
        {"plain", red, true, 0, false, -8, -8, 4},
        {"size affector doubles", green, true, 2, false, -8, -8, 8},
        {"spin turns an eighth", red, true, 0, true, -8, -8, diagonal},  // a diamond: its diagonal wide
        {"global stays behind", green, true, 0, false, 8, -8, 4},
        {"local follows the node", red, false, 0, false, 8, 8, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Seen s = draw(c);
        ASSERT_GT(s.lit, 0);
        EXPECT_EQ(s.off, 0);
        EXPECT_NEAR(s.centreX(), kSize / 2.f + c.expectX * kPixelsPerUnit, 1.5f);
        EXPECT_NEAR((s.top + s.bottom) / 2.f, kSize / 2.f, 1.5f);
        EXPECT_NEAR(float(s.width()), c.expectWidth * kPixelsPerUnit, 2.f);
        EXPECT_NEAR(float(s.height()), c.expectWidth * kPixelsPerUnit, 2.f);
    }
}

TEST_F(StandardParticlePixelTest, ClearParticlesLeaveNoTrace)
{
    const Seen s = draw({"clear", video::SColor(255, 255, 255, 0), true, 0, false, -8, -8, 4});
    EXPECT_EQ(s.lit, 0);
}

}  // namespace
}  // namespace pravik::scene
