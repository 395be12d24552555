#include "Sprites.h"

#include "FrontEndLayers.h"

#include "AddonArt.h"
#include "AchievementArt.h"
#include "Art.h"
#include "BigBricks.h"
#include "BrothersArt.h"
#include "EnemyArt.h"
#include "VampireArt.h"
#include "GelArt.h"
#include "ThrowerArt.h"
#include "LockonArt.h"
#include "EscapingArt.h"
#include "SceneryArt.h"
#include "SnakeArt.h"
#include "HostArt.h"
#include "HudArt.h"
#include "InLevelArt.h"
#include "MenuArt.h"
#include "ShopArt.h"
#include "SpriteMaker.h"
#include "Texts.h"
#include "Translations.h"

#include "framework/PackTables.h"
#include "game/draw/SignFaces.h"
#include "tools/formats/SpriteWriter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace qdata {

namespace {

using sprites::FModule;

// What the game indexes in one sprite: at least this many frames, animations and modules, and
// the module indices it reads as markers.
struct Needs {
    int frames = 1, anims = 0, modules = 0;
    std::set<int> markers;
};

// A picture and where its origin sits in it.
struct Picture {
    Canvas canvas;
    int ox = 0, oy = 0;
};

Picture centred(Canvas c)
{
    const int ox = c.width() / 2, oy = c.height() / 2;
    return {std::move(c), ox, oy};
}

Picture topLeft(Canvas c) { return {std::move(c), 0, 0}; }

// The generic body: `pictures` distinct pictures, frame i showing picture i % count, animations
// of up to three consecutive frames (finite, so "animation ended" comes), then the counts padded.
void standard(SpriteMaker& m, const Needs& n, int count, const std::function<Picture(int)>& picture)
{
    m.reserveMarkers(n.markers);
    std::vector<int> modules;
    std::vector<std::pair<int, int>> origins;
    for (int i = 0; i < std::max(1, count); ++i) {
        Picture p = picture(i);
        modules.push_back(m.module(p.canvas));
        origins.push_back({p.ox, p.oy});
    }
    const int frames = std::max(n.frames, 1);
    for (int f = m.frameCount(); f < frames; ++f) {
        const size_t k = size_t(f) % modules.size();
        m.moduleFrame(modules[k], origins[k].first, origins[k].second);
    }
    for (int a = 0; a < n.anims; ++a) {
        const int first = (a * 3) % frames;
        std::vector<int> seq;
        for (int k = 0; k < std::min(3, frames); ++k)
            seq.push_back((first + k) % frames);
        m.anim(seq, 2);
    }
    m.ensureModules(n.modules);
}

Canvas blob(int size, Rgba colour, int variant)
{
    Canvas c(size, size);
    const float r = size * (0.40f + 0.03f * float(variant % 3));
    c.shadedDisc(size / 2.0f, size / 2.0f, r, colour);
    // Eyes, looking a little to one side by variant.
    const float dx = float(variant % 5 - 2) * size / 40.0f;
    for (int side : {-1, 1}) {
        c.fillCircle(size / 2.0f + side * r * 0.35f, size * 0.42f, r * 0.22f, palette::kWhite);
        c.fillCircle(size / 2.0f + side * r * 0.35f + dx, size * 0.43f, r * 0.1f, palette::kInk);
    }
    return c;
}

Canvas label(int w, int h, const std::string& text, Rgba body)
{
    Canvas c(w, h);
    drawButton(c, 0, 0, w, h, text, body);
    return c;
}

Canvas digitPicture(const std::string& text, int size, Rgba colour)
{
    const formats::TextExtent e = bold().measure(text, size);
    Canvas c(std::max(4, e.width + 6), e.ascent + e.descent + 6);
    bold().draw(c, text, 4, float(e.ascent + 4), size, palette::kInk);
    bold().draw(c, text, 3, float(e.ascent + 3), size, colour);
    return c;
}

// ---- pack 9: in-level sprites -------------------------------------------------------------

const int kRacketWidths[6] = {68, 90, 105, 119, 122, 129};
const int kRacketThickness = 24;
const int kCell = 24;
static_assert(kCell == kWallTile, "a side wall tile is one cell");

Rgba itemColour(int id)
{
    static const std::set<int> malus = {2, 5, 12, 16, 24, 27, 28, 29, 30, 31, 38};
    static const std::set<int> addon = {11, 14, 20, 33, 35, 36, 37};
    return malus.count(id) ? palette::kRed : addon.count(id) ? palette::kSky : palette::kGreen;
}

Canvas itemIcon(int id, int size)
{
    Canvas c(size, size);
    if (isAddonItem(id)) {
        const Rgba colour = addonColour(id);
        c.fillRoundedRect(1, 1, size - 2.0f, size - 2.0f, size / 5.0f, colour.shade(-0.35f));
        c.fillRoundedRect(3, 3, size - 6.0f, size - 6.0f, size / 5.0f - 2, colour);
        drawAddonMark(c, size / 5.0f, size / 5.0f, size * 3 / 5.0f, id, palette::kCream);
        return c;
    }
    const Rgba colour = itemColour(id);
    c.fillRoundedRect(1, 1, size - 2.0f, size - 2.0f, size / 5.0f, colour.shade(-0.35f));
    c.fillRoundedRect(3, 3, size - 6.0f, size - 6.0f, size / 5.0f - 2, colour);
    static const Icon icons[] = {Icon::Heart, Icon::ArrowRight, Icon::ArrowLeft, Icon::Plus,    Icon::Cross,
                                 Icon::Star,  Icon::Info,       Icon::Coin,      Icon::Trophy,  Icon::Check,
                                 Icon::Gear,  Icon::Skull,      Icon::Lock,      Icon::Speaker, Icon::Gift};
    const Icon icon = id == 1                           ? Icon::Heart
                      : id == 8                         ? Icon::Coin
                      : itemColour(id) == palette::kRed ? Icon::Skull
                                                        : icons[size_t(id) % 15];
    drawIcon(c, size / 5, size / 5, size * 3 / 5, icon, palette::kCream);
    return c;
}

// The looks of the catalogue's named brick types of one cell, each a bevelled slab of the cell
// with its own sign; false for the tiles that keep the colour-and-mark look.
bool namedBrickTile(Canvas& c, int t)
{
    const float k = float(kCell), m = k / 2;
    const Rgba light = palette::kCream.withAlpha(220), ink = palette::kInk.withAlpha(200);
    const auto crack = [&] {
        c.line(5, 4, m, m - 2, 1.5f, ink);
        c.line(m, m - 2, m - 3, k - 5, 1.5f, ink);
        c.line(m, m - 2, k - 5, m + 3, 1.5f, ink);
    };
    if (t == 3 || t == 19) {  // damaged: one hit left
        drawBrick(c, 0, 0, kCell, kCell, palette::brick(3).shade(-0.15f), BrickMark::None);
        crack();
    } else if (t >= 16 && t < 32) {  // two hits
        drawBrick(c, 0, 0, kCell, kCell, palette::brick(t - 16).shade(-0.1f), BrickMark::MultiHit);
    } else if (t == 32) {
        drawBrick(c, 0, 0, kCell, kCell, palette::kRed.shade(-0.2f), BrickMark::Explosive);
    } else if (t == 33) {  // gift: a box with its ribbon
        drawBrick(c, 0, 0, kCell, kCell, palette::kPink, BrickMark::None);
        c.fillRect(int(m) - 2, 3, 4, kCell - 6, palette::kYellow);
        c.fillRect(3, int(m) - 2, kCell - 6, 4, palette::kYellow);
    } else if (t >= 34 && t < 38) {
        drawBrick(c, 0, 0, kCell, kCell, palette::kPurple, BrickMark::Gate);
    } else if (t >= 38 && t < 46) {  // diagonals: a triangular slab, its right angle in one corner
        const Rgba colour = palette::brick(t);
        const formats::Point corners[4] = {{0, 0}, {k, 0}, {k, k}, {0, k}};
        const int at = (t - 38) % 4;
        const formats::Point p0 = corners[at], p1 = corners[(at + 1) % 4], p2 = corners[(at + 3) % 4];
        c.fillPolygon({p0, p1, p2}, colour.shade(-0.4f));
        const float gx = (p0.x + p1.x + p2.x) / 3, gy = (p0.y + p1.y + p2.y) / 3;
        const auto in = [&](formats::Point p) {
            return formats::Point{gx + (p.x - gx) * 0.7f, gy + (p.y - gy) * 0.7f};
        };
        c.fillPolygon({in(p0), in(p1), in(p2)}, colour);
        c.line(p1.x, p1.y, p2.x, p2.y, 1.5f, colour.shade(0.45f));
    } else if (t == 47) {
        drawBrick(c, 0, 0, kCell, kCell, palette::kGreen, BrickMark::Binary);
    } else if (t == 48) {
        drawBrick(c, 0, 0, kCell, kCell, palette::kOrange, BrickMark::Bonus);
    } else if (t == 50) {  // puck: a dark disc on a pale slab
        drawBrick(c, 0, 0, kCell, kCell, palette::kSteel.shade(0.2f), BrickMark::None);
        c.shadedDisc(m, m, m - 5, palette::kInk.shade(0.25f));
    } else if (t == 53) {  // collectable star
        drawBrick(c, 0, 0, kCell, kCell, palette::kNight.shade(0.3f), BrickMark::None);
        drawIcon(c, 4, 4, kCell - 8, Icon::Star, palette::kYellow);
    } else if (t == 63) {  // spacer: a plain slab
        drawBrick(c, 0, 0, kCell, kCell, palette::brick(8), BrickMark::None);
    } else if (t == 51) {  // paint-only decoration: a flat mosaic tile
        drawBrick(c, 0, 0, kCell, kCell, palette::kSky.shade(0.1f), BrickMark::Neon);
    } else if (t == 55 || (t >= 56 && t < 60)) {  // iron; one-side iron shows its hard side
        drawBrick(c, 0, 0, kCell, kCell, t == 55 ? palette::kSteel.shade(-0.35f) : palette::kOrange.shade(-0.1f),
                  BrickMark::Iron);
        if (t >= 56) {
            const int side = t - 56;  // top, right, bottom, left
            const Rgba iron = palette::kSteel.shade(-0.35f);
            if (side % 2 == 0)
                c.fillRect(0, side == 0 ? 0 : kCell - 6, kCell, 6, iron);
            else
                c.fillRect(side == 1 ? kCell - 6 : 0, 0, 6, kCell, iron);
        }
    } else if (t == 60) {  // regenerating: arrows chasing round
        drawBrick(c, 0, 0, kCell, kCell, palette::kGreen.shade(-0.1f), BrickMark::None);
        c.strokeCircle(m, m, m - 6, 2, light);
        c.fillPolygon({{m + 2, 3}, {m + 7, 6}, {m + 2, 9}}, light);
        c.fillPolygon({{m - 2, k - 3}, {m - 7, k - 6}, {m - 2, k - 9}}, light);
    } else if (t == 61) {
        drawBrick(c, 0, 0, kCell, kCell, palette::kCyan, BrickMark::Ice);
    } else if (t == 62) {  // stalactite: an icicle hanging from the slab
        drawBrick(c, 0, 0, kCell, kCell, palette::kSteel.shade(0.1f), BrickMark::None);
        c.fillPolygon({{5, 5}, {k - 5, 5}, {m, k - 4}}, palette::kCyan.shade(0.3f));
    } else if (t >= 148 && t < 152) {  // mini turbo: an arrow the way it pushes
        drawBrick(c, 0, 0, kCell, kCell, palette::kYellow.shade(-0.2f), BrickMark::None);
        const int dir = t - 148;  // up, right, down, left
        std::vector<formats::Point> arrow = {{m, 4}, {k - 5, k - 6}, {5, k - 6}};
        for (auto& p : arrow)
            for (int turn = 0; turn < dir; ++turn)
                p = {k - p.y, p.x};
        c.fillPolygon(arrow, palette::kInk.withAlpha(210));
    } else {
        return false;
    }
    return true;
}

// The side walls' tiles: outside the level, and its right and left edges (each faces the field).
constexpr int kWallFrames[] = {173, 143, 144};

int wallPart(int t)
{
    for (int i = 0; i < 3; ++i)
        if (kWallFrames[i] == t)
            return i;
    return -1;
}

Canvas brickTile(int t, int act)
{
    Canvas c(kCell, kCell);
    if (const int wall = wallPart(t); wall >= 0)  // the first location's; the others' are redrawn
        return sceneWallTile(0, WallPart(wall));
    if (bigbricks::Piece(t, c))  // a cell of a brick of more than one
        return c;
    if (t == 54) {  // metal walls: bare brushed steel with a rivet in each corner
        drawBrick(c, 0, 0, kCell, kCell, palette::kSteel.shade(-0.1f), BrickMark::None);
        for (int y = 6; y < kCell - 5; y += 3)
            c.line(5, float(y), kCell - 5, float(y), 1, palette::kSteel.shade(y % 2 ? 0.3f : -0.2f).withAlpha(150));
        for (float x : {6.0f, kCell - 6.0f})
            for (float y : {6.0f, kCell - 6.0f})
                c.shadedDisc(x, y, 2, palette::kSteel.shade(0.2f));
        return c;
    }
    if (namedBrickTile(c, t))
        return c;
    static const BrickMark marks[] = {BrickMark::None,      BrickMark::None,   BrickMark::MultiHit, BrickMark::Iron,
                                      BrickMark::Explosive, BrickMark::Ice,    BrickMark::Gate,     BrickMark::Bonus,
                                      BrickMark::Binary,    BrickMark::Portal, BrickMark::Neon};
    const Rgba colour = palette::brick(t % 10);
    drawBrick(c, 0, 0, kCell, kCell, Rgba::mix(colour, palette::location(act), 0.15f), marks[size_t(t / 10) % 11]);
    return c;
}

void addBricks(SpriteMaker& m, int frames, bool frozen)
{
    for (int t = 0; t < frames; ++t) {
        Canvas tile = brickTile(t, 0);
        if (frozen)
            for (int y = 0; y < tile.height(); ++y)
                for (int x = 0; x < tile.width(); ++x)
                    tile.set(x, y, Rgba::mix(tile.at(x, y), palette::kCyan.withAlpha(tile.at(x, y).a), 0.5f));
        m.pictureFrame(tile, 0, 0);
    }
}

// Arc bricks: radius 3, 5, 8 cells in 2, 4 and 4 pieces a quarter, numbered round the circle
// from the right, screen y down. Each frame is its piece alone: the game takes the piece's cells
// from the frame's rectangle relative to the centre (and then corrects them by frame number), so
// the rectangle is the piece's own box, a pixel wider on the sides left of or above the centre.
void addArcs(SpriteMaker& m, int sets)
{
    const auto low = [](double v) {
        return std::fabs(v) < 1e-3 ? 0 : v > 0 ? int(std::floor(v)) : int(std::floor(v)) - 1;
    };
    for (int set = 0; set < sets; ++set)
        for (int radius : {3, 5, 8}) {
            const int pieces = radius == 3 ? 2 : 4;
            const double outer = radius * kCell, inner = outer - kCell;
            for (int k = 0; k < 4 * pieces; ++k) {
                const double a0 = M_PI / 2 * k / pieces, a1 = M_PI / 2 * (k + 1) / pieces;
                double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
                auto take = [&](double r, double a) {
                    minX = std::min(minX, r * std::cos(a)), maxX = std::max(maxX, r * std::cos(a));
                    minY = std::min(minY, r * std::sin(a)), maxY = std::max(maxY, r * std::sin(a));
                };
                for (double r : {inner, outer})
                    for (double a : {a0, a1})
                        take(r, a);
                for (int axis = 0; axis <= 4; ++axis)
                    if (M_PI / 2 * axis > a0 && M_PI / 2 * axis < a1)
                        take(outer, M_PI / 2 * axis);
                const int x0 = low(minX), y0 = low(minY);
                const int x1 = int(std::ceil(maxX)) + 1, y1 = int(std::ceil(maxY)) + 1;
                Canvas c(x1 - x0, y1 - y0);
                const float mid = float(a0 + a1) / 2, half = float(a1 - a0) / 2;
                const Rgba colour = set ? palette::kSteel : palette::brick(radius + k % pieces);
                const float fo = float(outer), fi = float(inner), fx = float(x0), fy = float(y0);
                c.fillShape(
                    0, 0, float(x1 - x0), float(y1 - y0),
                    [=](float px, float py) {
                        const float x = px + fx, y = py + fy;
                        const float d = std::hypot(x, y);
                        const float a = std::remainder(std::atan2(y, x) - mid, 2 * float(M_PI));
                        const float ring = std::max(d - fo, fi - d);
                        const float wedge = (std::fabs(a) - half) * d;
                        return std::max(ring, wedge);
                    },
                    [=](float px, float py) { return colour.shade(0.3f - 0.6f * std::hypot(px + fx, py + fy) / fo); });
                FModule fm;
                fm.index = m.module(c);
                fm.x = x0, fm.y = y0;
                m.frame({fm});
            }
        }
}

void addBalls(SpriteMaker& m, int anims)
{
    const int diameters[] = {19, 28, 38};
    for (int a = 0; a < anims; ++a) {
        const int d = a == 0 || a == 23 || a == 26 ? 19 : a == 2 || a == 25 || a == 28 ? 38 : 28;
        Rgba colour = palette::kCream;
        if (a == 12)
            colour = palette::kGreen;
        else if (a == 13 || a == 14)
            colour = palette::kSteel;
        else if (a >= 15 && a <= 22 && a != 20 && a != 21)
            colour = palette::kOrange;
        else if (a == 20 || a == 21)
            colour = palette::kPink;
        else if (a >= 23 && a <= 25)
            colour = palette::kCyan;
        else if (a >= 26 && a <= 28)
            colour = palette::kRed;
        else if (a == 29)
            colour = palette::kYellow;
        std::vector<int> frames;
        for (int k = 0; k < 2; ++k) {
            Canvas c(d + 2, d + 2);
            drawBall(c, (d + 2) / 2.0f, (d + 2) / 2.0f, d / 2.0f, k ? colour.shade(0.25f) : colour);
            frames.push_back(m.pictureFrame(c, (d + 2) / 2, (d + 2) / 2));
        }
        m.anim(frames, 3);
    }
    (void)diameters;
}

void addRacket(SpriteMaker& m)
{
    // 0-5 plain, then one band of six sizes per add-on look; 60+ charges; 68-73 double; 176-181 flash.
    const Rgba looks[] = {palette::kSteel,  palette::kRed, palette::kPurple, palette::kCyan,
                          palette::kOrange, palette::kSky, palette::kYellow};
    for (int f = 0; f < 182; ++f) {
        const int size = f % 6;
        Rgba colour = palette::kSteel;
        if (f < 42)
            colour = looks[f / 6];
        else if (f >= 68 && f < 74)
            colour = palette::kGreen;
        else if (f >= 176)
            colour = palette::kCream;
        const int w = kRacketWidths[size] + (f >= 68 && f < 74 ? 0 : 0);
        if (f >= 60 && f < 68 && f != 66 && f != 67) {
            Canvas charge(12, 12);
            charge.shadedDisc(6, 6, 5, palette::kRed);
            m.pictureFrame(charge, 6, 6);
            continue;
        }
        Canvas c(w + 2, kRacketThickness + 2);
        drawRacket(c, 1, 1, w, kRacketThickness, colour);
        // Each add-on's band carries its pictogram in the middle of the racket.
        static const int kBandAddon[7] = {0, 14, 37, 33, 20, 11, 35};
        if (f >= 6 && f < 42)
            drawAddonMark(c, (w + 2) / 2.0f - 9, 4, 18, kBandAddon[f / 6], palette::kCream);
        m.pictureFrame(c, (w + 2) / 2, (kRacketThickness + 2) / 2);
    }
    for (int a = 0; a < 24; ++a)
        m.anim({a % 6 + (a >= 18 ? 176 - 18 + 18 : 0) % 182, a % 6}, 2);
}

// The add-ons' pieces over the racket, by size where the game picks animations by size: the
// turret's guns and muzzle flash (31), the jet pack's nozzles (32: ready, rising, falling for
// each size), the magnet's field (33: one per size, then the catch), the absorber's glow (36:
// holding and idle by size, then the two boosts), the aspirator's funnel (37: base, charged,
// charging and closing by size) and the force field's wall ends (39).
void addAddonPieces(SpriteMaker& m, int row)
{
    auto frame = [&](const Canvas& c, int ox, int oy) { return m.pictureFrame(c, ox, oy); };
    switch (row) {
    case 31: {
        std::vector<int> flashes;
        for (int i = 0; i < 3; ++i) {
            Canvas c(16, 16);
            c.fillCircle(8, 8, 3.0f + 2.0f * float(i), palette::kYellow.withAlpha(uint8_t(230 - 60 * i)));
            flashes.push_back(frame(c, 8, 16));
        }
        Canvas gun(8, 16);
        gun.fillRoundedRect(1, 0, 6, 16, 2, palette::kSteel.shade(-0.3f));
        gun.fillRect(2, 0, 4, 3, palette::kInk);
        const int g = frame(gun, 4, 14);
        m.anim({g}, 2);
        m.anim(flashes, 1);
        return;
    }
    case 32:
        for (int size = 0; size < 6; ++size) {
            const int w = kRacketWidths[size];
            std::vector<int> looks;
            for (int flame : {6, 18, 11}) {
                Canvas c(w, 14 + flame);
                for (float nx : {w * 0.25f, w * 0.75f}) {
                    c.fillRoundedRect(nx - 7, 0, 14, 12, 3, palette::kSteel.shade(-0.2f));
                    c.fillPolygon({{nx - 5, 12}, {nx + 5, 12}, {nx, 12.0f + float(flame)}}, palette::kOrange);
                    c.fillPolygon({{nx - 2.5f, 12}, {nx + 2.5f, 12}, {nx, 12.0f + float(flame) * 0.6f}},
                                  palette::kYellow);
                }
                looks.push_back(frame(c, w / 2, 0));
            }
            m.anim({looks[0]}, 2);
            m.anim({looks[1], looks[2]}, 3);
            m.anim({looks[2], looks[0]}, 2);
        }
        return;
    case 33: {
        std::vector<int> fields;
        for (int size = 0; size < 6; ++size) {
            const int w = kRacketWidths[size];
            Canvas c(w, 40);
            for (int k = 0; k < 3; ++k)
                c.strokeRoundedRect(4.0f + 6 * k, 6.0f + 9 * k, float(w - 8 - 12 * k), 30.0f - 9 * k, 8, 2,
                                    palette::kRed.withAlpha(uint8_t(200 - 50 * k)));
            fields.push_back(frame(c, w / 2, 38));
        }
        for (int size = 0; size < 6; ++size)
            m.anim({fields[size_t(size)]}, 2);
        Canvas pull(40, 40);
        pull.fillCircle(20, 20, 16, palette::kRed.withAlpha(80));
        drawAddonMark(pull, 8, 8, 24, 11, palette::kCream);
        const int p = frame(pull, 20, 36);
        m.anim({p, fields[3]}, 3);
        return;
    }
    case 36: {
        std::vector<int> held, idle;
        for (int size = 0; size < 6; ++size) {
            const int w = kRacketWidths[size] + 16;
            for (int lit = 1; lit >= 0; --lit) {
                Canvas c(w, 36);
                c.fillCapsule(2, 10, float(w - 4), 18, palette::kPurple.withAlpha(uint8_t(lit ? 150 : 60)));
                c.strokeRoundedRect(2, 10, float(w - 4), 18, 9, 2, palette::kPink.withAlpha(uint8_t(lit ? 230 : 110)));
                (lit ? held : idle).push_back(frame(c, w / 2, 19));
            }
        }
        for (int size = 0; size < 6; ++size)
            m.anim({held[size_t(size)]}, 2);
        for (int size = 0; size < 6; ++size)
            m.anim({idle[size_t(size)]}, 2);
        for (int boost = 0; boost < 2; ++boost) {
            std::vector<int> rings;
            for (int k = 0; k < 4; ++k) {
                Canvas c(72, 72);
                c.strokeCircle(36, 36, 10.0f + 8 * k, 3,
                               (boost ? palette::kPink : palette::kPurple).withAlpha(uint8_t(230 - 50 * k)));
                rings.push_back(frame(c, 36, 36));
            }
            m.anim(rings, 1);
        }
        return;
    }
    case 37: {
        // Anims by size: 0-5 base, 6-11 charged, 12-17 charging, 18-23 closing.
        std::vector<int> looks[4];
        for (int size = 0; size < 6; ++size) {
            const int w = kRacketWidths[size];
            for (int look = 0; look < 4; ++look) {
                const float top = w * 0.5f * (look == 3 ? 0.4f : 1.0f);
                Canvas c(w, 44);
                c.fillPolygon({{w / 2.0f - top, 2}, {w / 2.0f + top, 2}, {w / 2.0f + 10, 40}, {w / 2.0f - 10, 40}},
                              palette::kGreen.withAlpha(uint8_t(look == 2   ? 200
                                                                : look == 1 ? 150
                                                                            : 90)));
                if (look == 2)
                    for (int k = 0; k < 3; ++k)
                        c.line(w / 2.0f - 12 + 12 * k, 8, w / 2.0f - 6 + 6 * k, 30, 2, palette::kCream);
                looks[look].push_back(frame(c, w / 2, 42));
            }
        }
        for (int look = 0; look < 4; ++look)
            for (int size = 0; size < 6; ++size)
                m.anim({looks[look][size_t(size)]}, 3);
        return;
    }
    default: {  // 39: the force field's wall ends
        std::vector<int> walls;
        for (int k = 0; k < 3; ++k) {
            Canvas c(14, 60);
            c.fillCapsule(3, 0, 8, 60, palette::kCyan.withAlpha(uint8_t(120 + 40 * k)));
            c.line(7, 2, 7, 58, 2, palette::kCream.withAlpha(uint8_t(150 + 30 * k)));
            walls.push_back(frame(c, 7, 58));
        }
        m.anim(walls, 2);
        m.anim({walls[2], walls[0]}, 2);
        return;
    }
    }
}

void addTurbo(SpriteMaker& m, bool animsForBoth)
{
    for (int used = 0; used < 2; ++used)
        for (int d = 0; d < 12; ++d) {
            Canvas c(40, 40);
            c.shadedDisc(20, 20, 17, used ? palette::kOrange : palette::kPurple);
            // Direction d: 0 up, counter-clockwise in 30-degree steps.
            const float a = -float(M_PI) / 2 - float(d) * float(M_PI) / 6;
            const float ca = std::cos(a), sa = std::sin(a);
            c.fillPolygon({{20 + 14 * ca, 20 + 14 * sa},
                           {20 - 8 * sa - 6 * ca, 20 + 8 * ca - 6 * sa},
                           {20 + 8 * sa - 6 * ca, 20 - 8 * ca - 6 * sa}},
                          palette::kCream);
            m.pictureFrame(c, 20, 20);
        }
    for (int a = 0; a < (animsForBoth ? 24 : 12); ++a)
        m.anim({a % 24, (a + 12) % 24, a % 24}, 2);
}

// The combo's number: every animation plays once and ends on an empty frame, so that the
// number goes with its combo and nothing stands over the bricks before the first one.
void addNumeral(SpriteMaker& m)
{
    m.pictureFrame(digitPicture("COMBO", 26, palette::kYellow), 0, 0);  // frame 0, the label
    const int empty = m.pictureFrame(Canvas(1, 1), 0, 0);
    m.anim({empty}, 3);  // the hit's animation, and the players' look before any combo
    std::vector<int> digits(10), flashes(10);
    for (int d = 0; d < 10; ++d) {
        digits[size_t(d)] = m.pictureFrame(digitPicture(std::to_string(d), 30, palette::kYellow), 0, 0);
        flashes[size_t(d)] = m.pictureFrame(digitPicture(std::to_string(d), 30, palette::kWhite), 0, 0);
    }
    auto held = [empty](std::vector<int> frames, int hold) {
        frames.insert(frames.end(), size_t(hold), frames.back());
        frames.push_back(empty);
        return frames;
    };
    for (int d = 1; d <= 9; ++d)
        m.anim(held({digits[size_t(d)]}, 7), 3);
    m.anim(held({digits[0]}, 7), 3);
    for (int d = 1; d <= 9; ++d)
        m.anim(held({flashes[size_t(d)], digits[size_t(d)]}, 10), 2);
    m.anim(held({flashes[0], digits[0]}, 10), 2);
}

Needs pack9Needs(int row)
{
    switch (row) {
    case 8:
    case 14:
    case 19:
    case 55: return {1, 0, 0, {}};
    case 9: return {5, 1, 0, {}};
    case 16: return {3, 3, 0, {}};
    case 24: return {2, 1, 0, {}};
    case 25: return {8, 7, 0, {}};
    case 26:
    case 27:
    case 28: return {6, 4, 0, {}};
    case 29: return {12, 1, 0, {}};
    case 31: return {4, 2, 0, {}};
    case 32:
    case 37:
    case 39: return {3, 2, 0, {}};
    case 33: return {8, 7, 0, {}};
    case 34: return {3, 2, 0, {}};
    case 35: return {12, 1, 0, {}};
    case 36: return {14, 14, 0, {}};
    case 38: return {6, 1, 0, {}};
    case 41: return {1, 1, 0, {}};
    case 42: return {6, 1, 0, {}};
    case 45: return {2, 1, 0, {}};
    case 46: return {18, 18, 0, {}};
    case 47: return {4, 4, 0, {}};
    case 48: return {3, 3, 0, {}};
    case 49: return {6, 1, 0, {}};  // the explosion's six growing frames
    case 51: return {5, 5, 0, {}};
    case 53: return {5, 5, 0, {}};
    case 54: return {10, 1, 0, {}};
    case 57: return {37, 1, 0, {}};
    case 58: return {2, 2, 0, {}};
    case 60: return {12, 6, 0, {}};
    case 61: return {16, 8, 0, {}};
    case 62: return {545, 84, 71, {67, 68, 69, 70}};
    case 63: return {59, 22, 48, {42, 43, 44, 45, 46, 47}};
    case 64: return {65, 16, 23, {22}};
    case 65: return {8, 1, 0, {}};
    case 66: return {23, 15, 29, {26, 27, 28}};
    case 67:
    case 71: return {44, 42, 0, {}};
    case 69: return {3, 3, 0, {}};
    case 70: return {86, 20, 77, {64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 76}};
    case 73: return {20, 10, 0, {}};
    case 74: return {1, 1, 0, {}};
    default: return {4, 2, 0, {}};
    }
}

Rgba rowColour(int row) { return palette::brick(row * 7 + 3); }

void makePack9(SpriteMaker& m, int row)
{
    const Needs n = pack9Needs(row);
    switch (row) {
    case 0: addBalls(m, 30); return;
    case 10:
        addBricks(m, bigbricks::Frames(), false);
        m.ensureAnims(1);
        return;
    case 12:
        addBricks(m, bigbricks::Frames(), true);
        m.ensureAnims(1);
        return;
    case 11: addArcs(m, 2); return;
    case 13: addArcs(m, 1); return;
    case 30: addRacket(m); return;
    case 31:
    case 32:
    case 33:
    case 36:
    case 37:
    case 39: addAddonPieces(m, row); return;
    case 43: addTurbo(m, false); return;
    case 44: addTurbo(m, true); return;
    case 82: addNumeral(m); return;
    case 56: standard(m, {50, 1, 0, {}}, 50, [](int i) { return centred(itemIcon(i + 1, 40)); }); return;
    case 57: standard(m, n, 37, [](int i) { return centred(itemIcon(i + 1, 24)); }); return;
    case 58:
        // The item capsule, 32 x 32 (an item's size): a bonus's frame and a malus's darker one.
        standard(m, n, 2, [](int i) {
            Canvas c(32, 32);
            c.fillRoundedRect(2, 2, 28, 28, 9, (i ? palette::kRed : palette::kSteel).withAlpha(90));
            c.strokeRoundedRect(0, 0, 32, 32, 10, 3, (i ? palette::kRed : palette::kCream).withAlpha(220));
            return centred(c);
        });
        return;
    case 49:
        // The explosion: a blast growing frame by frame, so each frame's rectangle is wider.
        standard(m, n, 6, [](int i) {
            const int size = 24 + 16 * i;
            Canvas c(size, size);
            c.fillCircle(size / 2.0f, size / 2.0f, size * 0.48f, palette::kYellow.withAlpha(uint8_t(220 - 30 * i)));
            c.fillCircle(size / 2.0f, size / 2.0f, size * 0.3f, palette::kWhite.withAlpha(uint8_t(200 - 30 * i)));
            return centred(c);
        });
        return;
    case 54:
        standard(m, n, 10,
                 [](int i) { return centred(digitPicture("x" + std::to_string(i + 1), 28, palette::kYellow)); });
        return;
    case 53:
    case 48:
        standard(m, n, 3, [](int i) {
            Canvas c(44, 44);
            c.fillPolygon(formats::starPoints(22, 22, 20 - 2.0f * float(i), 9),
                          palette::kYellow.shade(0.15f * float(i)));
            return centred(c);
        });
        return;
    case 24:
        standard(m, n, 2, [](int) {
            Canvas c(28, 28);
            drawIcon(c, 0, 0, 28, Icon::Heart, palette::kRed);
            return centred(c);
        });
        return;
    case 29:
        standard(m, n, 12, [](int i) {
            Canvas c(kCell, kCell);
            drawBrick(c, 0, 0, kCell, kCell, (i / 3) % 2 ? palette::kSteel : palette::kGreen, BrickMark::Binary);
            return topLeft(c);
        });
        return;
    case 38:
    case 42:
    case 35:
    case 41:
        standard(m, n, n.frames, [row](int i) {
            const int w = row == 41 ? 6 : kRacketWidths[i % 6];
            Canvas c(w + 4, row == 41 ? 18 : 14);
            c.fillCapsule(2, 2, float(w), float(c.height() - 4),
                          (row == 41 ? palette::kRed : palette::kCyan).withAlpha(200));
            return centred(c);
        });
        return;
    case 45:
        standard(m, n, 2, [](int i) {
            Canvas c(48, 48);
            c.shadedDisc(24, 24, 22, i ? palette::kSteel : palette::kPurple);
            drawIcon(c, 10, 10, 28, Icon::ArrowRight, palette::kCream);
            return topLeft(c);
        });
        return;
    case 46: makeDeadArea(m); return;
    case 60: makeAnger(m); return;
    case 61: makeEater(m); return;
    case 62: makeGel(m); return;
    case 64: makeThrower(m); return;
    case 66: makeLockon(m); return;
    case 63: makeEscaping(m); return;
    case 67: makeSnake(m); return;
    case 69: makeSnakeOrnaments(m); return;
    case 71: makeSnakeFire(m); return;
    case 70: makeGelBrothers(m); return;
    case 65:
        standard(m, n, 8, [](int i) {
            Canvas c(kCell * 2, kCell);
            drawBrick(c, 0, 0, kCell * 2, kCell, palette::brick(i), BrickMark::None);
            return topLeft(c);
        });
        return;
    case 51:  // the key hole in a ring: 0 open, 2 closed, 3 opening and 4 closing half shut
        standard(m, n, 5, [](int i) {
            Canvas c(56, 56);
            c.strokeCircle(28, 28, 24, 5, palette::kYellow);
            const float shut = i == 2 ? 1.0f : i >= 3 ? 0.5f : 0.0f;
            c.fillCircle(28, 28, 20, palette::kSteel.withAlpha(uint8_t(60 + 160 * shut)));
            if (shut < 1.0f) {
                c.fillCircle(28, 23, 6, palette::kCream);
                c.fillPolygon({{25, 25}, {31, 25}, {34, 39}, {22, 39}}, palette::kCream);
            }
            return centred(c);
        });
        return;
    case 73: makeVampire(m); return;
    case 74: makeVampireGlass(m); return;
    default: break;
    }
    // Creatures and effects: round bodies with eyes for the enemies, glows for the rest.
    const bool creature = row >= 60 && row <= 73;
    const int size = row == 62 || row == 63 || row == 64 || row == 66 || row == 70 ? 120 : creature ? 56 : 40;
    standard(m, n, std::min(n.frames, 8), [row, creature, size](int i) {
        if (creature)
            return centred(blob(size, rowColour(row), i));
        Canvas c(size, size);
        c.fillCircle(size / 2.0f, size / 2.0f, size * 0.45f, rowColour(row).withAlpha(90));
        c.shadedDisc(size / 2.0f, size / 2.0f, size * (0.2f + 0.03f * float(i % 4)), rowColour(row));
        return centred(c);
    });
}

// ---- pack 15: menus and interface --------------------------------------------------------

Canvas fullScreen(int location, bool title)
{
    Canvas c(600, 1024);
    if (title)
        drawTitle(c, "");
    else
        drawBackground(c, location);
    return c;
}

void makePack15(SpriteMaker& m, int row)
{
    if (makeMenuSprite(m, row))
        return;
    switch (row) {
    case 2: {  // the title screen: frame 3 (frame 4 for Japanese) drawn at (-64, -32) of the screen
        // Frame 4 carries the Japanese line, the others the English one; from frame 5 one a
        // language (the string tables' order) with its own line.
        constexpr int kW = 728, kH = 1088;
        Canvas title(kW, kH);
        drawTitle(title, "");
        const int body = m.module(title);
        // Where drawTitle sets a line: under the name, its size a quarter of the name's; kept
        // inside the 600 px the screens show.
        const int titleSize = kW / 6, lineSize = titleSize / 4, lineY = int(kH * 0.3f) + titleSize;
        auto withLine = [&](int language) {
            Canvas line(600, lineSize * 2);
            faceOf(language, false)
                .drawCentred(line, pictureText(language, 46), 300, float(lineSize), lineSize, palette::kCream, 540);
            sprites::FModule b, l;
            b.index = body;
            l.index = m.module(line);
            l.x = (kW - 600) / 2, l.y = lineY - lineSize;
            return m.frame({b, l});
        };
        for (int f = 0; f < 5; ++f)
            withLine(f == 4 ? 6 : 0);
        for (int l = 0; l < 9; ++l)
            withLine(l);
        m.anim({3}, 2);
        return;
    }
    case 14: {
        // Each location's picture carries the location's own name (texts 311-317), then the shop's
        // (319): frame 8 * language + i, language in the string tables' order (0-7 English).
        int bodies[8];
        for (int i = 0; i < 8; ++i) {
            Canvas c(160, 120);
            drawPanel(c, 0, 0, 160, 120, palette::location(i).shade(-0.3f), palette::location(i));
            if (i == 7)
                drawIcon(c, 50, 16, 60, Icon::Coin, palette::kYellow);
            else
                c.fillPolygon(formats::starPoints(80, 48, 30, 14, 3 + i), palette::location(i).shade(0.4f));
            bodies[i] = m.module(c);
        }
        for (int l = 0; l < 9; ++l)
            for (int i = 0; i < 8; ++i) {
                Canvas name(150, 26);
                faceOf(l, false).drawCentred(name, pictureText(l, i < 7 ? 311 + i : 319), 75, 13, 16, palette::kCream,
                                             146);
                sprites::FModule body, caption;
                body.index = bodies[i];
                body.x = -80, body.y = -60;
                caption.index = m.module(name);
                caption.x = -75, caption.y = 100 - 13 - 60;
                m.frame({body, caption});
            }
        // From frame 72 the pictures without a name, for screens that write it in the
        // language's font beside or over them.
        for (int i = 0; i < 8; ++i) {
            sprites::FModule body;
            body.index = bodies[i];
            body.x = -80, body.y = -60;
            m.frame({body});
        }
        return;
    }
    case 17:
    case 24:
        // Frames 0 and 1 are the rectangle background's bottom edge and body: painted at x 0 and
        // clipped to the rectangle, so they span the widest screen and the body the tallest
        // rectangle (the high scores' 543 px among them). Frame 3 is the box behind the
        // confirm and message texts, painted at the logic offsets: it carries its own place in the
        // 640-wide logic screen, centred under the question box.
        standard(m, {4, 0, 0, {}}, 4, [](int i) {
            if (i == 0)
                return topLeft(Canvas(640, 3, palette::kCyan));
            if (i == 1) {
                Canvas band(640, 1024, palette::kNight.withAlpha(235));
                band.fillRect(0, 0, 640, 3, palette::kCyan);
                return topLeft(band);
            }
            Canvas c(500, 380);
            drawPanel(c, 0, 0, c.width(), c.height());
            if (i == 3)
                return Picture{std::move(c), -70, -330};
            return topLeft(c);
        });
        return;
    case 19:
        standard(m, {2, 1, 0, {}}, 2, [](int i) {
            Canvas c(24, 24);
            drawIcon(c, 0, 0, 24, Icon::Heart, i ? palette::kSteel : palette::kRed);
            return topLeft(c);
        });
        return;
    case 25: makeShopSprite(m); return;
    case 26: makeHudBar(m); return;
    case 29: {  // touch buttons, each frame drawn for the role the game gives it
        constexpr int kKnob = 52;
        struct Role {
            int w, h;
            Icon icon;
            bool lit;
            bool plain;  // no icon: a bar, track or highlight
        };
        auto role = [](int f) -> Role {
            switch (f) {
            case 6: return {96, 100, Icon::Pause, false, false};
            case 8:
            case 27: return {96, 64, Icon::ArrowLeft, f == 27, false};
            case 10: return {96, 64, Icon::ArrowRight, false, false};
            case 20:
            case 23:
            case 58: return {400, 64, Icon::Star, true, true};
            case 22: return {400, 64, Icon::Star, false, true};
            // The back button is painted 95 px from the right edge: 94 wide, it stays on the screen.
            case 31: return {94, 64, Icon::Back, false, false};
            case 32:
            case 33:
            case 34:
            case 35:
            case 36: return {94, 64, Icon::Back, f % 2 == 0, false};
            case 42: return {120, 64, Icon::Check, true, false};
            case 50: return {120, 64, Icon::Check, false, false};
            case 51:
            case 52: return {64, 64, Icon::Info, f == 52, false};
            case 53:
            case 54: return {64, 64, Icon::Coin, f == 54, false};
            case 59:
            case 65: return {64, 64, Icon::Star, f == 65, false};
            case 61:
            case 62: return {64, 64, Icon::Gear, f == 62, false};
            case 63:
            case 64:
            case 66: return {120, 64, Icon::Star, f == 64, false};
            case 68:
            case 69: return {400, 24, Icon::Star, f == 69, true};
            case 70:
            case 71: return {kKnob, kKnob, Icon::Star, f == 71, true};
            case 72:
            case 73: return {180, 72, Icon::ArrowRight, f == 73, false};
            default: return {80, 64, Icon::Plus, f % 2 == 1, false};
            }
        };
        for (int f = 0; f < 74; ++f) {
            if (makeMenuTouchFrame(m, f))
                continue;
            const Role r = role(f);
            Canvas c(r.w, r.h);
            if (f == 68) {
                // The track stands on a panel that also holds its label above it and the knob:
                // the sliders read the same over a paused level as over the menu's background.
                constexpr int kPlateLeft = 9, kPlateTop = 64;
                Canvas plate(520, 124);
                drawPanel(plate, 0, 0, 520, 124);
                plate.fillCapsule(kPlateLeft, kPlateTop + 4, float(r.w), float(r.h - 8), palette::kSteel.shade(-0.4f));
                m.pictureFrame(plate, kPlateLeft, kPlateTop);
                continue;
            }
            if (f == 69) {
                c.fillCapsule(0, 4, float(r.w), float(r.h - 8), palette::kCyan);
            } else if (f == 70 || f == 71) {
                // A dark knob in a light ring, wide enough for "100" in the light font.
                c.shadedDisc(kKnob / 2, kKnob / 2, kKnob / 2 - 1, f == 71 ? palette::kYellow : palette::kCream);
                c.shadedDisc(kKnob / 2, kKnob / 2, kKnob / 2 - 5, palette::kInk);
            } else if (r.plain) {
                c.fillRoundedRect(0, 0, float(r.w), float(r.h), 14,
                                  (r.lit ? palette::kYellow : palette::kSky).withAlpha(r.lit ? 110 : 220));
                c.strokeRoundedRect(0, 0, float(r.w), float(r.h), 14, 3, palette::kCream.withAlpha(200));
            } else if (f == 6) {
                // Its size is every soft key's touch region in a bottom corner, which must hold the
                // back button painted 95 x 100 from the bottom right; the pause button is a smaller
                // picture within, painted from the top middle of its region at the top right.
                drawButton(c, 16, 14, 64, 64, "", palette::kSky, false);
                drawIcon(c, 28, 26, 40, r.icon, palette::kCream);
            } else if (f == 72 || f == 73) {  // the tally's buttons carry their text over them
                drawButton(c, 0, 0, r.w, r.h, "", palette::kSky, r.lit);
            } else {
                drawButton(c, 0, 0, r.w, r.h, "", f == 66 ? palette::kSteel : palette::kSky, r.lit);
                const int icon = std::min(r.w, r.h) * 5 / 8;
                drawIcon(c, (r.w - icon) / 2, (r.h - icon) / 2, icon, r.icon, palette::kCream);
            }
            // The pause menu's entry button and its highlight are painted from their middle height;
            // the soft keys and the back button (8-11, 27, 31-36) from their centre, as the
            // bottom corners place them.
            const bool keyButton = (f >= 8 && f <= 11) || f == 27 || (f >= 31 && f <= 36);
            if (keyButton)
                m.pictureFrame(c, r.w / 2, r.h / 2);
            else if (f == 6)
                m.pictureFrame(c, r.w / 2, 0);
            else
                m.pictureFrame(c, 0, f == 22 || f == 23 ? r.h / 2 : 0);
        }
        // The front end's cursor bar and page arrows.
        Canvas bar(560, 66);
        bar.fillRoundedRect(0, 0, 560, 66, 16, palette::kYellow.withAlpha(90));
        bar.strokeRoundedRect(0, 0, 560, 66, 16, 3, palette::kYellow);
        m.pictureFrame(bar, 0, 33);
        Canvas arrows(336, 66);
        drawButton(arrows, 0, 0, 94, 66, "", palette::kSky, false);
        drawIcon(arrows, 27, 13, 40, Icon::ArrowLeft, palette::kCream);
        drawButton(arrows, 242, 0, 94, 66, "", palette::kSky, false);
        drawIcon(arrows, 269, 13, 40, Icon::ArrowRight, palette::kCream);
        m.pictureFrame(arrows, 0, 0);
        // 0 press, 2/3 back idle and pressed, 4 bomb going off, 9 ready, 11 not usable, 12/13 pressed, 14 empty.
        const std::vector<int> bomb = addBombFrames(m);
        const std::vector<std::vector<int>> anims = {{22, 23, 22},
                                                     {8, 27},
                                                     {31},
                                                     {32, 33, 34, 35, 36},
                                                     {bomb[4], bomb[0], bomb[4]},
                                                     {6},
                                                     {6},
                                                     {10},
                                                     {8},
                                                     {bomb[0]},
                                                     {6},
                                                     {bomb[1]},
                                                     {bomb[2]},
                                                     {bomb[3]},
                                                     {bomb[5], bomb[1], bomb[5]}};
        for (const auto& a : anims)
            m.anim(a, 2);
        return;
    }
    case 30: {  // the main menu's scene: background, decorations, the logo
        const int bg = m.module(fullScreen(0, false), 1);
        const int bgFrame = m.moduleFrame(bg, 0, 0);
        Canvas logo(520, 160);
        bold().drawCentred(logo, "Quendrax", 263, 83, 100, palette::kInk, 500);
        bold().drawCentred(logo, "Quendrax", 260, 80, 100, palette::kYellow, 500);
        const int logoFrame = m.pictureFrame(logo, 260, 80);
        std::vector<int> decor;
        for (int k = 0; k < 4; ++k) {
            Canvas c(120, 60);
            c.fillRoundedRect(0, 10, 120, 40, 20, palette::kCream.withAlpha(uint8_t(60 + 20 * k)));
            decor.push_back(m.pictureFrame(c, 60, 30));
        }
        for (int a = 0; a < 28; ++a) {
            if (a >= 14 && a <= 17)
                m.anim({bgFrame}, 2);
            else if (a >= 24)
                m.anim({bgFrame}, 2);
            else if (a >= 18)
                m.anim({logoFrame}, 3);
            else
                m.anim({decor[size_t(a) % 4], decor[size_t(a + 1) % 4]}, 4);
        }
        return;
    }
    case 31: {  // the signboard: three bricks with caption anchors 50, 51, 52
        m.reserveMarkers({50, 51, 52});
        std::vector<int> bricks;
        for (int b = 0; b < 3; ++b) {
            Canvas c(360, 110);
            drawBrick(c, 0, 0, 360, 110, palette::brick(b * 3), BrickMark::None);
            bricks.push_back(m.module(c));
        }
        Canvas post(30, 420);
        post.verticalGradient(0, 0, 30, 420, palette::kSteel, palette::kSteel.shade(-0.5f));
        const int postModule = m.module(post);
        Canvas check(48, 48);
        drawIcon(check, 0, 0, 48, Icon::Check, palette::kGreen);
        const int checkModule = m.module(check);
        m.ensureModules(53);
        auto board = [&](int count, int dx) {
            std::vector<FModule> fms;
            FModule p;
            p.index = postModule;
            p.x = -15 + dx;
            p.y = -20;
            fms.push_back(p);
            const int anchor[3] = {51, 52, 50};  // anchors of bricks 0, 1, 2 by marker module
            for (int b = 0; b < count; ++b) {
                FModule fm;
                fm.index = bricks[size_t(b)];
                fm.x = -180 + dx;
                fm.y = b * 130;
                fms.push_back(fm);
                FModule mk;
                mk.index = b == 0 ? 51 : b == 1 ? 52 : 50;
                mk.x = dx;
                mk.y = b * 130 + 55;
                fms.push_back(mk);
                (void)anchor;
            }
            return m.frame(fms);
        };
        for (int f = 0; f < 115; ++f)
            board(f % 2 ? 2 : 3, (f % 5 - 2) * 4);
        for (int f = 115; f < 118; ++f)
            m.moduleFrame(checkModule, 24, 24);
        for (int a = 0; a < 30; ++a)
            m.anim({(a * 2) % 115, (a * 2 + 2) % 115, (a * 2 + 4) % 115}, 2);
        return;
    }
    case 32: {  // loading, map and debriefing pieces
        constexpr int kStarInset = 12;
        // Image modules the game paints by index: 37 world-map item frame, 43/46 locks, 48/49 stars.
        std::map<int, Canvas> special;
        // The world map's item frame: 312 wide, painted from its centre x less 156 and scaled about
        // its middle. It rings the map card (some 160 x 116, its top 43 px down) and ends above the
        // name written under the centred card.
        Canvas frameItem(312, 216);
        frameItem.strokeRoundedRect(52, 24, 208, 164, 18, 6, palette::kYellow);
        special[37] = frameItem;
        // The map's lock is painted 54 px into the frame at the frame's top and scaled about its
        // middle: drawn in the middle of a 204 x 202 module, it stands on the locked card's
        // centre, not on the frame's corner.
        Canvas mapLock(204, 202);
        mapLock.fillCircle(102, 101, 34, palette::kInk.withAlpha(170));
        drawIcon(mapLock, 78, 77, 48, Icon::Lock, palette::kYellow);
        special[43] = mapLock;
        // The game modes' lock is painted at the panel's x + 194, 5 px below its top, and its
        // label is centred at x + 240, 50 px down: the lock stands above the label, on its centre.
        Canvas modeLock(92, 34);
        drawIcon(modeLock, 32, 2, 28, Icon::Lock, palette::kYellow);
        special[46] = modeLock;
        // The tally paints its stars by module from x 18 of the 640-wide logic screen, which starts
        // 20 px left of the 600-wide one: the stars stand 12 px into their modules so the first
        // one is whole.
        Canvas star(44, 32), empty(44, 32);
        drawIcon(star, kStarInset, 0, 32, Icon::Star, palette::kYellow);
        drawIcon(empty, kStarInset, 0, 32, Icon::Star, palette::kSteel.withAlpha(140));
        special[48] = star;
        special[49] = empty;
        for (int k = 0; k < 50; ++k) {
            const auto it = special.find(k);
            if (it != special.end()) {
                m.module(it->second);
                continue;
            }
            Canvas c(48, 48);
            c.shadedDisc(24, 24, 20, palette::brick(k));
            m.module(c);
        }
        const int background = m.module(fullScreen(0, false), 1);
        const int levelBg = background;  // one screen-sized picture keeps the atlas small
        // The bottom panel ends flush with the 1024-pixel screen where the pages paint it (logic y 884).
        Canvas bottom(640, 108), button(96, 96), plate(130, 130), volume(520, 300);
        // A dock across the screen: the pages write white on its top half (the pager), and the back
        // and page buttons stand on it. The screens that write a sea-blue description in it lay
        // their cream label (frame 66) over its lower half, where that blue reads.
        bottom.verticalGradient(0, 0, 640, 108, palette::kNight, palette::kNight.shade(-0.35f));
        bottom.fillRect(0, 0, 640, 4, palette::kCyan);
        drawButton(button, 0, 0, 96, 96, "", palette::kSky);
        drawPanel(plate, 0, 0, 130, 130, palette::kNight, palette::kYellow);
        drawPanel(volume, 0, 0, 520, 300);
        const int bottomM = m.module(bottom), buttonM = m.module(button), plateM = m.module(plate),
                  volumeM = m.module(volume);
        Canvas label(552, kBottomLabelHeight), lock(40, 40);
        label.fillRoundedRect(0, 0, 552, kBottomLabelHeight, 12, palette::kCream);
        drawIcon(lock, 0, 0, 40, Icon::Lock, palette::kYellow);
        const int labelM = m.module(label), lockM = m.module(lock);
        Canvas ball(40, 40);
        drawBall(ball, 20, 20, 16, palette::kCream);
        const int ballM = m.module(ball);
        const SLevelCompleteArt tally = makeLevelCompleteArt(m);
        for (int f = 0; f < 80; ++f) {
            int mod = ballM, ox = 20, oy = 20;
            if (f == 31 || f == 78) {  // the boss tally: the background under a band of its own
                FModule under, band;
                under.index = tally.background, under.x = 20, under.y = -32;
                band.index = tally.bossBand, band.x = 20, band.y = -32;
                m.frame({under, band});
                continue;
            }
            switch (f) {
            case 22:
            case 76:
                mod = background;
                ox = -20, oy = 32;
                break;  // painted at the logic offsets
            case 30:
            case 77:
                mod = tally.background;
                ox = -20, oy = 32;
                break;
            case 32:
            case 79:
                mod = levelBg;
                ox = oy = 0;
                break;
            case 33:
            case 40:
                mod = 48;
                ox = kStarInset, oy = 0;
                break;
            // The gallery's plate and lock are painted at the plate's centre, the gift's name and
            // price beside its right edge.
            case 59:
                mod = plateM;
                ox = oy = 65;
                break;
            case 60:
                mod = lockM;
                ox = oy = 20;
                break;
            case 66:
                mod = labelM;
                ox = -44, oy = -kBottomLabelTop;
                break;  // on frame 67's lower half
            case 61:
                mod = buttonM;
                ox = oy = 0;
                break;
            case 65:
                mod = tally.scorePanel;
                ox = -20, oy = -280;
                break;  // painted at (wo, 0)
            case 67:
                mod = bottomM;
                ox = oy = 0;
                break;  // the whole 640 logic width
            case 69:
                mod = 37;
                ox = oy = 0;
                break;
            case 71:
                mod = volumeM;
                ox = -60, oy = -300;
                break;  // behind the two sliders
            default: break;
            }
            m.moduleFrame(mod, ox, oy);
        }
        // Frames 80-90: the next-level marker, the clear star, the level-selection buttons and the
        // world map's arrows (at their touch places, the player standing at the logic offsets).
        Canvas marker(96, 96), clear(32, 32);
        marker.strokeRoundedRect(2, 2, 92, 92, 20, 6, palette::kYellow);
        drawIcon(clear, 0, 0, 32, Icon::Star, palette::kCyan);
        m.moduleFrame(m.module(marker), 0, 0);
        m.moduleFrame(m.module(clear), 0, 0);
        auto levelButton = [&](Rgba body, bool lit, Icon icon, bool withIcon) {
            Canvas c(96, 96);
            drawButton(c, 0, 0, 96, 96, "", body, lit);
            if (withIcon)
                drawIcon(c, 28, 28, 40, icon, palette::kCream);
            return m.moduleFrame(m.module(c), 0, 0);
        };
        const int open = levelButton(palette::kGreen, false, Icon::Star, false);
        const int locked = levelButton(palette::kSteel, false, Icon::Lock, true);
        const int finalOpen = levelButton(palette::kRed, false, Icon::Trophy, true);
        const int finalLocked = levelButton(palette::kSteel, false, Icon::Trophy, true);
        const int secret = levelButton(palette::kNight, false, Icon::Gift, true);
        const int beaten = levelButton(palette::kNight, true, Icon::Check, true);
        const int chosen = levelButton(palette::kYellow, true, Icon::Star, false);
        const int touched = levelButton(palette::kSky, true, Icon::Star, false);
        Canvas arrowL(60, 136), arrowR(60, 136);
        drawIcon(arrowL, 0, 38, 60, Icon::ArrowLeft, palette::kYellow);
        drawIcon(arrowR, 0, 38, 60, Icon::ArrowRight, palette::kYellow);
        FModule left, right;
        left.index = m.module(arrowL), left.x = 153, left.y = 271;
        right.index = m.module(arrowR), right.x = 427, right.y = 271;
        const int arrows = m.frame({left, right});
        // Stars twinkling at the island's place for the game modes, with the step arrows on the
        // carousel's two 60 x 80 touch zones, above and below the front entry.
        Canvas up(60, 80), down(60, 80);
        // The up arrow keeps to the bottom of its zone: its top half lies over the label of the
        // panel behind the front one.
        up.fillPolygon({{30, 44}, {50, 64}, {38, 64}, {38, 78}, {22, 78}, {22, 64}, {10, 64}}, palette::kYellow);
        down.fillPolygon({{30, 60}, {50, 34}, {38, 34}, {38, 16}, {22, 16}, {22, 34}, {10, 34}}, palette::kYellow);
        FModule upArrow, downArrow;
        upArrow.index = m.module(up), upArrow.x = 212 - 128, upArrow.y = 467 - 114;  // the anim stands at (128, 114)
        downArrow.index = m.module(down), downArrow.x = 212 - 128, downArrow.y = 657 - 114;
        std::vector<int> sparkles;
        for (int k = 0; k < 3; ++k) {
            Canvas sparkle(200, 120);
            for (int j = 0; j < 3; ++j)
                drawIcon(sparkle, 20 + 60 * j, (j + k) % 3 * 20 + 20, 40 - ((j + k) % 3) * 8, Icon::Star,
                         palette::kYellow);
            FModule stars;
            stars.index = m.module(sparkle);
            sparkles.push_back(m.frame({stars, upArrow, downArrow}));
        }
        // The ball that runs along the loading band: its player stands 42 px left of the band's
        // filled end and 526 px above it, so the ball sits on that end. It spins a little faster
        // as the loading gets on (anims 1 to 4).
        // The loading's backdrop: the menu background with a light plate where the prompt to tap
        // blinks (centred at x 320, y 770 of the logic screen, the player standing at its
        // origin): the prompt's sea-blue text reads on it, on two lines where the keys' or the
        // pad's wording is long. It keeps below the band's ridge.
        Canvas promptBack(210, 64);
        promptBack.fillRoundedRect(0, 0, 210, 64, 20, palette::kCream);
        promptBack.strokeRoundedRect(0, 0, 210, 64, 20, 3, palette::kSky);
        // The band runs along the ridge of a brick embankment (the ridge is the band's top edge,
        // from (0, 561) to (600, 831) of the 600 x 1024 screen): it is the road on top of the
        // slope, paved as the loading gets on and whole once only the tap is awaited, never a
        // stripe across an empty screen.
        Canvas bed(600, 340);
        const auto ridge = [](float x) { return 4 + x * 270 / 600; };
        bed.fillPolygon({{0, ridge(0)}, {600, ridge(600)}, {600, 340}, {0, 340}}, palette::kNight.withAlpha(200));
        // Rows of bricks, those the slope cuts cut along it a little under the ridge.
        const auto underRidge = [&](float x0, float y0, float x1, float y1, Rgba colour) {
            const auto cut = [&](float x) { return std::max(y0, ridge(x) + 5); };
            if (cut(x1) < y1)
                bed.fillPolygon({{x0, std::min(cut(x0), y1)}, {x1, cut(x1)}, {x1, y1}, {x0, y1}}, colour);
        };
        for (int row = 0; row * 24 < 340; ++row)
            for (int x = (row % 2) * -26; x < 600; x += 52) {
                const float top = float(10 + row * 24), left = float(std::max(0, x) + 2),
                            right = float(std::min(600, x + 52) - 2);
                underRidge(left, top + 2, right, top + 22, palette::kSky.shade(-0.35f).withAlpha(210));
                underRidge(left, top + 2, right, top + 5, palette::kSky.shade(-0.05f).withAlpha(210));
            }
        bed.line(0, ridge(0), 600, ridge(600), 4, palette::kCyan);
        FModule loadingBack, promptPlate, bandBed;
        loadingBack.index = background, loadingBack.x = 20, loadingBack.y = -32;
        promptPlate.index = m.module(promptBack), promptPlate.x = 320 - 105, promptPlate.y = 770 - 32;
        bandBed.index = m.module(bed), bandBed.x = 20, bandBed.y = 550 - 32;
        const int loadingBackdrop = m.frame({loadingBack, bandBed, promptPlate});
        std::vector<int> run;
        for (int k = 0; k < 4; ++k) {
            Canvas spin(44, 44);
            drawBall(spin, 22, 22, 18, palette::kCream);
            spin.shadedDisc(22 + (k == 1   ? 9
                                  : k == 3 ? -9
                                           : 0),
                            22 + (k == 0   ? -9
                                  : k == 2 ? 9
                                           : 0),
                            4, palette::kOrange);
            run.push_back(m.moduleFrame(m.module(spin), -20, -514));
        }
        for (int a = 0; a < 27; ++a) {
            switch (a) {
            case 1:
            case 2:
            case 3:
            case 4: m.anim(run, 6 - a); break;
            case 23:
            case 26: m.anim({loadingBackdrop}, 3); break;
            case 8: m.anim({open}, 3); break;
            case 9: m.anim({locked}, 3); break;
            case 11: m.anim({finalOpen}, 3); break;
            case 12: m.anim({finalLocked}, 3); break;
            case 14: m.anim({beaten}, 3); break;
            case 16: m.anim({secret}, 3); break;
            case 18:
                m.anim({sparkles[0], sparkles[1], sparkles[2], sparkles[1]}, 4);
                break;  // the game modes' decoration
            case 19: m.anim({arrows}, 3); break;
            case 20: m.anim({chosen}, 3); break;
            case 21: m.anim({touched}, 3); break;
            default: m.anim({a == 23 || a == 26 ? 22 : (a % 4) + 1, (a % 4) + 2}, 3); break;
            }
        }
        // Animation 27: the loading tip's label, on the bottom panel like frame 66 but taller.
        Canvas tipLabel(552, kTipLabelHeight);
        tipLabel.fillRoundedRect(0, 0, 552, float(kTipLabelHeight), 14, palette::kCream);
        m.anim({m.moduleFrame(m.module(tipLabel), -44, -kTipLabelTop)}, 3);
        return;
    }
    case 33:  // a pictogram per achievement, centred: the rows and the banner place them by their centre
        standard(m, {30, 0, 0, {}}, 30, [](int i) { return centred(achievementIcon(i)); });
        return;
    case 34: {
        Canvas normal(500, 120), lit(500, 120);
        drawPanel(normal, 0, 0, 500, 120);
        drawPanel(lit, 0, 0, 500, 120, palette::kSky, palette::kYellow);
        const int a = m.module(normal), b = m.module(lit);
        m.moduleFrame(a, 0, 0);
        m.moduleFrame(b, 0, 0);
        return;
    }
    case 35: {
        // Pre-drawn captions in Chinese, Japanese and Korean: blocks of 28 frames, each the
        // translation of the text the other languages draw on that brick (a setting's caption
        // with its on or off after a space).
        static const int kCaptionTexts[28][2] = {
            {319, 0}, {602, 0},  {747, 0},     {918, 0},     {912, 0},   {911, 0},   {919, 0},
            {0, 0},   {0, 0},    {1000, 1130}, {1000, 1131}, {921, 0},   {916, 0},   {0, 0},
            {0, 0},   {1128, 0}, {1129, 0},    {914, 232},   {914, 233}, {915, 232}, {915, 233},
            {235, 0}, {236, 0},  {953, 0},     {240, 0},     {954, 0},   {956, 0},   {952, 0}};
        std::vector<std::vector<std::string>> captions(3, std::vector<std::string>(28));
        for (int l = 0; l < 3; ++l) {
            const std::vector<std::string> texts = languageTexts(5 + l).texts;
            for (int k = 0; k < 28; ++k) {
                const auto& ids = kCaptionTexts[k];
                if (ids[0])
                    captions[size_t(l)][size_t(k)] =
                        texts[size_t(ids[0])] + (ids[1] ? " " + texts[size_t(ids[1])] : std::string());
            }
        }
        // They are painted unturned at their brick's caption marker (brick 1's 20 pixels left of
        // it): each is centred on the face of the brick that shows it, in the signs' dark ink.
        standard(m, {84, 0, 0, {}}, 84, [&captions](int i) {
            struct Towards {
                int dx, dy;
            };
            static constexpr Towards kFace[3] = {{-85, 62}, {-181, 80}, {-170, 70}};
            auto brickOf = [](int k) {
                switch (k) {
                case 23:
                case 4:
                case 21:
                case 9:
                case 10:
                case 15: return 1;
                case 0:
                case 2:
                case 5:
                case 25:
                case 26:
                case 11:
                case 16: return 2;
                default: return 0;
                }
            };
            // A caption as wide as the canvas ran past its brick's face. The picture keeps only
            // its ink, so the game can tell a caption that would not fit.
            const int brick = brickOf(i % 28);
            Canvas c(240, 40);
            cjk().drawCentred(c, captions[i / 28][i % 28], 120, 20, 28, palette::kInk, sign_faces::kFaceWidth[brick]);
            const Towards& t = kFace[brick];
            const Canvas::Box ink = c.inkBox();
            return Picture{c.crop(ink.x, ink.y, ink.w, ink.h), 120 - t.dx - ink.x, 20 - t.dy - ink.y};
        });
        return;
    }
    case 36: {
        standard(m, {9, 0, 0, {}}, 9, [](int i) {
            // A flag fills its 141 x 132 cell of the grid; players look for their language's own
            // name, in its own script, whatever language the game is in.
            Canvas c(141, 132);
            const Rgba a = palette::brick(i * 3), b = palette::brick(i * 3 + 5);
            c.fillRoundedRect(0, 0, 141, 132, 10, a);
            c.fillRect(47, 0, 47, 132, b);
            c.strokeRoundedRect(0, 0, 141, 132, 10, 4, palette::kInk);
            const std::string name = ownLanguageName(i);
            const size_t cut = name.find('\n');
            const formats::Typeface& face = faceOf(i, true);
            c.fillRoundedRect(8, 38, 125, 56, 8, palette::kCream);
            if (cut == std::string::npos) {
                face.drawCentred(c, name, 70, 66, kFlagNameSize, palette::kInk, kFlagNameWidth);
            } else {
                face.drawCentred(c, name.substr(0, cut), 70, 53, kFlagNameSize - 4, palette::kInk, kFlagNameWidth);
                face.drawCentred(c, name.substr(cut + 1), 70, 79, kFlagNameSize - 4, palette::kInk, kFlagNameWidth);
            }
            return centred(c);
        });
        return;
    }
    case 38: {
        m.reserveMarkers({2});
        Canvas banner(500, 90);
        drawPanel(banner, 0, 0, 500, 90, palette::kNight, palette::kYellow);
        const int b = m.module(banner);
        m.ensureModules(3);
        std::vector<int> frames;
        for (int k = 0; k < 3; ++k) {
            FModule body, anchor;
            // The hubs play it at the logic offsets: the banner stands at the top of the design
            // area, its text marker at the banner's centre.
            body.index = b;
            body.x = 320 - 250;
            body.y = 20 - (2 - k) * 20;
            anchor.index = 2;
            anchor.x = 320;
            anchor.y = 65 - (2 - k) * 20;
            frames.push_back(m.frame({body, anchor}));
        }
        m.anim({frames[0]}, 2);
        m.anim({frames[0], frames[1], frames[2]}, 2);
        m.anim({frames[2], frames[1], frames[0]}, 2);
        m.anim({frames[2]}, 4);
        return;
    }
    default:
        // Rows the game never loads: a small labelled tile keeps the file valid.
        standard(m, {1, 1, 0, {}}, 1,
                 [row](int) { return topLeft(label(96, 40, std::to_string(row), palette::kSteel)); });
        return;
    }
}

// ---- packs 4, 7, 8, 10, 11, 12 ------------------------------------------------------------

void makeOther(SpriteMaker& m, const std::string& pack, int row)
{
    if (pack == PACK_SPRITE) {  // the company logo, centred on black
        Canvas c(420, 140);
        bold().drawCentred(c, "QUENDRAX", 210, 56, 64, palette::kCream, 400);
        sans().drawCentred(c, "studio", 210, 112, 26, palette::kCyan, 400);
        m.pictureFrame(c, 210, 70);
        m.anim({0}, 30);
        return;
    }
    if (pack == PACK_HOSTS) {  // the location's host, standing on the picture's bottom edge
        m.pictureFrame(hostPicture(row), 0, 0);
        return;
    }
    if (pack == PACK_SHOP) {  // 28 gifts: a gallery picture and a falling picture per language
        static const char* langs[] = {"EN", "FR", "DE", "IT", "ES", "CN", "JP", "KO", "BR"};
        for (int g = 0; g < 28; ++g) {
            Canvas blank(4, 4);
            m.pictureFrame(blank, 0, 0);
            Canvas picture(120, 120);
            drawPanel(picture, 0, 0, 120, 120, palette::brick(g).shade(-0.4f), palette::brick(g));
            drawIcon(picture, 20, 10, 80, Icon::Gift, palette::brick(g + 3));
            bold().drawCentred(picture, std::to_string(g + 1), 60, 104, 18, palette::kCream);
            m.pictureFrame(picture, 60, 60);  // centred on the gallery's plate
            for (int l = 0; l < 9; ++l) {
                Canvas falling(48, 48);
                drawIcon(falling, 0, 0, 48, Icon::Gift, palette::brick(g + 3));
                bold().drawCentred(falling, langs[l], 24, 40, 12, palette::kInk);
                m.pictureFrame(falling, 24, 24);
            }
        }
        return;
    }
    if (pack == PACK_BACKGROUND_OBJECTS) {  // each location's place, drawn as a layered set
        makeScenerySet(m, sceneOfSet(row));
        return;
    }
    standard(m, {8, 8, 0, {}}, 8, [row](int i) {
        Canvas c(48, 48);
        drawBrick(c, 0, 0, 48, 48, palette::brick(row + i), BrickMark::None);
        return topLeft(c);
    });
}

}  // namespace

