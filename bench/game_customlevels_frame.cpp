// The Custom levels page with a heavy player's folder: the whole program in process on the sample
// data, headless, booted to the main menu, then the page opened by its button. The folder holds
// 64 sets of 200 levels, each a valid level of about 250 KB (one file hard-linked, so the disk
// holds it once), or of 2 KB, and a scores.txt of about 250 KB. Measured: the frames that open the page (the
// listing), then 600 frames of the page while its levels compile a few a frame and a row is
// tapped every 30 frames (its focus moves); the game's frame (CGame::OnMainLoop) on a clock that
// moves 16 ms a frame. Main-thread CPU time with GL draws counted and not forwarded, against the
// 16.7 ms frame. One child process per run.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
constexpr int kBootFrames = 2000, kSets = 64, kLevels = 200;
constexpr size_t kLevelBytes = 250 * 1024;

struct SPageResult : bench::SResult {
    double openWorstMs = 0;  // the worst frame from the button's tap to the page
};

// A level the casual player wins, made `bytes` long by its notes.
std::string levelOf(size_t bytes)
{
    std::string text =
        "# Kite: a long level file.\nsize 3 1\nlegend A plain-green\nmap\nA.A\n"
        "single-racket x=36 y=20 start=1 protagonist=1 enabled=1\n";
    while (text.size() < bytes)
        text += "# a note the level keeps for its maker, as long lines of plain words go\n";
    return text;
}

void makeFolder(const fs::path& levels, size_t levelBytes)
{
    fs::create_directories(levels);
    const fs::path one = levels / "one.bin";
    std::ofstream(one, std::ios::binary) << levelOf(levelBytes);
    std::string scores;
    for (int s = 0; s < kSets; ++s) {
        char set[32];
        std::snprintf(set, sizeof set, "set-%02d", s);
        fs::create_directories(levels / set);
        for (int l = 0; l < kLevels; ++l) {
            char name[32];
            std::snprintf(name, sizeof name, "level-%03d.level", l);
            fs::create_hard_link(one, levels / set / name);
            if (scores.size() < kLevelBytes)
                scores += std::to_string(1000 + l) + " " + set + "/" + name + "\n";
        }
    }
    std::ofstream(levels / "scores.txt", std::ios::binary) << scores;
}

void pageChild(const std::vector<std::string>& args, int out)
{
    const fs::path dir = args.empty() ? fs::path() : fs::path(args[0]);
    SPageResult r;
    setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    bench::FromMainMenu(dir, kBootFrames, [&](bench::Runner& run) {
        run.idle(300);  // the menu settles
        run.shell.onTouchPress(1, 505, 973);
        run.frame();
        run.shell.onTouchRelease(1, 505, 973);
        for (int i = 0; i < 300 && CAIGame::s_stateCurrent != STATE_CUSTOM_LEVELS; ++i) {
            const double t0 = bench::ThreadCpuMs();
            run.frame();
            r.openWorstMs = std::max(r.openWorstMs, bench::ThreadCpuMs() - t0);
        }
        if (CAIGame::s_stateCurrent == STATE_CUSTOM_LEVELS) {
            run.idle(60);
            bench::measureFrames(
                [&](int i) {
                    const int y = 500 + 56 * (1 + (i / 30) % 6);  // never the focused row: no level starts
                    if (i % 30 == 0)
                        run.shell.onTouchPress(1, 300, y);
                    else if (i % 30 == 1)
                        run.shell.onTouchRelease(1, 300, y);
                    run.frame();
                },
                r);
            r.ok = CAIGame::s_stateCurrent == STATE_CUSTOM_LEVELS;
        }
    });
    (void)!write(out, &r, sizeof r);
}
BENCH_CHILD("custom levels frame", pageChild);

// state.range(0): each level's bytes. Levels of 250 KB are still compiling (a few a frame) while
// the frames are measured; small ones are all compiled within the first frames, so the page's
// own frame (its rows drawn, its focus moved) is what is measured.
void BM_CustomLevelsHeavyFolderFrameCpu(benchmark::State& state)
{
    if (bench::sampleData().empty())
        return state.SkipWithError("the sample-data builder failed");
    SPageResult r;
    for (auto _ : state) {
        const fs::path dir = fs::path(bench::sampleData()).parent_path() / "custom-levels-cpu";
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::create_directory_symlink(fs::path(bench::sampleData()) / "app", dir / "app");
        makeFolder(dir / "xdg/quendrax/levels", size_t(state.range(0)));
        r = bench::fromChild<SPageResult>("custom levels frame", {dir.string()});
        fs::remove_all(dir);
        if (!r.ok)
            return state.SkipWithError("the page was not reached");
        state.SetIterationTime(r.medianMs / 1e3);
    }
    bench::SetFrameCounters(state, r);
    state.counters["open_worst_ms"] = r.openWorstMs;
}
BENCHMARK(BM_CustomLevelsHeavyFolderFrameCpu)
    ->Arg(int(kLevelBytes))
    ->Arg(2 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

}  // namespace
