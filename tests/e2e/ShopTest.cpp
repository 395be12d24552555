// The shop on the sample data, headless: from the main menu's shop brick into a category, a
// purchase confirmed and saved, back out; the buy list's shot probed where it draws the bought
// level's gauge, the price box and the star icon.

#include "game/controller/SaveRecord.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/Playthrough.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/tools/ToolRun.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "game/level/LevelText.h"
#include "tools/formats/PackFolderWriter.h"
#include "tools/formats/SaveFileWriter.h"
#include "tools/quendrax-data/Prices.h"
#include "tests/support/BootTaps.h"
#include "tests/support/SaveListing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using test::saveField;

namespace fs = std::filesystem;

constexpr int kFirstStep = qdata::prices::Upgrade(0, 0) * 1000;  // upgrade 0 from none to its first level
using test::countOf;
using test::Event;
using test::inOrder;
using test::Region;
using test::Rgb;
using test::Shot;
using test::tap;

constexpr Rgb kYellow{250, 210, 60};
constexpr Rgb kGreen{80, 190, 90};

using test::kBoot;

// Points of the screens (window pixels).
constexpr std::pair<int, int> kShopBrick{480, 800}, kCentre{320, 339}, kSoftBack{552, 992}, kCarouselBack{540, 960};

// For runs of which no shot is read: the game plays the same, Mesa fills no pixels.
const char* kUndrawn = "QUENDRAX_DRAW=off";

class ShopRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        const std::string root = test::sampleDataRoot(&why);
        ASSERT_FALSE(root.empty()) << why;
        fs::copy(fs::path(root) / "app", dir.path() / "app", fs::copy_options::recursive);
        ASSERT_EQ(test::copyFirstBoot(dir.path(), root, kBoot), "");
    }
    test::GameRun play(const std::string& script, const std::string& env = "")
    {
        return test::play(dir.path(), script, env);
    }
    std::string path(const char* name) const { return (dir.path() / name).string(); }
    // Each upgrade's level in the save, as the tool lists it.
    std::vector<long long> savedUpgrades() const;

    // The save of the first boot with `change` applied, written back through the save writer.
    template <class F>
    void editSave(F change)
    {
        const std::string bytes = test::readFile(path("data/wzt5.sav"));
        ASSERT_EQ(bytes.size(), size_t(kSaveRecordSize));
        SSaveFields fields;
        DecodeSaveRecord(reinterpret_cast<const unsigned char*>(bytes.data()), fields);
        fields.popupsOff = 1;
        change(fields);
        ASSERT_TRUE(formats::save::WriteFile(path("data/wzt5.sav"), formats::save::Record(fields)));
    }

    test::TempDir dir;
};

TEST_F(ShopRun, TheMainMenusShopBrickLeadsIntoACategoryAndBack)
{
    editSave([](SSaveFields& f) {
        f.money = 1000;
        f.owned[3] = 1;
        f.equipped[1] = 2;
    });
    std::ostringstream s;
    s << kBoot << tap(420, kShopBrick) << tap(520, kCentre) << "700 shot " << path("list.png") << "\n"
      << tap(720, kSoftBack) << tap(820, kCarouselBack) << "1000 exit\n";
    const test::GameRun r = play(s.str());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    EXPECT_FALSE(inOrder(all, {"sound 56", "state 26 23", "save", "state 23 24", "save"}, 420).empty()) << r.trace;
    EXPECT_FALSE(inOrder(all, {"sound 57", "state 24 23", "sound 57", "state 23 26"}, 720).empty()) << r.trace;

    const Shot list(test::readFile(path("list.png")));
    ASSERT_TRUE(list.valid());
    EXPECT_GT(list.count({90, 862, 420, 64}, kYellow), 300) << "the price box of upgrade 0's first step";
    EXPECT_GT(list.count({380, 870, 48, 48}, kYellow), 200) << "the star in the price box";
    EXPECT_GT(list.count({0, 150, 80, 70}, kYellow), 100) << "the star icon by the star count";
    EXPECT_EQ(list.count({40, 372, 36, 20}, kGreen, 50), 0) << "the gauge at level 0 (frame 44)";
}

