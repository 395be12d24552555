// The save record: its layout, the reader's conversions, first launch and erase, the round trip
// through the game's reader and writer, and the writer's hand-over to its thread.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

#include "audio/KezEngine.h"
#include "game/controller/CSaveWriter.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"
#include "base/AtomicFile.h"
#include "platform/Notices.h"
#include "tools/formats/SaveFileWriter.h"

namespace {

using test::GameFixture;
namespace save = formats::save;

std::vector<uint8_t> fileBytes(const std::string& path)
{
    const std::string text = test::readFile(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Every field at a value of its own, all within range.
save::Fields distinctFields()
{
    save::Fields f;
    f.language = 6;
    f.storyLevel = 57;
    for (int i = 0; i < 7; ++i)
        f.locations[i] = uint8_t(14 - i);
    for (int i = 0; i < 14; ++i)
        f.upgrades[i] = uint8_t(i % 4);
    f.money = 1234567890123LL;
    for (int level = 0; level < 105; ++level) {
        f.stars[level] = level % 2;
        f.goldStars[level] = level % 3 == 0;
        f.clearStars[level] = level % 5 == 1;
    }
    f.allStars = 1;
    for (int i = 0; i < 40; ++i)
        f.gifts[i] = i % 7 == 2;
    for (int i = 0; i < 18; ++i)
        f.stats[i] = int64_t(1000003) * (i + 1) - 7;
    for (int i = 0; i < 105; ++i)
        f.highScores[i] = int64_t(999983) * i + 3;
    f.starsInShop = 77;
    for (int i = 0; i < 68; ++i)
        f.popupsShown[i] = i % 4 == 3;
    f.popupsOff = 1;
    f.storyTexts = 0;
    f.trajectory = 1;
    f.bulletTime = 1;
    for (int i = 0; i < 16; ++i)
        f.secretStatus[i] = uint8_t(i % 3);
    f.tilt = 1;
    std::memcpy(f.versionCode, "1.0.1\0\0", 8);
    f.volumeSFX = 37;
    f.volumeMusic = 64;
    f.tiltMode = 1;
    for (int i = 0; i < 30; ++i)
        f.achievements[i] = i % 2;
    for (int i = 32; i < 72; ++i)
        f.achievements[i] = uint8_t(i * 5);
    for (int i = 0; i < 5; ++i) {
        f.equipped[i] = i + 1;
        f.owned[i] = 100 * i + 9;
    }
    f.review = 0;
    f.finishedLevels = 13;
    return f;
}

class SaveFile : public ::testing::Test {
protected:
    SaveFile()
    {
        launchValues();  // a level won in an earlier test counts in the record
        CAIGame::SetSaveFolder(dir.path().string() + "/data/");
    }
    ~SaveFile() override
    {
        CSaveWriter::Get().WaitIdle();
        launchValues();
    }
    static void launchValues()
    {
        g_bReview = true;
        g_nFinishLevelNum = 0;
        std::memset(g_versionCode, 0, sizeof g_versionCode);
    }
    std::string path() const { return CAIGame::SaveFilePath(); }
    void put(const std::vector<uint8_t>& bytes) const
    {
        std::filesystem::create_directories(dir.path() / "data");
        ASSERT_TRUE(save::WriteFile(path(), bytes));
    }
    std::vector<uint8_t> saved() const
    {
        CSaveWriter::Get().WaitIdle();
        return fileBytes(path());
    }

    test::TempDir dir;
    GameFixture f;
};

TEST_F(SaveFile, LayoutOfEveryField)
{
    const std::vector<uint8_t> r = save::Record(distinctFields());
    ASSERT_EQ(r.size(), 2000u);
    const struct {
        int offset;
        uint8_t value;
    } bytes[] = {
        {0, 8},    {1, 6},      {2, 57},     {3, 14},   {9, 8},     {10, 0},     {23, 1},     {24, 0xCB},
        {31, 0},   {32, 0},     {33, 1},     {34, 0},   {35, 1},    {346, 0},    {347, 1},    {350, 1},
        {387, 0},  {388, 0x3C}, {532, 3},    {1371, 0}, {1372, 77}, {1376, 1},   {1441, 1},   {1442, 0},
        {1443, 1}, {1446, 0},   {1447, 1},   {1452, 1}, {1453, 2},  {1467, 1},   {1468, '1'}, {1472, '1'},
        {1473, 0}, {1476, 37},  {1477, 64},  {1478, 1}, {1480, 1},  {1511, 160}, {1550, 99},  {1551, 1},
        {1555, 2}, {1571, 9},   {1575, 109}, {1590, 0}, {1720, 0},  {1721, 13},  {1992, 'Q'}, {1995, 'M'},
    };
    for (const auto& b : bytes)
        EXPECT_EQ(r[b.offset], b.value) << "offset " << b.offset;
    EXPECT_EQ(CAIGame::ReadLong(r.data(), 24), 1234567890123LL);
    EXPECT_EQ(CAIGame::ReadLong(r.data(), 388 + 17 * 8), 1000003LL * 18 - 7);
    EXPECT_EQ(CAIGame::ReadLong(r.data(), 532 + 104 * 8), 999983LL * 104 + 3);
    EXPECT_EQ(CAIGame::ReadInt(r.data(), 1571 + 16), 409);
    for (int i = 1591; i < 1720; ++i)
        ASSERT_EQ(r[i], 0) << i;
    for (int i = 1722; i < 1992; ++i)
        ASSERT_EQ(r[i], 0) << i;
    EXPECT_EQ(CheckSaveSeal(r.data()), ESaveSeal::Sealed);
}

TEST_F(SaveFile, AccessorsAreLittleEndianAndShortsSignExtend)
{
    unsigned char b[8] = {};
    EXPECT_EQ(CAIGame::WriteInt(b, 1, -2), 5);
    EXPECT_EQ(b[1], 0xFE);
    EXPECT_EQ(b[4], 0xFF);
    EXPECT_EQ(CAIGame::ReadInt(b, 1), -2);
    EXPECT_EQ(CAIGame::WriteShort(b, 0, int16_t(-300)), 2);
    EXPECT_EQ(CAIGame::ReadShort(b, 0), -300);
    EXPECT_EQ(CAIGame::WriteLong(b, 0, 0x0102030405060708LL), 8);
    EXPECT_EQ(b[0], 8);
    EXPECT_EQ(b[7], 1);
    EXPECT_EQ(CAIGame::ReadLong(b, 0), 0x0102030405060708LL);
}

TEST_F(SaveFile, RoundTripThroughTheGameIsByteExact)
{
    const std::vector<uint8_t> record = save::Record(distinctFields());
    put(record);
    CAIGame::SaveLoad();
    EXPECT_FALSE(CAIGame::s_isFirstLaunch);
    EXPECT_EQ(CAIGame::s_gameLanguage, 6);
    EXPECT_EQ(CAIGame::m_storyModeScore, 1234567890123LL);
    EXPECT_EQ(f.game->m_achievement.m_made[1], 1);
    EXPECT_FALSE(g_bReview);
    CAIGame::SaveWrite();
    EXPECT_EQ(saved(), record);
    EXPECT_EQ(std::memcmp(CAIGame::m_recordStoreBuffer, record.data(), 2000), 0);
}

TEST_F(SaveFile, FirstLaunchWritesAFreshRecord)
{
    CAIGame::SaveLoad();
    EXPECT_TRUE(CAIGame::s_isFirstLaunch);
    const std::vector<uint8_t> r = saved();
    ASSERT_EQ(r.size(), 2000u);
    const struct {
        int offset;
        uint8_t value;
    } bytes[] = {{0, 8},    {1468, '1'},  {1469, '.'}, {1470, '0'}, {1471, '.'}, {1472, '2'},
                 {1473, 0}, {1474, 0},    {1475, 0},   {1476, 100}, {1477, 100}, {1442, 1},
                 {1441, 0}, {1720, 0xFF}, {1721, 0},   {1443, 0},   {24, 0}};
    for (const auto& b : bytes)
        EXPECT_EQ(r[b.offset], b.value) << "offset " << b.offset;
    for (int i = 1591; i < 1720; ++i)
        ASSERT_EQ(r[i], 0) << i;
    for (int i = 1722; i < 1992; ++i)
        ASSERT_EQ(r[i], 0) << i;
    EXPECT_EQ(CheckSaveSeal(r.data()), ESaveSeal::Sealed);
    EXPECT_FALSE(std::filesystem::exists(base::temporaryPathOf(path())));
}

TEST_F(SaveFile, AnotherVersionIsErasedKeepingTheSettingsInMemory)
{
    save::Fields old = distinctFields();
    old.version = 7;
    put(save::Record(old));
    CAIGame::s_gameLanguage = 2;
    CAIGame::s_nVolumeMusic = 40;
    CAIGame::m_arrayPurchaseCount[1] = 6;
    test::GameAudio audio;
    CAIGame::SaveLoad();
    EXPECT_TRUE(CAIGame::s_isFirstLaunch);
    EXPECT_EQ(CAIGame::m_storyModeScore, 0);
    const std::vector<uint8_t> r = saved();
    ASSERT_EQ(r.size(), 2000u);
    save::Fields back;
    DecodeSaveRecord(r.data(), back);
    EXPECT_EQ(back.version, 8);
    EXPECT_EQ(back.money, 0);
    EXPECT_EQ(back.stars[1], 0);
    EXPECT_EQ(back.stats[0], 0);
    EXPECT_EQ(back.highScores[5], 0);
    EXPECT_EQ(back.language, 2);
    EXPECT_EQ(back.volumeSFX, 100);
    EXPECT_EQ(back.volumeMusic, 40);
    EXPECT_EQ(back.owned[1], 6);
    // The volumes kept reach the audio engine's music and effect groups.
    ASSERT_NE(audio.kez().Engine(), nullptr);
    EXPECT_FLOAT_EQ(audio.kez().Engine()->GetGroupGain(1), 0.4f);
    EXPECT_FLOAT_EQ(audio.kez().Engine()->GetGroupGain(2), 1.0f);
}

TEST_F(SaveFile, FilesOfAnotherSizeStartAsFirstLaunches)
{
    const std::vector<uint8_t> good = save::Record(distinctFields());
    int copy = 0;
    for (const size_t size : {size_t(0), size_t(1), size_t(1721), size_t(1999), size_t(2001), size_t(4096)}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> bytes = good;
        bytes.resize(size, 0x5A);
        put(bytes);
        CAIGame::s_isFirstLaunch = false;
        CAIGame::m_storyModeScore = 5;
        testing::internal::CaptureStderr();
        CAIGame::SaveLoad();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(CAIGame::s_isFirstLaunch);
        EXPECT_EQ(CAIGame::m_storyModeScore, 0);
        const std::vector<uint8_t> r = saved();
        ASSERT_EQ(r.size(), 2000u);
        EXPECT_EQ(r[0], 8);
        // Each unreadable file is kept beside the fresh one under a number of its own.
        const std::string kept = path() + ".damaged-" + std::to_string(++copy);
        EXPECT_EQ(fileBytes(kept), bytes);
        EXPECT_EQ(err.rfind("quendrax: " + path() + ": cannot be read (", 0), 0u) << err;
        EXPECT_TRUE(err.ends_with("); kept as " + kept + ", the game starts afresh\n")) << err;
    }
}

// A FIFO under the save's name is never waited on: it is set aside as a damaged save would be and
// the game starts afresh at once.
TEST_F(SaveFile, AFifoInTheSavesPlaceIsSetAsideWithoutWaiting)
{
    std::filesystem::create_directories(dir.path() / "data");
    ASSERT_EQ(::mkfifo(path().c_str(), 0644), 0);
    testing::internal::CaptureStderr();
    CAIGame::SaveLoad();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(CAIGame::s_isFirstLaunch);
    const std::string kept = path() + ".damaged-1";
    EXPECT_TRUE(std::filesystem::is_fifo(kept));
    EXPECT_EQ(err,
              "quendrax: " + path() + ": cannot be read (not a file); kept as " + kept + ", the game starts afresh\n");
    const std::vector<uint8_t> r = saved();
    ASSERT_EQ(r.size(), 2000u);
    EXPECT_EQ(CheckSaveSeal(r.data()), ESaveSeal::Sealed);
}

// A record of another version is kept aside like an unreadable file, with its line; a valid save
// is untouched.
TEST_F(SaveFile, OnlyRecordsOfThisVersionAreRead)
{
    save::Fields old = distinctFields();
    old.version = 7;
    const std::vector<uint8_t> oldBytes = save::Record(old);
    put(oldBytes);
    testing::internal::CaptureStderr();
    CAIGame::SaveLoad();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "quendrax: " + path() + ": cannot be read (version 7); kept as " +
                                                          path() + ".damaged-1, the game starts afresh\n");
    EXPECT_EQ(saved()[0], 8);
    EXPECT_EQ(fileBytes(path() + ".damaged-1"), oldBytes);
    const std::vector<uint8_t> good = save::Record(distinctFields());
    put(good);
    testing::internal::CaptureStderr();
    CAIGame::SaveLoad();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(saved(), good);
    EXPECT_FALSE(std::filesystem::exists(path() + ".damaged-2"));
}

TEST_F(SaveFile, ReadBackBringsValuesIntoRange)
{
    const struct {
        const char* why;
        int offset;
        uint8_t value;
        int64_t (*read)();
        int64_t expected;
    } rows[] = {
        {"trajectory 2 is off", 1443, 2, [] { return int64_t(CAIGame::s_useBallTrajectory); }, 0},
        {"trajectory 1 is on", 1443, 1, [] { return int64_t(CAIGame::s_useBallTrajectory); }, 1},
        {"bullet time 3 is off", 1447, 3, [] { return int64_t(CAIGame::s_useBulletTime); }, 0},
        {"tilt mode 5 reads 1", 1478, 5, [] { return int64_t(CAIGame::m_nGyroscopeMode); }, 1},
        {"story level 0xFF is over", 2, 0xFF, [] { return int64_t(CAIGame::_current_story_level); }, -1},
        {"story level 90", 2, 90, [] { return int64_t(CAIGame::_current_story_level); }, 90},
        {"language 9 is English", 1, 9, [] { return int64_t(CAIGame::s_gameLanguage); }, 0},
        {"language 8 stays", 1, 8, [] { return int64_t(CAIGame::s_gameLanguage); }, 8},
        {"effects volume 200", 1476, 200, [] { return int64_t(CAIGame::s_nVolumeSFX); }, 100},
        {"music volume 255", 1477, 255, [] { return int64_t(CAIGame::s_nVolumeMusic); }, 100},
        {"location byte 20", 5, 20, [] { return int64_t(CAIGame::_unlocked_locations[2]); }, 14},
        {"upgrade 9", 12, 9, [] { return int64_t(CAIGame::_upgrades_bought[2]); }, 3},
        {"secret status 7", 1451 + 15, 7, [] { return int64_t(CAIGame::s_secretLevelStatus[15]); }, 2},
        {"star flag 5 is set", 32 + 3, 5, [] { return int64_t(CAIGame::_stars_status[1]); }, 1},
        {"pop-ups off flag", 1441, 1, [] { return int64_t(CAIGame::m_isDeactivatedPopUp); }, 1},
        {"review 0x7F keeps the flag", 1720, 0x7F, [] { return int64_t(g_bReview); }, 1},
        {"review 0 clears it", 1720, 0, [] { return int64_t(g_bReview); }, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        g_bReview = true;
        std::vector<uint8_t> bytes = save::Record(save::Fields{});
        bytes[row.offset] = row.value;
        SealSaveRecord(bytes.data());  // a record the game wrote with such a value
        put(bytes);
        CAIRacket::_shieldMaxStrength = 1;
        CAIRacket::s_Racket_speed_max = 1;
        CAIGame::SaveLoad();
        EXPECT_FALSE(CAIGame::s_isFirstLaunch);
        EXPECT_EQ(row.read(), row.expected);
        EXPECT_EQ(CAIRacket::_shieldMaxStrength, 4);
        EXPECT_EQ(CAIRacket::s_Racket_speed_max, 0x5600);
    }
}

TEST_F(SaveFile, EraseKeepsConsumablesAndSettings)
{
    put(save::Record(distinctFields()));
    CAIGame::SaveLoad();
    CSaveWriter::Get().WaitIdle();
    CAIGame::SaveDelete();
    const std::vector<uint8_t> r = saved();
    ASSERT_EQ(r.size(), 2000u);
    save::Fields back;
    DecodeSaveRecord(r.data(), back);
    const save::Fields was = distinctFields();
    // Kept: settings, consumables, version code, review flag, counter.
    EXPECT_EQ(back.language, was.language);
    EXPECT_EQ(back.volumeSFX, was.volumeSFX);
    EXPECT_EQ(back.volumeMusic, was.volumeMusic);
    EXPECT_EQ(back.storyTexts, was.storyTexts);
    EXPECT_EQ(back.popupsOff, was.popupsOff);
    EXPECT_EQ(back.trajectory, 1);
    EXPECT_EQ(back.bulletTime, 1);
    EXPECT_EQ(back.tilt, 1);
    EXPECT_EQ(back.tiltMode, 1);
    EXPECT_EQ(std::memcmp(back.equipped, was.equipped, sizeof was.equipped), 0);
    EXPECT_EQ(std::memcmp(back.owned, was.owned, sizeof was.owned), 0);
    EXPECT_EQ(std::memcmp(back.versionCode, was.versionCode, 8), 0);
    EXPECT_EQ(back.review, was.review);
    EXPECT_EQ(back.finishedLevels, was.finishedLevels);
    // Cleared: progress, money, stars, gifts, statistics, scores, achievements.
    const save::Fields fresh;
    EXPECT_EQ(back.money, 0);
    EXPECT_EQ(back.storyLevel, 0);
    EXPECT_EQ(std::memcmp(back.locations, fresh.locations, 7), 0);
    EXPECT_EQ(std::memcmp(back.upgrades, fresh.upgrades, 14), 0);
    EXPECT_EQ(std::memcmp(back.stars, fresh.stars, 105), 0);
    EXPECT_EQ(std::memcmp(back.goldStars, fresh.goldStars, 105), 0);
    EXPECT_EQ(std::memcmp(back.gifts, fresh.gifts, 40), 0);
    EXPECT_EQ(std::memcmp(back.stats, fresh.stats, sizeof fresh.stats), 0);
    EXPECT_EQ(std::memcmp(back.highScores, fresh.highScores, sizeof fresh.highScores), 0);
    EXPECT_EQ(std::memcmp(back.achievements, fresh.achievements, 72), 0);
    EXPECT_EQ(std::memcmp(back.secretStatus, fresh.secretStatus, 16), 0);
    EXPECT_EQ(std::memcmp(back.popupsShown, fresh.popupsShown, 68), 0);
    EXPECT_EQ(back.allStars, 0);
    EXPECT_EQ(back.starsInShop, 0);
}

TEST_F(SaveFile, SavesAskedInOneFrameLeaveTheNewestCompleteRecord)
{
    for (int money = 1; money <= 5; ++money) {
        CAIGame::m_storyModeScore = money;
        CAIGame::_stats[0] = money;
        CAIGame::SaveWrite();
    }
    const std::vector<uint8_t> r = saved();
    ASSERT_EQ(r.size(), 2000u);
    EXPECT_EQ(CAIGame::ReadLong(r.data(), 24), 5);
    EXPECT_EQ(CAIGame::ReadLong(r.data(), 388), 5);
    EXPECT_FALSE(std::filesystem::exists(base::temporaryPathOf(path())));
}

TEST_F(SaveFile, SaveNeverChangesTheWorkingDirectory)
{
    const std::filesystem::path before = std::filesystem::current_path();
    CAIGame::SaveLoad();
    CAIGame::SaveWrite();
    CSaveWriter::Get().WaitIdle();
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_TRUE(std::filesystem::exists(path()));
}

TEST_F(SaveFile, AFailedWriteLeavesTheOldFile)
{
    put(save::Record(distinctFields()));
    // A folder where the temporary file must go cannot be written.
    std::filesystem::create_directory(base::temporaryPathOf(path()));
    EXPECT_FALSE(CSaveWriter::WriteAtomically(path(), save::Record(save::Fields{}).data(), 2000));
    EXPECT_EQ(fileBytes(path()), save::Record(distinctFields()));
    std::filesystem::remove(base::temporaryPathOf(path()));
    EXPECT_TRUE(CSaveWriter::WriteAtomically(path(), save::Record(save::Fields{}).data(), 2000));
    EXPECT_EQ(fileBytes(path()), save::Record(save::Fields{}));
}

TEST_F(SaveFile, SaveIsTraced)
{
    const std::string trace = dir.file("trace.txt");
    TraceOpen(trace);
    CAIGame::SaveWrite();
    TraceOpen("");
    EXPECT_NE(test::readFile(trace).find(" save\n"), std::string::npos);
}

// Any byte changed in a sealed record breaks its seal, and the game keeps the record aside
// and names it instead of reading it.
TEST_F(SaveFile, AChangedByteBreaksTheSealAndTheSaveIsKeptAside)
{
    const std::vector<uint8_t> good = save::Record(distinctFields());
    const struct {
        const char* why;
        int offset;
        uint8_t xorWith;
    } rows[] = {
        {"story level", 2, 0x01},       {"a star", 33, 0x01},           {"money's top bit", 31, 0x80},
        {"a high score", 600, 0x10},    {"an owned count", 1574, 0xC0}, {"reserved", 1600, 0x01},
        {"the seal's tag", 1993, 0x20}, {"the checksum", 1999, 0x01},
    };
    int copy = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        std::vector<uint8_t> bytes = good;
        bytes[size_t(row.offset)] ^= row.xorWith;
        EXPECT_EQ(CheckSaveSeal(bytes.data()), ESaveSeal::Broken);
        put(bytes);
        testing::internal::CaptureStderr();
        CAIGame::SaveLoad();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(CAIGame::s_isFirstLaunch);
        EXPECT_EQ(CAIGame::m_storyModeScore, 0);
        const std::string kept = path() + ".damaged-" + std::to_string(++copy);
        EXPECT_EQ(fileBytes(kept), bytes);
        EXPECT_EQ(err, "quendrax: " + path() + ": cannot be read (its checksum fails); kept as " + kept +
                           ", the game starts afresh\n");
        EXPECT_EQ(CheckSaveSeal(saved().data()), ESaveSeal::Sealed);
    }
}

// A save written before the seal loads once, as it stands, and is written sealed at once.
TEST_F(SaveFile, AnOlderSaveWithoutTheSealLoadsOnceAndIsSealed)
{
    const std::vector<uint8_t> older = save::OlderRecord(distinctFields());
    EXPECT_EQ(CheckSaveSeal(older.data()), ESaveSeal::Unsealed);
    put(older);
    testing::internal::CaptureStderr();
    CAIGame::SaveLoad();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(CAIGame::s_isFirstLaunch);
    EXPECT_EQ(CAIGame::m_storyModeScore, 1234567890123LL);
    EXPECT_EQ(saved(), save::Record(distinctFields()));

    // The progress save the damaged finding was made from is such a save.
    const std::string progress = test::findingBytes("save-with-progress.sav");
    ASSERT_EQ(progress.size(), 2000u);
    put(std::vector<uint8_t>(progress.begin(), progress.end()));
    testing::internal::CaptureStderr();
    CAIGame::SaveLoad();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(CAIGame::s_isFirstLaunch);
    EXPECT_EQ(CheckSaveSeal(saved().data()), ESaveSeal::Sealed);
}

// Without a seal only the values a record can hold vouch for it: one out of range and the
// save is kept aside, the line naming the field.
TEST_F(SaveFile, AnOlderSaveOutOfRangeIsKeptAsideNamingTheField)
{
    const struct {
        const char* why;
        int offset;
        uint8_t value;
        const char* field;
    } rows[] = {
        {"a star flag of 7", 40, 7, "stars"},
        {"a negative high score", 532 + 8 * 3 + 7, 0x80, "high scores"},
        {"a negative owned count", 1571 + 3, 0xD0, "equipment counts"},
        {"a volume of 101", 1477, 101, "volumes"},
        {"a reserved byte", 1700, 1, "reserved bytes"},
        {"half a seal", 1996, 0x55, nullptr},
    };
    int copy = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        std::vector<uint8_t> bytes = save::OlderRecord(distinctFields());
        bytes[size_t(row.offset)] = row.value;
        put(bytes);
        testing::internal::CaptureStderr();
        CAIGame::SaveLoad();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(CAIGame::s_isFirstLaunch);
        const std::string why = row.field ? std::string(row.field) + " out of range" : "its checksum fails";
        const std::string kept = path() + ".damaged-" + std::to_string(++copy);
        EXPECT_EQ(err, "quendrax: " + path() + ": cannot be read (" + why + "); kept as " + kept +
                           ", the game starts afresh\n");
        EXPECT_EQ(fileBytes(kept), bytes);
        saved();  // the fresh record is on disk before the next file is put there
    }
    // The save found with 64 bytes changed at random is one.
    const std::string flipped = test::findingBytes("damaged-save-flip64.sav");
    put(std::vector<uint8_t>(flipped.begin(), flipped.end()));
    testing::internal::CaptureStderr();
    CAIGame::SaveLoad();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(CAIGame::s_isFirstLaunch);
    EXPECT_NE(err.find("kept as " + path() + ".damaged-" + std::to_string(++copy) + ","), std::string::npos) << err;
}

// Damaged saves in a row are each kept under the next number, never over an earlier copy; past
// eight copies one holding the least progress goes, and the line says so.
TEST_F(SaveFile, DamagedCopiesAreNumberedNeverOverwrittenAndBounded)
{
    const std::string first = test::findingBytes("damaged-save-flip64.sav");
    const std::string second = test::findingBytes("save-version9.sav");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    std::filesystem::create_directories(dir.path() / "data");
    std::ofstream(path() + ".damaged-3") << "kept by an earlier run";
    for (const std::string* bytes : {&first, &second}) {
        put(std::vector<uint8_t>(bytes->begin(), bytes->end()));
        testing::internal::CaptureStderr();
        CAIGame::SaveLoad();
        testing::internal::GetCapturedStderr();
        saved();
    }
    EXPECT_EQ(test::readFile(path() + ".damaged-3"), "kept by an earlier run");
    EXPECT_EQ(test::readFile(path() + ".damaged-4"), first);
    EXPECT_EQ(test::readFile(path() + ".damaged-5"), second);

    std::string err;
    for (int i = 0; i < 6; ++i) {
        put({1, 2, 3, uint8_t(i)});
        testing::internal::CaptureStderr();
        CAIGame::SaveLoad();
        err = testing::internal::GetCapturedStderr();
        saved();
    }
    // Copies 3 to 10, then the eleventh: of the copies holding nothing (6 to 11) the oldest goes.
    EXPECT_FALSE(std::filesystem::exists(path() + ".damaged-6"));
    EXPECT_EQ(test::readFile(path() + ".damaged-3"), "kept by an earlier run");
    EXPECT_EQ(test::readFile(path() + ".damaged-4"), first);
    EXPECT_EQ(test::readFile(path() + ".damaged-11"), std::string("\1\2\3\5"));
    EXPECT_TRUE(
        err.ends_with("kept as " + path() + ".damaged-11, the game starts afresh; " + path() + ".damaged-6 dropped\n"))
        << err;
    int copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "data"))
        copies += entry.path().filename().string().starts_with("wzt5.sav.damaged-");
    EXPECT_EQ(copies, 8);
}


