/*
 * Sets up, and later tears down, the EGL display, config, context and surface together with the
 * native screen window they draw to, all held in the one object instance() gives. init goes in a
 * fixed order: the EGL display, config and context first, then the native context, window, window
 * properties, buffers and event, and last the window surface, made current. A failing step prints
 * one line and returns false. The handles already made stay in the members, and destroy releases
 * them in about the reverse order and resets each one. swapBuffers presents frames once init has
 * succeeded, and showEglInfo prints the chosen config.
 */
#include "framework/Screen.h"

#include "engine/os/DebugOutput.h"
#include "platform/Egl.h"

#include <cstdio>
#include <vector>

using namespace platform;

// Exact sizes wanted: 8 bits each of red, green, blue and alpha, and 0 samples, so a multisampled
// config never matches.
const int Screen::egl_conf_attr[5] = {8, 8, 8, 8, 0};

namespace {
// Adds eglGetError's code for the calling thread and returns false, so init can return the call's
// value directly.
bool failed(const char* call)
{
    std::fprintf(stderr, "quendrax: %s failed (EGL error 0x%04x)\n", call, unsigned(eglGetError()));
    return false;
}
// The same, for native screen calls and the config search, which leave no EGL error to report.
bool screenFailed(const char* call)
{
    std::fprintf(stderr, "quendrax: %s failed\n", call);
    return false;
}
}  // namespace

// The constructor is private, so this function-local static, made on the first call, is the only
// Screen.
Screen& Screen::instance()
{
    static Screen screen;
    return screen;
}

// Takes the first config, in the order eglGetConfigs lists them, that has the bit
// egl_surface_type_bit gives and OpenGL ES rendering, and whose five sizes equal wanted exactly.
// The result is null when none matches or the listing fails.
EGLConfig Screen::chooseConfig(EGLDisplay display, const int wanted[5]) const
{
    // The first call only counts the configs, and a count of zero is treated as a failure.
    EGLint count = 0;
    if (!eglGetConfigs(display, nullptr, 0, &count) || count <= 0) {
        std::fprintf(stderr, "quendrax: eglGetConfigs failed\n");
        return nullptr;
    }
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    if (!eglGetConfigs(display, configs.data(), count, &count)) {
        std::fprintf(stderr, "quendrax: eglGetConfigs failed\n");
        return nullptr;
    }
    // The second call may fill fewer configs than were asked for, so the vector is cut to what it
    // returned.
    configs.resize(static_cast<std::size_t>(count));
    for (EGLConfig c : configs) {
        // The sizes start at -1 so that a failed query matches no wanted size, not even the 0
        // samples.
        EGLint surface = 0, renderable = 0, v[5] = {-1, -1, -1, -1, -1};
        eglGetConfigAttrib(display, c, EGL_SURFACE_TYPE, &surface);
        eglGetConfigAttrib(display, c, EGL_RENDERABLE_TYPE, &renderable);
        eglGetConfigAttrib(display, c, EGL_RED_SIZE, &v[0]);
        eglGetConfigAttrib(display, c, EGL_GREEN_SIZE, &v[1]);
        eglGetConfigAttrib(display, c, EGL_BLUE_SIZE, &v[2]);
        eglGetConfigAttrib(display, c, EGL_ALPHA_SIZE, &v[3]);
        eglGetConfigAttrib(display, c, EGL_SAMPLES, &v[4]);
        if (!(surface & egl_surface_type_bit()) || !(renderable & EGL_OPENGL_ES_BIT))
            continue;
        if (v[0] == wanted[0] && v[1] == wanted[1] && v[2] == wanted[2] && v[3] == wanted[3] && v[4] == wanted[4])
            return c;
    }
    return nullptr;
}

// Maps the config's total colour bits to the native window format. The default config gives
// 8+8+8+8 = 32 and RGBA8888. A 16-bit config picks 5551 for 1 alpha bit, 4444 for 4, and 565 for
// any other alpha. Sizes not listed, including a failed query that leaves 0, give
// SCREEN_FORMAT_BYTE.
int Screen::chooseFormat(EGLDisplay display, EGLConfig config)
{
    EGLint bufferSize = 0, alphaSize = 0;
    eglGetConfigAttrib(display, config, EGL_BUFFER_SIZE, &bufferSize);
    eglGetConfigAttrib(display, config, EGL_ALPHA_SIZE, &alphaSize);
    switch (bufferSize) {
    case 32: return SCREEN_FORMAT_RGBA8888;
    case 24: return SCREEN_FORMAT_RGB888;
    case 16:
        switch (alphaSize) {
        case 1: return SCREEN_FORMAT_RGBA5551;
        case 4: return SCREEN_FORMAT_RGBA4444;
        default: return SCREEN_FORMAT_RGB565;
        }
    default: return SCREEN_FORMAT_BYTE;
    }
}