std::vector<long long> ShopRun::savedUpgrades() const
{
    const test::ToolResult tool = test::runTool("save " + test::quoted(path("data/wzt5.sav")));
    EXPECT_EQ(tool.status, 0) << tool.err;
    return saveField(tool.out, "upgrades");
}

TEST_F(ShopRun, AnUpgradeBoughtWithTheLastMoneyIsSaved)
{
    editSave([](SSaveFields& f) {
        f.money = kFirstStep;  // upgrade 0's first step, all the money there is
        f.owned[3] = 1;
        f.equipped[1] = 2;
    });
    constexpr std::pair<int, int> kRow0{150, 380}, kYes{190, 636};
    std::ostringstream s;
    // The list opens with row 0 as the row last tapped: a tap on it asks at once.
    s << kBoot << tap(420, kShopBrick) << tap(520, kCentre) << tap(700, kRow0) << tap(800, kYes) << "880 shot "
      << path("bought.png") << "\n"
      << tap(900, kSoftBack) << tap(1000, kCarouselBack) << "1200 exit\n";
    const test::GameRun r = play(s.str());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    EXPECT_FALSE(inOrder(all, {"sound 56", "state 26 23", "state 23 24"}, 420).empty()) << r.trace;
    EXPECT_FALSE(inOrder(all, {"sound 56", "sound 65", "save"}, 700).empty()) << r.trace;
    EXPECT_EQ(countOf(all, "save", 700, 800), 0) << "the question comes before any save\n" << r.trace;
    EXPECT_FALSE(inOrder(all, {"state 24 23", "state 23 26"}, 900).empty()) << r.trace;

    // Back on the list the bought level shows in the gauge (frame 45), the next step's price box
    // and star beside it.
    const Shot list(test::readFile(path("bought.png")));
    ASSERT_TRUE(list.valid());
    EXPECT_GT(list.count({40, 372, 36, 20}, kGreen, 50), 20) << "the gauge at level 1";
    EXPECT_GT(list.count({90, 862, 420, 64}, kYellow), 300) << "the price box of the next step";
    EXPECT_GT(list.count({380, 870, 48, 48}, kYellow), 200) << "the star in the price box";

    const test::ToolResult tool = test::runTool("save " + test::quoted(path("data/wzt5.sav")));
    ASSERT_EQ(tool.status, 0) << tool.err;
    const std::vector<long long> upgrades = saveField(tool.out, "upgrades");
    ASSERT_GE(upgrades.size(), 2u) << tool.out;
    EXPECT_EQ(upgrades[0], 1);
    EXPECT_EQ(upgrades[1], 0);
    EXPECT_EQ(saveField(tool.out, "money"), std::vector<long long>{0});
    const std::vector<long long> stats = saveField(tool.out, "statistics");
    ASSERT_GT(stats.size(), 16u) << tool.out;
    EXPECT_EQ(stats[16], kFirstStep);
}

// A key pressed at `frame` and let go at the next.
std::string key(int frame, const char* name)
{
    return std::to_string(frame) + " keydown " + name + "\n" + std::to_string(frame + 1) + " keyup " + name + "\n";
}

// By keys alone: the buy list describes the row the focus is on, with no Enter, and Enter on that
// row asks once; the question opens on No, which spends nothing, and Left, Enter buy.
TEST_F(ShopRun, ByKeysTheDescriptionFollowsTheFocusAndEnterBuysTheFocusedRow)
{
    editSave([](SSaveFields& f) { f.money = 1000000; });
    std::string s = kBoot + key(420, "Right") + key(440, "Down") + key(460, "Return") + key(600, "Return");
    s += "760 shot " + path("first.png") + "\n" + key(770, "Down") + "800 shot " + path("focused.png") + "\n";
    s += key(810, "Return") + key(900, "Left") + key(920, "Return") + "1000 exit\n";
    const test::GameRun r = play(test::inFrameOrder(s));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    EXPECT_FALSE(inOrder(all, {"state 26 23", "state 23 24", "state 24 24", "save"}, 420).empty()) << r.trace;

    // The description's lines (the name, what it does, the next level) differ from the first row's.
    const Shot first(test::readFile(path("first.png"))), focused(test::readFile(path("focused.png")));
    ASSERT_TRUE(first.valid() && focused.valid());
    std::vector<int> before, after;  // light pixels a row
    for (int y = 520; y < 700; ++y) {
        before.push_back(first.light({20, y, 560, 1}));
        after.push_back(focused.light({20, y, 560, 1}));
    }
    EXPECT_NE(before, after) << "the description stayed on the first row";

    const std::vector<long long> upgrades = savedUpgrades();
    ASSERT_GE(upgrades.size(), 4u);
    EXPECT_EQ(upgrades[0], 0);
    EXPECT_EQ(upgrades[3], 1) << "the row below the first, in focus, was bought\n" << r.trace;
}

