#include "SceneryArt.h"

#include "Art.h"

#include "game/level/LevelText.h"
#include "tools/formats/PackFolderWriter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qdata {

// Named rather than anonymous: the builder is compiled in unity batches.
namespace scenery {

using formats::Point;

constexpr float kPi = 3.14159265f;


// ---- noise: the same numbers on every run ---------------------------------------------------

float hash(int x, int seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(seed) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFFFF) / float(0x1000000);
}

float hash2(int x, int y, int seed)
{
    return hash(int(uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u), seed);  // wraps, as a hash should
}

float smooth(float t) { return t * t * (3 - 2 * t); }

// Value noise along a line, period `period` cells so that a strip can wrap.
float noise1(float x, int seed, int period = 1 << 20)
{
    const int i = int(std::floor(x));
    const float f = x - float(i);
    const int a = ((i % period) + period) % period, b = (((i + 1) % period) + period) % period;
    return hash(a, seed) + (hash(b, seed) - hash(a, seed)) * smooth(f);
}

// A few octaves of it, 0..1.
float ridgeNoise(float x, int seed, int octaves = 4, int period = 1 << 20)
{
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * noise1(x, seed + o * 31, period);
        norm += amp;
        x *= 2, amp *= 0.5f, period *= 2;
    }
    return sum / norm;
}

// 2D value noise with a vertical period (in cells), for surfaces that repeat down a band.
float noise2(float x, float y, int seed, int periodY)
{
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    const float fx = smooth(x - float(ix)), fy = smooth(y - float(iy));
    const auto v = [&](int a, int b) { return hash2(a, ((b % periodY) + periodY) % periodY, seed); };
    const float top = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * fx;
    const float bottom = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * fx;
    return top + (bottom - top) * fy;
}

Rgba lerp(Rgba a, Rgba b, float t) { return Rgba::mix(a, b, std::clamp(t, 0.0f, 1.0f)); }

// ---- layers -----------------------------------------------------------------------------------

struct Stop {
    float at;
    Rgba colour;
};

// The sky: colour stops down the picture.
void sky(Canvas& c, const std::vector<Stop>& stops)
{
    for (int y = 0; y < c.height(); ++y) {
        const float t = float(y) / float(c.height());
        Rgba col = stops.front().colour;
        for (size_t s = 1; s < stops.size(); ++s)
            if (t >= stops[s - 1].at)
                col = lerp(stops[s - 1].colour, stops[s].colour,
                           (t - stops[s - 1].at) / std::max(0.001f, stops[s].at - stops[s - 1].at));
        for (int x = 0; x < c.width(); ++x)
            c.set(x, y, col);
    }
}

// A soft light: a disc fading out to `radius`.
void glow(Canvas& c, float cx, float cy, float radius, Rgba colour)
{
    const int x0 = std::max(0, int(cx - radius)), x1 = std::min(c.width(), int(cx + radius) + 1);
    const int y0 = std::max(0, int(cy - radius)), y1 = std::min(c.height(), int(cy + radius) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float d = std::hypot(float(x) - cx, float(y) - cy) / radius;
            if (d < 1)
                c.blend(x, y, colour, (1 - d) * (1 - d));
        }
}

// Land seen from afar: everything below a line of height `top(x)` in a colour that darkens
// downwards, its edge anti-aliased.
void land(Canvas& c, const std::function<float(float)>& top, Rgba edge, Rgba deep, float depth = 300)
{
    for (int x = 0; x < c.width(); ++x) {
        const float h = top(float(x));
        for (int y = std::max(0, int(h)); y < c.height(); ++y) {
            const float cover = std::clamp(float(y) + 1 - h, 0.0f, 1.0f);
            c.blend(x, y, lerp(edge, deep, (float(y) - h) / depth), cover);
        }
    }
}

// Dots of light scattered over a box: stars, windows, sparkles.
void scatter(Canvas& c, int count, int seed, float x0, float y0, float w, float h, float r, Rgba colour)
{
    for (int i = 0; i < count; ++i) {
        const float x = x0 + hash(i, seed) * w, y = y0 + hash(i, seed + 1) * h;
        const float k = 0.5f + hash(i, seed + 2);
        c.fillCircle(x, y, r * k, colour.withAlpha(uint8_t(colour.a * std::min(1.0f, k))));
    }
}

// Fine grain over everything: no flat fields, the colours of a painted surface.
void grain(Canvas& c, int seed, float amount)
{
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const Rgba p = c.at(x, y);
            const float n = (hash2(x, y % kSceneBand, seed) - 0.5f) * amount;
            const auto ch = [n](uint8_t v) { return uint8_t(std::clamp(float(v) * (1 + n) + n * 6, 0.0f, 255.0f)); };
            c.set(x, y, Rgba(ch(p.r), ch(p.g), ch(p.b), p.a));
        }
}

