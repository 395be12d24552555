// Morphing 5,000 vertices (positions and normals) by 3 relative targets into the mesh's own
// process buffer, beside a plain multiply-add loop over dense arrays of the same values.

#include <benchmark/benchmark.h>

#include "engine/EngineServices.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CMorphingMesh.h"
#include "engine/collada/CResFileManager.h"
#include "engine/core/ProcessBuffer.h"
#include "engine/io/CFileSystem.h"
#include "engine/video/CNullDriver.h"
#include "tools/formats/BresWriter.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned kVertices = 5000, kTargets = 3;
// The base mesh enters at full weight; only the three targets are scaled.
const float kWeights[kTargets] = {0.2f, 0.3f, 0.4f};

// Writes a resource file to the temporary directory holding a base geometry, three targets and a
// morph controller over them, and keeps float copies of the same vertices for the plain loop.
struct SMorphWorld {
    pravik::CEngineServicesScope services;  // outlives the driver
    boost::intrusive_ptr<pravik::video::CNullDriver> driver;
    boost::intrusive_ptr<pravik::io::IFileSystem> fs{new pravik::io::CFileSystem()};
    // Released with drop in the destructor.
    pravik::collada::CResFileManager* manager = nullptr;
    std::vector<std::vector<float>> meshes;  // base then targets: 6 floats a vertex
    std::string path;

    SMorphWorld()
    {
        // The process buffer heap is sized before the driver and manager are built, and set back
        // to 0 only after both are gone.
        pravik::core::setProcessBufferHeapSize(0x10000);
        // With false the intrusive_ptr adopts the constructor's reference instead of adding one.
        driver = boost::intrusive_ptr<pravik::video::CNullDriver>(
            new pravik::video::CNullDriver(static_cast<pravik::IDevice*>(nullptr)), false);
        driver->initImplementationDependentData();
        manager = new pravik::collada::CResFileManager(fs, driver.get(), nullptr);
        formats::bres::Writer w;
        std::vector<formats::bres::SGeometrySpec> geometries;
        std::mt19937 rng(9);
        std::uniform_real_distribution<float> d(-1.f, 1.f);
        // Runs kTargets + 1 times: G0 is the base and G1 to G3 are the targets.
        for (unsigned m = 0; m <= kTargets; ++m) {
            formats::bres::SGeometrySpec g;
            g.id = "G" + std::to_string(m);
            // 24 bytes a vertex: positions at byte 0, normals at byte 12, three floats each.
            g.stride = 24;
            g.vertexCount = kVertices;
            g.attributes = {{0, 6, 3}, {12, 6, 3}};
            meshes.emplace_back();
            // One generator feeds all four meshes in turn, so each target differs from the base.
            for (unsigned i = 0; i < kVertices * 6; ++i)
                meshes.back().push_back(d(rng));
            // 5000 vertices × 6 floats × 4 bytes = 120000 bytes.
            g.vertices.assign(reinterpret_cast<const char*>(meshes.back().data()), meshes.back().size() * 4);
            formats::bres::SMeshBufferSpec b;
            b.normal = 1;
            b.highestIndex = kVertices - 1;
            // One triangle over vertices 0, 1 and 4999, with highestIndex at the last vertex.
            b.indices = {0, 1, kVertices - 1};
            g.buffers = {b};
            geometries.push_back(g);
        }
        formats::bres::addGeometries(w, geometries);
        formats::bres::SMorphSpec morph;
        morph.id = "M", morph.base = "G0", morph.method = 1;
        // Targets are the positions of G1 to G3 in the geometries list.
        morph.targets = {1, 2, 3};
        morph.weights.assign(kWeights, kWeights + kTargets);
        formats::bres::addControllers(w, {}, {morph});
        // The process ID in the name keeps concurrent runs from sharing a file.
        path = (std::filesystem::temp_directory_path() / ("quendrax-bench-morph-" + std::to_string(getpid()) + ".bdae"))
                   .string();
        // The temporary stream closes, flushing the bytes, at the end of this statement, before
        // anything reads the file.
        std::ofstream(path, std::ios::binary) << w.finish();
    }
    // Removes the file, then drops the manager before the driver is released, and clears the heap
    // size last.
    ~SMorphWorld()
    {
        std::filesystem::remove(path);
        manager->drop();
        driver.reset();
        pravik::core::setProcessBufferHeapSize(0);
    }
};

void BM_MorphingOwnBuffer(benchmark::State& state)
{
    SMorphWorld world;
    pravik::collada::CColladaDatabase db(world.path.c_str());
    auto mesh = db.constructController(world.driver.get(), db.getController("M"), nullptr);
    // Skips the benchmark with an error rather than timing a mesh that did not build as a morph.
    if (!mesh || mesh->getType() != pravik::collada::ECMT_MORPHING) {
        state.SkipWithError("the morph does not build");
        return;
    }
    auto* morph = static_cast<pravik::collada::CMorphingMesh*>(mesh.get());
    // init and registration happen once, outside the timed loop, so each iteration measures only
    // morph(0).
    morph->init(world.driver.get(), false);
    morph->onPrepareBufferForRendering(pravik::collada::EPBS_REGISTER, world.driver.get(), 0);
    for (auto _ : state) {
        morph->morph(0);
        // Stops the compiler discarding morph writes that nothing reads back.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

void BM_MorphingPlainMultiplyAdd(benchmark::State& state)
{
    SMorphWorld world;
    std::vector<float> out(kVertices * 6);
    for (auto _ : state) {
        // out = base + 0.2 t1 + 0.3 t2 + 0.4 t3; a base of 1 with all targets at 1 gives 1.9.
        const float* base = world.meshes[0].data();
        for (unsigned i = 0; i < kVertices * 6; ++i)
            out[i] = base[i];
        for (unsigned t = 0; t < kTargets; ++t) {
            const float* target = world.meshes[t + 1].data();
            const float w = kWeights[t];
            for (unsigned i = 0; i < kVertices * 6; ++i)
                out[i] += w * target[i];
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}

BENCHMARK(BM_MorphingOwnBuffer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MorphingPlainMultiplyAdd)->Unit(benchmark::kMicrosecond);

}  // namespace
