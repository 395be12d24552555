/*
 * Draws the shop's pictures into a SpriteMaker and builds the element lists of the buy list's
 * layout layers. makeShopSprite walks frame numbers 0 to kShopFrames - 1 in order, choosing a
 * drawing for each number by range or exact value and a small steel filler for the rest, so the
 * order of calls is the numbering the layers use. After those frames it adds composed frames: each
 * category picture with its name in each language. The layers place GUI 25 graphics and texts
 * through the shared kShopLayout builder. addRows lays six kinds of element per upgrade row in a
 * three-column grid, and shopLayer chooses the rows and first upgrade by layer number.
 */
#include "ShopArt.h"

#include "Art.h"
#include "LayoutElements.h"
#include "Translations.h"

#include <string>

namespace qdata {

namespace {

using formats::layers::Element;
using formats::layers::SetValue;

// makeShopSprite anchors tiles at their centre (kTileW / 2, kTileH / 2), so a tile element's
// position is its midpoint.
constexpr int kTileW = 170, kTileH = 150;
// Cards are anchored at their centre as well.
constexpr int kCardW = 150, kCardH = 190;
// The bomb player stands at (51, 109) of the logical screen; its button covers (20, 65) to (95, 140).
constexpr int kBombOX = 31, kBombOY = 44;

// Each upgrade's icon: a pictogram on a disc of its category's colour, and no word or initial
// (the list writes the name in the player's language); upgrades of one pictogram in a category
// tell themselves apart by one to three pips under it.
struct UpgradeLook {
    // The pictogram drawn in cream on the category disc.
    Icon icon;
    // 0 to 3; with 0 the pictogram sits 6 px lower, since no pips take the space under it.
    int pips;
};
// Indexed by upgrade 0 to 13, which makeShopSprite draws as frames 3 to 16. Two Plus icons with no
// pips (1 and 11) need none, because they fall in different colour categories; the three Stars (6,
// 8, 9) share pink and differ by pips.
constexpr UpgradeLook kUpgradeLooks[14] = {
    {Icon::Coin, 0},    {Icon::Plus, 0}, {Icon::Skull, 0}, {Icon::ArrowRight, 0}, {Icon::Heart, 0},
    {Icon::Speaker, 0}, {Icon::Star, 1}, {Icon::Lock, 0},  {Icon::Star, 2},       {Icon::Star, 3},
    {Icon::Trophy, 0},  {Icon::Plus, 0}, {Icon::Gear, 0},  {Icon::Gift, 0},
};

// Upgrades 0 to 5 are orange, 6 to 10 pink and 11 and up cyan, matching shopLayer's ranges: the
// shared layer starts at 0, layer 5 at 6 and layer 6 at 11.
Rgba categoryColour(int upgrade)
{
    return upgrade < 6 ? palette::kOrange : upgrade < 11 ? palette::kPink : palette::kCyan;
}

Canvas upgradeIcon(int upgrade)
{
    Canvas c(96, 96);
    const Rgba body = categoryColour(upgrade);
    c.shadedDisc(48, 48, 44, body);
    const UpgradeLook& look = kUpgradeLooks[upgrade];
    // A 52 px icon at x 22 is centred on the 96 px disc; with pips it starts at y 14, leaving y 76
    // free for them.
    drawIcon(c, 22, look.pips ? 14 : 20, 52, look.icon, palette::kCream);
    // The pips are centred on x 48 and spaced 14 apart: three pips land at 34, 48 and 62, two at
    // 41 and 55, one at 48.
    for (int k = 0; k < look.pips; ++k)
        c.fillCircle(48 + 14.0f * (float(k) - float(look.pips - 1) / 2), 76, 5, palette::kInk);
    return c;
}

// A category's picture without its name, and the name in a language laid on it at kCategoryNameTop.
Canvas categoryPicture(int entry)
{
    // entry must be 0 to 2; it indexes this array.
    static const Icon kIcons[3] = {Icon::Gear, Icon::Star, Icon::Plus};
    Canvas c(200, 160);
    drawPanel(c, 0, 0, 200, 160, palette::kNight, palette::kYellow);
    // entry * 6 is a category's first upgrade in categoryColour, so entries 0, 1 and 2 give
    // orange, pink and cyan.
    c.shadedDisc(100, 66, 46, categoryColour(entry * 6));
    drawIcon(c, 66, 32, 68, kIcons[entry], palette::kCream);
    return c;
}

constexpr int kCategoryNameTop = 120;
// A 200 x 32 strip with the text numbered 48 + entry, centred at (100, 16). It is drawn at y
// kCategoryNameTop in frames 0 to 2 and in each composed language frame.
Canvas categoryName(int entry, int language)
{
    Canvas c(200, 32);
    faceOf(language, true).drawCentred(c, pictureText(language, 48 + entry), 100, 16, 22, palette::kCream, 180);
    return c;
}

Canvas tile(Rgba border, float glow)
{
    Canvas c(kTileW, kTileH);
    // glow lightens the night fill; makeShopSprite uses 0.3 for the selected tile.
    drawPanel(c, 0, 0, kTileW, kTileH, palette::kNight.shade(glow), border);
    return c;
}

// Level 0-3 as four sockets, the bought ones lit.
Canvas gauge(int level)
{
    Canvas c(128, 24);
    // Three sockets 36 px wide at x 4, 46 and 88; socket k is lit when k < level, so level 0
    // lights none and level 3 lights all.
    for (int k = 0; k < 3; ++k)
        c.fillRoundedRect(4 + 42.0f * float(k), 2, 36, 20, 6,
                          k < level ? palette::kGreen : palette::kSteel.shade(-0.3f));
    return c;
}

// Anchored at (210, 0) and placed at (320, 862), so its left edge lands at x 110. The coin then
// spans 120 to 168, just before text 15 at x 170, and the star spans 400 to 448, just before text
// 14 at x 452.
Canvas priceBox()
{
    Canvas c(420, 64);
    drawPanel(c, 0, 0, 420, 64, palette::kInk, palette::kYellow);
    drawIcon(c, 10, 8, 48, Icon::Coin, palette::kYellow);
    drawIcon(c, 290, 8, 48, Icon::Star, palette::kYellow);
    return c;
}

Canvas card(Rgba border, Rgba body)
{
    Canvas c(kCardW, kCardH);
    drawPanel(c, 0, 0, kCardW, kCardH, body, border);
    return c;
}

// The three super add-ons: a shooter racket, an absorber racket and a long racket.
Canvas superAddon(int which)
{
    // which must be 0 to 2: it indexes colours and picks the marks drawn on the racket.
    Canvas c(120, 120);
    const Rgba colours[3] = {palette::kRed, palette::kPurple, palette::kGreen};
    c.shadedDisc(60, 60, 56, colours[which].shade(-0.3f));
    // The long racket is 104 wide rather than 76; 60 - w / 2 keeps either centred on x 60.
    const int w = which == 2 ? 104 : 76;
    drawRacket(c, 60 - w / 2, 70, w, 22, colours[which]);
    if (which == 0) {
        c.fillRect(38, 40, 8, 30, palette::kYellow);
        c.fillRect(74, 40, 8, 30, palette::kYellow);
    } else if (which == 1) {
        c.strokeCircle(60, 44, 20, 5, palette::kCream);
    } else {
        drawIcon(c, 40, 18, 40, Icon::Plus, palette::kCream);
    }
    return c;
}

Canvas machine()
{
    Canvas c(500, 230);
    drawPanel(c, 0, 0, 500, 230, palette::kRed.shade(-0.4f), palette::kYellow);
    // Three reels 154 wide, 162 apart, at x 10, 172 and 334, leaving 8 px gaps and margins.
    for (int r = 0; r < 3; ++r)
        c.fillRoundedRect(10 + 162.0f * float(r), 10, 154, 210, 10, palette::kCream.withAlpha(235));
    // A red line across all reels near the middle of the 230 px height.
    c.fillRect(6, 113, 488, 4, palette::kRed);
    return c;
}

Canvas equipButton(bool equipped)
{
    Canvas c(170, 56);
    // The label is left empty; only the icon and colour differ: a steel check when equipped, a
    // green plus otherwise.
    drawButton(c, 0, 0, 170, 56, "", equipped ? palette::kSteel : palette::kGreen, false);
    drawIcon(c, 8, 8, 40, equipped ? Icon::Check : Icon::Plus, palette::kCream);
    return c;
}

constexpr layout::Builder kShopLayout{17};

// A graphic of GUI 25; the screen paints the hidden ones by number.
Element graphic(int16_t id, int16_t x, int16_t y, int16_t slot, int16_t frame, bool visible)
{
    // slot names the sprite; every shop element here passes 25, except elements 0 and 6 in
    // sharedLayer.
    return kShopLayout.graphic(id, x, y, slot, frame, visible);
}

Element text(int16_t id, int16_t x, int16_t y, int16_t w, int16_t h, int16_t font, int16_t align, bool wrapped)
{
    return kShopLayout.text(id, x, y, w, h, {.font = font, .halign = align, .wrapped = wrapped});
}

// Row r of a category sits in a grid of three columns (the list moves by three up and down).
void addRows(std::vector<Element>& out, int first, int rows, int firstUpgrade)
{
    // Maps a row to its tile centre: row 4 gives x = 120 + 200 × 1 = 320 and y = 330 + 170 × 1 =
    // 500.
    auto at = [](int r, int& x, int& y) {
        x = 120 + 200 * (r % 3);
        y = 330 + 170 * (r / 3);
    };
    // The six kinds drawn at each row: three tile states, an arrow offset to the tile's upper
    // right, the upgrade icon 14 px above centre, and the gauge 52 below.
    const struct {
        int frame;
        int dx, dy;
    } kinds[6] = {
        {kShopTile, 0, 0},     {kShopTileInfo, 0, 0}, {kShopTileSelected, 0, 0},
        {kShopArrow, 62, -52}, {0, 0, -14},           {kShopGauge, 0, 52},
    };
    for (int k = 0; k < 6; ++k)
        for (int r = 0; r < rows; ++r) {
            int x, y;
            at(r, x, y);
            // The icon kind uses frame 3 + upgrade, since upgrade icons start at frame 3. In layer
            // 5, row 2 gives 3 + 6 + 2 = 11, the icon of upgrade 8.
            const int frame = k == 4 ? 3 + firstUpgrade + r : kinds[k].frame;
            // Ids run by kind, then row: with first 16 and 6 rows, kind 5 row 5 gets 16 + 30 + 5 =
            // 51. out must already hold first + 6 × rows elements.
            const int16_t id = int16_t(first + k * rows + r);
            out[size_t(id)] =
                graphic(id, int16_t(x + kinds[k].dx), int16_t(y + kinds[k].dy), 25, int16_t(frame), false);
        }
}

std::vector<Element> sharedLayer()
{
    // 16 fixed elements plus 6 kinds × 6 rows = 52, the highest id being 51.
    std::vector<Element> out(52);
    out[0] = graphic(0, 0, 32, 32, 22, true);
    out[1] = graphic(1, 0, 150, 25, kShopBar, false);
    out[2] = graphic(2, 20, 236, 25, kShopGridPanel, true);
    out[3] = graphic(3, 20, 586, 25, kShopInfoPanel, true);
    out[4] = graphic(4, 0, 0, 25, kShopBar, false);
    out[5] = graphic(5, 320, 862, 25, kShopPriceBox, false);
    out[6] = graphic(6, 37, 165, 32, 33, false);
    out[7] = text(7, 20, 70, 600, 60, 2, 1, false);
    out[8] = text(8, 50, 600, 540, 44, 4, 0, false);
    out[9] = text(9, 50, 650, 540, 90, 4, 0, true);
    out[10] = text(10, 50, 750, 540, 70, 4, 0, true);
    out[11] = text(11, 50, 820, 540, 10, 4, 0, false);
    out[12] = text(12, 88, 165, 200, 40, 4, 0, false);
    out[13] = text(13, 330, 165, 268, 40, 4, 2, false);
    out[14] = text(14, 452, 862, 76, 64, 4, 0, false);
    out[15] = text(15, 170, 862, 220, 64, 4, 1, false);
    for (int e : {2, 3, 5})
        SetValue(out[size_t(e)], 15, 700);
    for (int e : {8, 9, 10, 11, 14, 15})
        SetValue(out[size_t(e)], 14, 700);
    // The shared layer carries the rows of upgrades 0 to 5 as ids 16 to 51.
    addRows(out, 16, 6, 0);
    return out;
}

std::vector<Element> categoryLayer(int rows, int firstUpgrade)
{
    // Layer 5 gets 30 elements and layer 6 gets 18, with ids from 0.
    std::vector<Element> out(size_t(6 * rows));
    addRows(out, 0, rows, firstUpgrade);
    return out;
}

}  // namespace

void makeShopSprite(SpriteMaker& m)
{
    // Fills every frame number without a picture of its own, so the later numbers keep their
    // places.
    Canvas filler(16, 16);
    filler.fillRoundedRect(0, 0, 16, 16, 4, palette::kSteel);
    for (int f = 0; f < kShopFrames; ++f) {
        // Frames 0 to 2: the category pictures with the language 0 name drawn in, anchored at
        // their centre (100, 80).
        if (f <= 2) {
            Canvas c = categoryPicture(f);
            c.draw(categoryName(f, 0), 0, kCategoryNameTop);
            m.pictureFrame(c, 100, 80);
        } else if (f <= 16) {
            m.pictureFrame(upgradeIcon(f - 3), 48, 48);
        } else if (f == kShopTile || f == kShopTileInfo || f == kShopTileSelected) {
            const Rgba border = f == kShopTile ? palette::kSky : f == kShopTileInfo ? palette::kCyan : palette::kYellow;
            m.pictureFrame(tile(border, f == kShopTileSelected ? 0.3f : 0.0f), kTileW / 2, kTileH / 2);
        } else if (f == kShopArrow) {
            Canvas c(32, 32);
            drawIcon(c, 0, 0, 32, Icon::ArrowRight, palette::kYellow);
            m.pictureFrame(c, 16, 16);
        } else if (f == kShopPriceBox) {
            m.pictureFrame(priceBox(), 210, 0);
        } else if (f == kShopGridPanel || f == kShopInfoPanel) {
            // The grid panel is 346 tall and placed at y 236, ending at 582, just above the info
            // panel at 586.
            Canvas c(600, f == kShopGridPanel ? 346 : 330);
            drawPanel(c, 0, 0, c.width(), c.height(), palette::kInk, palette::kSky);
            m.pictureFrame(c, 0, 0);
        } else if (f == kShopBar) {
            m.pictureFrame(Canvas(640, 70, palette::kInk.withAlpha(1)), 0, 0);
        } else if (f >= kShopGauge && f < kShopGauge + 4) {
            m.pictureFrame(gauge(f - kShopGauge), 64, 12);
        } else if (f == 68 || f == 70 || f == 94) {
            const Rgba border = f == 68 ? palette::kSky : f == 70 ? palette::kYellow : palette::kCream;
            m.pictureFrame(card(border, f == 94 ? palette::kSky : palette::kNight), kCardW / 2, kCardH / 2);
        } else if (f == 72) {
            Canvas c(640, 300);
            drawPanel(c, 20, 0, 600, 300, palette::kNight, palette::kCyan);
            m.pictureFrame(c, 0, 0);
        } else if (f >= 76 && f <= 78) {
            m.pictureFrame(superAddon(f - 76), 60, 60);
        } else if (f == 79) {
            m.pictureFrame(machine(), 0, 0);
        } else if (f == 80 || f == 82) {
            m.pictureFrame(equipButton(f == 80), 0, 0);
        } else {
            m.pictureFrame(filler, 8, 8);
        }
    }
    // The category pictures in every language, three a language from kShopFrames.
    int bodies[3];
    // Each picture body is stored once as a module and shared by all nine languages; only the name
    // module differs.
    for (int e = 0; e < 3; ++e)
        bodies[e] = m.module(categoryPicture(e));
    // The composed frames follow the kShopFrames picture frames, so language l and entry e become
    // frame kShopFrames + 3 × l + e.
    for (int l = 0; l < 9; ++l)
        for (int e = 0; e < 3; ++e) {
            sprites::FModule body, name;
            body.index = bodies[e];
            // (-100, -80) undoes the (100, 80) anchor of frames 0 to 2, so both kinds line up. The
            // name's y of kCategoryNameTop - 80 = 40 repeats where frames 0 to 2 draw it.
            body.x = -100, body.y = -80;
            name.index = m.module(categoryName(e, l));
            name.x = -100, name.y = kCategoryNameTop - 80;
            m.frame({body, name});
        }
    // One animation over the category pictures and one over the super add-ons.
    m.anim({0, 1, 2}, 4);
    m.anim({76, 77, 78}, 4);
}

std::vector<int> addBombFrames(SpriteMaker& m)
{
    // A 75 px button whose face darkens nothing but lightens its sky colour when pressed. empty
    // draws a steel ring where the bomb would be; otherwise it draws a disc with a fuse line.
    auto bomb = [](Rgba body, Rgba fuse, bool pressed, bool empty) {
        Canvas c(75, 75);
        drawButton(c, 0, 0, 75, 75, "", pressed ? palette::kSky.shade(0.3f) : palette::kSky, pressed);
        if (empty) {
            c.strokeCircle(37, 42, 20, 4, palette::kSteel);
        } else {
            c.shadedDisc(37, 42, 22, body);
            c.line(48, 24, 58, 12, 4, fuse);
        }
        return c;
    };
    std::vector<int> frames;
    // The player point (51, 109) minus the button's corner (20, 65) gives the anchor (31, 44), so
    // each frame drawn at the player covers the button. Push order gives the frame order listed in
    // the header.
    frames.push_back(m.pictureFrame(bomb(palette::kInk, palette::kOrange, false, false), kBombOX, kBombOY));
    frames.push_back(m.pictureFrame(bomb(palette::kSteel, palette::kSteel, false, false), kBombOX, kBombOY));
    frames.push_back(m.pictureFrame(bomb(palette::kInk, palette::kOrange, true, false), kBombOX, kBombOY));
    frames.push_back(m.pictureFrame(bomb(palette::kSteel, palette::kSteel, true, false), kBombOX, kBombOY));
    Canvas blast(75, 75);
    // An orange star with a smaller yellow star over it, sharing the button's anchor.
    blast.fillPolygon(formats::starPoints(37, 37, 36, 16, 9), palette::kOrange);
    blast.fillPolygon(formats::starPoints(37, 37, 22, 10, 9), palette::kYellow);
    frames.push_back(m.pictureFrame(blast, kBombOX, kBombOY));
    frames.push_back(m.pictureFrame(bomb(palette::kSteel, palette::kSteel, false, true), kBombOX, kBombOY));
    return frames;
}

bool isShopLayer(int layer) { return layer == 3 || layer == 5 || layer == 6; }

// Layer 5 gives five rows from upgrade 6 (6 to 10), layer 6 three rows from 11 (11 to 13); any
// other layer number gets the shared layer.
std::vector<Element> shopLayer(int layer)
{
    switch (layer) {
    case 5: return categoryLayer(5, 6);
    case 6: return categoryLayer(3, 11);
    default: return sharedLayer();
    }
}

}  // namespace qdata
