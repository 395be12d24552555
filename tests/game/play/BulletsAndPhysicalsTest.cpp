// Bullets and physical objects: a laser ends on the brick it hits, a melter fuses two bricks of
// one material and flies past others, a force wave widens and ends on a ball; the heavy load
// falls, gathers force, rests and crushes; the collectable star flies to a near ball.
#include "tests/game/play/ItemTestSupport.h"

namespace {

struct Bullets : test::ItemLevel {
    void SetUp() override
    {
        ItemLevel::SetUp();
        CAIGame::_materials_stats.data[19].data[1] = 1000;
        m_strong = addTemplate(2, 9, 19, 0);
        m_plain = addTemplate(2, 1, 0, 0);
        m_other = addTemplate(2, 2, 2, 0);
        addTemplate(0, 3, 1, 0);  // the merged row of material 0
        level(20, 40);
    }
    // One bullet of `type` flying up from (x, y) in 1/256 px.
    CAIObject* fire(int type, int x, int y, int w = 3072, int h = 3072)
    {
        CAIObject* b = CAIGame::_bullets_instance[0];
        int p[17] = {};
        p[0] = type, p[10] = 1, p[12] = 0, p[13] = -6144, p[14] = 0, p[16] = 0;
        b->SetObject(CAIObject::KIND_BULLET, x, y, p, -1);
        b->SetBulletSize(w, h);
        b->UpdateCollisionPosition();
        return b;
    }
    int m_strong = -1, m_plain = -1, m_other = -1;
};

TEST_F(Bullets, ALaserEndsOnTheFirstBrickItMeets)
{
    CAIBrick* target = place(5, 5, 1, 1, m_strong);
    CAIObject* laser = fire(0, 5 * 6144 + 3072, 6 * 6144 + 1000);  // 24 px below, one frame away
    CAIGame::_timeElapsed = 33;
    CAIGame::UpdateBullets();
    EXPECT_EQ(laser->m_kind, CAIObject::KIND_FREE);
    EXPECT_LT(target->GetStrength(), 1000);
    const int strength = target->GetStrength();
    CAIGame::UpdateBullets();
    EXPECT_EQ(target->GetStrength(), strength);  // hit once
    EXPECT_EQ(CAIGame::s_bulletCount, 0);

    CAIObject* free = fire(0, 15 * 6144, 20 * 6144);
    CAIGame::UpdateBullets();
    EXPECT_EQ(free->m_kind, CAIObject::KIND_BULLET);  // nothing there: flies on 24 px
    EXPECT_EQ(free->m_y, 20 * 6144 - 6082);
    EXPECT_EQ(CAIGame::s_bulletCount, 1);
    free->m_y = -100000;
    free->UpdateCollisionPosition();
    CAIGame::UpdateBullets();
    EXPECT_EQ(free->m_kind, CAIObject::KIND_FREE);  // out of the view
}

TEST_F(Bullets, AMelterFusesTwoBricksOfOneMaterial)
{
    CAIBrick* a = place(4, 10, 1, 1, m_plain);
    CAIBrick* b = place(5, 10, 1, 1, m_plain);
    const int ga = a->m_groupIndex, gb = b->m_groupIndex;
    const int step = 6082;  // 24 px a reference frame, over 33 ms
    CAIObject* melter = fire(1, 4 * 6144 + 3072, 10 * 6144 + 3072 + step);
    CAIGame::_timeElapsed = 33;
    CAIGame::UpdateBullets();
    EXPECT_EQ(melter->GetParameter(5), gb);
    EXPECT_EQ(melter->GetParameter(6), ga);
    EXPECT_EQ(sounds(), std::vector<int>{116});
    for (int i = 0; i < 3; ++i)
        CAIGame::UpdateBullets();  // the timer passes 100 ms: merged
    EXPECT_EQ(melter->GetMelterMergedGroup(), ga);
    EXPECT_EQ(CAIGame::_groups[gb], nullptr);
    EXPECT_EQ(CAIGame::_groups[ga]->GetBrickWidth(), 2 * 6144);
    for (int i = 0; i < 4; ++i)
        CAIGame::UpdateBullets();
    EXPECT_EQ(melter->m_kind, CAIObject::KIND_FREE);  // gone at 0

    CAIGame::InitBullets();
    place(10, 10, 1, 1, m_plain);
    place(11, 10, 1, 1, m_other);
    CAIObject* past = fire(1, 10 * 6144 + 3072, 10 * 6144 + 3072 + step);
    CAIGame::UpdateBullets();
    EXPECT_EQ(past->GetParameter(5), -1);  // different materials: no pair
    EXPECT_EQ(past->GetMelterTimer(), 200);
    EXPECT_EQ(past->m_kind, CAIObject::KIND_BULLET);
}

TEST_F(Bullets, AForceWaveWidensPassesBricksAndEndsOnABall)
{
    place(5, 20, 2, 1, m_strong);
    CAIObject* wave = fire(2, 6 * 6144, 21 * 6144, 20000, 7680);
    const int speed = wave->GetBulletForceWaveExpandSpeed();
    CAIGame::_timeElapsed = 33;
    CAIGame::UpdateBullets();
    EXPECT_EQ(wave->m_kind, CAIObject::KIND_BULLET);
    EXPECT_EQ(wave->GetBulletCollisionW(), 20000 + CAIGame::FrameScale(speed));
    CAIBall* b = ball(wave->m_x, wave->m_y - 6082 + 2000);  // inside the wave after its next move
    b->SetVelocity(1000, 2000);
    CAIGame::_nb_ball = 1;
    CAIGame::UpdateBullets();
    EXPECT_EQ(wave->m_kind, CAIObject::KIND_FREE);
    EXPECT_LT(b->GetDy(), 0);  // sent up, the wave's way
}

TEST_F(Bullets, AForceWaveLeavesABallThatHitSomethingElseThisFrame)
{
    // last collision this frame | knocked up the wave's way
    const struct {
        int lastCollision;
        bool knocked;
    } cases[] = {{-1, true}, {570, false}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastCollision);
        CAIObject* wave = fire(2, 6 * 6144, 21 * 6144, 20000, 7680);
        CAIGame::_timeElapsed = 33;
        CAIBall* b = ball(wave->m_x, wave->m_y - 6082 + 2000);  // inside the wave after its next move
        b->SetVelocity(1000, 2000);
        b->m_lastCollision = c.lastCollision;
        CAIGame::_nb_ball = 1;
        CAIGame::UpdateBullets();
        EXPECT_EQ(b->GetDy() < 0, c.knocked);
        wave->m_kind = CAIObject::KIND_FREE;
    }
}

