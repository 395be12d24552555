// One frame's brick passes over 570 live groups (the clipping pass's brick steps, the brick
// update, removal, the count and the level-complete test) beside a direct loop over the same
// groups and map that computes the same clipped flags and counts. Results are checked equal
// before timing; the frame's share is against the 16.7 ms of a 60 Hz frame.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBrick.h"

namespace {

constexpr int Columns = 25, Rows = 46, Groups = 570;

struct SLevel {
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
        map.NewArray(Columns);
        for (int x = 0; x < Columns; ++x) {
            map.data[x].NewArray(Rows);
            for (int y = 0; y < Rows; ++y)
                map.data[x].data[y] = -1;
        }
        // 570 groups of one or two cells, every seventh a wall, running past the view's bottom.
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
        CAIGame::_game_mode = 1;
        CAIGame::_timeElapsed = 16;
        CAIGame::s_currentCameraLimitId = -1;
        const int32_t limit[4] = {0, Columns * 6144, 0, 20 * 6144};
        std::copy(limit, limit + 4, CAIGame::s_currentCamaraLimit);
        CAIGame::UpdateCameraClippingZone();
        CAIGame::SetNumberOfBricks(1);
    }
    ~SLevel()
    {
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

struct SResult {
    int left = 0, leftForSpeed = 0, unclipped = 0;
    bool operator==(const SResult&) const = default;
};

void gamePasses()
{
    CAIGame::PreUpdateAllBricks();
    CAIGame::ClipStaticBricks();
    CAIGame::UpdateAllBricks();
    CAIGame::CleanBricks();
    CAIGame::SetNumberOfBricks(0);
    CAIGame::CheckLevelComplete();
}

SResult gameFrame()
{
    gamePasses();
    SResult r{CAIGame::s_bricksLeft, CAIGame::s_bricksLeftForSpeed, 0};
    for (int i = 0; i < CAIGame::m_groupsNumber; ++i)
        r.unclipped += CAIGame::_groups[i] && !CAIGame::_groups[i]->IsClipped();
    return r;
}

// The same flags and counts straight from the groups: a brick is in view when a cell of its box
// lies in the clip window; the count takes the needed live bricks and those in the limit.
SResult directFrame()
{
    const int x0 = CAIGame::s_clipTileX, y0 = CAIGame::s_clipTileY;
    const int x1 = x0 + CAIGame::s_clipTileW, y1 = y0 + CAIGame::s_clipTileH;
    const int32_t* limit = CAIGame::s_currentCamaraLimit;
    SResult r;
    for (int i = 0; i < CAIGame::m_groupsNumber; ++i) {
        CAIBrick* b = CAIGame::_groups[i];
        if (!b)
            continue;
        b->m_flashTime -= CAIGame::_timeElapsed;
        const bool inView = b->m_x < x1 && b->m_x + b->m_w > x0 && b->m_y < y1 && b->m_y + b->m_h > y0;
        b->m_clipped = !inView;
        r.unclipped += inView;
        if (b->m_destroyed || !b->m_destroyNeeded)
            continue;
        ++r.left;
        const int l = b->m_x * 6144, t = b->m_y * 6144, rr = l + b->m_w * 6144, bb = t + b->m_h * 6144;
        if (std::min(rr, limit[1]) >= std::max(l, limit[0]) && std::min(bb, limit[3]) >= std::max(t, limit[2]))
            ++r.leftForSpeed;
    }
    return r;
}

void check(const SResult& a, const SResult& b)
{
    if (!(a == b)) {
        std::fprintf(stderr, "brick passes differ: left %d/%d, for speed %d/%d, in view %d/%d\n", a.left, b.left,
                     a.leftForSpeed, b.leftForSpeed, a.unclipped, b.unclipped);
        std::abort();
    }
}

void BM_BrickPassesFrame(benchmark::State& state)
{
    SLevel level;
    check(gameFrame(), directFrame());
    for (auto _ : state) {
        gamePasses();
        benchmark::DoNotOptimize(CAIGame::s_bricksLeft);
    }
    // Seconds per frame x 100 / 16.7 ms.
    state.counters["frame_share_%"] = benchmark::Counter(double(state.iterations()) * 0.0167 / 100.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["groups"] = CAIGame::m_groupsNumber;
}
BENCHMARK(BM_BrickPassesFrame)->Unit(benchmark::kMicrosecond);

void BM_BrickPassesDirectLoop(benchmark::State& state)
{
    SLevel level;
    for (auto _ : state)
        benchmark::DoNotOptimize(directFrame());
    state.counters["groups"] = CAIGame::m_groupsNumber;
}
BENCHMARK(BM_BrickPassesDirectLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
