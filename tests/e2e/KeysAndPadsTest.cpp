// A player with no mouse and no touch screen, headless on the sample data over a first boot: the
// desktop's keys (and then a gamepad, SDL's virtual one) through the same translation a window's
// keys take. Enter again and again goes from launch into Green Hills 1 and serves; Escape and P
// pause and resume; from the tally Escape goes back to the world map. Each screen opens with its
// focus on its main action, drawn while keys are in use.

#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace keys_and_pads_e2e {

using test::Event;

const test::Rgb kFocusYellow{250, 210, 60};
// The save of a first boot (made by taps before the run; the run itself has only keys).
const char* kBootTaps = test::kBoot;

std::string press(int frame, const std::string& key)
{
    return std::to_string(frame) + " keydown " + key + "\n" + std::to_string(frame + 1) + " keyup " + key + "\n";
}

std::string button(int frame, const std::string& name)
{
    return std::to_string(frame) + " pad " + name + " down\n" + std::to_string(frame + 1) + " pad " + name + " up\n";
}

// For runs of which only the trace is read: the game plays the same, Mesa fills no pixels.
const char* kUndrawn = "QUENDRAX_DRAW=off";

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
    const test::GameRun r = test::play(level.path(), test::inFrameOrder(s), kUndrawn);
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

// ---- Every screen the main menu reaches, by keys alone and by the pad alone

// One step of a walk from the main menu: a key pressed and the frames it waits, or (no key) an
// arrival: the screen it is on and where the focus opened. At each arrival the game traces its
// settings, which must be those it started with: no Enter changed one the player did not choose.
struct Step {
    const char* key;  // SDL's key name, or nullptr
    int wait;
    int state;           // at an arrival
    test::Region focus;  // at an arrival; w 0: not checked
    int effects = -1;    // the effects' volume expected here, -1: the one it started with
};

constexpr int kScreenChange = 130;  // a screen's leave and entry, its buttons in place
constexpr int kMove = 20;
constexpr int kMain = 26, kOptions = 36, kControls = 43, kGameSettings = 44, kLanguage = 45, kSound = 49;
constexpr int kInformation = 39, kHelp = 10, kAbout = 9, kRecords = 40, kScores = 28, kAchievements = 47;
constexpr int kExtras = 46, kGallery = 25, kModes = 27, kShop = 23;

const test::Region kPlay{32, 582, 225, 168}, kBrick2{328, 570, 245, 156}, kBrick3{315, 736, 291, 193};
const test::Region kBrick1 = kPlay, kBackCorner{504, 924, 96, 100};
const test::Region kPageNext{387, 886, 94, 66}, kPagePrev{145, 886, 94, 66};
const test::Region kCard{200, 288, 200, 167};  // the world map's and the shop's centre card

Step key(const char* name, int wait = kMove) { return {name, wait, 0, {}}; }
Step at(int state, test::Region focus, int effects = -1) { return {nullptr, 5, state, focus, effects}; }

// Options: its hub, Controls (on the steering in use, touch here) and its keys panel (on Done),
// Game Settings (on Language, not the story's switch), Language (on the language in use),
// Sound (on the effects' slider, which Left and Right move).
const std::vector<Step> kOptionsWalk = {
    key("Down"),
    key("Return", kScreenChange),
    at(kOptions, kBrick2),
    key("Return", kScreenChange),
    at(kControls, kBrick1),
    key("Return", 40),
    at(kControls, kBrick1),
    key("Down"),
    key("Return", kScreenChange),
    at(kControls, {340, 914, 240, 80}),
    key("Return", 40),
    at(kControls, kBrick1),  // Done: back on the steering
    key("Escape", kScreenChange),
    at(kOptions, {}),
    key("Left"),
    key("Return", kScreenChange),
    at(kGameSettings, kBrick1),
    key("Return", kScreenChange),
    at(kLanguage, {66, 330, 141, 132}),
    key("Return", 40),
    at(kLanguage, {66, 330, 141, 132}),
    key("Escape", kScreenChange),
    key("Escape", kScreenChange),
    at(kOptions, {}),
    key("Down"),
    key("Return", kScreenChange),
    at(kSound, {49, 369, 400, 52}),
    key("Return", 40),
    at(kSound, {49, 369, 400, 52}),
    key("Left"),
    key("Left"),
    at(kSound, {49, 369, 400, 52}, 90),
    key("Right"),
    at(kSound, {49, 369, 400, 52}, 95),
    key("Down"),
    key("Right"),
    at(kSound, {49, 566, 400, 52}, 95),
    key("Escape", kScreenChange),
    key("Escape", kScreenChange),
    at(kMain, kPlay, 95),
    key("Escape", kScreenChange),
    at(kMain, kPlay, 95),  // the main menu has no way back
};

