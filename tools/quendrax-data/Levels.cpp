#include "Levels.h"

#include "BrickCatalogue.h"

#include "tools/formats/LevelText.h"
#include "tools/formats/PackFolderWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace qdata {

namespace {

using namespace bricks;

constexpr int kWidth = 25;
constexpr int kStoryLevels = 91;
constexpr int kSecretLevels = 14;
constexpr int kLevelsPerLocation = 13;
constexpr int kStructureTemplates = 19;  // items 111 + t
constexpr int kMiniMapTemplates = 32;    // items 134 + t
// The densest level: a wall of 570 one-cell bricks, every group slot used.
constexpr int kDensestLevel = 50;
// The level's view under the HUD (px): a camera limit is at least this high.
constexpr int kViewHeight = 850;
constexpr int kGroupSlots = 570;
// The Vampire's racket line, and how far below the glass shows everything (px).
constexpr int kMirrorRacketY = 380, kMirrorOffset = 336;
// Boss kind of each location: Gel, Snake, Thrower, Lockon, Escaping, Gel brothers, Vampire.
constexpr int kBossKind[7] = {4, 1, 11, 9, 5, 6, 13};
// The Escaping's climb: structures 0 (the top, 41 rows) and 1 (20 rows) make the looping strip,
// structure 2 repeats 0 below them; its templates are mini-map items 134 + t.
constexpr int kClimbTemplate = 26, kClimbMiddleTemplate = 27;
constexpr int kClimbRows = 41, kClimbMiddleRows = 20;
constexpr int kClimbRacketY = 760;  // below the view's top: the racket climbs with the camera

// A small deterministic generator: the same levels on every run.
struct Lcg {
    uint32_t s;
    int next(int n)
    {
        s = s * 1103515245u + 12345u;
        return int((s >> 16) % uint32_t(n));
    }
};

// A map of tiles (-1 empty) drawn one character a tile by the text form.
struct Grid {
    int w, h;
    std::vector<int> cells;
    Grid(int w_, int h_) : w(w_), h(h_), cells(size_t(w_ * h_), -1) {}
    int& at(int x, int y) { return cells[size_t(y * w + x)]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    bool freeBox(int x, int y, int bw, int bh)
    {
        for (int j = 0; j < bh; ++j)
            for (int i = 0; i < bw; ++i)
                if (!inside(x + i, y + j) || at(x + i, y + j) != -1)
                    return false;
        return true;
    }
    // A type of fixed size bw x bh: its tile at the corner, the other cells empty.
    bool place(int x, int y, int tile, int bw = 1, int bh = 1)
    {
        if (!freeBox(x, y, bw, bh))
            return false;
        for (int j = 0; j < bh; ++j)
            for (int i = 0; i < bw; ++i)
                at(x + i, y + j) = -2;  // taken
        at(x, y) = tile;
        return true;
    }
    std::string text() const
    {
        static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        std::map<int, char> chars;
        std::ostringstream legend, rows;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int t = cells[size_t(y * w + x)];
                if (t < 0) {
                    rows << '.';
                    continue;
                }
                auto it = chars.find(t);
                if (it == chars.end()) {
                    if (chars.size() + 1 >= sizeof kChars)
                        throw std::runtime_error("too many tiles in one map");
                    it = chars.emplace(t, kChars[chars.size()]).first;
                    legend << "legend " << it->second << " " << t << "\n";
                }
                rows << it->second;
            }
            rows << "\n";
        }
        return "size " + std::to_string(w) + " " + std::to_string(h) + "\n" + legend.str() + "map\n" + rows.str();
    }
};

struct Records {
    std::ostringstream out;
    Records& operator()(const std::string& line)
    {
        out << "rec " << line << "\n";
        return *this;
    }
};

std::string n(int v) { return std::to_string(v); }

