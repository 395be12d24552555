// Frames drawn for real on llvmpipe, and where their pixels go. The whole program in process on
// the sample data, headless, each screen reached as a player reaches it: the settled main menu,
// the options hub, the world map, the densest sample level (story level 50) with 30 balls in play
// and the HUD, and the Vampire's level in mirror phase 0 (the glass paints the racket, the balls,
// the effects and the items a second time). Frames: the game's frame (update and paint), the
// present and the rasteriser's finish, wall time, median, p95 and worst against the 16.7 ms frame;
// every other frame is painted plain (QUENDRAX_PLAIN_PAINT's paint, without the cuts) and reported
// beside, so that before and after meet the same load on a shared machine.
// Layers: one frame's draws each finished on its own and timed, with the screen area its quads
// cover, grouped by texture and blend mode and printed as a table; the counters give the overdraw
// (covered area over the screen's) and the share of it drawn blended; QUENDRAX_BENCH_QUADS=1 lists
// each large blended quad with the share of its texels that are opaque. Run with LP_NUM_THREADS=2.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bench/GameFrames.h"
#include "bench/SampleData.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/TexelOpacity.h"
#include "framework/CM3DRender.h"
#include "framework/CVuvDevice.h"
#include "framework/GLTextureName.h"
#include "framework/M3DXVertex.h"
#include "framework/PaintCuts.h"
#include "framework/Screen.h"
#include "framework/ScreenGeometry.h"
#include "game/enemies/CAIEnemy.h"
#include "game/play/CAIBall.h"

