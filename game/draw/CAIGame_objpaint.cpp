// Painters of the level's object pools, balls, rackets, enemies and bosses: which objects are
// painted, in which order and under which clip. Each object draws itself.
#include "framework/ScreenGeometry.h"
#include "framework/ViDuz.h"
#include "game/controller/CAIGame.h"
#include "game/enemies/CAIEnemy.h"
#include "game/play/CAIBall.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kFadeTextRing = int(std::size(CAIGame::_fade_text_instance)), kFadeTextsShown = 8;

bool Live(const CAIObject* o) { return o && o->m_kind != CAIObject::KIND_FREE; }

// Clips painting to the level's band: the full screen width, from the top border down
// Level_Display_Height rows. None of the painters here restore the clip, so whatever paints next
// inherits it.
void LevelClip() { ViDuz::SetClip(0, Display_Border_Top(), Screen_Width(), Level_Display_Height()); }

// Walks the whole fixed pool, with N taken from the array type, so no count variable limits it.
// Each live slot is painted in pool order.
template <size_t N, typename Fn>
void EachLive(CAIObject* (&pool)[N], Fn paint)
{
    for (CAIObject* o : pool)
        if (Live(o))
            paint(o);
}

// Counts come from play, bounded by the pool they count in.
int Bounded(int count, int pool) { return std::clamp(count, 0, pool); }
// Takes the pool's length from the array, so the bound always matches the array being indexed. For
// example, a count of 40 against a 32-entry array gives 32, and -3 gives 0.
template <typename T, size_t N>
int Bounded(int count, T (&)[N])
{
    return Bounded(count, int(N));
}

}  // namespace

void CAIGame::PaintFX(int a)
{
    EachLive(_fx_instance, [a](CAIObject* o) { o->PaintAnim(a); });
}

// Only trails whose m_ball is this ball are painted. A null or invisible ball paints none, and
// each call scans the whole trail pool.
void CAIGame::PaintSpecificBallTrailFX(CAIBall* ball, int a)
{
    if (!ball || !ball->IsVisible())
        return;
    for (CAIObject* o : s_fxBallTrailInstances)
        if (Live(o) && o->m_ball == ball)
            o->PaintAnim(a);
}

void CAIGame::PaintItems(int a)
{
    LevelClip();
    EachLive(_items_instance, [a](CAIObject* o) { o->PaintItem(a); });
}

void CAIGame::PaintBullets()
{
    EachLive(_bullets_instance, [](CAIObject* o) { o->PaintBullet(); });
}

void CAIGame::PaintExplosions()
{
    EachLive(_explosion_instance, [](CAIObject* o) { o->PaintExplosion(); });
}

void CAIGame::PaintTriggers(int a)
{
    LevelClip();
    // The loop is bounded by the clamped count rather than the array length, and null entries
    // inside that count are skipped.
    const int n = Bounded(s_triggerCount, s_triggerInstance);
    for (int i = 0; i < n; ++i)
        if (s_triggerInstance[i])
            s_triggerInstance[i]->PaintTrigger(a);
}

void CAIGame::PaintBallModifiers()
{
    const int n = Bounded(s_ballModifierCount, s_ballModifierInstance);
    for (int i = 0; i < n; ++i)
        if (s_ballModifierInstance[i])
            s_ballModifierInstance[i]->PaintBallModifier();
}

void CAIGame::PaintBallModifiersFont()
{
    // Only this font pass depends on the flag; PaintBallModifiers paints the modifiers themselves
    // unconditionally.
    if (!s_bNeedPaintVortexCannonFont)
        return;
    const int n = Bounded(s_ballModifierCount, s_ballModifierInstance);
    for (int i = 0; i < n; ++i)
        if (s_ballModifierInstance[i])
            s_ballModifierInstance[i]->PaintBallModifierFont();
}

