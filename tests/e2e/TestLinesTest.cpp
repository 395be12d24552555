// The test lines of input scripts, played headless on the builder's data with story level 0
// replaced by a column of bricks: "start" loads the level as the level selection would, "god on"
// keeps the lives when the ball is lost, "item" has the racket catch an item, "follow ball"
// drags the racket under the ball so that it is lost no more. Every line is echoed in the trace;
// an unknown one is also named on the error output and changes nothing else.

#include "tests/e2e/GameRun.h"
#include "tests/e2e/LevelRun.h"
#include "tests/support/BootTaps.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <vector>

namespace {

using test::kBoot;

// A screen-high level: a column of bricks at the top, the racket under it.
std::string level()
{
    std::string text = "size 25 40\nlegend P 0\nmap\n";
    for (int row = 0; row < 40; ++row)
        text += row >= 2 && row <= 12 ? std::string(12, '.') + "P" + std::string(12, '.') + "\n"
                                      : std::string(25, '.') + "\n";
    return text + "rec 35 id=1 x=300 y=900 f9=520 f11=1 f13=0 f17=1 f19=1\n";
}

// The numbers of trace lines "FRAME word ..." as (frame, first number).
std::vector<std::pair<int, int>> lines(const std::string& trace, const std::string& word)
{
    std::vector<std::pair<int, int>> out;
    std::istringstream in(trace);
    const std::regex re("(\\d+) " + word + " (-?\\d+).*");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, re))
            out.push_back({std::stoi(m[1]), std::stoi(m[2])});
    }
    return out;
}

int frameOf(const std::string& trace, const std::string& text)
{
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (line.size() > text.size() && line.compare(line.find(' ') + 1, std::string::npos, text) == 0)
            return std::stoi(line);
    return -1;
}

