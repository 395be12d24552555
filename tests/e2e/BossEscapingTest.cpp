// The Escaping's boss level on the sample data, headless, from the main menu over a save that
// opens location 4: the intro, the chase up the climb, the nap and the stalactites, the starlight
// phase and the final star, in god mode with the seam's balls thrown at the boss. Two shots 50
// frames apart in the chase show the view climbing: the level's bricks lower on the screen. In
// the starlight phase, shots two frames apart show a ball thrown up the unpainted trail gaining
// pace toward the boss, against the starlight's gravity.

#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/formats/SaveFileWriter.h"
#include "tests/support/BootTaps.h"
#include "tests/support/SampleApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test::events;
using test::inOrder;
using test::tap;

using test::kBoot;

class BossEscaping : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::copySampleApp(dir.path()));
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

// The script's frames are counted from here: the level opens some 50 frames after the boss
// level's button.
constexpr int kT = 480;

// From the main menu up the climb: the world map turned to location 4, its level selection, the
// boss level's button and its start panel; then `lines` (test lines by frame) join in: god mode
// on, balls at the boss from outside its body as it waits and escapes, then the racket under the
// ball through the chase and the nap (left where it stood, it lets the ball fall past), then balls
// at the boss every 40 frames from kT + 2600 until `lastBall`.
std::string upTheClimb(int lastBall, std::multimap<int, std::string> lines)
{
    constexpr std::pair<int, int> kMapBrick{144, 666}, kRightArrow{437, 371}, kCentre{300, 371}, kBoss{528, 330};
    std::ostringstream s;
    s << kBoot << tap(420, kMapBrick);
    for (int k = 0; k < 4; ++k)
        s << tap(520 + 50 * k, kRightArrow);
    s << tap(750, kCentre) << tap(860, kBoss);
    for (int frame = 500; frame < 580; frame += 20)
        s << tap(kT + frame, {300, 512});
    lines.emplace(kT + 600, "test god on");
    lines.emplace(kT + 600, "test follow boss");
    for (int frame = 1200; frame < 1300; frame += 25)
        lines.emplace(kT + frame, "test aim enemy boss clear");
    lines.emplace(kT + 1300, "test follow ball");
    lines.emplace(kT + 2550, "test follow boss");
    for (int frame = 2600; kT + frame <= lastBall; frame += 40)
        lines.emplace(kT + frame, "test aim enemy boss clear");
    for (const auto& [at, line] : lines)
        s << at << " " << line << "\n";
    // The frames above are those of the level opening its start panel at kOpens; its host's
    // picture opens there first and moves them kHostPicture frames on.
    constexpr int kOpens = 983;
    return test::withHostPicture(s.str(), kOpens);
}

TEST_F(BossEscaping, FromTheMainMenuUpTheClimbToTheFinalStar)
{
    // The chase shot twice, 50 frames apart; balls until the last starlight wound, and one at
    // the sunk star.
    const std::string low = (dir.path() / "low.png").string(), high = (dir.path() / "high.png").string();
    const std::string script = upTheClimb(
        kT + 4840,
        {{kT + 1320, "shot " + low}, {kT + 1370, "shot " + high}, {kT + 5800, "test aim star"}, {kT + 5950, "exit"}});
    const test::GameRun r = test::play(dir.path(), script);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const auto all = events(r.trace);
    std::string seen;
    for (const auto& p : phases(all))
        seen += p + "\n";
    const std::vector<int> at = inOrder(
        all, {"boss 5 21", "level 9 4 64", "boss 5 22", "boss 5 23", "boss 5 24", "boss 5 25", "boss 5 26",
              "boss 5 27", "boss 5 29",    "boss 5 4",  "boss 5 28", "boss 5 30", "boss 5 31", "boss 5 32",
              "boss 5 33", "boss 5 34",    "boss 5 35", "boss 5 37", "boss 5 38", "boss 5 0",  "end won \xE2\x80\xA6"});
    ASSERT_FALSE(at.empty()) << seen << r.err << r.trace.substr(r.trace.size() > 6000 ? r.trace.size() - 6000 : 0);
    EXPECT_LT(at.back(), kT + 5950 + test::kHostPicture);

    // The chase climbs: 50 frames on, the same bricks stand some 30 px lower, not where they were.
    const test::Shot before(test::readFile(low)), after(test::readFile(high));
    ASSERT_TRUE(before.valid() && after.valid());
    const auto [shift, match] = rowShift(before, after);
    EXPECT_GE(shift, 20) << "the view climbed";
    EXPECT_LE(shift, 45);
    EXPECT_GT(match, 0.9) << "the same bricks, moved";
}

