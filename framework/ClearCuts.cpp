#include "framework/ClearCuts.h"

#include "engine/video/ITexture.h"
#include "engine/video/TexelOpacity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

using pravik::video::ITexture;

namespace {

// The texel box of a quad is looked at as a grid of at most kMaxCells a side, cells of at least
// kMinCellTexels and about kCellPixels on the screen: each piece costs the rasteriser a triangle
// set-up and its ragged edges, more than the pixels a finer grid spares. A clear gap of fewer
// than kMinGap cells between parts of a row is drawn over.
constexpr int kMaxCells = 16;
constexpr float kMinCellTexels = 4.f;
constexpr float kCellPixels = 20.f;
constexpr int kMinGap = 2;

struct SPoint {
    float x, y, z, u, v;
};

// Texels [a, b) along an axis of `size`, with what samples past an edge read: the edge texel
// (clamped) or the far side (repeated). Answers the spans, up to three.
int spans(int a, int b, int size, int out[3][2])
{
    int n = 0;
    const int lo = std::clamp(a, 0, size - 1);
    out[n][0] = lo, out[n][1] = std::clamp(b, lo + 1, size), ++n;
    if (a < 0)
        out[n][0] = std::max(0, size + a), out[n][1] = size, ++n;
    if (b > size)
        out[n][0] = 0, out[n][1] = std::min(size, b - size), ++n;
    return n;
}

bool clearTexels(const ITexture* t, int x0, int y0, int x1, int y1)
{
    int xs[3][2], ys[3][2];
    const int nx = spans(x0, x1, t->getWidth(), xs), ny = spans(y0, y1, t->getHeight(), ys);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            if (!pravik::video::TexelsClear(t, xs[i][0], ys[j][0], xs[i][1], ys[j][1]))
                return false;
    return true;
}

// The parts of a texel box not clear, as rectangles of texture coordinates; a side on the box's
// edge is open (infinite), so that no piece is cut along the quad's own edges.
struct SGrid {
    const ITexture* texture = nullptr;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int w = 0, h = 0;
    int nx = 0, cells = 0, clearCells = 0;
    std::vector<std::array<float, 4>> rects;
};

// Grids of the pass so far: most quads of a texture (the particles of an effect, the four of a
// sun) share one box.
std::vector<SGrid> g_grids;

const SGrid& gridFor(const ITexture* t, float u0, float v0, float u1, float v1, float pixels)
{
    const int w = t->getWidth(), h = t->getHeight();
    const int side = std::clamp(int(std::sqrt(std::max(pixels, 0.f)) / kCellPixels), 1, kMaxCells);
    const int nx = std::clamp(int((u1 - u0) * float(w) / kMinCellTexels), 1, side);
    const int ny = std::clamp(int((v1 - v0) * float(h) / kMinCellTexels), 1, side);
    for (const SGrid& g : g_grids)
        if (g.texture == t && g.u0 == u0 && g.v0 == v0 && g.u1 == u1 && g.v1 == v1 && g.w == w && g.h == h &&
            g.cells == nx * ny && g.nx == nx)
            return g;
    if (g_grids.size() >= 64)
        g_grids.clear();
    SGrid& g = g_grids.emplace_back();
    g.texture = t, g.u0 = u0, g.v0 = v0, g.u1 = u1, g.v1 = v1, g.w = w, g.h = h, g.nx = nx;
    auto cu = [&](int i) { return i == nx ? u1 : u0 + (u1 - u0) * float(i) / float(nx); };
    auto cv = [&](int j) { return j == ny ? v1 : v0 + (v1 - v0) * float(j) / float(ny); };
    g.cells = nx * ny;
    std::vector<std::pair<int, int>> runs;  // the row before's runs not clear, as cells [a, b)
    std::vector<std::size_t> open;          // their rectangles
    for (int j = 0; j < ny; ++j) {
        // A texel one either side of the cell: a nearest sample a hair past its edge, a linear
        // sample's neighbour.
        const int ty0 = int(std::floor(cv(j) * float(h))) - 1, ty1 = int(std::floor(cv(j + 1) * float(h))) + 2;
        std::vector<std::pair<int, int>> row;
        for (int i = 0, start = -1; i <= nx; ++i) {
            bool clear = true;
            if (i < nx) {
                const int tx0 = int(std::floor(cu(i) * float(w))) - 1, tx1 = int(std::floor(cu(i + 1) * float(w))) + 2;
                clear = clearTexels(t, tx0, ty0, tx1, ty1);
                g.clearCells += clear;
            }
            if (!clear && start < 0)
                start = i;
            if (clear && start >= 0) {
                if (!row.empty() && start - row.back().second < kMinGap)
                    row.back().second = i;
                else
                    row.emplace_back(start, i);
                start = -1;
            }
        }
        // A run the row before had too grows downwards; the others open rectangles.
        std::vector<std::size_t> nowOpen;
        for (const auto& r : row) {
            const auto same = std::find(runs.begin(), runs.end(), r);
            if (same != runs.end()) {
                const std::size_t k = open[std::size_t(same - runs.begin())];
                g.rects[k][3] = j + 1 == ny ? INFINITY : cv(j + 1);
                nowOpen.push_back(k);
                continue;
            }
            g.rects.push_back({r.first == 0 ? -INFINITY : cu(r.first), j == 0 ? -INFINITY : cv(j),
                               r.second == nx ? INFINITY : cu(r.second), j + 1 == ny ? INFINITY : cv(j + 1)});
            nowOpen.push_back(g.rects.size() - 1);
        }
        runs = std::move(row);
        open = std::move(nowOpen);
    }
    return g;
}

// Keeps the part of polygon `in` (n points) on one side of u = at (axis 0) or v = at (axis 1).
int clip(const SPoint* in, int n, SPoint* out, int axis, float at, bool keepAbove)
{
    auto side = [&](const SPoint& p) {
        const float c = axis == 0 ? p.u : p.v;
        return keepAbove ? c - at : at - c;
    };
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const SPoint& a = in[i];
        const SPoint& b = in[(i + 1) % n];
        const float sa = side(a), sb = side(b);
        if (sa >= 0)
            out[m++] = a;
        if ((sa >= 0) != (sb >= 0)) {
            // Along the edge in one direction whichever way it is walked, so that a point the two
            // triangles share is the same point.
            const bool forward =
                axis == 0 ? (a.u < b.u || (a.u == b.u && a.v < b.v)) : (a.v < b.v || (a.v == b.v && a.u < b.u));
            const SPoint& p = forward ? a : b;
            const SPoint& q = forward ? b : a;
            const float pc = axis == 0 ? p.u : p.v, qc = axis == 0 ? q.u : q.v;
            const float t = (at - pc) / (qc - pc);
            SPoint r{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.z + t * (q.z - p.z), p.u + t * (q.u - p.u),
                     p.v + t * (q.v - p.v)};
            if (axis == 0)
                r.u = at;
            else
                r.v = at;
            out[m++] = r;
        }
    }
    return m;
}

