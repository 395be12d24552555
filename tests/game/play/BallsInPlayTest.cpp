// Balls and rackets in level play: the pool and the packed lists, a ball leaving the level, the
// end of a life by mode, multi-ball slots, the speed ramp after the launch, pucks giving their
// pool slot back, the dead frames and the respawn, and the game over.
#include "tests/game/play/ActorTestSupport.h"
#include "tests/support/TempDir.h"

#include "framework/CGame.h"
#include "framework/CPad.h"
#include "game/controller/CAITouchObj.h"
#include "framework/Trace.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Fixture shared by every test below: after the common statics, it sets up the deadlock system and
// the ball pool, a 25 by 44 level in mode 1 with three lives, a respawn time of 9 dead frames and
// 180000 of game time. It adds one racket whose current and initial positions are both (300, 800)
// pixels. Positions are fixed point with 256 units to the pixel, so 300 * 256 = 76800 is pixel
// 300. Tests change CAIGame statics directly, so each one restores what it changes that TearDown
// does not.
struct InPlay : test::ActorStatics {
    void SetUp() override
    {
        test::ActorStatics::SetUp();
        CAIBall::InitDeadLockSystem();
        CAIGame::CreateBalls();
        CAIGame::_nLevelWidth = 25;
        CAIGame::_nLevelHeight = 44;
        CAIGame::_game_mode = 1;
        CAIGame::_life = 3;
        CAIGame::s_killingRackets = false;
        CAIGame::s_respawnTime = 9;
        CAIGame::_stateReturnFromRacketDead = -1;
        CAIGame::s_gameTimeLeft = 180000;
        CAIGame::fastAndSlowBalls = 0;
        CAIGame::_nLevelLostBalls = 0;
        CAIGame::s_cheatsActive[1] = 0;
        CAIGame::_lostAnyBall = false;
        auto* racket = new CAIRacket(0, 0, 0);
        racket->SetPosition(300 * 256, 800 * 256);
        racket->SetInitialPositionX(300 * 256);
        racket->SetInitialPositionY(800 * 256);
        // The racket may move from 0 to 600 px in x and from 0 to 1024 px in y, in the same 1/256
        // units.
        racket->SetLimits(0, 600 * 256, 0, 1024 * 256);
        CAIGame::_rackets[0] = racket;
        CAIGame::s_lastRacket = racket;
    }
    void TearDown() override
    {
        // Stops any trace a failed test left open, the same way traced() stops its own, before the
        // balls are cleared.
        TraceOpen("");
        CAIGame::ClearBalls();
        CAIGame::_nLevelWidth = CAIGame::_nLevelHeight = 0;
        CAIGame::s_killingRackets = false;
        test::ActorStatics::TearDown();
    }
    // Takes a ball from the pool through GetBall, forces it free at speed 3584 and the given
    // position, and appends it to the packed _ball list. GetBall returns nullptr once the pool is
    // used up, as the multi-ball test shows, and this helper does not check for that. Callers
    // therefore stay under that limit.
    static CAIBall* freeBall(int x, int y, int dx, int dy)
    {
        CAIBall* b = CAIGame::GetBall(x, y, dx, dy, 0);
        b->SetBallState(CAIBall::STATE_FREE);
        b->SetSpeed(3584);
        b->SetBallPosition(x, y);
        CAIGame::_ball[CAIGame::_nb_ball++] = b;
        return b;
    }
    // The trace lines written while `run` runs, frame numbers dropped.
    template <class F>
    static std::string traced(F run)
    {
        // Traces to a file in a temporary directory and reads it back once the trace is closed.
        // Everything up to and including the first space is cut from each line, so "12 ball lost
        // 2" becomes "ball lost 2". A line with no space keeps all of it, since npos + 1 wraps to
        // 0.
        test::TempDir dir;
        TraceOpen(dir.file("trace.txt"));
        run();
        TraceOpen("");
        std::ifstream in(dir.file("trace.txt"));
        std::string out;
        for (std::string line; std::getline(in, line);)
            out += line.substr(line.find(' ') + 1) + "\n";
        return out;
    }
};

