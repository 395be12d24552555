// The bricks the scripted player aims at: only standing ones that a plain ball breaks and the win
// needs. A moving structure keeps its broken bricks in their slots for a respawn; aiming at those
// sent the ball for ever at bricks that were no longer there. A metal brick or a puck's slot,
// which the win does not need, held the aim when it came first among the bricks left, the ball
// returning to it off the racket's middle for the rest of the level.
#include "game/controller/Autoplay.h"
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

}  // namespace
