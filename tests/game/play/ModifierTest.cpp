// Ball modifiers: turbos (pushed, absolute, used up), the head-on reversal, vortex cannons'
// capture and launch, and the table the level's records fill.
#include "tests/game/play/BrickTestSupport.h"

#include "framework/FixedPointMath.h"
#include "game/level/LevelRecords.h"

#include <cmath>
#include <vector>

namespace {

// Every test starts with an empty modifier table and the ball marked launched. TearDown also
// clears the modifier sound timer, so turbo sounds in one test cannot be held back by another.
struct Modifiers : test::BrickLevel {
    void SetUp() override
    {
        BrickLevel::SetUp();
        CAIGame::InitBallModifiers();
        CAIGame::ClearBallModifiers();
        CAIGame::SetBallLaunched(true);
    }
    void TearDown() override
    {
        CAIGame::ClearBallModifiers();
        CAIGame::s_ballModifierSoundDisabledTimer = 0;
        CAIGame::_nb_ball = 0;
        CAIGame::SetBallLaunched(false);
        BrickLevel::TearDown();
    }
    // A free ball in slot 0 at (x, y) px, heading (dx, dy).
    CAIBall* freeBall(int x, int y, int dx = 0, int dy = -3584)
    {
        // The ball is placed in 256ths of a pixel. m_lastCollision -1 means it hit nothing this
        // frame, and the ball count is set to 1 so the per-frame modifier pass sees it.
        CAIBall* b = ball(x * 256, y * 256);
        b->SetBallState(CAIBall::STATE_FREE);
        b->SetVelocity(dx, dy);
        b->m_lastCollision = -1;
        CAIGame::_nb_ball = 1;
        return b;
    }
    // Returns the modifier in table slot i; slots fill in the order the Add calls are made.
    static CAIObject& modifier(int i) { return *CAIGame::s_ballModifierInstance[i]; }
    // One frame of the modifiers as the level runs it.
    static void frame()
    {
        // The level's per-frame order: pre-update first, then ball collisions, then the modifier
        // updates that spend uses.
        CAIGame::PreUpdateBallModifiers();
        CAIGame::CollideBallsWithModifiers();
        CAIGame::UpdateBallModifiers();
    }
    // Rounds the length of the velocity, e.g. (0, -3584) gives 3584.
    static int speedOf(const CAIBall* b) { return int(std::lround(std::hypot(b->GetDx(), b->GetDy()))); }
};

TEST_F(Modifiers, ATurboDoesNotPushABallThatHitSomethingThisFrame)
{
    // A direction-0 turbo at (200, 200) px. The ball is 10 px below it, moving right at 2000.
    CAIGame::AddTurbo(4, 200 * 256, 200 * 256, 0, 1, 0);
    // With no collision this frame (-1) the turbo bends the ball upward and marks it in the turbo
    // area. After a collision (12) the velocity is left at (2000, 0) and the area flag stays off.
    for (int collision : {-1, 12}) {
        SCOPED_TRACE(collision);
        CAIBall* b = freeBall(200, 210, 2000, 0);
        b->m_lastCollision = collision;
        modifier(0).PerformBallTurbo(b);
        if (collision == -1) {
            EXPECT_LT(b->GetDy(), 0);  // bent upward, the turbo's way
            EXPECT_TRUE(b->IsInTurboArea());
        } else {
            EXPECT_EQ(b->GetDx(), 2000);
            EXPECT_EQ(b->GetDy(), 0);
            EXPECT_FALSE(b->IsInTurboArea());
        }
    }
}

TEST_F(Modifiers, AnAbsoluteTurboShootsABallWithinThirtyPixelsOutOfItsSide)
{
    // Direction 9 points right: (2, 0).
    CAIGame::AddTurbo(4, 300 * 256, 300 * 256, 9, 1, 1);
    const struct {
        int dx, dy;
    } kCases[] = {{10, 10}, {-29, 0}, {0, 30}, {25, 25}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.dx * 100 + c.dy);
        CAIBall* b = freeBall(300 + c.dx, 300 + c.dy, 0, -3584);
        modifier(0).PerformBallTurbo(b);
        const bool near = c.dx * c.dx + c.dy * c.dy < 900;
        if (near) {
            // A captured ball is moved 34 px right of the turbo's centre on its row and shot right
            // faster than 3500 with no vertical speed. A missed ball keeps its place and upward
            // speed.
            EXPECT_EQ(b->GetBallPosX(), 300 * 256 + 34 * 256);
            EXPECT_EQ(b->GetBallPosY(), 300 * 256);
            EXPECT_GT(b->GetDx(), 3500);
            EXPECT_EQ(b->GetDy(), 0);
        } else {
            EXPECT_EQ(b->GetBallPosX(), (300 + c.dx) * 256);
            EXPECT_EQ(b->GetDy(), -3584);
        }
    }
}

