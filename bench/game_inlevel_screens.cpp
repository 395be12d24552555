// Frames of the screens over a level: the whole program in process on the sample data, headless,
// booted to the main menu, then by taps through the world map into location 0's first level
// (the tutorial questions and pop-ups answered beforehand). Measured: 600 frames of the pause
// menu over the frozen level, and 600 frames of the level-complete tally once the next level
// has loaded behind it; each the game's frame (CGame::OnMainLoop) on a clock that moves 16 ms a
// frame. Main-thread CPU time with GL draws counted and not forwarded, C++ allocations counted
// on the main thread, against the 16.7 ms frame; the sound engine on the frames' clock, its
// allocations counted too. One child process per run.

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

namespace {

namespace fs = std::filesystem;
constexpr int kBootFrames = 2000;
using bench::Runner;
using bench::SResult;

// In the child: the run folder args[0]; the tally when args[1] is "tally", else the pause menu.
void inLevelChild(const std::vector<std::string>& args, int out)
{
    const fs::path dir = args.empty() ? fs::path() : fs::path(args[0]);
    const bool tally = args.size() > 1 && args[1] == "tally";
    SResult r;
    bench::FromMainMenu(dir, kBootFrames, [&](bench::Runner& run) {
        if (bench::FirstLevelChosen(run)) {
            if (run.tapUntil(STATE_INGAME, 3000)) {
                for (int i = 0; i < 60; ++i)
                    run.frame();
                if (!tally) {
                    CAIGame::ActivateIngameMenu();
                    if (run.until(STATE_INGAME_MENU, 10)) {
                        bench::measureFrames([&](int) { run.frame(); }, r);
                        r.ok = CAIGame::s_stateCurrent == STATE_INGAME_MENU;
                    }
                } else {
                    // Sounds load at their first play: a player's first win heard
                    // the tally's already.
                    CAIGame::SND_PlaySFXSound(SND_SCORE_COUNT);
                    CAIGame::SND_PlaySFXSound(SND_SCORE_COUNT_END);
                    CAIGame::SwitchState(STATE_LEVEL_COMPLETE);
                    run.frame();
                    for (int i = 0; i < 3000 && !CAIGame::s_bLoadingOverLvComplete; ++i)
                        run.frame();
                    if (CAIGame::s_bLoadingOverLvComplete) {
                        run.idle(60);  // the lines' entrance: the batch reaches its size
                        bench::measureFrames([&](int) { run.frame(); }, r);
                        r.ok = CAIGame::m_bShowLevelCompleteWhenLoading != 0;
                    }
                }
            }
        }
    });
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
    bench::SetFrameCounters(state, r);
}

void BM_PauseMenuFrameCpu(benchmark::State& state) { report(state, false); }
BENCHMARK(BM_PauseMenuFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_LevelCompleteTallyFrameCpu(benchmark::State& state) { report(state, true); }
BENCHMARK(BM_LevelCompleteTallyFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
