// 5,000 module paints a frame through CAISprite::PaintFrame (flips, the turn, scale and a clip
// that cuts a part of them) into the quad batcher, beside two baselines: the same quads, recorded
// once, handed to CM3DRender::Blt directly (no geometry at all); and the same modules kept as
// plain decoded structs, each quad worked out (flips, turn, scale, clip) as code without the
// sprite system would, handed to Blt. Only the CPU side: the 2D pass is opened, filled and not
// drawn. Counters: quads per frame.

#include <benchmark/benchmark.h>

#include "framework/CAISprite.h"
#include "framework/CBatchSpriteTarget.h"
#include "framework/CM3DRender.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "tests/framework/RecordingTarget.h"
#include "tests/framework/SizedTexture.h"
#include "tools/formats/SpriteWriter.h"

#include <algorithm>
#include <vector>

namespace {

namespace fs = formats::sprites;

constexpr int kPaints = 100;   // frames of 50 modules

// A frame of 50 modules of a 256 x 256 image, each with its own flips and turn.
struct SSprite {
    CAISprite sprite;
    boost::intrusive_ptr<pravik::video::ITexture> texture{test::SizedTexture::make(256, 256)};
    SSprite()
    {
        fs::Sprite f;
        std::vector<fs::FModule> fms;
        for (int i = 0; i < 50; ++i) {
            f.addImageModule(0, (i * 16) % 224, (i * 24) % 224, 16 + i % 16, 12 + i % 20);
            fms.push_back({i, (i % 10) * 24, (i / 10) * 30, i % 8});
        }
        f.addFrame(fms);
        const auto bytes = fs::Write(f);
        sprite.Load(bytes.data(), bytes.size());
        sprite.m_textures = {texture};
    }
    // Paints the 100 frames of one batch; positions run past the clip on every side.
    void paint()
    {
        for (int p = 0; p < kPaints; ++p) {
            const int x = -40 + (p % 10) * 64, y = -40 + (p / 10) * 110;
            const int scale = p % 3 == 0 ? 150 : p % 3 == 1 ? 100 : 75;
            sprite.PaintFrame(0, x, y, p & 3, 0, 0, 255, 0, scale, scale, nullptr, -1);
        }
    }
};

// The frame's 50 modules as plain structs: place in the frame, size, texture rectangle, own
// flips and turn.
struct SPlainModule {
    int x, y, w, h;
    float u0, v0, u1, v1;
    bool flipX, flipY, turn;
};

struct SPlainFrame {
    std::vector<SPlainModule> modules;
    SPlainFrame()
    {
        for (int i = 0; i < 50; ++i) {
            const int tx = (i * 16) % 224, ty = (i * 24) % 224, w = 16 + i % 16, h = 12 + i % 20;
            modules.push_back({(i % 10) * 24, (i / 10) * 30, w, h, tx / 256.f, ty / 256.f, (tx + w) / 256.f,
                               (ty + h) / 256.f, bool(i & 1), bool(i & 2), bool(i & 4)});
        }
    }
    // Corners are kept as left-top, right-top, left-bottom, right-bottom.
    void paint(CM3DRender& batcher, int x, int y, int flags, int scale, const int clip[4]) const
    {
        for (const SPlainModule& m : modules) {
            const int bw = m.turn ? m.h : m.w, bh = m.turn ? m.w : m.h;
            int left = flags & 1 ? x - m.x - bw : x + m.x;
            int top = flags & 2 ? y - m.y - bh : y + m.y;
            const int sw = bw * scale / 100, sh = bh * scale / 100;
            left -= (sw - bw) / 2;
            top -= (sh - bh) / 2;
            int right = left + sw, bottom = top + sh;
            if (left > clip[2] || right < clip[0] || top > clip[3] || bottom < clip[1])
                continue;
            float u[4] = {m.u0, m.u1, m.u0, m.u1}, v[4] = {m.v0, m.v0, m.v1, m.v1};
            if (m.turn) {   // clockwise: the texture's left-bottom comes to the top left
                const float tu[4] = {u[2], u[0], u[3], u[1]}, tv[4] = {v[2], v[0], v[3], v[1]};
                std::copy(tu, tu + 4, u);
                std::copy(tv, tv + 4, v);
            }
            if (bool(flags & 1) != m.flipX) {
                std::swap(u[0], u[1]), std::swap(v[0], v[1]);
                std::swap(u[2], u[3]), std::swap(v[2], v[3]);
            }
            if (bool(flags & 2) != m.flipY) {
                std::swap(u[0], u[2]), std::swap(v[0], v[2]);
                std::swap(u[1], u[3]), std::swap(v[1], v[3]);
            }
            // Clipping moves each cut edge's texture coordinates along the edge it is cut from.
            const auto cut = [&](int a, int b, int c, int d, float t) {
                u[a] += (u[b] - u[a]) * t, v[a] += (v[b] - v[a]) * t;
                u[c] += (u[d] - u[c]) * t, v[c] += (v[d] - v[c]) * t;
            };
            const float width = float(right - left), height = float(bottom - top);
            if (left < clip[0]) {
                cut(0, 1, 2, 3, float(clip[0] - left) / width);
                left = clip[0];
            }
            if (right > clip[2]) {
                cut(1, 0, 3, 2, float(right - clip[2]) / width);
                right = clip[2];
            }
            if (top < clip[1]) {
                cut(0, 2, 1, 3, float(clip[1] - top) / height);
                top = clip[1];
            }
            if (bottom > clip[3]) {
                cut(2, 0, 3, 1, float(bottom - clip[3]) / height);
                bottom = clip[3];
            }
            const float l = float(left), t = float(top), r = float(right), b = float(bottom);
            const M3DXVertex_XYZT q[4] = {{r, b, 0.f, u[3], v[3]}, {r, t, 0.f, u[1], v[1]},
                                         {l, b, 0.f, u[2], v[2]}, {l, t, 0.f, u[0], v[0]}};
            batcher.Blt(q);
        }
    }
};

int quadsIn(const CM3DRender& batcher)
{
    int n = 0;
    for (int r = 0; r <= batcher.CurrentRun(); ++r)
        n += batcher.Run(r).count;
    return n;
}

SSprite& shared()
{
    static SSprite s;
    return s;
}

void setUp()
{
    ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
    ViDuz::SetClip(20, 30, 560, 980);
}

void BM_SpritePaintFrame(benchmark::State& state)
{
    setUp();
    SSprite& s = shared();
    CM3DRender batcher;
    CBatchSpriteTarget target;
    SetSpriteTarget(&target);
    for (auto _ : state) {
        batcher.Begin2DRender();
        CAISprite::m_pCurrentTexture = nullptr;
        s.paint();
        benchmark::DoNotOptimize(batcher.Run(0).count);
    }
    state.counters["quads"] = double(quadsIn(batcher));
    SetSpriteTarget(nullptr);
}
BENCHMARK(BM_SpritePaintFrame);

void BM_SpriteQuadsBltDirect(benchmark::State& state)
{
    setUp();
    SSprite& s = shared();
    std::vector<M3DXVertex_XYZT> quads;
    {
        test::RecordingTarget rec;
        CBatchSpriteTarget().GetClip(rec.clip);   // the same clip as the painted variant
        CAISprite::m_pCurrentTexture = nullptr;
        s.paint();
        for (const auto& q : rec.quads)
            for (const auto& v : q.v)
                quads.push_back({v.x, v.y, v.z, v.u, v.v});
    }
    CM3DRender batcher;
    const int n = int(quads.size() / 4);
    for (auto _ : state) {
        batcher.Begin2DRender();
        batcher.SetTexture(s.texture);
        batcher.m_nBlendMode = 1;
        for (int q = 0; q < n; ++q)
            batcher.Blt(&quads[size_t(q) * 4]);
        benchmark::DoNotOptimize(batcher.Run(0).count);
    }
    state.counters["quads"] = double(quadsIn(batcher));
}
BENCHMARK(BM_SpriteQuadsBltDirect);

// The same paints as SSprite::paint, of the plain frame.
void BM_SpritePlainStructsBlt(benchmark::State& state)
{
    setUp();
    SSprite& s = shared();
    const SPlainFrame frame;
    int clip[4];
    CBatchSpriteTarget().GetClip(clip);
    CM3DRender batcher;
    for (auto _ : state) {
        batcher.Begin2DRender();
        batcher.SetTexture(s.texture);
        batcher.m_nBlendMode = 1;
        for (int p = 0; p < kPaints; ++p) {
            const int x = -40 + (p % 10) * 64, y = -40 + (p / 10) * 110;
            const int scale = p % 3 == 0 ? 150 : p % 3 == 1 ? 100 : 75;
            frame.paint(batcher, x, y, p & 3, scale, clip);
        }
        benchmark::DoNotOptimize(batcher.Run(0).count);
    }
    state.counters["quads"] = double(quadsIn(batcher));
}
BENCHMARK(BM_SpritePlainStructsBlt);

}  // namespace
