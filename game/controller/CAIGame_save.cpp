// The save file: the record is built from the statics on the main thread, sealed and handed to
// the writer thread (CSaveWriter); the reader takes a file of exactly 2000 bytes with version 8
// and an intact seal (or none, with every field in range: an older save, sealed at once) and
// brings every field into range; anything else is kept aside and erased.
// Paths are absolute: nothing here changes the working directory.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "game/controller/CAIGame.h"
#include "game/controller/CSaveWriter.h"
#include "game/controller/SaveRecord.h"
#include "framework/AppPlaybook.h"
#include "game/screens/ProgressNotice.h"
#include "base/AtomicFile.h"
#include "platform/Notices.h"
#include "base/SmallFile.h"
#include "base/TerminalText.h"

char g_versionCode[8] = {};
bool g_bReview = true;
int32_t g_nFinishLevelNum = 0;

namespace {

constexpr const char* kSaveName = "wzt5.sav";

std::string& chosenFolder()
{
    static std::string folder;  // set by SetSaveFolder
    return folder;
}

// The folder chosen, else the shell's save directory, else the start-up working directory's.
std::string saveFolder()
{
    if (!chosenFolder().empty())
        return chosenFolder();
    if (m_gSavPath[0])
        return m_gSavPath;
    static const std::string fallback = [] {
        std::error_code ec;
        return std::filesystem::current_path(ec).string() + "/data/";
    }();
    return fallback;
}

uint8_t flag(bool value) { return value ? 1 : 0; }

// A save that cannot be read is set aside beside itself under the next free number before the
// fresh record replaces it, so the player's progress is never lost without a trace. No copy is
// ever written over. Past kKeptSaves copies the one holding the least progress goes.
constexpr int kKeptSaves = 8;
constexpr const char* kKeptSuffix = ".damaged-";
// The damaged-save notice, kept on disk from before the save is set aside until it has shown:
// a kill in between would otherwise leave a fresh start and no word of the copy.
constexpr const char* kKeptNoticeSuffix = ".notice-damaged";
constexpr size_t kKeptNoticeMost = 4096;

// True while a damaged save that could not be set aside still lies in the save's place: the game
// then plays without saving rather than write a fresh record over it.
bool s_damagedSaveInPlace = false;

// The numbers of the copies kept beside PATH, in increasing order.
std::vector<long> KeptCopies(const std::string& path)
{
    namespace fs = std::filesystem;
    std::vector<long> numbers;
    const fs::path file(path);
    const std::string prefix = file.filename().string() + kKeptSuffix;
    std::error_code ec;
    for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 || name.compare(0, prefix.size(), prefix))
            continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.find_first_not_of("0123456789") == std::string::npos)
            numbers.push_back(std::stol(digits));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// The progress a kept copy holds, from its first record's worth of bytes.
