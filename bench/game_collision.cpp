// The collision pass: 32 balls (built outside the pool) at speed 9472 with 50 ms frames against
// a 25 x 44 map of 570 brick groups, each call from the same start (position and speed
// restored), through CAIGame::computeCollisions; beside a direct loop doing the same steps for
// plain bricks (nine-point look-ups, stepping, bisection, the bounce table) on plain arrays. Both
// give the same codes, positions and velocities (checked). ns_per_ball_call is read against a
// ball's 50 us share of the frame.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/AngleTables.h"
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"

namespace {

// Positions are in units of 1/256 pixel, so one map cell of 6144 is 24 pixels, the same 24 that
// test() uses for the wall. Speed is the velocity length for a 33.3 ms frame, which scale()
// stretches to FrameMs.
constexpr int Cols = 25, Rows = 44, Cell = 6144, Groups = 570, Balls = 32;
constexpr int Speed = 9472, FrameMs = 50, Level = 5;

// Indexed [x][y]: -1 is an empty cell, otherwise the group id. SGame copies it into the game's
// map, and SPlain::lookup reads it directly, so both passes see the same cells.
int16_t g_map[Cols][Rows];

struct SStart {
    int x, y, dx, dy;
};

// Groups of one or two cells over the rows 2-39, a few cells left empty as lanes.
void BuildMap()
{
    for (auto& col : g_map)
        for (int16_t& c : col)
            c = -1;
    int group = 0;
    for (int y = 2; y < 40 && group < Groups; ++y)
        for (int x = 0; x < Cols && group < Groups; ++x) {
            // Cells where (x*7+y*3) is a multiple of 11 stay empty as lanes.
            if ((x * 7 + y * 3) % 11 == 0)
                continue;
            g_map[x][y] = int16_t(group);
            // When (x+y)%3 is 0, the group also takes the next cell. The ++x makes the loop skip
            // that cell, and the lane test is not applied to it.
            if (x + 1 < Cols && (x + y) % 3 == 0) {
                g_map[++x][y] = int16_t(group);
            }
            ++group;
        }
}

SStart ballStart(int i)
{
    // For example, i=0 gives angle 300, about 0.46 rad, so dx is about 8487 and dy about -4206. dy
    // is negated so that a positive sine moves up the screen.
    const int angle = 300 + i * 113;  // heading, 4096 a turn
    const double a = angle * 2 * M_PI / 4096;
    return {(30 + (i * 67) % 540) * 256, (60 + (i * 131) % 900) * 256, int(std::lround(Speed * std::cos(a))),
            -int(std::lround(Speed * std::sin(a)))};
}

// Turns one 33.3 ms frame's movement into one FrameMs frame's movement (about 1.5 times),
// truncated toward zero. For example, 1000 becomes 1500.
int scale(int v) { return int(float(int64_t(v) * FrameMs) / 33.333332f); }

struct SResult {
    int code, x, y, dx, dy;
    bool operator==(const SResult&) const = default;
};

// ---- The game's pass

struct SGame {
    // Sets the game globals both passes run under. The screen mode also fixes the wall width that
    // SPlain::test reads.
    SGame()
    {
        ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
        bench::InstallAngleTables();
        CAIGame::_timeElapsed = FrameMs;
        CAIGame::_current_level = Level;
        CAIGame::_currentPlace = 1;
        CAIGame::_game_mode = 1;
        CAIGame::s_stateCurrent = STATE_INGAME;
        CAIGame::m_maximumBallSpeed = 20000;
        CAIGame::_nLevelWidth = Cols;
        CAIGame::_nLevelHeight = Rows;
        CAIGame::s_cameraState = 0;
        CAIGame::s_cameraY = 0;
        CAIGame::m_racketsPrevSensor = 0;
        BuildMap();
        CAIGame::_map_groups.NewArray(Cols);
        for (int x = 0; x < Cols; ++x) {
            CAIGame::_map_groups.data[x].NewArray(Rows);
            for (int y = 0; y < Rows; ++y)
                CAIGame::_map_groups.data[x].data[y] = g_map[x][y];
        }
        for (int g = 0; g < Groups; ++g)
            CAIGame::_groups[g] = new CAIBrick;
        for (int i = 0; i < Balls; ++i) {
            balls[i] = new CAIBall;
            balls[i]->SetBallState(CAIBall::STATE_FREE);
            balls[i]->m_size = CAIBall::kNormalSize;
            balls[i]->m_radius = CAIBall::kNormalSize / 2;
        }
        CAIBall::InitDeadLockSystem();
    }
    // Frees the bricks and balls and empties the map and the angle tables, so no later benchmark
    // finds this level in the globals.
    ~SGame()
    {
        for (CAIBall* b : balls)
            delete b;
        for (int g = 0; g < Groups; ++g) {
            delete CAIGame::_groups[g];
            CAIGame::_groups[g] = nullptr;
        }
        CAIGame::_map_groups.NewArray(0);
        CAIGame::_nLevelWidth = CAIGame::_nLevelHeight = 0;
        bench::RemoveAngleTables();  // the tables are the benchmark's own
    }
    SResult call(int i)
    {
        CAIBall* b = balls[i];
        const SStart s = ballStart(i);
        // Each call puts the ball back one scaled step past its fixed start, with lastBrick
        // cleared. Earlier calls therefore leave no trace in the result.
        b->m_prevX = s.x, b->m_prevY = s.y;
        b->m_x = s.x + scale(s.dx), b->m_y = s.y + scale(s.dy);
        b->SetVelocity(s.dx, s.dy);
        b->SetSpeed(Speed);
        b->m_lastBrick = -1;
        const int code = CAIGame::computeCollisions(b, 1);
        return {code, b->m_x, b->m_y, b->GetDx(), b->GetDy()};
    }
    std::array<CAIBall*, Balls> balls{};
};

// ---- The same steps written straight

struct SPlain {
    int x, y, dx, dy, speed, lastBrick;
    // r is half of D: the probe box reaches from x-r to x+r.
    static constexpr int r = 3584, D = 7168;
    int side = 0, staticSensor = 0, border = 0, prevAll = 0, prevBorder = 0;
    int ids[4], prevIds[4];

