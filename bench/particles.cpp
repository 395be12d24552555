// Particle systems at 10,000 live particles, births matching deaths, beside flat loops doing
// the same work on plain structs:
// - a classic billboard system's update and bake (integration, ageing, compaction, sort key,
//   sort, four quad corners a particle) against a flat loop with the same steps; the sort alone
//   is measured too, to show its share;
// - the standard particle node with a box emitter, gravity and fade-out against a flat loop
//   that emits, blends (one pass), fades (one pass), drops the dead in order and moves the rest.
// Ratios: read the pairs side by side (Classic/ClassicPlain, Standard/StandardPlain).

#include "engine/EngineServices.h"
#include "engine/core/ProcessBuffer.h"
#include "engine/os/Randomizer.h"
#include "engine/ps/PSystems.h"
#include "engine/scene/CParticleSystemSceneNode.h"
#include "engine/video/CNullDriver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace pravik;
using vec3 = core::vector3d<float>;

constexpr int kLive = 10000;
constexpr float kStep = 0.016f;

struct Heap {
    Heap() { core::setProcessBufferHeapSize(0x10000); }
    ~Heap() { core::setProcessBufferHeapSize(0); }
};

// A classic billboard system of kLive particles (life 1 s, births kLive a second) with render
// streams over a buffer for all of them.
struct ClassicBench {
    Heap heap;
    boost::intrusive_ptr<video::CNullDriver> driver{new video::CNullDriver(static_cast<IDevice*>(nullptr)), false};
    std::unique_ptr<ps::IParticleSystem<ps::SParticle>> system{ps::createClassicSystem<ps::PSBillboardBakers>()};
    boost::intrusive_ptr<scene::CMeshBuffer> quad{new scene::CMeshBuffer()};
    boost::intrusive_ptr<video::IBuffer> out;
    float time = 0.f;

    ClassicBench()
    {
        driver->initImplementationDependentData();
        quad->VertexStreams = video::CVertexStreams::allocate(0x60003);
        auto vb = driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT_ONLY, 0, nullptr, false);
        const unsigned stride = quad->VertexStreams->setupStreams(vb, 0x60003);
        vb->reset(4 * stride, new unsigned char[4 * stride](), true);
        quad->VertexStreams->setVertexCount(4);
        quad->PrimitiveStream.Count = 6;
        auto& s = *system;
        s.setParameter("BirthRate", float(kLive));
        s.setParameter("MaxParticles", 0);
        s.setParameter("Life", 1.f);
        s.setParameter("Speed", 2.f);
        s.setParameter("TargetSize", 0.5f);
        s.setParameter("RenderMesh", quad.get());
        s.init();
        auto& data = *s.getRenderData(-1);
        data.setRenderDataInfo(quad.get(), nullptr);
        out = driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT_ONLY, 0, nullptr, false);
        const unsigned rs = data.VertexStreams->setupStreams(out, 0x60003);
        const unsigned bytes = 4 * (kLive + 1000) * rs;
        out->reset(bytes, new unsigned char[bytes](), true);
        for (int i = 0; i < 80; ++i)
            s.update(time += kStep);  // to the steady state
    }
};

void BM_ClassicSystem(benchmark::State& state)
{
    ClassicBench b;
    for (auto _ : state) {
        b.system->update(b.time += kStep);
        benchmark::DoNotOptimize(
            b.system->getRenderData(int(std::min<size_t>(b.system->Particles.size(), kLive + 1000))));
    }
    state.counters["live"] = double(b.system->Particles.size());
}
BENCHMARK(BM_ClassicSystem)->Unit(benchmark::kMicrosecond);

void BM_ClassicSortOnly(benchmark::State& state)
{
    ClassicBench b;
    std::vector<ps::SParticle> copy(b.system->Particles.begin(), b.system->Particles.end());
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<ps::SParticle> work = copy;
        for (auto& p : work)
            p.SortKey = p.Position.getLengthSQ();
        state.ResumeTiming();
        std::sort(work.begin(), work.end(), ps::AlphaSort<ps::SParticle>());
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_ClassicSortOnly)->Unit(benchmark::kMicrosecond);