TEST_F(Modifiers, ATwoUseTurboDiesWhenItsSecondStretchEnds)
{
    // A circular turbo with id 4 at (200, 200) px, radius 17920 (70 px) and two uses.
    CAIGame::AddCircularBallModifier(4, 0, 200 * 256, 200 * 256, 17920, 0, 1, -1, 0, 2, 0);
    CAIObject& t = modifier(0);
    CAIBall* b = freeBall(200, 200);
    // stretch keeps the ball inside for the given frames, then moves it far out to (600, 600) px.
    // A use is spent on the first frame after leaving, not while inside.
    auto stretch = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            b->SetBallPosition(200 * 256, 200 * 256);
            b->m_lastCollision = -1;
            frame();
        }
        b->SetBallPosition(600 * 256, 600 * 256);
    };
    stretch(3);
    EXPECT_EQ(t.GetBallModifierTimesLeft(), 2);  // still inside: nothing spent
    frame();
    EXPECT_EQ(t.GetBallModifierTimesLeft(), 1);
    EXPECT_TRUE(t.IsBallModifierEnabled());
    stretch(2);
    EXPECT_TRUE(t.IsBallModifierEnabled());
    frame();
    EXPECT_FALSE(t.IsBallModifierEnabled());
    // Unlimited uses never run out.
    CAIGame::AddCircularBallModifier(5, 0, 200 * 256, 200 * 256, 17920, 0, 1, -1, 0, -1, 0);
    for (int i = 0; i < 3; ++i) {
        stretch(1);
        frame();
    }
    EXPECT_TRUE(modifier(1).IsBallModifierEnabled());
}

TEST_F(Modifiers, APushHeadOnAgainstASlowBallTurnsItAround)
{
    const struct {
        int vy, fy;
        bool reversed;
    } kCases[] = {{-2000, 1600, true}, {-4000, 1600, true}, {-5000, 1600, false}, {-2000, -1600, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.vy * 10000 + c.fy);
        CAIBall* b = freeBall(100, 100, 0, c.vy);
        CAIObject::ApplyForce(b, 0, c.fy);
        EXPECT_EQ(b->GetDy() > 0, c.reversed);
        EXPECT_EQ(b->GetDx(), 0);
    }
}

