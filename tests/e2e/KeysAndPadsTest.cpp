// A player with no mouse and no touch screen, headless on the sample data over a first boot: the
// desktop's keys (and then a gamepad, SDL's virtual one) through the same translation a window's
// keys take. Enter again and again goes from launch into Green Hills 1 and serves; Escape and P
// pause and resume; from the tally Escape goes back to the world map. Each screen opens with its
// focus on its main action, drawn while keys are in use.

#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace keys_and_pads_e2e {

using test::Event;

const test::Rgb kFocusYellow{250, 210, 60};
// The save of a first boot (made by taps before the run; the run itself has only keys).
const char* kBootTaps = "205 touch 1 300 512\n206 release 1 300 512\n260 touch 1 300 512\n261 release 1 300 512\n";

std::string press(int frame, const std::string& key)
{
    return std::to_string(frame) + " keydown " + key + "\n" + std::to_string(frame + 1) + " keyup " + key + "\n";
}

std::string button(int frame, const std::string& name)
{
    return std::to_string(frame) + " pad " + name + " down\n" + std::to_string(frame + 1) + " pad " + name + " up\n";
}

class KeysAndPads : public testing::Test {
protected:
    void SetUp() override { test::copySampleApp(dir.path()); }
    std::string shot(int frame, const std::string& name) const
    {
        return std::to_string(frame) + " shot " + dir.file(name) + "\n";
    }
    test::Shot read(const std::string& name) const { return test::Shot(test::readFile(dir.file(name))); }
    test::TempDir dir;
};

// Where the focus was at `frame`: its last "focus X Y W H" line.
test::Region FocusAt(const std::vector<Event>& all, int frame)
{
    test::Region r{0, 0, 0, 0};
    for (const Event& e : all)
        if (e.frame <= frame && e.what.rfind("focus ", 0) == 0)
            std::sscanf(e.what.c_str(), "focus %d %d %d %d", &r.x, &r.y, &r.w, &r.h);
    return r;
}

// The focus frame's yellow around a button: on each of the region's four sides.
void ExpectFocusAround(const test::Shot& s, test::Region r, const char* what)
{
    const test::Region sides[] = {{r.x, r.y - 14, r.w, 12},
                                  {r.x, r.y + r.h + 2, r.w, 12},
                                  {r.x - 14, r.y, 12, r.h},
                                  {r.x + r.w + 2, r.y, 12, r.h}};
    for (const test::Region& side : sides)
        EXPECT_GT(s.count(side, kFocusYellow, 30), side.w * side.h / 5)
            << what << ": side at " << side.x << "," << side.y;
}

TEST_F(KeysAndPads, EnterAloneGoesFromLaunchIntoTheFirstLevelAndEscapeAndPPauseAndResume)
{
    if (HasFatalFailure())
        return;
    std::string s;
    for (int f = 60; f < 1300; f += 40)
        s += press(f, "Return");
    s += shot(330, "menu.png") + shot(410, "map.png") + shot(530, "question.png");
    s += press(1410, "Escape") + shot(1460, "pause.png") + press(1470, "Escape");  // pause, resume
    s += press(1560, "P") + press(1620, "P");                                      // the same with P
    s += "1700 exit\n";
    ASSERT_EQ(s.find("touch"), std::string::npos);
    const test::GameRun r = test::play(dir.path(), test::inFrameOrder(s));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);

    const std::vector<int> in =
        test::inOrder(all, {"state 5 26", "state 26 20", "state 20 21", "state 21 31", "level 9 0 0", "state 15 12"});
    ASSERT_FALSE(in.empty()) << r.trace;
    EXPECT_GT(test::countPrefix(all, "ball lost", in.back(), 1410), 0) << "the ball was served";
    EXPECT_FALSE(test::inOrder(all, {"state 12 30", "state 30 12"}, 1410).empty()) << "Escape pauses and resumes";
    const std::vector<int> p = test::inOrder(all, {"state 12 30", "state 30 12"}, 1560);
    ASSERT_FALSE(p.empty()) << "P pauses and resumes";
    EXPECT_LT(p[0], 1620);
    EXPECT_GT(p[1], 1620);


    // The focus on the main menu's Play (left, above the Shop), the world map's centre card, the
    // question's Yes (the default of the tutorial's) and the pause menu's Resume (its first row).
    const struct {
        const char* shot;
        int frame;
        int xMin, xMax, yMin, yMax;  // where the focus's middle lies
    } focused[] = {
        {"menu.png", 330, 0, 300, 500, 800},
        {"map.png", 410, 280, 320, 250, 450},
        {"question.png", 530, 0, 300, 500, 750},
        {"pause.png", 1460, 200, 400, 200, 350},
    };
    for (const auto& f : focused) {
        const test::Region r = FocusAt(all, f.frame);
        const int x = r.x + r.w / 2, y = r.y + r.h / 2;
        EXPECT_TRUE(r.w > 0 && x >= f.xMin && x <= f.xMax && y >= f.yMin && y <= f.yMax)
            << f.shot << ": focus at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
        const test::Shot shot = read(f.shot);
        ASSERT_TRUE(shot.valid()) << f.shot;
        ExpectFocusAround(shot, r, f.shot);
    }
}