// Information: its hub, Help and High Scores (on the next page, and still on a page button after
// a turn), About, Records, Achievements.
const std::vector<Step> kInformationWalk = {
    key("Down"),
    key("Left"),
    key("Return", kScreenChange),
    at(kInformation, kBrick2),
    key("Return", kScreenChange),
    at(kHelp, kPageNext),
    key("Return", 40),
    at(kHelp, kPageNext),
    key("Escape", kScreenChange),
    key("Left"),
    key("Return", kScreenChange),
    at(kAbout, kBackCorner),
    key("Escape", kScreenChange),
    key("Down"),
    key("Return", kScreenChange),
    at(kRecords, kBrick1),
    key("Return", kScreenChange),
    at(kScores, kPageNext),
    key("Return", 40),
    at(kScores, kPagePrev),  // the last page: its "previous"
    key("Escape", kScreenChange),
    key("Right"),
    key("Return", kScreenChange),
    at(kAchievements, {387, 915, 94, 66}),
    key("Return", 40),
    at(kAchievements, {387, 915, 94, 66}),
    key("Escape", kScreenChange),
    key("Escape", kScreenChange),
    key("Escape", kScreenChange),
    at(kMain, kPlay),
};

// Extras (Game Modes, the Gallery on its next page), the Shop, Custom levels, the Online corner.
const std::vector<Step> kExtrasWalk = {
    key("Right"),
    key("Return", kScreenChange),
    at(kExtras, kBrick1),
    key("Down"),
    key("Return", kScreenChange),
    at(kGallery, {387, 848, 94, 66}),
    key("Return", 40),
    at(kGallery, {387, 848, 94, 66}),
    key("Escape", kScreenChange),
    key("Up"),
    key("Return", kScreenChange),
    at(kModes, {-8, 584, 460, 100}),
    key("Escape", kScreenChange),
    key("Escape", kScreenChange),
    at(kMain, kPlay),
    key("Right"),
    key("Down"),
    key("Return", kScreenChange),
    at(kShop, kCard),
    key("Escape", kScreenChange),
    at(kMain, kPlay),
};

// Play: the world map, the level list (on the next level) and the tutorial's question (on Yes).
const std::vector<Step> kPlayWalk = {
    key("Return", kScreenChange), at(20, kCard),
    key("Return", kScreenChange), at(21, {40, 762, 76, 76}),
    key("Return", kScreenChange), at(31, {100, 600, 180, 72}),
};

// Keys, or the pad's buttons standing for them.
const std::map<std::string, std::string> kPadFor = {{"Return", "a"},    {"Escape", "b"},    {"Up", "dpup"},
                                                    {"Down", "dpdown"}, {"Left", "dpleft"}, {"Right", "dpright"}};

// The settings line's words, the effects' volume apart.
std::string SettingsBut(const std::string& line, int& effects)
{
    std::istringstream in(line);
    std::string word, out, last;
    effects = -1;
    while (in >> word) {
        if (last == "effects")
            effects = std::atoi(word.c_str());
        else
            out += word + " ";
        last = word;
    }
    return out;
}

