/*
 * Lays the save's fields out as a fixed-size byte record, reads them back, and judges records read
 * from storage. EncodeSaveRecord and DecodeSaveRecord walk the fields in the same order, so a
 * field added to one must go in the same place in the other. SealSaveRecord runs after encoding:
 * it stamps a tag and a CRC-32 after the fields. CheckSaveSeal and SaveRecordOutOfRange then
 * decide whether a record is taken. SaveRecordProgress and SaveRecordLanguage read single bytes at
 * their save_offset positions without decoding the whole record.
 */
#include "game/controller/SaveRecord.h"

#include <algorithm>
#include <cstring>

#include <boost/crc.hpp>

#include "game/controller/CAIGame.h"

namespace {

int putBytes(unsigned char* record, int offset, const void* bytes, int count)
{
    // The caller keeps offset + count within kSaveRecordSize; nothing here checks it.
    std::memcpy(record + offset, bytes, count);
    return offset + count;
}

int getBytes(const unsigned char* record, int offset, void* bytes, int count)
{
    std::memcpy(bytes, record + offset, count);
    return offset + count;
}

}  // namespace

void EncodeSaveRecord(const SSaveFields& f, unsigned char* record)
{
    // Zeroing first leaves every byte that no field writes at zero: the reserved blocks and the
    // seal area. CheckSaveSeal counts on that zero seal area to call an unsealed record Unsealed.
    std::memset(record, 0, kSaveRecordSize);
    int o = 0;
    record[o++] = f.version;
    record[o++] = f.language;
    record[o++] = f.storyLevel;
    o = putBytes(record, o, f.locations, 7);
    o = putBytes(record, o, f.upgrades, 14);
    // WriteLong returns the offset after the value; DecodeSaveRecord adds 8 itself after each
    // ReadLong.
    o = CAIGame::WriteLong(record, o, f.money);
    // Three bytes per level, in the order stars, gold, clear; SaveRecordProgress reads them at
    // kStars + 3 * level + 0, 1 and 2.
    for (int level = 0; level < 105; ++level) {
        record[o++] = f.stars[level];
        record[o++] = f.goldStars[level];
        record[o++] = f.clearStars[level];
    }
    record[o++] = f.allStars;
    o = putBytes(record, o, f.gifts, 40);
    for (int64_t stat : f.stats)
        o = CAIGame::WriteLong(record, o, stat);
    for (int64_t score : f.highScores)
        o = CAIGame::WriteLong(record, o, score);
    record[o++] = f.starsInShop;
    o = putBytes(record, o, f.popupsShown, 68);
    record[o++] = f.popupsOff;
    record[o++] = f.storyTexts;
    o = CAIGame::WriteInt(record, o, f.trajectory);
    o = CAIGame::WriteInt(record, o, f.bulletTime);
    o = putBytes(record, o, f.secretStatus, 16);
    record[o++] = f.tilt;
    o = putBytes(record, o, f.versionCode, 8);
    record[o++] = f.volumeSFX;
    record[o++] = f.volumeMusic;
    record[o++] = f.tiltMode;
    o = putBytes(record, o, f.achievements, 72);
    for (int32_t count : f.equipped)
        o = CAIGame::WriteInt(record, o, count);
    for (int32_t count : f.owned)
        o = CAIGame::WriteInt(record, o, count);
    // The last two fields sit at fixed offsets past the reserved block, so fields written earlier
    // can grow into that block without moving them.
    o = save_offset::kReview;  // the reserved block stays zero
    record[o++] = f.review;
    record[o++] = f.finishedLevels;
}

