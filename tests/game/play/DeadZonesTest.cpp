// Dead zones: the band a ball is lost in (by the side it moves towards, edges not counting), the
// zones tested by mode, and the switch by editor id reaching the first zone only.
#include "tests/game/play/ActorTestSupport.h"
#include "tests/game/play/BrickTestSupport.h"
#include "tests/support/TempDir.h"

#include "framework/Trace.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIBrick.h"

#include <vector>

namespace {

// Depth of the band, inside a zone's edge, where a moving ball counts as lost. The cases below
// probe both ends: y + 1 is inside the top band, while y and y + kBand are both outside it, so
// neither end of the band counts.
constexpr int kBand = 7372;

// Each test starts with the ball pool built but no live balls, no protagonist and an empty zone
// table. Mode 9 is the default here: the mode test below needs it for zone 1 to be tested at all.
struct DeadZones : test::ActorStatics {
    void SetUp() override
    {
        test::ActorStatics::SetUp();
        CAIBall::InitDeadLockSystem();
        CAIGame::CreateBalls();
        CAIGame::_nb_ball = 0;
        CAIGame::s_protagonistBall = nullptr;
        CAIGame::_game_mode = 9;
        std::memset(CAIGame::s_deadZone, 0, sizeof CAIGame::s_deadZone);
        CAIGame::s_deadZoneCount = 0;
    }
    void TearDown() override
    {
        CAIGame::ClearBalls();
        CAIGame::_nb_ball = 0;
        CAIGame::s_deadZoneCount = 0;
        test::ActorStatics::TearDown();
    }
    // A zone of 100 x 100 px at (100, 500), facing `direction`.
    static int zone(int direction, int id = 0, bool enabled = true)
    {
        // AddDeadZone takes position and size in px * 256, a start value, the editor id and an
        // enabled flag. The direction is not an argument, so it is written into the new zone
        // afterwards.
        CAIGame::AddDeadZone(100 * 256, 500 * 256, 100 * 256, 100 * 256, 0, id, enabled);
        // AddDeadZone appends to the table, so the zone just added sits at the last index.
        const int z = CAIGame::s_deadZoneCount - 1;
        CAIGame::SetDeadZoneField(z, CAIGame::DZ_DIRECTION, direction);
        return z;
    }
    // The pooled ball is put back into free play and given its place and velocity again. It is
    // also appended to _ball, because UpdateDeadZones only looks at the balls counted in _nb_ball.
    static CAIBall* freeBall(int x, int y, int dx, int dy)
    {
        CAIBall* b = CAIGame::GetBall(x, y, dx, dy, 0);
        b->SetBallState(CAIBall::STATE_FREE);
        b->SetBallPosition(x, y);
        b->SetVelocity(dx, dy);
        CAIGame::_ball[CAIGame::_nb_ball++] = b;
        return b;
    }
};

// The direction picks the axis and the velocity picks the band. With direction 0, a ball moving up
// is lost near the top edge and a ball moving down near the bottom edge. With direction 2, the
// left and right bands are used instead, chosen by the sign of dx.
TEST_F(DeadZones, TheBandOnTheSideTheBallMovesTowards)
{
    const int x = 100 * 256, y = 500 * 256, w = 100 * 256, h = 100 * 256, mid = 150 * 256, midY = 550 * 256;
    const struct {
        const char* why;
        int direction, bx, by, dx, dy;
        bool lost;
    } cases[] = {
        {"top band, moving up", 0, mid, y + 1, 0, -100, true},
        {"top band edge", 0, mid, y, 0, -100, false},
        {"top band far edge", 0, mid, y + kBand, 0, -100, false},
        {"below the top band", 0, mid, y + kBand + 1, 0, -100, false},
        {"bottom band, moving down", 0, mid, y + h - 1, 0, 100, true},
        {"top band, moving down", 0, mid, y + 1, 0, 100, false},
        {"left band, side zone", 2, x + 1, midY, -100, 0, true},
        {"left band edge", 3, x + kBand, midY, -100, 0, false},
        {"right band, moving right", 2, x + w - 1, midY, 100, 0, true},
        {"outside sideways", 0, x, y + 1, 0, -100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Emptying the table puts each case's zone at index 0, so earlier cases add no zones that
        // could interfere.
        CAIGame::s_deadZoneCount = 0;
        const int z = zone(c.direction);
        CAIBall ball(c.bx, c.by, c.dx, c.dy, 0);
        // The ball is built directly and never added to _ball. Only BallInDeadZone for this single
        // zone is under test here.
        EXPECT_EQ(CAIGame::BallInDeadZone(&ball, z), c.lost);
    }
}

TEST_F(DeadZones, BallsAreLostInActiveZonesTestedByMode)
{
    test::TempDir dir;
    TraceOpen((dir.path() / "trace").string());
    // Zone 0 has id 1 and spans (100, 500)-(200, 600) px. Zone 1 has id 2 and covers the top 100
    // px strip. The ball at y 10 px, moving up, lies inside zone 1's top band.
    zone(0, 1);
    CAIGame::AddDeadZone(0, 0, 600 * 256, 100 * 256, 0, 2, true);  // zone 1, direction 0
    freeBall(150 * 256, 501 * 256, 0, -100);
    freeBall(300 * 256, 10 * 256, 0, -100);
    freeBall(160 * 256, 502 * 256, 0, -100);
    CAIGame::_game_mode = 5;
    CAIGame::UpdateDeadZones();
    EXPECT_EQ(CAIGame::_nb_ball, 1);  // both balls of zone 0 lost, zone 1 not tested
    // The survivor started in slot 1 and now sits in slot 0, so losing balls compacts _ball.
    EXPECT_EQ(CAIGame::_ball[0]->GetBallPosY(), 10 * 256);
    CAIGame::_game_mode = 9;
    // Disabling by editor id 2 switches zone 1 off, so its ball survives even though mode 9 tests
    // that zone. Turning the zone back on loses the ball.
    CAIGame::SetDeadZoneStateByOmbrelId(2, 0);
    CAIGame::UpdateDeadZones();
    EXPECT_EQ(CAIGame::_nb_ball, 1);  // zone 1 inactive
    CAIGame::SetDeadZoneStateByOmbrelId(2, 1);
    CAIGame::UpdateDeadZones();
    EXPECT_EQ(CAIGame::_nb_ball, 0);
    TraceOpen("");
}

TEST_F(DeadZones, ABallLostInAZoneFlashesOnTheZonesEdgeAndWhereItWasFreed)
{
    // Zone 100 x 100 px at (100, 500): the effect on the edge the zone's side names.
    const struct {
        int direction, x, y;
    } kCases[] = {{0, 150, 500}, {1, 150, 600}, {2, 100, 540}, {3, 200, 540}};
    // The list is static because s_observer takes a lambda that captures nothing.
    static std::vector<std::vector<int>> seen;
    CAIBrick::s_observer = [](int event, int id, int x, int y) {
        if (event == CAIBrick::EVENT_EFFECT)
            seen.push_back({id, x / 256, y / 256});
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.direction);
        CAIGame::s_deadZoneCount = 0;
        seen.clear();
        zone(c.direction);
        // Inside the band the ball moves towards: the zone's top, or its left side.
        const bool across = c.direction >= 2;
        const int bx = across ? 101 : 150, by = across ? 540 : 501;
        const int dx = across ? -100 : 0, dy = across ? 0 : -100;
        freeBall(bx * 256, by * 256, dx, dy);
        CAIGame::UpdateDeadZones();
        // ASSERT stops this case here when the ball is not lost, so the effect list is not
        // compared.
        ASSERT_EQ(CAIGame::_nb_ball, 0);
        const int x = across ? c.x : bx, y = across ? by : c.y;
        EXPECT_EQ(seen, (std::vector<std::vector<int>>{{20, x, y}, {33, bx, by}}));
    }
    CAIBrick::s_observer = nullptr;
}

TEST_F(DeadZones, StartStateAndTheFirstZoneOfAnIdOnly)
{
    // Zones 0 and 1 both carry id 4. Zone 2 is off because of its start value of 1, and zone 3 is
    // off because it is disabled.
    zone(0, 4);
    zone(0, 4);
    CAIGame::AddDeadZone(0, 0, 10, 10, 1, 5, true);  // a start-inactive value keeps it off
    CAIGame::AddDeadZone(0, 0, 10, 10, 0, 6, false);
    EXPECT_EQ(CAIGame::GetDeadZoneState(2), 0);
    EXPECT_EQ(CAIGame::GetDeadZoneState(3), 0);
    // Only zone 0, the first zone with id 4, is switched off; zone 1 keeps state 1.
    CAIGame::SetDeadZoneStateByOmbrelId(4, 0);
    EXPECT_EQ(CAIGame::GetDeadZoneState(0), 0);
    EXPECT_EQ(CAIGame::GetDeadZoneState(1), 1);
    for (int i = 0; i < 20; ++i)
        CAIGame::AddDeadZone(0, 0, 10, 10, 0, 7, true);
    // The table holds 12 zones. After the 4 zones above, only 8 of these 20 are stored and the
    // rest are dropped.
    EXPECT_EQ(CAIGame::s_deadZoneCount, 12);
    EXPECT_EQ(CAIGame::GetDeadZoneOmbrelId(12), 0);  // outside the table
}

// BrickLevel supplies the brick map and templates. The zone table is cleared so InitDeadZones sees
// only the zones the test adds.
struct DeadZoneFoam : test::BrickLevel {
    void SetUp() override
    {
        BrickLevel::SetUp();
        std::memset(CAIGame::s_deadZone, 0, sizeof CAIGame::s_deadZone);
        CAIGame::s_deadZoneCount = 0;
    }
    void TearDown() override
    {
        CAIGame::s_deadZoneCount = 0;
        BrickLevel::TearDown();
    }
};

TEST_F(DeadZoneFoam, AnEndFoamsOnlyWhereNoStaticBrickClosesIt)
{
    constexpr int kCell = 6144;
    const int plain = addTemplate(2, 1, 0, 0);
    // Zones three cells wide at cells 3-5, facing up (no racket: side 0): their ends are the
    // cells 2 and 6 of their row.
    const struct {
        int row, brickColumn;  // -1: no brick
        int first, second;
    } cases[] = {{1, -1, 1, 1}, {4, 2, 0, 1}, {7, 6, 1, 0}};
    for (const auto& c : cases) {
        CAIGame::AddDeadZone(3 * kCell, c.row * kCell, 3 * kCell, kCell, 0, c.row, true);
        if (c.brickColumn >= 0)
            place(c.brickColumn, c.row, 1, 1, plain);
    }
    // The zones were added in case order, so zone z matches cases[z]. InitDeadZones fills in the
    // direction and both end flags.
    CAIGame::InitDeadZones();
    for (int z = 0; z < 3; ++z) {
        SCOPED_TRACE(z);
        EXPECT_EQ(CAIGame::DeadZoneField(z, CAIGame::DZ_DIRECTION), 0);
        EXPECT_EQ(CAIGame::DeadZoneField(z, CAIGame::DZ_EDGE_A), cases[z].first);
        EXPECT_EQ(CAIGame::DeadZoneField(z, CAIGame::DZ_EDGE_B), cases[z].second);
    }
}

}  // namespace
