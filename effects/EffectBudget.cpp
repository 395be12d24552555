#include "effects/EffectBudget.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <unordered_map>

namespace {

// The files cut this run. A new instance of one starts cut: its tracks ask what they asked
// before, and each ball's trail is an instance of its own, so every new ball would pay for a
// full pool again before its cut.
std::set<std::string>& cutFiles()
{
    static std::set<std::string> files;
    return files;
}

}  // namespace

void EffectBudget::ForgetCutFiles() { cutFiles().clear(); }

void EffectBudget::SetName(const char* path)
{
    m_name = path ? path : "";
    if (!m_name.empty() && cutFiles().count(m_name))
        m_cut = true;
}

bool EffectBudget::mayClone()
{
    if (m_cut || m_emitters >= kMaxEmitters) {
        cut("more emitters alive");
        return false;
    }
    return true;
}

bool EffectBudget::takeSlot()
{
    if (m_cut || m_pooled >= kMaxPooled) {
        cut("more particles alive");
        return false;
    }
    ++m_pooled;
    return true;
}

void EffectBudget::beginFrame(unsigned timeMs)
{
    if (m_framed && timeMs == m_frameTime)
        return;
    m_framed = true;
    m_frameTime = timeMs;
    m_births = 0;
}

bool EffectBudget::takeBirth()
{
    if (m_cut || m_births >= kMaxBirthsPerFrame) {
        cut("more particles in one frame");
        return false;
    }
    if (++m_births > m_peakBirths)
        m_peakBirths = m_births;
    return true;
}

void EffectBudget::cut(const char* what)
{
    if (m_cut)
        return;
    m_cut = true;
    if (!m_name.empty())
        cutFiles().insert(m_name);
    // Many instances play one file (the pool hands out copies): its name once a run is enough.
    static std::set<std::string> named;
    const std::string name = m_name.empty() ? std::string("an effect") : m_name;
    if (named.insert(name).second)
        std::fprintf(stderr, "quendrax: %s: cut: its tracks ask for %s than an effect may have\n", name.c_str(), what);
}

std::shared_ptr<EffectBudget> EffectBudgetOf(const EffectImpl* effect)
{
    if (!effect)
        return std::make_shared<EffectBudget>();
    // Keyed by the instance's address: an instance made where a freed one was finds the old
    // entry expired and takes a new budget. Expired entries are swept as the table doubles.
    static std::unordered_map<const EffectImpl*, std::weak_ptr<EffectBudget>> budgets;
    static std::size_t sweepAt = 64;
    std::weak_ptr<EffectBudget>& slot = budgets[effect];
    if (std::shared_ptr<EffectBudget> budget = slot.lock())
        return budget;
    auto budget = std::make_shared<EffectBudget>();
    slot = budget;
    if (budgets.size() >= sweepAt) {
        std::erase_if(budgets, [](const auto& entry) { return entry.second.expired(); });
        sweepAt = std::max<std::size_t>(64, 2 * budgets.size());
    }
    return budget;
}
