#include "HudArt.h"

#include "Art.h"
#include "LayoutElements.h"

#include <cmath>

namespace qdata {

namespace {

using formats::layers::Element;
using formats::layers::SetValue;

// Water along a zone's open edge: a band with a crest line, its origin at the bottom left so the
// unmirrored picture rises into the level from the zone's top edge.
Canvas wave(int w, int h, float phase, Rgba body)
{
    Canvas c(w, h);
    for (int x = 0; x < w; ++x) {
        const float crest = h * 0.45f + h * 0.25f * std::sin((float(x) / 16.f) + phase);
        for (int y = 0; y < h; ++y) {
            if (float(y) < crest)
                continue;
            const bool foam = float(y) < crest + 3;
            c.set(x, y, foam ? palette::kCream.withAlpha(230) : body.withAlpha(uint8_t(150 + 80 * y / h)));
        }
    }
    return c;
}

constexpr int16_t kBadgeW = 104, kBadgeH = 40;
// The bar's tab at its left end holds the badge and, beside it, what the time is for.
constexpr int kBarH = 94, kTabW = 256, kTabBottom = 122;

constexpr layout::Builder kHudLayout{17};

// A graphic of GUI 26; hidden unless `visible` (the HUD painter draws the rest by number).
Element hudGraphic(int16_t id, int16_t x, int16_t y, int16_t frame, bool visible = false)
{
    return kHudLayout.graphic(id, x, y, 26, frame, visible);
}

// Game font 4 in its own colours, centred across and down.
Element hudText(int16_t id, int16_t x, int16_t y, int16_t w, int16_t h)
{
    return kHudLayout.text(id, x, y, w, h, {.font = 4, .halign = 1});
}

}  // namespace

void makeHudBar(SpriteMaker& m)
{
    // The bar is the level's lintel, with a tab at its left end that holds the time: one rim
    // around both, a body darkening downwards crossed by faint bands, a lit edge along the bar's
    // foot. Each location tints it with its own colour.
    Canvas bar(600, kTabBottom);
    const float r = 16;
    bar.fillRoundedRect(0, -12, 600, kBarH + 12, r, palette::kSky);
    bar.fillRoundedRect(0, -12, kTabW, kTabBottom + 12, r, palette::kSky);
    const int bodyH = kTabBottom - 3;
    Canvas body(594, bodyH);
    body.verticalGradient(0, 0, 594, bodyH, palette::kNight.shade(0.12f), palette::kNight.shade(-0.35f));
    for (int band = -100; band < 600; band += 36)
        body.line(float(band), float(bodyH), float(band + bodyH), 0, 10, palette::kCream.withAlpha(10));
    body.fillRect(kTabW - 3, kBarH - 8, 594 - (kTabW - 3), 2, palette::kSky.withAlpha(120));
    Canvas shape(594, bodyH);
    shape.fillRoundedRect(0, -9, 594, kBarH + 6, r - 3, palette::kWhite);
    shape.fillRoundedRect(0, -9, kTabW - 6, kTabBottom + 6, r - 3, palette::kWhite);
    for (int y = 0; y < bodyH; ++y)
        for (int x = 0; x < 594; ++x)
            if (shape.at(x, y).a > 0)
                bar.blend(x + 3, y, body.at(x, y), float(shape.at(x, y).a) / 255.f);
    m.pictureFrame(bar, 0, 0);
    // The badge hangs from the bar's left end, under the hearts, where the time is written.
    Canvas badge(kBadgeW, kBadgeH);
    drawPanel(badge, 0, 0, kBadgeW, kBadgeH, palette::kInk, palette::kYellow);
    m.pictureFrame(badge, 0, 0);
    Canvas panel(150, 44);
    drawPanel(panel, 0, 0, 150, 44, palette::kInk, palette::kCyan);
    m.pictureFrame(panel, 0, 0);
    Canvas addon(36, 36);
    addon.fillRoundedRect(1, 1, 34, 34, 6, palette::kSky.shade(-0.4f));
    addon.strokeRoundedRect(1, 1, 34, 34, 6, 2, palette::kCyan);
    m.pictureFrame(addon, 0, 0);
    Canvas heart(30, 28);
    drawIcon(heart, 1, 0, 28, Icon::Heart, palette::kRed);
    m.pictureFrame(heart, 0, 0);
    Canvas socket(30, 28);
    socket.strokeCircle(15, 14, 11, 2, palette::kSteel.withAlpha(200));
    m.pictureFrame(socket, 0, 0);
    Canvas edge(600, 4, palette::kSky);
    m.pictureFrame(edge, 0, 0);
    m.anim({kHudBar}, 2);
}

// {location, wide} of frames 4-17: animations 4, 7-17, then two spare looks.
constexpr int kBandLooks[14][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0},
                                   {3, 1}, {5, 0}, {5, 1}, {6, 0}, {6, 1}, {4, 0}, {4, 1}};