TEST_F(InPlay, ABallOutOfTheBottomGoesInItsFrameAndTheNextIsUpdatedInTheSamePass)
{
    const int bottom = CAIGame::LevelHeightUnits();
    // Placed 3585 units past the bottom edge with a downward dy, so this ball leaves the level in
    // the frame being run.
    CAIBall* lost = freeBall(50000, bottom + 3585, 0, 3000);
    CAIBall* other = freeBall(80000, 100000, 0, 3000);
    freeBall(110000, 100000, 0, 3000);
    const std::string trace = traced([] { CAIGame::UpdateBalls(); });
    EXPECT_EQ(trace, "ball lost 2\n");
    ASSERT_EQ(CAIGame::_nb_ball, 2);
    EXPECT_EQ(CAIGame::GetBallIndex(lost), -1);
    // The list stays packed: two balls at indices 0 and 1. Each must be flagged as updated and
    // moved below 100000, including whichever ball filled the lost ball's place, so that removal
    // did not skip a ball in the same pass.
    for (int i = 0; i < CAIGame::_nb_ball; ++i) {
        EXPECT_TRUE(CAIGame::_ball[i]->IsAlreadyUpdated()) << i;
        EXPECT_GT(CAIGame::_ball[i]->GetBallPosY(), 100000) << i;
    }
    EXPECT_NE(CAIGame::GetBallIndex(other), -1);
    // One loss is counted, but balls remain, so the rackets are not killed.
    EXPECT_EQ(CAIGame::_nLevelLostBalls, 1);
    EXPECT_FALSE(CAIGame::IsKillingRackets());
}

// Destroying the only ball in mode 1 or 9 takes a life (3 to 2), kills the racket and traces the
// life and sound 104. Modes 0 and 5 keep both the life and the racket. Mode 3 kills the racket
// without taking a life and instead takes 10000 off the time left: 15000 becomes 5000.
TEST_F(InPlay, TheLastBallCostsALifeOutsideModesZeroAndFive)
{
    const struct {
        int mode, life;
        bool killed;
        const char* trace;
    } cases[] = {
        {1, 2, true, "ball lost 0\nlife 2\nsound 104\n"},
        {9, 2, true, "ball lost 0\nlife 2\nsound 104\n"},
        {0, 3, false, "ball lost 0\n"},
        {5, 3, false, "ball lost 0\n"},
        {3, 3, true, "ball lost 0\n"},  // ten seconds instead
    };
    for (const auto& c : cases) {
        CAIGame::_game_mode = c.mode;
        // Life, killing flag, racket and time are reset for each case, so no case depends on the
        // one before.
        CAIGame::_life = 3;
        CAIGame::s_killingRackets = false;
        CAIGame::_rackets[0]->Enable();
        CAIGame::s_gameTimeLeft = 15000;
        freeBall(100000, 100000, 0, 3000);
        const std::string trace = traced([] { CAIGame::DestroyBall(0); });
        EXPECT_EQ(trace, c.trace) << c.mode;
        EXPECT_EQ(CAIGame::_life, c.life) << c.mode;
        EXPECT_EQ(CAIGame::IsKillingRackets(), c.killed) << c.mode;
        EXPECT_EQ(CAIGame::_rackets[0]->IsKilled(), c.killed) << c.mode;
        EXPECT_EQ(CAIGame::s_gameTimeLeft, c.mode == 3 ? 5000 : 15000) << c.mode;
    }
    // The timed mode never goes below no time.
    CAIGame::_game_mode = 3;
    CAIGame::s_gameTimeLeft = 4000;
    CAIGame::KillRackets();
    EXPECT_EQ(CAIGame::s_gameTimeLeft, 0);
    // A held ball keeps the life going.
    CAIGame::_game_mode = 1;
    CAIGame::s_killingRackets = false;
    CAIGame::_rackets[0]->Enable();
    // InitBalls leaves one ball held on the racket. CheckRemainingBalls counts it as in play, so
    // the rackets are not killed.
    CAIGame::InitBalls();
    ASSERT_EQ(CAIGame::_nb_ball, 1);
    EXPECT_TRUE(CAIGame::_ball[0]->IsRacketBall());
    CAIGame::CheckRemainingBalls();
    EXPECT_FALSE(CAIGame::IsKillingRackets());
}