// A rounded tree: trunk and crown, for the hills.
void tree(Canvas& c, float x, float base, float size, Rgba colour)
{
    c.fillRect(int(x - size * 0.08f), int(base - size * 0.6f), std::max(1, int(size * 0.16f)), int(size * 0.6f),
               colour);
    c.fillCircle(x, base - size * 0.8f, size * 0.42f, colour);
    c.fillCircle(x - size * 0.25f, base - size * 0.6f, size * 0.3f, colour);
    c.fillCircle(x + size * 0.25f, base - size * 0.6f, size * 0.3f, colour);
}

// A palm: a bent trunk and fronds.
void palm(Canvas& c, float x, float base, float size, Rgba colour)
{
    const float tx = x + size * 0.25f, ty = base - size;
    c.line(x, base, tx, ty, size * 0.06f, colour);
    for (int f = 0; f < 6; ++f) {
        const float a = kPi * (0.15f + 0.14f * float(f)) + (f % 2 ? 0.1f : -0.1f);
        const float ex = tx + std::cos(a) * size * 0.55f * (f < 3 ? -1 : 1);
        const float ey = ty - std::sin(a) * size * 0.2f + size * 0.15f;
        c.line(tx, ty, (tx + ex) / 2, ty - size * 0.12f, size * 0.035f, colour);
        c.line((tx + ex) / 2, ty - size * 0.12f, ex, ey, size * 0.03f, colour);
    }
}

// ---- the scenes -------------------------------------------------------------------------------

// Each scene draws its picture into a canvas of any height whose row 0 is the picture's top;
// `band` scenes draw rows that repeat every kSceneBand rows (the picture's lower part blends
// into the same rows, so the repeat starts seamlessly under it).
using Surface = std::function<Rgba(int x, int y)>;  // y: 0..kSceneBand-1, repeating

struct Scene {
    std::function<void(Canvas&)> picture;  // 600 x kSceneTop
    Surface band;                          // the repeating rows under it
    float blendFrom;                       // where the picture starts turning into the band
    Rgba drift;                            // clouds, mist
    Rgba specks;                           // snow, fireflies, sand, sparkles
    int speckDx, speckDy;                  // px a frame the specks move
    Rgba twinkle;
};

// Rock, cliff or cave wall repeating down the band: two noises, one coarse one fine.
Surface rockSurface(Rgba dark, Rgba light, int seed)
{
    return [dark, light, seed](int x, int y) {
        const float n = 0.65f * noise2(float(x) / 48.f, float(y) / 48.f, seed, kSceneBand / 48 + 0) +
                        0.35f * noise2(float(x) / 12.f, float(y) / 12.f, seed + 7, kSceneBand / 12 + 0);
        return lerp(dark, light, n);
    };
}

// Green Hills: a green dusk sky over rolling hills with trees, a low moon.
void greenHills(Canvas& c)
{
    sky(c, {{0, Rgba(6, 22, 14)}, {0.45f, Rgba(12, 40, 22)}, {0.62f, Rgba(40, 78, 40)}, {1, Rgba(12, 30, 14)}});
    glow(c, 450, 560, 260, Rgba(90, 130, 70, 50));
    c.fillCircle(450, 560, 34, Rgba(96, 124, 80));
    scatter(c, 60, 11, 0, 0, 600, 420, 1.2f, Rgba(200, 230, 190, 120));
    const Rgba layers[4][2] = {{Rgba(36, 76, 40), Rgba(24, 56, 30)},
                               {Rgba(28, 66, 32), Rgba(18, 46, 22)},
                               {Rgba(20, 54, 24), Rgba(12, 36, 16)},
                               {Rgba(14, 42, 18), Rgba(8, 26, 10)}};
    for (int l = 0; l < 4; ++l) {
        const float base = 600 + 70.f * float(l), amp = 60 + 20.f * float(l);
        const auto top = [base, amp, l](float x) {
            return base - amp * ridgeNoise(x / (260.f - 40.f * float(l)), 100 + l, 3);
        };
        land(c, top, layers[l][0], layers[l][1], 260);
        for (int t = 0; t < 7 + l * 2; ++t) {
            const float x = hash(t, 200 + l) * 600;
            tree(c, x, top(x) + 6, 18 + 10.f * float(l), layers[l][1].shade(-0.2f));
        }
    }
}

