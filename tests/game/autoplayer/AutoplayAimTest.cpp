// The bricks the scripted player aims at: only standing ones that a plain ball breaks and the win
// needs. A moving structure keeps its broken bricks in their slots for a respawn; aiming at those
// sent the ball for ever at bricks that were no longer there. A metal brick or a puck's slot,
// which the win does not need, held the aim when it came first among the bricks left, the ball
// returning to it off the racket's middle for the rest of the level.
// A ball let go of a vortex cannon is let go when its way meets a freeze brick first: a freeze
// brick with a metal one at its corner is open to a few ways only, and a ball sent at its centre
// from below struck the metal with its side, for the rest of a level.
#include "game/autoplayer/AutoplayGeometry.h"
#include "tests/game/play/BrickTestSupport.h"

namespace {

using AutoplayAim = test::BrickLevel;

TEST_F(AutoplayAim, OnlyStandingBreakableNeededBricksAreAimedAt)
{
    CAIGame::_game_mode = GAME_MODE_STORY;
    const int plain = addTemplate(2, 1, 0, 0), iron = addTemplate(2, 1, 10, 0);
    CAIBrick* standing = place(1, 1, 1, 1, plain);
    CAIBrick* broken = place(3, 1, 1, 1, plain);
    broken->SetDestroyed();  // as a structure's brick is when broken
    CAIBrick* vanishing = place(5, 1, 1, 1, plain);
    vanishing->VanishBrick(3);
    CAIBrick* wall = place(7, 1, 1, 1, iron);
    CAIBrick* metal = place(9, 1, 1, 1, addTemplate(2, 1, 8, 0));
    CAIBrick* puck = place(11, 1, 1, 1, addTemplate(2, 1, 13, 22));
    EXPECT_TRUE(autoplay::Aimable(standing));
    EXPECT_FALSE(autoplay::Aimable(broken));
    EXPECT_FALSE(autoplay::Aimable(vanishing));
    EXPECT_FALSE(autoplay::Aimable(wall));
    EXPECT_FALSE(autoplay::Aimable(metal));
    EXPECT_FALSE(autoplay::Aimable(puck));
    EXPECT_FALSE(autoplay::Aimable(nullptr));
}

// A freeze brick in cell (4, 2) of a 240 x 240 px level, metal at the corner below it in (5, 3),
// a broken brick left of it in (2, 2); ways of a 14 px ball, in px.
TEST_F(AutoplayAim, TheWayMeetsTheFirstBrickOffTheWallsWithTheBallsSides)
{
    CAIGame::_game_mode = GAME_MODE_STORY;
    CAIBrick* freeze = place(4, 2, 1, 1, addTemplate(2, 1, 17, 0));
    CAIBrick* metal = place(5, 3, 1, 1, addTemplate(2, 1, 8, 0));
    place(2, 2, 1, 1, addTemplate(2, 1, 0, 0))->SetDestroyed();
    const int r = 14;
    auto way = [&](int x, int y, int dx, int dy, int length = 400) {
        return autoplay::FirstBrickOnWay(x * 256, y * 256, dx, dy, r * 256, r * 256, (240 - r) * 256, r * 256,
                                         length * 256);
    };
    EXPECT_EQ(way(108, 200, 0, -1), metal);     // at its centre from below: the ball's side meets the metal
    EXPECT_EQ(way(102, 200, 0, -1), freeze);    // a little left, the side clears the metal
    EXPECT_EQ(way(20, 60, 1, 0), freeze);       // from the left, past the broken brick
    EXPECT_EQ(way(40, 60, -1, 0), freeze);      // back off the left wall
    EXPECT_EQ(way(210, 100, -1, -1), freeze);   // down onto it off the ceiling
    EXPECT_EQ(way(20, 60, 1, 0, 50), nullptr);  // out of its length
    EXPECT_EQ(way(108, 200, 0, 1), nullptr);    // down, out of the level
}

}  // namespace
