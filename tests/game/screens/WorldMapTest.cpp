// The world map: the step carousel's rest layout, steps, inertia and end rules, the star places,
// which locations count as open, and what a confirm, back and the all-gold visit do.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/screens/StepCarousel.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace step_carousel;
using test::GameFixture;

constexpr SGeometry kMap = {{-5, 657, 657, 557, 475, 320, 177, 85}, {10, 30, 50, 63, 72, 100, 72, 63}, -5, 657, false};

int Count(const std::vector<int>& v, int x) { return int(std::count(v.begin(), v.end(), x)); }

// The "save" lines traced so far.
int Saves(const GameFixture& f)
{
    const std::string trace = test::readFile(f.traceDir.file("trace.txt"));
    int n = 0;
    for (size_t at = trace.find(" save\n"); at != std::string::npos; at = trace.find(" save\n", at + 1))
        ++n;
    return n;
}

// The carousel at rest on `selected`, laid out once.
void RestOn(SStepCarousel& c, int selected, SSlotView (&views)[kSlots])
{
    Reset(c, kMap, selected, 8, 5);
    Animate(c, kMap, views);
}

TEST(StepCarousel, AtRestEachSlotShowsItsItemAtItsScale)
{
    GameFixture f;
    for (int sel = 0; sel < 8; ++sel) {
        SCOPED_TRACE(sel);
        SStepCarousel c;
        SSlotView views[kSlots];
        RestOn(c, sel, views);
        for (int s = 0; s < kSlots; ++s) {
            EXPECT_EQ(CAIGame::s_arrIdPosIslandItem[s], (sel + s - 5 + 8) % 8);
            EXPECT_EQ(CAIGame::s_arrCurScaleIslandItem[s], kMap.restScale[s]);
            EXPECT_EQ(views[s].alpha, kMap.restScale[s] * 255 / 100);
        }
        // Only the five slots 3-7 can show at rest, and never past either end.
        EXPECT_FALSE(views[0].drawn || views[1].drawn || views[2].drawn);
        EXPECT_TRUE(views[5].drawn);
    }
}

TEST(StepCarousel, EndsAreNeverDrawnPastTheStrip)
{
    GameFixture f;
    const struct {
        int sel;
        bool drawn[8];
    } rows[] = {
        {7, {false, false, false, true, true, true, false, false}},  // the shop centred: nothing left of it
        {6, {false, false, false, true, true, true, true, false}},
        {1, {false, false, false, false, true, true, true, true}},
        {0, {false, false, false, false, false, true, true, true}},  // location 6 centred
        {3, {false, false, false, true, true, true, true, true}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sel);
        SStepCarousel c;
        SSlotView views[kSlots];
        RestOn(c, row.sel, views);
        for (int s = 0; s < kSlots; ++s)
            EXPECT_EQ(views[s].drawn, row.drawn[s]) << "slot " << s;
    }
}

TEST(StepCarousel, AStepTakesItsTimeInPaintedFramesOf50Ms)
{
    GameFixture f;
    for (int speed : {1, 2, 3}) {
        SCOPED_TRACE(speed);
        SStepCarousel c;
        SSlotView views[kSlots];
        RestOn(c, 6, views);
        ASSERT_TRUE(Input(c, kMap, kLeft, speed, true));
        EXPECT_EQ(CAIGame::s_scrollMenuSelected_New, 5);
        EXPECT_EQ(CAIGame::s_scrollMenuTimer_New, StepTime(speed));
        const int frames = StepTime(speed) / 50;
        for (int i = 1; i < frames; ++i) {
            EXPECT_EQ(Animate(c, kMap, views), -1);
            EXPECT_TRUE(Stepping()) << "frame " << i;
        }
        // Halfway the centre has moved halfway toward the left neighbour.
        Animate(c, kMap, views);
        EXPECT_FALSE(Stepping());
        EXPECT_EQ(CAIGame::s_scrollMenuSelectedLast_New, 5);
    }
    // The timer falls 50 a frame and stops at 0.
    CAIGame::s_scrollMenuTimer_New = 120;
    Tick(), Tick();
    EXPECT_EQ(CAIGame::s_scrollMenuTimer_New, 20);
    Tick();
    EXPECT_EQ(CAIGame::s_scrollMenuTimer_New, 0);
}