// MultiplyBall(source, 2) appends two free copies at indices 1 and 2. Each copy's heading is the
// game's atan2 of (dx, -dy), masked into 0..4095, and it must fall in [base - 3, base + w + 3).
// Heading down, for example, copy 0 lies in [-3, 999) and copy 1 in [1049, 2051).
TEST_F(InPlay, MultiBallFansTheCopiesIntoSlotsAroundTheSource)
{
    const struct {
        int dx, dy, w;
        int slots[2];  // slot bases of the two copies
    } cases[] = {
        {0, -3584, 645, {0, 1402}},  // heading up: its own slot, the middle one, is left free
        {0, 3584, 996, {0, 1052}},   // heading down: both slots
    };
    for (const auto& c : cases) {
        CAIGame::ClearBalls();
        CAIGame::CreateBalls();
        CAIBall* source = freeBall(300000, 100000, c.dx, c.dy);
        CAIGame::MultiplyBall(source, 2);
        ASSERT_EQ(CAIGame::_nb_ball, 3) << c.dy;
        for (int k = 0; k < 2; ++k) {
            const CAIBall* copy = CAIGame::_ball[1 + k];
            EXPECT_EQ(copy->GetBallState(), CAIBall::STATE_FREE);
            const int heading = CAIGame::atan2(copy->GetDx(), -copy->GetDy()) & 4095;
            EXPECT_GE(heading, c.slots[k] - 3) << c.dy << " " << k;
            EXPECT_LT(heading, c.slots[k] + c.w + 3) << c.dy << " " << k;
        }
    }
    // A full pool stops the copies.
    CAIGame::ClearBalls();
    CAIGame::CreateBalls();
    for (int i = 0; i < 29; ++i)
        freeBall(300000, 100000, 0, -3584);
    CAIGame::MultiplyBall(CAIGame::_ball[0], 3);
    EXPECT_EQ(CAIGame::_nb_ball, 30);
    EXPECT_EQ(CAIGame::GetBall(0, 0, 0, 0, 0), nullptr);
}

// With the ramp already recovered and no bricks left, the target is the 5120 maximum. The speed
// steps 64 at a time, and only once more than 500 ms have passed since the last step. From
// lastTimeAccel 1000: 1400 keeps 3584, and 1501 steps to 3648 and restarts the timer. 1700 and
// 2001 (exactly 500) stay, and 2002 steps to 3712. 9000 takes just one more step, to 3776, despite
// the long gap.
TEST_F(InPlay, AfterTheRampTheSpeedMovesAtMostSixtyFourEachHalfSecond)
{
    CAIGame::_game_mode = 9;
    CAIGame::s_isBossLevel = false;
    CAIGame::m_levelInitBallSpeed = 3584;
    CAIGame::m_maximumBallSpeed = 5120;
    CAIGame::s_totalNumberOfBricksForSpeed = 100;
    CAIGame::s_bricksLeftForSpeed = 0;  // all broken: the target is the maximum
    CAIGame::s_currentCameraLimitId = 0;
    CAIGame::m_isAccelRecovered = true;
    CAIGame::s_lastReturnSpeed = 3584;
    CAIGame::lastTimeAccel = 1000;
    const struct {
        int now, speed;
    } frames[] = {{1400, 3584}, {1501, 3648}, {1700, 3648}, {2001, 3648}, {2002, 3712}, {9000, 3776}};
    for (const auto& f : frames) {
        CAIGame::m_nCurrentFrameTime = f.now;
        EXPECT_EQ(CAIGame::returnSpeed(), f.speed) << f.now;
    }
    // During the ramp the speed climbs a 25th of the way each whole second.
    CAIGame::m_isAccelRecovered = false;
    CAIGame::lastTimeAccel = 0;
    CAIGame::m_nCurrentFrameTime = 5999;
    EXPECT_EQ(CAIGame::returnSpeed(), 3584 + 5 * ((5120 - 3584) / 25));
    CAIGame::m_nCurrentFrameTime = 26000;
    CAIGame::returnSpeed();
    EXPECT_TRUE(CAIGame::m_isAccelRecovered);
    // The camera limit and frame time go back to their defaults before the mode 1 checks.
    CAIGame::s_currentCameraLimitId = -1;
    CAIGame::m_nCurrentFrameTime = 0;

    // Outside the story the pending steps add 512 each, up to the maximum.
    CAIGame::_game_mode = 1;
    // The speed adds 512 for each pending step, and each call counts the pending steps one closer
    // to zero. With 3 steps, 3584 + 3 * 512 = 5120, exactly the maximum, and the count drops to 2.
    // With -1 the speed is 3584 - 512 = 3072, and the count rises to 0.
    CAIGame::fastAndSlowBalls = 3;
    EXPECT_EQ(CAIGame::returnSpeed(), 5120);
    EXPECT_EQ(CAIGame::fastAndSlowBalls, 2);
    CAIGame::fastAndSlowBalls = -1;
    EXPECT_EQ(CAIGame::returnSpeed(), 3072);
    EXPECT_EQ(CAIGame::fastAndSlowBalls, 0);
}