bool Screen::init()
{
    m_display = egl_get_display();
    if (m_display == EGL_NO_DISPLAY)
        return failed("eglGetDisplay");
    if (!eglInitialize(m_display, nullptr, nullptr))
        return failed("eglInitialize");
    // The config has to come before the context and surface, which are both made for it, and
    // before chooseFormat reads it.
    m_config = chooseConfig(m_display, egl_conf_attr);
    if (!m_config)
        return screenFailed("choosing an RGBA8888 OpenGL ES 1 config");
    m_context = eglCreateContext(m_display, m_config, EGL_NO_CONTEXT, nullptr);
    if (m_context == EGL_NO_CONTEXT)
        return failed("eglCreateContext");
    // Reads m_display and m_config, so it can only run once the config is chosen.
    showEglInfo();

    if (screen_create_context(&m_screenContext, 0) != 0)
        return screenFailed("screen_create_context");
    if (screen_create_window(&m_window, m_screenContext) != 0)
        return screenFailed("screen_create_window");
    if (screen_create_window_group(m_window, "screenGroupQuendrax") != 0)
        return screenFailed("screen_create_window_group");
    const int format = chooseFormat(m_display, m_config);
    const int alphaMode = SCREEN_PRE_MULTIPLIED_ALPHA;
    const int usage = SCREEN_USAGE_NATIVE | SCREEN_USAGE_OPENGL_ES1 | SCREEN_USAGE_ROTATION;
    const int rotation = 90, size[2] = {600, 1024}, interval = 1, zorder = 0;
    // Format, alpha mode, usage, rotation and size are set before the two buffers are made, and
    // swap interval and z-order after. The || chain stops at the first call that fails.
    if (screen_set_window_property_iv(m_window, SCREEN_PROPERTY_FORMAT, &format) != 0 ||
        screen_set_window_property_iv(m_window, SCREEN_PROPERTY_ALPHA_MODE, &alphaMode) != 0 ||
        screen_set_window_property_iv(m_window, SCREEN_PROPERTY_USAGE, &usage) != 0 ||
        screen_set_window_property_iv(m_window, SCREEN_PROPERTY_ROTATION, &rotation) != 0 ||
        screen_set_window_property_iv(m_window, SCREEN_PROPERTY_SIZE, size) != 0)
        return screenFailed("screen_set_window_property_iv");
    if (screen_create_window_buffers(m_window, 2) != 0)
        return screenFailed("screen_create_window_buffers");
    if (screen_set_window_property_iv(m_window, SCREEN_PROPERTY_SWAP_INTERVAL, &interval) != 0 ||
        screen_set_window_property_iv(m_window, SCREEN_PROPERTY_ZORDER, &zorder) != 0)
        return screenFailed("screen_set_window_property_iv");
    if (screen_create_event(&m_event) != 0)
        return screenFailed("screen_create_event");

    // Drawing goes to the back buffer, which swapBuffers presents.
    const EGLint attributes[] = {EGL_RENDER_BUFFER, EGL_BACK_BUFFER, EGL_NONE};
    m_surface = egl_create_window_surface(m_display, m_config, m_window, attributes);
    if (m_surface == EGL_NO_SURFACE)
        return failed("eglCreateWindowSurface");
    // Binds the context and surface to the calling thread, so GL drawing has to happen on this
    // thread.
    if (!eglMakeCurrent(m_display, m_surface, m_surface, m_context))
        return failed("eglMakeCurrent");
    if (!eglSwapInterval(m_display, 1))
        return failed("eglSwapInterval");
    return true;
}

