// The level actors' frame steps: 10,000 frames of 30 free balls (move, speed rule) and 20 rackets
// (finger-driven acceleration, position and stop) through CAIBall and CAIRacket, beside a plain
// loop over arrays of the same integers doing the same steps. Both end on the same positions
// (checked); the ratio of the two is the cost of the classes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/AngleTables.h"
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIRacket.h"

namespace {

constexpr int Frames = 10000;
constexpr int Balls = 30;
constexpr int Rackets = 20;
constexpr int FrameMs = 16;
// Positions are fixed point with 256 units per pixel, so the field is 153600 by 262144.
constexpr int FieldW = 600 * 256, FieldH = 1024 * 256;
constexpr int MaxSpeed = 20000;

// The controller statics the actors read: a level outside the slowed first ones, 16 ms frames,
// a finger held down on the level.
void SetUpStatics()
{
    ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
    bench::InstallAngleTables();
    CAIGame::_timeElapsed = FrameMs;
    CAIGame::_game_mode = 1;
    CAIGame::_currentPlace = 1;
    CAIGame::_current_level = 5;
    CAIGame::m_maximumBallSpeed = MaxSpeed;
    CAIGame::m_levelInitBallSpeed = 3584;
    CAIGame::s_stateCurrent = STATE_INGAME;
    CAIGame::s_cameraX = CAIGame::s_cameraY = 0;
    CAIGame::s_nSuperRacketBiggerWidth = 0;
    CAIGame::m_isGyroscope = false;
    // The plain loop reads these same racket speed statics, so they must be set before either run.
    CAIRacket::SetDefaultSpeeds();
    CAIRacket::m_bDragTouchDown = 1;
}

void TearDownStatics()
{
    bench::RemoveAngleTables();  // the tables are the benchmark's own
    CAIGame::_timeElapsed = 0;
    CAIGame::_game_mode = 0;
    CAIGame::_currentPlace = CAIGame::_current_level = 0;
    CAIGame::s_stateCurrent = 1;
    CAIRacket::m_bDragTouchDown = 0;
}

// Starting values shared by both loops.
struct SBallStart {
    int x, y, dx, dy, speed;
};
SBallStart ballStart(int i)
{
    // For i = 0 this gives (10240, 25600), velocity (300, -2000) and speed 3000; for i = 29, x =
    // 136448, dy = 1799 and speed 9119.
    return {(40 + 17 * i) * 256, (100 + 29 * i) * 256, 300 + 97 * i, -2000 + 131 * i, 3000 + 211 * i};
}
int racketStartX(int i) { return (120 + 17 * i) * 256; }
int racketY(int i) { return (300 + 30 * i) * 256; }
// The finger's x in window pixels: it moves every 120 frames.
int fingerX(int frame) { return (frame / 120) % 2 ? 90 : 510; }

int sign(int v) { return (v > 0) - (v < 0); }

struct SPositions {
    std::vector<int> ballX, ballY, racketX;
    // The defaulted comparison checks all three vectors element by element.
    bool operator==(const SPositions&) const = default;
};

SPositions RunActors()
{
    std::vector<CAIBall*> balls;
    for (int i = 0; i < Balls; ++i) {
        const SBallStart s = ballStart(i);
        auto* b = new CAIBall(s.x, s.y, s.dx, s.dy, 0);
        b->SetBallState(CAIBall::STATE_FREE);
        b->SetVelocity(s.dx, s.dy);  // as given, before any speed rule
        b->SetSpeed(s.speed);
        b->m_speedBonus = 0;
        balls.push_back(b);
    }
    std::vector<CAIRacket*> rackets;
    for (int i = 0; i < Rackets; ++i) {
        auto* r = new CAIRacket(0, 0, i);
        r->SetPosition(racketStartX(i), racketY(i));
        r->SetLimits(0, FieldW, 0, FieldH);
        rackets.push_back(r);
    }
    // Each frame writes the finger's target into the controller statics the rackets read.
    for (int f = 0; f < Frames; ++f) {
        CAIGame::s_racket_target_x = fingerX(f);
        CAIGame::s_racket_target_y = 900;
        // The target is in the same fixed point as positions: the finger's window x, less the
        // border, times 256.
        const int target = CAIGame::s_cameraX + (fingerX(f) - Display_Border_Left()) * 256;
        for (CAIBall* b : balls) {
            b->UpdateBall();
            b->computeSpeed(0);
            // A ball bounces only when it is past an edge and still heading out, so it is not
            // flipped again on the next frame.
            if ((b->GetBallPosX() < 0 && b->GetDx() < 0) || (b->GetBallPosX() > FieldW && b->GetDx() > 0))
                b->InvertDx();
            if ((b->GetBallPosY() < 0 && b->GetDy() < 0) || (b->GetBallPosY() > FieldH && b->GetDy() > 0))
                b->InvertDy();
        }
        for (CAIRacket* r : rackets) {
            // The direction compares whole pixels (>> 8), so a racket within the target's pixel
            // gets 0.
            r->MoveRacket(sign((target >> 8) - (r->GetRacketPosX() >> 8)), 0);
            r->UpdateRacket();
        }
    }
    SPositions p;
    for (CAIBall* b : balls) {
        p.ballX.push_back(b->GetBallPosX());
        p.ballY.push_back(b->GetBallPosY());
        delete b;
    }
    for (CAIRacket* r : rackets) {
        p.racketX.push_back(r->GetRacketPosX());
        delete r;
    }
    return p;
}

// Scales a per-33.333 ms step to the 16 ms frame, truncating: 3000 becomes 48000 / 33.333332,
// which is 1440.
int scale(int v) { return int(float(int64_t(v) * FrameMs) / 33.333332f); }

// Integer floor square root, one result bit per step. For n = 25: bit = 16 makes r = 16 and n = 9;
// bit = 4 fails (9 < 20), so r = 8; bit = 1 takes n to 0 and r to 5.
int isqrt(int64_t n)
{
    if (n <= 0)
        return 0;
    // Clearing the low bit of the top bit's position makes the start a power of 4.
    int64_t r = 0, bit = int64_t(1) << ((63 - __builtin_clzll(uint64_t(n))) & ~1);
    while (bit != 0) {
        if (n >= r + bit) {
            n -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return int(r);
}

// The same steps written straight over arrays.
SPositions RunPlain()
{
    int bx[Balls], by[Balls], bdx[Balls], bdy[Balls], bs[Balls];
    for (int i = 0; i < Balls; ++i) {
        const SBallStart s = ballStart(i);
        bx[i] = s.x, by[i] = s.y, bdx[i] = s.dx, bdy[i] = s.dy, bs[i] = s.speed;
    }
    int rx[Rackets], rs[Rackets];
    for (int i = 0; i < Rackets; ++i)
        rx[i] = racketStartX(i), rs[i] = 0;
    // 158 × 256 / 2 = 20224, times 0.75 gives 15168, the half-width the clamps below keep inside
    // the field.
    const int half = int(float(158 * 256 / 2) * 0.75f);
    for (int f = 0; f < Frames; ++f) {
        // With s_cameraX set to 0, this equals the class run's target.
        const int target = (fingerX(f) - Display_Border_Left()) * 256;
        for (int i = 0; i < Balls; ++i) {
            // The plain steps must match what UpdateBall and computeSpeed do step for step,
            // because BM_ActorsFrames compares the final positions exactly.
            if (bs[i] > MaxSpeed)
                bs[i] = MaxSpeed;
            bx[i] += scale(bdx[i]);
            by[i] += scale(bdy[i]);
            if (bs[i] < CAIBall::kMinSpeed)
                bs[i] = CAIBall::kMinSpeed;
            const int t = bs[i] > CAIBall::kMaxTargetSpeed ? CAIBall::kMaxTargetSpeed : bs[i];
            // For ball 0, len = isqrt(90000 + 4000000) = 2022, and each component is then rescaled
            // by t / 2022 to length t.
            const int len = isqrt(int64_t(bdx[i]) * bdx[i] + int64_t(bdy[i]) * bdy[i]);
            if (len != 0) {
                bdx[i] = int(int64_t(bdx[i]) * t / len);
                bdy[i] = int(int64_t(bdy[i]) * t / len);
            }
            if ((bx[i] < 0 && bdx[i] < 0) || (bx[i] > FieldW && bdx[i] > 0))
                bdx[i] = bdx[i] ? -bdx[i] : 2560;
            if ((by[i] < 0 && bdy[i] < 0) || (by[i] > FieldH && bdy[i] > 0))
                bdy[i] = bdy[i] ? -bdy[i] : 2560;
        }
        for (int i = 0; i < Rackets; ++i) {
            int& s = rs[i];
            const int dir = sign((target >> 8) - (rx[i] >> 8));
            // From rest or reversing, the speed jumps to the minimum. It then grows by INC1 while
            // under INC1_end and by INC after that, capped at the maximum. The negative branch
            // mirrors this.
            if (dir > 0)
                s = std::min(s <= 0 ? CAIRacket::s_Racket_speed_min
                                    : s + (s < CAIRacket::s_Racket_speed_INC1_end ? CAIRacket::s_Racket_speed_INC1
                                                                                  : CAIRacket::s_Racket_speed_INC),
                             CAIRacket::s_Racket_speed_max);
            else if (dir < 0)
                s = std::max(s >= 0 ? -CAIRacket::s_Racket_speed_min
                                    : s - (s > -CAIRacket::s_Racket_speed_INC1_end ? CAIRacket::s_Racket_speed_INC1
                                                                                   : CAIRacket::s_Racket_speed_INC),
                             -CAIRacket::s_Racket_speed_max);
            const int moving = s;
            rx[i] += scale(s);
            // Passing the target snaps the racket onto it and stops it.
            if ((moving > 0 && rx[i] > target) || (moving < 0 && rx[i] < target))
                rx[i] = target, s = 0;
            // Keeps the racket's half-width inside [0, FieldW] and stops it at the wall.
            if (rx[i] - half < 0)
                rx[i] += half - rx[i], s = 0;
            else if (rx[i] + half > FieldW)
                rx[i] -= rx[i] + half - FieldW, s = 0;
            if (rx[i] == target)
                s = 0;
        }
    }
    SPositions p;
    for (int i = 0; i < Balls; ++i)
        p.ballX.push_back(bx[i]), p.ballY.push_back(by[i]);
    for (int i = 0; i < Rackets; ++i)
        p.racketX.push_back(rx[i]);
    return p;
}

void BM_ActorsFrames(benchmark::State& state)
{
    SetUpStatics();
    // Runs once, untimed. On a mismatch the benchmark is skipped and the timed loop does not run.
    if (!(RunActors() == RunPlain()))
        state.SkipWithError("the classes and the plain loop end on different positions");
    for (auto _ : state) {
        SPositions p = RunActors();
        benchmark::DoNotOptimize(p);
    }
    TearDownStatics();
    // An inverted rate over frames: elapsed time divided by the frames run, that is, the time per
    // frame.
    state.counters["ns_per_frame"] = benchmark::Counter(double(Frames) * double(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ActorsFrames)->Unit(benchmark::kMillisecond);

void BM_ActorsPlainLoop(benchmark::State& state)
{
    SetUpStatics();
    for (auto _ : state) {
        SPositions p = RunPlain();
        benchmark::DoNotOptimize(p);
    }
    TearDownStatics();
    // Same per-frame time as the class benchmark, so the two can be set side by side.
    state.counters["ns_per_frame"] = benchmark::Counter(double(Frames) * double(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ActorsPlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