TEST_F(InPlay, TheFrameTakesOneSpeedForEveryFreeBall)
{
    // Three balls in one frame spend one pending step, and all move at the same speed.
    CAIGame::_game_mode = 1;
    CAIGame::m_levelInitBallSpeed = 3584;
    CAIGame::m_maximumBallSpeed = 5120;
    for (int i = 0; i < 3; ++i)
        freeBall(100000 + 20000 * i, 100000, 0, -3584);
    CAIGame::fastAndSlowBalls = 2;
    // One PreUpdateBalls call spends one pending step, 2 to 1, however many balls are free. Every
    // ball gets 3584 + 2 * 512 = 4608, the speed worked out from the count before the step was
    // spent.
    CAIGame::PreUpdateBalls();
    EXPECT_EQ(CAIGame::fastAndSlowBalls, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CAIGame::_ball[i]->GetSpeed(), 3584 + 2 * 512) << i;
    CAIGame::PreUpdateBalls();
    EXPECT_EQ(CAIGame::fastAndSlowBalls, 0);
    // No free ball, no step.
    CAIGame::ClearBalls();
    CAIGame::CreateBalls();
    // With an empty list there is no free ball, so the pending count is left at 2.
    CAIGame::fastAndSlowBalls = 2;
    CAIGame::PreUpdateBalls();
    EXPECT_EQ(CAIGame::fastAndSlowBalls, 2);
}

TEST_F(InPlay, SpeedLimitsCapOnlyTheStart)
{
    const struct {
        int mode, level, max, init;
    } cases[] = {
        {1, 10, 5200, 3584}, {8, 0, 5120, 3584}, {5, 10, 5632, 3584}, {9, 10, 5120, 3584}, {0, 10, 5120, 3584},
    };
    // The starting speed comes out as 3584 in every case. The maximum depends on the mode and the
    // level: 5200 in mode 1 on level 10, 5632 in mode 5, and 5120 in modes 8, 9 and 0.
    for (const auto& c : cases) {
        CAIGame::_game_mode = c.mode;
        CAIGame::_last_random_level_played = c.level | 0x7000000;
        CAIGame::SetMinimumAndMaximumSpeedOfTheBall();
        EXPECT_EQ(CAIGame::m_maximumBallSpeed, c.max) << c.mode;
        EXPECT_EQ(CAIGame::m_levelInitBallSpeed, c.init) << c.mode;
    }
    CAIGame::_last_random_level_played = 0;
    // The argument is not a speed in units: -1 gives 5120 and 30 gives 7680.
    CAIGame::SetMaximumBallSpeed(-1);
    EXPECT_EQ(CAIGame::m_maximumBallSpeed, 5120);
    CAIGame::SetMaximumBallSpeed(30);
    EXPECT_EQ(CAIGame::m_maximumBallSpeed, 7680);
}

TEST_F(InPlay, DestroyedPucksGiveTheirPoolSlotBack)
{
    // Forty add-and-destroy rounds, more than the 30 balls the list holds. If DestroyPuck did not
    // give the slot back, AddPuck would fail part way through.
    for (int round = 0; round < 40; ++round) {
        CAIGame::AddPuck(100000, 100000, 7);
        ASSERT_EQ(CAIGame::_nbPuckBalls, 1) << round;
        EXPECT_TRUE(CAIGame::_puckBalls[0]->IsPuck());
        EXPECT_EQ(CAIGame::_puckBalls[0]->m_puckBrick, 7);
        CAIGame::DestroyPuck(0);
        EXPECT_EQ(CAIGame::_nbPuckBalls, 0);
    }
    // The eleventh AddPuck is dropped, because _puckBalls holds ten at most.
    for (int i = 0; i < 11; ++i)
        CAIGame::AddPuck(100000, 100000, i);
    EXPECT_EQ(CAIGame::_nbPuckBalls, 10) << "ten pucks at most";
    CAIBall* last = CAIGame::_puckBalls[9];
    // Removal moves the last puck into the freed index, so order is not kept. Then -1, and 9 (now
    // one past the last of nine), are both ignored, leaving the count at 9.
    CAIGame::DestroyPuck(2);
    EXPECT_EQ(CAIGame::_puckBalls[2], last);
    CAIGame::DestroyPuck(-1);
    CAIGame::DestroyPuck(9);
    EXPECT_EQ(CAIGame::_nbPuckBalls, 9);
}

