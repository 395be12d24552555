// The extras on the sample data, headless, over a save made by the save writer: the records and
// achievements with their pages, the high scores, the help and the scrolling about text.

#include "engine/io/CMemoryReadFile.h"
#include "engine/video/image/CImageLoaderPng.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/formats/SaveFileWriter.h"
#include "tests/support/BootTaps.h"
#include "tests/support/SampleApp.h"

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

using test::kBoot;

constexpr std::pair<int, int> kInfoIcon{56, 968}, kBrick1{144, 666}, kBrick2{450, 648}, kBrick3{460, 830},
    kSoftBack{552, 992};
constexpr Rgb kYellow{250, 210, 60};
constexpr Rgb kWhite{255, 255, 255};

class ExtrasRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(test::copySampleApp(dir.path()));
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
    // A signboard takes some 65 frames to settle after its hub is entered: taps wait for it.
    s << kBoot << tap(420, kInfoIcon) << tap(560, kBrick3) << "690 shot " << shot("records.png") << "\n"
      << tap(700, kBrick3)  // 39, 40, 47
      << "800 shot " << shot("page1.png") << "\n"
      << test::drag(820, 420, -200, 3, 500) << "860 shot " << shot("page2.png") << "\n"
      << tap(880, kSoftBack) << tap(1020, kBrick1) << "1120 shot " << shot("scores.png") << "\n"
      << "1140 exit\n";
    const test::GameRun r = play(s.str());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const auto all = events(r.trace);
    ASSERT_FALSE(
        inOrder(all, {"state 26 39", "state 39 40", "state 40 47", "sound 61", "state 47 40", "state 40 28"}).empty())
        << r.trace;
    EXPECT_EQ(countOf(all, "sound 61", 820, 860), 1);

    // The longest captions stay on their signs: no caption ink beyond the right edges.
    constexpr Rgb kCaptionInk{24, 26, 46};
    const Shot records(test::readFile(shot("records.png")));
    ASSERT_TRUE(records.valid());
    EXPECT_EQ(records.count({562, 760, 38, 130}, kCaptionInk), 0) << "Achievements";
    EXPECT_EQ(records.count({254, 590, 40, 140}, kCaptionInk), 0) << "High Scores";

    const Shot page1(test::readFile(shot("page1.png")));
    ASSERT_TRUE(page1.valid());
    // Row r's icon centred at (60 + 120 (r mod 5), 232 or 372 for the second five); its lock's
    // yellow, at the icon's upper right, only on the achievements not made.
    auto iconAt = [](int r) { return std::pair{60 + 120 * (r % 5), r < 5 ? 232 : 372}; };
    for (int r = 0; r < 10; ++r) {
        SCOPED_TRACE(r);
        const auto [x, y] = iconAt(r);
        const Region icon{x - 30, y - 30, 60, 60}, lock{x + 6, y - 36, 30, 30};  // inside the ring
        EXPECT_GT(page1.light(icon) + page1.count(icon, kYellow), 200);
        const bool made = r == 0 || r == 3;
        EXPECT_EQ(page1.count(lock, kYellow) > 100, !made);
    }
    const Shot page2(test::readFile(shot("page2.png")));
    ASSERT_TRUE(page2.valid());
    // The page indicator between the arrows.
    const Region indicator{239, 915, 148, 66};
    EXPECT_GT(page1.count(indicator, kWhite), 20);
    EXPECT_EQ(page2.count({iconAt(1).first + 6, iconAt(1).second - 36, 30, 30}, kYellow) > 100, false)
        << "achievement 11 made";

    // The scores' panel runs behind every row, down to its edge at y 823.
    const Shot scores(test::readFile(shot("scores.png")));
    ASSERT_TRUE(scores.valid());
    const Rgb top = scores.mean({250, 300, 200, 100}), bottom = scores.mean({250, 700, 200, 110});
    EXPECT_NEAR(top.r, bottom.r, 12);
    EXPECT_NEAR(top.g, bottom.g, 12);
    EXPECT_NEAR(top.b, bottom.b, 12);
}

TEST_F(ExtrasRun, HelpAndTheScrollingAbout)
{
    std::ostringstream s;
    s << kBoot << tap(420, kInfoIcon) << tap(560, kBrick2) << "680 shot " << shot("help.png") << "\n"
      << tap(700, kSoftBack) << tap(860, kBrick1) << "980 shot " << shot("about1.png") << "\n"
      << "1040 shot " << shot("about2.png") << "\n"
      << "1060 exit\n";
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
    // The white text inside the clip (390 to 790) and the panel's border: 60 frames at 2 px a frame.
    const Region text{40, 392, 520, 396};
    const Region box1 = a1.box(text, kWhite), box2 = a2.box(text, kWhite);
    ASSERT_NE(box1.w, 0);
    ASSERT_NE(box2.w, 0);
    EXPECT_EQ(box1.y - box2.y, 120);
}

