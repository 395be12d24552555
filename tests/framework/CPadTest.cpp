/*
 * Tests CPad's per-key pressed, released and hold flags, which KeyClick sets and UpdateKeyStatus
 * clears over later updates. It also covers double-press timing, counted in updates, and the
 * rejection of key indices outside the table. Presses made on the pad are read back through the
 * CGame instance's press counter.
 */
#include "framework/CGame.h"
#include "framework/CPad.h"

#include <gtest/gtest.h>

TEST(CPad, FlagsLastUntilTheSecondUpdateAfterThem)
{
    CPad pad;
    pad.KeyClick(7, true);
    pad.KeyClick(7, false);
    // A down then up in one frame leaves both pressed and released set through the first update;
    // both are gone after the second.
    for (int update = 0; update < 2; ++update) {
        SCOPED_TRACE(update);
        EXPECT_EQ(pad.IsKeyPressed(7), 1);
        EXPECT_EQ(pad.IsKeyReleased(7), 1);
        EXPECT_EQ(pad.IsKeyHold(7), 0);
        EXPECT_TRUE(pad.IsAnyKeyPressed());
        pad.UpdateKeyStatus();
    }
    EXPECT_EQ(pad.IsKeyPressed(7), 0);
    EXPECT_EQ(pad.IsKeyReleased(7), 0);
    EXPECT_FALSE(pad.IsAnyKeyPressed());

    pad.KeyClick(3, true);
    pad.UpdateKeyStatus();
    pad.UpdateKeyStatus();
    // A second down with no up between them is no new press, and the key reads as held.
    pad.KeyClick(3, true);  // still down: no second press
    EXPECT_EQ(pad.IsKeyPressed(3), 0);
    EXPECT_EQ(pad.IsKeyHold(3), 1);
}

TEST(CPad, DoublePressWithinNineFrames)
{
    const struct {
        int framesBetween;
        int doublePress;
    } kCases[] = {{0, 1}, {9, 1}, {10, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.framesBetween);
        CPad pad;
        pad.KeyClick(8, true);
        pad.KeyClick(8, false);
        for (int i = 0; i < c.framesBetween; ++i)
            pad.UpdateKeyStatus();
        pad.KeyClick(8, true);
        EXPECT_EQ(pad.IsKeyDoublePressed(8), c.doublePress);
    }
}

TEST(CPad, KeysOutsideTheTableChangeNothingAndAreNotCounted)
{
    CGame game;
    CPad pad;
    // 47 is the highest key tested as counted; 48, negatives and far values are ignored.
    for (int key : {48, -1, 1000}) {
        SCOPED_TRACE(key);
        pad.KeyClick(key, true);
        EXPECT_EQ(pad.IsKeyPressed(key), 0);
        EXPECT_EQ(game.GetKeyPressCount(key), 0);
    }
    EXPECT_FALSE(pad.IsAnyKeyPressed());
    pad.KeyClick(47, true);
    pad.KeyClick(47, false);
    pad.KeyClick(47, true);
    // Down, up, down counts two presses.
    EXPECT_EQ(game.GetKeyPressCount(47), 2);

    pad.ClearKeyPress();
    EXPECT_EQ(pad.IsKeyHold(47), 0);
    EXPECT_EQ(pad.IsKeyDoublePressed(47), 0);
}

TEST(CPad, ALongWaitDoesNotWrapIntoADoublePress)
{
    CPad pad;
    pad.KeyClick(2, true);
    pad.KeyClick(2, false);
    // 65539 updates would wrap to 3 in a 16-bit gap, which is inside the nine-frame window, yet no
    // double press may follow.
    for (int i = 0; i < 65536 + 3; ++i)
        pad.UpdateKeyStatus();
    pad.KeyClick(2, true);
    EXPECT_EQ(pad.IsKeyDoublePressed(2), 0);
}