// Blue Harbor: night water, a quay with houses and their lit windows, a lighthouse's beam.
void blueHarbor(Canvas& c)
{
    sky(c, {{0, Rgba(4, 10, 30)}, {0.5f, Rgba(10, 24, 60)}, {0.64f, Rgba(26, 52, 104)}, {1, Rgba(6, 16, 44)}});
    scatter(c, 90, 21, 0, 0, 600, 560, 1.1f, Rgba(200, 215, 255, 130));
    // The lighthouse's beam sweeps across the sky.
    c.fillPolygon({{96, 520}, {600, 330}, {600, 420}}, Rgba(170, 200, 255, 18));
    glow(c, 96, 520, 70, Rgba(255, 230, 160, 90));
    // Houses along the quay.
    const float quay = 660;
    for (int h = 0; h < 14; ++h) {
        const float x = float(h) * 46 - 10, w = 40 + 10 * hash(h, 31), ht = 40 + 60 * hash(h, 32);
        const Rgba wall = Rgba(14, 26, 52).shade(0.1f * hash(h, 33));
        c.fillRect(int(x), int(quay - ht), int(w), int(ht), wall);
        c.fillPolygon({{x - 3, quay - ht}, {x + w / 2, quay - ht - 18}, {x + w + 3, quay - ht}}, wall.shade(-0.2f));
        for (int wy = 0; wy < int(ht / 18); ++wy)
            for (int wx = 0; wx < 2; ++wx)
                if (hash(h * 16 + wy * 2 + wx, 34) > 0.45f)
                    c.fillRect(int(x + 7 + wx * 18), int(quay - ht + 8 + wy * 18), 7, 9, Rgba(230, 190, 110, 200));
    }
    // The lighthouse on its rock.
    c.fillPolygon({{84, 520}, {108, 520}, {116, quay}, {76, quay}}, Rgba(30, 44, 80));
    for (int s = 0; s < 4; ++s)
        c.fillRect(78 + s, int(560 + 26 * s), 36 - 2 * s, 8, Rgba(110, 40, 50));
    c.fillRect(86, 506, 20, 14, Rgba(255, 230, 160));
    // The water: darker down, with reflections of the windows.
    for (int y = int(quay); y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const float d = (float(y) - quay) / float(c.height() - quay);
            Rgba w = lerp(Rgba(18, 40, 86), Rgba(4, 12, 34), d);
            const float wave = std::sin(float(x) / 9.f + float(y) * 0.7f) * std::sin(float(y) / 5.f);
            if (wave > 0.8f && hash2(x / 24, y / 3, 35) > 0.6f)
                w = lerp(w, Rgba(200, 170, 110), 0.35f * (1 - d));
            c.set(x, y, w);
        }
    // Boats at anchor.
    for (int b = 0; b < 3; ++b) {
        const float x = 220 + 130.f * float(b), y = 740 + 30.f * float(b);
        c.fillPolygon({{x, y}, {x + 60, y}, {x + 50, y + 12}, {x + 10, y + 12}}, Rgba(8, 14, 30));
        c.line(x + 30, y, x + 30, y - 50, 2, Rgba(8, 14, 30));
        c.fillPolygon({{x + 32, y - 48}, {x + 56, y - 6}, {x + 32, y - 6}}, Rgba(40, 60, 100));
    }
}

// Sun Dunes: a sun setting in haze over layered dunes.
void sunDunes(Canvas& c)
{
    sky(c, {{0, Rgba(26, 10, 6)}, {0.4f, Rgba(48, 20, 8)}, {0.6f, Rgba(112, 50, 16)}, {1, Rgba(40, 18, 6)}});
    glow(c, 300, 610, 330, Rgba(200, 110, 40, 70));
    c.fillCircle(300, 610, 58, Rgba(210, 120, 50));
    for (int b = 0; b < 4; ++b)
        c.fillRect(230, 585 + b * 14, 140, 4, Rgba(120, 56, 20, 150));
    const Rgba layers[4][2] = {{Rgba(104, 52, 20), Rgba(70, 34, 12)},
                               {Rgba(86, 42, 16), Rgba(56, 26, 10)},
                               {Rgba(68, 32, 12), Rgba(44, 20, 8)},
                               {Rgba(52, 24, 10), Rgba(30, 14, 6)}};
    for (int l = 0; l < 4; ++l) {
        const float base = 650 + 70.f * float(l), amp = 50 + 14.f * float(l), phase = 1.7f * float(l);
        land(
            c,
            [base, amp, phase, l](float x) {
                return base - amp * (0.5f + 0.5f * std::sin(x / (90.f + 20.f * float(l)) + phase)) -
                       20 * ridgeNoise(x / 200.f, 300 + l, 2);
            },
            layers[l][0], layers[l][1], 220);
    }
    // The wind's ripples on the nearest dune.
    for (int r = 0; r < 18; ++r) {
        const float y = 900 + 7.f * float(r);
        for (int x = 0; x < 600; x += 3)
            c.blend(x, int(y + 4 * std::sin(float(x) / 30.f + float(r))), Rgba(120, 64, 26), 0.35f);
    }
}

