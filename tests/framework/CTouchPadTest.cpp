/*
 * Drives a CTouchPad with raw pad coordinates and small integers posing as finger ids, then checks
 * four things: what it forwards to the game, which fingers it lists, how long an event stays
 * visible to the Check queries, and how its slot ring wraps. It also checks that taps allocate
 * nothing. SetUp sets the 600x1024 mode and installs SRecorder as the game, and TearDown takes it
 * out. The pad's calls therefore land in one list of strings that each test compares whole.
 */
#include "framework/CTouchPad.h"
#include "framework/GameInterface.h"
#include "framework/ScreenGeometry.h"
#include "tests/support/PeakAllocation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SRecorder : IGameInterface {
    std::vector<std::string> calls;
    void add(const std::string& s, int x, int y)
    {
        calls.push_back(s + " " + std::to_string(x) + " " + std::to_string(y));
    }
    void pointerPressed(int x, int y) override { add("pressed", x, y); }
    void pointerDragged(int x, int y) override { add("dragged", x, y); }
    void pointerReleased(int x, int y) override { add("released", x, y); }
    void RacketOnClick(int x, int y, bool down) override { add(down ? "racket take" : "racket let go", x, y); }
    void RacketOnMove(int x, int y) override { add("racket move", x, y); }
};

struct TouchPadTest : testing::Test {
    void SetUp() override
    {
        ScreenGeometry_SetMode(RESOLUTION_MODE_600X1024);
        SetGameInterface(&game);
    }
    void TearDown() override { SetGameInterface(nullptr); }
    void* id(int n) { return reinterpret_cast<void*>(intptr_t(n)); }
    SRecorder game;
    CTouchPad pad;
};

}  // namespace

TEST_F(TouchPadTest, TwoFingerRacketHandover)
{
    // The pad is 320x480 mapped onto 600x1024: 160 x 1.875 = 300 and 240 x 2.133 = 512.
    pad.PadTouchEvent(160, 240, id(1), 1);  // logic (300, 512)
    pad.PadTouchEvent(32, 48, id(2), 1);    // logic (60, 102)
    pad.PadMoveEvent(100, 100, id(1));      // two fingers down: ignored
    pad.PadMoveEvent(100, 100, id(2));
    // Scaled positions truncate: 170 x 1.875 = 318.75 and 250 x 2.133 = 533.3 are reported as 318
    // and 533. The racket is let go where finger 1 took it and handed to finger 2 at its press
    // point.
    pad.PadUntouchEvent(170, 250, id(1), 1);
    // 64 and 96 map to 120 and 204.8, which is kept as 204.
    pad.PadMoveEvent(64, 96, id(2));  // one finger again: it drives
    const std::vector<std::string> expected = {
        "pressed 300 512",       "racket take 300 512", "pressed 60 102",      "released 318 533",
        "racket let go 300 512", "racket take 60 102",  "racket move 120 204", "dragged 120 204",
    };
    EXPECT_EQ(game.calls, expected);
    ASSERT_EQ(pad.Fingers().size(), 1u);
    EXPECT_EQ(pad.Fingers().front().id, id(2));
}

TEST_F(TouchPadTest, ReleaseOfAnUnknownFingerAndDuplicatePresses)
{
    pad.PadTouchEvent(0, 0, id(5), 1);
    pad.PadTouchEvent(0, 0, id(5), 1);  // already down: listed once, racket untouched
    EXPECT_EQ(pad.Fingers().size(), 1u);
    pad.Pause();
    game.calls.clear();
    pad.PadUntouchEvent(320, 480, id(5), 1);
    // After Pause the release still reaches the game and lets go of the racket, both at the mapped
    // corner: 320,480 becomes 600,1024.
    EXPECT_EQ(game.calls, (std::vector<std::string>{"released 600 1024", "racket let go 600 1024"}));
    EXPECT_TRUE(pad.Fingers().empty());
}

TEST_F(TouchPadTest, AnEventIsVisibleForExactlyOneFrame)
{
    pad.PadTouchEvent(10, 20, id(1), 1);
    // The static last position keeps raw pad coordinates, not the mapped ones.
    EXPECT_EQ(CTouchPad::m_nLastX, 10);
    EXPECT_EQ(CTouchPad::m_nLastY, 20);
    ASSERT_NE(pad.CheckClicked(), nullptr);
    EXPECT_EQ(pad.CheckClicked()[1], 20);
    EXPECT_NE(pad.CheckClickedInRegion({10, 20, 10, 20}), nullptr);  // edges inclusive
    EXPECT_EQ(pad.CheckClickedInRegion({11, 20, 30, 30}), nullptr);
    pad.Update();  // the frame that saw it
    EXPECT_NE(pad.CheckClicked(), nullptr);
    // Only a second Update retires the event, leaving no live slot.
    pad.Update();
    EXPECT_EQ(pad.CheckClicked(), nullptr);
    EXPECT_EQ(pad.LiveCount(), 0);

    pad.PadUntouchEvent(1, 2, id(1), 1);
    // A null finger matches any release, while a given id matches only its own.
    EXPECT_NE(pad.CheckUnClicked(nullptr), nullptr);
    EXPECT_NE(pad.CheckUnClicked(id(1)), nullptr);
    EXPECT_EQ(pad.CheckUnClicked(id(2)), nullptr);
}

TEST_F(TouchPadTest, AllSlotsLiveOverwritesSlotZero)
{
    for (int i = 0; i < CTouchPad::SLOT_COUNT; ++i)
        pad.PadMoveEvent(i, i, id(1));
    EXPECT_EQ(pad.Slot(19).x, 19);
    // After SLOT_COUNT moves without an Update every slot is live, so this move overwrites slot 0
    // and slot 1 keeps its value.
    pad.PadMoveEvent(99, 99, id(1));
    EXPECT_EQ(pad.Slot(0).x, 99);
    EXPECT_EQ(pad.Slot(1).x, 1);
}

TEST_F(TouchPadTest, TapsAndDragsAllocateNothing)
{
    SetGameInterface(nullptr);  // the recorder's strings would count
    const std::size_t before = test::allocationCount();
    for (int i = 0; i < 50; ++i) {
        pad.PadTouchEvent(10, 20, id(1), 1);
        pad.PadTouchEvent(30, 40, id(2), 1);
        pad.PadMoveEvent(12, 22, id(1));
        pad.PadUntouchEvent(12, 22, id(1), 1);
        pad.PadUntouchEvent(30, 40, id(2), 1);
        pad.Update();
    }
    // Fifty rounds of presses, a drag, releases and an Update must leave the allocation count
    // unchanged.
    EXPECT_EQ(test::allocationCount() - before, 0u);
}