// The flat loop: the same record size, births from a running fraction, swap-remove of the dead,
// integration, the squared-distance key, std::sort and the four corners.
void BM_ClassicPlain(benchmark::State& state)
{
    struct P {
        vec3 pos, vel;
        float age, life, size, key;
        unsigned char pad[64];
    };
    std::vector<P> ps;
    ps.reserve(kLive + 1000);
    std::vector<vec3> corners((kLive + 1000) * 4);
    float carry = 0.f;
    std::uint32_t seed = 1;
    auto rnd = [&seed] { return float((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.f; };
    auto frame = [&] {
        const float a = carry + kStep * kLive;
        const int k = int(a);
        carry = a - float(k);
        for (int i = 0; i < k; ++i) {
            vec3 d(rnd() - 0.5f, rnd() - 0.5f, rnd() - 0.5f);
            ps.push_back({{rnd(), rnd(), rnd()}, d * 2.f, 0.f, 1.f, 0.5f, 0.f, {}});
        }
        for (size_t i = 0; i < ps.size();) {
            ps[i].age += kStep;
            if (ps[i].age >= ps[i].life) {
                ps[i] = ps.back();
                ps.pop_back();
            } else {
                ++i;
            }
        }
        for (P& p : ps) {
            p.pos += p.vel * kStep;
            p.key = p.pos.getLengthSQ();
        }
        std::sort(ps.begin(), ps.end(), [](const P& x, const P& y) { return x.key > y.key; });
        const vec3 r(-0.5f, 0, 0), u(0, 0.5f, 0);
        for (size_t i = 0; i < ps.size(); ++i) {
            const P& p = ps[i];
            corners[4 * i] = p.pos + u * p.size - r * p.size;
            corners[4 * i + 1] = p.pos - u * p.size - r * p.size;
            corners[4 * i + 2] = p.pos - u * p.size + r * p.size;
            corners[4 * i + 3] = p.pos + u * p.size + r * p.size;
        }
    };
    for (int i = 0; i < 80; ++i)
        frame();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(corners.data());
    }
    state.counters["live"] = double(ps.size());
}
BENCHMARK(BM_ClassicPlain)->Unit(benchmark::kMicrosecond);

// The standard node: 10,000 a second living 1,000 ms, gravity and fade-out.
void BM_StandardNode(benchmark::State& state)
{
    CEngineServicesScope services;
    os::Randomizer::reset();
    scene::CParticleSystemSceneNode node(false, -1);
    const video::SColor black(0, 0, 0, 255), white(255, 255, 255, 255);
    scene::IParticleEmitter* e =
        node.createBoxEmitter({-1, -1, -1, 1, 1, 1}, {0, 0.01f, 0}, kLive, kLive, black, white, 1000, 1000, 0);
    node.setEmitter(e);
    e->drop();
    scene::IParticleAffector* g = node.createGravityAffector({0, -0.01f, 0}, 500);
    scene::IParticleAffector* f = node.createFadeOutParticleAffector({0, 0, 0, 0}, 300);
    node.addAffector(g);
    node.addAffector(f);
    g->drop();
    f->drop();
    std::uint32_t now = 1;
    for (int i = 0; i < 80; ++i)
        node.doParticleSystem(now += 16);
    for (auto _ : state)
        node.doParticleSystem(now += 16);
    state.counters["live"] = double(node.getNumberOfParticles());
}
BENCHMARK(BM_StandardNode)->Unit(benchmark::kMicrosecond);

void BM_StandardPlain(benchmark::State& state)
{
    struct P {
        vec3 pos, vel, startVel;
        std::uint32_t start, end;
        video::SColor colour, startColour;
        float pad[4];
    };
    std::vector<P> ps;
    ps.reserve(kLive + 1000);
    std::uint32_t now = 1, seed = 1;
    auto rnd = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    const vec3 gravity(0, -0.01f, 0);
    auto frame = [&] {
        now += 16;
        const int born = int(16.f * kLive / 1000.f + 0.5f);
        for (int i = 0; i < born; ++i) {
            P p{};
            p.pos = vec3(float(rnd() % 2), float(rnd() % 2), float(rnd() % 2)) - vec3(1, 1, 1);
            p.vel = p.startVel = vec3(0, 0.01f, 0);
            p.start = now;
            p.end = now + 1000;
            p.colour = p.startColour =
                video::SColor(0, 0, 0, 255).getInterpolated({255, 255, 255, 255}, float(rnd() % 100) / 100.f);
            ps.push_back(p);
        }
        // One pass per affector, as the node runs its list.
        for (P& p : ps) {
            const float a = std::clamp(float(now - p.start) / 500.f, 0.f, 1.f);
            p.vel = p.startVel + (gravity - p.startVel) * (1.f - a);
        }
        for (P& p : ps) {
            const float left = float(p.end - now);
            if (left < 300.f) {
                const float k = 1.f - std::clamp(left / 300.f, 0.f, 1.f);
                p.colour =
                    video::SColor(std::uint8_t(p.startColour.r * (1 - k)), std::uint8_t(p.startColour.g * (1 - k)),
                                  std::uint8_t(p.startColour.b * (1 - k)), std::uint8_t(p.startColour.a * (1 - k)));
            }
        }
        size_t out = 0;
        for (size_t i = 0; i < ps.size(); ++i) {
            if (now > ps[i].end)
                continue;
            ps[i].pos += ps[i].vel * 16.f;
            ps[out++] = ps[i];
        }
        ps.resize(out);
    };
    for (int i = 0; i < 80; ++i)
        frame();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(ps.data());
    }
    state.counters["live"] = double(ps.size());
}
BENCHMARK(BM_StandardPlain)->Unit(benchmark::kMicrosecond);

}  // namespace
