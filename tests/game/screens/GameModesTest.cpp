// The game modes: what each mode's start sets up, which modes are locked by the gifts and the
// gold stars, the wrapping carousel and its panels, and confirm on a locked or open mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "game/screens/GameModes.h"
#include "tests/game/screens/FrontEndTestSupport.h"

namespace {

using test::GameFixture;

// Each row pairs a menu id with the _game_mode it must set and the one _stats index it marks; the
// boss-rush row expects a fixed start instead of a random location.
TEST(GameModes, EachEntryStartsItsMode)
{
    const struct {
        int id, mode, statistic;  // -1: no statistic
        bool bossRush;
    } rows[] = {
        {604, 1, 4, false}, {605, 2, -1, false}, {600, 3, 7, false}, {603, 4, 10, false},
        {606, 5, 8, false}, {608, 6, 9, false},  {607, 7, 12, true}, {752, 8, 11, false},
    };
    // A fresh GameFixture per row keeps one mode's start from leaking into the next row's checks.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        GameFixture f;
        // Cleared so the loop below can tell that exactly one statistic, the row's own, went from
        // 0 to 1.
        std::fill(std::begin(CAIGame::_stats), std::end(CAIGame::_stats), 0);
        CAIGame::DoAction(row.id);
        EXPECT_EQ(CAIGame::_game_mode, row.mode);
        EXPECT_EQ(CAIGame::s_loadingType, 2);
        // Boss rush always begins at location 0, level 12, the same start the boss-rush continue
        // in the in-level confirm test expects.
        if (row.bossRush) {
            EXPECT_EQ(CAIGame::_currentPlace, 0);
            EXPECT_EQ(CAIGame::_current_level, 12);
        } else {
            // Other modes pick a location in 0..6 and start on its first level, 13 levels apart:
            // place 3 gives level 39.
            EXPECT_GE(CAIGame::_currentPlace, 0);
            EXPECT_LT(CAIGame::_currentPlace, 7);
            EXPECT_EQ(CAIGame::_current_level, CAIGame::_currentPlace * 13);
        }
        for (int s = 0; s < 18; ++s)
            EXPECT_EQ(CAIGame::_stats[s], s == row.statistic ? 1 : 0) << "statistic " << s;
        // A statistic already counted is left alone.
        if (row.statistic >= 0) {
            // Set to 9 rather than 1, so a second start that wrote 1 again is caught as surely as
            // one that incremented.
            CAIGame::_stats[row.statistic] = 9;
            CAIGame::DoAction(row.id);
            EXPECT_EQ(CAIGame::_stats[row.statistic], 9);
        }
    }
    GameFixture f;
    // Mode 9 and loading type 0 are planted first so the checks can see that an id outside the
    // table changes neither.
    CAIGame::_game_mode = 9;
    CAIGame::s_loadingType = 0;
    CAIGame::DoAction(236);  // not a mode
    EXPECT_EQ(CAIGame::_game_mode, 9);
    EXPECT_EQ(CAIGame::s_loadingType, 0);
}

// The entries of the modes screen that are locked, by menu position; `setup` runs once the
// game has started, before the screen opens.
std::vector<int> LockedEntries(GameFixture& f, const std::function<void()>& setup = {})
{
    // One frame first so the game has started before `setup` touches its state; setup then runs
    // before the screen builds its list, which is when the locks are read.
    f.frame();
    if (setup)
        setup();
    test::Enter(f, STATE_GAME_MODES, STATE_BONUS_SETTING);
    std::vector<int> locked;
    // Bit 0x10000 of an entry flags it locked and the low 16 bits hold its id, so the result lists
    // locked ids in screen order.
    for (int i = 0; i < 8; ++i)
        if (CAIGame::s_menuCurrent[i] & 0x10000)
            locked.push_back(CAIGame::s_menuCurrent[i] & 0xFFFF);
    return locked;
}

