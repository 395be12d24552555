// What a won level changes: the perfect and cleared tests, the row texts of the statistics panel,
// the progress rules of every game mode (stars, locations, gifts, money, high score, statistics)
// and the choice of the screen that follows, through the loading state. The rules run once per
// won level; every index taken from the level or the progress is checked before use.
#include "framework/DrawnText.h"
#include "game/controller/CAIGame.h"
#include "game/level/LevelSets.h"
#include "game/level/PlayerLevel.h"
#include "game/level/Story.h"
#include "game/controller/CAchievement.h"

#include <cwchar>

namespace {

using story::kLevelsPerLocation;
// The last location's index: winning its boss ends the game instead of opening a next location.
constexpr int kLastLocation = 6;

// Levels 0 to 104 pass; every level index used on the star arrays is checked here first.
bool isLevel(int level) { return level >= 0 && level < 105; }

// The best-run statistic of a non-story mode, -1 for a mode without one.
int bestRunSlot(int mode)
{
    // The slot of `_stats` that keeps the mode's longest row of won levels; endless blocks has
    // none, so its wins add to the totals but keep no best row.
    switch (mode) {
    case GAME_MODE_TWO_PLAYERS: return 6;
    case GAME_MODE_ARCADE: return 4;
    case GAME_MODE_TIME_ATTACK: return 7;
    case GAME_MODE_SURVIVAL: return 10;
    case GAME_MODE_PONG: return 8;
    case GAME_MODE_FRENZY: return 9;
    case GAME_MODE_ADDON_MANIA: return 11;
    default: return -1;
    }
}

bool isRunMode(int mode) { return bestRunSlot(mode) >= 0; }

}  // namespace

// ---- Tests

int CAIGame::GetStarsLeft()
{
    // Counts star objects not yet collected, skipping empty entries and looking at no more than
    // 200 instances.
    int left = 0;
    for (int i = 0; i < _nrPhisical && i < 200; ++i) {
        const CAIObject* o = _phisical_instances[i];
        if (o && o->IsCollectableStar() && !o->IsCollected())
            ++left;
    }
    return left;
}

bool CAIGame::IsNormalLevelPrefect()
{
    // Perfect needs every condition: no ball lost, time still left, no enemy and no star
    // remaining.
    return !_lostAnyBall && s_gameTimeLeft > 0 && s_enemiesLeftInLevel == 0 && GetStarsLeft() == 0;
}

// A boss level ignores enemies and stars: no ball lost and time left suffice.
bool CAIGame::IsBossLevelPrefect() { return !_lostAnyBall && s_gameTimeLeft > 0; }

bool CAIGame::IsLevelCleared()
{
    // An ordinary level is cleared by its last brick; a boss level only in story mode, with more
    // than half of a limit that grows with the place, e.g. place 2 needs more than (60000 +
    // 180000) / 2 = 120000 left.
    if (!s_isBossLevel)
        return s_bricksLeft == 0;
    if (_game_mode != GAME_MODE_STORY)
        return false;
    return s_gameTimeLeft > (int64_t(_currentPlace) * 30000 + 180000) / 2;
}

// ---- Row texts

void CAIGame::GetMultiplierText(int pickups, wchar_t* text)
{
    // Pickups count tenths above one: 13 pickups give "x2.3", or "x 2,3" in language 1 and "x2,3"
    // in languages 2, 3, 4 and 8.
    const wchar_t* format = L"x%d.%d";
    switch (s_gameLanguage) {
    case 1: format = L"x %d,%d"; break;
    case 2:
    case 3:
    case 4:
    case 8: format = L"x%d,%d"; break;
    default: break;
    }
    wchar_t chars[32];
    std::swprintf(chars, 32, format, pickups / 10 + 1, pickups % 10);
    drawn_text::FromChars(chars, text, 32);
}

void CAIGame::GetEndLevelStatisticRightSide(int row, wchar_t* text)
{
    text[0] = 0;
    // Rows 0 to 4 and 7 are amounts of money, row 5 the multiplier; any other row stays empty.
    if ((row >= 0 && row <= 4) || row == 7)
        GetMoneyString((long long)GetEndLevelStat(row), text);
    else if (row == 5)
        GetMultiplierText(GetEndLevelStat(5), text);
}

void CAIGame::GetEndLevelStatisticRightSideBoss(int row, wchar_t* text)
{
    text[0] = 0;
    // The boss panel's rows: 0 to 2 and 5 are money, 3 the multiplier, the rest empty.
    if ((row >= 0 && row <= 2) || row == 5)
        GetMoneyString((long long)GetEndLevelStatBoss(row), text);
    else if (row == 3)
        GetMultiplierText(GetEndLevelStatBoss(3), text);
}

// ---- Progress rules