TEST(E2ETestLines, StartGodItemAndFollowActThroughTheGamesOwnPaths)
{
    test::TempDir dir;
    test::prepareLevelRun(dir.path(), 2, level(), kBoot);
    if (HasFatalFailure())
        return;
    // The start, taps through the loading's last step and the level start, the serve.
    constexpr int kPlay = 340 + test::kToPlay;
    std::ostringstream s;
    s << kBoot << "300 test start 9 0 0\n" << test::throughLevelStart(340);
    s << kPlay + 18 << " touch 1 300 512\n" << kPlay + 19 << " release 1 300 512\n";
    s << kPlay + 38 << " test god on\n"
      << kPlay + 48 << " test item 4\n"
      << kPlay + 53 << " test jump high\n"
      << kPlay + 58 << " test item x\n";
    // The racket dragged away to the left: the ball comes down beside it.
    s << kPlay + 78 << " touch 2 300 900\n";
    for (int i = 1; i < 20; ++i)
        s << kPlay + 78 + i << " move 2 " << 300 - i * 14 << " 900\n";
    s << kPlay + 98 << " release 2 34 900\n";
    // Once the ball is lost and the racket back, the racket follows it; taps serve it again.
    s << kPlay + 558 << " test follow ball\n";
    for (int f = kPlay + 578; f < kPlay + 758; f += 30)
        s << f << " touch 1 300 512\n" << f + 1 << " release 1 300 512\n";
    s << kPlay + 1858 << " exit\n";
    const test::GameRun r = test::play(dir.path(), s.str(), "QUENDRAX_DRAW=off");  // only the trace is read
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;

    EXPECT_NE(frameOf(r.trace, "level 9 0 0"), -1) << r.trace;
    for (const char* echo : {"test start 9 0 0", "test god on", "test item 4", "test jump high", "test follow ball"})
        EXPECT_NE(frameOf(r.trace, echo), -1) << echo;
    EXPECT_NE(r.err.find("test line \"jump high\": unknown"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("test line \"item x\": malformed"), std::string::npos) << r.err;
    EXPECT_EQ(lines(r.trace, "item"), (std::vector<std::pair<int, int>>{{kPlay + 48, 4}})) << r.trace;

    // God mode: the lost ball takes no life.
    const auto lost = lines(r.trace, "ball lost");
    ASSERT_FALSE(lost.empty()) << r.trace;
    const auto lives = lines(r.trace, "life");
    ASSERT_GE(lives.size(), 2u) << r.trace;
    for (const auto& [frame, n] : lives)
        EXPECT_EQ(n, lives.front().second) << "at " << frame;

    // Followed, the ball is lost no more.
    const int follow = frameOf(r.trace, "test follow ball");
    for (const auto& [frame, n] : lost)
        EXPECT_LT(frame, follow) << "ball lost at " << frame << "\n" << r.trace;
}

// Before the main menu (the logo at frame 100, the splash at 240, before its tap) a level cannot
// load whole: "start" is refused on the error output, and the boot goes on to the main menu.
TEST(E2ETestLines, StartBeforeTheMainMenuIsRefused)
{
    test::TempDir dir;
    test::prepareLevelRun(dir.path(), 2, level(), kBoot);
    if (HasFatalFailure())
        return;
    const test::GameRun r =
        test::play(dir.path(),
                   "100 test start 9 0 0\n205 touch 1 300 512\n206 release 1 300 512\n240 test start 9 0 0\n"
                   "260 touch 1 300 512\n261 release 1 300 512\n320 exit\n",
                   "QUENDRAX_DRAW=off");  // only the trace and the terminal are read
    ASSERT_FALSE(r.signalled) << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string refusal = "test line \"start\": refused before the main menu";
    const size_t first = r.err.find(refusal);
    ASSERT_NE(first, std::string::npos) << r.err;
    EXPECT_NE(r.err.find(refusal, first + 1), std::string::npos) << r.err;
    EXPECT_EQ(frameOf(r.trace, "test start 9 0 0"), 100) << r.trace;
    EXPECT_EQ(frameOf(r.trace, "level 9 0 0"), -1) << r.trace;
    EXPECT_EQ(lines(r.trace, "load 2").size(), 0u) << r.trace;
    EXPECT_NE(frameOf(r.trace, "state 5 26"), -1) << r.trace;
    EXPECT_EQ(frameOf(r.trace, "state 26 3"), -1) << r.trace;
}


// A line that changes the screen, sent while the Custom levels page is leaving for the main menu,
// is refused with one line and the page goes on to the main menu; sent there, it acts. Acting
// then, "start" left a loading that never ended and "cheats" a screen the page's leaving overtook.
// The page's back button is let go at frame 602 and the page leaves at 659.
TEST(E2ETestLines, AScreenLineWhileAScreenLeavesIsRefusedAndActsAfter)
{
    const struct {
        const char* line;
        const char* name;
        const char* acted;  // the trace line that shows it acted on the main menu
    } cases[] = {{"editor", "editor", "state 3 54"},
                 {"start 9 0 0", "start", "level 9 0 0"},
                 {"cheats", "cheats", "state 26 0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        test::TempDir dir;
        test::prepareSampleRun(dir.path(), kBoot);
        if (HasFatalFailure())
            return;
        std::ostringstream s;
        s << kBoot << "420 touch 1 505 973\n421 release 1 505 973\n"  // the main menu's Custom levels
          << "600 touch 1 552 974\n602 release 1 552 974\n"           // the page's way back
          << "655 test " << c.line << "\n900 test " << c.line << "\n1100 exit\n";
        const test::GameRun r =  // only the trace and the error output are read: undrawn
            test::play(dir.path(), s.str(), "QUENDRAX_DRAW=off XDG_DATA_HOME=" + test::quoted(dir.file("xdg")));
        ASSERT_FALSE(r.signalled) << r.err;
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string refusal = std::string("test line \"") + c.name + "\": refused while the screen changes";
        const size_t at = r.err.find(refusal);
        EXPECT_NE(at, std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(refusal, at + 1), std::string::npos) << "once: the second line acts\n" << r.err;
        const int home = frameOf(r.trace, "state 53 26");
        EXPECT_GT(home, 655) << "the page went on to the main menu\n"
                             << r.trace.substr(r.trace.find(" state 26 53"), 1500);
        EXPECT_LT(home, 900);
        EXPECT_GE(frameOf(r.trace, c.acted), 900) << r.trace.substr(r.trace.find(" state 26 53"), 1500);
    }
}

}  // namespace
