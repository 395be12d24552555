// The slot machine after a boss win, headless on the sample data, with the shop's switch cleared:
// the Gel fought to its star, the tally tapped through, the world-map button into the machine, a
// spin, yes to the post; the post published, the reels stop on a win and pay it. The run is seeded,
// so a second run repeats it frame for frame and its shots show the result as it comes.

#include "tests/e2e/BossRuns.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tests/support/SaveListing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

using test::Event;
using test::inOrder;
using test::saveField;
using test::tap;

// The level complete's world-map button (the lower of a boss level's two), the machine's spin
// button and the post question's yes.
constexpr std::pair<int, int> kMapButton{330, 975}, kSpin{300, 905}, kYes{200, 462};
constexpr int kSpinAt = 6360 + test::kHostPicture, kYesAt = 6420 + test::kHostPicture;
// Text 1005 ("You won:"), right-aligned to the left of the prize's picture, in the font's white.
constexpr test::Region kWinText{150, 430, 140, 64};
constexpr test::Rgb kWhite{255, 255, 255};

long long ownedTotal(const std::string& save)
{
    const test::ToolResult tool = test::runTool("save " + test::quoted(save));
    EXPECT_EQ(tool.status, 0) << tool.err;
    const std::vector<long long> owned = saveField(tool.out, "owned");
    EXPECT_EQ(owned.size(), 5u) << tool.out;
    return std::accumulate(owned.begin(), owned.end(), 0LL);
}

// The spin's win is drawn once, when the stop begins, and the draws before it come out the same
// whatever the fight's script does: the script's "slot win" makes that draw a win.
TEST(SlotMachineRun, ABossWinSpinsTheMachineAndPaysWhatItShows)
{
    test::TempDir dir;
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    const std::string failed = test::prepareGelRun(dir.path(), root);
    ASSERT_TRUE(failed.empty()) << failed;
    const std::string save = (dir.path() / "data/wzt5.sav").string();
    const std::string before = test::readFile(save);
    const long long ownedBefore = ownedTotal(save);

    std::map<int, std::string> lines;
    test::gelFight(lines);
    std::string script = test::withHostPicture(
        test::toGelBoss("300 test shop on\n301 test slot win\n") + test::scriptOf(lines), test::kGelOpens);
    // Through the star's flight, the host and the tally onto the world-map button once it shows.
    for (int frame = 5420 + test::kHostPicture; frame <= 6300 + test::kHostPicture; frame += 20)
        script += tap(frame, kMapButton);
    script += tap(kSpinAt, kSpin) + tap(kYesAt, kYes);

    // The post is a debug line. Only the trace, the output and the save are read: undrawn.
    const test::GameRun r = test::play(dir.path(), script + std::to_string(kYesAt + 400) + " exit\n",
                                       "QUENDRAX_DEBUG_LOG=1 QUENDRAX_DRAW=off");
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    const std::vector<int> at = inOrder(all, {"test shop on", "level 9 0 12", "end won…", "state 3 52", "sound 56",
                                              "sound 72", "sound 60", "sound 73", "save"});
    ASSERT_FALSE(at.empty()) << r.trace;
    EXPECT_LT(at[3], kSpinAt) << "the machine is up before the spin";
    EXPECT_GE(at[4], kSpinAt);
    EXPECT_EQ(at[5] - at[4], 21) << "the spin button blinks for 20 frames";
    EXPECT_GE(at[6], kYesAt);
    EXPECT_EQ(r.out.find("Posting type 1 language 0 score "), r.out.rfind("Posting type ")) << r.out;
    EXPECT_NE(r.out.find("Posting type 1 language 0 score "), std::string::npos) << r.out;
    // Forty steps down to five, four frames a step, then the reels stop one by one.
    EXPECT_GT(at[8] - at[7], 140);
    EXPECT_LT(at[8] - at[7], 300);
    const int result = at[8];
    EXPECT_EQ(test::countOf(all, "save", at[7], result), 0);

    // The spin wins: one super add-on more.
    const long long ownedAfter = ownedTotal(save);
    EXPECT_EQ(ownedAfter, ownedBefore + 1);

    // Again from the same save, shot the frame before the result and at it.
    std::ofstream(save, std::ios::binary) << before;
    const std::string early = (dir.path() / "early.png").string(), shown = (dir.path() / "shown.png").string();
    const test::GameRun again =
        test::play(dir.path(), script + std::to_string(result - 1) + " shot " + early + "\n" + std::to_string(result) +
                                   " shot " + shown + "\n" + std::to_string(result + 1) + " exit\n");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(inOrder(test::events(again.trace), {"sound 73", "save"}, at[7]), (std::vector<int>{at[7], result}));
    EXPECT_EQ(ownedTotal(save), ownedAfter) << "the same spin, the same prize";
    const test::Shot earlyShot(test::readFile(early)), shownShot(test::readFile(shown));
    ASSERT_TRUE(earlyShot.valid());
    ASSERT_TRUE(shownShot.valid());
    EXPECT_EQ(earlyShot.count(kWinText, kWhite), 0) << "no result while the reels turn";
    const bool rose = ownedAfter > ownedBefore;
    EXPECT_EQ(shownShot.count(kWinText, kWhite) > 100, rose) << "text 1005 exactly when a prize was added";
}

}  // namespace
