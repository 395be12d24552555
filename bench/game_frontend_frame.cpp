// Front-end frames of the settings and extras: the whole program in process on the sample data,
// headless, booted to the main menu, then by taps into a screen. Measured: the volume sliders
// while a knob is dragged to and fro, the game modes while the carousel steps, the achievements
// while their pages turn, and the about text scrolling (its whole text wrapped at each paint);
// each the game's frame (CGame::OnMainLoop) on a clock that moves 16 ms a frame. Main-thread CPU
// time with GL draws counted and not forwarded, C++ allocations counted on the main thread,
// against the 16.7 ms frame. One child process per run.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/GameFrames.h"
#include "bench/SampleData.h"
#include "engine/os/Timer.h"
#include "framework/EventHandler.h"
#include "platform/Clock.h"

namespace {

namespace fs = std::filesystem;
using bench::Runner;
using bench::SResult;
constexpr int kBootFrames = 2000;

enum EScreen { kSliders, kModes, kAchievements, kAbout };

// The way from the settled main menu to the screen; false when it is not reached.
bool reach(Runner& run, EScreen screen)
{
    switch (screen) {
    case kSliders:
        run.tap(158, 968);
        if (!run.until(STATE_OPTIONS_MAIN_MENU, 300))
            return false;
        run.idle(120);
        run.tap(460, 830);
        return run.until(STATE_SOUND_SETTING_NEW, 300);
    case kModes:
        run.tap(450, 648);
        if (!run.until(STATE_BONUS_SETTING, 300))
            return false;
        run.idle(120);
        run.tap(144, 666);
        return run.until(STATE_GAME_MODES, 300);
    case kAchievements:
    case kAbout:
        run.tap(56, 968);
        if (!run.until(STATE_INFORMATION, 300))
            return false;
        run.idle(120);
        if (screen == kAbout) {
            run.tap(144, 666);
            return run.until(STATE_ABOUT, 300);
        }
        run.tap(460, 830);
        if (!run.until(STATE_RECORD, 300))
            return false;
        run.idle(120);
        run.tap(460, 830);
        return run.until(STATE_ACHIEVEMENT, 300);
    }
    return false;
}

// Frame i of the screen's activity.
void activity(Runner& run, EScreen screen, int i)
{
    switch (screen) {
    case kSliders: {  // the effects knob dragged left 10 frames, right 10, lifted
        const int t = i % 22;
        const int x = t <= 10 ? 430 - 35 * t : 80 + 35 * (t - 10);
        if (t == 0)
            run.shell.onTouchPress(1, x, 390);
        else if (t < 21)
            run.shell.onTouchMove(1, x, 390);
        else
            run.shell.onTouchRelease(1, x, 390);
        break;
    }
    case kModes:  // the arrow below the front panel, every 15 frames
        if (i % 15 == 0)
            run.shell.onTouchPress(1, 242, 729);
        else if (i % 15 == 1)
            run.shell.onTouchRelease(1, 242, 729);
        break;
    case kAchievements: {  // next page twice, previous twice
        const int t = i % 120;
        const int x = (i / 60) % 2 == 0 ? 434 : 212;
        if (t % 30 == 0)
            run.shell.onTouchPress(1, x, 948);
        else if (t % 30 == 1)
            run.shell.onTouchRelease(1, x, 948);
        break;
    }
    case kAbout: break;
    }
    run.frame();
}

void frontEndChild(const std::vector<std::string>& args, int out)
{
    const fs::path dir = args.empty() ? fs::path() : fs::path(args[0]);
    const EScreen screen = EScreen(args.size() > 1 ? std::atoi(args[1].c_str()) : 0);
    SResult r;
    bench::FromMainMenu(dir, kBootFrames, [&](bench::Runner& run) {
        run.idle(300);  // the menu settles
        const int state = CAIGame::s_stateCurrent;
        if (state == STATE_MAIN && reach(run, screen)) {
            const int reached = CAIGame::s_stateCurrent;
            run.idle(60);
            bench::measureFrames([&](int i) { activity(run, screen, i); }, r);
            r.ok = CAIGame::s_stateCurrent == reached;
        }
    });
    (void)!write(out, &r, sizeof r);
}
BENCH_CHILD("front-end frame", frontEndChild);

void report(benchmark::State& state, EScreen screen, const char* folder)
{
    if (bench::sampleData().empty())
        return state.SkipWithError("the sample-data builder failed");
    SResult r;
    for (auto _ : state) {
        const fs::path dir = fs::path(bench::sampleData()).parent_path() / folder;
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::create_directory_symlink(fs::path(bench::sampleData()) / "app", dir / "app");
        r = bench::fromChild<SResult>("front-end frame", {dir.string(), std::to_string(int(screen))});
        if (!r.ok)
            return state.SkipWithError("the screen was not reached");
        state.SetIterationTime(r.medianMs / 1e3);
    }
    bench::SetFrameCounters(state, r);
}

void BM_VolumeSliderDragFrameCpu(benchmark::State& state) { report(state, kSliders, "sliders-cpu"); }
BENCHMARK(BM_VolumeSliderDragFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_GameModesStepFrameCpu(benchmark::State& state) { report(state, kModes, "modes-cpu"); }
BENCHMARK(BM_GameModesStepFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_AchievementsPageFrameCpu(benchmark::State& state) { report(state, kAchievements, "achievements-cpu"); }
BENCHMARK(BM_AchievementsPageFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_AboutScrollFrameCpu(benchmark::State& state) { report(state, kAbout, "about-cpu"); }
BENCHMARK(BM_AboutScrollFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
