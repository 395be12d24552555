// The ball-against-enemies layer of the collision pass: 30 balls against a full table of 20
// enemies (boxes, circles and one snake-like head with a trail of 9 nodes) through
// CAIGame::TestBallEnemyCollisions, beside a direct loop doing the same nine-point quadrant
// tests on plain arrays. Both give the same bits and slots (checked before timing).
// Also the Gel brothers' ray frames: the whole program in process on the sample data, headless,
// in their boss level with the intro skipped, the Gel split and both brothers held in their
// attack with the ray stretched between them beside the centre racket (its zigzag redrawn, its
// arena-brick and racket tests run every frame) and three balls in play. Each frame is the
// game's (update and paint: CGame::OnMainLoop) on a 16-ms clock, main-thread CPU with GL draws
// counted and not forwarded, against the 16.7 ms frame; then as many frames of the level's
// update step alone (no paint). One child process.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/AngleTables.h"
#include "bench/GameFrames.h"
#include "bench/SampleData.h"
#include "engine/os/Timer.h"
#include "framework/EventHandler.h"
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/CAIEnemy.h"
#include "game/play/CAIBall.h"
#include "platform/Clock.h"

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

// ---- The Gel brothers' ray frames

struct SBrothersResult {
    bool ok = false;
    double medianMs = 0, p95Ms = 0, worstMs = 0;
    double draws = 0;
    double updateMedianMs = 0, updateP95Ms = 0;
    int balls = 0;
};

CAIEnemy* joinedGel()
{
    for (int i = 0; i < CAIGame::s_enemyCount && i < 20; ++i)
        if (CAIEnemy* e = CAIGame::s_enemyInstance[i]; e && e->GetKind() == CAIEnemy::KIND_GEL_JOINED)
            return e;
    return nullptr;
}

// Three free balls below the brothers; served again when lost.
void serveThreeBalls()
{
    for (int i = CAIGame::_nb_ball; i < 3; ++i) {
        CAIBall* b = CAIGame::GetBall((160 + 140 * i) * 256, 700 * 256, 2304, -2304, 0);
        if (!b)
            break;
        b->SetBallState(CAIBall::STATE_FREE);
        CAIGame::_ball[CAIGame::_nb_ball++] = b;
    }
    for (int i = 0; i < CAIGame::_nb_ball && i < 32; ++i)
        if (CAIBall* b = CAIGame::_ball[i]; b && b->IsRacketBall())
            b->releaseBall();
    CAIGame::SetBallLaunched(true);
    CAIGame::_drawPress5 = false;
}

// Both brothers attacking, one above the other right of the centre racket so the ray spares it;
// a blow or the attack's end puts them back.
void holdRay(CAIEnemy* bonus, CAIEnemy* malus)
{
    const bool laid = bonus->GetEnemyState() == 24 && malus->GetEnemyState() == 24;
    for (CAIEnemy* b : {bonus, malus}) {
        b->m_life = 200;
        b->m_stateTime = 0;
        if (!laid)
            b->SetPosition(470 * 256, (b == bonus ? 230 : 560) * 256);
    }
    if (laid)
        return;
    for (CAIEnemy* b : {bonus, malus}) {
        b->InitRay_GelBrother();
        b->SetEnemyState(24);
    }
}

