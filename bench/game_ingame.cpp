// One frame of level play (StateInGameUpdate) on the densest sample level (story level 50, 570
// brick groups) with 30 balls in play, served from the bottom at spread angles and topped up
// between frames when some are lost: the mean and the 99th percentile of a frame, against the
// 16.7 ms of a 60 Hz frame (the simulation's share is meant to stay below 3 ms at the p99).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include "bench/AngleTables.h"
#include "bench/GameFrames.h"
#include "bench/SampleData.h"
#include "engine/io/CFileSystem.h"
#include "engine/os/Timer.h"
#include "framework/ResourceContext.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/controller/CSaveWriter.h"
#include "game/play/CAIBall.h"

namespace {

constexpr int kLevel = 50, kBalls = 30, kFrameMs = 17;
uint64_t g_nowUs = 1000000;
uint64_t now() { return g_nowUs; }

struct SLevelInPlay {
    SLevelInPlay()
    {
        const std::string sample = bench::sampleData();
        ok = !sample.empty();
        if (!ok)
            return;
        pravik::os::Timer::setTimeSource(now);
        fs->addFolderFileArchive((sample + "/app/native/data").c_str(), false, false);
        scope = new CScopedResourceContext(SResourceContext{fs.get(), nullptr});
        save = std::filesystem::temp_directory_path() / ("quendrax-bench-ingame-" + std::to_string(getpid()));
        bench::RemoveAngleTables();
        CAIGame::ReleaseStaticData();
        game = new CAIGame;
        CAIGame::SetSaveFolder(save.string() + "/");
        ViDuz::Pack_Open("16");
        CAIGame::LoadGlobals();
        CAIGame::LoadMasksAndTemplate();
        ViDuz::Pack_Close();
        bench::InstallAngleTables();
        CAIGame::_game_mode = 9;
        CAIGame::_currentPlace = 3;
        CAIGame::LevelInit(kLevel);
        CAIGame::CreateBalls();
        CAIGame::s_stateCurrent = STATE_INGAME;
        CAIGame::_life = 1000000;
        CAIGame::s_gameTimeLeft = int64_t(1) << 40;
        CAIGame::SetBallLaunched(true);
        CAIGame::_drawPress5 = false;
        topUp();
    }
    ~SLevelInPlay()
    {
        if (!ok)
            return;
        CSaveWriter::Get().WaitIdle();
        CAIGame::ClearBalls();
        bench::RemoveAngleTables();  // the tables are the benchmark's own
        CAIGame::ReleaseStaticData();
        delete game;
        delete scope;
        pravik::os::Timer::setTimeSource(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(save, ec);
    }
    // Balls up to 30, served from the bottom middle, each at its own angle upwards.
    void topUp() { bench::FeedBalls(kBalls, m_served); }
    bool ok = false;
    boost::intrusive_ptr<pravik::io::CFileSystem> fs{new pravik::io::CFileSystem()};
    CScopedResourceContext* scope = nullptr;
    std::filesystem::path save;
    CAIGame* game = nullptr;
    int m_served = 0;
};

void BM_InGameUpdateDensest30Balls(benchmark::State& state)
{
    SLevelInPlay level;
    if (!level.ok) {
        state.SkipWithError("no sample data");
        return;
    }
    std::vector<double> frameMs;
    for (auto _ : state) {
        state.PauseTiming();
        level.topUp();
        CAIGame::_timeElapsed = kFrameMs;
        g_nowUs += kFrameMs * 1000;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        level.game->StateInGameUpdate();
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (frameMs.empty())
        return;
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double v : frameMs)
        sum += v;
    state.counters["mean_ms"] = sum / double(frameMs.size());
    state.counters["p99_ms"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    state.counters["frame_ms"] = 16.7;
    state.counters["balls"] = CAIGame::_nb_ball;
    state.counters["groups"] = CAIGame::m_groupsNumber;
}
BENCHMARK(BM_InGameUpdateDensest30Balls)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
