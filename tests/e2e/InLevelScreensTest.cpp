// The screens around a level on the sample data, headless, from a fresh save: the world map's
// first level with the tutorial question, the loading, the host picture, the level start (an early tap does
// nothing), the tilt question, the first pop-up, the launch; then the pause button, the options
// (pop-ups off), a restart refused and one accepted, and the application's pause with its resume.
// Shots of the pause menu and the level start are probed where the screens draw.

#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/e2e/ScriptTrace.h"
#include "tests/tools/quendrax-data/SampleData.h"
#include "game/level/LevelText.h"
#include "tools/formats/PackFolderWriter.h"
#include "tests/support/BootTaps.h"
#include "tests/support/SampleApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test::Region;
using test::Rgb;

constexpr Rgb kSky{70, 130, 220};     // the entry buttons
constexpr Rgb kCream{250, 244, 226};  // their frames and the texts
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kCyan{60, 200, 220};  // the panels' borders
constexpr Rgb kPanel{34, 40, 84};   // the panels' body

// Location 0's first level: two rows of bricks near the top and the racket at the bottom.
std::string levelText()
{
    std::ostringstream t;
    t << "size 25 34\nlegend P 0\nmap\n";
    for (int y = 0; y < 34; ++y)
        t << (y == 2 || y == 3 ? "." + std::string(23, 'P') + "." : std::string(25, '.')) << "\n";
    t << "rec 35 id=1 x=300 y=768 f9=200 f11=1 f13=1 f17=1 f19=1\n";
    return t.str();
}

struct Event {
    int frame;
    std::string words;
};

std::vector<Event> events(const std::string& trace)
{
    std::vector<Event> out;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find(' ');
        if (space != std::string::npos)
            out.push_back({std::stoi(line.substr(0, space)), line.substr(space + 1)});
    }
    return out;
}

// The frames of `wanted` found in this order (each a regular expression); empty when one lacks.
std::vector<int> inOrder(const std::vector<Event>& all, const std::vector<std::string>& wanted)
{
    std::vector<int> at;
    size_t next = 0;
    for (const Event& e : all)
        if (next < wanted.size() && std::regex_match(e.words, std::regex(wanted[next])))
            at.push_back(e.frame), ++next;
    return next == wanted.size() ? at : std::vector<int>{};
}

using Script = test::ScriptLines;

// Frames of the win run: taps until play is over and the tally is skipped, its shot, "next".
constexpr int kTapsEnd = 1400, kShot = 1900 + test::kHostPicture, kNext = 1940 + test::kHostPicture;

class InLevelRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_NO_FATAL_FAILURE(test::copySampleApp(dir.path()));
        const std::vector<uint8_t> level = leveltext::Compile(levelText(), &why);
        ASSERT_FALSE(level.empty()) << why;
        ASSERT_TRUE(formats::packs::WriteItem((dir.path() / "app/native/data").string(), "16", 2, level));
    }
    std::string shot(const char* name) const { return (dir.path() / name).string(); }

    test::TempDir dir;
};

