// The Escaping's boss level on the sample data, headless, from the main menu over a save that
// opens location 4: the intro, the chase up the climb, the nap and the stalactites, the starlight
// phase and the final star, in god mode with the seam's balls thrown at the boss. Two shots 50
// frames apart in the chase show the view climbing: the level's bricks lower on the screen.

#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/formats/SaveFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test::events;
using test::inOrder;
using test::tap;

const char* kBoot = "205 touch 1 300 512\n206 release 1 300 512\n260 touch 1 300 512\n261 release 1 300 512\n";

class BossEscaping : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        const std::string root = test::sampleDataRoot(&why);
        ASSERT_FALSE(root.empty()) << why;
        fs::copy(fs::path(root) / "app", dir.path() / "app", fs::copy_options::recursive);
        formats::save::Fields f;
        for (int l = 0; l < 4; ++l)
            f.locations[l] = 14;
        f.locations[4] = 13;
        f.storyLevel = 64;
        f.popupsOff = 1;
        fs::create_directories(dir.path() / "data");
        ASSERT_TRUE(formats::save::WriteFile((dir.path() / "data/wzt5.sav").string(), formats::save::Record(f)));
    }
    test::GameRun play(const std::string& script) { return test::play(dir.path(), script); }

    test::TempDir dir;
};

// How far down the level's bricks moved on the screen from `a` to `b`: the shift that best lays
// the rows' light pixels of the left edge (where the bricks stand) of `a` over those of `b`, and
// the share of `b`'s light that shift matches.
std::pair<int, double> rowShift(const test::Shot& a, const test::Shot& b)
{
    constexpr int kTop = 150, kRows = 650, kMax = 120;
    std::vector<int> ra, rb;
    for (int y = kTop; y < kTop + kRows; ++y)
        ra.push_back(a.light({0, y, 120, 1})), rb.push_back(b.light({0, y, 120, 1}));
    int best = 0, bestShift = 0, total = 0;
    for (int v : rb)
        total += v;
    for (int d = -kMax; d <= kMax; ++d) {
        int overlap = 0;
        for (int i = std::max(0, -d); i < kRows && i + d < kRows; ++i)
            overlap += std::min(ra[size_t(i)], rb[size_t(i + d)]);
        if (overlap > best)
            best = overlap, bestShift = d;
    }
    return {bestShift, total > 0 ? double(best) / total : 0.0};
}

// The `boss 5 PHASE` lines of a trace, in order.
std::vector<std::string> phases(const std::vector<test::Event>& all)
{
    std::vector<std::string> out;
    for (const auto& e : all)
        if (e.what.rfind("boss 5 ", 0) == 0)
            out.push_back(std::to_string(e.frame) + " " + e.what);
    return out;
}

TEST_F(BossEscaping, FromTheMainMenuUpTheClimbToTheFinalStar)
{
    // The world map turned to location 4, its level selection, the boss level's button.
    constexpr std::pair<int, int> kMapBrick{144, 666}, kRightArrow{437, 371}, kCentre{300, 371}, kBoss{528, 330};
    std::ostringstream s;
    s << kBoot << tap(420, kMapBrick);
    for (int k = 0; k < 4; ++k)
        s << tap(520 + 50 * k, kRightArrow);
    s << tap(750, kCentre) << tap(860, kBoss);
    // The level opens some 50 frames later: through its start panel, god mode on.
    const int t = 480;
    for (int frame = 500; frame < 580; frame += 20)
        s << tap(t + frame, {300, 512});
    s << t + 600 << " test god on\n" << t + 600 << " test follow boss\n";
    // The chase: balls at the boss from outside its body as it waits and escapes.
    for (int frame = 1200; frame < 1300; frame += 25)
        s << t + frame << " test aim enemy boss clear\n";
    // The racket stands aside while the ball is lost, so the boss dozes off; then balls until
    // its last starlight wound, and one at the sunk star.
    const std::string low = (dir.path() / "low.png").string(), high = (dir.path() / "high.png").string();
    s << t + 1300 << " test follow off\n"
      << t + 1320 << " shot " << low << "\n"
      << t + 1370 << " shot " << high << "\n"
      << t + 2550 << " test follow boss\n";
    for (int frame = 2600; frame <= 3600; frame += 40)
        s << t + frame << " test aim enemy boss clear\n";
    s << t + 4300 << " test aim star\n" << t + 4450 << " exit\n";
    // The frames above are those of the level opening its start panel at kOpens; its host's
    // picture opens there first and moves them kHostPicture frames on.
    constexpr int kOpens = 983;
    const test::GameRun r = play(test::withHostPicture(s.str(), kOpens));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const auto all = events(r.trace);
    std::string seen;
    for (const auto& p : phases(all))
        seen += p + "\n";
    const std::vector<int> at =
        inOrder(all, {"boss 5 21", "level 9 4 64", "boss 5 22", "boss 5 23", "boss 5 24", "boss 5 25", "boss 5 26",
                      "boss 5 27", "boss 5 29", "boss 5 4", "boss 5 28", "boss 5 30", "boss 5 31", "boss 5 32",
                      "boss 5 33", "boss 5 34", "boss 5 35", "boss 5 37", "boss 5 38", "boss 5 0", "end won \xE2\x80\xA6"});
    ASSERT_FALSE(at.empty()) << seen << r.err << r.trace.substr(r.trace.size() > 6000 ? r.trace.size() - 6000 : 0);
    EXPECT_LT(at.back(), t + 4450 + test::kHostPicture);

    // The chase climbs: 50 frames on, the same bricks stand some 30 px lower, not where they were.
    const test::Shot before(test::readFile(low)), after(test::readFile(high));
    ASSERT_TRUE(before.valid() && after.valid());
    const auto [shift, match] = rowShift(before, after);
    EXPECT_GE(shift, 20) << "the view climbed";
    EXPECT_LE(shift, 45);
    EXPECT_GT(match, 0.9) << "the same bricks, moved";
}

}  // namespace