void CAIGame::ProcessLevelStats()
{
    // A player's level keeps its own best score only: the story's counters and achievements
    // are left alone.
    if (playerlevel::Active() && _game_mode == GAME_MODE_STORY) {
        // A player's level in story mode skips the totals, the mode rules and the achievements
        // below.
        ProcessLevelStats_Story();
        return;
    }
    _stats[14] += _nLevelDeaths;
    // Time is added rounded up to whole seconds: 1500 ms counts as 2000.
    _stats[2] += (_nLevelTime + 999) / 1000 * 1000;
    _stats[13] += _nLevelPadHits;
    _stats[1] += _nLevelBricksDestroyed;
    _stats[0] += 1;
    const int mode = _game_mode;
    if (isRunMode(mode)) {
        // Run modes count the levels won in a row and keep the highest count in the mode's slot.
        ++_last_random_level_played;
        int64_t& best = _stats[bestRunSlot(mode)];
        if (best < _last_random_level_played)
            best = _last_random_level_played;
    } else if (mode == GAME_MODE_BOSS_RUSH) {
        ProcessLevelStats_BossRush();
    } else if (mode == GAME_MODE_STORY) {
        ProcessLevelStats_Story();
    } else if (mode == GAME_MODE_INSTANT_PLAY) {
        ProcessLevelStats_InstantPlay();
    }
    CAchievement::OnFinishLevel();
}

void CAIGame::ProcessLevelStats_InstantPlay()
{
    ++_current_level;
    s_unlockedLevel = true;
}

void CAIGame::ProcessLevelStats_BossRush()
{
    const int p = _currentPlace;
    _currentPlace = p + 1;
    // Moves to the next place and sets the level one before its first, e.g. p = 0 gives 2 *
    // kLevelsPerLocation - 1; slot 12 keeps the furthest place reached.
    _current_level = (p + 2) * kLevelsPerLocation - 1;
    if (_stats[12] < p + 2)
        _stats[12] = p + 2;
}

void CAIGame::ProcessLevelStats_Story()
{
    s_unlockedLevel = false;
    // A player's level leaves the story's progress, stars, money and scores alone.
    if (playerlevel::Active()) {
        // The old best is read before RecordEnd, which decides whether the high-score update is
        // shown.
        const int total = GetTotalLevelScore();
        s_curLevelOldHS = levelsets::BestScore(playerlevel::Path());
        s_bNeedUpdateHS = playerlevel::RecordEnd(total);
        return;
    }
    if (s_isSecretLevel)
        ProcessSecretLevelStats_Story();
    else if (s_isBossLevel)
        ProcessBossLevelStats_Story();
    else
        ProcessRegularLevelStats_Story();
    // Money and the small high score are settled after the level's own rule, whichever of the
    // three ran.
    const int total = GetTotalLevelScore();
    AddMoney(total);
    s_bNeedUpdateHS = false;
    s_curLevelOldHS = GetGivenSmallLevelHS(_current_level_HS);
    if (total > s_curLevelOldHS) {
        s_bNeedUpdateHS = true;
        UpdateSmallLevelHS(_current_level_HS, total);
    }
}

// The stars every story rule gives: the counts before and after, the normal star (with the
// location's flag when asked), gold when perfect and clear when cleared.
void CAIGame::AwardLevelStars(int level, bool locationFlag)
{
    if (!isLevel(level))
        return;
    // Each level holds three stars (normal, gold, clear); the sum before and after lets the end
    // screen show the ones just earned.
    s_nNumOldLvStars = _stars_status[level] + _stars_gold_status[level] + _stars_clear_status[level];
    s_bFirstPassThisLv = _stars_status[level] == 0;
    _stars_status[level] = 1;
    const int q = GetLevelInLocation(level);
    if (locationFlag && q >= 0 && q < _stars_location.length)
        _stars_location.data[q] = 1;
    if (IsLevelPrefect())
        _stars_gold_status[level] = 1;
    if (IsLevelCleared())
        _stars_clear_status[level] = 1;
    s_nNumNewLvStars = _stars_status[level] + _stars_gold_status[level] + _stars_clear_status[level];
}

void CAIGame::ApplyFoundGift()
{
    if (_GiftFound <= 0)
        return;
    // Gifts are numbered from 1; a number beyond the array is dropped, and the pending gift is
    // cleared either way.
    if (_GiftFound <= int(sizeof _gifts))
        _gifts[_GiftFound - 1] = 1;
    _GiftFound = 0;
}

void CAIGame::ProcessRegularLevelStats_Story()
{
    const int level = _current_level;
    if (!isLevel(level))
        return;
    const int location = GetLevelLocation(level), q = GetLevelInLocation(level);
    AwardLevelStars(level, true);
    ApplyFoundGift();
    // The location's entry holds how many of its levels are open: for q = 3 a value of 4 means
    // this win opens level 5, so it is raised to 5 and marked as unlocked.
    if (location < 0 || location > kLastLocation || _unlocked_locations[location] > q + 1) {
        ++_current_level;
    } else {
        _unlocked_locations[location] = int16_t(q + 2);
        ++_current_level;
        s_unlockedLevel = true;
    }
    // Past level 90 the story has no next ordinary level; -1 stands for none.
    if (_current_level > 90)
        _current_level = -1;
    _current_story_level = _current_level;
}

