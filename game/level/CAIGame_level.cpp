// The level item: pre-scan, the per-level reset and the four loaders chosen by game mode.
// Every read is bounded by the item's bytes; the header's sizes are checked before use.
#include "game/autoplayer/Autoplay.h"
#include "base/TerminalText.h"
#include "game/controller/CAIGame.h"
#include "game/controller/CAchievement.h"
#include "game/level/LevelRecords.h"
#include "game/level/PlayerLevel.h"
#include "game/play/CAIBall.h"

#include "framework/DataFileReport.h"
#include "framework/Trace.h"
#include "framework/ViDuz.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

// Fixed map heights: kPongRows for the two-player and pong maps, kRandomRows for random levels,
// kBlockRows for the block master level.
constexpr int kPongRows = 40;
constexpr int kRandomRows = 20;
constexpr int kBlockRows = 48;

// Allocates w columns of h entries each, indexed [x][y]. A zero value skips the fill and keeps
// whatever NewArray gives.
template <class T>
void newMap(CDataArray<CDataArray<T>>& map, int w, int h, T value = T(0))
{
    map.NewArray(w);
    for (int x = 0; x < w; ++x) {
        map.data[x].NewArray(h);
        if (value != T(0))
            std::fill(map.data[x].data, map.data[x].data + h, value);
    }
}

template <class T>
void freeMap(CDataArray<CDataArray<T>>& map)
{
    // Resets length to 0, so any later loop over the map sees no columns.
    delete[] map.data;
    map.data = nullptr;
    map.length = 0;
}

// Replaces the list with ids in their given order, duplicates kept.
void setList(CDataArray<int32_t>& list, std::initializer_list<int> ids)
{
    list.NewArray(int(ids.size()));
    std::copy(ids.begin(), ids.end(), list.data);
}

// The level item read last, as the data folder names it.
std::string& levelFile()
{
    // A function-local static, so the name survives from one level to the next. ReportLevelFile
    // prints a plain message while it is still empty.
    static std::string name;
    return name;
}

// An item of the open pack with its map and layers checked: the map fits, and `records` is the
// offset after the layers (the item's size when a layer runs past the end).
struct LevelItem {
    CDataArray<unsigned char> bytes;
    int item = 0;
    int w = 0, h = 0, layers = 0;
    int records = 0;
    bool ok = false;
    bool custom = false;

    const uint8_t* data() const { return bytes.data; }
    int size() const { return bytes.length; }
    // Map cells are 16-bit values stored row by row after the 5-byte header. In a 10-wide map,
    // cell (3, 2) starts at byte 5 + 2 * 23 = 51.
    int16_t stored(int x, int y) const { return int16_t(LevelS16(bytes.data, 5 + 2 * (y * w + x))); }

    explicit LevelItem(int n) : item(n)
    {
        // A player's level takes the place of the story level it stands in for.
        if (playerlevel::Active() && CAIGame::_game_mode == GAME_MODE_STORY && n == playerlevel::StandInLevel() + 2) {
            const std::vector<uint8_t>& own = playerlevel::Bytes();
            bytes.NewArray(int(own.size()));
            std::copy(own.begin(), own.end(), bytes.data);
            custom = true;
        }
        // A custom level skips the pack read. An item under 5 bytes leaves ok false and w, h and
        // layers at 0, so every loader builds empty maps from it.
        if ((!custom && !ViDuz::Pack_ReadData(n, bytes)) || bytes.length < 5) {
            report("missing or shorter than its header; the level stays empty");
            return;
        }
        // Byte 0 is the width, byte 1 the height and byte 4 the layer count. A 20 x 30 map needs 5
        // + 1200 = 1205 bytes.
        const int mapEnd = 5 + 2 * bytes.data[0] * bytes.data[1];
        if (mapEnd > bytes.length) {
            report("the " + std::to_string(bytes.data[0]) + " x " + std::to_string(bytes.data[1]) + " map needs " +
                   std::to_string(mapEnd) + " bytes, it has " + std::to_string(bytes.length) +
                   "; the level stays empty");
            return;
        }
        w = bytes.data[0], h = bytes.data[1], layers = bytes.data[4];
        ok = true;
        // checkCells runs once w and h are known. It also records the item's name for
        // ReportLevelFile.
        checkCells();
        records = mapEnd;
        // Each layer is two size bytes followed by width * height bytes. records ends past the
        // last layer, where the object records start.
        for (int l = 0; l < layers; ++l) {
            if (records + 2 > bytes.length ||
                records + 2 + bytes.data[records] * bytes.data[records + 1] > bytes.length) {
                report("tile layer " + std::to_string(l) +
                       " runs past the end; it and the records after it are dropped");
                // Moving records to the end means no object record is read. Lowering layers to l
                // keeps only the whole layers for ReadBgTileMaps.
                records = bytes.length;
                layers = l;
                return;
            }
            records += 2 + bytes.data[records] * bytes.data[records + 1];
        }
    }