// The starlight trail: four unpainted zones hang under the boss and pull a ball inside toward it,
// while outside them the starlight's gravity pulls every ball down. A ball thrown straight up into
// the lowest zone so gains pace on its way up the trail to the boss: two shots two frames apart as
// it leaves the lowest zone, two more as it reaches the top one.
TEST_F(BossEscaping, TheStarlightTrailPullsABallUpToTheBoss)
{
    constexpr int kThrow = kT + 4650;  // the boss in its starlight phase since some 60 frames
    const int frames[4] = {kThrow + 1, kThrow + 3, kThrow + 26, kThrow + 28};
    std::multimap<int, std::string> lines{
        {kThrow - 100, "test follow off"}, {kThrow, "test aim zone 3 below"}, {kThrow + 40, "exit"}};
    std::vector<std::string> paths;
    for (int frame : frames) {
        paths.push_back((dir.path() / ("trail" + std::to_string(frame) + ".png")).string());
        lines.emplace(frame, "shot " + paths.back());
    }
    // The balls at the boss end with the wound that sends it to the starlight point.
    const test::GameRun r = play(upTheClimb(kT + 4500, lines));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const auto all = events(r.trace);
    ASSERT_FALSE(inOrder(all, {"boss 5 33", "boss 5 34", "test aim zone 3 below"}).empty()) << r.trace;
    EXPECT_EQ(test::countOf(all, "boss 5 35", 0, frames[3] + test::kHostPicture + 1), 0)
        << "no wound before the last shot";

    // The ball's light in each shot, under the boss's hit flashes and clear of the bricks at the
    // sides: the first run of rows as wide as a ball (its trail is thinner), its box over them,
    // and its centre row weighted by the light of each row (sub-pixel). Just after the throw the
    // ball still trails a line from where it was, across the view: the rows are counted in the
    // ball's column alone, found in the last shot, where only its own rising trail hangs below it.
    constexpr test::Region kUnderBoss{150, 265, 300, 475};
    constexpr test::Rgb kLight{255, 255, 255};
    constexpr int kBallRow = 7, kColumn = 40;
    struct Found {
        test::Region box;
        double centre;
    };
    const auto find = [&](const test::Shot& shot, test::Region in, Found& out) {
        double sum = 0;
        int n = 0, top = -1, bottom = -1;
        for (int y = in.y; y < in.y + in.h; ++y) {
            const int row = shot.count({in.x, y, in.w, 1}, kLight, 60);
            if (row < kBallRow) {
                if (top >= 0)
                    break;  // the rising ball is the first wide run; what lies below is its trail
                continue;
            }
            top = top < 0 ? y : top, bottom = y;
            sum += row * (y + 0.5), n += row;
        }
        ASSERT_GT(n, 0);
        out.box = shot.box({in.x, top, in.w, bottom - top + 1}, kLight, 60);
        out.centre = sum / n;
        ASSERT_GT(out.box.w, 4);
        ASSERT_LT(out.box.w, 40);
        ASSERT_LT(bottom - top, 40);
    };
    std::vector<test::Shot> shots;
    for (const std::string& path : paths) {
        shots.emplace_back(test::readFile(path));
        ASSERT_TRUE(shots.back().valid()) << path;
    }
    Found last;
    find(shots[3], kUnderBoss, last);
    ASSERT_FALSE(HasFatalFailure()) << paths[3];
    const test::Region column{last.box.x + last.box.w / 2 - kColumn / 2, kUnderBoss.y, kColumn, kUnderBoss.h};
    std::vector<test::Region> ball;
    std::vector<double> centre;
    for (size_t k = 0; k < shots.size(); ++k) {
        Found f;
        find(shots[k], column, f);
        ASSERT_FALSE(HasFatalFailure()) << paths[k];
        ball.push_back(f.box);
        centre.push_back(f.centre);
    }
    const double early = centre[0] - centre[1], late = centre[2] - centre[3];
    EXPECT_GT(early, 10) << "rising " << early << " px in two frames";
    EXPECT_GT(late, early + 0.5) << "faster up the trail: " << early << " px in two frames, then " << late;
    EXPECT_LT(std::abs(ball[3].x - ball[0].x), 10) << "straight up the trail";
}

}  // namespace
