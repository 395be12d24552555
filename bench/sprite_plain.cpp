// The baseline beside BM_SpritePaintFrame (sprite_paint.cpp) that code without the sprite system
// would be: the same 50 modules of a 256 x 256 image kept as plain decoded structs, each quad
// worked out (flips, the turn, scale about the centre, clip) and handed to CM3DRender::Blt; the
// same 100 paints a batch under the same clip. Its own file, so the other baselines' code is
// compiled as it was. Counters: quads per frame.

#include <benchmark/benchmark.h>

#include "framework/CBatchSpriteTarget.h"
#include "framework/CM3DRender.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "tests/framework/SizedTexture.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kPaints = 100;

// The frame's 50 modules as plain structs: place in the frame, size, texture rectangle, own
// flips and turn.
struct SPlainModule {
    int x, y, w, h;
    float u0, v0, u1, v1;
    bool flipX, flipY, turn;
};

struct SPlainFrame {
    std::array<SPlainModule, 50> modules;
    SPlainFrame()
    {
        for (int i = 0; i < 50; ++i) {
            const int tx = (i * 16) % 224, ty = (i * 24) % 224, w = 16 + i % 16, h = 12 + i % 20;
            modules[size_t(i)] = {(i % 10) * 24,    (i / 10) * 30,    w,           h,           tx / 256.f, ty / 256.f,
                                  (tx + w) / 256.f, (ty + h) / 256.f, bool(i & 1), bool(i & 2), bool(i & 4)};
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
            if (m.turn) {  // clockwise: the texture's left-bottom comes to the top left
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
            const M3DXVertex_XYZT q[4] = {
                {r, b, 0.f, u[3], v[3]}, {r, t, 0.f, u[1], v[1]}, {l, b, 0.f, u[2], v[2]}, {l, t, 0.f, u[0], v[0]}};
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

// The paints of sprite_paint.cpp, of the plain frame.
void BM_SpritePlainStructsBlt(benchmark::State& state)
{
    ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
    ViDuz::SetClip(20, 30, 560, 980);
    const boost::intrusive_ptr<pravik::video::ITexture> texture = test::SizedTexture::make(256, 256);
    const SPlainFrame frame;
    int clip[4];
    CBatchSpriteTarget().GetClip(clip);
    CM3DRender batcher;
    for (auto _ : state) {
        batcher.Begin2DRender();
        batcher.SetTexture(texture);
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