// A line of the tool's listing of the save, "" when missing.
std::string field(const std::string& listing, const std::string& name)
{
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string offset, word;
        words >> offset >> word;
        if (word == name)
            return line.substr(line.find(word) + word.size());
    }
    return "";
}

// Every value of a listed field equal to `value`.
bool allOf(const std::string& values, const std::string& value)
{
    std::istringstream words(values);
    int n = 0;
    for (std::string w; words >> w; ++n)
        if (w != value)
            return false;
    return n > 0;
}

TEST_F(ExtrasRun, TheCheatMenuOpenedByTheScript)
{
    formats::save::Fields f;
    f.locations[0] = 1;
    f.popupsOff = 1;
    ASSERT_TRUE(formats::save::WriteFile((dir.path() / "data/wzt5.sav").string(), formats::save::Record(f)));
    std::ostringstream s;
    s << kBoot << "420 test cheats\n"
      << tap(460, {300, 325}) << "500 shot " << shot("cheats.png") << "\n"
      << tap(520, {300, 505}) << tap(560, {300, 415}) << tap(600, {552, 960})  // unlock all, god mode, back
      << "700 test start 9 0 0\n";
    for (int frame = 780; frame < 860; frame += 20)
        s << tap(frame, {300, 512});
    s << "880 touch 2 300 900\n";
    for (int i = 1; i <= 13; ++i)
        s << 880 + i << " move 2 " << 300 - 20 * i << " 900\n";
    s << "1005 release 2 40 900\n1300 exit\n";
    // The frames above are those of the level opening its start panel at kOpens; its host's
    // picture opens there first and moves them kHostPicture frames on.
    constexpr int kOpens = 783;
    const test::GameRun r = play(test::withHostPicture(s.str(), kOpens));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const auto all = events(r.trace);
    ASSERT_FALSE(inOrder(all, {"test cheats", "state 26 0", "save", "save", "state 0 26", "test start 9 0 0"}).empty())
        << r.trace;
    EXPECT_EQ(countOf(all, "save", 440, 520), 0) << "the master switch alone saves nothing";
    EXPECT_FALSE(inOrder(all, {"level 9 0 0", "ball lost 0"}).empty()) << r.trace;
    EXPECT_EQ(r.trace.find(" life 2\n"), std::string::npos) << "god mode keeps the lives";

    // Three names, then "ON" beside the master switch and "OFF" beside god mode.
    const Shot menu(test::readFile(shot("cheats.png")));
    ASSERT_TRUE(menu.valid());
    for (int row = 0; row < 3; ++row)
        EXPECT_GT(menu.count({40, 290 + 90 * row, 360, 70}, kWhite), 50) << "name " << row;
    EXPECT_GT(menu.count({400, 290, 160, 70}, kWhite), 20);
    EXPECT_GT(menu.count({400, 380, 160, 70}, kWhite), 20);
    EXPECT_LT(menu.count({400, 470, 160, 70}, kWhite), 5) << "unlock all shows no value";

    const test::ToolResult tool = test::runTool("save " + test::quoted((dir.path() / "data/wzt5.sav").string()));
    ASSERT_EQ(tool.status, 0) << tool.err;
    EXPECT_TRUE(allOf(field(tool.out, "locations"), "14")) << tool.out;
    EXPECT_TRUE(allOf(field(tool.out, "upgrades"), "3"));
    EXPECT_TRUE(allOf(field(tool.out, "stars_normal_gold_clear"), "1"));
    EXPECT_EQ(field(tool.out, "all_stars"), " 1");
    EXPECT_TRUE(allOf(field(tool.out, "gifts"), "1"));
    EXPECT_TRUE(allOf(field(tool.out, "secret_levels"), "2"));
    EXPECT_TRUE(allOf(field(tool.out, "high_scores"), "990000"));
}

