/*
 * Draws and assembles the Thrower's sprite through a SpriteMaker. pot paints the body for a given
 * Look and scale, cracks paints the crack overlays, and burst paints brick bursts of a given
 * width. bodyFrame wraps a painted module, centred on the origin, together with the crack marker
 * module. makeThrower relies on the order of its frame and anim calls, because every frame and
 * animation index the header lists comes from that order. Padding calls fill the gaps in those
 * indices. The shared constants fix the canvas size and the marker index.
 */
#include "ThrowerArt.h"

#include "Art.h"

#include <cmath>
#include <vector>

namespace qdata {

namespace {

// Every pot and crack canvas is this size, so crack overlays line up with the bodies they mark.
constexpr int kW = 104, kH = 112;  // the pot and its jets
// Marker index placed in every body frame; the crack frames 60-64 are painted there.
constexpr int kCrackMarker = 22;
const Rgba kClay(196, 98, 52), kRim(236, 190, 70), kGlow(120, 230, 255);

enum class Look { Idle, Hover, Hurt, Beaten, LidUp, Throw, Recoil, Spit };

// The pot: a round belly under a gold rim and lid, a face, two jets of blue fire beneath.
Canvas pot(Look look, float scale = 1.0f)
{
    Canvas c(kW, kH);
    // The belly centre sits at y = 50 and its radius scales with the frame. At scale 0.45 the
    // radius is 15.3, at 0.75 it is 25.5.
    const float cx = kW / 2.0f, cy = 50, r = 34 * scale;
    const bool beaten = look == Look::Beaten;
    // Beaten pots turn to shaded steel and hurt pots are washed 55% toward white; all other looks
    // keep the clay colour.
    const Rgba clay = beaten               ? palette::kSteel.shade(0.2f)
                      : look == Look::Hurt ? Rgba::mix(kClay, palette::kWhite, 0.55f)
                                           : kClay;
    // Jets: longer while hovering, none when beaten.
    if (!beaten) {
        // Jet length in unscaled pixels: 22 while hovering, 26 in recoil and 16 otherwise.
        const float jet = look == Look::Hover ? 22 : look == Look::Recoil ? 26 : 16;
        for (int side : {-1, 1}) {
            // The jets hang at 0.45 r either side of centre, starting at 0.8 r below the belly
            // centre.
            const float x = cx + side * r * 0.45f;
            c.fillPolygon(
                {{x - 6 * scale, cy + r * 0.8f}, {x + 6 * scale, cy + r * 0.8f}, {x, cy + r * 0.8f + jet * scale}},
                kGlow.withAlpha(200));
            // A white core, 60% as long, is drawn over each blue jet.
            c.fillPolygon({{x - 3 * scale, cy + r * 0.8f},
                           {x + 3 * scale, cy + r * 0.8f},
                           {x, cy + r * 0.8f + jet * 0.6f * scale}},
                          palette::kWhite.withAlpha(220));
        }
    }
    // The belly is painted after the jets so that it covers their upper ends.
    c.shadedDisc(cx, cy, r, clay);
    // Neck, rim and lid (lifted when throwing).
    c.fillRoundedRect(cx - r * 0.55f, cy - r * 1.05f, r * 1.1f, r * 0.35f, 4, clay.shade(0.15f));
    c.fillRoundedRect(cx - r * 0.75f, cy - r * 1.15f, r * 1.5f, r * 0.22f, 5, beaten ? palette::kSteel : kRim);
    // The lid rises 12 px for LidUp and 22 px for Throw. When throwing, its right side rises a
    // further 8 px.
    const float lift = look == Look::LidUp ? 12 : look == Look::Throw ? 22 : 0;
    const float tilt = look == Look::Throw ? 8 : 0;
    c.fillPolygon({{cx - r * 0.6f, cy - r * 1.2f - lift},
                   {cx + r * 0.6f, cy - r * 1.2f - lift - tilt},
                   {cx + r * 0.3f, cy - r * 1.5f - lift - tilt},
                   {cx - r * 0.3f, cy - r * 1.5f - lift}},
                  beaten ? palette::kSteel.shade(0.3f) : kRim.shade(0.2f));
    // The knob sits halfway up the lid's tilt, so it stays centred on the sloping top.
    c.fillCircle(cx, cy - r * 1.55f - lift - tilt / 2, 4 * scale, beaten ? palette::kSteel : kRim);
    if (lift > 0)  // the glow of what it is about to throw
        c.fillCircle(cx, cy - r * 1.1f, r * 0.35f, kGlow.withAlpha(150));
    // A band of runes round the belly.
    c.line(cx - r * 0.92f, cy + r * 0.25f, cx + r * 0.92f, cy + r * 0.25f, 3 * scale,
           kRim.withAlpha(beaten ? 80 : 200));
    // The face.
    const float ey = cy - r * 0.15f;
    for (int side : {-1, 1}) {
        const float ex = cx + side * r * 0.38f;
        if (beaten) {
            c.line(ex - 5, ey - 5, ex + 5, ey + 5, 2.5f, palette::kInk);
            c.line(ex - 5, ey + 5, ex + 5, ey - 5, 2.5f, palette::kInk);
        } else if (look == Look::Hurt) {
            // Hurt eyes are slanted strokes. Since side is multiplied in, the two eyes slope in
            // opposite directions.
            c.line(ex - 6, ey - side * 3, ex + 6, ey + side * 3, 3, palette::kInk);
        } else {
            c.fillCircle(ex, ey, r * 0.17f, palette::kCream);
            // Each pupil is nudged 1.5 px outward and 1 px down.
            c.fillCircle(ex + side * 1.5f, ey + 1, r * 0.08f, palette::kInk);
            // Stern brows.
            c.line(ex - side * r * 0.2f, ey - r * 0.28f, ex + side * r * 0.2f, ey - r * 0.18f, 3, palette::kInk);
        }
    }
    const float my = cy + r * 0.5f;
    if (look == Look::Spit || look == Look::Throw)
        c.fillCircle(cx, my, r * 0.2f, palette::kInk);
    else if (beaten || look == Look::Hurt)
        c.line(cx - r * 0.25f, my + 3, cx + r * 0.25f, my - 3, 3, palette::kInk);
    else
        c.line(cx - r * 0.28f, my, cx + r * 0.28f, my, 3, palette::kInk);
    return c;
}

// Cracks over the belly, more of them as the level rises (1-4).
Canvas cracks(int level)
{
    Canvas c(kW, kH);
    const float cx = kW / 2.0f, cy = 50;
    // Each row holds one crack's start and end point, relative to the belly centre. level picks
    // how many rows are drawn, starting from the first.
    const float lines[4][4] = {{-10, -20, 2, -2}, {14, -8, 24, 14}, {-24, 6, -8, 22}, {4, 10, 16, 30}};
    for (int k = 0; k < level; ++k) {
        const float* l = lines[k];
        // Each crack bends at its midpoint, shifted 5 px left on even k and 5 px right on odd k.
        // For k = 0 the bend is at (-9, -11).
        const float mx = (l[0] + l[2]) / 2 + (k % 2 ? 5 : -5), my = (l[1] + l[3]) / 2;
        c.line(cx + l[0], cy + l[1], cx + mx, cy + my, 4, palette::kInk);
        c.line(cx + mx, cy + my, cx + l[2], cy + l[3], 4, palette::kInk);
        c.line(cx + mx, cy + my, cx + mx + 8, cy + my - 4, 3, palette::kInk);
    }
    return c;
}

// A brick bursting, as wide as `cells` brick cells.
Canvas burst(int cells)
{
    // One cell gives a 48 x 48 canvas, and five cells give 144 x 48.
    const int w = 24 * cells + 24, h = 48;
    Canvas c(w, h);
    // cells + 2 blobs are spread evenly from x = 12 to x = w - 12, alternately 6 px below and
    // above the middle. One cell puts them at x = 12, 24 and 36.
    for (int k = 0; k < cells + 2; ++k)
        c.fillCircle(12 + float(k) * (w - 24) / float(cells + 1), h / 2.0f + (k % 2 ? -6 : 6), 12,
                     palette::kOrange.withAlpha(200));
    c.fillRoundedRect(8, h / 2.0f - 6, w - 16, 12, 6, palette::kYellow.withAlpha(230));
    return c;
}

int bodyFrame(SpriteMaker& m, int module, const Canvas& c)
{
    sprites::FModule body;
    body.index = module;
    // The module's offset centres the canvas on the frame origin; a 104 x 112 pot sits at (-52,
    // -56).
    body.x = -c.width() / 2;
    body.y = -c.height() / 2;
    // The marker module keeps its default position, so the crack frames are painted at that point.
    sprites::FModule mark;
    mark.index = kCrackMarker;
    return m.frame({body, mark});
}

}  // namespace

void makeThrower(SpriteMaker& m)
{
    m.reserveMarkers({kCrackMarker});
    // Beaten appears twice. The second copy is drawn at 0.94 scale (see below), so the looped
    // beaten animation pulses.
    const Look looks[] = {Look::Idle,  Look::Hover, Look::Hurt,   Look::Beaten, Look::Beaten,
                          Look::LidUp, Look::Throw, Look::Recoil, Look::Spit};
    std::vector<int> body;
    for (size_t i = 0; i < std::size(looks); ++i) {
        Canvas c = pot(looks[i], i == 4 ? 0.94f : 1.0f);
        // The frame numbers in the comments hold only if the maker has no frames yet.
        body.push_back(bodyFrame(m, m.module(c), c));  // frames 0-8
    }
    for (float s : {0.45f, 0.75f}) {  // frames 9, 10: appearing
        Canvas c = pot(Look::Idle, s);
        body.push_back(bodyFrame(m, m.module(c), c));
    }
    std::vector<int> bursts;
    for (int cells = 1; cells <= 5; ++cells) {  // frames 11-15
        Canvas c = burst(cells);
        // Each burst is a plain picture frame whose anchor is the middle of its canvas.
        bursts.push_back(m.pictureFrame(c, c.width() / 2, c.height() / 2));
    }
    // Pads the frame list so the next frame made is number 60, the start of the crack frames.
    m.ensureFrames(60, 0);
    sprites::FModule none;  // 60: whole, nothing to paint but its marker
    none.index = kCrackMarker;
    m.frame({none});
    for (int level = 1; level <= 4; ++level) {  // 61-64
        Canvas c = cracks(level);
        m.pictureFrame(c, c.width() / 2, c.height() / 2);
    }
    // Animations are numbered by call order, so these lines must stay in sequence.
    m.anim({body[9], body[10], body[0]}, 3);          // 0 appear
    m.anim({body[2], body[0], body[2], body[0]}, 2);  // 1 hurt
    m.anim({body[3], body[4]}, 5);                    // 2 beaten, looped
    m.anim({body[5], body[6], body[6]}, 3);           // 3 throw
    m.anim({body[7], body[7], body[0]}, 3);           // 4 after the throw
    m.anim({body[8], body[8], body[0]}, 3);           // 5 a Kamikaze out
    // Animations 6-9 each get one idle frame, only so that hovering lands at index 10.
    for (int a = 6; a < 10; ++a)
        m.anim({body[0]}, 3);
    m.anim({body[0], body[0], body[1], body[1]}, 3);  // 10 hovering, looped
    for (int b : bursts)                              // 11-15 bursts
        m.anim({b, b}, 2);
    // 23 is one more than kCrackMarker.
    m.ensureModules(23);
}

}  // namespace qdata
