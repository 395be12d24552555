#include "BrothersArt.h"

#include "Art.h"

#include <vector>

namespace qdata {

namespace {

using formats::Point;

constexpr int kJoinedW = 112, kJoinedH = 84, kBrotherW = 52, kBrotherH = 46;
const Rgba kJelly(90, 200, 170);
const Rgba kBonusSkin = palette::kGreen;
const Rgba kMalusSkin = palette::kPurple;

// The joined form: a wide jelly holding the two brothers' shapes, the left green and the right
// purple, seen through the jelly.
Canvas joinedBody(float scale, Rgba jelly, float alpha)
{
    Canvas c(kJoinedW, kJoinedH);
    const float cx = kJoinedW / 2.0f, cy = kJoinedH / 2.0f;
    const float w = 104 * scale, h = 76 * scale;
    c.fillRoundedRect(cx - w / 2, cy - h / 2, w, h, h * 0.45f, jelly.withAlpha(uint8_t(150 * alpha)));
    c.strokeRoundedRect(cx - w / 2, cy - h / 2, w, h, h * 0.45f, 3, jelly.shade(0.35f).withAlpha(uint8_t(230 * alpha)));
    for (int side : {-1, 1})
        c.shadedDisc(cx + side * 24 * scale, cy + 6 * scale, 17 * scale,
                     (side < 0 ? kBonusSkin : kMalusSkin).withAlpha(uint8_t(200 * alpha)));
    c.fillCircle(cx - 30 * scale, cy - 24 * scale, 7 * scale, palette::kWhite.withAlpha(uint8_t(110 * alpha)));
    return c;
}

// A brother: a round jelly with a mark of its own, a plus for Mr Bonus and a minus for Mr Malus.
Canvas brotherBody(Rgba skin, bool plus, float scale)
{
    Canvas c(kBrotherW, kBrotherH);
    const float cx = kBrotherW / 2.0f, cy = kBrotherH / 2.0f + 2, r = 20 * scale;
    c.shadedDisc(cx, cy, r, skin);
    c.fillRoundedRect(cx - 7, cy + r * 0.35f, 14, 4, 2, palette::kCream);
    if (plus)
        c.fillRoundedRect(cx - 2, cy + r * 0.35f - 5, 4, 14, 2, palette::kCream);
    return c;
}

// The floating bricks round the joined form, turning a little frame by frame.
Canvas floatingBricks(int step)
{
    Canvas c(kJoinedW + 40, kJoinedH + 30);
    const float cx = c.width() / 2.0f, cy = c.height() / 2.0f;
    const float place[4][2] = {{-62, -30}, {58, -34}, {-58, 30}, {60, 28}};
    for (int i = 0; i < 4; ++i) {
        const float dy = float(((step + i) % 3) - 1) * 3;
        drawBrick(c, int(cx + place[i][0]) - 9, int(cy + place[i][1] + dy) - 6, 18, 12, palette::brick(i * 3 + 1),
                  BrickMark::None);
    }
    return c;
}

int centred(SpriteMaker& m, const Canvas& c, std::vector<std::pair<int, Point>> markers = {})
{
    std::vector<formats::sprites::FModule> fms(1);
    fms[0].index = m.module(c);
    fms[0].x = -c.width() / 2;
    fms[0].y = -c.height() / 2;
    for (const auto& [marker, at] : markers) {
        formats::sprites::FModule mk;
        mk.index = marker;
        mk.x = int(at.x);
        mk.y = int(at.y);
        fms.push_back(mk);
    }
    return m.frame(fms);
}

}  // namespace

void makeGelBrothers(SpriteMaker& m)
{
    m.reserveMarkers({64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 76});
    const Canvas joined = joinedBody(1.0f, kJelly, 1.0f);
    const Canvas bonus = brotherBody(kBonusSkin, true, 1.0f);
    // Frames 0-8 the joined form, 9-20 the brothers, then the eye parts and the bricks.
    std::vector<int> f(86, -1);
    f[0] = centred(m, joinedBody(1.03f, kJelly, 1.0f));
    f[1] = centred(m, joined);                                       // its collision box
    f[2] = centred(m, joinedBody(1.0f, palette::kWhite, 1.0f));      // struck
    f[3] = centred(m, joinedBody(1.08f, kJelly.shade(0.2f), 1.0f));  // swallowing
    f[4] = centred(m, joinedBody(1.15f, kJelly, 0.6f));              // splitting
    f[5] = centred(m, joinedBody(1.2f, kJelly, 0.25f));              // split: a thin film
    f[6] = centred(m, joinedBody(0.7f, kJelly, 1.0f));               // appearing
    f[7] = centred(m, joinedBody(0.85f, palette::kSteel, 0.7f));     // melting
    f[8] = centred(m, joinedBody(0.6f, palette::kSteel, 0.35f));
    f[9] = centred(m, bonus);  // a brother's collision box
    f[10] = centred(m, brotherBody(kMalusSkin, false, 1.0f));
    f[11] = centred(m, brotherBody(palette::kWhite, false, 1.0f));         // struck
    f[12] = centred(m, brotherBody(palette::kCyan, true, 1.05f));          // the ray's charge
    f[13] = centred(m, brotherBody(palette::kYellow, true, 1.08f));        // attacking
    f[14] = centred(m, brotherBody(kBonusSkin.shade(0.3f), true, 0.95f));  // dizzy
    f[15] = centred(m, brotherBody(kBonusSkin, true, 1.1f));               // waiting, puffed up
    Canvas white(12, 12), iris(8, 8), pupil(4, 4);
    white.fillCircle(6, 6, 6, palette::kWhite);
    iris.fillCircle(4, 4, 4, palette::kCyan.shade(0.2f));
    pupil.fillCircle(2, 2, 2, palette::kInk);
    // Markers, as the joined form looks down: the brothers' places, the eyes, the brick-contact
    // point; a brother's eye sits a little above its centre.
    const std::vector<std::pair<int, Point>> joinedMarks = {{64, {-24, 6}},   {65, {24, 6}},    {66, {-16, -16}},
                                                            {67, {16, -16}},  {68, {-16, -14}}, {69, {16, -14}},
                                                            {70, {-16, -13}}, {71, {16, -13}},  {76, {0, 0}}};
    while (m.frameCount() < 44)
        m.moduleFrame(m.module(joined), kJoinedW / 2, kJoinedH / 2);
    centred(m, white);  // 44
    centred(m, iris);   // 45
    centred(m, pupil);  // 46
    for (int step = 0; step < 3; ++step)
        f[47 + step] = centred(m, floatingBricks(step));
    while (m.frameCount() < 84)
        m.moduleFrame(m.module(joined), kJoinedW / 2, kJoinedH / 2);
    centred(m, joined, joinedMarks);                                   // 84
    centred(m, bonus, {{72, {0, -6}}, {73, {0, -4}}, {74, {0, -3}}});  // 85
    const std::vector<std::vector<int>> anims = {
        {f[0], f[1]},           // 0 joined idle, looped
        {f[2], f[1], f[2]},     // 1 joined struck
        {f[3], f[3], f[1]},     // 2 swallowing the star
        {f[4], f[5]},           // 3 splitting
        {f[5], f[4], f[1]},     // 4 re-forming
        {f[6], f[1]},           // 5 appearing
        {f[9], f[15]},          // 6 a brother, idle
        {f[11], f[9]},          // 7 a brother struck
        {f[7], f[8]},           // 8 melting away
        {f[13], f[12]},         // 9 a brother's attack
        {f[12], f[9]},          // 10 charging the ray
        {f[14], f[9]},          // 11 dizzy
        {f[1]},                 // 12
        {f[47], f[48], f[49]},  // 13 the floating bricks
        {f[5]},                 // 14 the film left while the brothers fight
        {f[1]},
        {f[1]},
        {f[15], f[15], f[9]},  // 17 waiting to pair
        {f[1]},
        {f[3], f[0], f[1]},  // 19 dropping an item
    };
    for (const auto& a : anims)
        m.anim(a, 3);
    m.ensureModules(77);
}

}  // namespace qdata
