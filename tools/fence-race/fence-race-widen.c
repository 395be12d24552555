/* Preloaded into a program on Mesa's llvmpipe (LD_PRELOAD), this widens the window in which a
 * rasteriser thread has counted a scene's fence as done but still holds the fence's lock: the
 * thread sleeps in pthread_cond_broadcast, which llvmpipe calls between the two. A race that
 * needs the thread descheduled at that instant on a loaded machine then shows on an idle one.
 *   FENCE_RACE_SLEEP_US  the sleep (default 2000; 0 sleeps not)
 *   FENCE_RACE_COUNT     PREFIX: PREFIX.PID gets, every 100 frames and at exit, how many frames
 *                        (they end at eglSwapBuffers) flushed how many scenes to the rasteriser,
 *                        as "SCENES FRAMES" lines; PREFIX.PID.frames every frame of more than
 *                        one scene, "frame N: S scenes". It counts with a rasteriser thread only. */
#define _GNU_SOURCE
#include <EGL/egl.h>
#include <dlfcn.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static atomic_long g_scenes;                 /* scenes handed to the first rasteriser thread */
static _Atomic(pthread_cond_t*) g_workReady; /* the condition it waits on for work */
static long g_frames;
static long g_histogram[9]; /* frames by scenes: 0..7, 8 or more */
static FILE* g_many;        /* the frames of more than one scene */

/* Asked once a thread: a system call in the window would widen it when no sleep is wanted. */
static int isRasteriser(void)
{
    static __thread int known, rasteriser;
    if (!known) {
        char name[16] = "";
        pthread_getname_np(pthread_self(), name, sizeof name);
        rasteriser = strncmp(name, "llvmpipe-", 9) == 0;
        known = 1;
    }
    return rasteriser;
}

int pthread_cond_broadcast(pthread_cond_t* cond)
{
    static int (*real)(pthread_cond_t*);
    if (!real)
        real = (int (*)(pthread_cond_t*))dlvsym(RTLD_NEXT, "pthread_cond_broadcast", "GLIBC_2.3.2");
    if (isRasteriser()) {
        static long us = -1; /* read once: the wrapper's own work widens the window too */
        if (us < 0) {
            const char* text = getenv("FENCE_RACE_SLEEP_US");
            us = text ? atol(text) : 2000;
        }
        if (us > 0) {
            struct timespec pause = {us / 1000000, (us % 1000000) * 1000};
            nanosleep(&pause, NULL);
        }
    }
    return real(cond);
}

/* The first rasteriser thread waits for work on one condition variable: llvmpipe's semaphore. */
int pthread_cond_wait(pthread_cond_t* cond, pthread_mutex_t* mutex)
{
    static int (*real)(pthread_cond_t*, pthread_mutex_t*);
    if (!real)
        real = (int (*)(pthread_cond_t*, pthread_mutex_t*))dlvsym(RTLD_NEXT, "pthread_cond_wait", "GLIBC_2.3.2");
    if (!atomic_load(&g_workReady)) {
        char name[16] = "";
        pthread_getname_np(pthread_self(), name, sizeof name);
        if (strcmp(name, "llvmpipe-0") == 0)
            atomic_store(&g_workReady, cond);
    }
    return real(cond, mutex);
}

/* The drawing thread signals it once for each scene it queues: counted there, in its own frame. */
int pthread_cond_signal(pthread_cond_t* cond)
{
    static int (*real)(pthread_cond_t*);
    if (!real)
        real = (int (*)(pthread_cond_t*))dlvsym(RTLD_NEXT, "pthread_cond_signal", "GLIBC_2.3.2");
    if (cond == atomic_load(&g_workReady))
        atomic_fetch_add(&g_scenes, 1);
    return real(cond);
}

static void report(void)
{
    const char* path = getenv("FENCE_RACE_COUNT");
    if (!path)
        return;
    char name[4096];
    snprintf(name, sizeof name, "%s.%d", path, (int)getpid());
    FILE* out = fopen(name, "w");
    if (!out)
        return;
    fprintf(out, "pid %d frames %ld scenes %ld\n", (int)getpid(), g_frames, (long)atomic_load(&g_scenes));
    for (int i = 0; i < 9; ++i)
        if (g_histogram[i])
            fprintf(out, "%d%s %ld\n", i, i == 8 ? "+" : "", g_histogram[i]);
    fclose(out);
}

EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface)
{
    static EGLBoolean (*real)(EGLDisplay, EGLSurface);
    static long counted;
    if (!real) {
        real = (EGLBoolean(*)(EGLDisplay, EGLSurface))dlsym(RTLD_NEXT, "eglSwapBuffers");
        atexit(report);
        const char* path = getenv("FENCE_RACE_COUNT");
        if (path) {
            char many[4096];
            snprintf(many, sizeof many, "%s.%d.frames", path, (int)getpid());
            g_many = fopen(many, "w");
            if (g_many)
                setvbuf(g_many, NULL, _IOLBF, 0); /* a program may end by _exit */
        }
    }
    const long scenes = atomic_load(&g_scenes);
    const long now = scenes - counted;
    counted = scenes;
    g_histogram[now < 8 ? now : 8]++;
    if (now > 1 && g_many)
        fprintf(g_many, "frame %ld: %ld scenes\n", g_frames, now);
    if (++g_frames % 100 == 0)
        report();
    return real(display, surface);
}