TEST(StepCarousel, SlotsGlideTowardTheirNeighbours)
{
    GameFixture f;
    SStepCarousel c;
    SSlotView views[kSlots];
    RestOn(c, 6, views);
    Input(c, kMap, kLeft, 1, true);  // 400 ms: 8 frames; the selection falls
    for (int i = 0; i < 4; ++i)
        Animate(c, kMap, views);
    EXPECT_EQ(views[5].x, 320 + 4 * (177 - 320) / 8);
    EXPECT_EQ(views[5].scale, 100 + 4 * ((72 - 100) * 50 / 400));
    EXPECT_EQ(views[7].x, 85 + 4 * (-5 - 85) / 8);  // leaving to the left
    EXPECT_EQ(views[7].alpha, (63 - 63 * 4 / 8) * 255 / 100);
    EXPECT_EQ(views[2].x, 657 + 4 * (557 - 657) / 8);  // entering from the right
    EXPECT_EQ(views[2].alpha, (63 * 4 / 8) * 255 / 100);
    EXPECT_TRUE(views[2].drawn);

    // Rising: the item entering from the left holds 50 + 650 / time per cent.
    RestOn(c, 3, views);
    Input(c, kMap, kRight, 3, true);  // 200 ms
    Animate(c, kMap, views);
    EXPECT_EQ(views[0].scale, 50 + 650 / 200);
    EXPECT_EQ(views[0].x, -5 + (85 - -5) / 4);
    EXPECT_EQ(views[3].x, 557 + (657 - 557) / 4);  // leaving to the right
}

// Drags step and coast; counts the browse sounds of a drag of speed class `speed` from `from`.
int CoastFrom(GameFixture& f, int from, int result, int speed)
{
    SStepCarousel c;
    SSlotView views[kSlots];
    RestOn(c, from, views);
    const size_t before = f.traced("sound").size();
    Input(c, kMap, result, speed, false);
    for (int frame = 0; frame < 200; ++frame) {
        Input(c, kMap, kNoFinger, 1, false);
        Animate(c, kMap, views);
    }
    const std::vector<int> sounds = f.traced("sound");
    return Count(std::vector<int>(sounds.begin() + long(before), sounds.end()), 61);
}

TEST(StepCarousel, DragsCoastByTheirSpeedAndStopAtTheEnds)
{
    GameFixture f;
    const struct {
        int from, result, speed, sounds, endsOn;
    } rows[] = {
        {3, kRight, 1, 4, 7},  // slow: one step and 3 coasting
        {1, kRight, 2, 5, 6},  // middle: 4 coasting
        {0, kRight, 3, 7, 7},  // fast: 6 coasting
        {6, kLeft, 3, 6, 0},   // fast from location 0: stops at location 6, the rest refused
        {6, kRight, 1, 1, 7},  // slow onto the shop: the coasting is refused silently
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.from);
        EXPECT_EQ(CoastFrom(f, row.from, row.result, row.speed), row.sounds);
        EXPECT_EQ(CAIGame::s_scrollMenuSelected_New, row.endsOn);
        EXPECT_FALSE(Stepping());
    }
}

TEST(StepCarousel, ButtonsStepWithoutInertiaAndARestingFingerCancelsIt)
{
    GameFixture f;
    SStepCarousel c;
    SSlotView views[kSlots];
    RestOn(c, 4, views);
    Input(c, kMap, kLeft, 1, true);
    EXPECT_FALSE(c.inertia);
    for (int i = 0; i < 20; ++i)
        Input(c, kMap, kNoFinger, 1, false), Animate(c, kMap, views);
    EXPECT_EQ(CAIGame::s_scrollMenuSelected_New, 3);

    Input(c, kMap, kLeft, 3, false);
    EXPECT_TRUE(c.inertia);
    Input(c, kMap, kResting, 1, false);
    EXPECT_FALSE(c.inertia);
    for (int i = 0; i < 20; ++i)
        Input(c, kMap, kNoFinger, 1, false), Animate(c, kMap, views);
    EXPECT_EQ(CAIGame::s_scrollMenuSelected_New, 2);

    // A refused step: no sound, the timer cleared.
    RestOn(c, 7, views);
    CAIGame::s_scrollMenuTimer_New = 300;
    const size_t sounds = f.traced("sound").size();
    EXPECT_FALSE(Input(c, kMap, kRight, 1, true));
    EXPECT_EQ(CAIGame::s_scrollMenuSelected_New, 7);
    EXPECT_EQ(CAIGame::s_scrollMenuTimer_New, 0);
    EXPECT_EQ(f.traced("sound").size(), sounds);
}