TEST_F(Modifiers, AVortexCannonCapturesWithinItsReachAndLaunchesAChargedBall)
{
    // A vortex cannon at (300, 300) px with interact mode 1.
    CAIGame::AddVortexCannon(9, 300 * 256, 300 * 256, 1);
    CAIObject& cannon = modifier(0);
    EXPECT_EQ(cannon.GetBallModifierInteractMode(), 1);
    // 90 px away: too far to be captured.
    CAIBall* b = freeBall(390, 300, 0, -3584);
    cannon.PerformVortexCannon(b);
    EXPECT_EQ(CAIGame::s_pCurVortexCannon, nullptr);
    EXPECT_FALSE(b->IsInVortexCanon());
    // 80 px away: captured, the cannon's sound starts.
    b = freeBall(380, 300, 0, -3584);
    clearRecords();
    cannon.PerformVortexCannon(b);
    EXPECT_EQ(CAIGame::s_pCurVortexCannon, &cannon);
    EXPECT_TRUE(b->IsInVortexCanon());
    EXPECT_EQ(sounds(), std::vector<int>{90});
    // Released after 700 ms of charge within 86.4 px: launched at 7680.
    const struct {
        int turbo, x;
        bool launched;
    } kCases[] = {{700, 380, true}, {600, 380, false}, {700, 387, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.turbo * 1000 + c.x);
        b = freeBall(c.x, 300, 0, -3584);
        b->m_turboTime = c.turbo;
        // Releasing clears the current cannon, so each case sets it again. With 700 ms of charge
        // at 80 px the ball leaves at 7680. With 600 ms, or at 87 px, it keeps its speed of 3584.
        CAIGame::s_pCurVortexCannon = &cannon;
        cannon.PerformBallModificationEnd(b);
        EXPECT_EQ(CAIGame::s_pCurVortexCannon, nullptr);
        EXPECT_NEAR(speedOf(b), c.launched ? 7680 : 3584, 2);
    }
}

TEST_F(Modifiers, TheCannonHoldsItsBallOnlyWhileThePlayerHolds)
{
    CAIGame::AddVortexCannon(9, 300 * 256, 300 * 256, 1);
    // 70 px from the cannon: close enough to count as over it.
    CAIBall* b = freeBall(370, 300, 0, -3584);
    // Automatic passing does nothing to a cannon: it needs the player's hold.
    frame();
    EXPECT_EQ(CAIGame::s_pCurVortexCannon, nullptr);
    EXPECT_TRUE(CAIGame::s_isAnyBallOverVortexCannon);
    // Held: the ball is captured and turns toward its orbit about the cannon.
    CAIGame::UserInteractBallModifiersHold();
    EXPECT_EQ(CAIGame::s_pCurVortexCannon, &modifier(0));
    EXPECT_TRUE(CAIGame::s_isAnyBallInVortexCannon);
    EXPECT_NE(b->GetDx(), 0);
    CAIGame::UserInteractBallModifiersRelease();
    EXPECT_EQ(CAIGame::s_pCurVortexCannon, nullptr);
}

TEST_F(Modifiers, ABallLetGoOverTheCannonTurnsToATargetPointBeforeABrick)
{
    CAIGame::AddVortexCannon(9, 300 * 256, 300 * 256, 1);
    CAIObject& cannon = modifier(0);
    // Heading straight up; a target point a little to the left, inside the aim cone.
    std::vector<int32_t> targets = {280 * 256, 100 * 256, -1};
    CAIGame::s_target = targets.data();
    CAIGame::s_targetCount = 1;
    CAIBall* b = freeBall(310, 300, 0, -3584);
    CAIGame::s_pCurVortexCannon = &cannon;
    cannon.PerformBallModificationEnd(b);
    EXPECT_LT(b->GetDx(), 0);
    EXPECT_NEAR(double(b->GetDx()) / b->GetDy(), (280.0 - 310) / (100 - 300), 0.02);
    CAIGame::s_targetCount = 0;
    CAIGame::s_target = nullptr;
}

