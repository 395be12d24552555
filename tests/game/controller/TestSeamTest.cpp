// The words of a script's test lines as the game obeys them: only while a script plays, each
// echoed in the trace, malformed and unknown lines doing nothing more.

#include "framework/Trace.h"
#include "game/autoplayer/Autoplay.h"
#include "game/controller/CAIGame.h"
#include "platform/ScriptPlayer.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Each test gets its own folder and trace file; SetUp turns every cheat off and puts 1000 in the
// time left, so a test can tell whether a line changed them, and TestSeamReset clears whatever
// earlier lines set.
class TestSeam : public testing::Test {
protected:
    void SetUp() override
    {
        m_trace = m_dir.file("trace.txt");
        // The trace goes into this test's folder, so the echoed lines can be read back with
        // readFile.
        TraceOpen(m_trace);
        std::memset(CAIGame::s_cheatsActive, 0, sizeof CAIGame::s_cheatsActive);
        CAIGame::s_gameTimeLeft = 1000;
        CAIGame::TestSeamReset();
    }
    void TearDown() override
    {
        // The trace is pointed away from the file before m_dir removes its folder.
        TraceOpen("");
        unsetenv("QUENDRAX_SCRIPT");
        // Every change to QUENDRAX_SCRIPT in these tests is followed by a reset of the player, so
        // the next TestLine sees whether a script is present.
        platform::ScriptPlayer::instance().reset();
        std::memset(CAIGame::s_cheatsActive, 0, sizeof CAIGame::s_cheatsActive);
        CAIGame::s_gameTimeLeft = 0;
    }
    // Names a script file in the environment; the test lines themselves are fed through TestLine.
    void scripted()
    {
        setenv("QUENDRAX_SCRIPT", m_dir.write("run.txt", "9 exit\n").c_str(), 1);
        platform::ScriptPlayer::instance().reset();
    }

    test::TempDir m_dir;
    std::string m_trace;
};

TEST_F(TestSeam, WithoutAScriptNothingIsObeyedNorEchoed)
{
    // Cleared here too, so a script named in the run's own environment cannot make lines count.
    unsetenv("QUENDRAX_SCRIPT");
    platform::ScriptPlayer::instance().reset();
    CAIGame::TestLine("god on");
    CAIGame::TestLine("time 5");
    EXPECT_EQ(CAIGame::s_cheatsActive[1], 0);
    EXPECT_EQ(CAIGame::s_gameTimeLeft, 1000);
    // Nothing echoed: the trace file stays empty.
    EXPECT_EQ(test::readFile(m_trace), "");
}

TEST_F(TestSeam, EachWordActsAndEveryLineIsEchoed)
{
    scripted();
    // Rows run in order and each expected state builds on the rows above it: after "time 900",
    // every later row still expects 900.
    const struct {
        const char* line;
        int cheat0, cheat1;
        int64_t timeLeft;
    } kCases[] = {
        {"god on", 1, 1, 1000},       {"time 900", 1, 1, 900},  {"time -5", 1, 1, 900},  // malformed: nothing
        {"time 12x", 1, 1, 900},      {"god off", 1, 0, 900},    // the master switch stays, as the menu leaves it
        {"god maybe", 1, 0, 900},     {"dance now", 1, 0, 900},  // unknown: nothing
        {"start 9 7 0", 1, 0, 900},                              // no location 7: nothing
        {"follow nobody", 1, 0, 900},
    };
    std::string echoed;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        CAIGame::TestLine(c.line);
        EXPECT_EQ(CAIGame::s_cheatsActive[0], c.cheat0);
        EXPECT_EQ(CAIGame::s_cheatsActive[1], c.cheat1);
        EXPECT_EQ(CAIGame::s_gameTimeLeft, c.timeLeft);
        // Each line, obeyed or not, is expected in the trace as " test " and the line.
        echoed += std::string(" test ") + c.line + "\n";
    }
    std::string trace = test::readFile(m_trace), words;
    // Drops the first word of each trace line and keeps the rest with its newline, so "X test god
    // on\n" gives " test god on\n"; the comparison ignores what comes before the first space.
    for (size_t at = 0; at < trace.size();) {
        const size_t space = trace.find(' ', at), end = trace.find('\n', at);
        words += trace.substr(space, end + 1 - space);
        at = end + 1;
    }
    EXPECT_EQ(words, echoed);
}