    static int lookup(int cx, int cy) { return cx < 0 || cy < 0 || cx >= Cols || cy >= Rows ? -1 : g_map[cx][cy]; }

    void test()
    {
        int px[9], py[9];
        // A 3x3 grid of probe points: the left edge plus 256, the centre, and the right edge, in
        // each axis.
        const int cols[3] = {x - r + 256, x, x - r + D}, rows[3] = {y - r + 256, y, y - r + D};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                px[j * 3 + i] = cols[i], py[j * 3 + i] = rows[j];
        // Each corner probe moves to the midpoint of its two edge neighbours, which pulls it in
        // toward the round outline. Each half is shifted on its own, so odd values lose their low
        // bit.
        const int corners[4][3] = {{0, 3, 1}, {2, 1, 5}, {6, 3, 7}, {8, 5, 7}};
        for (const auto& c : corners) {
            px[c[0]] = (px[c[1]] >> 1) + (px[c[2]] >> 1);
            py[c[0]] = (py[c[1]] >> 1) + (py[c[2]] >> 1);
        }
        int id[9];
        for (int p = 0; p < 9; ++p)
            id[p] = lookup(px[p] / Cell, py[p] / Cell);
        // For each corner quadrant, the first filled cell among the corner and its two neighbours
        // gives the id and the bit: 8 top-left, 4 top-right, 2 bottom-left, 1 bottom-right.
        static constexpr int order[4][3] = {{0, 1, 3}, {2, 1, 5}, {6, 7, 3}, {8, 7, 5}};
        static constexpr int bits[4] = {8, 4, 2, 1};
        staticSensor = 0;
        for (int q = 0; q < 4; ++q) {
            ids[q] = -1;
            for (int k : order[q])
                if (id[k] >= 0) {
                    ids[q] = id[k];
                    staticSensor |= bits[q];
                    break;
                }
        }
        const int wall =
            (Cols * 24 > Screen_Width() - 2 * Display_Border_Left() ? Cols * 24
                                                                    : Screen_Width() - 2 * Display_Border_Left()) *
            256;
        // The left wall sets both left bits (0xA), the right wall both right bits (0x5), and the
        // top sets both top bits (0xC).
        border = x - r <= 0 ? 0xA : x + r >= wall ? 0x5 : 0;
        if (y - r <= 0)
            border |= 0xC;
        // Only a touching test is kept in prev*. Bisection can end on a clear position and still
        // bounce off the last contact.
        if (staticSensor | border) {
            prevAll = staticSensor | border;
            prevBorder = border;
            std::copy(ids, ids + 4, prevIds);
        }
    }
    bool touched() const { return (staticSensor | border) != 0; }