namespace {

namespace fs = std::filesystem;
using WallClock = std::chrono::steady_clock;
constexpr int kLayerFrames = 30;

struct SPixels {
    bool ok = false;
    double medianMs = 0, p95Ms = 0, worstMs = 0;
    double overdraw = 0, blendedOverdraw = 0, draws = 0, layerMs = 0;
    double gameMedianMs = 0, presentMedianMs = 0;  // the game's frame; the present and the finish
    double plainMedianMs = 0, plainP95Ms = 0;      // the frames between, painted plain
};

// ---- Reaching the screens

bool menu(bench::Runner& run)
{
    run.idle(300);
    return CAIGame::s_stateCurrent == STATE_MAIN;
}

bool hub(bench::Runner& run)
{
    run.idle(60);
    run.tap(158, 968);  // the options icon
    run.idle(200);
    return CAIGame::s_stateCurrent != STATE_MAIN;
}

bool worldMap(bench::Runner& run)
{
    run.idle(60);
    run.tap(144, 666);  // the map brick
    run.idle(200);
    return CAIGame::s_stateCurrent != STATE_MAIN;
}

// Balls up to 30, served from the bottom middle, each at its own angle upwards.
void topUp()
{
    static int served = 0;
    bench::FeedBalls(30, served);
    bench::ReleaseHeldBalls();
    CAIGame::_life = 1000;
}

bool levelInPlay(bench::Runner& run)
{
    if (!run.tapUntil(STATE_INGAME, 3000))
        return false;
    CAIGame::s_cheatsActive[0] = CAIGame::s_cheatsActive[1] = 1;  // god mode
    run.playUntil(600, [] { return CAIGame::s_stateCurrent == STATE_INGAME && CAIGame::_ball[0] != nullptr; });
    for (int i = 0; i < 120; ++i) {
        topUp();
        run.frame();
    }
    return CAIGame::s_stateCurrent == STATE_INGAME;
}

CAIEnemy* g_boss = nullptr;
int g_bossLife = 0;

CAIEnemy* levelBoss()
{
    for (int i = 0; i < CAIGame::s_enemyCount && i < 20; ++i)
        if (CAIEnemy* e = CAIGame::s_enemyInstance[i]; e && e->IsBoss())
            return e;
    return nullptr;
}

// The Vampire kept in phase 0 and unhurt, three balls in play.
void holdVampire()
{
    g_boss->m_life = g_bossLife;
    g_boss->m_specific[2] = 0;
    if (g_boss->GetEnemyState() != CAIEnemy::STATE_ACTIVE)
        g_boss->SetEnemyState(CAIEnemy::STATE_ACTIVE);
    bench::ServeThreeBalls();
}

bool vampireInPlay(bench::Runner& run)
{
    if (!run.tapUntil(STATE_INGAME, 3000))
        return false;
    run.playUntil(1500, [] {
        g_boss = levelBoss();
        return g_boss && g_boss->GetEnemyState() == CAIEnemy::STATE_ACTIVE;
    });
    if (!g_boss || g_boss->GetKind() != CAIEnemy::KIND_VAMPIRE || g_boss->GetEnemyState() != CAIEnemy::STATE_ACTIVE)
        return false;
    CAIGame::s_cheatsActive[0] = CAIGame::s_cheatsActive[1] = 1;  // god mode
    g_bossLife = g_boss->GetLife();
    for (int i = 0; i < 120; ++i) {
        holdVampire();
        run.frame();
    }
    return true;
}

// ---- Layers: each draw finished and timed on its own

struct SLayer {
    double area = 0, ms = 0;  // summed over the frames
    double quads = 0;
    int draws = 0;
    int texW = 0, texH = 0;
};
using LayerKey = std::tuple<std::string, std::string, int>;  // who draws, texture, blend (-1 off)

struct SLayerLog {
    std::map<LayerKey, SLayer> layers;
    std::map<unsigned, pravik::video::ITexture*> textures;  // by GL name
    unsigned bound = 0;
    bool blend = false;
    const unsigned char* vertices = nullptr;
    float w = 600, h = 1024;
    double area = 0, blended = 0, ms = 0;
    int draws = 0;
};
SLayerLog g_log;
pravik::video::SGLDispatch g_real;

int strideOf(int format)
{
    return format == M3DX_FVF_XYZT    ? int(sizeof(M3DXVertex_XYZT))
           : format == M3DX_FVF_XYZDT ? int(sizeof(M3DXVertex_XYZDT))
                                      : int(sizeof(M3DXVertex_XYZD));
}

// The screen area `quads` quads from `at` cover, each quad's box clipped to the screen.
double quadsArea(const unsigned char* at, int stride, int quads)
{
    double area = 0;
    for (int q = 0; q < quads; ++q) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int v = 0; v < 4; ++v) {
            float p[2];
            std::memcpy(p, at + std::size_t(4 * q + v) * std::size_t(stride), sizeof p);
            x0 = std::min(x0, p[0]), x1 = std::max(x1, p[0]);
            y0 = std::min(y0, p[1]), y1 = std::max(y1, p[1]);
        }
        x0 = std::max(x0, 0.f), y0 = std::max(y0, 0.f), x1 = std::min(x1, g_log.w), y1 = std::min(y1, g_log.h);
        if (x1 > x0 && y1 > y0)
            area += double(x1 - x0) * double(y1 - y0);
    }
    return area;
}

