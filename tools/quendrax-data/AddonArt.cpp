// Each pictogram is a few filled shapes on a unit square scaled to the size asked.
#include "tools/quendrax-data/AddonArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qdata {

bool isAddonItem(int id)
{
    // These are the seven ids that drawAddonMark draws and addonColour colours.
    switch (id) {
    case 11:
    case 14:
    case 20:
    case 33:
    case 35:
    case 36:
    case 37: return true;
    default: return false;
    }
}

Rgba addonColour(int id)
{
    switch (id) {
    case 11: return palette::kRed;
    case 14: return palette::kOrange;
    case 20: return palette::kSky;
    case 33: return palette::kCyan;
    case 35: return palette::kPink;
    case 36: return palette::kGreen;
    case 37: return palette::kPurple;
    // Any id that is not an add-on gets steel.
    default: return palette::kSteel;
    }
}

void drawAddonMark(Canvas& c, float x, float y, float s, int id, Rgba ink)
{
    // They map unit-square coordinates into the square at (x, y) of side s.
    auto X = [&](float u) { return x + u * s; };
    auto Y = [&](float v) { return y + v * s; };
    // Stroke width is 12% of the size, but at least 1.5: 32 gives 3.84, 10 gives 1.5.
    const float t = std::max(1.5f, s * 0.12f);
    switch (id) {
    case 11: {  // magnet: a horseshoe with light tips
        std::vector<formats::Point> u;
        const float cx = 0.5f, cy = 0.55f, outer = 0.35f, inner = 0.15f;
        // Traced as one closed outline. It goes down the outer left leg, round the outer arc below
        // cy (positive sine) to the right leg, and up to the top.
        u.push_back({X(cx - outer), Y(0.1f)});
        for (int k = 0; k <= 8; ++k) {
            const float a = float(M_PI) * float(k) / 8;
            u.push_back({X(cx - outer * std::cos(a)), Y(cy + outer * std::sin(a))});
        }
        u.push_back({X(cx + outer), Y(0.1f)});
        // It then crosses to the inner right leg and runs the inner arc back from right to left.
        // The points wind into a U with a hole.
        u.push_back({X(cx + inner), Y(0.1f)});
        for (int k = 8; k >= 0; --k) {
            const float a = float(M_PI) * float(k) / 8;
            u.push_back({X(cx - inner * std::cos(a)), Y(cy + inner * std::sin(a))});
        }
        u.push_back({X(cx - inner), Y(0.1f)});
        c.fillPolygon(u, ink);
        // Steel tips cover the top of each leg. The +1 keeps int truncation from leaving a gap at
        // the leg's edge.
        c.fillRect(int(X(cx - outer)), int(Y(0.1f)), int(s * (outer - inner)) + 1, int(s * 0.12f), palette::kSteel);
        c.fillRect(int(X(cx + inner)), int(Y(0.1f)), int(s * (outer - inner)) + 1, int(s * 0.12f), palette::kSteel);
        break;
    }
    case 14:  // melter: a flame
        c.fillPolygon(
            {{X(0.5f), Y(0.05f)}, {X(0.8f), Y(0.55f)}, {X(0.72f), Y(0.85f)}, {X(0.28f), Y(0.85f)}, {X(0.2f), Y(0.55f)}},
            ink);
        // The yellow core is drawn after the flame so it shows on top.
        c.fillCircle(X(0.5f), Y(0.68f), s * 0.16f, palette::kYellow);
        break;
    case 20:  // jet pack: a tank with an upward arrow and a flame below
        c.fillCapsule(X(0.35f), Y(0.1f), s * 0.3f, s * 0.55f, ink);
        // The yellow exhaust hangs below the capsule, and the arrowhead sits on top of it.
        c.fillPolygon({{X(0.38f), Y(0.7f)}, {X(0.62f), Y(0.7f)}, {X(0.5f), Y(0.95f)}}, palette::kYellow);
        c.fillPolygon({{X(0.5f), Y(0.0f)}, {X(0.66f), Y(0.18f)}, {X(0.34f), Y(0.18f)}}, ink);
        break;
    case 33:  // force wave: three stacked chevrons
        for (int k = 0; k < 3; ++k) {
            // The chevrons point up and are spaced 0.25 apart from 0.2, so the last peaks at 0.7
            // and its arms end at 0.88.
            const float v = 0.2f + 0.25f * float(k);
            c.line(X(0.15f), Y(v + 0.18f), X(0.5f), Y(v), t, ink);
            c.line(X(0.5f), Y(v), X(0.85f), Y(v + 0.18f), t, ink);
        }
        break;
    case 35:  // explosive ball: a bomb with its fuse and spark
        c.fillCircle(X(0.45f), Y(0.58f), s * 0.32f, ink);
        // The fuse line is 80% of the normal stroke, and the spark circle caps its top end.
        c.line(X(0.62f), Y(0.32f), X(0.78f), Y(0.15f), t * 0.8f, ink);
        c.fillCircle(X(0.82f), Y(0.12f), s * 0.1f, palette::kYellow);
        break;
    case 36:  // aspirator: a funnel pulling down
        c.fillPolygon({{X(0.1f), Y(0.1f)}, {X(0.9f), Y(0.1f)}, {X(0.6f), Y(0.55f)}, {X(0.4f), Y(0.55f)}}, ink);
        // The spout is centred under the funnel's narrow end, 0.42 to 0.58 across.
        c.fillRect(int(X(0.42f)), int(Y(0.55f)), int(s * 0.16f + 1), int(s * 0.35f), ink);
        break;
    case 37:  // absorber: rings round a core
        c.strokeCircle(X(0.5f), Y(0.5f), s * 0.42f, t * 0.8f, ink);
        // Two stroked rings and a filled dot, all sharing one centre.
        c.strokeCircle(X(0.5f), Y(0.5f), s * 0.26f, t * 0.8f, ink);
        c.fillCircle(X(0.5f), Y(0.5f), s * 0.1f, ink);
        break;
    // An unknown id draws nothing.
    default: break;
    }
}

}  // namespace qdata
