// The Vampire's level on the sample data, headless, as a player who has reached it: from the main
// menu over the world map to location 6, its boss level and its start panel; the intro runs, then
// balls thrown at the Vampire take it through its mirror phases to its star. A shot in phase 2
// shows the real racket gone from its line and its image in the glass 336 px lower.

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

// Window points: the world-map brick, the map's centre item, location 6's boss button.
constexpr std::pair<int, int> kMapBrick{144, 666}, kCentre{300, 371}, kBossButton{528, 330};
constexpr int kPhaseTwoShot = 2320;                   // the Vampire has just vanished the balls a second time
constexpr int kRacketLine = 380 + 94, kMirror = 336;  // the racket's line on the screen
constexpr test::Rgb kRacketGlass{79, 192, 211};       // the racket's glass body

TEST(BossVampire, FromTheMainMenuThroughTheMirrorToItsStar)
{
    test::TempDir dir;
    std::string why;
    const std::string root = test::sampleDataRoot(&why);
    ASSERT_FALSE(root.empty()) << why;
    // Locations 0-5 beaten, location 6 open up to its boss and the story at it, the pop-ups off
    // and the racket under the finger.
    why = test::prepareBossRun(dir.path(), root, 6, 90);
    ASSERT_TRUE(why.empty()) << why;

    // The map, a fast left drag that coasts to the last location, the location, its boss; taps
    // through the loading and the start panel, none once play has begun (a tap would skip the
    // intro). Balls from the left of the Vampire until it is beaten, then at its star.
    const std::string phaseTwo = (dir.path() / "phase2.png").string();
    std::ostringstream s;
    s << kBoot << tap(420, kMapBrick) << test::drag(520, 450, -100, 3) << tap(640, kCentre) << tap(740, kBossButton);
    for (int frame = 800; frame <= 880; frame += 20)
        s << tap(frame, {300, 512});
    s << "1000 test god on\n";
    for (int frame = 1200; frame < 3100; frame += 40) {
        if (frame == kPhaseTwoShot)
            s << frame << " shot " << phaseTwo << "\n";
        s << frame << " test aim enemy boss left\n";
    }
    for (int frame = 3100; frame < 3400; frame += 10)
        s << frame << " test aim star\n";
    s << "3500 exit\n";
    // The frames above are those of the level opening its start panel at kOpens; its host's
    // picture opens there first and moves them kHostPicture frames on.
    constexpr int kOpens = 823;
    const test::GameRun r = test::play(dir.path(), test::withHostPicture(s.str(), kOpens));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;

    const std::vector<Event> all = events(r.trace);
    const std::vector<int> at =
        inOrder(all, {"level 9 6 90", "boss 13 2", "boss 13 21", "boss 13 3", "test aim enemy boss left", "boss 13 4",
                      "boss 13 24", "boss 13 25", "boss 13 22", "boss 13 23", "boss 13 26", "boss 13 29", "boss 13 28",
                      "end won \xE2\x80\xA6"});
    ASSERT_FALSE(at.empty()) << r.trace;
    EXPECT_LT(at[3], 1200 + test::kHostPicture) << "the intro is over before the first ball";
    EXPECT_LT(at[13], 3400 + test::kHostPicture) << "the star is taken";
    EXPECT_LE(at[13] - at[12], 30) << "the star is taken as soon as it is out";
    EXPECT_EQ(test::countOf(all, "boss 13 24"), 2) << "the balls vanish twice: into phases 1 and 2";
    EXPECT_EQ(test::countOf(all, "sound 97"), 1) << "the intro's sound";

    // Phase 2: none of the racket's glass body on its own line (a hidden racket shows only its
    // outline), its image in the glass.
    const test::Shot shot(test::readFile(phaseTwo));
    ASSERT_TRUE(shot.valid());
    const int real = shot.count({0, kRacketLine - 15, 600, 30}, kRacketGlass, 12);
    const int image = shot.count({0, kRacketLine + kMirror - 15, 600, 30}, kRacketGlass, 12);
    EXPECT_LT(real, 40) << "the real racket: at most glints of the outline's ends";
    EXPECT_GT(image, 150) << "its image";
    EXPECT_GT(image, 5 * real);
}

}  // namespace
