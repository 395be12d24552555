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
        // (docs/llvmpipe-fence-race.md) that only they can lose: none are started. A run that
        // draws only its shots draws too few frames for the threads to pay for their waking.
        // Mesa reads the setting when the display is initialised, after this and before any
        // thread of ours.
        if (m_draw != Draw::All)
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
        // No fence to be had: the frame ends here, but for a software rasteriser, whose
        // glFinish waits as unsafely as its fences (and which has always had fences so far).
        if (!m_fences.endFrame(display) && !bySoftware())
            glFinish();
        return eglSwapBuffers(display, m_current != EGL_NO_SURFACE ? m_current : surface);
    }

    void frameBegins(bool shot) override
    {
        if (m_draw != Draw::Shots || m_blank == EGL_NO_SURFACE)
            return;
        const EGLSurface wanted = shot ? m_picture : m_blank;
        const EGLContext context = eglGetCurrentContext();
        if (wanted == m_current || context == EGL_NO_CONTEXT)
            return;
        if (eglMakeCurrent(eglGetCurrentDisplay(), wanted, wanted, context))
            m_current = wanted;
    }

    EGLSurface createSurface(EGLDisplay display, EGLConfig config, ScreenWindow& window, const EGLint*) override
    {
        m_fences.find(display);
        m_bySoftware = -1;
        // Window-surface attributes (the render buffer) mean nothing to a pbuffer.
        // A run that only plays (the playtest) may leave the pictures out: a pixel's pbuffer
        // clips every draw, so the rasteriser, most of a frame's work, has nothing to do.
        const EGLint blank[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        if (m_draw == Draw::None)
            return eglCreatePbufferSurface(display, config, blank);
        const EGLint size[] = {EGL_WIDTH, window.size[0], EGL_HEIGHT, window.size[1], EGL_NONE};
        m_picture = eglCreatePbufferSurface(display, config, size);
        // The game is handed the picture, so that its context first meets a surface of the
        // window's size (the viewport starts as that); the frames nobody shoots then go to the
        // pixel beside it.
        if (m_draw == Draw::Shots && m_picture != EGL_NO_SURFACE) {
            m_blank = eglCreatePbufferSurface(display, config, blank);
            m_current = m_picture;
        }
        return m_picture;
    }

private:
    enum class Draw { All, Shots, None };

    // The renderer does not change under a context, so it is asked once, not every frame.
    bool bySoftware()
    {
        if (m_bySoftware < 0)
            m_bySoftware = softwareRasteriser(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        return m_bySoftware;
    }

    static Draw drawFromEnvironment()
    {
        const char* draw = std::getenv("QUENDRAX_DRAW");
        if (draw && std::strcmp(draw, "off") == 0)
            return Draw::None;
        if (draw && std::strcmp(draw, "shots") == 0)
            return Draw::Shots;
        return Draw::All;
    }

    const Draw m_draw = drawFromEnvironment();
    EGLSurface m_picture = EGL_NO_SURFACE;  // the window's size
    EGLSurface m_blank = EGL_NO_SURFACE;    // one pixel, for the frames no shot reads
    EGLSurface m_current = EGL_NO_SURFACE;  // bound to the game's context, when drawing only shots
    FrameFences m_fences;
    int m_bySoftware = -1;  // not asked yet
};

}  // namespace

std::unique_ptr<VideoBackend> openHeadlessVideo() { return std::make_unique<HeadlessVideo>(); }

}  // namespace platform
