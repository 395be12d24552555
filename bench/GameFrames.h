#pragma once
// Pieces shared by the whole-program frame benchmarks: the main thread's CPU clock, the boot to
// the settled main menu, and the percentiles of a run of frame times.

#include <time.h>

#include <algorithm>
#include <vector>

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

}  // namespace bench