// A racket's extra range: the game lets a racket's ends travel (its width + extra) / 2 either
// side of its start, so this much more than its own width lets a racket of that size at x reach
// the nearer side of the level, and the farther one as well when it starts in the middle.
int racketRange(int x, int size)
{
    static const int kRacketWidth[6] = {90, 120, 140, 158, 162, 172};
    const int width = kRacketWidth[size] * 3 / 4;
    return std::max(0, 2 * std::min(x, kWidth * 24 - x) - width);
}

// A flat racket record: id, start x, y, size, orientation (0 bottom, 1 top), start racket,
// protagonist; enabled, ranging over the whole width of the level.
std::string racketRecord(int id, int x, int y, int size, int orientation, bool start, bool protagonist)
{
    return "35 id=" + n(id) + " x=" + n(x) + " y=" + n(y) + " f9=" + n(racketRange(x, size)) + " f11=" + n(start) +
           " f13=" + n(size) + " f15=" + n(orientation) + " f17=" + n(protagonist) + " f19=1";
}

// The shape of plain bricks: one of eight figures, by level.
void drawShape(Grid& g, int level, int top, int rows)
{
    const int shape = level % 8;
    for (int y = top; y < top + rows; ++y) {
        for (int x = 1; x < g.w - 1; ++x) {
            const int dx = x - g.w / 2, dy = y - top;
            bool on = false;
            switch (shape) {
            case 0: on = true; break;                                                    // band
            case 1: on = std::abs(dx) <= dy + 1; break;                                  // pyramid
            case 2: on = std::abs(dx) + std::abs(dy - rows / 2) <= rows / 2 + 2; break;  // diamond
            case 3: on = (x + y) % 2 == 0; break;                                        // checker
            case 4: on = dy % 2 == 0; break;                                             // stripes
            case 5: on = x % 3 != 0; break;                                              // columns
            case 6: on = std::abs(dx) >= rows - dy - 1; break;                           // valley
            default: on = dy == 0 || dy == rows - 1 || x == 1 || x == g.w - 2; break;    // frame
            }
            const int colour = (level + dy) % 16;
            if (on)
                g.at(x, y) = kPlain + (colour == 3 ? 4 : colour);  // colour 3 is the damaged look
        }
    }
}

// Tiles of the location's classes, scattered over the shape's bricks.
void sprinkle(Grid& g, Lcg& rng, const std::vector<int>& tiles, int count, int top, int rows)
{
    for (int k = 0; k < count; ++k) {
        const int tile = tiles[size_t(rng.next(int(tiles.size())))];
        const BrickType& t = Types()[size_t(tile)];
        for (int tries = 0; tries < 20; ++tries) {
            const int x = 1 + rng.next(g.w - 2), y = top + rng.next(rows);
            if (g.at(x, y) < 0 && t.w * t.h == 1)
                continue;
            // A larger type takes its whole box; the bricks it covers give way.
            const int bw = std::max(1, t.w), bh = std::max(1, t.h);
            bool fits = true;
            for (int j = 0; j < bh && fits; ++j)
                for (int i = 0; i < bw && fits; ++i)
                    fits = g.inside(x + i, y + j) && g.at(x + i, y + j) != -2 && g.at(x + i, y + j) < 16;
            // A heavy load falls as soon as nothing holds it: it goes on bricks, so that it
            // waits for the ball instead of dropping onto the racket's line at the start.
            for (int i = 0; i < bw && fits && tile == kHeavyLoad; ++i)
                fits = g.inside(x + i, y + bh) && g.at(x + i, y + bh) >= 0;
            if (!fits)
                continue;
            for (int j = 0; j < bh; ++j)
                for (int i = 0; i < bw; ++i)
                    g.at(x + i, y + j) = -2;
            g.at(x, y) = tile;
            break;
        }
    }
}

// Empty cells marked taken become empty again.
void settle(Grid& g)
{
    for (int& c : g.cells)
        if (c == -2)
            c = -1;
}

