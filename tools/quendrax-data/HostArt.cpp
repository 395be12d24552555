/*
 * Draws the seven host pictures from one shared figure. hostPicture picks a Look and paints its
 * layers in a fixed order onto a canvas the size the header gives. Later layers cover earlier
 * ones: body, the held prop, hair, face, then headwear. All parts are placed relative to the
 * shared head centre kCx, kHeadY and radius kHeadR. A Look's hat index chooses both the headwear
 * in hat() and the item in prop().
 */
#include "HostArt.h"

#include "Art.h"

#include <cmath>

namespace qdata {

// Named rather than anonymous: the builder is compiled in unity batches.
namespace hosts {

using formats::Point;

// One host's colours. hat picks a case in both hat() and prop(): 0 to 5 each have their own case,
// and any other value falls to the default, the wizard.
struct Look {
    Rgba skin, hair, coat, trim, detail;
    int hat;  // what the host wears on the head, by place
};

// A gardener, a sea captain, a desert guide, a mountaineer, a miner, a DJ, a young wizard.
const Look kLooks[7] = {
    {Rgba(246, 206, 170), Rgba(150, 84, 40), Rgba(70, 160, 70), Rgba(250, 214, 90), Rgba(60, 90, 150), 0},
    {Rgba(232, 190, 150), Rgba(236, 236, 240), Rgba(34, 60, 130), Rgba(240, 200, 70), Rgba(30, 40, 70), 1},
    {Rgba(196, 140, 100), Rgba(40, 30, 26), Rgba(220, 160, 90), Rgba(200, 70, 50), Rgba(130, 96, 60), 2},
    {Rgba(250, 214, 190), Rgba(240, 200, 90), Rgba(60, 190, 210), Rgba(230, 60, 60), Rgba(50, 60, 90), 3},
    {Rgba(226, 178, 140), Rgba(90, 50, 30), Rgba(150, 100, 210), Rgba(250, 210, 60), Rgba(70, 60, 80), 4},
    {Rgba(160, 110, 80), Rgba(40, 20, 60), Rgba(236, 80, 180), Rgba(90, 230, 250), Rgba(40, 30, 60), 5},
    {Rgba(240, 220, 210), Rgba(30, 20, 40), Rgba(150, 30, 50), Rgba(250, 200, 90), Rgba(40, 20, 40), 6},
};

// With kHostWidth 300, kCx is 150. The head's disc is centred at (150, 150) with radius 64, so its
// top is at y 86 and its bottom at y 214.
constexpr float kCx = kHostWidth / 2.0f, kHeadY = 150, kHeadR = 64;
const Rgba kInkLine(40, 26, 30);

// A curve through three points, stroked.
void curve(Canvas& c, Point a, Point b, Point d, float thickness, Rgba colour)
{
    // A quadratic Bezier from a to d in 12 straight segments, with b as the control point. At t =
    // 0.5 the point is a/4 + b/2 + d/4, so b pulls the curve without lying on it.
    Point prev = a;
    for (int i = 1; i <= 12; ++i) {
        const float t = float(i) / 12, u = 1 - t;
        const Point p{u * u * a.x + 2 * u * t * b.x + t * t * d.x, u * u * a.y + 2 * u * t * b.y + t * t * d.y};
        c.line(prev.x, prev.y, p.x, p.y, thickness, colour);
        prev = p;
    }
}

void face(Canvas& c, const Look& k)
{
    // The eyes sit 24 px either side of centre. Each pupil is offset 1 px down-right, and a small
    // white highlight sits up-right on it.
    c.shadedDisc(kCx, kHeadY, kHeadR, k.skin);
    for (int side : {-1, 1}) {
        const float ex = kCx + float(side) * 24, ey = kHeadY - 2;
        c.fillCircle(ex, ey, 11, palette::kWhite);
        c.fillCircle(ex + 1, ey + 1, 7, Rgba(60, 40, 30));
        c.fillCircle(ex + 3, ey - 2, 2.5f, palette::kWhite);
        // Brows raised in welcome.
        curve(c, {ex - 12, ey - 18}, {ex, ey - 25}, {ex + 12, ey - 19}, 4, k.hair.shade(-0.3f));
        // Alpha 90 makes the cheeks a translucent blush over the skin.
        c.fillCircle(kCx + float(side) * 40, kHeadY + 20, 9, Rgba(240, 120, 120, 90));  // cheeks
    }
    // An open smile.
    c.fillPolygon({{kCx - 22, kHeadY + 22},
                   {kCx + 22, kHeadY + 22},
                   {kCx + 12, kHeadY + 38},
                   {kCx, kHeadY + 42},
                   {kCx - 12, kHeadY + 38}},
                  Rgba(150, 40, 50));
    // The white teeth strip runs along the mouth polygon's top edge at kHeadY + 22. The ink curve
    // over it outlines the upper lip.
    c.fillRect(int(kCx - 16), int(kHeadY + 22), 32, 5, palette::kWhite);
    curve(c, {kCx - 24, kHeadY + 20}, {kCx, kHeadY + 28}, {kCx + 24, kHeadY + 20}, 3, kInkLine);
}

void body(Canvas& c, const Look& k)
{
    // top is 150 + 64 - 8 = 206, 8 px above the head's bottom. The face, drawn later, covers the
    // seam with the neck and shoulders.
    const float top = kHeadY + kHeadR - 8;
    // A long coat down to the picture's bottom edge.
    c.fillPolygon({{kCx - 66, top + 40}, {kCx + 66, top + 40}, {kCx + 92, kHostHeight}, {kCx - 92, kHostHeight}},
                  k.coat);
    c.fillRoundedRect(kCx - 70, top, 140, 140, 40, k.coat);
    c.fillPolygon(
        {{kCx - 54, top + 30}, {kCx - 30, top + 30}, {kCx - 50, kHostHeight - 20}, {kCx - 80, kHostHeight - 20}},
        k.coat.shade(0.12f));
    // The trim stripe runs from top + 6 down to kHostHeight - 6. That is 520 - 12 - 206 = 302 px
    // tall, ending at y 514.
    c.fillRect(int(kCx - 4), int(top + 6), 8, int(kHostHeight - 12 - top), k.trim);
    c.fillRect(int(kCx - 84), kHostHeight - 22, 168, 10, k.trim.shade(-0.2f));
    // A dark belt at top + 132, with the trim-coloured buckle centred over it.
    c.fillRect(int(kCx - 66), int(top + 132), 132, 14, k.coat.shade(-0.45f));
    c.fillRoundedRect(kCx - 12, top + 130, 24, 18, 4, k.trim);
    // One arm at the side, one raised in a wave.
    c.line(kCx - 62, top + 30, kCx - 92, top + 150, 30, k.coat.shade(-0.1f));
    // The lower hand's centre (kCx - 94, top + 162) is the point prop() computes as hx, hy, so
    // each held item lands in this hand.
    c.fillCircle(kCx - 94, top + 162, 16, k.skin);
    // The raised arm ends at the waving hand. The three finger strokes fan upward from above it.
    c.line(kCx + 62, top + 30, kCx + 112, top - 40, 30, k.coat.shade(-0.1f));
    c.fillCircle(kCx + 116, top - 58, 18, k.skin);
    for (int f = 0; f < 3; ++f)
        c.line(kCx + 106 + 9.f * float(f), top - 66, kCx + 104 + 12.f * float(f), top - 88, 7, k.skin);
    // The neck under the head.
    c.fillRect(int(kCx - 14), int(top - 14), 28, 24, k.skin.shade(-0.15f));
}

void hair(Canvas& c, const Look& k)
{
    // A fringe over the brow and locks at the sides.
    c.fillShape(
        kCx - kHeadR - 6, kHeadY - kHeadR - 8, kCx + kHeadR + 6, kHeadY - 20,
        [](float x, float y) {
            // The larger of two signed distances is negative only where both are. That is inside
            // the circle of radius kHeadR + 4 and above a wavy hairline at kHeadY - 38, rising and
            // falling by 8 px.
            const float d = std::hypot(x - kCx, y - kHeadY) - (kHeadR + 4);
            return std::max(d, y - (kHeadY - 38 + 8 * std::sin((x - kCx) / 9)));
        },
        [&k](float, float) { return k.hair; });
    // Side locks, each 18 px wide, hanging just outside the head's left and right edges.
    c.fillRoundedRect(kCx - kHeadR - 4, kHeadY - 40, 18, 70, 9, k.hair);
    c.fillRoundedRect(kCx + kHeadR - 14, kHeadY - 40, 18, 70, 9, k.hair);
}

void hat(Canvas& c, const Look& k)
{
    // brim is 150 - 46 = 104, a little below the head's top at 86, so headwear sits low on the
    // head.
    const float brim = kHeadY - 46;
    switch (k.hat) {
    case 0:  // a straw hat with a flower
        c.fillRoundedRect(kCx - 100, brim - 6, 200, 16, 8, Rgba(232, 196, 110));
        c.fillRoundedRect(kCx - 52, brim - 52, 104, 52, 24, Rgba(240, 206, 120));
        c.fillRect(int(kCx - 52), int(brim - 16), 104, 10, Rgba(200, 60, 60));
        c.fillCircle(kCx + 40, brim - 14, 10, palette::kPink);
        c.fillCircle(kCx + 40, brim - 14, 4, palette::kYellow);
        break;
    case 1:  // a captain's cap with an anchor
        c.fillRoundedRect(kCx - 62, brim - 40, 124, 48, 14, palette::kWhite);
        c.fillRect(int(kCx - 62), int(brim - 2), 124, 12, Rgba(20, 30, 60));
        c.fillPolygon({{kCx - 50, brim + 10}, {kCx + 50, brim + 10}, {kCx + 30, brim + 24}, {kCx - 30, brim + 24}},
                      Rgba(20, 24, 40));
        c.fillCircle(kCx, brim - 18, 10, k.trim);
        // And a white beard.
        c.fillShape(
            kCx - 60, kHeadY + 10, kCx + 60, kHeadY + kHeadR + 30,
            [](float x, float y) {
                // The beard is an ellipse squashed vertically by 1.3 around kHeadY + 30. It is cut
                // off above kHeadY + 44, so it starts just below the mouth, which ends at kHeadY +
                // 42.
                return std::max(std::hypot(x - kCx, (y - kHeadY - 30) * 1.3f) - 58, kHeadY + 44 - y);
            },
            [&k](float, float) { return k.hair; });
        break;
    case 2:  // a desert scarf and goggles
        c.fillRoundedRect(kCx - 70, brim - 30, 140, 44, 20, Rgba(236, 220, 180));
        c.fillRect(int(kCx - 66), int(brim + 4), 132, 10, k.trim);
        for (int side : {-1, 1}) {
            c.fillCircle(kCx + float(side) * 24, brim - 8, 14, Rgba(60, 50, 40));
            c.fillCircle(kCx + float(side) * 24, brim - 8, 9, Rgba(90, 200, 220));
        }
        break;
    case 3:  // a fur hood and a red scarf
        c.strokeCircle(kCx, kHeadY, kHeadR + 10, 22, Rgba(240, 240, 236));
        c.fillRoundedRect(kCx - 60, kHeadY + kHeadR - 18, 120, 30, 14, k.trim);
        c.fillRoundedRect(kCx + 22, kHeadY + kHeadR, 24, 70, 10, k.trim.shade(-0.15f));
        break;
    case 4:  // a miner's helmet with its lamp
        c.fillShape(
            kCx - kHeadR - 8, brim - 56, kCx + kHeadR + 8, brim + 14,
            [brim](float x, float y) { return std::max(std::hypot(x - kCx, y - brim) - (kHeadR + 6), y - brim); },
            [](float, float) { return Rgba(250, 200, 50); });
        c.fillRoundedRect(kCx - kHeadR - 14, brim - 4, 2 * kHeadR + 28, 14, 7, Rgba(220, 170, 40));
        c.fillCircle(kCx, brim - 34, 14, Rgba(255, 250, 220));
        // The larger, faint circle at alpha 60 is the lamp's glow around its bright face.
        c.fillCircle(kCx, brim - 34, 24, Rgba(255, 250, 200, 60));
        break;
    case 5:  // headphones and a visor
        c.strokeCircle(kCx, kHeadY - 6, kHeadR + 8, 10, Rgba(40, 40, 60));
        for (int side : {-1, 1})
            c.fillRoundedRect(kCx + float(side) * (kHeadR + 4) - 16, kHeadY - 20, 32, 50, 12, k.trim);
        c.fillRoundedRect(kCx - 54, kHeadY - 24, 108, 24, 10, Rgba(90, 230, 250, 170));
        break;
    default:  // a wizard's pointed hat with stars
        c.fillRoundedRect(kCx - 96, brim - 4, 192, 18, 9, Rgba(70, 20, 90));
        c.fillPolygon({{kCx - 60, brim}, {kCx + 60, brim}, {kCx + 40, brim - 120}, {kCx + 10, brim - 150}},
                      Rgba(90, 30, 120));
        c.fillPolygon(formats::starPoints(kCx + 4, brim - 50, 14, 6), k.trim);
        c.fillPolygon(formats::starPoints(kCx + 26, brim - 100, 9, 4), k.trim);
        break;
    }
}

// What each host holds in the hand at the side.
void prop(Canvas& c, const Look& k)
{
    // hy is 150 + 64 - 8 + 162 = 368, the same point as the lower hand in body().
    const float hx = kCx - 94, hy = kHeadY + kHeadR - 8 + 162;
    switch (k.hat) {
    case 0:
        c.line(hx, hy - 40, hx, hy + 120, 6, Rgba(140, 100, 60));
        c.fillRect(int(hx - 16), int(hy + 110), 32, 12, palette::kSteel);
        break;
    case 1:
        c.strokeCircle(hx, hy + 40, 26, 8, palette::kRed);
        c.strokeCircle(hx, hy + 40, 26, 3, palette::kWhite);
        break;
    case 2: c.fillRoundedRect(hx - 12, hy + 4, 24, 40, 8, Rgba(120, 80, 40)); break;
    case 3:
        c.line(hx, hy - 60, hx, hy + 110, 5, palette::kSteel);
        c.line(hx, hy - 60, hx + 24, hy - 50, 5, palette::kSteel);
        break;
    case 4:
        c.line(hx, hy - 20, hx, hy + 110, 7, Rgba(140, 100, 60));
        c.line(hx - 34, hy - 30, hx + 34, hy - 10, 8, palette::kSteel);
        break;
    case 5:
        c.fillRoundedRect(hx - 20, hy - 4, 40, 28, 6, Rgba(40, 40, 60));
        c.fillCircle(hx, hy + 10, 8, k.trim);
        break;
    default:
        c.line(hx, hy - 70, hx, hy + 110, 6, Rgba(110, 70, 40));
        c.fillCircle(hx, hy - 76, 12, Rgba(140, 230, 255));
        break;
    }
}

}  // namespace hosts

Canvas hostPicture(int host)
{
    // The double modulo maps any int into 0 to 6. For example, host -1 gives -1 % 7 = -1, then +7
    // = 6, then 6 % 7 = 6. Host 9 gives 2.
    const hosts::Look& k = hosts::kLooks[((host % 7) + 7) % 7];
    Canvas c(kHostWidth, kHostHeight);
    // Call order is the paint order: the hair covers the top of the head, and the headwear covers
    // the hair.
    hosts::body(c, k);
    hosts::prop(c, k);
    hosts::hair(c, k);
    hosts::face(c, k);
    hosts::hat(c, k);
    return c;
}

}  // namespace qdata
