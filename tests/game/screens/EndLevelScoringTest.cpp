// A won level's score rows, the perfect and cleared tests, the progress rules of every mode and
// the screen chosen after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <sstream>
#include <string>

#include "game/controller/CSaveWriter.h"
#include "tests/game/GameTestSupport.h"

namespace {

using test::GameFixture;

// The fixture saves into the trace folder and sizes _stars_location to 13, one entry per position,
// since a level number is place * 13 + position. The destructor waits for the save writer to go
// idle before the folder is reset.
struct EndLevel : ::testing::Test {
    EndLevel()
    {
        CAIGame::SetSaveFolder(f.traceDir.path().string() + "/");
        CAIGame::_stars_location.NewArray(13);
    }
    ~EndLevel() override
    {
        CSaveWriter::Get().WaitIdle();
        CAIGame::SetSaveFolder("");
    }

    // An ordinary level of `total` bricks with `left` left, `timeMs` left and `pickups` caught.
    static void Level(int total, int left, int64_t timeMs, int pickups, bool lostBall = false)
    {
        CAIGame::s_isBossLevel = false;
        CAIGame::s_totalNumberOfBricks = total;
        CAIGame::s_bricksLeft = left;
        CAIGame::s_gameTimeLeft = timeMs;
        CAIGame::s_ballsCollected = pickups;
        CAIGame::_lostAnyBall = lostBall;
        // Zeroed so that the perfect test depends only on the values given here.
        CAIGame::s_enemiesLeftInLevel = 0;
    }

    // A story level about to be won: mode 9, its location entry, the level counted for scores.
    static void Story(int level, int16_t entry)
    {
        // Position 12 of a place is its boss. For example, level 18 is place 1, position 5.
        CAIGame::_game_mode = 9;
        CAIGame::_current_level = CAIGame::_current_level_HS = level;
        CAIGame::_currentPlace = level / 13;
        CAIGame::_unlocked_locations[level / 13] = entry;
        CAIGame::s_isBossLevel = level % 13 == 12;
    }

    // Counts the trace lines that end in " save". A line that is only " save" fails the length
    // test and is not counted.
    int Saves() const
    {
        std::istringstream lines(test::readFile(f.traceDir.file("trace.txt")));
        int n = 0;
        for (std::string line; std::getline(lines, line);)
            n += line.size() > 5 && line.compare(line.size() - 5, 5, " save") == 0;
        return n;
    }

