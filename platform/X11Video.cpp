// The x11 backend: a real window through Xlib and EGL's X11 platform. The window is made with
// the EGL surface, in the visual of the surface's config. The left mouse button and motion while
// it is held become touch id 0 in window pixels; losing the focus makes the window a thumbnail,
// unmapping (iconify) makes it invisible, focus or mapping bring it back to full screen (each
// reported on change only); the close button, or the window destroyed by another client, becomes
// the navigator's exit.

#include "platform/VideoBackend.h"

#include "platform/Bps.h"
#include "platform/EventHub.h"

#include <EGL/eglext.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <vector>

namespace platform {

namespace {

class X11Video : public VideoBackend {
public:
    explicit X11Video(Display* display) : m_display(display)
    {
        m_deleteWindow = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
    }

    ~X11Video() override
    {
        for (const auto& w : m_windows) {
            XDestroyWindow(m_display, w.window);
            XFreeColormap(m_display, w.colormap);
        }
        XCloseDisplay(m_display);
    }

    const char* name() const override { return "x11"; }

    EGLDisplay eglDisplay() override { return eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, m_display, nullptr); }

    EGLint surfaceTypeBit() const override { return EGL_WINDOW_BIT; }

    EGLSurface createSurface(EGLDisplay display, EGLConfig config, ScreenWindow& window,
                             const EGLint* attributes) override
    {
        const bool made = !window.native;
        if (made && !createWindow(display, config, window))
            return EGL_NO_SURFACE;
        Window native = window.native;
        const std::vector<EGLAttrib> attribs = toAttribs(attributes);
        const EGLSurface surface = eglCreatePlatformWindowSurface(display, config, &native, attribs.data());
        // A retry, perhaps with another config, must get a window in that config's visual.
        if (surface == EGL_NO_SURFACE && made)
            destroyWindow(window);
        return surface;
    }

    void resize(ScreenWindow& window) override
    {
        XResizeWindow(m_display, window.native, unsigned(window.size[0]), unsigned(window.size[1]));
        XFlush(m_display);
    }

    void destroyWindow(ScreenWindow& window) override
    {
        std::erase_if(m_windows, [&](const NativeWindow& w) {
            if (w.window != window.native)
                return false;
            XDestroyWindow(m_display, w.window);
            XFreeColormap(m_display, w.colormap);
            return true;
        });
        XSync(m_display, False);  // gone for every client once this returns
        window.native = 0;
    }

    void poll(EventHub& hub) override
    {
        while (XPending(m_display)) {
            XEvent ev;
            XNextEvent(m_display, &ev);
            translate(ev, hub);
        }
    }

    bool opensLinks() const override { return true; }

private:
    static std::vector<EGLAttrib> toAttribs(const EGLint* attributes)
    {
        std::vector<EGLAttrib> attribs;
        for (const EGLint* a = attributes; a && *a != EGL_NONE; a += 2) {
            attribs.push_back(a[0]);
            attribs.push_back(a[1]);
        }
        attribs.push_back(EGL_NONE);
        return attribs;
    }

    bool createWindow(EGLDisplay display, EGLConfig config, ScreenWindow& window)
    {
        EGLint visualId = 0;
        eglGetConfigAttrib(display, config, EGL_NATIVE_VISUAL_ID, &visualId);
        XVisualInfo want{};
        want.visualid = VisualID(visualId);
        int count = 0;
        XVisualInfo* info = XGetVisualInfo(m_display, VisualIDMask, &want, &count);
        const int screen = DefaultScreen(m_display);
        const Window root = RootWindow(m_display, screen);
        Visual* visual = info ? info->visual : DefaultVisual(m_display, screen);
        const int depth = info ? info->depth : DefaultDepth(m_display, screen);
        if (info)
            XFree(info);

        XSetWindowAttributes attrs{};
        attrs.colormap = XCreateColormap(m_display, root, visual, AllocNone);
        attrs.background_pixel = 0;
        attrs.border_pixel = 0;
        attrs.event_mask =
            ButtonPressMask | ButtonReleaseMask | PointerMotionMask | FocusChangeMask | StructureNotifyMask;
        const Window w =
            XCreateWindow(m_display, root, 0, 0, unsigned(window.size[0]), unsigned(window.size[1]), 0, depth,
                          InputOutput, visual, CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attrs);
        if (!w) {
            XFreeColormap(m_display, attrs.colormap);
            std::fprintf(stderr, "video: the X window cannot be created\n");
            return false;
        }
        XStoreName(m_display, w, "Quendrax");
        XSetWMProtocols(m_display, w, &m_deleteWindow, 1);
        XSizeHints hints{};
        hints.flags = PMinSize | PMaxSize;
        hints.min_width = hints.max_width = window.size[0];
        hints.min_height = hints.max_height = window.size[1];
        XSetWMNormalHints(m_display, w, &hints);
        XMapWindow(m_display, w);
        XSync(m_display, False);
        window.native = w;
        m_windows.push_back({w, attrs.colormap});
        return true;
    }

