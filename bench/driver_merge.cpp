// Merging small draws: 10,000 quads (4 vertices, 2 triangles each, one material) drawn and
// flushed through the null driver with merging on, against copying the same vertex and index
// bytes with memcpy (the least any merge must do).

#include "engine/EngineServices.h"
#include "engine/core/ProcessBuffer.h"
#include "engine/video/material/CMaterialRendererManager.h"
#include "engine/video/CNullDriver.h"
#include "engine/video/material/CNullShader.h"
#include "engine/video/material/CVertexStreams.h"
#include "engine/video/material/IShaderManager.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace pravik;
using namespace pravik::video;

namespace {

// The number of quads drawn per iteration, also the item count reported.
constexpr int Quads = 10000;

// A null shader that declares exactly one vertex input, the position at index 0, by pointing the
// base class's attribute fields at its own member.
class PositionShader : public CNullShader {
public:
    PositionShader(IVideoDriver* d, unsigned short id) : CNullShader(id, "bench position shader", d)
    {
        m_input.attribute = EVA_POSITION;
        m_input.index = 0;
        m_vertexAttributes = &m_input;
        m_vertexAttributeCount = 1;
    }
    // m_vertexAttributes points into this object's own m_input, so it is reset before the base
    // destructor runs.
    ~PositionShader() override { m_vertexAttributes = nullptr; }

private:
    SShaderVertexAttributeDef m_input;
};

struct Scene {
    // Members are destroyed in reverse order of declaration, so declaring this first makes it the
    // last to go.
    CEngineServicesScope services;  // outlives the driver
    // The false adopts the reference the creation returned instead of adding a second one.
    boost::intrusive_ptr<CNullDriver> driver;
    boost::intrusive_ptr<CMaterial> material;
    std::vector<boost::intrusive_ptr<CVertexStreams>> streams;
    CPrimitiveStream primitives;
    std::vector<float> vertices;
    std::vector<unsigned short> indices;

    Scene()
    {
        core::setProcessBufferHeapSize(0x10000);
        driver = boost::intrusive_ptr<CNullDriver>(new CNullDriver(static_cast<IDevice*>(nullptr)), false);
        driver->initImplementationDependentData();
        IShaderManager* shaders = driver->getShaderManager();
        boost::intrusive_ptr<IShader> shader(new PositionShader(driver.get(), shaders->getNextId()));
        shaders->addShader(shader);
        CMaterialRendererManager& m = *driver->getMaterialRendererManager();
        // One renderer with one technique and a single pass through the position shader, and one
        // material instance of it that every draw in the benchmarks uses.
        m.beginMaterialRenderer("bench", true);
        m.beginTechnique("t", true);
        m.addRenderPass(boost::intrusive_ptr<const IShader>(shader), {});
        m.endTechnique();
        material = m.getMaterialInstance(m.endMaterialRenderer());

        // Two triangles sharing the edge 1–2; six 2-byte indices make the 12 bytes of the index
        // buffer.
        const unsigned short quad[6] = {0, 1, 2, 2, 1, 3};
        auto ib = driver->createBuffer(EBT_INDEX, EBU_CLIENT_ONLY, 12, new unsigned char[12], true);
        std::memcpy(ib->getData(), quad, 12);
        // All quads share this one index stream; only their vertex streams differ.
        primitives = CPrimitiveStream(ib, 0, 6, 0, 4, EIT_16BIT, EPT_TRIANGLES);
        for (int q = 0; q < Quads; ++q) {
            // Quad q covers x from q to q + 1 and y from 0 to 1 at z = 0; for q = 2 its corners
            // are (2,0,0), (3,0,0), (2,1,0) and (3,1,0). That is 12 floats, or 48 bytes.
            const float p[12] = {float(q), 0, 0, float(q) + 1, 0, 0, float(q), 1, 0, float(q) + 1, 1, 0};
            // The flat copies feed BM_MemcpySameBytes with the same bytes the buffers hold.
            vertices.insert(vertices.end(), p, p + 12);
            indices.insert(indices.end(), quad, quad + 6);
            auto vb = driver->createBuffer(EBT_VERTEX, EBU_CLIENT_ONLY, 48, new unsigned char[48], true);
            std::memcpy(vb->getData(), p, 48);
            // The mask has only the position bit set, so begin() is the single position stream.
            auto s = CVertexStreams::allocate(1u << EVA_POSITION);
            SVertexStream* pos = s->begin();
            pos->buffer = vb;
            pos->valueType = EVAVT_FLOAT;
            pos->componentCount = 3;
            // 3 floats of 4 bytes each, packed with no gap.
            pos->stride = 12;
            s->setVertexCount(4);
            streams.push_back(s);
        }
    }
};

void BM_MergeQuadsThroughNullDriver(benchmark::State& state)
{
    Scene scene;
    // Merging is switched on only here, and flush() ends each iteration so the merged batch is
    // emitted inside the timed loop.
    scene.driver->setOption(pravik::video::EVDO_MERGE_DRAWS, true);
    for (auto _ : state) {
        scene.driver->setMaterial(scene.material, 0);
        for (const auto& s : scene.streams)
            scene.driver->draw(s, scene.primitives);
        scene.driver->flush();
    }
    state.SetItemsProcessed(state.iterations() * Quads);
}
BENCHMARK(BM_MergeQuadsThroughNullDriver)->Unit(benchmark::kMicrosecond);

// Same draws with merging left at the driver's default and no flush call.
void BM_DrawQuadsUnmerged(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.driver->setMaterial(scene.material, 0);
        for (const auto& s : scene.streams)
            scene.driver->draw(s, scene.primitives);
    }
    state.SetItemsProcessed(state.iterations() * Quads);
}
BENCHMARK(BM_DrawQuadsUnmerged)->Unit(benchmark::kMicrosecond);

void BM_MemcpySameBytes(benchmark::State& state)
{
    Scene scene;
    std::vector<unsigned char> vertexOut(32768), indexOut(4096);
    for (auto _ : state) {
        // The same 48 + 12 bytes per quad, into buffers of the append buffers' sizes.
        size_t v = 0, i = 0;
        for (int q = 0; q < Quads; ++q) {
            // Both offsets restart together when either buffer would overflow. 4096 / 12 = 341
            // quads fit the index buffer (4092 bytes), against 32768 / 48 = 682 for vertices, so
            // the wrap happens every 341 quads.
            if (v + 48 > vertexOut.size() || i + 12 > indexOut.size())
                v = i = 0;
            // The vector holds floats, so quad q starts at q × 12 floats; the indices are shorts,
            // so it starts at q × 6.
            std::memcpy(vertexOut.data() + v, scene.vertices.data() + size_t(q) * 12, 48);
            std::memcpy(indexOut.data() + i, scene.indices.data() + size_t(q) * 6, 12);
            v += 48;
            i += 12;
        }
        benchmark::DoNotOptimize(vertexOut.data());
        benchmark::DoNotOptimize(indexOut.data());
    }
    state.SetItemsProcessed(state.iterations() * Quads);
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