// Frost Peaks: an aurora over jagged snow-capped peaks.
void frostPeaks(Canvas& c)
{
    sky(c, {{0, Rgba(2, 18, 26)}, {0.45f, Rgba(6, 34, 46)}, {0.62f, Rgba(20, 66, 84)}, {1, Rgba(8, 32, 42)}});
    scatter(c, 110, 41, 0, 0, 600, 520, 1.1f, Rgba(220, 250, 255, 140));
    // The aurora: curtains that waver across the sky.
    for (int x = 0; x < 600; ++x) {
        const float crest = 150 + 60 * std::sin(float(x) / 80.f) + 30 * ridgeNoise(float(x) / 40.f, 42, 2);
        for (int y = int(crest); y < int(crest + 160); ++y) {
            const float t = (float(y) - crest) / 160.f;
            c.blend(x, y, Rgba(80, 230, 200), 0.22f * (1 - t) * (0.6f + 0.4f * std::sin(float(x) / 7.f)));
        }
    }
    const Rgba rock[3][2] = {{Rgba(40, 84, 100), Rgba(22, 56, 70)},
                             {Rgba(28, 66, 82), Rgba(14, 42, 56)},
                             {Rgba(18, 50, 64), Rgba(8, 30, 40)}};
    for (int l = 0; l < 3; ++l) {
        const float base = 720 + 90.f * float(l), amp = 200 - 40.f * float(l);
        const auto top = [base, amp, l](float x) {
            const float u = x / (230.f - 40.f * float(l)) + float(l) * 2.3f;
            const float peak = 1 - std::abs(2 * (u - std::floor(u)) - 1);  // a saw of peaks
            return base - amp * (0.55f * peak + 0.45f * ridgeNoise(x / 30.f, 400 + l, 3));
        };
        land(c, top, rock[l][0], rock[l][1], 260);
        // Snow on the upper slopes.
        for (int x = 0; x < 600; ++x) {
            const float h = top(float(x));
            const float snow = 24 + 30 * ridgeNoise(float(x) / 20.f, 410 + l, 2);
            for (int y = int(h) + 1; y < int(h + snow) && y < c.height(); ++y)
                c.blend(x, y, Rgba(74, 110, 124).shade(-0.2f * float(l)), 0.85f * (1 - (float(y) - h) / snow));
        }
    }
}

// Crystal Caves: a vault of rock with stalactites, crystals glowing along the walls.
void crystalCaves(Canvas& c)
{
    sky(c, {{0, Rgba(12, 4, 22)}, {0.5f, Rgba(26, 10, 44)}, {0.75f, Rgba(40, 16, 66)}, {1, Rgba(18, 6, 34)}});
    glow(c, 300, 700, 340, Rgba(140, 80, 220, 50));
    // Stalactites hang from the vault.
    for (int s = 0; s < 22; ++s) {
        const float x = hash(s, 51) * 620 - 10, len = 60 + 160 * hash(s, 52), w = 14 + 26 * hash(s, 53);
        c.fillPolygon({{x - w, 0}, {x + w, 0}, {x + w * 0.2f, len}, {x, len + 10}}, Rgba(20, 8, 34));
    }
    // Rock walls at both sides and the floor.
    land(
        c, [](float x) { return 820 - 60 * ridgeNoise(x / 60.f, 54, 3) - 40 * std::cos(x / 600.f * 2 * kPi); },
        Rgba(36, 16, 58), Rgba(14, 6, 26), 200);
    // Crystal clusters: facets with a light and a dark side.
    for (int k = 0; k < 12; ++k) {
        const float x = hash(k, 55) * 600, base = 930 + 90 * hash(k, 56);
        glow(c, x, base - 20, 70, Rgba(190, 110, 255, 40));
        for (int f = 0; f < 4; ++f) {
            const float fx = x + (float(f) - 1.5f) * 12, h = 30 + 50 * hash(k * 4 + f, 57);
            const float lean = (float(f) - 1.5f) * 6;
            c.fillPolygon({{fx - 7, base}, {fx + lean, base - h}, {fx, base}}, Rgba(130, 80, 180));
            c.fillPolygon({{fx, base}, {fx + lean, base - h}, {fx + 7, base}}, Rgba(76, 40, 124));
        }
    }
}

// Neon City: towers against a magenta haze, lit windows, signs.
void neonCity(Canvas& c)
{
    sky(c, {{0, Rgba(18, 4, 20)}, {0.45f, Rgba(36, 8, 34)}, {0.64f, Rgba(86, 20, 74)}, {1, Rgba(20, 6, 20)}});
    glow(c, 300, 660, 360, Rgba(220, 60, 170, 50));
    const Rgba towers[3] = {Rgba(48, 14, 46), Rgba(32, 8, 32), Rgba(18, 4, 20)};
    for (int l = 0; l < 3; ++l) {
        float x = -20 + 30.f * float(l);
        for (int b = 0; x < 620; ++b) {
            const float w = 40 + 50 * hash(b, 61 + l), h = 180 + 240 * hash(b, 62 + l) - 50.f * float(l);
            const float ground = 760 + 60.f * float(l);
            c.fillRect(int(x), int(ground - h), int(w), int(h + 400), towers[l]);
            if (hash(b, 63 + l) > 0.6f)
                c.fillRect(int(x + w / 2 - 1), int(ground - h - 40), 2, 40, towers[l]);
            // Lit windows, fewer on the near towers.
            for (int wy = int(ground - h + 10); wy < int(ground); wy += 14)
                for (int wx = int(x + 5); wx < int(x + w - 6); wx += 10)
                    if (hash2(wx, wy, 64 + l) > 0.62f + 0.1f * float(l))
                        c.fillRect(wx, wy, 5, 7,
                                   hash2(wx, wy, 65) > 0.5f ? Rgba(250, 140, 220, 170) : Rgba(110, 230, 250, 150));
            x += w + 4;
        }
    }
    // Signs glowing on the near towers.
    c.line(60, 700, 160, 700, 5, Rgba(255, 80, 200));
    glow(c, 110, 700, 60, Rgba(255, 80, 200, 60));
    c.line(400, 650, 400, 760, 5, Rgba(80, 230, 255));
    glow(c, 400, 700, 60, Rgba(80, 230, 255, 50));
}

