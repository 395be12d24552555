/*
 * Checks the global GL dispatch table g_gl against a live test context. It checks that extension
 * entry points resolve and work. It also checks that a CGLCallRecorder, while alive, counts and
 * logs each call made through the table, forwards each call to GL, and puts the original entries
 * back when it is destroyed.
 */
#include "engine/video/gl/CGLCallRecorder.h"

#include <gtest/gtest.h>

#include "tests/engine/video/GLTestContext.h"

namespace pravik::video {
namespace {

TEST(GLDispatch, LoadsTheExtensionEntryPointsTheLibraryDoesNotExport)
{
    test::GLTestContext context;
    ASSERT_TRUE(context.ok());
    EXPECT_NE(g_gl.glBindFramebufferOES, nullptr);
    EXPECT_NE(g_gl.glGenerateMipmapOES, nullptr);
    EXPECT_NE(g_gl.glMapBufferOES, nullptr);
    EXPECT_NE(g_gl.glBlendEquationOES, nullptr);

    GLuint fbo = 0;
    g_gl.glGenFramebuffersOES(1, &fbo);
    EXPECT_NE(fbo, 0u);
    g_gl.glDeleteFramebuffersOES(1, &fbo);
    EXPECT_EQ(g_gl.glGetError(), GLenum(GL_NO_ERROR));
}

TEST(GLDispatch, RecorderCountsAndForwardsThenRestoresTheTable)
{
    test::GLTestContext context;
    ASSERT_TRUE(context.ok());
    // Kept so the entry can be compared after the scope ends, when the recorder's destructor has
    // run.
    const auto original = g_gl.glEnable;
    {
        CGLCallRecorder recorder;
        g_gl.glEnable(GL_BLEND);
        g_gl.glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
        GLboolean on = GL_FALSE;
        g_gl.glGetBooleanv(GL_BLEND, &on);
        EXPECT_EQ(on, GL_TRUE);  // forwarded to GL
        EXPECT_EQ(recorder.total(), 3u);
        EXPECT_EQ(recorder.count("glEnable"), 1u);
        ASSERT_EQ(recorder.log().size(), 3u);
        EXPECT_EQ(recorder.log()[0], CGLCallRecorder::format("glEnable", GL_BLEND));
        // 3042 is GL_BLEND in decimal; integer arguments are logged in decimal.
        EXPECT_EQ(recorder.log()[0], "glEnable(3042)");
        EXPECT_EQ(recorder.log()[1], "glClearColor(1, 0.5, 0, 1)");
        // Pointer arguments are logged as the word ptr, not as an address.
        EXPECT_EQ(recorder.log()[2], "glGetBooleanv(3042, ptr)");
    }
    EXPECT_EQ(g_gl.glEnable, original);
    // Leaves blending off again, as it was before this test.
    g_gl.glDisable(GL_BLEND);
}

}  // namespace
}  // namespace pravik::video
