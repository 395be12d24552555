#pragma once
// Mesa keeps the shaders it compiles in a folder of its own (MESA_SHADER_CACHE_DIR, else
// $XDG_CACHE_HOME or ~/.cache, then mesa_shader_cache), written by a thread of its own that dies
// when that disk is full or the folder cannot be written. Before EGL starts, a folder that cannot
// take the cache turns it off for the run: shaders are then compiled afresh, and nothing is lost.

#include <cstdint>
#include <string>

namespace platform {

// The room a run's cache wants: its index file and a run's shaders, with a margin.
constexpr uint64_t kShaderCacheBytes = uint64_t(32) << 20;

// The folder Mesa would use, from its variables; empty when none can be named (or it is off).
std::string mesaShaderCacheFolder(const char* disable, const char* dir, const char* xdgCache, const char* home);

// Why `folder` cannot take `needed` bytes of cache ("cannot be written", "has 3 MB free"); empty
// when it can. A missing folder is judged by the nearest folder above it that exists.
std::string shaderCacheFault(const std::string& folder, uint64_t needed);

// At start-up, before any thread and before EGL: MESA_SHADER_CACHE_DISABLE=true when the folder
// has a fault, with one line saying so. True when the cache was turned off.
bool guardShaderCache();

}  // namespace platform
