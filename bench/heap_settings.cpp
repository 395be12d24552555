// The benchmarks allocate as the game does: its heap settings, made before main starts any thread.
#include "engine/memory/HeapSettings.h"

namespace {

const bool g_applied = (pravik::memory::applyProcessHeapSettings(), true);

}  // namespace