std::vector<int> classTiles(int location)
{
    std::vector<int> t;
    auto add = [&](std::initializer_list<int> tiles) { t.insert(t.end(), tiles); };
    if (location == 0 || location == 6)
        add({kStrong, kStrong + 5, kExplosive, kGiftBox, kBonus});
    if (location == 1 || location == 6)
        add({kIron, kOneSideIron, kOneSideIron + 1, kGate, kGate + 1, kGate + 2, kGate + 3, kPuck});
    if (location == 2 || location == 6)
        add({kDiagonal, kDiagonal + 1, kDiagonal + 2, kDiagonal + 3, kDiagonal + 5, kRing});
    if (location == 3 || location == 6)
        add({kFreeze, kFreeze, kMetal});
    if (location == 4 || location == 6)
        add({kCircle, kRegenerating, kRegenerating});
    if (location == 5 || location == 6)
        add({kBinary, kHeavyLoad, kStar});
    return t;
}

// The win: a disabled win zone over the level, switched on by event 1 of the script, which the
// clear-zone trigger over the bricks raises.
void winByClearZone(Records& r, int h)
{
    r("40 id=1 x=0 y=0 f7=600 f9=" + n(h * 24) + " f11=0");
    r("81 id=2 x=0 y=0 f7=1 f9=600 f11=" + n(h * 24) + " f13=1");
}

// The Snake's ways, in path order 30-35: two loops of the second stage (clockwise, then the
// other way), the main loop, the attack loop down to the racket, the way up through the bricks
// where the mouth opens, and the entry past the star 60 px above the Snake. Turbos wait off
// until the mouth opens: two on the first loop, and a fire lane up the right wall and back along
// the top, long enough for a ball to catch fire in it, that sends it down the left side where the
// Snake climbs its loops with its mouth ahead.
void snakeWays(Records& r)
{
    std::vector<std::vector<std::pair<int, int>>> ways(6);
    for (int i = 0; i < 12; ++i) {
        const double a = 2 * 3.14159265358979 * i / 12;
        ways[0].push_back({300 + int(200 * std::cos(a)), 420 + int(200 * std::sin(a))});
        ways[1].push_back({300 + int(160 * std::cos(-a)), 420 + int(230 * std::sin(-a))});
    }
    ways[2] = {{300, 250}, {450, 280}, {520, 400}, {450, 520}, {300, 550}, {150, 520}, {80, 400}, {150, 280}};
    ways[3] = {{300, 260}, {420, 450}, {400, 660}, {300, 735}, {200, 660}, {180, 450}};
    ways[4] = {{300, 260}, {300, 200}, {300, 120}, {200, 150}, {150, 250}};
    ways[5] = {{300, 380}, {200, 330}, {300, 240}, {420, 200}, {480, 300}, {420, 380}, {300, 260}};
    int path = 30;
    for (const auto& way : ways) {
        r("49 id=" + n(path++) + " x=" + n(way.front().first) + " y=" + n(way.front().second));
        for (size_t k = 1; k + 1 < way.size(); ++k)
            r("50 x=" + n(way[k].first) + " y=" + n(way[k].second));
        r("51 x=" + n(way.back().first) + " y=" + n(way.back().second));
    }
    r("45 id=4 x=120 y=500 f7=1 f9=0");
    r("45 id=5 x=480 y=500 f7=5 f9=0");
    int id = 40;
    for (int y = 730; y >= 170; y -= 70)
        r("45 id=" + n(id++) + " x=590 y=" + n(y) + " f7=0 f9=0");  // up
    for (int x = 520; x >= 240; x -= 70)
        r("45 id=" + n(id++) + " x=" + n(x) + " y=80 f7=3 f9=0");  // left
    r("45 id=" + n(id++) + " x=170 y=80 f7=4 f9=0");               // turning down
    r("45 id=" + n(id) + " x=100 y=80 f7=5 f9=0");
}