// Reads up to 8 consecutive ring slots, starting at s_currentMessage and wrapping at the ring
// length, and packs the live ones into out in that order. It returns how many it wrote. If the
// ring held 16 slots, with s_currentMessage -1 and 5 messages, slots 15, 0, 1, 2 and 3 are read.
int CAIGame::FadeTextsToPaint(CAIObject* out[8])
{
    const int shown = std::min(Bounded(s_messageCount, kFadeTextRing), kFadeTextsShown);
    // The extra "+ ring, % ring" keeps head in range for a negative s_currentMessage, because C++
    // % keeps the sign of the dividend.
    const int head = ((s_currentMessage % kFadeTextRing) + kFadeTextRing) % kFadeTextRing;
    int n = 0;
    for (int i = 0; i < shown; ++i) {
        CAIObject* o = _fade_text_instance[(head + i) % kFadeTextRing];
        if (Live(o))
            out[n++] = o;
    }
    return n;
}

void CAIGame::PaintFadeTexts()
{
    // Sized to kFadeTextsShown, the most FadeTextsToPaint can write.
    CAIObject* texts[kFadeTextsShown];
    const int n = FadeTextsToPaint(texts);
    for (int i = 0; i < n; ++i)
        texts[i]->PaintFadeText();
}

void CAIGame::PaintBalls()
{
    // Sets the shared count before any ball draws, so the balls' draw calls can read it. When the
    // condition fails, the previous value stays.
    if (ProtagonistHasExplosive() && s_protagonistRacket)
        CAIBall::s_explosiveBallsToPaint = s_protagonistRacket->GetExplosiveBallsCount();
    const int n = Bounded(_nb_ball, _ball);
    for (int i = 0; i < n; ++i)
        if (_ball[i])
            _ball[i]->draw(i);
}

void CAIGame::PaintPlayerRackets()
{
    // Every enabled racket's shield is painted first, then the rackets over them. While
    // IsKillingRackets holds, shields still show but rackets don't.
    for (CAIRacket* r : _rackets)
        if (r && r->IsEnabled())
            r->PaintShield();
    if (IsKillingRackets())
        return;
    for (CAIRacket* r : _rackets)
        if (r && r->IsEnabled())
            r->PaintRacket();
}

// ---- Enemies and bosses

namespace {

template <typename Fn>
void EachEnemy(bool bosses, Fn paint)
{
    // One enemy array serves both enemies and bosses: IsBoss must equal the flag. The count is
    // clamped to the array.
    const int n = Bounded(CAIGame::s_enemyCount, CAIGame::s_enemyInstance);
    for (int i = 0; i < n; ++i) {
        CAIEnemy* e = CAIGame::s_enemyInstance[i];
        if (e && e->IsBoss() == bosses)
            paint(e);
    }
}

}  // namespace

void CAIGame::PaintEnemies()
{
    LevelClip();
    EachEnemy(false, [](CAIEnemy* e) { e->Paint(); });
}

void CAIGame::PrePaintEnemies()
{
    LevelClip();
    EachEnemy(false, [](CAIEnemy* e) { e->PrePaint(); });
}

void CAIGame::PaintBoss()
{
    // All three boss painters do nothing outside boss levels. PaintBossInterface has no such check
    // and sets no clip.
    if (!s_isBossLevel)
        return;
    LevelClip();
    EachEnemy(true, [](CAIEnemy* e) { e->Paint(); });
}

void CAIGame::PrePaintBoss()
{
    if (!s_isBossLevel)
        return;
    LevelClip();
    EachEnemy(true, [](CAIEnemy* e) { e->PrePaint(); });
}

void CAIGame::PosPaintBoss()
{
    if (!s_isBossLevel)
        return;
    LevelClip();
    EachEnemy(true, [](CAIEnemy* e) { e->PosPaint(); });
}

void CAIGame::PaintBossInterface()
{
    EachEnemy(true, [](CAIEnemy* e) { e->PaintInterface(); });
}

// ---- The ball border effect: its arrays are dropped and its image never made

void CAIGame::BallBorderFX_Release()
{
    // Only the two pointers are set to null here.
    s_ballBorderFXAlphaArray = nullptr;
    s_ballBorderFXARGBArray = nullptr;
}

void CAIGame::BallBorderFX_Paint(int, int, int, int) {}