void DecodeSaveRecord(const unsigned char* record, SSaveFields& f)
{
    int o = 0;
    f.version = record[o++];
    f.language = record[o++];
    f.storyLevel = record[o++];
    o = getBytes(record, o, f.locations, 7);
    o = getBytes(record, o, f.upgrades, 14);
    f.money = CAIGame::ReadLong(record, o);
    o += 8;
    for (int level = 0; level < 105; ++level) {
        f.stars[level] = record[o++];
        f.goldStars[level] = record[o++];
        f.clearStars[level] = record[o++];
    }
    f.allStars = record[o++];
    o = getBytes(record, o, f.gifts, 40);
    for (int64_t& stat : f.stats) {
        stat = CAIGame::ReadLong(record, o);
        o += 8;
    }
    for (int64_t& score : f.highScores) {
        score = CAIGame::ReadLong(record, o);
        o += 8;
    }
    f.starsInShop = record[o++];
    o = getBytes(record, o, f.popupsShown, 68);
    f.popupsOff = record[o++];
    f.storyTexts = record[o++];
    f.trajectory = CAIGame::ReadInt(record, o);
    o += 4;
    f.bulletTime = CAIGame::ReadInt(record, o);
    o += 4;
    o = getBytes(record, o, f.secretStatus, 16);
    f.tilt = record[o++];
    o = getBytes(record, o, f.versionCode, 8);
    f.volumeSFX = record[o++];
    f.volumeMusic = record[o++];
    f.tiltMode = record[o++];
    o = getBytes(record, o, f.achievements, 72);
    for (int32_t& count : f.equipped) {
        count = CAIGame::ReadInt(record, o);
        o += 4;
    }
    for (int32_t& count : f.owned) {
        count = CAIGame::ReadInt(record, o);
        o += 4;
    }
    // These two are read at their named offsets rather than at o, matching the jump made in
    // EncodeSaveRecord.
    f.review = record[save_offset::kReview];
    f.finishedLevels = record[save_offset::kFinishedLevels];
}

namespace {

constexpr unsigned char kSealTag[4] = {'Q', 'S', 'U', 'M'};
constexpr int kSumOffset = kSaveSealOffset + 4;

uint32_t recordSum(const unsigned char* record)
{
    boost::crc_32_type crc;
    // The sum covers every byte before it, the tag included, so a changed tag or field shows as a
    // mismatch.
    crc.process_bytes(record, kSumOffset);
    return crc.checksum();
}

bool allIn(const uint8_t* bytes, int count, uint8_t limit)
{
    for (int i = 0; i < count; ++i)
        if (bytes[i] > limit)
            return false;
    return true;
}

template <typename T, int N>
bool noneNegative(const T (&values)[N])
{
    for (const T v : values)
        if (v < 0)
            return false;
    return true;
}

}  // namespace

void SealSaveRecord(unsigned char* record)
{
    std::memcpy(record + kSaveSealOffset, kSealTag, sizeof kSealTag);
    // The sum is written after it is taken, so it never covers itself.
    CAIGame::WriteInt(record, kSumOffset, int32_t(recordSum(record)));
}

ESaveSeal CheckSaveSeal(const unsigned char* record)
{
    if (std::memcmp(record + kSaveSealOffset, kSealTag, sizeof kSealTag) == 0)
        return uint32_t(CAIGame::ReadInt(record, kSumOffset)) == recordSum(record) ? ESaveSeal::Sealed
                                                                                   : ESaveSeal::Broken;
    // Without the tag, any nonzero byte from the seal to the record's end means a damaged record,
    // not one written before sealing.
    for (int i = kSaveSealOffset; i < kSaveRecordSize; ++i)
        if (record[i] != 0)
            return ESaveSeal::Broken;
    return ESaveSeal::Unsealed;
}