// The Gel brothers' ways round the centre racket at (300, 420): path 30 laps twice, over the
// arena's upper row (y 228) and then its lower row (y 252), so that circling rebuilds every
// arena brick; path 31 is the same way backwards; path 32 crosses the middle where the centre
// racket stands. Target point 1 is at the top of the lap, target point 0 at its bottom.
void brothersPaths(Records& r)
{
    const int lap[11][2] = {{380, 228}, {220, 228}, {130, 330}, {150, 520}, {300, 600}, {470, 450},
                            {380, 252}, {220, 252}, {120, 420}, {300, 610}, {480, 420}};
    for (int path = 0; path < 2; ++path) {
        for (int k = 0; k < 11; ++k) {
            const int* node = lap[path == 0 ? k : 10 - k];
            const char* code = k == 0 ? "49 id=" : k == 10 ? "51" : "50";
            r(std::string(code) + (k == 0 ? n(30 + path) : "") + " x=" + n(node[0]) + " y=" + n(node[1]));
        }
    }
    // The re-formed Gel takes path 32 from its nearest node and must run over the centre racket
    // wherever that is: every node leads on to the last sweep across the racket's row.
    // It keeps clear of the enemy area's edges, which would turn it aside, and passes by the
    // brothers' places on the joined form.
    const int middle[11][2] = {{300, 262}, {300, 420}, {300, 520}, {460, 420}, {140, 420}, {300, 262},
                               {300, 520}, {200, 350}, {400, 500}, {140, 420}, {460, 420}};
    for (int k = 0; k < 11; ++k) {
        const char* code = k == 0 ? "49 id=32" : k == 10 ? "51" : "50";
        r(std::string(code) + " x=" + n(middle[k][0]) + " y=" + n(middle[k][1]));
    }
    r("53 x=300 y=600");
    r("53 x=300 y=240");
}

