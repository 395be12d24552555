// What the kinds share around the frame: support enemies (ordinary entries of the controller's
// table whose slots a boss remembers), the boss life bar and its easing, the kinds' sprites
// loaded by request, and the bosses' music tempo. A support slot of -1 (the table was full when
// the boss was made) is skipped as busy.
#include "game/enemies/CAIEnemy.h"

#include "framework/FixedPointMath.h"
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/EnemyKinds.h"

#include <cstdio>

namespace {

CAIEnemy* supportAt(int slot)
{
    // Slot -1 and any slot past the controller's count or its 20 entries give null.
    return slot >= 0 && slot < CAIGame::s_enemyCount && slot < 20 ? CAIGame::s_enemyInstance[slot] : nullptr;
}

}  // namespace

// ---- Support enemies

void CAIEnemy::CreateSupportEnemies(int count, int kind, int speed)
{
    m_supportEnemies.clear();
    int missing = 0;
    for (int i = 0; i < count; ++i) {
        // A failed slot is still recorded, so each support's index stays tied to its place in
        // kPlaces.
        const int slot =
            CAIGame::AddEnemy(-1, kind, m_x, m_y, speed, 10, Display_Border_Left() * 256, 12, 135168, 129024, 0);
        m_supportEnemies.push_back(slot);
        missing += slot < 0;
    }
    if (missing > 0)
        std::fprintf(stderr, "quendrax: %s: boss kind %d lacks %d of its %d support enemies (table full)\n",
                     LevelName().c_str(), m_kind, missing, count);
}

CAIEnemy* CAIEnemy::AddSupportEnemy(int x, int y)
{
    for (int slot : m_supportEnemies) {
        CAIEnemy* e = supportAt(slot);
        // The first inactive support is revived. Null or busy slots are passed over.
        if (!e || e->m_state != STATE_INACTIVE)
            continue;
        e->m_x = x;
        e->m_y = y;
        e->m_life = e->m_initialLife;
        // The displayed life starts at 0, so the bar eases up to full.
        e->m_displayedLife = 0;
        e->SetEnemyState(STATE_ACTIVE);
        const SEnemyKind& k = EnemyKind(e->m_kind);
        // Both kind hooks are optional.
        if (k.setDesiredAnimation)
            (e->*k.setDesiredAnimation)();
        if (k.initCollision)
            (e->*k.initCollision)();
        return e;
    }
    return nullptr;
}

int CAIEnemy::GetActiveSupportEnemiesNumber() const
{
    int n = 0;
    for (int slot : m_supportEnemies)
        if (const CAIEnemy* e = supportAt(slot); e && e->IsEnabled())
            ++n;
    return n;
}

void CAIEnemy::AddAnimationEnemy()
{
    // Target offsets for the first nine supports, one per index in m_supportEnemies.
    static constexpr int kPlaces[9][2] = {{-5632, -4096},  {1024, -2816},   {5632, -5120},
                                          {2048, -12544},  {-8192, -7936},  {4608, -9984},
                                          {-5888, -11776}, {-3840, -15104}, {-1792, -7168}};
    for (size_t i = 0; i < m_supportEnemies.size() && i < 9; ++i) {
        CAIEnemy* e = supportAt(m_supportEnemies[i]);
        if (!e || e->m_state != STATE_INACTIVE)
            continue;
        // The enemy starts on a circle around the boss at a random angle.
        const int a = Math_DegreeToFixedPointAngle(CAIGame::Random(360));
        e->m_x = m_x + Math_FixedPoint_Multiply(256, Math_Cos(a)) * 70;
        e->m_y = m_y + Math_FixedPoint_Multiply(256, Math_Sin(a)) * 70;
        const int dx = m_x + kPlaces[i][0] - e->m_x, dy = m_y + kPlaces[i][1] - e->m_y;
        // The direction is the unit vector to the target point. A zero distance gives a zero
        // direction instead of dividing by zero.
        const int norm = Math_FixedPoint_Norm(dx, dy);
        e->m_dirX = norm ? Math_FixedPoint_Divide(dx, norm) : 0;
        e->m_dirY = norm ? Math_FixedPoint_Divide(dy, norm) : 0;
        // The enemy enters without collisions. Only one enemy is started per call.
        e->SetEnemyState(STATE_APPEARING);
        e->DeactivateCollisions();
        return;
    }
}

void CAIEnemy::UpdateDropByHitTime()
{
    if (m_specific.size() <= 17)
        return;
    m_specific[17] -= CAIGame::_timeElapsed;
    // The countdown is held at 0 and never goes negative.
    if (m_specific[17] < 0)
        m_specific[17] = 0;
}

// ---- Life bar

void CAIEnemy::PaintInterfaceLife() { PaintInterfaceLife(108, 128, Screen_Width() - 216, 8); }

