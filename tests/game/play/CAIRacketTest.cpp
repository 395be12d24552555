// The racket: geometry by size and orientation, acceleration, the finger drag, recoil, the
// range tests for items and balls, the protagonist search and the bonus-effect slots.
#include "tests/game/play/ActorTestSupport.h"

#include "effects/EffectImpl.h"
#include "framework/CTouchPad.h"
#include "framework/GameInterface.h"
#include "game/controller/CGameLink.h"
#include "game/play/ScreenPos.h"

#include <memory>
#include <vector>

namespace {

struct Racket : test::ActorStatics {
    // A bottom racket at (x, y) travelling over the whole screen width.
    std::unique_ptr<CAIRacket> make(int orientation = 0, int type = 0, int x = 100000, int y = 200000)
    {
        auto r = std::make_unique<CAIRacket>(type, orientation, 0);
        r->SetPosition(x, y);
        r->SetLimits(0, 600 * 256, 0, 1024 * 256);
        return r;
    }
    static int world(int screenX) { return (screenX - Display_Border_Left()) * 256; }
    static int screenOf(int worldX) { return worldX / 256 + Display_Border_Left(); }
};

TEST_F(Racket, SpeedRunsUpInStepsToTheMaximum)
{
    auto r = make();
    std::vector<int> speeds;
    for (int i = 0; i < 11; ++i) {
        r->MoveRacket(1, 0);
        speeds.push_back(r->GetRacketSpeedX());
    }
    const std::vector<int> expected = {2304, 4608, 6912, 9216, 11520, 13824, 16128, 18432, 20736, 22016, 22016};
    EXPECT_EQ(speeds, expected);
    r->MoveRacket(0, 0);
    EXPECT_EQ(r->GetRacketSpeedX(), 22016);  // no direction keeps the speed
    r->MoveRacket(-1, 0);
    EXPECT_EQ(r->GetRacketSpeedX(), -2304);  // a turn starts again from the minimum
    for (int i = 0; i < 20; ++i)
        r->MoveRacket(-1, 0);
    EXPECT_EQ(r->GetRacketSpeedX(), -22016);
    r->m_speedX = 1000;  // the small step below 1792
    r->MoveRacket(1, 0);
    EXPECT_EQ(r->GetRacketSpeedX(), 2024);
    auto side = make(2);
    side->MoveRacket(1, -1);  // a side racket moves along y
    EXPECT_EQ(side->GetRacketSpeedX(), 0);
    EXPECT_EQ(side->GetRacketSpeedY(), -2304);
}

TEST_F(Racket, WidthsBySizeDrillAndGrowth)
{
    const struct {
        int size, growth;
        bool drill;
        int shl, half, px, halfPx;
    } cases[] = {
        {0, 0, false, 17280, 8640, 67, 33},   {3, 0, false, 30336, 15168, 118, 59},
        {5, 0, false, 33024, 16512, 129, 64}, {3, 0, true, 45568, 22784, 178, 89},
        {4, 2, false, 33024, 16512, 129, 64},  // growth stops at the largest size
        {1, 2, false, 30336, 15168, 118, 59},
    };
    for (const auto& c : cases) {
        auto r = make();
        r->SetRacketSize(c.size);
        r->SetDrillRacket(c.drill);
        CAIGame::s_nSuperRacketBiggerWidth = c.growth;
        EXPECT_EQ(r->GetRacketWidthSHL(), c.shl) << c.size;
        EXPECT_EQ(r->GetRacketWidth2SHL(), c.half) << c.size;
        EXPECT_EQ(r->GetRacketWidth(), c.px) << c.size;
        EXPECT_EQ(r->GetRacketWidth2(), c.halfPx) << c.size;
    }
    CAIGame::s_nSuperRacketBiggerWidth = 0;
    auto r = make();
    EXPECT_EQ(r->GetRacketShooterRange(), 30336 - 2560);
    EXPECT_EQ(r->GetRacketForceFieldSize(), 15168 - 384);
    r->SetRacketSize(5);
    r->MakeRacketBigger();
    EXPECT_EQ(r->GetRacketSize(), 5);
    r->SetRacketSize(0);
    r->MakeRacketSmaller();
    EXPECT_EQ(r->GetRacketSize(), 0);
    r->SetRacketSize(42);
    EXPECT_EQ(r->GetRacketSize(), 5);
}

TEST_F(Racket, BoxesAndSidePointsOfTheFourOrientations)
{
    const int x = 100000, y = 200000, w = 15168, t = 6144, o = 1000 + 1280;
    const struct {
        int orientation, left, right, top, bottom, nx, ny;
        int lx, ly, rx, ry, ox, oy;
    } cases[] = {
        {0, x - w, x + w, y, y + t, 0, -256, x - w, y, x + w, y, x - w + o, y},
        {1, x - w, x + w, y - t, y, 0, 256, x + w, y, x - w, y, x + w - o, y},
        {2, x, x + t, y - w, y + w, -256, 0, x, y + w, x, y - w, x, y + w - o},
        {3, x - t, x, y - w, y + w, 256, 0, x, y - w, x, y + w, x, y - w + o},
    };
    for (const auto& c : cases) {
        auto r = make(c.orientation);
        EXPECT_EQ(r->GetRacketLeft(), c.left) << c.orientation;
        EXPECT_EQ(r->GetRacketRight(), c.right) << c.orientation;
        EXPECT_EQ(r->GetRacketTop(), c.top) << c.orientation;
        EXPECT_EQ(r->GetRacketBottom(), c.bottom) << c.orientation;
        EXPECT_EQ(r->GetRacketCenterX(), (c.left + c.right) / 2) << c.orientation;
        EXPECT_EQ(r->GetRacketCenterY(), (c.top + c.bottom) / 2) << c.orientation;
        EXPECT_EQ(r->GetRacketNormalX(), c.nx) << c.orientation;
        EXPECT_EQ(r->GetRacketNormalY(), c.ny) << c.orientation;
        EXPECT_EQ(r->GetRacketLeftSideX(), c.lx) << c.orientation;
        EXPECT_EQ(r->GetRacketLeftSideY(), c.ly) << c.orientation;
        EXPECT_EQ(r->GetRacketRightSideX(), c.rx) << c.orientation;
        EXPECT_EQ(r->GetRacketRightSideY(), c.ry) << c.orientation;
        EXPECT_EQ(r->GetPositionOnRacketByOffsetX(1000), c.ox) << c.orientation;
        EXPECT_EQ(r->GetPositionOnRacketByOffsetY(1000), c.oy) << c.orientation;
        static constexpr int kFlags[4] = {0, 3, 7, 4};
        EXPECT_EQ(r->m_renderFlags, kFlags[c.orientation]);
    }
}

TEST_F(Racket, RecoilsNinePixelsAndComesBackOneAFrame)
{
    auto r = make();
    r->Reculate(5, -5);  // a single racket recoils away from its face whatever it is told
    EXPECT_EQ(r->GetRacketPosY(), 200000 + 9 * 256);
    EXPECT_EQ(r->m_recoiled, 1);
    r->UpdateReculation();
    r->UpdateReculation();
    EXPECT_EQ(r->GetRecoilOffset(), 7);
    r->Reculate();  // a second hit before it is back stops at 9
    EXPECT_EQ(r->GetRecoilOffset(), 9);
    EXPECT_EQ(r->GetRacketPosY(), 200000 + 9 * 256);
    for (int i = 0; i < 12; ++i)
        r->UpdateReculation();
    EXPECT_EQ(r->GetRecoilOffset(), 0);
    EXPECT_EQ(r->GetRacketPosY(), 200000);
    EXPECT_EQ(r->m_recoiled, 0);

    const struct {
        int orientation, dx, dy, px, py;
    } sides[] = {
        {1, 0, 0, 100000, 200000 - 9 * 256}, {2, 0, 0, 100000 + 9 * 256, 200000}, {3, 0, 0, 100000 - 9 * 256, 200000}};
    for (const auto& c : sides) {
        auto s = make(c.orientation);
        s->Reculate();
        EXPECT_EQ(s->GetRacketPosX(), c.px) << c.orientation;
        EXPECT_EQ(s->GetRacketPosY(), c.py) << c.orientation;
    }
    auto dbl = make(0, 1);
    dbl->Reculate();  // a double racket needs a direction
    EXPECT_EQ(dbl->GetRecoilOffset(), 0);
    dbl->Reculate(0, -1);
    EXPECT_EQ(dbl->GetRacketPosY(), 200000 - 9 * 256);
}

TEST_F(Racket, AFingerAboveTheLevelDragsNothing)
{
    const int top = Display_Border_Top();
    const struct {
        int y;
        bool drags;
    } cases[] = {{top - 1, false}, {top, false}, {top + 1, true}, {1000, true}};
    for (const auto& c : cases) {
        CAIRacket::OnClick(300, c.y, true);
        EXPECT_EQ(CAIRacket::IsRacketTouchDown(), c.drags) << c.y;
        EXPECT_EQ(CAIGame::s_racket_target_y, c.y);  // the point is stored all the same
        EXPECT_EQ(CAIRacket::OnMove(310, 500), c.drags) << c.y;
        CAIRacket::OnClick(0, 0, false);
        CAIRacket::UpdateDragTouchRect();
    }
    EXPECT_EQ(CAIGame::s_racket_target_x, 0);
    EXPECT_FALSE(CAIRacket::IsRacketTouchDragging());
    // The drag zone, set by the racket's construction, is inclusive on every side.
    const auto racket = make();
    EXPECT_TRUE(CAIRacket::IsTouchPointInTouchRect(0, 1024 - 80));
    EXPECT_TRUE(CAIRacket::IsTouchPointInTouchRect(600, 1024));
    EXPECT_FALSE(CAIRacket::IsTouchPointInTouchRect(601, 1000));
    EXPECT_FALSE(CAIRacket::IsTouchPointInTouchRect(10, 1024 - 81));
}

TEST_F(Racket, OnlyARacketInItsNormalStateAndNotUnderAutomaticHoldFollows)
{
    CAIGame::_rackets[0] = make().release();
    CAIRacket& r = *CAIGame::_rackets[0];
    CAIRacket::OnClick(300, 800, true);
    EXPECT_TRUE(r.IsRacketTouchHoulding());
    r.SetRacketState(CAIRacket::STATE_APPEARING);
    EXPECT_FALSE(r.IsRacketTouchHoulding());
    r.SetRacketState(CAIRacket::STATE_NORMAL);
    r.SetAutomaticMovement(0, 0);
    EXPECT_FALSE(r.IsRacketTouchHoulding());
    CAIRacket::OnClick(300, 800, false);  // lifting the finger ends the automatic hold
    CAIRacket::OnClick(300, 800, true);
    EXPECT_TRUE(r.IsRacketTouchHoulding());
}

TEST_F(Racket, LiftingOneOfTwoFingersHandsTheDragOver)
{
    ASSERT_EQ(&GameInterface(), &GameLink());  // the pad reaches the rackets through it
    CTouchPad pad;
    void* one = reinterpret_cast<void*>(intptr_t(1));
    void* two = reinterpret_cast<void*>(intptr_t(2));
    pad.PadTouchEvent(160, 240, one, 1);  // logical (300, 512)
    EXPECT_TRUE(CAIRacket::IsRacketTouchDown());
    EXPECT_EQ(CAIGame::s_racket_target_x, 300);
    pad.PadTouchEvent(64, 400, two, 1);  // logical (120, 853): only the first finger drives
    EXPECT_EQ(CAIGame::s_racket_target_x, 300);
    pad.PadUntouchEvent(160, 240, one, 1);
    EXPECT_TRUE(CAIRacket::IsRacketTouchDown());
    EXPECT_EQ(CAIGame::s_racket_target_x, 120);
    EXPECT_EQ(CAIGame::s_racket_target_y, 853);
    pad.PadMoveEvent(128, 400, two);
    EXPECT_EQ(CAIGame::s_racket_target_x, 240);
    EXPECT_TRUE(CAIRacket::IsRacketTouchDragging());
    pad.PadUntouchEvent(128, 400, two, 1);
    EXPECT_FALSE(CAIRacket::IsRacketTouchDown());
}

TEST_F(Racket, StopsExactlyOnTheFingerAndOnTheMirroredPointWhenInverted)
{
    const struct {
        bool inverted;
        int stop;
    } cases[] = {{false, world(400)}, {true, world(600 - 400)}};
    for (const auto& c : cases) {
        CAIGame::_rackets[0] = make(0, 0, world(300), 200000).release();
        CAIRacket& r = *CAIGame::_rackets[0];
        r.m_invertedTimer = c.inverted ? 10000 : 0;
        CAIRacket::OnClick(400, 900, true);
        int frames = 0;
        int last = r.GetRacketPosX();
        bool overshot = false;
        for (; frames < 40; ++frames) {
            const int towards = (CAIGame::s_racket_target_x > screenOf(r.GetRacketPosX())) ? 1 : -1;
            r.MoveRacket(towards, 0);
            r.UpdateRacket();
            overshot |= c.inverted ? r.GetRacketPosX() < c.stop : r.GetRacketPosX() > c.stop;
            last = r.GetRacketPosX();
            if (r.GetRacketSpeedX() == 0)
                break;
        }
        EXPECT_EQ(last, c.stop) << c.inverted;
        EXPECT_FALSE(overshot);
        EXPECT_EQ(r.GetRacketSpeedX(), 0);
        EXPECT_GT(frames, 2);
        r.MoveRacket(0, 0);
        r.UpdateRacket();
        EXPECT_EQ(r.GetRacketPosX(), c.stop);  // resting on the finger
        CAIRacket::OnClick(0, 0, false);
        delete CAIGame::_rackets[0];
        CAIGame::_rackets[0] = nullptr;
    }
}

// The racket pass pushes the racket by the side of the finger as it lies and the racket's step
// stops it on the finger's point, mirrored under inverted controls: both read the finger through
// the camera the same way, so the racket comes to rest wherever the camera stands.
TEST_F(Racket, ThePassBringsItToRestOnTheFingerWhereverTheCameraStands)
{
    const struct {
        int cameraX;
        bool inverted;
        int fingerX, stop;  // screen pixels
    } cases[] = {{0, false, 400, 400},       {0, true, 400, 200},          {40 * 256, false, 100, 100},
                 {40 * 256, true, 100, 500}, {-30 * 256, false, 520, 520}, {-30 * 256, true, 520, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cameraX / 256 << " " << c.inverted << " " << c.fingerX);
        CAIGame::s_cameraX = c.cameraX;
        CAIGame::_rackets[0] = make(0, 0, c.cameraX + world(300), 200000).release();
        CAIRacket& r = *CAIGame::_rackets[0];
        r.SetLimits(-1000 * 256, 1000 * 256, 0, 1024 * 256);
        r.m_invertedTimer = c.inverted ? 100000 : 0;
        CAIRacket::OnClick(c.fingerX, 900, true);
        EXPECT_EQ(FingerLevelX(), c.cameraX + world(c.fingerX));
        for (int frame = 0; frame < 60; ++frame) {
            CAIGame::InteractRackets();
            r.UpdateRacket();
        }
        EXPECT_EQ(r.GetRacketPosX(), c.cameraX + world(c.stop));
        CAIRacket::OnClick(0, 0, false);
        delete CAIGame::_rackets[0];
        CAIGame::_rackets[0] = nullptr;
    }
    CAIGame::s_cameraX = 0;
}

// The desktop's steer through the racket pass: held, it takes the racket to each wall, as far as
// a finger at the screen's edge does; a 100 ms tap nudges it a small step, the same at 30 and 60
// frames a second, and a held key speeds up to its top; inverted controls turn it.
TEST_F(Racket, TheSteerReachesTheWallsAsTheFingerDoesAndATapIsASmallStep)
{
    auto run = [](CAIRacket& r, double steer, int frames, int ms) {
        CAIGame::_timeElapsed = ms;
        CAIGame::s_steer = steer;
        for (int f = 0; f < frames; ++f) {
            CAIGame::InteractRackets();
            r.UpdateRacket();
        }
        CAIGame::s_steer = 0;
        CAIGame::InteractRackets();  // let go: the ramp starts again
        r.UpdateRacket();
        CAIGame::_timeElapsed = 33;
    };
    auto fresh = [this](int x) -> CAIRacket& {
        delete CAIGame::_rackets[0];
        CAIGame::_rackets[0] = make(0, 0, x, 200000).release();
        return *CAIGame::_rackets[0];
    };
    const int leftWall = 0, rightWall = 600 * 256;
    // Reach: two seconds held each way, against a finger held at each edge of the screen.
    const struct {
        double steer;
        int fingerX;
        int edge;  // the racket side that meets the wall
    } reach[] = {{1, Screen_Width() - 1, rightWall}, {-1, 0, leftWall}};
    for (const auto& c : reach) {
        CAIRacket& keys = fresh(world(300));
        run(keys, c.steer, 60, 33);
        EXPECT_EQ(c.steer > 0 ? keys.GetRacketRight() : keys.GetRacketLeft(), c.edge) << c.steer;
        const int keysReach = keys.GetRacketPosX();  // the racket goes with the next one
        CAIRacket& finger = fresh(world(300));
        CAIRacket::OnClick(c.fingerX, 900, true);
        run(finger, 0, 60, 33);
        CAIRacket::OnClick(0, 0, false);
        EXPECT_EQ(finger.GetRacketPosX(), keysReach) << "the keys reach as far as the finger";
    }

    // A tap of about 100 ms: a small step, well under a quarter of the racket, whatever the frame.
    const int width = fresh(world(300)).GetRacketWidth();
    const struct {
        int frames, ms;
    } taps[] = {{3, 33}, {6, 16}, {12, 8}};
    for (const auto& t : taps) {
        CAIRacket& r = fresh(world(300));
        run(r, 1, t.frames, t.ms);
        const int step = (r.GetRacketPosX() - world(300)) / 256;
        EXPECT_GE(step, 15) << t.ms << " ms frames";
        EXPECT_LE(step, 30) << t.ms << " ms frames";
        EXPECT_LT(step, width / 4) << t.ms << " ms frames";
    }
    // Held, each frame's step grows to the top speed's and stays there.
    CAIRacket& held = fresh(world(100));
    held.SetLimits(-100000 * 256, 100000 * 256, 0, 1024 * 256);
    CAIGame::s_steer = 1;
    std::vector<int> steps;
    for (int f = 0, x = held.GetRacketPosX(); f < 20; ++f) {
        CAIGame::InteractRackets();
        held.UpdateRacket();
        steps.push_back((held.GetRacketPosX() - x) / 256);
        x = held.GetRacketPosX();
    }
    CAIGame::s_steer = 0;
    CAIGame::InteractRackets();
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_GE(steps[i], steps[i - 1] - 1) << testing::PrintToString(steps);  // a pixel of rounding
    EXPECT_LE(steps.front(), 5);
    EXPECT_NEAR(steps.back(), 1.2 * 33, 1) << "the top: about a screen in half a second";
    // Inverted controls: the steer right moves it left.
    CAIRacket& inverted = fresh(world(300));
    inverted.m_invertedTimer = 100000;
    run(inverted, 1, 3, 33);
    EXPECT_LT(inverted.GetRacketPosX(), world(300) - 15 * 256);
}

TEST_F(Racket, LimitsStopTheRacketAndEndTheAutomaticMove)
{
    auto r = make(0, 0, world(300), 200000);
    r->SetLimits(world(250), world(350), 0, 1024 * 256);
    for (int i = 0; i < 10; ++i) {
        r->MoveRacket(1, 0);
        r->UpdateRacket();
    }
    EXPECT_EQ(r->GetRacketRight(), world(350));
    EXPECT_EQ(r->GetRacketSpeedX(), 0);
    r->SetLimits(0, 600 * 256, 0, 1024 * 256);
    r->SetAutomaticMovement(world(320), 200000);
    for (int i = 0; i < 10 && r->IsAutomaticMoving(); ++i) {
        r->MoveRacket(0, 0);
        r->UpdateRacket();
    }
    EXPECT_FALSE(r->IsAutomaticMoving());
    EXPECT_EQ(r->GetRacketPosX(), world(320));
    // Without a key or a finger the racket stops.
    r->m_speedX = 5000;
    r->UpdateRacketSpeed();
    EXPECT_EQ(r->GetRacketSpeedX(), 0);
}

TEST_F(Racket, ItemRangeOfALeftSideRacket)
{
    // A left-side racket (orientation 3) at x = 100 px, travelling over y 200 to 600 px.
    auto r = make(3, 0, 100 * 256, 400 * 256);
    r->SetLimits(0, 600 * 256, 200 * 256, 600 * 256);
    const int w = 20 * 256, h = 20 * 256;
    const struct {
        int x, y, direction;
        bool drop, fall;
    } cases[] = {
        {300 * 256, 300 * 256, 2, true, true},            // to its right, within its span
        {50 * 256, 300 * 256, 2, false, false},           // behind it
        {100 * 256, 300 * 256, 2, false, false},          // level with its face
        {(100 + 600) * 256, 300 * 256, 2, false, false},  // a screen width away
        {300 * 256, 590 * 256, 2, false, true},           // half out of its span: falls, not dropped
        {300 * 256, 610 * 256, 2, false, false},          // out of its span
        {300 * 256, 300 * 256, 3, false, false},          // falling right: away from it
        {300 * 256, 300 * 256, 1, false, false},          // falling down
        {300 * 256, 300 * 256, 7, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r->ItemIsInRangeToDrop(c.x, c.y, w, h, c.direction), c.drop) << c.x / 256 << "," << c.y / 256;
        EXPECT_EQ(r->ItemIsInRangeToFall(c.x, c.y, w, h, c.direction), c.fall) << c.x / 256 << "," << c.y / 256;
    }
    auto bottom = make(0, 0, 300 * 256, 900 * 256);
    EXPECT_TRUE(bottom->ItemIsInRangeToFall(280 * 256, 400 * 256, w, h, 1));
    EXPECT_FALSE(bottom->ItemIsInRangeToFall(280 * 256, 400 * 256, w, h, 0));
    auto dbl = make(1, 1, 300 * 256, 900 * 256);  // a double racket faces both ways
    EXPECT_TRUE(dbl->ItemIsInRangeToFall(280 * 256, 400 * 256, w, h, 1));
}

TEST_F(Racket, BallBehindAndLastRacketTouched)
{
    auto r = make();  // top edge at y = 200000
    CAIBall ball(100000, 0, 0, 0, 0);
    const struct {
        int type, y, dy;
        bool behind;
    } cases[] = {
        {0, 200000 + 3585, 0, true},     {0, 200000 + 3584, 0, false},          {1, 200000 + 3585, 100, true},
        {1, 200000 + 3585, -100, false}, {1, 200000 + 6144 - 3585, -100, true},
    };
    for (const auto& c : cases) {
        r->SetRacketType(c.type);
        ball.SetBallPosition(100000, c.y);
        ball.SetVelocity(0, c.dy);
        EXPECT_EQ(r->isBallBehind(&ball), c.behind) << c.type << " " << c.y;
    }
    CAIGame::s_lastRacket = nullptr;
    ball.SetBallPosition(100000, 200000 - 7680);
    r->CheckRacketRol(&ball);
    EXPECT_EQ(CAIGame::s_lastRacket, nullptr);  // 30 px is not near
    ball.SetBallPosition(100000, 200000 - 7679);
    r->CheckRacketRol(&ball);
    EXPECT_EQ(CAIGame::s_lastRacket, r.get());
}

TEST_F(Racket, ProtagonistIsTheFirstActiveOverlappingPlayersRacket)
{
    auto* other = make(0, 0, 100000, 200000).release();
    auto* disabled = make(0, 0, 100000, 200000).release();
    auto* mine = make(0, 0, 100000, 200000).release();
    disabled->SetProtagonist(true);
    disabled->Disable();
    mine->SetProtagonist(true);
    CAIGame::_rackets[0] = other;
    CAIGame::_rackets[1] = disabled;
    CAIGame::_rackets[5] = mine;
    EXPECT_EQ(CAIRacket::GetProtagonist(0, 0, 100000 - 15168, 200000), mine);  // touching counts
    EXPECT_EQ(CAIRacket::GetProtagonist(0, 0, 100000 - 15169, 200000), nullptr);
    EXPECT_EQ(CAIRacket::GetProtagonist(), mine);
    CAIGame::s_cameraY = 300000;
    EXPECT_EQ(CAIRacket::GetProtagonist(), nullptr);
}

TEST_F(Racket, BonusEffectSlotsKeepEightAndReplaceTheFirst)
{
    auto r = make();
    std::vector<std::unique_ptr<EffectImpl>> effects;
    for (int i = 0; i < 9; ++i)
        effects.push_back(std::make_unique<EffectImpl>());
    r->SetBonusEffect(nullptr);
    EXPECT_EQ(r->m_bonusEffects[0], nullptr);
    for (int i = 0; i < 8; ++i)
        r->SetBonusEffect(effects[size_t(i)].get());
    r->SetBonusEffect(effects[3].get());  // already held
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r->m_bonusEffects[i], effects[size_t(i)].get());
    r->SetBonusEffect(effects[8].get());
    EXPECT_EQ(r->m_bonusEffects[0], effects[8].get());
}

TEST_F(Racket, StatesAndReset)
{
    auto r = make();
    EXPECT_TRUE(r->IsEnabled());
    r->Kill();
    EXPECT_TRUE(r->IsKilled());
    EXPECT_FALSE(r->IsEnabled());
    EXPECT_EQ(r->m_notNormal, 1);
    r->SetRacketSize(5);
    r->SetInitialSize(2);
    r->AddBallInRacket();
    r->m_invertedTimer = 500;
    r->RacketResetValues();
    EXPECT_EQ(r->GetRacketState(), 0);
    EXPECT_EQ(r->m_notNormal, 0);
    EXPECT_EQ(r->GetRacketSize(), 2);
    EXPECT_EQ(r->GetBallsInRacket(), 0);
    EXPECT_FALSE(r->IsInvertedControls());
    r->Disable();
    EXPECT_TRUE(r->IsInactive());
    r->m_speedX = 4000;
    r->UpdateRacket();  // an inactive racket is not updated
    EXPECT_EQ(r->GetRacketPosX(), 100000);
    EXPECT_EQ(CAIRacket::k_boostAccelerationFactor, 51);
    EXPECT_EQ(CAIRacket::k_boostRestorePositionFactor, 77);
}

}  // namespace