std::string storyLevel(int level)
{
    const bool secret = level >= kStoryLevels;
    const int location = secret ? (level - kStoryLevels) / 2 : level / kLevelsPerLocation;
    const int position = secret ? 0 : level % kLevelsPerLocation;
    const bool boss = !secret && position == 12;
    const bool climb = boss && kBossKind[location] == 5;
    Lcg rng{uint32_t(level * 7919 + 17)};
    // Location 3 scrolls: taller than 850 px, but its boss fights in one screen; the Escaping's
    // climb is its three structures tall.
    const int h = climb ? 2 * kClimbRows + kClimbMiddleRows : location == 3 && !boss ? 44 : 34;
    Grid g(kWidth, h);
    // A location opens with a short level of six rows, a couple of minutes' play; the later ones
    // grow a row every second level, up to ten. The secret levels are as deep as a middle one.
    const int top = 3, rows = boss ? 3 : secret ? 8 : position == 0 ? 6 : std::min(10, 6 + (position + 1) / 2);
    // The Gel brothers' level is open: the arena is their own.
    const bool brothers = boss && kBossKind[location] == 6;
    if (!climb && !brothers)
        drawShape(g, level, top, rows);
    if (level == kDensestLevel)
        for (int c = 0; c < kGroupSlots; ++c)
            g.at(c % kWidth, top + c / kWidth) = kPlain + c % 3;
    if (!boss && level != kDensestLevel) {
        sprinkle(g, rng, classTiles(location), 4 + position, top, rows);
        const int below = top + rows + 1;
        if (location == 0 || location == 6) {
            // A brick sized by its markers: the row ends at column 13, the column at the next row.
            g.at(10, below) = kVariable, g.at(13, below) = kRowEnd, g.at(10, below + 1) = kColumnEnd;
        }
        if (location == 4 || location == 6) {
            // Two quarter arcs: radius 5 at 0 degrees and radius 3 at 180.
            g.at(6, below + 6) = kArc + 4;
            g.at(18, below + 3) = kArc + 2;
        }
    }
    Records r;
    std::ostringstream extra;
    const int bottom = (h - 2) * 24;
    // The Vampire's level plays in its upper half: the lower half is the mirror's.
    const bool mirrored = boss && kBossKind[location] == 13;
    const int racketY = mirrored ? kMirrorRacketY : climb ? kClimbRacketY : bottom;
    if (brothers) {
        // The Gel brothers' rackets: the centre one in the middle of their circle, then one at
        // the bottom and one at the top, which enter after the intro.
        r(racketRecord(1, 300, 420, 1, 0, true, true));
        r(racketRecord(2, 300, bottom, 1, 0, false, true));
        r(racketRecord(3, 300, 40, 1, 1, false, true));
    } else {
        r(racketRecord(1, 300, racketY, 1, 0, true, true));
    }
    if (!boss) {
        winByClearZone(r, h);
        // Items and the location's objects.
        r("20 x=" + n(24 * (g.w / 2) + 12) + " y=" + n(24 * top + 12) + " f7=" + n(level % 20) + " f9=1");
        if (position == 4)
            r("21 x=" + n(24 * 3 + 12) + " y=" + n(24 * top + 12) + " f7=" + n(1 + location * 3 % 40) + " f9=1");
        switch (location) {
        case 0:
            // Past the first level, an Anger and an Eater pace below the bricks, clear of the
            // variable brick.
            if (position > 0) {
                const std::string y = n(24 * (top + rows + 4));
                r("48 id=3 x=150 y=" + y + " f7=1 f9=0 f11=-100 f13=-40 f15=200 f17=80 f19=2 f21=3");
                r("48 id=4 x=450 y=" + y + " f7=1 f9=2 f11=-100 f13=-40 f15=200 f17=80 f19=2 f21=3");
            }
            break;
        case 1:
            r("48 id=3 x=300 y=" + n(24 * (top + rows + 2)) + " f7=1 f9=0 f11=-150 f13=-40 f15=300 f17=80 f19=2 f21=3");
            r("45 id=4 x=120 y=" + n(24 * (top + rows + 5)) + " f7=1 f9=1");
            break;
        case 2:
            r("48 id=3 x=300 y=" + n(24 * (top + rows + 2)) + " f7=1 f9=2 f11=-150 f13=-40 f15=300 f17=80 f19=2 f21=3");
            // A chain hanging free left of the enemy's beat, below the bricks, and a wave over
            // the shape's first two rows that ripples long enough to be seen.
            r("22 id=5 x=60 y=" + n(24 * (top + rows + 1)) + " f7=0 f9=4 f11=10 f13=0 f15=5 f17=16 f19=1");
            r("52 id=6 x=0 y=" + n(24 * top) + " f7=600 f9=48 f11=16 f13=2 f15=400");
            r("39 id=7 x=0 y=" + n(bottom + 30) + " f7=600 f9=20 f11=0 f13=1");
            break;
        case 3: {
            r("85 id=8 x=300 y=" + n(24 * (top + rows + 4)) + " f7=1 f9=0 f11=2");
            // The vortex cannon charges the fire ball that the freeze bricks need: it stands on the
            // ball's way up from the racket.
            r("47 id=9 x=420 y=" + n(24 * (top + rows + 8)) + " f7=1");
            // The tall level: two camera limits a view high, the bricks' at the top and the
            // racket's at the foot, each entered through its own half of the level; a camera
            // flight from the bricks down to the racket with a text, and a percentage trigger
            // that the initial event turns on.
            const int half = h * 12, foot = h * 24 - kViewHeight;
            r("36 id=0 x=0 y=0 f7=600 f9=" + n(kViewHeight) + " f11=1 f13=0 f15=0 f17=600 f19=" + n(half));
            r("36 id=1 x=0 y=" + n(foot) + " f7=600 f9=" + n(kViewHeight) + " f11=1 f13=0 f15=" + n(half - foot) +
              " f17=600 f19=" + n(half));
            r("41 x=300 y=" + n(24 * top) + " f7=800 f9=0 f11=1 f13=361");
            r("41 x=300 y=" + n(bottom) + " f7=300 f9=1200 f11=0 f13=-1");
            r("82 id=16 x=0 y=0 f7=0 f9=50 f11=3");
            r("84 id=17 x=0 y=0 f7=4");
            break;
        }
        case 4:
            r("46 id=10 x=450 y=" + n(24 * (top + rows + 4)) + " f7=72 f9=72 f11=2 f15=1");
            // The mini map's bricks count for the win: it is switched on as the level starts.
            r("3 id=11 x=48 y=" + n(24 * (top + rows + 2)) + " f7=" + n(position % kMiniMapTemplates));
            r("84 id=18 x=0 y=0 f7=5");
            break;
        case 5:
            r("22 id=12 x=300 y=" + n(24 * (top + rows + 6)) + " f7=2 f9=1 f13=1 f15=8 f17=30 f19=60");
            r("54 id=13 x=24 y=" + n(24 * top) + " f7=200 f9=48");
            break;
        case 6:
            r("80 id=14 x=0 y=" + n(24 * (top + rows + 2)) + " f7=1 f9=0 f11=600 f13=48 f15=1 f17=2");
            r("83 id=15 x=24 y=" + n(24 * top) + " f7=1 f9=120 f11=48 f13=2 f15=1");
            // A freeze brick breaks only under a fire ball: the vortex cannon charges one.
            r("47 id=16 x=300 y=" + n(24 * (top + rows + 7)) + " f7=1");
            break;
        default: break;
        }
        r("100 id=1 p=");
        r("106 p=1,1");  // event 1: the win zone on
        if (location == 6) {
            r("100 id=2 p=");
            r("107 p=1500,0,0,361,1");  // event 2: a camera text
        }
        if (location == 4) {
            r("100 id=5 p=");
            r("108 p=1,11");  // event 5: the mini map on
        }
        if (location == 3) {
            // Event 2, from the key hole: the ball it caught goes back up a second later.
            r("100 id=2 p=");
            r("111 p=1000");
            r("121 p=8");
            // Event 3, at half the bricks: every action letter, addressing nothing that would
            // end the level (ids 99 match no object); event 4, at the start: the percentage on.
            r("100 id=3 p=");
            for (const char* action : {"107 p=1500,0,0,361,0",
                                       "124 p=20",
                                       "105 p=0,99",
                                       "108 p=0,99",
                                       "106 p=1,99",
                                       "112 p=1,99",
                                       "116 p=99,0",
                                       "117 p=99,99",
                                       "122 p=99,3",
                                       "123 p=99,1",
                                       "125 p=99",
                                       "115 p=1",
                                       "114 p=1,1",
                                       "113 p=-1",
                                       "110 p=1",
                                       "109 p=0",
                                       "118 p=1",
                                       "120 p=1",
                                       "119 p=99",
                                       "111 p=500",
                                       "121 p=8"})
                r(action);
            r("100 id=4 p=");
            r("106 p=1,16");
        }
    } else {
        // The boss and what it needs around it.
        const int kind = kBossKind[location];
        // The Escaping waits for the racket in the middle of the first view (the camera starts
        // centred on the level); the Snake crawls at speed 4.
        if (kind == 13)  // its area: the upper half, down to the racket's line
            r("48 id=20 x=300 y=220 f7=1 f9=13 f11=-280 f13=-160 f15=560 f17=" + n(kMirrorRacketY - 40) +
              " f19=2 f21=120");
        else
            r("48 id=20 x=300 y=" + n(climb ? h * 12 : 300) + " f7=1 f9=" + n(kind) +
              " f11=-280 f13=-200 f15=560 f17=500 f19=" + n(kind == 1 ? 4 : 2) + " f21=" + n(kind == 6 ? 240 : 120));
        if (climb) {
            // Path 30 up the climb, zigzagging, from the middle of the view the camera lands on
            // when it loops. Waiting in the path's second half for a node above the view, the
            // Escaping goes back to the start when the start lies within two views below the
            // view's top: that half stays more than two views above the start, so it goes back
            // only after the loop, never down to the foot of the climb while the camera is high
            // (the camera then held, it fell asleep under the racket, out of every ball's reach).
            const int ys[12] = {2000, 1600, 1200, 800, 450, 300, 260, 220, 180, 140, 100, 60};
            for (int k = 0; k < 12; ++k)
                r(std::string(k == 0    ? "49 id=30"
                              : k == 11 ? "51"
                                        : "50") +
                  " x=" + n(k % 2 ? 390 : 210) + " y=" + n(ys[k]));
        }
        if (brothers) {
            brothersPaths(r);
        } else {
            // The Snake and the Escaping have ways of their own.
            for (int p = 0; p < (climb || kind == 1 ? 0 : 3); ++p) {
                r("49 id=" + n(30 + p) + " x=60 y=" + n(120 + 60 * p));
                for (int k = 0; k < 11; ++k)
                    r("50 x=" + n(60 + 45 * k) + " y=" + n(120 + 60 * p + (k % 2) * 40));
                r("51 x=540 y=" + n(120 + 60 * p));
            }
            r("53 x=150 y=200");
            r("53 x=450 y=200");
        }
        if (kind == 1)
            snakeWays(r);
        if (kind == 4 || kind == 11)
            r("22 id=21 x=300 y=100 f7=1 f9=1 f13=" + n(kind == 11 ? 1 : 2) + " f15=4 f19=30");
        if (kind == 11)
            r("22 id=22 x=300 y=160 f7=1 f9=1 f13=3 f15=3 f19=30");
        if (kind == 9) {
            // The wheel, its hidden copy, and a row of the same eight bricks that fly into it.
            for (int s = 0; s < 2; ++s)
                r("22 id=" + n(21 + s) + " x=300 y=300 f7=2 f9=1 f13=4 f15=8 f19=90");
            r("22 id=23 x=204 y=560 f7=1 f9=1 f13=4 f15=8");
        }
        if (climb) {
            r("3 id=21 x=0 y=0 f7=" + n(kClimbTemplate));
            r("3 id=22 x=0 y=" + n(kClimbRows * 24) + " f7=" + n(kClimbMiddleTemplate));
            r("3 id=23 x=0 y=" + n((kClimbRows + kClimbMiddleRows) * 24) + " f7=" + n(kClimbTemplate));
        }
        if (kind == 6)
            r("3 id=21 x=" + n(24 * 11) + " y=" + n(24 * 9) + " f7=0");  // the arena: 3 x 2 bricks
        if (kind == 5)
            r("39 id=7 x=0 y=" + n(bottom + 30) + " f7=600 f9=20 f11=0 f13=1");
        if (kind == 13) {
            // Mini maps 0 and 1 above the racket, 2 and 3 their images in the glass (the same
            // templates, so brick for brick), 4 what stands once the glass is gone; dead zone 0
            // under the racket; all but 4 switched on at the start.
            for (int s = 0; s < 4; ++s)
                r("3 id=" + n(21 + s) + " x=" + n(120 + 240 * (s % 2)) + " y=" + n(190 + kMirrorOffset * (s / 2)) +
                  " f7=" + n(s % 2));
            r("3 id=25 x=240 y=" + n(190 + kMirrorOffset) + " f7=2");
            r("39 id=7 x=0 y=" + n(kMirrorRacketY + 30) + " f7=600 f9=20 f11=0 f13=1");
            r("84 id=26 x=0 y=0 f7=5");
            r("100 id=5 p=");
            for (int s = 0; s < 4; ++s)
                r("108 p=1," + n(21 + s));
        }
    }
    settle(g);
    return g.text() + r.out.str();
}

