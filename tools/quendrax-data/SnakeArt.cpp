#include "SnakeArt.h"

#include "Art.h"

#include <cmath>
#include <vector>

namespace qdata {

namespace {

using formats::Point;

constexpr float kPi = 3.14159265f;
constexpr int kPart = 36, kHead = 52;
// Part colours by type: the neck and middle (1), plain (0), the tail (2).
const Rgba kPartSkin[3] = {palette::kGreen, palette::kGreen.shade(0.25f), palette::kYellow.shade(0.1f)};

// A body part: a scaled disc with a belly band; hurt, greyed, cracked and bandaged.
Canvas part(int type, bool hurt, float pulse)
{
    Canvas c(kPart, kPart);
    const float m = kPart / 2.0f, r = (type == 2 ? 14.0f : 16.0f) * pulse;
    const Rgba skin = hurt ? Rgba::mix(kPartSkin[type], palette::kSteel, 0.6f) : kPartSkin[type];
    c.shadedDisc(m, m, r, skin);
    for (int k = -1; k <= 1; ++k)  // scales
        c.fillCircle(m + k * r * 0.45f, m - r * 0.35f, r * 0.18f, skin.shade(0.25f));
    c.fillCapsule(m - r * 0.7f, m + r * 0.15f, r * 1.4f, r * 0.4f,
                  hurt ? palette::kCream.shade(0.3f) : palette::kCream);
    if (hurt) {
        c.line(m - r * 0.6f, m - r * 0.6f, m + r * 0.1f, m + r * 0.1f, 2.5f, palette::kInk);
        c.line(m + r * 0.1f, m + r * 0.1f, m - r * 0.1f, m + r * 0.6f, 2.0f, palette::kInk);
        c.line(m + r * 0.2f, m - r * 0.7f, m + r * 0.7f, m - r * 0.1f, 3.0f, palette::kRed);
    }
    return c;
}

// The head heading `angle` radians clockwise from straight up; `open` 0 shut to 1 wide.
Canvas head(float angle, float open, bool star)
{
    Canvas c(kHead, kHead);
    const float m = kHead / 2.0f;
    const float fx = std::sin(angle), fy = -std::cos(angle);  // forward
    const float sx = -fy, sy = fx;                            // to the right
    auto at = [&](float f, float s) { return Point{m + fx * f + sx * s, m + fy * f + sy * s}; };
    if (star)
        c.fillPolygon(formats::starPoints(m, m, 25, 11), palette::kYellow.withAlpha(160));
    const Rgba skin = palette::kGreen.shade(0.1f);
    c.shadedDisc(m - fx * 3, m - fy * 3, 17, skin);
    // The snout, narrowing forward.
    c.fillPolygon({at(2, -15), at(21, -8), at(23, 0), at(21, 8), at(2, 15)}, skin);
    for (int side : {-1, 1}) {
        const Point e = at(6, side * 9.0f);
        c.fillCircle(e.x, e.y, 5, palette::kYellow);
        c.fillCircle(e.x + fx * 1.5f, e.y + fy * 1.5f, 2.2f, palette::kInk);
    }
    if (open <= 0.0f) {
        c.line(at(11, -7).x, at(11, -7).y, at(21, 0).x, at(21, 0).y, 2.0f, palette::kInk);
        c.line(at(21, 0).x, at(21, 0).y, at(11, 7).x, at(11, 7).y, 2.0f, palette::kInk);
    } else {
        const float w = 9 * open;
        c.fillPolygon({at(9, 0), at(24, -w), at(24, w)}, palette::kInk);
        c.fillPolygon({at(12, 0), at(22, -w * 0.6f), at(22, w * 0.6f)}, palette::kRed);
        for (int side : {-1, 1}) {  // fangs
            const Point a = at(23, side * w * 0.8f), b = at(23, side * w * 0.4f), t = at(18, side * w * 0.6f);
            c.fillPolygon({a, b, t}, palette::kWhite);
        }
    }
    return c;
}

// A flame over a part: grows, flickers, dies down.
Canvas flame(int type, int step)
{
    Canvas c(44, 44);
    const float grow[4] = {0.5f, 1.0f, 0.85f, 0.45f};
    const float g = grow[step % 4] * (type == 2 ? 0.85f : 1.0f);
    const float m = 22;
    c.fillCircle(m, m + 4, 16 * g, palette::kRed.withAlpha(170));
    c.fillPolygon({{m - 14 * g, m + 8}, {m, m - 20 * g}, {m + 14 * g, m + 8}}, palette::kOrange);
    c.fillPolygon({{m - 8 * g, m + 8}, {m + 2 * g, m - 10 * g}, {m + 8 * g, m + 8}}, palette::kYellow);
    c.fillCircle(m, m + 6, 5 * g, palette::kWhite.withAlpha(200));
    return c;
}

// A tail ornament: a rattle bead (0), a spike (1), a gem (2); shining on frame 1.
Canvas ornament(int kind, bool shine)
{
    Canvas c(28, 28);
    const Rgba glow = palette::kCream.withAlpha(shine ? 200 : 0);
    switch (kind) {
    case 0:
        c.fillRoundedRect(6, 4, 16, 20, 7, palette::kOrange.shade(0.1f));
        c.line(6, 14, 22, 14, 2, palette::kInk);
        break;
    case 1: c.fillPolygon({{14, 2}, {22, 24}, {6, 24}}, palette::kSteel); break;
    default: c.fillPolygon({{14, 3}, {24, 14}, {14, 25}, {4, 14}}, palette::kPurple); break;
    }
    if (shine)
        c.fillCircle(11, 9, 3, glow);
    return c;
}

int centredFrame(SpriteMaker& m, const Canvas& c) { return m.pictureFrame(c, c.width() / 2, c.height() / 2); }

}  // namespace

void makeSnake(SpriteMaker& m)
{
    // Frames 0-3 and 5-7 the parts; frame 4 the head heading up, its rectangle the head box.
    std::vector<int> intact[3], hurt[3];
    for (int t = 0; t < 3; ++t)
        intact[t] = {centredFrame(m, part(t, false, 1.0f))};
    hurt[0] = {centredFrame(m, part(0, true, 1.0f))};
    const int up = centredFrame(m, head(0, 0, false));
    hurt[1] = {centredFrame(m, part(1, true, 1.0f))};
    hurt[2] = {centredFrame(m, part(2, true, 1.0f))};
    for (int t = 0; t < 3; ++t) {
        intact[t].push_back(centredFrame(m, part(t, false, 0.94f)));
        hurt[t].push_back(centredFrame(m, part(t, true, 0.9f)));
    }
    std::vector<int> shut(16), open(16);
    for (int s = 0; s < 16; ++s) {
        const float a = float(s) * 2 * kPi / 16;
        shut[size_t(s)] = s == 0 ? up : centredFrame(m, head(a, 0, false));
        open[size_t(s)] = centredFrame(m, head(a, 1, false));
    }
    const int half = centredFrame(m, head(0, 0.5f, false));
    const int carrier = centredFrame(m, head(kPi, 0.3f, true));
    for (int t = 0; t < 3; ++t)
        m.anim(intact[t], 4);  // 0-2 parts by type, looped
    for (int t = 0; t < 3; ++t)
        m.anim(hurt[t], 3);  // 3-5 hurt parts, looped
    for (int s = 0; s < 16; ++s)
        m.anim({shut[size_t(s)]}, 2);  // 6-21 the mouth shut, by direction
    for (int s = 0; s < 16; ++s)
        m.anim({open[size_t(s)]}, 2);                 // 22-37 the mouth open
    m.anim({up}, 2);                                  // 38 (unused)
    m.anim({up, half, open[0], half, open[0]}, 3);    // 39 opening the mouth
    m.anim({open[8], shut[8], open[8], shut[8]}, 3);  // 40 eating the star in the intro
    m.anim({carrier}, 2);                             // 41 carrying the star
}

void makeSnakeOrnaments(SpriteMaker& m)
{
    for (int k = 0; k < 3; ++k)
        m.anim({centredFrame(m, ornament(k, false)), centredFrame(m, ornament(k, true))}, 4);
}

void makeSnakeFire(SpriteMaker& m)
{
    for (int t = 0; t < 3; ++t) {
        std::vector<int> frames;
        for (int step = 0; step < 4; ++step)
            frames.push_back(centredFrame(m, flame(t, step)));
        m.anim(frames, 2);
    }
}

}  // namespace qdata