std::vector<SpriteEntry> addSprites(DataFolder& folder)
{
    AtlasSet atlases;
    std::vector<SpriteEntry> entries;
    std::vector<std::unique_ptr<SpriteMaker>> makers;  // one a written sprite, in entry order
    std::set<std::string> done;
    for (const SPackTable& table : PACK_TABLES) {
        if (!table.textures)
            continue;
        const std::string pack = table.folder;
        if (pack == PACK_FONT)
            continue;  // fonts are drawn from the typeface, not here
        const std::string folderName = sprites::ModeFolder(table.folder);
        for (int row = 0; row < table.count; ++row) {
            const std::string name = table.names[row];
            if (name.empty() || !done.insert(folderName + "/" + name).second)
                continue;
            makers.push_back(std::make_unique<SpriteMaker>(atlases, table.textures[row]));
            SpriteMaker& maker = *makers.back();
            if (pack == PACK_SPRITES_INGAME)
                makePack9(maker, row == 71 ? 67 : row);
            else if (pack == PACK_GUISPRITES)
                makePack15(maker, row == 17 ? 24 : row);
            else
                makeOther(maker, pack, row);
            if (maker.frameCount() == 0)
                maker.pictureFrame(Canvas(2, 2), 0, 0);
            // Every image a sprite lists is opened with it: one no module uses still exists.
            for (const std::string& t : maker.textures())
                if (atlases[atlasName(t)].empty())
                    atlases[atlasName(t)].add(Canvas(4, 4));
            const std::string path = folderName + "/" + name + ".bsprite";
            SpriteEntry e{pack, row, path, {}, {}};
            for (const std::string& t : maker.textures())
                e.images.push_back(folderName + "/" + atlasName(t) + ".png");
            entries.push_back(e);
        }
    }
    // Frost Peaks plays on the first location's background set: its own scene goes into a
    // texture of the same layout, which the game opens for that location.
    for (const Canvas& piece : sceneryPieces(kFrostPeaks))
        atlases[kFrostBackground].add(piece);
    // Every piece is in: the atlases are packed and the sprites written with their places.
    atlases.pack();
    for (size_t i = 0; i < makers.size(); ++i) {
        makers[i]->place();
        entries[i].sprite = makers[i]->sprite();
        const std::vector<uint8_t> bytes = sprites::Write(entries[i].sprite);
        folder.put(entries[i].path, std::string(bytes.begin(), bytes.end()));
    }
    // The brick sheet in every location's variant and its white flash look; the HUD bar likewise.
    const auto recolour = [](Rgba tint, float k) {
        return [tint, k](Rgba p) { return Rgba::mix(p, tint.withAlpha(p.a), k); };
    };
    // Each location's side walls are its own, drawn over the recoloured sheet.
    for (int act = 2; act <= 7; ++act) {
        std::vector<AtlasSet::Redrawn> walls;
        for (int part = 0; part < 3; ++part)
            walls.push_back({sceneWallTile(0, WallPart(part)), sceneWallTile(act - 1, WallPart(part))});
        atlases.derive("bricks_all_act" + std::to_string(act), "bricks_all_act1",
                       recolour(palette::location(act - 1), 0.25f), std::move(walls));
    }
    atlases.derive("bricks_all_light", "bricks_all_act1", recolour(palette::kWhite, 0.7f));
    for (const char* bar : {"UI_bar_2", "UI_bar_3", "UI_bar_4", "UI_bar_6", "UI_bar_7"})
        atlases.derive(bar, "UI_bar", recolour(palette::location(bar[7] - '1'), 0.3f));
    // Each atlas goes into every folder whose sprites name it.
    std::map<std::string, std::set<std::string>> foldersOf;
    for (const SpriteEntry& e : entries)
        for (const std::string& image : e.images)
            foldersOf[image.substr(image.find('/') + 1)].insert(image.substr(0, image.find('/')));
    for (const auto& [name, canvas] : atlases.render()) {
        std::set<std::string> folders = foldersOf[name + ".png"];
        if (name.rfind("bricks_all", 0) == 0)
            folders.insert(sprites::ModeFolder(PACK_SPRITES_INGAME));
        if (name.rfind("UI_bar", 0) == 0)
            folders.insert(sprites::ModeFolder(PACK_GUISPRITES));
        if (name == kFrostBackground)
            folders.insert(sprites::ModeFolder(PACK_BACKGROUND_OBJECTS));
        const std::string png = canvas.encode(".png");
        for (const std::string& f : folders)
            folder.put(f + "/" + name + ".png", png);
    }
    return entries;
}

}  // namespace qdata
