// A 257 x 257 terrain with patch size 17 (16 x 16 patches) and a camera moving 12 units a
// frame, so that every frame selects levels of detail again: the terrain's registration work
// (LOD selection from the camera, then the seam-closing index generation into its buffer)
// beside a plain loop over a flat array of patch centres computing the same levels and the
// same indices with the same seams. Both write 32-bit indices (66049 vertices). "indices" is the
// mean index count a frame over the camera's first lap, whatever the number of iterations.

#include <benchmark/benchmark.h>

#include "engine/EngineServices.h"
#include "engine/core/ProcessBuffer.h"
#include "engine/scene/CSceneManager.h"
#include "engine/scene/CTerrainSceneNode.h"
#include "engine/video/CNullDriver.h"
#include "tests/engine/scene/TerrainTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace pravik;

namespace {

constexpr int kSize = 257, kPatch = 17, kSpan = 16, kPatches = 16;
const core::aabbox3d<float> kEverywhere(-1e9f, -1e9f, -1e9f, 1e9f, 1e9f, 1e9f);

struct STerrain {
    CEngineServicesScope services;
    boost::intrusive_ptr<video::CNullDriver> driver;
    scene::CSceneManager* manager = nullptr;
    scene::CTerrainSceneNode* terrain = nullptr;

    STerrain()
    {
        core::setProcessBufferHeapSize(0x10000);
        driver =
            boost::intrusive_ptr<video::CNullDriver>(new video::CNullDriver(static_cast<IDevice*>(nullptr)), false);
        driver->initImplementationDependentData();
        manager = new scene::CSceneManager(driver.get(), nullptr);
        terrain = new scene::CTerrainSceneNode(nullptr, -1, 4, 17, scene::ETPS_17);
        manager->getRootSceneNode()->addChild(terrain);
        terrain->drop();
        std::vector<video::SColor> pixels(size_t(kSize) * kSize);
        for (int i = 0; i < kSize * kSize; ++i) {
            const auto g =
                (unsigned char)(128 + 100 * std::sin(float(i % kSize) * 0.05f) * std::cos(float(i / kSize) * 0.04f));
            pixels[size_t(i)] = video::SColor(g, g, g, 255);
        }
        if (!test::loadHeightMap(*terrain, pixels, kSize, kSize, 0))
            std::abort();
    }
    ~STerrain()
    {
        manager->drop();
        core::setProcessBufferHeapSize(0);
    }
};

// Frame f's camera: back and forth across the terrain at 12 units a frame.
constexpr long kLap = 2 * 20;
core::vector3d<float> cameraAt(long f)
{
    const long lap = kLap;
    const long k = f % lap;
    const float x = 8.f + 12.f * float(k < lap / 2 ? k : lap - k);
    return {x, 60.f, 128.f + 40.f * std::sin(float(f) * 0.1f)};
}

// The plain reference: the same levels from the same centres and thresholds, the same quads.
struct SPlain {
    std::vector<core::vector3d<float>> centres;
    std::vector<double> thresholds;
    std::vector<int> lods;
    std::vector<unsigned> indices;

