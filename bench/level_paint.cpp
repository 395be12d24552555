// The level's drawing on the sample level with the most bricks, headless on llvmpipe: a frame of
// a moving camera (everything drawn directly), a still frame drawn from the brick-layer cache,
// and the still frame that rebuilds the cache after the camera moved. Each reports its draw
// calls and quads, counted on one frame through the GL dispatch table. Targets: direct frames
// below 4 ms, the rebuild below 16.7 ms, still frames fewer quads by what the cache holds.
// (The GL calls are forwarded to llvmpipe, so the times include the driver's CPU work.)

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>

#include "bench/SampleData.h"
#include "engine/os/Timer.h"
#include "engine/video/gl/CGLCallRecorder.h"
#include "framework/CPad.h"
#include "tools/formats/PackFolderWriter.h"
#include "tools/quendrax-tool/LevelScene.h"

namespace {

namespace fs = std::filesystem;

uint64_t g_nowUs = 1000000;
uint64_t now() { return g_nowUs; }

struct SScene {
    SScene()
    {
        const std::string& sample = bench::sampleData();
        if (sample.empty())
            return;
        const fs::path data = fs::path(sample) / "app/native/data";
        dir = fs::temp_directory_path() / ("quendrax-bench-level-" + std::to_string(getpid()));
        std::string why;
        // The story level with the most brick cells.
        std::vector<uint8_t> best;
        int most = -1;
        for (int item = 2; item < 110; ++item) {   // the story and secret levels
            const std::string path = formats::packs::ItemPath("16", item);
            if (path.empty())
                continue;
            std::ifstream in(data / path, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (bytes.size() < 5 || bytes.size() < 5 + 2 * size_t(bytes[0]) * bytes[1])
                continue;
            int bricks = 0;
            for (size_t i = 0; i < size_t(bytes[0]) * bytes[1]; ++i)
                bricks += !(bytes[5 + 2 * i] == 0xFF && bytes[6 + 2 * i] == 0xFF);
            if (bricks > most)
                most = bricks, best = bytes;
        }
        if (best.empty() || !levelscene::stage(data, best, dir, why))
            return;
        pravik::os::Timer::setTimeSource(now);
        device = std::make_unique<levelscene::Device>(dir);
        if (!device->ok())
            return;
        CAIGame::SetKeyPad(&pad);
        game = std::make_unique<CAIGame>();
        levelscene::loadAndWarm(*game);
        ok = true;
    }
    ~SScene()
    {
        CAIGame::s_pRenderTargetTexture = nullptr;
        CAIGame::ReleaseStaticData();
        game.reset();
        CAIGame::SetKeyPad(nullptr);
        device.reset();
        pravik::os::Timer::setTimeSource(nullptr);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Draw calls and quads of one frame.
    void count(benchmark::State& state, bool moving, bool still)
    {
        if (moving)
            levelscene::frame(*game, 0, 0, false);
        pravik::video::CGLCallRecorder recorder(true);
        levelscene::frame(*game, 0, 0, still);
        size_t quads = 0;
        const std::regex draw(R"(glDrawElements\(4, (\d+),)");
        std::smatch m;
        for (const std::string& call : recorder.log())
            if (std::regex_search(call, m, draw))
                quads += size_t(std::stoul(m[1])) / 6;
        state.counters["draw_calls"] = double(recorder.count("glDrawElements") + recorder.count("glDrawArrays"));
        state.counters["quads"] = double(quads);
        state.counters["cache_blits"] = ViDuz::s_SoftwareBitBltCount;
    }

    fs::path dir;
    std::unique_ptr<levelscene::Device> device;
    CPad pad;
    std::unique_ptr<CAIGame> game;
    bool ok = false;
};

SScene& scene()
{
    static SScene s;
    return s;
}

void BM_LevelFrameMoving(benchmark::State& state)
{
    SScene& s = scene();
    if (!s.ok) {
        state.SkipWithError("no sample data or GL");
        return;
    }
    for (auto _ : state)
        levelscene::frame(*s.game, 0, 0, false);
    s.count(state, false, false);
}
BENCHMARK(BM_LevelFrameMoving)->Unit(benchmark::kMillisecond);

void BM_LevelFrameStillCached(benchmark::State& state)
{
    SScene& s = scene();
    if (!s.ok) {
        state.SkipWithError("no sample data or GL");
        return;
    }
    levelscene::frame(*s.game, 0, 0, false);
    levelscene::frame(*s.game, 0, 0, true);   // builds the cache
    for (auto _ : state)
        levelscene::frame(*s.game, 0, 0, true);
    state.counters["direct_for_good"] = CAIGame::g_OptimizeFlag[0];
    s.count(state, false, true);
}
BENCHMARK(BM_LevelFrameStillCached)->Unit(benchmark::kMillisecond);

void BM_LevelFrameRebuild(benchmark::State& state)
{
    SScene& s = scene();
    if (!s.ok) {
        state.SkipWithError("no sample data or GL");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        levelscene::frame(*s.game, 0, 0, false);
        state.ResumeTiming();
        levelscene::frame(*s.game, 0, 0, true);
    }
    s.count(state, true, true);
}
BENCHMARK(BM_LevelFrameRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
