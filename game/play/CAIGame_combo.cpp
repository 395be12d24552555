// The combo counter of bricks destroyed in quick succession, measured on the engine's real
// clock: a brick within 999 ms of the one before continues the combo, shown as a two-digit
// animated number that fades 10 alpha a frame. Also the level music and the protagonist's
// explosive balls asked by the painters.
#include "engine/os/Timer.h"
#include "game/controller/CAIGame.h"
#include "game/level/PlayerLevel.h"
#include "game/level/Story.h"
#include "game/controller/CAchievement.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"

#include <algorithm>

namespace {

// Every combo number object takes its animations from this one entry of _sprites.
constexpr int kComboSprite = 115;
constexpr int kComboWindow = 999;

CAIObject** comboSlot(int i)
{
    // Addresses of the five static pointers, so callers can both read and replace them; i must be
    // 0 to 4, which every caller's loop keeps.
    static CAIObject** const objects[5] = {&CAIGame::s_AnimPlayerNumHit, &CAIGame::s_AnimPlayerNumSelf0,
                                           &CAIGame::s_AnimPlayerNumSelf1, &CAIGame::s_AnimPlayerNumEffect0,
                                           &CAIGame::s_AnimPlayerNumEffect1};
    return objects[i];
}

void play(CAIObject* o, int anim, int x, int y)
{
    if (!o)
        return;
    // A negative anim keeps the current animation and only moves the object, which is how an
    // unused digit is sent off screen.
    if (anim >= 0)
        o->SetAnim(anim);
    o->SetPosition(x, y);
}

int32_t now() { return int32_t(pravik::os::Timer::getRealTime()); }

}  // namespace

void CAIGame::InitForCombSystem()
{
    // Freeing first lets a second init replace the five objects without leaking the earlier ones.
    DestroyForCombSystem();
    for (int i = 0; i < 5; ++i) {
        auto* o = new CAIObject(CAIObject::KIND_ANIM);
        o->SetAnimPlayer(_sprites[kComboSprite], 0, 0);
        *comboSlot(i) = o;
    }
}

void CAIGame::DestroyForCombSystem()
{
    for (int i = 0; i < 5; ++i) {
        delete *comboSlot(i);
        *comboSlot(i) = nullptr;
    }
}

bool CAIGame::IsCombing()
{
    if (IsBombRunning())
        return false;
    // The gap runs from the previous hit to the later of now and the current hit. Example:
    // previous hit at 5000 ms and current at 5400 ms give 400, a combo; two hits in the same
    // millisecond give 0, which is refused.
    const int64_t t = std::max<int64_t>(int64_t(now()) - s_nLastHitTime, int64_t(s_nCurHitTime) - s_nLastHitTime);
    return t >= 1 && t <= kComboWindow;
}

void CAIGame::CalcCombNumAnimByCount(int count, int& tensAnim, int& onesAnim, int& tensEffect, int& onesEffect)
{
    // Example: count 12 gives tens 1 and ones 2, so anims 1 and 2 with effects 11 and 12; count 10
    // draws ones as anim 10 with effect 20; a tens of 0 or above 9 gives -1.
    const int tens = count / 10, ones = count % 10;
    if (tens >= 1 && tens <= 9)
        tensAnim = tens, tensEffect = tens + 10;
    else
        tensAnim = tensEffect = -1;
    if (ones >= 1 && ones <= 9)
        onesAnim = ones, onesEffect = ones + 10;
    else
        onesAnim = 10, onesEffect = 20;
}

void CAIGame::CombSystemEvent_Hit()
{
    // The times shift before the test, so IsCombing measures this hit against the one before;
    // after CombSystemEvent_CombFaild the previous time is 0, the gap is huge and the count
    // restarts.
    s_nLastHitTime = s_nCurHitTime;
    s_nCurHitTime = now();
    if (!IsCombing()) {
        // A hit outside the window leaves the count at 0, so a quick second hit makes it 1.
        s_nCombCount = 0;
        return;
    }
    s_nCombAlpha = 255;
    ++s_nCombCount;
    s_nCombCountKeep = s_nCombCount;
    int tensAnim, onesAnim, tensEffect, onesEffect;
    CalcCombNumAnimByCount(s_nCombCount, tensAnim, onesAnim, tensEffect, onesEffect);
    play(s_AnimPlayerNumHit, 0, 0, 0);
    play(s_AnimPlayerNumSelf0, onesAnim, 0, 0);
    if (tensAnim > 0)
        play(s_AnimPlayerNumSelf1, tensAnim, 0, 0);
    else
        play(s_AnimPlayerNumSelf1, -1, 10000, 100000);
    play(s_AnimPlayerNumEffect0, onesEffect, 0, 0);
    if (tensEffect > 0)
        play(s_AnimPlayerNumEffect1, tensEffect, 0, 0);
    else
        play(s_AnimPlayerNumEffect1, -1, 10000, 10000);
    CAchievement::OnComboHit(s_nCombCount);
}

void CAIGame::CombSystemEvent_CombFaild()
{
    s_nCombCount = 0;
    s_nCurHitTime = 0;
}

// Counts 0 to 2 give level 0, 3 to 6 level 1, 7 and more level 2.
int CAIGame::GetCombLevel() { return s_nCombCount < 3 ? 0 : s_nCombCount < 7 ? 1 : 2; }

void CAIGame::UpdateForCombSystem()
{
    for (int i = 0; i < 5; ++i)
        if (CAIObject* o = *comboSlot(i))
            o->UpdateAnim();
    // From 255, ten a frame leaves 5 after 25 updates and 0 on the 26th; the clamp keeps alpha
    // from going negative.
    s_nCombAlpha = std::max(0, s_nCombAlpha - 10);
}

// ---- Level music and the protagonist's explosive balls

int CAIGame::ChooseLevelMusic()
{
    if (playerlevel::Active() && playerlevel::Music() >= 0)
        return 4 + playerlevel::Music();
    // Boss levels draw a track with Random(3); other levels cycle by their position within the
    // location.
    return s_isBossLevel ? 4 + Random(3) : _current_level % story::kLevelsPerLocation + 4;
}

void CAIGame::LoadSounds(int kind)
{
    if (kind == 2)
        m_ingameBgMusic = ChooseLevelMusic();
}

bool CAIGame::ProtagonistHasExplosive()
{
    const CAIRacket* r = s_protagonistRacket;
    // False with no protagonist racket, a racket that is not explosive, or one with no explosive
    // balls left.
    return r && r->IsExplosiveBallRacket() && r->GetExplosiveBallsCount() > 0;
}
