#pragma once
// Pieces shared by the whole-program frame benchmarks: the main thread's CPU clock, the boot to
// the settled main menu, the percentiles of a run of frame times, and a runner that steps the
// game on a 16-ms clock and measures frames with GL draws counted and not forwarded.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/KezMemory.h"
#include "bench/SampleData.h"
#include "engine/os/Timer.h"
#include "engine/video/gl/CGLCallRecorder.h"
#include "engine/video/gl/GLDispatch.h"
#include "framework/CGame.h"
#include "framework/EventHandler.h"
#include "framework/ScriptAudio.h"
#include "framework/ZyGame.h"
#include "game/controller/CAIGame.h"
#include "platform/Clock.h"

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

// The shell made and booted to the settled main menu; its game, or null when it does not get there.
inline CGame* BootGame(int maxFrames, int settleFrames)
{
    ZyGame& shell = ZyGame::instance();
    if (!shell.init())
        return nullptr;
    EventHandler::instance().setListener(&shell);
    return BootToMenu(shell, maxFrames, settleFrames) ? CGame::GetGame() : nullptr;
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

uint64_t MainThreadAllocations();  // game_menu_frame.cpp

// EnterRun, with the sound engine's threads on the frames' clock (the capture goes nowhere): a
// sound ends after as many 16-ms frames as it lasts, as on a device, so its emitter is taken back
// and used again. Each frame must then end with ScriptAudio::FrameDone() (Runner::frame does).
inline bool EnterFrameRun(const std::filesystem::path& run)
{
    if (!EnterRun(run))
        return false;
    setenv("QUENDRAX_AUDIO", "wav:/dev/null", 1);
    return true;
}

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kWarmUpFrames = 60, kFrames = 600;

struct SResult {
    bool ok = false;
    double medianMs = 0, p95Ms = 0, worstMs = 0;
    double draws = 0;               // per frame
    uint64_t allocations = 0;       // over the measured frames
    uint64_t audioAllocations = 0;  // the sound engine's, every thread, over the measured frames
};

inline uint64_t g_draws = 0;
inline void GL_APIENTRY countDrawArrays(GLenum, GLint, GLsizei) { ++g_draws; }
inline void GL_APIENTRY countDrawElements(GLenum, GLsizei, GLenum, const void*) { ++g_draws; }
inline void GL_APIENTRY countClear(GLbitfield) {}

inline uint64_t g_benchUs = 0;
inline uint64_t benchClock() { return g_benchUs; }

struct Runner {
    ZyGame& shell;
    CGame* game = nullptr;

    void frame()
    {
        g_benchUs += 16000;
        game->OnMainLoop();
        ScriptAudio::FrameDone();
    }
    // The level's update step alone, no paint, the sound kept in step as by frame(); answers the
    // step's main-thread CPU ms, the sound's wait left out.
    double update()
    {
        g_benchUs += 16000;
        CAIGame::_timeElapsed = 16;
        const double t0 = ThreadCpuMs();
        CAIGame::GetInstance()->StateInGameUpdate();
        const double ms = ThreadCpuMs() - t0;
        ScriptAudio::FrameDone();
        return ms;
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
    void idle(int frames)
    {
        for (int i = 0; i < frames; ++i)
            frame();
    }
    // Frames of play until ready(), at most `limit`; the questions a fresh save asks meanwhile
    // are answered "no".
    template <class Ready>
    bool playUntil(int limit, Ready&& ready)
    {
        for (int i = 0; i < limit && !ready(); ++i) {
            if (CAIGame::s_stateCurrent == STATE_INGAME) {
                frame();
            } else {
                tap(410, 636);
                idle(18);
            }
        }
        return ready();
    }
    // Taps every 20 frames until the state is reached (the loading waits for one).
    bool tapUntil(int state, int limit)
    {
        for (int i = 0; i < limit && CAIGame::s_stateCurrent != state; i += 20) {
            tap(300, 512);
            for (int k = 0; k < 18 && CAIGame::s_stateCurrent != state; ++k)
                frame();
        }
        return CAIGame::s_stateCurrent == state;
    }
};

// A whole-game child's start: the run folder entered, the game booted to the main menu (within
// `maxFrames`) and put on the frames' 16-ms clock, then `then(run)`. False when the boot fails.
template <class Then>
bool FromMainMenu(const std::filesystem::path& dir, int maxFrames, Then&& then)
{
    if (!EnterFrameRun(dir) || !ZyGame::instance().init())
        return false;
    ZyGame& shell = ZyGame::instance();
    EventHandler::instance().setListener(&shell);
    if (!BootToMenu(shell, maxFrames, 0) || !CGame::GetGame())
        return false;
    Runner run{shell, CGame::GetGame()};
    g_benchUs = platform::Clock::frameTimeMs() * 1000;
    pravik::os::Timer::setTimeSource(benchClock);
    then(run);
    return true;
}

// From the settled main menu, with no tutorial questions nor pop-ups, through the map and the
// first location to its first level's button, tapped; false when a screen is not reached.
inline bool FirstLevelChosen(Runner& run)
{
    CAIGame::s_isFirstLaunch = false;
    CAIGame::m_isDeactivatedPopUp = true;
    run.idle(300);
    run.tap(144, 666);
    if (!run.until(STATE_ISLAND, 300))
        return false;
    run.idle(60);
    run.tap(300, 371);
    if (!run.until(STATE_SELECT_WORLD_LEVEL, 300))
        return false;
    run.idle(60);
    run.tap(78, 800);
    return true;
}

// A whole-game child's way into a level: the run folder entered, the game booted to the main
// menu, then level `index` of `location` loading in story mode as the level selection starts it;
// `play(run)` goes on from there. False when the boot fails.
template <class Play>
bool AtStoryLevel(const std::filesystem::path& dir, int location, int index, Play&& play)
{
    return FromMainMenu(dir, 2000, [&](Runner& run) {
        run.idle(60);
        CAIGame::_current_level = 13 * location + index;
        CAIGame::_currentPlace = location;
        CAIGame::_game_mode = 9;
        CAIGame::InitLocation(location);
        CAIGame::SetLoadingType(LOADING_TYPE_GAMEPLAY);
        CAIGame::s_loadingNextState = STATE_LEVEL_START;
        CAIGame::SwitchState(STATE_LOADING);
        play(run);
    });
}

// kWarmUpFrames of one(i), then kFrames measured: main-thread CPU, draws, allocations.
template <class Frame>
void measureFrames(Frame&& one, SResult& r)
{
    pravik::video::CGLCallRecorder gl(false);
    pravik::video::g_gl.glDrawArrays = countDrawArrays;
    pravik::video::g_gl.glDrawElements = countDrawElements;
    pravik::video::g_gl.glClear = countClear;
    int i = 0;
    for (int k = 0; k < kWarmUpFrames; ++k)
        one(i++);
    g_draws = 0;
    std::vector<double> ms;
    ms.reserve(kFrames);
    const uint64_t a0 = MainThreadAllocations();
    const uint64_t k0 = kez::KezAllocationCount();
    for (int k = 0; k < kFrames; ++k) {
        const double t0 = ThreadCpuMs();
        one(i++);
        ms.push_back(ThreadCpuMs() - t0);
    }
    r.allocations = MainThreadAllocations() - a0;
    r.audioAllocations = kez::KezAllocationCount() - k0;
    r.draws = double(g_draws) / kFrames;
    Percentiles(ms, r);
}

inline void SetFrameCounters(benchmark::State& state, const SResult& r)
{
    state.counters["median_ms"] = r.medianMs;
    state.counters["p95_ms"] = r.p95Ms;
    state.counters["worst_ms"] = r.worstMs;
    state.counters["frame_share_p95"] = r.p95Ms / kFrameMs;
    state.counters["draws_per_frame"] = r.draws;
    state.counters["allocs_after_warm_up"] = double(r.allocations);
    state.counters["audio_allocs_after_warm_up"] = double(r.audioAllocations);
}


// Every ball a racket holds let go, the serve prompt gone.
inline void ReleaseHeldBalls()
{
    for (int i = 0; i < CAIGame::_nb_ball && i < CAIGame::kBallSlots; ++i)
        if (CAIBall* b = CAIGame::_ball[i]; b && b->IsRacketBall())
            b->releaseBall();
    CAIGame::SetBallLaunched(true);
    CAIGame::_drawPress5 = false;
}

// Free balls up to `count`, served from the bottom middle, each at its own angle upwards
// (`served` turns the angles over from call to call).
inline void FeedBalls(int count, int& served)
{
    const int x = CAIGame::LevelWidthUnits() / 2, y = CAIGame::LevelHeightUnits() - 60 * 256;
    while (CAIGame::_nb_ball < count) {
        const double a = M_PI * (0.1 + 0.8 * double(served++ % 97) / 97);
        CAIBall* b = CAIGame::GetBall(x, y, int(3584 * std::cos(a)), -int(3584 * std::sin(a)), 0);
        if (!b)
            break;
        b->SetBallState(CAIBall::STATE_FREE);
        b->SetSpeed(3584);
        CAIGame::_ball[CAIGame::_nb_ball++] = b;
    }
}

// Three free balls in a boss's half (y 300 px), then every ball a racket holds let go.
inline void ServeThreeBalls()
{
    for (int i = CAIGame::_nb_ball; i < 3; ++i) {
        CAIBall* b = CAIGame::GetBall((120 + 160 * i) * 256, 300 * 256, 2304, -2304, 0);
        if (!b)
            break;
        b->SetBallState(CAIBall::STATE_FREE);
        CAIGame::_ball[CAIGame::_nb_ball++] = b;
    }
    ReleaseHeldBalls();
}

}  // namespace bench
