// Loading step tables and bookkeeping, and the touch registry's hit tests and routing.
#include "tests/framework/DataDir.h"
#include "tests/game/GameTestSupport.h"
#include "tools/formats/LangWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using test::GameFixture;

TEST(Loading, EachTypeRunsItsStepsAndFinishes)
{
    GameFixture f;
    // Two questions with two answers: whether the loading ends in level play, and whether it
    // picks the GUI sprites by the level's rows (only the loadings that bring a location's data).
    const struct {
        int type, count, first, last;
        bool intoLevel, levelGUI;
    } cases[] = {
        {1, 9, 0, 33, false, false},  {2, 27, 35, 34, true, true},   {3, 26, 35, 33, true, true},
        {4, 19, 56, 33, true, true},  {5, 18, 35, 33, false, false}, {6, 13, 56, 33, true, false},
        {7, 10, 35, 34, true, false}, {8, 24, 57, 33, false, false}, {9, 14, 56, 34, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CAIGame::SetLoadingType(c.type);
        EXPECT_EQ(CAIGame::s_loadingType_Size, c.count);
        EXPECT_EQ(CAIGame::s_loadingType_Data[0], c.first);
        EXPECT_EQ(CAIGame::s_loadingType_Data[c.count - 1], c.last);
        EXPECT_EQ(CAIGame::m_bShowLevelCompleteWhenLoading, 0);
        CAIGame::Loading_Reset();
        EXPECT_EQ(CAIGame::s_isIngame, c.intoLevel);
        EXPECT_EQ(PicksLevelGUISprites(c.type), c.levelGUI);
    }
    // Unknown types leave an empty list that finishes at once, running nothing.
    CAIGame::SetLoadingType(42);
    EXPECT_EQ(CAIGame::s_loadingType, 42);
    EXPECT_EQ(CAIGame::s_loadingType_Size, 0);
    CAIGame::Loading_Reset();
    CAIGame::s_loadingNextState = 26;
    CAIGame::Loading_Update();
    EXPECT_TRUE(CAIGame::s_loadingIsFinished);
    EXPECT_EQ(CAIGame::s_loadingNextState, 26);
}

TEST(Loading, PressToContinueRepeatsUntilConfirm)
{
    GameFixture f;
    CAIGame::SetLoadingType(2);
    CAIGame::Loading_Reset();
    CAIGame::s_loadingCurrentStep = 26;  // the last step: press to continue
    for (int i = 0; i < 3; ++i)
        CAIGame::Loading_Update();
    EXPECT_FALSE(CAIGame::s_loadingIsFinished);
    EXPECT_EQ(CAIGame::s_loadingCurrentStep, 26);
    f.release(7);
    CAIGame::Loading_Update();
    EXPECT_TRUE(CAIGame::s_loadingIsFinished);
    EXPECT_TRUE(CAIGame::s_isIngame);
}

// A restart or a next level keeps the win's sprites but not its state; the first camera limit is
// the whole level, set before the background is placed.
TEST(Loading, StepFiftyThreeStartsTheWinAgainAndTheWholeLevelsCameraLimit)
{
    GameFixture f;
    for (const int type : {4, 6, 7, 9}) {
        SCOPED_TRACE(type);
        CAIGame::SetLoadingType(type);
        CAIGame::s_skipLevelCompleteScreen = true;
        CAIGame::s_showWinLevelAnimState = 2;
        CAIGame::s_currentCameraLimitId = 3;
        CAIGame::_nLevelWidth = 40, CAIGame::_nLevelHeight = 90;  // wider and higher than the view
        CAIGame::Loading_LoadStep(53);
        EXPECT_FALSE(CAIGame::s_skipLevelCompleteScreen);
        EXPECT_EQ(CAIGame::s_showWinLevelAnimState, -1);
        EXPECT_EQ(CAIGame::s_currentCameraLimitId, -1);
        EXPECT_EQ(CAIGame::s_currentCamaraLimit[1], 40 * 6144);
        EXPECT_EQ(CAIGame::s_currentCamaraLimit[3], 90 * 6144);
    }
}

TEST(Loading, TheBootsFirstStepForgetsEveryStarAndGift)
{
    GameFixture f;
    CAIGame::_stars_status[0] = CAIGame::_stars_gold_status[50] = CAIGame::_stars_clear_status[104] = 1;
    CAIGame::_gifts[39] = 1;
    CAIGame::_allStarsUnlocked = true;
    CAIGame::ClearStarFlags();
    for (const uint8_t* flags : {CAIGame::_stars_status, CAIGame::_stars_gold_status, CAIGame::_stars_clear_status})
        EXPECT_EQ(std::count(flags, flags + 105, 0), 105);
    EXPECT_EQ(std::count(CAIGame::_gifts, CAIGame::_gifts + 40, 0), 40);
    EXPECT_FALSE(CAIGame::_allStarsUnlocked);
}

TEST(TouchRegistry, HitTests)
{
    CAITouchObj circle, rect, diamond;
    circle.m_shape = CAITouchObj::CIRCLE;
    diamond.m_shape = CAITouchObj::DIAMOND;
    for (CAITouchObj* o : {&circle, &rect, &diamond})
        o->m_w = o->m_h = 100;
    EXPECT_TRUE(circle.isTrigger(50, 0));
    EXPECT_FALSE(circle.isTrigger(0, 0));
    EXPECT_TRUE(rect.isTrigger(0, 0));
    EXPECT_TRUE(rect.isTrigger(100, 100));
    EXPECT_FALSE(rect.isTrigger(101, 50));
    EXPECT_TRUE(diamond.isTrigger(50, 50));
    for (auto [x, y] : {std::pair{0, 0}, {100, 0}, {0, 100}, {100, 100}})
        EXPECT_FALSE(diamond.isTrigger(x, y)) << x << "," << y;
}

TEST(TouchRegistry, HigherLayerThenLastAddedWinsAndSlotsAreExclusive)
{
    GameFixture f;
    CAIGame::s_can_touch = true;
    EXPECT_EQ(CAIGame::Touch_Add_Button(0, 1, 0, 0, 0, 0, 100, 100, -1, 10, 0), 0);
    EXPECT_EQ(CAIGame::Touch_Add_Button(0, 1, 0, 0, 0, 0, 100, 100, -1, 11, 0), -1);  // slot taken
    EXPECT_EQ(CAIGame::Touch_Add_Button(0, 2, 0, 0, 0, 0, 100, 100, -1, 12, 0), 1);
    EXPECT_EQ(CAIGame::Touch_Add_Button(1, 3, 0, 0, 50, 50, 100, 100, -1, 13, 0), 0);
    // Taps of one frame: the pass after them sees the press, the next one the release.
    CAIGame::pointerPressed(60, 60);
    CAIGame::pointerReleased(60, 60);
    CAIGame::Touch_update();
    CAIGame::Touch_update();
    EXPECT_TRUE(CAIGame::WasKeyPressed(13));
    CAIGame::pointerPressed(10, 10);
    CAIGame::pointerReleased(10, 10);
    CAIGame::s_touchState = 2;
    CAIGame::Touch_update();
    CAIGame::Touch_update();
    EXPECT_TRUE(CAIGame::WasKeyPressed(12));
    EXPECT_FALSE(CAIGame::WasKeyPressed(10));
    CAIGame::Touch_RemoveAllObj();
    EXPECT_EQ(CAIGame::Touch_Add_Button(0, 1, 0, 0, 0, 0, 1, 1, -1, 10, 0), 0);
}

TEST(TouchRegistry, ClickIsAShortTapThatBarelyMoves)
{
    GameFixture f;
    CAIGame::pointerPressed(0, 0);
    CAIGame::pointerReleased(79, 0);
    EXPECT_TRUE(CAIGame::isClick());
    CAIGame::pointerPressed(0, 0);
    CAIGame::pointerReleased(80, 0);
    EXPECT_FALSE(CAIGame::isClick());
}

}  // namespace

