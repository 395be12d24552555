// Triggers: fires and the fire given back, positional modes, the key hole's core and its second
// ball, the clear zone's blink sweep and pause, the win zone waiting for a following item, and
// the hit-bricks trigger's cells.
#include "tests/game/play/BrickTestSupport.h"

#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"
#include "game/play/CAIScripting.h"

namespace {

// Appends one scripting record: the type byte, the id byte, four zero bytes, a count byte, then
// each value as two bytes, low byte first. For example, rec(b, 'd', 3) appends 7 bytes, and a
// value of 300 adds 0x2C, 0x01. Values are cut to 16 bits and the count to 8 bits.
void rec(std::vector<uint8_t>& out, int type, int id, std::vector<int> values = {})
{
    out.insert(out.end(), {uint8_t(type), uint8_t(id), 0, 0, 0, 0, uint8_t(values.size())});
    for (int v : values)
        out.insert(out.end(), {uint8_t(v & 0xFF), uint8_t((v >> 8) & 0xFF)});
}

// Runs the scripting loader in the order it needs. The counter is reset, the buffer is counted,
// structures are made for s_elementsCounter, and then the same buffer is loaded into them. The
// counting pass must come first because it sizes the structures.
void loadScript(const std::vector<uint8_t>& b)
{
    CAIScripting::InitElementsCounter();
    CAIScripting::INT_InitScriptingElements(b.data(), int(b.size()), 0, CAIScripting::s_elementsCounter);
    CAIScripting::INT_CreateDataStructures(CAIScripting::s_elementsCounter);
    CAIScripting::INT_LoadScriptingElements(b.data(), int(b.size()), 0, CAIScripting::s_elementsCounter);
}

// Brick level with an empty trigger table, no balls or protagonist, and a script holding event 3.
// This lets triggers that fire event 3 find an event that exists.
struct Triggers : test::BrickLevel {
    void SetUp() override
    {
        test::BrickLevel::SetUp();
        CAIGame::InitTriggers();
        // Zeroed so that only balls made by freeBall are counted.
        CAIGame::_nb_ball = 0;
        CAIGame::s_protagonistBall = nullptr;
        CAIGame::s_followProtagonist = false;
        std::vector<uint8_t> b;
        rec(b, 'd', 3);  // event 3: no actions, ends at once
        loadScript(b);
    }
    // Clears the triggers before the scripting data is released. It deletes any items a test put
    // in _items_instance and nulls each slot, so the next test starts with no items.
    void TearDown() override
    {
        CAIGame::InitTriggers();
        CAIScripting::ReleaseStaticData();
        for (CAIObject*& item : CAIGame::_items_instance) {
            delete item;
            item = nullptr;
        }
        CAIGame::_nb_ball = 0;
        CAIGame::s_protagonistBall = nullptr;
        test::BrickLevel::TearDown();
    }
    // Makes ball n at (x, y) in 1/256 px, as the tests pass px * 256, and sets it free. _nb_ball
    // is raised to cover index n, so freeBall(1, ...) after freeBall(0, ...) leaves it at 2.
    CAIBall* freeBall(int n, int x, int y)
    {
        CAIBall* b = ball(x, y, 0, n);
        b->SetBallState(CAIBall::STATE_FREE);
        // max, so adding a lower index later does not shrink the count.
        CAIGame::_nb_ball = std::max(CAIGame::_nb_ball, n + 1);
        return b;
    }
};

// Checks that repeat 0 is left alone and enabled, and that the last fire disables. A fire aimed at
// an event the script lacks (4) is counted back, though the trigger still ends disabled.
TEST_F(Triggers, FiresLeftAndTheLastFireDisables)
{
    const struct {
        const char* why;
        int repeat, event, firesAfter, stateAfter;
    } cases[] = {
        {"no fires", 0, 3, 0, 1},
        {"the last fire", 1, 3, 0, 0},
        {"one of two", 2, 3, 1, 1},
        {"no such event: the fire comes back", 1, 4, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Reset each case so the one trigger always sits in slot 0.
        CAIGame::InitTriggers();
        // The event and the repeat count go in as the seventh and eighth arguments.
        CAIGame::AddTrigger(1, CAIObject::TRIGGER_INITIAL, -1, -1, -1, -1, c.event, c.repeat, -1, -1, 1, -1);
        CAIGame::ExecuteInitialTriggers();
        EXPECT_EQ(CAIGame::GetTrigger(0)->GetTriggerRepeatTimes(), c.firesAfter);
        EXPECT_EQ(CAIGame::GetTriggerState(0), c.stateAfter);
    }
}

// Both triggers cover the box from 100 to 150 px on each axis. Mode 0 (ninth argument) fires when
// the last ball leaves, and mode 1 fires when a ball enters.
TEST_F(Triggers, PositionalModes)
{
    CAIGame::AddTrigger(1, CAIObject::TRIGGER_POSITIONAL, 100, 100, 50, 50, 3, 5, 0, 0, 1, -1);  // last leaves
    CAIGame::AddTrigger(2, CAIObject::TRIGGER_POSITIONAL, 100, 100, 50, 50, 3, 5, 1, 0, 1, -1);  // one enters
    CAIBall* b = freeBall(0, 10 * 256, 10 * 256);
    CAIGame::UpdateTriggers();
    EXPECT_EQ(CAIGame::GetTrigger(0)->GetTriggerRepeatTimes(), 5);  // never inside: no fire
    EXPECT_EQ(CAIGame::GetTrigger(1)->GetTriggerRepeatTimes(), 5);
    // Inside at (120, 120) px: the entering trigger drops from 5 to 4. The leaving trigger is
    // unchanged because no ball has left yet.
    b->SetBallPosition(120 * 256, 120 * 256);
    CAIGame::UpdateTriggers();
    EXPECT_EQ(CAIGame::GetTrigger(0)->GetTriggerRepeatTimes(), 5);
    EXPECT_EQ(CAIGame::GetTrigger(1)->GetTriggerRepeatTimes(), 4);
    // A second frame inside does not fire again: only the move from out to in counts.
    CAIGame::UpdateTriggers();
    EXPECT_EQ(CAIGame::GetTrigger(1)->GetTriggerRepeatTimes(), 4);  // still inside
    // 150 = 100 + 50, so the box stops short of its far edge. Leaving it fires the mode-0 trigger.
    b->SetBallPosition(150 * 256, 120 * 256);                       // on the edge counts as out
    CAIGame::UpdateTriggers();
    EXPECT_EQ(CAIGame::GetTrigger(0)->GetTriggerRepeatTimes(), 4);
}

// The hole with id 9 has its core at (200, 200) px and exit 0. The first ball, 10 px right of the
// core, is locked and pulled to x 200 px. The hole fires (repeat 1 to 0) and plays sound 100. The
// second ball, 10 px above, stays free with its velocity unchanged, because the hole already holds
// a ball.
TEST_F(Triggers, KeyHoleHoldsTheFirstBallInItsCoreAndLeavesTheSecond)
{
    const int slot = CAIGame::AddKeyHoleTrigger(9, 200, 200, 0, 3, 72, 840, 1);
    CAIObject* hole = CAIGame::GetTrigger(slot);
    CAIBall* first = freeBall(0, 210 * 256, 200 * 256);
    CAIBall* second = freeBall(1, 200 * 256, 190 * 256);
    second->SetVelocity(1000, 1000);
    CAIGame::UpdateTriggers();
    EXPECT_EQ(first->GetBallState(), CAIBall::STATE_LOCKED);
    EXPECT_EQ(first->GetBallPosX(), 200 * 256);
    EXPECT_TRUE(hole->IsBallTrapped());
    EXPECT_EQ(hole->GetKeyHoleState(), CAIObject::KEYHOLE_HOLDING);
    EXPECT_EQ(sounds(), std::vector<int>{100});
    EXPECT_EQ(hole->GetTriggerRepeatTimes(), 0);
    CAIGame::UpdateTriggers();
    EXPECT_EQ(second->GetBallState(), CAIBall::STATE_FREE);
    EXPECT_EQ(second->GetDx(), 1000);
    EXPECT_EQ(second->GetDy(), 1000);

    // Release takes the ball's speed: exit 0 with speed 2560 gives dx 0 and dy -2560. The
    // tolerance of 2 allows for rounding.
    first->SetSpeed(2560);
    CAIGame::ReleaseBallFromKeyHole(9);
    EXPECT_EQ(first->GetBallState(), CAIBall::STATE_FREE);
    EXPECT_EQ(first->GetDx(), 0);
    EXPECT_NEAR(first->GetDy(), -2560, 2);
    EXPECT_FALSE(hole->IsBallTrapped());
}

// Each 3 of the exit value turns the release direction a quarter turn counter-clockwise from
// straight up, and 12 comes back to up. -4 is not a known exit and also goes up.
TEST_F(Triggers, KeyHoleExitsTurnCounterClockwiseAndAnUnknownOneGoesUp)
{
    const struct {
        int exit, dx, dy;
    } cases[] = {{0, 0, -1}, {3, -1, 0}, {6, 0, 1}, {9, 1, 0}, {12, 0, -1}, {-4, 0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exit);
        CAIGame::InitTriggers();
        CAIGame::AddKeyHoleTrigger(9, 200, 200, c.exit, 3, 72, 840, 1);
        // 1 px below the core, so the first update traps the ball.
        CAIBall* b = freeBall(0, 200 * 256, 201 * 256);
        b->SetSpeed(2560);
        CAIGame::UpdateTriggers();
        ASSERT_TRUE(b->IsLocked());
        // -1 still releases the ball held by the one hole in the table.
        CAIGame::ReleaseBallFromKeyHole(-1);
        EXPECT_NEAR(b->GetDx(), c.dx * 2560, 2);
        EXPECT_NEAR(b->GetDy(), c.dy * 2560, 2);
    }
}

// Five bricks fill row 1, cells 0 to 4, inside a zone of 5 x 3 cells of 24 px (120 x 72 px). At 25
// ms a frame, 40 frames are 1000 ms: by then all 5 bricks are recorded (parameter 13) and blinking
// has begun (parameter 12 is 0).
TEST_F(Triggers, ClearZoneSweepsThreeBricksAtATimeThenPausesFiveSeconds)
{
    const int t = addTemplate(1, 1, 0, 0);
    std::vector<CAIBrick*> bricks;
    for (int x = 0; x < 5; ++x)
        bricks.push_back(place(x, 1, 1, 1, t));
    CAIGame::AddTrigger(1, CAIObject::TRIGGER_CLEAR_ZONE, 0, 0, 5 * 24, 3 * 24, 3, 1, 0, 0, 1, -1);
    CAIObject* zone = CAIGame::GetTrigger(0);
    CAIGame::_timeElapsed = 25;  // one brick of the sweep a frame
    for (int frame = 0; frame < 40; ++frame)
        CAIGame::UpdateTriggers();
    EXPECT_EQ(zone->GetParameter(13), 5);
    EXPECT_EQ(zone->GetParameter(12), 0);  // blinking from 1000 ms on
    // Returns the bricks flashing now and clears every flash, so each check sees only the frames
    // since the last call.
    auto flashed = [&] {
        std::vector<int> out;
        for (size_t i = 0; i < bricks.size(); ++i)
            if (bricks[i]->m_flashTime > 0)
                out.push_back(int(i));
        for (CAIBrick* b : bricks)
            b->SetFlashTime(0);
        return out;
    };
    CAIGame::UpdateTriggers();  // entries 0-2: the list starts at 1
    EXPECT_EQ(flashed(), (std::vector<int>{0, 1}));
    CAIGame::UpdateTriggers();
    EXPECT_EQ(flashed(), (std::vector<int>{0, 1, 2}));
    for (int frame = 0; frame < 3; ++frame)
        CAIGame::UpdateTriggers();
    // Drops the flashes of the three frames just run.
    flashed();
    CAIGame::UpdateTriggers();  // entries 5-7: only the fifth brick is listed
    EXPECT_EQ(flashed(), std::vector<int>{4});
    CAIGame::UpdateTriggers();  // past the last brick: the pause
    // After the sweep, parameter 14 counts down the pause. It takes 5000 / 25 = 200 frames; the
    // cap of 1000 only stops a loop that never ends.
    int frames = 0;
    while (zone->GetParameter(14) != 0 && frames < 1000)
        CAIGame::UpdateTriggers(), ++frames;
    EXPECT_EQ(frames, 5000 / 25);
    EXPECT_TRUE(flashed().empty());
    EXPECT_EQ(zone->GetTriggerRepeatTimes(), 1);  // bricks remain: no fire

    // The recorded bricks decide while one remains, even where the map no longer shows it.
    for (int x = 0; x < 5; ++x)
        CAIGame::_map_groups.data[x].data[1] = -1;
    // The map cells are empty but the recorded bricks are not destroyed, so the zone still does
    // not fire.
    CAIGame::UpdateTriggers();
    EXPECT_EQ(zone->GetTriggerRepeatTimes(), 1);
    for (CAIBrick* b : bricks)
        b->SetDestroyed();  // the bricks are gone
    // Once every recorded brick is destroyed, the zone fires (repeat 1 to 0).
    CAIGame::UpdateTriggers();
    EXPECT_EQ(zone->GetTriggerRepeatTimes(), 0);
}

// The brick at cell (1, 1) is the only one recorded, as parameter 13 shows after one frame.
TEST_F(Triggers, AClearZoneStillSeesABrickThatMeltedIntoIt)
{
    // A recorded brick is gone, but an unrecorded one now covers the zone's cells.
    const int t = addTemplate(1, 1, 0, 0);
    CAIBrick* listed = place(1, 1, 1, 1, t);
    CAIGame::AddTrigger(1, CAIObject::TRIGGER_CLEAR_ZONE, 0, 0, 3 * 24, 3 * 24, 3, 1, 0, 0, 1, -1);
    CAIObject* zone = CAIGame::GetTrigger(0);
    CAIGame::_timeElapsed = 16;
    CAIGame::UpdateTriggers();
    ASSERT_EQ(zone->GetParameter(13), 1);
    listed->SetDestroyed();
    CAIBrick* later = place(5, 5, 1, 1, t);
    // Writes the later brick's group index into cell (1, 1), so the map shows a brick inside the
    // zone although it was placed at (5, 5).
    CAIGame::_map_groups.data[1].data[1] = int16_t(later->m_groupIndex);
    CAIGame::UpdateTriggers();
    EXPECT_EQ(zone->GetTriggerRepeatTimes(), 1);
    CAIGame::_map_groups.data[1].data[1] = -1;  // gone from the map too
    CAIGame::UpdateTriggers();
    EXPECT_EQ(zone->GetTriggerRepeatTimes(), 0);
}

// The protagonist ball inside the zone is collected on the first frame. The win, traced as "end",
// waits while an item that follows that ball is still KIND_ITEM, and comes one frame after the
// item turns KIND_FREE.
TEST_F(Triggers, WinZoneWaitsForTheItemStillOutside)
{
    CAIGame::AddTrigger(1, CAIObject::TRIGGER_WIN_ZONE, 100, 100, 50, 50, -1, 1, -1, -1, 1, -1);
    CAIBall* b = freeBall(0, 120 * 256, 120 * 256);
    CAIGame::s_protagonistBall = b;
    // An item following the protagonist, still outside.
    CAIGame::_items_instance[0] = new CAIObject(CAIObject::KIND_ITEM);
    CAIGame::_items_instance[0]->m_kind = CAIObject::KIND_ITEM;
    CAIGame::_items_instance[0]->m_ball = b;
    CAIGame::UpdateTriggers();
    EXPECT_EQ(b->GetBallState(), CAIBall::STATE_COLLECTED);
    CAIGame::UpdateTriggers();
    EXPECT_TRUE(traced("end").empty());
    CAIGame::_items_instance[0]->m_kind = CAIObject::KIND_FREE;
    CAIGame::UpdateTriggers();
    EXPECT_EQ(traced("end").size(), 1u);
}

// Both items sit at (300, 300) px, outside the 100 to 150 px zone. Parameter 11 set to 1 is what
// marks item 1 as dropped although it still follows the ball. On the next frame both become
// KIND_FREE and the win is traced once.
TEST_F(Triggers, WinZoneExplodesTheItemsThatNoCollectedBallBrings)
{
    CAIGame::AddTrigger(1, CAIObject::TRIGGER_WIN_ZONE, 100, 100, 50, 50, -1, 1, -1, -1, 1, -1);
    CAIBall* b = freeBall(0, 120 * 256, 120 * 256);
    CAIGame::s_protagonistBall = b;
    // Items outside the zone: following nothing, and dropped while following the protagonist.
    for (int i = 0; i < 2; ++i) {
        CAIObject* item = CAIGame::_items_instance[i] = new CAIObject(CAIObject::KIND_ITEM);
        item->m_kind = CAIObject::KIND_ITEM;
        item->m_x = item->m_y = 300 * 256;
        item->m_ball = i == 0 ? nullptr : b;
    }
    CAIGame::_items_instance[1]->m_params.data[11] = 1;
    CAIGame::UpdateTriggers();
    ASSERT_EQ(b->GetBallState(), CAIBall::STATE_COLLECTED);
    CAIGame::UpdateTriggers();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(CAIGame::_items_instance[i]->m_kind, CAIObject::KIND_FREE) << i;
    EXPECT_EQ(traced("end").size(), 1u);  // nothing left to wait for
}

// Parameters 3 and 4 make the box 20 px wide, so its left edge is the centre minus 10. For centre
// 158 the edge is at 148 px, for 160 it is at 150, and for 161 it is at 151. The item is taken up
// to the zone's right edge at 150 px, including 150 itself.
TEST_F(Triggers, WinZoneTakesAnItemWhoseBoxReachesItThoughItsCentreIsOutside)
{
    // A 20 x 20 px item beside the zone's right edge (x 150 px): its box's left edge at the
    // centre minus 10 px.
    const struct {
        int centreX;
        bool taken;
    } cases[] = {{158, true}, {160, true}, {161, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.centreX);
        CAIGame::InitTriggers();
        CAIGame::AddTrigger(1, CAIObject::TRIGGER_WIN_ZONE, 100, 100, 50, 50, -1, 1, -1, -1, 1, -1);
        CAIBall* b = freeBall(0, 120 * 256, 120 * 256);
        CAIGame::s_protagonistBall = b;
        // Deletes the last case's item; in the first case the slot holds nullptr. TearDown deletes
        // the final one.
        delete CAIGame::_items_instance[0];
        CAIObject* item = CAIGame::_items_instance[0] = new CAIObject(CAIObject::KIND_ITEM);
        item->m_kind = CAIObject::KIND_ITEM;
        item->m_ball = b;
        item->m_params.data[3] = item->m_params.data[4] = 20;
        item->m_x = c.centreX * 256, item->m_y = 125 * 256;
        CAIGame::UpdateTriggers();
        ASSERT_EQ(b->GetBallState(), CAIBall::STATE_COLLECTED);
        CAIGame::UpdateTriggers();
        EXPECT_EQ(item->m_kind == CAIObject::KIND_FREE, c.taken);
    }
}

TEST_F(Triggers, AClearZoneOfPhysicalObjectsWaitsForEveryOneOverIt)
{
    // Parameter 15: the zone counts physical objects only.
    CAIGame::AddTrigger(1, CAIObject::TRIGGER_CLEAR_ZONE, 0, 0, 5 * 24, 3 * 24, 3, 1, 0, 0, 1, -1);
    CAIObject* zone = CAIGame::GetTrigger(0);
    zone->SetParam(15, 1);
    // The load lives on the stack, so its slot is nulled at the end before it goes out of scope.
    CAIObject load(CAIObject::KIND_PHYSICAL);
    load.m_kind = CAIObject::KIND_PHYSICAL;
    const int box[5] = {48 * 256, 24 * 256, 48 * 256, 24 * 256, 21};
    std::copy(box, box + 5, load.m_params.data);
    CAIGame::_phisical_instances[0] = &load;
    CAIGame::_nrPhisical = 1;
    CAIGame::_timeElapsed = 16;
    CAIGame::UpdateTriggers();
    EXPECT_EQ(zone->GetTriggerRepeatTimes(), 1);  // the load is over it
    // Parameter 1 moves the load to y 200 px, below the 72 px zone, so the zone empties and fires.
    load.m_params.data[1] = 200 * 256;            // fallen out of it
    CAIGame::UpdateTriggers();
    EXPECT_EQ(zone->GetTriggerRepeatTimes(), 0);
    CAIGame::_phisical_instances[0] = nullptr;
    CAIGame::_nrPhisical = 0;
}

// The expected cells run from corner / 24 to (corner + size) / 24 on each axis, counting the far
// cell, and are cut at the 4 x 4 map. For example, x 48 with size 24 gives cells 2 to 3, and (60,
// 60, 500, 500) gives cells 2 to 3 on both axes.
TEST_F(Triggers, HitBricksCellsFromCornerToFarEdgeAndNoneWhenTheTableIsFull)
{
    const int t = addTemplate(1, 1, 0, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            place(x, y, 1, 1, t);
    // Lists, as y * 10 + x, the cells whose brick is bound to trigger slot `slot`.
    auto bound = [&](int slot) {
        std::vector<int> out;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                if (CAIGame::_groups[cell(x, y)]->GetTriggerOnHit() == slot)
                    out.push_back(y * 10 + x);
        return out;
    };
    EXPECT_EQ(CAIGame::AddHitBricksTrigger(1, 24, 24, 0, 0, 3, 1, 1), 0);
    EXPECT_EQ(bound(0), std::vector<int>{11});
    EXPECT_EQ(CAIGame::AddHitBricksTrigger(2, 48, 0, 24, 0, 3, 1, 1), 1);
    EXPECT_EQ(bound(1), (std::vector<int>{2, 3}));
    EXPECT_EQ(CAIGame::AddHitBricksTrigger(3, 60, 60, 500, 500, 3, 1, 1), 2);  // clipped to the map
    EXPECT_EQ(bound(2), (std::vector<int>{22, 23, 32, 33}));
    // Fills the table to 40 entries. The hit-bricks trigger then gets -1, binds no cell, and
    // leaves slot 0's binding as it was.
    while (CAIGame::s_triggerCount < 40)
        CAIGame::AddTrigger(9, CAIObject::TRIGGER_INITIAL, -1, -1, -1, -1, 3, 1, -1, -1, 0, -1);
    EXPECT_EQ(CAIGame::AddHitBricksTrigger(4, 0, 0, 96, 96, 3, 1, 1), -1);
    EXPECT_TRUE(bound(40).empty());
    EXPECT_EQ(bound(0), std::vector<int>{11});
}

// The brick count is 6 for 6 or more bricks. A brick target exists only when there are 1 to 5
// bricks, and the target point counts whenever the count is 5 or less. So with 0 bricks, the
// target point alone gives a super shot.
TEST_F(Triggers, SixBricksInFrontOfTheRacketGiveNoSuperShot)
{
    const int t = addTemplate(1, 1, 0, 0);
    CAIRacket racket(0, 0, 0);
    racket.SetPosition(100 * 256, 220 * 256);
    CAIGame::s_protagonistRacket = &racket;
    CAIGame::s_cameraX = CAIGame::s_cameraY = 0;
    // Laid out as x, y, then -1, in 1/256 px.
    int32_t target[3] = {50 * 256, 50 * 256, -1};  // a target point in the whole-level limit
    CAIGame::s_target = target;
    CAIGame::s_targetCount = 1;
    const struct {
        int bricks, count;
        bool brick, any;
    } cases[] = {
        {7, 6, false, false}, {6, 6, false, false}, {5, 5, true, true}, {1, 1, true, true}, {0, 0, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bricks);
        // Deletes every group and rebuilds a 10 x 10 level, so bricks from the last case are not
        // counted.
        for (CAIBrick*& b : CAIGame::_groups) {
            delete b;
            b = nullptr;
        }
        CAIGame::m_groupsNumber = 0;
        level(10, 10);
        for (int x = 0; x < c.bricks; ++x)
            place(x, 1, 1, 1, t);
        CAIGame::s_bricksLeftForSupershot = CAIGame::SetNumberOfBricksForSuperShot();
        EXPECT_EQ(CAIGame::s_bricksLeftForSupershot, c.count);
        EXPECT_EQ(CAIGame::IsBrickAvailableForSuperShot(), c.brick);
        EXPECT_EQ(CAIGame::IsTargetAvailableForSuperShot(), c.count <= 5);
        EXPECT_EQ(CAIGame::IsSuperShotTargetAvailable(), c.any);
    }
    // Clears the pointers to the stack array and the stack racket before they go out of scope.
    CAIGame::s_target = nullptr;
    CAIGame::s_targetCount = 0;
    CAIGame::s_protagonistRacket = nullptr;
}

}  // namespace
