// The level editor's playtest: the verdict of a three-minute level (Green Hills 1, the casual
// player's two to three minutes) on three seeds, each an undrawn game of its own, against the same
// three games drawn, in wall-clock seconds and as a ratio; and the editor's frame (the whole
// program in process, headless, the main thread's CPU time a frame) while a playtest's games run
// beside it, against its frame without one.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/GameFrames.h"
#include "bench/SampleData.h"
#include "engine/os/Timer.h"
#include "framework/EventHandler.h"
#include "game/autoplayer/Playtest.h"
#include "game/screens/LevelEditorState.h"
#include "platform/Clock.h"

namespace {

namespace fs = std::filesystem;
using bench::Runner;
using bench::SResult;

constexpr int kSeeds = 3;
const char* kLevel = "/levels/story/0-01.level";

// The game beside the benchmark's program, as a playtest inside the game finds it.
std::string gameProgram()
{
    std::error_code ec;
    return (fs::read_symlink("/proc/self/exe", ec).parent_path() / "quendrax").string();
}

// Three seeds played one after another; the wall-clock seconds and the verdict.
double playSeconds(bool drawn, playtest::Verdict& v)
{
    playtest::Options o;
    o.seeds = kSeeds;
    o.program = gameProgram();
    o.data = (fs::path(bench::sampleData()) / "app/native/data").string();
    o.drawn = drawn;
    const auto t0 = std::chrono::steady_clock::now();
    v = playtest::Play(std::string(QUENDRAX_SOURCE_DIR) + kLevel, o);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_EditorVerdictUndrawnVsDrawn(benchmark::State& state)
{
    if (bench::sampleData().empty())
        return state.SkipWithError("the sample-data builder failed");
    if (!fs::exists(gameProgram()))
        return state.SkipWithError("the game is missing beside the benchmark");
    double undrawn = 0, drawn = 0;
    playtest::Verdict a, b;
    for (auto _ : state) {
        undrawn = playSeconds(false, a);
        drawn = playSeconds(true, b);
        if (!a.error.empty() || !b.error.empty())
            return state.SkipWithError("a playtest could not run");
        state.SetIterationTime(undrawn);
    }
    state.counters["verdict_s"] = undrawn;
    state.counters["drawn_s"] = drawn;
    state.counters["drawn_over_verdict"] = undrawn > 0 ? drawn / undrawn : 0;
    state.counters["median_min"] = a.medianMinutes;
    state.counters["won"] = a.won;
    state.counters["same_verdict"] = a.Line() == b.Line() ? 1 : 0;
}
BENCHMARK(BM_EditorVerdictUndrawnVsDrawn)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

// The editor open on a copy of the level, its frames measured with a playtest running or not.
void editorChild(const std::vector<std::string>& args, int out)
{
    const fs::path dir = args.empty() ? fs::path() : fs::path(args[0]);
    const bool withPlaytest = args.size() > 1 && args[1] == "1";
    SResult r;
    bench::FromMainMenu(dir, 2000, [&](bench::Runner& run) {
        run.idle(60);
        const std::string folder = (dir / "levels").string();
        fs::create_directories(folder);
        fs::copy_file(std::string(QUENDRAX_SOURCE_DIR) + kLevel, folder + "/green-hills.level",
                      fs::copy_options::overwrite_existing);
        CAIGame::OpenLevelEditor(folder, "green-hills.level");
        if (run.until(STATE_LEVEL_EDITOR, 600)) {
            run.idle(30);
            if (withPlaytest) {
                playtest::SetDefaults(gameProgram(), (dir / "app/native/data").string());
                level_editor::Editor().playtest.Start(folder + "/green-hills.level", kSeeds);
            }
            // A finger paints across the field while the frames are measured.
            bench::measureFrames(
                [&](int i) {
                    const int t = i % 40, x = 40 + t * 13, y = 300 + (i / 40 % 8) * 24;
                    if (t == 0)
                        run.shell.onTouchPress(1, x, y);
                    else if (t < 39)
                        run.shell.onTouchMove(1, x, y);
                    else
                        run.shell.onTouchRelease(1, x, y);
                    run.frame();
                },
                r);
            r.ok = CAIGame::s_stateCurrent == STATE_LEVEL_EDITOR &&
                   (!withPlaytest || level_editor::Editor().playtest.Running());
            level_editor::Editor().playtest.Cancel();
        }
    });
    (void)!write(out, &r, sizeof r);
}
BENCH_CHILD("editor frame", editorChild);

void editorFrame(benchmark::State& state, bool withPlaytest, const char* folder)
{
    if (bench::sampleData().empty())
        return state.SkipWithError("the sample-data builder failed");
    SResult r;
    for (auto _ : state) {
        const fs::path dir = fs::path(bench::sampleData()).parent_path() / folder;
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::create_directory_symlink(fs::path(bench::sampleData()) / "app", dir / "app");
        r = bench::fromChild<SResult>("editor frame", {dir.string(), withPlaytest ? "1" : "0"});
        if (!r.ok)
            return state.SkipWithError("the editor was not reached, or its playtest ended too soon");
        state.SetIterationTime(r.medianMs / 1e3);
    }
    bench::SetFrameCounters(state, r);
}

void BM_EditorFrameCpu(benchmark::State& state) { editorFrame(state, false, "editor-cpu"); }
BENCHMARK(BM_EditorFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_EditorFrameCpuWhilePlaytest(benchmark::State& state) { editorFrame(state, true, "editor-playtest-cpu"); }
BENCHMARK(BM_EditorFrameCpuWhilePlaytest)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
