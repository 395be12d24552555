// Frames of the screens over a level: the whole program in process on the sample data, headless,
// booted to the main menu, then by taps through the world map into location 0's first level
// (the tutorial questions and pop-ups answered beforehand). Measured: 600 frames of the pause
// menu over the frozen level, and 600 frames of the level-complete tally once the next level
// has loaded behind it; each the game's frame (CGame::OnMainLoop) on a clock that moves 16 ms a
// frame. Main-thread CPU time with GL draws counted and not forwarded, C++ allocations counted
// on the main thread, against the 16.7 ms frame. One child process per run.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/GameFrames.h"
#include "bench/SampleData.h"
#include "engine/os/Timer.h"
#include "engine/video/gl/CGLCallRecorder.h"
#include "engine/video/gl/GLDispatch.h"
#include "framework/CGame.h"
#include "framework/EventHandler.h"
#include "framework/ZyGame.h"
#include "game/controller/CAIGame.h"
#include "platform/Clock.h"

namespace bench {
uint64_t MainThreadAllocations();   // game_menu_frame.cpp
}

namespace {

namespace fs = std::filesystem;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kBootFrames = 2000, kWarmUpFrames = 60, kFrames = 600;

struct SResult {
    bool ok = false;
    double medianMs = 0, p95Ms = 0, worstMs = 0;
    double draws = 0;
    uint64_t allocations = 0;
};

uint64_t g_draws = 0;
void GL_APIENTRY countDrawArrays(GLenum, GLint, GLsizei) { ++g_draws; }
void GL_APIENTRY countDrawElements(GLenum, GLsizei, GLenum, const void*) { ++g_draws; }
void GL_APIENTRY countClear(GLbitfield) {}

uint64_t g_benchUs = 0;
uint64_t benchClock() { return g_benchUs; }

struct Runner {
    ZyGame& shell;
    CGame* game = nullptr;

    void frame()
    {
        g_benchUs += 16000;
        game->OnMainLoop();
    }
    void tap(int x, int y)
    {
        shell.onTouchPress(1, x, y);
        frame();
        shell.onTouchRelease(1, x, y);
        frame();
    }
    bool until(int state, int limit)
    {
        for (int i = 0; i < limit && CAIGame::s_stateCurrent != state; ++i)
            frame();
        return CAIGame::s_stateCurrent == state;
    }
    // Taps every 20 frames until the state is reached.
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

void measureFrames(Runner& run, SResult& r)
{
    pravik::video::CGLCallRecorder gl(false);
    pravik::video::g_gl.glDrawArrays = countDrawArrays;
    pravik::video::g_gl.glDrawElements = countDrawElements;
    pravik::video::g_gl.glClear = countClear;
    for (int k = 0; k < kWarmUpFrames; ++k)
        run.frame();
    g_draws = 0;
    std::vector<double> ms;
    ms.reserve(kFrames);
    const uint64_t a0 = bench::MainThreadAllocations();
    for (int k = 0; k < kFrames; ++k) {
        const double t0 = bench::ThreadCpuMs();
        run.frame();
        ms.push_back(bench::ThreadCpuMs() - t0);
    }
    r.allocations = bench::MainThreadAllocations() - a0;
    r.draws = double(g_draws) / kFrames;
    bench::Percentiles(ms, r);
}

// In the child: the run folder args[0]; the tally when args[1] is "tally", else the pause menu.
void inLevelChild(const std::vector<std::string>& args, int out)
{
    const fs::path dir = args.empty() ? fs::path() : fs::path(args[0]);
    const bool tally = args.size() > 1 && args[1] == "tally";
    SResult r;
    if (bench::EnterRun(dir)) {
        ZyGame& shell = ZyGame::instance();
        if (shell.init()) {
            EventHandler::instance().setListener(&shell);
            if (bench::BootToMenu(shell, kBootFrames, 0) && CGame::GetGame()) {
                Runner run{shell, CGame::GetGame()};
                g_benchUs = platform::Clock::frameTimeMs() * 1000;
                pravik::os::Timer::setTimeSource(benchClock);
                CAIGame::s_isFirstLaunch = false;        // no tutorial questions
                CAIGame::m_isDeactivatedPopUp = true;   // nor pop-ups
                for (int i = 0; i < 300; ++i)
                    run.frame();
                run.tap(144, 666);
                if (run.until(STATE_ISLAND, 300)) {
                    for (int i = 0; i < 60; ++i)
                        run.frame();
                    run.tap(300, 371);
                    if (run.until(STATE_SELECT_WORLD_LEVEL, 300)) {
                        for (int i = 0; i < 60; ++i)
                            run.frame();
                        run.tap(78, 800);
                        if (run.tapUntil(STATE_INGAME, 3000)) {
                            for (int i = 0; i < 60; ++i)
                                run.frame();
                            if (!tally) {
                                CAIGame::ActivateIngameMenu();
                                if (run.until(STATE_INGAME_MENU, 10)) {
                                    measureFrames(run, r);
                                    r.ok = CAIGame::s_stateCurrent == STATE_INGAME_MENU;
                                }
                            } else {
                                CAIGame::SwitchState(STATE_LEVEL_COMPLETE);
                                run.frame();
                                for (int i = 0; i < 3000 && !CAIGame::s_bLoadingOverLvComplete; ++i)
                                    run.frame();
                                if (CAIGame::s_bLoadingOverLvComplete) {
                                    measureFrames(run, r);
                                    r.ok = CAIGame::m_bShowLevelCompleteWhenLoading != 0;
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    (void)!write(out, &r, sizeof r);
}
BENCH_CHILD("in-level screens", inLevelChild);

void report(benchmark::State& state, bool tally)
{
    if (bench::sampleData().empty())
        return state.SkipWithError("the sample-data builder failed");
    SResult r;
    for (auto _ : state) {
        const fs::path dir = fs::path(bench::sampleData()).parent_path() / (tally ? "tally-cpu" : "pause-cpu");
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::create_directory_symlink(fs::path(bench::sampleData()) / "app", dir / "app");
        r = bench::fromChild<SResult>("in-level screens", {dir.string(), tally ? "tally" : "pause"});
        if (!r.ok)
            return state.SkipWithError("the screen was not reached");
        state.SetIterationTime(r.medianMs / 1e3);
    }
    state.counters["median_ms"] = r.medianMs;
    state.counters["p95_ms"] = r.p95Ms;
    state.counters["worst_ms"] = r.worstMs;
    state.counters["frame_share_p95"] = r.p95Ms / kFrameMs;
    state.counters["draws_per_frame"] = r.draws;
    state.counters["allocs_after_warm_up"] = double(r.allocations);
}

void BM_PauseMenuFrameCpu(benchmark::State& state) { report(state, false); }
BENCHMARK(BM_PauseMenuFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_LevelCompleteTallyFrameCpu(benchmark::State& state) { report(state, true); }
BENCHMARK(BM_LevelCompleteTallyFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
