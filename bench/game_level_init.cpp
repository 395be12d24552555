// LevelInit of the densest sample level (570 brick groups: story level 50) against the 16.7 ms of
// a 60 Hz frame, beside a direct loop over the same item building the same groups map and the
// same template cells (a plain array of boxes instead of brick objects).

#include <benchmark/benchmark.h>

#include "bench/AngleTables.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/SampleData.h"
#include "engine/io/CFileSystem.h"
#include "framework/ResourceContext.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/controller/CSaveWriter.h"

namespace {

// The level's data is read from pack entry kLevel + 2 in the constructor below.
constexpr int kLevel = 50;

// Both benchmarks build one of these, so each starts from freshly released and reloaded static
// game data. `ok` is false when no sample data was found, and the benchmark then skips.
struct SLevelData {
    SLevelData()
    {
        const std::string sample = bench::sampleData();
        ok = !sample.empty();
        fs->addFolderFileArchive((sample + "/app/native/data").c_str(), false, false);
        scope = new CScopedResourceContext(SResourceContext{fs.get(), nullptr});
        // The process id keeps save folders of concurrent runs apart.
        save = std::filesystem::temp_directory_path() / ("quendrax-bench-level-" + std::to_string(getpid()));
        bench::RemoveAngleTables();
        CAIGame::ReleaseStaticData();
        game = new CAIGame;
        CAIGame::SetSaveFolder(save.string() + "/");
        // LoadGlobals, LoadMasksAndTemplate and the item read all run between Pack_Open and
        // Pack_Close.
        ViDuz::Pack_Open("16");
        CAIGame::LoadGlobals();
        CAIGame::LoadMasksAndTemplate();
        ViDuz::Pack_ReadData(kLevel + 2, item);
        ViDuz::Pack_Close();
        CAIGame::_game_mode = 9;
        CAIGame::_currentPlace = 3;
    }
    ~SLevelData()
    {
        // Pending save writes finish before their folder is removed below. remove_all takes an
        // error_code, so a failed removal does not throw.
        CSaveWriter::Get().WaitIdle();
        bench::RemoveAngleTables();
        CAIGame::ReleaseStaticData();
        delete game;
        delete scope;
        std::error_code ec;
        std::filesystem::remove_all(save, ec);
    }
    bool ok = false;
    boost::intrusive_ptr<pravik::io::CFileSystem> fs{new pravik::io::CFileSystem()};
    CScopedResourceContext* scope = nullptr;
    std::filesystem::path save;
    CAIGame* game = nullptr;
    CDataArray<unsigned char> item;
};

void BM_LevelInitDensest(benchmark::State& state)
{
    SLevelData d;
    if (!d.ok) {
        state.SkipWithError("no sample data");
        return;
    }
    for (auto _ : state) {
        // Each iteration rebuilds the level from the static data loaded once in SLevelData.
        CAIGame::LevelInit(kLevel);
        benchmark::DoNotOptimize(CAIGame::m_groupsNumber);
    }
    state.counters["groups"] = CAIGame::m_groupsNumber;
    // A fixed 60 Hz frame budget, printed beside the measured time for comparison.
    state.counters["frame_ms"] = 16.7;
}
BENCHMARK(BM_LevelInitDensest)->Unit(benchmark::kMillisecond);

// The same groups map and template cells from the same bytes, with no object per group.
void BM_DirectGroupsLoop(benchmark::State& state)
{
    SLevelData d;
    // The item starts with width at byte 0 and height at byte 1; cells begin at byte 5.
    if (!d.ok || d.item.length < 5) {
        state.SkipWithError("no sample data");
        return;
    }
    const unsigned char* b = d.item.data;
    const int w = b[0], h = b[1];
    struct Box {
        int x, y, type, column, row;
    };
    std::vector<Box> boxes;
    std::vector<int16_t> groups(size_t(w * h));
    for (auto _ : state) {
        boxes.clear();
        std::fill(groups.begin(), groups.end(), int16_t(-1));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Cells are two bytes each, low byte first. For example, with w = 10, cell (3, 2)
                // is index 23 and reads bytes 51 and 52. The int16_t cast turns 0xFFFF into -1,
                // which the next check skips.
                const int t = int16_t(b[5 + 2 * (y * w + x)] | b[6 + 2 * (y * w + x)] << 8);
                if (t < 0 || t >= CAIGame::_group_masks.length)
                    continue;
                const int mask = CAIGame::_group_masks.data[t];
                // The mask's low four bits and the remaining high bits go to SearchType
                // separately, so 0x35 gives (5, 3).
                const int type = CAIGame::SearchType(mask & 15, mask >> 4);
                // Once kMaxGroups boxes exist, further cells keep -1 in `groups`.
                if (type < 0 || boxes.size() >= size_t(kMaxGroups))
                    continue;
                Box box{x, y, type, -1, -1};
                // Template values are 1-based mask indices, and 0 is never matched. A later
                // matching cell overwrites an earlier one, so the last match wins.
                for (int k = 0; k < CAIGame::_template.length; ++k)
                    for (int j = 0; j < CAIGame::_template.data[k].length; ++j) {
                        const int v = CAIGame::_template.data[k].data[j];
                        if (v > 0 && v - 1 < CAIGame::_group_masks.length && CAIGame::_group_masks.data[v - 1] == mask)
                            box.column = k, box.row = j;
                    }
                // `groups` holds each cell's index into `boxes`, or -1.
                groups[size_t(y * w + x)] = int16_t(boxes.size());
                boxes.push_back(box);
            }
        benchmark::DoNotOptimize(boxes.data());
        benchmark::DoNotOptimize(groups.data());
    }
    state.counters["groups"] = double(boxes.size());
}
BENCHMARK(BM_DirectGroupsLoop)->Unit(benchmark::kMillisecond);

}  // namespace
