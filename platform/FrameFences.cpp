/*
 * Finds EGL fence support and, at each frame's end, waits for the previous frame's fence, keeps
 * that fence one more frame before destroying it, then fences the frame just flushed.
 */
#include "platform/FrameFences.h"

#include <cstring>

namespace platform {

bool softwareRasteriser(const char* glRenderer)
{
    // strstr matches anywhere in the string; a null or empty renderer counts as software.
    return !glRenderer || !*glRenderer || std::strstr(glRenderer, "llvmpipe") || std::strstr(glRenderer, "softpipe");
}

void FrameFences::find(EGLDisplay display)
{
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_KHR_fence_sync"))
        return;
    m_createSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
    m_waitSync = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
    m_destroySync = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
    // Without wait or destroy, creation is disabled too, so endFrame reports no fences.
    if (!m_waitSync || !m_destroySync)
        m_createSync = nullptr;
}

bool FrameFences::endFrame(EGLDisplay display)
{
    // Handles from the old display are forgotten, not destroyed.
    if (display != m_syncDisplay)  // the display they were made on is gone, and the fences with it
        m_lastFrame = m_waitedFrame = EGL_NO_SYNC_KHR;
    if (m_lastFrame != EGL_NO_SYNC_KHR) {
        m_waitSync(display, m_lastFrame, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
        // Fence N-2 is destroyed only now that N-1 has signalled.
        if (m_waitedFrame != EGL_NO_SYNC_KHR)
            m_destroySync(display, m_waitedFrame);
        m_waitedFrame = m_lastFrame;
        m_lastFrame = EGL_NO_SYNC_KHR;
    }
    if (!m_createSync)
        return false;
    m_lastFrame = m_createSync(display, EGL_SYNC_FENCE_KHR, nullptr);
    m_syncDisplay = display;
    // False on a failed creation too, so the caller ends the frame itself.
    return m_lastFrame != EGL_NO_SYNC_KHR;
}

}  // namespace platform
