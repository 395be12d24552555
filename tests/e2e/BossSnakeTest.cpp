// The Snake fought headless on the builder's data, reached as a player reaches it: a save that
// opens location 1 up to its boss, the world map, location 1, its level selection, the boss
// level and the level start. The intro runs; then, god mode on, a ball is thrown at each of the
// nine parts, fire balls caught from test items fly into the open mouth, and the ball is thrown
// at the star the head carries off. Shots before the first hit and after four show the hurt look
// on the parts hit and the intact look on the rest.

#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "tools/formats/SaveFileWriter.h"
#include "tests/support/SampleApp.h"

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

TEST(E2EBossSnake, FromTheMainMenuThroughBothStagesToTheStar)
{
    test::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(test::copySampleApp(dir.path()));
    formats::save::Fields save;
    save.locations[0] = 14;  // location 0 beaten
    save.locations[1] = 13;  // location 1 open up to its boss
    save.popupsOff = 1;
    fs::create_directories(dir.path() / "data");
    ASSERT_TRUE(formats::save::WriteFile((dir.path() / "data/wzt5.sav").string(), formats::save::Record(save)));

    std::ostringstream s;
    // Logo and splash; the world-map brick, the right arrow onto location 1, its centre, its boss.
    s << tap(205, {300, 512}) << tap(260, {300, 512}) << tap(420, {144, 666}) << tap(520, {437, 371})
      << tap(570, {300, 371}) << tap(670, {528, 330});
    // The loading's last step and the level start; none later, so the intro is not skipped.
    for (int frame = 710; frame <= 790; frame += 20)
        s << tap(frame, {300, 512});
    // The first stage: a ball at each part once the intro has ended (frame 1248).
    const std::string whole = (dir.path() / "whole.png").string(), hurt = (dir.path() / "hurt.png").string();
    s << "1300 test god on\n1300 shot " << whole << "\n";
    for (int node = 0; node < 9; ++node) {
        s << 1310 + 15 * node << " test aim enemy boss " << node << "\n";
        if (node == 2)  // four parts hit by now: the first ball glanced on into a second
            s << "1351 shot " << hurt << "\n";
    }
    // The second stage (from frame 2408): three fire balls into the mouth, then the star.
    for (int at : {2420, 2670, 2920})
        s << at << " test item 22\n" << at + 10 << " test aim enemy boss front\n";
    s << "3200 test aim star\n3280 exit\n";

    // The frames above are those of the level opening its start panel at kOpens; the host's
    // picture opens there first and moves them kHostPicture frames on.
    constexpr int kOpens = 753, kLater = test::kHostPicture;
    const test::GameRun r = test::play(dir.path(), test::withHostPicture(s.str(), kOpens));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = events(r.trace);
    const std::vector<int> at =
        inOrder(all, {"level 9 1 25", "boss 1 26", "boss 1 3", "boss 1 4", "boss 1 29", "boss 1 22", "boss 1 21",
                      "boss 1 24", "boss 1 27", "boss 1 28", "end won \xE2\x80\xA6"});
    ASSERT_FALSE(at.empty()) << r.trace;
    EXPECT_LE(at.back(), 3210 + kLater) << "won within the frame bound";
    EXPECT_EQ(r.err.find("lacks its path"), std::string::npos) << "its ways are the level's paths 30-35: " << r.err;
    EXPECT_GT(at[2] - at[1], 300) << "the intro runs its course along its way";
    EXPECT_EQ(test::countOf(all, "boss 1 4"), 9) << "each part is hurt once";
    EXPECT_EQ(test::countOf(all, "sound 80"), 9);
    EXPECT_EQ(test::countOf(all, "boss 1 24"), 3) << "three fire balls end it";
    EXPECT_EQ(test::countOf(all, "boss 1 21", at[6] + 1), 2) << "the first two are spat out again";
    EXPECT_EQ(test::countOf(all, "boss 1 25"), 0) << "the racket is never caught";
    EXPECT_EQ(test::countOf(all, "boss 1 4", 0, 1351 + kLater), 4);

    // A hurt part is greyed with a red crack; an intact one keeps its green (the tail its yellow).
    // At 1351 the neck's parts, hit, lie in the first region, the tail's, whole, in the second.
    const test::Shot before(test::readFile(whole)), after(test::readFile(hurt));
    ASSERT_TRUE(before.valid() && after.valid());
    constexpr test::Region kNeck{270, 295, 75, 75}, kTail{320, 415, 110, 75}, kBody{270, 295, 160, 195};
    constexpr test::Rgb kCrack{220, 60, 60}, kSkin{80, 190, 90}, kTailSkin{250, 210, 60};
    EXPECT_LT(before.count(kBody, kCrack, 30), 10) << "no crack before the first hit";
    EXPECT_GT(before.count(kNeck, kSkin, 30), 100) << "the neck intact";
    // (the last hit's burst still covers the lower of them)
    EXPECT_GT(after.count(kNeck, kCrack, 30), 30) << "the parts hit show their cracks";
    EXPECT_LT(after.count(kNeck, kSkin, 30), 20) << "and no longer their green";
    EXPECT_LT(after.count(kTail, kCrack, 30), 10) << "the tail's parts were not hit";
    EXPECT_GT(after.count(kTail, kSkin, 30), 30);
    EXPECT_GT(after.count(kTail, kTailSkin, 30), 30);
}

}  // namespace