TEST_F(InPlay, ADestroyedPuckBreaksInItsOwnSpriteAtItsCornerNotWithTheBallsEffect)
{
    // Static, so that the lambda, which captures nothing, can reach it.
    static std::vector<int> effects;
    effects.clear();
    CAIBrick::s_observer = [](int event, int id, int, int) {
        if (event == CAIBrick::EVENT_EFFECT)
            effects.push_back(id);
    };
    // InitFX must run before DestroyPuck, which places its effect in _fx_instance. ClearFX and the
    // null observer at the end keep this state out of later tests.
    CAIGame::InitFX();
    auto* sprite = test::animSprite(1, 1);
    putSprite(24, sprite);
    CAIGame::AddPuck(100000, 120000, 7);
    ASSERT_EQ(CAIGame::_nbPuckBalls, 1);
    const CAIBall* puck = CAIGame::_puckBalls[0];
    // The corner is read before the puck is destroyed. DestroyPuck must raise no brick effect
    // through the observer; it puts an animation of sprite 24 at this corner in FX slot 0 instead.
    const int left = puck->GetBallLeft(), top = puck->GetBallTop();
    CAIGame::DestroyPuck(0);
    EXPECT_EQ(effects, std::vector<int>{});
    const CAIObject* fx = CAIGame::_fx_instance[0];
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->m_kind, CAIObject::KIND_ANIM);
    EXPECT_EQ(fx->m_sprite, sprite);
    EXPECT_EQ(fx->m_x, left);
    EXPECT_EQ(fx->m_y, top);
    CAIBrick::s_observer = nullptr;
    CAIGame::ClearFX();
}

TEST_F(InPlay, RacketsExplodeAtTheThirdDeadFrameAndComeBackAtTheRespawnTime)
{
    const struct {
        int respawn, back;
    } cases[] = {{9, 9}, {2, 2}, {3, 4}};
    // Each case counts the UpdateRacketsDead calls until the killing ends: respawn time 9 returns
    // after 9, 2 after 2, and 3 after 4. The 50-frame cap ends the loop if the rackets never come
    // back. On return the racket is alive at its initial x and holds one new ball, which is the
    // protagonist ball.
    for (const auto& c : cases) {
        CAIGame::ClearBalls();
        CAIGame::CreateBalls();
        CAIGame::_life = 3;
        CAIGame::s_respawnTime = c.respawn;
        CAIGame::_rackets[0]->Enable();
        CAIGame::KillRackets();
        int frame = 0;
        while (CAIGame::IsKillingRackets() && frame < 50) {
            CAIGame::UpdateRacketsDead();
            ++frame;
        }
        EXPECT_EQ(frame, c.back) << c.respawn;
        EXPECT_FALSE(CAIGame::_rackets[0]->IsKilled());
        EXPECT_EQ(CAIGame::_rackets[0]->GetRacketPosX(), 300 * 256);
        ASSERT_EQ(CAIGame::_nb_ball, 1);
        EXPECT_TRUE(CAIGame::_ball[0]->IsRacketBall());
        EXPECT_EQ(CAIGame::s_protagonistBall, CAIGame::_ball[0]);
    }
}

// The effects the rackets' death and return start, as (dead frame, effect, x, y).
std::vector<std::array<int, 4>> s_effects;
// File scope, like s_effects, so the capture-free observer lambda can tag each effect with the
// dead frame that raised it.
int s_deadFrame = 0;

TEST_F(InPlay, ADeadRacketExplodesAtItsCentreAndReappearsAtItsPlace)
{
    CAIRacket* r = CAIGame::_rackets[0];
    // The centre is read after this move and before KillRackets. Effect 29 must fire on frame 3 at
    // that centre, and effect 21 on frame 9, the fixture's respawn time, at the initial (300, 800)
    // px.
    r->SetPosition(120 * 256, 800 * 256);  // it died away from where the level put it
    s_effects.clear();
    CAIBrick::s_observer = [](int event, int id, int x, int y) {
        if (event == CAIBrick::EVENT_EFFECT)
            s_effects.push_back({s_deadFrame, id, x, y});
    };
    const int cx = r->GetRacketCenterX(), cy = r->GetRacketCenterY();
    CAIGame::KillRackets();
    for (s_deadFrame = 1; s_deadFrame <= 9; ++s_deadFrame)
        CAIGame::UpdateRacketsDead();
    CAIBrick::s_observer = nullptr;
    EXPECT_EQ(s_effects, (std::vector<std::array<int, 4>>{{3, 29, cx, cy}, {9, 21, 300 * 256, 800 * 256}}));
}