int StateAt(const std::vector<Event>& all, int frame)
{
    int state = -1;
    for (const Event& e : all)
        if (e.frame <= frame && e.what.rfind("state ", 0) == 0)
            std::sscanf(e.what.c_str(), "state %*d %d", &state);
    return state;
}

class KeysAndPadsWalk : public KeysAndPads, public testing::WithParamInterface<bool> {
protected:
    // Enter to the main menu, then the walk.
    void Walk(const std::vector<Step>& steps)
    {
        const bool pad = GetParam();
        auto push = [&](int frame, const std::string& name) {
            return pad ? button(frame, kPadFor.at(name)) : press(frame, name);
        };
        std::string s = pad ? "10 pad plug\n" : "";
        for (int f = 60; f < 300; f += 40)
            s += push(f, "Return");
        std::vector<std::pair<int, const Step*>> arrivals;
        int f = 340;
        for (const Step& step : steps) {
            if (step.key) {
                s += push(f, step.key);
            } else {
                s += std::to_string(f) + " test settings\n";
                arrivals.push_back({f, &step});
            }
            f += step.wait;
        }
        s += std::to_string(f + 20) + " exit\n";
        ASSERT_EQ(s.find("touch"), std::string::npos);
        // Only the trace is read (states, focus and settings lines): undrawn.
        const test::GameRun r = test::play(dir.path(), test::inFrameOrder(s), kUndrawn);
        ASSERT_FALSE(r.signalled) << r.err;
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<Event> all = test::events(r.trace);
        std::string first;
        int firstEffects = -1;
        for (const Event& e : all)
            if (e.what.rfind("settings ", 0) == 0 && first.empty())
                first = SettingsBut(e.what, firstEffects);
        ASSERT_FALSE(first.empty()) << r.trace;
        for (const auto& [frame, step] : arrivals) {
            SCOPED_TRACE("arrival at frame " + std::to_string(frame));
            EXPECT_EQ(StateAt(all, frame), step->state);
            if (step->focus.w > 0) {
                const test::Region got = FocusAt(all, frame);
                EXPECT_TRUE(got.x == step->focus.x && got.y == step->focus.y && got.w == step->focus.w &&
                            got.h == step->focus.h)
                    << "focus at " << got.x << "," << got.y << " " << got.w << "x" << got.h;
            }
            std::string line;
            for (const Event& e : all)
                if (e.frame == frame && e.what.rfind("settings ", 0) == 0)
                    line = e.what;
            int effects = -1;
            EXPECT_EQ(SettingsBut(line, effects), first) << "a setting changed";
            EXPECT_EQ(effects, step->effects >= 0 ? step->effects : firstEffects);
        }
    }
};

TEST_P(KeysAndPadsWalk, OptionsOpenOnWhatChangesNothingAndTheSlidersMoveByKeys)
{
    if (HasFatalFailure())
        return;
    Walk(kOptionsWalk);
}

TEST_P(KeysAndPadsWalk, InformationPagesKeepTheFocusOnTheirPageButtons)
{
    if (HasFatalFailure())
        return;
    Walk(kInformationWalk);
}

TEST_P(KeysAndPadsWalk, ExtrasShopAndCornersOpenOnAWayOn)
{
    if (HasFatalFailure())
        return;
    Walk(kExtrasWalk);
}

TEST_P(KeysAndPadsWalk, PlayOpensOnTheWayIntoTheNextLevel)
{
    if (HasFatalFailure())
        return;
    Walk(kPlayWalk);
}