// The progress a record holds: none in a fresh game's, some in a played one's, read from a cut
// or damaged record as far as it goes.
TEST_F(SaveFile, ProgressIsReadFromWholeCutAndDamagedRecords)
{
    CAIGame::SaveLoad();  // no file: a first launch writes a fresh game's record
    const std::vector<uint8_t> fresh = saved();
    ASSERT_EQ(fresh.size(), 2000u);
    const std::vector<uint8_t> played = save::Record(distinctFields());
    std::vector<uint8_t> flippedFresh = fresh;
    flippedFresh[1700] ^= 0x10;  // reserved: the seal breaks, the progress stays none
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool progress;
    } rows[] = {
        {"fresh", fresh, false},
        {"fresh, damaged", flippedFresh, false},
        {"fresh, cut", std::vector<uint8_t>(fresh.begin(), fresh.begin() + 40), false},
        {"nothing", {}, false},
        {"played", played, true},
        {"played, cut before its stars", std::vector<uint8_t>(played.begin(), played.begin() + 30), true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SaveRecordProgress(row.bytes.data(), row.bytes.size()).Any(), row.progress) << row.what;
    save::Fields later = distinctFields();
    later.stars[100] = later.goldStars[100] = 1;
    EXPECT_GT(SaveRecordProgress(save::Record(later).data(), 2000), SaveRecordProgress(played.data(), 2000));
}