void brothersChild(const std::vector<std::string>& args, int out)
{
    namespace fs = std::filesystem;
    const fs::path dir = args.empty() ? fs::path() : fs::path(args[0]);
    SBrothersResult r;
    if (bench::EnterRun(dir)) {
        ZyGame& shell = ZyGame::instance();
        if (shell.init()) {
            EventHandler::instance().setListener(&shell);
            if (bench::BootToMenu(shell, 2000, 0) && CGame::GetGame()) {
                bench::Runner run{shell, CGame::GetGame()};
                bench::g_benchUs = platform::Clock::frameTimeMs() * 1000;
                pravik::os::Timer::setTimeSource(bench::benchClock);
                run.idle(60);
                // As the level selection starts it: location 5's boss level in story mode.
                CAIGame::_current_level = 77;
                CAIGame::_currentPlace = 5;
                CAIGame::_game_mode = 9;
                CAIGame::InitLocation(5);
                CAIGame::SetLoadingType(2);
                CAIGame::s_loadingNextState = STATE_LEVEL_START;
                CAIGame::SwitchState(STATE_LOADING);
                CAIEnemy* joined = nullptr;
                if (run.tapUntil(STATE_INGAME, 3000)) {
                    // The intro skipped as the player skips it; the first questions of a fresh save
                    // are answered "no". Then the split, its cinematic played out.
                    bool split = false;
                    for (int i = 0; i < 1500 && !(joined && joined->GetEnemyState() == 35); ++i) {
                        joined = joinedGel();
                        if (CAIGame::s_stateCurrent != STATE_INGAME) {
                            run.tap(410, 636);
                            run.idle(18);
                            continue;
                        }
                        if (joined && joined->GetEnemyState() >= 21 && joined->GetEnemyState() <= 27 &&
                            CAIGame::IsInCinematic())
                            CAIGame::EndCinematic();
                        if (joined && !split && joined->GetEnemyState() == CAIEnemy::STATE_ACTIVE) {
                            joined->m_life = 215;
                            joined->SetEnemyState(31);
                            split = true;
                        }
                        run.frame();
                    }
                }
                CAIEnemy* bonus = joined ? joined->GetBrotherBonus_GelBrotherJoined() : nullptr;
                CAIEnemy* malus = joined ? joined->GetBrotherMalus_GelBrotherJoined() : nullptr;
                if (joined && joined->GetEnemyState() == 35 && bonus && malus) {
                    CAIGame::s_cheatsActive[0] = CAIGame::s_cheatsActive[1] = 1;   // god mode
                    bench::SResult frames;
                    bench::measureFrames(
                        [&](int) {
                            holdRay(bonus, malus);
                            serveThreeBalls();
                            run.frame();
                        },
                        frames);
                    std::vector<double> updates;
                    for (int k = 0; k < bench::kFrames; ++k) {
                        holdRay(bonus, malus);
                        serveThreeBalls();
                        bench::g_benchUs += 16000;
                        const double t0 = bench::ThreadCpuMs();
                        CAIGame::GetInstance()->StateInGameUpdate();
                        updates.push_back(bench::ThreadCpuMs() - t0);
                    }
                    struct {
                        double medianMs = 0, p95Ms = 0, worstMs = 0;
                    } u;
                    bench::Percentiles(updates, u);
                    r.ok = frames.medianMs > 0 && CAIGame::s_stateCurrent == STATE_INGAME &&
                           bonus->GetEnemyState() == 24 && malus->GetEnemyState() == 24;
                    r.medianMs = frames.medianMs;
                    r.p95Ms = frames.p95Ms;
                    r.worstMs = frames.worstMs;
                    r.draws = frames.draws;
                    r.updateMedianMs = u.medianMs;
                    r.updateP95Ms = u.p95Ms;
                    r.balls = CAIGame::_nb_ball;
                }
            }
        }
    }
    (void)!write(out, &r, sizeof r);
}
BENCH_CHILD("brothers frame", brothersChild);

void BM_GelBrothersRayFrameCpu(benchmark::State& state)
{
    namespace fs = std::filesystem;
    if (bench::sampleData().empty())
        return state.SkipWithError("the sample-data builder failed");
    SBrothersResult r;
    for (auto _ : state) {
        const fs::path dir = fs::path(bench::sampleData()).parent_path() / "brothers-cpu";
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::create_directory_symlink(fs::path(bench::sampleData()) / "app", dir / "app");
        r = bench::fromChild<SBrothersResult>("brothers frame", {dir.string()});
        if (!r.ok)
            return state.SkipWithError("the brothers' attack was not reached");
        state.SetIterationTime(r.medianMs / 1e3);
    }
    state.counters["median_ms"] = r.medianMs;
    state.counters["p95_ms"] = r.p95Ms;
    state.counters["worst_ms"] = r.worstMs;
    state.counters["frame_share_p95"] = r.p95Ms / bench::kFrameMs;
    state.counters["draws_per_frame"] = r.draws;
    state.counters["update_median_ms"] = r.updateMedianMs;
    state.counters["update_p95_ms"] = r.updateP95Ms;
    state.counters["balls"] = r.balls;
}
BENCHMARK(BM_GelBrothersRayFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