TEST_F(Bullets, TheHeavyLoadFallsRestsAndCrushes)
{
    CAIGame::AddPhisical(21, 3, 2, 2, 2);
    CAIObject* load = CAIGame::_phisical_instances[0];
    CAIGame::_timeElapsed = 33;  // 5 px a frame and 3 force
    for (int i = 0; i < 3; ++i)
        CAIGame::UpdatePhisicals();
    EXPECT_EQ(load->GetParameter(1), 2 * 6144 + 3 * 1267);
    EXPECT_EQ(load->GetPhisicalForce(), 9);

    // Over one full cell and one empty one it rests, snapped to the grid, and crushes the brick.
    CAIGame::InitItems();
    CAIGame::ClearPhisicals();
    CAIBrick* under = place(3, 6, 1, 1, m_plain);
    CAIGame::AddPhisical(21, 3, 4, 2, 2);
    load = CAIGame::_phisical_instances[0];
    load->m_params.data[1] = 4 * 6144 + 700;
    load->m_params.data[6] = 40;
    CAIGame::UpdatePhisicals();
    EXPECT_EQ(load->GetParameter(1), 4 * 6144);
    EXPECT_LT(load->GetPhisicalForce(), 40);
    EXPECT_TRUE(under->IsVanishing() || CAIGame::_groups[under->m_groupIndex] == nullptr || under->GetStrength() < 15);

    // A racket under it dies.
    clearRecords();
    racket(0, 4 * 6144, 6 * 6144 - 100);
    CAIGame::_nb_ball = 0;
    CAIGame::UpdatePhisicals();
    const std::vector<int> s = sounds();
    EXPECT_NE(std::find(s.begin(), s.end(), 105), s.end());
    EXPECT_EQ(CAIGame::_nrPhisical, 0);  // destroyed with it
}