    // Named as the data folder names it, once a run however often the level is read.
    void report(const std::string& why) const { ReportDataFile(fileName(), why); }
    std::string fileName() const
    {
        if (custom)
            return playerlevel::Path();
        const char* name = ViDuz::GetResourceNameFromDataID(item);
        return std::string(ViDuz::m_szCurrentOpenPackName) + "/" +
               (name && name[0] ? std::string(name) : "item " + std::to_string(item));
    }

    // A cell holds a brick value of the tile table or -1 (empty); any other value is damage. Such
    // cells find no brick type and stay empty.
    void checkCells() const
    {
        // The name is recorded even during the pre-scan, so later reports name this item.
        levelFile() = fileName();
        const int tiles = CAIGame::_group_masks.length;
        if (tiles == 0)
            return;  // the pre-scan, before the tile table is read
        int outside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                outside += stored(x, y) < -1 || stored(x, y) >= tiles;
        if (outside > 0)
            report(std::to_string(outside) + " map cells hold values outside -1.." + std::to_string(tiles - 1) +
                   "; they stay empty");
    }
};

// _map_groups starts at -1, meaning no group. _map_tiles takes its own height, which the
// multiplayer and random loaders set to their pool's height rather than the level's.
void createLevelMaps(int w, int h, int tilesHeight)
{
    newMap(CAIGame::_map, w, h);
    newMap(CAIGame::_map_groups, w, h, int16_t(-1));
    newMap(CAIGame::_map_glow_bricks, w, h);
    newMap(CAIGame::_map_tiles, w, tilesHeight);
}

}  // namespace

// Before any level item has been read, the message goes to standard error with the level number.
void ReportLevelFile(const std::string& why)
{
    if (!levelFile().empty())
        ReportDataFile(levelFile(), why);
    else
        std::fprintf(stderr, "quendrax: %s\n",
                     base::tr("level {1}: {2}", {std::to_string(CAIGame::_current_level), why}).c_str());
}

int CAIGame::GetIntFrom2Byte(const uint8_t* bytes, int& position)
{
    // Reads the value at position and moves position past its two bytes.
    const int value = LevelU16(bytes, position);
    position += 2;
    return value;
}

// ---- Pre-scan (loading step 41)

