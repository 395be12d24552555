/*
 * Looks up, sizes and writes out the path-keyed file map: write saves each file under a root in
 * the map's sorted path order, then a manifest listing the same paths in that order, and stops at
 * the first stream that fails.
 */
#include "DataFolder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace qdata {

const std::string* DataFolder::get(const std::string& path) const
{
    const auto it = m_files.find(path);
    // Null for a path never put; otherwise a pointer to the stored bytes themselves.
    return it == m_files.end() ? nullptr : &it->second;
}

bool DataFolder::write(const std::string& root) const
{
    namespace fs = std::filesystem;
    for (const auto& [path, bytes] : m_files) {
        const fs::path target = fs::path(root) / path;
        std::error_code ec;
        // The error code is not checked here: a folder that cannot be made makes the open below
        // fail, and the stream check catches it.
        fs::create_directories(target.parent_path(), ec);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // One check covers a failed open and a short write alike.
        if (!out) {
            std::fprintf(stderr, "quendrax-data: cannot write %s\n", target.c_str());
            return false;
        }
    }
    // Written last: a folder cut short has none, and the game then says it is damaged.
    std::string manifest;
    for (const auto& [path, bytes] : m_files)
        manifest += path + "\n";
    std::ofstream out(fs::path(root) / kManifestName, std::ios::binary | std::ios::trunc);
    out.write(manifest.data(), std::streamsize(manifest.size()));
    if (!out) {
        std::fprintf(stderr, "quendrax-data: cannot write %s\n", (fs::path(root) / kManifestName).c_str());
        return false;
    }
    return true;
}

size_t DataFolder::bytes() const
{
    size_t total = 0;
    for (const auto& [path, bytes] : m_files)
        total += bytes.size();
    return total;
}

}  // namespace qdata