    explicit SPlain(const scene::CTerrainSceneNode& t)
    {
        for (const auto& p : t.getTerrainData().Patches)
            centres.push_back(p.Center);
        thresholds = t.getTerrainData().LODDistanceThreshold;
        lods.assign(centres.size(), 0);
        indices.assign(size_t(kPatches) * kPatches * 6 * kSpan * kSpan, 0);
    }
    int lodAt(int pr, int pc) const
    {
        return pr < 0 || pc < 0 || pr >= kPatches || pc >= kPatches ? -1 : lods[size_t(pr * kPatches + pc)];
    }
    unsigned index(int pr, int pc, int own, int x, int z) const
    {
        auto snap = [own](int neighbour, int& v) {
            if (neighbour > own)
                v -= v % (1 << neighbour);
        };
        if (z == 0)
            snap(lodAt(pr - 1, pc), x);
        else if (z == kSpan)
            snap(lodAt(pr + 1, pc), x);
        if (x == 0)
            snap(lodAt(pr, pc - 1), z);
        else if (x == kSpan)
            snap(lodAt(pr, pc + 1), z);
        return unsigned(kSize * (kSpan * pr + z) + kSpan * pc + x);
    }
    unsigned frame(const core::vector3d<float>& camera)
    {
        for (size_t i = 0; i < centres.size(); ++i) {
            const double d = double(camera.getDistanceFromSQ(centres[i]));
            int lod = 0;
            for (int k = int(thresholds.size()) - 1; k >= 0; --k)
                if (d >= thresholds[size_t(k)]) {
                    lod = k;
                    break;
                }
            lods[i] = lod;
        }
        unsigned n = 0;
        for (int pr = 0; pr < kPatches; ++pr)
            for (int pc = 0; pc < kPatches; ++pc) {
                const int own = lods[size_t(pr * kPatches + pc)], s = 1 << own;
                for (int z = 0; z < kSpan; z += s)
                    for (int x = 0; x < kSpan; x += s) {
                        const unsigned i1 = index(pr, pc, own, x, z), i2 = index(pr, pc, own, x + s, z);
                        const unsigned i3 = index(pr, pc, own, x, z + s), i4 = index(pr, pc, own, x + s, z + s);
                        unsigned* out = &indices[n];
                        out[0] = i3, out[1] = i1, out[2] = i4, out[3] = i4, out[4] = i1, out[5] = i2;
                        n += 6;
                    }
            }
        return n;
    }
};

void TerrainRegistration(benchmark::State& state)
{
    STerrain t;
    long f = 0;
    for (auto _ : state) {
        const core::vector3d<float> p = cameraAt(f++);
        t.terrain->selectLODs(p, p + core::vector3d<float>(-100, -100, 0), 1.2566f, kEverywhere);
        t.terrain->generateIndices();
        benchmark::DoNotOptimize(t.terrain->getIndexCount());
    }
    double sum = 0;
    for (long k = 0; k < kLap; ++k) {
        const core::vector3d<float> p = cameraAt(k);
        t.terrain->selectLODs(p, p + core::vector3d<float>(-100, -100, 0), 1.2566f, kEverywhere);
        t.terrain->generateIndices();
        sum += double(t.terrain->getIndexCount());
    }
    state.counters["indices"] = sum / double(kLap);
}

void TerrainPlainLoop(benchmark::State& state)
{
    STerrain t;
    SPlain plain(*t.terrain);
    // Same levels and indices as the terrain's on one frame, or the comparison means nothing.
    const core::vector3d<float> p0 = cameraAt(3);
    t.terrain->selectLODs(p0, p0 + core::vector3d<float>(-100, -100, 0), 1.2566f, kEverywhere);
    t.terrain->generateIndices();
    const unsigned n = plain.frame(p0);
    const auto* ours =
        static_cast<const unsigned*>(t.terrain->getRenderBuffer()->PrimitiveStream.IndexBuffer->getData());
    if (n != t.terrain->getIndexCount() || std::memcmp(ours, plain.indices.data(), size_t(n) * 4) != 0) {
        state.SkipWithError("the plain loop disagrees with the terrain");
        return;
    }
    long f = 0;
    for (auto _ : state) {
        plain.frame(cameraAt(f++));
        benchmark::DoNotOptimize(plain.indices.data());
    }
    double sum = 0;
    for (long k = 0; k < kLap; ++k)
        sum += double(plain.frame(cameraAt(k)));
    state.counters["indices"] = sum / double(kLap);
}

}  // namespace

BENCHMARK(TerrainRegistration)->Unit(benchmark::kMicrosecond);
BENCHMARK(TerrainPlainLoop)->Unit(benchmark::kMicrosecond);
