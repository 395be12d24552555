// The pools of short-lived level objects: 120 one-shot animations, a ring of 48 fade texts of
// which the first eight from the head age and show, 120 bullets, 12 explosions and up to 200
// physical objects kept packed in slots 0 .. _nrPhisical - 1. Every pool ignores a request when
// full. Also the screen flash and the eight shared dummy scene nodes handed out in turn.
#include "framework/CAISprite.h"
#include "framework/CGame.h"
#include "framework/CStringManager.h"
#include "game/controller/CAIGame.h"
#include "game/play/LevelSounds.h"
#include "game/play/CAIGame_items_view.h"
#include "game/play/CAIObject.h"
#include "game/play/CAIRacket.h"

#include <algorithm>
#include <iterator>

namespace {

// The ring size comes from the array itself.
constexpr int kRing = int(std::size(CAIGame::_fade_text_instance));
constexpr int kShownTexts = 8;
// The minimum age gap, in ms, kept between rising world texts.
constexpr int kSpacingMs = 350;

template <size_t N>
void refill(CAIObject* (&pool)[N], int kind)
{
    for (CAIObject*& o : pool) {
        delete o;
        o = new CAIObject(kind);
    }
}

template <size_t N>
void clear(CAIObject* (&pool)[N])
{
    for (CAIObject*& o : pool) {
        delete o;
        o = nullptr;
    }
}

template <size_t N>
CAIObject* firstFree(CAIObject* (&pool)[N])
{
    // Null slots are skipped; nullptr means the pool is full.
    for (CAIObject* o : pool)
        if (o && o->m_kind == CAIObject::KIND_FREE)
            return o;
    return nullptr;
}

bool risingWorldText(const CAIObject* o)
{
    // A fade text with parameter 5 non-zero and parameter 11 equal to 1 counts as a rising world
    // text for spacing.
    return o && o->m_kind == CAIObject::KIND_FADE_TEXT && o->GetParameter(5) != 0 && o->GetParameter(11) == 1;
}

}  // namespace

// ---- One-shot animations

void CAIGame::InitFX()
{
    refill(_fx_instance, CAIObject::KIND_ANIM);
    s_fxCount = 0;
    // Flag 3 is 0 while the FX pool is filled and 1 once it is cleared.
    m_bHadReleaseInLoading[3] = 0;
}

void CAIGame::ClearFX()
{
    clear(_fx_instance);
    s_fxCount = 0;
    m_bHadReleaseInLoading[3] = 1;
}

void CAIGame::AddFX(int sprite, int anim, int palette, int x, int y, int renderFlags)
{
    // s_fxCount comes from the last UpdateFX, so a slot freed since then does not count until the
    // next update.
    if (s_fxCount > 119)
        return;
    CAIObject* fx = firstFree(_fx_instance);
    if (!fx)
        return;
    const int p[3] = {anim, palette, 0};
    fx->SetObject(CAIObject::KIND_ANIM, x, y, p, sprite);
    fx->SetRenderFlag(renderFlags);
}

void CAIGame::UpdateFX()
{
    // Live animations are counted again on every update.
    s_fxCount = 0;
    for (CAIObject* fx : _fx_instance) {
        if (!fx || fx->m_kind == CAIObject::KIND_FREE)
            continue;
        ++s_fxCount;
        fx->UpdateAnim();
    }
}

void CAIGame::UpdateAllFX() { UpdateFX(); }

// ---- Fade texts

void CAIGame::InitFadeTexts()
{
    refill(_fade_text_instance, CAIObject::KIND_FADE_TEXT);
    static wchar_t empty[1] = {0};
    // After init every message pointer is non-null; ClearFadeTexts sets them back to null.
    for (wchar_t*& text : CAIObject::s_dinamicMessageStrings)
        text = empty;
    s_currentMessage = 0;
    s_messageCount = 0;
}

void CAIGame::ClearFadeTexts()
{
    clear(_fade_text_instance);
    for (wchar_t*& text : CAIObject::s_dinamicMessageStrings)
        text = nullptr;
    s_currentMessage = 0;
    s_messageCount = 0;
}

int CAIGame::GetReplaceableSlot(int replaceType, int priority)
{
    // Returns the first live same-type text, in ring order, whose priority is at least the new
    // one. It returns -2 if same-type texts exist but all rank lower, and -1 if there are none or
    // replaceType is -1. Example: one same-type text with priority 1 and a new priority of 2 gives
    // -2.
    if (replaceType == -1 || s_messageCount <= 0)
        return -1;
    int result = -1;
    for (int i = 0; i < s_messageCount && i < kRing; ++i) {
        const int slot = AdvanceIndex(s_currentMessage, i);
        const CAIObject* o = _fade_text_instance[slot];
        if (!o || o->m_kind != CAIObject::KIND_FADE_TEXT || o->GetReplaceType() != replaceType)
            continue;
        if (o->GetPriority() >= priority)
            return slot;
        result = -2;
    }
    return result;
}

