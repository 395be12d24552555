// One frame of the level's invisible geometry: the trigger table (10 clear zones over a 570-brick
// level, 10 positional zones, 5 key holes, 15 percentage triggers), 12 dead zones and the
// following camera, with 30 free balls; beside a direct loop doing the same rectangle, band and
// distance tests over plain arrays. Results are checked equal before timing; the frame's share
// is against the 16.7 ms of a 60 Hz frame.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/FixedPointMath.h"
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIScripting.h"

namespace {

// 25 columns by 46 rows give 1150 cells for the 570 groups the fill loop places.
constexpr int Columns = 25, Rows = 46, Groups = 570, Balls = 30;
// Cell is 6144 units, 24 px at Px = 256 units a pixel, which is why the game's triggers take
// multiples of 24 px where the mirror takes multiples of Cell.
constexpr int Cell = 6144, Px = 256;

struct SRect {
    int x, y, w, h;
};

// The geometry, in 1/256 px, shared by the game's tables and the direct loop.
struct SGeometry {
    std::vector<SRect> clearZones, positional, deadZones;
    std::vector<std::pair<int, int>> keyHoles;
    std::vector<std::pair<int, int>> balls;
    std::vector<int16_t> map;     // [y * Columns + x], -1 empty
    std::vector<uint8_t> needed;  // per group
};

// Builds the game's static state (stats, brick map, bricks, camera, scripting, triggers, dead
// zones, balls) and mirrors the geometry into g; the destructor empties those statics again, so
// the second benchmark's SLevel starts from the same state.
struct SLevel {
    SGeometry g;
    SLevel()
    {
        ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
        CAIGame::_materials_stats.NewArray(1);
        row(CAIGame::_materials_stats.data[0], {0, 15, 0, 1, 10});
        CAIGame::_bricks_stats.NewArray(2);
        row(CAIGame::_bricks_stats.data[0], {0, 2, 1, 0, 0, 0});
        row(CAIGame::_bricks_stats.data[1], {0, 2, 2, 8, 0, 0});  // a wall: not needed
        CAIGame::_nLevelWidth = Columns;
        CAIGame::_nLevelHeight = Rows;
        auto& map = CAIGame::_map_groups;
        // The game's map is indexed [x][y]; every cell starts at -1, empty.
        map.NewArray(Columns);
        for (int x = 0; x < Columns; ++x) {
            map.data[x].NewArray(Rows);
            for (int y = 0; y < Rows; ++y)
                map.data[x].data[y] = -1;
        }
        // Fills row by row, one group per free cell: a slot divisible by 3 is 2 wide when the cell
        // to its right is free, and a slot divisible by 7 passes 1 as the constructor's last
        // argument. E.g. slot 0 covers (0,0) and (1,0), and slot 1 lands at (2,0).
        int slot = 0;
        for (int y = 0; y < Rows && slot < Groups; ++y)
            for (int x = 0; x < Columns && slot < Groups; ++x) {
                if (map.data[x].data[y] != -1)
                    continue;
                const int w = (slot % 3 == 0 && x + 1 < Columns && map.data[x + 1].data[y] == -1) ? 2 : 1;
                auto* b = new CAIBrick(x, y, w, 1, slot % 7 == 0 ? 1 : 0);
                b->m_groupIndex = slot;
                b->FillMapArray(map, slot);
                CAIGame::_groups[slot++] = b;
            }
        CAIGame::m_groupsNumber = slot;
        // Copied transposed into row-major g.map, so the direct loop reads cell (x, y) at y *
        // Columns + x.
        g.map.assign(size_t(Columns * Rows), -1);
        for (int x = 0; x < Columns; ++x)
            for (int y = 0; y < Rows; ++y)
                g.map[size_t(y * Columns + x)] = map.data[x].data[y];
        for (int i = 0; i < slot; ++i)
            g.needed.push_back(CAIGame::_groups[i]->ClearZoneDestroyNeeded());

        CAIGame::_game_mode = 9;
        CAIGame::_timeElapsed = 16;
        CAIGame::s_bricksLeft = CAIGame::s_totalNumberOfBricks = 500;
        CAIGame::InitCameraLimits();
        CAIGame::InitCamera();
        // The camera may range over the whole level; directFrame mirrors this with its clamp to 0
        // .. level size minus view size.
        CAIGame::SetCurrentCameraLimit(-1, 0, CAIGame::LevelWidthUnits(), 0, CAIGame::LevelHeightUnits());
        // Event 1 has no actions: a zone that fires uses one of its fires.
        const uint8_t script[7] = {'d', 1, 0, 0, 0, 0, 0};
        // Counting, then creating the structures, then loading: the same 7-byte script goes
        // through both scans.
        CAIScripting::InitElementsCounter();
        CAIScripting::INT_InitScriptingElements(script, 7, 0, CAIScripting::s_elementsCounter);
        CAIScripting::INT_CreateDataStructures(CAIScripting::s_elementsCounter);
        CAIScripting::INT_LoadScriptingElements(script, 7, 0, CAIScripting::s_elementsCounter);
        // Empties the trigger table before any trigger is added; the destructor calls it again to
        // clear it.
        CAIGame::InitTriggers();
        for (int i = 0; i < 10; ++i) {
            g.clearZones.push_back({0, i * 4 * Cell, Columns * Cell, 4 * Cell});
            // Zone i is (0, 96i, 600, 96) in pixels, four 24 px rows across all 25 columns; the
            // ten zones cover rows 0 to 39.
            CAIGame::AddTrigger(i, CAIObject::TRIGGER_CLEAR_ZONE, 0, i * 96, Columns * 24, 96, 1, 1000, 0, 0, 1, -1);
        }
        for (int i = 0; i < 10; ++i) {
            // Zone i spans x 50i..50i+100 px and y 100i..100i+100 px; e.g. zone 3 is x 150..250, y
            // 300..400.
            g.positional.push_back({(50 * i) * Px, (100 * i) * Px, 100 * Px, 100 * Px});
            CAIGame::AddTrigger(20 + i, CAIObject::TRIGGER_POSITIONAL, 50 * i, 100 * i, 100, 100, 1, 1000, 2, 0, 1, -1);
        }
        for (int i = 0; i < 5; ++i) {
            g.keyHoles.push_back({(100 + 100 * i) * Px, 1050 * Px});
            // Holes at x 100..500 px on y 1050; the 72 given here is the same radius gameResult
            // and directFrame test against.
            CAIGame::AddKeyHoleTrigger(40 + i, 100 + 100 * i, 1050, 0, 1, 72, 840, 1);
        }
        // Percentage triggers have no rectangle and no mirror in SGeometry or SResult; they add
        // only to the frame's cost.
        for (int i = 0; i < 15; ++i)
            CAIGame::AddTrigger(60 + i, CAIObject::TRIGGER_PERCENTAGE, -1, -1, -1, -1, 1, 1000, -1, 10, 1, -1);
        std::memset(CAIGame::s_deadZone, 0, sizeof CAIGame::s_deadZone);
        CAIGame::s_deadZoneCount = 0;
        for (int i = 0; i < 12; ++i) {
            // Two rows of six zones, 100 x 40 px, at y 1120 and 1160 px; unlike AddTrigger,
            // AddDeadZone receives values in 1/256 px.
            g.deadZones.push_back({(i % 6) * 100 * Px, (1120 + 40 * (i / 6)) * Px, 100 * Px, 40 * Px});
            CAIGame::AddDeadZone(g.deadZones.back().x, g.deadZones.back().y, 100 * Px, 40 * Px, 0, i, true);
        }
        CAIBall::InitDeadLockSystem();
        CAIGame::CreateBalls();
        CAIGame::_nb_ball = 0;
        for (int i = 0; i < Balls; ++i) {
            // Ball i sits at (20 + 19i, 30 + 35i) px, ball 29 at (571, 1045); all get velocity
            // (1000, -2560), upward, which is why directFrame tests only a dead zone's top band.
            const int x = (20 + 19 * i) * Px, y = (30 + 35 * i) * Px;
            CAIBall* b = CAIGame::GetBall(x, y, 0, -2560, 0);
            b->SetBallState(CAIBall::STATE_FREE);
            b->SetBallPosition(x, y);
            b->SetVelocity(1000, -2560);
            CAIGame::_ball[CAIGame::_nb_ball++] = b;
            g.balls.push_back({x, y});
        }
        CAIGame::s_protagonistBall = CAIGame::_ball[0];
        CAIGame::UpdateCameraClippingZone();
    }
    ~SLevel()
    {
        CAIScripting::ReleaseStaticData();
        CAIGame::InitTriggers();
        CAIGame::ClearBalls();
        CAIGame::_nb_ball = 0;
        CAIGame::s_protagonistBall = nullptr;
        // Every entry of _groups is deleted and nulled, not just the first m_groupsNumber.
        for (CAIBrick*& b : CAIGame::_groups) {
            delete b;
            b = nullptr;
        }
        CAIGame::m_groupsNumber = 0;
        CAIGame::_map_groups.NewArray(0);
        CAIGame::_bricks_stats.NewArray(0);
        CAIGame::_materials_stats.NewArray(0);
    }
    static void row(CDataArray<int32_t>& r, std::initializer_list<int> v)
    {
        r.NewArray(int(v.size()));
        std::copy(v.begin(), v.end(), r.data);
    }
};

// What both sides find: clear zones still waiting, positional zones holding a ball, balls within
// a key hole's reach, balls in a dead zone's band, and the camera's target.
struct SResult {
    int waiting = 0, holding = 0, nearHoles = 0, lost = 0, targetX = 0, targetY = 0;
    bool operator==(const SResult&) const = default;
};

void gameFrame()
{
    CAIGame::UpdateTriggers();
    CAIGame::UpdateDeadZones();
    CAIGame::UpdateCamera();
}

SResult gameResult()
{
    SResult r;
    // A clear zone counts as waiting while its repeat count is still the 1000 given to AddTrigger,
    // since each firing uses one; positional zones add their parameter 9 as it stands.
    for (int i = 0; i < CAIGame::s_triggerCount; ++i) {
        const CAIObject* t = CAIGame::GetTrigger(i);
        if (t->GetTriggerType() == CAIObject::TRIGGER_CLEAR_ZONE)
            r.waiting += t->GetTriggerRepeatTimes() == 1000;
        else if (t->GetTriggerType() == CAIObject::TRIGGER_POSITIONAL)
            r.holding += t->GetParameter(9);
    }
    for (int i = 0; i < CAIGame::_nb_ball; ++i)
        for (int k = 0; k < CAIGame::s_triggerCount; ++k) {
            const CAIObject* t = CAIGame::GetTrigger(k);
            // directFrame writes this test as (dx * dx + dy * dy + 128) / 256 < 72 * 72 * 256, and
            // check requires both counts to agree.
            if (t->GetTriggerType() == CAIObject::TRIGGER_KEY_HOLE &&
                Math_FixedPoint_NormPow(t->m_x - CAIGame::_ball[i]->m_x, t->m_y - CAIGame::_ball[i]->m_y) <
                    72 * 72 * 256)
                ++r.nearHoles;
        }
    // Lost balls are the shortfall of _nb_ball from the 30 placed.
    r.lost = Balls - CAIGame::_nb_ball;
    r.targetX = CAIGame::s_targetPosX;
    r.targetY = CAIGame::s_targetPosY;
    return r;
}

SResult directFrame(const SGeometry& g)
{
    SResult r;
    for (const SRect& z : g.clearZones) {
        bool any = false;
        // Rows from z.y / Cell to (z.y + z.h) / Cell inclusive, capped at Rows: zone 9 (y 36 *
        // Cell, h 4 * Cell) reads rows 36 to 40. The scan stops at the first cell holding a needed
        // brick.
        for (int cy = z.y / Cell; cy <= (z.y + z.h) / Cell && cy < Rows && !any; ++cy)
            for (int cx = z.x / Cell; cx <= (z.x + z.w) / Cell && cx < Columns && !any; ++cx) {
                const int brick = g.map[size_t(cy * Columns + cx)];
                any = brick >= 0 && g.needed[size_t(brick)];
            }
        r.waiting += any;
    }
    for (const SRect& z : g.positional) {
        bool inside = false;
        for (const auto& [bx, by] : g.balls)
            inside |= z.x < bx && bx < z.x + z.w && z.y < by && by < z.y + z.h;
        r.holding += inside;
    }
    for (const auto& [bx, by] : g.balls) {
        for (const auto& [hx, hy] : g.keyHoles) {
            // 64-bit, since in 1/256 px a 500 px distance squares to 128000^2, about 1.6e10, past
            // int32; the +128 rounds the division by 256 to nearest.
            const int64_t dx = hx - bx, dy = hy - by;
            r.nearHoles += (dx * dx + dy * dy + 128) / 256 < 72 * 72 * 256;
        }
        for (const SRect& z : g.deadZones)  // moving up: the top band
            r.lost += z.x < bx && bx < z.x + z.w && z.y < by && by < z.y + 7372;
    }
    // The target puts ball 0 at the view's centre, clamped so the view stays inside the level;
    // ball 0 at (20, 30) px gives negative values, clamped to 0.
    const int halfW = CAIGame::ViewWidthUnits() / 2, halfH = CAIGame::ViewHeightUnits() / 2;
    r.targetX = std::clamp(g.balls[0].first - halfW, 0, CAIGame::LevelWidthUnits() - 2 * halfW);
    r.targetY = std::clamp(g.balls[0].second - halfH, 0, CAIGame::LevelHeightUnits() - 2 * halfH);
    return r;
}

void check(const SResult& a, const SResult& b)
{
    // Any difference prints both sides and aborts, so no timing is reported for results that
    // disagree.
    if (!(a == b)) {
        std::fprintf(
            stderr, "trigger frame differs: waiting %d/%d, holding %d/%d, near %d/%d, lost %d/%d, target %d,%d/%d,%d\n",
            a.waiting, b.waiting, a.holding, b.holding, a.nearHoles, b.nearHoles, a.lost, b.lost, a.targetX, a.targetY,
            b.targetX, b.targetY);
        std::abort();
    }
}

void BM_TriggersDeadZonesCameraFrame(benchmark::State& state)
{
    SLevel level;
    // One frame before the first check gives the game's tables something to report; the check
    // after the loop requires the repeated frames to leave the results unchanged.
    gameFrame();
    check(gameResult(), directFrame(level.g));
    for (auto _ : state) {
        gameFrame();
        benchmark::DoNotOptimize(CAIGame::s_cameraX);
    }
    check(gameResult(), directFrame(level.g));
    // kIsRate divides by elapsed seconds and kInvert turns that over, giving (seconds per frame /
    // 0.0167) * 100: 167 µs per frame reads as 1%.
    state.counters["frame_share_%"] = benchmark::Counter(double(state.iterations()) * 0.0167 / 100.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TriggersDeadZonesCameraFrame)->Unit(benchmark::kMicrosecond);

void BM_TriggersDeadZonesCameraDirectLoop(benchmark::State& state)
{
    // Built for its geometry and for the level and view sizes directFrame reads from CAIGame.
    SLevel level;
    for (auto _ : state)
        benchmark::DoNotOptimize(directFrame(level.g));
}
BENCHMARK(BM_TriggersDeadZonesCameraDirectLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
