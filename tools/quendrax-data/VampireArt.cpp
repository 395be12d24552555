/*
 * Draws the Vampire boss's frames and the mirror's glass picture into a SpriteMaker. A Pose holds
 * everything that differs between frames. vampireBody paints one whole figure from a Pose onto a
 * fresh canvas, back to front: speed lines, wings, cape, arms, then head, so later shapes cover
 * earlier ones. makeVampire builds every frame by copying the default Pose and changing a few
 * fields, registers each frame centred, and then groups the returned frame numbers into ten
 * animations whose order fixes their numbers. makeVampireGlass adds a single picture whose origin
 * is its top-left corner.
 */
#include "VampireArt.h"

#include "Art.h"

#include <vector>

namespace qdata {

namespace {

using formats::Point;

// With the default pose the body centre lands at (48, 42), four pixels below the middle. Raised
// wing tips at lift 1 reach y 42 - 32 = 10, and a full hand glow reaches y 42 - 31 - 10 = 1.
constexpr int kW = 96, kH = 76;  // room for the wings spread wide

// How the figure stands in one frame.
struct Pose {
    float scale = 1.0f;   // about the body's centre
    float spread = 1.0f;  // wings: 1 open, smaller folded
    float lift = 0.0f;    // wing tips up (+) or down (-)
    float dx = 0.0f;      // a shake
    Rgba skin = palette::kCream.shade(-0.12f);
    Rgba cape = palette::kInk;
    Rgba wing = Rgba(70, 36, 110);
    Rgba eyes = palette::kRed;
    uint8_t alpha = 255;
    bool armsUp = false;      // calling the balls away
    float glow = 0.0f;        // the purple glow in the raised hands, 0..1
    bool laugh = false;       // mouth open, fangs out
    bool swept = false;       // charging: wings back, speed lines behind
    bool closedEyes = false;  // beaten
};

// Multiplies the colour's own alpha by the pose's alpha. For example, a speed line of alpha 150 at
// pose alpha 90 gives 150 * 90 / 255 = 52 after integer division. Both values promote to int, so
// 255 * 255 cannot overflow.
Rgba fade(Rgba c, uint8_t alpha) { return c.withAlpha(uint8_t(c.a * alpha / 255)); }

Canvas vampireBody(const Pose& p)
{
    Canvas c(kW, kH);
    const float s = p.scale, cx = kW / 2.0f + p.dx, cy = kH / 2.0f + 4;
    // Figure coordinates are pixels at scale 1, measured from the body centre. Scaling happens
    // about (cx, cy), so a small scale shrinks the figure towards the centre that dx has shifted.
    auto P = [&](float x, float y) { return Point{cx + x * s, cy + y * s}; };
    if (p.swept)  // speed lines on the right: it charges to the left
        for (int i = 0; i < 4; ++i) {
            // The four lines sit at y -14, -5, 4 and 13. The odd ones reach 6 pixels further (to
            // 40 instead of 34).
            const float y = -14.0f + 9.0f * float(i);
            c.line(cx + 18 * s, cy + y * s, cx + (34 + 6 * (i % 2)) * s, cy + y * s, 2.0f,
                   fade(palette::kCream.withAlpha(150), p.alpha));
        }
    // Bat wings: a tip, then a scalloped trailing edge back to the body.
    for (int side : {-1, 1}) {
        // When swept, `back` is added without the side sign, so both wings move right, away from
        // the leftward charge. The trailing points get only 0.7, 0.5 and 0.3 of it, so the wings
        // lean backwards.
        const float w = (p.swept ? 0.55f : 1.0f) * p.spread, back = p.swept ? 10.0f : 0.0f;
        // At lift 1 the tip rises to -32, and at lift -0.7 it drops to -15. Sweeping lowers it by
        // a further 8.
        const float tipY = -22 - 10 * p.lift + (p.swept ? 8.0f : 0.0f);
        // There are seven points: the root high on the body, the tip, then low and high points in
        // turn that form the scallops, ending at a second root lower on the body.
        const std::vector<Point> wing = {P(side * 6.0f, -10),
                                         P(side * (44 * w) + back, tipY),
                                         P(side * (38 * w) + back, 2 - 4 * p.lift),
                                         P(side * (30 * w) + back * 0.7f, -4 - 2 * p.lift),
                                         P(side * (22 * w) + back * 0.5f, 6 - p.lift),
                                         P(side * (14 * w) + back * 0.3f, 0),
                                         P(side * 6.0f, 10)};
        c.fillPolygon(wing, fade(p.wing, p.alpha));
        // Runs for k = 2 and 4 only, because 7 < 7 stops k = 6. Ribs therefore run from the root
        // to the two inner low points. The next line adds the leading edge, root to tip.
        for (size_t k = 2; k + 1 < wing.size(); k += 2)  // the ribs
            c.line(wing[0].x, wing[0].y, wing[k].x, wing[k].y, 1.5f * s, fade(p.wing.shade(-0.45f), p.alpha));
        c.line(wing[0].x, wing[0].y, wing[1].x, wing[1].y, 2.0f * s, fade(p.wing.shade(-0.45f), p.alpha));
    }
    // The cape, red inside, and its high collar.
    c.fillPolygon({P(-10, -8), P(10, -8), P(15, 26), P(0, 21), P(-15, 26)}, fade(p.cape, p.alpha));
    c.fillPolygon({P(-6, -6), P(6, -6), P(8, 18), P(0, 15), P(-8, 18)}, fade(palette::kRed.shade(-0.35f), p.alpha));
    for (int side : {-1, 1})
        c.fillPolygon({P(side * 4.0f, -12), P(side * 14.0f, -26), P(side * 11.0f, -8)},
                      fade(palette::kRed.shade(-0.2f), p.alpha));
    if (p.armsUp)
        for (int side : {-1, 1}) {
            c.line(cx + side * 8 * s, cy - 6 * s, cx + side * 17 * s, cy - 30 * s, 3.5f * s, fade(p.cape, p.alpha));
            c.fillCircle(cx + side * 17 * s, cy - 31 * s, 2.5f * s, fade(p.skin, p.alpha));
            // The halo grows with the glow in radius (4 to 10) and alpha (90 to 190). At glow 0.7
            // it has radius 8.2 and alpha 160, with a pink core of radius 3.4.
            if (p.glow > 0) {
                c.fillCircle(cx + side * 17 * s, cy - 31 * s, (4 + 6 * p.glow) * s,
                             fade(palette::kPurple.withAlpha(uint8_t(90 + 100 * p.glow)), p.alpha));
                c.fillCircle(cx + side * 17 * s, cy - 31 * s, (2 + 2 * p.glow) * s, fade(palette::kPink, p.alpha));
            }
        }
    // The head: pale, a widow's peak, red eyes and fangs.
    const float hy = -17;
    c.fillCircle(cx, cy + hy * s, 9.5f * s, fade(p.skin, p.alpha));
    // The hair shape covers the top of the head circle and dips to a point at hy - 5 in the middle
    // of the forehead.
    c.fillPolygon({P(-9.5f, hy - 1), P(-8, hy - 8), P(0, hy - 11), P(8, hy - 8), P(9.5f, hy - 1), P(0, hy - 5)},
                  fade(palette::kInk, p.alpha));
    for (int side : {-1, 1}) {
        const float ex = cx + side * 3.6f * s, ey = cy + (hy + 0.5f) * s;
        // Shut or beaten eyes are drawn as two crossed strokes instead of the red and yellow
        // circles.
        if (p.closedEyes) {
            c.line(ex - 2 * s, ey - 2 * s, ex + 2 * s, ey + 2 * s, 1.5f * s, fade(palette::kInk, p.alpha));
            c.line(ex - 2 * s, ey + 2 * s, ex + 2 * s, ey - 2 * s, 1.5f * s, fade(palette::kInk, p.alpha));
        } else {
            c.fillCircle(ex, ey, 2.2f * s, fade(p.eyes, p.alpha));
            c.fillCircle(ex, ey, 0.9f * s, fade(palette::kYellow, p.alpha));
        }
    }
    const float my = cy + (hy + 5.5f) * s;
    if (p.laugh)
        c.fillRoundedRect(cx - 3.5f * s, my - 1 * s, 7 * s, 4 * s, 1.5f * s, fade(palette::kRed.shade(-0.5f), p.alpha));
    else
        c.line(cx - 3 * s, my, cx + 3 * s, my, 1.2f * s, fade(palette::kInk, p.alpha));
    // The fangs hang from the mouth line and grow one pixel longer when the mouth is open.
    for (int side : {-1, 1})
        c.fillPolygon(
            {P(side * 2.6f, hy + 5.3f), P(side * 1.0f, hy + 5.3f), P(side * 1.8f, hy + (p.laugh ? 9.0f : 8.0f))},
            fade(palette::kWhite, p.alpha));
    return c;
}

// The origin is the canvas middle, (48, 38) by integer division, so the body centre sits 4 pixels
// below the origin.
int centred(SpriteMaker& m, const Canvas& c) { return m.pictureFrame(c, c.width() / 2, c.height() / 2); }

}  // namespace

void makeVampire(SpriteMaker& m)
{
    // Every variation is copied from this Pose, so changes never carry over from one frame to the
    // next.
    const Pose base;
    auto with = [&](auto change) {
        Pose p = base;
        change(p);
        return centred(m, vampireBody(p));
    };
    // Registered before every other frame. The hover loop shows it between each wing beat.
    const int body = centred(m, vampireBody(base));  // 0: the collision box
    const int flapUp = with([](Pose& p) { p.spread = 0.92f, p.lift = 1.0f; });
    const int flapDown = with([](Pose& p) { p.spread = 0.88f, p.lift = -0.7f; });
    const int call1 = with([](Pose& p) { p.armsUp = true, p.glow = 0.3f; });
    const int call2 = with([](Pose& p) { p.armsUp = true, p.glow = 0.7f, p.laugh = true; });
    // The call animation repeats this peak frame, so the full glow holds for two steps.
    const int call3 = with([](Pose& p) { p.armsUp = true, p.glow = 1.0f, p.laugh = true, p.eyes = palette::kPink; });
    const int fold1 = with([](Pose& p) { p.spread = 0.7f, p.lift = 0.8f; });
    const int fold2 = with([](Pose& p) { p.spread = 0.6f, p.lift = -0.8f; });
    const int cape1 = with([](Pose& p) { p.spread = 1.05f, p.lift = 0.4f, p.eyes = palette::kOrange; });
    const int cape2 = with([](Pose& p) { p.spread = 1.1f, p.lift = 0.6f, p.eyes = palette::kYellow, p.laugh = true; });
    const int dash1 = with([](Pose& p) { p.swept = true, p.laugh = true; });
    const int dash2 = with([](Pose& p) { p.swept = true, p.lift = 0.5f, p.laugh = true; });
    const int hurt1 = with([](Pose& p) {
        p.skin = palette::kWhite, p.cape = palette::kSteel, p.wing = palette::kCream, p.closedEyes = true;
    });
    const int hurt2 = with([](Pose& p) { p.spread = 0.85f, p.lift = -0.4f, p.laugh = true; });
    std::vector<int> appear;
    // For i = 0 to 3: scale 0.3, 0.53, 0.76, 0.99; spread 0.4, 0.6, 0.8, 1.0; alpha 90, 145, 200,
    // 255. The last step is almost the default pose.
    for (int i = 0; i < 4; ++i)
        appear.push_back(with([i](Pose& p) {
            p.scale = 0.3f + 0.23f * float(i), p.spread = 0.4f + 0.2f * float(i), p.alpha = uint8_t(90 + 55 * i);
        }));
    const int grin1 = with([](Pose& p) { p.laugh = true, p.eyes = palette::kOrange; });
    const int grin2 = with([](Pose& p) { p.laugh = true, p.lift = 0.7f, p.eyes = palette::kYellow; });
    const int slump1 = with([](Pose& p) { p.scale = 0.9f, p.spread = 0.45f, p.lift = -1.2f, p.closedEyes = true; });
    const int slump2 =
        with([](Pose& p) { p.scale = 0.85f, p.spread = 0.35f, p.lift = -1.5f, p.closedEyes = true, p.alpha = 200; });
    // The two beaten frames differ in dx (-2 and +2), so looping them shakes the figure sideways.
    const int beaten1 = with([](Pose& p) {
        p.dx = -2, p.skin = palette::kSteel.shade(0.3f), p.wing = palette::kSteel.shade(-0.4f), p.closedEyes = true;
    });
    const int beaten2 = with([](Pose& p) {
        p.dx = 2, p.skin = palette::kSteel.shade(0.3f), p.wing = palette::kSteel.shade(-0.4f), p.closedEyes = true,
        p.lift = -0.8f;
    });
    m.anim({body, flapUp, body, flapDown}, 3);  // 0 hovering, looped
    m.anim({call1, call2, call3, call3}, 3);    // 1 calling the balls away
    m.anim({fold1, fold2}, 2);                  // 2 flying back, looped (and fading out)
    m.anim({cape1, cape2, cape2}, 3);           // 3 rising, about to charge
    m.anim({dash1, dash2}, 2);                  // 4 charge, looped
    m.anim({hurt1, hurt2, hurt1}, 2);           // 5 hurt
    m.anim(appear, 4);                          // 6 the intro: out of the dark
    m.anim({grin1, grin2}, 4);                  // 7 the intro's laugh, looped
    m.anim({slump1, slump2}, 4);                // 8 resting, beaten
    m.anim({beaten1, beaten2}, 2);              // 9 defeated, shaking
}

void makeVampireGlass(SpriteMaker& m)
{
    // The lower half of a 600 x 850 play area: a faint cold sheen, a bright rim along the top
    // and a few slanted glints, so the mirrored play reads as seen through glass.
    constexpr int kGlassW = 600, kGlassH = 425;
    Canvas c(kGlassW, kGlassH);
    // The sheen fades from faint cyan (alpha 46) at the top to fainter purple (alpha 30) at the
    // bottom. Below it, a 3-pixel cream row and a 2-pixel cyan row form the rim.
    c.verticalGradient(0, 0, kGlassW, kGlassH, palette::kCyan.withAlpha(46), palette::kPurple.withAlpha(30));
    c.fillRect(0, 0, kGlassW, 3, palette::kCream.withAlpha(200));
    c.fillRect(0, 3, kGlassW, 2, palette::kCyan.withAlpha(140));
    for (int i = 0; i < 5; ++i) {
        // The glints start at x 40, 165, 290, 415 and 540. Each runs 90 pixels to the right
        // between y 40 and y 365, as a broad faint stroke with a thinner one 14 pixels beside it.
        const float x = 40.0f + 125.0f * float(i);
        c.line(x, 40, x + 90, kGlassH - 60, 6.0f, palette::kWhite.withAlpha(22));
        c.line(x + 14, 40, x + 104, kGlassH - 60, 2.0f, palette::kWhite.withAlpha(30));
    }
    // The origin (0, 0) puts the picture's top-left corner at the sprite's position.
    m.pictureFrame(c, 0, 0);
}

}  // namespace qdata
