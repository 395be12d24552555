// 570 structure bricks (two driven wheels of 40, two waves of 100 rippling for ever, five chains
// of 30 swinging without friction, seven block rows of 20) through the game's structure pass and
// structure-brick pass, beside a direct loop applying the same formulas to the same bricks in a
// plain array. Both run 64 frames from the same start and their bricks are compared first.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "AngleTables.h"
#include "framework/ScreenGeometry.h"
#include "game/controller/CAIGame.h"
#include "game/play/CAIBrick.h"

namespace {

// Every step below runs on a fixed 16 ms frame. The game pass is given the same value through
// _timeElapsed in buildLevel, so both sides advance by identical amounts.
constexpr int kDt = 16;

// Positions and offsets are in 256ths; the area step shifts them right by 8 into whole units.
// wave[] holds per-kind state: a wheel's radius and phase, a wave's amplitude, phase in degrees
// and phase speed, or a chain's swing target.
struct SPlainBrick {
    int x, y, w, h, offX, offY, prevX, prevY;
    int wave[4];
};

// settled and settle are read from the game's structure parameters at copy time and then updated
// only by directFrame.
struct SPlainStructure {
    int type, x, y, speed, friction, radiusSign, angular;
    int settled, settle;
    int area[4];
    std::vector<int> bricks;  // indices into the plain array
};

struct SWorld {
    std::vector<SPlainBrick> bricks;
    std::vector<SPlainStructure> structures;
};

// Sizes the array to the list's length and then copies the values in order.
void row(CDataArray<int32_t>& r, std::initializer_list<int> v)
{
    r.NewArray(int(v.size()));
    std::copy(v.begin(), v.end(), r.data);
}

// The level: 570 groups, each listed in one structure, set in motion.
void buildLevel()
{
    // The angle tables must be installed before any structure is added or stepped, since both
    // sides read getCos.
    ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
    bench::InstallAngleTables();
    CAIGame::_materials_stats.NewArray(1);
    row(CAIGame::_materials_stats.data[0], {0, 15, 0, 1, 10});
    CAIGame::_bricks_stats.NewArray(1);
    row(CAIGame::_bricks_stats.data[0], {0, 2, 1, 0, 0, 0});
    CAIGame::_game_mode = 1;
    CAIGame::_timeElapsed = kDt;
    CAIGame::SetBallLaunched(true);
    // slot is the global group index. Each brick is stored at that index in _groups and also
    // appended to its structure's list, so both passes can reach it from either side.
    CAIGame::InitMovableStructuresData(20);
    int slot = 0;
    auto addBricks = [&](int s, int n, auto&& place) {
        for (int i = 0; i < n; ++i) {
            auto* b = new CAIBrick(0, 0, 1, 1, 0);
            b->m_groupIndex = slot;
            b->m_structureIndex = s;
            CAIGame::_groups[slot] = b;
            CAIGame::GetMovableStructure(s)->AddBrick(slot);
            place(*b, i);
            ++slot;
        }
    };
    for (int k = 0; k < 2; ++k) {
        const int s =
            CAIObject::AddMovableStructureWheel((150 + 300 * k) * 256, 300 * 256, 90, 1024, 30, 0, 40, 0, 100, k, 0, 0);
        // Phases are spread evenly over the 4096-step turn. For example, brick 10 starts at
        // 10*4096/40 = 1024.
        addBricks(s, 40, [](CAIBrick& b, int i) { b.m_wave[0] = 100 * 256, b.m_wave[1] = i * 4096 / 40; });
    }
    for (int k = 0; k < 2; ++k) {
        const int s =
            CAIObject::AddMovableStructureWave(0, (500 + 100 * k) * 256, 0, 1024, 20, 0, 100, 0, 0, 2 + k, 2, 600, 100);
        addBricks(s, 100, [&](CAIBrick& b, int i) {
            // The bricks form rows of 25, 6144 apart. Phases fall in [-180, 179], and the phase
            // speed alternates between +92 and -92.
            b.m_x = (i % 25) * 6144, b.m_y = (500 + 100 * k) * 256 + (i / 25) * 6144;
            b.m_wave[0] = 20 * 256, b.m_wave[1] = (i * 37) % 360 - 180, b.m_wave[2] = i % 2 ? 92 : -92;
        });
    }
    for (int k = 0; k < 5; ++k) {
        const int s = CAIObject::AddMovableStructureChain((60 + 120 * k) * 256, 40 * 256, 8, 1024, 16, 0, 30, 0,
                                                          k % 2 ? -1 : 1, 4 + k);
        addBricks(s, 30, [&](CAIBrick& b, int i) { b.m_x = (60 + 120 * k) * 256, b.m_y = (40 + 24 * i) * 256; });
        // The impact goes to brick 29, the chain's last brick. The chain step in directFrame
        // watches this same brick through bricks.back().
        CAIGame::GetMovableStructure(s)->GiveImpact(4096 * (k + 1), CAIGame::GetMovableStructureBrick(s, 29));
    }
    for (int k = 0; k < 7; ++k) {
        CAIObject::PopulateGenericParametersArray(CAIObject::ST_BLOCK_MASTER, 1, 0, 0, 0, 20, 0, 0, -1);
        const int s = CAIGame::AddNewMovableStructure(0, 0, CAIGame::s_genericParameters);
        addBricks(s, 20, [&](CAIBrick& b, int i) { b.m_x = i * 6144, b.m_y = k * 6144; });
    }
    // m_groupsNumber is what plainCopy, compare and the game passes iterate over, so it must equal
    // the number of bricks placed.
    CAIGame::m_groupsNumber = slot;
}

// Undoes buildLevel completely, so the level can be built again from the same start (check and
// then the benchmark both build it).
void freeLevel()
{
    CAIGame::ClearMovableStructuresData();
    for (CAIBrick*& b : CAIGame::_groups) {
        delete b;
        b = nullptr;
    }
    CAIGame::m_groupsNumber = 0;
    CAIGame::_bricks_stats.NewArray(0);
    CAIGame::_materials_stats.NewArray(0);
    CAIGame::SetBallLaunched(false);
    bench::RemoveAngleTables();
}

// The same bricks and structures copied into plain arrays.
SWorld plainCopy()
{
    SWorld w;
    for (int i = 0; i < CAIGame::m_groupsNumber; ++i) {
        const CAIBrick* b = CAIGame::_groups[i];
        w.bricks.push_back({b->m_x,
                            b->m_y,
                            b->m_w,
                            b->m_h,
                            b->m_structOffsetX,
                            b->m_structOffsetY,
                            0,
                            0,
                            {b->m_wave[0], b->m_wave[1], b->m_wave[2], b->m_wave[3]}});
    }
    for (int s = 0; s < CAIGame::GetMovableStructureCount(); ++s) {
        const CAIObject* o = CAIGame::GetMovableStructure(s);
        SPlainStructure p{o->GetMovableStructureType(),
                          o->m_x,
                          o->m_y,
                          o->GetMovableStructureSpeed(),
                          o->GetMovableStructureFriction(),
                          o->GetStructureRadius(),
                          o->GetWheelAngularSpeed(),
                          o->GetParameter(CAIObject::SP_22),
                          o->GetParameter(CAIObject::SP_SETTLE),
                          {},
                          {}};
        for (int e = 0; e < o->m_brickList.length; ++e)
            p.bricks.push_back(o->m_brickList.data[e]);
        w.structures.push_back(std::move(p));
    }
    return w;
}

// The tables cover a full turn in 4096 steps (the wheel masks with & 4095). Shifting by a quarter
// turn therefore turns cosine into sine.
int sinOf(int a) { return CAIGame::getCos(a - 1024); }

void directFrame(SWorld& w)
{
    // Every structure must own at least one brick, because the chain branch reads bricks.back().
    for (SPlainStructure& s : w.structures) {
        // The structure step.
        if (s.type == CAIObject::ST_CHAIN) {
            const SPlainBrick& last = w.bricks[size_t(s.bricks.back())];
            // The chain counts as settled once its last brick is within 255 of its target. It
            // comes to rest (settle = 1) only when every brick's target and offset are both 0.
            const int d = last.wave[0] - last.offX;
            s.settled = d >= -255 && d <= 255;
            bool rest = true;
            for (int i : s.bricks)
                rest = rest && w.bricks[size_t(i)].wave[0] == 0 && w.bricks[size_t(i)].offX == 0;
            if (rest)
                s.settle = 1;
        } else if (s.type == CAIObject::ST_WHEEL) {
            // Friction is a percentage removed each frame. With friction 30, an angular speed of
            // 100 becomes 70 and then 49.
            s.angular = int(int64_t(s.angular) * (100 - s.friction) / 100);
        } else if (s.type == CAIObject::ST_BLOCK_MASTER) {
            for (int i : s.bricks)
                w.bricks[size_t(i)].y += s.speed;
        }
        // The area, then each brick's step.
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
        for (int i : s.bricks) {
            const SPlainBrick& b = w.bricks[size_t(i)];
            const int l = b.x + b.offX, t = b.y + b.offY;
            left = std::min(left, l >> 8), top = std::min(top, t >> 8);
            right = std::max(right, (l + b.w * 6144) >> 8), bottom = std::max(bottom, (t + b.h * 6144) >> 8);
        }
        s.area[0] = left, s.area[1] = top, s.area[2] = right, s.area[3] = bottom;
        for (int i : s.bricks) {
            SPlainBrick& b = w.bricks[size_t(i)];
            b.prevX = b.offX, b.prevY = b.offY;
            if (s.type == CAIObject::ST_CHAIN && s.settle == 0) {
                // Each brick moves a quarter of the remaining distance, clamped to speed*256. With
                // target 4096 and offset 0, the move is 1024 if the limit allows it.
                const int lift = std::abs(b.offX) / 5;
                b.offY = s.radiusSign >= 0 ? -lift : lift;
                const int d = (b.wave[0] - b.offX) >> 2, limit = s.speed * 256;
                b.offX += std::abs(d) <= limit ? d : (d < 0 ? -limit : limit);
                // Targets within ±511 snap both the target and the offset to 0, so a small swing
                // ends instead of shrinking for ever.
                if (b.wave[0] >= -511 && b.wave[0] <= 511)
                    b.wave[0] = b.offX = 0;
                if (s.settled)
                    b.wave[0] = -int(int64_t(b.wave[0]) * (100 - s.friction) / 100);
            } else if (s.type == CAIObject::ST_WAVE) {
                // With a phase speed of 92, the phase advances 16*92 >> 8 = 5 degrees a frame. The
                // loops below then wrap it back into [-180, 180].
                b.wave[1] += (kDt * b.wave[2]) >> 8;
                while (b.wave[1] > 180)
                    b.wave[1] -= 360;
                while (b.wave[1] < -180)
                    b.wave[1] += 360;
                b.offY = int((int64_t(b.wave[0]) * sinOf(b.wave[1] * 4096 / 360)) >> 12);
            } else if (s.type == CAIObject::ST_WHEEL && s.angular != 0) {
                // The phase advances by angular*16*16/1000 steps a frame. Subtracting half of the
                // brick's w*6144 extent centres the brick on its point of the circle.
                b.wave[1] = (b.wave[1] + int(int64_t(kDt) * s.angular * 16 / 1000)) & 4095;
                b.x = s.x + int((int64_t(CAIGame::getCos(b.wave[1])) * b.wave[0]) >> 12) - b.w * 3072;
                b.y = s.y - int((int64_t(sinOf(b.wave[1])) * b.wave[0]) >> 12) - b.h * 3072;
            }
        }
    }
}

void gameFrame()
{
    CAIGame::UpdateMovableStructures();
    CAIGame::UpdateMovableStructuresBricks();
}

// Only positions and offsets are compared. The first mismatch aborts the run, so no timing is
// reported for a diverged pass.
void compare(const SWorld& w)
{
    for (int i = 0; i < CAIGame::m_groupsNumber; ++i) {
        const CAIBrick* b = CAIGame::_groups[i];
        const SPlainBrick& p = w.bricks[size_t(i)];
        if (b->m_x != p.x || b->m_y != p.y || b->m_structOffsetX != p.offX || b->m_structOffsetY != p.offY) {
            std::fprintf(stderr, "structure brick %d differs: game (%d %d %d %d), direct (%d %d %d %d)\n", i, b->m_x,
                         b->m_y, b->m_structOffsetX, b->m_structOffsetY, p.x, p.y, p.offX, p.offY);
            std::abort();
        }
    }
}

void check()
{
    buildLevel();
    SWorld w = plainCopy();
    // The two sides advance alternately from the same start, so after 64 frames they have taken
    // the same number of steps.
    for (int f = 0; f < 64; ++f) {
        gameFrame();
        directFrame(w);
    }
    compare(w);
    freeLevel();
}

void BM_StructuresFrame(benchmark::State& state)
{
    check();
    buildLevel();
    for (auto _ : state) {
        gameFrame();
        // Reading a brick's position keeps the frame's work from being treated as unused.
        benchmark::DoNotOptimize(CAIGame::_groups[0]->m_x);
    }
    state.counters["bricks"] = CAIGame::m_groupsNumber;
    // As a rate, the value is divided by the elapsed time, and the invert flag then turns it into
    // the percentage of a 16.7 ms frame that one iteration takes. For example, 167 µs per
    // iteration reads as 1.
    state.counters["frame_share_%"] = benchmark::Counter(double(state.iterations()) * 0.0167 / 100.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    freeLevel();
}
BENCHMARK(BM_StructuresFrame)->Unit(benchmark::kMicrosecond);

void BM_StructuresDirectLoop(benchmark::State& state)
{
    buildLevel();
    SWorld w = plainCopy();
    // The game level is only needed to fill the plain copy, but sinOf and getCos still read the
    // angle tables, so they are installed again for the loop.
    freeLevel();
    bench::InstallAngleTables();
    for (auto _ : state) {
        directFrame(w);
        benchmark::DoNotOptimize(w.bricks[0].x);
    }
    bench::RemoveAngleTables();
    state.counters["bricks"] = double(w.bricks.size());
}
BENCHMARK(BM_StructuresDirectLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