// Four gifts make a page: three of page 0 unlock nothing, all four unlock 604, and all 28 leave
// only 752, which instead needs gold on every level.
TEST(GameModes, GiftsAndGoldStarsUnlockTheModes)
{
    const struct {
        const char* why;
        int gifts;  // the first `gifts` gifts owned
        bool allGold;
        std::vector<int> locked;
    } rows[] = {
        {"a fresh game", 0, false, {604, 605, 600, 603, 606, 608, 607, 752}},
        {"three gifts of page 0", 3, false, {604, 605, 600, 603, 606, 608, 607, 752}},
        {"page 0", 4, false, {605, 600, 603, 606, 608, 607, 752}},
        {"all 28 gifts", 28, false, {752}},
        {"all gold, no gifts", 0, true, {604, 605, 600, 603, 606, 608, 607}},
        {"everything", 28, true, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        GameFixture f;
        EXPECT_EQ(LockedEntries(f,
                                [&] {
                                    for (int g = 0; g < row.gifts; ++g)
                                        CAIGame::_gifts[g] = 1;
                                    // Each location's two secret levels fill its slots 13 and 14.
                                    auto& extra = CAIGame::s_extraLevelsIdPerLocalization;
                                    // Seven locations of 15 slots, 13 ordinary plus the two secret
                                    // ones, so the last secret level is 6 * 15 + 14 = 104, the one
                                    // index left without gold when allGold is false.
                                    extra.NewArray(7);
                                    for (int l = 0; l < 7; ++l) {
                                        extra.data[l].NewArray(2);
                                        extra.data[l].data[0] = 2 * l;
                                        extra.data[l].data[1] = 2 * l + 1;
                                    }
                                    // Gold everywhere, or everywhere but on the last secret level.
                                    std::memset(CAIGame::_stars_gold_status, 1, sizeof CAIGame::_stars_gold_status);
                                    if (!row.allGold)
                                        CAIGame::_stars_gold_status[104] = 0;
                                }),
                  row.locked);
        // The flag the screen computes while building its list must agree with the row.
        EXPECT_EQ(CAIGame::s_allLevelsInGold, row.allGold);
    }
}

TEST(GameModes, ALockedModeForbidsAndAnOpenOneStarts)
{
    GameFixture f;
    // Fresh game: every mode locked and the cursor on position 0, so a tap on slot 3 plays 62 and
    // asks for no transition.
    LockedEntries(f);
    EXPECT_EQ(CAIGame::s_menuSelection, 0);
    test::Tap(f, 3);
    EXPECT_EQ(f.traced("sound"), std::vector<int>{62});
    EXPECT_EQ(CAIGame::s_nStateMenuTrans_New, 0);

    // With page 0's four gifts the first entry, 604, is open, so the same tap plays 56, sets its
    // mode 1 and starts the leave (transition -1).
    GameFixture g;
    for (int k = 0; k < 4; ++k)
        CAIGame::_gifts[k] = 1;
    LockedEntries(g);
    test::Tap(g, 3);
    EXPECT_EQ(g.traced("sound"), std::vector<int>{56});
    EXPECT_EQ(CAIGame::_game_mode, 1);
    EXPECT_EQ(CAIGame::s_nStateMenuTrans_New, -1);
    // The leave must run at least 30 frames before STATE_LOADING takes over; 40 caps the loop so a
    // stuck screen fails instead of hanging.
    int frames = 0;
    for (; frames < 40 && CAIGame::s_stateCurrent == STATE_GAME_MODES; ++frames)
        g.frame(), g.paint();
    EXPECT_EQ(CAIGame::s_stateCurrent, STATE_LOADING);
    EXPECT_GE(frames, 30);
}

TEST(GameModes, TheArrowsStepAndTheCarouselWraps)
{
    GameFixture f;
    LockedEntries(f);
    // Slot 2 steps back and slot 1 forward, wrapping across 8 positions: from 0, back gives 7 then
    // 6, forward 7, 0, 1; in every row the selected panel is 7 minus the position.
    const struct {
        int slot, selected, position;
    } steps[] = {{2, 0, 7}, {2, 1, 6}, {1, 0, 7}, {1, 7, 0}, {1, 6, 1}};
    for (const auto& step : steps) {
        test::Tap(f, step.slot);
        // Twelve paint and frame pairs let each step settle before the next tap.
        for (int k = 0; k < 12; ++k)
            f.paint(), f.frame();
        EXPECT_EQ(CAIGame::s_scrollMenuSelected_New, step.selected);
        EXPECT_EQ(CAIGame::s_menuSelection, step.position);
    }
    // One arrow sound per step, five in all.
    EXPECT_EQ(f.traced("sound"), std::vector<int>(5, 61));
}

TEST(GameModes, PanelsAtRestAndDuringAStep)
{
    using game_modes::Panel;
    // At rest slot 7 is in front at full size and opacity and each slot further back is 10
    // smaller; slot 3 is drawn at alpha 0 and slot 2 not at all.
    const struct {
        int slot, x, y, scale, alpha;
        bool drawn;
    } rest[] = {
        {7, 12, 552, 100, 255, true}, {6, 52, 438, 90, 229, true}, {5, 134, 372, 80, 204, true},
        {4, 192, 318, 70, 178, true}, {3, 260, 280, 60, 0, true},  {2, 260, 280, 50, 127, false},
    };
    for (const auto& row : rest) {
        SCOPED_TRACE(row.slot);
        const auto p = Panel(row.slot, 0, 0, 8);
        EXPECT_EQ(p.x, row.x);
        EXPECT_EQ(p.y, row.y);
        EXPECT_EQ(p.scale, row.scale);
        EXPECT_EQ(p.drawn, row.drawn);
        if (row.drawn) {
            EXPECT_EQ(p.alpha, row.alpha);
        }
    }
    // Halfway up: the front recedes toward slot 6, slot 4 fades out below 70 %.
    EXPECT_EQ(Panel(7, 1, 4, 8).x, 32);
    EXPECT_EQ(Panel(7, 1, 4, 8).scale, 95);
    EXPECT_EQ(Panel(4, 1, 4, 8).scale, 65);
    EXPECT_EQ(Panel(4, 1, 4, 8).alpha, 5 * 178 / 10);
    // Down: the front leaves at once, slot 6 comes forward, slot 3 fades in.
    EXPECT_FALSE(Panel(7, -1, 1, 8).drawn);
    // A full step down, 8 of 8, puts slot 6 exactly at slot 7's rest place, x 12 and scale 100.
    EXPECT_EQ(Panel(6, -1, 8, 8).x, 12);
    EXPECT_EQ(Panel(6, -1, 8, 8).scale, 100);
    EXPECT_EQ(Panel(3, -1, 4, 8).alpha, 5 * 178 / 10);
}

}  // namespace
