/*
 * Tests for COpenGLESDriver as a whole, mostly on the GLDriverFixture context. They cover the
 * reported version, extensions and features, parsing of the extension string, and the shadow state
 * that lets the driver skip redundant GL calls. They also cover viewport flipping, render targets,
 * texture sampling checked through read-back pixels, screen clears, screenshots, the argument
 * checks of framebuffer capture, and a driver created with framebuffer objects hidden. Calls are
 * counted with CGLCallRecorder, and pixels are read back with glReadPixels through readPixel. The
 * last two tests build their own context and driver instead of using the fixture.
 */
#include "engine/video/gl/COpenGLESDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/video/gl/CGLCallRecorder.h"
#include "engine/video/gl/COpenGLESDriver_resources.h"
#include "tests/engine/video/GLDriverFixture.h"

namespace pravik::video {
namespace {

class COpenGLESDriverTest : public test::GLDriverFixture {
protected:
    // Runs the base teardown first, then clears the hidden-extension list, so that no test leaves
    // extensions hidden for the next one.
    void TearDown() override
    {
        GLDriverFixture::TearDown();
        CCommonGLDriverBase::clearHiddenExtensions();
    }

    // The bytes are copied through map and unmap only when rgba is non-empty. The caller must pass
    // at most w * h * 4 bytes; for example, 2 x 2 means 16 bytes.
    boost::intrusive_ptr<ITexture> makeTexture(int w, int h, const std::vector<unsigned char>& rgba,
                                               bool renderTarget = false)
    {
        STextureDesc desc;
        desc.format = EPF_R8G8B8A8;
        desc.width = w;
        desc.height = unsigned(h);
        desc.isRenderTarget = renderTarget;
        boost::intrusive_ptr<ITexture> t = m_driver->createTexture("t", desc);
        if (t && !rgba.empty()) {
            void* p = t->map(EBMA_CLIENT_WRITE);
            std::memcpy(p, rgba.data(), rgba.size());
            t->unmap();
        }
        return t;
    }
};

std::vector<unsigned char> readPixel(int x, int y)
{
    // Pre-filled with 7, so a read that writes nothing cannot pass as black or as any expected
    // colour.
    std::vector<unsigned char> p(4, 7);
    g_gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

TEST_F(COpenGLESDriverTest, StartsOnMesaAsVersion101WithTheFeaturesItsExtensionsGive)
{
    EXPECT_EQ(m_driver->getVersion(), 101u);
    EXPECT_EQ(m_driver->getDriverType(), EDT_OGLES1);
    EXPECT_TRUE(m_driver->queryExtension(EGLE_OES_framebuffer_object));
    std::vector<unsigned> features;
    // Collects the index of every feature the driver reports, so the next line checks the whole
    // set at once.
    for (unsigned f = 0; f < EVDF_FEATURE_COUNT; ++f)
        if (m_driver->queryFeature(E_VIDEO_DRIVER_FEATURE(f)))
            features.push_back(f);
    EXPECT_EQ(features, (std::vector<unsigned>{0, 1, 2, 4, 5, 6, 8, 11, 12, 17, 18, 19, 24}));
    EXPECT_EQ(m_driver->getTextureUnitCount(), 4u);
    EXPECT_EQ(m_driver->getMaxUserClipPlanes(), 6u);
    EXPECT_EQ(m_driver->getGLFormat(EPF_R8G8B8A8).renderTargetFormat, EPF_R8G8B8A8);
    EXPECT_EQ(m_driver->getGLFormat(EPF_DEPTH24_STENCIL8).renderBufferFormat, unsigned(GL_DEPTH24_STENCIL8_OES));
    // An index past the extension table throws instead of reading beyond the table.
    EXPECT_THROW(m_driver->queryExtension(E_GL_EXTENSION(EGLE_COUNT)), std::out_of_range);
    EXPECT_EQ(g_gl.glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(COpenGLESDriverTest, ExtensionTextIsReadNameByNameTheLastOneIncluded)
{
    // A bare driver with no initDriver call. The false takes over the creation reference, so the
    // driver is released when fresh goes out of scope.
    boost::intrusive_ptr<COpenGLESDriver> fresh(new COpenGLESDriver(nullptr, {8, 8}), false);
    // The unknown name and the empty name between the two spaces are both skipped. The last name
    // ends without a space.
    const char* text = "GL_OES_texture_npot GL_unknown_thing  GL_OES_depth24";
    fresh->initExtensions(reinterpret_cast<const unsigned char*>(text));
    EXPECT_TRUE(fresh->queryExtension(EGLE_OES_texture_npot));
    EXPECT_TRUE(fresh->queryExtension(EGLE_OES_depth24));  // no space after it
    EXPECT_FALSE(fresh->queryExtension(EGLE_OES_framebuffer_object));
    fresh->initExtensions(nullptr);
}

TEST_F(COpenGLESDriverTest, UnchangedStateMakesNoGLCall)
{
    const struct {
        const char* why;
        void (*set)(COpenGLESDriver&);
        const char* call;
    } cases[] = {
        {"blend", [](COpenGLESDriver& d) { d.setBlendEnable(true); }, "glEnable"},
        {"blend func", [](COpenGLESDriver& d) { d.setBlendFunc(EBF_SRC_ALPHA, EBF_ONE_MINUS_SRC_ALPHA); },
         "glBlendFunc"},
        {"clear colour", [](COpenGLESDriver& d) { d.setClearColor(SColor(255, 0, 0, 255)); }, "glClearColor"},
        {"clear depth", [](COpenGLESDriver& d) { d.setClearDepth(0.5f); }, "glClearDepthf"},
        {"colour mask", [](COpenGLESDriver& d) { d.setColorMask(true, false, true, false); }, "glColorMask"},
        {"depth func", [](COpenGLESDriver& d) { d.setDepthFunc(ECF_GREATER); }, "glDepthFunc"},
        {"depth range", [](COpenGLESDriver& d) { d.setDepthRange(0.25f, 0.75f); }, "glDepthRangef"},
        {"cull face", [](COpenGLESDriver& d) { d.setCullFace(EFS_FRONT); }, "glCullFace"},
        {"front face", [](COpenGLESDriver& d) { d.setFrontFace(EFW_CW); }, "glFrontFace"},
        {"line width", [](COpenGLESDriver& d) { d.setLineWidth(2.f); }, "glLineWidth"},
        {"polygon offset", [](COpenGLESDriver& d) { d.setPolygonOffset(1.f, 2.f); }, "glPolygonOffset"},
        {"scissor", [](COpenGLESDriver& d) { d.setScissor(core::rect<int>(1, 2, 30, 40)); }, "glScissor"},
        {"blend equation", [](COpenGLESDriver& d) { d.setBlendEquation(EBE_SUBTRACT); }, "glBlendEquationOES"},
    };
    // For each setter, the first call differs from the fixture's starting state and sends exactly
    // one GL call. An identical second call sends none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CGLCallRecorder recorder;
        c.set(*m_driver);
        EXPECT_EQ(recorder.count(c.call), 1u);
        recorder.clear();
        c.set(*m_driver);
        EXPECT_EQ(recorder.total(), 0u);
    }
    // The shadow keeps the last value set in the loop.
    EXPECT_EQ(m_driver->getClearDepth(), 0.5f);
    EXPECT_EQ(g_gl.glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(COpenGLESDriverTest, WholeRecordAndFlippedTargetsReachGLAsExpected)
{
    detail::driver::SRenderState state;
    // Copies the current record and changes only the clear colour. Applying the whole record then
    // sends GL only that difference.
    m_driver->getRenderState(state);
    state.clearColor = SColor(255, 0, 0, 255);
    CGLCallRecorder recorder;
    m_driver->setRenderState(state);
    EXPECT_EQ(recorder.log(), (std::vector<std::string>{"glClearColor(1, 0, 0, 1)"}));
    recorder.clear();
    m_driver->setFlipped(true);
    m_driver->setFrontFace(EFW_CW);
    // While the output is flipped, a clockwise front face reaches GL as GL_CCW.
    EXPECT_EQ(recorder.countLogged(CGLCallRecorder::format("glFrontFace", GL_CCW)), 1u);
    m_driver->setFlipped(false);
}

TEST_F(COpenGLESDriverTest, PassRecordsSwitchGroupsOffWhenTheNextPassLeavesThemOut)
{
    detail::renderpass::SRenderState coverage;
    // A pass record that enables sample coverage. A pass record built by default leaves that group
    // out.
    coverage.set(1, 25, 1, 1);
    coverage.sampleCoverageValue = 0.5f;
    m_driver->applyRenderPass(coverage);
    EXPECT_TRUE(m_driver->getSampleCoverageEnable());
    CGLCallRecorder recorder;
    m_driver->applyRenderPass(detail::renderpass::SRenderState());
    // Leaving the group out of the next pass disables it in GL, and the read-back below confirms
    // it.
    EXPECT_EQ(recorder.countLogged(CGLCallRecorder::format("glDisable", GL_SAMPLE_COVERAGE)), 1u);
    GLboolean on = GL_TRUE;
    g_gl.glGetBooleanv(GL_SAMPLE_COVERAGE, &on);
    EXPECT_EQ(on, GL_FALSE);
    recorder.clear();
    m_driver->applyRenderPass(detail::renderpass::SRenderState());
    // Once it is off, another empty pass costs nothing.
    EXPECT_EQ(recorder.total(), 0u);
}

TEST_F(COpenGLESDriverTest, ViewportIsTurnedForTheScreenOnlyAndSentOnce)
{
    CGLCallRecorder recorder;
    m_driver->setViewportImpl(core::rect<int>(0, 0, 32, 16));
    m_driver->setViewportImpl(core::rect<int>(0, 0, 32, 16));
    // Only one call for two identical rectangles. GL's y is the surface height minus the
    // rectangle's bottom: 64 - 16 = 48.
    EXPECT_EQ(recorder.log(), (std::vector<std::string>{"glViewport(0, 48, 32, 16)"}));  // origin bottom left
    recorder.clear();
    m_driver->setOrientation(EOO_180);
    m_driver->setViewportImpl(core::rect<int>(0, 0, 32, 16));
    // Turned by 180 degrees, the rectangle lands at x = 64 - 32 = 32 and y = 0.
    EXPECT_EQ(recorder.countLogged("glViewport(32, 0, 32, 16)"), 1u);
    m_driver->setOrientation(EOO_0);

    auto texture = makeTexture(16, 16, {}, true);
    auto target = m_driver->createRenderTarget(texture, 0);
    ASSERT_TRUE(target);
    m_driver->pushRenderTarget(target);
    recorder.clear();
    m_driver->setViewportImpl(core::rect<int>(0, 0, 8, 4));
    EXPECT_EQ(recorder.countLogged("glViewport(0, 0, 8, 4)"), 1u);  // off screen: no flip, no turn
    m_driver->popRenderTarget();
}

TEST_F(COpenGLESDriverTest, RenderTargetOnAnUploadedTextureIsCompleteAndClearsToRed)
{
    auto texture = makeTexture(16, 16, std::vector<unsigned char>(16 * 16 * 4, 0), true);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getPixelFormat(), EPF_R8G8B8A8);
    auto target = m_driver->createRenderTarget(texture, 0);
    ASSERT_TRUE(target);
    ASSERT_TRUE(m_driver->pushRenderTarget(target));
    auto* rt = static_cast<COpenGLESDriver::CRenderTarget*>(target.get());
    EXPECT_EQ(rt->getStatus(), GLenum(GL_FRAMEBUFFER_COMPLETE_OES));
    // Both the driver's recorded status and GL's own check agree while the target is pushed.
    EXPECT_EQ(g_gl.glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES), GLenum(GL_FRAMEBUFFER_COMPLETE_OES));
    EXPECT_TRUE(texture->getStateFlags() & 0x08);  // uploaded
    m_driver->setClearColor(SColor(255, 0, 0, 255));
    // The clear goes to the pushed target's texture, so the pixel read back comes from it.
    m_driver->clearBuffers(1);
    EXPECT_EQ(readPixel(5, 5), (std::vector<unsigned char>{255, 0, 0, 255}));
    m_driver->popRenderTarget();
    EXPECT_EQ(g_gl.glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(COpenGLESDriverTest, TextureUploadedByTheDriverSamplesItsColoursWithPlainGL)
{
    // 2 x 2: red, green / blue, white, nearest filtering.
    auto texture = makeTexture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    ASSERT_TRUE(texture);
    texture->setMinFilter(ETFT_NEAREST);
    texture->setMagFilter(ETFT_NEAREST);
    ASSERT_TRUE(m_driver->setTexture(0, texture.get(), ETT_2D));
    auto* t = static_cast<COpenGLESDriver::CTexture*>(texture.get());
    ASSERT_NE(t->getGLName(), 0u);

    // Plain GL from here on; the driver's shadow is put back afterwards.
    g_gl.glViewport(0, 0, 64, 64);
    g_gl.glMatrixMode(GL_PROJECTION);
    g_gl.glLoadIdentity();
    g_gl.glMatrixMode(GL_MODELVIEW);
    g_gl.glLoadIdentity();
    g_gl.glDisable(GL_DEPTH_TEST);
    g_gl.glActiveTexture(GL_TEXTURE0);
    g_gl.glEnable(GL_TEXTURE_2D);
    g_gl.glBindTexture(GL_TEXTURE_2D, t->getGLName());
    g_gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const GLfloat positions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const GLfloat coords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    // Unbinds the array buffer so the pointers below are read from client memory.
    g_gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    g_gl.glEnableClientState(GL_VERTEX_ARRAY);
    g_gl.glVertexPointer(2, GL_FLOAT, 0, positions);
    g_gl.glClientActiveTexture(GL_TEXTURE0);
    g_gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_gl.glTexCoordPointer(2, GL_FLOAT, 0, coords);
    g_gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    g_gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    EXPECT_EQ(readPixel(10, 10), (std::vector<unsigned char>{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(50, 10), (std::vector<unsigned char>{0, 255, 0, 255}));
    EXPECT_EQ(readPixel(10, 50), (std::vector<unsigned char>{0, 0, 255, 255}));
    EXPECT_EQ(readPixel(50, 50), (std::vector<unsigned char>{255, 255, 255, 255}));
    EXPECT_EQ(g_gl.glGetError(), GLenum(GL_NO_ERROR));
    // Must run after the raw GL calls and checks, since those left GL differing from what the
    // driver believes is set.
    m_driver->restoreShadowState();
}

TEST_F(COpenGLESDriverTest, DXT1IsAdvertisedButItsUploadFails)
{
    STextureDesc desc;
    desc.format = EPF_COMPRESSED_RGB_S3TC_DXT1;
    desc.width = 4;
    desc.height = 4;
    auto texture = m_driver->createTexture("dxt1", desc);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getPixelFormat(), EPF_COMPRESSED_RGB_S3TC_DXT1);
    void* p = texture->map(EBMA_CLIENT_WRITE);
    ASSERT_NE(p, nullptr);
    // One 4 x 4 DXT1 block is 8 bytes.
    std::memset(p, 0, 8);
    texture->unmap();
    // Creating and mapping the texture both succeed; the failure appears only when the texture is
    // uploaded on bind.
    EXPECT_FALSE(texture->bind());
    EXPECT_TRUE(texture->getStateFlags() & 0x10);   // failed
    EXPECT_FALSE(texture->getStateFlags() & 0x08);  // and without a GL object
}

TEST_F(COpenGLESDriverTest, MovedScreenAreaClearsTheWholeSurfaceBlackOnce)
{
    m_driver->setClearColor(SColor(255, 0, 0, 255));
    m_driver->clearBuffers(1);
    m_driver->setClearColor(SColor(0, 0, 255, 255));
    m_driver->setScissorEnable(true);
    m_driver->setScissor(core::rect<int>(0, 0, 8, 8));
    m_driver->setFramebufferScreen(core::rect<int>(0, 0, 32, 32));
    // After the screen area moves, this clear first clears the whole surface to black, ignoring
    // the 8 x 8 scissor and the blue clear colour.
    m_driver->clearBuffers(0);
    // The pixel had been cleared red beforehand, so black with zero alpha shows that the
    // whole-surface clear reached it.
    EXPECT_EQ(readPixel(60, 60), (std::vector<unsigned char>{0, 0, 0, 0}));  // outside scissor and area
    GLfloat clear[4] = {};
    g_gl.glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[2], 1.f);  // the clear colour is back
    GLboolean scissor = GL_FALSE;
    g_gl.glGetBooleanv(GL_SCISSOR_TEST, &scissor);
    // The scissor test is left on, as the driver state says it should be.
    EXPECT_EQ(scissor, GL_TRUE);
    CGLCallRecorder recorder;
    m_driver->clearBuffers(0);
    // The whole-surface clear is done only once: a repeated clearBuffers(0) sends no glClear.
    EXPECT_EQ(recorder.count("glClear"), 0u);
}

TEST_F(COpenGLESDriverTest, ScreenShotReadsTheClearedScreen)
{
    m_driver->setClearColor(SColor(0, 0, 255, 255));
    m_driver->clearBuffers(1);
    auto image = m_driver->createScreenShot();
    ASSERT_TRUE(image);
    // The screenshot is RGB, three bytes per pixel, so bytes 0 and 2 are the red and blue of the
    // first pixel.
    EXPECT_EQ(image->getColorFormat(), EPF_R8G8B8);
    const auto* pixels = static_cast<const unsigned char*>(image->getData());
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[2], 255);
}

TEST_F(COpenGLESDriverTest, ScreenShotIsNullWhenGLRefusesTheRead)
{
    // Keeps the real entry so it can be put back before any check.
    const auto real = g_gl.glReadPixels;
    // A read GL refuses: an enumeration it does not know as the format.
    g_gl.glReadPixels = [](GLint x, GLint y, GLsizei w, GLsizei h, GLenum, GLenum type, void* pixels) {
        ::glReadPixels(x, y, w, h, 0x1234, type, pixels);
    };
    // The replacement lambda has no captures, so it converts to the dispatch's plain function
    // pointer.
    auto image = m_driver->createScreenShot();
    g_gl.glReadPixels = real;
    EXPECT_FALSE(image);
    EXPECT_EQ(g_gl.glGetError(), GLenum(GL_NO_ERROR));  // the error was taken, not left behind
}

// Records what reaches the driver's copy after the checks and clipping.
class CCaptureRecordingDriver : public COpenGLESDriver {
public:
    using COpenGLESDriver::COpenGLESDriver;
    // Skips any real copy. It records the destination and source that captureFramebuffer passes on
    // after its checks and clipping, and reports success.
    bool captureFramebufferImpl(const boost::intrusive_ptr<ITexture>&, const core::position2d<int>& d,
                                const core::rect<int>& s, unsigned char, E_TEXTURE_CUBE_MAP_FACE, bool) override
    {
        destination = d;
        source = s;
        return true;
    }
    core::position2d<int> destination;
    core::rect<int> source;
};

// Builds its own context and driver because it needs the recording subclass instead of the
// fixture's driver. Rectangles are given as corners. A destination of -4 in x moves the source's
// left edge right by 4 and the destination to 0. A source that runs past the 64 x 64 viewport is
// cut to 64, as in 50..100 becoming 50..64. A negative source edge is cut to 0 without moving the
// destination. A source that lies wholly below the viewport, as in 70..90, still reaches the copy
// as an empty band at 64.
TEST(COpenGLESDriverCapture, SourceIsShiftedByNegativeDestinationsAndClippedToTheViewport)
{
    ::test::ProcessBufferHeap heap;
    test::GLTestContext context(64, 64);
    ASSERT_TRUE(context.ok());
    ASSERT_TRUE(loadGLDispatch());
    boost::intrusive_ptr<CCaptureRecordingDriver> driver(new CCaptureRecordingDriver(nullptr, {64, 64}), false);
    ASSERT_TRUE(driver->initDriver());
    STextureDesc desc;
    desc.format = EPF_R8G8B8A8;
    desc.width = 32;
    desc.height = 32;
    boost::intrusive_ptr<ITexture> texture = driver->createTexture("capture", desc);
    ASSERT_TRUE(texture);
    const auto face = E_TEXTURE_CUBE_MAP_FACE(0);
    struct Case {
        core::position2d<int> destination;
        core::rect<int> source;
        core::position2d<int> wantDestination;
        core::rect<int> wantSource;
    };
    const Case cases[] = {
        {{-4, 0}, {0, 0, 16, 16}, {0, 0}, {4, 0, 16, 16}},
        {{2, -3}, {0, 0, 16, 16}, {2, 0}, {0, 3, 16, 16}},
        {{0, 0}, {50, 50, 100, 100}, {0, 0}, {50, 50, 64, 64}},
        {{0, 0}, {-8, 70, 10, 90}, {0, 0}, {0, 64, 10, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.destination.X << "," << c.destination.Y);
        // ASSERT stops at the first case whose argument checks fail.
        ASSERT_TRUE(driver->captureFramebuffer(texture, c.destination, c.source, 0, face, false));
        EXPECT_EQ(driver->destination, c.wantDestination);
        EXPECT_EQ(driver->source, c.wantSource);
    }
    const core::rect<int> any(0, 0, 8, 8);
    EXPECT_FALSE(driver->captureFramebuffer(nullptr, {0, 0}, any, 0, face, false));
    // A destination equal to the texture's width of 32, or below to its height, lies outside the
    // texture.
    EXPECT_FALSE(driver->captureFramebuffer(texture, {32, 0}, any, 0, face, false));
    EXPECT_FALSE(driver->captureFramebuffer(texture, {0, 32}, any, 0, face, false));
    EXPECT_FALSE(driver->captureFramebuffer(texture, {0, 0}, any, 1, face, false));  // one level only
    // Face 1 is refused for this texture; only face 0 is accepted.
    EXPECT_FALSE(driver->captureFramebuffer(texture, {0, 0}, any, 0, E_TEXTURE_CUBE_MAP_FACE(1), false));
    // The driver itself cannot copy the framebuffer into a texture.
    EXPECT_FALSE(driver->COpenGLESDriver::captureFramebufferImpl(texture, {0, 0}, any, 0, face, false));
}

TEST(COpenGLESDriverWithoutFramebufferObjects, RenderTargetsCopyFromTheBackBuffer)
{
    ::test::ProcessBufferHeap heap;
    test::GLTestContext context(64, 64);
    ASSERT_TRUE(context.ok());
    // Hides the framebuffer-object extension only while this driver is created, then clears the
    // list right away so no other driver sees it.
    CCommonGLDriverBase::hideExtensions({EGLE_OES_framebuffer_object});
    COpenGLESDriver* driver = createOpenGLES1Driver(nullptr, {64, 64});
    CCommonGLDriverBase::clearHiddenExtensions();
    ASSERT_NE(driver, nullptr);
    EXPECT_FALSE(driver->queryFeature(EVDF_RENDER_BUFFER));
    EXPECT_FALSE(driver->queryFeature(EVDF_MIP_MAP_GENERATION));
    // Without framebuffer objects the driver offers no render buffers.
    EXPECT_EQ(driver->createRenderBuffer({16, 16}, EPF_DEPTH16), nullptr);
    {
        STextureDesc desc;
        desc.format = EPF_R8G8B8A8;
        desc.width = 16;
        desc.height = 16;
        desc.isRenderTarget = true;
        auto texture = driver->createTexture("rt", desc);
        ASSERT_TRUE(texture);
        auto target = driver->createRenderTarget(texture, 0);
        ASSERT_TRUE(target);
        CGLCallRecorder recorder;
        driver->pushRenderTarget(target);
        // Pushing the target binds no framebuffer; drawing goes to the back buffer.
        EXPECT_EQ(recorder.count("glBindFramebufferOES"), 0u);
        driver->setClearColor(SColor(0, 255, 0, 255));
        driver->clearBuffers(1);
        driver->popRenderTarget();
        // Popping copies the back buffer into the target texture with one glCopyTexImage2D.
        EXPECT_EQ(recorder.count("glCopyTexImage2D"), 1u);
        // The clear reached GL once, as colour plus depth.
        EXPECT_EQ(recorder.countLogged(CGLCallRecorder::format("glClear", GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)),
                  1u);
        EXPECT_EQ(g_gl.glGetError(), GLenum(GL_NO_ERROR));
    }
    // The driver from createOpenGLES1Driver is a raw pointer, dropped only after the block has
    // released its texture and target.
    driver->drop();
}

}  // namespace
}  // namespace pravik::video
