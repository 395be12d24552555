// The sdl backend: a desktop window of any size through SDL2 (X11 or Wayland). The game keeps
// its own EGL and GL ES 1.1 path unchanged and draws its fixed-size picture into a pbuffer on
// Mesa's surfaceless platform, as headless; each present reads the finished picture back and SDL
// shows it scaled to fit the window with its shape kept, bars around it, sharp at high DPI.
// The window starts as the largest that fits the screen's usable area, and its place, size and
// fullscreen are remembered (video_set_settings_path); F11 and Alt+Enter toggle fullscreen.

#include "platform/VideoBackend.h"

#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/EventHub.h"
#include "platform/SdlInput.h"
#include "platform/WindowIdentity.h"
#include "platform/WindowSettings.h"

#include <GLES/gl.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace platform {

namespace {

class SdlVideo : public VideoBackend {
public:
    SdlVideo() : m_offscreen(openHeadlessVideo()) {}

    ~SdlVideo() override
    {
        closeWindow();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }

    const char* name() const override { return "sdl"; }
    EGLDisplay eglDisplay() override { return m_offscreen->eglDisplay(); }
    EGLint surfaceTypeBit() const override { return EGL_PBUFFER_BIT; }

    EGLSurface createSurface(EGLDisplay display, EGLConfig config, ScreenWindow& window,
                             const EGLint* attributes) override
    {
        const EGLSurface surface = m_offscreen->createSurface(display, config, window, attributes);
        if (surface == EGL_NO_SURFACE)
            return surface;
        if (!m_window && !openWindow(window.size[0], window.size[1])) {
            eglDestroySurface(display, surface);
            return EGL_NO_SURFACE;
        }
        window.native = SDL_GetWindowID(m_window);
        releaseSdlContext();
        return surface;
    }

    EGLBoolean present(EGLDisplay display, EGLSurface surface) override
    {
        EGLint w = 0, h = 0;
        if (!m_window || !eglQuerySurface(display, surface, EGL_WIDTH, &w) ||
            !eglQuerySurface(display, surface, EGL_HEIGHT, &h) || w != m_pictureW || h != m_pictureH)
            return m_offscreen->present(display, surface);
        // The read waits for the frame's drawing, so frames cannot pile up in the driver.
        GLint alignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
        // SDL's renderer may draw with a GL context of its own, and a thread has one current
        // context: the game's is let go while SDL draws, and taken back after.
        const EGLContext game = eglGetCurrentContext();
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        show();
        releaseSdlContext();
        const EGLBoolean ok = eglMakeCurrent(display, surface, surface, game);
        // Made fingers move once a frame: the event pump, which polls until nothing comes, would
        // never run dry if each poll moved them.
        m_input->endFrame();
        m_input->tick(Clock::monotonicNs() / 1000000);
        return ok;
    }

    void destroyWindow(ScreenWindow& window) override
    {
        if (m_window && window.native == SDL_GetWindowID(m_window))
            closeWindow();
        window.native = 0;
    }

    void poll(EventHub&) override
    {
        // SDL's renderer may take the thread's GL context while it handles window events.
        const EGLDisplay display = eglGetCurrentDisplay();
        const EGLSurface draw = eglGetCurrentSurface(EGL_DRAW), read = eglGetCurrentSurface(EGL_READ);
        const EGLContext game = eglGetCurrentContext();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_WINDOWEVENT && m_window && e.window.windowID == SDL_GetWindowID(m_window))
                windowEvent(e);
            if (m_input)
                m_input->handle(e);
        }
        if (m_input && m_input->takeFullscreenToggle())
            setFullscreen(!m_settings.fullscreen);
        if (releaseSdlContext() && game != EGL_NO_CONTEXT)
            eglMakeCurrent(display, draw, read, game);
    }

    bool opensLinks() const override { return true; }

