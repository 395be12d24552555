// The main menu's frame shown in a desktop window: the whole program on the sample data through
// the sdl backend (SDL's X11 driver on a private Xvfb server), the settled menu drawn, read back
// and scaled into windows of 1280x720 and 1920x1080 against the picture's own 600x1024, side by
// side in one run. Each size is a child process of its own on the same server; wall time of
// update, paint, present and finish, the median over the measured frames. The ratios against the
// unscaled window say what the scaling costs a frame. Skipped with a message without Xvfb.

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/GameFrames.h"
#include "bench/SampleData.h"
#include "engine/os/Timer.h"
#include "engine/video/gl/GLDispatch.h"
#include "framework/CGame.h"
#include "framework/EventHandler.h"
#include "framework/Screen.h"
#include "framework/ZyGame.h"
#include "game/controller/CAIGame.h"
#include "platform/Clock.h"
#include "platform/WindowSettings.h"
#include "tests/support/Xvfb.h"

namespace {

namespace fs = std::filesystem;
using WallClock = std::chrono::steady_clock;
constexpr int kBootFrames = 2000, kSettleFrames = 300, kWarmUpFrames = 60, kFrames = 400;

struct SScaled {
    bool ok = false;
    int windowW = 0, windowH = 0;  // the window the frames were shown in
    double medianMs = 0, p95Ms = 0, worstMs = 0;
};

uint64_t g_scaledUs = 0;
uint64_t scaledClock() { return g_scaledUs; }

// The game's window: the one SDL made (ids count from 1 in a process).
SDL_Window* sdlWindow()
{
    for (Uint32 id = 1; id < 16; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id))
            return w;
    return nullptr;
}

// In the child: args are the run folder, the X display and the window's width and height.
void scaledChild(const std::vector<std::string>& args, int out)
{
    SScaled r;
    if (args.size() == 4 && bench::EnterRun(args[0])) {
        setenv("DISPLAY", args[1].c_str(), 1);
        setenv("QUENDRAX_VIDEO", "sdl", 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        const std::string settings = (fs::path(args[0]) / "window.cfg").string();
        std::ofstream(settings) << "0 0 " << args[2] << ' ' << args[3] << " 0\n";
        platform::video_set_settings_path(settings);
        CGame* game = bench::BootGame(kBootFrames, kSettleFrames);
        if (SDL_Window* w = game ? sdlWindow() : nullptr) {
            SDL_GetWindowSize(w, &r.windowW, &r.windowH);
            g_scaledUs = platform::Clock::frameTimeMs() * 1000;
            pravik::os::Timer::setTimeSource(scaledClock);
            auto frame = [&] {
                g_scaledUs += 16000;
                game->OnMainLoop();
                Screen::instance().swapBuffers();
                pravik::video::g_gl.glFinish();
            };
            for (int i = 0; i < kWarmUpFrames; ++i)
                frame();
            std::vector<double> ms;
            ms.reserve(kFrames);
            for (int i = 0; i < kFrames; ++i) {
                const WallClock::time_point t0 = WallClock::now();
                frame();
                ms.push_back(std::chrono::duration<double, std::milli>(WallClock::now() - t0).count());
            }
            bench::Percentiles(ms, r);
            r.ok = CAIGame::s_stateCurrent == STATE_MAIN;
        }
    }
    (void)!write(out, &r, sizeof r);
}
BENCH_CHILD("scaled menu frame", scaledChild);

void BM_MainMenuScaledPresent(benchmark::State& state)
{
    if (bench::sampleData().empty())
        return state.SkipWithError("the sample-data builder failed");
    if (!test::onPath("Xvfb"))
        return state.SkipWithError("Xvfb is not installed: no window to present into");
    struct SSize {
        int w, h;
        const char* name;
    };
    static constexpr SSize kSizes[] = {{600, 1024, "600x1024"}, {1280, 720, "1280x720"}, {1920, 1080, "1920x1080"}};
    SScaled results[3];
    for (auto _ : state) {
        const test::Xvfb server("2560x1600x24");
        if (server.display().empty())
            return state.SkipWithError("Xvfb did not start");
        for (int i = 0; i < 3; ++i) {
            const fs::path run =
                fs::path(bench::sampleData()).parent_path() / (std::string("scaled-") + kSizes[i].name);
            fs::remove_all(run);
            fs::create_directories(run / "data");
            fs::create_directory_symlink(fs::path(bench::sampleData()) / "app", run / "app");
            results[i] = bench::fromChild<SScaled>(
                "scaled menu frame",
                {run.string(), server.display(), std::to_string(kSizes[i].w), std::to_string(kSizes[i].h)});
            if (!results[i].ok)
                return state.SkipWithError("the settled main menu was not reached in a window");
            if (results[i].windowW != kSizes[i].w || results[i].windowH != kSizes[i].h)
                return state.SkipWithError("a window was not given the size asked for");
        }
        state.SetIterationTime(results[0].medianMs / 1e3);
    }
    for (int i = 0; i < 3; ++i) {
        const std::string size = kSizes[i].name;
        state.counters["median_ms_" + size] = results[i].medianMs;
        state.counters["p95_ms_" + size] = results[i].p95Ms;
        if (i > 0)
            state.counters["ratio_" + size] = results[i].medianMs / results[0].medianMs;
    }
}
BENCHMARK(BM_MainMenuScaledPresent)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
