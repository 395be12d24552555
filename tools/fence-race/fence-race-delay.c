/* Preloaded beside fence-race-widen.so (LD_PRELOAD), this makes a thread that wakes one of
 * llvmpipe's rasteriser threads sleep just after the waking, as a loaded machine does when the
 * woken thread takes the core. The drawing thread then comes to the scene's fence after the
 * rasteriser has counted it, inside the window the other library widens, and reads it as done
 * without its lock: a screen that waits so, and drops the fence after, loses the race at once.
 *   FENCE_RACE_DELAY_US      the sleep (default 15000; 0 sleeps not)
 *   FENCE_RACE_DELAY_REPORT  PREFIX: PREFIX.PID gets "screens N delays D": how many screens
 *                            (each has one thread named llvmpipe-0) started rasteriser threads,
 *                            and how many wakings slept, rewritten as a screen starts, at
 *                            the 1st, 101st, 201st ... delay and at exit (not at _exit). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { kConds = 256 };

static _Atomic(pthread_cond_t*) g_conds[kConds]; /* those a rasteriser thread waits on for work */
static atomic_int g_screens;
static atomic_long g_delays;

/* 0: some other thread, 1: a rasteriser thread, 2: a screen's first. Asked once a thread. */
static int rasteriser(void)
{
    static __thread int known, kind;
    if (!known) {
        char name[16] = "";
        pthread_getname_np(pthread_self(), name, sizeof name);
        kind = strncmp(name, "llvmpipe-", 9) != 0 ? 0 : strcmp(name, "llvmpipe-0") == 0 ? 2 : 1;
        known = 1;
    }
    return kind;
}

static void report(void)
{
    const char* path = getenv("FENCE_RACE_DELAY_REPORT");
    if (!path)
        return;
    char name[4096];
    snprintf(name, sizeof name, "%s.%d", path, (int)getpid());
    FILE* out = fopen(name, "w");
    if (!out)
        return;
    fprintf(out, "screens %d delays %ld\n", atomic_load(&g_screens), atomic_load(&g_delays));
    fclose(out);
}

__attribute__((destructor)) static void reportAtExit(void) { report(); }

static void noteWaiter(pthread_cond_t* cond)
{
    const int kind = rasteriser();
    if (!kind)
        return;
    for (int i = 0; i < kConds; ++i) {
        pthread_cond_t* seen = NULL;
        if (atomic_compare_exchange_strong(&g_conds[i], &seen, cond) || seen == cond)
            break;
    }
    static __thread int counted;
    if (kind == 2 && !counted) {
        counted = 1;
        atomic_fetch_add(&g_screens, 1);
        report();
    }
}

static void delayAfterWaking(pthread_cond_t* cond)
{
    if (rasteriser())
        return;
    int known = 0;
    for (int i = 0; i < kConds && !known; ++i) {
        pthread_cond_t* seen = atomic_load(&g_conds[i]);
        if (!seen)
            break;
        known = seen == cond;
    }
    if (!known)
        return;
    static long us = -1;
    if (us < 0) {
        const char* text = getenv("FENCE_RACE_DELAY_US");
        us = text ? atol(text) : 15000;
    }
    if (us <= 0)
        return;
    struct timespec pause = {us / 1000000, (us % 1000000) * 1000};
    nanosleep(&pause, NULL);
    if (atomic_fetch_add(&g_delays, 1) % 100 == 0)
        report();
}

int pthread_cond_wait(pthread_cond_t* cond, pthread_mutex_t* mutex)
{
    static int (*real)(pthread_cond_t*, pthread_mutex_t*);
    if (!real)
        real = (int (*)(pthread_cond_t*, pthread_mutex_t*))dlsym(RTLD_NEXT, "pthread_cond_wait");
    noteWaiter(cond);
    return real(cond, mutex);
}

int pthread_cond_signal(pthread_cond_t* cond)
{
    static int (*real)(pthread_cond_t*);
    if (!real)
        real = (int (*)(pthread_cond_t*))dlsym(RTLD_NEXT, "pthread_cond_signal");
    const int result = real(cond);
    delayAfterWaking(cond);
    return result;
}

int pthread_cond_broadcast(pthread_cond_t* cond)
{
    static int (*real)(pthread_cond_t*);
    if (!real)
        real = (int (*)(pthread_cond_t*))dlsym(RTLD_NEXT, "pthread_cond_broadcast");
    const int result = real(cond);
    delayAfterWaking(cond);
    return result;
}
