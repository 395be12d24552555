#include "BigBricks.h"

#include "game/level/BrickTypes.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace qdata::bigbricks {

using namespace bricktypes;

namespace {

constexpr int kCellPx = 24;
// The bevel of a one-cell brick: a bigger brick keeps it, so that its edge reads as any brick's.
constexpr float kBevel = 4;

struct Look {
    int row;
    int w, h;  // cells drawn; a look laid out at any size is drawn 3 x 3 and its middles repeat
    bool hole;
    std::function<void(Canvas&)> draw;
};

const Rgba kInkLine = palette::kInk.withAlpha(200), kLight = palette::kCream.withAlpha(200);

void ring(Canvas& c)
{
    // A frame of eight cells round a hole the ball passes through: the hole's rim lit where it
    // faces the light (its bottom and right), a groove round the frame.
    const Rgba face = palette::kSky;
    drawBrick(c, 0, 0, 72, 72, face, BrickMark::None, kBevel);
    c.fillPolygon({{20, 20}, {52, 20}, {48, 24}, {24, 24}, {24, 48}, {20, 52}}, face.shade(-0.3f));
    c.fillPolygon({{52, 20}, {52, 52}, {20, 52}, {24, 48}, {48, 48}, {48, 24}}, face.shade(0.45f));
    c.fillRect(24, 24, 24, 24, Rgba(0, 0, 0, 0));
    c.strokeCircle(36, 36, 27, 2, kLight);
}

void circle(Canvas& c)
{
    c.fillCircle(24, 24, 23.5f, palette::kSky.shade(-0.45f));
    c.shadedDisc(24, 24, 21, palette::kSky);
    c.shadedDisc(24, 24, 12, palette::kCyan);
}

void heavyLoad(Canvas& c)
{
    drawBrick(c, 0, 0, 48, 48, palette::kSteel.shade(-0.2f), BrickMark::None, kBevel);
    c.strokeCircle(24, 15, 7, 3, palette::kInk);
    c.fillPolygon({{11, 21}, {37, 21}, {41, 40}, {7, 40}}, palette::kInk.shade(0.2f));
}

// Broken once: the damaged colour with a crack down its middle column, which joins itself
// whether the middle row is laid or not.
void damaged(Canvas& c)
{
    drawBrick(c, 0, 0, 72, 72, palette::brick(3).shade(-0.15f), BrickMark::None, kBevel);
    const formats::Point crack[] = {{31, 4}, {34, 12}, {39, 18}, {36, 24}, {36, 48}, {41, 55}, {37, 62}, {40, 68}};
    for (size_t k = 0; k + 1 < std::size(crack); ++k)
        c.line(crack[k].x, crack[k].y, crack[k + 1].x, crack[k + 1].y, 1.5f, kInkLine);
    c.line(34, 12, 27, 16, 1.5f, kInkLine);
    c.line(39, 18, 45, 21, 1.5f, kInkLine);
    c.line(41, 55, 46, 52, 1.5f, kInkLine);
}

void slab(Canvas& c, Rgba colour, BrickMark mark) { drawBrick(c, 0, 0, c.width(), c.height(), colour, mark, kBevel); }

const std::vector<Look>& looks()
{
    static const std::vector<Look> all = {
        {kRing, 3, 3, true, ring},
        {kCircle, 2, 2, false, circle},
        {kHeavyLoad, 2, 2, false, heavyLoad},
        {kVariable, 3, 3, false, [](Canvas& c) { slab(c, palette::kPurple.shade(-0.1f), BrickMark::None); }},
        {kWide, 2, 1, false, [](Canvas& c) { slab(c, palette::kRed, BrickMark::None); }},
        {kBlock, 3, 2, false, [](Canvas& c) { slab(c, palette::kOrange.shade(-0.1f), BrickMark::MultiHit); }},
        {kTall, 1, 2, false, [](Canvas& c) { slab(c, palette::kYellow, BrickMark::None); }},
        {kDamagedBlock, 3, 3, false, damaged},
    };
    return all;
}

// The cell of a look's n that nine-part k shows, or -1 when a brick of n cells lays none there.
int cellOf(int k, int n) { return k == 0 ? 0 : k == 2 ? (n >= 2 ? n - 1 : -1) : (n >= 3 ? 1 : -1); }

struct PieceAt {
    size_t look;
    int i, j;  // nine-part
};

// Frame of every nine-part of every look (-1 for none), and what each piece frame shows.
struct Table {
    std::vector<std::vector<int>> parts;  // [look][3 * j + i]
    std::vector<PieceAt> pieces;          // by frame - kDamagedFrame
    int frames = kDamagedFrame + 1;
};

const Table& table()
{
    static const Table t = [] {
        Table out;
        for (size_t l = 0; l < looks().size(); ++l) {
            const Look& look = looks()[l];
            std::vector<int> parts(9, -1);
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    if (cellOf(i, look.w) < 0 || cellOf(j, look.h) < 0 || (look.hole && i == 1 && j == 1))
                        continue;
                    int& frame = parts[size_t(3 * j + i)];
                    if (i == 0 && j == 0)
                        frame = look.row == kDamagedBlock ? kDamagedFrame : look.row;
                    else
                        frame = out.frames++;
                    if (frame < kDamagedFrame)
                        continue;
                    out.pieces.resize(std::max(out.pieces.size(), size_t(frame - kDamagedFrame + 1)));
                    out.pieces[size_t(frame - kDamagedFrame)] = {l, i, j};
                }
            out.parts.push_back(parts);
        }
        return out;
    }();
    return t;
}

int lookOfRow(int row)
{
    for (size_t l = 0; l < looks().size(); ++l)
        if (looks()[l].row == row)
            return int(l);
    return -1;
}

Canvas pieceOf(size_t l, int i, int j)
{
    const Look& look = looks()[l];
    Canvas whole(look.w * kCellPx, look.h * kCellPx);
    look.draw(whole);
    return whole.crop(cellOf(i, look.w) * kCellPx, cellOf(j, look.h) * kCellPx, kCellPx, kCellPx);
}

}  // namespace

int Frames() { return table().frames; }

bool Part(int row, int i, int j, int& frame)
{
    const int l = lookOfRow(row);
    if (l < 0 || i < 0 || i > 2 || j < 0 || j > 2)
        return false;
    frame = table().parts[size_t(l)][size_t(3 * j + i)];
    return true;
}

bool Piece(int frame, Canvas& out)
{
    if (frame >= kDamagedFrame && frame < Frames()) {
        const PieceAt& p = table().pieces[size_t(frame - kDamagedFrame)];
        out = pieceOf(p.look, p.i, p.j);
        return true;
    }
    const int l = lookOfRow(frame);
    if (l < 0 || frame == kDamagedBlock)
        return false;
    out = pieceOf(size_t(l), 0, 0);
    return true;
}

}  // namespace qdata::bigbricks