INSTANTIATE_TEST_SUITE_P(KeysOrPad, KeysAndPadsWalk, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Pad" : "Keys"; });

// ---- Prompts, frames and slides

// The title's and the loading screen's "tap to continue" in the words of the device in hand: keys
// (one pressed on the logo), or a pad plugged in before any press. (A window names the keyboard
// until the mouse is used: tests/platform/SdlVideoTest.cpp.)
TEST_F(KeysAndPads, TheTitleAndTheLoadingScreenNameTheDeviceInHand)
{
    if (HasFatalFailure())
        return;
    const struct {
        bool pad;
        const char* words;  // the prompt's wording
    } kCases[] = {{false, "653"}, {true, "654"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pad ? "pad" : "keys");
        std::string s = c.pad ? "10 pad plug\n" : press(100, "Up");
        // Into the first level's loading screen, where it waits for a press.
        for (int f = 260; f <= 580; f += 40)
            s += c.pad ? button(f, "a") : press(f, "Return");
        s += "900 exit\n";
        const test::GameRun r = test::play(dir.path(), test::inFrameOrder(s), kUndrawn);
        ASSERT_FALSE(r.signalled) << r.err;
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<Event> all = test::events(r.trace);
        const std::vector<int> at = test::inOrder(all, {std::string("prompt 5 ") + c.words, "state 5 26"});
        ASSERT_FALSE(at.empty()) << r.trace;
        EXPECT_LT(at[0], 260) << "before the first Enter";
        EXPECT_FALSE(test::inOrder(all, {"state 5 26", std::string("prompt 3 ") + c.words}).empty()) << r.trace;
    }
}

// With Serve bound to K and L, the first level's tip and its serve prompt name K and L in the
// player's language, and no longer the Enter and Space that do not serve there; K serves.
TEST_F(KeysAndPads, PromptsAndTipsNameTheServeKeysBoundNow)
{
    if (HasFatalFailure())
        return;
    const struct {
        const char* locale;
        const char* tip;    // "keys 674 ..." the first level's tip
        const char* serve;  // "keys 656 ..." the level's serve prompt
        const char* enter;  // the Controls table's Enter, which neither names any more
    } kCases[] = {
        {"fr_FR.UTF-8", "Déplace la raquette avec les flèches ou A et D, puis appuie sur K ou L pour lancer.",
         "Appuie sur K ou L pour lancer la balle", "Entrée"},
        {"ja_JP.UTF-8", "矢印キーかAとDでラケットを動かし、KかLで発射しよう。", "KかLでボールを発射", "エンター"},
        {"ko_KR.UTF-8", "화살표 또는 A/D 키로 라켓을 움직이고, K 또는 L 키를 눌러 발사하세요.",
         "K 또는 L 키를 눌러 공 발사", "엔터"},
    };
    std::filesystem::create_directories(dir.path() / "data");
    std::ofstream(dir.file("data/keys.cfg")) << "serve|K|L|a\n";
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.locale);
        // Enter into the first level and through its tips (Enter still goes on in the menus and
        // the tips), then K.
        std::string s;
        for (int f = 60; f < 700; f += 40)
            s += press(f, "Return");
        for (int f = 1000; f <= 1300; f += 50)
            s += press(f, "Return");
        s += press(1420, "K") + press(1460, "K") + "1650 exit\n";
        // Only the trace is read: undrawn.
        const test::GameRun r =
            test::play(dir.path(), test::inFrameOrder(s), std::string("QUENDRAX_DRAW=off LANG=") + c.locale);
        ASSERT_FALSE(r.signalled) << r.err;
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<Event> all = test::events(r.trace);
        const std::vector<int> in =
            test::inOrder(all, {"level 9 0 0", std::string("keys 674 ") + c.tip, std::string("keys 656 ") + c.serve});
        ASSERT_FALSE(in.empty()) << r.trace;
        EXPECT_LT(in[2], 1420) << "the prompt is up before K";
        for (const Event& e : all)
            if (e.what.rfind("keys 656 ", 0) == 0 || e.what.rfind("keys 674 ", 0) == 0) {
                EXPECT_EQ(e.what.find(c.enter), std::string::npos) << e.what;
            }
        // A served ball breaks bricks of the column above the racket.
        EXPECT_EQ(test::countPrefix(all, "brick ", in[0], 1420), 0) << "Enter served\n" << r.trace;
        EXPECT_GT(test::countPrefix(all, "brick ", 1420, 1650), 0) << "K did not serve\n" << r.trace;
        std::filesystem::remove(dir.file("data/wzt5.sav"));  // the next language's first boot
    }
}