private:
    bool openWindow(int pictureW, int pictureH)
    {
        m_pictureW = pictureW;
        m_pictureH = pictureH;
        m_input = std::make_unique<SdlInput>(EventHub::instance(), pictureW, pictureH);
        m_pixels.assign(size_t(pictureW) * size_t(pictureH) * 4, 0);
        m_settings = loadWindowSettings();
        SDL_Rect usable{0, 0, pictureW, pictureH};
        SDL_GetDisplayUsableBounds(0, &usable);
        Rect place = initialPlace(m_settings, {usable.x, usable.y, usable.w, usable.h}, pictureW, pictureH);
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
        m_window = SDL_CreateWindow("Quendrax", place.x, place.y, place.w, place.h, flags);
        if (!m_window) {
            std::fprintf(stderr, "video: the window cannot be made: %s\n", SDL_GetError());
            return false;
        }
        applyWindowIcon(m_window);
        SDL_SetWindowMinimumSize(m_window, 120, 120);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        m_renderer = SDL_CreateRenderer(m_window, -1, 0);
        if (m_renderer)
            m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, pictureW,
                                          pictureH);
        // The renderer's GL context, if it has one, is current now: the game's must be able to be.
        SDL_GL_MakeCurrent(m_window, nullptr);
        if (!m_texture) {
            std::fprintf(stderr, "video: the window cannot show the picture: %s\n", SDL_GetError());
            closeWindow();
            return false;
        }
        const bool full = m_settings.fullscreen;
        m_settings = {true, place.x, place.y, place.w, place.h, full};
        if (full)
            SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowWindow(m_window);
        SDL_RaiseWindow(m_window);
        fitInput();
        return true;
    }

    // True when SDL had a GL context of its own current (now let go).
    bool releaseSdlContext()
    {
        if (!m_window || !SDL_GL_GetCurrentContext())
            return false;
        SDL_GL_MakeCurrent(m_window, nullptr);
        return true;
    }

    void closeWindow()
    {
        if (!m_window)
            return;
        saveWindowSettings(m_settings);
        if (m_texture)
            SDL_DestroyTexture(m_texture);
        if (m_renderer)
            SDL_DestroyRenderer(m_renderer);
        SDL_DestroyWindow(m_window);
        m_texture = nullptr;
        m_renderer = nullptr;
        m_window = nullptr;
    }

    void fitInput()
    {
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        m_input->setWindow(w, h);
    }

    void windowEvent(const SDL_Event& e)
    {
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_MOVED: remember(); break;
        default: break;
        }
    }

    // The windowed place only: leaving fullscreen returns to it.
    void remember()
    {
        fitInput();
        if (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED))
            return;
        SDL_GetWindowPosition(m_window, &m_settings.x, &m_settings.y);
        SDL_GetWindowSize(m_window, &m_settings.w, &m_settings.h);
        m_settings.placed = true;
    }

    void setFullscreen(bool on)
    {
        if (!m_window || SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            return;
        m_settings.fullscreen = on;
        saveWindowSettings(m_settings);
        fitInput();
    }

    void show()
    {
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(m_renderer, &outW, &outH);
        const Rect fit = Letterbox::fit(m_pictureW, m_pictureH, outW, outH);
        SDL_UpdateTexture(m_texture, nullptr, m_pixels.data(), m_pictureW * 4);
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        const SDL_Rect dst{fit.x, fit.y, fit.w, fit.h};
        // GL reads rows bottom first.
        SDL_RenderCopyEx(m_renderer, m_texture, nullptr, &dst, 0, nullptr, SDL_FLIP_VERTICAL);
        SDL_RenderPresent(m_renderer);
    }

    std::unique_ptr<VideoBackend> m_offscreen;
    std::unique_ptr<SdlInput> m_input;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    std::vector<uint8_t> m_pixels;
    int m_pictureW = 600, m_pictureH = 1024;
    WindowSettings m_settings;
};

void quietLog(void*, int, SDL_LogPriority, const char*) {}

bool debugLogWanted() { return debugLogEnabled(); }

}  // namespace

std::unique_ptr<VideoBackend> openSdlVideo()
{
    if (!debugLogWanted())
        SDL_LogSetOutputFunction(quietLog, nullptr);
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    prepareWindowIdentity();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
        return nullptr;
    if (!sdlShowsWindows())
        return nullptr;
    return std::make_unique<SdlVideo>();
}

}  // namespace platform