// A story game over goes to the location's host first when the story texts are on.
TEST_F(InPlay, AStoryGameOverOpensTheHostsWordWhenTheStoryIsOn)
{
    const struct {
        int mode;
        bool story;
        int state;
    } cases[] = {{9, true, STATE_SHOW_BABE}, {9, false, STATE_CONFIRM}, {7, true, STATE_CONFIRM}};
    // With no lives left, nine dead frames (the fixture's respawn time) end the game. Mode 9 with
    // the story on goes to STATE_SHOW_BABE and leaves the game unpaused. Story off, or mode 7,
    // goes to STATE_CONFIRM and pauses.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.story);
        CAIGame::_game_mode = uint8_t(c.mode);
        CAIGame::_story = c.story;
        CAIGame::_life = 0;
        CAIGame::_isGamePaused = false;
        CAIGame::_rackets[0]->Enable();
        CAIGame::KillRackets();
        for (int i = 0; i < 9; ++i)
            CAIGame::UpdateRacketsDead();
        EXPECT_EQ(CAIGame::s_stateNext, c.state);
        EXPECT_EQ(CAIGame::_isGamePaused, c.state == STATE_CONFIRM);
    }
    // _story is set back to true once the cases are done.
    CAIGame::_story = true;
}

// The event script's "s": one racket by its editor id, or every racket for -1.
TEST_F(InPlay, CenteringSendsRacketsBackToTheirStart)
{
    // A second racket with editor id 2 starts at (200, 100) px; the first, given id 1, starts at
    // 300 px from SetUp. Both are moved away in each case. Id 7 matches neither, so neither moves.
    // Only x is compared.
    auto* second = new CAIRacket(0, 1, 1);
    second->SetInitialPositionX(200 * 256);
    second->SetInitialPositionY(100 * 256);
    second->SetEditorId(2);
    CAIGame::_rackets[1] = second;
    CAIGame::_rackets[0]->SetEditorId(1);
    const struct {
        int id;
        bool first, second;  // back at the start
    } cases[] = {{2, false, true}, {1, true, false}, {-1, true, true}, {7, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CAIGame::_rackets[0]->SetPosition(50 * 256, 800 * 256);
        second->SetPosition(400 * 256, 100 * 256);
        CAIGame::CenterRacketsByOmbrelId(c.id);
        EXPECT_EQ(CAIGame::_rackets[0]->GetRacketPosX() == 300 * 256, c.first);
        EXPECT_EQ(second->GetRacketPosX() == 200 * 256, c.second);
    }
}

// Whether the racket's box meets the current camera limit; with none current, the whole level.
TEST_F(InPlay, ARacketIsInTheCurrentCameraLimitWhenItsBoxMeetsIt)
{
    CAIRacket* r = CAIGame::_rackets[0];
    const int left = r->GetRacketLeft(), right = r->GetRacketRight(), top = r->GetRacketTop();
    const struct {
        const char* why;
        int id, l, rgt, t, b;
        bool in;
    } cases[] = {
        {"no limit current", -1, 0, 0, 0, 0, true},
        {"around it", 0, 0, 600 * 256, 0, 1024 * 256, true},
        {"touching its right edge", 0, right, right + 256, 0, 1024 * 256, true},
        {"left of it", 0, 0, left - 1, 0, 1024 * 256, false},
        {"above it", 0, 0, 600 * 256, 0, top - 1, false},
    };
    // There is a single camera limit, filled as left, right, top and bottom in elements 0 to 3.
    // The "touching" case shows an edge counts as meeting. A limit that ends one unit short of the
    // racket's left or top does not.
    CAIGame::s_cameraLimitCount = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CAIGame::s_currentCameraLimitId = c.id;
        CAIGame::s_cameraLimits[0][0] = c.l, CAIGame::s_cameraLimits[0][1] = c.rgt;
        CAIGame::s_cameraLimits[0][2] = c.t, CAIGame::s_cameraLimits[0][3] = c.b;
        EXPECT_EQ(r->IsInCurrentCameraLimit(), c.in);
    }
    CAIGame::s_cameraLimitCount = 0;
    CAIGame::s_currentCameraLimitId = -1;
}