bool CAIGame::LevelParse(int level)
{
    // The count of the level before is no count of this one's: a mode without a pre-scan gets no
    // target table.
    s_targetCount = 0;
    // Modes up to GAME_MODE_FRENZY, and addon mania, close the pack and return false without
    // reading. Their target count stays 0.
    ViDuz::Pack_Open("16");
    const int mode = _game_mode;
    if (mode <= GAME_MODE_FRENZY || mode == GAME_MODE_ADDON_MANIA) {
        ViDuz::Pack_Close();
        return false;
    }
    LevelItem item(level + 2);
    _nLevelWidth = item.w;
    _nLevelHeight = item.h;
    const uint8_t* b = item.data();
    const int end = item.ok ? item.size() : 0;
    // When the item failed, end is 0 and nothing is read. Each record's length comes from
    // LevelRecordSize, and a length of 0 stops the walk. Type 53 counts one ball target for
    // InitTargetDataArray.
    for (int pos = item.records; pos < end;) {
        const int size = LevelRecordSize(b, pos, end);
        if (size == 0)
            break;
        switch (b[pos]) {
        case 14: RequestBackgroundData(LevelU16(b, pos + 7)); break;
        case 15:
        case 16: RequestForegroundData(LevelU16(b, pos + 7)); break;
        case 48: RequestEnemyData(LevelU16(b, pos + 9)); break;
        case 53: TargetFound(); break;
        case 100: ReadScriptBlock(b, pos, end, true); break;
        default: break;
        }
        pos += size;
    }
    ViDuz::Pack_Close();
    return item.ok;
}

// ---- Per-level reset (loading step 52)

void CAIGame::LevelInit(int level)
{
    autoplay::LevelLoads();
    InitSuperAddon();
    InitInterface();
    g_current_place_ForDisplay = _currentPlace;
    s_ball_modifiers_count = 0;
    // In time attack, after the first random level, the clock is kept and 30 s are added to it
    // below. Every other case starts from 0.
    const bool laterRandomLevel = _game_mode == GAME_MODE_TIME_ATTACK && _last_random_level_played > 1;
    if (!laterRandomLevel)
        s_gameTimeLeft = 0;
    m_SlowSpeedBallTimer = 0;
    s_itemDirection = 1;
    s_isSecretLevel = _game_mode == GAME_MODE_STORY && IsSecretLevel(level);
    s_ballsCollected = 0;
    s_respawnTime = 9;
    CAIRacket::InitAddonQueueGlobals();
    firstBall = true;
    _GiftFound = 0;
    m_isAccelRecovered = true;
    fastAndSlowBalls = 0;
    m_bossBallSpeedInc = 0;
    CAIBall::InitDeadLockSystem();
    _doNotAddPopUpsUntilBall = true;
    ResetPerLevelStats();
    // Objects of the previous run are freed before the triggers, dead zones and enemy arrays are
    // set up again.
    ResetLevelObjectsForLoad();
    InitTriggers();
    InitDeadZonesData();
    InitEnemyInstanceArray();
    InitAbsorber();
    // Times are in milliseconds. A story level gets 180 s plus 30 s per place (place 2 gives
    // 240000). A player's level with its own clock gets that clock's seconds times 1000.
    if (laterRandomLevel)
        s_gameTimeLeft += 30000;
    else if (_game_mode == GAME_MODE_ARCADE || _game_mode == GAME_MODE_TIME_ATTACK ||
             _game_mode == GAME_MODE_SURVIVAL || _game_mode == GAME_MODE_FRENZY || _game_mode == GAME_MODE_ADDON_MANIA)
        s_gameTimeLeft = 180000;
    else if (playerlevel::Active() && _game_mode == GAME_MODE_STORY && playerlevel::Clock() > 0)
        s_gameTimeLeft = 1000 * int64_t(playerlevel::Clock());
    else
        s_gameTimeLeft = 180000 + 30000 * int64_t(_currentPlace);
    _current_level = level;
    _nbPuckBalls = 0;
    s_extraRacketCount = 0;
    s_protagonistRacket = nullptr;
    _stateReturnFromRacketDead = -1;
    s_isPerfect = false;
    // Every ball slot is emptied before loading; InitBalls fills them again further down.
    std::fill(std::begin(_ball), std::end(_ball), nullptr);
    SetMinimumAndMaximumSpeedOfTheBall();
    InitBallModifiers();
    // The level is loaded before the bosses and the mode-specific setup, which run on the loaded
    // map.
    LoadLevel(level);
    InitBossesLevel();
    if (_game_mode == GAME_MODE_TWO_PLAYERS)
        InitMultiplayer();
    else if (_game_mode == GAME_MODE_PONG)
        InitEndlessModePong();
    if (_game_mode == GAME_MODE_ENDLESS_BLOCKS)
        InitEndlessBlockMasterLevelData();
    m_ballDifferentThanNormalTimer = 0;
    s_needMagnet = false;
    _nb_ball = 0;
    _ballLaunched = false;
    s_killingRackets = false;
    _drawPress5 = true;
    InitFX();
    InitBullets();
    InitExplosions();
    InitItems();
    InitFadeTexts();
    Trace("level %d %d %d", int(_game_mode), _currentPlace, level);
    Trace("time %lld", static_cast<long long>(s_gameTimeLeft));
    InitBalls();
    UpdateLife();
    InitDeadZones();
    // A player's level leaves the story progress where it was.
    if (_game_mode == GAME_MODE_STORY && !playerlevel::Active())
        _current_story_level = level;
    SaveWrite();
}

