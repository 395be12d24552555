// Emitters of billboards with gravity and drag, animated and rendered into a host each frame,
// against a plain struct-of-arrays loop doing the same integration and writing the same 96-byte
// quads. The recording host keeps each block's address and size, as a host that draws from the
// emitter's block would; the copying one copies every quad, as the game's batcher does when it
// groups blocks by texture. Args: emitters (440 = the whole pool, 30 = a busy scene).

#include "effects/IAffector.h"
#include "effects/IEmitter.h"
#include "effects/ParticleDesc.h"
#include "effects/ZuduvaHost.h"
#include "engine/EngineServices.h"
#include "engine/scene/CCameraSceneNode.h"
#include "engine/scene/CSceneManager.h"
#include "engine/video/CNullDriver.h"
#include "engine/video/CTextureManager.h"
#include "engine/video/image/EPixelFormat.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

// A host that either copies every quad it is given or keeps only each block's address and count,
// chosen at construction.
class BenchHost : public IZuduvaHost {
public:
    explicit BenchHost(bool copies) : m_copies(copies) {}
    // There is no device or material here; the emitters under test are only given the driver and
    // the scene manager.
    pravik::IDevice* getDevice() override { return nullptr; }
    pravik::video::IVideoDriver* getVideoDriver() override { return driver; }
    pravik::scene::CSceneManager* getSceneManager() override { return sceneManager; }
    boost::intrusive_ptr<pravik::video::CMaterial> getMaterial(int) override { return nullptr; }
    int getBlendMode() const override { return blend; }
    void setBlendMode(int mode) override { blend = mode; }
    void setTexture(const boost::intrusive_ptr<pravik::video::ITexture>& t) override { texture = t; }
    void setWorldMatrix(const pravik::core::CMatrix4<float>&) override {}
    // The count is read as quads of 4 vertices and 96 bytes each, both when sizing the store and
    // when copying; the return value is always 0.
    int Blt(M3DXVertex_XYZDT* v, int n) override
    {
        if (m_copies) {
            const size_t at = used;
            // The store only grows and keeps its size across frames, so once warm-up has sized it,
            // the timed frames copy without allocating.
            if (at + size_t(n) * 4 > quads.size())
                quads.resize(at + size_t(n) * 4);
            std::memcpy(quads.data() + at, v, size_t(n) * 96);
        } else {
            // Only the pointer and count are stored; nothing is read from the block.
            blocks.push_back({v, n});
        }
        // Counts vertices in both modes, so used / 4 is the frame's particle count reported at the
        // end.
        used += size_t(n) * 4;
        return 0;
    }
    // Resets the frame's count and block list, but not the quads vector, whose memory is reused.
    void newFrame()
    {
        used = 0;
        blocks.clear();
    }

    pravik::video::IVideoDriver* driver = nullptr;
    pravik::scene::CSceneManager* sceneManager = nullptr;
    boost::intrusive_ptr<pravik::video::ITexture> texture;
    int blend = 0;
    std::vector<M3DXVertex_XYZDT> quads;
    std::vector<std::pair<const M3DXVertex_XYZDT*, int>> blocks;
    size_t used = 0;

private:
    bool m_copies;
};

