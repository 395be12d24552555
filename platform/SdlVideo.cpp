// The sdl backend: a desktop window of any size through SDL2 (X11 or Wayland). The game keeps
// its own EGL and GL ES 1.1 path unchanged and draws its fixed-size picture into a pbuffer on
// Mesa's surfaceless platform, as headless; each present reads the finished picture back and shows
// it scaled to fit the window with its shape kept, bars around it, sharp at high DPI. On a real GPU
// SDL's renderer scales it; on a software rasteriser the CPU scales it into the window's own
// pixels, for SDL's renderer would be a second llvmpipe screen whose every swap can lose the race
// of docs/llvmpipe-fence-race.md.
// The window starts as the largest that fits the screen's usable area, and its place, size and
// fullscreen are remembered (video_set_settings_path); F11 and Alt+Enter toggle fullscreen.

#include "platform/VideoBackend.h"
#include "base/TerminalText.h"

#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/EventHub.h"
#include "platform/FrameFences.h"
#include "platform/Input.h"
#include "platform/ScaledPicture.h"
#include "platform/SdlInput.h"
#include "platform/WindowIdentity.h"
#include "platform/WindowSettings.h"
#include "platform/XWindowWatch.h"

#include <GLES/gl.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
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
        m_fences.find(display);
        if (!m_window)
            m_byCpu = softwareRasteriser(rendererOf(display, config, surface).c_str());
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
        if (!m_window || xWindowLost() || !eglQuerySurface(display, surface, EGL_WIDTH, &w) ||
            !eglQuerySurface(display, surface, EGL_HEIGHT, &h) || w != m_pictureW || h != m_pictureH)
            return m_offscreen->present(display, surface);
        // The read waits for the frame's drawing, so frames cannot pile up in the driver.
        GLint alignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
        // The read waits for the frame by llvmpipe's unlocked count, and the driver lets go of
        // the frame's fence a frame or two later, maybe while a rasteriser thread still holds it:
        // a fence of ours keeps it until a later one has signalled. The frame is drawn by now,
        // so the wait costs nothing.
        m_fences.endFrame(display);
        if (!m_renderer) {
            if (xWindowAlive())
                showByCpu();
            m_input->endFrame();
            return EGL_TRUE;
        }
        // SDL's renderer may draw with a GL context of its own, and a thread has one current
        // context: the game's is let go while SDL draws, and taken back after.
        const EGLContext game = eglGetCurrentContext();
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        // Mesa's software GLX takes the window's size from a query whose failure it ignores: a
        // window another program destroyed gets a buffer of whatever size the stack held, cleared
        // for seconds to minutes. The loss is seen at the next poll, after this frame's drawing,
        // and SDL's own handler swallows the errors its GL calls meet: so the window is asked for
        // here, just before SDL draws, and a window gone is drawn no more.
        if (xWindowAlive())
            show();
        releaseSdlContext();
        const EGLBoolean ok = eglMakeCurrent(display, surface, surface, game);
        m_input->endFrame();
        return ok;
    }

    void destroyWindow(ScreenWindow& window) override
    {
        if (m_window && window.native == SDL_GetWindowID(m_window))
            closeWindow();
        window.native = 0;
    }

    void poll(EventHub& hub) override
    {
        // SDL's renderer may take the thread's GL context while it handles window events.
        const EGLDisplay display = eglGetCurrentDisplay();
        const EGLSurface draw = eglGetCurrentSurface(EGL_DRAW), read = eglGetCurrentSurface(EGL_READ);
        const EGLContext game = eglGetCurrentContext();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_WINDOWEVENT && m_window && e.window.windowID == SDL_GetWindowID(m_window))
                windowEvent(e);
            xWindowDestroyed(e);
            if (m_input)
                m_input->handle(e);
        }
        // The window or its X connection gone: the game ends at the next turn, its save and
        // the window's place kept, and nothing more is asked of the window.
        if (std::string line; takeXWindowLoss(line)) {
            std::fprintf(stderr, "quendrax: %s\n", line.c_str());
            hub.pushExit(1);
        }
        if (xWindowLost()) {
            if (releaseSdlContext() && game != EGL_NO_CONTEXT)
                eglMakeCurrent(display, draw, read, game);
            return;
        }
        if (m_input && m_input->takeFullscreenToggle())
            setFullscreen(!m_settings.fullscreen);
        if (m_window)
            fitFrame();
        if (releaseSdlContext() && game != EGL_NO_CONTEXT)
            eglMakeCurrent(display, draw, read, game);
    }

    bool opensLinks() const override { return true; }