// A restart loads the level again without the teardown that ends a level: the rackets, enemies
// and pooled objects of the run before are freed here, so that none of them outlives its level
// (a two-racket level followed by a one-racket one left its second racket in play).
void CAIGame::ResetLevelObjectsForLoad()
{
    ClearEnemies();
    ClearIngameObjects();
}

// ---- Loaders

void CAIGame::LoadLevel(int level)
{
    _giftOfTheLevel = 0;
    ClearMovableStructuresData();
    InitializeSuperBomb();
    CAchievement::OnStartLevel();
    GetDefaultOptimizeSetting();
    // Every group is deleted and its slot emptied, so placeBrick starts from an empty table.
    for (CAIBrick*& brick : _groups) {
        delete brick;
        brick = nullptr;
    }
    m_groupsNumber = 0;
    freeMap(_map_groups);
    freeMap(_map_glow_bricks);
    _nrPhisical = 0;
    ViDuz::Pack_Open("16");
    s_lastRacket = nullptr;
    // Masks and the template are read only when missing and are kept for later levels.
    if (_group_masks.length == 0 || _template.length == 0)
        LoadMasksAndTemplate();
    switch (_game_mode) {
    case GAME_MODE_TWO_PLAYERS:
    case GAME_MODE_PONG: LoadMultiplayerLevel(); break;
    case GAME_MODE_ENDLESS_BLOCKS: LoadBlockMasterLevelData(level); break;
    case GAME_MODE_ARCADE:
    case GAME_MODE_TIME_ATTACK:
    case GAME_MODE_SURVIVAL:
    case GAME_MODE_FRENZY:
    case GAME_MODE_ADDON_MANIA: LoadRandomLevel(); break;
    default: LoadNormalLevel(level); break;
    }
    ViDuz::Pack_Close();
    // The gift sprite is loaded from pack "8" only when the loaded data set a gift for the level.
    if (_giftOfTheLevel > 0) {
        ViDuz::Pack_Open("8");
        LoadSprite(14, 0, m_pals_1, false);
        ViDuz::Pack_Close();
    }
}

void CAIGame::LoadNormalLevel(int level)
{
    LevelItem item(level + 2);
    _nLevelWidth = item.w;
    _nLevelHeight = item.h;
    createLevelMaps(item.w, item.h, item.h);
    s_totalNumberOfBricks = 0;
    for (int y = 0; y < item.h; ++y)
        for (int x = 0; x < item.w; ++x)
            _map.data[x].data[y] = ConvertOmbrelBrickID(item.stored(x, y));
    CreateGroupsMap(_map, _map_groups, 0);
    BuildPaintingTilesMap();
    BuildGlowBricksMap();
    if (item.ok)
        ReadBgTileMaps(item.data(), item.size(), 5 + 2 * item.w * item.h, item.layers);
    InitMovableStructuresData(15);
    if (item.ok)
        ReadGameFileObjectData(item.data(), item.size(), item.records);
    CreateMiniMaps();
    LoadMovableStructures(_num_movables);
}

