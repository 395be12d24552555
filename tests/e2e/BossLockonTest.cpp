// The Lockon's boss level (location 3, level 12) on the sample data, headless, reached from the
// main menu as a player reaches it with locations 0-3 open: the world map, three arrows to
// location 3, its level 12, the loading and the level start. Test lines fight it: god mode, balls
// thrown at its body until it rages, then at its five key holes until the attack starts; after
// the attack more throws at the body until it dies, and the ball at its star wins the level.

#include "tests/e2e/BossRuns.h"
#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using test::Event;
using test::events;
using test::inOrder;
using test::tap;

using test::kBoot;

constexpr std::pair<int, int> kMapBrick{144, 666}, kCentre{300, 371}, kRightArrow{437, 371}, kLevel12{528, 330};

class BossLockon : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        const std::string root = test::sampleDataRoot(&why);
        ASSERT_FALSE(root.empty()) << why;
        // Locations 0-2 done, location 3 open up to its boss, the story at it.
        why = test::prepareBossRun(dir.path(), root, 3, 51);
        ASSERT_TRUE(why.empty()) << why;
    }

    test::TempDir dir;
};

TEST_F(BossLockon, FromTheMainMenuThroughItsWheelRageKeyHolesAndAttackToTheStar)
{
    const std::string shotPath = (dir.path() / "keyholes.png").string();
    std::ostringstream s;
    s << kBoot << tap(420, kMapBrick) << tap(520, kRightArrow) << tap(580, kRightArrow) << tap(640, kRightArrow)
      << tap(720, kCentre) << tap(840, kLevel12);
    // The loading's last step, the level start after its window, its question.
    for (int frame = 920; frame < 1200; frame += 20)
        s << tap(frame, (frame / 20) % 2 ? std::pair{410, 636} : std::pair{300, 512});
    s << "1210 test god on\n1220 test follow ball\n";
    s << "1900 test aim enemy boss\n";  // a wound: the wheel is thrown
    // The racket now returns the ball elsewhere: a ball put at a wheel brick still in place.
    s << "2000 test aim structure 0 0\n";
    s << "2550 shot " << dir.path().string() << "/before.png\n";
    for (int frame = 2540; frame <= 2780; frame += 60)
        s << frame << " test aim enemy boss\n";  // wounds down to 40 %: the rage
    for (int k = 0; k < 4; ++k)
        s << 3000 + 60 * k << " test aim keyhole " << k << "\n";
    s << "3210 shot " << shotPath << "\n3280 test aim keyhole 4\n";
    for (int frame = 5800; frame <= 6040; frame += 60)
        s << frame << " test aim enemy boss\n";  // wounds to the end (the wheel's hits took their share): the outro
    s << "6600 test aim star\n6700 exit\n";
    // The frames above are those of the level opening its start panel at kOpens; its host's
    // picture opens there first and moves them kHostPicture frames on.
    constexpr int kOpens = 923;
    const test::GameRun r = test::play(dir.path(), test::withHostPicture(s.str(), kOpens));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = events(r.trace);
    // Its phases in order: intro, idle, a wheel hit, a wound and the throw, the rage, the key holes
    // filling, the attack's spin-up, attack and return, spinning the balls out, the outro and death.
    const std::vector<int> at =
        inOrder(all, {"boss 9 21", "level 9 3 51", "boss 9 3", "boss 9 33", "boss 9 4", "boss 9 31", "boss 9 22",
                      "boss 9 24", "boss 9 28", "boss 9 29", "boss 9 30", "boss 9 26", "boss 9 25", "boss 9 23",
                      "boss 9 6", "enemy 9 killed", "boss 9 0", "end won\xE2\x80\xA6"});
    ASSERT_FALSE(at.empty()) << r.trace;
    EXPECT_LT(at.back(), 6700 + test::kHostPicture) << "within the run's frames";
    EXPECT_GE(at[14] - at[13], 5000 / 16) << "the outro's five seconds";
    EXPECT_GE(test::countOf(all, "sound 100"), 5) << "five balls caught";
    EXPECT_GE(test::countOf(all, "sound 93"), 1) << "the attack path's first node";

    // After the rage the key holes turn round the boss (yellow rings); before, they sit far below.
    const test::Shot before(test::readFile((dir.path() / "before.png").string()));
    const test::Shot holes(test::readFile(shotPath));
    ASSERT_TRUE(before.valid() && holes.valid());
    const test::Region play{0, 250, 600, 600};
    const test::Rgb ring{250, 210, 60};
    EXPECT_LT(before.count(play, ring, 50), 60);  // closer: a hit's flash over a green item comes within 70
    EXPECT_GT(holes.count(play, ring, 70), 600) << "five rings of the key holes, four holding balls";
    const test::Region rings = holes.box(play, ring, 70);
    EXPECT_GT(rings.w, 120) << "spread round the boss";
    EXPECT_LT(rings.w, 2 * (84 + 28) + 8);
}

}  // namespace
