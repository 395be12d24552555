/* The smallest program that frees an llvmpipe fence while a rasteriser thread still holds its
 * lock. Each frame: a few triangles, glFlush, an EGL fence for the frame, a wait for the
 * frame before's fence, and that fence destroyed: a window system's swap, done by hand.
 * usage: fence-race [FRAMES [MODE [SIZE]]]
 *   MODE  unsafe: destroy the fence just waited for (what most programs do)
 *         kept:   keep a waited fence until a later one has signalled, then destroy it
 *   SIZE  the pbuffer's width and height (default 64)
 * Run it with LP_NUM_THREADS=1 or more, and LD_PRELOAD=fence-race-widen.so to widen the
 * rasteriser's window between its count and its unlock (see fence-race-widen.c). */
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static PFNEGLCREATESYNCKHRPROC createSync;
static PFNEGLCLIENTWAITSYNCKHRPROC waitSync;
static PFNEGLDESTROYSYNCKHRPROC destroySync;

static void fail(const char* what)
{
    fprintf(stderr, "fence-race: %s failed (EGL error 0x%x)\n", what, eglGetError());
    exit(2);
}

int main(int argc, char** argv)
{
    const long frames = argc > 1 ? atol(argv[1]) : 100000;
    const int kept = argc > 2 && strcmp(argv[2], "kept") == 0;
    const int size = argc > 3 ? atoi(argv[3]) : 64;

    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, NULL);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, NULL, NULL))
        fail("eglInitialize");
    const EGLint configAttributes[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT, EGL_RED_SIZE, 8, EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
        fail("eglChooseConfig");
    const EGLint surfaceAttributes[] = {EGL_WIDTH, size, EGL_HEIGHT, size, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        fail("eglBindAPI");
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT || !eglMakeCurrent(display, surface, surface, context))
        fail("the context");
    createSync = (PFNEGLCREATESYNCKHRPROC)eglGetProcAddress("eglCreateSyncKHR");
    waitSync = (PFNEGLCLIENTWAITSYNCKHRPROC)eglGetProcAddress("eglClientWaitSyncKHR");
    destroySync = (PFNEGLDESTROYSYNCKHRPROC)eglGetProcAddress("eglDestroySyncKHR");
    if (!createSync || !waitSync || !destroySync)
        fail("EGL_KHR_fence_sync");

    static const GLfloat triangles[] = {-1, -1, 1, -1, -1, 1, 1, -1, 1, 1, -1, 1};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, triangles);
    EGLSyncKHR last = EGL_NO_SYNC_KHR;   /* the frame before's, not yet waited for */
    EGLSyncKHR waited = EGL_NO_SYNC_KHR; /* kept: waited for, destroyed once a later one signals */
    for (long frame = 0; frame < frames; ++frame) {
        glClearColor((GLfloat)(frame & 255) / 255.0f, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(0, 1, 0, 1);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glFlush();
        EGLSyncKHR fence = createSync(display, EGL_SYNC_FENCE_KHR, NULL);
        if (fence == EGL_NO_SYNC_KHR)
            fail("eglCreateSyncKHR");
        if (last != EGL_NO_SYNC_KHR) {
            waitSync(display, last, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
            if (kept) {
                /* `last` has signalled: every rasteriser thread is past the older one's signal. */
                if (waited != EGL_NO_SYNC_KHR)
                    destroySync(display, waited);
                waited = last;
            } else {
                destroySync(display, last);
            }
        }
        last = fence;
        eglSwapBuffers(display, surface);
    }
    if (last != EGL_NO_SYNC_KHR) {
        waitSync(display, last, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
        destroySync(display, last);
    }
    if (waited != EGL_NO_SYNC_KHR)
        destroySync(display, waited);
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    eglDestroySurface(display, surface);
    eglTerminate(display);
    printf("fence-race: %ld frames, %s\n", frames, kept ? "kept" : "unsafe");
    return 0;
}
