// A player's level won or left: its best score kept with the player's sets, the story's
// counters, money, progress and achievements untouched, its start panel's name its own and the
// way back named for the screen it was played from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "framework/GameStates.h"
#include "game/controller/CAchievement.h"
#include "game/level/LevelSets.h"
#include "game/level/PlayerLevel.h"
#include "tests/game/GameTestSupport.h"

namespace {

struct PlayerLevelRecords : ::testing::Test {
    PlayerLevelRecords()
    {
        const char* old = std::getenv("XDG_DATA_HOME");
        saved = old ? old : "";
        hadOld = old != nullptr;
        ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
        level = home.write("sets/arches/kite.level",
                           test::readFile(test::sourceDir() + "/examples/sets/first-steps/kite.level"));
    }
    ~PlayerLevelRecords() override
    {
        playerlevel::Close();
        if (hadOld)
            ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }
    test::GameFixture f;
    test::TempDir home;
    std::string level, saved;
    bool hadOld = false;
};

TEST_F(PlayerLevelRecords, AWonPlayersLevelKeepsItsOwnBestAndLeavesTheStoryAlone)
{
    leveltext::Error error;
    ASSERT_TRUE(playerlevel::Open(level, error, STATE_CUSTOM_LEVELS, false)) << error.Text();
    CAIGame::_game_mode = GAME_MODE_STORY;
    CAIGame::_current_level = CAIGame::_current_level_HS = playerlevel::StandInLevel();
    CAIGame::_currentPlace = playerlevel::Location();
    CAIGame::s_isBossLevel = false;
    CAIGame::s_totalNumberOfBricks = 10;
    CAIGame::s_bricksLeft = 0;
    CAIGame::s_gameTimeLeft = 10000;
    const int64_t stats0 = CAIGame::_stats[0], bricks = CAIGame::_stats[1], money = CAIGame::m_storyModeScore;
    const int16_t unlocked = CAIGame::_unlocked_locations[playerlevel::Location()];
    CAIGame::_nLevelBricksDestroyed = 10;
    CAIGame::AddMoney(500);  // a money item caught in the level
    CAIGame::ProcessLevelStats();
    EXPECT_EQ(CAIGame::_stats[0], stats0);
    EXPECT_EQ(CAIGame::_stats[1], bricks);
    EXPECT_EQ(CAIGame::m_storyModeScore, money);
    EXPECT_EQ(CAIGame::_unlocked_locations[playerlevel::Location()], unlocked);
    EXPECT_EQ(CAIGame::_current_level, playerlevel::StandInLevel());
    EXPECT_EQ(CAIGame::_stars_status[playerlevel::StandInLevel()], 0);
    EXPECT_TRUE(CAIGame::s_bNeedUpdateHS);
    const int total = CAIGame::GetTotalLevelScore();
    ASSERT_GT(total, 0);
    EXPECT_EQ(levelsets::ReadScores(), (std::map<std::string, int>{{"arches/kite.level", total}}));
    EXPECT_EQ(test::readFile(home.file("quendrax/levels/scores.txt")), std::to_string(total) + " arches/kite.level\n");
}

TEST_F(PlayerLevelRecords, ItsNameAndWayBackAreItsOwn)
{
    // The way back's label and its question name the screen it leads to; the pause menu's
    // "Main menu" leads to the main menu.
    const struct {
        int from;
        bool exitAfter;
        int wayBack, question;
    } cases[] = {
        {STATE_CUSTOM_LEVELS, false, 845, 990},  // Custom levels
        {STATE_LEVEL_EDITOR, false, 438, 991},   // Level editor
        {STATE_MAIN, true, 227, 211},            // --play: the story's label, the program ends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        leveltext::Error error;
        ASSERT_TRUE(playerlevel::Open(level, error, c.from, c.exitAfter)) << error.Text();
        EXPECT_EQ(playerlevel::Title(), "Kite");
        EXPECT_EQ(playerlevel::WayBackText(), c.wayBack);
        EXPECT_EQ(playerlevel::WayBackQuestion(), c.question);
        if (c.exitAfter)
            continue;  // leaving ends the program
        EXPECT_EQ(playerlevel::LeaveTo(STATE_ISLAND), c.from);
        EXPECT_EQ(playerlevel::LeaveTo(STATE_MAIN), STATE_MAIN);
    }
    playerlevel::Close();
    EXPECT_EQ(playerlevel::WayBackText(), 227);
    EXPECT_EQ(playerlevel::WayBackQuestion(), 211);
    EXPECT_EQ(playerlevel::LeaveTo(STATE_ISLAND), STATE_ISLAND);
    // A file without a purpose line is named by its file.
    const std::string bare = home.write("sets/arches/plain ring.level", "size 1 1\n");
    EXPECT_EQ(levelsets::Title(bare), "plain ring");
}

TEST_F(PlayerLevelRecords, ALevelWithABossStandsInForItsLocationsBossLevel)
{
    // The story lets a boss fight only in a boss level: a player's level holding one takes the
    // place of its location's, the others of its second level. The kind is read as the game
    // reads it, unsigned.
    const struct {
        int kind;
        bool boss;
    } cases[] = {{1, true},  {4, true},  {5, true},  {6, true},  {7, true},   {8, true},   {9, true},   {11, true},
                 {13, true}, {0, false}, {2, false}, {3, false}, {10, false}, {12, false}, {14, false}, {-1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string text =
            "location 3\nsize 25 34\n"
            "single-racket id=1 x=300 y=768 start=1 protagonist=1 enabled=1\n"
            "enemy id=1 x=300 y=200 active=1 kind=" +
            std::to_string(c.kind) +
            " width=60 height=60 life=5 speed=4\n"
            "win-zone id=1 width=600 height=816\n"
            "clear-zone-trigger id=2 enabled=1 width=600 height=816 event=1\n"
            "event id=1 p=\ndo-trigger p=1,1\n";
        const std::string file = home.write("sets/arches/foe.level", text);
        leveltext::Error error;
        ASSERT_TRUE(playerlevel::Open(file, error, STATE_CUSTOM_LEVELS, false)) << error.Text();
        EXPECT_EQ(playerlevel::StandInLevel(), c.boss ? 3 * 13 + 12 : 3 * 13 + 1);
        EXPECT_EQ(CAIGame::IsBossLevelIndex(GAME_MODE_STORY, playerlevel::StandInLevel()), c.boss);
    }
}

}  // namespace