// The first ball's box frames the ball and the racket together, in whole pixels.
TEST_F(InPlay, TheFirstBallsTutorialBoxFramesTheBallAndTheRacket)
{
    // Mode 9, no boss, popups allowed: the conditions under which AddTutorial may add a box.
    CAIGame::InitPopupBoxData();
    CAIGame::_game_mode = 9;
    CAIGame::s_isBossLevel = false;
    CAIGame::m_isDeactivatedPopUp = false;
    CAIGame::_doNotAddPopUpsUntilBall = false;
    CAIGame::s_cameraX = CAIGame::s_cameraY = 0;
    CAIRacket* r = CAIGame::_rackets[0];
    r->AddTutorial(1);
    EXPECT_EQ(CAIGame::_nrPopupBoxItems, 0) << "no ball yet";
    const CAIBall* ball = freeBall(200 * 256, 700 * 256, 0, -3584);
    r->AddTutorial(2);
    EXPECT_EQ(CAIGame::_nrPopupBoxItems, 0) << "only step 1 has a box";
    r->AddTutorial(1);
    ASSERT_EQ(CAIGame::_nrPopupBoxItems, 1);
    EXPECT_EQ(CAIGame::_alreadyActivatedPopupBoxes[1], 1);
    const int32_t* box = CAIGame::_nrPopupBoxArray.data[0].data;
    // Each edge is shifted down to whole pixels before subtracting. The width runs from the
    // leftmost of ball and racket to the racket's right edge. The height runs from the ball's top
    // to the lower bottom edge. With the ball at (200, 700) px and the racket at (300, 800) px,
    // the left edge is the ball's.
    const int left = std::min(ball->GetBallLeft(), r->GetRacketLeft()) >> 8;
    const int bottom = std::max(ball->GetBallBottom(), r->GetRacketBottom()) >> 8;
    EXPECT_EQ(box[2], (r->GetRacketRight() >> 8) - left);
    EXPECT_EQ(box[3], bottom - (ball->GetBallTop() >> 8));
    CAIGame::_game_mode = 1;
}

TEST_F(InPlay, ARespawnIntoAFullBallListTakesNoPoolSlot)
{
    // The list full of balls made outside the pool: the pool has room the list has not.
    CAIBall* outside[30];
    for (int i = 0; i < 30; ++i)
        CAIGame::_ball[i] = outside[i] = new CAIBall(100000, 100000, 0, -3584, 0);
    CAIGame::_nb_ball = 30;
    CAIGame::RespawnRackets();
    EXPECT_EQ(std::count(std::begin(CAIGame::s_ballState), std::end(CAIGame::s_ballState), 0), 30);
    EXPECT_EQ(CAIGame::_rackets[0]->GetBallsInRacket(), 0);
    for (CAIBall* b : outside)
        delete b;
    std::fill(std::begin(CAIGame::_ball), std::end(CAIGame::_ball), nullptr);
    CAIGame::_nb_ball = 0;
}

TEST_F(InPlay, WithoutLivesTheDeathEndsTheLevelLost)
{
    // No lives left, so this death is the game over. With all 4 bricks gone and 10500 ms left, the
    // score traced is 4 x 300 + 10 x 50 = 1700, counting only the 10 whole seconds. The game moves
    // to STATE_CONFIRM with confirm 4 and plays music 18.
    CAIGame::_life = 0;
    CAIGame::s_totalNumberOfBricks = 4;
    CAIGame::s_bricksLeft = 0;
    CAIGame::s_gameTimeLeft = 10500;  // 4 x 300 + 10 x 50, no perfect bonus after a death
    CAIGame::s_ballsCollected = 0;    // no multiplier pickup
    const std::string trace = traced([] {
        CAIGame::KillRackets();
        for (int i = 0; i < 9; ++i)
            CAIGame::UpdateRacketsDead();
    });
    EXPECT_EQ(CAIGame::_stateReturnFromRacketDead, STATE_CONFIRM);
    EXPECT_EQ(CAIGame::s_stateNext, STATE_CONFIRM);
    EXPECT_EQ(CAIGame::s_confirm, 4);
    EXPECT_EQ(trace, "life -1\nsound 104\nend lost 1700\nmusic 18\n");
    CAIGame::s_totalNumberOfBricks = 0;
}

}  // namespace