// Night Castle: a blood moon over a castle on its crag.
void nightCastle(Canvas& c)
{
    sky(c, {{0, Rgba(16, 2, 6)}, {0.45f, Rgba(36, 6, 12)}, {0.64f, Rgba(74, 14, 22)}, {1, Rgba(18, 4, 8)}});
    scatter(c, 70, 71, 0, 0, 600, 500, 1.0f, Rgba(255, 210, 210, 110));
    glow(c, 150, 300, 200, Rgba(200, 60, 60, 60));
    c.fillCircle(150, 300, 62, Rgba(180, 70, 60));
    c.fillCircle(130, 285, 12, Rgba(160, 58, 52));
    c.fillCircle(170, 320, 8, Rgba(160, 58, 52));
    // The crag and the castle on it.
    land(
        c,
        [](float x) {
            return 760 - 120 * std::exp(-std::pow((x - 380) / 170.f, 2)) - 30 * ridgeNoise(x / 40.f, 72, 3);
        },
        Rgba(30, 8, 14), Rgba(12, 2, 6), 240);
    const Rgba stone(26, 6, 12);
    c.fillRect(300, 520, 170, 130, stone);
    for (int t = 0; t < 4; ++t) {
        const float x = 280 + 62.f * float(t), h = t == 1 ? 250 : 170 + 20.f * float(t % 2);
        c.fillRect(int(x), int(650 - h), 36, int(h), stone);
        c.fillPolygon({{x - 6, 650 - h}, {x + 18, 650 - h - 50}, {x + 42, 650 - h}}, stone.shade(-0.2f));
        c.fillRect(int(x + 13), int(650 - h + 30), 10, 14, Rgba(240, 150, 60, 210));
    }
    for (int b = 0; b < 8; ++b)
        c.fillRect(304 + b * 21, 510, 12, 12, stone);
    c.fillRoundedRect(364, 600, 40, 50, 18, Rgba(10, 2, 4));
}

// The spare set's beach: palms against a teal night over the sea.
void beach(Canvas& c)
{
    sky(c, {{0, Rgba(4, 20, 22)}, {0.5f, Rgba(10, 46, 50)}, {0.66f, Rgba(30, 80, 80)}, {1, Rgba(6, 24, 26)}});
    scatter(c, 80, 81, 0, 0, 600, 520, 1.1f, Rgba(220, 255, 240, 120));
    land(
        c, [](float x) { return 700 + 6 * std::sin(x / 40.f); }, Rgba(16, 60, 64), Rgba(6, 24, 28), 300);
    land(
        c, [](float x) { return 820 - 30 * std::sin(x / 200.f); }, Rgba(60, 52, 34), Rgba(24, 20, 12), 200);
    for (int p = 0; p < 4; ++p)
        palm(c, 40 + 160.f * float(p) + 30 * hash(p, 82), 840, 180 + 60 * hash(p, 83), Rgba(6, 16, 14));
}

// Each scene's picture, the rock of its band (dark, light), where the picture turns into the
// band, and the colours and drift of its moving layers.
struct SceneLook {
    void (*picture)(Canvas&);
    Rgba rockDark, rockLight;
    float blendFrom;
    Rgba drift, specks;
    int speckDx, speckDy;
    Rgba twinkle;
};

// clang-format off
const SceneLook kLooks[kScenes] = {
    {greenHills,   Rgba(10, 30, 14), Rgba(24, 56, 28), 0.82f, Rgba(200, 240, 200), Rgba(220, 255, 120), 0, -1, Rgba(255, 255, 180)},
    {blueHarbor,   Rgba(4, 12, 34),  Rgba(14, 34, 74), 0.82f, Rgba(180, 200, 255), Rgba(200, 220, 255), 1, 0,  Rgba(255, 230, 160)},
    {sunDunes,     Rgba(30, 14, 6),  Rgba(66, 32, 12), 0.84f, Rgba(255, 200, 140), Rgba(230, 170, 100), 2, 0,  Rgba(255, 220, 160)},
    {frostPeaks,   Rgba(6, 28, 38),  Rgba(26, 64, 80), 0.80f, Rgba(200, 250, 255), Rgba(240, 250, 255), 0, 2,  Rgba(200, 255, 240)},
    {crystalCaves, Rgba(14, 6, 26),  Rgba(40, 18, 64), 0.82f, Rgba(200, 160, 255), Rgba(220, 170, 255), 0, -1, Rgba(240, 200, 255)},
    {neonCity,     Rgba(18, 4, 18),  Rgba(44, 12, 40), 0.82f, Rgba(255, 140, 230), Rgba(255, 120, 220), 0, 2,  Rgba(120, 240, 255)},
    {nightCastle,  Rgba(12, 2, 6),   Rgba(34, 8, 14),  0.84f, Rgba(230, 180, 190), Rgba(240, 160, 150), 1, 1,  Rgba(255, 200, 180)},
    {beach,        Rgba(6, 22, 24),  Rgba(18, 50, 52), 0.84f, Rgba(200, 255, 240), Rgba(220, 255, 240), 1, -1, Rgba(255, 240, 200)},
};
// clang-format on

