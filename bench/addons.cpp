// The bomb's destroy step walking 570 brick groups in view (in story mode with a zone that holds
// none of them, so the step tests every brick and hits none) beside a direct loop making the
// same eligibility tests on the same bricks; and a frame of the endless block mode (the sample
// data's block level, whole rows added while they fit in the 570 group slots, one ball) against the
// 16.7 ms of a 60 Hz frame: median and 95th percentile of 600 frames.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/AngleTables.h"
#include "bench/GameFrames.h"
#include "bench/SampleData.h"
#include "engine/io/CFileSystem.h"
#include "engine/os/Timer.h"
#include "framework/ResourceContext.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/controller/CSaveWriter.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"

namespace {

// Twenty-five columns by 23 rows make 575 cells, but only the 570 group slots are filled, so rows
// 0 to 21 are full (550 bricks) and row 22 holds columns 0 to 19.
constexpr int kColumns = 25, kRows = 23, kGroups = 570;

// Builds the controller's statics for a bomb run by hand: stats tables, a 25 by 23 group map, 570
// one-cell bricks, one ball and one super-bomb zone. The destructor undoes them so the next
// benchmark finds the statics empty.
struct SBombLevel {
    SBombLevel()
    {
        ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
        CAIGame::_materials_stats.NewArray(1);
        row(CAIGame::_materials_stats.data[0], {0, 15, 0, 1, 10});
        CAIGame::_bricks_stats.NewArray(1);
        row(CAIGame::_bricks_stats.data[0], {0, 2, 1, 0, 0, 0});
        CAIGame::_nLevelWidth = kColumns;
        CAIGame::_nLevelHeight = kRows;
        auto& map = CAIGame::_map_groups;
        map.NewArray(kColumns);
        for (int x = 0; x < kColumns; ++x) {
            map.data[x].NewArray(kRows);
            // Every map cell starts at -1 before FillMapArray writes each brick's slot into the
            // cells it covers.
            for (int y = 0; y < kRows; ++y)
                map.data[x].data[y] = -1;
        }
        // Slots are filled row by row, left to right, so slot = 25 * y + x.
        int slot = 0;
        for (int y = 0; y < kRows && slot < kGroups; ++y)
            for (int x = 0; x < kColumns && slot < kGroups; ++x) {
                auto* b = new CAIBrick(x, y, 1, 1, 0);
                b->m_groupIndex = slot;
                b->FillMapArray(map, slot);
                CAIGame::_groups[slot++] = b;
            }
        CAIGame::m_groupsNumber = slot;
        CAIGame::_game_mode = 9;
        CAIGame::s_cameraX = CAIGame::s_cameraY = 0;
        CAIGame::s_isInCinematic = false;
        CAIGame::s_bBallCanLauched = true;
        ball = new CAIBall(300 * 256, 900 * 256, 0, -2560, 0);
        CAIGame::_ball[0] = ball;
        CAIGame::_nb_ball = 1;
        CAIGame::InitializeSuperBomb();
        CAIGame::AddSuperBombRect(0, 900, 24, 24);  // below every brick
    }
    // Deletes every group slot, null ones included, and unhooks the ball from the controller
    // before deleting it.
    ~SBombLevel()
    {
        for (CAIBrick*& b : CAIGame::_groups) {
            delete b;
            b = nullptr;
        }
        CAIGame::_ball[0] = nullptr;
        CAIGame::_nb_ball = 0;
        delete ball;
        CAIGame::m_groupsNumber = 0;
        CAIGame::_map_groups.NewArray(0);
        CAIGame::_bricks_stats.NewArray(0);
        CAIGame::_materials_stats.NewArray(0);
        CAIGame::InitializeSuperBomb();
    }
    // Sizes the stats row to the list's length and copies the values in order.
    static void row(CDataArray<int32_t>& r, std::initializer_list<int> v)
    {
        r.NewArray(int(v.size()));
        std::copy(v.begin(), v.end(), r.data);
    }
    CAIBall* ball = nullptr;
};

// The destroy step's tests made directly on the bricks' fields: the count of eligible bricks
// that lie wholly inside a zone (none here).
int directStep()
{
    // View extent in 1/256 units: the screen width minus both side borders, and the level's
    // display height.
    const int vw = (Screen_Width() - 2 * Display_Border_Left()) * 256, vh = Level_Display_Height() * 256;
    const int vl = CAIGame::s_cameraX, vt = CAIGame::s_cameraY;
    // The first super-bomb rect, read as left, top, width, height.
    const int32_t* zone = reinterpret_cast<const int32_t*>(CAIGame::s_SuperBombRect[0]);
    int hits = 0;
    for (int i = 0; i < kGroups; ++i) {
        const CAIBrick* b = CAIGame::_groups[i];
        if (!b || b->m_clipped || b->m_destroyed || b->m_frozenTime != 0 || b->m_material == 17 ||
            b->m_structureIndex >= 0)
            continue;
        // A brick cell spans 6144 units (24 px × 256), so a brick at x 3, one cell wide, covers
        // 18432 to 24576.
        const int l = b->m_x * 6144, t = b->m_y * 6144, r = l + b->m_w * 6144, bt = t + b->m_h * 6144;
        // Touching edges count as in view; a brick wholly outside the camera rect is skipped.
        if (!(l <= vl + vw && r >= vl && t <= vt + vh && bt >= vt))
            continue;
        // Only bricks lying wholly inside the zone count; the comparison adds 0 or 1.
        hits += l >= zone[0] && t >= zone[1] && r <= zone[0] + zone[2] && bt <= zone[1] + zone[3];
    }
    return hits;
}

void BM_BombDestroyStep570(benchmark::State& state)
{
    SBombLevel level;
    CAIGame::s_nDestroyAllBrickesGroup = -1;
    // Checked once before timing: the step returns 1, the direct loop finds no hits, and the step
    // leaves the group index at 569, the last of the 570 slots it walked.
    if (CAIGame::DestoryAllBricks(1) != 1 || directStep() != 0 || CAIGame::s_nDestroyAllBrickesGroup != kGroups - 1) {
        state.SkipWithError("the step and the direct loop disagree");
        return;
    }
    for (auto _ : state) {
        // Reset before each call so every iteration walks the groups from the same starting state
        // as the check.
        CAIGame::s_nDestroyAllBrickesGroup = -1;
        benchmark::DoNotOptimize(CAIGame::DestoryAllBricks(1));
    }
    state.counters["bricks"] = kGroups;
}
BENCHMARK(BM_BombDestroyStep570)->Unit(benchmark::kMicrosecond);

void BM_BombDirectLoop570(benchmark::State& state)
{
    SBombLevel level;
    for (auto _ : state)
        benchmark::DoNotOptimize(directStep());
    state.counters["bricks"] = kGroups;
}
BENCHMARK(BM_BombDirectLoop570)->Unit(benchmark::kMicrosecond);

// ---- An endless-block frame

uint64_t g_nowUs = 1000000;
// The game's timer source in the block benchmark, moved 16000 µs per measured frame.
uint64_t now() { return g_nowUs; }

// Counts movable bricks not yet destroyed in the first min(m_groupsNumber, 570) slots; null slots
// count 0.
int rowBricks()
{
    int n = 0;
    for (int i = 0; i < CAIGame::m_groupsNumber && i < kGroups; ++i)
        n += CAIGame::_groups[i] && CAIGame::_groups[i]->IsMovableBrick() && !CAIGame::_groups[i]->IsBrickDestroyed();
    return n;
}

struct SBlockLevel {
    SBlockLevel()
    {
        // With no sample data nothing else is set up, and the destructor returns early.
        const std::string sample = bench::sampleData();
        ok = !sample.empty();
        if (!ok)
            return;
        pravik::os::Timer::setTimeSource(now);
        fs->addFolderFileArchive((sample + "/app/native/data").c_str(), false, false);
        scope = new CScopedResourceContext(SResourceContext{fs.get(), nullptr});
        save = std::filesystem::temp_directory_path() / ("quendrax-bench-addons-" + std::to_string(getpid()));
        // Unhooked before the statics are released, so the controller does not free the
        // benchmark's own vectors.
        bench::RemoveAngleTables();
        CAIGame::ReleaseStaticData();
        game = new CAIGame;
        CAIGame::SetSaveFolder(save.string() + "/");
        ViDuz::Pack_Open("16");
        CAIGame::LoadGlobals();
        CAIGame::LoadMasksAndTemplate();
        ViDuz::Pack_Close();
        bench::InstallAngleTables();
        CAIGame::_game_mode = 2;
        CAIGame::_currentPlace = 0;
        CAIGame::LevelInit(0);
        // More rows above the first until 570 row bricks are in play or the table is full.
        for (int k = 1; rowBricks() + CAIGame::m_blockMasterBufferWidth <= kGroups && k < 64; ++k) {
            const int before = rowBricks();
            CAIGame::AddNewBlockMasterRow(-k * CAIBrick::kCell);
            // Stops when a row adds no brick, so a full table ends the loop before k reaches 64.
            if (rowBricks() == before)
                break;
        }
        CAIGame::CreateBalls();
        CAIGame::s_stateCurrent = STATE_INGAME;
        CAIGame::_life = 1000000;
        CAIGame::SetBallLaunched(true);
        CAIGame::_drawPress5 = false;
        // A second ball, moving up and right, is kept only when GetBall returns one and the ball
        // array still has room below 30.
        CAIBall* b = CAIGame::GetBall(300 * 256, 700 * 256, 1500, -3000, 0);
        if (b && CAIGame::_nb_ball < 30) {
            b->SetBallState(CAIBall::STATE_FREE);
            b->SetSpeed(3584);
            CAIGame::_ball[CAIGame::_nb_ball++] = b;
        }
    }
    ~SBlockLevel()
    {
        if (!ok)
            return;
        // Waits for pending saves before the statics are released and the save folder is removed.
        CSaveWriter::Get().WaitIdle();
        CAIGame::ClearBalls();
        bench::RemoveAngleTables();  // the tables are the benchmark's own
        CAIGame::ReleaseStaticData();
        delete game;
        delete scope;
        // Puts back the timer source the process started with.
        pravik::os::Timer::setTimeSource(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(save, ec);
    }
    bool ok = false;
    boost::intrusive_ptr<pravik::io::CFileSystem> fs{new pravik::io::CFileSystem()};
    CScopedResourceContext* scope = nullptr;
    std::filesystem::path save;
    CAIGame* game = nullptr;
};

// Holds the three fields that Percentiles writes.
struct SPercentiles {
    double medianMs = 0, p95Ms = 0, worstMs = 0;
};

void BM_EndlessBlockFrame570(benchmark::State& state)
{
    SBlockLevel level;
    if (!level.ok) {
        state.SkipWithError("no sample data");
        return;
    }
    // Counted once, on the level as set up, before any frame can destroy bricks.
    const int bricks = rowBricks();
    std::vector<double> frameMs;
    for (auto _ : state) {
        // Both clocks step exactly one 16-ms frame per iteration, whatever the wall time spent.
        CAIGame::_timeElapsed = 16;
        g_nowUs += 16000;
        // Wall time from steady_clock, where measureFrames uses the thread's CPU time.
        const auto start = std::chrono::steady_clock::now();
        level.game->StateInGameUpdate();
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    SPercentiles p;
    // With 600 frames, the median is sorted index 300 and the 95th percentile is index min(599,
    // 570) = 570.
    bench::Percentiles(frameMs, p);
    state.counters["median_ms"] = p.medianMs;
    state.counters["p95_ms"] = p.p95Ms;
    state.counters["frame_ms"] = 16.7;
    state.counters["row_bricks"] = bricks;
}
// Fixes the frame count at 600, so the percentiles always cover the same run length.
BENCHMARK(BM_EndlessBlockFrame570)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
