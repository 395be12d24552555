// Backend choice and the EGL bridge, with the present hook: shots, frame count, pacing.

#include "platform/Egl.h"
#include "base/TerminalText.h"

#include "platform/Clock.h"
#include "platform/PngWriter.h"
#include "platform/ScriptPlayer.h"
#include "platform/VideoBackend.h"

#include <GLES/gl.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

namespace {

std::mutex g_videoMutex;
// Closed by video_close alone, never by a static destructor: an exit() from a library would
// otherwise close the window after the settings path and the other statics it uses are gone.
VideoBackend* g_backend = nullptr;
FramePacer g_pacer;

std::unique_ptr<VideoBackend> choose()
{
    const char* env = std::getenv("QUENDRAX_VIDEO");
    std::string choice = env ? env : "";
    if (choice.empty()) {
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((x11 && *x11) || (wayland && *wayland)) {
            choice = "sdl";
        } else {
            std::fprintf(stderr, "quendrax: video: %s\n",
                         base::tr("no display (DISPLAY and WAYLAND_DISPLAY unset): running headless").c_str());
            choice = "headless";
        }
    }
    if (choice == "headless")
        return openHeadlessVideo();
    if (choice == "sdl") {
        if (auto sdl = openSdlVideo())
            return sdl;
        // A window was asked for (or a desktop named): a game nobody can see is no answer.
        std::fprintf(stderr, "quendrax: video: %s\n", base::tr("no window opens: {1}", {SDL_GetError()}).c_str());
        std::fflush(nullptr);
        std::_Exit(1);
    }
    std::fprintf(stderr, "quendrax: video: %s\n",
                 base::tr("unknown QUENDRAX_VIDEO \"{1}\" (sdl or headless)", {base::terminalText(choice)}).c_str());
    std::fflush(nullptr);
    std::_Exit(2);  // at once: static destructors would meet the backend lock still held
}

void writeShot(EGLDisplay display, EGLSurface surface, const std::string& path)
{
    EGLint w = 0, h = 0;
    if (!eglQuerySurface(display, surface, EGL_WIDTH, &w) || !eglQuerySurface(display, surface, EGL_HEIGHT, &h) ||
        w <= 0 || h <= 0) {
        std::fprintf(stderr, "quendrax: shot: no surface to read for %s\n", base::terminalText(path).c_str());
        return;
    }
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);  // the game's state, not ours
    writePng(path, pixels.data(), w, h, true);
}

}  // namespace

VideoBackend& Video::backend()
{
    std::lock_guard lock(g_videoMutex);
    if (!g_backend)
        g_backend = choose().release();
    return *g_backend;
}

VideoBackend* Video::current()
{
    std::lock_guard lock(g_videoMutex);
    return g_backend;
}

void Video::close()
{
    std::lock_guard lock(g_videoMutex);
    delete g_backend;
    g_backend = nullptr;
}

void Video::frameBegins()
{
    if (VideoBackend* video = current())
        video->frameBegins(ScriptPlayer::instance().pictureDue(Clock::frames()));
}

EGLDisplay egl_get_display() { return Video::backend().eglDisplay(); }

EGLint egl_surface_type_bit() { return Video::backend().surfaceTypeBit(); }

EGLSurface egl_create_window_surface(EGLDisplay display, EGLConfig config, screen_window_t window,
                                     const EGLint* attributes)
{
    if (!window)
        return EGL_NO_SURFACE;
    return Video::backend().createSurface(display, config, *window, attributes);
}

EGLBoolean egl_swap_buffers(EGLDisplay display, EGLSurface surface)
{
    for (const auto& path : ScriptPlayer::instance().shotsDue(Clock::frames()))
        writeShot(display, surface, path);
    const EGLBoolean ok = Video::backend().present(display, surface);
    Clock::countPresent();
    Video::frameBegins();
    if (!Clock::scripted()) {
        // The swap interval is the only frame limiter, and neither llvmpipe nor Xvfb waits for
        // a vertical blank: hold frames to 60 a second here.
        if (const uint64_t wait = g_pacer.waitNs(Clock::monotonicNs()))
            std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
    }
    return ok;
}

const char* video_backend_name() { return Video::backend().name(); }

void video_close() { Video::close(); }

}  // namespace platform