Scene scene(int s)
{
    const SceneLook& k = kLooks[std::clamp(s, 0, kScenes - 1)];
    return {
        k.picture, rockSurface(k.rockDark, k.rockLight, s + 1), k.blendFrom, k.drift, k.specks, k.speckDx, k.speckDy,
        k.twinkle};
}

// Clouds or mist: soft blobs along a strip that wraps left to right.
Canvas driftPicture(const Scene& s, int seed)
{
    Canvas c(kSceneWidth, 160);
    for (int x = 0; x < kSceneWidth; ++x) {
        const float thick = ridgeNoise(float(x) / 50.f, seed, 3, kSceneWidth / 50);
        for (int y = 0; y < c.height(); ++y) {
            const float d = std::abs(float(y) - 80) / (80 * thick + 1);
            if (d < 1)
                c.blend(x, y, s.drift, 0.16f * (1 - d) * (1 - d) * thick);
        }
    }
    return c;
}

// A speck of snow, dust or light: small pieces placed one by one, so that drawing them costs
// their own pixels and not a screen of clear ones.
Canvas speckPicture(const Scene& s)
{
    Canvas c(8, 8);
    c.fillCircle(4, 4, 3.6f, s.specks.withAlpha(24));
    c.fillCircle(4, 4, 1.8f, s.specks.withAlpha(110));
    return c;
}

// A four-pointed glint.
Canvas twinklePicture(const Scene& s)
{
    Canvas c(16, 16);
    c.fillPolygon(formats::starPoints(8, 8, 7.5f, 1.8f, 4), s.twinkle.withAlpha(150));
    c.fillCircle(8, 8, 3, s.twinkle.withAlpha(70));
    return c;
}

// Rows of the band picture repeat every kSceneBand; the picture's own bottom blends into them.
void blendIntoBand(Canvas& picture, const Surface& band, float from)
{
    const int y0 = int(from * float(kSceneTop));
    for (int y = y0; y < kSceneTop; ++y) {
        const float t = smooth(float(y - y0) / float(kSceneTop - y0));
        const int by = ((y - kSceneTop) % kSceneBand + kSceneBand) % kSceneBand;
        for (int x = 0; x < kSceneWidth; ++x)
            picture.set(x, y, lerp(picture.at(x, y), band(x, by), t).withAlpha(255));
    }
}

// ---- the side walls --------------------------------------------------------------------------

// The wall beside the level, built of the place's own stuff: each scene's material, its stone
// and joint colours, and the light that catches the edge towards the play field. Mid-dark, so it
// frames the field without drawing the eye from the bricks.
enum class Masonry { Blocks, Planks, Ice, Crystal, Panels };

struct WallLook {
    Masonry kind;
    Rgba stone, joint, light;
    Rgba fleck;  // moss, salt, sand grains, frost, crystal glints, neon
};

// clang-format off
const WallLook kWalls[kScenes] = {
    {Masonry::Blocks,  Rgba(74, 84, 66),   Rgba(28, 34, 24),  Rgba(150, 200, 120), Rgba(70, 130, 50)},
    {Masonry::Planks,  Rgba(70, 64, 60),   Rgba(22, 24, 34),  Rgba(150, 190, 240), Rgba(170, 190, 210)},
    {Masonry::Blocks,  Rgba(122, 84, 50),  Rgba(62, 38, 20),  Rgba(255, 200, 120), Rgba(180, 134, 80)},
    {Masonry::Ice,     Rgba(92, 140, 170), Rgba(40, 70, 96),  Rgba(220, 250, 255), Rgba(240, 255, 255)},
    {Masonry::Crystal, Rgba(52, 32, 78),   Rgba(20, 10, 34),  Rgba(220, 160, 255), Rgba(180, 110, 250)},
    {Masonry::Panels,  Rgba(44, 40, 58),   Rgba(14, 12, 22),  Rgba(120, 240, 255), Rgba(255, 80, 210)},
    {Masonry::Blocks,  Rgba(64, 54, 62),   Rgba(22, 14, 20),  Rgba(230, 150, 130), Rgba(120, 40, 50)},
    {Masonry::Planks,  Rgba(120, 96, 70),  Rgba(50, 36, 26),  Rgba(255, 240, 200), Rgba(220, 210, 180)},
};
// clang-format on

