// The achievements' game-event hooks: what they count, the thresholds, the stepped runs, the
// order at a level's end, the points and the trace line.
#include "tests/game/play/ActorTestSupport.h"

#include "framework/Trace.h"
#include "game/controller/CAchievement.h"
#include "tests/support/TempDir.h"

#include <climits>

namespace {

// Each achievement passed to OnFinishAchievement is appended in call order, so a test can compare
// both which achievements were made and in what sequence.
struct Recorder : CAchievement {
    std::vector<int> made;
    void OnFinishAchievement(GAME_ACHIEVEMENT a) override { made.push_back(a); }
};

// Stars, gold stars, gifts and stats are zeroed before every test, so each finish-level check
// starts with none of its conditions met unless the test sets them.
struct Achievements : test::ActorStatics {
    void SetUp() override
    {
        ActorStatics::SetUp();
        std::memset(CAIGame::_stars_status, 0, sizeof CAIGame::_stars_status);
        std::memset(CAIGame::_stars_gold_status, 0, sizeof CAIGame::_stars_gold_status);
        std::memset(CAIGame::_gifts, 0, sizeof CAIGame::_gifts);
        std::memset(CAIGame::_stats, 0, sizeof CAIGame::_stats);
        CAIGame::_nLevelTime = 60000;
        CAIGame::s_ballsCollected = 0;
    }
    Recorder a;
};

TEST_F(Achievements, ComboStepsMakeOneAchievementACall)
{
    // Combos of 10 and 25 are below every step, so nothing is made here.
    for (int combo : {10, 25})
        CAchievement::OnComboHit(combo);
    EXPECT_TRUE(a.made.empty());
    // Four combos of 120 make only 7, 8 and 9, one per call; the fourth call finds the run
    // finished and adds nothing.
    for (int i = 0; i < 4; ++i)
        CAchievement::OnComboHit(120);
    EXPECT_EQ(a.made, (std::vector<int>{7, 8, 9}));

    Recorder b;  // the newest instance is the one the hooks reach
    // The first 40 makes 7 and the second makes nothing; 100 then makes 8.
    CAchievement::OnComboHit(40);
    CAchievement::OnComboHit(40);
    CAchievement::OnComboHit(100);
    EXPECT_EQ(b.made, (std::vector<int>{7, 8}));  // 8 waits for a combo above 50
}

TEST_F(Achievements, CountersCrossTheirThresholdsOnce)
{
    // Twenty deaths stay below the threshold; the 21st makes 5.
    for (int i = 0; i < 20; ++i)
        CAchievement::OnDie();
    EXPECT_TRUE(a.made.empty());
    CAchievement::OnDie();
    EXPECT_EQ(a.made, std::vector<int>{5});
    // Counting goes on after the achievement, so the count reaches 22 without making 5 again.
    CAchievement::OnDie();
    EXPECT_EQ(a.m_deaths, 22);

    a.made.clear();
    for (int i = 0; i < 1000; ++i)
        CAchievement::OnHitBricks(1);
    EXPECT_TRUE(a.made.empty());
    CAchievement::OnHitBricks(1);
    EXPECT_EQ(a.made, std::vector<int>{15});
    EXPECT_EQ(a.m_bricksDestroyed, 1001);
    EXPECT_EQ(a.m_bricksByFreezer, 0);
    // Kind 1 adds to both the brick and fire counts, as 1001 bricks of kind 1 show; kind 2 adds to
    // the brick count but leaves fire at 1001.
    CAchievement::OnHitBricks(2);  // cannon counts only as a brick
    EXPECT_EQ(a.m_bricksByFire, 1001);

    a.made.clear();
    // With these preset counts, one kind-0 kill makes 22, and one kind-2 kill makes both 23 and 24
    // in a single call.
    a.m_angerKills = a.m_eaterKills = 29;
    a.m_enemiesKilled = 98;
    CAchievement::OnKillEnemy(0);
    EXPECT_EQ(a.made, std::vector<int>{22});
    CAchievement::OnKillEnemy(2);
    EXPECT_EQ(a.made, (std::vector<int>{22, 23, 24}));
}

TEST_F(Achievements, OutsideTheStoryNothingCounts)
{
    // Modes 0, 3 and 8 leave every counter and the record untouched; mode 10 counts a death.
    for (int mode : {0, 3, 8}) {
        CAIGame::_game_mode = uint8_t(mode);
        CAchievement::OnDie();
        CAchievement::OnHitBricks(1);
        CAchievement::OnKillEnemy(0);
        CAchievement::OnComboHit(200);
        CAchievement::OnAddScores(20000000);
        CAchievement::OnEatItem();
        CAchievement::OnFinishLevel();
        CAchievement::OnShareMessage();
    }
    EXPECT_TRUE(a.made.empty());
    EXPECT_EQ(a.m_deaths, 0);
    EXPECT_EQ(a.m_bricksDestroyed, 0);
    EXPECT_EQ(a.m_levelsFinished, 0);
    EXPECT_EQ(a.m_itemsThisLevel, 0);
    CAIGame::_game_mode = 10;
    CAchievement::OnDie();
    EXPECT_EQ(a.m_deaths, 1);
}

TEST_F(Achievements, FinishLevelTestsInItsOrder)
{
    CAIGame::_lostAnyBall = true;  // not a perfect level
    // memset writes 1 into every byte, so every star and gold-star entry reads as non-zero.
    std::memset(CAIGame::_stars_status, 1, sizeof CAIGame::_stars_status);
    std::memset(CAIGame::_stars_gold_status, 1, sizeof CAIGame::_stars_gold_status);
    CAIGame::_nLevelTime = 29999;
    CAIGame::s_ballsCollected = 3;
    CAIGame::_stats[2] = 46800000;
    CAchievement::OnStartLevel();
    CAchievement::OnFinishLevel();
    // The expected list is not in numeric order, so it fixes the order in which OnFinishLevel runs
    // its checks.
    EXPECT_EQ(a.made, (std::vector<int>{0, 2, 4, 3, 10, 11, 14, 25}));
    EXPECT_EQ(a.m_levelsFinished, 1);

    Recorder b;
    CAIGame::_stars_status[45] = 0;  // the story scan stops there; the secret levels still count
    CAIGame::_stars_gold_status[104] = 0;
    CAIGame::_nLevelTime = 30000;
    CAIGame::s_ballsCollected = 7;
    CAIGame::_stats[2] = 133200000;
    CAchievement::OnEatItem();
    CAchievement::OnFinishLevel();
    // After these changes the finish makes 0, 4, 12 and 25.
    EXPECT_EQ(b.made, (std::vector<int>{0, 4, 12, 25}));
    // A second finish with the same state adds only 26.
    CAchievement::OnFinishLevel();
    EXPECT_EQ(b.made, (std::vector<int>{0, 4, 12, 25, 26}));  // play time steps once a call
    CAIGame::s_ballsCollected = 9;
    CAchievement::OnStartLevel();  // a new level forgets its items
    // After OnStartLevel, nine balls make 13 and 14.
    CAchievement::OnFinishLevel();
    EXPECT_EQ(b.made, (std::vector<int>{0, 4, 12, 25, 26, 13, 14}));
    CAIGame::_lostAnyBall = false;
}

TEST_F(Achievements, MoneySharesAndGifts)
{
    CAchievement::OnAddScores(999999);
    EXPECT_TRUE(a.made.empty());
    // Four additions of ten million make 19, 20 and 21, one per call; the first addition of 999999
    // crosses none.
    for (int i = 0; i < 4; ++i)
        CAchievement::OnAddScores(10000000);
    EXPECT_EQ(a.made, (std::vector<int>{19, 20, 21}));

    a.made.clear();
    // Fifty shares make 27, 28 and 29 over the run.
    for (int i = 0; i < 50; ++i)
        AchievementOnShareMsg(&a);
    EXPECT_EQ(a.made, (std::vector<int>{27, 28, 29}));
    EXPECT_EQ(a.m_shares, 50);

    a.made.clear();
    // Every gift except 13 is marked, so collecting gift 12 completes nothing.
    for (int g = 0; g < 28; ++g)
        CAIGame::_gifts[g] = g != 13;
    CAchievement::OnCollectGift(12);
    EXPECT_TRUE(a.made.empty());  // gift 13 is still missing
    CAIGame::_game_mode = 3;
    CAchievement::OnCollectGift(13);
    EXPECT_TRUE(a.made.empty());  // outside the story: only on the gallery screen
    CAIGame::s_stateCurrent = STATE_GALLERY;
    CAchievement::OnCollectGift(13);
    EXPECT_EQ(a.made, std::vector<int>{6});
}

TEST_F(Achievements, PointsSumToTwoThousand)
{
    int sum = 0;
    // Summed over ids 0 to kCount-1; ids -1 and 30 give 0.
    for (int n = 0; n < CAchievement::kCount; ++n)
        sum += CAchievement::GetGivenItemPoint(n);
    EXPECT_EQ(sum, 2000);
    EXPECT_EQ(CAchievement::GetGivenItemPoint(-1), 0);
    EXPECT_EQ(CAchievement::GetGivenItemPoint(30), 0);
    EXPECT_EQ(a.GetTotalObtainedPoint(), 0);
    // Making 3 and 29 gives 350 points.
    a.TestAndMakeAchievement(GAME_ACHIEVEMENT(3));
    a.TestAndMakeAchievement(GAME_ACHIEVEMENT(29));
    EXPECT_EQ(a.GetTotalObtainedPoint(), 350);
    // The total ends at 2000 even though 3 and 29 are made again, so an achievement's points count
    // once.
    for (int n = 0; n < CAchievement::kCount; ++n)
        a.TestAndMakeAchievement(GAME_ACHIEVEMENT(n));
    EXPECT_EQ(a.GetTotalObtainedPoint(), 2000);
}

TEST_F(Achievements, CountersWrapAndLoadedFlagsAreTakenAsTheyAre)
{
    a.m_deaths = INT32_MAX;
    a.m_bricksDestroyed = -5;  // a save file may hold anything
    CAchievement::OnDie();
    EXPECT_EQ(a.m_deaths, INT32_MIN);
    // Kind 0 still adds one brick, taking -5 to -4.
    CAchievement::OnHitBricks(0);
    EXPECT_EQ(a.m_bricksDestroyed, -4);
    a.m_made[7] = 2;  // any non-zero byte counts as made
    // Combo 30 makes 7 in the tracing test, but here the preset byte already marks 7 as made, so
    // the recorder gets nothing.
    CAchievement::OnComboHit(30);
    EXPECT_TRUE(a.IsAchievementMake(GAME_ACHIEVEMENT(7)));
    EXPECT_TRUE(a.made.empty());  // a wrapped count is below every threshold
}

TEST_F(Achievements, MakingIsTracedOnce)
{
    test::TempDir dir;
    const std::string path = dir.file("trace.txt");
    TraceOpen(path);
    CAchievement::OnComboHit(30);
    // The second combo finds 7 already made, so the trace holds one line; searching again from
    // first+1 checks that no second line follows.
    CAchievement::OnComboHit(30);
    TraceOpen("");
    const std::string text = test::readFile(path);
    const size_t first = text.find(" achievement 7\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find(" achievement 7\n", first + 1), std::string::npos);
}

TEST_F(Achievements, NoInstanceNoEffect)
{
    {
        // Destroying the newest instance leaves none registered.
        Recorder gone;
    }
    // The instance of the fixture was registered first; the newest one unregistered itself.
    EXPECT_EQ(CAchievement::GetAchievement(), nullptr);
    CAchievement::OnDie();
    CAchievement::OnFinishLevel();
    CAchievement::OnCollectGift(0);
    // Each hook, including the share hook given null, must return without effect when no instance
    // is registered.
    AchievementOnShareMsg(nullptr);
    EXPECT_EQ(a.m_deaths, 0);
}

}  // namespace
