// The headless backend: no window; EGL on Mesa's surfaceless platform draws into a pbuffer the
// size of the window.

#include "platform/FrameFences.h"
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
        // An undrawn run has nothing to rasterise, and llvmpipe's rasteriser threads have a race
        // (docs/llvmpipe-fence-race.md) that only they can lose: none are started. Mesa reads
        // the setting when the display is initialised, after this and before any thread of ours.
        if (undrawn())
            setenv("LP_NUM_THREADS", "0", 1);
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
        if (!m_fences.endFrame(display))
            glFinish();  // no fence to be had: the frame ends here
        return eglSwapBuffers(display, surface);
    }

    EGLSurface createSurface(EGLDisplay display, EGLConfig config, ScreenWindow& window, const EGLint*) override
    {
        m_fences.find(display);
        // Window-surface attributes (the render buffer) mean nothing to a pbuffer.
        // A run that only plays (the playtest) may leave the pictures out: a pixel's pbuffer
        // clips every draw, so the rasteriser, most of a frame's work, has nothing to do.
        const bool unseen = undrawn();
        const EGLint size[] = {EGL_WIDTH, unseen ? 1 : window.size[0], EGL_HEIGHT, unseen ? 1 : window.size[1],
                               EGL_NONE};
        return eglCreatePbufferSurface(display, config, size);
    }

private:
    static bool undrawn()
    {
        const char* draw = std::getenv("QUENDRAX_DRAW");
        return draw && std::strcmp(draw, "off") == 0;
    }

    FrameFences m_fences;
};

}  // namespace

std::unique_ptr<VideoBackend> openHeadlessVideo() { return std::make_unique<HeadlessVideo>(); }

}  // namespace platform