// Progress is what was won: levels first, then stars, goods and money earned. The level being
// played, which drops back when an earlier level is replayed, counts for nothing, nor does money
// spent in the shop.
TEST_F(SaveFile, ProgressCountsWhatWasWonNotTheLevelPlayed)
{
    auto won = [](int levels, int64_t earned, int storyLevel, int gold = 0) {
        save::Fields f;
        for (int level = 0; level < levels; ++level)
            f.stars[level] = 1;
        for (int level = 0; level < gold; ++level)
            f.goldStars[level] = 1;
        f.stats[15] = earned;
        f.money = earned / 2;
        f.storyLevel = uint8_t(storyLevel);
        f.locations[0] = uint8_t(std::min(levels + 1, 13));
        return SaveRecordProgress(save::Record(f).data(), 2000);
    };
    const struct {
        const char* what;
        SSaveProgress more, less;
    } rows[] = {
        {"8 won replaying level 2 over 7 won playing level 7", won(8, 214670, 2), won(7, 193330, 7)},
        {"a level more over any money", won(3, 10, 0), won(2, 999999999, 2)},
        {"a gold star more at the same levels", won(3, 100, 3, 1), won(3, 100, 3)},
        {"more money earned at the same stars", won(3, 101, 0), won(3, 100, 3)},
    };
    for (const auto& row : rows) {
        EXPECT_GT(row.more, row.less) << row.what;
        EXPECT_TRUE(row.less.Any()) << row.what;
    }
    // Hostile bytes cannot make the money count below nothing.
    std::vector<uint8_t> negative = save::Record(save::Fields{});
    std::memset(negative.data() + save_offset::kMoney, 0xFF, 8);
    EXPECT_FALSE(SaveRecordProgress(negative.data(), negative.size()).Any());
}