    GameFixture f;
};

std::wstring RightSide(int row)
{
    wchar_t text[64];
    CAIGame::GetEndLevelStatisticRightSide(row, text);
    return text;
}

// Rows 0 to 3 add up to the subtotal in row 4: 5000 + 36000 + 0 + 2000 = 43000. Row 5 is the
// pickup count, and the total scales the subtotal by 1 + pickups / 10: 43000 * 1.3 = 55900.
TEST_F(EndLevel, RowsOfAnOrdinaryLevel)
{
    Level(120, 0, 40500, 3);
    const int perfect[] = {5000, 36000, 0, 2000, 43000, 3, 0, 55900};
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(CAIGame::GetEndLevelStat(row), perfect[row]) << "row " << row;
    EXPECT_EQ(CAIGame::GetTotalLevelScore(), 55900);

    Level(120, 10, 40500, 3, true);
    EXPECT_EQ(CAIGame::GetEndLevelStat(0), 0);
    EXPECT_EQ(CAIGame::GetEndLevelStat(4), 32000);  // 0 + 33000 - 3000 + 2000

    // A negative subtotal still gives a total of 0.
    Level(10, 10, -2500, 0, true);  // nothing destroyed, time run out: below zero
    EXPECT_LT(CAIGame::GetEndLevelStat(4), 0);
    EXPECT_EQ(CAIGame::GetTotalLevelScore(), 0);

    // A product past 32 bits is capped instead of wrapping.
    Level(570, 0, 36000000, 60);
    EXPECT_EQ(CAIGame::GetTotalLevelScore(), INT32_MAX / 1000);

    // The boss rows: perfect, time, subtotal, pickups, 0, total.
    Level(0, 0, 90999, 1);
    CAIGame::s_isBossLevel = true;
    const int boss[] = {5000, 4500, 9500, 1, 0, 10450};
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(CAIGame::GetEndLevelStatBoss(row), boss[row]) << "boss row " << row;
    EXPECT_EQ(CAIGame::GetTotalLevelScore(), 10450);
}

// Languages 0 and 5 use a point, 1 uses a space and a comma, and 2, 3, 4 and 8 use a comma. Twelve
// pickups give 1 + 12 / 10, shown as x2.2.
TEST_F(EndLevel, MultiplierTextFollowsTheLanguage)
{
    Level(120, 0, 40500, 3);
    const struct {
        int language;
        const wchar_t* text;
    } rows[] = {{0, L"x1.3"}, {1, L"x 1,3"}, {2, L"x1,3"}, {3, L"x1,3"}, {4, L"x1,3"}, {8, L"x1,3"}, {5, L"x1.3"}};
    for (const auto& r : rows) {
        CAIGame::s_gameLanguage = r.language;
        EXPECT_EQ(RightSide(5), r.text) << "language " << r.language;
    }
    CAIGame::s_ballsCollected = 12;
    CAIGame::s_gameLanguage = 0;
    EXPECT_EQ(RightSide(5), L"x2.2");
    EXPECT_EQ(RightSide(6), L"");
    EXPECT_FALSE(RightSide(7).empty());
}

TEST_F(EndLevel, PerfectAndClearedTests)
{
    Level(50, 0, 1000, 0);
    EXPECT_TRUE(CAIGame::IsLevelPrefect());
    CAIGame::s_enemiesLeftInLevel = 1;
    EXPECT_FALSE(CAIGame::IsLevelPrefect());
    CAIGame::s_enemiesLeftInLevel = 0;
    // Kind 29 in parameter 4 makes this physical object a star. It counts as left until its state
    // is 3.
    CAIObject star(CAIObject::KIND_PHYSICAL);
    int params[32] = {0, 0, 10, 10, 29};
    star.SetObject(CAIObject::KIND_PHYSICAL, 0, 0, params, 0);
    CAIGame::_phisical_instances[0] = &star;
    CAIGame::_nrPhisical = 1;
    EXPECT_EQ(CAIGame::GetStarsLeft(), 1);
    EXPECT_FALSE(CAIGame::IsLevelPrefect());
    star.SetPhisicalState(3);  // collected
    EXPECT_TRUE(CAIGame::IsLevelPrefect());
    CAIGame::_phisical_instances[0] = nullptr;
    CAIGame::_nrPhisical = 0;
    CAIGame::s_gameTimeLeft = 0;
    EXPECT_FALSE(CAIGame::IsLevelPrefect());

    // A boss level counts neither enemies nor stars, and is cleared only in story mode with more
    // than half of its location's time left.
    const struct {
        int mode, place;
        int64_t timeMs;
        bool cleared;
    } bosses[] = {{9, 2, 121000, true}, {9, 2, 120000, false},  {9, 0, 90001, true},
                  {9, 0, 90000, false}, {10, 2, 200000, false}, {7, 2, 200000, false}};
    // The threshold is strict: at place 2, 121000 ms clears and 120000 does not. Modes 10 and 7
    // never clear a boss, whatever the time.
    for (const auto& b : bosses) {
        Level(0, 5, b.timeMs, 0);
        CAIGame::s_isBossLevel = true;
        CAIGame::_game_mode = uint8_t(b.mode);
        CAIGame::_currentPlace = b.place;
        CAIGame::s_enemiesLeftInLevel = 3;
        EXPECT_EQ(CAIGame::IsLevelCleared(), b.cleared) << b.mode << " " << b.place << " " << b.timeMs;
        EXPECT_TRUE(CAIGame::IsLevelPrefect());
    }
    Level(50, 0, 0, 0);
    EXPECT_TRUE(CAIGame::IsLevelCleared());
    CAIGame::s_bricksLeft = 1;
    EXPECT_FALSE(CAIGame::IsLevelCleared());
}

// The first win moves the entry from 6 (position + 1) to 7 and goes on to level 19. A later win
// with entry 7 opens nothing and reports the 3 stars earned before. _stats[0] counts every win.
TEST_F(EndLevel, RegularStoryLevelOpensTheNextPositionOnce)
{
    Level(10, 0, 60000, 0);
    Story(13 + 5, 6);
    CAIGame::ProcessLevelStats();
    EXPECT_EQ(CAIGame::_unlocked_locations[1], 7);
    EXPECT_TRUE(CAIGame::s_unlockedLevel);
    EXPECT_EQ(CAIGame::_current_level, 19);
    EXPECT_EQ(CAIGame::_current_story_level, 19);
    EXPECT_EQ(CAIGame::s_nNumOldLvStars, 0);
    EXPECT_EQ(CAIGame::s_nNumNewLvStars, 3);  // normal, perfect, cleared
    EXPECT_TRUE(CAIGame::s_bFirstPassThisLv);
    EXPECT_EQ(CAIGame::_stars_location.data[5], 1);
    EXPECT_EQ(CAIGame::_stats[0], 1);

    Story(13 + 5, 7);  // won again later
    CAIGame::_lostAnyBall = true;
    CAIGame::ProcessLevelStats();
    EXPECT_EQ(CAIGame::_unlocked_locations[1], 7);
    EXPECT_FALSE(CAIGame::s_unlockedLevel);
    EXPECT_FALSE(CAIGame::s_bFirstPassThisLv);
    EXPECT_EQ(CAIGame::s_nNumOldLvStars, 3);
    EXPECT_EQ(CAIGame::_stats[0], 2);
}

// 8500 beats the old best of 8499 by one. Gift 4 marks _gifts[3] and is then cleared. The second
// win adds another 8500 of story money (17000) but does not beat the best.
TEST_F(EndLevel, StoryMoneyHighScoreAndGift)
{
    Level(10, 0, 10000, 0);  // 5000 + 3000 + 500
    Story(0, 1);
    CAIGame::_GiftFound = 4;
    CAIGame::_stats_HS[0] = 8499;
    CAIGame::ProcessLevelStats();
    EXPECT_EQ(CAIGame::m_storyModeScore, 8500);
    EXPECT_TRUE(CAIGame::s_bNeedUpdateHS);
    EXPECT_EQ(CAIGame::s_curLevelOldHS, 8499);
    EXPECT_EQ(CAIGame::_stats_HS[0], 8500);
    EXPECT_EQ(CAIGame::_gifts[3], 1);
    EXPECT_EQ(CAIGame::_GiftFound, 0);
    EXPECT_EQ(Saves(), 0) << "the win writes its record once, after the rules, the best score in it";

    Story(0, 2);  // the same total again: no new high score
    CAIGame::ProcessLevelStats();
    EXPECT_FALSE(CAIGame::s_bNeedUpdateHS);
    EXPECT_EQ(CAIGame::m_storyModeScore, 17000);
    EXPECT_EQ(Saves(), 0);

    CAIGame::_GiftFound = 200;  // past the gift table: cleared, nothing written
    Story(0, 2);
    CAIGame::ProcessLevelStats();
    EXPECT_EQ(CAIGame::_GiftFound, 0);
}

TEST_F(EndLevel, BossStoryLevels)
{
    const struct {
        int place;
        int16_t entry;
        int locationToUnlock, level, placeAfter;
        bool endGame;
        int16_t nextEntry;
    } rows[] = {
        {2, 13, 2, 39, 2, false, 1},   // first win: location 3 opens
        {2, 14, -1, 39, 0, false, 0},  // a replay: place 0, nothing opens
        {6, 13, -1, -1, 6, true, 0},   // the last boss: the end of the story
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.place * 100 + r.entry);
        // Cleared each row, so one row's unlocks and stars do not carry into the next.
        std::fill(std::begin(CAIGame::_unlocked_locations), std::end(CAIGame::_unlocked_locations), 0);
        std::fill(std::begin(CAIGame::_stats), std::end(CAIGame::_stats), 0);
        std::fill(std::begin(CAIGame::_stars_status), std::end(CAIGame::_stars_status), 0);
        Level(0, 0, 60000, 0);
        Story(r.place * 13 + 12, r.entry);
        CAIGame::_endGame = false;
        CAIGame::ProcessLevelStats();
        EXPECT_EQ(CAIGame::s_locationToUnlock, r.locationToUnlock);
        EXPECT_EQ(CAIGame::_current_level, r.level);
        EXPECT_EQ(CAIGame::_currentPlace, r.placeAfter);
        EXPECT_EQ(CAIGame::_endGame, r.endGame);
        EXPECT_EQ(CAIGame::_unlocked_locations[r.place], 14);
        if (r.place < 6) {
            EXPECT_EQ(CAIGame::_unlocked_locations[r.place + 1], r.nextEntry);
        }
        EXPECT_EQ(CAIGame::_stats[17], 1);
        EXPECT_EQ(CAIGame::_stars_status[r.place * 13 + 12], 1);
    }
}