int CAIGame::AddFadeText(wchar_t* text, int colour, int x, int y, int rise, int durationMs, unsigned char banner,
                         int blinkHigh, int blinkLow, int replaceType, int worldAnchored, int direction, int priority)
{
    if (!text)
        return -1;
    int slot = GetReplaceableSlot(replaceType, priority);
    // A higher-priority text of the same type already showing rejects the new one.
    if (slot == -2)
        return -2;
    // With nothing to replace, the text goes at the ring's tail if there is room; in a full ring,
    // slot stays -1 and nothing is shown.
    if (slot == -1 && s_messageCount < kRing) {
        slot = AdvanceIndex(s_currentMessage, s_messageCount);
        ++s_messageCount;
    }
    if (slot >= 0 && _fade_text_instance[slot]) {
        // Only the pointer is stored, so the caller's string must live as long as the text.
        CAIObject::s_dinamicMessageStrings[slot] = text;
        // The caller's blink window is kept: texts blink through their last blinkHigh ms.
        const int p[11] = {slot,      colour,   rise,        direction,     durationMs, banner,
                           blinkHigh, blinkLow, replaceType, worldAnchored, priority};
        // x is shifted by the logic width offset; y is not.
        _fade_text_instance[slot]->SetObject(CAIObject::KIND_FADE_TEXT, x + CGame::GetLogicWidthOffset(), y, p, -1);
    } else if (slot >= 0) {
        // A null slot object makes the call return -1.
        slot = -1;
    }

    // Rising world texts are spaced: the others move on so the new one does not overlap them.
    int shortfall = 0;
    for (int i = 0; i < kRing; ++i) {
        const CAIObject* o = _fade_text_instance[i];
        if (i == slot || !risingWorldText(o))
            continue;
        // Age is parameter 2 less parameter 3.
        const int age = o->GetParameter(2) - o->GetParameter(3);
        // The last young text scanned sets the shortfall, not the youngest. An age of 100 gives
        // 250.
        if (age <= kSpacingMs - 1)
            shortfall = kSpacingMs - age;
    }
    if (shortfall > 0) {
        for (int i = 0; i < kRing; ++i) {
            CAIObject* o = _fade_text_instance[i];
            // Lowering parameter 3 raises each other rising text's age by the shortfall, so an age
            // of 100 becomes 350.
            if (i != slot && risingWorldText(o))
                o->m_params.data[3] -= shortfall;
        }
    }
    return slot;
}

void CAIGame::AddRacketFadeText(wchar_t* text, int colour, CAIRacket* racket, int replaceType, int dy)
{
    if (!racket)
        return;
    AddFadeText(text, colour, racket->GetRacketPosX(), racket->GetRacketPosY() + dy, 70, 1000, 0, 500, 100, replaceType,
                1, racket->GetRacketOrientation(), 0);
}

void CAIGame::AddRacketFadeText(int stringId, int colour, CAIRacket* racket, int replaceType, int dy)
{
    if (!g_pStringManager)
        return;
    AddRacketFadeText(g_pStringManager->GetString(stringId), colour, racket, replaceType, dy);
}

void CAIGame::UpdateFadeTexts()
{
    // Only the first eight texts from the head are updated.
    const int shown = std::min(s_messageCount, kShownTexts);
    for (int i = 0; i < shown; ++i) {
        CAIObject* o = _fade_text_instance[AdvanceIndex(s_currentMessage, i)];
        if (o && o->m_kind == CAIObject::KIND_FADE_TEXT)
            o->UpdateFadeText();
    }
    const CAIObject* head = _fade_text_instance[s_currentMessage];
    // At most one freed head is popped per call; a live head holds back freed texts behind it.
    if (s_messageCount > 0 && (!head || head->m_kind == CAIObject::KIND_FREE)) {
        --s_messageCount;
        s_currentMessage = NextIndex(s_currentMessage);
    }
}


void CAIGame::CancelMessage(int replaceType)
{
    // The texts are freed but the ring count stays; UpdateFadeTexts pops them once each reaches
    // the head.
    for (CAIObject* o : _fade_text_instance)
        if (o && o->m_kind == CAIObject::KIND_FADE_TEXT && o->GetReplaceType() == replaceType)
            o->m_kind = CAIObject::KIND_FREE;
}

void CAIGame::CancelAllMessages()
{
    for (CAIObject* o : _fade_text_instance)
        if (o)
            o->m_kind = CAIObject::KIND_FREE;
}

// ---- Bullets

void CAIGame::InitBullets()
{
    refill(_bullets_instance, CAIObject::KIND_BULLET);
    s_bulletCount = 0;
}

void CAIGame::ClearBullets()
{
    clear(_bullets_instance);
    s_bulletCount = 0;
}

void CAIGame::UpdateBullets()
{
    // The flag is cleared before the loop, so the melt sound plays only if a bullet update left it
    // set this frame, and not while it is already playing.
    g_nMelterSoundFlag = 0;
    s_bulletCount = 0;
    for (CAIObject* b : _bullets_instance) {
        if (!b || b->m_kind == CAIObject::KIND_FREE)
            continue;
        b->UpdateBullet();
        ++s_bulletCount;
    }
    if (g_nMelterSoundFlag) {
        g_nMelterSoundFlag = 0;
        if (!LevelSoundPlaying(SND_BRICKS_MELT))
            SND_PlaySFXSound(SND_BRICKS_MELT);
    }
}