// A pool of pieces: `pieces` pieces of `rows` rows each, plain shapes, and a protagonist racket.
// A sparse pool (the pong arenas) sets a brick in one cell of four on every other row: obstacles
// with lanes between them, which a rally can pass.
std::string pool(int pieces, int rows, int racketY, bool pong, bool sparse = false)
{
    Grid g(kWidth, pieces * rows);
    Lcg rng{uint32_t(pieces * 31 + rows)};
    for (int p = 0; p < pieces; ++p)
        for (int j = 0; j < rows; ++j)
            for (int x = 0; x < kWidth; ++x)
                if (sparse ? rng.next(4) == 0 && j % 2 == 0 : rng.next(3) != 0 && (j % 3 != 2 || rows != 3))
                    g.at(x, p * rows + j) = (p + j) % 16 == 3 ? kPlain : (p + j) % 16;
    Records r;
    r(racketRecord(1, 300, racketY, 1, 0, true, true));
    // The opponent stands low enough for a ball (28 px) to pass over it: a point is scored once
    // the ball's lower edge is above the opponent's top.
    if (pong)
        r(racketRecord(2, 300, 120, 1, 1, false, false));
    return g.text() + r.out.str();
}

// A piece of the Escaping's climb: ice ledges from alternate sides every six rows with a
// stalactite hanging under each, a ledge on its first and last rows so the piece is its full
// height; the middle stays open for the racket.
std::string climbTemplate(int rows)
{
    Grid g(kWidth, rows);
    for (int y = 0; y < rows; y += 6) {
        const int from = (y / 6) % 2 ? kWidth - 5 : 0;
        for (int x = from; x < from + 5; ++x)
            g.at(x, y) = (y + x) % 16 == 3 ? kPlain : (y + x) % 16;
        if (y + 1 < rows)
            g.at(from + 2, y + 1) = kStalactite;
    }
    for (int x = 0; x < 3; ++x)
        g.at(x, rows - 1) = kPlain + 9;
    return g.text() + "layers 0\n";
}

