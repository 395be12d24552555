/*
 * Paints the Escaping, an ice creature, as canvases and registers them with a SpriteMaker as
 * frames and animations. body draws one pose from wings, mouth, scale, skin and alpha. bodyFrame
 * centres that pose and adds the six kMarkers modules at fixed offsets, so every body frame
 * carries the same eye and crack anchors. Eyes, zones and the crack become centred picture frames.
 * makeEscaping reserves the marker ids first, builds all frames, pads the frame count so the crack
 * lands on 58, then lists the animations in the numbered order the comments give.
 */
#include "EscapingArt.h"

#include "Art.h"

#include <cmath>
#include <vector>

namespace qdata {

namespace {

using formats::Point;

constexpr int kBodyW = 112, kBodyH = 96;
constexpr Rgba kIce(150, 225, 245);
constexpr Rgba kFrost(220, 246, 255);
constexpr Rgba kDeepIce(60, 140, 200);
constexpr Rgba kGreyIce(170, 190, 205);

// Where the markers sit on every body frame, from the body's centre: the eyes (42, 43) and the
// four cracks (44-47) that show as the life runs down.
constexpr int kMarkers[6][3] = {{42, -15, -10}, {43, 15, -10}, {44, -26, 8}, {45, 24, 14}, {46, -6, 24}, {47, 30, -6}};

enum class Wings { Folded, Up, Down };
enum class Mouth { Shut, Open, Wide };

// The body: an ice crystal creature, spikes on its crown, frosted wings, a mouth; the eyes are
// objects of their own painted over it.
Canvas body(Wings wings, Mouth mouth, float scale, Rgba skin, uint8_t alpha = 255)
{
    Canvas c(kBodyW, kBodyH);
    const float cx = kBodyW / 2.0f, cy = kBodyH / 2.0f + 4, r = 30 * scale;
    // Alpha scales the translucent parts in integer arithmetic: at alpha 255 the wings keep 170,
    // and at 130 they get 170 * 130 / 255 = 86.
    const Rgba wing = kFrost.withAlpha(uint8_t(170 * alpha / 255));
    if (wings != Wings::Folded) {
        // Up lifts the wing tips 24 px above the centre and Down drops them 10 px below, each
        // times the scale.
        const float lift = wings == Wings::Up ? -24 * scale : 10 * scale;
        // At scale 1 the tips sit at cx minus or plus 56, the canvas's left and right edges. The
        // wings are drawn first so the spikes and disc cover their roots.
        for (int side : {-1, 1})
            c.fillPolygon({{cx + side * r * 0.7f, cy - r * 0.2f},
                           {cx + side * (r + 26 * scale), cy + lift},
                           {cx + side * (r + 14 * scale), cy + r * 0.35f},
                           {cx + side * r * 0.8f, cy + r * 0.4f}},
                          wing);
    }
    // Five spikes spaced 0.36r apart: the tallest, k 0, reaches 1.35r above the centre, which is
    // 52 - 40.5 = 11.5 at scale 1, and the outer ones reach 1.11r, about y 18.7.
    for (int k = -2; k <= 2; ++k)  // the crown of icicle spikes
        c.fillPolygon({{cx + k * r * 0.36f - r * 0.16f, cy - r * 0.7f},
                       {cx + k * r * 0.36f, cy - r * (1.35f - 0.12f * std::abs(k))},
                       {cx + k * r * 0.36f + r * 0.16f, cy - r * 0.7f}},
                      kFrost.withAlpha(alpha));
    c.shadedDisc(cx, cy, r, skin.withAlpha(alpha));
    c.fillCircle(cx - r * 0.35f, cy - r * 0.4f, r * 0.22f, kFrost.withAlpha(uint8_t(120 * alpha / 255)));  // the shine
    const float my = cy + r * 0.5f;
    switch (mouth) {
    case Mouth::Shut: c.line(cx - r * 0.3f, my, cx + r * 0.3f, my, 2.5f * scale, kDeepIce.withAlpha(alpha)); break;
    case Mouth::Open: c.fillCircle(cx, my, r * 0.22f, palette::kInk.withAlpha(alpha)); break;
    case Mouth::Wide:
        c.fillCircle(cx, my, r * 0.36f, palette::kInk.withAlpha(alpha));
        c.fillCircle(cx, my + r * 0.12f, r * 0.16f, palette::kRed.withAlpha(alpha));
        break;
    }
    return c;
}

// An eye: a white with its pupil; hurt it is squeezed shut, sleepy half closed, in the starlight
// a glowing star.
enum class Eye { Open, Hurt, Sleepy, Starlight };

Canvas eye(Eye look, bool right)
{
    Canvas c(20, 20);
    const float cx = 10, cy = 10;
    switch (look) {
    case Eye::Open:
        c.fillCircle(cx, cy, 8, palette::kWhite);
        // The pupil moves 2 px left when right is set and 2 px right otherwise, and 1 px down in
        // both cases.
        c.fillCircle(cx + (right ? -2 : 2), cy + 1, 4, palette::kInk);
        break;
    case Eye::Hurt:
        c.line(cx - 6, cy - 5, cx + 6, cy + 5, 3, palette::kInk);
        c.line(cx - 6, cy + 5, cx + 6, cy - 5, 3, palette::kInk);
        break;
    case Eye::Sleepy:
        c.fillCircle(cx, cy, 8, palette::kWhite);
        // The ice rectangle over the top half of the white acts as a lid, with its edge along the
        // line at cy.
        c.fillRect(2, 2, 16, 8, kIce);
        c.line(cx - 7, cy, cx + 7, cy, 2.5f, kDeepIce);
        c.fillCircle(cx, cy + 3, 3, palette::kInk);
        break;
    case Eye::Starlight:
        c.fillCircle(cx, cy, 9, palette::kYellow.withAlpha(90));
        c.fillPolygon(formats::starPoints(cx, cy, 8, 3.5f), palette::kYellow);
        break;
    }
    return c;
}

// A starlight zone: a frosted square of its side, the pull's reach.
Canvas zone(int side)
{
    Canvas c(side, side);
    c.fillRoundedRect(1, 1, float(side - 2), float(side - 2), 6, palette::kYellow.withAlpha(40));
    c.strokeRoundedRect(0, 0, float(side), float(side), 7, 2, palette::kYellow.withAlpha(150));
    return c;
}

Canvas crack()
{
    Canvas c(22, 22);
    const std::vector<Point> zig = {{2, 4}, {9, 9}, {6, 13}, {14, 16}, {20, 20}};
    // Four segments join the five zigzag points, and a further line branches off the second point.
    for (size_t i = 0; i + 1 < zig.size(); ++i)
        c.line(zig[i].x, zig[i].y, zig[i + 1].x, zig[i + 1].y, 2.5f, kDeepIce.shade(0.4f));
    c.line(9, 9, 16, 5, 2, kDeepIce.shade(0.4f));
    return c;
}

int bodyFrame(SpriteMaker& m, const Canvas& c)
{
    std::vector<formats::sprites::FModule> fms(1);
    fms[0].index = m.module(c);
    fms[0].x = -c.width() / 2;
    fms[0].y = -c.height() / 2;
    // Each marker row gives a module id and its x, y from the body's centre, the same on every
    // body frame.
    for (const auto& mk : kMarkers) {
        formats::sprites::FModule f;
        f.index = mk[0];
        f.x = mk[1];
        f.y = mk[2];
        fms.push_back(f);
    }
    return m.frame(fms);
}

// The pivot is the canvas centre, for example (10, 10) for an eye and (17, 17) for the 35-px zone.
int centred(SpriteMaker& m, const Canvas& c) { return m.pictureFrame(c, c.width() / 2, c.height() / 2); }

}  // namespace

void makeEscaping(SpriteMaker& m)
{
    // The marker modules exist before any frame names them.
    m.reserveMarkers({42, 43, 44, 45, 46, 47});
    m.ensureModules(48);
    const Rgba hurt = Rgba::mix(kIce, palette::kWhite, 0.6f);
    // Frame 0 is the resting body, so rest must stay the first frame made.
    const int rest = bodyFrame(m, body(Wings::Folded, Mouth::Shut, 1.0f, kIce));  // 0: the collision circle
    const int bob = bodyFrame(m, body(Wings::Folded, Mouth::Shut, 1.04f, kIce));
    const int up = bodyFrame(m, body(Wings::Up, Mouth::Shut, 1.0f, kIce));
    const int down = bodyFrame(m, body(Wings::Down, Mouth::Shut, 1.0f, kIce));
    const int upHurt = bodyFrame(m, body(Wings::Up, Mouth::Open, 1.0f, Rgba::mix(kIce, kDeepIce, 0.35f)));
    const int downHurt = bodyFrame(m, body(Wings::Down, Mouth::Open, 1.0f, Rgba::mix(kIce, kDeepIce, 0.35f)));
    const int open = bodyFrame(m, body(Wings::Folded, Mouth::Open, 1.0f, kIce));
    const int wide = bodyFrame(m, body(Wings::Folded, Mouth::Wide, 1.06f, kIce));
    const int struck = bodyFrame(m, body(Wings::Folded, Mouth::Wide, 0.96f, hurt));
    const int shrink1 = bodyFrame(m, body(Wings::Folded, Mouth::Open, 0.8f, kGreyIce, 200));
    const int shrink2 = bodyFrame(m, body(Wings::Folded, Mouth::Open, 0.55f, kGreyIce, 130));
    const int breathe = bodyFrame(m, body(Wings::Folded, Mouth::Shut, 0.97f, kIce.shade(0.1f)));
    const int faded = bodyFrame(m, body(Wings::Up, Mouth::Shut, 0.9f, kFrost, 150));
    // Eight frames in left, right pairs for the open, hurt, sleepy and starlight looks.
    const int eyes[4][2] = {{centred(m, eye(Eye::Open, false)), centred(m, eye(Eye::Open, true))},
                            {centred(m, eye(Eye::Hurt, false)), centred(m, eye(Eye::Hurt, true))},
                            {centred(m, eye(Eye::Sleepy, false)), centred(m, eye(Eye::Sleepy, true))},
                            {centred(m, eye(Eye::Starlight, false)), centred(m, eye(Eye::Starlight, true))}};
    int zones[4];
    for (int i = 0; i < 4; ++i)
        zones[i] = centred(m, zone(35 + 10 * i));
    // Thirteen body, eight eye and four zone frames come before this call. ensureFrames, given
    // rest, brings the count to 58 so the crack frame gets that number.
    m.ensureFrames(58, rest);
    const int crackFrame = m.pictureFrame(crack(), 11, 11);  // 58
    (void)crackFrame;
    // Animations are numbered by call order, and 0 and 5 hold only the rest frame so the later
    // ones keep their numbers.
    m.anim({rest}, 4);                      // 0
    m.anim({rest, bob}, 4);                 // 1 hovering, looped
    m.anim({open, rest}, 3);                // 2 the mouth closing
    m.anim({up, down}, 3);                  // 3 flying, looped
    m.anim({upHurt, downHurt}, 2);          // 4 flying hurt, faster
    m.anim({rest}, 4);                      // 5
    m.anim({open, wide, struck, wide}, 3);  // 6 eating, struck, woken
    m.anim({eyes[0][0]}, 4);                // 7, 8 the eyes
    m.anim({eyes[0][1]}, 4);
    m.anim({eyes[1][0]}, 4);  // 9, 10 hurt
    m.anim({eyes[1][1]}, 4);
    // Dying shrinks and fades: scale 0.8 at alpha 200, then 0.55 at alpha 130.
    m.anim({struck, shrink1, shrink2}, 4);  // 11 dying
    m.anim({rest, breathe}, 6);             // 12 waiting, sleeping, looped
    m.anim({eyes[2][0]}, 4);                // 13, 14 sleepy
    m.anim({eyes[2][1]}, 4);
    for (int z : zones)  // 15-18 the starlight zones
        m.anim({z}, 4);
    m.anim({eyes[3][0]}, 4);  // 19, 20 starlight
    m.anim({eyes[3][1]}, 4);
    m.anim({faded, up}, 4);  // 21 the star sinking, looped
}

}  // namespace qdata
