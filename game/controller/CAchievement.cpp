/*
 * Keeps the registered instance's achievement block: made flags, lifetime counters, their
 * fixed-size save format, and the class-wide game hooks. Each hook gets the instance from
 * counting(), or from g_pAchievement directly for gifts. It bumps counters, then checks thresholds
 * and calls test(). TestAndMakeAchievement calls OnFinishAchievement at most once per achievement
 * until Initialize or Load replaces the flags. Stepped groups go through stepOf, which makes at
 * most one tier per call.
 */
#include "game/level/PlayerLevel.h"
#include "game/controller/CAchievement.h"
#include "engine/core/LittleEndian.h"
#include "framework/Trace.h"
#include "game/controller/CAIGame.h"

#include <cstring>

CAchievement* CAchievement::g_pAchievement = nullptr;

namespace {

void put32(unsigned char* p, int32_t v)
{
    const uint32_t u = uint32_t(v);
    // Low byte first, so 0x01020304 is stored as 04 03 02 01; the cast to unsigned keeps the
    // shifts well defined for negative counters.
    p[0] = uint8_t(u), p[1] = uint8_t(u >> 8), p[2] = uint8_t(u >> 16), p[3] = uint8_t(u >> 24);
}

int32_t get32(const unsigned char* p) { return int32_t(pravik::core::le32(p)); }

}  // namespace

CAchievement::CAchievement()
{
    // A later instance takes the slot over, and the destructor clears it only while it still
    // points at this one.
    g_pAchievement = this;
    Initialize();
}

CAchievement::~CAchievement()
{
    if (g_pAchievement == this)
        g_pAchievement = nullptr;
}

void CAchievement::Initialize()
{
    m_itemsThisLevel = 0;
    std::memset(m_made, 0, sizeof m_made);
    m_deaths = m_shares = m_levelsFinished = m_perfectLevels = 0;
    m_bricksDestroyed = m_bricksByFire = m_bricksByFreezer = 0;
    m_enemiesKilled = m_angerKills = m_eaterKills = 0;
}

int CAchievement::Save(unsigned char* buffer, int offset)
{
    unsigned char* p = buffer + offset;
    std::memcpy(p, m_made, kCount);
    // The two reserved bytes are zeroed so every byte of the block is written; Load never reads
    // them.
    p[30] = p[31] = 0;
    const int32_t counters[10] = {m_deaths,          m_shares,       m_levelsFinished,  m_perfectLevels,
                                  m_bricksDestroyed, m_bricksByFire, m_bricksByFreezer, m_enemiesKilled,
                                  m_angerKills,      m_eaterKills};
    // Counter i goes to 32 + 4i, so the tenth (i = 9) lands at 68 and ends at 72, kBlockSize; this
    // order must match Load's pointer array.
    for (int i = 0; i < 10; ++i)
        put32(p + 32 + 4 * i, counters[i]);
    return offset + kBlockSize;
}

int CAchievement::Load(const unsigned char* buffer, int offset)
{
    const unsigned char* p = buffer + offset;
    // Flags are copied raw, so any nonzero byte counts as made; m_itemsThisLevel is not in the
    // block and keeps its value.
    std::memcpy(m_made, p, kCount);
    int32_t* counters[10] = {&m_deaths,          &m_shares,       &m_levelsFinished,  &m_perfectLevels,
                             &m_bricksDestroyed, &m_bricksByFire, &m_bricksByFreezer, &m_enemiesKilled,
                             &m_angerKills,      &m_eaterKills};
    for (int i = 0; i < 10; ++i)
        *counters[i] = get32(p + 32 + 4 * i);
    return offset + kBlockSize;
}

bool CAchievement::IsAchievementMake(GAME_ACHIEVEMENT achievement) const
{
    return achievement >= 0 && achievement < kCount && m_made[achievement] != 0;
}

void CAchievement::TestAndMakeAchievement(GAME_ACHIEVEMENT achievement)
{
    // Returning before any side effect lets every hook call recheck its thresholds without firing
    // the listener twice.
    if (achievement < 0 || achievement >= kCount || m_made[achievement])
        return;
    m_made[achievement] = 1;  // set before telling, so a listener sees it made
    Trace("achievement %d", int(achievement));
    OnFinishAchievement(achievement);
}

// ---- Points

const int32_t CAchievement::_GameAchievementPoints[kCount] = {
    10, 30, 80, 200, 80, 10, 50, 30, 80, 130, 50,  30,  50, 100, 30,
    30, 50, 50, 50,  30, 50, 80, 30, 30, 80,  100, 200, 30, 80,  150,
};

int CAchievement::GetTotalObtainedPoint() const
{
    int sum = 0;
    for (int i = 0; i < kCount; ++i)
        if (m_made[i])
            sum += _GameAchievementPoints[i];
    return sum;
}

int CAchievement::GetGivenItemPoint(int n) { return n >= 0 && n < kCount ? _GameAchievementPoints[n] : 0; }

// ---- Hooks

namespace {

// Lifetime counters wrap instead of overflowing.
void bump(int32_t& counter) { counter = int32_t(uint32_t(counter) + 1u); }

// A player's level counts for none: its bricks, items and wins are no part of the story's.
bool storyModes()
{
    return (CAIGame::_game_mode == GAME_MODE_STORY || CAIGame::_game_mode == GAME_MODE_INSTANT_PLAY) &&
           !playerlevel::Active();
}

}  // namespace