// Where the focus frame was drawn at `frame`: the rectangle after "frame" on its last focus line.
test::Region FrameAt(const std::vector<Event>& all, int frame)
{
    test::Region r{0, 0, 0, 0};
    for (const Event& e : all)
        if (e.frame <= frame && e.what.rfind("focus ", 0) == 0)
            std::sscanf(e.what.c_str(), "focus %*d %*d %*d %*d frame %d %d %d %d", &r.x, &r.y, &r.w, &r.h);
    return r;
}

test::Region LabelAt(const std::vector<Event>& all, const std::string& name, int frame)
{
    test::Region r{0, 0, 0, 0};
    const std::string prefix = "label " + name + " ";
    for (const Event& e : all)
        if (e.frame <= frame && e.what.rfind(prefix, 0) == 0)
            std::sscanf(e.what.c_str() + prefix.size(), "%d %d %d %d", &r.x, &r.y, &r.w, &r.h);
    return r;
}

bool Inside(const test::Region& in, const test::Region& out)
{
    return in.x >= out.x && in.y >= out.y && in.x + in.w <= out.x + out.w && in.y + in.h <= out.y + out.h;
}

bool Overlap(const test::Region& a, const test::Region& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The focus frames drawn by keys: around the Online and Shop corners, over their badges; on the
// world map clear of the location's name under the card; around the shop's price bar, its price
// inside. A framed badge or bar lies within the frame and its middle within the frame's opening.
TEST_F(KeysAndPads, FocusFramesAreDrawnOverWhatTheyFrameAndLeaveLabelsInSight)
{
    if (HasFatalFailure())
        return;
    std::string s;
    for (int f = 60; f < 300; f += 40)
        s += press(f, "Return");
    s += press(340, "Up") + shot(370, "online.png") + press(380, "Right") + shot(410, "store.png");
    s += press(420, "Down") + press(440, "Left") + press(460, "Return") + shot(600, "map.png");
    s += press(610, "Escape") + press(760, "Right") + press(780, "Down") + press(800, "Return");
    s += press(940, "Return") + press(1080, "Down") + press(1100, "Down") + "1130 exit\n";
    const test::GameRun r = test::play(dir.path(), test::inFrameOrder(s));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    ASSERT_FALSE(test::inOrder(all, {"state 26 20", "state 20 26", "state 26 23", "state 23 24"}).empty()) << r.trace;

    const struct {
        const char* label;
        int frame;
        bool framed;  // false: a label beside the focus, which the frame must not touch
    } kCases[] = {{"online", 370, true}, {"store", 410, true}, {"map-name", 600, false}, {"price-bar", 1125, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        const test::Region frame = FrameAt(all, c.frame), label = LabelAt(all, c.label, c.frame);
        ASSERT_GT(frame.w, 0);
        ASSERT_GT(label.w, 0);
        if (!c.framed) {
            EXPECT_FALSE(Overlap(frame, label)) << "frame " << frame.x << "," << frame.y << " " << frame.w << "x"
                                                << frame.h << ", label at " << label.x << "," << label.y;
            continue;
        }
        const test::Region opening{frame.x + 14, frame.y + 14, frame.w - 28, frame.h - 28};
        const test::Region middle{label.x + label.w / 4, label.y + label.h / 4, label.w / 2, label.h / 2};
        EXPECT_TRUE(Inside(label, frame))
            << "label " << label.x << "," << label.y << " " << label.w << "x" << label.h << " out of the frame "
            << frame.x << "," << frame.y << " " << frame.w << "x" << frame.h;
        EXPECT_TRUE(Inside(middle, opening)) << "the frame's band over the middle of the label";
    }
    // Over the badges: the frame's yellow down the Online badge's left edge and the Shop badge's right.
    const test::Shot online = read("online.png"), store = read("store.png");
    ASSERT_TRUE(online.valid() && store.valid());
    const test::Region onlineBand{4, 30, 6, 60}, storeBand{590, 20, 4, 40};
    EXPECT_GT(online.count(onlineBand, kFocusYellow, 30), onlineBand.w * onlineBand.h * 4 / 5);
    EXPECT_GT(store.count(storeBand, kFocusYellow, 30), storeBand.w * storeBand.h * 4 / 5);
}

// The Sound screen's sliders by keys: the frame around each slider leaves both labels whole, the
// traced boxes apart and no yellow of the frame in the label's box of the shot.
TEST_F(KeysAndPads, TheSoundScreensFramesLeaveTheSliderLabelsInSight)
{
    if (HasFatalFailure())
        return;
    std::string s;
    for (int f = 60; f < 300; f += 40)
        s += press(f, "Return");
    s += press(340, "Down") + press(360, "Return") + press(490, "Down") + press(510, "Return");
    s += shot(660, "effects.png") + press(680, "Down") + shot(700, "music.png") + "720 exit\n";
    const test::GameRun r = test::play(dir.path(), test::inFrameOrder(s));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    ASSERT_FALSE(test::inOrder(all, {"state 26 36", "state 36 49"}).empty()) << r.trace;
    for (const auto& [file, frameAt] : {std::pair<const char*, int>{"effects.png", 660}, {"music.png", 700}}) {
        SCOPED_TRACE(file);
        const test::Region frame = FrameAt(all, frameAt);
        ASSERT_GT(frame.w, 0);
        const test::Shot shot = read(file);
        ASSERT_TRUE(shot.valid());
        for (const char* name : {"sound-effects", "sound-music"}) {
            const test::Region label = LabelAt(all, name, frameAt);
            ASSERT_GT(label.w, 0) << name;
            EXPECT_FALSE(Overlap(frame, label))
                << name << " at " << label.x << "," << label.y << " " << label.w << "x" << label.h << ", frame "
                << frame.x << "," << frame.y << " " << frame.w << "x" << frame.h;
            EXPECT_EQ(shot.count(label, kFocusYellow, 30), 0) << name;
        }
    }
}

// P in the menus is Enter: it presses Play on the main menu and opens the centred location on the
// world map; Escape goes back from there.
TEST_F(KeysAndPads, PInTheMenusPressesAsEnterAndEscapeGoesBack)
{
    if (HasFatalFailure())
        return;
    std::string s;
    for (int f = 60; f < 300; f += 40)
        s += press(f, "Return");
    s += press(340, "P") + press(480, "P") + press(640, "Escape") + "800 exit\n";
    const test::GameRun r = test::play(dir.path(), test::inFrameOrder(s), kUndrawn);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    const std::vector<int> way = test::inOrder(all, {"state 26 20", "state 20 21", "state 21 20"}, 340);
    ASSERT_FALSE(way.empty()) << r.trace;
    EXPECT_LT(way[0], 480);
    EXPECT_GT(way[1], 480);
    EXPECT_GT(way[2], 640);
}

// Keys pressed while a screen slides away press nothing on it: Left on the Sound screen just left
// by Escape moves no slider, Enter taps none of its buttons.
TEST_F(KeysAndPads, KeysPressedDuringASlideActNotOnTheScreenLeaving)
{
    if (HasFatalFailure())
        return;
    std::string s;
    for (int f = 60; f < 300; f += 40)
        s += press(f, "Return");
    s += press(340, "Down") + press(360, "Return") + press(500, "Down") + press(520, "Return");
    s += "650 test settings\n" + press(660, "Escape") + press(666, "Left") + press(672, "Left") + press(678, "Return") +
         "820 test settings\n830 exit\n";
    const test::GameRun r = test::play(dir.path(), test::inFrameOrder(s), kUndrawn);
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = test::events(r.trace);
    const std::vector<int> back = test::inOrder(all, {"state 36 49", "state 49 36"});
    ASSERT_FALSE(back.empty()) << r.trace;
    EXPECT_GT(back[1], 679) << "the slide outlasts the keys";
    std::vector<std::string> lines;
    for (const Event& e : all)
        if (e.what.rfind("settings ", 0) == 0)
            lines.push_back(e.what);
    ASSERT_EQ(lines.size(), 2u) << r.trace;
    EXPECT_EQ(lines[0], lines[1]) << "a setting changed";
    EXPECT_EQ(test::countPrefix(all, "state ", back[1] + 1, 830), 0) << "still on Options\n" << r.trace;
}

// The keys panel: Down from the key table's last row lands on Done, whatever its column, never on
// Reset. Reset asks first, its focus on No: No and Escape keep the keys bound, only Yes puts back
// the standard ones.
TEST_F(KeysAndPads, ResetAsksFirstAndDownFromTheTableLandsOnDone)
{
    if (HasFatalFailure())
        return;
    const test::Region kDone{340, 914, 240, 80}, kReset{40, 914, 220, 80}, kNo{310, 540, 220, 72};
    const test::Region kLastRow[3] = {{232, 644, 100, 64}, {342, 644, 100, 64}, {452, 644, 110, 64}};
    const std::string bound = "serve|K|Space|a\n";
    const struct {
        const char* why;
        std::vector<const char*> answer;
        const char* said;
        bool kept;
    } kCases[] = {
        {"Enter on No", {"Return"}, "keys reset no", true},
        {"Escape", {"Escape"}, "keys reset no", true},
        {"Yes", {"Left", "Return"}, "keys reset yes", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove_all(dir.path() / "data");
        std::filesystem::create_directories(dir.path() / "data");
        std::ofstream(dir.file("data/keys.cfg")) << bound;
        std::string s;
        for (int f = 60; f < 300; f += 40)
            s += press(f, "Return");
        int f = 340;
        auto key = [&](const char* name, int wait = kMove) {
            s += press(f, name);
            f += wait;
        };
        key("Down");
        key("Return", kScreenChange);  // Options
        key("Return", kScreenChange);  // Controls
        key("Down");
        key("Return", kScreenChange);  // the keys panel, on Done
        std::vector<std::pair<int, test::Region>> expected;
        key("Up");  // the last row's pad button
        expected.push_back({f - 1, kLastRow[2]});
        for (int col = 2; col >= 0; --col) {
            key("Down");
            expected.push_back({f - 1, kDone});
            key("Up");
            for (int left = 2; left > col; --left)
                key("Left");
            expected.push_back({f - 1, kLastRow[col]});
        }
        key("Down");
        expected.push_back({f - 1, kDone});
        key("Left");
        expected.push_back({f - 1, kReset});
        key("Return", 40);
        expected.push_back({f - 1, kNo});
        for (const char* k : c.answer)
            key(k, 40);
        expected.push_back({f - 1, kDone});
        s += std::to_string(f + 40) + " exit\n";
        const test::GameRun r = test::play(dir.path(), test::inFrameOrder(s), kUndrawn);
        ASSERT_FALSE(r.signalled) << r.err;
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<Event> all = test::events(r.trace);
        for (const auto& [frame, want] : expected) {
            const test::Region got = FocusAt(all, frame);
            EXPECT_TRUE(got.x == want.x && got.y == want.y && got.w == want.w && got.h == want.h)
                << "frame " << frame << ": focus at " << got.x << "," << got.y << " " << got.w << "x" << got.h;
        }
        std::vector<std::string> said;
        for (const Event& e : all)
            if (e.what.rfind("keys reset", 0) == 0)
                said.push_back(e.what);
        EXPECT_EQ(said, (std::vector<std::string>{"keys reset asks", c.said})) << r.trace;
        const std::string keys = test::readFile(dir.file("data/keys.cfg"));
        if (c.kept)
            EXPECT_EQ(keys, bound);
        else
            EXPECT_NE(keys.find("serve|Return|Space|a"), std::string::npos) << keys;
    }
}

}  // namespace keys_and_pads_e2e