TEST(WorldMap, StarPlaces)
{
    const struct {
        int mark, x, y;
    } rows[] = {{0, 42, 660},   {7, 532, 660},  {8, 80, 730},  {11, 290, 730},
                {12, 500, 730}, {13, 360, 730}, {14, 430, 730}};
    for (const auto& row : rows) {
        int x = -1, y = -1;
        CAIGame::IslandStarPlace(row.mark, x, y);
        EXPECT_EQ(x, row.x) << row.mark;
        EXPECT_EQ(y, row.y) << row.mark;
    }
}

TEST(WorldMap, OnlyTheUnbrokenRunFromLocation0CountsAsOpen)
{
    GameFixture f;
    const struct {
        int16_t progress[7];
        int last;
    } rows[] = {
        {{0, 0, 0, 0, 0, 0, 0}, -1},
        {{1, 0, 5, 0, 0, 0, 0}, 0},  // location 2 open but 1 locked
        {{14, 3, 0, 2, 0, 0, 0}, 1},
        {{14, 14, 14, 14, 14, 14, 1}, 6},
    };
    for (const auto& row : rows) {
        std::copy(std::begin(row.progress), std::end(row.progress), CAIGame::_unlocked_locations);
        EXPECT_EQ(CAIGame::ComputeLastUnlockedWorld(), row.last);
    }
}

// Into the world map on the given progress, settled at rest.
void EnterMap(GameFixture& f, std::vector<int16_t> progress)
{
    CAIGame::InitGameLayers();
    std::copy(progress.begin(), progress.end(), CAIGame::_unlocked_locations);
    f.frame();
    CAIGame::SwitchState(STATE_ISLAND);
    f.frame();
    ASSERT_EQ(CAIGame::s_stateCurrent, STATE_ISLAND);
    f.paint();
}

// A confirm released on touch slot `slot` this frame.
void Confirm(GameFixture& f, int slot)
{
    CAITouchObj picked;
    picked.m_slot = slot;
    CAIGame::s_curObj = &picked;
    f.release(7);
    f.frame();
    CAIGame::s_curObj = nullptr;
    f.paint();
}

TEST(WorldMap, AFreshGameOpensLocation0AtItsFirstLevel)
{
    GameFixture f;
    EnterMap(f, {0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(CAIGame::_unlocked_locations[0], 1);
    EXPECT_EQ(CAIGame::s_lastUnlockedWorld, 0);
    EXPECT_EQ(CAIGame::s_scrollMenuSelected_New, 6);
    EXPECT_EQ(CAIGame::_game_mode, 9);
    Confirm(f, 1);
    EXPECT_EQ(f.traced("sound"), std::vector<int>{56});
    EXPECT_EQ(CAIGame::_current_level, 0);
    EXPECT_EQ(CAIGame::s_loadingNextState, STATE_SELECT_WORLD_LEVEL);
    EXPECT_EQ(CAIGame::s_nFrameCount_New, 30);
    // The switch waits for the 30-frame countdown.
    int frames = 0;
    for (; frames < 40 && CAIGame::s_stateCurrent == STATE_ISLAND; ++frames)
        f.frame(), f.paint();
    EXPECT_EQ(CAIGame::s_stateCurrent, STATE_SELECT_WORLD_LEVEL);
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 33);
}

TEST(WorldMap, ConfirmOpensByProgressAndRefusesLockedLocations)
{
    const struct {
        std::vector<int16_t> progress;
        int steps;  // presses of the right arrow before the confirm
        int sound, level;
    } rows[] = {
        {{14, 0, 0, 0, 0, 0, 0}, 0, 56, 0},  // a complete location opens at its first level
        {{14, 5, 0, 0, 0, 0, 0}, 1, 56, 13 + 4},
        {{14, 0, 0, 0, 0, 0, 0}, 1, 62, -1},  // location 1 locked
        {{1, 0, 5, 0, 0, 0, 0}, 2, 62, -1},   // location 2 open, but not reachable
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.steps);
        GameFixture f;
        EnterMap(f, row.progress);
        CAIGame::_current_level = -1;
        for (int i = 0; i < row.steps; ++i) {
            Confirm(f, 4);
            for (int k = 0; k < 10; ++k)
                f.frame(), f.paint();
        }
        Confirm(f, 1);
        const std::vector<int> sounds = f.traced("sound");
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds.back(), row.sound);
        EXPECT_EQ(Count(sounds, 61), row.steps);
        EXPECT_EQ(CAIGame::_current_level, row.level);
        EXPECT_EQ(CAIGame::s_nStateMenuTrans_New, row.sound == 56 ? -1 : 0);
    }
}