TEST_F(InLevelRun, IntoALevelThroughItsQuestionsThenPauseOptionsAndRestart)
{
    Script s;
    s.line(1, "accel 0 0 0");  // a device with a tilt sensor: the first serve asks about tilt control
    // Logo, splash; the world-map brick, the centre location, its first level; yes to the pop-ups.
    s.intoFirstLevel();
    s.line(690, "shot " + shot("confirm.png")).tap(700, 190, 636);
    // Taps every 20 frames, alternately mid-screen and on "no": the loading's last step, the
    // level start, the tilt question, the pop-up and the launch.
    for (int frame = 780; frame < 1020; frame += 20)
        s.tap(frame, (frame / 20) % 2 ? 410 : 300, (frame / 20) % 2 ? 636 : 512);
    s.line(800, "shot " + shot("start.png"));
    s.tap(1040, 568, 32).line(1090, "shot " + shot("pause.png"));  // the pause button
    s.tap(1100, 300, 448);                                         // options
    s.tap(1160, 300, 448);                                         // pop-ups off
    s.tap(1220, 568, 992);                                         // back
    s.tap(1280, 300, 368).tap(1340, 410, 636);                     // restart, no
    s.tap(1400, 300, 368).tap(1460, 190, 636);                     // restart, yes
    for (int frame = 1500; frame < 1700; frame += 20)
        s.tap(frame, 300, 512);
    s.line(1760, "pause").line(1780, "resume").tap(1820, 300, 288);  // paused by the system; resume
    s.line(1900, "exit");

    // The frames above are those of the level opening its start panel at kOpens; the host's
    // picture opens there first and moves them kHostPicture frames on. After the restart the
    // taps every 20 frames close the picture again and pass the level start.
    constexpr int kOpens = 783;
    const test::GameRun r = test::play(dir.path(), test::withHostPicture(s.str(), kOpens));
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = events(r.trace);
    const std::vector<int> at = inOrder(
        all, {"state 26 20", "state 20 21", "state 21 31", "state 31 3",  "level 9 0 0", "load 2 34",   "state 3 13",
              "state 13 15", "state 15 12", "state 12 31", "state 31 12", "state 12 22", "state 22 12", "state 12 30",
              "sound 61",    "state 30 48", "save",        "state 48 30", "state 30 31", "state 31 30", "state 30 31",
              "state 31 3",  "load 7 .*",   "level 9 0 0", "state 3 13",  "state 13 15", "state 15 12", "pause",
              "resume",      "state 12 30", "sound 68",    "state 30 12"});
    ASSERT_FALSE(at.empty()) << r.trace;
    EXPECT_LT(at[4], at[6]) << "the level begins while the loading runs";
    EXPECT_GE(at[8] - at[7], 31) << "the panel takes no tap before its window has opened (500 ms)";
    EXPECT_EQ(at[13], at[14]) << "the pause menu sounds as it opens";
    EXPECT_EQ(at[30], at[31]) << "resuming sounds as play returns";
    for (const Event& e : all) {
        if (e.frame > at[27]) {
            EXPECT_NE(e.words.rfind("level ", 0), 0u) << "resuming starts no level again";
        }
    }

    const test::Shot start(test::readFile(shot("start.png")));
    ASSERT_TRUE(start.valid());
    const int panelTop = (1024 - 125) / 2 - 132;
    EXPECT_GT(start.count({40, panelTop + 20, 420, 200}, {34, 40, 84}, 30), 20000) << "the panel, 241 high";
    EXPECT_EQ(start.count({40, panelTop - 60, 420, 40}, {34, 40, 84}, 10), 0) << "nothing of it above";
    EXPECT_GT(start.count({200, (1024 - 125) / 2 + 5, 200, 40}, kWhite, 30), 100) << "Level 1";
    const Region band = start.box({0, panelTop + 20, 600, 40}, kPanel, 30);
    EXPECT_LE(std::abs(band.x - (600 - band.x - band.w)), 4) << "the panel centred: " << band.x << " + " << band.w;

    const test::Shot confirm(test::readFile(shot("confirm.png")));
    ASSERT_TRUE(confirm.valid());
    // The box's side borders above the question: equal margins, both inside the window.
    const Region box = confirm.box({0, 380, 600, 40}, kCyan, 30);
    EXPECT_GT(box.x, 0) << "the box's left border inside the window";
    EXPECT_LE(std::abs(box.x - (600 - box.x - box.w)), 4) << "the box centred: " << box.x << " + " << box.w;

    const test::Shot pause(test::readFile(shot("pause.png")));
    ASSERT_TRUE(pause.valid());
    for (int row = 2; row < 8; ++row) {
        SCOPED_TRACE(row);
        const int top = 96 + 80 * row;  // elements 4 + row (buttons) and 26 + row (texts)
        EXPECT_GT(pause.count({110, top + 8, 380, 48}, kSky, 50), 5000) << "touch frame 22";
        EXPECT_GT(pause.count({200, top + 16, 200, 32}, kCream, 40), 60) << "the entry's text";
    }
    EXPECT_EQ(pause.count({110, 96 + 80 * 8 + 8, 380, 48}, kSky, 50), 0) << "six entries, no seventh";
    // The panel hides the level behind it, bricks included, and the first entry stands clear of
    // its top edge (the yellow rim).
    const Rgb panelBody = pause.at(300, 200);
    EXPECT_GT(pause.count({70, 162, 460, 90}, panelBody, 6), 460 * 90 * 99 / 100) << "no brick through the panel";
    EXPECT_GT(pause.count({70, 150, 460, 8}, {250, 210, 60}, 60), 460 * 3) << "the rim above the first entry";
    const Rgb veiled = pause.mean({10, 700, 40, 200});
    EXPECT_LT(veiled.r + veiled.g + veiled.b, 3 * 70) << "the level under the 180 veil";
}

TEST(InLevelWin, TheTallyCountsWhileTheNextLevelLoadsThenNextStartsIt)
{
    test::TempDir dir;
    const char* boot = test::kBoot;
    test::prepareLevelRun(dir.path(), 2, test::winnableLevel(), boot);
    if (HasFatalFailure())
        return;
    Script s;
    s.intoFirstLevel();
    for (int frame = 700; frame < kTapsEnd; frame += 20)  // the host picture, the level start and the serve
        s.tap(frame, 300, 512);
    s.line(kShot, "shot " + (dir.path() / "tally.png").string());
    s.tap(kNext, 350, 978);  // "next", the lowest button
    s.line(kNext + 200, "exit");

    const test::GameRun r = test::play(dir.path(), s.str());
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Event> all = events(r.trace);
    const std::vector<int> at = inOrder(all, {"state 3 13", "state 13 15", "state 15 12", "end won .*", "state 17 18",
                                              "state 18 3", "sound 63", "sound 64", "sound 60", "state 3 15"});
    ASSERT_FALSE(at.empty()) << r.trace;
    EXPECT_EQ(at[4], at[5]) << "the tally opens inside the loading at once";
    EXPECT_LT(at[7], kShot) << "counted before the shot";
    EXPECT_EQ(at[9] - at[8], 21) << "the pressed button blinks for 20 frames; the switch shows the frame after";

    const test::Shot tally(test::readFile((dir.path() / "tally.png").string()));
    ASSERT_TRUE(tally.valid());
    EXPECT_GT(tally.count({4, 282, 592, 116}, {250, 210, 60}, 40), 1500) << "the high-score panel's frame (65)";
    EXPECT_EQ(tally.count({4, 200, 592, 70}, {250, 210, 60}, 40), 0) << "nothing of it above";
    // The logical offset (-20) + 18, 66, 114: three stars earned, each standing 12 px into its
    // module, so that the first is whole inside the screen.
    for (int x : {-2, 46, 94})
        EXPECT_GT(tally.count({x + 12 + 6, 319, 20, 22}, {250, 210, 60}, 40), 40) << "a star at " << x;
    EXPECT_GT(tally.count({262, 1024 - 254 + 4, 176, 64}, {70, 130, 220}, 50), 5000) << "retry (frame 72)";
    EXPECT_GT(tally.count({262, 1024 - 82 + 4, 176, 64}, {70, 130, 220}, 50), 5000) << "next (frame 72)";
}

}  // namespace