CAchievement* CAchievement::counting() { return storyModes() ? g_pAchievement : nullptr; }

// Makes the first of a run of stepped achievements that is not made yet, when its threshold is
// reached; never more than one a call.
void CAchievement::stepOf(int first, int count, const bool* reached)
{
    // With combo 60 in OnComboHit, reached is {true, true, false}. If 7 is made and 8 is not, 8 is
    // made. If neither is made, only 7 is made, and 8 waits for a later call.
    for (int i = 0; i < count; ++i) {
        if (!reached[i])
            return;
        if (!m_made[first + i]) {
            test(first + i);
            return;
        }
    }
}

void CAchievement::OnStartLevel()
{
    if (CAchievement* a = counting())
        a->m_itemsThisLevel = 0;
}

void CAchievement::OnEatItem()
{
    if (CAchievement* a = counting())
        bump(a->m_itemsThisLevel);
}

void CAchievement::OnHitBricks(int power)
{
    CAchievement* a = counting();
    if (!a)
        return;
    // Comparisons follow the bump, so the 10001st brick makes 17 and the 1001st fire brick makes
    // 15; powers other than 1 and 3 count only in the total.
    bump(a->m_bricksDestroyed);
    if (power == 1)
        bump(a->m_bricksByFire);
    else if (power == 3)
        bump(a->m_bricksByFreezer);
    if (a->m_bricksDestroyed > 10000)
        a->test(17);
    if (a->m_bricksByFire > 1000)
        a->test(15);
    if (a->m_bricksByFreezer > 1000)
        a->test(16);
}

void CAchievement::OnKillEnemy(int kind)
{
    CAchievement* a = counting();
    if (!a)
        return;
    // Every kind counts in the total, so the 100th kill makes 24, and the 30th of kind 0 or 2
    // makes 22 or 23.
    if (kind == 0)
        bump(a->m_angerKills);
    else if (kind == 2)
        bump(a->m_eaterKills);
    bump(a->m_enemiesKilled);
    if (a->m_angerKills > 29)
        a->test(22);
    if (a->m_eaterKills > 29)
        a->test(23);
    if (a->m_enemiesKilled > 99)
        a->test(24);
}

void CAchievement::OnDie()
{
    CAchievement* a = counting();
    if (!a)
        return;
    bump(a->m_deaths);
    // The 21st death makes achievement 5.
    if (a->m_deaths > 20)
        a->test(5);
}

void CAchievement::OnComboHit(int combo)
{
    if (CAchievement* a = counting()) {
        const bool reached[3] = {combo > 25, combo > 50, combo >= 100};
        a->stepOf(7, 3, reached);
    }
}

void CAchievement::OnAddScores(int total)
{
    if (CAchievement* a = counting()) {
        const bool reached[3] = {total >= 1000000, total >= 5000000, total >= 10000000};
        a->stepOf(19, 3, reached);
    }
}

void CAchievement::OnCollectGift(int gift)
{
    // Taken directly rather than through counting(), because the gallery state also counts here.
    CAchievement* a = g_pAchievement;
    if (!a)
        return;
    const bool gallery = CAIGame::s_stateCurrent == STATE_GALLERY;
    if (!storyModes() && !gallery)
        return;
    // The gift just collected counts as owned even if _gifts does not show it yet; any other
    // missing one ends the check.
    for (int g = 0; g < 28; ++g)
        if (g != gift && !CAIGame::_gifts[g])
            return;
    a->test(6);
}

void CAchievement::OnFinishLevel()
{
    CAchievement* a = counting();
    if (!a)
        return;
    bump(a->m_levelsFinished);
    if (a->m_levelsFinished > 0)
        a->test(0);
    if (CAIGame::IsLevelPrefect()) {
        bump(a->m_perfectLevels);
        a->test(1);
    }
    auto all = [](const uint8_t* flags, int from, int to) {
        for (int i = from; i <= to; ++i)
            if (!flags[i])
                return false;
        return true;
    };
    // Bounds are inclusive: star flags 0-90 for 2, 91-104 for 4, gold flags 0-104 for 3.
    if (all(CAIGame::_stars_status, 0, 90))
        a->test(2);
    if (all(CAIGame::_stars_status, 91, 104))
        a->test(4);
    if (all(CAIGame::_stars_gold_status, 0, 104))
        a->test(3);
    if (CAIGame::_nLevelTime <= 29999)
        a->test(10);
    // Only exact counts of 3, 7 or 9 make 11, 12 or 13.
    switch (CAIGame::s_ballsCollected) {
    case 3: a->test(11); break;
    case 7: a->test(12); break;
    case 9: a->test(13); break;
    default: break;
    }
    // Zero only when OnEatItem did not count since the last OnStartLevel.
    if (a->m_itemsThisLevel == 0)
        a->test(14);
    const int64_t played = CAIGame::_stats[2];
    const bool reached[2] = {played >= 46800000, played >= 133200000};
    a->stepOf(25, 2, reached);
}

void CAchievement::OnShareMessage()
{
    CAchievement* a = counting();
    if (!a)
        return;
    bump(a->m_shares);
    // The first share reaches 27, the 20th reaches 28 and the 50th reaches 29, one tier per call.
    const bool reached[3] = {a->m_shares > 0, a->m_shares >= 20, a->m_shares >= 50};
    a->stepOf(27, 3, reached);
}

void AchievementOnShareMsg(CAchievement* achievement)
{
    (void)achievement;  // the hook acts on the one registered instance
    CAchievement::OnShareMessage();
}