void makeDeadArea(SpriteMaker& m)
{
    // Frames 0-2: the three wave pieces, one width; 3: the long wave; 4-17: touch-zone looks.
    for (int i = 0; i < 3; ++i)
        m.pictureFrame(wave(kWavePieceWidth, 24, 2.1f * float(i), palette::kSky), 0, 24);
    m.pictureFrame(wave(kLongWaveWidth, 20, 0.7f, palette::kCyan), 0, 20);
    // The racket's touch band, one look a location, narrow (the screen) and wide (640), drawn from
    // its top-left corner.
    for (int k = 0; k < 14; ++k) {
        const int location = kBandLooks[k][0];
        const bool wide = kBandLooks[k][1] != 0;
        Canvas c(wide ? 640 : 600, 40);
        c.fillRoundedRect(0, 0, float(c.width()), 40, 18, palette::location(location).withAlpha(110));
        c.strokeRoundedRect(0, 0, float(c.width()), 40, 18, 3, palette::location(location).withAlpha(220));
        m.pictureFrame(c, 0, 0);
    }
    m.anim({0, 1, 2}, 3);
    m.anim({1, 2, 0}, 3);
    m.anim({2, 0, 1}, 3);
    m.anim({0, 2}, 3);  // 3 and 5 are made for the zone set and never drawn
    m.anim({4}, 4);     // touch zone, locations 0 and 4
    m.anim({1, 0}, 3);
    m.anim({3}, 4);  // the long wave
    for (int a = 7; a < 18; ++a)
        m.anim({4 + (a - 6)}, 4);
}

std::vector<Element> hudLayer()
{
    // x in the 640-px logical width: the painters add the (negative) logical width offset.
    constexpr int16_t o = 20;
    std::vector<Element> out;
    out.push_back(hudGraphic(0, o, 0, kHudBar, true));
    // The badge (element 1, drawn 65 px lower) is centred on the time's fixed place (72, 97); the
    // level, the rows or the pong score go in it in the modes that show no time.
    constexpr int16_t badgeX = 72 - kBadgeW / 2, badgeY = 97 - kBadgeH / 2;
    out.push_back(hudGraphic(1, badgeX, badgeY - 65, kHudBadge));
    out.push_back(hudGraphic(2, 225 + o, 25, kHudPanel));
    // The add-on slots hang under the bar's middle (the queue is centred on x 320), clear of the
    // level badge, with room for the progress square around the first.
    for (int16_t k = 0; k < 5; ++k)
        out.push_back(hudGraphic(int16_t(3 + k), int16_t(400 + o + 40 * k), 97, kHudAddon));
    out.push_back(hudGraphic(8, o, 0, kHudEdge));
    out.push_back(hudGraphic(9, o, 0, kHudEdge));
    out.push_back(hudGraphic(10, int16_t(o + kTabW - 3), 90, kHudEdge));  // right of the tab
    for (int16_t i = 0; i < 10; ++i)
        out.push_back(hudGraphic(int16_t(11 + i), int16_t(8 + o + 34 * (i % 5)), int16_t(i < 5 ? 14 : 50), kHudHeart));
    for (int16_t i = 0; i < 10; ++i)
        out.push_back(hudGraphic(int16_t(21 + i), int16_t(8 + o + 34 * (i % 5)), int16_t(i < 5 ? 14 : 50), kHudSocket));
    out.push_back(hudText(31, badgeX, badgeY, kBadgeW, kBadgeH));
    out.push_back(hudText(32, 225 + o, 25, 150, 44));
    out.push_back(hudText(33, badgeX, badgeY + 12, kBadgeW, kBadgeH));  // drawn 12 px higher
    // The level's earnings: a plate in the bar's middle (the time-attack level's plate stands
    // there, so its score goes further right) and its number; the time's label in the tab.
    out.push_back(hudGraphic(34, 225 + o, 25, kHudPanel));
    out.push_back(hudText(35, 225 + o, 25, 150, 44));
    // The label keeps a margin from the tab's rim on its right.
    out.push_back(hudText(36, int16_t(badgeX + kBadgeW + 4), badgeY, int16_t(kTabW - kBadgeW - 24), kBadgeH));
    return out;
}

}  // namespace qdata
