// The ball: creation and copying, the speed rule, power-ups and the shared timer, damage, the
// ball held on a racket, the free move and the timed states.
#include "tests/game/play/ActorTestSupport.h"

#include "game/controller/CAchievement.h"

namespace {

// Uses the shared actor fixture unchanged, so each test sets the game statics its expectations
// depend on before building balls.
struct Ball : test::ActorStatics {};

TEST_F(Ball, CreationTakesTheSpeedOfTheLevelsFirstBallThenTheReturnSpeed)
{
    CAIGame::m_levelInitBallSpeed = 4000;
    // With the born-ball counter at zero the first ball takes m_levelInitBallSpeed. The counter
    // reads 2 after the second ball and 3 after the puck, so each of the three non-puck balls adds
    // one and the puck adds none.
    CAIGame::_nLevelBornBalls = 0;
    CAIBall first(100, 200, 0, 0, 0);
    EXPECT_EQ(first.GetSpeed(), 4000);
    EXPECT_FALSE(CAIGame::firstBall);
    EXPECT_EQ(first.GetBallState(), CAIBall::STATE_FREE);
    EXPECT_EQ(first.GetBallSize(), 7168);
    // A fresh ball starts with m_lastBrick at 570, while the multi-ball copy below is expected to
    // start at -1.
    EXPECT_EQ(first.m_lastBrick, 570);
    EXPECT_EQ(first.m_lastCollision, -1);
    EXPECT_TRUE(first.IsVisible());
    // (0, 0) keeps no direction: the speed waits for a bounce.
    EXPECT_EQ(first.GetDx(), 0);
    EXPECT_EQ(first.GetDy(), 0);

    CAIGame::m_levelInitBallSpeed = 3000;  // the return speed follows the level's speed for now
    CAIBall second(0, 0, 0, -10, 0);
    EXPECT_EQ(second.GetSpeed(), 3000);
    EXPECT_EQ(second.GetDy(), -3000);  // rescaled to the target at once
    EXPECT_EQ(CAIGame::_nLevelBornBalls, 2);

    CAIGame::s_isBossLevel = true;
    // On a boss level the speed is 3584 whatever the level speed. Direction (3, 4) has length 5,
    // so dx = 3584·3/5 = 2150 and dy = 3584·4/5 = 2867 with integer division.
    CAIBall boss(0, 0, 3, 4, 0);
    EXPECT_EQ(boss.GetSpeed(), 3584);
    EXPECT_EQ(boss.GetDx(), 3584 * 3 / 5);
    EXPECT_EQ(boss.GetDy(), 3584 * 4 / 5);

    // Kind 1 builds a puck. It has speed 0 even with a direction of (100, 0), size 12288 and
    // radius 6144.
    CAIBall puck(0, 0, 100, 0, 1);
    EXPECT_TRUE(puck.IsPuck());
    EXPECT_EQ(puck.GetSpeed(), 0);
    EXPECT_EQ(puck.GetBallSize(), 12288);
    EXPECT_EQ(puck.m_radius, 6144);
    EXPECT_EQ(CAIGame::_nLevelBornBalls, 3);  // pucks are not counted
}

TEST_F(Ball, SpeedRuleCapsBeforeThePercentAndTheBigBallBonus)
{
    // Each row writes the raw fields, then computeSpeed(0) rescales the velocity's direction. Row
    // one shows the order: the cap is 9472, doubled by percent 100 to 18944, plus 512 for the 9728
    // ball gives 19456. Other rows: the floor lifts 1000 to 2560; heat 50 makes 4000 into 6000; a
    // bonus of 700 gives 4700; percent -70 leaves 1200; a puck skips both floor and cap.
    const struct {
        int speed, size, percent, heat, bonus;
        uint32_t power;
        int kind, dx, dy, ex, ey;
    } cases[] = {
        {9472, 9728, 100, 0, 0, 0x8, 0, 0, -100, 0, -19456},             // big super-jump ball
        {20000, 7168, 0, 0, 0, 0, 0, 3, 4, 9472 * 3 / 5, 9472 * 4 / 5},  // capped
        {1000, 7168, 0, 0, 0, 0, 0, 10, 0, 2560, 0},                     // floored
        {4000, 7168, 0, 50, 0, 0x20, 0, 0, 1, 0, 6000},                  // hot: base x heat
        {4000, 7168, 0, 50, 700, 0, 0, 0, 1, 0, 4700},                   // not hot: the bonus
        {4000, 7168, -70, 0, 0, 0, 0, 0, 1, 0, 1200},                    // inside the gel boss
        {0, 12288, 0, 0, 0, 0, 1, 0, 5, 0, 0},                           // puck: no floor
        {30000, 12288, 0, 0, 0, 0, 1, 0, 5, 0, 30000},                   // puck: no cap
        {9000, 7168, 0, 0, 0, 0, 0, 0, 0, 0, 0},                         // zero velocity kept
    };
    for (const auto& c : cases) {
        CAIBall b;
        b.m_kind = uint8_t(c.kind);
        b.m_speed = c.speed, b.m_size = c.size, b.m_speedPercent = c.percent;
        b.m_heat = c.heat, b.m_speedBonus = c.bonus, b.m_powerUp = c.power;
        b.SetVelocity(c.dx, c.dy);
        b.computeSpeed(0);
        EXPECT_EQ(b.GetDx(), c.ex) << c.speed << " " << c.size;
        EXPECT_EQ(b.GetDy(), c.ey) << c.speed << " " << c.size;
    }
}

TEST_F(Ball, PowerUpsResetTheSizeAndSetTheSharedTimerByUpgrade)
{
    const struct {
        int startSize, code, upgradeIndex, upgrade;
        int size;
        uint32_t bits;
        int64_t timer;  // -1: unchanged
    } cases[] = {
        {9728, 64, 0, 0, 4864, 0, 15000},    // shrink on a big ball: small
        {4864, 128, 0, 0, 9728, 0, 15000},   // grow on a small ball: big
        {9728, 1, 8, 3, 12288, 0x1, 30000},  // fire at upgrade 3: the big fire ball
        {9728, 1, 8, 0, 7168, 0x1, 15000},      {7168, 2, 10, 2, 7168, 0x2, 25000},  // cannon
        {7168, 16, 9, 1, 7168, 0x10, 20000},                                         // freezer
        {7168, 16, 9, 7, 7168, 0x10, -1},        // a level outside 0-3 leaves the timer
        {7168, 32, 0, 0, 7168, 0x20, 15000},     // hot
        {7168, 4, 0, 0, 7168, 0x4, 15000},       // crazy, or-ed as given
        {7168, 1024, 0, 0, 7168, 0x400, 15000},  // gravity
        {7168, 8, 0, 0, 7168, 0x8, -1},          // super jump is not timed
    };
    for (const auto& c : cases) {
        // Clearing all upgrades on every row means only the named slot counts. Setting the timer
        // to -1 first lets a row expecting -1 prove it was left alone.
        std::memset(CAIGame::_upgrades_bought, 0, sizeof CAIGame::_upgrades_bought);
        CAIGame::_upgrades_bought[c.upgradeIndex] = uint8_t(c.upgrade);
        CAIGame::m_ballDifferentThanNormalTimer = -1;
        CAIBall b(0, 0, 0, 0, 0);
        b.m_size = c.startSize, b.m_radius = c.startSize / 2;
        b.SetPowerUp(c.code);
        // Timed power-ups set the shared timer to 15000 plus 5000 per upgrade level, for levels 0
        // to 3. Examples: fire at 3 gives 30000 and cannon at 2 gives 25000. Shrink halves a big
        // ball to 4864 and grow doubles a small one to 9728.
        EXPECT_EQ(b.GetBallSize(), c.size) << c.code;
        EXPECT_EQ(b.m_radius, c.size / 2) << c.code;
        EXPECT_EQ(b.GetPowerUp(), c.bits) << c.code;
        EXPECT_EQ(CAIGame::m_ballDifferentThanNormalTimer, c.timer) << c.code;
    }
    // Gravity (1024) is expected to set m_gravityY to 64. undoPowerUp then clears the timed bits
    // but keeps super jump 0x8 and gel 0x200. SetPowerUp(0) clears every bit.
    CAIBall b(0, 0, 0, 0, 0);
    b.SetPowerUp(1024);
    EXPECT_EQ(b.m_gravityY, 64);
    b.m_powerUp |= 0x8 | 0x200;
    b.undoPowerUp();
    EXPECT_EQ(b.GetPowerUp(), 0x208u);  // super jump and gel outlive the timer
    b.SetPowerUp(0);
    EXPECT_EQ(b.GetPowerUp(), 0u);

    // A locked ball given cannon is put back to size 7168. Of its fire and super jump it keeps
    // only super jump, and the cannon bit is not added.
    CAIBall locked(0, 0, 0, 0, 0);
    locked.m_size = 9728;
    locked.m_powerUp = 0x1 | 0x8;
    locked.SetBallState(CAIBall::STATE_LOCKED);
    locked.SetPowerUp(2);
    EXPECT_EQ(locked.GetBallSize(), 7168);
    EXPECT_EQ(locked.GetPowerUp(), 0x8u);
}

TEST_F(Ball, DamageBySizePowerPercentAndHeat)
{
    // Base damage is 10, 15 or 20 for the three sizes. Fire, cannon, 0x100, super jump, a puck and
    // a freezer at upgrade 3 all give 1000. Percent then adds a fifth of itself per 100: 15 +
    // 15·100/500 = 18. Heat adds on top: 18 + 18·50/500 = 19. A big super jump at 100 gives 1000 +
    // 200 = 1200.
    const struct {
        int size, kind;
        uint32_t power;
        int freezerUpgrade, percent, heat, expected;
    } cases[] = {
        {4864, 0, 0, 0, 0, 0, 10},       {7168, 0, 0, 0, 0, 0, 15},
        {9728, 0, 0, 0, 0, 0, 20},       {7168, 0, 0x1, 0, 0, 0, 1000},
        {7168, 0, 0x2, 0, 0, 0, 1000},   {7168, 0, 0x100, 0, 0, 0, 1000},
        {7168, 0, 0x8, 0, 0, 0, 1000},   {12288, 1, 0, 0, 0, 0, 1000},
        {7168, 0, 0x10, 3, 0, 0, 1000},                                // an unstoppable freezer ball
        {7168, 0, 0x10, 2, 0, 0, 15},    {7168, 0, 0, 0, 100, 0, 18},  // 15 + 15 x 100 / 500
        {7168, 0, 0, 0, 100, 50, 19},                                  // then 18 + 18 x 50 / 500
        {9728, 0, 0x8, 0, 100, 0, 1200},
    };
    for (const auto& c : cases) {
        // Slot 9 holds the freezer upgrade, which is set per row. Only level 3 makes the freezer
        // ball unstoppable; level 2 gives the plain 15.
        CAIGame::_upgrades_bought[9] = uint8_t(c.freezerUpgrade);
        CAIBall b;
        b.m_size = c.size, b.m_kind = uint8_t(c.kind), b.m_powerUp = c.power;
        b.m_speedPercent = c.percent, b.m_heat = c.heat;
        EXPECT_EQ(b.GetBallDamage(), c.expected) << c.size << " " << c.power;
    }
}

TEST_F(Ball, CopyForMultiBallDropsSuperJumpAndKeepsTheTimer)
{
    CAIBall source(1000, 2000, 300, -400, 0);
    source.m_powerUp = 0x1 | 0x8;
    source.m_speedBonus = 500;
    source.m_heat = 40;
    source.m_superJumpBounces = 3;
    source.m_deadLockHistory[3] = 77;
    CAIGame::m_ballDifferentThanNormalTimer = 1234;
    // The copy keeps fire, the speed bonus, the dead-lock history, the position and dx. It drops
    // super jump, the heat and the bounce count, sets m_prevY to the source's y and m_lastBrick to
    // -1, and leaves the shared timer at 1234.
    CAIBall copy(&source);
    EXPECT_EQ(copy.GetPowerUp(), 0x1u);
    EXPECT_EQ(copy.m_speedBonus, 500);
    EXPECT_EQ(copy.m_heat, 0);
    EXPECT_EQ(copy.m_superJumpBounces, 0);
    EXPECT_EQ(copy.m_deadLockHistory[3], 77);
    EXPECT_EQ(copy.GetBallPosX(), 1000);
    EXPECT_EQ(copy.m_prevY, 2000);
    EXPECT_EQ(copy.GetDx(), source.GetDx());
    EXPECT_EQ(copy.m_lastBrick, -1);
    EXPECT_EQ(CAIGame::m_ballDifferentThanNormalTimer, 1234);
    // In game mode 6 the copy starts with no speed bonus instead of the source's 500.
    CAIGame::_game_mode = 6;
    CAIBall frenzy(&source);
    EXPECT_EQ(frenzy.m_speedBonus, 0);
}

TEST_F(Ball, HeldBallStandsOnTheRacketAsPickedUpThenSlides)
{
    CAIGame::m_levelInitBallSpeed = 3600;  // R, the return speed
    const struct {
        int orientation, ex, ey, vx, vy;
    } cases[] = {
        // racket at (100000, 200000); incoming velocity (700, 900); radius 3584
        {0, 100000 + 700, 200000 - 3584, 1200, 3600},
        {1, 100000 - 700, 200000 + 3584, 1200, -3600},
        {2, 100000 - 3584, 200000 + 900, 3600, 1200},
        {3, 100000 + 3584, 200000 - 900, -3600, 1200},
    };
    // Orientation 0 places the ball at the racket's x plus the incoming dx 700, one radius (3584)
    // above. Its velocity becomes (R/3 = 1200, R). Orientation 1 mirrors this; orientations 2 and
    // 3 swap the axes and take the incoming dy of 900 instead.
    for (const auto& c : cases) {
        CAIRacket racket(0, c.orientation, 0);
        racket.SetPosition(100000, 200000);
        CAIBall b(0, 0, 0, 0, 0);
        b.SetVelocity(700, 900);
        b.InitRacketBall(&racket);
        EXPECT_EQ(b.GetBallState(), CAIBall::STATE_RACKET);
        EXPECT_EQ(b.GetBallPosX(), c.ex) << c.orientation;
        EXPECT_EQ(b.GetBallPosY(), c.ey) << c.orientation;
        EXPECT_EQ(b.GetDx(), c.vx) << c.orientation;
        EXPECT_EQ(b.GetDy(), c.vy) << c.orientation;
        EXPECT_EQ(racket.GetBallsInRacket(), 1);
        // The next frame the offset is R / 3 less one slide (100 ms: three reference frames).
        CAIGame::_timeElapsed = 100;
        b.UpdateBallInRacket();
        // Worked: 1200 − 3·512 = −336. Orientation 0 therefore lands at x 99664, and orientation
        // 1, with the sign flipped, at 100336.
        const int offset = 1200 - 3 * 512;
        const int sign = c.orientation == 0 || c.orientation == 2 ? 1 : -1;
        if (c.orientation < 2)
            EXPECT_EQ(b.GetBallPosX(), 100000 + sign * offset) << c.orientation;
        else
            EXPECT_EQ(b.GetBallPosY(), 200000 + sign * offset) << c.orientation;
    }
}

TEST_F(Ball, HeldBallTurnsElevenPixelsBeforeEachEnd)
{
    CAIRacket racket(0, 0, 0);
    racket.SetPosition(100000, 200000);
    CAIBall b(0, 0, 0, 0, 0);
    b.InitRacketBall(&racket);
    // 1536 per 100 ms frame is 512 for each of the three reference frames, as in the test above.
    CAIGame::_timeElapsed = 100;  // 1536 units a frame
    const int half = racket.GetRacketWidth2SHL();
    ASSERT_EQ(half, 15168);
    int lowest = 0, highest = 0, turns = 0;
    uint8_t direction = b.m_slideDirection;
    for (int i = 0; i < 60; ++i) {
        b.UpdateBallInRacket();
        const int offset = b.GetBallPosX() - 100000;
        lowest = std::min(lowest, offset);
        highest = std::max(highest, offset);
        turns += b.m_slideDirection != direction;
        direction = b.m_slideDirection;
        EXPECT_EQ(b.GetBallPosY(), 200000 - 3584);
    }
    // 2816 is 11 px of 256 units, so the ball turns back at ±(15168 − 2816) = ±12352 from the
    // racket's centre. Sixty frames of 1536 give at least three turns.
    EXPECT_EQ(lowest, 2816 - half);
    EXPECT_EQ(highest, half - 2816);
    EXPECT_GE(turns, 3);

    // At size 0 every update leaves the ball at the racket's x.
    racket.SetRacketSize(0);  // the smallest racket keeps the ball in its middle
    for (int i = 0; i < 3; ++i) {
        b.UpdateBallInRacket();
        EXPECT_EQ(b.GetBallPosX(), 100000);
    }
}

TEST_F(Ball, ReleaseLaunchesAcrossTheRacket)
{
    CAIRacket racket(0, 1, 0);
    racket.SetPosition(50000, 20000);
    CAIBall b(0, 0, 0, 0, 0);
    b.InitRacketBall(&racket);
    const int speed = b.GetSpeed();
    const int offset = b.GetBallPosX() - racket.GetRacketPosX();
    b.releaseBall();
    EXPECT_EQ(b.GetBallState(), CAIBall::STATE_FREE);
    // Served off the racket: a top racket sends the ball down, aimed by where it sat.
    EXPECT_GT(b.GetDy(), 0);
    EXPECT_EQ(b.GetDx() > 0, offset > 0);
    // The launch adds 24 + level/3. That is 24, 27 and 30 at levels 0, 9 and 20, the same racket
    // speed-up as in the collision tests.
    EXPECT_EQ(b.GetSpeed(), speed + 24 + CAIGame::_current_level / 3);
    EXPECT_EQ(b.m_launched, 1);
    EXPECT_EQ(b.GetRacket(), nullptr);
    EXPECT_EQ(racket.GetBallsInRacket(), 0);
    EXPECT_EQ(b.m_prevX, b.GetBallPosX());
    // A second release on an empty racket leaves the count at 0.
    racket.BallReleased();
    EXPECT_EQ(racket.GetBallsInRacket(), 0);  // never below 0
}

TEST_F(Ball, FreeMoveScalesByTheFrameTime)
{
    const struct {
        int location, level, elapsed, dx, dy, ex, ey;
    } cases[] = {
        {1, 20, 33, 1000, -2000, 990, -1980},  // int(v x 33 / 33.333332)
        {1, 20, 50, 1000, 0, 1500, 0},
        {0, 2, 50, 1000, -1000, 1200, -1200},  // the first levels run at 0.8
        {0, 3, 50, 1000, 0, 1500, 0},
    };
    for (const auto& c : cases) {
        CAIGame::_currentPlace = c.location, CAIGame::_current_level = c.level;
        CAIGame::_timeElapsed = c.elapsed;
        CAIBall b(0, 0, 0, 0, 0);
        b.SetVelocity(c.dx, c.dy);
        b.UpdateBall();
        EXPECT_EQ(b.GetBallPosX(), c.ex) << c.location << "/" << c.level << " " << c.elapsed;
        EXPECT_EQ(b.GetBallPosY(), c.ey) << c.location << "/" << c.level << " " << c.elapsed;
    }
    CAIBall gravity(0, 0, 0, 0, 0);
    gravity.SetPowerUp(1024);
    CAIGame::_timeElapsed = 50;
    gravity.UpdateBall();
    // Gravity 64 over 50 ms (1.5 reference frames) gives dy 96.
    EXPECT_EQ(gravity.GetDy(), 96);
    CAIBall held(0, 0, 0, 0, 0);
    // A ball in any of these states keeps its position despite a velocity of (1000, 1000).
    for (int state : {2, 5, 6, 7, 8}) {
        held.SetBallState(state);
        held.SetVelocity(1000, 1000);
        held.UpdateBall();
        EXPECT_EQ(held.GetBallPosX(), 0) << state;
    }
}

// Collects each finished achievement's id so a test can compare the whole list.
struct Recorder : CAchievement {
    std::vector<int> made;
    void OnFinishAchievement(GAME_ACHIEVEMENT a) override { made.push_back(a); }
};

TEST_F(Ball, AStayOfTwentySecondsMakesAchievementEighteenInTheStory)
{
    Recorder achievements;
    CAIBall b(0, 0, 0, 0, 0);
    CAIGame::_timeElapsed = 50;
    // 400 frames of 50 ms reach exactly 20000 ms, which is not past the limit. The 401st frame
    // (20050 ms) is expected to finish achievement 18.
    for (int i = 0; i < 400; ++i)
        b.UpdateBall();
    EXPECT_TRUE(achievements.made.empty());  // 20000 ms is not past
    b.UpdateBall();
    EXPECT_EQ(achievements.made, std::vector<int>{18});
    // In game mode 3 a second ball, even after 500 frames, finishes no achievement.
    CAIGame::_game_mode = 3;
    Recorder other;
    CAIBall c(0, 0, 0, 0, 0);
    for (int i = 0; i < 500; ++i)
        c.UpdateBall();
    EXPECT_TRUE(other.made.empty());
}

TEST_F(Ball, DisappearingBlinksThenFreesTheBallHidden)
{
    CAIBall b(0, 0, 0, 0, 0);
    b.SetDisappearing();
    EXPECT_EQ(b.GetBallState(), CAIBall::STATE_DISAPPEARING);
    EXPECT_EQ(b.m_disappearTime, 2000);
    // Each row sets the time left and the total execution time. With 2000 ms left the ball shows
    // at both totals tried; with 600 ms it shows at 0x100 but not 0x200; at 0x40 it shows with 300
    // ms left but not with 250.
    const struct {
        int left, total;
        bool shown;
    } blink[] = {{2000, 0x40, true}, {2000, 0x200, true}, {600, 0x100, true}, {600, 0x200, false},
                 {300, 0x40, true},  {250, 0x40, false},  {1500, 0, false}};
    for (const auto& c : blink) {
        b.m_disappearTime = c.left;
        CAIGame::s_game_totalExecutionTime = c.total;
        b.UpdateDisappearing();
        EXPECT_EQ(b.IsVisible(), c.shown) << c.left << " " << c.total;
    }
    CAIGame::s_game_totalExecutionTime = 0x40;
    b.m_disappearTime = 10;
    // 16 ms elapsed against 10 ms left brings the time to 0, not below, and hides the ball. The
    // state only changes to free, still hidden, on the following call.
    CAIGame::_timeElapsed = 16;
    b.UpdateDisappearing();
    EXPECT_FALSE(b.IsVisible());
    EXPECT_EQ(b.m_disappearTime, 0);
    EXPECT_EQ(b.GetBallState(), CAIBall::STATE_DISAPPEARING);
    b.UpdateDisappearing();
    EXPECT_EQ(b.GetBallState(), CAIBall::STATE_FREE);
    EXPECT_FALSE(b.IsVisible());
}

TEST_F(Ball, TurboAndChangeBallAreasTimeThePowerUps)
{
    CAIBall b(0, 0, 0, 0, 0);
    // Each call adds 300 ms. At 600 ms the ball is not yet fire; the third call stops at 700 ms,
    // turns it into a fireball and sets the keep time to 2000.
    CAIGame::_timeElapsed = 300;
    b.SetInTurboArea(true);
    b.UpdateTurbo();
    b.UpdateTurbo();
    EXPECT_EQ(b.m_turboTime, 600);
    EXPECT_FALSE(b.IsFireball());
    b.UpdateTurbo();
    EXPECT_EQ(b.m_turboTime, 700);
    EXPECT_TRUE(b.IsFireball());
    EXPECT_EQ(b.m_changeBallKeepTime, 2000);
    b.SetInTurboArea(false);
    // Outside the area three calls bring the turbo time back to 0.
    for (int i = 0; i < 3; ++i)
        b.UpdateTurbo();
    EXPECT_EQ(b.m_turboTime, 0);
    // Out of the areas the keep time runs out into a normal ball.
    for (int i = 0; i < 6; ++i)
        b.UpdateChangeBallArea();
    EXPECT_TRUE(b.IsFireball());
    b.UpdateChangeBallArea();
    EXPECT_FALSE(b.IsFireball());
    EXPECT_EQ(b.m_changeBallKeepTime, 0);
    b.SetInChangeBallArea(true);
    // Type 16, the freezer power-up code, gives a freezer ball after one update inside the area.
    b.SetChangeBallAreaType(16);
    b.UpdateChangeBallArea();
    EXPECT_TRUE(b.IsFreezerBall());
}

TEST_F(Ball, DirectionTurnsTheHeadingAndKeepsTheSpeed)
{
    CAIBall b;
    CAIBall::InitDeadLockSystem();  // the level's start: no forced axis
    b.InitBall(0, 0, 1, 0, 0);
    const int speed = b.GetSpeed();
    ASSERT_EQ(b.GetDx(), speed);
    // RotateBallDirection turns counter-clockwise, so 1024 sends a rightward ball up the screen.
    // SetBallSpeedAngle instead uses screen angles, where 1024 points down; getDirection reports 8
    // and 2 for the two headings.
    b.RotateBallDirection(1024);  // a quarter turn counter-clockwise: up the screen
    EXPECT_EQ(b.GetDx(), 0);
    EXPECT_EQ(b.GetDy(), -speed);
    EXPECT_EQ(CAIGame::m_tmp_vectRes_y, -256);
    EXPECT_EQ(b.getDirection(), 8);
    b.SetBallSpeedAngle(1024);  // a screen angle: down
    EXPECT_EQ(b.GetDx(), 0);
    EXPECT_EQ(b.GetDy(), speed);
    EXPECT_EQ(b.getDirection(), 2);
    b.SetVelocity(0, 0);
    // A zero dx is pushed to 2560 before the flip, so the two inversions give 2560 and then -2560.
    b.InvertDx();
    EXPECT_EQ(b.GetDx(), 2560);
    b.InvertDx();
    EXPECT_EQ(b.GetDx(), -2560);
    // The super shot is expected to triple the speed.
    b.ExecuteSuperShot(768);
    EXPECT_EQ(b.GetSpeed(), 3 * speed);
}

TEST_F(Ball, TrailRingReadsBackNewestFirstAcrossTheWrap)
{
    CAIBall b(0, 0, 0, 0, 0);
    // 130 points are written into a ring that holds a hundred. Index n counts back from the newest
    // point (129), so n = 99 reads 30.
    for (int i = 0; i < 130; ++i) {
        b.SetBallPosition(i, -i);
        b.UpdateBallTrailInfo();
    }
    for (int n : {0, 1, 29, 30, 99}) {
        EXPECT_EQ(b.GetTrailPointPosX(n), 129 - n) << n;
        EXPECT_EQ(b.GetTrailPointPosY(n), -(129 - n)) << n;
    }
    // Index 100 wraps to the newest point again.
    EXPECT_EQ(b.GetTrailPointPosX(100), 129);  // a hundred points: n wraps round
}

}  // namespace

