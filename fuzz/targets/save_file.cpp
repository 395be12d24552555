// The save file "wzt5.sav": the game's reader over the input in a save folder of this process.
// The record the game then makes from what it read must read back as itself, and its values
// must lie in the ranges a record holds. Then every achievement hook runs on the loaded block
// (made flags of any byte value, counters of any sign): each counter moves by exactly what was
// counted, wrapping, a flag the hooks set is 1, a set flag is never touched again, and each
// achievement is told at most once.

#include "fuzz/FuzzTarget.h"

#include "game/controller/CAIGame.h"
#include "game/controller/CAchievement.h"
#include "game/controller/CSaveWriter.h"
#include "game/controller/SaveRecord.h"
#include "tests/support/TempDir.h"
#include "tools/formats/SaveFileWriter.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

struct Listener : CAchievement {
    int told[kCount] = {};
    void OnFinishAchievement(GAME_ACHIEVEMENT a) override {
        if (a < 0 || a >= kCount || ++told[a] > 1) std::abort();
    }
};

// Runs every hook in both story modes with arguments taken from the input.
void runHooks(Listener& a, const uint8_t* data, size_t size) {
    uint8_t before[CAchievement::kBlockSize], after[CAchievement::kBlockSize];
    a.Save(before, 0);
    auto arg = [&](size_t i) -> int32_t {
        if (size < 4) return int32_t(i * 977);
        const size_t at = (i * 4) % (size - 3);
        return int32_t(uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                       uint32_t(data[at + 3]) << 24);
    };
    const std::vector<int> kinds = {0, 2, 4, 12, int(arg(0))};
    uint32_t deaths = 0, bricks = 0, fire = 0, freezer = 0, kills = 0, anger = 0, eater = 0, shares = 0;
    for (uint8_t mode : {uint8_t(9), uint8_t(10)}) {
        CAIGame::_game_mode = mode;
        CAchievement::OnStartLevel();
        CAchievement::OnEatItem();
        for (int power : {0, 1, 2, 3, int(arg(1))}) {
            CAchievement::OnHitBricks(power);
            ++bricks, fire += power == 1, freezer += power == 3;
        }
        for (int kind : kinds) {
            CAchievement::OnKillEnemy(kind);
            ++kills, anger += kind == 0, eater += kind == 2;
        }
        CAchievement::OnDie();
        ++deaths;
        for (int combo : {30, 60, 120, int(arg(2))}) CAchievement::OnComboHit(combo);
        for (int total : {int(arg(3)), 5000000, 10000000, INT32_MIN}) CAchievement::OnAddScores(total);
        CAchievement::OnCollectGift(int(arg(4)));
        CAchievement::OnFinishLevel();
        CAchievement::OnShareMessage();
        AchievementOnShareMsg(&a);
        shares += 2;
        CAchievement::OnHitRacket();
    }
    a.Save(after, 0);
    for (int i = 0; i < CAchievement::kCount; ++i) {
        if (before[i] != 0 && after[i] != before[i]) std::abort();
        if (before[i] == 0 && after[i] > 1) std::abort();
        if ((after[i] != before[i]) != (a.told[i] == 1)) std::abort();
    }
    const uint32_t moved[10] = {deaths, shares, 2, 0, bricks, fire, freezer, kills, anger, eater};
    for (int k = 0; k < 10; ++k) {
        const size_t at = 32 + 4 * size_t(k);
        const uint32_t was = uint32_t(before[at]) | uint32_t(before[at + 1]) << 8 | uint32_t(before[at + 2]) << 16 |
                             uint32_t(before[at + 3]) << 24;
        const uint32_t now = uint32_t(after[at]) | uint32_t(after[at + 1]) << 8 | uint32_t(after[at + 2]) << 16 |
                             uint32_t(after[at + 3]) << 24;
        if (k != 3 && now != was + moved[k]) std::abort();  // perfect levels follow the level's judgement
    }
    CAIGame::_game_mode = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Listener achievements;
    static const test::TempDir dir;
    static const bool once = (CAIGame::SetSaveFolder(dir.path().string()), true);
    (void)once;
    // Every input starts from a fresh record's values: a refused file keeps the settings the
    // game had, which must not be an earlier input's.
    static const std::vector<uint8_t> fresh = formats::save::Record(formats::save::Fields{});
    CAIGame::ApplySaveRecord(fresh.data());
    CAIGame::s_isFirstLaunch = false;
    std::filesystem::remove(CAIGame::SaveFilePath() + ".damaged");
    {
        std::ofstream out(CAIGame::SaveFilePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    CAIGame::SaveLoad();
    // A refused file is replaced by a fresh record on the writer's thread; the next input is
    // written only once that is done.
    CSaveWriter::Get().WaitIdle();

    static unsigned char made[kSaveRecordSize], again[kSaveRecordSize];
    CAIGame::BuildSaveRecord(made);
    SSaveFields f;
    DecodeSaveRecord(made, f);
    if (f.version != kSaveVersion || f.language > 8 || f.volumeSFX > 100 || f.volumeMusic > 100) std::abort();
    for (uint8_t v : f.locations)
        if (v > 14) std::abort();
    for (uint8_t v : f.upgrades)
        if (v > 3) std::abort();
    for (uint8_t v : f.secretStatus)
        if (v > 2) std::abort();
    CAIGame::ApplySaveRecord(made);
    CAIGame::BuildSaveRecord(again);
    if (std::memcmp(made, again, sizeof made) != 0) std::abort();

    std::fill(std::begin(achievements.told), std::end(achievements.told), 0);
    runHooks(achievements, data, size);
    return 0;
}

std::vector<std::string> fuzz::seeds() {
    formats::save::Fields fresh;
    formats::save::Fields played;
    played.language = 6, played.storyLevel = 40, played.money = 123456;
    played.locations[0] = 14, played.locations[1] = 3, played.upgrades[2] = 3;
    played.stars[0] = played.goldStars[0] = played.clearStars[5] = 1;
    played.stats[3] = -7, played.highScores[104] = 1 << 30;
    played.trajectory = 1, played.secretStatus[15] = 2, played.volumeSFX = 40;
    std::memcpy(played.versionCode, "1.0.2", 5);
    played.equipped[4] = 9, played.owned[0] = -1, played.review = 0, played.finishedLevels = 20;
    std::vector<std::string> all;
    for (const auto& fields : {fresh, played}) {
        const std::vector<uint8_t> record = formats::save::Record(fields);
        all.emplace_back(record.begin(), record.end());
    }
    all.push_back(all.back() + "x");     // one byte long
    formats::save::Fields odd = played;  // made flags of other values, counters of every sign
    odd.achievements[0] = 2, odd.achievements[7] = 0xFF, odd.achievements[29] = 1;
    const int32_t counters[10] = {20, -1, INT32_MAX, INT32_MIN, 10000, 1000, 999, 99, 29, -30};
    for (int k = 0; k < 10; ++k) std::memcpy(odd.achievements + 32 + 4 * k, &counters[k], 4);
    const std::vector<uint8_t> record = formats::save::Record(odd);
    all.emplace_back(record.begin(), record.end());
    return all;
}
