// The controller's angle functions (4096 units a turn) over the pack "6" tables, and the
// lookups the actors use: the brick-template search, the shared random draw, the trail pass.
#include "tests/game/play/ActorTestSupport.h"

#include "framework/CRandom.h"

namespace {

using Angles = test::ActorStatics;

TEST_F(Angles, CosineFoldsTheQuarterTableOverTheTurn)
{
    const std::vector<int16_t> t = test::cosTable();
    const struct {
        int angle, expected;
    } cases[] = {
        {-1024, 0},
        {0, 4096},
        {1024, 0},
        {2048, -4096},
        {3072, 0},
        {5000, t[5000 - 4096]},  // past a turn wraps
        {-100, t[100]},          // negative angles wrap too
        {1500, -t[2048 - 1500]},
        {2500, -t[2500 - 2048]},
        {3500, t[4096 - 3500]},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAIGame::getCos(c.angle), c.expected) << c.angle;
    // The sine is the cosine a quarter turn back.
    EXPECT_EQ(CAIGame::getCos(512 - 1024), t[512]);
}

TEST_F(Angles, ArcTangentPerOctantWithYDown)
{
    const std::vector<uint8_t> a = test::atanTable();
    auto T = [&](int p, int q) { return 2 * a[size_t(p * 512 / q)]; };
    const struct {
        int x, y, expected;
    } cases[] = {
        {0, 5, 1024},
        {0, 0, 1024},
        {0, -5, 3072},
        {10, 3, T(3, 10)},           // x > 0, y >= 0, x >= y
        {3, 10, 1024 - T(3, 10)},    // x > 0, y > x
        {3, -10, 3072 + T(3, 10)},   // x > 0, y < 0, x < -y
        {10, -3, 4096 - T(3, 10)},   // x > 0, y < 0, x >= -y
        {-3, 10, 1024 + T(3, 10)},   // x < 0, -x < y
        {-10, 3, 2048 - T(3, 10)},   // x < 0, -x >= y
        {-3, -10, 3072 - T(3, 10)},  // x < 0, y < 0, -x < -y
        {-10, -3, 2048 + T(3, 10)},  // x < 0, y < 0, -x >= -y
        {5, -1, 4096 - T(1, 5)},
        {513, -1, 4096 - 2 * a[0]},  // a tiny negative y answers 4096, meaning 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAIGame::atan2(c.x, c.y), c.expected) << c.x << "," << c.y;
    EXPECT_EQ(CAIGame::atan2(513, -1), 4096);
    // Close to the true angle everywhere (twice an entry carries two units of rounding).
    for (int deg = -179; deg < 180; deg += 7) {
        const double r = deg * M_PI / 180;
        const int x = int(std::lround(1000 * std::cos(r))), y = int(std::lround(1000 * std::sin(r)));
        const int expected = (int(std::lround(deg * 4096.0 / 360)) + 4096) % 4096;
        const int got = CAIGame::atan2(x, y) % 4096;
        const int diff = std::abs(got - expected);
        EXPECT_LE(std::min(diff, 4096 - diff), 4) << deg;
    }
}

TEST_F(Angles, MissingTablesAnswerZero)
{
    CAIGame::m_cosinusArray = nullptr;
    CAIGame::s_atanTable = nullptr;
    EXPECT_EQ(CAIGame::getCos(0), 0);
    EXPECT_EQ(CAIGame::atan2(5, 3), 0);
    EXPECT_EQ(CAIGame::atan2(0, -3), 3072);  // needs no table
}

TEST_F(Angles, NormAngleBringsIntoHalfTurns)
{
    const struct {
        int angle, expected;
    } cases[] = {
        {2049, -2047},  {-2049, 2047}, {6000, 1904},   {-6000, -1904},  {2048, 2048},
        {-2048, -2048}, {6144, 2048},  {-6144, -2048}, {INT32_MAX, -1}, {INT32_MIN, 0},
    };
    for (const auto& c : cases) {
        const int n = CAIGame::normAngle(c.angle);
        EXPECT_EQ(n, c.expected) << c.angle;
        EXPECT_GE(n, -2048);
        EXPECT_LE(n, 2048);
    }
}

TEST_F(Angles, SearchTypeFindsTheFirstMatchingRow)
{
    CDataArray<CDataArray<int32_t>>& stats = CAIGame::_bricks_stats;
    stats.NewArray(4);
    const int rows[4][3] = {{0, 1, 2}, {0, 3, 4}, {0, 3, 4}, {0, 5, 6}};
    for (int i = 0; i < 4; ++i) {
        stats.data[i].NewArray(i == 3 ? 2 : 3);  // a short row is skipped, not read past
        for (int j = 0; j < stats.data[i].length; ++j)
            stats.data[i].data[j] = rows[i][j];
    }
    EXPECT_EQ(CAIGame::SearchType(1, 2), 0);
    EXPECT_EQ(CAIGame::SearchType(3, 4), 1);
    EXPECT_EQ(CAIGame::SearchType(5, 6), -1);
    EXPECT_EQ(CAIGame::SearchType(9, 9), -1);
    stats.NewArray(0);
    EXPECT_EQ(CAIGame::SearchType(1, 2), -1);
}

TEST_F(Angles, RandomDrawsFromTheSharedGenerator)
{
    CRandom a(7), b(7);  // the newest generator is the one drawn from
    const int n = CAIGame::Random(8);
    EXPECT_GE(n, 0);
    EXPECT_LT(n, 8);
    EXPECT_EQ(CAIGame::Random(0), 0);
    EXPECT_EQ(CAIGame::Random(-3), 0);
}

TEST_F(Angles, TrailPassRecordsEveryBallInPlay)
{
    CAIBall first(1000, 2000, 0, 0, 0), second(3000, 4000, 0, 0, 0), outside(5, 6, 0, 0, 0);
    CAIGame::_ball[0] = &first;
    CAIGame::_ball[1] = &second;
    CAIGame::_ball[2] = &outside;
    CAIGame::_nb_ball = 2;
    CAIGame::UpdateTrailInfo();
    EXPECT_EQ(first.GetTrailPointPosX(0), 1000);
    EXPECT_EQ(second.GetTrailPointPosY(0), 4000);
    EXPECT_EQ(outside.m_trailIndex, 0);
    CAIGame::_ball[0] = CAIGame::_ball[1] = CAIGame::_ball[2] = nullptr;
    CAIGame::_nb_ball = 0;
}

}  // namespace