// Large quads of a blended run, their rectangle on the screen and in texels, and the share of
// their 8 x 8 texel blocks that are opaque.
void dumpQuads(const unsigned char* at, int stride, int quads, const pravik::video::ITexture* t)
{
    for (int q = 0; q < quads; ++q) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f, u0 = 1e9f, v0 = 1e9f, u1 = -1e9f, v1 = -1e9f;
        for (int v = 0; v < 4; ++v) {
            float p[2], uv[2];
            const unsigned char* vertex = at + std::size_t(4 * q + v) * std::size_t(stride);
            std::memcpy(p, vertex, sizeof p);
            std::memcpy(uv, vertex + stride - 8, sizeof uv);
            x0 = std::min(x0, p[0]), x1 = std::max(x1, p[0]), y0 = std::min(y0, p[1]), y1 = std::max(y1, p[1]);
            u0 = std::min(u0, uv[0]), u1 = std::max(u1, uv[0]), v0 = std::min(v0, uv[1]), v1 = std::max(v1, uv[1]);
        }
        if ((x1 - x0) * (y1 - y0) < 8192)
            continue;
        const int tx0 = int(u0 * float(t->getWidth())), tx1 = int(u1 * float(t->getWidth()));
        const int ty0 = int(v0 * float(t->getHeight())), ty1 = int(v1 * float(t->getHeight()));
        int blocks = 0, opaque = 0;
        for (int y = ty0; y + 8 <= ty1; y += 8)
            for (int x = tx0; x + 8 <= tx1; x += 8, ++blocks)
                opaque += pravik::video::TexelsOpaque(t, x, y, x + 8, y + 8);
        std::fprintf(stderr, "    quad %s screen %.1f,%.1f-%.1f,%.1f texels %d,%d-%d,%d opaque blocks %d/%d\n",
                     t->getName().c_str(), double(x0), double(y0), double(x1), double(y1), tx0, ty0, tx1, ty1, opaque,
                     blocks);
    }
}

std::string textureName(const pravik::video::ITexture* t)
{
    return t ? std::string(t->getName().c_str()) : std::string("(colour)");
}

// What the draw about to be made is: a run of the 2D batcher (its area known), a particle group,
// or another: the engine driver's own, or the pieces of a run whose large quads were cut into
// opaque and blended parts (labelled by the bound texture and blend state, no area).
void attribute(int vertexCount, double ms)
{
    CM3DRender* batcher = CM3DRender::GetM3DRender();
    const unsigned char* at = g_log.vertices;
    const pravik::video::ITexture* texture = nullptr;
    std::string who = "other";
    double area = 0, quads = 0;
    int blend = g_log.blend ? 1 : -1;
    bool found = false;
    for (int i = 0; batcher && i <= batcher->CurrentRun() && i < CM3DRender::RUN_COUNT && !found; ++i) {
        const _GroupInfo_TextureAlphaFVF& r = batcher->Run(i);
        const int stride = strideOf(r.format);
        if (r.count > 0 && at >= r.storage && at < r.storage + std::size_t(r.count) * 4 * std::size_t(stride)) {
            found = true;
            who = r.format == M3DX_FVF_XYZT ? "2D T" : r.format == M3DX_FVF_XYZDT ? "2D DT" : "2D D";
            texture = r.format == M3DX_FVF_XYZD ? nullptr : r.texture.get();
            blend = g_log.blend ? r.blend : 0;  // a run's opaque quads draw unblended
            quads = vertexCount / 6.0;
            area = quadsArea(at, stride, vertexCount / 6);
            if (std::getenv("QUENDRAX_BENCH_QUADS") && texture && blend == 1)
                dumpQuads(at, stride, vertexCount / 6, texture);
        }
    }
    for (int i = 0; batcher && i < CM3DRender::GROUP_COUNT && !found; ++i) {
        const _GroupInfo& g = batcher->Group(i);
        for (int k = 0; k < 3 && !found; ++k)
            if (g.buffers[k].count > 0 && at == g.buffers[k].storage) {
                found = true;
                who = "particles";
                texture = g.texture.get();
                blend = k;
                quads = vertexCount / 6.0;
            }
    }
    if (!found) {
        const auto t = g_log.textures.find(g_log.bound);
        texture = t == g_log.textures.end() ? nullptr : t->second;
        quads = vertexCount;  // vertices
    }
    SLayer& l = g_log.layers[{who, textureName(texture), blend}];
    l.area += area, l.ms += ms, l.quads += quads, ++l.draws;
    if (texture)
        l.texW = texture->getWidth(), l.texH = texture->getHeight();
    g_log.area += area;
    g_log.blended += blend > 0 ? area : 0;
    g_log.ms += ms;
    ++g_log.draws;
}