// A structure or mini-map template: a row of eight plain bricks (a chain hangs them one under
// the other, a wave lays them side by side, a wheel sets them round its circle), or a small block.
std::string templateText(int t, bool miniMap)
{
    if (miniMap && (t == kClimbTemplate || t == kClimbMiddleTemplate))
        return climbTemplate(t == kClimbTemplate ? kClimbRows : kClimbMiddleRows);
    const int w = miniMap ? 3 + t % 4 : 8, h = miniMap ? 2 + t % 3 : 1;
    Grid g(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            g.at(x, y) = (t + x + y) % 16 == 3 ? kPlain : (t + x + y) % 16;
    return g.text() + "layers 0\nrec 20 x=12 y=12 f7=" + n(t % 20) + " f9=1\n";
}

void put(DataFolder& folder, int item, const std::string& text)
{
    std::string error;
    const std::vector<uint8_t> bytes = formats::level::Compile(text, &error);
    if (bytes.empty())
        throw std::runtime_error("level item " + std::to_string(item) + ": " + error);
    folder.put(formats::packs::ItemPath("16", item), std::string(bytes.begin(), bytes.end()));
}

}  // namespace

std::string levelText(int level) { return storyLevel(level); }

void addLevels(DataFolder& folder)
{
    for (int level = 0; level < kStoryLevels + kSecretLevels; ++level)
        put(folder, level + 2, storyLevel(level));
    // The random levels are 20 rows, shown in a view of 850 px: the racket stands at its foot.
    std::string random = pool(85, 3, 768, false);
    put(folder, 130, random + "rec 33 f7=3 f9=20 f11=5 f13=1\n");
    put(folder, 131, pool(4, 12, 930, true, true));
    put(folder, 132, pool(4, 6, 930, false, true));
    // The endless buffer's first record is its block-mode data.
    std::string endless = pool(8, 6, 930, false);
    endless.insert(endless.find("rec "), "rec 32 f7=6 f9=1 f11=20 f13=3 f15=1\n");
    put(folder, 133, endless);
    for (int t = 0; t < kStructureTemplates; ++t)
        put(folder, 111 + t, templateText(t, false));
    for (int t = 0; t < kMiniMapTemplates; ++t)
        put(folder, 134 + t, templateText(t, true));
}

}  // namespace qdata
