/*
 * Serves files from a directory on disk through the zip-reader interface: openFile opens the base
 * path plus the name and returns the file only if it opened, and findFile opens and drops a file
 * just to answer 1 or -1.
 */
#include "engine/io/CUnZipReader.h"

#include "engine/io/CUnzipReadFile.h"

namespace pravik::io {

CUnZipReader::CUnZipReader(IFileSystem* fileSystem, const char* basePath, bool ignoreCase, bool ignorePaths)
    : CZipReader(static_cast<IReadFile*>(nullptr), ignoreCase, ignorePaths, 0), m_fileSystem(fileSystem),
      m_basePath(basePath ? basePath : "")
{
    // With the separator added, a base of "data" and the name "a.txt" open "data/a.txt".
    if (m_basePath.empty() || (m_basePath.back() != '/' && m_basePath.back() != '\\')) m_basePath += '/';
}

IReadFile* CUnZipReader::openFile(const char* name)
{
    if (!name) return nullptr;
    const core::stringc full = m_basePath + name;
    auto* file = new CUnzipReadFile(full.c_str(), name);
    if (file->isOpen()) return file;
    file->drop();
    return nullptr;
}

int32_t CUnZipReader::findFile(const char* name)
{
    IReadFile* file = openFile(name);
    if (!file) return -1;
    file->drop();
    return 1;
}

}  // namespace pravik::io