void CAIEnemy::PaintInterfaceLife(int x, int y, int w, int h)
{
    ViDuz::SetColor(0xFF000000u);
    // The black frame is drawn even during the off phase of the blink, so the bar's place stays
    // visible.
    ViDuz::FillRect(x, y, w, h);
    // The last fifth of the fight blinks, 256 ms on and 256 ms off.
    if (GetEnemyProgression() >= 80 && (CAIGame::s_game_totalExecutionTime & 0x100))
        return;
    // One pixel of border on each side. An initial life of 0 is treated as 1 to avoid dividing by
    // zero.
    const int64_t inner = w - 2, initial = m_initialLife > 0 ? m_initialLife : 1;
    // Life as a width in 1/256 pixels. For example, inner 262, initial 1000 and life 500 give
    // 33536, which is 131 pixels of red. m_displayedLife is already kept times 256.
    const int64_t life = int64_t(m_life) * 256 * inner / initial;
    const int64_t shown = int64_t(m_displayedLife) * inner / initial;
    ViDuz::SetColor(0xFFFFFFFFu);
    // The white strip is the recent damage that the eased value has not yet caught up with.
    ViDuz::FillRect(int(x + 1 + life / 256), y + 1, int((shown - life) / 256), h - 2);
    ViDuz::SetColor(0xFFFF0042u);
    ViDuz::FillRect(x + 1, y + 1, int(life / 256), h - 2);
}

void CAIEnemy::PaintInterface_Anger(int x, int w)
{
    // Nothing is drawn while the enemy is inactive.
    if (m_state != STATE_INACTIVE)
        PaintInterfaceLife(x, 128, w, 8);
}

namespace {

void ease(CAIEnemy& e)
{
    if (e.m_displayedLife == e.m_life)
        return;
    const int before = e.m_displayedLife;
    const int factor = Math_FixedPoint_Divide(256, 2560) * CAIGame::_timeElapsed / 33;
    // In 64 bits: a life from the level past 32767 overflows the scaled gap.
    const int64_t gap = int64_t(e.m_life) * 65536 - int64_t(e.m_displayedLife) * 256;
    // The +128 rounds the fixed-point product before the shift.
    e.m_displayedLife += int(((gap * factor + 128) >> 8) / 256);
    if (e.m_displayedLife == before)
        e.m_displayedLife = e.m_life * 256;
}

}  // namespace

void CAIEnemy::UpdateInterface()
{
    // Only bosses have bars to ease.
    if (!IsBoss())
        return;
    ease(*this);
    if (auto fn = EnemyKind(m_kind).updateInterfaceVariables)
        (this->*fn)();
    // Enabled supports are eased as well, for kinds that paint their bars.
    for (int slot : m_supportEnemies)
        if (CAIEnemy* e = supportAt(slot); e && e->IsEnabled())
            ease(*e);
}

// ---- Sprites

void CAIEnemy::RequestEnemyData(int kind)
{
    // One bit per kind. Kinds outside 0..31 are ignored, and requests accumulate here.
    if (kind >= 0 && kind < 32)
        s_enemyDataRequests |= 1u << kind;
}

void CAIEnemy::LoadEnemySprites(bool openPack)
{
    // The pack is opened only when asked, so a caller that has it open already can load inside it.
    if (openPack)
        ViDuz::Pack_Open("9");
    for (int kind = 0; kind < KIND_COUNT; ++kind) {
        if (!(s_enemyDataRequests & (1u << kind)))
            continue;
        const SEnemyKind& k = EnemyKind(kind);
        // Each kind has up to four sprites. A negative slot means none.
        for (int i = 0; i < 4; ++i)
            if (k.spriteSlots[i] >= 0)
                CAIGame::LoadSprite(k.spriteSlots[i], k.spriteItems[i], 0, true);
    }
    if (openPack)
        ViDuz::Pack_Close();
}

// Every slot any kind loads, the Gel's, the Escaping's and the joined brothers' with the others:
// a slot left out keeps its texture for the rest of the run.
void CAIEnemy::ReleaseEnemySprites()
{
    // Every kind is unloaded, whether it was requested or not.
    for (int kind = 0; kind < KIND_COUNT; ++kind)
        for (int slot : EnemyKind(kind).spriteSlots)
            if (slot >= 0)
                CAIGame::UnloadSprite(slot);
}

// ---- Music tempo

void CAIEnemy::UpdateSoundTempo()
{
    // Kinds without a tempo hook leave the tempo unchanged.
    if (auto fn = EnemyKind(m_kind).updateSoundTempo)
        (this->*fn)();
}

void CAIEnemy::UpdateSoundTempo_Snake()
{
    const int parts = GetSpecificData(20);
    // No parts left gives 100, more than 150 gives 0, and anything between gives 50.
    CAIGame::SND_SetSoundTempo(CAIGame::m_ingameBgMusic, parts <= 0 ? 100 : parts > 150 ? 0 : 50);
}

void CAIEnemy::UpdateSoundTempo_Thrower()
{
    // The tempo changes at life 210.
    CAIGame::SND_SetSoundTempo(CAIGame::m_ingameBgMusic, m_life > 210 ? 0 : 100);
}

void CAIEnemy::UpdateSoundTempo_Vampire()
{
    // With an initial life of 1000: life 300 gives 100, life 600 gives 50, and life 601 gives 0.
    const int tempo = m_life <= m_initialLife * 3 / 10 ? 100 : m_life > m_initialLife * 6 / 10 ? 0 : 50;
    CAIGame::SND_SetSoundTempo(CAIGame::m_ingameBgMusic, tempo);
}