void CAIGame::ProcessBossLevelStats_Story()
{
    const int level = _current_level;
    const int location = GetLevelLocation(level);
    if (!isLevel(level) || location < 0 || location > kLastLocation)
        return;
    // A location still below 14 has its boss beaten for the first time; only then does the next
    // location open, or the game end after the last.
    s_locationToUnlock = _unlocked_locations[location] <= 13 ? location : -1;
    _unlocked_locations[location] = 14;
    AwardLevelStars(level, true);
    if (s_locationToUnlock == -1) {
        _currentPlace = 0;
    } else if (s_locationToUnlock == kLastLocation) {
        _endGame = true;
        _current_level = -1;
        s_locationToUnlock = -1;
    } else {
        _unlocked_locations[location + 1] = 1;
    }
    // Slot 17 counts boss wins, first or repeated.
    _stats[17] += 1;
    ApplyFoundGift();
    // After the end of the game the level stays -1.
    if (!_endGame) {
        ++_current_level;
        if (_current_level > 90)
            _current_level = -1;
    }
    _current_story_level = _current_level;
}

void CAIGame::ProcessSecretLevelStats_Story()
{
    // Secret levels follow the story's 91 levels, so they are counted from 91.
    SecretLevelDefeated(_current_level - 91);
    AwardLevelStars(_current_level, false);
    const int next = GetNextStoryLevel();
    _current_level = next > 90 ? -1 : next;
    _current_story_level = _current_level;
}

// ---- The next screen

void CAIGame::LevelEndChooseNextState()
{
    switch (_game_mode) {
    case GAME_MODE_STORY: LevelEndChooseNextState_Story(); break;
    case GAME_MODE_INSTANT_PLAY: LevelEndChooseNextState_InstantPlay(); break;
    case GAME_MODE_BOSS_RUSH: LevelEndChooseNextState_BossRush(); break;
    case GAME_MODE_TWO_PLAYERS:
    case GAME_MODE_ARCADE:
    case GAME_MODE_ENDLESS_BLOCKS:  // endless blocks takes the run modes' row, so a won level of it leads on
    case GAME_MODE_TIME_ATTACK:
    case GAME_MODE_SURVIVAL:
    case GAME_MODE_PONG:
    case GAME_MODE_FRENZY:
    case GAME_MODE_ADDON_MANIA: LevelEndChooseNextState_Endless(); break;
    default: break;
    }
}

// The loading type and the following state are set before the switch, so the loading screen finds
// both.
void CAIGame::LoadThenShow(int loadingType, int next)
{
    SetLoadingType(loadingType);
    s_loadingNextState = next;
    SwitchState(STATE_LOADING);
}

void CAIGame::LevelEndChooseNextState_Story()
{
    if (playerlevel::Active()) {
        LoadThenShow(LOADING_TYPE_UNLOAD_GAMEPLAY, playerlevel::ReturnState());
    } else if (s_isBossLevel) {
        LoadThenShow(LOADING_TYPE_UNLOAD_GAMEPLAY, STATE_ISLAND);
    } else if (s_isSecretLevel) {
        // After a secret level the player returns to the level select at the first level of the
        // current place.
        _current_level = _currentPlace * kLevelsPerLocation;
        LoadThenShow(LOADING_TYPE_UNLOAD_GAMEPLAY, STATE_SELECT_WORLD_LEVEL);
    } else {
        LoadThenShow(LOADING_TYPE_NEXTLVL, STATE_LEVEL_START);
    }
}

void CAIGame::LevelEndChooseNextState_InstantPlay()
{
    LoadThenShow(s_isBossLevel ? LOADING_TYPE_GAMEPLAY_BETWEEN_LOCATIONS : LOADING_TYPE_NEXTLVL, STATE_LEVEL_START);
}

void CAIGame::LevelEndChooseNextState_BossRush()
{
    // Boss rush leads on through places 0 to 6 and then returns to the main menu.
    if (_currentPlace < 7)
        LoadThenShow(LOADING_TYPE_GAMEPLAY_BETWEEN_LOCATIONS, STATE_LEVEL_START);
    else
        LoadThenShow(LOADING_TYPE_UNLOAD_GAMEPLAY, STATE_MAIN);
}

void CAIGame::LevelEndChooseNextState_Endless()
{
    LoadThenShow(LOADING_TYPE_GAMEPLAY_BETWEEN_LOCATIONS, STATE_LEVEL_START);
}

int CAIGame::GetFBPostType()
{
    bool earned = false;
    // Earned means one of the first 30 achievements made now that was not made in s_LastStatus; a
    // shown boss completion takes precedence with 1.
    if (CAchievement* a = CAchievement::GetAchievement())
        for (int i = 0; i < 30 && !earned; ++i)
            earned = a->IsAchievementMake(GAME_ACHIEVEMENT(i)) && !s_LastStatus[i];
    if (s_isBossLevel_ShowLevelComplete)
        return 1;
    return earned ? 2 : 0;
}
