// The mode rules of play (boss levels, the pong opponent's steering and arena, points and lives
// in two-player pong, the end of the endless block mode), the combo counter on the engine's
// real clock with its digits, the level music and the money's ceiling.
#include "tests/game/GameTestSupport.h"
#include "tests/game/play/ItemTestSupport.h"

namespace {

struct Modes : test::ItemLevel {
    void TearDown() override
    {
        CAIGame::s_pongRacketId = 0;
        CAIGame::_pong_arena = 0;
        CAIGame::s_nPlayerScore = CAIGame::s_nBossScore = 0;
        CAIGame::SetKillingRackets(false);
        CAIGame::_stateReturnFromRacketDead = -1;
        CAIGame::s_confirm = 0;
        ItemLevel::TearDown();
    }
};

// Each case pairs a mode and level index with whether it counts as a boss level. In mode 9, level
// 12 is a boss level but 13, 91, 0 and 103 are not. Level 12 is not one in modes 1 or 0, while
// mode 7 level 25 and mode 10 level 90 are.
TEST_F(Modes, BossLevelsAreTheLastOfEachLocationInTheirModes)
{
    const struct {
        int mode, level;
        bool boss;
    } cases[] = {{9, 12, true},  {1, 12, false}, {9, 0, false},  {9, 103, false}, {7, 25, true},
                 {10, 90, true}, {9, 91, false}, {9, 13, false}, {0, 12, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CAIGame::IsBossLevelIndex(c.mode, c.level), c.boss) << c.mode << " " << c.level;
    // Loading level 38 in mode 9 marks it a boss level and zeroes both combo counters, which were
    // set to 5 just before so the reset can be seen.
    CAIGame::_game_mode = 9;
    CAIGame::s_nCombCount = CAIGame::s_nCombCountKeep = 5;
    CAIGame::InitLevelLoadingInfo(38);
    EXPECT_TRUE(CAIGame::s_isBossLevel);
    EXPECT_EQ(CAIGame::s_nCombCount + CAIGame::s_nCombCountKeep, 0);
}

TEST_F(Modes, PongOpponentKeepsLeftOfTheBallWithinTheField)
{
    // PongArena maps a level to an arena number: 23 and 400 both give 4, and 7 gives 1.
    EXPECT_EQ(CAIGame::PongArena(23), 4);
    EXPECT_EQ(CAIGame::PongArena(7), 1);
    EXPECT_EQ(CAIGame::PongArena(400), 4);
    // Arena 0 keeps the steering below independent of any arena left by earlier tests.
    CAIGame::_pong_arena = 0;
    CAIRacket* opponent = racket(1, 300 * 256, 100 * 256, 1);
    // Positions are in 256ths of a pixel, so aim sits 1024 units (4 px) right of the racket; a
    // target there leaves the racket where it is.
    const int x = opponent->GetRacketPosX(), aim = x + 2 * 512;
    CAIGame::SteerPongOpponent(opponent, aim - 300);  // inside the dead band
    EXPECT_EQ(opponent->GetRacketPosX(), x);
    // A target 600 units left of aim moves the racket 1136 units left in one call, and the same
    // distance to the right brings it back to x.
    CAIGame::SteerPongOpponent(opponent, aim - 600);
    EXPECT_EQ(opponent->GetRacketPosX(), x - 1136);
    CAIGame::SteerPongOpponent(opponent, aim + 600);
    EXPECT_EQ(opponent->GetRacketPosX(), x);

    // half is the racket's half width in the same 256ths. Starting 100 units from the left wall
    // and steering to 0 stops the left edge at 0.
    const int half = opponent->GetRacketWidth2SHL();
    opponent->SetPosition(half + 100, 100 * 256);
    CAIGame::SteerPongOpponent(opponent, 0);
    EXPECT_EQ(opponent->GetRacketLeft(), 0);                               // at the wall, not past it
    // The field is the screen less both side borders. Steering far past it stops the right edge
    // (centre plus half) exactly at the field width.
    const int field = (Screen_Width() - 2 * Display_Border_Left()) * 256;  // wider than the level
    opponent->SetPosition(field - half - 100, 100 * 256);
    CAIGame::SteerPongOpponent(opponent, field + 50000);
    EXPECT_EQ(opponent->GetRacketPosX() + half, field);
}

TEST_F(Modes, EndlessPongMakesTheLastOtherRacketTheOpponent)
{
    // Only the protagonist at slot 0 is left out: of the other rackets in slots 2 and 5, slot 5
    // becomes the opponent, and slot 2 is still flagged as a pong racket.
    racket(0, 300 * 256, 900 * 256)->SetProtagonist(true);
    racket(2, 300 * 256, 100 * 256, 1);
    racket(5, 300 * 256, 200 * 256, 1);
    CAIGame::s_nBossScore = 2;
    // Level 12 gives arena 2, and starting the mode clears the boss score set to 2.
    CAIGame::_last_random_level_played = 12;
    CAIGame::InitEndlessModePong();
    EXPECT_EQ(CAIGame::s_pongRacketId, 5);
    EXPECT_EQ(CAIGame::_pong_arena, 2);
    EXPECT_EQ(CAIGame::s_nBossScore, 0);
    EXPECT_TRUE(CAIGame::_rackets[2]->IsPongRacket());
    EXPECT_FALSE(CAIGame::_rackets[0]->IsPongRacket());
}

TEST_F(Modes, TwoPlayerPongEndsOnTheNextPointWithoutLives)
{
    // Mode 0 with the opponent in slot 1; InitMultiplayer picks it as the pong racket.
    CAIGame::_game_mode = 0;
    CAIRacket* player = racket(0, 300 * 256, 900 * 256);
    player->SetProtagonist(true);
    racket(1, 300 * 256, 100 * 256, 1);
    CAIGame::InitMultiplayer();
    EXPECT_EQ(CAIGame::s_pongRacketId, 1);
    // With no lives left and no balls, the point goes to the top: boss score 1, lives -1, the
    // confirm state with confirm value 4, the bottom player killed and item direction 0.
    CAIGame::_life = 0;
    CAIGame::_nb_ball = 0;  // the bottom player missed
    CAIGame::UpdateMultiplayer();
    EXPECT_EQ(CAIGame::s_nBossScore, 1);
    EXPECT_EQ(CAIGame::_life, -1);
    EXPECT_EQ(CAIGame::s_stateNext, STATE_CONFIRM);
    EXPECT_EQ(CAIGame::s_confirm, 4);
    EXPECT_TRUE(player->IsKilled());
    EXPECT_EQ(CAIGame::s_itemDirection, 0);
    // The first update already moved life below zero, so a second update adds no point.
    CAIGame::UpdateMultiplayer();  // one point only
    EXPECT_EQ(CAIGame::s_nBossScore, 1);
}

TEST_F(Modes, TopPlayerMissingScoresForTheBottom)
{
    CAIGame::_game_mode = 0;
    CAIRacket* player = racket(0, 300 * 256, 900 * 256);
    player->SetProtagonist(true);
    CAIRacket* opponent = racket(1, 300 * 256, 100 * 256, 1);
    CAIGame::InitMultiplayer();
    CAIGame::_life = 3;
    // The ball at 50 px is above the top racket at 100 px. s_lastRacket is set to the player so
    // the point goes to the bottom: player score 1, one life of three taken, the opponent killed,
    // item direction 1 and the ball removed from the count.
    CAIBall* gone = ball(300 * 256, 50 * 256);  // past the top racket
    CAIGame::_nb_ball = 1;
    CAIGame::s_lastRacket = player;
    CAIGame::UpdateMultiplayer();
    EXPECT_EQ(CAIGame::_nb_ball, 0);
    EXPECT_EQ(CAIGame::s_nPlayerScore, 1);
    EXPECT_EQ(CAIGame::_life, 2);
    EXPECT_TRUE(opponent->IsKilled());
    EXPECT_EQ(CAIGame::s_itemDirection, 1);
    delete gone;  // made outside the pool, so the pool does not take it back
}

TEST_F(Modes, BlockModeEndsTheGameOnceWhateverTheLives)
{
    // In mode 2 the first loss starts killing the rackets, sets the return state to confirm and
    // takes one of three lives.
    CAIGame::_game_mode = 2;
    racket(0, 300 * 256, 900 * 256);
    CAIGame::_life = 3;
    CAIGame::EndlessBlockMasterModeLost();
    EXPECT_TRUE(CAIGame::IsKillingRackets());
    EXPECT_EQ(CAIGame::_stateReturnFromRacketDead, STATE_CONFIRM);
    EXPECT_EQ(CAIGame::_life, 2);
    CAIGame::EndlessBlockMasterModeLost();  // already dying: nothing more
    EXPECT_EQ(CAIGame::_life, 2);
}

TEST_F(Modes, ComboFollowsTheGapsBetweenHits)
{
    test::GameClock clock;
    // Clears any combo left from earlier tests before the first hit.
    CAIGame::CombSystemEvent_CombFaild();
    std::vector<int> counts;
    // Hits at 0, 500, 1200 and 2300 ms after 100000 give gaps of 500, 700 and 1100 ms. The first
    // two extend the combo (0, 1, 2); the third resets it to 0, and the reached 2 is kept in
    // s_nCombCountKeep.
    for (int t : {0, 500, 1200, 2300}) {
        clock.setMs(100000 + uint64_t(t));
        CAIGame::CombSystemEvent_Hit();
        counts.push_back(CAIGame::GetCombCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(CAIGame::s_nCombCountKeep, 2);
    // 400 ms after the hit at 2300 the count rises again to 1.
    clock.setMs(102700);
    CAIGame::CombSystemEvent_Hit();
    EXPECT_EQ(CAIGame::GetCombCount(), 1);
    CAIGame::CombSystemEvent_Hit();  // the same instant again: no combo
    EXPECT_EQ(CAIGame::GetCombCount(), 0);
    // The combo display starts fully opaque, and one update lowers its alpha by 10.
    EXPECT_EQ(CAIGame::s_nCombAlpha, 255);
    CAIGame::UpdateForCombSystem();
    EXPECT_EQ(CAIGame::s_nCombAlpha, 245);
}

TEST_F(Modes, ComboDigitsAndLevels)
{
    const struct {
        int count, tens, ones, tensFx, onesFx;
    } cases[] = {{7, -1, 7, -1, 17}, {10, 1, 10, 11, 20}, {100, -1, 10, -1, 20}, {42, 4, 2, 14, 12}};
    for (const auto& c : cases) {
        int tens, ones, tensFx, onesFx;
        CAIGame::CalcCombNumAnimByCount(c.count, tens, ones, tensFx, onesFx);
        EXPECT_EQ(std::vector<int>({tens, ones, tensFx, onesFx}),
                  std::vector<int>({c.tens, c.ones, c.tensFx, c.onesFx}))
            << c.count;
    }
    // Counts 0 to 2 give level 0, 3 to 6 give level 1, and 7 or more give level 2.
    const std::vector<std::pair<int, int>> levels = {{0, 0}, {2, 0}, {3, 1}, {6, 1}, {7, 2}, {40, 2}};
    for (auto [count, level] : levels) {
        CAIGame::s_nCombCount = count;
        EXPECT_EQ(CAIGame::GetCombLevel(), level) << count;
    }
    CAIGame::s_nCombCount = 0;
}

TEST_F(Modes, LevelMusicAndMoney)
{
    CAIGame::s_isBossLevel = false;
    // Outside boss levels, LoadSounds(2) picks the music from the current level: 20 gives 11, 12
    // gives 16, and 0 and 13 give 4.
    const std::vector<std::pair<int, int>> music = {{20, 11}, {0, 4}, {12, 16}, {13, 4}};
    for (auto [level, id] : music) {
        CAIGame::_current_level = level;
        CAIGame::LoadSounds(2);
        EXPECT_EQ(CAIGame::m_ingameBgMusic, id) << level;
    }
    CAIGame::s_isBossLevel = true;
    // On a boss level the choice varies between calls, so twenty loads only check that it stays
    // within 4 to 6.
    for (int i = 0; i < 20; ++i) {
        CAIGame::LoadSounds(2);
        EXPECT_GE(CAIGame::m_ingameBgMusic, 4);
        EXPECT_LE(CAIGame::m_ingameBgMusic, 6);
    }
    CAIGame::m_ingameBgMusic = 9;
    CAIGame::LoadSounds(1);  // only the level's loading chooses
    EXPECT_EQ(CAIGame::m_ingameBgMusic, 9);

    // Adding 500 to 9999999999800 would pass 9999999999999, so the score stops there. The stat
    // near INT64_MAX is also brought down to that ceiling rather than overflowing.
    CAIGame::m_storyModeScore = 9999999999800LL;
    CAIGame::_stats[15] = INT64_MAX - 10;
    CAIGame::AddMoney(500);
    EXPECT_EQ(CAIGame::m_storyModeScore, 9999999999999LL);
    EXPECT_EQ(CAIGame::_stats[15], 9999999999999LL);
    CAIGame::m_storyModeScore = CAIGame::_stats[15] = 0;
}

}  // namespace
