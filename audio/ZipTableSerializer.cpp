/*
 * Opens an archive in one of three modes and moves bytes of its member table, keeping a running
 * byteCount. status gates the work: 0 allows reads in read mode and 1 allows writes in append or
 * create mode. In read mode the constructor parses the trailer and leaves the file at the start of
 * the table. Append mode writes after the current end only when no valid trailer exists. The
 * destructor closes the table by writing the "ZET_" tag and byteCount + 8, the form
 * ParseExtensionHeader later expects.
 */
#include "audio/ZipTableSerializer.h"

#include <cstring>

#include "audio/FileSystemInterface.h"

namespace kez {

ZipTableSerializer::ZipTableSerializer(const char* path, KezZipStreamMode mode) : mode(mode) {
    // A null path leaves the file null and status -1, so every read and write returns 0.
    if (!path) return;
    FileSystemInterface* fs = FileSystemInterface::GetInstance();
    switch (mode) {
    case KezZipStream_Read:
        file = fs->OpenFile(path, KezFileAccessMode(6));
        // The table plus the 8-byte trailer is skipped backwards. For example, L = 108 gives
        // tableLength 100 and a seek of -108.
        if (file && ParseExtensionHeader()) file->Seek(-8 - tableLength, KezFileSeekOrigin(2));
        break;
    case KezZipStream_Append:
        file = fs->OpenFile(path, KezFileAccessMode(9));
        if (file) {
            // Writing proceeds only when ParseExtensionHeader set status 1, which happens for a
            // file shorter than 8 bytes or one without the tag. A tag with an unreadable or
            // invalid length leaves status -1, so no writes are accepted and no trailer is added.
            if (ParseExtensionHeader()) Close();  // an archive keeps its one table
            else file->Seek(0, KezFileSeekOrigin(2));
        }
        break;
    case KezZipStream_Create:
        file = fs->OpenFile(path, KezFileAccessMode(10));
        if (file) status = 1;
        break;
    }
}

ZipTableSerializer::~ZipTableSerializer() {
    if (!file) return;
    if (status != -1 && (mode == KezZipStream_Append || mode == KezZipStream_Create)) {
        file->Write("ZET_", 1, 4);
        // Writing 100 table bytes gives L = 108. L is written in machine byte order.
        const unsigned length = unsigned(byteCount) + 8;
        file->Write(&length, 4, 1);
    }
    Close();
}

bool ZipTableSerializer::ParseExtensionHeader() {
    if (!file) return false;
    // The file must hold the 8-byte trailer at all.
    if (file->Seek(0, KezFileSeekOrigin(2)) != 0) return false;
    const long long fileSize = file->Tell();
    // A file shorter than 8 bytes, or a failed seek back over the trailer, counts as having no
    // trailer and becomes writable.
    if (fileSize < 8 || file->Seek(-8, KezFileSeekOrigin(2)) != 0) {
        status = 1;
        return false;
    }
    char tag[4] = {'x', 'x', 'x', 0};
    if (file->Read(tag, 1, 4) != 4 || std::memcmp(tag, "ZET_", 4) != 0) {
        status = 1;
        return false;
    }
    unsigned length = 0;
    if (file->Read(&length, 4, 1) != 1) return false;
    // A length that reaches before the start of the file cannot be a table of this file.
    if (length <= 8 || (long long)length > fileSize) return false;
    tableLength = int(length) - 8;
    status = 0;
    return true;
}

unsigned ZipTableSerializer::Read(void* buffer, unsigned count) {
    if (!CanRead() || !buffer) return 0;
    if (count == 0) return 0;
    // A short read returns 0 and leaves byteCount unchanged, although the file position has still
    // moved.
    if (file->Read(buffer, 1, int(count)) != int(count)) return 0;
    byteCount += int(count);
    return count;
}

template <typename T>
static int readOne(FileInterface* file, T& value, int& byteCount) {
    // Values are read as one raw element of sizeof(T) bytes, in machine byte order.
    if (file->Read(&value, sizeof(T), 1) != 1) return 0;
    byteCount += int(sizeof(T));
    return 1;
}

int ZipTableSerializer::ReadByte(unsigned char& v) { return CanRead() ? readOne(file, v, byteCount) : 0; }
int ZipTableSerializer::ReadShort(short& v) { return CanRead() ? readOne(file, v, byteCount) : 0; }
int ZipTableSerializer::ReadInt(int& v) { return CanRead() ? readOne(file, v, byteCount) : 0; }

unsigned ZipTableSerializer::Write(const void* buffer, unsigned count) {
    if (!CanWrite() || !buffer || count == 0) return 0;
    if (file->Write(buffer, 1, int(count)) != int(count)) return 0;
    byteCount += int(count);
    return count;
}

template <typename T>
static int writeOne(FileInterface* file, T value, int& byteCount) {
    if (file->Write(&value, sizeof(T), 1) != 1) return 0;
    byteCount += int(sizeof(T));
    return 1;
}

int ZipTableSerializer::WriteByte(unsigned char v) { return CanWrite() ? writeOne(file, v, byteCount) : 0; }
int ZipTableSerializer::WriteShort(short v) { return CanWrite() ? writeOne(file, v, byteCount) : 0; }
int ZipTableSerializer::WriteInt(int v) { return CanWrite() ? writeOne(file, v, byteCount) : 0; }

const char* ZipTableSerializer::GetFilePath() const { return file ? file->GetFilePath() : nullptr; }

void ZipTableSerializer::Close() {
    if (!file) return;
    FileSystemInterface::GetInstance()->CloseFile(file);
    file = nullptr;
    // Status -1 here also stops the destructor from appending a trailer after an explicit Close.
    status = -1;
}

}  // namespace kez