// Escape on the purchase question answers No, as on the game's own questions: nothing is bought,
// the list stays, and the next question still buys the row in focus.
TEST_F(ShopRun, ByKeysEscapeOnThePurchaseQuestionBuysNothing)
{
    editSave([](SSaveFields& f) { f.money = 1000000; });
    std::string s = kBoot + key(420, "Right") + key(440, "Down") + key(460, "Return") + key(600, "Return");
    s += key(770, "Down") + key(810, "Return") + key(900, "Escape");
    s += key(1000, "Return") + key(1090, "Left") + key(1110, "Return") + "1200 exit\n";
    const test::GameRun r = play(test::inFrameOrder(s), kUndrawn);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    // The question closes back into the list ("state 24 24"), not out of it.
    EXPECT_FALSE(inOrder(all, {"state 23 24", "state 24 24"}, 810).empty()) << r.trace;
    for (const Event& e : all) {
        if (e.frame >= 900 && e.frame < 1000) {
            EXPECT_NE(e.what, "state 24 23") << "Escape left the list";
        }
    }
    const std::vector<long long> upgrades = savedUpgrades();
    ASSERT_GE(upgrades.size(), 4u);
    EXPECT_EQ(upgrades[0], 0);
    EXPECT_EQ(upgrades[3], 1) << "one purchase, after the second question\n" << r.trace;
}

// A new player's first hour on the shipped data: Green Hills' first three levels, entered from the
// main menu through the world map and played by the casual player on its own lives, earn enough
// for the shop's cheapest upgrade; then from the main menu's shop brick that upgrade is bought.
TEST_F(ShopRun, AfterGreenHillsFirstThreeLevelsTheCasualPlayerBuysAnUpgrade)
{
    editSave([](SSaveFields&) {});
    std::string script = std::string(kBoot) + test::kToStoryLevel + "622 test autoplay casual 1\n";
    script += std::to_string(622 + 3 * test::kPlaythroughFrameLimit) + " exit\n";
    setenv("QUENDRAX_DRAW", "off", 1);  // only the trace and the save are read
    const test::Playthrough p = test::playLevels(dir.path(), script, 3);
    unsetenv("QUENDRAX_DRAW");
    ASSERT_EQ(p.levels.size(), 3u) << p.err;
    int64_t earned = 0;
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(p.levels[size_t(n)].level, n);
        EXPECT_EQ(p.levels[size_t(n)].outcome, "won") << "level " << n;
        earned += p.levels[size_t(n)].money;
    }
    const test::ToolResult before = test::runTool("save " + test::quoted(path("data/wzt5.sav")));
    ASSERT_EQ(before.status, 0) << before.err;
    ASSERT_EQ(saveField(before.out, "money"), std::vector<long long>{earned});
    ASSERT_GE(earned, kFirstStep) << "the cheapest upgrade out of reach";

    // The shop: upgrade 0's row (the list opens with it as the row last tapped: a tap asks at once), yes.
    constexpr std::pair<int, int> kRow0{150, 380}, kYes{190, 636};
    std::ostringstream s;
    s << kBoot << tap(420, kShopBrick) << tap(520, kCentre) << tap(700, kRow0) << tap(800, kYes) << "880 shot "
      << path("bought.png") << "\n"
      << "900 exit\n";
    const test::GameRun r = play(s.str());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    EXPECT_FALSE(inOrder(all, {"state 26 23", "state 23 24", "sound 56", "sound 65", "save"}, 420).empty()) << r.trace;
    EXPECT_EQ(countOf(all, "sound 62"), 0) << "no refusal\n" << r.trace;
    const test::ToolResult after = test::runTool("save " + test::quoted(path("data/wzt5.sav")));
    ASSERT_EQ(after.status, 0) << after.err;
    const std::vector<long long> upgrades = saveField(after.out, "upgrades");
    ASSERT_GE(upgrades.size(), 1u) << after.out;
    EXPECT_EQ(upgrades[0], 1);
    EXPECT_EQ(saveField(after.out, "money"), std::vector<long long>{earned - kFirstStep});
    const Shot list(test::readFile(path("bought.png")));
    ASSERT_TRUE(list.valid());
    EXPECT_GT(list.count({40, 372, 36, 20}, kGreen, 50), 20) << "the gauge at level 1";
}