// Each release is guarded by its handle, so handles that init never made are skipped.
void Screen::destroy()
{
    pravik::os::debugPrintf("Shutting down Screen\n");
    if (m_display != EGL_NO_DISPLAY) {
        // Unbinds the context from the thread before the surface it draws to is destroyed.
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_surface != EGL_NO_SURFACE)
            eglDestroySurface(m_display, m_surface);
    }
    if (m_event)
        screen_destroy_event(m_event);
    if (m_window)
        screen_destroy_window(m_window);
    if (m_screenContext)
        screen_destroy_context(m_screenContext);
    // The context and the display go last, after the native objects.
    if (m_display != EGL_NO_DISPLAY) {
        if (m_context != EGL_NO_CONTEXT)
            eglDestroyContext(m_display, m_context);
        eglTerminate(m_display);
    }
    eglReleaseThread();
    // With every handle reset, a second call only prints and releases the thread's EGL state.
    m_surface = EGL_NO_SURFACE;
    m_context = EGL_NO_CONTEXT;
    m_display = EGL_NO_DISPLAY;
    m_event = nullptr;
    m_window = nullptr;
    m_screenContext = nullptr;
}

EGLBoolean Screen::swapBuffers()
{
    static EGLBoolean last = EGL_FALSE;
    last = egl_swap_buffers(m_display, m_surface);
    return last;
}

void Screen::showEglInfo() const
{
    // A failed attribute query leaves 0 in v, and a null string prints as empty.
    if (!pravik::os::debugOutputEnabled())
        return;
    auto attr = [&](EGLint name) {
        EGLint v = 0;
        eglGetConfigAttrib(m_display, m_config, name, &v);
        return int(v);
    };
    auto text = [&](EGLint name) {
        const char* s = eglQueryString(m_display, name);
        return s ? s : "";
    };
    pravik::os::debugPrintf("EGL_VENDOR = %s\n", text(EGL_VENDOR));
    pravik::os::debugPrintf("EGL_VERSION = %s\n", text(EGL_VERSION));
    pravik::os::debugPrintf("EGL_CLIENT_APIS = %s\n", text(EGL_CLIENT_APIS));
    pravik::os::debugPrintf("EGL_EXTENSIONS = %s\n", text(EGL_EXTENSIONS));
    pravik::os::debugPrintf("EGL_CONFIG_ID = %d\n", attr(EGL_CONFIG_ID));
    pravik::os::debugPrintf("EGL_RED_SIZE = %d\n", attr(EGL_RED_SIZE));
    pravik::os::debugPrintf("EGL_GREEN_SIZE = %d\n", attr(EGL_GREEN_SIZE));
    pravik::os::debugPrintf("EGL_BLUE_SIZE = %d\n", attr(EGL_BLUE_SIZE));
    pravik::os::debugPrintf("EGL_ALPHA_SIZE = %d\n", attr(EGL_ALPHA_SIZE));
    pravik::os::debugPrintf("EGL_DEPTH_SIZE = %d\n", attr(EGL_DEPTH_SIZE));
    pravik::os::debugPrintf("EGL_LEVEL = %d\n", attr(EGL_LEVEL));
    pravik::os::debugPrintf("EGL_NATIVE_RENDERABLE = %s\n", attr(EGL_NATIVE_RENDERABLE) ? "EGL_TRUE" : "EGL_FALSE");
    pravik::os::debugPrintf("EGL_NATIVE_VISUAL_TYPE = %d\n", attr(EGL_NATIVE_VISUAL_TYPE));
    pravik::os::debugPrintf("EGL_RENDERABLE_TYPE = 0x%04x\n", unsigned(attr(EGL_RENDERABLE_TYPE)));
    pravik::os::debugPrintf("EGL_SURFACE_TYPE = 0x%04x\n", unsigned(attr(EGL_SURFACE_TYPE)));
    // The transparent colour values are read only when the config's transparent type is RGB.
    if (attr(EGL_TRANSPARENT_TYPE) == EGL_TRANSPARENT_RGB) {
        pravik::os::debugPrintf("EGL_TRANSPARENT_TYPE = EGL_TRANSPARENT_RGB\n");
        pravik::os::debugPrintf("EGL_TRANSPARENT_RED = 0x%02x\n", unsigned(attr(EGL_TRANSPARENT_RED_VALUE)));
        pravik::os::debugPrintf("EGL_TRANSPARENT_GREEN = 0x%02x\n", unsigned(attr(EGL_TRANSPARENT_GREEN_VALUE)));
        pravik::os::debugPrintf("EGL_TRANSPARENT_BLUE = 0x%02x\n", unsigned(attr(EGL_TRANSPARENT_BLUE_VALUE)));
    } else {
        pravik::os::debugPrintf("EGL_TRANSPARENT_TYPE = EGL_NONE\n");
    }
}
