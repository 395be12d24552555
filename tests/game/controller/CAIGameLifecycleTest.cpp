// Construction gives every static its start value, whatever a previous controller left; the
// two teardown paths free what the statics own.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/GameTestSupport.h"

namespace {

using test::GameFixture;

// Values a previous run might have left behind.
void poisonStatics()
{
    // Each poisoned value differs from the start value its row checks below. A construction that
    // skipped one of these statics would therefore leave the poison in place and fail that row.
    CAIGame::s_stateCurrent = 44;
    CAIGame::s_stateLast = 7;
    CAIGame::s_scrollingTime = 5;
    CAIGame::s_stateEnterNext = false;
    CAIGame::s_touchStateHasProcessed = false;
    CAIGame::s_nVolumeSFX = 3;
    CAIGame::_story = false;
    CAIGame::_life = 12;
    CAIGame::m_storyModeScore = 777;
    CAIGame::s_confirm = 9;
    CAIGame::__temp_size[0] = 1;
    CAIGame::_stats_HS[104] = 5;
    CAIGame::s_menuCurrent[39] = 3;
    CAIGame::_unlocked_locations[6] = 2;
}

TEST(CAIGameLifecycle, StartValues)
{
    // Releasing first and poisoning afterwards means release cannot be what restores these values;
    // only the fixture's construction on the next line can.
    CAIGame::ReleaseStaticData();
    poisonStatics();
    GameFixture f;
    // The row values are copied into int64_t when the array is built, which is after construction.
    // Bools therefore read as 0 or 1, fields of any width compare alike, and a failing row reports
    // its name.
    const struct {
        const char* name;
        int64_t value;
        int64_t start;
    } rows[] = {
        {"s_stateCurrent", CAIGame::s_stateCurrent, 1},
        {"s_stateLast", CAIGame::s_stateLast, -1},
        {"s_stateNext", CAIGame::s_stateNext, -1},
        {"s_stateExitCurrent", CAIGame::s_stateExitCurrent, 0},
        {"s_stateEnterNext", CAIGame::s_stateEnterNext, 1},
        {"s_scrollingTime", CAIGame::s_scrollingTime, -2000},
        {"s_stateFrameCounter", CAIGame::s_stateFrameCounter, 0},
        {"s_game_frameDT", CAIGame::s_game_frameDT, 0},
        {"_last_list_id", CAIGame::_last_list_id, -1},
        {"s_nPressingSelectItem", CAIGame::s_nPressingSelectItem, -1},
        {"s_frame_HL_id", CAIGame::s_frame_HL_id, -1},
        {"s_touchStateHasProcessed", CAIGame::s_touchStateHasProcessed, 1},
        {"s_first_intoConfirm", CAIGame::s_first_intoConfirm, 1},
        {"s_loopingMusicId", CAIGame::s_loopingMusicId, -1},
        {"m_ingameBgMusic", CAIGame::m_ingameBgMusic, -1},
        {"m_pals_1", CAIGame::m_pals_1, 1},
        {"m_pals_2", CAIGame::m_pals_2, 3},
        {"m_pals_3", CAIGame::m_pals_3, 7},
        {"m_pals_4", CAIGame::m_pals_4, 15},
        {"s_nDestroyAllBrickesGroup", CAIGame::s_nDestroyAllBrickesGroup, -1},
        {"s_darkenBrickPal", CAIGame::s_darkenBrickPal, 14},
        {"firstBall", CAIGame::firstBall, 1},
        {"m_maximumBallSpeed", CAIGame::m_maximumBallSpeed, 5120},
        {"m_levelInitBallSpeed", CAIGame::m_levelInitBallSpeed, 3584},
        {"s_ballFollowingMaxSpeed", CAIGame::s_ballFollowingMaxSpeed, 12800},
        {"_nMagnetMaxBalls", CAIGame::_nMagnetMaxBalls, 1},
        {"_ball_multiplier", CAIGame::_ball_multiplier, 2},
        {"s_respawnTime", CAIGame::s_respawnTime, 9},
        {"s_addonStackSize", CAIGame::s_addonStackSize, 1},
        {"s_addonTimeLimit", CAIGame::s_addonTimeLimit, 20000},
        {"_life", CAIGame::_life, 0},
        {"s_currentCameraLimitId", CAIGame::s_currentCameraLimitId, -1},
        {"s_lastCameraLimitId", CAIGame::s_lastCameraLimitId, -1},
        {"__temp_size[0]", CAIGame::__temp_size[0], 256},
        {"__temp_size[1]", CAIGame::__temp_size[1], 0},
        {"__temp_order_0001[2]", CAIGame::__temp_order_0001[2], 5},
        {"m_paintFloatingElementsOnBackground", CAIGame::m_paintFloatingElementsOnBackground, 1},
        {"s_bBackgroundRTNeedRedraw", CAIGame::s_bBackgroundRTNeedRedraw, 1},
        {"s_needHelpBonusTimer", CAIGame::s_needHelpBonusTimer, -1},
        {"_drawPress5", CAIGame::_drawPress5, 1},
        {"m_isAccelRecovered", CAIGame::m_isAccelRecovered, 1},
        {"s_bulletTimeDelay", CAIGame::s_bulletTimeDelay, 5},
        {"m_storyModeScore", CAIGame::m_storyModeScore, 0},
        {"_stats_HS[104]", CAIGame::_stats_HS[104], 0},
        {"_unlocked_locations[6]", CAIGame::_unlocked_locations[6], 0},
        {"s_locationToUnlock", CAIGame::s_locationToUnlock, -1},
        {"s_nVolumeSFX", CAIGame::s_nVolumeSFX, 100},
        {"s_nVolumeMusic", CAIGame::s_nVolumeMusic, 100},
        {"_story", CAIGame::_story, 1},
        {"s_menuCurrent[39]", CAIGame::s_menuCurrent[39], 0},
        {"s_scrollMenuTime_oneStep", CAIGame::s_scrollMenuTime_oneStep, 500},
        {"s_scrollMenuSelected_New", CAIGame::s_scrollMenuSelected_New, 7},
        {"s_scrollMenuSelectedLast_New", CAIGame::s_scrollMenuSelectedLast_New, 7},
        {"s_scrollMenuItemShown_New", CAIGame::s_scrollMenuItemShown_New, 4},
        {"s_scrollMenuItemMax_New", CAIGame::s_scrollMenuItemMax_New, 8},
        {"s_nPressedBtn_New", CAIGame::s_nPressedBtn_New, -1},
        {"s_stateEnterShop", CAIGame::s_stateEnterShop, 26},
        {"s_curFrameInfoIcon", CAIGame::s_curFrameInfoIcon, 51},
        {"s_curFrameOptionsIcon", CAIGame::s_curFrameOptionsIcon, 61},
        {"s_nNumCurShownIGM", CAIGame::s_nNumCurShownIGM, 8},
        {"FAKE_FRAME_ID", CAIGame::FAKE_FRAME_ID, 999},
        {"s_nShakeBrickCount", CAIGame::s_nShakeBrickCount, 1},
        {"m_lastBGMId", CAIGame::m_lastBGMId, -1},
        {"s_confirm", CAIGame::s_confirm, -1},
        {"s_message", CAIGame::s_message, -1},
        {"one-button message kind", f.game->m_oneButtonMessageKind, -1},
        {"equipment focus", f.game->m_equipFocus, 2},
        {"equipment focus on entry", f.game->m_equipFocusOnEntry, 2},
        {"one-button message shown", f.game->m_oneButtonMessageShown, 0},
        {"return states", int64_t(f.game->m_returnStates.size()), 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.value, row.start) << row.name;

    // Arrays owned by the statics start with length 0, even though ReleaseStaticData ran before
    // construction and not after it.
    EXPECT_EQ(CAIGame::_map.length, 0);
    EXPECT_EQ(CAIGame::_stars_location.length, 0);
    EXPECT_EQ(CAIGame::s_secretLevels.length, 0);

    // Fixed-size tables are built at construction: 52 zeroed slots, and three touch lists that are
    // each allocated and empty. There are also 20 racket touch entries, all null.
    ASSERT_EQ(CAIGame::s_slots.length, 52);
    EXPECT_TRUE(std::all_of(CAIGame::s_slots.data, CAIGame::s_slots.data + 52, [](uint8_t s) { return s == 0; }));
    ASSERT_EQ(CAIGame::s_touch_vector.length, 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(CAIGame::s_touch_vector.data[i], nullptr);
        EXPECT_TRUE(CAIGame::s_touch_vector.data[i]->empty());
    }
    ASSERT_EQ(CAIGame::s_Racket_button_TouchObj.length, 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(CAIGame::s_Racket_button_TouchObj.data[i], nullptr);

    // Construction registers three objects: the instance, a string manager and the controller's
    // own achievement object. DestroyUnregisters expects all three to read null again after
    // destruction.
    EXPECT_EQ(CAIGame::GetInstance(), f.game.get());
    EXPECT_NE(CAIGame::GetStringManager(), nullptr);
    EXPECT_EQ(CAchievement::GetAchievement(), &f.game->m_achievement);
}

TEST(CAIGameLifecycle, ReleaseWithNothingLoadedFailsNothing)
{
    // Release is called twice on empty statics before construction and twice after it. Each extra
    // call must find nothing left to free, and _map must still be empty.
    CAIGame::ReleaseStaticData();
    CAIGame::ReleaseStaticData();
    GameFixture f;
    CAIGame::ReleaseStaticData();
    CAIGame::ReleaseStaticData();
    EXPECT_EQ(CAIGame::_map.length, 0);
}

TEST(CAIGameLifecycle, ReleaseFreesWhatTheStaticsOwn)
{
    GameFixture f;
    // Far indices such as 569 and 19 are filled so that release must reach slots well past the
    // start of each table.
    CAIGame::_sprites[3] = new CAISprite;
    CAIGame::_groups[569] = new CAIBrick;
    CAIGame::s_ballPool[0] = new CAIBall;
    // One ball sits in the pool and in three aliases, with both counts at 1. Release must free it
    // once and leave every alias and count cleared.
    CAIGame::_ball[0] = CAIGame::_puckBalls[0] = CAIGame::s_protagonistBall = CAIGame::s_ballPool[0];
    CAIGame::_nb_ball = CAIGame::_nbPuckBalls = 1;
    CAIGame::_rackets[19] = new CAIRacket;
    CAIGame::s_lastRacket = CAIGame::s_protagonistRacket = CAIGame::_rackets[19];
    // Only slot 1 of two enemies is filled. Bullet slot 7 is filled while the bullet count is 1,
    // so release must reach slot 7 even though it lies past the count.
    CAIGame::s_enemyCount = 2;
    CAIGame::s_enemyInstance[1] = new CAIEnemy;
    CAIGame::_bullets_instance[7] = new CAIObject;
    CAIGame::s_bulletCount = 1;
    // s_target and m_cosinusArray are new[] arrays; both pointers are expected to be null
    // afterwards.
    CAIGame::s_target = new int32_t[9];
    CAIGame::s_touchAni = new ViDuzPlayer;
    CAIGame::g_pMenuBGAnimationPlayer[8] = new ViDuzPlayer;
    // The loading-screen players are freed by release too, not only by leaving the loading screen.
    CAIGame::g_pLoadBGAnimPlayer = new ViDuzPlayer;  // a run closed on the loading screen
    CAIGame::g_pLoadBallAnimPlayer = new ViDuzPlayer;
    CAIGame::m_cosinusArray = new int16_t[1025];
    // A touch region with one child is placed in list 2. Release must free the region, its child
    // and the list itself, which is why s_touch_vector.data[2] is expected to be null (checked at
    // 380).
    CAITouchObj* region = new CAITouchObj;
    region->m_children.push_back(new CAITouchObj);
    CAIGame::s_touch_vector.data[2]->push_back(region);
    // _map and m_gameData are nested: _map has an inner array at index 1, and m_gameData goes two
    // levels deep. Release must free the inner levels as well and leave each outer array at length
    // 0 with null data.
    CAIGame::_map.NewArray(4);
    CAIGame::_map.data[1].NewArray(20);
    CAIGame::m_gameData.NewArray(2);
    CAIGame::m_gameData.data[0].NewArray(3);
    CAIGame::m_gameData.data[0].data[2].NewArray(6);
    CAIGame::_stars_location.NewArray(13);
    // The GUI sprite array holds a sprite in its last slot, index 38 of 39, so release must free
    // elements and not only the array.
    CAIGame::m_spritesGUI.NewArray(39);
    CAIGame::m_spritesGUI.data[38] = new CAISprite;

    CAIGame::ReleaseStaticData();

    EXPECT_EQ(CAIGame::_sprites[3], nullptr);
    EXPECT_EQ(CAIGame::_groups[569], nullptr);
    EXPECT_EQ(CAIGame::s_ballPool[0], nullptr);
    // Nothing is left pointing at the freed balls and rackets: a later level would free them again.
    EXPECT_EQ(CAIGame::_ball[0], nullptr);
    EXPECT_EQ(CAIGame::_puckBalls[0], nullptr);
    EXPECT_EQ(CAIGame::s_protagonistBall, nullptr);
    EXPECT_EQ(CAIGame::_nb_ball + CAIGame::_nbPuckBalls, 0);
    EXPECT_EQ(CAIGame::_rackets[19], nullptr);
    EXPECT_EQ(CAIGame::s_lastRacket, nullptr);
    EXPECT_EQ(CAIGame::s_protagonistRacket, nullptr);
    EXPECT_EQ(CAIGame::s_enemyInstance[1], nullptr);
    EXPECT_EQ(CAIGame::_bullets_instance[7], nullptr);
    EXPECT_EQ(CAIGame::s_bulletCount, 0);
    EXPECT_EQ(CAIGame::s_target, nullptr);
    EXPECT_EQ(CAIGame::s_touchAni, nullptr);
    EXPECT_EQ(CAIGame::g_pMenuBGAnimationPlayer[8], nullptr);
    EXPECT_EQ(CAIGame::g_pLoadBGAnimPlayer, nullptr);
    EXPECT_EQ(CAIGame::g_pLoadBallAnimPlayer, nullptr);
    EXPECT_EQ(CAIGame::m_cosinusArray, nullptr);
    EXPECT_EQ(CAIGame::s_touch_vector.data[2], nullptr);
    EXPECT_EQ(CAIGame::_map.length, 0);
    EXPECT_EQ(CAIGame::_map.data, nullptr);
    EXPECT_EQ(CAIGame::m_gameData.length, 0);
    EXPECT_EQ(CAIGame::_stars_location.length, 0);
    EXPECT_EQ(CAIGame::m_spritesGUI.length, 0);
    // What is left for the sanitizer run to see: nothing (every block above was freed).
}

TEST(CAIGameLifecycle, InitLocationLeavesThirteenZeroStars)
{
    // The starting sizes 0, 5, 13 and 40 are smaller than, equal to and larger than the 13 stars
    // InitLocation builds. Each start is filled with 1s, and every case must end as exactly 13
    // zeros.
    for (const int before : {0, 5, 13, 40}) {
        SCOPED_TRACE(before);
        // A new fixture on each pass gives the statics their construction values before the stars
        // are set up.
        GameFixture f;
        CAIGame::_stars_location.NewArray(before);
        for (int i = 0; i < before; ++i)
            CAIGame::_stars_location.data[i] = 1;
        // These nonzero values show that InitLocation resets the rows-destroyed count. _game_mode
        // is set but not checked.
        CAIGame::m_blockMasterRowsDestroyed = 8;
        CAIGame::_game_mode = 9;
        CAIGame::m_arrayEquipCount[0] = 1;
        CAIGame::InitLocation(4);
        ASSERT_EQ(CAIGame::_stars_location.length, 13);
        EXPECT_TRUE(std::all_of(CAIGame::_stars_location.data, CAIGame::_stars_location.data + 13,
                                [](uint8_t s) { return s == 0; }));
        EXPECT_TRUE(CAIGame::_blink_stars);
        // InitLocation also sets the blink flag and sets the last random level played to 1.
        EXPECT_EQ(CAIGame::_last_random_level_played, 1);
        EXPECT_EQ(CAIGame::m_blockMasterRowsDestroyed, 0);
        EXPECT_EQ(CAIGame::_life, 4);  // three lives while location 1 is locked, one equipped
    }
}

TEST(CAIGameLifecycle, AchievementReachesTheBannerQueue)
{
    GameFixture f;
    // The same achievement is made twice and a second one once. The queue keeps both in the order
    // they were made, and the repeat adds nothing, so the count is 2 rather than 3.
    f.game->m_achievement.TestAndMakeAchievement(GAME_ACHIEVEMENT(5));
    f.game->m_achievement.TestAndMakeAchievement(GAME_ACHIEVEMENT(5));  // made once only
    f.game->m_achievement.TestAndMakeAchievement(GAME_ACHIEVEMENT(29));
    EXPECT_EQ(CAIGame::m_nCurrentAchievementCount, 2);
    EXPECT_EQ(CAIGame::m_CurrentAchievement[0], 5);
    EXPECT_EQ(CAIGame::m_CurrentAchievement[1], 29);
    // Making an achievement also sets the banner's show counter to 6000.
    EXPECT_EQ(CAIGame::m_nAchievementShowCounter, 6000);
    // An achievement that was never made, here 30, reads false.
    EXPECT_TRUE(f.game->m_achievement.IsAchievementMake(GAME_ACHIEVEMENT(29)));
    EXPECT_FALSE(f.game->m_achievement.IsAchievementMake(GAME_ACHIEVEMENT(30)));
}

TEST(CAIGameLifecycle, DestroyUnregisters)
{
    {
        // The fixture's destruction at the end of this scope undoes the three registrations
        // checked in StartValues.
        GameFixture f;
    }
    EXPECT_EQ(CAIGame::GetInstance(), nullptr);
    EXPECT_EQ(CAIGame::GetStringManager(), nullptr);
    EXPECT_EQ(CAchievement::GetAchievement(), nullptr);
}

}  // namespace