template <class Draw>
void timedDraw(int vertexCount, Draw&& draw)
{
    g_real.glFinish();
    const WallClock::time_point t0 = WallClock::now();
    draw();
    g_real.glFinish();
    attribute(vertexCount, std::chrono::duration<double, std::milli>(WallClock::now() - t0).count());
}
void GL_APIENTRY loggedDrawElements(GLenum mode, GLsizei n, GLenum type, const void* indices)
{
    timedDraw(n, [&] { g_real.glDrawElements(mode, n, type, indices); });
}
void GL_APIENTRY loggedDrawArrays(GLenum mode, GLint first, GLsizei n)
{
    timedDraw(n, [&] { g_real.glDrawArrays(mode, first, n); });
}
void GL_APIENTRY loggedVertexPointer(GLint size, GLenum type, GLsizei stride, const void* p)
{
    g_log.vertices = static_cast<const unsigned char*>(p);
    g_real.glVertexPointer(size, type, stride, p);
}
void GL_APIENTRY loggedBindTexture(GLenum target, GLuint name)
{
    g_log.bound = name;
    g_real.glBindTexture(target, name);
}
void GL_APIENTRY loggedEnable(GLenum cap)
{
    if (cap == GL_BLEND)
        g_log.blend = true;
    g_real.glEnable(cap);
}
void GL_APIENTRY loggedDisable(GLenum cap)
{
    if (cap == GL_BLEND)
        g_log.blend = false;
    g_real.glDisable(cap);
}
void GL_APIENTRY loggedClear(GLbitfield bits)
{
    g_real.glFinish();
    const WallClock::time_point t0 = WallClock::now();
    g_real.glClear(bits);
    g_real.glFinish();
    SLayer& l = g_log.layers[{"clear", "", -1}];
    l.ms += std::chrono::duration<double, std::milli>(WallClock::now() - t0).count();
    ++l.draws;
}

void layers(bench::Runner& run, const std::function<void()>& hold, const char* screen, SPixels& out)
{
    using pravik::video::g_gl;
    g_log.w = float(Screen_Width()), g_log.h = float(Screen_Height());
    if (CVuvDevice* device = CVuvDevice::GetVuvDevice())
        if (pravik::video::IVideoDriver* driver = device->getVideoDriver())
            if (pravik::video::CTextureManager* manager = driver->getTextureManager()) {
                const auto& registry = manager->getRegistry();
                for (unsigned id = 0; id <= registry.getMaxID(); ++id)
                    if (pravik::video::ITexture* t = registry.get((unsigned short)id).get())
                        if (const unsigned name = GLTextureName(t))
                            g_log.textures[name] = t;
            }
    g_real = g_gl;
    g_gl.glDrawElements = loggedDrawElements;
    g_gl.glDrawArrays = loggedDrawArrays;
    g_gl.glVertexPointer = loggedVertexPointer;
    g_gl.glBindTexture = loggedBindTexture;
    g_gl.glEnable = loggedEnable;
    g_gl.glDisable = loggedDisable;
    g_gl.glClear = loggedClear;
    g_log.blend = g_real.glIsEnabled(GL_BLEND);
    for (int f = 0; f < kLayerFrames; ++f) {
        hold();
        run.frame();
        Screen::instance().swapBuffers();
        g_real.glFinish();
    }
    g_gl = g_real;

    const double screenArea = double(g_log.w) * double(g_log.h) * kLayerFrames;
    std::vector<std::pair<LayerKey, SLayer>> rows(g_log.layers.begin(), g_log.layers.end());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.ms > b.second.ms; });
    std::fprintf(stderr, "\n%s: %.0fx%.0f, a frame's mean over %d; area in screens, blend -1 off, 0 opaque run\n",
                 screen, double(g_log.w), double(g_log.h), kLayerFrames);
    std::fprintf(stderr, "  %-9s %-30s %5s %-9s %7s %6s %6s %7s\n", "drawer", "texture", "blend", "size", "quads",
                 "draws", "area", "ms");
    for (const auto& [key, l] : rows) {
        const auto& [who, name, blend] = key;
        char size[24];
        std::snprintf(size, sizeof size, "%dx%d", l.texW, l.texH);
        std::fprintf(stderr, "  %-9s %-30.30s %5d %-9s %7.1f %6.1f %6.3f %7.3f\n", who.c_str(), name.c_str(), blend,
                     size, l.quads / kLayerFrames, double(l.draws) / kLayerFrames, l.area / screenArea,
                     l.ms / kLayerFrames);
    }
    std::fprintf(stderr,
                 "  total: %.1f draws, 2D overdraw %.2f screens (%.2f blended), draws %.2f ms a frame "
                 "(each finished alone)\n",
                 double(g_log.draws) / kLayerFrames, g_log.area / screenArea, g_log.blended / screenArea,
                 g_log.ms / kLayerFrames);
    out.overdraw = g_log.area / screenArea;
    out.blendedOverdraw = g_log.blended / screenArea;
    out.draws = double(g_log.draws) / kLayerFrames;
    out.layerMs = g_log.ms / kLayerFrames;
}