    // Raises speed to at least 2560 and rescales the velocity to min(speed, 9472). A zero vector
    // is left unchanged.
    void computeSpeed()
    {
        if (speed < 2560)
            speed = 2560;
        const int target = std::min(speed, 9472);
        const int length = CAIBall::Length(dx, dy);
        if (length == 0)
            return;
        dx = int(int64_t(dx) * target / length);
        dy = int(int64_t(dy) * target / length);
    }

    int run(int mx, int my)
    {
        prevAll = prevBorder = 0;
        std::fill(prevIds, prevIds + 4, -1);
        // Steps back to the previous position. Each sub-step is mx/n with n above |mx|/Cell, so a
        // step moves less than one cell. For example, mx=12730 gives n=3 and steps of 4243.
        x -= mx, y -= my;
        const int n = std::max(std::abs(mx / Cell), std::abs(my / Cell)) + 1;
        int sx = 0, sy = 0;
        bool hit = false;
        for (int k = 0; k < n && !hit; ++k) {
            x += mx / n, y += my / n, sx += mx / n, sy += my / n;
            test();
            hit = touched();
        }
        if (!hit) {
            // Integer division can leave a remainder (1 in the example above). One last step
            // covers it, so the full move is tested.
            if (sx != mx || sy != my) {
                x += mx - sx, y += my - sy;
                test();
                hit = touched();
                sx = mx, sy = my;
            }
            if (!hit) {
                lastBrick = -1;
                return -1;
            }
        }
        bool last = true;
        // Halves the travelled offset each round. It backs off after a touch and goes forward
        // after a miss, which closes in on the first contact.
        while (sx != 0 || sy != 0) {
            sx /= 2, sy /= 2;
            x += last ? -sx : sx, y += last ? -sy : sy;
            test();
            last = touched();
        }
        side = prevAll;
        const bool anyBrick = prevIds[0] >= 0 || prevIds[1] >= 0 || prevIds[2] >= 0 || prevIds[3] >= 0;
        // With only walls touched, the ball turns away from each wall hit and returns 571 with no
        // brick.
        if (prevBorder > 0 && !anyBrick) {
            if ((prevBorder & 0xA) == 0xA)
                dx = std::abs(dx);
            else if ((prevBorder & 0x5) == 0x5)
                dx = -std::abs(dx);
            if ((prevBorder & 0xC) == 0xC)
                dy = std::abs(dy);
            computeSpeed();
            lastBrick = -1;
            return 571;
        }
        int v[4] = {prevIds[0], prevIds[1], prevIds[2], prevIds[3]};
        // Quadrant of travel: 1 down-right, 2 down-left, 4 up-right, 8 up-left. The swaps put the
        // leading corner in v[0] and the trailing corner in v[3].
        const int q = dy > 0 ? (dx > 0 ? 1 : 2) : (dx > 0 ? 4 : 8);
        if (q == 4)
            std::swap(v[0], v[1]), std::swap(v[2], v[3]);
        else if (q == 2)
            std::swap(v[0], v[2]), std::swap(v[1], v[3]);
        else if (q == 1)
            std::swap(v[0], v[3]), std::swap(v[1], v[2]);
        // When both sides next to the leading corner are hit, the corner itself is ignored.
        if (v[1] >= 0 && v[2] >= 0)
            v[0] = -1;
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 4 && v[i] >= 0; ++j)
                if (v[j] == v[i])
                    v[j] = -1;
        // The last distinct brick in v wins. If v holds no brick, the previous lastBrick is kept.
        int result = lastBrick;
        for (int b : v)
            if (b >= 0)
                result = b;
        lastBrick = result;
        // The bounce: speed-up, then the flips of the side bits and quadrant.
        static constexpr uint8_t table[16][4] = {{0, 0, 0, 0}, {3, 2, 1, 0}, {2, 3, 0, 1}, {2, 2, 1, 1},
                                                 {1, 0, 3, 2}, {1, 2, 1, 2}, {3, 3, 3, 3}, {3, 2, 1, 0},
                                                 {0, 1, 2, 3}, {3, 3, 3, 3}, {2, 1, 2, 1}, {2, 3, 0, 1},
                                                 {1, 1, 2, 2}, {1, 0, 3, 2}, {0, 1, 2, 3}, {3, 3, 3, 3}};
        // Level 5 adds 32 per bounce.
        speed += 31 + Level / 3;
        if (side > 0 && side <= 15) {
            // Bit 1 of the entry flips dx and bit 2 flips dy; a zero component becomes 2560. For
            // example, side 12 (both top probes) while moving up-left (column 3) gives 2, so only
            // dy flips.
            const int f = table[side][q == 1 ? 0 : q == 2 ? 1 : q == 4 ? 2 : 3];
            if (f & 1)
                dx = dx ? -dx : 2560;
            if (f & 2)
                dy = dy ? -dy : 2560;
        }
        computeSpeed();
        return result;
    }

