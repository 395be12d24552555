// The falling items' frame: 120 live items, half falling and half hanging behind one of 30 balls,
// tested each frame against 20 rackets, through CAIGame::UpdateItems, beside a plain loop over
// records of the same integers doing the same moves (8.8 fixed point, the division in single
// precision, the same angle tables) and the same box tests. Both end on the same positions
// (checked). One iteration is 100 frames of 16 ms; the per-frame time is the figure to hold
// against the 16.7-ms frame.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/AngleTables.h"
#include "framework/FixedPointMath.h"
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"

namespace {

constexpr int Frames = 100;
constexpr int Items = 120;
constexpr int Balls = 30;
constexpr int Rackets = 20;
constexpr int FrameMs = 16;
constexpr int ItemHalf = 16 * 256;  // the item's half size, 32 x 32 px

struct SStart {
    int x, y;
};
SStart itemStart(int i) { return {(40 + 4 * i) * 256, (200 + 3 * i) * 256}; }
SStart ballStart(int i) { return {(60 + 17 * i) * 256, (120 + 11 * i) * 256}; }
int ballDx(int i) { return 300 + 97 * i; }
int ballDy(int i) { return -2000 + 131 * i; }
bool following(int i) { return i % 2 == 1; }

struct SWorld {
    std::vector<CAIBall*> balls;
    void setUp()
    {
        ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
        bench::InstallAngleTables();
        CAIGame::_timeElapsed = FrameMs;
        CAIGame::_game_mode = 9;  // following items wait for a racket in range
        CAIGame::s_isBossLevel = false;
        CAIGame::s_currentCameraLimitId = CAIGame::s_lastCameraLimitId = -1;
        CAIGame::_nLevelWidth = 25;
        CAIGame::_nLevelHeight = 2000;  // tall: no item leaves the level in the run
        CAIGame::s_clipX = CAIGame::s_clipY = -1 << 30;
        CAIGame::s_clipW = CAIGame::s_clipH = 0x7FFFFFFF;
        CAIGame::SetBallLaunched(true);
        for (int i = 0; i < Balls; ++i) {
            auto* b = new CAIBall(ballStart(i).x, ballStart(i).y, ballDx(i), ballDy(i), 0);
            b->SetBallState(1);
            CAIGame::_ball[i] = b;
            balls.push_back(b);
        }
        CAIGame::_nb_ball = Balls;
        CAIGame::s_protagonistBall = balls[0];
        for (int r = 0; r < Rackets; ++r) {
            // Beside the field: every item is tested against every racket, none is caught.
            auto* racket = new CAIRacket(0, 0, r);
            racket->SetPosition((700 + 10 * r) * 256, (900 + 5 * r) * 256);
            racket->SetLimits(650 * 256, 900 * 256, 0, 1024 * 256);
            racket->Enable();
            CAIGame::_rackets[r] = racket;
        }
        CAIGame::InitItems();
    }
    void tearDown()
    {
        CAIGame::ClearItems();
        for (CAIRacket*& r : CAIGame::_rackets) {
            delete r;
            r = nullptr;
        }
        for (CAIBall* b : balls)
            delete b;
        for (int i = 0; i < Balls; ++i)
            CAIGame::_ball[i] = nullptr;
        CAIGame::_nb_ball = 0;
        CAIGame::s_protagonistBall = nullptr;
        CAIGame::SetBallLaunched(false);
        bench::RemoveAngleTables();  // the tables are the benchmark's own
        CAIGame::_game_mode = 0;
        CAIGame::_nLevelWidth = CAIGame::_nLevelHeight = 0;
    }
    // The 120 items back at their start: long-lived, 32 x 32, falling down or following a ball.
    void placeItems()
    {
        for (int i = 0; i < Items; ++i) {
            CAIObject* o = CAIGame::_items_instance[i];
            const int p[4] = {4, 1, 1, 1};
            o->SetObject(CAIObject::KIND_ITEM, itemStart(i).x, itemStart(i).y, p, -1);
            o->m_params.data[3] = o->m_params.data[4] = 32;
            o->m_params.data[9] = 0;
            o->m_params.data[11] = following(i) ? 0 : 1;
            o->m_ball = balls[size_t(i % Balls)];
        }
    }
};

struct SItem {
    int x, y, dirX, dirY, speed, ball;
    bool dropped;
};

int scaled(int v) { return int(float(int64_t(v) * FrameMs) / 33.333332f); }

// The same frame over plain records.
void plainFrame(std::vector<SItem>& items, const std::vector<CAIBall*>& balls, int& caught)
{
    int followers = 0;
    for (SItem& it : items) {
        if (it.dropped) {
            it.dirX = 0, it.dirY = 256, it.speed = 1024;
        } else {
            const CAIBall* b = balls[size_t(it.ball)];
            const int n = ++followers;
            const int vx = b->GetDx(), vy = b->GetDy();
            const int len = Math_FixedPoint_Norm(vx, vy);
            int tx = b->GetBallPosX(), ty = b->GetBallPosY();
            if (len < 256) {
                it.speed = 1536;
            } else {
                tx = int(tx + int64_t(vx) * (-30LL * n) / (len >> 8));
                ty = int(ty + int64_t(vy) * (-30LL * n) / (len >> 8));
                int d = Math_FixedPoint_Norm(tx - it.x, ty - it.y);
                d = d < 0 ? 0 : d > 64000 ? 64000 : d;
                it.speed = 50 * Math_FixedPoint_Divide(d, 64000);
            }
            const int angle = CAIGame::atan2(tx - it.x, ty - it.y);
            it.dirX = CAIGame::getCos(angle) >> 4;
            it.dirY = CAIGame::getCos(angle - 1024) >> 4;
        }
        const int s = it.speed >> 8;
        it.x += scaled(it.dirX * s);
        it.y += scaled(it.dirY * s);
        for (const CAIRacket* r : CAIGame::_rackets)
            if (it.x - ItemHalf <= r->GetRacketRight() && it.x + ItemHalf >= r->GetRacketLeft() &&
                it.y - ItemHalf <= r->GetRacketBottom() && it.y + ItemHalf >= r->GetRacketTop()) {
                ++caught;
                break;
            }
    }
}

void BM_ItemsUpdate(benchmark::State& state)
{
    SWorld world;
    world.setUp();
    for (auto _ : state) {
        state.PauseTiming();
        world.placeItems();
        state.ResumeTiming();
        for (int f = 0; f < Frames; ++f) {
            CAIObject::m_waitToDropNextItem = 0;
            CAIGame::UpdateItems();
        }
        benchmark::DoNotOptimize(CAIGame::_items_instance[0]->m_x);
    }
    state.counters["us_per_frame"] =
        benchmark::Counter(double(Frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    world.tearDown();
}

void BM_ItemsPlainLoop(benchmark::State& state)
{
    SWorld world;
    world.setUp();
    std::vector<SItem> items(Items);
    int caught = 0;
    for (auto _ : state) {
        for (int i = 0; i < Items; ++i)
            items[size_t(i)] = {itemStart(i).x, itemStart(i).y, 0, 256, 1024, i % Balls, !following(i)};
        for (int f = 0; f < Frames; ++f)
            plainFrame(items, world.balls, caught);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["us_per_frame"] =
        benchmark::Counter(double(Frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // Both runs end on the same positions.
    world.placeItems();
    for (int i = 0; i < Items; ++i)
        items[size_t(i)] = {itemStart(i).x, itemStart(i).y, 0, 256, 1024, i % Balls, !following(i)};
    for (int f = 0; f < Frames; ++f) {
        CAIObject::m_waitToDropNextItem = 0;
        CAIGame::UpdateItems();
        plainFrame(items, world.balls, caught);
    }
    for (int i = 0; i < Items; ++i) {
        const CAIObject* o = CAIGame::_items_instance[i];
        if (o->m_x != items[size_t(i)].x || o->m_y != items[size_t(i)].y) {
            state.SkipWithError("the plain loop and UpdateItems disagree");
            break;
        }
    }
    world.tearDown();
}

}  // namespace

BENCHMARK(BM_ItemsUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ItemsPlainLoop)->Unit(benchmark::kMicrosecond);
