// The extras: the achievements list's paging and the banner's timing and scale, the gallery's
// prices, purchases and its complete page, the help and about pages, the statistics as shown and
// the cheat menu's switches, unlock and hidden access.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "game/screens/PointsWord.h"
#include "tests/game/screens/FrontEndTestSupport.h"

namespace {

using test::GameFixture;

// Each row is one tap in order, and state carries over between rows. Sounds is the running count
// of traced sounds, so a row whose count equals the previous one was a silent tap. Slot 10 turns
// back, slot 11 turns forward, and the page stops at 2.
TEST(AchievementsList, PagingAndRowsAreSilentWhereNothingChanges)
{
    GameFixture f;
    test::Enter(f, STATE_ACHIEVEMENT, STATE_RECORD);
    ASSERT_EQ(CAIGame::s_stateCurrent, STATE_ACHIEVEMENT);
    const struct {
        int slot, page, row, sounds;
    } taps[] = {
        {10, 0, 0, 0},                 // previous page at page 0
        {3, 0, 3, 1},                  // a row
        {3, 0, 3, 1},                  // the selected row again
        {11, 1, 3, 2},                 // the row is kept across pages
        {11, 2, 3, 3}, {11, 2, 3, 3},  // next page at page 2
        {10, 1, 3, 4},
    };
    for (const auto& t : taps) {
        SCOPED_TRACE(t.slot);
        test::Tap(f, t.slot);
        EXPECT_EQ(CAIGame::s_curAchievementPage, t.page);
        EXPECT_EQ(CAIGame::s_scrollMenuSelected_New, t.row);
        EXPECT_EQ(int(f.traced("sound").size()), t.sounds);
    }
}

// "0 point" read wrong in English: the singular is for one point, and for none only in French.
TEST(AchievementsList, TheTotalTakesTheSingularWordForOnePointOnly)
{
    // The text ids and language indices are compared exactly as TextId returns and takes them.
    constexpr int kPoints = 1070, kPoint = 1101, kEnglish = 0, kFrench = 1, kGerman = 2;
    const struct {
        long long total;
        int language, word;
    } cases[] = {
        {0, kEnglish, kPoints}, {1, kEnglish, kPoint}, {2, kEnglish, kPoints}, {10, kEnglish, kPoints},
        {0, kFrench, kPoint},   {1, kFrench, kPoint},  {2, kFrench, kPoints},  {0, kGerman, kPoints},
    };
    // For example, a total of 0 gives kPoints in English but kPoint in French; 2 gives kPoints in
    // both.
    for (const auto& c : cases)
        EXPECT_EQ(points_word::TextId(c.total, c.language), c.word) << c.total << " in " << c.language;
}

TEST(AchievementBanner, IconsShrinkToFitNeverBelowHalf)
{
    // The icon size is 64 and the width 1024. Up to 12 queued icons keep full scale, 15 give 76,
    // and 30 are held at the floor of 50; an empty queue stays at 100.
    const struct {
        int queued, scale;
    } rows[] = {{1, 100}, {12, 100}, {15, 76}, {30, 50}, {0, 100}};
    for (const auto& row : rows)
        EXPECT_EQ(CAIGame::AchievementBannerScale(row.queued, 64, 1024), row.scale) << row.queued;
}

TEST(AchievementBanner, ShownSixSecondsAfterTheLastAndHiddenOnTheLevelCompleteLoading)
{
    GameFixture f;
    // Each PaintAchievement call counts the banner down by this 16 ms.
    CAIGame::_timeElapsedWithoutBulletTime = 16;
    CAIGame::m_nCurrentFrameTime = 100000;  // the clock's reading a while after the start counts for nothing
    CAIGame::OnFinishAchievement(3);
    f.game->PaintAchievement();
    // The first paint already takes one frame off: 6000 - 16 = 5984.
    EXPECT_EQ(CAIGame::m_nAchievementShowCounter, 6000 - 16);
    EXPECT_EQ(CAIGame::m_nCurrentAchievementCount, 1);
    // These 200 paints take off 3200 ms, leaving 2784, so the queue is not yet emptied.
    for (int i = 0; i < 200; ++i)
        f.game->PaintAchievement();
    CAIGame::OnFinishAchievement(5);  // restarts the time for both
    EXPECT_EQ(CAIGame::m_nAchievementShowCounter, 6000);
    EXPECT_EQ(CAIGame::m_nCurrentAchievementCount, 2);
    // On the level-complete loading the banner is not drawn but its time runs on.
    CAIGame::s_stateCurrent = STATE_LOADING;
    // Both the loading state and this flag are set, so this is the level-complete loading screen.
    CAIGame::m_bShowLevelCompleteWhenLoading = 1;
    for (int i = 0; i < 374; ++i)
        f.game->PaintAchievement();
    // 374 * 16 = 5984, so 16 ms remain and both achievements are still queued.
    EXPECT_EQ(CAIGame::m_nAchievementShowCounter, 6000 - 374 * 16);
    EXPECT_EQ(CAIGame::m_nCurrentAchievementCount, 2);
    f.game->PaintAchievement();  // 6000 is 375 frames of 16 ms: the queue empties at 0
    EXPECT_EQ(CAIGame::m_nAchievementShowCounter, 0);
    EXPECT_EQ(CAIGame::m_nCurrentAchievementCount, 0);
    // Once the queue has emptied, a new achievement takes index 0 again.
    CAIGame::OnFinishAchievement(7);
    EXPECT_EQ(CAIGame::m_nCurrentAchievementCount, 1);
    EXPECT_EQ(CAIGame::m_CurrentAchievement[0], 7);
}

TEST(Gallery, PricesAndAnExactPurchase)
{
    GameFixture f;
    EXPECT_EQ(CAIGame::GiftPrice(0), 100000);
    EXPECT_EQ(CAIGame::GiftPrice(27), 775000);
    // This score is exactly gift 5's price, 225000, as the purchase below leaves 0.
    CAIGame::m_storyModeScore = 225000;
    CAIGame::_stats[16] = 10;
    EXPECT_TRUE(CAIGame::GiftAffordable(5));
    EXPECT_FALSE(CAIGame::GiftAffordable(6));
    CAIGame::BuyGift(5);
    EXPECT_EQ(CAIGame::m_storyModeScore, 0);
    // _stats[16] sums the money spent: 10 + 225000.
    EXPECT_EQ(CAIGame::_stats[16], 225010);
    EXPECT_EQ(CAIGame::_gifts[5], 1);
    EXPECT_FALSE(CAIGame::GiftAffordable(5));
    // A purchase traces exactly one save.
    EXPECT_EQ(test::Saves(f), 1);
}

TEST(Gallery, TheMoneySpentStopsAtTheLargestCount)
{
    GameFixture f;
    CAIGame::m_storyModeScore = 200000;
    // Adding the 100000 price would pass the int64 maximum, so the sum is held there while the
    // score still drops by the full price.
    CAIGame::_stats[16] = std::numeric_limits<int64_t>::max() - 5;
    CAIGame::BuyGift(0);
    EXPECT_EQ(CAIGame::_stats[16], std::numeric_limits<int64_t>::max());
    EXPECT_EQ(CAIGame::m_storyModeScore, 100000);
}

TEST(Gallery, TheLastGiftMakesTheCollectorAchievement)
{
    GameFixture f;
    // All 28 gifts are marked owned, then the last is cleared, so buying it completes the set.
    std::memset(CAIGame::_gifts, 1, 28);
    CAIGame::_gifts[27] = 0;
    CAIGame::m_storyModeScore = 1000000;
    CAIGame::s_stateCurrent = STATE_GALLERY;  // bought in the gallery, whatever the mode
    CAIGame::BuyGift(27);
    ASSERT_NE(CAchievement::GetAchievement(), nullptr);
    EXPECT_TRUE(CAchievement::GetAchievement()->IsAchievementMake(GAME_ACHIEVEMENT(6)));
}

TEST(Gallery, PagesTurnWithinTheSevenAndATapOnlyBuysWhatIsAffordable)
{
    GameFixture f;
    test::Enter(f, STATE_GALLERY, STATE_BONUS_SETTING);
    ASSERT_EQ(CAIGame::s_stateCurrent, STATE_GALLERY);
    EXPECT_EQ(CAIGame::_galleryPage, 0);
    test::Tap(f, 5);  // previous at page 0
    EXPECT_EQ(CAIGame::_galleryPage, 0);
    // Eight taps forward move only six pages, to the last page 6. The two extra taps are silent,
    // so exactly six sounds of 61 are traced.
    for (int i = 0; i < 8; ++i)
        test::Tap(f, 6);
    EXPECT_EQ(CAIGame::_galleryPage, 6);
    EXPECT_EQ(f.traced("sound"), std::vector<int>(6, 61));
    // Too dear: only marked.
    CAIGame::m_storyModeScore = 100;
    test::Tap(f, 2);
    EXPECT_EQ(CAIGame::_galleryItem, 2);
    EXPECT_FALSE(CAIGame::s_bShowConfirm);
    EXPECT_EQ(f.traced("sound").size(), 6u);
    // Affordable: the confirm opens over the gallery.
    CAIGame::m_storyModeScore = 10000000;
    test::Tap(f, 1);
    EXPECT_TRUE(CAIGame::s_bShowConfirm);
    // 14 is the confirm kind compared as it is read back.
    EXPECT_EQ(CAIGame::s_confirm, 14);
    EXPECT_EQ(f.traced("sound").back(), 56);
}

TEST(Gallery, ACompletePageStartsItsModeFromATapNotFromADrag)
{
    GameFixture f;
    // Owning gifts 0 to 3 completes the first page, which makes slot 5 start a mode instead of
    // turning back.
    for (int k = 0; k < 4; ++k)
        CAIGame::_gifts[k] = 1;
    test::Enter(f, STATE_GALLERY, STATE_BONUS_SETTING);
    f.frame();                             // the drag recogniser has seen this press begin
    CAIGame::s_bPageDragThisPress = true;  // the press was a drag that ended on the arrow
    test::Tap(f, 5);
    // A press flagged as a drag starts nothing, so the loading type stays 0.
    EXPECT_EQ(CAIGame::s_loadingType, 0);
    CAIGame::s_bPageDragThisPress = false;
    test::Tap(f, 5);
    EXPECT_EQ(CAIGame::_game_mode, 1);
    EXPECT_EQ(CAIGame::s_loadingType, 2);
    // Only the successful start makes a sound; the dragged press made none.
    EXPECT_EQ(f.traced("sound"), std::vector<int>{56});
    f.frame();
    EXPECT_EQ(CAIGame::s_stateCurrent, STATE_LOADING);
}

TEST(Pages, HelpArrowsStopSilentlyAtTheEnds)
{
    GameFixture f;
    test::Enter(f, STATE_HELP, STATE_INFORMATION);
    // There are 20 pages, 0 to 19. Tapping back at page 0 is silent, and 22 forward taps stop at
    // 19 with exactly 19 sounds.
    ASSERT_EQ(CAIGame::_nNumberOfPages, 20);
    test::Tap(f, 1);
    EXPECT_EQ(CAIGame::_nCurrentPage, 0);
    for (int i = 0; i < 22; ++i)
        test::Tap(f, 2);
    EXPECT_EQ(CAIGame::_nCurrentPage, 19);
    EXPECT_EQ(f.traced("sound"), std::vector<int>(19, 61));
    // Pages 0 and 16 map to 360 and 376, an offset of 360. Pages 17 to 19 take their own ids, and
    // 20 is past the end and gives 0.
    const int texts[][2] = {{0, 360}, {16, 376}, {17, 907}, {18, 1094}, {19, 1095}, {20, 0}};
    for (const auto& t : texts)
        EXPECT_EQ(CAIGame::HelpPageText(t[0]), t[1]);
    // Key 8 goes back, and the next state loaded is the one the help page was entered from.
    f.release(8);
    f.frame();
    EXPECT_EQ(CAIGame::s_loadingNextState, STATE_INFORMATION);
}

TEST(Pages, TheAboutTextScrollsAndWraps)
{
    const struct {
        int speed, ms, step;
    } steps[] = {{-5, 16, -2}, {-5, 33, -4}, {-1, 16, -1}, {0, 16, 0}, {-5, 100, -15}};
    for (const auto& s : steps)
        EXPECT_EQ(CAIGame::AboutScrollStep(s.speed, s.ms), s.step) << s.speed << " " << s.ms;
    const struct {
        int y, height, after;
    } wraps[] = {{790, 1000, 790}, {-611, 1000, 790}, {-610, 1000, -610}, {791, 1000, -610}, {400, 0, 400}};
    for (const auto& w : wraps)
        EXPECT_EQ(CAIGame::AboutWrap(w.y, w.height), w.after) << w.y;

    GameFixture f;
    test::Enter(f, STATE_ABOUT, STATE_INFORMATION);
    EXPECT_EQ(CAIGame::s_yCurAboutText, 790);
}

TEST(Pages, StatisticsAsShown)
{
    GameFixture f;
    wchar_t out[64];
    // Only the low 32 bits are shown, as a signed number: 2^32 + 7 prints 7, and 0x80000000 prints
    // the int32 minimum.
    CAIGame::FormatStatistic((int64_t(1) << 32) + 7, 0, out);
    EXPECT_EQ(std::wstring(out), L"7");
    CAIGame::FormatStatistic(-3, 0, out);
    EXPECT_EQ(std::wstring(out), L"-3");
    CAIGame::FormatStatistic(int64_t(0x80000000u), 0, out);
    EXPECT_EQ(std::wstring(out), L"-2147483648");
}

TEST(Cheats, UnlockAllSetsTheWholeProgress)
{
    GameFixture f;
    CAIGame::CheatUnlockAll();
    for (int16_t v : CAIGame::_unlocked_locations)
        EXPECT_EQ(v, 14);
    for (uint8_t v : CAIGame::_upgrades_bought)
        EXPECT_EQ(v, 3);
    // Stars and high scores are checked across the first 105 levels.
    for (int i = 0; i < 105; ++i) {
        EXPECT_EQ(CAIGame::_stars_status[i], 1);
        EXPECT_EQ(CAIGame::_stars_gold_status[i], 1);
        EXPECT_EQ(CAIGame::_stars_clear_status[i], 1);
        EXPECT_EQ(CAIGame::_stats_HS[i], 990000);
    }
    EXPECT_TRUE(CAIGame::_allStarsUnlocked);
    for (uint8_t v : CAIGame::_gifts)
        EXPECT_EQ(v, 1);
    for (uint8_t v : CAIGame::s_secretLevelStatus)
        EXPECT_EQ(v, 2);
}

TEST(Cheats, TheSwitchesAndTheCursor)
{
    GameFixture f;
    test::Enter(f, STATE_CHEATS, STATE_MAIN);
    ASSERT_EQ(CAIGame::s_stateCurrent, STATE_CHEATS);
    // With "Enable Cheats" off the cursor stays on the one row shown.
    f.release(13);
    f.frame();
    EXPECT_EQ(CAIGame::s_cheatMenuIdx, 0);
    f.release(7);
    f.frame();
    EXPECT_EQ(CAIGame::s_cheatsActive[0], 1);
    f.release(13);
    f.frame();
    f.release(7);
    f.frame();
    EXPECT_EQ(CAIGame::s_cheatsActive[1], 1);
    // Turning on both the first and the second switch traced only one save in all.
    EXPECT_EQ(test::Saves(f), 1);
    f.release(12);  // down by 3, held at the last entry
    f.frame();
    EXPECT_EQ(CAIGame::s_cheatMenuIdx, 2);
    f.release(7);
    f.frame();
    // Each press of key 7 on the "Unlock All" row traces a save, making 3 in all, and the gifts
    // stay unlocked.
    f.release(7);  // "Unlock All" off again: it runs and saves each time, undoing nothing
    f.frame();
    EXPECT_EQ(test::Saves(f), 3);
    EXPECT_EQ(CAIGame::_gifts[0], 1);
    f.release(11);  // up by 3
    f.frame();
    EXPECT_EQ(CAIGame::s_cheatMenuIdx, 0);
    f.release(7);  // "Enable Cheats" off takes God Mode with it
    f.frame();
    EXPECT_EQ(CAIGame::s_cheatsActive[0], 0);
    EXPECT_EQ(CAIGame::s_cheatsActive[1], 0);
    EXPECT_EQ(CAIGame::s_cheatsActive[2], 0);
    // Key 8 leaves the screen, and two frames later the state is the main menu it was entered
    // from.
    f.release(8);
    f.frame();
    f.frame();
    EXPECT_EQ(CAIGame::s_stateCurrent, STATE_MAIN);
}

TEST(Cheats, TheHiddenAccess)
{
    const struct {
        const char* why;
        std::vector<int> keys;
        bool opens;
    } rows[] = {
        {"the code", {10, 10, 11, 11, 7}, true},
        {"a wrong key restarts", {10, 10, 12, 11, 11, 7}, false},
        {"restarted, then the code", {10, 3, 10, 10, 11, 11, 7}, true},
        {"ten presses of the spot", std::vector<int>(10, 40), true},
        {"nine presses", std::vector<int>(9, 40), false},
        {"interrupted presses", {40, 40, 40, 40, 40, 3, 40, 40, 40, 40, 40}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        GameFixture f;
        test::Enter(f, STATE_MAIN, STATE_MAIN);
        // After each key the unlock check runs once, then the key is reset, so every press is seen
        // exactly once. A key outside the sequence starts it over, and so does breaking a run of
        // ten presses of 40.
        for (int key : row.keys) {
            f.release(key);
            CAIGame::CheatUnlockUpdate();
            CAIGame::ResetKey();
        }
        // Only the state queued next is checked; the tests do not run a frame to switch to it.
        EXPECT_EQ(CAIGame::s_stateNext == STATE_CHEATS, row.opens);
    }
}

}  // namespace
