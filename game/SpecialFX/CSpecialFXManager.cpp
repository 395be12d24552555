/*
 * Keeps a pool of effect instances in fixed slot ranges per type, with a cursor per type marking
 * where the next search starts. GetEffect reuses a finished instance, loads an empty slot through
 * LoadEffect, or restarts a busy one; only the last two move the cursor. Clear frees every
 * instance and resets the cursors, and the destructor runs it through Destroy.
 */
#include "game/SpecialFX/CSpecialFXManager.h"

#include "effects/EffectImpl.h"
#include "effects/ZuduvaHost.h"
#include "engine/os/DebugOutput.h"
#include "engine/scene/CSceneManager.h"
#include "game/SpecialFX/CSfxTrail.h"

#include <cstdio>

CSpecialFXManager::CSpecialFXManager(CGame* game) : m_game(game)
{
    for (int t = 0; t < SFX_EFFECT_TYPE_COUNT; ++t)
        m_cursors[size_t(t)] = GetEffectBeginIdx(t);
}

CSpecialFXManager::~CSpecialFXManager() { Destroy(); }

void CSpecialFXManager::Clear()
{
    for (auto& slot : m_effects)
        slot.reset();
    for (int t = 0; t < SFX_EFFECT_TYPE_COUNT; ++t)
        m_cursors[size_t(t)] = GetEffectBeginIdx(t);
}

EffectImpl* CSpecialFXManager::GetSlot(int slot) const
{
    return slot >= 0 && slot < SFX_EFFECT_SLOT_COUNT ? m_effects[size_t(slot)].get() : nullptr;
}

int CSpecialFXManager::GetCursor(SFX_EFFECT_TYPE type) const
{
    return type >= 0 && type < SFX_EFFECT_TYPE_COUNT ? m_cursors[size_t(type)] : -1;
}

int CSpecialFXManager::GetLoadedSlotCount() const
{
    int n = 0;
    for (const auto& slot : m_effects)
        n += slot != nullptr;
    return n;
}

EffectImpl* CSpecialFXManager::GetEffect(SFX_EFFECT_TYPE type)
{
    const int first = GetEffectBeginIdx(type), last = GetEffectEndIdx(type);
    if (first < 0 || last < first)
        return nullptr;
    const int n = last - first + 1;
    int& cursor = m_cursors[size_t(type)];
    int c = cursor;
    EffectImpl* taken = nullptr;
    // Searches the type's range once round from the cursor, wrapping from last to first; the first
    // empty or finished slot ends the search.
    for (int i = 0; i < n; ++i) {
        EffectImpl* e = m_effects[size_t(c)].get();
        if (!e) {
            LoadEffect(type, c);
            pravik::os::debugPrintf("----Load Effect %d\n", type);
            taken = m_effects[size_t(c)].get();
            break;
        }
        // A finished instance is reused without moving the cursor.
        if (e->IsFinished()) {
            e->ResetAll();
            e->SetVisible(true);
            return e;
        }
        c = c == last ? first : c + 1;
    }
    if (!taken)
        taken = m_effects[size_t(cursor)].get();  // all busy: the one at the cursor starts over
    // Loading or restarting advances the cursor one step from where it stood: with range 10 to 12,
    // cursor 10 and all slots busy, slot 10 restarts and the cursor becomes 11.
    cursor = cursor == last ? first : cursor + 1;
    taken->ResetAll();
    taken->SetVisible(true);
    return taken;
}

void CSpecialFXManager::LoadEffect(SFX_EFFECT_TYPE type, int slot)
{
    if (slot < 0 || slot >= SFX_EFFECT_SLOT_COUNT || type < 0 || type >= SFX_EFFECT_TYPE_COUNT)
        return;
    // The instance is made before the file is read and stays if the read fails, so a failed slot
    // still counts as loaded.
    if (!m_effects[size_t(slot)])
        m_effects[size_t(slot)] = std::make_unique<EffectImpl>();
    EffectImpl& e = *m_effects[size_t(slot)];
    if (e.LoadEffect(g_chEffectFileName[type])) {
        IZuduvaHost* host = ZuduvaGetHost();
        pravik::scene::CSceneManager* smgr = host ? host->getSceneManager() : nullptr;
        // Attached to the scene root, or to null when there is no host or scene manager.
        e.AttachToNode(smgr ? smgr->getRootSceneNode() : nullptr);
        e.SetVisible(false);
        e.SetScale(0.03f);
        e.SetScale(pravik::core::vector3d<float>(1.f, 1.f, 1.f));
    } else {
        pravik::os::debugPrintf("Effect not loaded %i\n", slot);
    }
}

void CSpecialFXManager::Load()
{
    // Preloading hands every instance out and hides it again: none of it plays, so no scene is built.
    const EffectImpl::SceneHold hold;
    for (int t = 0; t < SFX_EFFECT_TYPE_COUNT; ++t) {
        if (!IsEffectPreloaded(t))
            continue;
        const int n = GetEffectEndIdx(t) - GetEffectBeginIdx(t) + 1;
        for (int i = 0; i < n; ++i)
            GetEffect(t);
    }
    // Hidden again after GetEffect showed each one.
    for (auto& slot : m_effects)
        if (slot)
            slot->SetVisible(false);
}

EffectImpl* CSpecialFXManager::CreateEffect(SFX_EFFECT_TYPE type)
{
    if (type < 0 || type >= SFX_EFFECT_TYPE_COUNT)
        return nullptr;
    auto e = std::make_unique<EffectImpl>();
    // On failure the unique_ptr frees the instance and null is returned.
    if (!e->LoadEffect(g_chEffectFileName[type]))
        return nullptr;
    e->SetScale(0.03f);
    e->SetScale(pravik::core::vector3d<float>(1.f, 1.f, 1.f));
    e->SetVisible(true);
    e->ResetAll();
    // Not attached to any scene node; released to the caller.
    return e.release();
}

CSfxTrail* CSpecialFXManager::CreateTrail(int i, float x, float y, float z)
{
    auto* trail = new CSfxTrail(m_game);
    // x, y and z become maximum length, shrink speed and width.
    trail->Custom(x, y, z);
    trail->Custom(i);
    return trail;
}
