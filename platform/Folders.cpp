/*
 * Keeps the config folder in one locked string ending in a slash and builds file paths from it.
 */
#include "platform/Folders.h"

#include <mutex>

namespace platform {

namespace {
std::mutex g_foldersLock;
std::string g_configFolder;
}  // namespace

void setConfigFolder(const std::string& folder)
{
    std::lock_guard lock(g_foldersLock);
    // "data" becomes "data/"; empty stays empty, so configFile keeps answering empty.
    g_configFolder = folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::string configFolder()
{
    std::lock_guard lock(g_foldersLock);
    return g_configFolder;
}

std::string configFile(const std::string& name)
{
    std::lock_guard lock(g_foldersLock);
    return g_configFolder.empty() ? std::string() : g_configFolder + name;
}

}  // namespace platform
