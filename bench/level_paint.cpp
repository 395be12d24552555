// The level's drawing on a dense level, headless on llvmpipe: a frame of
// a moving camera (everything drawn directly), a still frame drawn from the brick-layer cache,
// and the still frame that rebuilds the cache after the camera moved. Each reports its draw
// calls and quads, counted on one frame through the GL dispatch table. Targets: direct frames
// below 4 ms, the rebuild below 16.7 ms, still frames fewer quads by what the cache holds.
// While timed, draw calls are counted and not forwarded, so the times are the CPU's share; the
// remaining GL state calls (and the cache's upload) still reach llvmpipe.
// Beside them, for reference only: the quads a moving frame hands the batcher, recorded once and
// handed to CM3DRender::Blt again (no painting work at all, so no target).
// The level: metal walls round a 23 x 32 paint-only mosaic and six rows of common bricks, so a
// cache build takes well over the 300 blits below which the level is drawn directly for good
// (a sample level with many common bricks and few walls would never exercise the cache).

#include <benchmark/benchmark.h>

#include "bench/AngleTables.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "bench/SampleData.h"
#include "engine/os/Timer.h"
#include "engine/video/gl/CGLCallRecorder.h"
#include "framework/CM3DRender.h"
#include "framework/CPad.h"
#include "game/level/LevelText.h"
#include "tools/formats/PackFolderWriter.h"
#include "tools/quendrax-tool/LevelScene.h"

