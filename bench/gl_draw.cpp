// 1,000 draws sharing one material through the GL ES driver on llvmpipe, against issuing the
// GL calls such a draw needs directly. Counters: GL calls per draw (from the counting
// dispatch, outside the timed loop) and the draws' CPU time per iteration.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/HeadlessGL.h"
#include "engine/EngineServices.h"
#include "engine/core/ProcessBuffer.h"
#include "engine/video/gl/CFixedGLShaderManager.h"
#include "engine/video/gl/CGLCallRecorder.h"
#include "engine/video/material/CMaterial.h"
#include "engine/video/material/CMaterialRendererManager.h"
#include "engine/video/gl/COpenGLESDriver.h"
#include "engine/video/material/CVertexStreams.h"

using namespace pravik;
using namespace pravik::video;

namespace {

// Draws issued per timed iteration; it also divides the recorded call total into gl_calls_per_draw
// and scales the time_per_draw counter.
constexpr int Draws = 1000;

// Members are destroyed in reverse order, so services, declared first, is torn down after the
// destructor body has dropped the driver.
struct SScene {
    CEngineServicesScope services;  // outlives the driver
    COpenGLESDriver* driver = nullptr;
    boost::intrusive_ptr<CMaterial> material;
    boost::intrusive_ptr<CVertexStreams> streams;
    boost::intrusive_ptr<IBuffer> buffer;
    std::vector<float> vertices;
    // Four vertices drawn as one triangle strip with no index type, matching the four vertices the
    // constructor sizes the buffer for.
    CPrimitiveStream primitives{nullptr, 0, 4, 0, 4, EIT_NONE, EPT_TRIANGLE_STRIP};

    SScene()
    {
        // Set before the driver is created; the destructor sets it back to 0 whether or not the
        // driver started.
        core::setProcessBufferHeapSize(0x10000);
        driver = createOpenGLES1Driver(nullptr, {64, 64});
        // On failure every other member stays empty, and both benchmarks check driver before using
        // any of them.
        if (!driver)
            return;
        SFixedGLShaderVertexState vs;
        SFixedGLShaderFragmentState fs;
        fs.setActiveUnitCount(1);
        auto shader = static_cast<CFixedGLShaderManager*>(driver->getShaderManager())->createShader("bench", vs, fs);
        CMaterialRendererManager& renderers = *driver->getMaterialRendererManager();
        // Builds a material renderer with one technique of one pass using the shader above; the id
        // returned by endMaterialRenderer yields the instance.
        renderers.beginMaterialRenderer("bench", true);
        renderers.beginTechnique("Technique #1", true);
        renderers.addRenderPass(boost::intrusive_ptr<const IShader>(shader), detail::renderpass::SRenderState());
        renderers.endTechnique(true, 0);
        material = renderers.getMaterialInstance(renderers.endMaterialRenderer());
        // The same position and texcoord0 mask is passed to allocate and to setupStreams, so the
        // streams and the buffer layout agree.
        const unsigned mask = 1u << EVA_POSITION | 1u << EVA_TEXCOORD0;
        streams = CVertexStreams::allocate(1, mask);
        buffer = driver->createBuffer(EBT_VERTEX, EBU_CLIENT_ONLY, 0, nullptr, true);
        // The vector holds four vertices of stride bytes as floats: with a stride of 20 bytes it
        // gets 4 * 20 / 4 = 20 zeros, 80 bytes in all.
        const unsigned short stride = streams->setupStreams(buffer, mask);
        vertices.assign(4u * stride / sizeof(float), 0.f);
        buffer->reset(unsigned(vertices.size() * sizeof(float)), vertices.data(), false);
        streams->setVertexCount(4);
        driver->setMaterial(material, 0);
        driver->draw(streams, primitives);  // the first draw enables the arrays
    }
    // Unbinds the material before releasing the references, then drops the driver, all before the
    // services scope is destroyed.
    ~SScene()
    {
        if (driver) {
            driver->setMaterial(nullptr, 0);
            material.reset();
            streams.reset();
            buffer.reset();
            driver->drop();
        }
        core::setProcessBufferHeapSize(0);
    }
};


void BM_DriverDrawsSharingOneMaterial(benchmark::State& state)
{
    if (!bench::headlessGL())
        return state.SkipWithError("no headless GL ES context");
    SScene scene;
    if (!scene.driver)
        return state.SkipWithError("driver did not start");
    // The recorder counts only while its block is open, so the optional log and the timed loop
    // below are not counted.
    size_t calls = 0;
    {
        CGLCallRecorder recorder(false);
        for (int i = 0; i < Draws; ++i) {
            scene.driver->setMaterial(scene.material, 0);
            scene.driver->draw(scene.streams, scene.primitives);
        }
        calls = recorder.total();
    }
    // When GL_DRAW_LOG is set, one more draw is recorded and each logged call is printed to
    // stderr, one per line.
    if (std::getenv("GL_DRAW_LOG")) {
        CGLCallRecorder one;
        scene.driver->setMaterial(scene.material, 0);
        scene.driver->draw(scene.streams, scene.primitives);
        for (const auto& c : one.log())
            std::fprintf(stderr, "%s\n", c.c_str());
    }
    for (auto _ : state)
        for (int i = 0; i < Draws; ++i) {
            scene.driver->setMaterial(scene.material, 0);
            scene.driver->draw(scene.streams, scene.primitives);
        }
    // Calls per draw from the untimed loop: for example 2,000 recorded calls / 1,000 draws = 2.
    state.counters["gl_calls_per_draw"] = double(calls) / Draws;
    // The rate flag gives Draws * iterations / time, draws per second, and kInvert turns that into
    // seconds per draw.
    state.counters["time_per_draw"] =
        benchmark::Counter(double(Draws), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DriverDrawsSharingOneMaterial)->Unit(benchmark::kMicrosecond);

// The calls a steady-state draw of the scene above makes, issued straight through GL.
void BM_DirectGLCallsOfTheSameDraws(benchmark::State& state)
{
    if (!bench::headlessGL())
        return state.SkipWithError("no headless GL ES context");
    SScene scene;
    if (!scene.driver)
        return state.SkipWithError("driver did not start");
    // The buffer is client-only, so its data pointer plus each stream's offset is what the pointer
    // calls take directly.
    const auto* base = static_cast<const unsigned char*>(scene.buffer->getData());
    // Takes the first stream as the position and the next one as the texture coordinates.
    const SVertexStream* s = scene.streams->begin();
    const SVertexStream* position = s;
    const SVertexStream* coords = s + 1;
    for (auto _ : state)
        for (int i = 0; i < Draws; ++i) {
            glVertexPointer(position->componentCount, GL_FLOAT, position->stride, base + position->offset);
            glTexCoordPointer(coords->componentCount, GL_FLOAT, coords->stride, base + coords->offset);
        }
    // Fixed at 2, the two pointer calls the inner loop makes per draw.
    state.counters["gl_calls_per_draw"] = 2;
    state.counters["time_per_draw"] =
        benchmark::Counter(double(Draws), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DirectGLCallsOfTheSameDraws)->Unit(benchmark::kMicrosecond);

}  // namespace
