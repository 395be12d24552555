// The headless backend: no window; EGL on Mesa's surfaceless platform draws into a pbuffer the
// size of the window.

#include "platform/VideoBackend.h"

#include <EGL/eglext.h>
#include <GLES/gl.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

class HeadlessVideo : public VideoBackend {
public:
    const char* name() const override { return "headless"; }

    EGLDisplay eglDisplay() override
    {
        return eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }

    EGLint surfaceTypeBit() const override { return EGL_PBUFFER_BIT; }

    // A pbuffer's swap neither ends the frame nor waits for the one before, so Mesa would keep
    // every frame's vertex uploads and queued draws while its rasteriser lags behind, by
    // megabytes a frame on a busy machine. So each frame is flushed and the one before it waited
    // for, as a window's swap does: one frame in flight, the CPU and the rasteriser still overlap.
    EGLBoolean present(EGLDisplay display, EGLSurface surface) override
    {
        glFlush();
        waitForLastFrame(display);
        if (m_createSync) {
            m_lastFrame = m_createSync(display, EGL_SYNC_FENCE_KHR, nullptr);
            m_syncDisplay = display;
        }
        if (m_lastFrame == EGL_NO_SYNC_KHR)
            glFinish();  // no fence to be had: the frame ends here
        return eglSwapBuffers(display, surface);
    }

    EGLSurface createSurface(EGLDisplay display, EGLConfig config, ScreenWindow& window, const EGLint*) override
    {
        findFences(display);
        // Window-surface attributes (the render buffer) mean nothing to a pbuffer.
        // A run that only plays (the playtest) may leave the pictures out: a pixel's pbuffer
        // clips every draw, so the rasteriser, most of a frame's work, has nothing to do.
        const char* draw = std::getenv("QUENDRAX_DRAW");
        const bool unseen = draw && std::strcmp(draw, "off") == 0;
        const EGLint size[] = {EGL_WIDTH, unseen ? 1 : window.size[0], EGL_HEIGHT, unseen ? 1 : window.size[1],
                               EGL_NONE};
        return eglCreatePbufferSurface(display, config, size);
    }

private:
    void findFences(EGLDisplay display)
    {
        const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
        if (!extensions || !std::strstr(extensions, "EGL_KHR_fence_sync"))
            return;
        m_createSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
        m_waitSync = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
        m_destroySync = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
        if (!m_waitSync || !m_destroySync)
            m_createSync = nullptr;
    }

    void waitForLastFrame(EGLDisplay display)
    {
        if (m_lastFrame == EGL_NO_SYNC_KHR)
            return;
        if (display != m_syncDisplay) {  // the display it was made on is gone, and the fence with it
            m_lastFrame = EGL_NO_SYNC_KHR;
            return;
        }
        m_waitSync(display, m_lastFrame, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
        m_destroySync(display, m_lastFrame);
        m_lastFrame = EGL_NO_SYNC_KHR;
    }

    PFNEGLCREATESYNCKHRPROC m_createSync = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC m_waitSync = nullptr;
    PFNEGLDESTROYSYNCKHRPROC m_destroySync = nullptr;
    EGLSyncKHR m_lastFrame = EGL_NO_SYNC_KHR;
    EGLDisplay m_syncDisplay = EGL_NO_DISPLAY;
};

}  // namespace

std::unique_ptr<VideoBackend> openHeadlessVideo() { return std::make_unique<HeadlessVideo>(); }

}  // namespace platform
