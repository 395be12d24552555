// The ball-against-enemies layer of the collision pass: 30 balls against a full table of 20
// enemies (boxes, circles and one snake-like head with a trail of 9 nodes) through
// CAIGame::TestBallEnemyCollisions, beside a direct loop doing the same nine-point quadrant
// tests on plain arrays. Both give the same bits and slots (checked before timing).

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/AngleTables.h"
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/CAIEnemy.h"
#include "game/play/CAIBall.h"

namespace {

constexpr int Enemies = 20, Balls = 30, TrailNodes = 9;

struct SPlainEnemy {
    int shape, x, y, bx, by, bw, bh;
    int nodes = 0;
    std::array<int, 2 * TrailNodes> node{};
    std::array<int, TrailNodes> size{};
};

struct SPlainBall {
    int x, y, r, d;
};

struct SResult {
    int bits;
    std::array<int, 4> ids;
    bool operator==(const SResult&) const = default;
};

// ---- The plain loop

bool plainPoint(const SPlainEnemy& e, int64_t x, int64_t y)
{
    const int64_t l = int64_t(e.x) + e.bx, t = int64_t(e.y) + e.by;
    bool in = false;
    if (e.shape == 1) {
        const int64_t r = e.bw / 2, dx = x - e.x, dy = y - e.y;
        in = (r * r) >> 8 >= (dx * dx + dy * dy + 128) >> 8;
    } else {
        in = x > l && x < l + e.bw && y > t && y < t + e.bh;
    }
    if (in || e.shape < 2)
        return in;
    for (int i = 0; i < e.nodes; ++i) {
        const int64_t s = e.size[size_t(i)], nl = e.node[size_t(2 * i)] - s / 2, nt = e.node[size_t(2 * i + 1)] - s / 2;
        if (x > nl && x < nl + s && y > nt && y < nt + s)
            return true;
    }
    return false;
}

bool plainTouches(const SPlainEnemy& e, const SPlainBall& b)
{
    const int64_t l = int64_t(e.x) + e.bx, t = int64_t(e.y) + e.by, r = b.r;
    const bool square = l <= b.x + r && b.x - r <= l + e.bw && t <= b.y + r && b.y - r <= t + e.bh;
    if (e.shape == 1) {
        const int64_t sum = r + e.bw / 2, dx = int64_t(b.x) - e.x, dy = int64_t(b.y) - e.y;
        if (square && sum * sum >= dx * dx + dy * dy)
            return true;
    } else if (square) {
        return true;
    }
    if (e.shape < 2)
        return false;
    for (int i = 0; i < e.nodes; ++i) {
        const int64_t s = e.size[size_t(i)], nl = e.node[size_t(2 * i)] - s / 2, nt = e.node[size_t(2 * i + 1)] - s / 2;
        if (nl <= b.x + r && b.x - r <= nl + s && nt <= b.y + r && b.y - r <= nt + s)
            return true;
    }
    return false;
}

SResult plainTest(const std::vector<SPlainEnemy>& enemies, const SPlainBall& b)
{
    static constexpr int kOrder[4][3] = {{0, 1, 3}, {2, 1, 5}, {6, 7, 3}, {8, 7, 5}};
    static constexpr int kBits[4] = {8, 4, 2, 1};
    const int left = b.x - b.r + 256, right = b.x - b.r + b.d, top = b.y - b.r + 256, bottom = b.y - b.r + b.d;
    const int inLeft = (left >> 1) + (b.x >> 1), inRight = (b.x >> 1) + (right >> 1);
    const int inTop = (b.y >> 1) + (top >> 1), inBottom = (b.y >> 1) + (bottom >> 1);
    const int px[9] = {inLeft, b.x, inRight, left, b.x, right, inLeft, b.x, inRight};
    const int py[9] = {inTop, top, inTop, b.y, b.y, b.y, inBottom, bottom, inBottom};
    SResult out{0, {-1, -1, -1, -1}};
    for (size_t i = 0; i < enemies.size(); ++i) {
        const SPlainEnemy& e = enemies[i];
        if (!plainTouches(e, b))
            continue;
        for (int q = 0; q < 4; ++q)
            for (int p : kOrder[q])
                if (plainPoint(e, px[p], py[p])) {
                    out.ids[size_t(q)] = int(i);
                    out.bits |= kBits[q];
                    break;
                }
    }
    return out;
}

// ---- The game's layer, over the same scene

struct SScene {
    std::vector<SPlainEnemy> plain;
    std::vector<SPlainBall> plainBalls;
    std::vector<CAIBall*> balls;