TEST_F(TestSeam, ShopOnClearsTheBuildSwitchOnlyUnderAScript)
{
    unsetenv("QUENDRAX_SCRIPT");
    platform::ScriptPlayer::instance().reset();
    CAIGame::TestLine("shop on");
    // Without a script, "shop on" leaves the switch set.
    EXPECT_TRUE(DisableShopForNOOK);
    scripted();
    CAIGame::TestLine("shop off");  // malformed: the switch is only ever cleared
    EXPECT_TRUE(DisableShopForNOOK);
    CAIGame::TestLine("shop on");
    EXPECT_FALSE(DisableShopForNOOK);
    // The reset sets the switch again.
    CAIGame::TestSeamReset();
    EXPECT_TRUE(DisableShopForNOOK);
}

TEST_F(TestSeam, SlotWinTurnsTheMachinesDrawIntoAWinOnlyUnderAScript)
{
    unsetenv("QUENDRAX_SCRIPT");
    platform::ScriptPlayer::instance().reset();
    CAIGame::TestLine("slot win");
    // Without a win asked for, the draw passed in comes back unchanged.
    EXPECT_FALSE(CAIGame::TestSeamSlotDraw(false));
    scripted();
    for (const char* malformed : {"slot", "slot lose", "slot win now"}) {
        CAIGame::TestLine(malformed);
        EXPECT_FALSE(CAIGame::TestSeamSlotDraw(false)) << malformed;
    }
    // A win already drawn stays a win.
    EXPECT_TRUE(CAIGame::TestSeamSlotDraw(true));
    CAIGame::TestLine("slot win");
    // Once "slot win" has been obeyed, a losing draw comes back as a win on each call until the
    // reset.
    EXPECT_TRUE(CAIGame::TestSeamSlotDraw(false));
    EXPECT_TRUE(CAIGame::TestSeamSlotDraw(false)) << "every stop after it";
    CAIGame::TestSeamReset();
    EXPECT_FALSE(CAIGame::TestSeamSlotDraw(false));
}

TEST_F(TestSeam, AutoplayTakesTheFingerOnlyUnderAScript)
{
    unsetenv("QUENDRAX_SCRIPT");
    platform::ScriptPlayer::instance().reset();
    // Without a script, autoplay stays off.
    CAIGame::TestLine("autoplay on");
    EXPECT_FALSE(autoplay::IsOn());
    scripted();
    // A casual or novice line followed by a word that is not one non-negative whole number leaves
    // autoplay off, while a bare "autoplay" or any other word turns it on.
    const struct {
        const char* line;
        bool on;
    } kCases[] = {{"autoplay on", true},           {"autoplay", true},
                  {"autoplay maybe", true},        {"autoplay on now", true},
                  {"autoplay off", false},         {"autoplay casual", true},
                  {"autoplay off", false},         {"autoplay casual 2", true},
                  {"autoplay off", false},         {"autoplay casual two", false},
                  {"autoplay casual 2 3", false},  {"autoplay casual -1", false},
                  {"autoplay novice", true},       {"autoplay off", false},
                  {"autoplay novice 4", true},     {"autoplay off", false},
                  {"autoplay novice four", false}, {"autoplay on", true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        CAIGame::TestLine(c.line);
        EXPECT_EQ(autoplay::IsOn(), c.on);
    }
    // The reset turns autoplay off again.
    CAIGame::TestSeamReset();
    EXPECT_FALSE(autoplay::IsOn());
}

}  // namespace