TEST_F(Modifiers, TheCannonsButtonHasItsOwnSlotAndGoesWhenNoBallIsOver)
{
    // Touch lists 0 and 2 are both checked: the full-screen tap region goes in list 0, and the
    // cannon's button goes in list 2.
    const test::TouchRegistry registry;
    CAIGame::s_stateCurrent = STATE_INGAME;
    CAIGame::Touch_add_full_screen();
    ASSERT_EQ(CAIGame::s_touch_vector.data[0]->size(), 1u);
    CAIGame::AddVortexCannon(9, 300 * 256, 300 * 256, 1);
    freeBall(370, 300, 0, -3584);
    frame();
    ASSERT_TRUE(CAIGame::s_isAnyBallOverVortexCannon);
    modifier(0).PaintBallModifier();
    CAITouchObj* button = CAIObject::Vortex_button_TouchObj;
    ASSERT_NE(button, nullptr);
    // The button is the first entry of list 2, with key 39 and a non-zero slot.
    EXPECT_EQ(CAIGame::Touch_GetObjID(2, button), 0);
    EXPECT_EQ(button->m_key, 39);
    EXPECT_NE(button->m_slot, 0);
    // A second frame keeps the one button.
    frame();
    modifier(0).PaintBallModifier();
    EXPECT_EQ(CAIObject::Vortex_button_TouchObj, button);
    EXPECT_EQ(CAIGame::s_touch_vector.data[2]->size(), 1u);
    // The ball gone, the button goes, and the level's tap region stays.
    CAIGame::_nb_ball = 0;
    frame();
    modifier(0).PaintBallModifier();
    EXPECT_EQ(CAIObject::Vortex_button_TouchObj, nullptr);
    EXPECT_TRUE(CAIGame::s_touch_vector.data[2]->empty());
    EXPECT_EQ(CAIGame::s_touch_vector.data[0]->size(), 1u);
    EXPECT_EQ(CAIGame::Touch_Add_Button(0, 0, 0, CAITouchObj::RECT, 1, 1, 10, 10, -1, 7, 0), -1);  // still taken
}

TEST_F(Modifiers, TurboAndCannonRecordsFillTheTableUpToAHundred)
{
    std::vector<uint8_t> turbo(13, 0), cannon(9, 0);
    // The cannon's x is bytes 2 and 3 read low byte first: 44 + 1 × 256 = 300. Its byte 7 set to 0
    // leaves it disabled.
    turbo[0] = 45, turbo[1] = 4, turbo[2] = 100, turbo[4] = 50, turbo[7] = 3, turbo[9] = 1, turbo[11] = 1;
    cannon[0] = 47, cannon[1] = 5, cannon[2] = 44, cannon[3] = 1, cannon[4] = 60, cannon[7] = 0;
    CAIGame::ReadTurboInformations(turbo.data(), 0);
    CAIGame::ReadVortexCannonInformations(cannon.data(), 0);
    ASSERT_EQ(CAIGame::s_ballModifierCount, 2);
    EXPECT_EQ(modifier(0).GetBallModifierType(), 0);
    EXPECT_EQ(modifier(0).GetPositionX(), 100 * 256);
    // 17920 is 70 px in 256ths. The turbo comes in absolute, with direction 3 and unlimited uses.
    EXPECT_EQ(modifier(0).GetBallModifierRadius(), 17920);
    EXPECT_EQ(modifier(0).GetBallModifierDirection(), 3);
    EXPECT_TRUE(modifier(0).GetBallModifierAbsolute());
    EXPECT_EQ(modifier(0).GetBallModifierTimesLeft(), -1);
    EXPECT_EQ(modifier(1).GetBallModifierType(), 3);
    EXPECT_EQ(modifier(1).GetPositionX(), 300 * 256);
    EXPECT_FALSE(modifier(1).IsBallModifierEnabled());
    // A direction outside 0-11 drops the record.
    turbo[7] = 12;
    CAIGame::ReadTurboInformations(turbo.data(), 0);
    EXPECT_EQ(CAIGame::s_ballModifierCount, 2);
    // 120 mini turbos on top of the two records fill the table only up to kMaxBallModifiers.
    for (int i = 0; i < 120; ++i)
        CAIGame::AddMiniTurbo(0, 0, i % 12, true);
    EXPECT_EQ(CAIGame::s_ballModifierCount, CAIGame::kMaxBallModifiers);
    // The script switches them by editor id.
    CAIGame::SetBallModifierStateByOmbrelID(5, 1);
    EXPECT_TRUE(modifier(1).IsBallModifierEnabled());
}

