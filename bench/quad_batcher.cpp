// 10,000 textured quads a frame through the quad batcher on llvmpipe (600x1024): as 100 runs
// over 4 textures (the 2D pass) and as 200 particle blocks over 8 textures (the group pass),
// beside a hand-written loop that copies the same quads into one client array and issues one
// glDrawElements per texture change. The "Counted" variants replace glDrawElements with a
// counter, leaving the CPU work alone; the others end each frame with glFinish.
// Counters: draws per frame.

#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <vector>

#include "engine/core/ProcessBuffer.h"
#include "engine/video/gl/COpenGLESDriver.h"
#include "engine/video/gl/GLDispatch.h"
#include "framework/CM3DRender.h"
#include "framework/GLTextureName.h"
#include "framework/ScreenGeometry.h"

using namespace pravik;
using namespace pravik::video;

namespace {

// 10,000 divides evenly into the 100 runs of 100 quads and the 200 blocks of 50 quads used below.
constexpr int kQuads = 10000;

// Sets up a GLES 1 context on a surfaceless 600x1024 pbuffer, then the driver and eight textures.
// Any failed EGL or dispatch step returns early with ok still false, so every benchmark skips
// instead of drawing.
struct SContext {
    bool ok = false;
    COpenGLESDriver* driver = nullptr;
    std::vector<boost::intrusive_ptr<ITexture>> textures;
    SContext()
    {
        EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
            return;
        const EGLint attributes[] = {
            EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT, EGL_RED_SIZE, 8, EGL_NONE};
        EGLConfig config;
        EGLint n = 0;
        // One config is asked for; n < 1 means that none matched the attributes.
        if (!eglChooseConfig(display, attributes, &config, 1, &n) || n < 1)
            return;
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
        const EGLint size[] = {EGL_WIDTH, 600, EGL_HEIGHT, 1024, EGL_NONE};
        EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
        EGLSurface surface = eglCreatePbufferSurface(display, config, size);
        // The || short-circuits, so the dispatch is loaded only once the context has been made
        // current.
        if (!eglMakeCurrent(display, surface, surface, context) || !loadGLDispatch())
            return;
        core::setProcessBufferHeapSize(0x10000);
        driver = createOpenGLES1Driver(nullptr, {600, 1024});
        for (int i = 0; i < 8; ++i) {
            STextureDesc desc;
            desc.format = EPF_R8G8B8A8;
            desc.width = 16;
            desc.height = 16;
            auto t = driver->createTexture("bench", desc);
            // Each texture is 16*16*4 = 1024 RGBA8 bytes filled with 0x80 + i (0x80 to 0x87), so
            // the eight textures hold different texels.
            std::memset(t->map(EBMA_CLIENT_WRITE), 0x80 + i, 16 * 16 * 4);
            t->unmap();
            t->bind();
            textures.push_back(t);
        }
        ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
        // ok is set last, so an early return at any step leaves it false.
        ok = driver != nullptr;
    }
};

SContext& context()
{
    // A function-local static is built once, on the first call, and then shared by every benchmark
    // in the file.
    static SContext c;
    return c;
}

std::vector<M3DXVertex_XYZDT> makeQuads()
{
    std::vector<M3DXVertex_XYZDT> v(size_t(kQuads) * 4);
    for (int q = 0; q < kQuads; ++q) {
        // Quad q sits at column q % 60 and row q / 60 % 100, 10 units apart and 8 wide. For
        // example q = 61 gives x = 10, y = 10. The rows wrap after 6000 quads, so later quads
        // cover earlier ones, and the 600x1000 grid stays inside the 600x1024 target.
        const float x = float(q % 60) * 10, y = float(q / 60 % 100) * 10;
        M3DXVertex_XYZDT* c = &v[size_t(q) * 4];
        // The corners go (0,0), (1,0), (0,1), (1,1), opaque white, with u,v matching the corner.
        // handLoop's index pattern relies on this order.
        c[0] = {x, y, 0, 255, 255, 255, 255, 0, 0};
        c[1] = {x + 8, y, 0, 255, 255, 255, 255, 1, 0};
        c[2] = {x, y + 8, 0, 255, 255, 255, 255, 0, 1};
        c[3] = {x + 8, y + 8, 0, 255, 255, 255, 255, 1, 1};
    }
    return v;
}

size_t g_draws = 0;
// This has the same signature as glDrawElements, so it can sit in the dispatch slot. It only
// counts calls.
void GL_APIENTRY countDraw(GLenum, GLsizei, GLenum, const void*) { ++g_draws; }

// Swaps glDrawElements for the counter while it lives when counted is set.
struct SDrawHook {
    // A default member initializer runs before the constructor body, so the slot is saved before
    // any swap. The destructor restores it whether or not counted was set.
    decltype(g_gl.glDrawElements) saved = g_gl.glDrawElements;
    explicit SDrawHook(bool counted)
    {
        // The counter is reset every iteration, so it holds the draws of one frame.
        g_draws = 0;
        if (counted)
            g_gl.glDrawElements = countDraw;
    }
    ~SDrawHook() { g_gl.glDrawElements = saved; }
};

void finish(bool counted)
{
    // Only real-draw frames wait for llvmpipe, so their time includes the rasterizing; counted
    // frames measure the CPU side alone.
    if (!counted)
        g_gl.glFinish();
}

void BM_Batcher2DRuns(benchmark::State& state)
{
    const bool counted = state.range(0);
    if (!context().ok)
        return state.SkipWithError("no headless GL");
    const auto quads = makeQuads();
    CM3DRender batcher;
    size_t draws = 0;
    for (auto _ : state) {
        SDrawHook hook(counted);
        batcher.Begin2DRender();
        batcher.m_nBlendMode = 1;
        for (int run = 0; run < 100; ++run) {
            batcher.SetTexture(context().textures[size_t(run % 4)]);
            for (int q = 0; q < kQuads / 100; ++q)
                batcher.Blt(&quads[size_t(run * (kQuads / 100) + q) * 4]);
        }
        batcher.End2DRender();
        finish(counted);
        // Without the counter no draws are measured; the reported 100 is one per run.
        draws = counted ? g_draws : 100;
    }
    state.counters["draws"] = double(draws);
}
BENCHMARK(BM_Batcher2DRuns)->Arg(0)->Arg(1)->ArgName("counted");

void BM_BatcherParticleGroups(benchmark::State& state)
{
    const bool counted = state.range(0);
    if (!context().ok)
        return state.SkipWithError("no headless GL");
    const auto quads = makeQuads();
    CM3DRender batcher;
    // This is the same eye point as handLoop's look-at view for the group pass.
    batcher.m_vCameraPos = {0, 0, 512};  // as the render device places it
    size_t draws = 0;
    for (auto _ : state) {
        SDrawHook hook(counted);
        batcher.BeginScene();
        batcher.m_nBlendMode = 1;
        for (int block = 0; block < 200; ++block) {
            // The texture cycles block % 8, so each of the 8 textures gets 25 blocks of 50 quads.
            batcher.SetTexture(context().textures[size_t(block % 8)]);
            batcher.Blt(&quads[size_t(block * (kQuads / 200)) * 4], kQuads / 200);
        }
        batcher.Flsh3DRender();
        finish(counted);
        // When not counted, 8 (one per texture) is reported rather than measured.
        draws = counted ? g_draws : 8;
    }
    state.counters["draws"] = double(draws);
}
BENCHMARK(BM_BatcherParticleGroups)->Arg(0)->Arg(1)->ArgName("counted");

// The peer: the same quads written quad by quad into one client array (as a painter emits them),
// one draw per texture change.
void handLoop(benchmark::State& state, int changes, int perChange)
{
    const bool counted = state.range(0);
    if (!context().ok)
        return state.SkipWithError("no headless GL");
    const auto quads = makeQuads();
    std::vector<M3DXVertex_XYZDT> array(quads.size());
    // Indices cover only perChange quads and are reused for every draw, because each draw's
    // pointers start at its own base. 100 quads need 400 vertices, which fits uint16_t.
    std::vector<uint16_t> indices(size_t(perChange) * 6);
    for (int i = 0; i < perChange; ++i) {
        const uint16_t v = uint16_t(4 * i);
        // Two triangles, (v, v+1, v+2) and (v+2, v+1, v+3), cover the corner order of makeQuads.
        const uint16_t q[6] = {v, uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 2), uint16_t(v + 1), uint16_t(v + 3)};
        std::memcpy(&indices[size_t(i) * 6], q, sizeof q);
    }
    // 200 changes use 8 textures and 100 use 4, matching the two batcher passes.
    const int textures = changes == 200 ? 8 : 4;
    // The batcher's projections: the 2D pass's top-left ortho, or the group pass's camera.
    core::CMatrix4<float> projection(core::EM4CONST_NOTHING), view;
    if (changes == 100) {
        // Column-major top-left ortho: x 0..600 maps to -1..1 and y 0..1024 maps to 1..-1. For
        // example x = 600 gives 2/600*600 - 1 = 1, and y = 0 gives 1.
        projection[0] = 2.f / 600, projection[5] = -2.f / 1024, projection[10] = -1.f;
        projection[12] = -1.f, projection[13] = 1.f, projection[15] = 1.f;
    } else {
        projection = core::buildProjectionMatrixPerspectiveFov(1.5707964f, 600.f / 1024.f, 1.f, 10000.f);
        // The batcher's own fix-up is applied, so both sides draw through the same matrix.
        CM3DRender::fixUpProjectionMatrix(projection);
        view = core::buildCameraLookAtMatrix<float>({0, 0, 512}, {0, 0, 0}, {0, 1, 0});
    }
    g_gl.glMatrixMode(GL_PROJECTION);
    g_gl.glLoadMatrixf(projection.pointer());
    g_gl.glMatrixMode(GL_MODELVIEW);
    g_gl.glLoadMatrixf(view.pointer());
    g_gl.glDisable(GL_DEPTH_TEST);
    g_gl.glDisable(GL_CULL_FACE);
    size_t draws = 0;
    for (auto _ : state) {
        SDrawHook hook(counted);
        for (int q = 0; q < kQuads; ++q) {
            M3DXVertex_XYZDT* out = &array[size_t(q) * 4];
            std::memcpy(out, &quads[size_t(q) * 4], 4 * sizeof(M3DXVertex_XYZDT));
            // z is already 0 from makeQuads; it is written anyway as part of the per-quad work
            // being timed.
            out[0].z = out[1].z = out[2].z = out[3].z = 0.f;
        }
        // This keeps the copies from being optimized away before the draws read them.
        benchmark::ClobberMemory();
        g_gl.glEnable(GL_TEXTURE_2D);
        g_gl.glEnable(GL_BLEND);
        g_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        g_gl.glEnableClientState(GL_VERTEX_ARRAY);
        g_gl.glEnableClientState(GL_COLOR_ARRAY);
        g_gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        for (int c = 0; c < changes; ++c) {
            g_gl.glBindTexture(GL_TEXTURE_2D, GLTextureName(context().textures[size_t(c % textures)].get()));
            // Draw c starts at vertex c * perChange * 4. For example c = 3 with perChange 100
            // starts at vertex 1200.
            const M3DXVertex_XYZDT* base = &array[size_t(c * perChange) * 4];
            // The stride of 24 is 3 floats of position, 4 colour bytes and 2 floats of u,v, in the
            // vertex's field order.
            g_gl.glVertexPointer(3, GL_FLOAT, 24, base);
            g_gl.glColorPointer(4, GL_UNSIGNED_BYTE, 24, &base->r);
            g_gl.glTexCoordPointer(2, GL_FLOAT, 24, &base->u);
            g_gl.glDrawElements(GL_TRIANGLES, perChange * 6, GL_UNSIGNED_SHORT, indices.data());
        }
        finish(counted);
        draws = counted ? g_draws : size_t(changes);
    }
    state.counters["draws"] = double(draws);
}

void BM_HandLoop100Changes(benchmark::State& state) { handLoop(state, 100, kQuads / 100); }
BENCHMARK(BM_HandLoop100Changes)->Arg(0)->Arg(1)->ArgName("counted");

void BM_HandLoop200Changes(benchmark::State& state) { handLoop(state, 200, kQuads / 200); }
BENCHMARK(BM_HandLoop200Changes)->Arg(0)->Arg(1)->ArgName("counted");

}  // namespace