// The pixels of box r that differ by more than 24 on a channel between two shots.
int changed(const std::string& a, const std::string& b, Region r)
{
    const std::string pa = test::readFile(a), pb = test::readFile(b);
    pravik::io::CMemoryReadFile fa(const_cast<char*>(pa.data()), int32_t(pa.size()), "a.png", false);
    pravik::io::CMemoryReadFile fb(const_cast<char*>(pb.data()), int32_t(pb.size()), "b.png", false);
    pravik::video::CImageLoaderPng loader;
    const pravik::video::CImagePtr p = loader.loadImage(&fa), q = loader.loadImage(&fb);
    if (!p || !q)
        return -1;
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const auto c = p->getPixel(unsigned(x), unsigned(y)), d = q->getPixel(unsigned(x), unsigned(y));
            n += std::abs(int(c.getRed()) - int(d.getRed())) > 24 ||
                 std::abs(int(c.getGreen()) - int(d.getGreen())) > 24 ||
                 std::abs(int(c.getBlue()) - int(d.getBlue())) > 24;
        }
    return n;
}

TEST_F(ExtrasRun, TheLastGiftBoughtInTheGalleryOpensItsMode)
{
    constexpr std::pair<int, int> kGift5{108, 440}, kYes{190, 636};
    std::ostringstream s;
    // The extras hub, the gallery, page 1, gift 5's plate, yes; then a tap on the complete page.
    s << kBoot << tap(420, kBrick2) << tap(560, kBrick3) << test::drag(700, 420, -200, 3, 500) << "760 shot "
      << shot("page.png") << "\n"
      << tap(780, kGift5) << tap(840, kYes) << "900 shot " << shot("bought.png") << "\n"
      << "990 shot " << shot("complete.png") << "\n"
      << tap(1000, {300, 512}) << "1300 exit\n";
    const test::GameRun r = play(s.str());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const auto all = events(r.trace);
    ASSERT_FALSE(inOrder(all, {"state 26 46", "state 46 25", "sound 61", "sound 56", "save", "achievement 6"}).empty())
        << r.trace;
    // Gift 5's plate centred where it is tapped, its name beside it.
    const Shot page(test::readFile(shot("page.png")));
    ASSERT_TRUE(page.valid());
    EXPECT_GT(page.count({40, 380, 12, 120}, kYellow, 60), 40) << "the plate's left edge";
    // The location's name on the dark bar keeps its margin from the screen's edge (it stood at x 3).
    const test::Rgb white{255, 255, 255};
    EXPECT_EQ(page.count({0, 160, 18, 34}, white, 60), 0) << "the name in the margin";
    EXPECT_GT(page.count({20, 160, 200, 34}, white, 60), 50) << "the name";
    const std::vector<int> mode = inOrder(all, {"sound 56", "state 25 3", "level 2 …"}, 1000);
    ASSERT_FALSE(mode.empty()) << r.trace;
    EXPECT_LT(mode[0], 1010);

    // The banner over the gallery: its title ending at x 416 and the achievement's icon beside
    // it, from y 160 down, below where a level's HUD bar shows the time.
    EXPECT_GT(changed(shot("page.png"), shot("bought.png"), {240, 145, 176, 30}), 150) << "the title";
    EXPECT_GT(changed(shot("page.png"), shot("bought.png"), {420, 150, 120, 70}), 800) << "the icon";
    EXPECT_LT(changed(shot("page.png"), shot("bought.png"), {0, 70, 260, 50}), 50) << "nothing where the time stands";
    // The complete page says so in yellow on the dark bottom bar (sea blue hardly read there).
    const Shot complete(test::readFile(shot("complete.png")));
    ASSERT_TRUE(complete.valid());
    const Region words{60, 935, 400, 40};
    EXPECT_GT(complete.count(words, {255, 255, 0}, 60), 100) << "Page complete, in yellow";
    EXPECT_GE(test::contrastRatio({255, 255, 0}, complete.at(40, 955)), 4.5);

    const test::ToolResult tool = test::runTool("save " + test::quoted((dir.path() / "data/wzt5.sav").string()));
    ASSERT_EQ(tool.status, 0) << tool.err;
    EXPECT_EQ(field(tool.out, "money"), " 0");
    std::istringstream gifts(field(tool.out, "gifts"));
    int g = 0;
    for (int value; g < 28 && gifts >> value; ++g)
        EXPECT_EQ(value, 1) << "gift " << g;
    EXPECT_EQ(g, 28);
    std::istringstream stats(field(tool.out, "statistics"));
    std::vector<long long> values;
    for (long long v; stats >> v;)
        values.push_back(v);
    ASSERT_GT(values.size(), 16u) << tool.out;
    EXPECT_EQ(values[16], 17000 + 225000);
}

}  // namespace
