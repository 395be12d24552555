// The ball-against-enemies layer of the collision pass: 30 balls against a full table of 20
// enemies (boxes, circles and one snake-like head with a trail of 9 nodes) through
// CAIGame::TestBallEnemyCollisions, beside a direct loop doing the same nine-point quadrant
// tests on plain arrays. Both give the same bits and slots (checked before timing).
// Also the Vampire's busiest frames: the whole program in process on the sample data, headless,
// in the Vampire's level with its intro over and balls in play in mirror phase 0, when the glass
// paints the racket, every ball, the triggers, the effects and the items a second time. Each
// frame is the game's (update and paint: CGame::OnMainLoop) on a 16-ms clock, main-thread CPU
// with GL draws counted and not forwarded, against the 16.7 ms frame; then as many frames of the
// level's update step alone (no paint). One child process.
// And the Gel's busiest frame: the whole program in process on the sample data, headless, in
// location 0's boss level with the Gel in its tentacle stage and nine Angers about it; 600
// frames of the game's frame (update and paint, GL draws counted and not forwarded) and 600 of
// the level's update alone, main-thread CPU, median and p95 against the 16.7 ms frame.
// Also the Gel brothers' ray frames: the whole program in process on the sample data, headless,
// in their boss level with the intro skipped, the Gel split and both brothers held in their
// attack with the ray stretched between them beside the centre racket (its zigzag redrawn, its
// arena-brick and racket tests run every frame) and three balls in play; frames and update alone
// as above.

#include <benchmark/benchmark.h>

#include <unistd.h>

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
#include "framework/ZyGame.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/CAIEnemy.h"
#include "game/enemies/CAIEnemy_lockon.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"
#include "platform/Clock.h"

