/*
 * Holds an indexed list of priority banks. Each bank has a minimum priority, a maximum emitter
 * count, a behavior number and a list of emitter/priority entries appended in arrival order. Every
 * public method takes m_lock. _CanAddEmitter is the unlocked check that AddEmitter reuses while
 * already holding the lock. AddEmitter either appends within the maximum or, by behavior, evicts
 * and stops a victim. Update drops entries whose emitter is null or no longer playing. m_count
 * tracks the number of banks in m_banks.
 */
#include "audio/PriorityBankManager.h"

#include "audio/EmitterObj.h"

namespace kez {

// A negative count is clamped to 0 banks.
PriorityBankManager::PriorityBankManager(int count) : m_count(count < 0 ? 0 : count), m_banks(size_t(m_count)) {}

// Room for the maximum is reserved up to a sane bound; a huge maximum must not allocate gigabytes.
void PriorityBankManager::ClampMaximum(int maxEmitters, std::vector<PriorityBankElement>& entries) {
    // Only capacity is reserved. A maximum of 5000 reserves 1024, and a maximum of 0 or less
    // reserves nothing.
    if (maxEmitters > 0) entries.reserve(size_t(maxEmitters < 1024 ? maxEmitters : 1024));
}

bool PriorityBankManager::SetPriorityBank(int bank, int minPriority, int maxEmitters, PriorityBankBehavior b) {
    MutexLock l(m_lock);
    if (bank < 0 || bank >= m_count) return false;
    PriorityBank& pb = m_banks[size_t(bank)];
    pb.minPriority = minPriority;
    pb.maxEmitters = maxEmitters;
    pb.behavior = b;
    ClampMaximum(maxEmitters, pb.entries);
    return true;
}

int PriorityBankManager::AddPriorityBank(int minPriority, int maxEmitters, PriorityBankBehavior b) {
    MutexLock l(m_lock);
    PriorityBank pb;
    pb.minPriority = minPriority;
    pb.maxEmitters = maxEmitters;
    pb.behavior = b;
    ClampMaximum(maxEmitters, pb.entries);
    m_banks.push_back(std::move(pb));
    // The new bank's index is the count before it was added.
    return m_count++;
}

bool PriorityBankManager::CanAddEmitter(int bank, int priority) {
    MutexLock l(m_lock);
    return _CanAddEmitter(bank, priority);
}

bool PriorityBankManager::_CanAddEmitter(int bank, int p) {
    if (bank < 0 || bank >= m_count) return false;
    const PriorityBank& pb = m_banks[size_t(bank)];
    if (p < pb.minPriority) return false;
    // Below the maximum any behavior admits. When full, behavior 0 admits, behavior 1 needs an
    // entry of strictly lower priority, behavior 2 also accepts an equal one, and other values
    // refuse.
    if (int(pb.entries.size()) < pb.maxEmitters) return true;
    switch (int(pb.behavior)) {
    case 0: return true;
    case 1:
        for (const auto& e : pb.entries)
            if (e.priority < p) return true;
        return false;
    case 2:
        for (const auto& e : pb.entries)
            if (e.priority <= p) return true;
        return false;
    default: return false;
    }
}

bool PriorityBankManager::AddEmitter(int bank, EmitterObj* emitter) {
    MutexLock l(m_lock);
    // An emitter already flagged as in a priority bank is refused.
    if (!emitter || bank < 0 || bank >= m_count || emitter->IsInPriorityBank()) return false;
    const int p = emitter->GetPriority();
    if (!_CanAddEmitter(bank, p)) return false;
    PriorityBank& pb = m_banks[size_t(bank)];
    const int behavior = int(pb.behavior);
    if (behavior == 3 || int(pb.entries.size()) < pb.maxEmitters) {
        pb.entries.push_back({emitter, p});
        return true;
    }
    int victim = -1;
    if (behavior == 0) {
        // A bank of maximum 0 that holds nothing has no oldest: admit without a victim.
        victim = pb.entries.empty() ? -1 : 0;
    } else if (behavior == 1 || behavior == 2) {
        // The lowest priority is the one evicted. Behavior 2 may also pick the first entry equal
        // to p, but only while no victim is chosen yet. For p = 4 with entries [5, 3, 3] and
        // behavior 1, index 1 is chosen (3 < 4), and index 2 is not taken because the test is
        // strict. For p = 5 with entries [5, 7] and behavior 2, index 0 is chosen.
        int minimum = p;
        for (int i = 0; i < int(pb.entries.size()); ++i) {
            const int q = pb.entries[size_t(i)].priority;
            if (q < minimum || (behavior == 2 && victim < 0 && q == minimum)) {
                victim = i;
                minimum = q;
            }
        }
        if (victim < 0) return false;
    } else {
        return false;
    }
    if (victim >= 0) {
        // The victim's flag is cleared and it is stopped at once (fade 0) while m_lock is held,
        // before its entry is erased.
        if (EmitterObj* v = pb.entries[size_t(victim)].emitter) {
            v->SetInPriorityBank(false);
            v->Stop(0.0f);
        }
        pb.entries.erase(pb.entries.begin() + victim);
    }
    pb.entries.push_back({emitter, p});
    return true;
}

bool PriorityBankManager::RemoveEmitter(int bank, EmitterObj* emitter) {
    MutexLock l(m_lock);
    if (!emitter || bank < 0 || bank >= m_count) return false;
    auto& entries = m_banks[size_t(bank)].entries;
    // Only the first matching entry is removed, and the emitter's in-bank flag is left unchanged.
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->emitter == emitter) {
            entries.erase(it);
            return true;
        }
    return false;
}

void PriorityBankManager::Update() {
    MutexLock l(m_lock);
    for (auto& pb : m_banks) {
        // The index advances only when an entry is kept, because erase shifts the next entry into
        // slot i.
        for (size_t i = 0; i < pb.entries.size();) {
            EmitterObj* e = pb.entries[i].emitter;
            if (!e) {
                pb.entries.erase(pb.entries.begin() + long(i));
            } else if (!e->IsPlaying()) {
                e->SetInPriorityBank(false);
                pb.entries.erase(pb.entries.begin() + long(i));
            } else {
                ++i;
            }
        }
    }
}

void PriorityBankManager::GetDebugInfo(DebugChunk_bank* out) {
    if (!out) return;
    MutexLock l(m_lock);
    // out must hold BankCount() records, one per bank, written in index order.
    for (int i = 0; i < m_count; ++i) {
        const PriorityBank& pb = m_banks[size_t(i)];
        out[i] = {i, int(pb.behavior), pb.minPriority, pb.maxEmitters, int(pb.entries.size())};
    }
}

int PriorityBankManager::BankCount() {
    MutexLock l(m_lock);
    return m_count;
}

int PriorityBankManager::EntryCount(int bank) {
    MutexLock l(m_lock);
    return (bank < 0 || bank >= m_count) ? 0 : int(m_banks[size_t(bank)].entries.size());
}

}  // namespace kez
