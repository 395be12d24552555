#pragma once
// Pieces shared by the whole-program frame benchmarks: the main thread's CPU clock, the boot to
// the settled main menu, and the percentiles of a run of frame times.

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/video/gl/CGLCallRecorder.h"
#include "engine/video/gl/GLDispatch.h"
#include "framework/CGame.h"
#include "framework/ZyGame.h"
#include "game/controller/CAIGame.h"

namespace bench {

inline double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// From the first frame to the main menu, tapping through the splash once its loading is done,
// then `settleFrames` more frames; false when the menu is not reached within `maxFrames`.
inline bool BootToMenu(ZyGame& shell, int maxFrames, int settleFrames)
{
    bool tapped = false, released = false;
    int settled = -1;
    for (int frame = 0; frame < maxFrames; ++frame) {
        shell.turn();
        if (CAIGame::s_stateCurrent == STATE_MAIN && settled < 0)
            settled = frame + settleFrames;
        if (settled >= 0 && frame >= settled)
            return true;
        if (released) {
        } else if (tapped) {
            shell.onTouchRelease(1, 300, 512);
            released = true;
        } else if (CAIGame::s_stateCurrent == STATE_SPLASH && CAIGame::s_loadingIsFinished) {
            shell.onTouchPress(1, 300, 512);
            tapped = true;
        }
    }
    return false;
}

// Median, 95th percentile and worst of `ms` into r.medianMs, r.p95Ms and r.worstMs.
template <class R>
void Percentiles(std::vector<double> ms, R& r)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    r.medianMs = ms[ms.size() / 2];
    r.p95Ms = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    r.worstMs = ms.back();
}

uint64_t MainThreadAllocations();   // game_menu_frame.cpp

// What a run of measured frames gives.
struct SFrameResult {
    bool ok = false;
    double medianMs = 0, p95Ms = 0, worstMs = 0;
    double draws = 0;               // per frame
    uint64_t allocations = 0;       // over the measured frames
};

// The game's clock in the measured runs: 16 ms a frame.
inline uint64_t g_frameClockUs = 0;
inline uint64_t FrameClock() { return g_frameClockUs; }

inline uint64_t g_draws = 0;
inline void GL_APIENTRY CountDrawArrays(GLenum, GLint, GLsizei) { ++g_draws; }
inline void GL_APIENTRY CountDrawElements(GLenum, GLsizei, GLenum, const void*) { ++g_draws; }
inline void GL_APIENTRY CountClear(GLbitfield) {}

// The game's frames one at a time, taps between them and waits for a state.
struct FrameRunner {
    ZyGame& shell;
    CGame* game = nullptr;

    void frame()
    {
        g_frameClockUs += 16000;
        game->OnMainLoop();
    }
    void tap(int x, int y)
    {
        shell.onTouchPress(1, x, y);
        frame();
        shell.onTouchRelease(1, x, y);
        frame();
    }
    // Frames until the state is reached (false after `limit`).
    bool until(int state, int limit)
    {
        for (int i = 0; i < limit && CAIGame::s_stateCurrent != state; ++i)
            frame();
        return CAIGame::s_stateCurrent == state;
    }
};

// `warmUp` frames of `one(i)`, then `frames` measured: main-thread CPU time with GL draws and
// clears counted and not forwarded, and the main thread's allocations.
template <class Frame>
void MeasureFrames(Frame&& one, SFrameResult& r, int warmUp, int frames)
{
    pravik::video::CGLCallRecorder gl(false);
    pravik::video::g_gl.glDrawArrays = CountDrawArrays;
    pravik::video::g_gl.glDrawElements = CountDrawElements;
    pravik::video::g_gl.glClear = CountClear;
    int i = 0;
    for (int k = 0; k < warmUp; ++k)
        one(i++);
    g_draws = 0;
    std::vector<double> ms;
    ms.reserve(size_t(frames));
    const uint64_t a0 = MainThreadAllocations();
    for (int k = 0; k < frames; ++k) {
        const double t0 = ThreadCpuMs();
        one(i++);
        ms.push_back(ThreadCpuMs() - t0);
    }
    r.allocations = MainThreadAllocations() - a0;
    r.draws = double(g_draws) / frames;
    Percentiles(ms, r);
}

}  // namespace bench
