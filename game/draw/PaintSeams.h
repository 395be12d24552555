// Calls from the painters into parts of play that are built beside them: each object paints
// itself and a few services answer questions of play. A call is made once its callee exists, and
// until then the stated fallback stands, so the painters and those parts land in either order.
// The templates only defer the check to the point of use (T is always the class named).
#pragma once

#include <cstdint>

#include "game/controller/CAIGame.h"

namespace paint_seams {

// ---- The objects' own painters
template <typename T = CAIObject>
void PaintItem(T* o, int a)
{
    if constexpr (requires { o->PaintItem(a); })
        o->PaintItem(a);
}
template <typename T = CAIObject>
void PaintBullet(T* o)
{
    if constexpr (requires { o->PaintBullet(); })
        o->PaintBullet();
}
template <typename T = CAIObject>
void PaintTrigger(T* o, int a)
{
    if constexpr (requires { o->PaintTrigger(a); })
        o->PaintTrigger(a);
}
template <typename T = CAIObject>
void PaintBallModifier(T* o)
{
    if constexpr (requires { o->PaintBallModifier(); })
        o->PaintBallModifier();
}
template <typename T = CAIObject>
void PaintBallModifierFont(T* o)
{
    if constexpr (requires { o->PaintBallModifierFont(); })
        o->PaintBallModifierFont();
}
template <typename T = CAIObject>
void PaintFadeText(T* o)
{
    if constexpr (requires { o->PaintFadeText(); })
        o->PaintFadeText();
}
template <typename T = CAIBall>
void DrawBall(T* b, int index)
{
    if constexpr (requires { b->draw(index); })
        b->draw(index);
}
template <typename T = CAIEnemy>
void EnemyPaint(T* e)
{
    if constexpr (requires { e->Paint(); })
        e->Paint();
}
template <typename T = CAIEnemy>
void EnemyPrePaint(T* e)
{
    if constexpr (requires { e->PrePaint(); })
        e->PrePaint();
}
template <typename T = CAIEnemy>
void EnemyPosPaint(T* e)
{
    if constexpr (requires { e->PosPaint(); })
        e->PosPaint();
}
template <typename T = CAIEnemy>
void EnemyPaintInterface(T* e)
{
    if constexpr (requires { e->PaintInterface(); })
        e->PaintInterface();
}
template <typename T = CAIEnemy>
bool EnemyIsBoss(T* e)
{
    if constexpr (requires { e->IsBoss(); })
        return e->IsBoss();
    else
        return false;
}
template <typename T = CAIRacket>
int RacketExplosiveBalls(T* r)
{
    if constexpr (requires { r->GetExplosiveBallsCount(); })
        return r->GetExplosiveBallsCount();
    else
        return 0;
}
template <typename T = CAIBall>
void SetExplosiveBallsToPaint(int n)
{
    if constexpr (requires { T::s_explosiveBallsToPaint = n; })
        T::s_explosiveBallsToPaint = n;
}

// ---- Services of play
template <typename G = CAIGame>
bool CanSkipCinematic()
{
    if constexpr (requires { G::CanSkipCinematic(); })
        return G::CanSkipCinematic();
    else
        return false;
}
template <typename G = CAIGame>
bool IsCombing()
{
    if constexpr (requires { G::IsCombing(); })
        return G::IsCombing();
    else
        return false;
}
template <typename G = CAIGame>
int GetCombCount()
{
    if constexpr (requires { G::GetCombCount(); })
        return G::GetCombCount();
    else
        return G::s_nCombCount;
}
template <typename G = CAIGame>
void UpdateFlash()
{
    if constexpr (requires { G::UpdateFlash(); })
        G::UpdateFlash();
}
template <typename G = CAIGame>
void PaintFlash()
{
    if constexpr (requires { G::PaintFlash(); })
        G::PaintFlash();
}
template <typename G = CAIGame>
bool ProtagonistHasExplosive()
{
    if constexpr (requires { G::ProtagonistHasExplosive(); })
        return G::ProtagonistHasExplosive();
    else
        return false;
}
template <typename G = CAIGame>
int64_t GetTime()
{
    if constexpr (requires { G::GetTime(); })
        return G::GetTime();
    else
        return G::s_gameTimeLeft;
}

}  // namespace paint_seams