// Twelve boots in a row find the save damaged, each after a level more was won: the copy holding
// the most progress, the first, is never dropped, the copies holding least go first, and the
// notice points at the copy with the most progress rather than the newest.
TEST_F(SaveFile, TwelveDamagedBootsKeepTheCopyWithTheMostProgress)
{
    auto damagedRecord = [](int levels) {
        save::Fields f;
        for (int level = 0; level < levels; ++level)
            f.stars[level] = 1;
        f.storyLevel = uint8_t(levels);
        std::vector<uint8_t> bytes = save::Record(f);
        bytes[1800] ^= 0x40;
        return bytes;
    };
    const std::vector<uint8_t> first = damagedRecord(60);
    std::string detail;
    for (int boot = 1; boot <= 12; ++boot) {
        put(boot == 1 ? first : damagedRecord(boot));
        platform::resetNotices();
        testing::internal::CaptureStderr();
        CAIGame::SaveLoad();
        testing::internal::GetCapturedStderr();
        saved();
        platform::Notice cause;
        ASSERT_TRUE(platform::takeNotice(cause, detail)) << boot;
        EXPECT_EQ(cause, platform::Notice::DamagedSaveKept);
        EXPECT_EQ(detail, path() + ".damaged-1") << boot;
    }
    platform::resetNotices();
    EXPECT_EQ(fileBytes(path() + ".damaged-1"), first);
    // Copies 2 to 12 held 2 to 12 levels: 2, 3, 4 and 5 went, in that order.
    for (int copy = 2; copy <= 12; ++copy)
        EXPECT_EQ(std::filesystem::exists(path() + ".damaged-" + std::to_string(copy)), copy > 5) << copy;

    // A newest copy holding the most is the one named.
    put(damagedRecord(80));
    testing::internal::CaptureStderr();
    CAIGame::SaveLoad();
    testing::internal::GetCapturedStderr();
    saved();
    platform::Notice cause;
    ASSERT_TRUE(platform::takeNotice(cause, detail));
    EXPECT_EQ(detail, path() + ".damaged-13");
    EXPECT_TRUE(std::filesystem::exists(path() + ".damaged-1"));
    EXPECT_FALSE(std::filesystem::exists(path() + ".damaged-6"));

    // A FIFO under a copy's name holds nothing and never blocks the boot.
    ASSERT_EQ(::mkfifo((path() + ".damaged-20").c_str(), 0600), 0);
    put(damagedRecord(90));
    testing::internal::CaptureStderr();
    CAIGame::SaveLoad();
    testing::internal::GetCapturedStderr();
    saved();
    EXPECT_FALSE(std::filesystem::exists(path() + ".damaged-20"));
    EXPECT_TRUE(std::filesystem::exists(path() + ".damaged-21"));
    platform::resetNotices();
}