SSaveProgress CopyProgress(const std::string& path)
{
    std::string bytes;  // a FIFO kept aside as a damaged save holds no progress and is never waited on
    if (!base::readFileStart(path, kSaveRecordSize, bytes))
        return {};
    return SaveRecordProgress(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The kept copies by the progress they hold, least first; of equal ones the older first.
std::vector<long> CopiesByProgress(const std::string& path, const std::vector<long>& kept)
{
    std::vector<std::pair<SSaveProgress, long>> order;
    for (const long number : kept)
        order.push_back({CopyProgress(path + kKeptSuffix + std::to_string(number)), number});
    std::sort(order.begin(), order.end());
    std::vector<long> numbers;
    for (const auto& entry : order)
        numbers.push_back(entry.second);
    return numbers;
}

// The notice of the copy worth going back to, raised; its file goes once the player has seen it.
void RaiseDamagedNotice(const std::string& notice, const std::string& copy)
{
    platform::raiseNotice(platform::Notice::DamagedSaveKept, copy);
    progress_notice::WhenShown(platform::Notice::DamagedSaveKept, [notice] {
        std::error_code ec;
        std::filesystem::remove(notice, ec);
    });
}

// A notice an earlier run kept and was killed before showing: told now.
void RaiseKeptDamagedNotice(const std::string& path)
{
    const std::string notice = path + kKeptNoticeSuffix;
    std::string copy;
    if (base::readFileStart(notice, kKeptNoticeMost, copy))
        RaiseDamagedNotice(notice, copy);
}

// The copies to drop so that kKeptSaves stay: those holding the least progress, the oldest of
// equals first. The copy holding the most is never one of them.
std::vector<long> CopiesToDrop(const std::vector<long>& byProgress)
{
    if (byProgress.size() <= size_t(kKeptSaves))
        return {};
    return {byProgress.begin(), byProgress.end() - kKeptSaves};
}

// True when the damaged save no longer lies in the save's place (set aside, or gone already).
bool KeepDamagedSave(const std::string& path, const std::string& why)
{
    namespace fs = std::filesystem;
    std::vector<long> kept = KeptCopies(path);
    const long number = kept.empty() ? 1 : kept.back() + 1;
    const std::string copy = path + kKeptSuffix + std::to_string(number);
    // The copy the player will be pointed at, weighed before anything moves so that its notice
    // is on disk first: the newest of those with the most, the new one holding the damaged
    // save's progress.
    std::vector<std::pair<SSaveProgress, long>> order;
    for (const long old : kept)
        order.push_back({CopyProgress(path + kKeptSuffix + std::to_string(old)), old});
    order.push_back({CopyProgress(path), number});
    std::sort(order.begin(), order.end());
    const std::string best = path + kKeptSuffix + std::to_string(order.back().second);
    const std::string notice = path + kKeptNoticeSuffix;
    base::writeFileAtomically(notice, best);
    std::error_code ec;
    // A rename takes no room, so a full disk still keeps the copy; it never replaces a file.
    if (fs::exists(copy, ec))
        ec = std::make_error_code(std::errc::file_exists);
    else
        fs::rename(path, copy, ec);
    if (ec) {
        std::error_code copied;
        fs::copy_file(path, copy, fs::copy_options::none, copied);
        if (copied) {
            std::fprintf(stderr, "quendrax: %s: %s\n", base::terminalText(path).c_str(),
                         base::tr("cannot be read ({1}) and cannot be set aside as {2} ({3}); it stays as it is "
                                  "and this run saves nothing over it",
                                  {why, base::terminalText(copy), ec.message()})
                             .c_str());
            std::filesystem::remove(notice, copied);
            platform::raiseNotice(platform::Notice::SaveUnwritable);
            return false;
        }
    }
    if (CAIGame::s_afterDamagedSaveSetAside)
        CAIGame::s_afterDamagedSaveSetAside();
    kept.push_back(number);
    const std::vector<long> byProgress = CopiesByProgress(path, kept);
    std::string dropped;
    for (const long old : CopiesToDrop(byProgress)) {
        const std::string name = path + kKeptSuffix + std::to_string(old);
        if (fs::remove(name, ec))
            dropped += (dropped.empty() ? "; " : ", ") + base::tr("{1} dropped", {name});
    }
    std::fprintf(
        stderr, "quendrax: %s: %s%s\n", base::terminalText(path).c_str(),
        base::tr("cannot be read ({1}); kept as {2}, the game starts afresh", {why, base::terminalText(copy)}).c_str(),
        base::terminalText(dropped).c_str());
    RaiseDamagedNotice(notice, best);
    return true;
}

uint8_t atMost(uint8_t value, uint8_t limit) { return value > limit ? limit : value; }

}  // namespace

// ---- Little-endian accessors

int CAIGame::WriteInt(unsigned char* buffer, int offset, int32_t value)
{
    const uint32_t u = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        buffer[offset + i] = uint8_t(u >> (8 * i));
    return offset + 4;
}

int CAIGame::WriteLong(unsigned char* buffer, int offset, int64_t value)
{
    const uint64_t u = uint64_t(value);
    for (int i = 0; i < 8; ++i)
        buffer[offset + i] = uint8_t(u >> (8 * i));
    return offset + 8;
}

int CAIGame::WriteShort(unsigned char* buffer, int offset, int16_t value)
{
    buffer[offset] = uint8_t(uint16_t(value));
    buffer[offset + 1] = uint8_t(uint16_t(value) >> 8);
    return offset + 2;
}

int32_t CAIGame::ReadInt(const unsigned char* buffer, int offset)
{
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i)
        u = u << 8 | buffer[offset + i];
    return int32_t(u);
}

int64_t CAIGame::ReadLong(const unsigned char* buffer, int offset)
{
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i)
        u = u << 8 | buffer[offset + i];
    return int64_t(u);
}

int16_t CAIGame::ReadShort(const unsigned char* buffer, int offset)
{
    return int16_t(uint16_t(buffer[offset] | buffer[offset + 1] << 8));
}

// ---- Paths