TEST_F(Modifiers, AChangeBallBoxRecordTurnsTheBallsThatPassIntoItsKind)
{
    // Code 46, id 7, box (100, 200) px 48 x 24, then power index, value, enabled flag.
    const struct {
        int powerIndex, enabled;
        uint32_t power;
    } kCases[] = {{2, 1, CAIBall::POWER_FIRE}, {5, 1, CAIBall::POWER_FREEZER}, {7, 1, 0}, {9, 1, 0}, {2, 0, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.powerIndex * 10 + c.enabled);
        CAIGame::ClearBallModifiers();
        std::vector<uint8_t> box(17, 0);
        box[0] = 46, box[1] = 7, box[2] = 100, box[4] = 200, box[7] = 48, box[9] = 24;
        // Bytes 13 and 14 read low byte first give 0x07D0 = 2000 ms. Power index 2 gives fire and
        // 5 gives freezer; 7, 9, or a disabled box give neither.
        box[11] = uint8_t(c.powerIndex), box[13] = 0xD0, box[14] = 0x07, box[15] = uint8_t(c.enabled);
        CAIGame::ReadChangeBallBoxInformations(box.data(), 0);
        ASSERT_EQ(CAIGame::s_ballModifierCount, 1);
        EXPECT_EQ(modifier(0).GetBallModifierType(), 2);
        EXPECT_EQ(modifier(0).GetBallModifierOmbrelID(), 7);
        EXPECT_EQ(modifier(0).GetBallModifierChangedTime(), 2000);
        // (120, 210) px lies inside the 48 x 24 box at (100, 200).
        CAIBall* b = freeBall(120, 210);
        frame();
        b->UpdateChangeBallArea();
        EXPECT_EQ(b->m_powerUp & (CAIBall::POWER_FIRE | CAIBall::POWER_FREEZER), c.power);
        // Outside a ball keeps its change for the box's time.
        b->SetBallPosition(400 * 256, 600 * 256);
        frame();
        b->UpdateChangeBallArea();
        EXPECT_EQ(b->m_powerUp & (CAIBall::POWER_FIRE | CAIBall::POWER_FREEZER), c.power);
    }
}

TEST_F(Modifiers, ATurboSoundsOnceEveryThreeSeconds)
{
    // Sound 115 is recorded once in the 100 frames inside the turbo and again once 3000 ms have
    // passed.
    CAIGame::AddTurbo(4, 200 * 256, 200 * 256, 0, 1, 0);
    CAIBall* b = freeBall(200, 200);
    clearRecords();
    for (int f = 0; f < 100; ++f) {
        b->SetBallPosition(200 * 256, 200 * 256);
        b->m_lastCollision = -1;
        frame();
    }
    // 100 frames of 33 ms: at 0 and at 3003 ms.
    EXPECT_EQ(sounds(), (std::vector<int>{115, 115}));
}

TEST_F(Modifiers, AnEnabledTurboSparksWhereItIsUsed)
{
    CAIGame::AddTurbo(4, 200 * 256, 200 * 256, 0, 1, 0);
    CAIBall* b = freeBall(200, 200);
    clearRecords();
    // Sound records are cleared first, so the only effect is 113, placed at the turbo's own
    // position.
    modifier(0).PerformBallModification(b);
    ASSERT_EQ(effects(), std::vector<int>{113});
    EXPECT_EQ(s_events[0].x, modifier(0).m_x);
    EXPECT_EQ(s_events[0].y, modifier(0).m_y);
    // A switched-off turbo does not.
    CAIGame::SetBallModifierStateByOmbrelID(4, 0);
    clearRecords();
    modifier(0).PerformBallModification(b);
    EXPECT_TRUE(effects().empty());
}

}  // namespace