// Past eight copies a copy of a fresh game goes before any copy that holds progress, however old
// that one is: boots damaged in a row keep the one copy the player's progress lives in.
TEST_F(SaveFile, DamagedCopiesThatHoldProgressOutliveCopiesOfFreshGames)
{
    std::vector<uint8_t> played = save::Record(distinctFields());
    played[1700] ^= 0x01;  // damaged: kept aside at the first boot
    put(played);
    testing::internal::CaptureStderr();
    CAIGame::SaveLoad();
    testing::internal::GetCapturedStderr();
    // Each later boot finds the fresh record damaged in its turn.
    for (int boot = 0; boot < 9; ++boot) {
        std::vector<uint8_t> fresh = saved();
        fresh[1800] ^= uint8_t(1 + boot);
        put(fresh);
        testing::internal::CaptureStderr();
        CAIGame::SaveLoad();
        const std::string err = testing::internal::GetCapturedStderr();
        // The ninth copy drops copy 2, the tenth copy 3: never copy 1, the oldest.
        if (boot == 7) {
            EXPECT_TRUE(err.ends_with("; " + path() + ".damaged-2 dropped\n")) << err;
        }
        if (boot == 8) {
            EXPECT_TRUE(err.ends_with("; " + path() + ".damaged-3 dropped\n")) << err;
        }
    }
    saved();
    EXPECT_EQ(fileBytes(path() + ".damaged-1"), played);
    int copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "data"))
        copies += entry.path().filename().string().starts_with("wzt5.sav.damaged-");
    EXPECT_EQ(copies, 8);
    EXPECT_FALSE(std::filesystem::exists(path() + ".damaged-2"));
    EXPECT_TRUE(std::filesystem::exists(path() + ".damaged-10"));

    // When every copy holds progress the oldest goes, as before.
    for (int i = 1; i <= 10; ++i) {
        if (std::filesystem::exists(path() + ".damaged-" + std::to_string(i))) {
            ASSERT_TRUE(save::WriteFile(path() + ".damaged-" + std::to_string(i), played));
        }
    }
    put(played);
    testing::internal::CaptureStderr();
    CAIGame::SaveLoad();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(err.ends_with("; " + path() + ".damaged-1 dropped\n")) << err;
    saved();
}

