/*
 * StreamCFile measures a path once when constructed: first from the archive table, else by opening
 * the file and reading its end position. Each StreamCFileCursor opens its own handle through the
 * stream's file system in Init. The cursor caches its byte position and refills it from the file's
 * Tell whenever it is -1. Seek converts every origin into an absolute target and always seeks the
 * file from origin 0.
 */
#include "audio/StreamCFile.h"

#include "audio/FileSystemInterface.h"
#include "audio/KezMemory.h"

namespace kez {

StreamCFile::StreamCFile(const char* name) {
    if (!name) return;
    // A null name leaves the path empty and skips Init, so the size stays 0 and no cursor can be
    // created.
    path = name;
    Init();
}

void StreamCFile::Init() {
    size = 0;
    fileSystem = FileSystemInterface::GetInstance();
    if (path.empty() || !fileSystem) return;
    // A member of the archive searched first is measured from the archive's table: one open
    // fewer for every sound played or converted from the archive.
    const int member = fileSystem->ArchiveFirstMemberSize(path.c_str());
    // A negative result means "not an archive member". A member size of 0 is accepted as is.
    if (member >= 0) {
        size = member;
        return;
    }
    FileInterface* file = fileSystem->OpenFile(path.c_str(), KezFileAccessMode(6));
    if (!file) return;
    // The size is taken from Tell after Seek(0, origin 2), and only when that seek returns 0. A
    // negative Tell becomes 0.
    if (file->Seek(0, KezFileSeekOrigin(2)) == 0) {
        const int end = file->Tell();
        size = end > 0 ? end : 0;
    }
    fileSystem->CloseFile(file);
}

StreamCursorInterface* StreamCFile::CreateNewCursor() {
    if (size <= 0) return nullptr;
    StreamCFileCursor* cursor = KezNew<StreamCFileCursor>(this);
    // Init may fail to open a handle. The cursor is still returned, and then its reads give 0 and
    // Tell gives -1.
    if (cursor) cursor->Init();
    return cursor;
}

void StreamCFile::DestroyCursor(StreamCursorInterface* cursor) { KezDelete(cursor); }

void StreamCFileCursor::Init() {
    if (File() && !file && File()->FileSystem())
        file = File()->FileSystem()->OpenFile(File()->Path().c_str(), KezFileAccessMode(6));
}

void StreamCFileCursor::Shutdown() {
    if (!file) return;
    if (File()) {
        if (File()->FileSystem()) File()->FileSystem()->CloseFile(file);
    } else if (FileSystemInterface* fs = FileSystemInterface::GetInstance()) {
        fs->CloseFile(file);
    }
    file = nullptr;
}

int StreamCFileCursor::Tell() {
    if (!file) return -1;
    if (position == -1) position = file->Tell();
    return position;
}

int StreamCFileCursor::Read(unsigned char* buffer, int count) {
    if (!file || count <= 0) return 0;
    if (position == -1) position = file->Tell();
    const int n = file->Read(buffer, 1, count);
    // A failed or empty read leaves the cached position unchanged.
    if (n > 0) position += n;
    return n > 0 ? n : 0;
}

bool StreamCFileCursor::EndOfStream() {
    if (!file) return true;
    if (position == -1) Tell();
    // With Size() 100, this is true at position 99 and beyond.
    return position >= (File() ? File()->Size() : 0) - 1;
}

int StreamCFileCursor::Seek(int offset, int origin) {
    if (!file) return -1;
    const long long sz = File() ? File()->Size() : 0;
    long long target;
    switch (origin) {
    case 1:
        if (position == -1) position = file->Tell();
        target = (long long)position + offset;
        break;
    // Origin 2 counts back from the last byte. With size 100, offset 0 gives 99 and offset 10
    // gives 89.
    case 2: target = sz - 1 - offset; break;
    case 0: target = offset; break;
    default: target = position; break;
    }
    // A target equal to the size is allowed. An out-of-range target resets the cache so the next
    // Tell asks the file, and the file itself is not moved.
    if (target < 0 || target > sz) {
        position = -1;
        return -1;
    }
    position = static_cast<int>(target);
    // The cached position is updated before the file seek, even if that seek then fails.
    return file->Seek(position, KezFileSeekOrigin(0));
}

StreamInterface* StreamCFileFactory(void* params) { return KezNew<StreamCFile>(static_cast<const char*>(params)); }

}  // namespace kez