void CAIGame::SetSaveFolder(const std::string& folder)
{
    chosenFolder() = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::string CAIGame::SaveFilePath() { return saveFolder() + kSaveName; }

// ---- Record

void CAIGame::BuildSaveRecord(unsigned char* buffer)
{
    SSaveFields f;
    f.language = uint8_t(s_gameLanguage);
    f.storyLevel = uint8_t(_current_story_level);
    for (int i = 0; i < 7; ++i)
        f.locations[i] = uint8_t(_unlocked_locations[i]);
    std::memcpy(f.upgrades, _upgrades_bought, sizeof f.upgrades);
    f.money = m_storyModeScore;
    for (int level = 0; level < 105; ++level) {
        f.stars[level] = flag(_stars_status[level]);
        f.goldStars[level] = flag(_stars_gold_status[level]);
        f.clearStars[level] = flag(_stars_clear_status[level]);
    }
    f.allStars = flag(_allStarsUnlocked);
    for (int i = 0; i < 40; ++i)
        f.gifts[i] = flag(_gifts[i]);
    std::memcpy(f.stats, _stats, sizeof f.stats);
    std::memcpy(f.highScores, _stats_HS, sizeof f.highScores);
    f.starsInShop = _stars_in_shop;
    for (int i = 0; i < 68; ++i)
        f.popupsShown[i] = flag(_alreadyActivatedPopupBoxes[i]);
    f.popupsOff = flag(m_isDeactivatedPopUp);
    f.storyTexts = flag(_story);
    f.trajectory = s_useBallTrajectory ? 1 : 0;
    f.bulletTime = s_useBulletTime ? 1 : 0;
    std::memcpy(f.secretStatus, s_secretLevelStatus, sizeof f.secretStatus);
    f.tilt = flag(m_isGyroscope);
    CAIRacket::SetDefaultSpeeds();  // whatever the tilt setting
    std::memcpy(f.versionCode, g_versionCode, sizeof f.versionCode);
    f.volumeSFX = uint8_t(s_nVolumeSFX);
    f.volumeMusic = uint8_t(s_nVolumeMusic);
    f.tiltMode = uint8_t(m_nGyroscopeMode);
    if (CAchievement* achievements = CAchievement::GetAchievement())
        achievements->Save(f.achievements, 0);
    std::memcpy(f.equipped, m_arrayEquipCount, sizeof f.equipped);
    std::memcpy(f.owned, m_arrayPurchaseCount, sizeof f.owned);
    f.review = g_bReview ? 0xFF : 0;
    f.finishedLevels = uint8_t(g_nFinishLevelNum);
    EncodeSaveRecord(f, buffer);
    SealSaveRecord(buffer);
}

void CAIGame::ApplySaveRecord(const unsigned char* record)
{
    SSaveFields f;
    DecodeSaveRecord(record, f);
    // Values a record of this version never holds are brought into range.
    s_gameLanguage = f.language > 8 ? 0 : f.language;
    _current_story_level = f.storyLevel == 0xFF ? -1 : f.storyLevel;
    for (int i = 0; i < 7; ++i)
        _unlocked_locations[i] = atMost(f.locations[i], 14);
    for (int i = 0; i < 14; ++i)
        _upgrades_bought[i] = atMost(f.upgrades[i], 3);
    CAIRacket::_shieldMaxStrength = 4;
    m_storyModeScore = f.money;
    for (int level = 0; level < 105; ++level) {
        _stars_status[level] = flag(f.stars[level]);
        _stars_gold_status[level] = flag(f.goldStars[level]);
        _stars_clear_status[level] = flag(f.clearStars[level]);
    }
    _allStarsUnlocked = f.allStars != 0;
    for (int i = 0; i < 40; ++i)
        _gifts[i] = flag(f.gifts[i]);
    std::memcpy(_stats, f.stats, sizeof _stats);
    std::memcpy(_stats_HS, f.highScores, sizeof _stats_HS);
    _stars_in_shop = f.starsInShop;
    for (int i = 0; i < 68; ++i)
        _alreadyActivatedPopupBoxes[i] = flag(f.popupsShown[i]);
    m_isDeactivatedPopUp = f.popupsOff != 0;
    _story = f.storyTexts != 0;
    s_useBallTrajectory = f.trajectory == 1;
    s_useBulletTime = f.bulletTime == 1;
    for (int i = 0; i < 16; ++i)
        s_secretLevelStatus[i] = atMost(f.secretStatus[i], 2);
    m_isGyroscope = f.tilt != 0;
    CAIRacket::SetDefaultSpeeds();
    std::memcpy(g_versionCode, f.versionCode, sizeof g_versionCode);
    s_nVolumeSFX = atMost(f.volumeSFX, 100);
    s_nVolumeMusic = atMost(f.volumeMusic, 100);
    m_nGyroscopeMode = f.tiltMode != 0 ? 1 : 0;
    if (CAchievement* achievements = CAchievement::GetAchievement())
        achievements->Load(f.achievements, 0);
    std::memcpy(m_arrayEquipCount, f.equipped, sizeof m_arrayEquipCount);
    std::memcpy(m_arrayPurchaseCount, f.owned, sizeof m_arrayPurchaseCount);
    if (f.review == 0xFF)
        g_bReview = true;
    else if (f.review == 0)
        g_bReview = false;
    g_nFinishLevelNum = f.finishedLevels;
}

// ---- Writer, reader, erase

void CAIGame::SaveWrite()
{
    Trace("save");
    if (s_damagedSaveInPlace) {
        CSaveWriter::RaiseWriteNotice(EACCES);
        return;
    }
    CAIRacket::SetDefaultSpeeds();
    BuildSaveRecord(m_recordStoreBuffer);
    CSaveWriter::Record copy;
    std::memcpy(copy.data(), m_recordStoreBuffer, copy.size());
    CSaveWriter::Get().Submit(SaveFilePath(), copy);
}

void (*CAIGame::s_afterDamagedSaveSetAside)() = nullptr;

void CAIGame::SaveLoad()
{
    const std::string path = SaveFilePath();
    s_damagedSaveInPlace = false;
    // Last, whichever way the reading ends: a save damaged now is told of first (a cause is
    // told once a run), its notice having replaced the kept one.
    struct KeptNotice {
        const std::string& path;
        ~KeptNotice() { RaiseKeptDamagedNotice(path); }
    } keptNotice{path};
    // Never blocking: a FIFO or a device under the save's name is set aside as damaged.
    std::string text;
    base::ReadFailure failure;
    const bool read = base::readSmallFile(path, kSaveRecordSize, text, &failure);
    if (!read && failure.kind == base::ReadFailure::Missing) {
        // First launch: the start values stand; the record is made under this version.
        s_isFirstLaunch = true;
        std::memset(g_versionCode, 0, sizeof g_versionCode);
        for (int i = 0; i < 8 && g_chVersion[i]; ++i)
            g_versionCode[i] = char(g_chVersion[i]);
        SaveWrite();
        return;
    }
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    const size_t got = bytes.size();
    // Only a whole record of this version is read, sealed or an older one in range. Anything
    // else is kept aside before the fresh record replaces it.
    std::string why;
    bool older = false;
    if (!read)
        why = failure.kind == base::ReadFailure::TooLarge     ? "longer than a save"
              : failure.kind == base::ReadFailure::NotRegular ? "not a file"
                                                              : "a read error";
    else if (got != size_t(kSaveRecordSize))
        why = got == 1 ? "1 byte of 2000" : std::to_string(got) + " bytes of 2000";
    else if (bytes[0] != kSaveVersion)
        why = "version " + std::to_string(bytes[0]);
    else if (const ESaveSeal seal = CheckSaveSeal(bytes.data()); seal == ESaveSeal::Broken)
        why = "its checksum fails";
    else if (seal == ESaveSeal::Unsealed) {
        older = true;
        if (const char* field = SaveRecordOutOfRange(bytes.data()))
            why = std::string(field) + " out of range";
    }
    if (!why.empty()) {
        s_damagedSaveInPlace = !KeepDamagedSave(path, why);
        SaveDelete();
        s_isFirstLaunch = true;
        return;
    }
    ApplySaveRecord(bytes.data());
    if (older)
        SaveWrite();  // sealed from now on
}

void CAIGame::SaveDelete()
{
    // The fresh record replaces the file by rename: removing it first would only open a moment
    // in which a kill loses the settings that an erase keeps.
    ResetGeneralStats();
    ResetHighScoreStats();
    _current_level = 0;
    for (int16_t& location : _unlocked_locations)
        location = 0;
    std::memset(_upgrades_bought, 0, sizeof _upgrades_bought);
    _ini_ball_type = 0;
    CAIRacket::_shieldMaxStrength = 4;
    _nMagnetMaxBalls = 1;
    m_storyModeScore = 0;

    ResetSecretLevelsStatus();
    ResetProgression();
    std::memset(_stars_status, 0, sizeof _stars_status);
    std::memset(_stars_gold_status, 0, sizeof _stars_gold_status);
    std::memset(_stars_clear_status, 0, sizeof _stars_clear_status);
    _allStarsUnlocked = false;
    std::memset(_gifts, 0, sizeof _gifts);
    std::memset(_alreadyActivatedPopupBoxes, 0, sizeof _alreadyActivatedPopupBoxes);
    _stars_in_shop = 0;

    CAIRacket::SetDefaultSpeeds();
    CKezManager* kez = CKezManager::GetInstance();
    kez->SetVFXVolume(float(s_nVolumeSFX));
    kez->SetBGMVolume(float(s_nVolumeMusic));
    if (CAchievement* achievements = CAchievement::GetAchievement())
        achievements->Initialize();
    SaveWrite();
}