    void setState(int state, EventHub& hub)
    {
        if (state != m_state) {
            m_state = state;
            hub.pushWindowState(state);
        }
    }

    void translate(const XEvent& ev, EventHub& hub)
    {
        switch (ev.type) {
        case ButtonPress:
            if (ev.xbutton.button == Button1)
                hub.pushTouch(SCREEN_EVENT_MTOUCH_TOUCH, 0, ev.xbutton.x, ev.xbutton.y);
            break;
        case ButtonRelease:
            if (ev.xbutton.button == Button1)
                hub.pushTouch(SCREEN_EVENT_MTOUCH_RELEASE, 0, ev.xbutton.x, ev.xbutton.y);
            break;
        case MotionNotify:
            if (ev.xmotion.state & Button1Mask)
                hub.pushTouch(SCREEN_EVENT_MTOUCH_MOVE, 0, ev.xmotion.x, ev.xmotion.y);
            break;
        case FocusIn:
        case FocusOut:
            // Focus that merely follows the pointer, or moves under a grab, is no change of state.
            if (ev.xfocus.mode != NotifyNormal || ev.xfocus.detail == NotifyPointer ||
                ev.xfocus.detail == NotifyPointerRoot || ev.xfocus.detail == NotifyDetailNone)
                break;
            // A hidden window losing its focus stays hidden rather than becoming a thumbnail.
            if (ev.type == FocusOut && m_state == NAVIGATOR_WINDOW_FULLSCREEN)
                setState(NAVIGATOR_WINDOW_THUMBNAIL, hub);
            else if (ev.type == FocusIn && m_state == NAVIGATOR_WINDOW_THUMBNAIL)
                setState(NAVIGATOR_WINDOW_FULLSCREEN, hub);
            break;
        case UnmapNotify: setState(NAVIGATOR_WINDOW_INVISIBLE, hub); break;
        case MapNotify: setState(NAVIGATOR_WINDOW_FULLSCREEN, hub); break;
        case ClientMessage:
            if (Atom(ev.xclient.data.l[0]) == m_deleteWindow)
                hub.pushExit();
            break;
        case DestroyNotify:
            // Our own windows leave the list before they go, so one still listed was destroyed by
            // another client: the program ends as a close would end it, rather than presenting
            // into nothing.
            if (std::erase_if(m_windows, [&](const NativeWindow& w) {
                    if (w.window != ev.xdestroywindow.window)
                        return false;
                    XFreeColormap(m_display, w.colormap);
                    return true;
                }))
                hub.pushExit();
            break;
        default: break;
        }
    }

    struct NativeWindow {
        Window window;
        Colormap colormap;
    };

    Display* m_display;
    Atom m_deleteWindow = 0;
    std::vector<NativeWindow> m_windows;
    int m_state = NAVIGATOR_WINDOW_FULLSCREEN;
};

// Xlib's own handler ends the process on any protocol error; one line is enough.
int logXError(Display* display, XErrorEvent* error)
{
    char text[128] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "video: X error: %s (request %d)\n", text, int(error->request_code));
    return 0;
}

}  // namespace

std::unique_ptr<VideoBackend> openX11Video()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    XSetErrorHandler(logXError);
    return std::make_unique<X11Video>(display);
}

}  // namespace platform