void CAIGame::LoadMultiplayerLevel()
{
    setList(_randomItems, {2,  3,  6, 16, 6,  18, 22, 23, 24, 25, 28, 4,  5,  29, 30, 31,
                           27, 12, 4, 5,  29, 30, 31, 27, 12, 4,  5,  29, 30, 31, 27, 12});
    LevelItem pool(131);
    const int w = pool.w;
    _nLevelWidth = w;
    createLevelMaps(w, kPongRows, pool.h);
    const int h = Random(2);
    // s moves the top block two rows up for each step of h. The middle block below moves with it
    // by one row per step.
    const int s = 11 - 2 * h;
    // The pool holds blocks of 12 rows. A block's first six rows go to rows s..s+5, and its last
    // six to rows 23..28.
    const int o = Random(pool.h / 12);
    // Rows the pool does not hold stay empty.
    auto copyRow = [&](const LevelItem& from, int row, int to) {
        if (row < 0 || row >= from.h)
            return;
        for (int x = 0; x < std::min(w, from.w); ++x)
            _map.data[x].data[to] = ConvertOmbrelBrickID(from.stored(x, row));
    };
    for (int m = 0; m < 6; ++m) {
        copyRow(pool, 12 * o + m, s + m);
        copyRow(pool, 12 * o + 6 + m, 23 + m);
    }
    if (pool.ok) {
        ReadBgTileMaps(pool.data(), pool.size(), 5 + 2 * pool.w * pool.h, pool.layers);
        ReadGameFileObjectData(pool.data(), pool.size(), pool.records);
    }
    LevelItem middle(132);
    // The middle block is drawn from this item's own rows.
    const int g = Random(middle.h / 6);
    // The middle item is read in blocks of six rows, placed from row 17 - h.
    for (int k = 0; k < 6; ++k)
        copyRow(middle, 6 * g + k, 17 - h + k);
    // The height is set only after every block has been copied.
    _nLevelHeight = kPongRows;
    CreateGroupsMap(_map, _map_groups, 0);
    BuildGlowBricksMap();
    AddRandomItemsToBonusBricks();
}

void CAIGame::LoadBlockMasterLevelData(int)
{
    LevelItem item(133);
    m_blockMasterBufferWidth = item.w;
    m_blockMasterBufferHeight = item.h;
    m_blockMasterBuffer.NewArray(2 * item.w * item.h);
    if (item.ok)
        std::copy(item.data() + 5, item.data() + 5 + 2 * item.w * item.h, m_blockMasterBuffer.data);
    _nLevelWidth = item.w;
    _nLevelHeight = kBlockRows;
    createLevelMaps(item.w, kBlockRows, kBlockRows);
    if (item.ok) {
        ReadBgTileMaps(item.data(), item.size(), 5 + 2 * item.w * item.h, item.layers);
        // Only this loader passes true to ReadGameFileObjectData.
        ReadGameFileObjectData(item.data(), item.size(), item.records, true);
    }
}

