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

// ---- The Snake's busiest frame: the whole program in process on the sample data, headless, in
// location 1's boss level after its intro, held in the second stage (mouth open, nine parts
// with their fire players) with three fire balls in play; 600 frames of the game's frame (update
// and paint, GL draws counted and not forwarded) and 600 of the level's update alone, main-thread
// CPU, median and p95 against the 16.7 ms frame. One child process each.

#include "bench/GameFrames.h"
#include "bench/SampleData.h"
#include "engine/os/Timer.h"
#include "framework/EventHandler.h"
#include "framework/ZyGame.h"
#include "platform/Clock.h"

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

// Three fire balls free in the Snake's loops; served again when lost or caught.
void serveFireBalls()
{
    for (int i = CAIGame::_nb_ball; i < 3; ++i) {
        CAIBall* b = CAIGame::GetBall((120 + 180 * i) * 256, 700 * 256, 2304, -2304, 0);
        if (!b)
            break;
        CAIGame::_ball[CAIGame::_nb_ball++] = b;
    }
    for (int i = 0; i < CAIGame::_nb_ball && i < 32; ++i)
        if (CAIBall* b = CAIGame::_ball[i]) {
            if (b->IsRacketBall())
                b->releaseBall(), b->SetBallState(CAIBall::STATE_FREE);
            b->SetPowerUp(CAIBall::POWER_FIRE);
        }
    CAIGame::SetBallLaunched(true);
    CAIGame::_drawPress5 = false;
}

// In the child: the run folder args[0]; the update alone when args[1] is "update".
void snakeChild(const std::vector<std::string>& args, int out)
{
    const std::filesystem::path dir = args.empty() ? std::filesystem::path() : std::filesystem::path(args[0]);
    const bool updateOnly = args.size() > 1 && args[1] == "update";
    bench::SResult r;
    if (bench::EnterRun(dir) && ZyGame::instance().init()) {
        ZyGame& shell = ZyGame::instance();
        EventHandler::instance().setListener(&shell);
        if (bench::BootToMenu(shell, 2000, 0) && CGame::GetGame()) {
            bench::Runner run{shell, CGame::GetGame()};
            bench::g_benchUs = platform::Clock::frameTimeMs() * 1000;
            pravik::os::Timer::setTimeSource(bench::benchClock);
            CAIGame::s_isFirstLaunch = false;
            CAIGame::m_isDeactivatedPopUp = true;
            // As the level selection starts a level: location 1's boss level.
            CAIGame::_current_level = 25;
            CAIGame::_currentPlace = 1;
            CAIGame::_game_mode = 9;
            CAIGame::InitLocation(1);
            CAIGame::SetLoadingType(2);
            CAIGame::s_loadingNextState = STATE_LEVEL_START;
            CAIGame::SwitchState(STATE_LOADING);
            CAIEnemy* snake = nullptr;
            if (run.tapUntil(STATE_INGAME, 3000)) {
                CAIGame::s_cheatsActive[0] = CAIGame::s_cheatsActive[1] = 1;   // god mode
                for (int i = 0; i < 900 && !(snake && snake->GetEnemyState() == CAIEnemy::STATE_ACTIVE); ++i) {
                    run.frame();
                    snake = CAIGame::s_enemyCount > 0 ? CAIGame::GetEnemy(0) : nullptr;
                }
            }
            if (snake && snake->GetKind() == CAIEnemy::KIND_SNAKE &&
                snake->GetEnemyState() == CAIEnemy::STATE_ACTIVE) {
                // The first stage over: every part counted off, the mouth open on its loops.
                snake->m_specific[20] = 0;
                snake->SetEnemyState(21);
                CAIGame* game = CAIGame::GetInstance();
                auto one = [&](int) {
                    snake->m_life = 300;   // never burnt down: every frame is one of the fight's
                    serveFireBalls();
                    if (updateOnly) {
                        bench::g_benchUs += 16000;
                        CAIGame::_timeElapsed = 16;
                        game->StateInGameUpdate();
                    } else {
                        run.frame();
                    }
                };
                bench::measureFrames(one, r);
                const int state = snake->GetEnemyState();
                r.ok = CAIGame::s_stateCurrent == STATE_INGAME && (state == 21 || state == 23 || state == 24);
            }
        }
    }
    (void)!write(out, &r, sizeof r);
}
BENCH_CHILD("snake frame", snakeChild);

void reportSnake(benchmark::State& state, bool updateOnly)
{
    if (bench::sampleData().empty())
        return state.SkipWithError("the sample-data builder failed");
    bench::SResult r;
    for (auto _ : state) {
        const std::filesystem::path dir =
            std::filesystem::path(bench::sampleData()).parent_path() / (updateOnly ? "snake-update" : "snake-frame");
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        std::filesystem::create_directory_symlink(std::filesystem::path(bench::sampleData()) / "app", dir / "app");
        r = bench::fromChild<bench::SResult>("snake frame", {dir.string(), updateOnly ? "update" : "frame"});
        if (!r.ok)
            return state.SkipWithError("the Snake's second stage was not reached");
        state.SetIterationTime(r.medianMs / 1e3);
    }
    bench::SetFrameCounters(state, r);
}

void BM_SnakeFireBallsFrameCpu(benchmark::State& state) { reportSnake(state, false); }
BENCHMARK(BM_SnakeFireBallsFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_SnakeFireBallsUpdateCpu(benchmark::State& state) { reportSnake(state, true); }
BENCHMARK(BM_SnakeFireBallsUpdateCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