// Returns the name of the first check that fails, else nullptr. Each check depends only on decoded
// fields, so its order in the table decides only which name is reported.
const char* SaveRecordOutOfRange(const unsigned char* record)
{
    SSaveFields f;
    DecodeSaveRecord(record, f);
    // The reserved blocks are zero in every record EncodeSaveRecord writes.
    for (int i = save_offset::kReserved1; i < save_offset::kReview; ++i)
        if (record[i] != 0)
            return "reserved bytes";
    for (int i = save_offset::kReserved2; i < kSaveSealOffset; ++i)
        if (record[i] != 0)
            return "reserved bytes";
    const struct {
        const char* name;
        bool holds;
    } checks[] = {
        {"language", f.language <= 8},
        {"locations", allIn(f.locations, 7, 14)},
        {"upgrades", allIn(f.upgrades, 14, 3)},
        {"stars", allIn(f.stars, 105, 1) && allIn(f.goldStars, 105, 1) && allIn(f.clearStars, 105, 1)},
        {"all-stars flag", f.allStars <= 1},
        {"gifts", allIn(f.gifts, 40, 1)},
        {"statistics", noneNegative(f.stats)},
        {"high scores", noneNegative(f.highScores)},
        {"pop-ups", allIn(f.popupsShown, 68, 1) && f.popupsOff <= 1 && f.storyTexts <= 1},
        {"options", (f.trajectory == 0 || f.trajectory == 1) && (f.bulletTime == 0 || f.bulletTime == 1) &&
                        f.tilt <= 1 && f.tiltMode <= 1},
        {"secret levels", allIn(f.secretStatus, 16, 2)},
        {"volumes", f.volumeSFX <= 100 && f.volumeMusic <= 100},
        {"equipment counts", noneNegative(f.equipped) && noneNegative(f.owned)},
        {"review flag", f.review == 0 || f.review == 0xFF},
        {"finished levels", f.finishedLevels <= 20},
    };
    for (const auto& c : checks)
        if (!c.holds)
            return c.name;
    return nullptr;
}

SSaveProgress SaveRecordProgress(const unsigned char* bytes, size_t size)
{
    namespace o = save_offset;
    // A byte past size reads as 0, so a short file yields smaller counts instead of reading out of
    // bounds.
    auto at = [&](int offset) -> int { return size_t(offset) < size ? bytes[offset] : 0; };
    auto longAt = [&](int offset) {
        uint64_t u = 0;
        // The byte at offset + 7 is shifted highest, so the bytes are read least significant
        // first. For example, 10 00 00 00 00 00 00 00 gives 16. A value with its top bit set turns
        // negative and is clamped to 0.
        for (int i = 7; i >= 0; --i)
            u = u << 8 | uint64_t(at(offset + i));
        return std::max<int64_t>(0, int64_t(u));
    };
    SSaveProgress p;
    for (int level = 0; level < 105; ++level) {
        // A level counts as won when its first byte is nonzero; its gold and clear bytes add up to
        // two stars.
        p.levelsWon += at(o::kStars + 3 * level) != 0;
        p.stars += (at(o::kStars + 3 * level + 1) != 0) + (at(o::kStars + 3 * level + 2) != 0);
    }
    for (int i = 0; i < 14; ++i)
        p.goods += std::min(at(o::kUpgrades + i), 3);
    for (int i = 0; i < 40; ++i)
        p.goods += at(o::kGifts + i) != 0;
    for (int i = 0; i < 16; ++i)
        p.goods += at(o::kSecretStatus + i) != 0;
    constexpr int kEarned = o::kStats + 8 * 15;  // statistic 15: money earned
    // The larger of money earned and money held, so a player who has spent money still shows the
    // money they earned.
    p.money = std::max(longAt(kEarned), longAt(o::kMoney));
    return p;
}

int SaveRecordLanguage(const unsigned char* bytes, size_t size)
{
    if (size != size_t(kSaveRecordSize) || bytes[save_offset::kVersion] != kSaveVersion)
        return -1;
    const ESaveSeal seal = CheckSaveSeal(bytes);
    // A sealed record is taken without the range checks. A broken one is never taken, and an
    // unsealed one only when every field is in range.
    if (seal == ESaveSeal::Broken || (seal == ESaveSeal::Unsealed && SaveRecordOutOfRange(bytes)))
        return -1;
    const int language = bytes[save_offset::kLanguage];
    // A language index above 8 falls back to 0.
    return language > 8 ? 0 : language;
}