// A damaged save is set aside and the player is told where its copy is; a record that cannot
// reach the disk tells the player once, a full disk apart from any other reason, and leaves the
// old save as it was.
TEST_F(SaveFile, TheGameTellsThePlayerWhenProgressIsNotKept)
{
    platform::resetNotices();
    std::vector<uint8_t> played = save::Record(distinctFields());
    played[33] ^= 0x01;
    put(played);
    testing::internal::CaptureStderr();
    CAIGame::SaveLoad();
    testing::internal::GetCapturedStderr();
    saved();
    platform::Notice cause;
    std::string detail;
    ASSERT_TRUE(platform::takeNotice(cause, detail));
    EXPECT_EQ(cause, platform::Notice::DamagedSaveKept);
    EXPECT_EQ(detail, path() + ".damaged-1");
    EXPECT_EQ(fileBytes(detail), played);
    EXPECT_FALSE(platform::takeNotice(cause, detail));

    const std::vector<uint8_t> before = fileBytes(path());
    const struct {
        const char* why;
        std::function<void()> block;
        platform::Notice notice;
        const char* line;
    } rows[] = {
        // /dev/full answers every write with ENOSPC, as a full disk does.
        {"full disk", [&] { std::filesystem::create_symlink("/dev/full", base::temporaryPathOf(path())); },
         platform::Notice::SaveDiskFull, "No space left on device; the save is not written\n"},
        {"a folder in the way", [&] { std::filesystem::create_directory(base::temporaryPathOf(path())); },
         platform::Notice::SaveUnwritable, "Is a directory; the save is not written\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        platform::resetNotices();
        row.block();
        testing::internal::CaptureStderr();
        CAIGame::SaveWrite();
        CAIGame::SaveWrite();
        CSaveWriter::Get().WaitIdle();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(err.ends_with(row.line)) << err;
        EXPECT_EQ(fileBytes(path()), before);
        ASSERT_TRUE(platform::takeNotice(cause, detail));
        EXPECT_EQ(cause, row.notice);
        EXPECT_FALSE(platform::takeNotice(cause, detail)) << "once a run";
        std::filesystem::remove(base::temporaryPathOf(path()));
    }
    platform::resetNotices();
}

}  // namespace
