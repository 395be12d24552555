/*
 * Paints the Anger and the Eater as canvases and turns them into sprite frames and animations
 * through a SpriteMaker. Each body function draws one pose from a scale, a skin colour and a face
 * state. centredFrame wraps a canvas as one module placed so the frame's origin is the canvas
 * centre, with an optional marker module. makeAnger and makeEater build every pose first and then
 * group the frame ids into animations, whose numbers in the comments follow the order of the anim
 * calls.
 */
#include "EnemyArt.h"

#include "Art.h"

#include <algorithm>
#include <vector>

namespace qdata {

namespace {

using formats::Point;

// The Anger: a horned ball of temper, 56 x 48 px.
Canvas angerBody(float scale, Rgba skin, bool angry, bool blink)
{
    // At scale 1, r is 20 and the centre sits at (28, 27), so the disc spans y 7 to 47 and the
    // horn tips reach y 2, inside the 48-px height.
    constexpr int kW = 56, kH = 48;
    Canvas c(kW, kH);
    const float cx = kW / 2.0f, cy = kH / 2.0f + 3, r = 20 * scale;
    for (int side : {-1, 1})  // horns
        c.fillPolygon({{cx + side * r * 0.55f, cy - r * 0.6f},
                       {cx + side * r * 1.05f, cy - r * 1.25f},
                       {cx + side * r * 0.2f, cy - r * 0.85f}},
                      palette::kCream.shade(0.2f));
    // The disc goes on after the horns so it hides their inner ends.
    c.shadedDisc(cx, cy, r, skin);
    for (int side : {-1, 1}) {
        const float ex = cx + side * r * 0.38f, ey = cy - r * 0.12f;
        if (blink) {
            c.line(ex - r * 0.2f, ey, ex + r * 0.2f, ey, 2.5f * scale, palette::kInk);
        } else {
            c.fillCircle(ex, ey, r * 0.2f, palette::kWhite);
            c.fillCircle(ex, ey + r * 0.04f, r * 0.1f, palette::kInk);
        }
        // Brows: slanted down to the middle when angry.
        const float tilt = angry ? r * 0.22f : -r * 0.05f;
        // The two ends of each brow move by tilt in opposite directions: at r 20 that is 4.4 px
        // each way when angry, and 1 px the other way when calm.
        c.line(ex - side * r * 0.28f, ey - r * 0.3f - tilt, ex + side * r * 0.22f, ey - r * 0.3f + tilt, 3.0f * scale,
               palette::kInk);
    }
    if (angry)
        c.fillRoundedRect(cx - r * 0.4f, cy + r * 0.35f, r * 0.8f, r * 0.25f, r * 0.1f, palette::kInk);
    else
        c.line(cx - r * 0.25f, cy + r * 0.45f, cx + r * 0.25f, cy + r * 0.45f, 2.5f * scale, palette::kInk);
    return c;
}

// The Eater: a round purple mouth on legs, 60 x 52 px, eating from below.
enum class Mouth { Shut, Open, Full, Spit };

Canvas eaterBody(float scale, Rgba skin, Mouth mouth)
{
    constexpr int kW = 60, kH = 52;
    Canvas c(kW, kH);
    // At scale 1, r is 22 about (30, 24), so the disc fills x 8 to 52 and y 2 to 46 of the 60 x 52
    // canvas, and the mouth row my falls at y 35.
    const float cx = kW / 2.0f, cy = kH / 2.0f - 2, r = 22 * scale;
    for (int side : {-1, 1})  // little feet at the sides
        c.fillCapsule(cx + side * r * 0.9f - 5, cy - 3, 10, 8, skin.shade(0.3f));
    c.shadedDisc(cx, cy, r, skin);
    c.fillCircle(cx, cy - r * 0.35f, r * 0.28f, palette::kWhite);  // one big eye
    c.fillCircle(cx, cy - r * 0.3f, r * 0.13f, palette::kInk);
    const float my = cy + r * 0.5f;
    switch (mouth) {
    case Mouth::Shut: c.line(cx - r * 0.45f, my, cx + r * 0.45f, my, 3.0f * scale, palette::kInk); break;
    case Mouth::Open:
        c.fillCircle(cx, my, r * 0.42f, palette::kInk);
        c.fillCircle(cx, my + r * 0.1f, r * 0.22f, palette::kRed.shade(0.2f));
        break;
    case Mouth::Full:  // cheeks puffed round the held ball
        for (int side : {-1, 1})
            c.fillCircle(cx + side * r * 0.55f, my - r * 0.05f, r * 0.22f, palette::kPink);
        c.fillCircle(cx, my, r * 0.34f, palette::kInk);
        break;
    case Mouth::Spit:
        c.fillCircle(cx, my, r * 0.45f, palette::kInk);
        c.fillCircle(cx, my + r * 0.15f, r * 0.3f, palette::kOrange);
        c.fillCircle(cx, my + r * 0.15f, r * 0.15f, palette::kYellow);
        break;
    }
    return c;
}

// Adds c as a module and returns a new frame holding it at minus half its size, so a 56 x 48 body
// sits at (-28, -24) around the origin. A marker of 0 or more adds that module as a second piece
// at markerY, with its x left at the default.
int centredFrame(SpriteMaker& m, const Canvas& c, int marker = -1, int markerY = 0)
{
    const int module = m.module(c);
    std::vector<formats::sprites::FModule> fms(1);
    fms[0].index = module;
    fms[0].x = -c.width() / 2;
    fms[0].y = -c.height() / 2;
    if (marker >= 0) {
        formats::sprites::FModule mk;
        mk.index = marker;
        mk.y = markerY;
        fms.push_back(mk);
    }
    return m.frame(fms);
}

}  // namespace

Canvas angerPicture() { return angerBody(1.0f, palette::kRed, true, false); }

Canvas eaterPicture() { return eaterBody(1.0f, palette::kPurple, Mouth::Open); }

void makeAnger(SpriteMaker& m)
{
    const Rgba calm = palette::kOrange, rage = palette::kRed;
    const int appear = centredFrame(m, angerBody(0.55f, calm, false, false));  // 0
    const int body = centredFrame(m, angerBody(1.0f, calm, false, false));     // 1: the collision box
    const int blink = centredFrame(m, angerBody(1.0f, calm, false, true));
    const int rage1 = centredFrame(m, angerBody(1.0f, rage, true, false));
    const int rage2 = centredFrame(m, angerBody(1.05f, rage.shade(0.15f), true, false));
    const int hit = centredFrame(m, angerBody(1.0f, palette::kWhite, true, true));
    // Halfway between calm and rage in colour, with the face still angry.
    const int recover = centredFrame(m, angerBody(1.0f, Rgba::mix(calm, rage, 0.5f), true, false));
    const int dying1 = centredFrame(m, angerBody(0.8f, palette::kSteel, false, true));
    const int dying2 = centredFrame(m, angerBody(0.5f, palette::kSteel.withAlpha(140), false, true));
    m.anim({appear, body}, 3);             // 0 appear
    m.anim({body, body, body, blink}, 3);  // 1 idle (and calming), looped
    m.anim({rage1, rage2}, 2);             // 2 rage, looped
    m.anim({hit, hit}, 3);                 // 3 hit
    m.anim({recover, rage1}, 4);           // 4 recovering into the rage
    m.anim({dying1, dying2}, 4);           // 5 dying
}

void makeEater(SpriteMaker& m)
{
    const Rgba skin = palette::kPurple;
    // The marker is made before any frame so that its id can be passed to the mouth frames below.
    const int mouth = m.marker();
    const int markerY = 12;                                                // the mouth, 12 px below the body's centre
    const int body = centredFrame(m, eaterBody(1.0f, skin, Mouth::Shut));  // 0: the collision box
    const int idle = centredFrame(m, eaterBody(1.03f, skin, Mouth::Shut));
    const int open = centredFrame(m, eaterBody(1.0f, skin, Mouth::Open), mouth, markerY);
    const int full = centredFrame(m, eaterBody(1.0f, skin, Mouth::Full), mouth, markerY);
    const int spit = centredFrame(m, eaterBody(1.0f, skin, Mouth::Spit), mouth, markerY);
    const int hit = centredFrame(m, eaterBody(1.0f, palette::kWhite, Mouth::Open));
    const int dying = centredFrame(m, eaterBody(0.6f, palette::kSteel, Mouth::Shut));
    const int appear = centredFrame(m, eaterBody(0.5f, skin, Mouth::Shut));
    m.anim({appear, body}, 3);      // 0 appear
    m.anim({body, idle}, 4);        // 1 idle, looped
    m.anim({spit, spit, open}, 3);  // 2 spit
    m.anim({hit, body}, 3);         // 3 hit
    // A placeholder call that keeps swallow and mouth-full numbered 6 and 7.
    m.anim({body}, 3);              // 4 (unused)
    m.anim({dying, dying}, 4);      // 5 dying
    m.anim({open, full}, 3);        // 6 swallow
    m.anim({full}, 4);              // 7 mouth full, looped
}

}  // namespace qdata