// ---- Frames

void frames(bench::Runner& run, const std::function<void()>& hold, SPixels& r)
{
    auto one = [&] {
        hold();
        run.frame();
        Screen::instance().swapBuffers();
        pravik::video::g_gl.glFinish();
    };
    for (int i = 0; i < bench::kWarmUpFrames; ++i)
        one();
    std::vector<double> ms, game, present, plain;
    for (int i = 0; i < 2 * bench::kFrames; ++i) {
        // Every other frame painted plain, so that both paints meet the same load.
        g_plainPaint = i % 2 == 1;
        hold();
        const WallClock::time_point t0 = WallClock::now();
        run.frame();
        const WallClock::time_point t1 = WallClock::now();
        Screen::instance().swapBuffers();
        pravik::video::g_gl.glFinish();
        const WallClock::time_point t2 = WallClock::now();
        if (g_plainPaint) {
            plain.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
            continue;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
        game.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        present.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    bench::Percentiles(ms, r);
    SPixels part;
    bench::Percentiles(game, part);
    r.gameMedianMs = part.medianMs;
    bench::Percentiles(present, part);
    r.presentMedianMs = part.medianMs;
    bench::Percentiles(plain, part);
    r.plainMedianMs = part.medianMs;
    r.plainP95Ms = part.p95Ms;
    g_plainPaint = false;
}

// In the child: the run folder args[0], the screen args[1], "frames" or "layers" args[2].
void pixelsChild(const std::vector<std::string>& args, int out)
{
    SPixels r;
    if (args.size() < 3) {
        (void)!write(out, &r, sizeof r);
        return;
    }
    const fs::path dir = args[0];
    const std::string& screen = args[1];
    const bool layered = args[2] == "layers";
    std::function<void()> hold = [] {};
    auto measure = [&](bench::Runner& run) {
        if (layered)
            layers(run, hold, screen.c_str(), r);
        else
            frames(run, hold, r);
        r.ok = r.medianMs > 0 || r.draws > 0;
    };
    if (screen == "level" || screen == "boss") {
        const bool boss = screen == "boss";
        if (boss)
            hold = holdVampire;
        else
            hold = topUp;
        bench::AtStoryLevel(dir, boss ? 6 : 3, boss ? 12 : 11, [&](bench::Runner& run) {
            CAIGame::s_isFirstLaunch = false;
            CAIGame::m_isDeactivatedPopUp = true;
            if (boss ? vampireInPlay(run) : levelInPlay(run)) {
                measure(run);
                r.ok = r.ok && CAIGame::s_stateCurrent == STATE_INGAME;
            }
        });
    } else {
        bench::FromMainMenu(dir, 2000, [&](bench::Runner& run) {
            const bool there = screen == "hub" ? hub(run) : screen == "map" ? worldMap(run) : menu(run);
            if (there)
                measure(run);
        });
    }
    (void)!write(out, &r, sizeof r);
}
BENCH_CHILD("pixels", pixelsChild);

SPixels fromPixelsChild(const char* screen, const char* what)
{
    const fs::path dir = fs::path(bench::sampleData()).parent_path() / (std::string("pixels-") + screen + "-" + what);
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    fs::create_directory_symlink(fs::path(bench::sampleData()) / "app", dir / "app");
    return bench::fromChild<SPixels>("pixels", {dir.string(), screen, what});
}

void reportFrames(benchmark::State& state, const char* screen)
{
    if (bench::sampleData().empty())
        return state.SkipWithError("the sample-data builder failed");
    SPixels r;
    for (auto _ : state) {
        r = fromPixelsChild(screen, "frames");
        if (!r.ok)
            return state.SkipWithError("the screen was not reached");
        state.SetIterationTime(r.medianMs / 1e3);
    }
    state.counters["median_ms"] = r.medianMs;
    state.counters["p95_ms"] = r.p95Ms;
    state.counters["worst_ms"] = r.worstMs;
    state.counters["frame_share_median"] = r.medianMs / bench::kFrameMs;
    state.counters["frame_share_p95"] = r.p95Ms / bench::kFrameMs;
    state.counters["game_median_ms"] = r.gameMedianMs;
    state.counters["present_median_ms"] = r.presentMedianMs;
    state.counters["plain_median_ms"] = r.plainMedianMs;
    state.counters["plain_p95_ms"] = r.plainP95Ms;
    state.counters["median_vs_plain"] = r.plainMedianMs > 0 ? r.medianMs / r.plainMedianMs : 0;
}

void reportLayers(benchmark::State& state, const char* screen)
{
    if (bench::sampleData().empty())
        return state.SkipWithError("the sample-data builder failed");
    SPixels r;
    for (auto _ : state) {
        r = fromPixelsChild(screen, "layers");
        if (!r.ok)
            return state.SkipWithError("the screen was not reached");
        state.SetIterationTime(r.layerMs / 1e3);
    }
    state.counters["overdraw"] = r.overdraw;
    state.counters["blended_overdraw"] = r.blendedOverdraw;
    state.counters["draws_per_frame"] = r.draws;
    state.counters["draws_ms"] = r.layerMs;
}

// The settled main menu as BM_MainMenuFrameLlvmpipe measures it, with the plain paint beside.
void BM_MainMenuPaintsLlvmpipe(benchmark::State& state) { reportFrames(state, "menu"); }
BENCHMARK(BM_MainMenuPaintsLlvmpipe)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
void BM_HubFrameLlvmpipe(benchmark::State& state) { reportFrames(state, "hub"); }
BENCHMARK(BM_HubFrameLlvmpipe)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
void BM_WorldMapFrameLlvmpipe(benchmark::State& state) { reportFrames(state, "map"); }
BENCHMARK(BM_WorldMapFrameLlvmpipe)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
void BM_LevelFrameLlvmpipe(benchmark::State& state) { reportFrames(state, "level"); }
BENCHMARK(BM_LevelFrameLlvmpipe)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
void BM_BossFrameLlvmpipe(benchmark::State& state) { reportFrames(state, "boss"); }
BENCHMARK(BM_BossFrameLlvmpipe)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_FramePixelLayers(benchmark::State& state, const char* screen) { reportLayers(state, screen); }
BENCHMARK_CAPTURE(BM_FramePixelLayers, menu, "menu")->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_FramePixelLayers, map, "map")->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_FramePixelLayers, hub, "hub")->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_FramePixelLayers, level, "level")->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(BM_FramePixelLayers, boss, "boss")->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
