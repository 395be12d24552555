// Interning 10,000 names against a std::unordered_set<std::string>: filling the store from
// scratch, and looking up names that are already there.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Initialization.h"
#include "engine/core/SSharedString.h"

namespace {

// Built once on the first call and reused by every benchmark, so building the 10,000 names is
// never timed. The multiply-and-modulo scrambles the suffixes: i = 1 gives 7919, and i = 13 gives
// 102947 % 100003 = 2944, that is "material/technique_2944/pass".
const std::vector<std::string>& names()
{
    static const std::vector<std::string> list = [] {
        std::vector<std::string> v;
        for (int i = 0; i < 10000; ++i)
            v.push_back("material/technique_" + std::to_string(i * 7919 % 100003) + "/pass");
        return v;
    }();
    return list;
}

void BM_InternFresh(benchmark::State& state)
{
    // The engine is initialised before the first handle is made and shut down only after the loop
    // has released every handle.
    pravik::init();
    std::vector<pravik::core::SSharedString> handles;
    // Reserving up front keeps vector growth out of the timed loop, so only the interning is
    // measured.
    handles.reserve(names().size());
    for (auto _ : state) {
        for (const auto& n : names())
            handles.emplace_back(n.c_str());
        benchmark::DoNotOptimize(handles.data());
        handles.clear();  // the last handle of each name takes it out of the heap
    }
    state.SetItemsProcessed(state.iterations() * names().size());
    pravik::exit();
}

void BM_UnorderedSetFresh(benchmark::State& state)
{
    std::unordered_set<std::string> set;
    for (auto _ : state) {
        for (const auto& n : names())
            set.insert(n);
        // Taking the size keeps the inserts from being optimised away before clear() discards
        // them.
        benchmark::DoNotOptimize(set.size());
        set.clear();
    }
    state.SetItemsProcessed(state.iterations() * names().size());
}

void BM_InternExisting(benchmark::State& state)
{
    pravik::init();
    // These handles hold every name for the whole run, so each temporary handle made in the timed
    // loop finds an entry that already exists, and dropping it never removes the name.
    std::vector<pravik::core::SSharedString> kept;
    for (const auto& n : names())
        kept.emplace_back(n.c_str());
    for (auto _ : state) {
        for (const auto& n : names()) {
            pravik::core::SSharedString s = n.c_str();
            benchmark::DoNotOptimize(s.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * names().size());
    // The kept handles are released before pravik::exit() while the engine is still initialised.
    kept.clear();
    pravik::exit();
}

void BM_UnorderedSetExisting(benchmark::State& state)
{
    // Pre-filled, so every insert in the loop finds the name and only returns the existing
    // element.
    std::unordered_set<std::string> set(names().begin(), names().end());
    for (auto _ : state) {
        for (const auto& n : names()) {
            auto it = set.insert(n).first;  // what interning an existing name costs there
            benchmark::DoNotOptimize(&*it);
        }
    }
    state.SetItemsProcessed(state.iterations() * names().size());
}

}  // namespace

BENCHMARK(BM_InternFresh);
BENCHMARK(BM_UnorderedSetFresh);
BENCHMARK(BM_InternExisting);
BENCHMARK(BM_UnorderedSetExisting);