void emittersAnimateAndRender(benchmark::State& state, bool copyingHost)
{
    pravik::CEngineServicesScope services;
    boost::intrusive_ptr<pravik::video::CNullDriver> driver(pravik::video::createNullDriver(nullptr), false);
    // The scene manager and camera are raw references released by hand at the end.
    auto* smgr = new pravik::scene::CSceneManager(driver.get(), nullptr);
    // The camera sits at z = 512 looking at the origin, where the emitter grid is centred.
    auto* camera = new pravik::scene::CCameraSceneNode(-1, {0.f, 0.f, 512.f}, {0.f, 0.f, 0.f});
    smgr->getRootSceneNode()->addChild(camera);
    smgr->setActiveCamera(camera);
    camera->updateAbsolutePosition();
    BenchHost host(copyingHost);
    host.driver = driver.get();
    host.sceneManager = smgr;
    // Declared after host, so the scope ends before the host is destroyed.
    ZuduvaHostScope scope(&host);
    // An 8 × 8 RGBA texture registered under SFX/white.tga.
    auto texture = driver->getTextureManager()->addTexture(pravik::core::dimension2d<int>(8, 8), "SFX/white.tga",
                                                           pravik::video::EPF_R8G8B8A8, true);
    std::vector<IEmitter*> emitters;
    for (int i = 0; i < state.range(0); ++i) {
        IEmitter* e = new IEmitter(nullptr);
        // A burst of 2 and a radial speed of 60, both constant from key time 0.
        e->m_burstCount.addKeyData({0, 2.f});
        e->m_radialSpeed.addKeyData({0, 60.f});
        e->GetParticleDesc()->m_life = 25;  // 2 a frame for 25 frames: about 50 live
        e->GetParticleDesc()->m_width.addKeyData({0, 8.f});
        e->GetParticleDesc()->m_height.addKeyData({0, 8.f});
        e->GetParticleDesc()->SetTextureName("white.tga", true);
        // The casts rely on affector type 0 being gravity and type 1 being the drag affector.
        auto* g = static_cast<AffectorGravity*>(e->AddAffector(0));
        g->m_strength.addKeyData({0, 2.f});
        g->m_direction.addKeyData({0, {0.f, -1.f, 0.f}});
        static_cast<AffectorAcc*>(e->AddAffector(1))->m_factor.addKeyData({0, 0.98f});
        // Twenty emitters per row, 20 units apart, from -200: i = 0 sits at (-200, -200) and i =
        // 21 at (-180, -180). The 440-emitter run fills 22 rows, up to y = 220.
        e->setPosition(pravik::core::vector3d<float>(float(i % 20) * 20.f - 200.f, float(i / 20) * 20.f - 200.f, 0.f));
        e->reset();
        emitters.push_back(e);
    }
    // Milliseconds; each frame advances 33.
    unsigned now = 0;
    auto frame = [&] {
        now += 33;
        host.newFrame();
        // All emitters are animated before any is rendered.
        for (IEmitter* e : emitters)
            e->onAnimate(now);
        for (IEmitter* e : emitters)
            e->render(nullptr);
    };
    // Forty untimed frames run past the 25-frame particle life, so the live count has settled
    // before timing starts.
    for (int i = 0; i < 40; ++i)
        frame();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(host.quads.data());
        benchmark::DoNotOptimize(host.blocks.data());
    }
    // Taken from the last frame only.
    state.counters["particles"] = double(host.used / 4);
    for (IEmitter* e : emitters) {
        e->remove();
        e->drop();
    }
    camera->drop();
    smgr->drop();
}
void BM_EmittersAnimateAndRender(benchmark::State& state) { emittersAnimateAndRender(state, false); }
void BM_EmittersAnimateAndRenderCopied(benchmark::State& state) { emittersAnimateAndRender(state, true); }
BENCHMARK(BM_EmittersAnimateAndRender)->Arg(440)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmittersAnimateAndRenderCopied)->Arg(440)->Arg(30)->Unit(benchmark::kMillisecond);

// The same work as plain arrays: expiry, motion, gravity, drag, a camera-facing quad per particle.
void BM_EmittersPlainLoop(benchmark::State& state)
{
    // Fifty particles per emitter, the live count the emitter benchmark settles at.
    const size_t n = size_t(state.range(0)) * 50;
    std::vector<float> px(n), py(n), pz(n), vx(n), vy(n), vz(n), w(n, 8.f);
    // A life of 833 ms is about 25 frames of 33 ms. Ages start at i % 800, so expiries are
    // staggered.
    std::vector<int> age(n), life(n, 833);
    std::vector<M3DXVertex_XYZDT> quads(n * 4);
    for (size_t i = 0; i < n; ++i) {
        // Small integer velocities in -6..6: i = 2 gives 14 % 13 - 6 = -5.
        vx[i] = float(int(i * 7 % 13) - 6);
        vy[i] = float(int(i * 5 % 11) - 5);
        vz[i] = float(int(i * 3 % 7) - 3);
        age[i] = int(i % 800);
    }
    for (auto _ : state) {
        const unsigned ms = 33;
        size_t out = 0;
        for (size_t i = 0; i < n; ++i) {
            // An expired particle restarts at the origin and keeps its current velocity.
            if (age[i] > life[i]) {
                age[i] = 0;
                px[i] = py[i] = pz[i] = 0.f;
            }
            age[i] += int(ms);
            // Velocity is in units per second, scaled by the 33 ms step.
            px[i] += float(ms) * (vx[i] * 0.001f);
            py[i] += float(ms) * (vy[i] * 0.001f);
            pz[i] += float(ms) * (vz[i] * 0.001f);
            // Gravity is a fixed 2 per frame, then drag scales all three components by 0.98.
            vy[i] -= 2.f;
            vx[i] *= 0.98f, vy[i] *= 0.98f, vz[i] *= 0.98f;
            // Width 8 gives corners 4 units either side of the centre.
            const float h = w[i] * 0.5f;
            M3DXVertex_XYZDT* q = &quads[out];
            // The UVs run (0,0), (1,0), (0,1), (1,1) in the same corner order.
            q[0] = {px[i] - h, py[i] + h, pz[i], 255, 255, 255, 255, 0, 0};
            q[1] = {px[i] + h, py[i] + h, pz[i], 255, 255, 255, 255, 1, 0};
            q[2] = {px[i] - h, py[i] - h, pz[i], 255, 255, 255, 255, 0, 1};
            q[3] = {px[i] + h, py[i] - h, pz[i], 255, 255, 255, 255, 1, 1};
            out += 4;
        }
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["particles"] = double(n);
}
BENCHMARK(BM_EmittersPlainLoop)->Arg(440)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