namespace {

TEST_F(InPlay, TheRacketButtonExistsWhileABallIsHeldEvenUnderTheLaunchPrompt)
{
    // With a ball held, UpdateProtagonistRacket registers button 0 in touch list 2 with id 0 and
    // slot 18, even while _drawPress5 is on. Its x comes to the logic width offset plus the
    // racket's left, less 8 px (+12 - 20). Its y is the racket's top - 2h + 112.
    const test::TouchRegistry registry;
    CAIRacket* racket = CAIGame::_rackets[0];
    CAIGame::_drawPress5 = true;
    CAIGame::s_isInCinematic = false;
    CAIGame::CreateBall(racket);
    ASSERT_GT(racket->GetBallsInRacket(), 0);
    CAIGame::UpdateProtagonistRacket();
    CAITouchObj* button = CAIGame::s_Racket_button_TouchObj.data[0];
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(CAIGame::Touch_GetObjID(2, button), 0);
    EXPECT_EQ(button->m_slot, 18);
    // A flat racket: 55 px wider than the racket, five times as tall, above its face.
    const int w = (racket->GetRacketRight() - racket->GetRacketLeft()) >> 8;
    const int h = (racket->GetRacketBottom() - racket->GetRacketTop()) >> 8;
    EXPECT_EQ(button->m_w, w + 55);
    EXPECT_EQ(button->m_h, 5 * h);
    EXPECT_EQ(button->m_x, CGame::GetLogicWidthOffset() + (racket->GetRacketLeft() >> 8) + 12 - 20);
    EXPECT_EQ(button->m_y, (racket->GetRacketTop() >> 8) - 2 * h + 112);
    // Once the ball is served and no action is left to fire, the button goes.
    CAIGame::ReleaseAllBalls();
    ASSERT_EQ(racket->GetBallsInRacket(), 0);
    CAIGame::UpdateProtagonistRacket();
    EXPECT_EQ(CAIGame::s_Racket_button_TouchObj.data[0], nullptr);
    EXPECT_TRUE(CAIGame::s_touch_vector.data[2]->empty());
    // During a cinematic the buttons are left as they are.
    CAIGame::CreateBall(racket);
    // A held ball would normally bring the button back; during a cinematic the update leaves the
    // button slot as it is, still empty.
    CAIGame::s_isInCinematic = true;
    CAIGame::UpdateProtagonistRacket();
    EXPECT_EQ(CAIGame::s_Racket_button_TouchObj.data[0], nullptr);
    CAIGame::s_isInCinematic = false;
}

TEST_F(InPlay, AnOtherRacketsActionButtonStaysRegisteredFromFrameToFrame)
{
    const test::TouchRegistry registry;
    // A racket that is not the protagonist but has an addon gets its own button, in slot 1. A
    // second update must keep the same object, with its effect ticks untouched, and register it
    // once only. An addon id of -1 removes it. _rackets[1] is cleared before the delete so
    // TearDown never sees the freed racket.
    auto* helper = new CAIRacket(0, 0, 1);
    helper->SetPosition(100 * 256, 600 * 256);
    helper->SetProtagonist(false);
    helper->m_addonId = 14;
    CAIGame::_rackets[1] = helper;
    CAIGame::_drawPress5 = false;
    CAIGame::s_isInCinematic = false;
    CAIGame::UpdateProtagonistRacket();
    CAITouchObj* button = CAIGame::s_Racket_button_TouchObj.data[1];
    ASSERT_NE(button, nullptr);
    button->m_effectTicks = 5;  // a press in progress
    CAIGame::UpdateProtagonistRacket();
    ASSERT_EQ(CAIGame::s_Racket_button_TouchObj.data[1], button);
    EXPECT_EQ(button->m_effectTicks, 5);
    EXPECT_EQ(CAIGame::s_touch_vector.data[2]->size(), 1u);
    // With nothing left to fire it goes.
    helper->m_addonId = -1;
    CAIGame::UpdateProtagonistRacket();
    EXPECT_EQ(CAIGame::s_Racket_button_TouchObj.data[1], nullptr);
    CAIGame::_rackets[1] = nullptr;
    delete helper;
}

TEST_F(InPlay, ARacketThatStopsBeingTheProtagonistLetsGoOfAHeldFire)
{
    const test::TouchRegistry registry;
    CAIGame::s_game_currentFrameNB = 5, CAIGame::s_currFrameNB = 4;  // not a nested update
    CAIRacket* old = CAIGame::_rackets[0];
    old->SetProtagonist(true);
    CAIGame::s_isInCinematic = false;
    CAIGame::UpdateProtagonistRacket();
    ASSERT_EQ(CAIGame::s_protagonistRacket, old);
    // key held | protagonist changes | fire released
    const struct {
        bool held, changes, released;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "held " << c.held << " changes " << c.changes);
        CAIGame::s_protagonistRacket = old;
        old->SetProtagonist(true);
        old->m_absorberHolding = 1;
        CPad pad;  // no key let go in an earlier case
        CAIGame::SetKeyPad(&pad);
        if (c.held)
            pad.KeyClick(1, true);
        if (c.changes)
            old->SetProtagonist(false);
        CAIGame::UpdateProtagonistRacket();
        EXPECT_EQ(old->m_absorberHolding, c.released ? 0 : 1);
        CAIGame::SetKeyPad(nullptr);
    }
    old->SetProtagonist(true);
    CAIGame::s_protagonistRacket = nullptr;
    CAIGame::s_game_currentFrameNB = CAIGame::s_currFrameNB = 0;
}

}  // namespace