// slot maps a mode to its stats entry; modes 2 and 7 have none and are not run here. Each run mode
// raises the level from 4 to 5 and writes 5 into its entry, over the old 2.
TEST_F(EndLevel, RunModesCountTheirBestRun)
{
    const int slot[] = {6, 4, -1, 7, 10, 8, 9, -1, 11};
    for (int mode : {0, 1, 3, 4, 5, 6, 8}) {
        CAIGame::_game_mode = uint8_t(mode);
        CAIGame::_last_random_level_played = 4;
        CAIGame::_stats[slot[mode]] = 2;
        CAIGame::ProcessLevelStats();
        EXPECT_EQ(CAIGame::_last_random_level_played, 5) << "mode " << mode;
        EXPECT_EQ(CAIGame::_stats[slot[mode]], 5) << "mode " << mode;
    }
    CAIGame::_game_mode = 10;
    CAIGame::_current_level = 7;
    CAIGame::ProcessLevelStats();
    EXPECT_EQ(CAIGame::_current_level, 8);
    EXPECT_TRUE(CAIGame::s_unlockedLevel);

    // Place 6 becomes 7 and the level becomes 7 * 13 + 12 = 103, the boss position of place 7.
    // There is no such location, so the next state is the main screen, reached through loading.
    CAIGame::_game_mode = 7;
    CAIGame::_currentPlace = 6;
    CAIGame::ProcessLevelStats();
    EXPECT_EQ(CAIGame::_currentPlace, 7);
    EXPECT_EQ(CAIGame::_current_level, 103);  // kept as the rules write it, past location 6
    EXPECT_EQ(CAIGame::_stats[12], 8);
    CAIGame::LevelEndChooseNextState();
    EXPECT_EQ(CAIGame::s_loadingNextState, STATE_MAIN);
    EXPECT_EQ(CAIGame::s_stateNext, STATE_LOADING);
}

