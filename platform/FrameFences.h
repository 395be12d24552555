#pragma once
// The fences that end frames drawn into a pbuffer, whose swap ends nothing: each frame's is
// waited for at the next frame's end. Mesa's llvmpipe answers "signalled" from a fence's count
// without the fence's lock, which the rasteriser thread that counted may still hold, so
// destroying a fence just waited for could let that thread unlock freed memory
// (docs/llvmpipe-fence-race.md): a fence is destroyed only once a later one has signalled, when
// every rasteriser thread is done with it (they take scenes in order).

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace platform {

// True when a GL_RENDERER string names one of Mesa's software rasterisers (llvmpipe, softpipe),
// or none is known: the drivers whose own waits and swaps may lose the race, which the game then
// keeps clear of.
bool softwareRasteriser(const char* glRenderer);

class FrameFences {
public:
    // Looks for EGL_KHR_fence_sync on a display just initialised.
    void find(EGLDisplay display);
    // Waits for the frame before's fence and fences the frame just flushed; false when the
    // display has none, and the caller must end the frame some other way.
    bool endFrame(EGLDisplay display);

private:
    PFNEGLCREATESYNCKHRPROC m_createSync = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC m_waitSync = nullptr;
    PFNEGLDESTROYSYNCKHRPROC m_destroySync = nullptr;
    EGLSyncKHR m_lastFrame = EGL_NO_SYNC_KHR;    // the frame before's, not yet waited for
    EGLSyncKHR m_waitedFrame = EGL_NO_SYNC_KHR;  // the one before that: signalled, kept a frame
    EGLDisplay m_syncDisplay = EGL_NO_DISPLAY;
};

}  // namespace platform