template <typename V>
void append(std::vector<unsigned char>& out, const V& colour, const SPoint* p, const int (&k)[4])
{
    for (int i : k) {
        V v = colour;
        v.x = p[i].x, v.y = p[i].y, v.z = p[i].z, v.u = p[i].u, v.v = p[i].v;
        const auto* bytes = reinterpret_cast<const unsigned char*>(&v);
        out.insert(out.end(), bytes, bytes + sizeof v);
    }
}

template <typename V>
bool cut(const V* q, const ITexture* t, float pixels, std::vector<unsigned char>& out, int& quads)
{
    constexpr bool coloured = std::is_same_v<V, M3DXVertex_XYZDT>;
    if (!t || t->getWidth() <= 0 || t->getHeight() <= 0 || t->getMinFilter() >= 2)  // mipmaps: level 0 is not all
        return false;
    float u0 = q[0].u, u1 = q[0].u, v0 = q[0].v, v1 = q[0].v;
    for (int k = 1; k < 4; ++k) {
        u0 = std::min(u0, q[k].u), u1 = std::max(u1, q[k].u);
        v0 = std::min(v0, q[k].v), v1 = std::max(v1, q[k].v);
    }
    if (!(u1 > u0 && v1 > v0) || u0 < -1.f || v0 < -1.f || u1 > 2.f || v1 > 2.f)
        return false;
    static constexpr int kTriangles[2][3] = {{0, 1, 2}, {2, 1, 3}};
    for (const auto& tri : kTriangles) {
        const V &a = q[tri[0]], &b = q[tri[1]], &c = q[tri[2]];
        const float uvArea = (b.u - a.u) * (c.v - a.v) - (c.u - a.u) * (b.v - a.v);
        if (!(std::fabs(uvArea) > 1e-9f))
            return false;  // the texture folds onto a line: no cells to follow
    }
    const SGrid& g = gridFor(t, u0, v0, u1, v1, pixels);
    if (g.clearCells * 8 < g.cells)
        return false;
    for (const auto& tri : kTriangles) {
        const V& colour = q[tri[2]];  // flat shading takes the last vertex's colour
        if constexpr (coloured) {
            if (colour.a == 0)
                continue;
        }
        SPoint triangle[3];
        for (int k = 0; k < 3; ++k) {
            const V& v = q[tri[k]];
            triangle[k] = {v.x, v.y, v.z, v.u, v.v};
        }
        for (const auto& r : g.rects) {
            SPoint a[8], b[8];
            int n = 3;
            std::copy(triangle, triangle + 3, a);
            const float sides[4] = {r[0], r[1], r[2], r[3]};
            for (int s = 0; s < 4 && n >= 3; ++s) {
                if (std::isinf(sides[s]))
                    continue;
                n = clip(a, n, b, s % 2, sides[s], s < 2);
                std::copy(b, b + n, a);
            }
            // A fan from the first point, two triangles a quad.
            for (int k = 1; k + 1 < n; k += 2) {
                if (k + 2 < n)
                    append(out, colour, a, {k, 0, k + 1, k + 2});
                else
                    append(out, colour, a, {k, 0, k + 1, k + 1});
                ++quads;
            }
        }
    }
    return true;
}

}  // namespace

bool CutClearParts(const M3DXVertex_XYZT* q, const ITexture* texture, float pixels, std::vector<unsigned char>& out,
                   int& quads)
{
    return cut(q, texture, pixels, out, quads);
}

bool CutClearParts(const M3DXVertex_XYZDT* q, const ITexture* texture, float pixels, std::vector<unsigned char>& out,
                   int& quads)
{
    return cut(q, texture, pixels, out, quads);
}

void ForgetClearCutGrids() { g_grids.clear(); }