TEST(WorldMap, TheShopAndBack)
{
    GameFixture f;
    EnterMap(f, {1, 0, 0, 0, 0, 0, 0});
    Confirm(f, 3);  // left arrow: the selection rises onto the shop
    for (int k = 0; k < 10; ++k)
        f.frame(), f.paint();
    EXPECT_EQ(CAIGame::s_menuSelection, 0);
    Confirm(f, 1);
    EXPECT_EQ(CAIGame::_currentPlace, 7);
    EXPECT_EQ(CAIGame::s_stateEnterShop, STATE_ISLAND);
    EXPECT_EQ(CAIGame::s_loadingNextState, STATE_SHOP);

    GameFixture g;
    EnterMap(g, {1, 0, 0, 0, 0, 0, 0});
    Confirm(g, 2);
    EXPECT_EQ(g.traced("sound"), std::vector<int>{57});
    EXPECT_EQ(CAIGame::s_loadingNextState, STATE_MAIN);
    EXPECT_EQ(CAIGame::g_nMenuBackTranslationMode, -1);
    EXPECT_EQ(CAIGame::s_arrUIExitAnimOver[1], 1);
    g.frame();
    EXPECT_EQ(CAIGame::s_arrUIExitAnimOver[2], 1);  // no back-button picture: over at once
    g.frame();
    g.frame();
    EXPECT_EQ(CAIGame::s_stateCurrent, STATE_MAIN);
}

TEST(WorldMap, TheAllGoldVisitIsRecordedOnceAndSwallowsTheNextConfirm)
{
    GameFixture f;
    CAIGame::s_extraLevelsIdPerLocalization.NewArray(7);
    for (int l = 0; l < 7; ++l) {
        CAIGame::s_extraLevelsIdPerLocalization.data[l].NewArray(2);
        CAIGame::s_extraLevelsIdPerLocalization.data[l].data[0] = 2 * l;
        CAIGame::s_extraLevelsIdPerLocalization.data[l].data[1] = 2 * l + 1;
    }
    std::fill(std::begin(CAIGame::_stars_gold_status), std::end(CAIGame::_stars_gold_status), uint8_t(1));
    EnterMap(f, {14, 14, 14, 14, 14, 14, 14});
    EXPECT_TRUE(CAIGame::s_allLevelsInGold);
    f.frame();
    EXPECT_TRUE(CAIGame::_allStarsUnlocked);
    EXPECT_TRUE(CAIGame::s_goldAchievementUnlocked);
    f.frame();
    EXPECT_EQ(Saves(f), 1);
    Confirm(f, 1);
    EXPECT_FALSE(CAIGame::s_goldAchievementUnlocked);
    EXPECT_TRUE(f.traced("sound").empty());  // swallowed
    Confirm(f, 1);
    EXPECT_EQ(f.traced("sound"), std::vector<int>{56});
    EXPECT_EQ(Saves(f), 1);
}

}  // namespace
