/*
 * Gives the widget pixel tests a fixture that starts a GL ES device over a 600 x 1024 test
 * context, draws the whole GUI environment on each call to draw(), and returns a Shot read back
 * from that frame. Shot answers questions about single pixels, counts and extents in top-down
 * screen coordinates. over(), near() and dark() turn skin colours into the values expected on
 * screen. SetUp stops the system timer at zero, so animated widgets change only when a test sets
 * the time.
 */
#pragma once
// What the pixel tests of widgets share: a GL ES device drawing into a 600x1024 llvmpipe pbuffer,
// a read-back of the frame, and the default skin's colours blended over the grey background.

#include "engine/IDevice.h"
#include "engine/gui/CGUIButton.h"
#include "engine/gui/CGUICheckBox.h"
#include "engine/gui/CGUIComboBox.h"
#include "engine/gui/CGUIEditBox.h"
#include "engine/gui/CGUIImage.h"
#include "engine/gui/CGUIInOutFader.h"
#include "engine/gui/CGUIListBox.h"
#include "engine/gui/CGUIScrollBar.h"
#include "engine/gui/IGUIEnvironment.h"
#include "engine/gui/IGUIFont.h"
#include "engine/gui/IGUISkin.h"
#include "engine/os/Timer.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/gl/COpenGLESDriver.h"
#include "engine/video/gl/GLDispatch.h"
#include "engine/video/image/CImage.h"
#include "engine/video/material/CMaterialRendererManager.h"
#include "tools/support/GL2DMaterials.h"
#include "tests/engine/video/GLTestContext.h"
#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace test::gui {


using namespace pravik;
using namespace pravik::gui;
using video::SColor;

inline const SColor Background(200, 200, 200, 255);

class Shot {
public:
    // The buffer holds exactly 600 x 1024 pixels of four bytes each. Building a Shot copies
    // whatever draw() left in the framebuffer.
    Shot() : m_pixels(600 * 1024 * 4)
    {
        // glFinish comes before the read so that every queued draw is in the buffer when it is
        // copied.
        video::g_gl.glFinish();
        video::g_gl.glReadPixels(0, 0, 600, 1024, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
    }
    SColor at(int x, int y) const
    {
        // GL rows run bottom-up, so screen row y is stored at row 1023 - y. at(0, 0) is the
        // top-left pixel, found at byte offset 1023 * 600 * 4. x must lie in 0..599 and y in
        // 0..1023.
        const unsigned char* p = &m_pixels[(size_t(1023 - y) * 600 + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    int count(const std::function<bool(SColor)>& match, core::rect<int> area) const
    {
        int n = 0;
        // The area is half-open: its upper-left corner is included and its lower-right corner is
        // not, so {300, 100, 400, 140} covers 100 x 40 pixels.
        for (int y = area.UpperLeftCorner.Y; y < area.LowerRightCorner.Y; ++y)
            for (int x = area.UpperLeftCorner.X; x < area.LowerRightCorner.X; ++x)
                n += match(at(x, y));
        return n;
    }
    // Left and right (exclusive) of the matching pixels in the area, -1 when none.
    std::pair<int, int> span(const std::function<bool(SColor)>& match, core::rect<int> area) const
    {
        int left = -1, right = -1;
        // Every row is scanned, so left and right are the extremes over the whole area, not over
        // one row. A single match at x = 5 gives {5, 6}.
        for (int y = area.UpperLeftCorner.Y; y < area.LowerRightCorner.Y; ++y)
            for (int x = area.UpperLeftCorner.X; x < area.LowerRightCorner.X; ++x)
                if (match(at(x, y))) {
                    left = left < 0 ? x : std::min(left, x);
                    right = std::max(right, x + 1);
                }
        return {left, right};
    }

private:
    std::vector<unsigned char> m_pixels;
};

// c drawn with its alpha over the background.
inline SColor over(SColor c, SColor under = Background)
{
    // This is an integer blend that truncates. Blue at alpha 127 over the background gives red (0
    // * 127 + 200 * 128) / 255 = 100 and blue (255 * 127 + 200 * 128) / 255 = 227. The result is
    // always opaque.
    auto mix = [&](int a, int b) { return uint8_t((a * c.a + b * (255 - c.a)) / 255); };
    return {mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b), 255};
}

inline bool near(SColor a, SColor b, int tolerance = 6)
{
    // Only the colour channels are compared, so alpha never affects a match.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The channel sum must be under 150: black passes, and the background's sum of 600 does not.
inline bool dark(SColor c) { return c.r + c.g + c.b < 150; }

class WidgetPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(context.ok());
        // The builder is installed before the device is created and cleared in TearDown only after
        // the device is released, so it is in place for the device's whole life.
        video::CMaterialRendererManager::setBuiltInBuilder(&devsupport::buildGL2DMaterialTypes);
        SCreationParameters parameters;
        parameters.DriverType = video::EDT_OGLES1;
        // The false argument adopts the reference returned by createDeviceEx instead of adding
        // one, so device.reset() releases it.
        device = boost::intrusive_ptr<IDevice>(createDeviceEx(parameters), false);
        ASSERT_TRUE(device);
        env = device->getGUIEnvironment();
        driver = device->getVideoDriver();
        auto* gl = dynamic_cast<video::COpenGLESDriver*>(driver);
        ASSERT_TRUE(gl);
        gl->setSubmitDraws(true);
        driver->setOption(video::EVDO_MIPMAPS, false);
        skin = env->getSkin();
        // With the timer stopped at zero, cursor blinking and fading depend only on the
        // os::Timer::setTime calls in the tests.
        os::Timer::stopTimer();
        os::Timer::setTime(0);
    }
    void TearDown() override
    {
        os::Timer::startTimer();
        // The device is released before the builder is unset, the reverse of SetUp's order.
        device.reset();
        video::CMaterialRendererManager::setBuiltInBuilder(nullptr);
    }
    Shot draw()
    {
        // Every frame starts from Background, so untouched pixels compare equal to it.
        driver->setClearColor(Background);
        driver->clearBuffers(1);
        driver->beginScene();
        driver->beginScene2D();
        env->drawAll();
        driver->endScene2D();
        driver->endScene();
        // The frame is read after endScene, once it is complete.
        return Shot();
    }
    // A 64 x 32 texture: red left half, blue right half.
    boost::intrusive_ptr<video::ITexture> tile()
    {
        video::CImagePtr image = new video::CImage(video::EPF_A8R8G8B8, core::dimension2d<int>(64, 32));
        for (unsigned y = 0; y < 32; ++y)
            for (unsigned x = 0; x < 64; ++x)
                image->setPixel(x, y, x < 32 ? SColor(255, 0, 0, 255) : SColor(0, 0, 255, 255));
        return driver->getTextureManager()->addTexture("tile", image, true);
    }

    // context is declared before device, so it is constructed before SetUp creates the device and
    // destroyed after the device pointer.
    test::GLTestContext context{600, 1024};
    boost::intrusive_ptr<IDevice> device;
    IGUIEnvironment* env = nullptr;
    video::IVideoDriver* driver = nullptr;
    IGUISkin* skin = nullptr;
};

}  // namespace test::gui
