// World-map and level-selection frames: the whole program in process on the sample data,
// headless, booted to the main menu, then by taps into the world map. Measured: 600 map frames
// through fast drags one way and the other and their coasting, then 600 settled frames of
// location 0's level selection; each the game's frame (update, paint, overlay, batch flush:
// CGame::OnMainLoop) on a clock that moves 16 ms a frame. Main-thread CPU time with GL draws and
// clears counted and not forwarded, C++ allocations counted on the main thread (the counter of
// game_menu_frame.cpp), against the 16.7 ms frame. One child process per run.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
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

namespace {

namespace fs = std::filesystem;
using bench::benchClock;
using bench::g_benchUs;
using bench::measureFrames;
using bench::Runner;
using bench::SResult;
constexpr int kBootFrames = 2000;

// Frame i of a cycle of fast drags, left then right, each followed by its coasting.
void dragCycle(Runner& run, int i)
{
    constexpr int kCycle = 60;
    const int t = i % kCycle;
    const int dx = (i / kCycle) % 2 == 0 ? -100 : 100;
    if (t == 0)
        run.shell.onTouchPress(1, 300 - dx / 2, 600);
    else if (t == 3)
        run.shell.onTouchMove(1, 300 + dx / 2, 600);
    else if (t == 4)
        run.shell.onTouchRelease(1, 300 + dx / 2, 600);
    run.frame();
}

// In the child: the run folder args[0]; the level selection when args[1] is "levels".
void mapChild(const std::vector<std::string>& args, int out)
{
    const fs::path dir = args.empty() ? fs::path() : fs::path(args[0]);
    const bool levels = args.size() > 1 && args[1] == "levels";
    SResult r;
    bench::FromMainMenu(dir, kBootFrames, [&](bench::Runner& run) {
        for (int i = 0; i < 300; ++i)
            run.frame();  // the menu settles
        run.tap(144, 666);
        if (run.until(STATE_ISLAND, 300)) {
            for (int i = 0; i < 60; ++i)
                run.frame();
            if (!levels) {
                measureFrames([&](int i) { dragCycle(run, i); }, r);
                r.ok = CAIGame::s_stateCurrent == STATE_ISLAND;
            } else {
                run.tap(300, 371);
                if (run.until(STATE_SELECT_WORLD_LEVEL, 300)) {
                    for (int i = 0; i < 60; ++i)
                        run.frame();
                    measureFrames([&](int) { run.frame(); }, r);
                    r.ok = CAIGame::s_stateCurrent == STATE_SELECT_WORLD_LEVEL;
                }
            }
        }
    });
    (void)!write(out, &r, sizeof r);
}
BENCH_CHILD("map frame", mapChild);

void report(benchmark::State& state, bool levels)
{
    if (bench::sampleData().empty())
        return state.SkipWithError("the sample-data builder failed");
    SResult r;
    for (auto _ : state) {
        const fs::path dir = fs::path(bench::sampleData()).parent_path() / (levels ? "levels-cpu" : "map-cpu");
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::create_directory_symlink(fs::path(bench::sampleData()) / "app", dir / "app");
        r = bench::fromChild<SResult>("map frame", {dir.string(), levels ? "levels" : "map"});
        if (!r.ok)
            return state.SkipWithError("the screen was not reached");
        state.SetIterationTime(r.medianMs / 1e3);
    }
    bench::SetFrameCounters(state, r);
}

void BM_WorldMapDragFrameCpu(benchmark::State& state) { report(state, false); }
BENCHMARK(BM_WorldMapDragFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_LevelSelectionFrameCpu(benchmark::State& state) { report(state, true); }
BENCHMARK(BM_LevelSelectionFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