// With the shop's switch cleared: the level start's equipment button, the shooter equipped from
// the one owned, back to the level start; in play, after the serve, the bomb clears bricks.
TEST_F(ShopRun, EquipmentBeforeTheLevelAndTheBombInPlay)
{
    editSave([](SSaveFields& f) {
        f.money = 1000;
        f.owned[3] = 1;
        f.equipped[1] = 2;
    });
    // Location 0's first level: two rows of bricks near the top inside the bomb's zone, the
    // racket at the bottom.
    std::string text = "size 25 34\nlegend P 0\nmap\n";
    for (int y = 0; y < 34; ++y)
        text += (y == 2 || y == 3 ? "." + std::string(23, 'P') + "." : std::string(25, '.')) + "\n";
    text += "rec 35 id=1 x=300 y=768 f9=200 f11=1 f13=1 f17=1 f19=1\nrec 36 id=2 x=0 y=0 f7=600 f9=816 f11=0\n";
    std::string why;
    const std::vector<uint8_t> level = leveltext::Compile(text, &why);
    ASSERT_FALSE(level.empty()) << why;
    ASSERT_TRUE(formats::packs::WriteItem(path("app/native/data"), "16", 2, level));
    constexpr std::pair<int, int> kMapBrick{144, 666}, kLocation{300, 371}, kLevel0{78, 800}, kEquip{300, 639},
        kCard{300, 256}, kMiddle{300, 512}, kBomb{57, 102};
    std::ostringstream s;
    s << kBoot << "300 test shop on\n" << tap(420, kMapBrick) << tap(520, kLocation) << tap(620, kLevel0);
    for (int frame = 700; frame < 900; frame += 20)  // the loading's last step, then the button
        s << tap(frame, kEquip);
    s << tap(1000, kCard) << tap(1040, kCard) << tap(1100, kSoftBack);
    s << tap(1200, kMiddle) << tap(1220, kMiddle) << tap(1250, kBomb) << "1500 exit\n";  // play, serve, bomb
    // The frames above are those of the level opening its start panel at kOpens; its host's
    // picture opens there first and moves them kHostPicture frames on.
    constexpr int kOpens = 703, kLater = test::kHostPicture;
    const test::GameRun r = play(test::withHostPicture(s.str(), kOpens), kUndrawn);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    const std::vector<int> at =
        inOrder(all, {"test shop on", "level 9 0 0", "state 3 13", "state 13 15", "sound 56", "state 15 51", "sound 61",
                      "sound 56", "save", "state 51 15", "state 15 12", "save", "brick …"});
    ASSERT_FALSE(at.empty()) << r.trace;
    EXPECT_EQ(at[5] - at[4], 21) << "the button blinks for 20 frames";
    EXPECT_GE(at[11], 1250 + kLater) << "the bomb saves its count as it goes off";
    EXPECT_GE(test::countPrefix(all, "brick ", 1251 + kLater, 1350 + kLater), 30) << "the bomb's bricks\n" << r.trace;

    const test::ToolResult tool = test::runTool("save " + test::quoted(path("data/wzt5.sav")));
    ASSERT_EQ(tool.status, 0) << tool.err;
    EXPECT_EQ(saveField(tool.out, "equipped"), (std::vector<long long>{0, 1, 0, 1, 0})) << tool.out;
    EXPECT_EQ(saveField(tool.out, "owned"), (std::vector<long long>{0, 0, 0, 0, 0}));
}

}  // namespace