namespace {

TEST(Loading, SoundCacheStepsStartTheTitleMusicOnce)
{
    const struct {
        const char* why;
        int step;
        bool once, afterLoading, finished, playing;
        bool starts;
    } rows[] = {
        {"first batch starts it", 0, true, false, false, false, true},
        {"only the first batch", 3, true, false, false, false, false},
        {"already started once", 0, false, false, false, false, false},
        {"waits for the loading's end", 0, true, true, false, false, false},
        {"loading over", 0, true, true, true, false, true},
        {"already playing", 0, true, false, false, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        test::GameAudio audio;
        test::GameFixture f;
        if (row.playing)
            CAIGame::SND_PlayBGMusic(1, true);
        const size_t before = f.traced("music").size();
        CAIGame::IsPlayMusicOnce = row.once;
        CAIGame::s_startMusicAfterLoading = row.afterLoading;
        CAIGame::s_loadingIsFinished = row.finished;
        CAIGame::LoadMMSounds_Step(row.step);
        EXPECT_EQ(f.traced("music").size() - before, row.starts ? 1u : 0u);
        EXPECT_EQ(audio.kez().IsBGMPlaying(1), row.starts || row.playing);
        EXPECT_EQ(CAIGame::IsPlayMusicOnce, row.once && !row.starts);
    }
}

}  // namespace

namespace {

// The last level step chooses the story picture that opens the level: the location's host at the
// first, seventh and boss level of the story, a mode's own on a run's first random level; the
// loading then leads to the picture, else to the level start (to play at once for type 3).
TEST(Loading, TheLevelStartPictureAndTheStateAfter)
{
    GameFixture f;
    test::DataDir data;
    std::vector<std::u32string> texts(800);
    for (size_t id = 600; id < texts.size(); ++id)
        for (char c : "t" + std::to_string(id))
            texts[id] += char32_t(c);
    data.put("EN/iphone_wzt5_en.lang", formats::lang::Write(texts, 0));
    CAIGame::GetStringManager()->LoadString(0);
    CAIGame::_location_stats.NewArray(7);
    for (int l = 0; l < 7; ++l) {
        CAIGame::_location_stats.data[l].NewArray(1);
        CAIGame::_location_stats.data[l].data[0] = l;  // location l told by host l
    }
    const struct {
        int mode, place, level, lastRandom, type;
        bool story, secret;
        const wchar_t* text;  // nullptr: no picture
    } rows[] = {
        {9, 0, 0, 1, 2, true, false, L"t610"},   {9, 2, 32, 1, 2, true, false, L"t623"},
        {9, 1, 25, 1, 7, true, false, L"t618"},  {9, 1, 14, 1, 2, true, false, nullptr},
        {9, 0, 0, 1, 2, false, false, nullptr},  {9, 0, 0, 1, 2, true, true, nullptr},
        {10, 0, 12, 1, 2, true, false, nullptr}, {1, 3, 39, 1, 2, true, false, L"t721"},
        {1, 3, 39, 2, 4, true, false, nullptr},  {7, 0, 12, 1, 2, true, false, L"t733"},
        {1, 3, 39, 2, 3, true, false, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.mode << " " << row.level << " " << row.type);
        CAIGame::_game_mode = uint8_t(row.mode);
        CAIGame::_currentPlace = row.place;
        CAIGame::_current_level = row.level;
        CAIGame::_last_random_level_played = row.lastRandom;
        CAIGame::_story = row.story;
        CAIGame::s_isSecretLevel = row.secret;
        CAIGame::SetLoadingType(row.type);
        CAIGame::s_loadingNextState = STATE_ISLAND;
        CAIGame::InitLevelStep(54);
        if (row.text) {
            EXPECT_EQ(CAIGame::s_loadingNextState, STATE_SHOW_BABE);
            EXPECT_EQ(CAIGame::_nBabeLvlStart, 1);
            EXPECT_FALSE(CAIGame::_babeSkip);
            ASSERT_NE(CAIGame::_strBabe, nullptr);
            EXPECT_EQ(std::wstring(CAIGame::_strBabe), row.text);
        } else {
            EXPECT_EQ(CAIGame::s_loadingNextState, row.type == 3 ? STATE_INGAME : STATE_LEVEL_START);
            EXPECT_EQ(CAIGame::_nBabeLvlStart, 0);
            EXPECT_TRUE(CAIGame::_babeSkip);
        }
    }
    CAIGame::_location_stats.NewArray(0);
}

}  // namespace