// One joint-bounded stone or board: lit along its top and left, shadowed along its bottom and
// right, speckled by the hash so no two look cast from one mould.
void stone(Canvas& c, int x, int y, int w, int h, Rgba colour, Rgba joint, int seed)
{
    c.fillRect(x, y, w, h, joint);
    for (int py = y + 1; py < y + h - 1; ++py)
        for (int px = x + 1; px < x + w - 1; ++px) {
            const int wx = ((px % c.width()) + c.width()) % c.width();
            const float n = hash2(wx, py, seed) - 0.5f;
            float shade = 0.12f * n + 0.08f * (hash(x * 7 + y, seed) - 0.5f);
            if (py == y + 1 || px == x + 1)
                shade += 0.18f;
            if (py == y + h - 2 || px == x + w - 2)
                shade -= 0.22f;
            c.set(wx, py, colour.shade(shade));
        }
}

Canvas wallPattern(int s)
{
    const WallLook& k = kWalls[std::clamp(s, 0, kScenes - 1)];
    constexpr int n = kWallTile;
    Canvas c(n, n, k.joint);
    switch (k.kind) {
    case Masonry::Blocks:  // two courses, the second set off by half a block
        stone(c, 0, 0, n, n / 2, k.stone, k.joint, 11 + s);
        stone(c, -n / 2, n / 2, n, n / 2, k.stone, k.joint, 12 + s);
        stone(c, n / 2, n / 2, n, n / 2, k.stone, k.joint, 13 + s);
        for (int i = 0; i < 5; ++i)  // moss, sand or soot in the joints' corners
            c.set(int(hash(i, 40 + s) * n), (i % 2) * (n / 2) + 1 + int(hash(i, 41 + s) * 2), k.fleck);
        break;
    case Masonry::Planks:  // three upright boards, a nail in each
        for (int b = 0; b < 3; ++b) {
            stone(c, b * n / 3, 0, n / 3, n, k.stone.shade(0.06f * float(b - 1)), k.joint, 20 + b + s);
            c.set(b * n / 3 + n / 6, 4, k.fleck);
            for (int y = 2; y < n - 2; y += 5)  // grain
                c.blend(b * n / 3 + 2 + int(hash(y + b, 22 + s) * float(n / 3 - 4)), y, k.joint, 0.5f);
        }
        break;
    case Masonry::Ice:  // one clear block a tile, a gloss across it
        stone(c, 0, 0, n, n, k.stone, k.joint, 30 + s);
        c.line(4, float(n - 6), float(n - 6), 4, 2, k.fleck.withAlpha(120));
        c.line(9, float(n - 4), float(n - 4), 9, 1, k.fleck.withAlpha(70));
        break;
    case Masonry::Crystal:  // dark rock with a lit crystal growing from it
        stone(c, 0, 0, n, n, k.stone, k.joint, 40 + s);
        c.fillPolygon({{6, float(n - 3)}, {10, 6}, {14, 3}, {17, float(n - 3)}}, k.fleck.withAlpha(190));
        c.fillPolygon({{10, 6}, {14, 3}, {13, float(n - 3)}}, k.light.withAlpha(150));
        break;
    case Masonry::Panels:  // riveted plate, a neon tube down its middle
        stone(c, 0, 0, n, n, k.stone, k.joint, 50 + s);
        for (float x : {3.5f, float(n) - 3.5f})
            for (float y : {3.5f, float(n) - 3.5f})
                c.fillCircle(x, y, 1.2f, k.stone.shade(0.35f));
        c.fillRect(n / 2 - 1, 0, 2, n, k.fleck.withAlpha(210));
        c.fillRect(n / 2 - 3, 0, 6, n, k.fleck.withAlpha(60));
        break;
    }
    return c;
}

}  // namespace scenery

Canvas sceneWallTile(int s, WallPart part)
{
    const scenery::WallLook& k = scenery::kWalls[std::clamp(s, 0, kScenes - 1)];
    Canvas c = scenery::wallPattern(s);
    if (part == WallPart::Fill)
        return c;
    // The face towards the field: a rim of the place's light with a shadow line behind it, kept
    // dim, as the racket passes over it.
    const int n = kWallTile, rim = part == WallPart::RightOfField ? 0 : n - 3;
    const int shadow = part == WallPart::RightOfField ? 3 : n - 5;
    for (int y = 0; y < n; ++y) {
        for (int x = rim; x < rim + 3; ++x)
            c.set(x, y, Rgba::mix(k.light, k.stone, 0.75f + 0.1f * float(x == rim + 1 ? 0 : 1)).withAlpha(255));
        for (int x = shadow; x < shadow + 2; ++x)
            c.set(x, y, c.at(x, y).shade(-0.45f));
    }
    return c;
}

int sceneOfSet(int set) { return set >= 0 && set < 7 ? set : 7; }

