/*
 * Draws each 64 x 64 achievement icon from kAchievementLooks: a shaded disc coloured by the
 * achievement's index, then a pictogram chosen by the look's emblem. Under it goes either the
 * count text or a row of pips. The flame, snowflake and wall helpers draw the emblems that are not
 * shared icons. Flame and Frost also draw a steel brick first, so the picture sits over it.
 */
#include "AchievementArt.h"

#include "EnemyArt.h"

#include <algorithm>
#include <cmath>

namespace qdata {

namespace {

constexpr float kPi = 3.14159265f;

// A small brick under what was done to it, like the level's bricks.
void brickBelow(Canvas& c, int top) { drawBrick(c, 17, top, 30, 13, palette::kSteel, BrickMark::None); }

void flame(Canvas& c, float cx, float bottom, float h, Rgba outer, Rgba inner)
{
    // One tongue is a six-sided point with a circle rounding its base; its width is 0.36 of its
    // height. With h 26 the outer tongue is 9.36 wide each side and rises 26 from bottom.
    auto tongue = [&](float scale, Rgba colour) {
        const float w = h * 0.36f * scale, top = bottom - h * scale;
        c.fillPolygon({{cx, top},
                       {cx + w, bottom - w * 1.3f},
                       {cx + w * 0.7f, bottom},
                       {cx - w * 0.7f, bottom},
                       {cx - w, bottom - w * 1.3f},
                       {cx - w * 0.2f, bottom - h * scale * 0.6f}},
                      colour);
        c.fillCircle(cx, bottom - w * 0.8f, w * 0.85f, colour);
    };
    tongue(1.0f, outer);
    // The inner tongue is drawn second at 0.55 scale, so it shows as a core inside the outer one.
    tongue(0.55f, inner);
}

void snowflake(Canvas& c, float cx, float cy, float r, Rgba colour)
{
    for (int k = 0; k < 3; ++k) {
        // The three arms lie at 90, 150 and 210 degrees through the centre, which gives six
        // spokes.
        const float a = float(k) * kPi / 3 + kPi / 2, dx = std::cos(a) * r, dy = std::sin(a) * r;
        c.line(cx - dx, cy - dy, cx + dx, cy + dy, 3.0f, colour);
        for (int end : {-1, 1}) {  // a tick either side near each end
            const float ex = cx + float(end) * dx * 0.62f, ey = cy + float(end) * dy * 0.62f;
            for (int side : {-1, 1}) {
                // Adding pi at the negative end turns that end's ticks outward, so both ends get V
                // shapes opening toward the tips.
                const float b = a + float(side) * kPi / 4 + (end < 0 ? kPi : 0);
                c.line(ex, ey, ex + std::cos(b) * r * 0.38f, ey + std::sin(b) * r * 0.38f, 2.0f, colour);
            }
        }
    }
}

// Three courses of bricks, the middle one half a brick along.
void wall(Canvas& c, int top)
{
    const Rgba colours[3] = {palette::kRed, palette::kYellow, palette::kGreen};
    for (int row = 0; row < 3; ++row)
        for (int k = -1; k < 3; ++k) {
            // Bricks are 15 apart and 14 wide; odd rows shift 7. k runs from -1 so the shifted row
            // still starts at the left edge.
            const int x = 10 + k * 15 + (row % 2 ? 7 : 0), y = top + row * 9;
            // Clipped to x 10-54. Row 0, k -1 spans 10 to 9 and is skipped. Row 1, k -1 gives 10
            // to 16, wide enough to draw.
            const int left = std::max(x, 10), right = std::min(x + 14, 54);
            if (right - left > 4)
                drawBrick(c, left, y, right - left, 8, colours[(row + k + 3) % 3], BrickMark::None);
        }
}

}  // namespace

Canvas achievementIcon(int achievement)
{
    // The index is not range-checked; callers pass 0-29.
    const AchievementLook& look = kAchievementLooks[achievement];
    Canvas c(64, 64);
    c.shadedDisc(32, 32, 30, palette::brick(achievement));
    // A non-empty count string or any pip puts a line under the pictogram.
    const bool below = look.count[0] || look.pips;
    const int top = below ? 6 : 14;  // the pictogram's top: higher when a count or pips go under it
    switch (look.emblem) {
    case Emblem::Icon: drawIcon(c, 14, top, 36, look.icon, palette::kCream); break;
    case Emblem::Flame:
        // The brick at x 17, 30 wide, is centred on 32. The flame's base at top+25 overlaps the
        // brick's top edge.
        brickBelow(c, top + 23);
        flame(c, 32, float(top + 25), 26, palette::kCream, palette::kOrange);
        break;
    case Emblem::Frost:
        brickBelow(c, top + 23);
        snowflake(c, 32, float(top + 11), 11, palette::kCream);
        break;
    case Emblem::Wall: wall(c, top + 4); break;
    case Emblem::Anger: c.draw(angerPicture().scaled(42, 36), 11, top); break;
    case Emblem::Eater: c.draw(eaterPicture().scaled(42, 36), 11, top); break;
    }
    if (look.count[0])
        bold().drawCentred(c, look.count, 32, 52, 16, palette::kInk, 44);
    for (int k = 0; k < look.pips; ++k)
        c.fillCircle(32 + 11.0f * (float(k) - float(look.pips - 1) / 2), 52, 4, palette::kInk);
    return c;
}

}  // namespace qdata