    SScene()
    {
        ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
        bench::InstallAngleTables();
        CAIGame::_timeElapsed = 33;
        CAIGame::ClearEnemies();
        CAIGame::InitEnemyInstanceArray();
        for (int i = 0; i < Enemies; ++i) {
            const int x = (40 + (i % 5) * 120) * 256, y = (80 + (i / 5) * 150) * 256;
            CAIEnemy* e = CAIGame::GetEnemy(CAIGame::AddEnemy(-1, 3, x, y, 0, 10, 0, 0, 600 * 256, 960 * 256, 1));
            e->SetCollideMode(CAIEnemy::COLLIDE_BALLS);
            e->SetShape(i == 7 ? 2 : i % 3 == 1 ? 1 : 0);
            e->SetCollisionBox(-24 * 256, -20 * 256, 48 * 256, 40 * 256);
            if (i == 7) {
                // A head that wandered right: its trail of nine 20-px nodes laid behind it.
                e->Init_Trail(TrailNodes, 20);
                e->SetDirection(0);
                for (int step = 0; step < 60; ++step)
                    e->Move(2048);
            }
            SPlainEnemy p{e->GetShape(), e->m_x, e->m_y, e->m_boxX, e->m_boxY, e->m_boxW, e->m_boxH};
            p.nodes = e->GetTrailNodeCount();
            for (int n = 0; n < p.nodes; ++n) {
                p.node[size_t(2 * n)] = e->GetNodePositionX(n);
                p.node[size_t(2 * n + 1)] = e->GetNodePositionY(n);
                p.size[size_t(n)] = e->GetTrailNodeSize(n);
            }
            plain.push_back(p);
        }
        for (int i = 0; i < Balls; ++i) {
            // Near an enemy (or its trail) at varied offsets, some touching, some not.
            const SPlainEnemy& e = plain[size_t(i % Enemies)];
            const int x = e.x + ((i * 37) % 90 - 45) * 256, y = e.y + ((i * 53) % 70 - 35) * 256;
            auto* b = new CAIBall(x, y, 2560, -2560, 0);
            b->SetBallState(CAIBall::STATE_FREE);
            balls.push_back(b);
            plainBalls.push_back({x, y, b->m_radius, b->GetBallSize()});
        }
    }
    ~SScene()
    {
        for (CAIBall* b : balls)
            delete b;
        CAIGame::ClearEnemies();
        CAIGame::s_enemyCount = 0;
    }

    SResult game(size_t i) const
    {
        const int bits = CAIGame::TestBallEnemyCollisions(balls[i]);
        return {bits, {CAIGame::m_enemyIdVector[0], CAIGame::m_enemyIdVector[1], CAIGame::m_enemyIdVector[2],
                       CAIGame::m_enemyIdVector[3]}};
    }
    bool agree() const
    {
        int touching = 0;
        for (size_t i = 0; i < balls.size(); ++i) {
            if (!(game(i) == plainTest(plain, plainBalls[i])))
                return false;
            touching += game(i).bits != 0;
        }
        return touching > 0 && touching < Balls;
    }
};

void BM_TestBallEnemyCollisions(benchmark::State& state)
{
    SScene scene;
    if (!scene.agree()) {
        state.SkipWithError("the game's layer and the plain loop disagree");
        return;
    }
    for (auto _ : state)
        for (size_t i = 0; i < scene.balls.size(); ++i)
            benchmark::DoNotOptimize(CAIGame::TestBallEnemyCollisions(scene.balls[i]));
    state.counters["ns_per_ball"] =
        benchmark::Counter(double(Balls), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TestBallEnemyCollisions);

void BM_BallEnemyPlainLoop(benchmark::State& state)
{
    SScene scene;
    for (auto _ : state)
        for (const SPlainBall& b : scene.plainBalls)
            benchmark::DoNotOptimize(plainTest(scene.plain, b));
    state.counters["ns_per_ball"] =
        benchmark::Counter(double(Balls), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BallEnemyPlainLoop);

}  // namespace

namespace {

// The Escaping's busiest update: the starlight phase with its four trail zones shown and three
// balls in play, each pulled by the zones or the falling gravity, the boss hopping across the
// view. Update alone (no paint); the counter gives how many such updates fit a 16.7 ms frame.
void BM_EscapingStarlightUpdate(benchmark::State& state)
{
    ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
    bench::InstallAngleTables();
    CAIGame::_timeElapsed = 16;
    CAIGame::ClearEnemies();
    CAIGame::InitEnemyInstanceArray();
    CAIGame::s_isBossLevel = true;
    CAIGame::s_cameraX = 0;
    CAIGame::s_cameraY = 400 * 256;
    CAIEnemy* e = CAIGame::GetEnemy(CAIGame::AddEnemy(20, CAIEnemy::KIND_ESCAPING, 300 * 256, 600 * 256, 512, 120, 0,
                                                      0, 600 * 256, 960 * 256, 1));
    if (!e) {
        state.SkipWithError("no Escaping");
        return;
    }
    std::vector<CAIBall*> balls;
    for (int i = 0; i < 3; ++i) {
        auto* b = new CAIBall((200 + 100 * i) * 256, (700 - 50 * i) * 256, 512, -2560, 0);
        b->SetBallState(CAIBall::STATE_FREE);
        CAIGame::_ball[i] = b;
        balls.push_back(b);
    }
    CAIGame::_nb_ball = 3;
    CAIGame::SetBallLaunched(true);
    CAIGame::SetCameraSpeed(7680);
    e->m_life = 40;
    e->SetEnemyState(34);
    e->m_specific[11] = 4;
    for (auto _ : state) {
        e->m_secondTimer = 85000;   // no bonus item: the pool is not made here
        e->Update();
        benchmark::DoNotOptimize(e->m_x);
    }
    state.counters["updates_per_frame"] =
        benchmark::Counter(double(state.iterations()) * 16.7e-3, benchmark::Counter::kIsRate);
    CAIGame::SetBallLaunched(false);
    for (int i = 0; i < 3; ++i)
        CAIGame::_ball[i] = nullptr;
    CAIGame::_nb_ball = 0;
    for (CAIBall* b : balls)
        delete b;
    CAIGame::ClearEnemies();
    CAIGame::s_enemyCount = 0;
    CAIGame::s_isBossLevel = false;
}
BENCHMARK(BM_EscapingStarlightUpdate);

}  // namespace