namespace {

TEST_F(Ball, TheTrailKindFollowsThePowerUpsWhileTheBallMoves)
{
    // Each power-up maps to a trail kind. Freezer wins over cannon and crazy over fire; timed fire
    // shares the fire trail.
    const struct {
        const char* why;
        uint32_t power;
        int kind;
    } cases[] = {
        {"plain", 0, 0},
        {"fire", CAIBall::POWER_FIRE, 1},
        {"timed fire", CAIBall::POWER_TEMP_FIRE, 1},
        {"cannon", CAIBall::POWER_CANNON, 2},
        {"freezer over cannon", CAIBall::POWER_FREEZER | CAIBall::POWER_CANNON, 3},
        {"hot", CAIBall::POWER_HOT, 4},
        {"crazy over fire", CAIBall::POWER_CRAZY | CAIBall::POWER_FIRE, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The ball starts at 100 px on each axis moving straight up at 3584 and is set free, so
        // that only the power-up decides the kind.
        CAIBall b(100 * 256, 100 * 256, 0, -3584, 0);
        b.SetBallState(CAIBall::STATE_FREE);
        b.SetSpeed(3584);
        b.m_powerUp = c.power;
        b.UpdateTrail();
        EXPECT_EQ(b.m_trailKind, c.kind);
        // ResetTrail is expected to return the kind to -1.
        b.ResetTrail();
        EXPECT_EQ(b.m_trailKind, -1);
    }
    // A held ball or one at rest keeps no trail.
    CAIBall held(100 * 256, 100 * 256, 0, -3584, 0);
    held.SetBallState(CAIBall::STATE_RACKET);
    held.SetSpeed(3584);
    held.UpdateTrail();
    EXPECT_EQ(held.m_trailKind, -1);
    // A free ball at speed 0 also keeps kind -1.
    held.SetBallState(CAIBall::STATE_FREE);
    held.SetSpeed(0);
    held.UpdateTrail();
    EXPECT_EQ(held.m_trailKind, -1);
}

}  // namespace
