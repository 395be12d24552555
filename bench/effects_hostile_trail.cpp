// The ball's trail as shipped against a file whose child emitters ask for bursts of 2^31
// particles each: 64 frames of 16 ms of each, every emitter of the scene animated and drawn into
// a null driver, as the game plays a trail. The hostile file is held to what its budget allows;
// its time over the shipped trail's is the ratio to watch (within 10). Each pass plays the
// file's first instance of a run: later ones start cut and cost nothing.

#include "bench/SampleData.h"
#include "effects/EffectImpl.h"
#include "effects/IEmitter.h"
#include "effects/ZuduvaHost.h"
#include "engine/EngineServices.h"
#include "engine/io/CFileSystem.h"
#include "engine/scene/CCameraSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/CNullDriver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

class TrailHost : public IZuduvaHost {
public:
    explicit TrailHost(pravik::io::IFileSystem* files) : files(files)
    {
        driver = boost::intrusive_ptr<pravik::video::CNullDriver>(pravik::video::createNullDriver(nullptr), false);
        scenes = new pravik::scene::CSceneManager(driver.get(), nullptr);
        auto* camera = new pravik::scene::CCameraSceneNode(-1, {0.f, 0.f, 512.f}, {0.f, 0.f, 0.f});
        scenes->getRootSceneNode()->addChild(camera);
        scenes->setActiveCamera(camera);
        camera->updateAbsolutePosition();
        camera->drop();
    }
    ~TrailHost() override { scenes->drop(); }
    TrailHost(const TrailHost&) = delete;
    TrailHost& operator=(const TrailHost&) = delete;
    pravik::IDevice* getDevice() override { return nullptr; }
    pravik::io::IFileSystem* getFileSystem() override { return files; }
    pravik::video::IVideoDriver* getVideoDriver() override { return driver.get(); }
    pravik::scene::CSceneManager* getSceneManager() override { return scenes; }
    boost::intrusive_ptr<pravik::video::CMaterial> getMaterial(int) override { return nullptr; }
    int getBlendMode() const override { return blend; }
    void setBlendMode(int mode) override { blend = mode; }
    void setTexture(const boost::intrusive_ptr<pravik::video::ITexture>&) override {}
    void setWorldMatrix(const pravik::core::CMatrix4<float>&) override {}
    int Blt(M3DXVertex_XYZDT*, int count) override
    {
        quads += count;
        return 0;
    }

    pravik::io::IFileSystem* files = nullptr;
    boost::intrusive_ptr<pravik::video::CNullDriver> driver;
    pravik::scene::CSceneManager* scenes = nullptr;
    int blend = 0;
    long quads = 0;
};

// Plays 64 frames of the effect file at `path` (of the sample data's folder) moving as a ball.
void playTrail(benchmark::State& state, const std::string& folder, const char* path)
{
    if (folder.empty()) {
        state.SkipWithError("no effect folder");
        return;
    }
    pravik::CEngineServicesScope services;
    auto* files = new pravik::io::CFileSystem();
    files->addFolderFileArchive((folder + "/").c_str(), false, false);
    long particles = 0, emitters = 0;
    for (auto _ : state) {
        EffectBudget::ForgetCutFiles();  // each pass the first instance of its file, as a run's first trail
        TrailHost host(files);
        ZuduvaHostScope scope(&host);
        EffectImpl effect;
        if (!effect.LoadEffect(path)) {
            state.SkipWithError("the effect does not load");
            break;
        }
        effect.AttachToNode(host.scenes->getRootSceneNode());
        effect.ResetAll();
        effect.SetVisible(true);
        unsigned now = 0;
        for (int frame = 0; frame < 64; ++frame) {
            now += 16;
            effect.SetPosition({float(frame * 3), float(frame * 5), 0.f});
            host.scenes->getRootSceneNode()->onAnimate(now);
            for (pravik::scene::ISceneNode* node : host.scenes->getRootSceneNode()->getChildren())
                if (auto* e = dynamic_cast<IEmitter*>(node); e && e->isVisible())
                    e->render(nullptr);
        }
        benchmark::DoNotOptimize(host.quads);
        particles = EffectBudgetOf(&effect)->GetPooled();
        emitters = EffectBudgetOf(&effect)->GetEmitters();
    }
    files->drop();
    state.counters["pooled"] = double(particles);
    state.counters["emitters"] = double(emitters);
}

void BM_TrailShipped(benchmark::State& state)
{
    const std::string& sample = bench::sampleData();
    playTrail(state, sample.empty() ? "" : sample + "/app/native/data", "SFX/normalball_tail_normal.beff");
}

void BM_TrailHostile(benchmark::State& state)
{
    playTrail(state, std::string(QUENDRAX_SOURCE_DIR) + "/tests/fixtures/fuzz-findings",
              "effect-child-burst-pool-scan.beff");
}

BENCHMARK(BM_TrailShipped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrailHostile)->Unit(benchmark::kMillisecond);

}  // namespace