TEST_F(Bullets, ABallBreaksAFallingHeavyLoadAndBouncesOffAResting)
{
    for (const bool falling : {true, false}) {
        SCOPED_TRACE(falling);
        CAIGame::ClearPhisicals();
        CAIGame::InitItems();
        clearRecords();
        CAIGame::AddPhisical(21, 3, 8, 2, 1);
        CAIObject* load = CAIGame::_phisical_instances[0];
        load->m_currentAnim = falling ? 2 : 1;  // the falling or the idle animation (no sprite here)
        // A ball coming up under it.
        CAIBall* b = ball(4 * 6144 + 3072, load->GetParameter(1) + load->GetParameter(3) + 1500);
        b->SetBallState(CAIBall::STATE_FREE);
        b->m_prevX = b->m_x, b->m_prevY = b->m_y + 3000;
        b->m_lastBrick = -1;
        b->SetSpeed(2560);
        clearRecords();
        EXPECT_EQ(CAIGame::computeCollisions(b, 1), 576);
        const std::vector<int> s = sounds();
        // Once: both of the ball's upper corners name the load, and a broken load takes no second hit.
        const bool broke = std::count(s.begin(), s.end(), 105) == 1;
        const bool bounced = std::any_of(s.begin(), s.end(), [](int id) { return id >= 108 && id <= 110; });
        EXPECT_EQ(broke, falling);
        EXPECT_EQ(bounced, !falling);  // the ball's own bounce sound
        EXPECT_EQ(load->IsCollected(), falling);
    }
}

TEST_F(Bullets, TheStarFliesToANearBallAndIsCollected)
{
    CAIGame::AddPhisical(29, 5, 5, 1, 1);
    CAIObject* star = CAIGame::_phisical_instances[0];
    const int sx = star->GetParameter(0), sy = star->GetParameter(1);
    CAIBall* b = poolBall(sx + 70 * 256, sy);
    b->SetBallState(1);
    CAIGame::_timeElapsed = 33;
    CAIGame::UpdatePhisicals();
    EXPECT_EQ(star->GetPhisicalState(), 1);  // 70 px: too far
    b->SetBallPosition(sx + 60 * 256, sy);
    CAIGame::UpdatePhisicals();
    EXPECT_EQ(star->GetPhisicalState(), 2);
    int frames = 0;
    while (CAIGame::_nrPhisical > 0 && frames < 100) {
        CAIGame::UpdatePhisicals();
        ++frames;
    }
    EXPECT_LT(frames, 20);
    EXPECT_EQ(sounds(), std::vector<int>{114});
}

TEST_F(Bullets, TheStarKeepsToItsBallWhenAnotherIsLost)
{
    CAIGame::AddPhisical(29, 5, 5, 1, 1);
    CAIObject* star = CAIGame::_phisical_instances[0];
    const int sx = star->GetParameter(0), sy = star->GetParameter(1);
    CAIBall* lost = poolBall(sx + 300 * 256, sy + 300 * 256);
    CAIBall* far = poolBall(sx - 400 * 256, sy);
    CAIBall* near = poolBall(sx + 60 * 256, sy);
    for (CAIBall* b : {lost, near, far})
        b->SetBallState(1);
    CAIGame::_timeElapsed = 33;
    CAIGame::UpdatePhisicals();
    ASSERT_EQ(star->GetPhisicalState(), 2);
    // The first ball goes: the last of the list, the chased one, takes its place.
    CAIGame::DestroyBall(0);
    ASSERT_EQ(CAIGame::_ball[0], near);
    const int before = star->GetParameter(0);
    CAIGame::UpdatePhisicals();
    EXPECT_GT(star->GetParameter(0), before);  // still towards the near ball, on the right
    // The chased ball lost in turn: the star waits for a ball again.
    CAIGame::DestroyBall(0);
    CAIGame::UpdatePhisicals();
    EXPECT_EQ(star->GetPhisicalState(), 1);
}

}  // namespace
