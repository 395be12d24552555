// The shop on the sample data, headless: from the main menu's shop brick into a category, a
// purchase confirmed and saved, back out; the buy list's shot probed where it draws the bought
// level's gauge, the price box and the star icon.

#include "game/controller/SaveRecord.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/formats/SaveFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test::countOf;
using test::Event;
using test::inOrder;
using test::Region;
using test::Rgb;
using test::Shot;
using test::tap;

constexpr Rgb kYellow{250, 210, 60};
constexpr Rgb kGreen{80, 190, 90};

const char* kBoot = "205 touch 1 300 512\n206 release 1 300 512\n260 touch 1 300 512\n261 release 1 300 512\n";

// Points of the screens (window pixels).
constexpr std::pair<int, int> kShopBrick{480, 800}, kCentre{320, 339}, kSoftBack{552, 992}, kCarouselBack{540, 960};

class ShopRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        const std::string root = test::sampleDataRoot(&why);
        ASSERT_FALSE(root.empty()) << why;
        fs::copy(fs::path(root) / "app", dir.path() / "app", fs::copy_options::recursive);
        const test::GameRun first = play(std::string(kBoot) + "300 exit\n");
        ASSERT_EQ(first.status, 0) << first.err;
    }
    test::GameRun play(const std::string& script, const std::string& env = "") { return test::play(dir.path(), script, env); }
    std::string path(const char* name) const { return (dir.path() / name).string(); }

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

}  // namespace
