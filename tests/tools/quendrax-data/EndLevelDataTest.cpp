// What the win reads from the sample data: layer 26 (the goal star's target, the explosion
// area) and layer 27 (a dialog box for each of the seven hosts) read back by the tool's layer
// listing; the hosts' pictures, music 16, sound 71 and the star explosions' effects 83-91.

#include "framework/PackTables.h"
#include "framework/SoundTable.h"
#include "game/SpecialFX/EffectTable.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Columns: element, kind, id, x, y, n, then values 5 onward.
std::vector<std::vector<int>> layerRows(const std::string& file)
{
    const test::ToolResult r = test::runTool("layers " + test::quoted(file));
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::vector<int>> out;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::vector<int> v;
        for (int x; in >> x;)
            v.push_back(x);
        out.push_back(v);
    }
    return out;
}

TEST(EndLevelData, TheWinsLayersAndWhatTheWinPlays)
{
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    const fs::path data = fs::path(root) / "app/native/data";

    const auto win = layerRows((data / "14/GUIlevel27.layers").string());  // layer 26
    ASSERT_EQ(win.size(), 5u);
    for (int e : {3, 4}) {
        EXPECT_EQ(win[size_t(e)][1], 1) << e;   // graphics whose frame gives the rectangle
        EXPECT_EQ(win[size_t(e)][6], 29) << e;  // of the touch sheet, loaded in every level
    }
    EXPECT_EQ(win[3][3] + 44 - 20, 300) << "the target's centre on the 600-px screen";

    const auto hosts = layerRows((data / "14/GUIlevel28.layers").string());  // layer 27
    ASSERT_EQ(hosts.size(), 7u);
    for (size_t h = 0; h < hosts.size(); ++h) {
        ASSERT_GE(hosts[h].size(), 10u) << h;
        EXPECT_GT(hosts[h][6], 0) << h;                          // text width
        EXPECT_GT(hosts[h][7], 0) << h;                          // text height
        EXPECT_TRUE(hosts[h][8] >= 3 && hosts[h][8] <= 8) << h;  // a font sprite
    }

    for (int h = 0; h < 7; ++h)
        EXPECT_TRUE(fs::exists(data / "7_P" / (std::string(PACK_HOSTS_7_NAME[h]) + ".bsprite"))) << h;
    EXPECT_TRUE(fs::exists(data / SOUND_FILE_NAMES[16]));  // music is read from the data folder too
    EXPECT_STRNE(SOUND_FILE_NAMES[71], "");
    for (int type = 83; type <= 91; ++type)
        EXPECT_TRUE(fs::exists(data / g_chEffectFileName[type])) << type;
}

}  // namespace