// ---- Explosions

void CAIGame::InitExplosions() { refill(_explosion_instance, CAIObject::KIND_EXPLOSION); }

void CAIGame::ClearExplosions() { clear(_explosion_instance); }

void CAIGame::AddExplosion(int x, int y, int value)
{
    CAIObject* e = firstFree(_explosion_instance);
    // With no free slot, nothing is shown and no sound plays.
    if (!e)
        return;
    const int p[2] = {0, value};
    e->SetObject(CAIObject::KIND_EXPLOSION, x, y, p, 66);
    SND_PlaySFXSound(SND_EXPLOSION);
}

void CAIGame::UpdateExplosions()
{
    for (CAIObject* e : _explosion_instance)
        if (e && e->m_kind == CAIObject::KIND_EXPLOSION)
            e->UpdateExplosion();
}

// ---- Physical objects

void CAIGame::AddPhisical(int kind, int cellX, int cellY, int cellW, int cellH)
{
    // The table holds 200 slots; a negative count is also refused.
    if (_nrPhisical > 199 || _nrPhisical < 0)
        return;
    // One cell is 24 px in 1/256 px.
    constexpr int cell = 6144;
    int p[5];
    int sprite;
    if (kind == 21) {
        p[0] = cellX * cell, p[1] = cellY * cell, p[2] = cellW * cell, p[3] = cellH * cell;
        sprite = 33;
    } else if (kind == 29) {
        // Kind 29 sits half a cell in and is 2 x 2 cells: cellX = 3 gives 18432 + 3072 = 21504.
        p[0] = cellX * cell + 3072, p[1] = cellY * cell + 3072, p[2] = p[3] = 2 * cell;
        sprite = 65;
    } else {
        // Other kinds are ignored.
        return;
    }
    p[4] = kind;
    // A slot left from an earlier level is replaced, not leaked.
    delete _phisical_instances[_nrPhisical];
    _phisical_instances[_nrPhisical] = new CAIObject(CAIObject::KIND_PHYSICAL, p[0], p[1], p, sprite);
    ++_nrPhisical;
}

namespace {

template <class Test>
void removePhisicals(Test test)
{
    CAIObject** pool = CAIGame::_phisical_instances;
    for (int i = 0; i < CAIGame::_nrPhisical && i < 200;) {
        CAIObject* o = pool[i];
        // A null slot is removed as well as a failing object.
        if (o && !test(*o)) {
            ++i;
            continue;
        }
        delete o;
        const int last = CAIGame::_nrPhisical - 1;
        // The last object fills the hole, so the order is not kept. It comes from the part not yet
        // visited, so in UpdatePhisicals each object is updated exactly once.
        pool[i] = pool[last];
        pool[last] = nullptr;
        --CAIGame::_nrPhisical;
    }
}

}  // namespace

void CAIGame::UpdatePhisicals()
{
    removePhisicals([](CAIObject& o) {
        o.UpdatePhisicalItem();
        return o.CanDestroy();
    });
}

void CAIGame::ForceDeletionOfPhisicals()
{
    removePhisicals([](CAIObject& o) { return o.ForceDeletionOfPhisical(); });
}

void CAIGame::ClearPhisicals()
{
    for (CAIObject*& o : _phisical_instances) {
        delete o;
        o = nullptr;
    }
    _nrPhisical = 0;
}

void CAIGame::ClipPhisicals()
{
    for (int i = 0; i < _nrPhisical && i < 200; ++i) {
        CAIObject* o = _phisical_instances[i];
        if (!o)
            continue;
        // The rectangle is read back from s_genericParameters straight after, so nothing may run
        // in between that writes them.
        o->GetPhisicalRect();
        const int* r = s_genericParameters;
        // Clipped when the rectangle does not touch the visible one.
        o->SetClipped(!itemview::inCamera(r[0], r[1], r[2], r[3]));
    }
}

// ---- Flash and dummy nodes

void CAIGame::SetFlash(int ms)
{
    s_flash = true;
    s_flashCounter = ms;
}

void CAIGame::UpdateFlash()
{
    // Counts down with _timeElapsedWithoutBulletTime; an ms of 0 or less turns the flash off on
    // the next update.
    if (s_flashCounter > 0)
        s_flashCounter -= _timeElapsedWithoutBulletTime;
    if (s_flashCounter <= 0)
        s_flash = false;
}

pravik::scene::ISceneNode* CAIGame::GetDummyNode()
{
    // Round robin over the eight shared nodes: the ninth call hands out the first node again.
    s_nCurDummyNodeIdx = std::clamp(s_nCurDummyNodeIdx, 0, 7);
    SceneNode* node = s_pDummylNode[s_nCurDummyNodeIdx];
    s_nCurDummyNodeIdx = (s_nCurDummyNodeIdx + 1) % 8;
    return node;
}
