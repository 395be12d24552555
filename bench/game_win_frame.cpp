// The win's frames: the whole program in process on the sample data, headless, booted to the
// main menu (no tutorial questions, no pop-ups), then by taps into location 0's first story level
// through its start panel; once play runs the level is won
// with 3 multiplier pickups, so the win plays the goal star's flight and three star explosions
// (nine effects). Measured: every frame of state 17, each the game's frame (update, paint,
// overlay, batch flush: CGame::OnMainLoop) on a clock that moves 16 ms a frame. Main-thread CPU
// time with GL draws counted and not forwarded, against the 16.7 ms frame. One child process.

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

struct SResult {
    bool ok = false;
    double medianMs = 0, p95Ms = 0, worstMs = 0;
    double draws = 0;  // per frame
    int frames = 0;
    int explosions = 0;
};

void winChild(const std::vector<std::string>& args, int out)
{
    const fs::path dir = args.empty() ? fs::path() : fs::path(args[0]);
    SResult r;
    bench::FromMainMenu(dir, kBootFrames, [&](bench::Runner& run) {
        if (bench::FirstLevelChosen(run)) {
            // The loading waits for a tap at its last step; the level start panel
            // then takes one once its 500 ms are over, and play begins.
            bool inPlay = run.tapUntil(STATE_LEVEL_START, 3000);
            if (inPlay) {
                run.idle(40);
                run.tap(300, 512);
                inPlay = run.until(STATE_INGAME, 60);
            }
            if (inPlay) {
                for (int i = 0; i < 30; ++i)
                    run.frame();
                CAIGame::s_ballsCollected = 3;
                CAIGame::WinLevel();
                if (run.until(STATE_END_LEVEL_EXPLOSION, 600)) {
                    pravik::video::CGLCallRecorder gl(false);
                    pravik::video::g_gl.glDrawArrays = bench::countDrawArrays;
                    pravik::video::g_gl.glDrawElements = bench::countDrawElements;
                    pravik::video::g_gl.glClear = bench::countClear;
                    std::vector<double> ms;
                    bench::g_draws = 0;
                    while (CAIGame::s_stateCurrent == STATE_END_LEVEL_EXPLOSION && ms.size() < 2000) {
                        const double t0 = bench::ThreadCpuMs();
                        run.frame();
                        ms.push_back(bench::ThreadCpuMs() - t0);
                    }
                    r.frames = int(ms.size());
                    r.draws = ms.empty() ? 0 : double(bench::g_draws) / double(ms.size());
                    r.explosions = CAIGame::s_endLvlEffectCount;
                    bench::Percentiles(ms, r);
                    r.ok = r.frames > 0 && r.explosions == 3;
                }
            }
        }
    });
    (void)!write(out, &r, sizeof r);
}
BENCH_CHILD("win frame", winChild);

void BM_WinExplosionFrameCpu(benchmark::State& state)
{
    if (bench::sampleData().empty())
        return state.SkipWithError("the sample-data builder failed");
    SResult r;
    for (auto _ : state) {
        const fs::path dir = fs::path(bench::sampleData()).parent_path() / "win-cpu";
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::create_directory_symlink(fs::path(bench::sampleData()) / "app", dir / "app");
        r = bench::fromChild<SResult>("win frame", {dir.string()});
        if (!r.ok)
            return state.SkipWithError("the win was not played out");
        state.SetIterationTime(r.medianMs / 1e3);
    }
    state.counters["median_ms"] = r.medianMs;
    state.counters["p95_ms"] = r.p95Ms;
    state.counters["worst_ms"] = r.worstMs;
    state.counters["frame_share_p95"] = r.p95Ms / bench::kFrameMs;
    state.counters["draws_per_frame"] = r.draws;
    state.counters["frames"] = r.frames;
}
BENCHMARK(BM_WinExplosionFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