namespace {

namespace fs = std::filesystem;

uint64_t g_nowUs = 1000000;

std::string denseLevel()
{
    std::string t =
        "size 25 44\nlegend M 54\nlegend a 0\nlegend b 1\nlegend c 2\nlegend d 4\nlegend e 5\n"
        "legend f 6\nlegend g 7\nlegend h 8\nlegend P 51\nmap\n";
    t += std::string(25, 'M') + "\n";
    for (int r = 1; r < 44; ++r) {
        std::string row = "M" + std::string(23, '.') + "M";
        if (r >= 2 && r < 34)
            row.replace(1, 23, 23, 'P');
        if (r >= 35 && r < 41)
            for (int c = 1; c < 24; ++c)
                row[size_t(c)] = "abcdefgh"[(c + r) % 8];
        t += row + "\n";
    }
    return t + "rec 35 id=1 x=300 y=1000 f9=520 f11=1 f13=0 f17=1 f19=1\n";
}
uint64_t now() { return g_nowUs; }

// Draw calls counted instead of reaching the driver while it lives.
struct SDrawsHeld {
    static inline size_t s_draws = 0;
    static void GL_APIENTRY arrays(GLenum, GLint, GLsizei) { ++s_draws; }
    static void GL_APIENTRY elements(GLenum, GLsizei, GLenum, const void*) { ++s_draws; }
    SDrawsHeld() : m_arrays(pravik::video::g_gl.glDrawArrays), m_elements(pravik::video::g_gl.glDrawElements)
    {
        pravik::video::g_gl.glDrawArrays = arrays;
        pravik::video::g_gl.glDrawElements = elements;
    }
    ~SDrawsHeld()
    {
        pravik::video::g_gl.glDrawArrays = m_arrays;
        pravik::video::g_gl.glDrawElements = m_elements;
    }
    SDrawsHeld(const SDrawsHeld&) = delete;
    SDrawsHeld& operator=(const SDrawsHeld&) = delete;
    decltype(pravik::video::g_gl.glDrawArrays) m_arrays;
    decltype(pravik::video::g_gl.glDrawElements) m_elements;
};

// One batcher run as the frame left it: its state and its quads' bytes.
struct SRecordedRun {
    int format = 0;
    int blend = 0;
    boost::intrusive_ptr<pravik::video::ITexture> texture;
    std::vector<unsigned char> bytes;
    int quads = 0;
};

size_t vertexSize(int format)
{
    return format == M3DX_FVF_XYZD   ? sizeof(M3DXVertex_XYZD)
           : format == M3DX_FVF_XYZT ? sizeof(M3DXVertex_XYZT)
                                     : sizeof(M3DXVertex_XYZDT);
}

struct SScene {
    SScene()
    {
        const std::string& sample = bench::sampleData();
        if (sample.empty())
            return;
        const fs::path data = fs::path(sample) / "app/native/data";
        dir = fs::temp_directory_path() / ("quendrax-bench-level-" + std::to_string(getpid()));
        std::string why;
        const std::vector<uint8_t> best = leveltext::Compile(denseLevel(), &why);
        if (best.empty() || !levelscene::stage(data, best, dir, why))
            return;
        pravik::os::Timer::setTimeSource(now);
        // The device moves the process into the level's data folder, which goes with the scene.
        std::error_code ec;
        home = fs::current_path(ec);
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
        bench::RemoveAngleTables();
        CAIGame::ReleaseStaticData();
        game.reset();
        CAIGame::SetKeyPad(nullptr);
        device.reset();
        pravik::os::Timer::setTimeSource(nullptr);
        std::error_code ec;
        if (!home.empty())
            fs::current_path(home, ec);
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

    // The runs of one moving frame, read from the batcher after the frame.
    std::vector<SRecordedRun> record()
    {
        levelscene::frame(*game, 0, 0, false);
        std::vector<SRecordedRun> runs;
        const CM3DRender* batcher = CM3DRender::GetM3DRender();
        if (!batcher)
            return runs;
        for (int r = 0; r <= batcher->CurrentRun() && r < CM3DRender::RUN_COUNT; ++r) {
            const _GroupInfo_TextureAlphaFVF& run = batcher->Run(r);
            if (run.count <= 0 || !run.storage)
                continue;
            SRecordedRun out{run.format, run.blend, run.texture, {}, run.count};
            const size_t size = size_t(run.count) * 4 * vertexSize(run.format);
            out.bytes.assign(run.storage, run.storage + size);
            runs.push_back(std::move(out));
        }
        return runs;
    }

    fs::path dir, home;
    std::unique_ptr<levelscene::Device> device;
    CPad pad;
    std::unique_ptr<CAIGame> game;
    bool ok = false;
};

void BM_LevelFrameMoving(benchmark::State& state)
{
    SScene s;  // its own: nothing outlives the benchmark
    if (!s.ok) {
        state.SkipWithError("no sample data or GL");
        return;
    }
    {
        SDrawsHeld held;
        for (auto _ : state)
            levelscene::frame(*s.game, 0, 0, false);
    }
    s.count(state, false, false);
}
BENCHMARK(BM_LevelFrameMoving)->Unit(benchmark::kMillisecond);

void BM_LevelFrameStillCached(benchmark::State& state)
{
    SScene s;  // its own: nothing outlives the benchmark
    if (!s.ok) {
        state.SkipWithError("no sample data or GL");
        return;
    }
    levelscene::frame(*s.game, 0, 0, false);
    levelscene::frame(*s.game, 0, 0, true);  // builds the cache
    {
        SDrawsHeld held;
        for (auto _ : state)
            levelscene::frame(*s.game, 0, 0, true);
    }
    state.counters["direct_for_good"] = CAIGame::g_OptimizeFlag[0];
    s.count(state, false, true);
}
BENCHMARK(BM_LevelFrameStillCached)->Unit(benchmark::kMillisecond);

void BM_LevelFrameRebuild(benchmark::State& state)
{
    SScene s;  // its own: nothing outlives the benchmark
    if (!s.ok) {
        state.SkipWithError("no sample data or GL");
        return;
    }
    {
        SDrawsHeld held;
        for (auto _ : state) {
            state.PauseTiming();
            levelscene::frame(*s.game, 0, 0, false);
            state.ResumeTiming();
            levelscene::frame(*s.game, 0, 0, true);
        }
    }
    s.count(state, true, true);
}
BENCHMARK(BM_LevelFrameRebuild)->Unit(benchmark::kMillisecond);

// Reference: the moving frame's quads handed to Blt in the same runs, and nothing drawn.
void BM_LevelQuadsBltDirect(benchmark::State& state)
{
    SScene s;  // its own: nothing outlives the benchmark
    if (!s.ok) {
        state.SkipWithError("no sample data or GL");
        return;
    }
    const std::vector<SRecordedRun> runs = s.record();
    CM3DRender* device = CM3DRender::GetM3DRender();
    if (!device) {
        state.SkipWithError("no batcher");
        return;
    }
    CM3DRender& batcher = *device;  // the game's own: a second one would take its place
    int quads = 0;
    for (const SRecordedRun& run : runs)
        quads += run.quads;
    for (auto _ : state) {
        batcher.Begin2DRender();
        for (const SRecordedRun& run : runs) {
            batcher.SetTexture(run.texture);
            batcher.m_nBlendMode = run.blend;
            const unsigned char* at = run.bytes.data();
            for (int q = 0; q < run.quads; ++q) {
                if (run.format == M3DX_FVF_XYZD)
                    batcher.Blt(reinterpret_cast<const M3DXVertex_XYZD*>(at)), at += 4 * sizeof(M3DXVertex_XYZD);
                else if (run.format == M3DX_FVF_XYZT)
                    batcher.Blt(reinterpret_cast<const M3DXVertex_XYZT*>(at)), at += 4 * sizeof(M3DXVertex_XYZT);
                else
                    batcher.Blt(reinterpret_cast<const M3DXVertex_XYZDT*>(at)), at += 4 * sizeof(M3DXVertex_XYZDT);
            }
        }
        benchmark::DoNotOptimize(batcher.Run(0).count);
    }
    batcher.Begin2DRender();  // nothing of it is drawn
    state.counters["quads"] = double(quads);
    state.counters["runs"] = double(runs.size());
}
BENCHMARK(BM_LevelQuadsBltDirect)->Unit(benchmark::kMicrosecond);

}  // namespace
