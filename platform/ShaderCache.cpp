/*
 * Works out which folder Mesa's shader cache would use from four environment values. It then
 * checks whether that folder, or the nearest existing folder above it, is a writable directory
 * with enough free room. guardShaderCache chains the two: the folder name goes to
 * shaderCacheFault, and only a non-empty fault sets MESA_SHADER_CACHE_DISABLE and prints one line.
 */
#include "platform/ShaderCache.h"

#include "platform/Notices.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Null and empty both count as unset, so an empty variable falls through to the next source.
bool set(const char* v) { return v && *v; }

// Mesa reads "true" and "1" (and "yes") as on.
bool on(const char* v) { return set(v) && (!std::strcmp(v, "true") || !std::strcmp(v, "1") || !std::strcmp(v, "yes")); }

}  // namespace

std::string mesaShaderCacheFolder(const char* disable, const char* dir, const char* xdgCache, const char* home)
{
    // Disabling wins over every other variable; the empty result makes shaderCacheFault report no
    // fault, so nothing more is done.
    if (on(disable))
        return "";
    if (set(dir))
        return dir;
    if (set(xdgCache))
        return std::string(xdgCache) + "/mesa_shader_cache";
    if (set(home))
        return std::string(home) + "/.cache/mesa_shader_cache";
    return "";
}

std::string shaderCacheFault(const std::string& folder, uint64_t needed)
{
    if (folder.empty())
        return "";
    // Mesa makes the folders that are missing: the nearest one that exists must let it.
    std::string at = folder;
    struct stat info {};
    for (;;) {
        // Trailing slashes are dropped before each stat, but a lone "/" is kept so the root itself
        // can be checked.
        while (at.size() > 1 && at.back() == '/')
            at.pop_back();
        if (stat(at.c_str(), &info) == 0)
            break;
        // Only a missing component moves the walk upward; any other stat error is reported at
        // once.
        if (errno != ENOENT)
            return "cannot be written";
        // Example: a missing "/a/b/c" steps to "/a/b", "/a" steps to "/", and a relative "cache"
        // with no slash steps to ".".
        const size_t slash = at.rfind('/');
        if (slash == std::string::npos)
            at = ".";
        else
            at = slash == 0 ? "/" : at.substr(0, slash);
    }
    // Mesa has to create entries in the folder and enter it, hence W_OK and X_OK together.
    if (!S_ISDIR(info.st_mode) || access(at.c_str(), W_OK | X_OK) != 0)
        return "cannot be written";
    struct statvfs disk {};
    if (statvfs(at.c_str(), &disk) != 0)
        return "cannot be written";
    // Free room for an unprivileged user is available blocks times fragment size, in 64 bits so
    // large disks do not wrap.
    const uint64_t room = uint64_t(disk.f_bavail) * uint64_t(disk.f_frsize);
    if (room < needed) {
        char text[64];
        // The shift truncates to whole MiB, so 3.9 MiB free reads "has 3 MB free".
        std::snprintf(text, sizeof text, "has %llu MB free", static_cast<unsigned long long>(room >> 20));
        return text;
    }
    return "";
}

bool guardShaderCache()
{
    const std::string folder =
        mesaShaderCacheFolder(std::getenv("MESA_SHADER_CACHE_DISABLE"), std::getenv("MESA_SHADER_CACHE_DIR"),
                              std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
    const std::string fault = shaderCacheFault(folder, kShaderCacheBytes);
    if (fault.empty())
        return false;
    // Overwrite is 1 so that a value already there, such as "false", is replaced.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    std::fprintf(stderr, "quendrax: video: the shader cache folder %s %s; shaders are compiled afresh this run\n",
                 printablePath(folder, 120).c_str(), fault.c_str());
    return true;
}

}  // namespace platform
