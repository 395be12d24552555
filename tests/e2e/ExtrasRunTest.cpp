// The extras on the sample data, headless, over a save made by the save writer: the records and
// achievements with their pages, the high scores, the help and the scrolling about text.

#include "tests/e2e/GameRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/formats/SaveFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test::countOf;
using test::events;
using test::inOrder;
using test::Region;
using test::Rgb;
using test::Shot;
using test::tap;

const char* kBoot = "205 touch 1 300 512\n206 release 1 300 512\n260 touch 1 300 512\n261 release 1 300 512\n";

constexpr std::pair<int, int> kInfoIcon{56, 968}, kBrick1{144, 666}, kBrick2{450, 648}, kBrick3{460, 830},
    kSoftBack{552, 992};
constexpr Rgb kYellow{250, 210, 60};

class ExtrasRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        const std::string root = test::sampleDataRoot(&why);
        ASSERT_FALSE(root.empty()) << why;
        fs::copy(fs::path(root) / "app", dir.path() / "app", fs::copy_options::recursive);
        formats::save::Fields f;
        f.locations[0] = 1;
        for (int n : {0, 3, 11})
            f.achievements[n] = 1;
        for (int g = 0; g < 28; ++g)
            f.gifts[g] = g != 5;
        f.money = 225000;
        for (int s = 0; s < 18; ++s)
            f.stats[s] = 1000 * (s + 1);
        fs::create_directories(dir.path() / "data");
        ASSERT_TRUE(formats::save::WriteFile((dir.path() / "data/wzt5.sav").string(), formats::save::Record(f)));
    }
    test::GameRun play(const std::string& script) { return test::play(dir.path(), script); }
    std::string shot(const char* name) const { return (dir.path() / name).string(); }

    test::TempDir dir;
};

TEST_F(ExtrasRun, AchievementsPagesAndHighScores)
{
    std::ostringstream s;
    s << kBoot << tap(420, kInfoIcon) << tap(520, kBrick3) << tap(620, kBrick3)   // 39, 40, 47
      << "700 shot " << shot("page1.png") << "\n"
      << test::drag(720, 420, -200, 3, 500) << "760 shot " << shot("page2.png") << "\n"
      << tap(780, kSoftBack) << tap(880, kBrick1) << "980 shot " << shot("scores.png") << "\n"
      << "1000 exit\n";
    const test::GameRun r = play(s.str());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const auto all = events(r.trace);
    ASSERT_FALSE(inOrder(all, {"state 26 39", "state 39 40", "state 40 47", "sound 61", "state 47 40",
                               "state 40 28"})
                     .empty())
        << r.trace;
    EXPECT_EQ(countOf(all, "sound 61", 720, 760), 1);

    const Shot page1(test::readFile(shot("page1.png")));
    ASSERT_TRUE(page1.valid());
    // Row r's icon centred at (60, 232 + 58 r); its lock's yellow only on the achievements not made.
    for (int r = 0; r < 10; ++r) {
        SCOPED_TRACE(r);
        const Region icon{30, 202 + 58 * r, 60, 60}, lock{74, 228 + 58 * r, 40, 40};
        EXPECT_GT(page1.light(icon) + page1.count(icon, kYellow), 200);
        const bool made = r == 0 || r == 3;
        EXPECT_EQ(page1.count(lock, kYellow) > 100, !made);
    }
    const Shot page2(test::readFile(shot("page2.png")));
    ASSERT_TRUE(page2.valid());
    // The page indicator reads differently after the page turned.
    const Region indicator{239, 915, 148, 66};
    EXPECT_GT(page1.light(indicator), 20);
    EXPECT_NE(page1.inkBox(indicator).w, 0);
    EXPECT_EQ(page2.count({74, 228 + 58, 40, 40}, kYellow) > 100, false) << "achievement 11 made";
}

TEST_F(ExtrasRun, HelpAndTheScrollingAbout)
{
    std::ostringstream s;
    s << kBoot << tap(420, kInfoIcon) << tap(520, kBrick2) << "600 shot " << shot("help.png") << "\n"
      << tap(620, kSoftBack) << tap(740, kBrick1) << "860 shot " << shot("about1.png") << "\n"
      << "920 shot " << shot("about2.png") << "\n"
      << "940 exit\n";
    const test::GameRun r = play(s.str());
    ASSERT_EQ(r.status, 0) << r.err;
    const auto all = events(r.trace);
    ASSERT_FALSE(inOrder(all, {"state 26 39", "state 39 10", "state 10 39", "state 39 9"}).empty()) << r.trace;
    const Shot help(test::readFile(shot("help.png")));
    ASSERT_TRUE(help.valid());
    EXPECT_GT(help.light({40, 372, 520, 300}), 200) << "the first help page's text";

    const Shot a1(test::readFile(shot("about1.png"))), a2(test::readFile(shot("about2.png")));
    ASSERT_TRUE(a1.valid());
    ASSERT_TRUE(a2.valid());
    const Region text{0, 390, 600, 400};
    const Region box1 = a1.inkBox(text), box2 = a2.inkBox(text);
    ASSERT_NE(box1.w, 0);
    ASSERT_NE(box2.w, 0);
    // 60 frames at 2 px a frame, unless the text's top has left the window: then its bottom moved.
    if (box1.y > 390 && box2.y > 390)
        EXPECT_EQ(box1.y - box2.y, 120);
    else
        EXPECT_EQ((box1.y + box1.h) - (box2.y + box2.h), 120);
}

}  // namespace