TEST_F(EndLevel, NextStateByMode)
{
    const struct {
        int mode;
        bool boss, secret;
        int place, loading, next;
    } rows[] = {
        {9, true, false, 2, 5, STATE_ISLAND},        {9, false, true, 2, 5, STATE_SELECT_WORLD_LEVEL},
        {9, false, false, 2, 6, STATE_LEVEL_START},  {10, true, false, 2, 4, STATE_LEVEL_START},
        {10, false, false, 2, 6, STATE_LEVEL_START}, {7, true, false, 6, 4, STATE_LEVEL_START},
        {7, true, false, 7, 5, STATE_MAIN},          {0, false, false, 0, 4, STATE_LEVEL_START},
        {1, false, false, 0, 4, STATE_LEVEL_START},  {2, false, false, 0, 4, STATE_LEVEL_START},
        {3, false, false, 0, 4, STATE_LEVEL_START},  {4, false, false, 0, 4, STATE_LEVEL_START},
        {5, false, false, 0, 4, STATE_LEVEL_START},  {6, false, false, 0, 4, STATE_LEVEL_START},
        {8, false, false, 0, 4, STATE_LEVEL_START},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mode * 10 + r.place);
        CAIGame::_game_mode = uint8_t(r.mode);
        CAIGame::s_isBossLevel = r.boss;
        CAIGame::s_isSecretLevel = r.secret;
        CAIGame::_currentPlace = r.place;
        // A secret story level at place 2 resets the level to 2 * 13 = 26, position 0 of that
        // place.
        CAIGame::_current_level = 95;
        CAIGame::s_stateNext = -1;
        CAIGame::s_loadingNextState = -1;
        CAIGame::LevelEndChooseNextState();
        EXPECT_EQ(CAIGame::s_stateNext, STATE_LOADING);
        EXPECT_EQ(CAIGame::s_loadingNextState, r.next);
        EXPECT_EQ(CAIGame::s_loadingType, r.loading);
        if (r.secret) {
            EXPECT_EQ(CAIGame::_current_level, 26);
        }
    }
    CAIGame::_game_mode = 11;  // no such mode: nothing happens
    CAIGame::s_stateNext = -1;
    CAIGame::LevelEndChooseNextState();
    EXPECT_EQ(CAIGame::s_stateNext, -1);
}

// The post kind is 1 for a boss and 2 for a newly made achievement; a boss takes 1 even when an
// achievement is new. Achievement 5 made before the level started, as s_LastStatus[5] records, is
// not new.
TEST_F(EndLevel, PostKindComparesTheAchievementsWithTheLevelStart)
{
    CAchievement* a = CAchievement::GetAchievement();
    ASSERT_NE(a, nullptr);
    a->Initialize();
    std::fill(std::begin(CAIGame::s_LastStatus), std::end(CAIGame::s_LastStatus), 0);
    const struct {
        bool boss, earned;
        int kind;
    } rows[] = {{false, false, 0}, {true, false, 1}, {false, true, 2}, {true, true, 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.boss * 10 + r.earned);
        a->Initialize();
        if (r.earned)
            a->TestAndMakeAchievement(GAME_ACHIEVEMENT(5));
        CAIGame::s_isBossLevel_ShowLevelComplete = r.boss;
        EXPECT_EQ(CAIGame::GetFBPostType(), r.kind);
    }
    CAIGame::s_LastStatus[5] = 1;  // made before the level started: nothing new
    EXPECT_EQ(CAIGame::GetFBPostType(), 1);
    CAIGame::s_isBossLevel_ShowLevelComplete = 0;
    EXPECT_EQ(CAIGame::GetFBPostType(), 0);
}

}  // namespace
