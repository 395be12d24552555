/*
 * Implements the engine file system over a static table of I/O functions, which constructing
 * FileSystemStdio fills with stdio wrappers. OpenFile joins the path to the last pushed directory,
 * then tries the archive and the disk in the order archiveFirst sets; an archive member opens as a
 * FileLimited window on a fresh handle of the archive file. CloseFile closes the handle through
 * the same table before destroying the object, and the lazily made singleton destroys its archive
 * reader with itself.
 */
#include "audio/FileSystemInterface.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "audio/CZipReader.h"
#include "audio/KezMemory.h"

namespace kez {

// Static, so every FileInterface reads it directly; DestroyInstance leaves it filled.
KezIOFunctions FileSystemInterface::m_IOFunc;
FileSystemInterface* FileSystemInterface::m_instance = nullptr;

namespace {

// Indexed by KezFileAccessMode, so the order must match its 0..11 numbering.
const char* const kModes[] = {"r", "w", "a", "r+", "w+", "a+", "rb", "wb", "ab", "r+b", "w+b", "a+b"};

int readStdIO(void* buffer, int size, int count, void* handle) {
    return static_cast<int>(std::fread(buffer, size_t(size), size_t(count), static_cast<FILE*>(handle)));
}
int writeStdIO(const void* buffer, int size, int count, void* handle) {
    return static_cast<int>(std::fwrite(buffer, size_t(size), size_t(count), static_cast<FILE*>(handle)));
}
int seekStdIO(void* handle, int offset, KezFileSeekOrigin origin) {
    // Any origin other than 1 or 2 is treated as SEEK_SET.
    const int whence = int(origin) == 2 ? SEEK_END : int(origin) == 1 ? SEEK_CUR : SEEK_SET;
    return std::fseek(static_cast<FILE*>(handle), offset, whence);
}
int tellStdIO(void* handle) { return static_cast<int>(std::ftell(static_cast<FILE*>(handle))); }
void* openStdIO(const char* path, KezFileAccessMode mode) {
    // A mode outside 0..11 would index past kModes, so it yields no handle.
    if (!path || int(mode) < 0 || int(mode) > 11) return nullptr;
    return std::fopen(path, kModes[int(mode)]);
}
int closeStdIO(void* handle) { return std::fclose(static_cast<FILE*>(handle)); }

}  // namespace

bool IsReadOnlyMode(KezFileAccessMode mode) { return int(mode) == 0 || int(mode) == 6; }

FileSystemStdio::FileSystemStdio() {
    m_IOFunc.read = readStdIO;
    m_IOFunc.write = writeStdIO;
    m_IOFunc.seek = seekStdIO;
    m_IOFunc.tell = tellStdIO;
    m_IOFunc.open = openStdIO;
    m_IOFunc.close = closeStdIO;
}

FileSystemInterface* KezNewFileSystem() { return KezNew<FileSystemStdio>(); }

FileSystemInterface* FileSystemInterface::GetInstance() {
    // The first call makes a FileSystemStdio, which is also what fills the I/O table.
    if (!m_instance) m_instance = KezNewFileSystem();
    return m_instance;
}

void FileSystemInterface::DestroyInstance() {
    KezDelete(m_instance);
    m_instance = nullptr;
}

FileSystemInterface::~FileSystemInterface() { KezDelete(archive); }

FileInterface* FileSystemInterface::OpenFromArchive(const char* fullName, KezFileAccessMode mode) {
    int offset = 0, size = 0;
    if (!archive || !archive->getFileInfo(fullName, offset, size)) return nullptr;
    if (!m_IOFunc.open) return nullptr;
    // Each member opens its own handle on the archive file, so members read at the same time keep
    // separate positions.
    void* handle = m_IOFunc.open(archive->GetPath(), mode);
    if (!handle) return nullptr;
    return KezNew<FileLimited>(handle, fullName, offset, size);
}

FileInterface* FileSystemInterface::OpenFile(const char* path, KezFileAccessMode mode) {
    if (!path || !m_IOFunc.open) return nullptr;
    std::string joined;  // only with a directory pushed: a plain open builds no string
    const char* fullName = path;
    if (!directories.empty()) {
        // Only the most recent prefix is used, not the whole stack: with "sfx/" on top, "boom.ogg"
        // becomes "sfx/boom.ogg".
        joined = directories.back() + path;
        fullName = joined.c_str();
    }
    // A writing mode goes to the disk only: opening the archive itself with "w+b" would truncate it.
    const bool archiveAllowed = archive && IsReadOnlyMode(mode);
    if (archiveAllowed && archiveFirst)
        if (FileInterface* member = OpenFromArchive(fullName, mode)) return member;
    if (void* handle = m_IOFunc.open(fullName, mode)) return KezNew<FileInterface>(fullName, handle);
    // Archive searched after the disk: reached only when the disk open failed.
    if (archiveAllowed && !archiveFirst) return OpenFromArchive(fullName, mode);
    return nullptr;
}

int FileSystemInterface::ArchiveFirstMemberSize(const char* path) const {
    if (!path || !archive || !archiveFirst) return -1;
    std::string joined;
    const char* fullName = path;
    if (!directories.empty()) {
        // Same join as OpenFile, so the name looked up is the one OpenFile would try.
        joined = directories.back() + path;
        fullName = joined.c_str();
    }
    int offset = 0, size = 0;
    return archive->getFileInfo(fullName, offset, size) ? size : -1;
}

int FileSystemInterface::CloseFile(FileInterface* file) {
    if (!file) return -1;
    // A file without a handle is only destroyed.
    if (file->GetFilePtr() && m_IOFunc.close) m_IOFunc.close(file->GetFilePtr());
    KezDelete(file);
    return 0;
}

int FileSystemInterface::SetArchive(const char* path, bool ignoreCase, bool ignorePaths, bool first) {
    // The old archive goes first, so a null path or an invalid archive leaves no archive and
    // archiveFirst false.
    KezDelete(archive);
    archive = nullptr;
    if (!path) {
        archiveFirst = false;
        return -1;
    }
    std::error_code ec;
    std::string absolute = std::filesystem::absolute(path, ec).lexically_normal().string();
    // When absolute() fails the given path is used as it is.
    if (ec) absolute = path;
    CZipReader* reader = KezNew<CZipReader>(absolute.c_str(), ignoreCase, ignorePaths);
    if (reader && reader->isValid()) {
        archive = reader;
        archiveFirst = first;
        return 0;
    }
    KezDelete(reader);
    archiveFirst = false;
    return -1;
}

int FileSystemInterface::PushDirectory(const char* directory) {
    if (!directory) return -1;
    directories.emplace_back(directory);
    return 0;
}

int FileSystemInterface::PopDirectory() {
    if (directories.empty()) return -1;
    directories.pop_back();
    return 0;
}

int FileSystemInterface::GetDirectory(char* destination, int capacity, const char* path) {
    if (!destination || !path) return -1;
    const char* slash = std::strrchr(path, '/');
    if (!slash) {
        // Without a slash destination is still emptied before the -1.
        destination[0] = '\0';
        return -1;
    }
    const long n = slash - path + 1;
    // n counts up to and including the slash, plus one byte for the terminator: "a/b/c.wav" gives
    // n 4 and needs capacity 5; when too small, destination is not written.
    if (n + 1 > capacity) return -1;
    std::memcpy(destination, path, size_t(n));
    destination[n] = '\0';
    return 0;
}

}  // namespace kez