void CAIGame::LoadRandomLevel()
{
    switch (_game_mode) {
    case GAME_MODE_TIME_ATTACK:
        setList(_randomItems, {32, 2,  3,  4,  5,  6, 9, 11, 16, 6, 18, 20, 22, 23, 24, 25, 26, 28,
                               29, 30, 31, 32, 32, 6, 6, 6,  6,  6, 6,  22, 22, 22, 22, 9,  9,  9});
        break;
    case GAME_MODE_SURVIVAL: setList(_randomItems, {1, 4, 5, 9, 11, 20, 26, 29, 30, 31, 1, 1, 9, 9, 9}); break;
    case GAME_MODE_ADDON_MANIA:
        setList(_randomItems, {4, 4, 4, 2, 3, 5, 6, 6, 6, 12, 16, 22, 24, 25, 27, 28, 29, 30, 31, 12});
        break;
    default:
        setList(_randomItems, {1,  2,  3,  4, 5, 6, 9, 11, 16, 6, 18, 20, 22, 23, 24, 25, 26, 28,
                               29, 30, 31, 1, 1, 6, 6, 6,  6,  6, 6,  22, 22, 22, 22, 9,  9,  9});
        break;
    }
    LevelItem pool(130);
    const int w = pool.w, p = pool.h;
    _nLevelWidth = w;
    newMap(_randomMap, w, p);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < p; ++y)
            _randomMap.data[x].data[y] = ConvertOmbrelBrickID(pool.stored(x, y));
    createLevelMaps(w, kRandomRows, p);
    // Four pieces of three rows, never starting below row 16; at most one of the last ten.
    int t = 1;
    bool lastPieces = false;
    for (int n = 0; n < 4; ++n) {
        const int piece = (n == 0 || lastPieces) ? Random(75) : Random(85);
        if (piece >= 75)
            lastPieces = true;
        t += Random(3);
        if (t > 16)
            continue;
        for (int r = 0; r < 3; ++r)
            if (3 * piece + r < p)
                for (int x = 0; x < w; ++x)
                    _map.data[x].data[t + r] = _randomMap.data[x].data[3 * piece + r];
        t += 3;
    }
    if (pool.ok)
        ReadBgTileMaps(pool.data(), pool.size(), 5 + 2 * w * p, pool.layers);
    _nLevelHeight = kRandomRows;
    CreateGroupsMap(_map, _map_groups, 0);
    BuildPaintingTilesMap();
    BuildGlowBricksMap();
    if (pool.ok)
        ReadGameFileObjectData(pool.data(), pool.size(), pool.records);
    AddRandomItemsToBonusBricks();
    CreateMiniMaps();
    LoadMovableStructures(_num_movables);
}

// ---- Ball targets and camera-limit totals

namespace {
int s_targetCapacity = 0;
}

int CAIGame::TargetCapacity() { return s_targetCapacity; }

void CAIGame::InitTargetDataArray()
{
    // The buffer is replaced only when targets were counted. Otherwise the old one stays, but its
    // capacity is 0, so AddTarget takes nothing.
    if (s_targetCount > 0) {
        delete[] s_target;
        s_target = new int32_t[size_t(3 * s_targetCount)]();
    }
    // Only the counted targets have room: the pre-scan does not run in every mode.
    s_targetCapacity = s_targetCount;
    // The count restarts at 0, so AddTarget fills the entries from the first one.
    s_targetCount = 0;
}

void CAIGame::AddTarget(int x, int y, int occupant)
{
    if (!s_target || s_targetCount >= s_targetCapacity) {
        ReportLevelFile("ball target " + std::to_string(s_targetCount) + " has no room (" +
                        std::to_string(s_targetCapacity) + " counted)");
        return;
    }
    // Each target takes three ints: x, y and occupant.
    int32_t* entry = s_target + 3 * s_targetCount++;
    entry[0] = x, entry[1] = y, entry[2] = occupant;
}

void CAIGame::ComputeTotalBricksInCameraLimits()
{
    delete[] s_cameraLimitTotalBricks;
    // The array has at least one entry even when no limits exist. The loop is also bounded by the
    // fixed size of s_cameraLimits.
    s_cameraLimitTotalBricks = new int32_t[size_t(std::max(s_cameraLimitCount, 1))]();
    for (int i = 0; i < s_cameraLimitCount && i < int(std::size(s_cameraLimits)); ++i) {
        const int32_t* l = s_cameraLimits[i];  // left, right, top, bottom
        // Limits are passed as x, y, width and height. Left 10 and right 40 give x = 10 and width
        // 30.
        s_cameraLimitTotalBricks[i] = GetDestroyNeededBricksInRect(l[0], l[2], l[1] - l[0], l[3] - l[2], nullptr);
    }
}
