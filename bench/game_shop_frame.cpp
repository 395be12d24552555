// Shop frames: the whole program in process on the sample data, headless, booted to the main
// menu. Measured: 600 frames of the first category's buy list with a finger held on its first
// row (the layout layers, rows, gauge, price box and texts), and 600 frames of the slot machine's screen
// with its reels spinning (the build switch cleared as a script's test line would). Main-thread
// CPU time with GL draws counted, and allocations after warm-up, against the 16.7 ms frame. One
// child process per run.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/GameFrames.h"
#include "bench/SampleData.h"
#include "engine/os/Timer.h"
#include "framework/CGame.h"
#include "framework/EventHandler.h"
#include "framework/ScreenGeometry.h"
#include "framework/ZyGame.h"
#include "game/controller/CAIGame.h"
#include "game/draw/LayoutPaint.h"
#include "platform/Clock.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBootFrames = 2000;

// In the child: the run folder args[0]; the machine when args[1] is "machine".
void shopChild(const std::vector<std::string>& args, int out)
{
    const fs::path dir = args.empty() ? fs::path() : fs::path(args[0]);
    const bool machine = args.size() > 1 && args[1] == "machine";
    bench::SResult r;
    bench::FromMainMenu(dir, kBootFrames, [&](bench::Runner& run) {
        for (int i = 0; i < 300; ++i)
            run.frame();  // the menu settles
        if (!machine) {
            run.tap(480, 800);
            if (run.until(STATE_SHOP, 300)) {
                for (int i = 0; i < 30; ++i)
                    run.frame();
                run.tap(320, 339);
                if (run.until(STATE_SHOP_BUY, 300)) {
                    // A tap on each row, then a finger held on the first row's tile: its
                    // pressed look, the price box and the texts every frame.
                    for (int row = 5; row >= 0; --row)
                        run.tap(100 + 200 * (row % 3), 330 + 170 * (row / 3));
                    run.shell.onTouchPress(1, 100, 330);
                    bench::measureFrames([&](int) { run.frame(); }, r);
                    run.shell.onTouchRelease(1, 100, 330);
                    r.ok = CAIGame::s_stateCurrent == STATE_SHOP_BUY;
                }
            }
        } else {
            DisableShopForNOOK = false;
            CAIGame::SwitchState(STATE_SLOT_MACHINE_MENU);
            if (run.until(STATE_SLOT_MACHINE_MENU, 60)) {
                for (int i = 0; i < 30; ++i)
                    run.frame();
                int wm = 0, hm = 0;
                layout_paint::FrameSize(CAIGame::GetGUISprite(25), 79, wm, hm);
                run.tap(Screen_Width() / 2, Screen_Height() / 2 + 50 + 3 * hm / 2);  // play, under the machine
                for (int i = 0; i < 30; ++i)
                    run.frame();
                CAIGame* game = CAIGame::GetInstance();
                bench::measureFrames([&](int) { run.frame(); }, r);
                r.ok = CAIGame::s_stateCurrent == STATE_SLOT_MACHINE_MENU && game && game->m_slotMachine.state == 2;
            }
        }
    });
    (void)!write(out, &r, sizeof r);
}
BENCH_CHILD("shop frame", shopChild);

void report(benchmark::State& state, bool machine)
{
    if (bench::sampleData().empty())
        return state.SkipWithError("the sample-data builder failed");
    bench::SResult r;
    for (auto _ : state) {
        const fs::path dir = fs::path(bench::sampleData()).parent_path() / (machine ? "machine-cpu" : "shop-cpu");
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::create_directory_symlink(fs::path(bench::sampleData()) / "app", dir / "app");
        r = bench::fromChild<bench::SResult>("shop frame", {dir.string(), machine ? "machine" : "shop"});
        if (!r.ok)
            return state.SkipWithError("the screen was not reached");
        state.SetIterationTime(r.medianMs / 1e3);
    }
    bench::SetFrameCounters(state, r);
}

void BM_ShopBuyListFrameCpu(benchmark::State& state) { report(state, false); }
BENCHMARK(BM_ShopBuyListFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_SlotMachineSpinFrameCpu(benchmark::State& state) { report(state, true); }
BENCHMARK(BM_SlotMachineSpinFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
