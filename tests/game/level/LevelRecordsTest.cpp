// The object records: the size table, and what the readers built here make of their fields.
#include "game/level/LevelRecords.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"
#include "tests/game/level/LevelTestSupport.h"

#include <cstring>

namespace {

using test::LevelFixture;

TEST(LevelRecordSize, FromTheCodeBoundedByTheEnd)
{
    // Each case reads one record at offset 0, up to the buffer's end; 0 means the record has no
    // size or does not fit. Code 100 takes 7 bytes plus two per value, so 2 values make 11.
    const struct {
        std::vector<uint8_t> bytes;
        int size;
    } cases[] = {
        {{35, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 21},
        {{35, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},  // cut by the end
        {{1, 7, 0}, 3},
        {{8, 0, 0, 0, 0, 0, 0}, 0},                 // no reader, no size
        {{100, 0, 0, 0, 0, 0, 2, 1, 0, 2, 0}, 11},  // "d" with 2 values
        {{0x7D, 0, 0, 0, 0, 0, 0}, 7},
        {{101, 0, 0, 0, 0, 0, 0}, 0},  // "e" is no script code
        {{0x7E, 0, 0, 0, 0, 0, 0}, 0},
        {{100, 0, 0, 0, 0, 0}, 0},           // count byte missing
        {{100, 0, 0, 0, 0, 0, 3, 1, 0}, 0},  // values cut
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.bytes[0]));
        EXPECT_EQ(LevelRecordSize(c.bytes.data(), 0, int(c.bytes.size())), c.size);
    }
    // The table has 32 kinds with codes strictly rising; codes 48 and 32 take 33 and 17 bytes.
    int count = 0;
    const SLevelRecordKind* kinds = LevelRecordKinds(count);
    EXPECT_EQ(count, 32);
    for (int i = 1; i < count; ++i)
        EXPECT_LT(kinds[i - 1].code, kinds[i].code);
    EXPECT_EQ(FindLevelRecordKind(48)->size, 33);
    EXPECT_EQ(FindLevelRecordKind(32)->size, 17);
}

struct LevelRecords : LevelFixture {
    // Runs LevelParse, InitTargetDataArray and LevelInit in that order on an empty 2 x 2 level, so
    // only the records differ between tests.
    void load(const std::string& records, int mode = 9)
    {
        put(2, "size 2 2\nmap\n..\n..\n" + records);
        CAIGame::_game_mode = uint8_t(mode);
        CAIGame::_current_level = 0;
        CAIGame::LevelParse(0);
        CAIGame::InitTargetDataArray();
        CAIGame::LevelInit(0);
    }
    static std::vector<int> parameters(int trigger)
    {
        const CAIObject* t = CAIGame::s_triggerInstance[trigger];
        std::vector<int> out;
        // An empty trigger slot gives no values, since t is tested before each read.
        for (int i = 0; t && i < t->m_params.length; ++i)
            out.push_back(t->m_params.data[i]);
        return out;
    }
};

TEST_F(LevelRecords, RacketsTakeTheirFieldsAndLimits)
{
    load(
        "rec 35 id=4 x=300 y=900 f9=40 f11=1 f13=2 f15=0 f17=1 f19=1\n"
        "rec 34 id=5 x=20 y=500 f9=0 f13=0 f15=2 f19=0\n");
    CAIRacket* single = CAIGame::_rackets[0];
    CAIRacket* side = CAIGame::_rackets[1];
    ASSERT_TRUE(single && side);
    EXPECT_EQ(CAIGame::s_extraRacketCount, 2);
    // s_lastRacket points at the first racket read, though two were read.
    EXPECT_EQ(CAIGame::s_lastRacket, single);
    EXPECT_EQ(single->GetRacketType(), 0);
    EXPECT_EQ(single->GetEditorId(), 4);
    // Positions are kept times 256: x = 300 is 76800.
    EXPECT_EQ(single->GetInitialPositionX(), 300 * 256);
    EXPECT_EQ(single->GetRacketPosY(), 900 * 256);
    EXPECT_EQ(single->GetRacketSize(), 2);
    EXPECT_TRUE(single->IsProtagonist());
    EXPECT_TRUE(single->IsEnabled());
    // The single racket's x limits spread (width + f9) * 128 on each side of x, which is half of
    // width + 40 in units of 256. Its y limits both sit at y.
    const int r = (single->GetRacketWidth() + 40) * 128;
    EXPECT_EQ(single->m_limitLeft, 300 * 256 - r);
    EXPECT_EQ(single->m_limitRight, 300 * 256 + r);
    EXPECT_EQ(single->m_limitTop, 900 * 256);
    EXPECT_EQ(single->m_limitBottom, 900 * 256);
    EXPECT_TRUE(side->IsDoubleRacket());
    EXPECT_FALSE(side->IsEnabled());
    EXPECT_FALSE(side->IsProtagonist());
    const int rs = side->GetRacketWidth() * 128;  // vertical: the same half-range
    // The side racket, f15 = 2, moves along y. Both its x limits sit at x, and its y limits spread
    // width * 128, its f9 being 0.
    EXPECT_EQ(side->m_limitLeft, 20 * 256);
    EXPECT_EQ(side->m_limitRight, 20 * 256);
    EXPECT_EQ(side->m_limitTop, 500 * 256 - rs);
    EXPECT_EQ(side->m_limitBottom, 500 * 256 + rs);
    // Each comes with its own empty aspirator, thrower and brick ball.
    for (const CAIRacket* racket : {single, side})
        for (int i = 0; i < 3; ++i) {
            const CAIObject* s = racket->m_aspiratorStructures[i];
            ASSERT_NE(s, nullptr) << i;
            EXPECT_EQ(s->GetMovableStructureType(), CAIObject::ST_ASPIRATOR + i);
            EXPECT_EQ(s->GetCurrentNumberOfBricks(), 0);
        }
}

TEST_F(LevelRecords, ARacketOfAnOrientationOutOfRangeIsABottomRacketWithItsLimits)
{
    // f15 = 9 is no orientation, so the racket is read as a bottom one, its limits spread around x
    // as for f15 = 0.
    load("rec 35 id=1 x=300 y=900 f9=40 f15=9 f17=1 f19=1\n");
    CAIRacket* racket = CAIGame::_rackets[0];
    ASSERT_TRUE(racket);
    EXPECT_EQ(racket->GetRacketOrientation(), CAIRacket::ORIENTATION_BOTTOM);
    const int r = (racket->GetRacketWidth() + 40) * 128;
    EXPECT_EQ(racket->m_limitLeft, 300 * 256 - r);  // not pinned at the level's left edge
    EXPECT_EQ(racket->m_limitRight, 300 * 256 + r);
    EXPECT_EQ(racket->m_limitTop, 900 * 256);
}

TEST_F(LevelRecords, ALevelKeepsNoRacketOfTheLevelBefore)
{
    load(
        "rec 35 id=1 x=300 y=900 f11=1 f17=1 f19=1\nrec 35 id=2 x=300 y=40 f15=1 f17=1 f19=1\n"
        "rec 35 id=3 x=300 y=420 f17=1 f19=1\n");
    ASSERT_TRUE(CAIGame::_rackets[2]);
    // The second level has one racket, so slots 1 and 2 and the lookup of id 2 must come back
    // empty.
    load("rec 35 id=7 x=200 y=800 f11=1 f17=1 f19=1\n");
    ASSERT_TRUE(CAIGame::_rackets[0]);
    EXPECT_EQ(CAIGame::_rackets[0]->GetEditorId(), 7);
    EXPECT_EQ(CAIGame::_rackets[1], nullptr);
    EXPECT_EQ(CAIGame::_rackets[2], nullptr);
    EXPECT_EQ(CAIGame::GetRacketIdByOmbrelId(2), nullptr);
}

TEST_F(LevelRecords, ATwentyFirstRacketIsRefused)
{
    std::string records;
    for (int i = 0; i < 21; ++i)
        records += "rec 35 id=" + std::to_string(i) + " x=10 y=10 f19=1\n";
    load(records + "rec 33 f7=7 f9=8 f11=9 f13=10\n");
    // Twenty rackets fit and the 21st is dropped, yet the code-33 record after it is still read.
    EXPECT_EQ(CAIGame::s_extraRacketCount, 20);
    EXPECT_EQ(CAIGame::_rackets[19]->GetEditorId(), 19);
    int32_t frenzy[4];
    std::memcpy(frenzy, CAIGame::m_frenzyModeGameFileData, sizeof frenzy);
    EXPECT_EQ(std::vector<int>(frenzy, frenzy + 4), (std::vector<int>{7, 8, 9, 10}));  // read on after it
}

TEST_F(LevelRecords, GiftsAlreadyOwnedAreNotTheLevelsGift)
{
    // Of these gifts, 3 and 40 become the level's gift unless owned, while 0 and 41 never do.
    const struct {
        int gift;
        bool owned;
        int ofTheLevel;
    } cases[] = {{3, false, 3}, {3, true, 0}, {0, false, 0}, {41, false, 0}, {40, false, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gift);
        std::fill(std::begin(CAIGame::_gifts), std::end(CAIGame::_gifts), uint8_t(0));
        if (c.owned)
            CAIGame::_gifts[c.gift - 1] = 1;
        load("rec 21 x=30 y=30 f7=" + std::to_string(c.gift) + " f9=1\n");
        EXPECT_EQ(CAIGame::_giftOfTheLevel, c.ofTheLevel);
    }
}

TEST_F(LevelRecords, TargetsFillOnlyThePreScansCount)
{
    const std::string targets = "rec 53 x=10 y=20\nrec 53 x=30 y=40\n";
    load(targets);
    ASSERT_EQ(CAIGame::s_targetCount, 2);
    // Each target takes three ints: x * 256, y * 256 and -1.
    EXPECT_EQ(std::vector<int>(CAIGame::s_target, CAIGame::s_target + 6),
              (std::vector<int>{10 * 256, 20 * 256, -1, 30 * 256, 40 * 256, -1}));
    // The pre-scan does not run in random and pong modes: no target has room.
    put(130, "size 2 3\nmap\n..\n..\n..\n" + targets);
    // Mode 1 reads item 130, so the same targets are written there; a count of 0 shows none was
    // stored.
    CAIGame::_game_mode = 1;
    CAIGame::LevelParse(0);
    CAIGame::InitTargetDataArray();
    CAIGame::LevelInit(0);
    EXPECT_EQ(CAIGame::s_targetCount, 0);
}

TEST_F(LevelRecords, TriggersTakeTheirParameterTables)
{
    load(
        "rec 80 id=1 x=10 y=20 f7=1 f9=2 f11=30 f13=40 f15=5 f17=6\n"
        "rec 81 id=2 x=10 y=20 f7=0 f9=30 f11=40 f13=7 f15=8\n"
        "rec 82 id=3 x=10 y=20 f7=1 f9=75 f11=9\n"
        "rec 40 id=4 x=10 y=20 f7=30 f9=40 f11=0\n"
        "rec 84 id=5 x=10 y=20 f7=11\n"
        "rec 85 id=6 x=10 y=20 f7=1 f9=12 f11=13\n");
    ASSERT_EQ(CAIGame::s_triggerCount, 6);
    using P = std::vector<int>;
    // Keeps the first n values, or all of them when the table is shorter, so a short table fails
    // by its size.
    auto head = [](const P& p, size_t n) { return P(p.begin(), p.begin() + std::min(n, p.size())); };
    // Values 7680 and 10240 are 30 * 256 and 40 * 256, taken from f11 and f13 of the first record;
    // code 81 takes them from f9 and f11.
    EXPECT_EQ(head(parameters(0), 11), (P{1, 1, 1, 7680, 10240, 6, 5, 5, 2, -1, 0}));
    EXPECT_EQ(head(parameters(1), 11), (P{2, 0, 0, 7680, 10240, 7, 1, 1, 8, 0, 0}));  // 9: check not done
    EXPECT_EQ(head(parameters(2), 11), (P{3, 2, 1, -1, -1, 9, 1, 1, -1, 75, 0}));
    EXPECT_EQ(head(parameters(3), 11), (P{4, 3, 0, 7680, 10240, -1, 1, 1, -1, -1, 0}));
    EXPECT_EQ(head(parameters(4), 11), (P{5, 5, 1, -1, -1, 11, 1, 1, -1, -1, 0}));
    EXPECT_EQ(head(parameters(5), 13), (P{6, 6, 1, -1, -1, 13, 1, 1, 0, 12, 0, 72, 840}));
    // Code 82 keeps -1 at both position values, and its x reads -256, that is -1 * 256.
    EXPECT_EQ(CAIGame::s_triggerInstance[2]->GetPositionX(), -256);
    // Code 40's y is the record's y = 20 times 256.
    EXPECT_EQ(CAIGame::s_triggerInstance[3]->GetPositionY(), 20 * 256);
}

}  // namespace