    static SResult call(int i)
    {
        const SStart s = ballStart(i);
        // Starts one step past the start, like SGame::call. run then steps back by the same
        // amount, so both passes begin from equal states.
        SPlain p{s.x + scale(s.dx), s.y + scale(s.dy), s.dx, s.dy, Speed, -1, 0, 0, 0, 0, 0, {}, {}};
        const int code = p.run(scale(s.dx), scale(s.dy));
        return {code, p.x, p.y, p.dx, p.dy};
    }
};

void BM_CollisionPass(benchmark::State& state)
{
    SGame game;
    // Each ball's result is compared first, so the timings below cover passes that agree.
    for (int i = 0; i < Balls; ++i)
        if (!(game.call(i) == SPlain::call(i))) {
            state.SkipWithError("the pass and the direct loop differ");
            return;
        }
    for (auto _ : state)
        for (int i = 0; i < Balls; ++i) {
            SResult r = game.call(i);
            benchmark::DoNotOptimize(r);
        }
    // Balls times iterations as an inverted rate gives the time of one ball's call.
    state.counters["ns_per_ball_call"] = benchmark::Counter(double(Balls) * double(state.iterations()),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CollisionPass)->Unit(benchmark::kMicrosecond);

void BM_CollisionDirectLoop(benchmark::State& state)
{
    // The screen mode set here still feeds the wall width in SPlain::test.
    SGame game;  // the same tables in place, unused by the loop
    for (auto _ : state)
        for (int i = 0; i < Balls; ++i) {
            SResult r = SPlain::call(i);
            benchmark::DoNotOptimize(r);
        }
    state.counters["ns_per_ball_call"] = benchmark::Counter(double(Balls) * double(state.iterations()),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CollisionDirectLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