namespace {

// A whole-game child's way into a boss fight: `location`'s boss level in story mode.
template <class Fight>
bool atStoryBossLevel(const std::filesystem::path& dir, int location, Fight&& fight)
{
    return bench::AtStoryLevel(dir, location, 12, fight);
}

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
        bench::RemoveAngleTables();
    }

    SResult game(size_t i) const
    {
        const int bits = CAIGame::TestBallEnemyCollisions(balls[i]);
        return {bits,
                {CAIGame::m_enemyIdVector[0], CAIGame::m_enemyIdVector[1], CAIGame::m_enemyIdVector[2],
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

// ---- The Vampire's frames

// Runs the child `child` ("frame" or "update" measured) in a run folder of its own over the
// sample data and reports its frames.
void reportChildFrames(benchmark::State& state, const char* child, const std::string& folder, bool updateOnly,
                       const char* notReached)
{
    if (bench::sampleData().empty())
        return state.SkipWithError("the sample-data builder failed");
    bench::SResult r;
    for (auto _ : state) {
        const std::filesystem::path dir =
            std::filesystem::path(bench::sampleData()).parent_path() / (folder + (updateOnly ? "-update" : "-frame"));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        std::filesystem::create_directory_symlink(std::filesystem::path(bench::sampleData()) / "app", dir / "app");
        r = bench::fromChild<bench::SResult>(child, {dir.string(), updateOnly ? "update" : "frame"});
        if (!r.ok)
            return state.SkipWithError(notReached);
        state.SetIterationTime(r.medianMs / 1e3);
    }
    bench::SetFrameCounters(state, r);
}

// A boss's busiest frames as a child measures them: whole frames, then the update alone.
struct SBossFrames {
    bool ok = false;
    double medianMs = 0, p95Ms = 0, worstMs = 0;
    double draws = 0;
    double updateMedianMs = 0, updateP95Ms = 0;
    int balls = 0;
};

// The frames' figures and the update times' percentiles into `r`.
void keepFrames(SBossFrames& r, const bench::SResult& frames, std::vector<double>& updates)
{
    struct {
        double medianMs = 0, p95Ms = 0, worstMs = 0;
    } u;
    bench::Percentiles(updates, u);
    r.medianMs = frames.medianMs;
    r.p95Ms = frames.p95Ms;
    r.worstMs = frames.worstMs;
    r.draws = frames.draws;
    r.updateMedianMs = u.medianMs;
    r.updateP95Ms = u.p95Ms;
    r.balls = CAIGame::_nb_ball;
}

// kFrames whole frames, then kFrames of the level's update alone, each after `hold` (which keeps
// the fight in the phase measured), into `r`.
template <class Hold>
void framesThenUpdates(bench::Runner& run, Hold&& hold, SBossFrames& r)
{
    bench::SResult frames;
    bench::measureFrames(
        [&](int) {
            hold();
            run.frame();
        },
        frames);
    std::vector<double> updates;
    for (int k = 0; k < bench::kFrames; ++k) {
        hold();
        updates.push_back(run.update());
    }
    keepFrames(r, frames, updates);
}

// Runs the child `child` in a run folder of its own over the sample data and reports its frames.
void reportBossFrames(benchmark::State& state, const char* child, const char* folder, const char* notReached)
{
    namespace fs = std::filesystem;
    if (bench::sampleData().empty())
        return state.SkipWithError("the sample-data builder failed");
    SBossFrames r;
    for (auto _ : state) {
        const fs::path dir = fs::path(bench::sampleData()).parent_path() / folder;
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::create_directory_symlink(fs::path(bench::sampleData()) / "app", dir / "app");
        r = bench::fromChild<SBossFrames>(child, {dir.string()});
        if (!r.ok)
            return state.SkipWithError(notReached);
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

CAIEnemy* levelBoss()
{
    for (int i = 0; i < CAIGame::s_enemyCount && i < 20; ++i)
        if (CAIEnemy* e = CAIGame::s_enemyInstance[i]; e && e->IsBoss())
            return e;
    return nullptr;
}

// Kept in phase 0 and unhurt, so every frame is one of the glass's busiest.
void holdPhaseZero(CAIEnemy* boss, int life)
{
    boss->m_life = life;
    boss->m_specific[2] = 0;
    if (boss->GetEnemyState() != CAIEnemy::STATE_ACTIVE)
        boss->SetEnemyState(CAIEnemy::STATE_ACTIVE);
}

void vampireChild(const std::vector<std::string>& args, int out)
{
    namespace fs = std::filesystem;
    const fs::path dir = args.empty() ? fs::path() : fs::path(args[0]);
    SBossFrames r;
    atStoryBossLevel(dir, 6, [&](bench::Runner& run) {
        CAIEnemy* boss = nullptr;
        if (run.tapUntil(STATE_INGAME, 3000))
            run.playUntil(1500, [&] {
                boss = levelBoss();
                return boss && boss->GetEnemyState() == CAIEnemy::STATE_ACTIVE;
            });
        if (boss && boss->GetKind() == CAIEnemy::KIND_VAMPIRE && boss->GetEnemyState() == CAIEnemy::STATE_ACTIVE) {
            CAIGame::s_cheatsActive[0] = CAIGame::s_cheatsActive[1] = 1;  // god mode
            const int life = boss->GetLife();
            framesThenUpdates(
                run,
                [&] {
                    holdPhaseZero(boss, life);
                    bench::ServeThreeBalls();  // in the Vampire's half, above its dead zone
                },
                r);
            r.ok = r.medianMs > 0 && CAIGame::s_stateCurrent == STATE_INGAME;
        }
    });
    (void)!write(out, &r, sizeof r);
}
BENCH_CHILD("vampire frame", vampireChild);

void BM_VampireMirrorFrameCpu(benchmark::State& state)
{
    reportBossFrames(state, "vampire frame", "vampire-cpu", "the Vampire's fight was not reached");
}
BENCHMARK(BM_VampireMirrorFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// ---- The Gel with nine Angers

// In the child: the run folder args[0]; the update alone when args[1] is "update".
void gelChild(const std::vector<std::string>& args, int out)
{
    const std::filesystem::path dir = args.empty() ? std::filesystem::path() : std::filesystem::path(args[0]);
    const bool updateOnly = args.size() > 1 && args[1] == "update";
    bench::SResult r;
    atStoryBossLevel(dir, 0, [&](bench::Runner& run) {
        CAIGame::s_isFirstLaunch = false;
        CAIGame::m_isDeactivatedPopUp = true;
        CAIEnemy* gel = nullptr;
        if (run.tapUntil(STATE_INGAME, 3000)) {
            CAIGame::s_cheatsActive[0] = CAIGame::s_cheatsActive[1] = 1;  // god mode
            for (int i = 0; i < 900 && !(gel && gel->GetEnemyState() == CAIEnemy::STATE_ACTIVE); ++i) {
                run.frame();
                gel = CAIGame::GetEnemy(0);
            }
        }
        if (gel && gel->GetKind() == CAIEnemy::KIND_GEL && gel->GetEnemyState() == CAIEnemy::STATE_ACTIVE) {
            // The mask gone, the tentacle stage; the ball in play; nine Angers kept about.
            for (int part = 0; part < 3; ++part)
                gel->m_specific[size_t(part)] = 0;
            gel->UnsetCollideMode(CAIEnemy::COLLIDE_BALLS);
            gel->SetEnemyState(31);
            CAIGame::SetBallLaunched(true);
            CAIGame::_drawPress5 = false;
            auto angers = [gel] {
                for (int k = 0; k < 9 && gel->GetActiveSupportEnemiesNumber() < 9; ++k)
                    gel->AddSupportEnemy((80 + 55 * k) * 256, (160 + 40 * (k % 3)) * 256);
            };
            auto one = [&](int) {
                angers();
                if (updateOnly)
                    run.update();
                else
                    run.frame();
            };
            bench::measureFrames(one, r);
            r.ok = CAIGame::s_stateCurrent == STATE_INGAME && gel->GetActiveSupportEnemiesNumber() == 9;
        }
    });
    (void)!write(out, &r, sizeof r);
}
BENCH_CHILD("gel frame", gelChild);


void BM_GelNineAngersFrameCpu(benchmark::State& state)
{
    reportChildFrames(state, "gel frame", "gel", false, "the Gel's tentacle stage was not reached");
}
BENCHMARK(BM_GelNineAngersFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_GelNineAngersUpdateCpu(benchmark::State& state)
{
    reportChildFrames(state, "gel frame", "gel", true, "the Gel's tentacle stage was not reached");
}
BENCHMARK(BM_GelNineAngersUpdateCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

// ---- The Lockon's ray sweep: the boss's frame while its five rays sweep 528 px through a level
// of 546 static bricks (its sparks test every brick against every ray each 200 ms), beside a
// direct loop testing the same rays against the same bricks in plain arrays.

namespace {

struct SSweep {
    CAIEnemy* boss = nullptr;
    std::vector<std::array<int, 4>> plain;  // left, top, right, bottom of the static bricks

    SSweep()
    {
        ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
        bench::InstallAngleTables();
        CAIGame::_materials_stats.NewArray(1);
        CAIGame::_materials_stats.data[0].NewArray(5);
        CAIGame::_bricks_stats.NewArray(1);
        CAIGame::_bricks_stats.data[0].NewArray(6);
        CAIGame::_game_mode = 1;
        CAIGame::_timeElapsed = 16;
        CAIGame::InitTriggers();
        CAIGame::InitEnemyInstanceArray();
        CAIGame::InitMovableStructuresData(5);
        int slot = 0;
        auto brick = [&](int cx, int cy) {
            auto* b = new CAIBrick(cx, cy, 1, 1, 0);
            b->m_groupIndex = slot;
            CAIGame::_groups[slot++] = b;
            return b;
        };
        for (int s = 0; s < 3; ++s) {
            const int id = s < 2 ? CAIObject::AddMovableStructureWheel(300 * 256, (300 + 960 * s) * 256, 1, 1024, 0, 0,
                                                                       8, 0, 90, 21 + s, 0, 0)
                                 : CAIObject::AddMovableStructureWave(0, 0, 1, 1024, 0, 0, 8, 0, 0, 23, 0, 0, 0);
            for (int j = 0; j < 8; ++j) {
                CAIBrick* b = brick(j, 0);
                b->ConvertToPixelPosition();
                b->m_structureIndex = id;
                b->m_wave[0] = 90 * 256, b->m_wave[1] = 512 * j;
                CAIGame::GetMovableStructure(id)->AddBrick(b->m_groupIndex);
            }
        }
        while (slot < kMaxGroups) {  // the rest a wall round the boss's area
            const int k = slot - 24, cx = k % 25, cy = 2 + k / 25;
            const CAIBrick* b = brick(cx, cy < 10 ? cy : cy + 16);
            plain.push_back({b->GetBrickLeft(), b->GetBrickTop(), b->GetBrickRight(), b->GetBrickBottom()});
        }
        CAIGame::m_groupsNumber = slot;
        CAIGame::s_isBossLevel = true;
        const int e = CAIGame::AddEnemy(20, CAIEnemy::KIND_LOCKON, 300 * 256, 430 * 256, 512, 120, 20 * 256, 100 * 256,
                                        560 * 256, 500 * 256, 1);
        boss = CAIGame::GetEnemy(e);
        boss->InitLevel();
        CAIGame::EndCinematic();
        boss->Update();  // the intro skipped
        boss->m_life = 40;
        boss->m_specific[lockon::HOLES_OPEN] = 1;
        restart();
    }
    ~SSweep()
    {
        CAIGame::ClearEnemies();
        CAIGame::ClearMovableStructuresData();
        for (CAIBrick*& b : CAIGame::_groups) {
            delete b;
            b = nullptr;
        }
        CAIGame::m_groupsNumber = 0;
        CAIGame::InitTriggers();
        bench::RemoveAngleTables();
    }
    // At node 5 of the attack with the rays at full length, the sweep from its start.
    void restart()
    {
        boss->SetEnemyState(lockon::STATE_ATTACK);
        boss->m_specific[lockon::FOLLOWING] = 0;
        boss->m_specific[lockon::LAST_NODE] = 5;
        boss->m_specific[lockon::ATTACK_DONE] = 0;
        boss->m_specific[lockon::RAY] = 135168;
        boss->m_specific[lockon::SWEEP] = 0;
        boss->m_specific[lockon::ANGLE] = 13824;
        boss->m_specific[lockon::ROTATION] = 7680;
        boss->m_x = 300 * 256, boss->m_y = 430 * 256;
    }
    void frame()
    {
        if (boss->GetEnemyState() != lockon::STATE_ATTACK || boss->m_specific[lockon::FOLLOWING] != 0)
            restart();
        boss->m_specific[lockon::SPARK_TIMER] = 200;  // every frame a spark frame: the worst case
        boss->Update();
    }
    // The same segments against the same brick sides, in plain arrays.
    int plainSparks(int angleDegrees) const
    {
        int touched = 0;
        for (int i = 0; i < 5; ++i) {
            int ux, uy;
            lockon::UnitVector(angleDegrees + 72 * i, ux, uy);
            const int64_t x0 = 300 * 256 + int64_t(84 * 256) * ux / 4096,
                          y0 = 430 * 256 + int64_t(84 * 256) * uy / 4096;
            const int64_t x1 = 300 * 256 + int64_t(84 * 256 + 135168) * ux / 4096;
            const int64_t y1 = 430 * 256 + int64_t(84 * 256 + 135168) * uy / 4096;
            int last = -1;
            for (size_t k = 0; k < plain.size(); ++k) {
                const auto& b = plain[k];
                const int64_t cx = (b[0] + b[2]) / 2, side = cx < 300 * 256 ? b[2] : b[0];
                if ((cx != 300 * 256 &&
                     lockon::SegmentsMeet(x0, y0, x1, y1, side, b[1], side, b[3], nullptr, nullptr)) ||
                    lockon::SegmentsMeet(x0, y0, x1, y1, b[0], b[3], b[2], b[3], nullptr, nullptr))
                    last = int(k);
            }
            touched += last >= 0;
        }
        return touched;
    }
};

void BM_LockonRaySweepFrame(benchmark::State& state)
{
    SSweep sweep;
    std::vector<double> ms;
    for (int k = 0; k < bench::kWarmUpFrames; ++k)
        sweep.frame();
    for (auto _ : state) {
        ms.clear();
        for (int k = 0; k < bench::kFrames; ++k) {
            const double t0 = bench::ThreadCpuMs();
            sweep.frame();
            ms.push_back(bench::ThreadCpuMs() - t0);
        }
    }
    bench::SResult r;
    bench::Percentiles(ms, r);
    state.counters["median_ms"] = r.medianMs;
    state.counters["p95_ms"] = r.p95Ms;
    state.counters["frame_share_p95"] = r.p95Ms / bench::kFrameMs;
}
BENCHMARK(BM_LockonRaySweepFrame)->Iterations(1);

void BM_LockonRaySweepPlainLoop(benchmark::State& state)
{
    SSweep sweep;
    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        for (int k = 0; k < bench::kFrames; ++k) {
            const double t0 = bench::ThreadCpuMs();
            benchmark::DoNotOptimize(sweep.plainSparks(54 + k % 40));
            ms.push_back(bench::ThreadCpuMs() - t0);
        }
    }
    bench::SResult r;
    bench::Percentiles(ms, r);
    state.counters["median_ms"] = r.medianMs;
    state.counters["p95_ms"] = r.p95Ms;
}
BENCHMARK(BM_LockonRaySweepPlainLoop)->Iterations(1);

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
    CAIEnemy* e = CAIGame::GetEnemy(
        CAIGame::AddEnemy(20, CAIEnemy::KIND_ESCAPING, 300 * 256, 600 * 256, 512, 120, 0, 0, 600 * 256, 960 * 256, 1));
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
        e->m_secondTimer = 85000;  // no bonus item: the pool is not made here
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
    bench::RemoveAngleTables();
}
BENCHMARK(BM_EscapingStarlightUpdate);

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
    atStoryBossLevel(dir, 1, [&](bench::Runner& run) {
        CAIGame::s_isFirstLaunch = false;
        CAIGame::m_isDeactivatedPopUp = true;
        CAIEnemy* snake = nullptr;
        if (run.tapUntil(STATE_INGAME, 3000)) {
            CAIGame::s_cheatsActive[0] = CAIGame::s_cheatsActive[1] = 1;  // god mode
            for (int i = 0; i < 900 && !(snake && snake->GetEnemyState() == CAIEnemy::STATE_ACTIVE); ++i) {
                run.frame();
                snake = CAIGame::s_enemyCount > 0 ? CAIGame::GetEnemy(0) : nullptr;
            }
        }
        if (snake && snake->GetKind() == CAIEnemy::KIND_SNAKE && snake->GetEnemyState() == CAIEnemy::STATE_ACTIVE) {
            // The first stage over: every part counted off, the mouth open on its loops.
            snake->m_specific[20] = 0;
            snake->SetEnemyState(21);
            auto one = [&](int) {
                snake->m_life = 300;  // never burnt down: every frame is one of the fight's
                serveFireBalls();
                if (updateOnly)
                    run.update();
                else
                    run.frame();
            };
            bench::measureFrames(one, r);
            const int state = snake->GetEnemyState();
            r.ok = CAIGame::s_stateCurrent == STATE_INGAME && (state == 21 || state == 23 || state == 24);
        }
    });
    (void)!write(out, &r, sizeof r);
}
BENCH_CHILD("snake frame", snakeChild);


void BM_SnakeFireBallsFrameCpu(benchmark::State& state)
{
    reportChildFrames(state, "snake frame", "snake", false, "the Snake's second stage was not reached");
}
BENCHMARK(BM_SnakeFireBallsFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_SnakeFireBallsUpdateCpu(benchmark::State& state)
{
    reportChildFrames(state, "snake frame", "snake", true, "the Snake's second stage was not reached");
}
BENCHMARK(BM_SnakeFireBallsUpdateCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

namespace {

// ---- The Gel brothers' ray frames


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
    SBossFrames r;
    atStoryBossLevel(dir, 5, [&](bench::Runner& run) {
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
            CAIGame::s_cheatsActive[0] = CAIGame::s_cheatsActive[1] = 1;  // god mode
            framesThenUpdates(
                run,
                [&] {
                    holdRay(bonus, malus);
                    serveThreeBalls();
                },
                r);
            r.ok = r.medianMs > 0 && CAIGame::s_stateCurrent == STATE_INGAME && bonus->GetEnemyState() == 24 &&
                   malus->GetEnemyState() == 24;
        }
    });
    (void)!write(out, &r, sizeof r);
}
BENCH_CHILD("brothers frame", brothersChild);

void BM_GelBrothersRayFrameCpu(benchmark::State& state)
{
    reportBossFrames(state, "brothers frame", "brothers-cpu", "the brothers' attack was not reached");
}
BENCHMARK(BM_GelBrothersRayFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

// ---- The Snake's nodes laid along its trail: ComputeNodesPosition over a full ring of 450
// recorded positions (nine 36-px parts, the newest position mid-ring so the walk wraps), beside
// a direct loop walking the same ring on a plain array to the same nodes (checked before timing).

#include "framework/FixedPointMath.h"

#include <cmath>

namespace {

constexpr int SnakeNodes = 9, SnakePart = 36;

struct SSnakeRing {
    CAIEnemy* e = nullptr;

    SSnakeRing()
    {
        bench::InstallAngleTables();
        CAIGame::ClearEnemies();
        CAIGame::InitEnemyInstanceArray();
        e = CAIGame::GetEnemy(CAIGame::AddEnemy(-1, 3, 300 * 256, 400 * 256, 0, 10, 0, 0, 600 * 256, 960 * 256, 1));
        if (!e)
            return;
        e->Init_Trail(SnakeNodes, SnakePart);
        CAIEnemy::STrail& t = e->m_trail;
        // A winding way of short steps, one in seven standing still, long enough that the nine
        // parts take most of the ring.
        for (int k = 0; k < t.capacity; ++k) {
            const int i = (k + t.capacity / 2) % t.capacity;  // the oldest first, from mid-ring
            const double a = (k % 7 == 3 ? k - 1 : k) * 0.011;
            t.ring[size_t(2 * i)] = int((300 + 120 * std::cos(a * 1.3)) * 256);
            t.ring[size_t(2 * i + 1)] = int((400 + 90 * std::sin(a)) * 256);
        }
        t.writeIndex = 2 * (t.capacity / 2);
        t.recorded = t.capacity;
    }
    ~SSnakeRing()
    {
        CAIGame::ClearEnemies();
        CAIGame::s_enemyCount = 0;
        bench::RemoveAngleTables();
    }

    // The direct walk: back from the newest position, a node each time the parts' spacing is
    // walked, on from that node along the same step.
    int plain(int32_t* nodes) const
    {
        const CAIEnemy::STrail& t = e->m_trail;
        const int32_t* ring = t.ring.data();
        const int len = int(t.ring.size());
        int i = t.writeIndex - 2 < 0 ? t.writeIndex - 2 + len : t.writeIndex - 2;
        int64_t wanted = t.sizes[0] / 2 + e->GetSpecificData(13) / 2, walked = 0;
        int ax = ring[i], ay = ring[i + 1], count = 0;
        i = i == 0 ? len - 2 : i - 2;
        for (int k = 1; k < t.recorded;) {
            const int bx = ring[i], by = ring[i + 1];
            const int64_t length = Math_FixedPoint_Norm(bx - ax, by - ay);
            if (length <= 0 || walked + length < wanted) {
                walked += std::max<int64_t>(length, 0);
                ax = bx, ay = by, ++k;
                i = i == 0 ? len - 2 : i - 2;
                continue;
            }
            const int64_t part = wanted - walked;
            ax = int(ax + (bx - ax) * part / length), ay = int(ay + (by - ay) * part / length);
            nodes[2 * count] = ax, nodes[2 * count + 1] = ay;
            if (++count >= t.maxNodes)
                break;
            // Parts with no body count as hurt: no overlap taken off.
            wanted = t.sizes[size_t(count - 1)] / 2 + t.sizes[size_t(count)] / 2;
            walked = 0;
        }
        return count;
    }

    bool agree() const
    {
        int32_t nodes[2 * SnakeNodes] = {};
        const int count = plain(nodes);
        e->ComputeNodesPosition();
        if (count != SnakeNodes || e->GetTrailNodeCount() != count)
            return false;
        for (int n = 0; n < count; ++n)
            if (e->GetNodePositionX(n) != nodes[2 * n] || e->GetNodePositionY(n) != nodes[2 * n + 1])
                return false;
        return true;
    }
};

void BM_SnakeComputeNodesPosition(benchmark::State& state)
{
    SSnakeRing ring;
    if (!ring.e || !ring.agree())
        return state.SkipWithError("the Snake's nodes differ from the direct walk");
    for (auto _ : state) {
        ring.e->ComputeNodesPosition();
        benchmark::DoNotOptimize(ring.e->m_trail.nodes.data());
    }
}
BENCHMARK(BM_SnakeComputeNodesPosition);

void BM_SnakeNodesPlainLoop(benchmark::State& state)
{
    SSnakeRing ring;
    if (!ring.e || !ring.agree())
        return state.SkipWithError("the Snake's nodes differ from the direct walk");
    int32_t nodes[2 * SnakeNodes];
    for (auto _ : state) {
        benchmark::DoNotOptimize(ring.plain(nodes));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SnakeNodesPlainLoop);

}  // namespace