private:
    // The GL renderer's name, asked of a context made for the question and gone after it.
    static std::string rendererOf(EGLDisplay display, EGLConfig config, EGLSurface surface)
    {
        const EGLContext probe = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
        if (probe == EGL_NO_CONTEXT)
            return {};
        const EGLDisplay wasDisplay = eglGetCurrentDisplay();
        const EGLSurface draw = eglGetCurrentSurface(EGL_DRAW), read = eglGetCurrentSurface(EGL_READ);
        const EGLContext was = eglGetCurrentContext();
        std::string name;
        if (eglMakeCurrent(display, surface, surface, probe)) {
            if (const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER)))
                name = text;
            if (was != EGL_NO_CONTEXT)
                eglMakeCurrent(wasDisplay, draw, read, was);
            else
                eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        eglDestroyContext(display, probe);
        return name;
    }

    bool openWindow(int pictureW, int pictureH)
    {
        m_pictureW = pictureW;
        m_pictureH = pictureH;
        m_input = std::make_unique<SdlInput>(EventHub::instance(), pictureW, pictureH);
        input_start_device(Device::Keys);  // a desktop's keyboard until the player clicks, touches or uses a pad
        m_pixels.assign(size_t(pictureW) * size_t(pictureH) * 4, 0);
        m_settings = loadWindowSettings();
        const Rect usable = usableArea(m_settings);
        // The frame's corner: a window manager puts a new window's frame where the window asks to be.
        const Rect place = initialPlace(m_settings, usable, pictureW, pictureH);
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
        m_window = SDL_CreateWindow("Quendrax", place.x, place.y, place.w, place.h, flags);
        if (!m_window) {
            std::fprintf(stderr, "quendrax: video: %s\n",
                         base::tr("the window cannot be made: {1}", {SDL_GetError()}).c_str());
            return false;
        }
        applyWindowIcon(m_window);
        SDL_SetWindowMinimumSize(m_window, kMinWindowSide, kMinWindowSide);
        // The window's own pixels, never a texture of SDL's: that would take a renderer again. A
        // desktop whose windows have no pixels of their own (SDL's Wayland) gets the renderer.
        if (m_byCpu) {
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
            m_byCpu = SDL_GetWindowSurface(m_window) != nullptr;
        }
        if (!m_byCpu) {
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
            m_renderer = SDL_CreateRenderer(m_window, -1, 0);
            if (m_renderer)
                m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                              pictureW, pictureH);
            // The renderer's GL context, if it has one, is current now: the game's must be able to be.
            SDL_GL_MakeCurrent(m_window, nullptr);
        }
        watchXWindow(m_window);  // after the renderer, which may make the X window afresh
        if (!m_byCpu && !m_texture) {
            std::fprintf(stderr, "quendrax: video: %s\n",
                         base::tr("the window cannot show the picture: {1}", {SDL_GetError()}).c_str());
            closeWindow();
            return false;
        }
        const bool full = m_settings.fullscreen;
        m_settings = {true, place.x, place.y, place.w, place.h, full};
        if (full)
            SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowWindow(m_window);
        SDL_RaiseWindow(m_window);
        m_usable = usable;
        if (!full)
            awaitFrame();
        fitInput();
        return true;
    }

    // The usable area of the display that holds the remembered place; a place off every display
    // is forgotten, and the window is centred on the first.
    Rect usableArea(WindowSettings& settings)
    {
        std::vector<Rect> usables;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect u{};
            if (SDL_GetDisplayUsableBounds(i, &u) == 0 && u.w > 0 && u.h > 0)
                usables.push_back({u.x, u.y, u.w, u.h});
        }
        if (usables.empty())
            return {0, 0, m_pictureW, m_pictureH};
        const int display = displayHolding(settings, usables);
        if (display < 0)
            settings.placed = false;
        return usables[size_t(std::max(display, 0))];
    }

    // Shown windowed, at a start or leaving fullscreen, the window waits for its frame to go
    // below the remembered corner.
    void awaitFrame()
    {
        m_wanted = {m_settings.x, m_settings.y, m_settings.w, m_settings.h};
        m_framePending = true;
        m_frameDeadlineNs = Clock::monotonicNs() + kFrameWaitNs;
        fitFrame();
    }

    // Once shown the window manager's frame becomes known, sometimes a few events later: the
    // window goes below the remembered frame corner (a manager that restores a window from
    // fullscreen may put the frame where the window was, a title bar higher each time), shrunk
    // if the frame would leave the screen.
    void fitFrame()
    {
        if (!m_framePending)
            return;
        Frame frame;
        const bool known =
            SDL_GetWindowBordersSize(m_window, &frame.top, &frame.left, &frame.bottom, &frame.right) == 0 &&
            (frame.top || frame.left || frame.bottom || frame.right);
        if (!known) {
            // No frame: the window is where it asked to be, and the player may have moved it since.
            if (Clock::monotonicNs() >= m_frameDeadlineNs)
                m_framePending = false;
            return;
        }
        m_framePending = false;
        const Rect wanted{m_wanted.x + frame.left, m_wanted.y + frame.top, m_wanted.w, m_wanted.h};
        const Rect fit = fitWithFrame(wanted, frame, m_usable);
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(m_window, &x, &y);
        SDL_GetWindowSize(m_window, &w, &h);
        if (fit.w != w || fit.h != h)
            SDL_SetWindowSize(m_window, fit.w, fit.h);
        if (fit.x != x || fit.y != y)
            SDL_SetWindowPosition(m_window, fit.x, fit.y);
        m_settings.x = fit.x - frame.left, m_settings.y = fit.y - frame.top;
        m_settings.w = fit.w, m_settings.h = fit.h;
        fitInput();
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
        if (m_staging)
            SDL_FreeSurface(m_staging);
        m_staging = nullptr;
        if (xWindowLost()) {  // another program's window now, or none: left as it is
            m_window = nullptr;
            m_texture = nullptr;
            m_renderer = nullptr;
            return;
        }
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
        case SDL_WINDOWEVENT_CLOSE: EventHub::instance().pushCloseRequest(); break;  // as the desktop's quit
        default: break;
        }
    }

    // The windowed place only, as its frame's corner: leaving fullscreen returns to it.
    void remember()
    {
        fitInput();
        if (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED))
            return;
        Frame frame;
        if (SDL_GetWindowBordersSize(m_window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0)
            frame = {};
        int x = 0, y = 0;
        SDL_GetWindowPosition(m_window, &x, &y);
        SDL_GetWindowSize(m_window, &m_settings.w, &m_settings.h);
        m_settings.x = x - frame.left, m_settings.y = y - frame.top;
        m_settings.placed = true;
    }

    void setFullscreen(bool on)
    {
        m_framePending = false;
        if (!m_window || SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            return;
        m_settings.fullscreen = on;
        saveWindowSettings(m_settings);
        if (!on)
            awaitFrame();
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

    // The picture scaled into the window's own pixels; through a staging surface of 32-bit pixels
    // when the window's are of another kind.
    void showByCpu()
    {
        SDL_Surface* window = SDL_GetWindowSurface(m_window);
        if (!window)
            return;
        const Rect fit = Letterbox::fit(m_pictureW, m_pictureH, window->w, window->h);
        if (fit.w <= 0 || fit.h <= 0)
            return;
        const SDL_PixelFormat* format = window->format;
        const bool direct = format->BytesPerPixel == 4 && !format->Rloss && !format->Gloss && !format->Bloss;
        SDL_Surface* target = window;
        if (!direct) {
            if (m_staging && (m_staging->w != fit.w || m_staging->h != fit.h)) {
                SDL_FreeSurface(m_staging);
                m_staging = nullptr;
            }
            if (!m_staging)
                m_staging = SDL_CreateRGBSurfaceWithFormat(0, fit.w, fit.h, 32, SDL_PIXELFORMAT_XRGB8888);
            if (!m_staging)
                return;
            target = m_staging;
        }
        if (SDL_LockSurface(target) != 0)
            return;
        const int x = direct ? fit.x : 0, y = direct ? fit.y : 0;
        auto* pixels = static_cast<uint32_t*>(target->pixels) + size_t(y) * size_t(target->pitch / 4) + size_t(x);
        const PixelLayout layout{target->format->Rshift, target->format->Gshift, target->format->Bshift,
                                 target->format->Amask};
        m_scaler.scale(m_pixels.data(), m_pictureW, m_pictureH, pixels, target->pitch / 4, fit.w, fit.h, layout);
        SDL_UnlockSurface(target);
        const SDL_Rect bars[] = {{0, 0, window->w, fit.y},
                                 {0, fit.y + fit.h, window->w, window->h - fit.y - fit.h},
                                 {0, fit.y, fit.x, fit.h},
                                 {fit.x + fit.w, fit.y, window->w - fit.x - fit.w, fit.h}};
        const Uint32 black = SDL_MapRGB(format, 0, 0, 0);
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0)
                SDL_FillRect(window, &bar, black);
        if (!direct) {
            SDL_Rect place{fit.x, fit.y, fit.w, fit.h};
            SDL_BlitSurface(m_staging, nullptr, window, &place);
        }
        SDL_UpdateWindowSurface(m_window);
    }

    std::unique_ptr<VideoBackend> m_offscreen;
    FrameFences m_fences;  // the frames shown in the window, the offscreen present left out
    std::unique_ptr<SdlInput> m_input;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    bool m_byCpu = false;  // the picture is scaled into the window's own pixels: no renderer
    ScaledPicture m_scaler;
    SDL_Surface* m_staging = nullptr;
    std::vector<uint8_t> m_pixels;
    int m_pictureW = 600, m_pictureH = 1024;
    WindowSettings m_settings;
    // How long the window manager's frame is waited for (a desktop without one never tells).
    static constexpr uint64_t kFrameWaitNs = 2000000000ull;
    bool m_framePending = false;
    uint64_t m_frameDeadlineNs = 0;
    Rect m_wanted, m_usable;  // the frame's corner and the window's size awaited; the screen's room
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
    SdlInput::takeMappingsFileHint();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
        return nullptr;
    if (!sdlShowsWindows())
        return nullptr;
    SdlInput::loadPadMappings(video_settings_folder());
    return std::make_unique<SdlVideo>();
}

}  // namespace platform