// From the tally, keys alone: Green Hills 1 replaced by a level won by the serve (over a save
// with the pop-ups off), entered by Enter as above; Escape twice now and then pauses and resumes
// play, and on the tally goes back to the world map.
TEST_F(KeysAndPads, FromTheTallyEscapeGoesBackToTheWorldMap)
{
    test::TempDir level;
    test::prepareLevelRun(level.path(), 2, test::winnableLevel(), kBootTaps);
    if (HasFatalFailure())
        return;
    std::string s;
    for (int f = 60; f < 860; f += 40)
        s += press(f, "Return");
    for (int f = 900; f < 3000; f += 150)
        s += press(f, "Escape") + press(f + 60, "Escape");
    s += "3100 exit\n";
    const test::GameRun r = test::play(level.path(), test::inFrameOrder(s));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    const std::vector<int> won = test::inOrder(all, {"level 9 0 0", "state 15 12", "end won…", "state 17 18"});
    ASSERT_FALSE(won.empty()) << r.trace;
    EXPECT_GT(won[3], 900) << "the Enter presses are over before the tally";
    bool map = false;
    for (const Event& e : all)
        map = map || (e.frame > won[3] && e.what.rfind("state ", 0) == 0 && e.what.size() > 3 &&
                      e.what.compare(e.what.size() - 3, 3, " 20") == 0);
    EXPECT_TRUE(map) << "back on the world map\n" << r.trace;
    // (The tally loads the next level while it counts: it is not started.)
    EXPECT_EQ(test::countOf(all, "state 15 12", won[3]), 0) << "no next level played";
}

// The same way in with a gamepad: A again and again, the pad pulled out on the world map and a
// stick SDL has no mapping for plugged in its place, whose first button presses on; in play the
// stick pulled out pauses the game, the pad comes back and Start resumes, Start pauses again and
// B resumes.
TEST_F(KeysAndPads, APadPlaysTheSameWayAcrossAReplug)
{
    if (HasFatalFailure())
        return;
    std::string s = "10 pad plug\n";
    for (int f = 60; f < 1300; f += 40)
        s += button(f, "a");
    s += "420 pad unplug\n430 pad plug stick\n";
    s += "1400 pad unplug\n1420 pad plug\n" + button(1440, "start") + button(1530, "start") + shot(1580, "pause.png") +
         button(1590, "b");
    s += "1700 exit\n";
    const test::GameRun r = test::play(dir.path(), test::inFrameOrder(s));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    const std::vector<int> in =
        test::inOrder(all, {"state 5 26", "state 26 20", "state 20 21", "level 9 0 0", "state 15 12"});
    ASSERT_FALSE(in.empty()) << r.trace;
    EXPECT_LT(in[1], 420);
    EXPECT_GT(in[2], 430) << "the stick pressed on";
    EXPECT_GT(test::countPrefix(all, "ball lost", in.back(), 1440), 0) << "the ball was served";
    const std::vector<int> p = test::inOrder(all, {"state 12 30", "state 30 12", "state 12 30", "state 30 12"}, 1400);
    ASSERT_FALSE(p.empty()) << "the unplug pauses, Start resumes, Start pauses, B resumes\n" << r.trace;
    EXPECT_LT(p[0], 1420) << "paused by the unplug itself";
    EXPECT_GT(p[1], 1440);
    EXPECT_LT(p[1], 1530);
    EXPECT_GT(p[2], 1530);
    EXPECT_GT(p[3], 1590);
    const test::Shot pause = read("pause.png");
    ASSERT_TRUE(pause.valid());
    ExpectFocusAround(pause, FocusAt(all, 1580), "Resume");
}

}  // namespace keys_and_pads_e2e