Canvas sceneTop(int s)
{
    const scenery::Scene sc = scenery::scene(s);
    Canvas c(kSceneWidth, kSceneTop, Rgba(0, 0, 0));
    sc.picture(c);
    scenery::blendIntoBand(c, sc.band, sc.blendFrom);
    scenery::grain(c, 90 + s, 0.10f);
    return c;
}

Canvas sceneBand(int s)
{
    const scenery::Scene sc = scenery::scene(s);
    Canvas c(kSceneWidth, kSceneBand);
    for (int y = 0; y < kSceneBand; ++y)
        for (int x = 0; x < kSceneWidth; ++x)
            c.set(x, y, sc.band(x, y));
    scenery::grain(c, 90 + s, 0.10f);
    return c;
}

std::vector<Canvas> sceneryPieces(int s)
{
    // Pieces of at most half a picture high: the set's atlas stays at 2048 x 1024.
    const scenery::Scene sc = scenery::scene(s);
    const Canvas top = sceneTop(s);
    return {top.crop(0, 0, kSceneWidth, kSceneTop / 2),
            top.crop(0, kSceneTop / 2, kSceneWidth, kSceneTop / 2),
            sceneBand(s),
            scenery::twinklePicture(sc),
            scenery::speckPicture(sc),
            scenery::driftPicture(sc, 500 + s)};
}

void makeScenerySet(SpriteMaker& m, int s)
{
    const scenery::Scene sc = scenery::scene(s);
    std::vector<int> mod;
    for (const Canvas& p : sceneryPieces(s))
        mod.push_back(m.module(p));
    const int upper = mod[0], lower = mod[1], band = mod[2], glints = mod[3], specks = mod[4], drift = mod[5];

    // The still picture, its band repeated down to the tallest level's bottom.
    std::vector<sprites::FModule> still{{upper, 0, 0}, {lower, 0, kSceneTop / 2}};
    // Above the level's top, where a camera sweeping in from above looks, the sky mirrored.
    constexpr int kFlipY = 0x2;
    for (int k = 1; k <= 4; ++k)
        still.push_back({upper, 0, -k * kSceneTop / 2, k % 2 ? kFlipY : 0});
    for (int y = kSceneTop; y < kSceneHeight; y += kSceneBand)
        still.push_back({band, 0, y});
    const int stillFrame = m.frame(still);

    // Clouds crossing the sky: two copies a screen apart wrap around.
    constexpr int kDriftFrames = 120;
    std::vector<int> driftFrames;
    for (int f = 0; f < kDriftFrames; ++f) {
        const int x = f * kSceneWidth / kDriftFrames;
        driftFrames.push_back(m.frame({{drift, x, 60}, {drift, x - kSceneWidth, 60}}));
    }
    // Specks moving through the view of a level's first screen, wrapping round it.
    constexpr int kSpeckFrames = 64, kSpecks = 30, kSpeckField = kSceneTop + 64;
    const auto speckFrames = [&](int seed, int dx, int dy) {
        std::vector<int> frames;
        for (int f = 0; f < kSpeckFrames; ++f) {
            std::vector<sprites::FModule> fms;
            for (int i = 0; i < kSpecks; ++i) {
                const int x = int(scenery::hash(i, seed) * kSceneWidth) + f * dx;
                const int y = int(scenery::hash(i, seed + 1) * kSpeckField) + f * dy * kSpeckField / kSpeckFrames / 4;
                fms.push_back({specks, (x % kSceneWidth + kSceneWidth) % kSceneWidth - 4,
                               (y % kSpeckField + kSpeckField) % kSpeckField - 4});
            }
            frames.push_back(m.frame(fms));
        }
        return frames;
    };
    const std::vector<int> speckA = speckFrames(600 + s, sc.speckDx, sc.speckDy);
    const std::vector<int> speckB = speckFrames(700 + s, -sc.speckDx, sc.speckDy * 2);
    // Glints in the sky that come and go, three sets of places.
    const auto glintFrame = [&](int seed) {
        std::vector<sprites::FModule> fms;
        for (int i = 0; i < 12; ++i)
            fms.push_back({glints, int(scenery::hash(i, seed) * (kSceneWidth - 16)),
                           int(scenery::hash(i, seed + 1) * (kSceneTop / 2))});
        return m.frame(fms);
    };
    const int glintOn = glintFrame(800 + s), glintOff = glintFrame(900 + s), glintAlt = glintFrame(1000 + s);

    // Animations 0-8, repeated as 9-17 and 18-26: the still picture first, then the layers in
    // the order the rising intensity of the time left adds them.
    for (int set = 0; set < 3; ++set) {
        m.anim({stillFrame}, 10);
        m.anim(driftFrames, 5);
        m.anim(driftFrames, 3);
        m.anim(speckA, 3);
        m.anim(speckB, 3);
        m.anim({glintOn, glintOff, glintOff}, 12);
        m.anim({glintOff, glintAlt, glintOff}, 12);
        m.anim(speckA, 2);
        m.anim({glintAlt, glintOff}, 8);
    }
}

}  // namespace qdata
